// A small static server for web/ on 127.0.0.1, for the demo in a browser and
// its tests: files only, nothing outside the folder, nothing listed.
import { createReadStream } from "node:fs";
import { stat } from "node:fs/promises";
import { createServer } from "node:http";
import { createServer as createTlsServer } from "node:https";
import path from "node:path";

const contentTypes = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".json": "application/json; charset=utf-8",
  ".md": "text/plain; charset=utf-8",
};

// The file a request's path names, or null for one outside root.
function fileOf(root, urlPath) {
  let decoded;
  try {
    decoded = decodeURIComponent(urlPath);
  } catch {
    return null;
  }
  const file = path.join(root, path.normalize(decoded));
  return file === root || file.startsWith(root + path.sep) ? file : null;
}

async function answer(root, request, response) {
  const { pathname } = new URL(request.url, "http://127.0.0.1");
  let file = fileOf(root, pathname);
  if (request.method !== "GET" && request.method !== "HEAD") {
    response.writeHead(405, { Allow: "GET, HEAD" }).end();
    return;
  }
  try {
    if (file && (await stat(file)).isDirectory()) file = path.join(file, "index.html");
    if (!file || !(await stat(file)).isFile()) throw new Error("not a file");
  } catch {
    response.writeHead(404, { "Content-Type": "text/plain" }).end("Not found\n");
    return;
  }
  response.writeHead(200, {
    "Content-Type": contentTypes[path.extname(file)] ?? "application/octet-stream",
    "Cache-Control": "no-store",
  });
  if (request.method === "HEAD") response.end();
  else createReadStream(file).pipe(response);
}

// Serves the folder webRoot; port 0 takes a free one; with tls ({ key,
// cert }, as node:https takes them) over HTTPS. Answers the server and its
// base address ("http://127.0.0.1:PORT/").
export function serveWeb(webRoot, { port = 0, tls } = {}) {
  const root = path.resolve(webRoot);
  const handler = (request, response) => {
    answer(root, request, response).catch(() => response.destroy());
  };
  const server = tls ? createTlsServer(tls, handler) : createServer(handler);
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, "127.0.0.1", () => {
      resolve({ server, url: `${tls ? "https" : "http"}://127.0.0.1:${server.address().port}/` });
    });
  });
}
