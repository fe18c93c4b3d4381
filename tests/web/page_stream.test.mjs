// The page stream object over a Blob or a ReadableStream, read as the
// plug-in reads it: one read(size) after the last answer came.
import assert from "node:assert/strict";
import { randomBytes } from "node:crypto";
import { test } from "node:test";

import { pageStreamOf } from "../../web/page_stream.js";

// Reads the stream to its end as the plug-in does, `sizes` in turn (the
// last one again once they run out); answers the pieces' bytes.
async function readAll(stream, sizes) {
  const pieces = [];
  for (let done = false; !done; ) {
    const size = sizes[Math.min(pieces.length, sizes.length - 1)];
    const [text, last] = await stream.read(size);
    assert.equal(typeof text, "string");
    pieces.push(Buffer.from(text, "base64"));
    done = last;
  }
  return pieces;
}

// A web stream of `data` in chunks of the given sizes, in turn.
function chunked(data, chunkSizes) {
  let offset = 0;
  let next = 0;
  return new ReadableStream({
    pull(controller) {
      if (offset >= data.length) {
        controller.close();
        return;
      }
      const size = chunkSizes[next++ % chunkSizes.length];
      controller.enqueue(new Uint8Array(data.subarray(offset, offset + size)));
      offset += size;
    },
  });
}

const data = randomBytes(100000);
const sources = {
  Blob: () => new Blob([data]),
  File: () => new File([data], "data.bin"),
  "stream of small chunks": () => chunked(data, [1000, 7, 4096]),
  "stream of large chunks": () => chunked(data, [65536]),
};

test("pieces come in order, each of the size asked, the last one done", async () => {
  for (const [name, source] of Object.entries(sources)) {
    for (const sizes of [[16384], [1000, 30000, 777], [data.length], [data.length + 1]]) {
      const pieces = await readAll(pageStreamOf(source()), sizes);
      const label = `${name}, sizes ${sizes}`;
      assert.ok(Buffer.concat(pieces).equals(data), label);
      // Every piece but the last is whole; a stream may end with an empty one.
      pieces.slice(0, -1).forEach((piece, i) => assert.equal(piece.length, sizes[Math.min(i, sizes.length - 1)], label));
    }
  }
});

test("a Blob's last piece says done; an empty source answers done at once", async () => {
  const stream = pageStreamOf(new Blob([data.subarray(0, 10)]));
  assert.deepEqual(await stream.read(4), [data.subarray(0, 4).toString("base64"), false]);
  assert.deepEqual(await stream.read(4), [data.subarray(4, 8).toString("base64"), false]);
  assert.deepEqual(await stream.read(4), [data.subarray(8, 10).toString("base64"), true]);
  for (const empty of [new Blob([]), chunked(Buffer.alloc(0), [1])]) {
    assert.deepEqual(await pageStreamOf(empty).read(4), ["", true]);
  }
});

test("a failure of the source fails the read it is met in, and reading goes on", async () => {
  // A stream that fails once, after its first chunk, and then goes on.
  let failed = false;
  let offset = 0;
  const flaky = new ReadableStream({
    pull(controller) {
      if (offset >= data.length) return controller.close();
      if (offset > 0 && !failed) {
        failed = true;
        throw new Error("Файл недоступен");
      }
      controller.enqueue(new Uint8Array(data.subarray(offset, offset + 3000)));
      offset += 3000;
      return undefined;
    },
  });
  const stream = pageStreamOf(flaky);
  const [first] = await stream.read(3000);
  assert.ok(Buffer.from(first, "base64").equals(data.subarray(0, 3000)));
  // A web stream that failed stays failed: every later read fails the same way.
  await assert.rejects(stream.read(3000), { message: "Файл недоступен" });
  await assert.rejects(stream.read(3000), { message: "Файл недоступен" });

  // A Blob whose reading fails once goes on where it stopped.
  const blob = new Blob([data]);
  const slice = blob.slice.bind(blob);
  let reads = 0;
  blob.slice = (...args) => {
    const part = slice(...args);
    if (++reads === 2) part.arrayBuffer = () => Promise.reject(new Error("Файл изменён"));
    return part;
  };
  const again = pageStreamOf(blob);
  const pieces = [Buffer.from((await again.read(40000))[0], "base64")];
  await assert.rejects(again.read(40000), { message: "Файл изменён" });
  pieces.push(...(await readAll(again, [40000])));
  assert.ok(Buffer.concat(pieces).equals(data));
});

test("only a Blob, a File or a ReadableStream makes a page stream", () => {
  for (const source of [null, "text", data, { read() {} }]) {
    assert.throws(() => pageStreamOf(source), TypeError);
  }
});
