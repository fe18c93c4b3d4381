// The demo page in Chromium, through the extension and the native-messaging
// host: what a user does on it, checked independently by openssl, and how
// the plug-in's failures and a host that exits reach the page.
//
// Environment: VELK_HOST (the built velk_native_host), CHROMIUM (the browser).
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, readdirSync, readlinkSync, realpathSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, describe, test } from "node:test";

import { chromiumPath, freshProfile, webDir } from "../../tools/chromium_profile.mjs";
import { chooseSystem, connect, openSession, signText } from "../../tools/demo_page_user.mjs";
import { launchHeadless } from "../../tools/headless_chromium.mjs";
import { serveWeb } from "../../tools/web_server.mjs";

const hostPath = realpathSync(process.env.VELK_HOST ?? "build/linux/host/velk_native_host");

let userDataDir;
let server;
let context;
let page;
const scratch = mkdtempSync(path.join(tmpdir(), "velk-e2e-"));

// The hosts this browser started: velk_native_host processes with the
// browser (its user-data folder on the command line) among their ancestors.
function hostsOfThisBrowser() {
  const commandLine = (pid) => readFileSync(`/proc/${pid}/cmdline`, "utf8");
  const parentOf = (pid) => Number(readFileSync(`/proc/${pid}/stat`, "utf8").replace(/^.*\) /s, "").split(" ")[1]);
  const hosts = [];
  for (const entry of readdirSync("/proc").filter((name) => /^\d+$/.test(name))) {
    try {
      if (readlinkSync(`/proc/${entry}/exe`) !== hostPath) continue;
      for (let pid = parentOf(entry); pid > 1; pid = parentOf(pid)) {
        if (commandLine(pid).includes(userDataDir)) {
          hosts.push(Number(entry));
          break;
        }
      }
    } catch {
      // Gone meanwhile.
    }
  }
  return hosts;
}

function opensslVerifies(system, signatureBase64, content) {
  const signature = path.join(scratch, "signature.der");
  const contentFile = path.join(scratch, "content.bin");
  writeFileSync(signature, Buffer.from(signatureBase64, "base64"));
  writeFileSync(contentFile, content);
  const args = ["cms", "-verify", "-binary", "-noverify", "-inform", "DER", "-in", signature, "-content", contentFile];
  if (system === "GOST") args.push("-engine", "gost");
  args.push("-out", "/dev/null");
  execFileSync("openssl", args, { stdio: ["ignore", "ignore", "pipe"] });
}

// The text of the page's failure of a call of the plug-in's root object.
function failureOf(name, ...args) {
  return page.evaluate(
    ([name, args]) => window.velkDemo.call(name, ...args).then(
      (value) => `succeeded with ${JSON.stringify(value)}`,
      (error) => error.message,
    ),
    [name, args],
  );
}

// Which of the page's controls the user can use.
function enabledControls() {
  return page.evaluate(() =>
    Object.fromEntries(["system", "profile", "open", "sign"].map((id) => [id, !document.getElementById(id).disabled])));
}

before(async () => {
  assert.ok(existsSync(chromiumPath()), `no Chromium at ${chromiumPath()} (Debian's chromium package)`);
  userDataDir = freshProfile(hostPath);
  const served = await serveWeb(webDir);
  server = served.server;
  context = await launchHeadless(userDataDir);
  page = await context.newPage();
  await connect(page, `${served.url}demo/`);
});

after(async () => {
  await context?.close();
  server?.close();
  rmSync(userDataDir, { recursive: true, force: true });
  rmSync(scratch, { recursive: true, force: true });
});

describe("the demo page", { timeout: 60000 }, () => {
  for (const system of ["GOST", "RSA"]) {
    test(`signs a typed text with ${system}, and openssl accepts the signature`, async () => {
      assert.ok((await chooseSystem(page, system)).includes("My"));
      assert.match(await openSession(page), /^DN: CN=.+\nIssuer: /);
      assert.equal(await page.textContent("#status"), `A ${system} session is open.`);

      const text = `Платёж №7 (${system}): 1 000 ₽ — ok`;
      const signature = await signText(page, text);
      assert.match(signature, /^[A-Za-z0-9+/]+=*$/);
      opensslVerifies(system, signature, Buffer.from(text, "utf8"));
    });
  }

  test("shows a running call and holds every control until it ends", async () => {
    await openSession(page);
    const [host] = hostsOfThisBrowser();
    // A stopped host keeps the call running for as long as the test looks.
    process.kill(host, "SIGSTOP");
    try {
      await page.click("#sign");
      await page.locator("#status", { hasText: "Signing…" }).waitFor();
      assert.deepEqual(await enabledControls(), { system: false, profile: false, open: false, sign: false });
    } finally {
      process.kill(host, "SIGCONT");
    }
    await page.locator("#status", { hasText: "Signed." }).waitFor();
    assert.deepEqual(await enabledControls(), { system: true, profile: true, open: true, sign: true });
  });

  test("a session that fails to open replaces the open one with none", async () => {
    await openSession(page);
    // The session opens, but its certificate cannot be read: it is not kept.
    await page.evaluate(() => document.getElementById("profile").append(new Option("Missing", "Missing")));
    await assert.rejects(openSession(page, "Missing"));
    assert.deepEqual(await enabledControls(), { system: true, profile: true, open: true, sign: false });
    assert.equal(await page.textContent("#certificate"), "");
  });

  test("fails calls with the plug-in's own text", async () => {
    const cases = [
      [["GetCertificateInfo", "AAAAAAAAAAAAAAAAAAAAAA=="], "Session ID is not found"],
      [["InitSession", "GOST"], "Error: Argument 2 is not optional."],
    ];
    for (const [call, expected] of cases) assert.equal(await failureOf(...call), expected, call[0]);
  });

  test("refuses a message over the browser's limits rather than cut it", async () => {
    const failures = await page.evaluate(async () => {
      const session = await window.velkDemo.call("InitSession", "RSA", "");
      const failure = (promise) => promise.then(() => "succeeded", (error) => error.message);
      return {
        // An attached signature of 900 KiB is more than 1 MiB of base64.
        answer: await failure(window.velkDemo.call("SignFile", session, btoa("x".repeat(900 * 1024)), false)),
        call: await failure(window.velkDemo.call("SignString", session, "x".repeat(65 * 1024 * 1024))),
        afterwards: await failure(window.velkDemo.call("SignString", session, "small")),
      };
    });
    assert.match(failures.answer, /^The answer is too large for the browser: \d+ bytes, at most 1048576/);
    assert.match(failures.call, /^Cannot send SignString\(\): the message is \d+ bytes, more than the browser passes/);
    assert.equal(failures.afterwards, "succeeded");
  });

  test("fails a pending call when its host is killed, and works again with a new host", async () => {
    await openSession(page);
    const [host] = hostsOfThisBrowser();
    assert.ok(host, "the page's host runs");
    // A call that waits on the page's read(), which never answers.
    await page.evaluate(async () => {
      const session = await window.velkDemo.call("InitSession", "RSA", "");
      const stream = await window.velkDemo.call("SignStreamFile", session, { read: () => new Promise(() => {}) }, false);
      window.pendingRead = stream.readSigned(65536).then(
        () => "succeeded",
        (error) => error.message,
      );
    });
    process.kill(host, "SIGKILL");
    assert.match(await page.evaluate(() => window.pendingRead), /^The plug-in host is gone: it ended \(.+\)$/);
    await page.locator("#status.failed", { hasText: "The plug-in host is gone" }).waitFor();
    // The page's session lived in that host.
    assert.deepEqual(await enabledControls(), { system: true, profile: true, open: true, sign: false });

    assert.deepEqual(await page.evaluate(() => window.velkDemo.call("GetCryptoSystems")), ["GOST", "RSA"]);
    const hosts = hostsOfThisBrowser();
    assert.equal(hosts.length, 1, "one host for the page");
    assert.notEqual(hosts[0], host);
  });
});
