// Values between the page and the plug-in, as the FireWyrm messages carry
// them (platform/firebreath/firewyrm/PROTOCOL.md): JSON values, with objects
// as references {"$ref": "plugin" | "page", "id": N}, and maps that could be
// taken for a reference or a wrapper wrapped as {"$map": {...}}.

const REFERENCE_KEY = "$ref";
const MAP_KEY = "$map";

// Data travels by value: arrays, and plain objects none of whose values is a
// function. Everything else that is an object travels by reference.
function isPlainData(value) {
  const prototype = Object.getPrototypeOf(value);
  if (prototype !== Object.prototype && prototype !== null) return false;
  return !Object.values(value).some((member) => typeof member === "function");
}

function needsWrapping(keys) {
  return keys.includes(REFERENCE_KEY) || (keys.length === 1 && keys[0] === MAP_KEY);
}

// A lone surrogate half has no UTF-8 form: the plug-in could not read it.
function wellFormed(text) {
  if (!text.isWellFormed()) throw new TypeError("A text that is not well-formed UTF-16 cannot be passed to the plug-in");
  return text;
}

// objects.remoteId(value): the id of one of the plug-in's objects, else undefined;
// objects.handOver(object): the id under which a page object goes to the plug-in.
export function toWire(value, objects) {
  if (value === undefined || value === null) return null;
  switch (typeof value) {
    case "boolean":
      return value;
    case "string":
      return wellFormed(value);
    case "number":
      return Number.isFinite(value) ? value : null;
    case "bigint":
    case "symbol":
      throw new TypeError(`A ${typeof value} cannot be passed to the plug-in`);
    default:
      break;
  }
  const remoteId = objects.remoteId(value);
  if (remoteId !== undefined) return { [REFERENCE_KEY]: "plugin", id: remoteId };
  if (Array.isArray(value)) return value.map((element) => toWire(element, objects));
  if (typeof value === "function" || !isPlainData(value)) {
    return { [REFERENCE_KEY]: "page", id: objects.handOver(value) };
  }
  const keys = Object.keys(value);
  const members = Object.fromEntries(keys.map((key) => [wellFormed(key), toWire(value[key], objects)]));
  return needsWrapping(keys) ? { [MAP_KEY]: members } : members;
}

function membersFromWire(members, objects) {
  // fromEntries defines each key, "__proto__" too, as data.
  return Object.fromEntries(Object.entries(members).map(([key, member]) => [key, fromWire(member, objects)]));
}

// objects.remoteObject(id): the page's handle of a plug-in object handed over;
// objects.pageObject(id): the page's own object given back.
export function fromWire(value, objects) {
  if (value === null || typeof value !== "object") return value;
  if (Array.isArray(value)) return value.map((element) => fromWire(element, objects));
  if (Object.hasOwn(value, REFERENCE_KEY)) {
    if (!Number.isInteger(value.id)) throw new TypeError("An object reference without an id");
    if (value[REFERENCE_KEY] === "plugin") return objects.remoteObject(value.id);
    if (value[REFERENCE_KEY] === "page") return objects.pageObject(value.id);
    throw new TypeError(`An object reference to "${value[REFERENCE_KEY]}"`);
  }
  const keys = Object.keys(value);
  if (keys.length === 1 && keys[0] === MAP_KEY) return membersFromWire(value[MAP_KEY], objects);
  return membersFromWire(value, objects);
}

// The ids of the plug-in's objects in a value as it came, for one that
// arrived too late to be used and must be given back.
export function pluginReferencesIn(value, ids = []) {
  if (value === null || typeof value !== "object") return ids;
  if (!Array.isArray(value) && value[REFERENCE_KEY] === "plugin" && Number.isInteger(value.id)) {
    ids.push(value.id);
    return ids;
  }
  for (const member of Object.values(value)) pluginReferencesIn(member, ids);
  return ids;
}
