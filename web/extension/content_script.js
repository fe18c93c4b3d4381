// The content script: relays FireWyrm messages between the page's script
// (window.postMessage) and the service worker (one runtime port for each of
// the page's channels). Only the page's own window on its own origin is
// heard, so no other frame or site can speak for the page.
"use strict";

(() => {
  const toExtension = "velk-firewyrm-to-extension";
  const toPage = "velk-firewyrm-to-page";
  const ports = new Map(); // channel -> runtime port

  function postToPage(channel, kind, fields) {
    window.postMessage({ velkFireWyrm: toPage, channel, kind, ...fields }, window.location.origin);
  }

  function open(channel) {
    let port;
    try {
      port = chrome.runtime.connect({ name: "firewyrm" });
    } catch (error) {
      // The extension was reloaded or removed under the page.
      postToPage(channel, "closed", { reason: `the extension cannot be reached (${error.message})` });
      return;
    }
    let reason = "the extension closed the channel";
    port.onMessage.addListener((message) => {
      if (message && typeof message.closed === "string") {
        reason = message.closed;
      } else {
        postToPage(channel, "message", { message });
      }
    });
    port.onDisconnect.addListener(() => {
      ports.delete(channel);
      postToPage(channel, "closed", { reason });
    });
    ports.set(channel, port);
  }

  function relay(channel, message) {
    const port = ports.get(channel);
    if (!port) {
      postToPage(channel, "closed", { reason: "the channel is not open" });
      return;
    }
    try {
      port.postMessage(message);
    } catch (error) {
      // Not passed (the page's transport keeps each part within the
      // browser's limits): a request fails at once, a reply becomes an
      // error for the plug-in's call.
      const failure = { error: { message: `The browser did not pass the message: ${error.message}` } };
      if (Number.isInteger(message?.id)) {
        postToPage(channel, "message", { message: { reply: message.id, ...failure } });
      } else if (Number.isInteger(message?.reply)) {
        try {
          port.postMessage({ reply: message.reply, ...failure });
        } catch {
          // The channel is gone; its end fails what waits.
        }
      }
    }
  }

  window.addEventListener("message", (event) => {
    if (event.source !== window || event.origin !== window.location.origin) return;
    const data = event.data;
    if (!data || data.velkFireWyrm !== toExtension || typeof data.channel !== "string") return;
    switch (data.kind) {
      case "open":
        // At once, so that a page without the extension learns it soon.
        postToPage(data.channel, "ready", {});
        if (!ports.has(data.channel)) open(data.channel);
        break;
      case "message":
        relay(data.channel, data.message);
        break;
      case "close":
        ports.get(data.channel)?.disconnect();
        ports.delete(data.channel);
        break;
    }
  });
})();
