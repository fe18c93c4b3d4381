// The page's FireWyrm client against the native-messaging host and the
// test plug-in library beside it (FIREWYRM_TEST_HOST: the host's path).
import assert from "node:assert/strict";
import { randomBytes } from "node:crypto";
import { copyFile, mkdtemp, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { test } from "node:test";

import { FireWyrmClient, FireWyrmError } from "../../web/firewyrm_client.js";
import { NodeHostTransport } from "../../web/node_host_transport.js";

const HOST = process.env.FIREWYRM_TEST_HOST;
const MIME_TYPE = "application/x-firewyrm-test";
const FAILURE_TEXT = "Сбой проверки: ключ №1 не найден";
const BROWSER_LIMIT = 1024 * 1024;
// A site the build's machine allows (its registration names 127.0.0.1).
const ALLOWED_ORIGIN = "http://127.0.0.1:8080";
// Calls of tens of megabytes take seconds in the sanitizers' build.
const largeCalls = { timeout: 120000 };

// The plug-in in a host of its own; the host must end cleanly after `body`
// unless `body` ends it.
async function withPlugin(body, { timeout = 10000, expectedEnd = "it exited with code 0", env } = {}) {
  assert.ok(HOST, "FIREWYRM_TEST_HOST names the host");
  const transport = new NodeHostTransport(HOST, { origin: ALLOWED_ORIGIN, env });
  const client = new FireWyrmClient(transport, { timeout });
  try {
    const plugin = await client.create(MIME_TYPE);
    await body({ plugin, client, transport });
  } finally {
    client.close();
  }
  assert.equal(await transport.ended, expectedEnd);
}

// Rejects with a FireWyrmError whose message is `message` exactly, or matches it.
async function rejectsWith(promise, message) {
  await assert.rejects(promise, (error) => {
    assert.ok(error instanceof FireWyrmError, `${error}`);
    if (message instanceof RegExp) assert.match(error.message, message);
    else assert.equal(error.message, message);
    return true;
  });
}

test("values go to the plug-in and come back as they were", () =>
  withPlugin(async ({ plugin }) => {
    const values = [
      null, true, false, 0, -7, 2 ** 31, Number.MAX_SAFE_INTEGER, 1.5, -0.25, 1e300,
      "", "Привет, мир ✓ 𝄞", "a\u0000b \"quoted\" \\ \n",
      [], [1, [2, [3, null]], "x"], {}, { ключ: "значение", n: [1, { a: null }] },
      // Data that looks like the protocol's own tags.
      { $ref: "plugin", id: 1 }, { $map: {} }, JSON.parse('{"__proto__": {"polluted": true}}'),
    ];
    for (const value of values) assert.deepEqual(await plugin.echo(value), value, JSON.stringify(value));
    assert.equal({}.polluted, undefined);
    // Data without a prototype goes by value too, and comes back plain.
    assert.deepEqual(await plugin.echo(Object.assign(Object.create(null), { plain: true })), { plain: true });
    // What JSON has no form for arrives as null.
    assert.deepEqual(await plugin.echo([undefined, NaN, Infinity]), [null, null, null]);

    assert.equal(await plugin.get("version"), "1.2.3");
    assert.equal(await plugin.set("label", ["Метка", 2]), null);
    assert.deepEqual(await plugin.get("label"), ["Метка", 2]);
    assert.equal(await plugin.wideText(), "Ключ №1");
    assert.throws(() => {
      plugin.version = "2";
    }, TypeError);
  }));

// The transport writes long base64 texts into a message as they are, and
// joins a long answer from the many chunks it comes in.
test("long texts go to the plug-in and come back whole", () =>
  withPlugin(async ({ plugin }) => {
    const base64 = randomBytes(300 * 1024).toString("base64");
    const values = [
      base64,
      [base64, "short", { data: base64 }, base64.slice(0, 5000)],
      "Кириллица \"в кавычках\"\n".repeat(400),
      // Data holding the transport's own mark for a long text.
      ["\u0001velk-long-text\u0001", base64],
    ];
    for (const value of values) assert.deepEqual(await plugin.echo(value), value);
  }));

test("the plug-in's failures reject with their text", () =>
  withPlugin(async ({ plugin, client }) => {
    await rejectsWith(plugin.fail(), FAILURE_TEXT);
    await rejectsWith(plugin.nope(), "No such member: nope");
    await rejectsWith(plugin.echo(1, 2), "Too many arguments, expected 1.");
    await rejectsWith(plugin.notUtf8(), "A text in the answer is not UTF-8");
    await rejectsWith(client.create("application/x-unknown"), "No plug-in for the MIME type application/x-unknown");
    await assert.rejects(plugin.echo(1n), TypeError);
    assert.equal(await plugin.echo("still here"), "still here");
  }));

test("answers come when the plug-in's promises settle", () =>
  withPlugin(async ({ plugin }) => {
    const later = plugin.later("Ждали");
    assert.equal(await plugin.echo("first"), "first");
    assert.equal(await plugin.settleLater(), 1);
    assert.equal(await later, "Ждали");
  }));

test("page objects go by reference and answer the plug-in's calls", () =>
  withPlugin(async ({ plugin, client }) => {
    const pieces = ["Пр", "ив", "ет"];
    const sizes = [];
    const source = {
      // Values and promises alike answer.
      read(size) {
        sizes.push(size);
        const piece = { data: pieces.shift(), done: pieces.length === 0 };
        return sizes.length % 2 ? piece : Promise.resolve(piece);
      },
    };
    assert.equal(await plugin.readAll(source, 2), "Привет");
    assert.deepEqual(sizes, [2, 2, 2]);

    class Calculator {
      async sum(a, b) {
        return a + b;
      }
      same(other) {
        return other === this;
      }
    }
    const calculator = new Calculator();
    assert.equal(await plugin.callPage(calculator, "sum", [2, 3]), 5);
    assert.equal(await plugin.callPage(calculator, "same", [calculator]), true);
    // The plug-in let both go; a round trip later the page has given them up too.
    await plugin.echo(0);
    assert.equal(client.pageObjectsHeld, 0);
  }));

test("a page object's failure reaches the plug-in and comes back", () =>
  withPlugin(async ({ plugin }) => {
    const throwing = {
      read() {
        throw new Error("Чтение прервано");
      },
    };
    await rejectsWith(plugin.readAll(throwing, 1), "Чтение прервано");
    const rejecting = { read: () => Promise.reject("нет данных") };
    await rejectsWith(plugin.readAll(rejecting, 1), "нет данных");
    await rejectsWith(plugin.callPage({ other() {} }, "missing", []), "No such method: missing");
  }));

test("script objects from the plug-in answer like the plug-in, until released", () =>
  withPlugin(async ({ plugin }) => {
    const counter = await plugin.makeCounter(5);
    assert.equal(await counter.increment(), 6);
    assert.equal(await counter.get("count"), 6);
    assert.equal(await plugin.echo(counter), counter, "handed back and forth, one object");
    assert.deepEqual(await plugin.echo([counter, { counter }]), [counter, { counter }]);
    assert.equal(await plugin.get("countersAlive"), 1);

    await counter.release();
    assert.equal(await plugin.get("countersAlive"), 0);
    await rejectsWith(counter.increment(), "The object was released");
    await rejectsWith(counter.release(), "The object was released");
  }));

test("messages of any size go in parts, both ways", () =>
  withPlugin(async ({ plugin }) => {
    // Over the browser's 1 MiB from the host: characters of two bytes and
    // escapes at every boundary the parts may take.
    const texts = ["я".repeat(BROWSER_LIMIT), '"\\'.repeat(BROWSER_LIMIT), "𝄞x".repeat(BROWSER_LIMIT / 3)];
    for (const text of texts) assert.equal(await plugin.echo(text), text);
    let told;
    const listener = {
      tell(text) {
        told = text;
      },
    };
    await plugin.callPage(listener, "tell", [texts[0]]);
    assert.equal(told, texts[0]);
    // Over the 64 MiB the browser passes in one message to the host.
    const large = "A".repeat(65 * 1024 * 1024);
    assert.equal(await plugin.echo(large), large);
  }, largeCalls));

test("the host refuses, and answers, a message over its memory bound", () =>
  withPlugin(
    async ({ plugin }) => {
      const bound = 64 * 1024 * 1024;
      const large = "A".repeat(bound + 1);
      const refusal = new RegExp(`^The message is too large for the plug-in's host: \\d+ bytes or more, at most ${bound}$`);
      await rejectsWith(plugin.echo(large), refusal);
      // The page's answer to the plug-in over the bound fails the plug-in's call.
      const source = { give: () => large };
      await rejectsWith(plugin.callPage(source, "give", []), /^The page's answer is too large for the plug-in's host: /);
      assert.equal(await plugin.echo("still here"), "still here");
    },
    { ...largeCalls, env: { ...process.env, VELK_HOST_MESSAGE_LIMIT: String(64 * 1024 * 1024) } },
  ));

test("an answer of the page's that cannot be sent fails the plug-in's call", async () => {
  class RefusingTransport extends NodeHostTransport {
    send(message) {
      if (Object.hasOwn(message, "reply") && Object.hasOwn(message, "value")) throw new Error("refused");
      super.send(message);
    }
  }
  const transport = new RefusingTransport(HOST, { origin: ALLOWED_ORIGIN });
  const client = new FireWyrmClient(transport, { timeout: 10000 });
  try {
    const plugin = await client.create(MIME_TYPE);
    await rejectsWith(plugin.callPage({ give: () => "x" }, "give", []), "The page's answer could not be sent: refused");
  } finally {
    client.close();
  }
  assert.equal(await transport.ended, "it exited with code 0");
});

test("a text that is not well-formed UTF-16 is refused before it is sent", () =>
  withPlugin(async ({ plugin }) => {
    for (const bad of ["a\ud800", "\udc00b", ["ok", { "\ud800": 1 }]]) {
      await assert.rejects(plugin.echo(bad), /not well-formed UTF-16/);
    }
    assert.equal(await plugin.echo("𝄞"), "𝄞");
  }));

test("destroying the instance ends its objects", () =>
  withPlugin(async ({ plugin, client }) => {
    const counter = await plugin.makeCounter(1);
    await client.destroy(plugin);
    await rejectsWith(plugin.echo(1), "The object was released");
    await rejectsWith(counter.increment(), /^No such object: \d+$/);
    const another = await client.create(MIME_TYPE);
    assert.equal(await another.get("countersAlive"), 0);
  }));

test("a reply that never comes fails after the timeout", () =>
  withPlugin(
    async ({ plugin }) => {
      await rejectsWith(plugin.later(1), "No reply to later() within 300 ms");
      assert.equal(await plugin.echo(2), 2);
    },
    { timeout: 300 },
  ));

test("a host that goes fails what waits and all that follows", () =>
  withPlugin(
    async ({ plugin, transport }) => {
      const waiting = plugin.later(1);
      process.kill(transport.pid, "SIGKILL");
      await rejectsWith(waiting, "The plug-in host is gone: it was ended by SIGKILL");
      await rejectsWith(plugin.echo(1), "The plug-in host is gone: it was ended by SIGKILL");
    },
    { expectedEnd: "it was ended by SIGKILL" },
  ));

test("the host loads the plug-in library from its own folder", async () => {
  const folder = await mkdtemp(path.join(tmpdir(), "firewyrm-host-"));
  try {
    const lonelyHost = path.join(folder, path.basename(HOST));
    await copyFile(HOST, lonelyHost);
    const transport = new NodeHostTransport(lonelyHost, { origin: ALLOWED_ORIGIN, stderr: "ignore" });
    const client = new FireWyrmClient(transport);
    await rejectsWith(client.create(MIME_TYPE), "The plug-in host is gone: it exited with code 1");
  } finally {
    await rm(folder, { recursive: true, force: true });
  }
});

test("only a site registration allowed may create the plug-in", async () => {
  const refusals = [
    ["https://x.example", "This site may not use the plug-in: https://x.example"],
    ["https://127.0.0.1.x.example", "This site may not use the plug-in: https://127.0.0.1.x.example"],
    ["null", "This site may not use the plug-in: null"],
    [undefined, "The plug-in's host was not told which site the page is on"],
  ];
  for (const [origin, refusal] of refusals) {
    const transport = new NodeHostTransport(HOST, { origin, stderr: "ignore" });
    const client = new FireWyrmClient(transport, { timeout: 10000 });
    try {
      // Every request is answered, none is served.
      await rejectsWith(client.create(MIME_TYPE), refusal);
      await rejectsWith(client.create(MIME_TYPE), refusal);
    } finally {
      client.close();
    }
    assert.equal(await transport.ended, "it exited with code 0");
  }
});

