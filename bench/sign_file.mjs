// SignFile through the host beside `openssl cms -sign` on the same file and
// key, both detached: the host passes at most 1 MiB to the page, and a
// detached signature is small whatever the data (openssl's default too).
import { readFileSync, writeFileSync } from "node:fs";
import path from "node:path";

import { maxMessageToHost } from "../web/extension_transport.js";
import { demoProfile, median, opensslVerifies, refusalOf, runMeasured, secondsSince, withHost } from "./measuring.mjs";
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

// A file too large for one message: the host refuses it unread.
async function refusalThroughHost(build, system, data) {
  const { value } = await withHost(build, `SignFile-${system}-refused`, async (plugin) => {
    const session = await plugin.InitSession(system, "");
    return refusalOf(plugin.SignFile(session, data.toString("base64"), true));
  });
  return value;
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
  // 48 MB is the largest file whose base64 fits the 64 MiB a page message may have.
  for (const [megabytes, runs] of [[1, 9], [48, 3], [100, 1]]) {
    const bytes = Math.round(megabytes * MB * scale);
    const dataFile = path.join(scratch, "sign-file.bin");
    writeDataFile(dataFile, bytes);
    const data = readFileSync(dataFile);
    for (const system of ["GOST", "RSA"]) {
      const tool = await median(runs, () => opensslSign(build, system, dataFile, path.join(scratch, "openssl.der")));
      const toolCell = `${seconds(tool.seconds)}, ${mebibytes(tool.peakMiB)}`;
      // The request's base64 text and a few dozen bytes more.
      if (Math.ceil(bytes / 3) * 4 + 200 > maxMessageToHost) {
        const refusal = await refusalThroughHost(build, system, data);
        rows.push([size(bytes), system, `refused: ${refusal}`, toolCell, "-"]);
        continue;
      }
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
