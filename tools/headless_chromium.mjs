// Chromium without a display, driven by Playwright, with the extension in a
// profile from freshProfile(): for the demo on a machine without a display
// and for the browser tests. Playwright is the browser tests' package
// (npm ci --prefix tests/e2e; tools/install-node-packages).
import { createRequire } from "node:module";
import path from "node:path";
import { fileURLToPath } from "node:url";

import { chromiumPath, extensionArgs, sandboxArgs } from "./chromium_profile.mjs";

const e2eDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..", "tests", "e2e");

function playwright() {
  try {
    return createRequire(path.join(e2eDir, "package.json"))("playwright-core");
  } catch (error) {
    throw new Error(`Playwright is not installed (npm ci --prefix ${e2eDir}): ${error.message}`);
  }
}

// A browser context on userDataDir, with more of Chromium's flags when
// given; its close() ends the browser.
export function launchHeadless(userDataDir, { args = [] } = {}) {
  // Extensions run in Chromium's new headless mode only, which Playwright's
  // own headless launch is not.
  return playwright().chromium.launchPersistentContext(userDataDir, {
    executablePath: chromiumPath(),
    headless: false,
    chromiumSandbox: true, // without Playwright's --no-sandbox: sandboxArgs decide
    args: ["--headless=new", ...extensionArgs, ...sandboxArgs, ...args],
  });
}
