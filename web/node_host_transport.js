// A FireWyrm transport for Node: spawns the native-messaging host and speaks
// to it as a browser does, each message a 4-byte little-endian length and
// that many bytes of UTF-8 JSON, on the host's stdin and stdout.

import { isAscii } from "node:buffer";
import { spawn } from "node:child_process";

import { PartJoiner, partsOf } from "./message_parts.js";

// JSON.stringify goes through a long text one character at a time, which for
// the base64 data of a signature costs more than signing it: a long text
// that holds only base64 characters, which JSON writes as they are, goes
// into the frame as it is.
const LONG_TEXT = 4096;
const BASE64_TEXT = /^[A-Za-z0-9+/=]*$/;
const MARK = "\u0001velk-long-text\u0001";
const QUOTED_MARK = JSON.stringify(MARK);
// The browser sends a host at most 64 MiB in one frame.
const maxFrameBytes = 64 * 1024 * 1024;

// The frame of a message: its length, then its JSON text in UTF-8.
function frameOf(message) {
  const texts = [];
  const json = JSON.stringify(message, (key, value) => {
    if (typeof value !== "string" || value.length < LONG_TEXT || !BASE64_TEXT.test(value)) return value;
    texts.push(value);
    return MARK;
  });
  const parts = json.split(QUOTED_MARK);
  // More marks than texts: the page's own data held one; nothing is taken.
  if (parts.length !== texts.length + 1) return frameOfText(JSON.stringify(message));
  const length = parts.reduce((sum, part) => sum + Buffer.byteLength(part), 0) +
    texts.reduce((sum, text) => sum + text.length + 2, 0);
  const frame = Buffer.allocUnsafe(4 + length);
  frame.writeUInt32LE(length, 0);
  let at = 4;
  parts.forEach((part, i) => {
    at += frame.write(part, at, "utf8");
    if (i === texts.length) return;
    frame[at++] = 0x22; // the quotes the mark took with it
    at += frame.write(texts[i], at, "latin1");
    frame[at++] = 0x22;
  });
  return frame;
}

// The frames of a message: the message's own, or those of its parts when
// it is longer than the browser passes to a host in one.
function framesOf(message) {
  const frame = frameOf(message);
  const body = frame.subarray(4);
  if (body.length <= maxFrameBytes) return [frame];
  const json = body.toString(isAscii(body) ? "latin1" : "utf8");
  return partsOf(message, json).map((part) => frameOfText(JSON.stringify(part)));
}

function frameOfText(json) {
  const length = Buffer.byteLength(json);
  const frame = Buffer.allocUnsafe(4 + length);
  frame.writeUInt32LE(length, 0);
  frame.write(json, 4, "utf8");
  return frame;
}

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
    if (origin !== undefined) this.#child.stdin.write(frameOfText(JSON.stringify({ origin })));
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
      // ASCII, such as base64 data, reads as Latin-1 twice as fast.
      const text = body.toString(isAscii(body) ? "latin1" : "utf8");
      const rest = received.subarray(4 + length);
      this.#chunks = rest.length > 0 ? [rest] : [];
      this.#buffered = rest.length;
      let message;
      try {
        message = this.#joiner.take(JSON.parse(text));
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
