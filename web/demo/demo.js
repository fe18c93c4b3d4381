// The demo page: the plug-in through the extension. A host that exits ends
// its connection; the next action makes a new one (and the session, which
// lived in the old host, is opened again by the user).
import { FireWyrmClient } from "../firewyrm_client.js";
import { ExtensionTransport } from "../extension_transport.js";
import { pageStreamOf } from "../page_stream.js";

const mimetype = "application/x-velkbrowserplugin";
const element = (id) => document.getElementById(id);

let connection = null; // { client, plugin } while the host runs
let session = null;
let systemsListed = false;
let busy = false; // while an action's calls run, no other action starts

function showStatus(text, failed = false) {
  element("status").textContent = text;
  element("status").className = failed ? "failed" : "";
}

// The controls that start an action, as the page's state allows.
function showControls() {
  element("system").disabled = busy || !systemsListed;
  element("profile").disabled = busy || !systemsListed;
  element("open").disabled = busy || !systemsListed;
  element("sign").disabled = busy || session === null;
  element("signFile").disabled = busy || session === null;
}

// The plug-in's root object, connecting (again) when there is no host.
async function plugin() {
  if (!connection) {
    const transport = new ExtensionTransport();
    const client = new FireWyrmClient(transport, { timeout: 60000 });
    const current = { client, plugin: client.create(mimetype) };
    connection = current;
    const forget = transport.onclose;
    transport.onclose = (reason) => {
      forget(reason);
      if (connection === current) {
        connection = null;
        session = null;
        showControls();
        showStatus(`The plug-in host is gone: ${reason}`, true);
      }
    };
    current.plugin.catch(() => {
      if (connection === current) connection = null;
    });
  }
  return connection.plugin;
}

// Calls a method of the plug-in's root object; for the page and its tests.
async function call(name, ...args) {
  return (await plugin()).invoke(name, ...args);
}

// Runs a user's action, showing `running` and holding the controls until it
// ends; its failure is the status.
async function action(running, run) {
  busy = true;
  showControls();
  showStatus(running);
  try {
    await run();
  } catch (error) {
    showStatus(error.message, true);
  } finally {
    busy = false;
    showControls();
  }
}

function fillSelect(select, values, { withDefault = false } = {}) {
  select.replaceChildren();
  if (withDefault) select.append(new Option("(default)", ""));
  for (const value of values) select.append(new Option(value, value));
}

async function showProfiles() {
  fillSelect(element("profile"), await call("GetProfiles", element("system").value), { withDefault: true });
}

async function listProfiles() {
  await showProfiles();
  showStatus(`The ${element("system").value} profiles are listed.`);
}

async function openSession() {
  session = null;
  element("certificate").textContent = "";
  const system = element("system").value;
  const opened = await call("InitSession", system, element("profile").value);
  const info = await call("GetCertificateInfo", opened);
  element("certificate").textContent = Object.entries(info)
    .map(([key, value]) => `${key}: ${value}`)
    .join("\n");
  session = opened;
  showStatus(`A ${system} session is open.`);
}

async function sign() {
  element("signature").textContent = "";
  element("signature").textContent = await call("SignString", session, element("text").value);
  showStatus("Signed.");
}

// The file goes to the plug-in in pieces of a megabyte, read while the
// plug-in signs the one before; the answers' bytes, joined, are the signature.
async function signFile() {
  element("fileSignature").textContent = "";
  const file = element("file").files[0];
  if (!file) throw new Error("Choose a file first.");
  const stream = await call("SignStreamFile", session, pageStreamOf(file), true);
  try {
    let signature = "";
    for (let done = false; !done; ) {
      const [piece, last] = await stream.readSigned(1024 * 1024);
      signature += atob(piece);
      done = last;
    }
    element("fileSignature").textContent = btoa(signature);
  } finally {
    await stream.release();
  }
  showStatus(`Signed ${file.name} (${file.size} bytes).`);
}

element("system").addEventListener("change", () => action("Listing the profiles…", listProfiles));
element("open").addEventListener("click", () => action("Opening a session…", openSession));
element("sign").addEventListener("click", () => action("Signing…", sign));
element("signFile").addEventListener("click", () => action("Signing the file…", signFile));

window.velkDemo = { call, plugin };

action("Connecting to the plug-in…", async () => {
  fillSelect(element("system"), await call("GetCryptoSystems"));
  await showProfiles();
  systemsListed = true;
  showStatus(`Connected: plug-in ${await (await plugin()).get("version")}.`);
});
