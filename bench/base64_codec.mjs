// The base64 codec of common/base64.h, called directly, beside coreutils'
// base64 on the same bytes; both results must be the very same bytes. The
// codec runs once on the whole data, whose result a fresh allocation takes,
// and in calls of 1 MiB, as streamed signing makes them, which reuse memory.
import { execFileSync } from "node:child_process";
import { rmSync } from "node:fs";
import path from "node:path";

import { runMeasured } from "./measuring.mjs";
import { measurePairs } from "./pairs.mjs";
import { markdown, rate, ratio, seconds, size } from "./table.mjs";

const PIECE = 1024 * 1024;
const CALLS = [["one call", undefined], ["1 MiB calls", PIECE]];

function codec(build, mode, input, output, piece) {
  const args = [mode, input, output, ...(piece ? [String(piece)] : [])];
  return JSON.parse(runMeasured(path.resolve(build, "bench", "base64_benchmark"), args).stdout).seconds;
}

// Compares, then lets the page cache go of the first: a GiB more or less
// of it changes what fresh memory costs the next run.
function sameBytes(first, second) {
  execFileSync("cmp", ["--silent", first, second]);
  rmSync(first);
}

// One pair's tool side, coreutils both ways: { encode, decode } seconds.
function coreutils(file, dataFile, reference) {
  const encode = runMeasured("base64", ["-w0", dataFile], { stdout: file("coreutils.b64") }).seconds;
  sameBytes(file("coreutils.b64"), reference);
  const decode = runMeasured("base64", ["-d", reference], { stdout: file("coreutils.bin") }).seconds;
  sameBytes(file("coreutils.bin"), dataFile);
  return { encode, decode };
}

// One pair's our side: { "encode-one call": seconds, ... } for every way of calling.
function ourCodec(build, file, dataFile, reference) {
  const figures = {};
  for (const [calls, piece] of CALLS) {
    figures[`encode-${calls}`] = codec(build, "encode", dataFile, file("ours.b64"), piece);
    sameBytes(file("ours.b64"), reference);
    figures[`decode-${calls}`] = codec(build, "decode", reference, file("ours.bin"), piece);
    sameBytes(file("ours.bin"), dataFile);
  }
  return figures;
}

export async function run({ build, scratch, dataFile, dataSize, pairs }) {
  const file = (name) => path.join(scratch, name);
  // The text every encoding must match and every decoding reads, made
  // before the pairs and outside them.
  const reference = file("reference.b64");
  runMeasured("base64", ["-w0", dataFile], { stdout: reference });
  const measured = await measurePairs(pairs, () => ourCodec(build, file, dataFile, reference),
    () => coreutils(file, dataFile, reference));
  rmSync(reference);
  const rows = [];
  // Rates count the bytes of the data both ways.
  for (const [calls] of CALLS) {
    for (const [name, mode, toolName] of [
      ["Base64Encode", "encode", "base64 -w0"],
      ["Base64Decode", "decode", "base64 -d"],
    ]) {
      const ourSeconds = measured.ours(`${mode}-${calls}`);
      const toolSeconds = measured.tool(mode);
      rows.push([name, size(dataSize), calls, `${seconds(ourSeconds)}, ${rate(dataSize, ourSeconds)}`, toolName,
        `${seconds(toolSeconds)}, ${rate(dataSize, toolSeconds)}`, ratio(ourSeconds, toolSeconds)]);
    }
  }
  return {
    title: "Base64",
    table: markdown(["Operation", "Data", "Calls", "Ours (the calls alone)", "Tool", "Tool (whole process)",
      "Ours / tool"], rows),
  };
}
