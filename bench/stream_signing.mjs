// SignStreamFile through the host beside openssl signing the same file with
// the same key, detached and attached, with the peak memory of each: the
// host's must not grow with the data.
import { closeSync, openSync, readSync, writeSync } from "node:fs";
import path from "node:path";

import { demoProfile, opensslVerifies, runMeasured, secondsSince, withHost } from "./measuring.mjs";
import { measurePairs } from "./pairs.mjs";
import { markdown, mebibytes, rate, size, throughputShare } from "./table.mjs";

const KiB = 1024;
const MiB = 1024 * KiB;

// The page's stream over a file: read(size) answers the next piece as base64.
function fileStream(file, size) {
  const fd = openSync(file, "r");
  const buffer = Buffer.alloc(size);
  let position = 0;
  return {
    read(wanted) {
      const got = readSync(fd, buffer, 0, Math.min(wanted, buffer.length), position);
      position += got;
      const done = got < wanted || position === size;
      if (done) closeSync(fd);
      return [buffer.subarray(0, got).toString("base64"), done];
    },
  };
}

// Streams the file through the host in `pieceSize` pieces, writing what the
// steps answer to `outputFile`: the message, or at the end the signature.
// Answers { seconds, peakMiB }.
async function streamThroughHost(build, label, system, detached, pieceSize, dataFile, dataSize, outputFile) {
  const { value, peakMiB } = await withHost(build, label, async (plugin) => {
    const session = await plugin.InitSession(system, "");
    const output = openSync(outputFile, "w");
    try {
      const started = process.hrtime.bigint();
      const stream = await plugin.SignStreamFile(session, fileStream(dataFile, dataSize), detached);
      for (let done = false; !done; ) {
        const [signed, last] = await stream.readSigned(pieceSize);
        if (signed) writeSync(output, Buffer.from(signed, "base64"));
        done = last;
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
            pieceSize, dataFile, dataSize, outputFile);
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
