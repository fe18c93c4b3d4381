// The base64 codec of common/base64.h, called directly, beside coreutils'
// base64 on the same bytes; both results must be the very same bytes. The
// codec runs once on the whole data, whose result a fresh allocation takes,
// and in calls of 1 MiB, as streamed signing makes them, which reuse memory.
import { execFileSync } from "node:child_process";
import { rmSync } from "node:fs";
import path from "node:path";

import { runMeasured } from "./measuring.mjs";
import { markdown, rate, ratio, seconds, size } from "./table.mjs";

const PIECE = 1024 * 1024;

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

export async function run({ build, scratch, dataFile, dataSize }) {
  const file = (name) => path.join(scratch, name);
  const toolEncode = runMeasured("base64", ["-w0", dataFile], { stdout: file("coreutils.b64") });
  const toolDecode = runMeasured("base64", ["-d", file("coreutils.b64")], { stdout: file("coreutils.bin") });
  sameBytes(file("coreutils.bin"), dataFile);
  const rows = [];
  // Rates count the bytes of the data both ways.
  for (const [calls, piece] of [["one call", undefined], ["1 MiB calls", PIECE]]) {
    const encode = codec(build, "encode", dataFile, file("ours.b64"), piece);
    sameBytes(file("ours.b64"), file("coreutils.b64"));
    const decode = codec(build, "decode", file("coreutils.b64"), file("ours.bin"), piece);
    sameBytes(file("ours.bin"), dataFile);
    for (const [name, ours, tool, toolName] of [
      ["Base64Encode", encode, toolEncode, "base64 -w0"],
      ["Base64Decode", decode, toolDecode, "base64 -d"],
    ]) {
      rows.push([name, size(dataSize), calls, `${seconds(ours)}, ${rate(dataSize, ours)}`, toolName,
        `${seconds(tool.seconds)}, ${rate(dataSize, tool.seconds)}`, ratio(ours, tool.seconds)]);
    }
  }
  return {
    title: "Base64",
    table: markdown(["Operation", "Data", "Calls", "Ours (the calls alone)", "Tool", "Tool (whole process)",
      "Ours / tool"], rows),
  };
}
