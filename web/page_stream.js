// The page's stream object that SignStreamFile reads from, over a Blob (a
// File is one) or a web ReadableStream of bytes:
//
//   const stream = await plugin.SignStreamFile(session, pageStreamOf(file), detached);
//
// The plug-in calls its read(size), which answers [the next `size` bytes as
// base64, done]; done is true on the last piece (a source that ends just
// after a whole piece answers ["", true] after it). While the plug-in signs
// one piece the next is read and encoded, so that the page and the plug-in
// work at the same time; the calls stay as they were, one read for each
// readSigned. A failure of the source fails the read it is met in, and so
// the plug-in's readSigned; a later read goes on where it stopped.

import { knowAsPlain } from "./known_plain_texts.js";

// Runs `task` after the work queued now, the page's answer among it.
const later = globalThis.setImmediate ?? ((task) => setTimeout(task, 0));

// Base64 of bytes: the platform's own encoder where there is one.
function base64Of(bytes) {
  if (typeof bytes.toBase64 === "function") return bytes.toBase64();
  if (globalThis.Buffer) return globalThis.Buffer.from(bytes.buffer, bytes.byteOffset, bytes.length).toString("base64");
  let binary = "";
  const step = 0x8000; // the arguments of one call stay few
  for (let at = 0; at < bytes.length; at += step) {
    binary += String.fromCharCode.apply(null, bytes.subarray(at, at + step));
  }
  return btoa(binary);
}

// A Blob's bytes in pieces from where the last one ended.
class BlobBytes {
  #blob;
  #offset = 0;

  constructor(blob) {
    this.#blob = blob;
  }

  // The next `size` bytes at most, and whether they are the last.
  async take(size) {
    const start = this.#offset;
    const bytes = new Uint8Array(await this.#blob.slice(start, start + size).arrayBuffer());
    this.#offset = start + bytes.length;
    return { bytes, done: this.#offset >= this.#blob.size };
  }

  // Bytes taken last are read again by the next take.
  giveBack(bytes) {
    this.#offset -= bytes.length;
  }
}

// A ReadableStream's bytes in pieces of a size of our own, whatever the
// size of its chunks.
class StreamBytes {
  #reader;
  #waiting = []; // chunks read and not yet given out, in order
  #ended = false;

  constructor(stream) {
    this.#reader = stream.getReader();
  }

  async take(size) {
    const chunks = [];
    let length = 0;
    try {
      while (length < size) {
        const chunk = this.#waiting.shift() ?? (await this.#nextChunk());
        if (chunk === undefined) break;
        const wanted = size - length;
        if (chunk.length > wanted) this.#waiting.unshift(chunk.subarray(wanted));
        const used = chunk.length > wanted ? chunk.subarray(0, wanted) : chunk;
        chunks.push(used);
        length += used.length;
      }
    } catch (error) {
      // What was read before the failure is given out by the next take.
      this.#waiting.unshift(...chunks);
      throw error;
    }
    const bytes = chunks.length === 1 ? chunks[0] : joined(chunks, length);
    return { bytes, done: this.#ended && this.#waiting.length === 0 };
  }

  giveBack(bytes) {
    if (bytes.length > 0) this.#waiting.unshift(bytes);
  }

  // The next chunk of bytes, or undefined at the end.
  async #nextChunk() {
    if (this.#ended) return undefined;
    for (;;) {
      const { value, done } = await this.#reader.read();
      if (done) {
        this.#ended = true;
        return undefined;
      }
      if (!(value instanceof Uint8Array)) throw new TypeError("The stream gave something other than bytes");
      if (value.length > 0) return value;
    }
  }
}

function joined(chunks, length) {
  const bytes = new Uint8Array(length);
  let at = 0;
  for (const chunk of chunks) {
    bytes.set(chunk, at);
    at += chunk.length;
  }
  return bytes;
}

function bytesOf(source) {
  if (typeof Blob !== "undefined" && source instanceof Blob) return new BlobBytes(source);
  if (source && typeof source.getReader === "function") return new StreamBytes(source);
  throw new TypeError("A page stream is made of a Blob, a File or a ReadableStream");
}

class PageStream {
  #bytes;
  #next = null; // the piece read ahead: { size, piece: a promise of { bytes, done, text } }

  constructor(bytes) {
    this.#bytes = bytes;
  }

  read(size) {
    const ahead = this.#next;
    this.#next = null;
    const piece = ahead?.size === size ? ahead.piece : this.#readAgain(ahead, size);
    return piece.then(({ text, done }) => {
      if (!done) this.#readAhead(size);
      return [text, done];
    });
  }

  #readAhead(size) {
    // Started once this answer has gone: encoding first would hold it back.
    const piece = new Promise((resolve) => later(resolve)).then(() => this.#piece(size));
    piece.catch(() => {}); // its failure is the next read's
    this.#next = { size, piece };
  }

  // A piece of another size than the one read ahead: those bytes are read again.
  async #readAgain(ahead, size) {
    if (ahead) {
      try {
        this.#bytes.giveBack((await ahead.piece).bytes);
      } catch {
        // It took nothing.
      }
    }
    return this.#piece(size);
  }

  async #piece(size) {
    const { bytes, done } = await this.#bytes.take(size);
    const text = base64Of(bytes);
    knowAsPlain(text);
    return { bytes, done, text };
  }
}

// pageStreamOf: the page stream object over a Blob, a File or a
// ReadableStream of Uint8Array chunks; throws TypeError for anything else.
export function pageStreamOf(source) {
  return new PageStream(bytesOf(source));
}
