// Messages longer than a link passes travel as parts
// (platform/firebreath/firewyrm/PROTOCOL.md, "Parts"):
//   {"part": 0, "more": true, "text": "<the next piece of the message's JSON text>"}
// The page's transports split what they send and join what they receive;
// the extension passes parts on as they are.

// Code units of JSON text in one part to the host: even written at six
// bytes a unit (a quote, escaped, of a character of three bytes) a part stays
// well below the 64 MiB the browser passes between an extension's scripts
// and to a host.
export const maxPartUnits = 8 * 1024 * 1024;

export function isPart(message) {
  return message !== null && typeof message === "object" && Object.hasOwn(message, "part");
}

// The fields by which the host can still answer a message too large to join.
function answerableFields(message) {
  if (Number.isInteger(message?.id)) return { id: message.id };
  if (Number.isInteger(message?.reply)) return { reply: message.reply };
  return {};
}

// The parts of `json`, the JSON text of `message`, none of more than
// `maxUnits` code units of text; the message itself when it fits in one.
export function partsOf(message, json, maxUnits = maxPartUnits) {
  if (json.length <= maxUnits) return [message];
  const parts = [];
  for (let at = 0; at < json.length; ) {
    let end = Math.min(at + maxUnits, json.length);
    // A surrogate pair stays in one part.
    const last = json.charCodeAt(end - 1);
    if (end < json.length && last >= 0xd800 && last <= 0xdbff) end -= 1;
    const part = { part: parts.length, more: end < json.length, text: json.slice(at, end) };
    // The first part also tells how long the whole is, in UTF-16 code units
    // (its bytes, for ASCII), so that the host can make room for it at once.
    parts.push(parts.length === 0 ? { ...part, length: json.length, ...answerableFields(message) } : part);
    at = end;
  }
  return parts;
}

// Joins the parts that arrive, one message after another.
export class PartJoiner {
  #texts = [];

  // The message whole: a message that is no part as it is, the joined one
  // after its last part, else undefined. Throws for a part out of order or
  // a joined text that is not JSON.
  take(message) {
    if (!isPart(message)) return message;
    const { part, more, text } = message;
    if (part === 0) this.#texts = []; // what came before it is lost
    if (part !== this.#texts.length || typeof text !== "string" || typeof more !== "boolean") {
      this.#texts = [];
      throw new Error(`a part out of order (${part})`);
    }
    this.#texts.push(text);
    if (more) return undefined;
    const whole = this.#texts.join("");
    this.#texts = [];
    return JSON.parse(whole);
  }
}
