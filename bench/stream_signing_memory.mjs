// Streamed signing of 1 GiB through the native-messaging host: the host's
// peak memory (GNU time) and the throughput, beside `openssl cms -sign
// -stream` on the same data with the same key.
//
//   node bench/stream_signing_memory.mjs BUILD [MiB]
//
// BUILD is a Linux build folder (its host/ and machine/); MiB defaults to
// 1024. Needs /usr/bin/time (Debian's time package).
import { execFileSync } from "node:child_process";
import { closeSync, mkdtempSync, openSync, readFileSync, rmSync, writeSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";

import { FireWyrmClient } from "../web/firewyrm_client.js";
import { NodeHostTransport } from "../web/node_host_transport.js";

const [build, mebibytes = "1024"] = process.argv.slice(2);
if (!build) {
  console.error("usage: node stream_signing_memory.mjs BUILD [MiB]");
  process.exit(2);
}
const totalPieces = Number(mebibytes);
const MiB = 1024 * 1024;
const scratch = mkdtempSync(path.join(tmpdir(), "velk-stream-bench-"));

// One MiB of data that differs from piece to piece.
function piece(n) {
  const bytes = Buffer.alloc(MiB, n & 0xff);
  bytes.writeUInt32LE(n, 0);
  return bytes;
}

// Streams `pieceSize`-byte pieces; answers seconds taken.
async function streamThroughHost(plugin, session, detached, pieceSize) {
  const perMiB = MiB / pieceSize;
  let next = 0;
  const stream = await plugin.SignStreamFile(session, {
    read() {
      const n = next++;
      const whole = piece(Math.floor(n / perMiB));
      const offset = (n % perMiB) * pieceSize;
      return [whole.subarray(offset, offset + pieceSize).toString("base64"), next === totalPieces * perMiB];
    },
  }, detached);
  const started = process.hrtime.bigint();
  for (let done = false; !done; ) [, done] = await stream.readSigned(pieceSize);
  await stream.release();
  return Number(process.hrtime.bigint() - started) / 1e9;
}

async function measureHost(system, detached, pieceSize) {
  const timeLog = path.join(scratch, `time-${system}-${detached}.txt`);
  const stderr = openSync(timeLog, "w");
  const host = path.resolve(build, "host", "velk_native_host");
  const client = new FireWyrmClient(new NodeHostTransport("/usr/bin/time", { args: ["-v", host], stderr }), {
    timeout: Infinity,
  });
  let seconds;
  try {
    const plugin = await client.create("application/x-velkbrowserplugin");
    const session = await plugin.InitSession(system, "");
    seconds = await streamThroughHost(plugin, session, detached, pieceSize);
    await client.destroy(plugin);
  } finally {
    client.close();
  }
  await new Promise((resolve) => setTimeout(resolve, 500));
  closeSync(stderr);
  const peakKiB = Number(/Maximum resident set size \(kbytes\): (\d+)/.exec(readFileSync(timeLog, "utf8"))[1]);
  return { seconds, peakMiB: peakKiB / 1024 };
}

function measureOpenssl(system) {
  const data = path.join(scratch, "data.bin");
  const out = openSync(data, "w");
  for (let n = 0; n < totalPieces; ++n) writeSync(out, piece(n));
  closeSync(out);
  const profile = path.resolve(build, "machine", "pki", system, "My");
  const args = ["cms", "-sign", "-stream", "-binary", "-nodetach", "-outform", "DER", "-in", data,
    "-signer", path.join(profile, "certificate.cer"), "-inkey", path.join(profile, "key.pem"), "-out", "/dev/null"];
  if (system === "GOST") args.push("-engine", "gost");
  const started = process.hrtime.bigint();
  execFileSync("openssl", args, { stdio: ["ignore", "ignore", "inherit"] });
  return Number(process.hrtime.bigint() - started) / 1e9;
}

try {
  console.log(`${totalPieces} MiB, streamed signing through the native-messaging host`);
  console.log("system | form, piece | host peak | host MB/s | openssl cms -sign -stream MB/s");
  for (const system of ["GOST", "RSA"]) {
    const opensslSeconds = measureOpenssl(system);
    // A reply to the browser stays under 1 MiB, and an attached step may answer
    // two pieces at once: attached pieces are smaller.
    for (const [detached, pieceSize] of [[true, MiB], [false, MiB / 4]]) {
      const { seconds, peakMiB } = await measureHost(system, detached, pieceSize);
      const form = `${detached ? "detached" : "attached"}, ${pieceSize / 1024} KiB`;
      const rate = (s) => ((totalPieces * MiB) / 1e6 / s).toFixed(1);
      console.log(`${system} | ${form} | ${peakMiB.toFixed(1)} MiB | ${rate(seconds)} | ${rate(opensslSeconds)}`);
    }
  }
} finally {
  rmSync(scratch, { recursive: true, force: true });
}
