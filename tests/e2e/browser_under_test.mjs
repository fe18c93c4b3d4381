// The browser the tests drive, named by VELK_BROWSER: "chromium" (the
// default; CHROMIUM, through Playwright) or "firefox" (FIREFOX, else
// Firefox ESR, through puppeteer-core over WebDriver BiDi), with the
// extension and the host's manifest in a folder of its own.
import { existsSync, rmSync } from "node:fs";

import { chromiumPath, freshProfile } from "../../tools/chromium_profile.mjs";
import { launchHeadless } from "../../tools/headless_chromium.mjs";
import { firefoxPath, freshFirefoxHome, launchHeadlessFirefox } from "../../tools/headless_firefox.mjs";

const launchers = {
  chromium: {
    executable: chromiumPath,
    debianPackage: "chromium",
    freshFolder: freshProfile,
    launch: (folder, { resolveAllHere, acceptInsecureCerts }) => launchHeadless(folder, {
      args: [
        ...(resolveAllHere ? ["--host-resolver-rules=MAP * 127.0.0.1"] : []),
        ...(acceptInsecureCerts ? ["--ignore-certificate-errors"] : []),
      ],
    }),
  },
  firefox: {
    executable: firefoxPath,
    debianPackage: "firefox-esr",
    freshFolder: freshFirefoxHome,
    launch: launchHeadlessFirefox,
  },
};

export const browserName = process.env.VELK_BROWSER || "chromium";

// The browser, headless, whose extension may start hostPath: resolveAllHere
// sends every host name to 127.0.0.1, acceptInsecureCerts takes any
// certificate. Answers its context (newPage()), its folder (the profile, or
// Firefox's home; on the command line of the browser that starts the hosts)
// and close(), which ends the browser and removes the folder.
export async function launchBrowserUnderTest(hostPath, { resolveAllHere = false, acceptInsecureCerts = false } = {}) {
  const launcher = launchers[browserName];
  if (!launcher) throw new Error(`VELK_BROWSER names no browser the tests know: ${browserName}`);
  if (!existsSync(launcher.executable())) {
    throw new Error(`no ${browserName} at ${launcher.executable()} (Debian's ${launcher.debianPackage} package)`);
  }
  const folder = launcher.freshFolder(hostPath);
  let context;
  try {
    context = await launcher.launch(folder, { resolveAllHere, acceptInsecureCerts });
  } catch (error) {
    rmSync(folder, { recursive: true, force: true });
    throw error;
  }
  return {
    context,
    folder,
    close: async () => {
      try {
        await context.close();
      } finally {
        rmSync(folder, { recursive: true, force: true });
      }
    },
  };
}
