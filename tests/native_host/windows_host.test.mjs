// velk_native_host.exe under Wine, driven as a browser drives it: the page's
// client speaks to it on its stdin and stdout, through the plug-in library
// beside it, on the fake provider (installed as both provider libraries of
// a Wine prefix of the test's own, the Validata CSP listed and the plug-in
// registered there for the site the test names).
//   WINE_RUN: tools/wine-run; WINE_PREFIX: the test's prefix
//   VELK_HOST: the host beside npVelkBrowserPlugin.dll; FAKE_PKI: the fake provider
//   TEST_HOST: the host beside the test plug-in library, whose echo answers
//   what it is given
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import { copyFileSync } from "node:fs";
import path from "node:path";
import { before, test } from "node:test";

import { FireWyrmClient, FireWyrmError } from "../../web/firewyrm_client.js";
import { NodeHostTransport } from "../../web/node_host_transport.js";

const { WINE_RUN, WINE_PREFIX, VELK_HOST, FAKE_PKI, TEST_HOST } = process.env;
const ORIGIN = "http://127.0.0.1:8080";
const MIME_TYPE = "application/x-velkbrowserplugin";
const BROWSER_LIMIT = 1024 * 1024;
const calls = { timeout: 120000 };

const windowsPath = (file) => `Z:${path.resolve(file).replaceAll("/", "\\")}`;

before(() => {
  // The first program makes the prefix. A GOST session needs the Validata
  // CSP listed.
  execFileSync(WINE_RUN, [WINE_PREFIX, "reg", "add", "HKLM\\SOFTWARE\\Microsoft\\Cryptography\\Defaults\\Provider\\Validata CSP",
    "/v", "Type", "/t", "REG_DWORD", "/d", "80", "/f"], { stdio: "ignore" });
  const systemDirectory = path.join(WINE_PREFIX, "drive_c", "windows", "system32");
  for (const name of ["zpki1.dll", "rpki1.dll"]) copyFileSync(FAKE_PKI, path.join(systemDirectory, name));
  const library = path.join(path.dirname(VELK_HOST), "npVelkBrowserPlugin.dll");
  execFileSync(WINE_RUN, [WINE_PREFIX, "regsvr32", "/s", windowsPath(library)], {
    stdio: ["ignore", "ignore", "inherit"],
    env: { ...process.env, FB_ALLOWED_DOMAINS: "127.0.0.1" },
  });
});

function hostTransport({ origin = ORIGIN, language = "en_US.UTF-8", host = VELK_HOST } = {}) {
  return new NodeHostTransport(WINE_RUN, {
    origin,
    args: [WINE_PREFIX, host],
    env: { ...process.env, LC_ALL: language },
  });
}

// The plug-in in a host of its own, which must end cleanly after `body`.
async function withPlugin(body, { mimeType = MIME_TYPE, ...options } = {}) {
  const transport = hostTransport(options);
  const client = new FireWyrmClient(transport, { timeout: 60000 });
  try {
    await body(await client.create(mimeType));
  } finally {
    client.close();
  }
  assert.equal(await transport.ended, "it exited with code 0");
}

async function rejectsWith(promise, message) {
  await assert.rejects(promise, (error) => {
    assert.ok(error instanceof FireWyrmError, `${error}`);
    assert.equal(error.message, message);
    return true;
  });
}

test("the plug-in answers through the Windows host", calls, () =>
  withPlugin(async (plugin) => {
    assert.match(await plugin.get("version"), /^\d+(\.\d+)+$/);
    assert.deepEqual(await plugin.GetCryptoSystems(), ["GOST", "RSA"]);
    for (const system of ["GOST", "RSA"]) {
      const session = await plugin.InitSession(system, "");
      assert.match(await plugin.SignString(session, "Платёж №7"), /^[A-Za-z0-9+/]+=*$/);
      await plugin.CloseSession(session);
    }
  }));

test("a failed call's text is in the user's language", calls, async () => {
  for (const [language, text] of [
    ["en_US.UTF-8", "Session ID is not found"],
    ["ru_RU.UTF-8", "ID сессии не найдено "],
  ]) {
    await withPlugin((plugin) => rejectsWith(plugin.SignString("no such session", "x"), text), { language });
  }
});

test("messages longer than a browser's frame go both ways", calls, () =>
  withPlugin(
    async (plugin) => {
      // Two bytes a character: 2 MiB each way, with escapes at the parts' ends.
      for (const text of ["я".repeat(BROWSER_LIMIT), '"\\'.repeat(BROWSER_LIMIT)]) {
        assert.equal(await plugin.echo(text), text);
      }
    },
    { host: TEST_HOST, mimeType: "application/x-firewyrm-test" },
  ));

test("a site not on the list is refused", calls, async () => {
  const transport = hostTransport({ origin: "https://x.example" });
  const client = new FireWyrmClient(transport, { timeout: 60000 });
  try {
    await rejectsWith(client.create(MIME_TYPE), "This site may not use the plug-in: https://x.example");
  } finally {
    client.close();
  }
  assert.equal(await transport.ended, "it exited with code 0");
});

// The host's answers to raw frames, until it ends at the end of its input.
function answersTo(frames) {
  return new Promise((resolve, reject) => {
    const host = spawn(WINE_RUN, [WINE_PREFIX, VELK_HOST], { stdio: ["pipe", "pipe", "inherit"] });
    const chunks = [];
    host.stdout.on("data", (chunk) => chunks.push(chunk));
    host.on("error", reject);
    host.on("close", (code) => {
      const output = Buffer.concat(chunks);
      const answers = [];
      for (let at = 0; at + 4 <= output.length; at += 4 + output.readUInt32LE(at)) {
        answers.push(JSON.parse(output.subarray(at + 4, at + 4 + output.readUInt32LE(at)).toString("utf8")));
      }
      resolve({ code, answers });
    });
    for (const text of frames) {
      const body = Buffer.from(text, "utf8");
      const header = Buffer.alloc(4);
      header.writeUInt32LE(body.length);
      host.stdin.write(Buffer.concat([header, body]));
    }
    host.stdin.end();
  });
}

test("a malformed message is answered for its id", calls, async () => {
  const { code, answers } = await answersTo([
    JSON.stringify({ origin: ORIGIN }),
    '{"id": 7, "cmd": "create", "mimetype": ',
    '{"id": 8, "cmd": "create", "mimetype": 5}',
  ]);
  assert.equal(code, 0);
  assert.deepEqual(answers.map((answer) => answer.reply), [7, 8]);
  for (const answer of answers) assert.match(answer.error.message, /^Malformed message/);
});
