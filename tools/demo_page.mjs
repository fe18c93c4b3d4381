// The demo page script: what a web page does with the plug-in, step by step,
// through the native-messaging host on the demo machine.
//
//   node tools/demo_page.mjs HOST [ARGS...]
//
// HOST is started with ARGS: for the Windows host under Wine, HOST is
// tools/wine-run and ARGS its prefix and the host's .exe.
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";

import { FireWyrmClient } from "../web/firewyrm_client.js";
import { NodeHostTransport } from "../web/node_host_transport.js";
import { pageStreamOf } from "../web/page_stream.js";

const [hostPath, ...hostArgs] = process.argv.slice(2);
if (!hostPath) {
  console.error("usage: node demo_page.mjs HOST [ARGS...]");
  process.exit(2);
}

const scratch = mkdtempSync(path.join(tmpdir(), "velk-demo-"));
let failures = 0;

function show(title, value) {
  const text = typeof value === "string" ? value : JSON.stringify(value, null, 2);
  console.log(`\n== ${title}\n${text}`);
}

// Runs one step; a step that must fail shows its failure text.
async function step(title, action, { expectFailure = false } = {}) {
  try {
    const value = await action();
    if (expectFailure) {
      failures += 1;
      show(`${title}: succeeded, but should have failed`, value);
    } else {
      show(title, value);
    }
    return value;
  } catch (error) {
    if (!expectFailure) failures += 1;
    show(`${title}: ${expectFailure ? "refused as it should be" : "FAILED"}`, error.message);
    return undefined;
  }
}

function shortened(base64) {
  return base64.length > 72 ? `${base64.slice(0, 72)}... (${base64.length} characters)` : base64;
}

// The independent check: the openssl command verifies the CMS signature.
function opensslVerifies(system, signatureBase64, content) {
  const signature = path.join(scratch, "signature.der");
  writeFileSync(signature, Buffer.from(signatureBase64, "base64"));
  const args = ["cms", "-verify", "-binary", "-noverify", "-inform", "DER", "-in", signature, "-out", "/dev/null"];
  if (system === "GOST") args.push("-engine", "gost");
  if (content !== undefined) {
    const contentFile = path.join(scratch, "content.bin");
    writeFileSync(contentFile, content);
    args.push("-content", contentFile);
  }
  execFileSync("openssl", args, { stdio: ["ignore", "ignore", "pipe"] });
  return "openssl cms -verify: Verification successful";
}

async function sessionSteps(plugin, system) {
  const session = await step(`InitSession("${system}", "")`, () => plugin.InitSession(system, ""));
  if (session === undefined) return;
  await step(`GetCertificateInfo (${system})`, async () => {
    const info = await plugin.GetCertificateInfo(session);
    return { ...info, Thumbprint: shortened(info.Thumbprint) };
  });
  await step(`GetCertificateExtendedInfo (${system})`, () => plugin.GetCertificateExtendedInfo(session));

  const text = "Документ №1: оплата 1 000 ₽";
  await step(`SignString (${system}) of "${text}", checked by openssl over its UTF-8 bytes`, async () => {
    const signature = await plugin.SignString(session, text);
    return `${shortened(signature)}\n${opensslVerifies(system, signature, Buffer.from(text, "utf8"))}`;
  });

  const data = Buffer.from("Файл для подписи\n", "utf8");
  for (const detached of [false, true]) {
    await step(`SignFile (${system}), ${detached ? "detached" : "attached"}`, async () => {
      const signature = await plugin.SignFile(session, data.toString("base64"), detached);
      return `${shortened(signature)}\n${opensslVerifies(system, signature, detached ? data : undefined)}`;
    });
  }

  await step(`SignStreamFile (${system}), 3 pieces of 64 KiB, attached`, async () => {
    const pieces = [0, 1, 2].map((n) => Buffer.alloc(65536, 0x41 + n));
    // A page reads a file the user picked the same way: a File is a Blob.
    const stream = await plugin.SignStreamFile(session, pageStreamOf(new Blob(pieces)), false);
    const output = [];
    for (let done = false; !done; ) {
      const [bytes, last] = await stream.readSigned(65536);
      output.push(Buffer.from(bytes, "base64"));
      done = last;
    }
    await stream.release();
    const signature = Buffer.concat(output).toString("base64");
    return `${shortened(signature)}\n${opensslVerifies(system, signature)}`;
  });

  const document = '<?xml version="1.0" encoding="UTF-8"?><Платёж><Сумма>1000</Сумма></Платёж>';
  let signed;
  await step(`SignXML (${system})`, async () => {
    signed = await plugin.SignXML(session, document);
    return signed.replace(/(<ds:SignatureValue>.{40})[^<]*/s, "$1...");
  });
  if (signed !== undefined) {
    await step(`VerifyXML (${system}) of the signed document`, () => plugin.VerifyXML(session, signed));
    await step(`VerifyXML (${system}) after the amount is changed`, () =>
      plugin.VerifyXML(session, signed.replace("1000", "9000")));
  }

  const info = await plugin.GetCertificateInfo(session);
  await step(`GetDefaultProfile of the ${system} certificate`, async () => {
    const der = Buffer.from(info.Thumbprint.replaceAll(":", ""), "hex");
    return plugin.GetDefaultProfile(der.toString("base64"));
  });

  await step(`CreatePKCSRequest (${system})`, async () => shortened(await plugin.CreatePKCSRequest(session)));
  await step(`CloseSession (${system})`, () => plugin.CloseSession(session));
  await step(`GetCertificateInfo on the closed session (${system})`, () => plugin.GetCertificateInfo(session), {
    expectFailure: true,
  });
}

const client = new FireWyrmClient(new NodeHostTransport(hostPath, { origin: "http://127.0.0.1", args: hostArgs }), { timeout: 60000 });
try {
  const plugin = await client.create("application/x-velkbrowserplugin");
  await step("version", () => plugin.get("version"));
  await step("GetInformationEnv", () => plugin.GetInformationEnv());
  await step("GetCryptoSystems", () => plugin.GetCryptoSystems());
  for (const system of ["GOST", "RSA"]) await step(`GetProfiles("${system}")`, () => plugin.GetProfiles(system));
  for (const system of ["GOST", "RSA"]) await sessionSteps(plugin, system);
  await client.destroy(plugin);
} finally {
  client.close();
  rmSync(scratch, { recursive: true, force: true });
}

console.log(failures === 0 ? "\nThe demo ran every step." : `\n${failures} step(s) did not go as they should.`);
process.exit(failures === 0 ? 0 : 1);
