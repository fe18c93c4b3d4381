// A FireWyrm transport for a page in a browser: the messages go by
// window.postMessage to the extension's content script, which relays them to
// the extension's native-messaging host. Each transport is its own channel,
// so its host is its own; once closed, a new transport starts a new host.
//
// Only pages the extension serves (its content scripts' match patterns) have
// the content script, which answers a new channel at once; where nothing
// answers within a second, the channel ends: the extension is not there.
//
// A message longer than the browser passes between the extension's scripts
// goes in parts, joined again at the other end (message_parts.js).

import { FireWyrmError } from "./firewyrm_error.js";
import { PartJoiner, partsOf } from "./message_parts.js";

const toExtension = "velk-firewyrm-to-extension";
const toPage = "velk-firewyrm-to-page";
const extensionWait = 1000; // ms

function newChannel() {
  return crypto.randomUUID ? crypto.randomUUID() : `${Date.now()}-${Math.random()}`;
}

export class ExtensionTransport {
  onmessage = null;
  onclose = null;
  #window;
  #channel = newChannel();
  #ended = false;
  #listener;
  #joiner = new PartJoiner();
  #waitForExtension;

  constructor({ window: pageWindow = globalThis.window } = {}) {
    this.#window = pageWindow;
    this.#listener = (event) => this.#receive(event);
    pageWindow.addEventListener("message", this.#listener);
    this.#waitForExtension = setTimeout(
      () => this.#end(new FireWyrmError("The plug-in's browser extension is not installed")),
      extensionWait,
    );
    this.#post("open");
  }

  send(message) {
    if (this.#ended) throw new Error("the host is gone");
    for (const part of partsOf(message, JSON.stringify(message))) this.#post("message", { message: part });
  }

  close() {
    if (this.#ended) return;
    this.#post("close");
    this.#end("the page closed the channel");
  }

  #post(kind, fields = {}) {
    this.#window.postMessage(
      { velkFireWyrm: toExtension, channel: this.#channel, kind, ...fields },
      this.#window.location.origin,
    );
  }

  #receive(event) {
    // Only the content script in this window speaks for the extension.
    if (event.source !== this.#window || event.origin !== this.#window.location.origin) return;
    const data = event.data;
    if (!data || data.velkFireWyrm !== toPage || data.channel !== this.#channel || this.#ended) return;
    if (data.kind === "ready") {
      clearTimeout(this.#waitForExtension);
    } else if (data.kind === "message") {
      let message;
      try {
        message = this.#joiner.take(data.message);
      } catch (error) {
        // A message was lost on the way; which one, nobody can tell.
        this.close();
        this.#end(`the extension passed a broken message (${error.message})`);
        return;
      }
      if (message !== undefined) this.onmessage?.(message);
    } else if (data.kind === "closed") {
      this.#end(typeof data.reason === "string" ? data.reason : "the extension closed the channel");
    }
  }

  // reason: a text, or the FireWyrmError that waiting calls fail with.
  #end(reason) {
    if (this.#ended) return;
    this.#ended = true;
    clearTimeout(this.#waitForExtension);
    this.#window.removeEventListener("message", this.#listener);
    this.onclose?.(reason);
  }
}
