// The demo in a browser on a machine without a display: it works the page in
// headless Chromium, says what it did and saves a screenshot of the page.
//
// Environment: VELK_HOST (the built velk_native_host), CHROMIUM (the browser).
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { mkdtempSync, readFileSync, realpathSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, test } from "node:test";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";

const hostPath = realpathSync(process.env.VELK_HOST ?? "build/linux/host/velk_native_host");
const demo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..", "..", "tools", "demo_browser.mjs");
const scratch = mkdtempSync(path.join(tmpdir(), "velk-e2e-"));

after(() => rmSync(scratch, { recursive: true, force: true }));

test("without a display, the demo signs on the page and saves its screenshot", { timeout: 120000 }, async () => {
  const screenshot = path.join(scratch, "shots", "demo.png");
  const { DISPLAY, WAYLAND_DISPLAY, ...environment } = process.env;
  const { stdout } = await promisify(execFile)(process.execPath, [demo, hostPath, "--screenshot", screenshot], {
    env: environment,
  });

  for (const system of ["GOST", "RSA"]) {
    assert.match(stdout, new RegExp(`== ${system} session on the default profile: its certificate\nDN: CN=`));
    assert.match(stdout, new RegExp(`== ${system} signature of the typed text "[^"]+"\nMII`));
  }
  assert.match(stdout, new RegExp(`\nScreenshot of the page: ${screenshot}\n`));
  const png = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  assert.deepEqual(readFileSync(screenshot).subarray(0, png.length), png);
});
