// The browser, a fresh Chromium profile with the host's manifest installed,
// and the flags that load web/extension into it: for the demo in a browser
// and its tests.
import { execFileSync } from "node:child_process";
import { accessSync, constants, mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
export const extensionDir = path.join(root, "web", "extension");
export const webDir = path.join(root, "web");

// The browser: CHROMIUM, else chromium on PATH, else Debian's.
export function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const folder of (process.env.PATH ?? "").split(path.delimiter).filter(Boolean)) {
    const candidate = path.join(folder, "chromium");
    try {
      accessSync(candidate, constants.X_OK);
      return candidate;
    } catch {
      // Not in this folder.
    }
  }
  return "/usr/bin/chromium";
}

// A new user-data folder whose profile may start hostPath.
export function freshProfile(hostPath) {
  const userDataDir = mkdtempSync(path.join(tmpdir(), "velk-chromium-"));
  execFileSync(path.join(root, "tools", "install-browser-host"), ["--host", hostPath, userDataDir], {
    stdio: ["ignore", "ignore", "inherit"],
  });
  return userDataDir;
}

// The flags for the extension, and a quiet browser that calls no one.
export const extensionArgs = [
  `--load-extension=${extensionDir}`,
  `--disable-extensions-except=${extensionDir}`,
  "--no-first-run",
  "--no-default-browser-check",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
  "--disable-quic",
];

// Chromium's sandbox refuses to run as root.
export const sandboxArgs = process.getuid?.() === 0 ? ["--no-sandbox"] : [];
