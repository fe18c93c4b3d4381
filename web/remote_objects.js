// The plug-in's script objects in the page: one handle per object, whose
// methods call the plug-in and answer promises. The page holds each object
// as often as the plug-in handed it over, and gives it back by that count
// with release().

import { FireWyrmError } from "./firewyrm_error.js";

// Names a handle answers itself; any other name is a method of the plug-in's
// object. "then" stays undefined so that a handle is not taken for a promise.
const OWN_NAMES = new Set(["get", "set", "invoke", "release"]);
const UNDEFINED_NAMES = new Set(["then", "toJSON"]);

export class RemoteObjects {
  #calls;
  #byId = new Map(); // id -> { handle, handOvers }
  #ids = new WeakMap(); // handle -> id, while held

  // calls: { invoke(id, name, args), get(id, name), set(id, name, value), release(id, count) }
  constructor(calls) {
    this.#calls = calls;
  }

  // The handle of an object the plug-in handed over once more.
  arrived(id) {
    const known = this.#byId.get(id);
    if (known) {
      known.handOvers += 1;
      return known.handle;
    }
    const handle = this.#makeHandle(id);
    this.#byId.set(id, { handle, handOvers: 1 });
    this.#ids.set(handle, id);
    return handle;
  }

  // The id of a handle still held, else undefined.
  idOf(value) {
    return typeof value === "object" && value !== null ? this.#ids.get(value) : undefined;
  }

  // The handle answers no more; the plug-in forgot the object already.
  forget(handle) {
    const id = this.#ids.get(handle);
    if (id === undefined) return;
    this.#ids.delete(handle);
    this.#byId.delete(id);
  }

  #release(id, handle) {
    const known = this.#byId.get(id);
    if (!known || known.handle !== handle) return Promise.reject(released());
    this.forget(handle);
    return this.#calls.release(id, known.handOvers);
  }

  #makeHandle(id) {
    const calls = this.#calls;
    const whileHeld = (call) => (this.#ids.get(handle) === id ? call() : Promise.reject(released()));
    const own = {
      get: (name) => whileHeld(() => calls.get(id, name)),
      set: (name, value) => whileHeld(() => calls.set(id, name, value)),
      invoke: (name, ...args) => whileHeld(() => calls.invoke(id, name, args)),
      release: () => this.#release(id, handle),
    };
    const handle = new Proxy(own, {
      get(target, name) {
        if (typeof name === "symbol" || UNDEFINED_NAMES.has(name)) return undefined;
        if (OWN_NAMES.has(name)) return target[name];
        return (...args) => whileHeld(() => calls.invoke(id, name, args));
      },
      // Properties are written with set(name, value), which answers a promise.
      set() {
        return false;
      },
    });
    return handle;
  }
}

function released() {
  return new FireWyrmError("The object was released");
}
