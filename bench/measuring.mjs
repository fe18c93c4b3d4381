// Timing and peak memory of whole processes and of calls through the
// native-messaging host, the two things every comparison in bench/ measures.
import { execFileSync, spawnSync } from "node:child_process";
import { closeSync, mkdtempSync, openSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";

import { FireWyrmClient } from "../web/firewyrm_client.js";
import { NodeHostTransport } from "../web/node_host_transport.js";

const GNU_TIME = "/usr/bin/time";
const MiB = 1024 * 1024;

export function scratchFolder(name) {
  return mkdtempSync(path.join(tmpdir(), `velk-bench-${name}-`));
}

export function secondsSince(started) {
  return Number(process.hrtime.bigint() - started) / 1e9;
}

// GNU time's maximum resident set, written to `log` by "-f %M -o log".
function peakMiBIn(log) {
  const kibibytes = Number(readFileSync(log, "utf8").trim().split("\n").pop());
  return (kibibytes * 1024) / MiB;
}

// Runs `command` to its end under GNU time: { seconds, peakMiB, stdout }.
// stdout: a file to write the output to, else it is answered.
export function runMeasured(command, args, { stdout } = {}) {
  const folder = scratchFolder("time");
  const log = path.join(folder, "peak");
  const out = stdout === undefined ? "pipe" : openSync(stdout, "w");
  try {
    const started = process.hrtime.bigint();
    const result = spawnSync(GNU_TIME, ["-f", "%M", "-o", log, command, ...args], {
      stdio: ["ignore", out, "pipe"],
      maxBuffer: 64 * MiB,
    });
    const seconds = secondsSince(started);
    if (result.status !== 0) {
      throw new Error(`${command} ${args.join(" ")} failed: ${result.stderr?.toString().trim() || result.error}`);
    }
    return { seconds, peakMiB: peakMiBIn(log), stdout: stdout === undefined ? result.stdout.toString() : "" };
  } finally {
    if (typeof out === "number") closeSync(out);
    rmSync(folder, { recursive: true, force: true });
  }
}

// Starts the build's native-messaging host as a browser would, under GNU
// time (or, with BENCH_PERF_DIR set, under `perf record` into that folder,
// without a peak), runs body(plugin, transport) and answers
// { value: what body answered, peakMiB: the host's peak over its life }.
export async function withHost(build, label, body) {
  const host = path.resolve(build, "host", "velk_native_host");
  const folder = scratchFolder("host");
  const log = path.join(folder, "peak");
  const perfFolder = process.env.BENCH_PERF_DIR;
  const [command, args] = perfFolder
    ? ["perf", ["record", "-g", "-o", path.join(perfFolder, `${label}.data`), "--", host]]
    : [GNU_TIME, ["-f", "%M", "-o", log, host]];
  const stderr = openSync(path.join(folder, "stderr"), "w");
  const transport = new NodeHostTransport(command, { origin: "http://127.0.0.1", args, stderr });
  const client = new FireWyrmClient(transport, { timeout: Infinity });
  try {
    let value;
    try {
      const plugin = await client.create("application/x-velkbrowserplugin");
      value = await body(plugin, transport);
      await client.destroy(plugin);
    } finally {
      client.close();
    }
    const ended = await transport.ended;
    if (ended !== "it exited with code 0") {
      throw new Error(`the host ${ended}: ${readFileSync(path.join(folder, "stderr"), "utf8")}`);
    }
    return { value, peakMiB: perfFolder ? undefined : peakMiBIn(log) };
  } finally {
    closeSync(stderr);
    rmSync(folder, { recursive: true, force: true });
  }
}

// Whether `openssl cms -verify` accepts a DER signature (of `content` when
// detached); throws with openssl's words when it does not.
export function opensslVerifies(system, signatureFile, content) {
  const args = ["cms", "-verify", "-binary", "-noverify", "-inform", "DER", "-in", signatureFile, "-out", "/dev/null"];
  if (content) args.push("-content", content);
  if (system === "GOST") args.push("-engine", "gost");
  execFileSync("openssl", args, { stdio: ["ignore", "ignore", "pipe"] });
}

// The demo profile "My" of a system on the build's machine, as files.
export function demoProfile(build, system) {
  const folder = path.resolve(build, "machine", "pki", system, "My");
  return { certificate: path.join(folder, "certificate.cer"), key: path.join(folder, "key.pem") };
}
