// Which sites reach the plug-in in a browser: a page over HTTPS on a site
// registration allowed works, one on any other site is refused at once,
// and a page the extension does not serve learns within a second that it is
// missing, not after a call's timeout. Every name resolves to this machine;
// the build's machine allows 127.0.0.1 and localhost.
//
// Environment: VELK_HOST (the built velk_native_host), VELK_BROWSER and the
// browser's path (browser_under_test.mjs).
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, realpathSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";

import { webDir } from "../../tools/chromium_profile.mjs";
import { connect } from "../../tools/demo_page_user.mjs";
import { serveWeb } from "../../tools/web_server.mjs";
import { launchBrowserUnderTest } from "./browser_under_test.mjs";

const hostPath = realpathSync(process.env.VELK_HOST ?? "build/linux/host/velk_native_host");
const scratch = mkdtempSync(path.join(tmpdir(), "velk-sites-"));
let servers = [];
let browser;
let httpsPort;
let httpPort;

// A certificate for any name: the browser is told to take it.
function selfSignedCertificate() {
  const key = path.join(scratch, "key.pem");
  const cert = path.join(scratch, "cert.pem");
  execFileSync("openssl", ["req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj", "/CN=velk-test",
    "-keyout", key, "-out", cert], { stdio: "ignore" });
  return { key: readFileSync(key), cert: readFileSync(cert) };
}

before(async () => {
  const secure = await serveWeb(webDir, { tls: selfSignedCertificate() });
  const plain = await serveWeb(webDir);
  servers = [secure.server, plain.server];
  httpsPort = secure.server.address().port;
  httpPort = plain.server.address().port;
  browser = await launchBrowserUnderTest(hostPath, { resolveAllHere: true, acceptInsecureCerts: true });
});

after(async () => {
  await browser?.close();
  for (const server of servers) server.close();
  rmSync(scratch, { recursive: true, force: true });
});

// What the demo page says when it has tried to reach the plug-in. A page
// that waited for a call's timeout would say so ("No reply to create ...").
async function visit(url) {
  const page = await browser.context.newPage();
  try {
    return await connect(page, url).catch((error) => error.message);
  } finally {
    await page.close();
  }
}

const usual = { timeout: 60000 };

test("a site registration allowed reaches the plug-in over HTTPS", usual, async () => {
  const said = await visit(`https://localhost:${httpsPort}/demo/`);
  assert.match(said, /^Connected: plug-in /);
});

test("a site not on the list is refused at once", usual, async () => {
  const origin = `https://x.example:${httpsPort}`;
  const said = await visit(`${origin}/demo/`);
  assert.ok(said.includes(`This site may not use the plug-in: ${origin}`), said);
});

test("a page the extension does not serve learns that it is missing", usual, async () => {
  const said = await visit(`http://x.example:${httpPort}/demo/`);
  assert.ok(said.includes("The plug-in's browser extension is not installed"), said);
});
