// SignFile through the host beside `openssl cms -sign` on the same file and
// key, both detached: the host passes at most 1 MiB to the page, and a
// detached signature is small whatever the data (openssl's default too).
// Each pair starts a fresh host: its first call on the session, then warm
// calls on the same session.
import { readFileSync, writeFileSync } from "node:fs";
import path from "node:path";

import { demoProfile, opensslVerifies, runMeasured, secondsSince, withHost } from "./measuring.mjs";
import { measurePairs, medianOf, medianRun } from "./pairs.mjs";
import { markdown, mebibytes, ratio, seconds, size } from "./table.mjs";
import { writeDataFile } from "./test_data.mjs";

const MB = 1000 * 1000;

// Per pair, the warm calls on our side and the runs of openssl, of which
// each side's median stands for the pair: short calls are noisy.
const SIZES = [
  { megabytes: 1, repeats: 5 },
  { megabytes: 48, repeats: 1 },
  { megabytes: 100, repeats: 1 },
];

// The page has the file's bytes; it makes the base64 text the method takes.
// Answers { first, warm, signature, peakMiB }: the first call's seconds, the
// median of the warm calls' and the host's peak over its life.
async function signThroughHost(build, label, system, data, warmCalls) {
  const { value, peakMiB } = await withHost(build, label, async (plugin) => {
    const session = await plugin.InitSession(system, "");
    const call = async () => {
      const started = process.hrtime.bigint();
      const signature = await plugin.SignFile(session, data.toString("base64"), true);
      return { seconds: secondsSince(started), signature };
    };
    const first = await call();
    const warm = [];
    for (let i = 0; i < warmCalls; ++i) warm.push((await call()).seconds);
    return { first: first.seconds, warm: medianOf(warm), signature: first.signature };
  });
  return { ...value, peakMiB };
}

function opensslSign(build, system, dataFile, signatureFile) {
  const profile = demoProfile(build, system);
  const args = ["cms", "-sign", "-binary", "-outform", "DER", "-in", dataFile, "-signer", profile.certificate,
    "-inkey", profile.key, "-out", signatureFile];
  if (system === "GOST") args.push("-engine", "gost");
  return runMeasured("openssl", args);
}

export async function run({ build, scratch, scale, pairs }) {
  const rows = [];
  const ourFile = path.join(scratch, "ours.der");
  for (const { megabytes, repeats } of SIZES) {
    const bytes = Math.round(megabytes * MB * scale);
    const dataFile = path.join(scratch, "sign-file.bin");
    writeDataFile(dataFile, bytes);
    const data = readFileSync(dataFile);
    for (const system of ["GOST", "RSA"]) {
      const { ours, tool } = await measurePairs(pairs,
        async (pair) => {
          const figures = await signThroughHost(build, `SignFile-${system}-${bytes}-${pair}`, system, data, repeats);
          writeFileSync(ourFile, Buffer.from(figures.signature, "base64"));
          opensslVerifies(system, ourFile, dataFile);
          return figures;
        },
        () => medianRun(repeats, () => opensslSign(build, system, dataFile, path.join(scratch, "openssl.der"))));
      const toolCell = `${seconds(tool("seconds"))}, ${mebibytes(tool("peakMiB"))}`;
      for (const [call, field] of [["first of a session", "first"], ["warm", "warm"]]) {
        rows.push([size(bytes), system, call, `${seconds(ours(field))}, ${mebibytes(ours("peakMiB"))}`, toolCell,
          ratio(ours(field), tool("seconds"))]);
      }
    }
  }
  return {
    title: "SignFile, detached",
    table: markdown(["Data", "System", "Call", "SignFile through the host (time, host peak)",
      "openssl cms -sign (time, peak)", "Ours / openssl"], rows),
  };
}
