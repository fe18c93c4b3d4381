// The demo in a browser: serves web/ on 127.0.0.1 and opens web/demo in
// Chromium with the extension, in a fresh profile that may start HOST. With
// a display the user works the page, and the demo ends when the browser
// does; without one (neither DISPLAY nor WAYLAND_DISPLAY) Chromium runs
// headless, the demo does the user's steps itself and saves a screenshot of
// the page in FILE (default: velk-demo.png in the temporary folder).
//
//   node tools/demo_browser.mjs HOST [PORT] [--screenshot FILE]
import { spawn } from "node:child_process";
import { rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { parseArgs } from "node:util";

import { chromiumPath, extensionArgs, freshProfile, sandboxArgs, webDir } from "./chromium_profile.mjs";
import { runHeadless } from "./demo_headless.mjs";
import { serveWeb } from "./web_server.mjs";

const usage = "usage: node demo_browser.mjs HOST [PORT] [--screenshot FILE]";
let options;
try {
  options = parseArgs({ allowPositionals: true, options: { screenshot: { type: "string" } } });
} catch (error) {
  console.error(`${error.message}\n${usage}`);
  process.exit(2);
}
const [hostPath, port = "0"] = options.positionals;
if (!hostPath || options.positionals.length > 2) {
  console.error(usage);
  process.exit(2);
}
const screenshot = path.resolve(options.values.screenshot ?? path.join(tmpdir(), "velk-demo.png"));

// Chromium for the user on the page at url; answers its exit code.
function openForUser(userDataDir, url) {
  const browser = spawn(chromiumPath(), [`--user-data-dir=${userDataDir}`, ...extensionArgs, ...sandboxArgs, url], {
    stdio: "inherit",
  });
  for (const signal of ["SIGINT", "SIGTERM"]) process.on(signal, () => browser.kill(signal));
  return new Promise((resolve) => {
    browser.on("error", (error) => {
      console.error(`Cannot start Chromium: ${error.message}`);
      resolve(1);
    });
    browser.on("exit", (code) => resolve(code ?? 1));
  });
}

const userDataDir = freshProfile(hostPath);
const { server, url } = await serveWeb(webDir, { port: Number(port) });
const page = `${url}demo/`;
console.log(`Serving ${webDir} at ${url}; opening ${page}`);
let code = 1;
try {
  code = process.env.DISPLAY || process.env.WAYLAND_DISPLAY
    ? await openForUser(userDataDir, page)
    : await runHeadless(userDataDir, page, screenshot);
} catch (error) {
  console.error(error.message);
} finally {
  server.close();
  rmSync(userDataDir, { recursive: true, force: true });
}
process.exit(code);
