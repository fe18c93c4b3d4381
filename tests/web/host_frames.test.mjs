// The frames the Node transport writes for the host and reads from it: a
// long text goes into and out of a frame as it is only when JSON would
// write it so, and a message's parts join to the message.
import assert from "node:assert/strict";
import { randomBytes } from "node:crypto";
import { test } from "node:test";

import { framesOf, hasControlCharacter, messageOfFrame } from "../../web/host_frames.js";
import { knowAsPlain } from "../../web/known_plain_texts.js";
import { PartJoiner } from "../../web/message_parts.js";

const base64 = randomBytes(30000).toString("base64");
const messages = [
  { id: 1, cmd: "invoke", object: 1, name: "echo", args: [base64, true] },
  { reply: 2, value: [base64, "short", { data: base64 }, [base64]] },
  // Texts JSON escapes: a control character, a quote, a backslash, each late in a long text.
  { reply: 3, value: [`${base64}\n`, `${base64}"`, `${base64}\\`, `${base64}\u0000${base64}`] },
  { reply: 4, value: [`${"я".repeat(5000)}${base64}`, `\uD834\uDD1E${base64}`] },
  // Data that looks like the transport's own marks and placeholders.
  { reply: 5, value: ["\u0001velk-long-text\u0001", "\u00010", base64] },
  { id: 6, cmd: "invoke", object: 1, name: "echo", args: [`{"a":"${base64}"}`, { [base64]: base64 }] },
];

function messageOfFrames(frames) {
  const joiner = new PartJoiner();
  let message;
  for (const frame of frames) {
    assert.equal(frame.readUInt32LE(0), frame.length - 4);
    message = joiner.take(messageOfFrame(frame.subarray(4)));
  }
  return message;
}

test("a message framed whole or in parts reads back as it was", () => {
  // A text the page made itself goes in unexamined, the same.
  knowAsPlain(base64);
  for (const message of messages) {
    for (const limits of [{}, { maxBytes: 20000, maxUnits: 9999 }, { maxBytes: 1000, maxUnits: 777 }]) {
      const frames = framesOf(message, limits);
      if (limits.maxBytes) frames.forEach((frame) => assert.ok(frame.length - 4 <= 2 * limits.maxUnits + 200));
      assert.deepEqual(messageOfFrames(frames), message, JSON.stringify(limits));
    }
  }
});

test("a frame that is not JSON fails to read, long texts or not", () => {
  const bad = [`{"reply":1,"value":["${base64}",]}`, `{"reply":1,"value":"${base64}\n"}`, `{"reply":1,"value":"${base64}`];
  for (const text of bad) assert.throws(() => messageOfFrame(Buffer.from(text, "latin1")), SyntaxError);
});

test("control characters are found wherever they lie in the bytes", () => {
  const bytes = Buffer.from(base64.slice(0, 1001), "latin1");
  assert.equal(hasControlCharacter(bytes), false);
  for (const at of [0, 1, 2, 3, 500, 997, 1000]) {
    for (const control of [0x00, 0x09, 0x1f]) {
      const changed = Buffer.from(bytes);
      changed[at] = control;
      // At every alignment of the view in its memory.
      for (const offset of [0, 1, 2, 3]) {
        const view = Buffer.concat([Buffer.alloc(offset, 0x41), changed]).subarray(offset);
        assert.equal(hasControlCharacter(view), true, `${at} ${control} ${offset}`);
      }
    }
  }
});
