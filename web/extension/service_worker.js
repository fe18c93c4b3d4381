// The background (Chromium's service worker, Firefox's background script):
// one native-messaging host for each page's channel. A
// page's channel is a runtime port from its content script; the host starts
// when the channel opens and ends when it closes. The host's first message
// names the page's origin, as the browser reports it, so that the host
// serves only the sites registration allowed. A host that exits closes the
// channel with the browser's reason, and the page's next channel starts a new
// host. A page keeps one host: a new channel from the same frame ends the old.
// Messages pass as they come, the parts of a long one too (the page's
// transport and the host join them).
"use strict";

const hostName = "velk.browser_plugin";
const channelsOfFrames = new Map(); // "tab:frame" -> runtime port

function frameKey(sender) {
  return `${sender.tab?.id ?? "none"}:${sender.frameId ?? 0}`;
}

// The page's origin as the browser reports it; a browser that gives the
// sender no origin gives its URL ("null" for an opaque one, as the host
// refuses it).
function originOf(sender) {
  if (typeof sender.origin === "string") return sender.origin;
  try {
    return new URL(sender.url).origin;
  } catch {
    return "null";
  }
}

chrome.runtime.onConnect.addListener((page) => {
  if (page.name !== "firewyrm" || !page.sender?.tab) {
    page.disconnect();
    return;
  }
  const key = frameKey(page.sender);
  channelsOfFrames.get(key)?.disconnect();
  channelsOfFrames.set(key, page);

  let host = chrome.runtime.connectNative(hostName);
  host.postMessage({ origin: originOf(page.sender) });
  const endPage = (reason) => {
    if (channelsOfFrames.get(key) === page) channelsOfFrames.delete(key);
    try {
      page.postMessage({ closed: reason });
      page.disconnect();
    } catch {
      // The page went first.
    }
  };

  host.onMessage.addListener((message) => {
    try {
      page.postMessage(message);
    } catch (error) {
      host.disconnect();
      host = null;
      endPage(`the browser could not pass the plug-in's message (${error.message})`);
    }
  });
  host.onDisconnect.addListener((port) => {
    // Chromium says why in lastError, Firefox on the port.
    const why = chrome.runtime.lastError?.message ?? port.error?.message ?? "the host closed its output";
    host = null;
    endPage(`it ended (${why})`);
  });
  page.onMessage.addListener((message) => {
    if (!host) return;
    try {
      host.postMessage(message);
    } catch (error) {
      // As in the content script: a request fails, a reply fails the call.
      const failure = { error: { message: `The browser did not pass the message: ${error.message}` } };
      if (Number.isInteger(message?.id)) {
        page.postMessage({ reply: message.id, ...failure });
      } else if (Number.isInteger(message?.reply)) {
        host.postMessage({ reply: message.reply, ...failure });
      }
    }
  });
  page.onDisconnect.addListener(() => {
    if (channelsOfFrames.get(key) === page) channelsOfFrames.delete(key);
    host?.disconnect();
    host = null;
  });
});
