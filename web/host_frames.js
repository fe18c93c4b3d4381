// The frames between the page and a native-messaging host: a 4-byte
// little-endian length, then the message's JSON text in UTF-8; a message
// longer than the browser passes to a host in one frame goes as its parts
// (message_parts.js).
//
// JSON.stringify and JSON.parse go through a long text one character at a
// time, which for the base64 data of a signature costs more than signing it.
// A long text that JSON writes as it is (ASCII without a quote, a backslash
// or a control character) goes into a frame as it is and is cut from one as
// it is, and the parts of an ASCII message are cut from its bytes.

import { isAscii } from "node:buffer";

import { takeKnownPlain } from "./known_plain_texts.js";
import { maxPartUnits, partsOf } from "./message_parts.js";

const LONG_TEXT = 4096;
const MARK = "\u0001velk-long-text\u0001";
const QUOTED_MARK = JSON.stringify(MARK);
const QUOTE = 0x22;
const BACKSLASH = 0x5c;
// The browser sends a host at most 64 MiB in one frame.
export const maxFrameBytes = 64 * 1024 * 1024;

// Whether a text may be written as it is, as far as the string shows: ASCII
// (its UTF-8 is as long as it), no quote, no backslash. Control characters
// are looked for in its bytes once written (hasControlCharacter).
function mayBeWrittenAsItIs(text) {
  return Buffer.byteLength(text, "utf8") === text.length && !text.includes('"') && !text.includes("\\");
}

// Whether ASCII `bytes` hold a byte below 0x20; four at a time, since the
// texts that come here are megabytes long.
export function hasControlCharacter(bytes) {
  const start = bytes.byteOffset;
  const end = start + bytes.length;
  const head = Math.min(end, (start + 3) & ~3);
  const tail = Math.max(head, end & ~3);
  const all = new Uint8Array(bytes.buffer);
  for (let i = start; i < head; ++i) if (all[i] < 0x20) return true;
  for (let i = tail; i < end; ++i) if (all[i] < 0x20) return true;
  const words = new Int32Array(bytes.buffer, head, (tail - head) >> 2);
  let below = 0;
  // Exact for "some byte is below 0x20" when no byte has its high bit set.
  for (let i = 0; i < words.length; ++i) {
    const word = words[i];
    below |= ((word - 0x20202020) | 0) & ~word;
  }
  return (below & 0x80808080) !== 0;
}

function frameOfText(json) {
  const length = Buffer.byteLength(json);
  const frame = Buffer.allocUnsafe(4 + length);
  frame.writeUInt32LE(length, 0);
  frame.write(json, 4, "utf8");
  return frame;
}

// The frame of a message, whatever its length.
function frameOf(message) {
  const texts = [];
  const known = [];
  const json = JSON.stringify(message, (key, value) => {
    if (typeof value !== "string" || value.length < LONG_TEXT) return value;
    const plain = takeKnownPlain(value);
    if (!plain && !mayBeWrittenAsItIs(value)) return value;
    texts.push(value);
    known.push(plain);
    return MARK;
  });
  if (texts.length === 0) return frameOfText(json);
  const pieces = json.split(QUOTED_MARK);
  // More marks than texts: the page's own data held one; nothing is taken.
  if (pieces.length !== texts.length + 1) return frameOfText(JSON.stringify(message));
  const length = pieces.reduce((sum, piece) => sum + Buffer.byteLength(piece), 0) +
    texts.reduce((sum, text) => sum + text.length + 2, 0);
  const frame = Buffer.allocUnsafe(4 + length);
  frame.writeUInt32LE(length, 0);
  let at = 4;
  for (let i = 0; i < pieces.length; ++i) {
    at += frame.write(pieces[i], at, "utf8");
    if (i === texts.length) break;
    frame[at++] = QUOTE; // the quotes the mark took with it
    const written = frame.write(texts[i], at, "latin1");
    if (!known[i] && hasControlCharacter(frame.subarray(at, at + written))) {
      return frameOfText(JSON.stringify(message));
    }
    at += written;
    frame[at++] = QUOTE;
  }
  return frame;
}

// The positions in bytes[start, end) of the bytes a JSON text escapes with a
// backslash; the JSON text of a message holds no control character.
function escapesIn(bytes, start, end) {
  const positions = [];
  for (const special of [QUOTE, BACKSLASH]) {
    for (let at = bytes.indexOf(special, start); at !== -1 && at < end; at = bytes.indexOf(special, at + 1)) {
      positions.push(at);
    }
  }
  return positions.sort((a, b) => a - b);
}

function answerableFields(message) {
  if (Number.isInteger(message?.id)) return `,"id":${message.id}`;
  if (Number.isInteger(message?.reply)) return `,"reply":${message.reply}`;
  return "";
}

// The part frames of an ASCII JSON text, cut from its bytes: a unit of the
// text is a byte, and only quotes and backslashes need escaping.
function asciiPartFramesOf(message, body, maxUnits) {
  const frames = [];
  for (let start = 0, index = 0; start < body.length; ++index) {
    const end = Math.min(start + maxUnits, body.length);
    const more = end < body.length;
    const first = index === 0 ? `,"length":${body.length}${answerableFields(message)}` : "";
    const head = Buffer.from(`{"part":${index},"more":${more}${first},"text":"`, "latin1");
    const escapes = escapesIn(body, start, end);
    const length = head.length + (end - start) + escapes.length + 2;
    const frame = Buffer.allocUnsafe(4 + length);
    frame.writeUInt32LE(length, 0);
    let at = 4 + head.copy(frame, 4);
    let from = start;
    for (const escape of escapes) {
      at += body.copy(frame, at, from, escape);
      frame[at++] = BACKSLASH;
      frame[at++] = body[escape];
      from = escape + 1;
    }
    at += body.copy(frame, at, from, end);
    frame[at++] = QUOTE;
    frame[at] = 0x7d; // }
    frames.push(frame);
    start = end;
  }
  return frames;
}

// The frames of a message: its own, or those of its parts when it is longer
// than the browser passes to a host in one.
export function framesOf(message, { maxBytes = maxFrameBytes, maxUnits = maxPartUnits } = {}) {
  const frame = frameOf(message);
  const body = frame.subarray(4);
  if (body.length <= maxBytes) return [frame];
  if (isAscii(body)) return asciiPartFramesOf(message, body, maxUnits);
  return partsOf(message, body.toString("utf8"), maxUnits).map((part) => frameOfText(JSON.stringify(part)));
}

// Whether the text literal closed at `close` in `bytes` names a member.
function isKey(bytes, close) {
  let at = close + 1;
  while (at < bytes.length && (bytes[at] === 0x20 || bytes[at] === 0x09 || bytes[at] === 0x0a || bytes[at] === 0x0d)) ++at;
  return bytes[at] === 0x3a; // :
}

// The message a frame's body holds; throws as JSON.parse does when it holds
// none. Without a backslash in an ASCII body every quote opens or closes a
// text, so the long texts are found by their quotes alone.
export function messageOfFrame(body) {
  const ascii = isAscii(body);
  if (body.length < 2 * LONG_TEXT || !ascii || body.includes(BACKSLASH)) {
    return JSON.parse(body.toString(ascii ? "latin1" : "utf8"));
  }
  const texts = [];
  let reduced = "";
  let copied = 0;
  for (let open = body.indexOf(QUOTE); open !== -1; ) {
    const close = body.indexOf(QUOTE, open + 1);
    if (close === -1) break; // JSON.parse tells what is wrong
    const text = body.subarray(open + 1, close);
    if (text.length >= LONG_TEXT && !isKey(body, close) && !hasControlCharacter(text)) {
      // A placeholder no text of this body can be: it has no backslash.
      reduced += `${body.toString("latin1", copied, open)}"\\u0001${texts.length}"`;
      texts.push(body.toString("latin1", open + 1, close));
      copied = close + 1;
    }
    open = body.indexOf(QUOTE, close + 1);
  }
  if (texts.length === 0) return JSON.parse(body.toString("latin1"));
  reduced += body.toString("latin1", copied);
  return JSON.parse(reduced, (key, value) =>
    typeof value === "string" && value.charCodeAt(0) === 1 ? texts[Number(value.slice(1))] : value);
}
