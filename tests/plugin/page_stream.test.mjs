// A page's data signed through the plug-in library, its native-messaging
// host and the page's client, on a machine of its own with the OpenSSL RSA
// provider and its demo profiles: streams, and calls whose messages are
// larger than the browser passes in one; the openssl command judges the
// signatures.
//   VELK_NATIVE_HOST: the host beside the plug-in library
//   PKI_RSA_LIBRARY: the provider library to install as rpki1.dll
//   MAKE_DEMO_PROFILES: the script that makes the demo profiles
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { randomBytes } from "node:crypto";
import { copyFile, mkdir, mkdtemp, rm, writeFile, readFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";

import { recordsDocument } from "../../bench/test_data.mjs";
import { FireWyrmClient, FireWyrmError } from "../../web/firewyrm_client.js";
import { NodeHostTransport } from "../../web/node_host_transport.js";
import { pageStreamOf as sourceStreamOf } from "../../web/page_stream.js";

let machine;

before(async () => {
  machine = await mkdtemp(path.join(tmpdir(), "page-stream-machine-"));
  const systemDirectory = path.join(machine, "C", "Windows", "System32");
  await mkdir(systemDirectory, { recursive: true });
  await copyFile(process.env.PKI_RSA_LIBRARY, path.join(systemDirectory, "rpki1.dll"));
  execFileSync(process.env.MAKE_DEMO_PROFILES, [machine], { stdio: "ignore" });
  await allowSite(machine, "127.0.0.1");
});

// The site the host is told of, allowed on the machine as registration
// allows it (the AllowedDomains key of the plug-in's control class).
const ORIGIN = "http://127.0.0.1";
async function allowSite(machineRoot, domain) {
  const ids = await readFile(new URL("../../plugin/resources/registration_ids.h", import.meta.url), "utf8");
  const classId = /VELK_PLUGIN_CLASS_ID "(\{[^"]+\})"/.exec(ids)[1];
  const key = `HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Ext\\Stats\\${classId}\\iexplore\\AllowedDomains\\${domain}`;
  await mkdir(path.join(machineRoot, "registry"), { recursive: true });
  await writeFile(path.join(machineRoot, "registry", "HKEY_CURRENT_USER.reg"),
    `Windows Registry Editor Version 5.00\r\n\r\n[${key}]\r\n`);
}

after(() => rm(machine, { recursive: true, force: true }));

async function withPlugin(body) {
  const transport = new NodeHostTransport(process.env.VELK_NATIVE_HOST, {
    origin: ORIGIN,
    env: { ...process.env, WIN32_STANDIN_ROOT: machine },
  });
  const client = new FireWyrmClient(transport, { timeout: 60000 });
  try {
    await body(await client.create("application/x-velkbrowserplugin"));
  } finally {
    client.close();
  }
  assert.equal(await transport.ended, "it exited with code 0");
}

// A page stream over `data` that answers read(size) with the next `size`
// bytes, as a value or as a promise in turn.
function pageStreamOf(data) {
  let offset = 0;
  return {
    read(size) {
      const piece = data.subarray(offset, offset + size);
      offset += piece.length;
      const answer = [piece.toString("base64"), offset >= data.length];
      return offset % 2 ? Promise.resolve(answer) : answer;
    },
  };
}

async function readAllSigned(stream, size) {
  const outputs = [];
  for (let done = false; !done; ) {
    const [output, last] = await stream.readSigned(size);
    outputs.push(Buffer.from(output, "base64"));
    done = last;
  }
  return Buffer.concat(outputs);
}

// Whether `openssl cms -verify` accepts the signature; answers the content
// it carries (or, detached, the content given).
async function verifiedContent(signature, content) {
  const folder = await mkdtemp(path.join(tmpdir(), "page-stream-openssl-"));
  try {
    const file = (name) => path.join(folder, name);
    await writeFile(file("signature.der"), signature);
    const args = ["cms", "-verify", "-binary", "-noverify", "-inform", "DER", "-in", file("signature.der")];
    if (content) {
      await writeFile(file("content"), content);
      args.push("-content", file("content"));
    }
    execFileSync("openssl", [...args, "-out", file("carried")], { stdio: "ignore" });
    return await readFile(file("carried"));
  } finally {
    await rm(folder, { recursive: true, force: true });
  }
}

test("a page's stream becomes one signature, attached or detached", () =>
  withPlugin(async (plugin) => {
    const data = randomBytes(2 * 1024 * 1024 + 17);
    const session = await plugin.InitSession("RSA", "My");
    for (const detached of [false, true]) {
      const stream = await plugin.SignStreamFile(session, pageStreamOf(data), detached);
      const signature = await readAllSigned(stream, 64 * 1024);
      assert.ok((await verifiedContent(signature, detached ? data : null)).equals(data), `detached: ${detached}`);
      // Finished, the stream takes no more.
      await assert.rejects(stream.readSigned(1), FireWyrmError);
    }
  }));

// The page's stream object over a Blob or a web stream, which reads ahead
// while the plug-in signs: the same one signature, and a failure of the
// source is the failure of the readSigned that meets it.
test("a Blob and a web stream sign through the page's stream object, whose failures reach readSigned", () =>
  withPlugin(async (plugin) => {
    const data = randomBytes(3 * 1024 * 1024 + 5);
    const session = await plugin.InitSession("RSA", "My");
    const webStream = () => new Blob([data]).stream();
    for (const [source, detached] of [[() => new Blob([data]), true], [webStream, false]]) {
      const stream = await plugin.SignStreamFile(session, sourceStreamOf(source()), detached);
      const signature = await readAllSigned(stream, 256 * 1024);
      assert.ok((await verifiedContent(signature, detached ? data : null)).equals(data), `detached: ${detached}`);
    }
    let pulls = 0;
    const failing = new ReadableStream({
      pull(controller) {
        if (++pulls > 1) throw new Error("Чтение файла прервано");
        controller.enqueue(new Uint8Array(data.subarray(0, 1024)));
      },
    });
    const stream = await plugin.SignStreamFile(session, sourceStreamOf(failing), true);
    assert.equal((await stream.readSigned(1024))[1], false);
    await assert.rejects(stream.readSigned(1024), { message: "Чтение файла прервано" });
  }));

test("an object without methods is a stream that fails its reads", () =>
  withPlugin(async (plugin) => {
    const session = await plugin.InitSession("RSA", "My");
    // Looked at only when read: it has no read().
    const stream = await plugin.SignStreamFile(session, {}, false);
    await assert.rejects(stream.readSigned(8), { message: "No such method: read" });
  }));

test("a read that fails leaves the stream where it was", () =>
  withPlugin(async (plugin) => {
    const data = Buffer.from("Платёжное поручение №1\r\n", "utf8");
    const session = await plugin.InitSession("RSA", "My");
    const inner = pageStreamOf(data);
    let failNext = true;
    const flaky = {
      read(size) {
        if (failNext) {
          failNext = false;
          throw new Error("Файл недоступен");
        }
        return inner.read(size);
      },
    };
    const stream = await plugin.SignStreamFile(session, flaky, false);
    await assert.rejects(stream.readSigned(8), { message: "Файл недоступен" });
    const signature = await readAllSigned(stream, 8);
    assert.ok((await verifiedContent(signature, null)).equals(data));
  }));

test("a stream's steps reach the page whole, however large its pieces", () =>
  withPlugin(async (plugin) => {
    // Attached, each step's output is about its piece: over the 1 MiB the
    // browser passes from the host in one message.
    const data = randomBytes(5 * 1024 * 1024 + 3);
    const session = await plugin.InitSession("RSA", "My");
    const stream = await plugin.SignStreamFile(session, pageStreamOf(data), false);
    const signature = await readAllSigned(stream, 2 * 1024 * 1024);
    assert.ok((await verifiedContent(signature, null)).equals(data));
  }));

test("calls of several megabytes sign and verify, several at once", () =>
  withPlugin(async (plugin) => {
    const session = await plugin.InitSession("RSA", "My");
    const data = randomBytes(3 * 1024 * 1024);
    const attached = Buffer.from(await plugin.SignFile(session, data.toString("base64"), false), "base64");
    assert.ok((await verifiedContent(attached, null)).equals(data));

    const document = recordsDocument(1536 * 1024);
    const signed = await plugin.SignXML(session, document);
    assert.ok(signed.length > document.length);
    const verdicts = await plugin.VerifyXML(session, signed);
    assert.deepEqual(verdicts.map((verdict) => verdict.Error), [0]);

    const pieces = Array.from({ length: 10 }, (_, i) => randomBytes(1024 * 1024 + i));
    const signatures = await Promise.all(pieces.map((piece) => plugin.SignFile(session, piece.toString("base64"), true)));
    for (const [i, signature] of signatures.entries()) {
      assert.ok((await verifiedContent(Buffer.from(signature, "base64"), pieces[i])).equals(pieces[i]));
    }
  }));
