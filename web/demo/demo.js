// The demo page: the plug-in through the extension. A host that exits ends
// its connection; the next action makes a new one (and the session, which
// lived in the old host, is opened again by the user).
import { FireWyrmClient } from "../firewyrm_client.js";
import { ExtensionTransport } from "../extension_transport.js";

const mimetype = "application/x-velkbrowserplugin";
const element = (id) => document.getElementById(id);

let connection = null; // { client, plugin } while the host runs
let session = null;

function showStatus(text, failed = false) {
  element("status").textContent = text;
  element("status").className = failed ? "failed" : "";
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
        element("sign").disabled = true;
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

async function action(run) {
  try {
    await run();
  } catch (error) {
    showStatus(error.message, true);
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

async function openSession() {
  session = null;
  element("sign").disabled = true;
  element("certificate").textContent = "";
  const system = element("system").value;
  session = await call("InitSession", system, element("profile").value);
  const info = await call("GetCertificateInfo", session);
  element("certificate").textContent = Object.entries(info)
    .map(([key, value]) => `${key}: ${value}`)
    .join("\n");
  element("sign").disabled = false;
  showStatus(`A ${system} session is open.`);
}

async function sign() {
  element("signature").textContent = "";
  element("signature").textContent = await call("SignString", session, element("text").value);
  showStatus("Signed.");
}

element("system").addEventListener("change", () => action(showProfiles));
element("open").addEventListener("click", () => action(openSession));
element("sign").addEventListener("click", () => action(sign));

window.velkDemo = { call, plugin };

action(async () => {
  fillSelect(element("system"), await call("GetCryptoSystems"));
  await showProfiles();
  element("open").disabled = false;
  showStatus(`Connected: plug-in ${await (await plugin()).get("version")}.`);
});
