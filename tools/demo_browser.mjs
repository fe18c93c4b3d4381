// The demo in a browser: serves web/ on 127.0.0.1 and opens web/demo in
// Chromium with the extension, in a fresh profile that may start HOST. Ends
// when the browser does.
//
//   node tools/demo_browser.mjs HOST [PORT]
import { spawn } from "node:child_process";
import { rmSync } from "node:fs";

import { extensionArgs, freshProfile, webDir } from "./chromium_profile.mjs";
import { serveWeb } from "./web_server.mjs";

const [hostPath, port = "0"] = process.argv.slice(2);
if (!hostPath) {
  console.error("usage: node demo_browser.mjs HOST [PORT]");
  process.exit(2);
}

const userDataDir = freshProfile(hostPath);
const { server, url } = await serveWeb(webDir, { port: Number(port) });
const page = `${url}demo/`;
console.log(`Serving ${webDir} at ${url}; opening ${page}`);

// Chromium's sandbox refuses to run as root.
const sandbox = process.getuid?.() === 0 ? ["--no-sandbox"] : [];
const browser = spawn(
  process.env.CHROMIUM ?? "chromium",
  [`--user-data-dir=${userDataDir}`, ...extensionArgs, ...sandbox, page],
  { stdio: "inherit" },
);
const end = (code) => {
  server.close();
  rmSync(userDataDir, { recursive: true, force: true });
  process.exit(code);
};
browser.on("error", (error) => {
  console.error(`Cannot start Chromium: ${error.message}`);
  end(1);
});
browser.on("exit", (code) => end(code ?? 1));
for (const signal of ["SIGINT", "SIGTERM"]) process.on(signal, () => browser.kill(signal));
