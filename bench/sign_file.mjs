// SignFile through the host beside `openssl cms -sign` on the same file and
// key, both detached: the host passes at most 1 MiB to the page, and a
// detached signature is small whatever the data (openssl's default too).
import { readFileSync, writeFileSync } from "node:fs";
import path from "node:path";

import { demoProfile, median, opensslVerifies, runMeasured, secondsSince, withHost } from "./measuring.mjs";
import { markdown, mebibytes, ratio, seconds, size } from "./table.mjs";
import { writeDataFile } from "./test_data.mjs";

const MB = 1000 * 1000;

// The page has the file's bytes; it makes the base64 text the method takes.
async function signThroughHost(build, system, data, runs) {
  return withHost(build, `SignFile-${system}-${data.length}`, async (plugin) => {
    const session = await plugin.InitSession(system, "");
    let signature;
    const timing = await median(runs, async () => {
      const started = process.hrtime.bigint();
      signature = await plugin.SignFile(session, data.toString("base64"), true);
      return { seconds: secondsSince(started) };
    });
    return { ...timing, signature };
  });
}

function opensslSign(build, system, dataFile, signatureFile) {
  const profile = demoProfile(build, system);
  const args = ["cms", "-sign", "-binary", "-outform", "DER", "-in", dataFile, "-signer", profile.certificate,
    "-inkey", profile.key, "-out", signatureFile];
  if (system === "GOST") args.push("-engine", "gost");
  return runMeasured("openssl", args);
}

export async function run({ build, scratch, scale }) {
  const rows = [];
  for (const [megabytes, runs] of [[1, 9], [48, 3], [100, 1]]) {
    const bytes = Math.round(megabytes * MB * scale);
    const dataFile = path.join(scratch, "sign-file.bin");
    writeDataFile(dataFile, bytes);
    const data = readFileSync(dataFile);
    for (const system of ["GOST", "RSA"]) {
      const tool = await median(runs, () => opensslSign(build, system, dataFile, path.join(scratch, "openssl.der")));
      const toolCell = `${seconds(tool.seconds)}, ${mebibytes(tool.peakMiB)}`;
      const { value, peakMiB } = await signThroughHost(build, system, data, runs);
      const ourFile = path.join(scratch, "ours.der");
      writeFileSync(ourFile, Buffer.from(value.signature, "base64"));
      opensslVerifies(system, ourFile, dataFile);
      rows.push([size(bytes), system, `${seconds(value.seconds)}, ${mebibytes(peakMiB)}`, toolCell,
        ratio(value.seconds, tool.seconds)]);
    }
  }
  return {
    title: "SignFile, detached",
    table: markdown(["Data", "System", "SignFile through the host (time, host peak)",
      "openssl cms -sign (time, peak)", "Ours / openssl"], rows),
  };
}
