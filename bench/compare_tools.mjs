// The table of bench/README.md: each benchmark through the plug-in's real
// binding (the native-messaging host, driven as a browser drives it) beside
// the tool a user would pick instead, on the same bytes and keys.
//
//   node bench/compare_tools.mjs BUILD [--only=NAME,...] [--scale=F] [--pairs=N]
//
// BUILD is a Linux build folder (its host/, machine/ and bench/). NAME is
// sign-file, stream, base64 or xml; F scales every size (for a quick check);
// every row is measured from N pairs of our side and the tool's (default 5).
// bench/run installs what this needs and builds first.
import { spawnSync } from "node:child_process";
import { readFileSync, rmSync } from "node:fs";
import os from "node:os";
import path from "node:path";

import { scratchFolder, secondsSince } from "./measuring.mjs";
import { writeDataFile } from "./test_data.mjs";

const USAGE = "usage: node bench/compare_tools.mjs BUILD [--only=NAME,...] [--scale=F] [--pairs=N]";
const DEFAULT_PAIRS = 5;

// The XML documents of 100 MB leave gigabytes for the system to reclaim,
// which slows whatever faults fresh memory in next: they come last.
const benchmarks = {
  "sign-file": () => import("./sign_file.mjs"),
  stream: () => import("./stream_signing.mjs"),
  base64: () => import("./base64_codec.mjs"),
  xml: () => import("./xml_signature.mjs"),
};

function options(argv) {
  const [build, ...flags] = argv;
  if (!build) {
    console.error(USAGE);
    process.exit(2);
  }
  const value = (name) => flags.find((flag) => flag.startsWith(`--${name}=`))?.split("=")[1];
  const only = value("only")?.split(",") ?? Object.keys(benchmarks);
  for (const name of only) if (!benchmarks[name]) throw new Error(`no benchmark ${name}`);
  const pairs = Number(value("pairs") ?? DEFAULT_PAIRS);
  if (!Number.isInteger(pairs) || pairs < 1) throw new Error(`--pairs takes a whole number from 1: ${USAGE}`);
  return { build: path.resolve(build), only, scale: Number(value("scale") ?? 1), pairs };
}

// The first line a tool prints about its version, on either stream.
function versionOf(command, args) {
  const { stdout, stderr } = spawnSync(command, args, { encoding: "utf8" });
  return `${stdout ?? ""}${stderr ?? ""}`.split("\n")[0].trim();
}

function machine() {
  const model = /model name\s*:\s*(.*)/.exec(readFileSync("/proc/cpuinfo", "utf8"))?.[1] ?? "unknown CPU";
  return [
    `${model}, ${os.availableParallelism()} cores, ${Math.round(os.totalmem() / 2 ** 30)} GiB`,
    `${versionOf("openssl", ["version"])}; ${versionOf("xmlsec1", ["--version"])}; ` +
      `xmllint ${versionOf("xmllint", ["--version"]).replace(/^xmllint: using libxml version /, "")}; ` +
      `${versionOf("base64", ["--version"])}; Node ${process.version}`,
  ];
}

const { build, only, scale, pairs } = options(process.argv.slice(2));
const scratch = scratchFolder("compare");
try {
  console.log(machine().join("\n"));
  console.log(`${pairs} pairs a row`);
  const dataSize = Math.round(2 ** 30 * scale);
  const dataFile = path.join(scratch, "data.bin");
  if (only.includes("stream") || only.includes("base64")) writeDataFile(dataFile, dataSize);
  for (const name of only) {
    const { run } = await benchmarks[name]();
    const started = process.hrtime.bigint();
    const { title, table } = await run({ build, scratch, scale, pairs, dataFile, dataSize });
    console.log(`\n### ${title}\n\n${table}`);
    // How long a run takes, apart from the table one pastes.
    console.error(`${name}: ${secondsSince(started).toFixed(0)} s`);
  }
} finally {
  rmSync(scratch, { recursive: true, force: true });
}
