// The bytes and documents the benchmarks work on, written to files so that
// the binding and the other tool read the very same ones.
import { randomBytes } from "node:crypto";
import { closeSync, openSync, writeFileSync, writeSync } from "node:fs";

const MiB = 1024 * 1024;

// `size` bytes of random-looking data: one random MiB, numbered per MiB.
export function writeDataFile(file, size) {
  const block = randomBytes(MiB);
  const out = openSync(file, "w");
  try {
    for (let offset = 0, n = 0; offset < size; offset += MiB, ++n) {
      block.writeUInt32LE(n, 0);
      writeSync(out, block, 0, Math.min(MiB, size - offset));
    }
  } finally {
    closeSync(out);
  }
}

const XML_DECLARATION = '<?xml version="1.0" encoding="UTF-8"?>\n';
const ROOT_START = '<реестр xmlns="urn:demo:registry">\n';
const ROOT_END = "</реестр>\n";

// A document of at least `size` UTF-8 bytes: records with Cyrillic text,
// attributes and whitespace-only text, as a payment registry has.
// `firstChild` goes in front of the first record (a signature template)
// and leaves the records as they are.
export function recordsDocument(size, firstChild = "") {
  const parts = [XML_DECLARATION, ROOT_START];
  let length = Buffer.byteLength(parts.join(""));
  parts.push(firstChild);
  for (let i = 0; length < size; ++i) {
    const record =
      `  <платёж номер="${i}" дата="2024-01-01">\n    <получатель>ООО Ромашка ${i}</получатель>\n` +
      `    <сумма валюта="RUB">${(i * 37) % 100000}.00</сумма>\n    <примечание> </примечание>\n  </платёж>\n`;
    parts.push(record);
    length += Buffer.byteLength(record);
  }
  parts.push(ROOT_END);
  return parts.join("");
}

export function writeRecordsDocument(file, size, firstChild = "") {
  writeFileSync(file, recordsDocument(size, firstChild));
}
