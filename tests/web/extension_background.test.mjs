// The extension's background (web/extension/service_worker.js), run in a
// context of its own with a stand-in for the browser's `chrome`: the host it
// starts for a page is first told the page's origin, the one the browser
// reports or, from a browser whose sender has none, the origin of the
// sender's URL; and how the host's end reaches the page in either browser.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import path from "node:path";
import { test } from "node:test";
import { fileURLToPath } from "node:url";
import vm from "node:vm";

const source = readFileSync(
  path.join(path.dirname(fileURLToPath(import.meta.url)), "..", "..", "web", "extension", "service_worker.js"),
  "utf8",
);

// A runtime port that keeps what is posted to it and lets the test fire its
// events.
function fakePort(fields = {}) {
  const listeners = { message: [], disconnect: [] };
  const port = {
    ...fields,
    posted: [],
    disconnected: false,
    // Cloned, as the browser passes it (and into this realm).
    postMessage: (message) => port.posted.push(structuredClone(message)),
    disconnect: () => {
      port.disconnected = true;
    },
    onMessage: { addListener: (listener) => listeners.message.push(listener) },
    onDisconnect: { addListener: (listener) => listeners.disconnect.push(listener) },
    fireDisconnect: () => listeners.disconnect.forEach((listener) => listener(port)),
  };
  return port;
}

// The background with a stand-in browser; answers a function that connects
// a page's channel from `sender` and answers the page's port and its host's.
function background() {
  let onConnect;
  const hosts = [];
  const chrome = {
    runtime: {
      lastError: undefined,
      onConnect: { addListener: (listener) => (onConnect = listener) },
      connectNative: (name) => {
        const host = fakePort({ name });
        hosts.push(host);
        return host;
      },
    },
  };
  vm.runInNewContext(source, { chrome, URL });
  return {
    chrome,
    connect(sender) {
      const page = fakePort({ name: "firewyrm", sender: { tab: { id: 1 }, frameId: 0, ...sender } });
      onConnect(page);
      return { page, host: hosts.at(-1) };
    },
  };
}

test("the host is first told the page's origin", () => {
  const cases = [
    [{ origin: "https://bank.example", url: "https://bank.example/sign/" }, "https://bank.example"],
    [{ url: "https://bank.example:8443/sign/?a=1#top" }, "https://bank.example:8443"],
    [{ url: "http://localhost:8080/demo/" }, "http://localhost:8080"],
    // An opaque origin, or none at all: the host refuses "null".
    [{ origin: "null", url: "https://bank.example/" }, "null"],
    [{ url: "about:blank" }, "null"],
    [{}, "null"],
  ];
  for (const [sender, origin] of cases) {
    const { host } = background().connect(sender);
    assert.equal(host.name, "velk.browser_plugin");
    assert.deepEqual(host.posted[0], { origin }, JSON.stringify(sender));
  }
});

test("a host that ends closes the page's channel with the browser's reason", () => {
  const cases = [
    // Chromium says why in runtime.lastError, Firefox in the port's error.
    [{ lastError: { message: "Native host has exited." } }, "it ended (Native host has exited.)"],
    [{ portError: { message: "No such native application velk.browser_plugin" } },
      "it ended (No such native application velk.browser_plugin)"],
    [{}, "it ended (the host closed its output)"],
  ];
  for (const [{ lastError, portError }, reason] of cases) {
    const browser = background();
    const { page, host } = browser.connect({ origin: "https://bank.example" });
    browser.chrome.runtime.lastError = lastError;
    host.error = portError;
    host.fireDisconnect();
    assert.deepEqual(page.posted, [{ closed: reason }]);
    assert.ok(page.disconnected);
  }
});
