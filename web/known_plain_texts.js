// Texts the page made itself that JSON writes as they are, such as the
// base64 of a stream's pieces: a transport's framing passes over them
// without looking at every character, which for a piece of a megabyte costs
// as much as sending it. A text is known until it is framed once; only the
// last few named are kept (a piece read ahead and the one answered).

const kept = 2;
const known = new Set();

// The text is printable ASCII without a quote or a backslash.
export function knowAsPlain(text) {
  known.delete(text);
  known.add(text);
  if (known.size > kept) known.delete(known.values().next().value);
}

// Whether the text was known as plain; it is not any more.
export function takeKnownPlain(text) {
  return known.delete(text);
}
