// The demo in Chromium without a display: the demo's own hand does on the
// page what a user would (list the crypto systems and profiles, open a
// session of each system, show its certificate, sign a typed text), prints
// every step and saves a screenshot of the page at the end.
import { mkdirSync } from "node:fs";
import path from "node:path";

import { connect, chooseSystem, openSession, optionsOf, signText } from "./demo_page_user.mjs";
import { launchHeadless } from "./headless_chromium.mjs";

function show(title, text) {
  console.log(`\n== ${title}\n${text}`);
}

function shortened(line) {
  return line.length > 72 ? `${line.slice(0, 72)}... (${line.length} characters)` : line;
}

async function userSteps(page, url) {
  show("The page", await connect(page, url));
  const systems = await optionsOf(page, "system");
  show("Crypto systems", systems.join(", "));
  for (const system of systems) {
    const profiles = await chooseSystem(page, system);
    show(`${system} profiles`, profiles.map((profile) => profile || "(default)").join(", "));
    const certificate = (await openSession(page)).split("\n").map(shortened).join("\n");
    show(`${system} session on the default profile: its certificate`, certificate);
    const text = `Платёж №7 (${system}): 1 000 ₽`;
    show(`${system} signature of the typed text "${text}"`, shortened(await signText(page, text)));
  }
}

// Runs the steps on the page at url in a browser on userDataDir and saves
// the screenshot; answers the exit code.
export async function runHeadless(userDataDir, url, screenshot) {
  console.log("No display (neither DISPLAY nor WAYLAND_DISPLAY): Chromium runs headless and the demo works the page.");
  const context = await launchHeadless(userDataDir);
  try {
    const page = await context.newPage();
    let code = 0;
    try {
      await userSteps(page, url);
    } catch (error) {
      show("FAILED", error.message);
      code = 1;
    }
    mkdirSync(path.dirname(screenshot), { recursive: true });
    await page.screenshot({ path: screenshot, fullPage: true });
    console.log(`\nScreenshot of the page: ${screenshot}`);
    return code;
  } finally {
    await context.close();
  }
}
