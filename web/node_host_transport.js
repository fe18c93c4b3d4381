// A FireWyrm transport for Node: spawns the native-messaging host and speaks
// to it as a browser does, each message a 4-byte little-endian length and
// that many bytes of UTF-8 JSON, on the host's stdin and stdout.

import { spawn } from "node:child_process";

export class NodeHostTransport {
  onmessage = null;
  onclose = null;
  // Settles with the reason the channel ended, such as "it exited with code 0".
  ended;
  #child;
  #received = Buffer.alloc(0);
  #ended = false;
  #settleEnded;

  // stderr: where the host's diagnostics go, as for child_process.spawn.
  constructor(hostPath, { args = [], env = process.env, stderr = "inherit" } = {}) {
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
  }

  // The host's process id, for tests that end it.
  get pid() {
    return this.#child.pid;
  }

  send(message) {
    if (this.#ended) throw new Error("the host is gone");
    const body = Buffer.from(JSON.stringify(message), "utf8");
    const header = Buffer.alloc(4);
    header.writeUInt32LE(body.length);
    this.#child.stdin.write(Buffer.concat([header, body]));
  }

  // The host ends at the end of its input.
  close() {
    this.#child.stdin.end();
  }

  #receive(chunk) {
    this.#received = Buffer.concat([this.#received, chunk]);
    while (this.#received.length >= 4) {
      const length = this.#received.readUInt32LE(0);
      if (this.#received.length < 4 + length) return;
      const text = this.#received.toString("utf8", 4, 4 + length);
      this.#received = this.#received.subarray(4 + length);
      let message;
      try {
        message = JSON.parse(text);
      } catch {
        this.#end("it sent a message that is not JSON");
        this.#child.kill();
        return;
      }
      this.onmessage?.(message);
    }
  }

  #end(reason) {
    if (this.#ended) return;
    this.#ended = true;
    this.#settleEnded(reason);
    this.onclose?.(reason);
  }
}
