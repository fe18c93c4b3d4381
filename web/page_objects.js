// The page's objects handed to the plug-in by reference: each under one id
// while the plug-in holds it, counted by hand-over, kept until the plug-in
// gives back as many as it got.

import { FireWyrmError } from "./firewyrm_error.js";

export class PageObjects {
  #nextId = 1;
  #byId = new Map(); // id -> { object, handOvers }
  #ids = new Map(); // object -> id

  handOver(object) {
    const id = this.#ids.get(object);
    if (id !== undefined) {
      this.#byId.get(id).handOvers += 1;
      return id;
    }
    const newId = this.#nextId++;
    this.#byId.set(newId, { object, handOvers: 1 });
    this.#ids.set(object, newId);
    return newId;
  }

  get(id) {
    const known = this.#byId.get(id);
    if (!known) throw new FireWyrmError(`No such page object: ${id}`);
    return known.object;
  }

  release(id, count) {
    const known = this.#byId.get(id);
    if (!known) throw new FireWyrmError(`No such page object: ${id}`);
    known.handOvers -= count;
    if (known.handOvers > 0) return;
    this.#byId.delete(id);
    this.#ids.delete(known.object);
  }

  // How many page objects the plug-in holds.
  get size() {
    return this.#byId.size;
  }
}
