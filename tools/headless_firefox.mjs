// Firefox without a display, driven through WebDriver BiDi by
// puppeteer-core (the browser tests' package; no browser of its own), with
// web/extension installed as a temporary add-on and the host's manifest in
// a home folder of its own, so that no real user's home is touched. Its
// pages answer the few calls of Playwright's that the browser tests and the
// demo's steps make, so that the same steps work either browser.
import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

import { extensionDir } from "./chromium_profile.mjs";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
const e2eDir = path.join(root, "tests", "e2e");

function puppeteer() {
  try {
    return createRequire(path.join(e2eDir, "package.json"))("puppeteer-core");
  } catch (error) {
    throw new Error(`puppeteer-core is not installed (npm ci --prefix ${e2eDir}): ${error.message}`);
  }
}

// The browser: FIREFOX, else Debian's Firefox ESR.
export function firefoxPath() {
  return process.env.FIREFOX || "/usr/bin/firefox-esr";
}

// A new home folder whose Firefox may start hostPath.
export function freshFirefoxHome(hostPath) {
  const home = mkdtempSync(path.join(tmpdir(), "velk-firefox-"));
  execFileSync(path.join(root, "tools", "install-browser-host"), ["--host", hostPath, "--firefox", home], {
    stdio: ["ignore", "ignore", "inherit"],
  });
  return home;
}

// A puppeteer page seen through the Playwright calls the steps make.
class FirefoxPage {
  #page;

  constructor(page) {
    this.#page = page;
  }

  goto(url) {
    return this.#page.goto(url);
  }

  evaluate(pageFunction, arg) {
    return this.#page.evaluate(pageFunction, arg);
  }

  waitForFunction(pageFunction, arg, { timeout = 30000 } = {}) {
    return this.#page.waitForFunction(pageFunction, { timeout, polling: 50 }, arg);
  }

  // Waits, as Playwright does, until the element is there and enabled.
  click(selector) {
    return this.#page.locator(selector).click();
  }

  // As Playwright fills: the value at once, then the events a user's typing sends.
  async fill(selector, text) {
    await this.#page.waitForSelector(selector);
    await this.#page.$eval(selector, (element, text) => {
      element.value = text;
      element.dispatchEvent(new Event("input", { bubbles: true }));
      element.dispatchEvent(new Event("change", { bubbles: true }));
    }, text);
  }

  selectOption(selector, value) {
    return this.#page.select(selector, value);
  }

  async setInputFiles(selector, file) {
    const input = await this.#page.waitForSelector(selector);
    await input.uploadFile(file);
  }

  textContent(selector) {
    return this.#page.$eval(selector, (element) => element.textContent);
  }

  screenshot(options) {
    return this.#page.screenshot(options);
  }

  close() {
    return this.#page.close();
  }
}

// Firefox on home (from freshFirefoxHome) with the extension installed;
// resolveAllHere sends every host name to 127.0.0.1, acceptInsecureCerts
// takes any certificate. Answers what Playwright's persistent context offers
// the steps: newPage() and close(), which ends the browser.
export async function launchHeadlessFirefox(home, { resolveAllHere = false, acceptInsecureCerts = false } = {}) {
  const profile = path.join(home, "profile");
  mkdirSync(profile, { recursive: true });
  const browser = await puppeteer().launch({
    browser: "firefox",
    protocol: "webDriverBiDi",
    executablePath: firefoxPath(),
    headless: true,
    userDataDir: profile,
    acceptInsecureCerts,
    // Firefox reads the user's host manifests from $HOME/.mozilla. Its
    // remote settings go to the stand-in server puppeteer names (a release
    // build takes another server only with this variable set), which
    // resolves to this machine without asking DNS: the browser calls no one.
    env: { ...process.env, HOME: home, MOZ_REMOTE_SETTINGS_DEVTOOLS: "1" },
    extraPrefsFirefox: {
      "xpinstall.signatures.required": false,
      "network.dns.localDomains": "dummy.test",
      "network.captive-portal-service.enabled": false,
      "network.connectivity-service.enabled": false,
      "dom.push.connection.enabled": false,
      "dom.security.https_first": false,
      ...(resolveAllHere ? { "network.dns.forceResolve": "127.0.0.1" } : {}),
    },
  });
  try {
    await browser.installExtension(extensionDir);
  } catch (error) {
    await browser.close();
    throw error;
  }
  return {
    newPage: async () => new FirefoxPage(await browser.newPage()),
    close: () => browser.close(),
  };
}
