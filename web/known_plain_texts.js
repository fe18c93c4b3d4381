// Texts the page made itself that JSON writes as they are, such as the
// base64 of a stream's pieces: a transport's framing passes over them
// without looking at every character, which for a piece of a megabyte costs
// as much as sending it. Only the last few named are kept.

const kept = 4;
const known = new Set();

// The text is printable ASCII without a quote or a backslash.
export function knowAsPlain(text) {
  known.delete(text);
  known.add(text);
  if (known.size > kept) known.delete(known.values().next().value);
}

export function isKnownPlain(text) {
  return known.has(text);
}
