// The page's side of FireWyrm: the plug-in's objects as handles whose
// methods answer promises, the page's objects passed by reference and
// answering the plug-in's calls. The messages go through a transport:
//
//   transport.send(message)       one message, a JSON-able object
//   transport.onmessage = fn      set by the client: fn(message) for each one
//   transport.onclose = fn        set by the client: fn(reason) once, at the end;
//                                 reason a text, or the FireWyrmError to fail with
//   transport.close()             ends the channel (the host ends with it)
//
// node_host_transport.js is one for Node; a page in a browser uses one over
// its extension's port to the native-messaging host.

import { FireWyrmError } from "./firewyrm_error.js";
import { PageObjects } from "./page_objects.js";
import { RemoteObjects } from "./remote_objects.js";
import { fromWire, pluginReferencesIn, toWire } from "./wire_values.js";

export { FireWyrmError };

function messageOf(error) {
  return error instanceof Error ? error.message : String(error);
}

export class FireWyrmClient {
  #transport;
  #timeout;
  #nextId = 1;
  #pending = new Map(); // id -> { resolve, reject, timer }
  #gone = null; // the failure every call meets once the channel ended
  #remote;
  #pageObjects = new PageObjects();
  #instances = new WeakMap(); // root handle -> instance id
  #wire;

  // timeout: milliseconds a call waits for its reply (Infinity: no limit).
  constructor(transport, { timeout = 30000 } = {}) {
    this.#transport = transport;
    this.#timeout = timeout;
    this.#remote = new RemoteObjects({
      invoke: (id, name, args) => this.#call({ cmd: "invoke", object: id, name, args }, args, `${name}()`),
      get: (id, name) => this.#request({ cmd: "get", object: id, name }, `get ${name}`),
      set: (id, name, value) => this.#call({ cmd: "set", object: id, name, value }, value, `set ${name}`),
      release: (id, count) => this.#request({ cmd: "release", object: id, count }, "release").then(() => undefined),
    });
    this.#wire = {
      remoteId: (value) => this.#remote.idOf(value),
      handOver: (object) => this.#pageObjects.handOver(object),
      remoteObject: (id) => this.#remote.arrived(id),
      pageObject: (id) => this.#pageObjects.get(id),
    };
    transport.onmessage = (message) => this.#receive(message);
    transport.onclose = (reason) => this.#end(reason);
  }

  // A new plug-in instance for the MIME type: its root script object.
  async create(mimetype) {
    const created = await this.#request({ cmd: "create", mimetype }, `create ${mimetype}`);
    this.#instances.set(created.root, created.instance);
    return created.root;
  }

  // Ends the instance of a root object that create gave; its objects go with it.
  async destroy(root) {
    const instance = this.#instances.get(root);
    if (instance === undefined) throw new FireWyrmError("Not the root object of an instance");
    await this.#request({ cmd: "destroy", instance }, "destroy");
    this.#instances.delete(root);
    this.#remote.forget(root);
  }

  // How many of the page's objects the plug-in holds.
  get pageObjectsHeld() {
    return this.#pageObjects.size;
  }

  close() {
    this.#transport.close();
  }

  // A request whose `values` (the arguments) go by value or by reference.
  #call(message, values, description) {
    try {
      const key = "args" in message ? "args" : "value";
      return this.#request({ ...message, [key]: toWire(values, this.#wire) }, description);
    } catch (error) {
      return Promise.reject(error);
    }
  }

  #request(message, description) {
    if (this.#gone) return Promise.reject(this.#gone);
    const id = this.#nextId++;
    return new Promise((resolve, reject) => {
      const timer = Number.isFinite(this.#timeout)
        ? setTimeout(() => {
            this.#pending.delete(id);
            reject(new FireWyrmError(`No reply to ${description} within ${this.#timeout} ms`));
          }, this.#timeout)
        : null;
      this.#pending.set(id, { resolve, reject, timer });
      try {
        this.#transport.send({ id, ...message });
      } catch (error) {
        clearTimeout(timer);
        this.#pending.delete(id);
        reject(new FireWyrmError(`Cannot send ${description}: ${messageOf(error)}`));
      }
    });
  }

  #receive(message) {
    if (message === null || typeof message !== "object") return;
    if (Object.hasOwn(message, "reply")) {
      this.#settle(message);
    } else if (Object.hasOwn(message, "cmd")) {
      this.#answer(message);
    }
  }

  #settle({ reply, value, error }) {
    const pending = this.#pending.get(reply);
    if (!pending) {
      // Too late (its call timed out): what it handed over goes back.
      if (error === undefined) this.#giveBackStray(value);
      return;
    }
    this.#pending.delete(reply);
    clearTimeout(pending.timer);
    if (error !== undefined) {
      const text = typeof error?.message === "string" ? error.message : "The plug-in failed without a message";
      pending.reject(new FireWyrmError(text));
      return;
    }
    try {
      pending.resolve(fromWire(value, this.#wire));
    } catch (failure) {
      pending.reject(failure);
    }
  }

  #giveBackStray(value) {
    for (const id of pluginReferencesIn(value)) {
      this.#request({ cmd: "release", object: id, count: 1 }, "release").catch(() => {});
    }
  }

  // A call of the plug-in's into the page: answered when the page's method's
  // value, or promise, settles.
  async #answer(request) {
    let reply;
    try {
      const value = await this.#perform(request);
      reply = { reply: request.id, value: toWire(value, this.#wire) };
    } catch (error) {
      reply = { reply: request.id, error: { message: messageOf(error) } };
    }
    if (this.#gone) return;
    try {
      this.#transport.send(reply);
    } catch (error) {
      // The plug-in waits for an answer: a failure, when the value cannot go.
      try {
        this.#transport.send({ reply: request.id, error: { message: `The page's answer could not be sent: ${messageOf(error)}` } });
      } catch {
        // The channel ended meanwhile; its end fails what waits.
      }
    }
  }

  #perform(request) {
    switch (request.cmd) {
      case "invoke": {
        const object = this.#pageObjects.get(request.object);
        const method = object[request.name];
        if (typeof method !== "function") throw new FireWyrmError(`No such method: ${request.name}`);
        const args = (request.args ?? []).map((arg) => fromWire(arg, this.#wire));
        return method.apply(object, args);
      }
      case "release":
        this.#pageObjects.release(request.object, request.count ?? 1);
        return null;
      default:
        throw new FireWyrmError(`Unknown command: ${request.cmd}`);
    }
  }

  #end(reason) {
    this.#gone = reason instanceof FireWyrmError ? reason : new FireWyrmError(`The plug-in host is gone: ${reason}`);
    for (const pending of this.#pending.values()) {
      clearTimeout(pending.timer);
      pending.reject(this.#gone);
    }
    this.#pending.clear();
  }
}
