// SignStreamFile through the host beside openssl signing the same file with
// the same key, detached and attached, with the peak memory of each: the
// host's must not grow with the data.
import { closeSync, openSync, writeSync } from "node:fs";
import { open } from "node:fs/promises";
import path from "node:path";

import { pageStreamOf } from "../web/page_stream.js";
import { demoProfile, opensslVerifies, runMeasured, secondsSince, withHost } from "./measuring.mjs";
import { measurePairs } from "./pairs.mjs";
import { markdown, mebibytes, rate, size, throughputShare } from "./table.mjs";

const KiB = 1024;
const MiB = 1024 * KiB;

// A file as a web ReadableStream of chunks, read off the page's thread: the
// page's stream object (web/page_stream.js) cuts it into the pieces asked for.
function fileBytes(file, chunkSize) {
  let handle;
  return new ReadableStream({
    async start() {
      handle = await open(file, "r");
    },
    async pull(controller) {
      const chunk = new Uint8Array(chunkSize);
      const { bytesRead } = await handle.read(chunk, 0, chunkSize, null);
      if (bytesRead === 0) {
        await handle.close();
        controller.close();
        return;
      }
      controller.enqueue(bytesRead === chunkSize ? chunk : chunk.subarray(0, bytesRead));
    },
    cancel: () => handle.close(),
  });
}

// Streams the file through the host in `pieceSize` pieces, writing what the
// steps answer to `outputFile`: the message, or at the end the signature.
// Answers { seconds, peakMiB }.
async function streamThroughHost(build, label, system, detached, pieceSize, dataFile, outputFile) {
  const { value, peakMiB } = await withHost(build, label, async (plugin) => {
    const session = await plugin.InitSession(system, "");
    const output = openSync(outputFile, "w");
    try {
      const started = process.hrtime.bigint();
      const stream = await plugin.SignStreamFile(session, pageStreamOf(fileBytes(dataFile, MiB)), detached);
      // The next step is asked for before this one's output is written.
      for (let step = stream.readSigned(pieceSize); step; ) {
        const [signed, last] = await step;
        step = last ? null : stream.readSigned(pieceSize);
        if (signed) writeSync(output, Buffer.from(signed, "base64"));
      }
      const seconds = secondsSince(started);
      await stream.release();
      return seconds;
    } finally {
      closeSync(output);
    }
  });
  return { seconds: value, peakMiB };
}

// With DER output `-stream` writes the content into the message whatever
// -nodetach says, so the detached form is `openssl cms -sign` without it,
// which also reads the file through the digest in a few MiB.
function opensslSign(build, system, detached, dataFile, outputFile) {
  const profile = demoProfile(build, system);
  const args = ["cms", "-sign", "-binary", "-outform", "DER", "-in", dataFile,
    "-signer", profile.certificate, "-inkey", profile.key, "-out", outputFile];
  if (!detached) args.push("-stream", "-nodetach");
  if (system === "GOST") args.push("-engine", "gost");
  return runMeasured("openssl", args);
}

const opensslCommand = (detached) => `openssl cms -sign${detached ? "" : " -stream -nodetach"}`;

export async function run({ build, scratch, dataFile, dataSize, pairs }) {
  const rows = [];
  const outputFile = path.join(scratch, "stream-output.der");
  for (const system of ["GOST", "RSA"]) {
    // An attached step may answer two pieces' encoding at once, and an
    // answer to the page stays under 1 MiB: attached pieces are smaller.
    for (const [detached, pieceSize] of [[true, MiB], [false, 256 * KiB]]) {
      const form = detached ? "detached" : "attached";
      // Both sides write the one output file, ours checked before the tool's
      // replaces it: two of 1 GiB would only fill /tmp.
      const { ours, tool } = await measurePairs(pairs,
        async (pair) => {
          const figures = await streamThroughHost(build, `SignStreamFile-${system}-${form}-${pair}`, system, detached,
            pieceSize, dataFile, outputFile);
          opensslVerifies(system, outputFile, detached ? dataFile : undefined);
          return figures;
        },
        () => opensslSign(build, system, detached, dataFile, outputFile));
      rows.push([form, `${pieceSize / KiB} KiB`, size(dataSize), system,
        `${rate(dataSize, ours("seconds"))}, ${mebibytes(ours("peakMiB"))}`, opensslCommand(detached),
        `${rate(dataSize, tool("seconds"))}, ${mebibytes(tool("peakMiB"))}`,
        throughputShare(ours("seconds"), tool("seconds"))]);
    }
  }
  return {
    title: "SignStreamFile",
    table: markdown(["Form", "Piece", "Data", "System", "Through the host (rate, host peak)", "Tool",
      "Tool (rate, peak)", "Ours / tool throughput"], rows),
  };
}
