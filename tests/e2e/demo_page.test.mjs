// The demo page in a browser, through the extension and the native-messaging
// host: what a user does on it, checked independently by openssl, and how
// the plug-in's failures and a host that exits reach the page.
//
// Environment: VELK_HOST (the built velk_native_host), VELK_BROWSER and the
// browser's path (browser_under_test.mjs).
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { randomBytes } from "node:crypto";
import { mkdtempSync, readFileSync, readdirSync, readlinkSync, realpathSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, describe, test } from "node:test";

import { recordsDocument } from "../../bench/test_data.mjs";
import { webDir } from "../../tools/chromium_profile.mjs";
import { chooseSystem, connect, openSession, signFile, signText, statusShown } from "../../tools/demo_page_user.mjs";
import { serveWeb } from "../../tools/web_server.mjs";
import { launchBrowserUnderTest } from "./browser_under_test.mjs";

const hostPath = realpathSync(process.env.VELK_HOST ?? "build/linux/host/velk_native_host");

let browser;
let server;
let page;
const scratch = mkdtempSync(path.join(tmpdir(), "velk-e2e-"));

// The hosts this browser started: velk_native_host processes with the
// browser (its folder on the command line) among their ancestors.
function hostsOfThisBrowser() {
  const commandLine = (pid) => readFileSync(`/proc/${pid}/cmdline`, "utf8");
  const parentOf = (pid) => Number(readFileSync(`/proc/${pid}/stat`, "utf8").replace(/^.*\) /s, "").split(" ")[1]);
  const hosts = [];
  for (const entry of readdirSync("/proc").filter((name) => /^\d+$/.test(name))) {
    try {
      if (readlinkSync(`/proc/${entry}/exe`) !== hostPath) continue;
      for (let pid = parentOf(entry); pid > 1; pid = parentOf(pid)) {
        if (commandLine(pid).includes(browser.folder)) {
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

// openssl's verdict on a signature: detached over `content`, or attached
// (content null), whose carried content it answers.
function opensslVerifies(system, signature, content) {
  const signatureFile = path.join(scratch, "signature.der");
  const contentFile = path.join(scratch, "content.bin");
  const carriedFile = path.join(scratch, "carried.bin");
  writeFileSync(signatureFile, Buffer.isBuffer(signature) ? signature : Buffer.from(signature, "base64"));
  const args = ["cms", "-verify", "-binary", "-noverify", "-inform", "DER", "-in", signatureFile];
  if (content) {
    writeFileSync(contentFile, content);
    args.push("-content", contentFile);
  }
  if (system === "GOST") args.push("-engine", "gost");
  args.push("-out", carriedFile);
  execFileSync("openssl", args, { stdio: ["ignore", "ignore", "pipe"] });
  return readFileSync(carriedFile);
}

// Data of real size, cheap to make on both sides: one random block (its
// length a multiple of 3, so that the base64 of the whole is that of the
// block repeated) `repeats` times.
const block = randomBytes(1000002);
const dataOf = (repeats) => Buffer.concat(Array(repeats).fill(block));
const blockBase64 = block.toString("base64");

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
  const served = await serveWeb(webDir);
  server = served.server;
  browser = await launchBrowserUnderTest(hostPath);
  page = await browser.context.newPage();
  await connect(page, `${served.url}demo/`);
});

after(async () => {
  await browser?.close();
  server?.close();
  rmSync(scratch, { recursive: true, force: true });
});

// Each test within a minute, twice that for the large ones (several times
// slower in the sanitizers' build).
const usual = { timeout: 60000 };
const large = { timeout: 120000 };

describe("the demo page", () => {
  for (const system of ["GOST", "RSA"]) {
    test(`signs a typed text with ${system}, and openssl accepts the signature`, usual, async () => {
      assert.ok((await chooseSystem(page, system)).includes("My"));
      assert.match(await openSession(page), /^DN: CN=.+\nIssuer: /);
      assert.equal(await page.textContent("#status"), `A ${system} session is open.`);

      const text = `Платёж №7 (${system}): 1 000 ₽ — ok`;
      const signature = await signText(page, text);
      assert.match(signature, /^[A-Za-z0-9+/]+=*$/);
      opensslVerifies(system, signature, Buffer.from(text, "utf8"));
    });
  }

  test("signs a chosen file, streamed, and openssl accepts the detached signature", large, async () => {
    await chooseSystem(page, "RSA");
    await openSession(page);
    const data = dataOf(3);
    const file = path.join(scratch, "chosen.bin");
    writeFileSync(file, data);
    const signature = await signFile(page, file);
    assert.match(signature, /^[A-Za-z0-9+/]+=*$/);
    assert.equal(await page.textContent("#status"), `Signed chosen.bin (${data.length} bytes).`);
    opensslVerifies("RSA", signature, data);
  });

  test("shows a running call and holds every control until it ends", usual, async () => {
    await openSession(page);
    const [host] = hostsOfThisBrowser();
    // A stopped host keeps the call running for as long as the test looks.
    process.kill(host, "SIGSTOP");
    try {
      await page.click("#sign");
      await statusShown(page, "Signing…");
      assert.deepEqual(await enabledControls(), { system: false, profile: false, open: false, sign: false });
    } finally {
      process.kill(host, "SIGCONT");
    }
    await statusShown(page, "Signed.");
    assert.deepEqual(await enabledControls(), { system: true, profile: true, open: true, sign: true });
  });

  test("a session that fails to open replaces the open one with none", usual, async () => {
    await openSession(page);
    // The session opens, but its certificate cannot be read: it is not kept.
    await page.evaluate(() => document.getElementById("profile").append(new Option("Missing", "Missing")));
    await assert.rejects(openSession(page, "Missing"));
    assert.deepEqual(await enabledControls(), { system: true, profile: true, open: true, sign: false });
    assert.equal(await page.textContent("#certificate"), "");
  });

  test("fails calls with the plug-in's own text", usual, async () => {
    const cases = [
      [["GetCertificateInfo", "AAAAAAAAAAAAAAAAAAAAAA=="], "Session ID is not found"],
      [["InitSession", "GOST"], "Error: Argument 2 is not optional."],
    ];
    for (const [call, expected] of cases) assert.equal(await failureOf(...call), expected, call[0]);
  });

  test("SignXML and VerifyXML of a 5 MB document", large, async () => {
    const document = recordsDocument(5 * 1024 * 1024);
    for (const system of ["GOST", "RSA"]) {
      const verdicts = await page.evaluate(async ([system, document]) => {
        const session = await window.velkDemo.call("InitSession", system, "");
        const signed = await window.velkDemo.call("SignXML", session, document);
        if (!signed.includes("<ds:SignatureValue>")) throw new Error("no signature in the document");
        return window.velkDemo.call("VerifyXML", session, signed);
      }, [system, document]);
      assert.deepEqual(verdicts.map((verdict) => verdict.Error), [0], system);
    }
  });

  test("SignFile of 20 MB attached and of 100 MB detached", large, async () => {
    const sign = (system, repeats, detached) => page.evaluate(async ([system, blockBase64, repeats, detached]) => {
      const session = await window.velkDemo.call("InitSession", system, "");
      return window.velkDemo.call("SignFile", session, blockBase64.repeat(repeats), detached);
    }, [system, blockBase64, repeats, detached]);
    assert.ok(opensslVerifies("RSA", await sign("RSA", 20, false), null).equals(dataOf(20)));
    opensslVerifies("GOST", await sign("GOST", 100, true), dataOf(100));
  });

  test("an attached stream read in pieces of 4 MiB", large, async () => {
    const outputs = await page.evaluate(async ([blockBase64, repeats]) => {
      const bytes = Uint8Array.from(atob(blockBase64), (c) => c.charCodeAt(0));
      const data = new Uint8Array(bytes.length * repeats);
      for (let i = 0; i < repeats; ++i) data.set(bytes, i * bytes.length);
      const base64Of = (piece) => {
        let binary = "";
        for (let at = 0; at < piece.length; at += 32768) binary += String.fromCharCode(...piece.subarray(at, at + 32768));
        return btoa(binary);
      };
      let offset = 0;
      const source = {
        read(size) {
          const piece = data.subarray(offset, offset + size);
          offset += piece.length;
          return [base64Of(piece), offset >= data.length];
        },
      };
      const session = await window.velkDemo.call("InitSession", "GOST", "");
      const stream = await window.velkDemo.call("SignStreamFile", session, source, false);
      const outputs = [];
      for (let done = false; !done; ) {
        const [output, last] = await stream.readSigned(4 * 1024 * 1024);
        outputs.push(output);
        done = last;
      }
      return outputs;
    }, [blockBase64, 12]);
    const signature = Buffer.concat(outputs.map((output) => Buffer.from(output, "base64")));
    assert.ok(opensslVerifies("GOST", signature, null).equals(dataOf(12)));
  });

  test("ten calls of 5 MB at once", large, async () => {
    const signatures = await page.evaluate(async (blockBase64) => {
      const session = await window.velkDemo.call("InitSession", "RSA", "");
      return Promise.all(Array.from({ length: 10 }, () => window.velkDemo.call("SignFile", session, blockBase64.repeat(5), true)));
    }, blockBase64);
    assert.equal(signatures.length, 10);
    for (const signature of signatures) opensslVerifies("RSA", signature, dataOf(5));
  });

  test("fails a pending call when its host is killed, and works again with a new host", usual, async () => {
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
    await statusShown(page, "The plug-in host is gone", { failed: true });
    // The page's session lived in that host.
    assert.deepEqual(await enabledControls(), { system: true, profile: true, open: true, sign: false });

    assert.deepEqual(await page.evaluate(() => window.velkDemo.call("GetCryptoSystems")), ["GOST", "RSA"]);
    const hosts = hostsOfThisBrowser();
    assert.equal(hosts.length, 1, "one host for the page");
    assert.notEqual(hosts[0], host);
  });
});
