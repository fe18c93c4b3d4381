// A FireWyrm transport for a page in a browser: the messages go by
// window.postMessage to the extension's content script, which relays them to
// the extension's native-messaging host. Each transport is its own channel,
// so its host is its own; once closed, a new transport starts a new host.
//
// Only pages the extension serves (its content scripts' match patterns) have
// the content script; elsewhere nothing answers and the calls time out.

const toExtension = "velk-firewyrm-to-extension";
const toPage = "velk-firewyrm-to-page";

// The browser passes at most 64 MiB in one message to a host (and between an
// extension's scripts); a larger request is refused here, never cut.
export const maxMessageToHost = 64 * 1024 * 1024;

// Throws for a message of `size` bytes of UTF-8 that the browser would not pass.
export function refuseOversizedMessage(size) {
  if (size > maxMessageToHost) {
    throw new Error(`the message is ${size} bytes, more than the browser passes (${maxMessageToHost})`);
  }
}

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

  constructor({ window: pageWindow = globalThis.window } = {}) {
    this.#window = pageWindow;
    this.#listener = (event) => this.#receive(event);
    pageWindow.addEventListener("message", this.#listener);
    this.#post("open");
  }

  send(message) {
    if (this.#ended) throw new Error("the host is gone");
    refuseOversizedMessage(new TextEncoder().encode(JSON.stringify(message)).length);
    this.#post("message", { message });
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
    if (data.kind === "message") {
      this.onmessage?.(data.message);
    } else if (data.kind === "closed") {
      this.#end(typeof data.reason === "string" ? data.reason : "the extension closed the channel");
    }
  }

  #end(reason) {
    if (this.#ended) return;
    this.#ended = true;
    this.#window.removeEventListener("message", this.#listener);
    this.onclose?.(reason);
  }
}
