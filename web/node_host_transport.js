// A FireWyrm transport for Node: spawns the native-messaging host and speaks
// to it as a browser does, each message a 4-byte little-endian length and
// that many bytes of UTF-8 JSON, on the host's stdin and stdout.

import { spawn } from "node:child_process";

import { framesOf, messageOfFrame } from "./host_frames.js";
import { PartJoiner } from "./message_parts.js";

export class NodeHostTransport {
  onmessage = null;
  onclose = null;
  // Settles with the reason the channel ended, such as "it exited with code 0".
  ended;
  #child;
  #chunks = []; // what arrived of messages not yet whole
  #buffered = 0; // the bytes in #chunks
  #ended = false;
  #settleEnded;
  #joiner = new PartJoiner();

  // origin: the site of the page this script stands for, which the host
  // names first, as the browser's extension names a page's; the host serves
  // only sites registration allowed. stderr: where the host's diagnostics
  // go, as for child_process.spawn.
  constructor(hostPath, { origin, args = [], env = process.env, stderr = "inherit" } = {}) {
    this.ended = new Promise((resolve) => {
      this.#settleEnded = resolve;
    });
    this.#child = spawn(hostPath, args, { stdio: ["pipe", "pipe", stderr], env });
    this.#child.stdout.on("data", (chunk) => this.#receive(chunk));
    // A host gone shows as "close"; writes to it fail quietly meanwhile.
    this.#child.stdin.on("error", () => {});
    this.#child.on("error", (error) => this.#end(`it could not be started (${error.message})`));
    this.#child.on("close", (code, signal) =>
      this.#end(signal ? `it was ended by ${signal}` : `it exited with code ${code}`),
    );
    if (origin !== undefined) for (const frame of framesOf({ origin })) this.#child.stdin.write(frame);
  }

  // The host's process id, for tests that end it.
  get pid() {
    return this.#child.pid;
  }

  send(message) {
    if (this.#ended) throw new Error("the host is gone");
    for (const frame of framesOf(message)) this.#child.stdin.write(frame);
  }

  // The host ends at the end of its input.
  close() {
    this.#child.stdin.end();
  }

  // A large message comes in many chunks: they are joined once it is whole.
  #receive(chunk) {
    this.#chunks.push(chunk);
    this.#buffered += chunk.length;
    while (this.#buffered >= 4) {
      const length = this.#joined(4).readUInt32LE(0);
      if (this.#buffered < 4 + length) return;
      const received = this.#joined(4 + length);
      const body = received.subarray(4, 4 + length);
      const rest = received.subarray(4 + length);
      this.#chunks = rest.length > 0 ? [rest] : [];
      this.#buffered = rest.length;
      let message;
      try {
        message = this.#joiner.take(messageOfFrame(body));
      } catch (error) {
        this.#end(`it sent a message that cannot be read (${error.message})`);
        this.#child.kill();
        return;
      }
      if (message !== undefined) this.onmessage?.(message);
    }
  }

  // The first chunk, grown to hold `size` bytes at least.
  #joined(size) {
    if (this.#chunks[0].length < size) this.#chunks = [Buffer.concat(this.#chunks, this.#buffered)];
    return this.#chunks[0];
  }

  #end(reason) {
    if (this.#ended) return;
    this.#ended = true;
    this.#settleEnded(reason);
    this.onclose?.(reason);
  }
}
