// What a user does on the demo page (web/demo), through a Playwright page:
// for the demo on a machine without a display and for the browser tests.
// Each step waits for the page's action to end and throws the page's text
// when it failed.

// Waits for the status `done`, or for a failure.
async function actionEnded(page, done, { timeout } = {}) {
  const status = page.locator("#status");
  await status.filter({ hasText: done }).or(page.locator("#status.failed")).waitFor({ timeout });
  if ((await status.getAttribute("class")) === "failed") throw new Error(await status.textContent());
  return status.textContent();
}

// Opens the page and waits until it has reached the plug-in; answers the
// status ("Connected: plug-in VERSION.").
export async function connect(page, url) {
  await page.goto(url);
  return actionEnded(page, "Connected: plug-in", { timeout: 30000 });
}

// The values a select offers.
export function optionsOf(page, id) {
  return page.locator(`#${id} option`).evaluateAll((options) => options.map((option) => option.value));
}

// Chooses the system, whose profiles the page then lists; the session
// button waits until they are there. Answers the profiles.
export async function chooseSystem(page, system) {
  await page.selectOption("#system", system);
  await page.locator("#open:enabled").waitFor();
  return optionsOf(page, "profile");
}

// Opens a session of the chosen system on profile (the default one for "");
// answers the certificate's lines as the page shows them.
export async function openSession(page, profile = "") {
  await page.selectOption("#profile", profile);
  await page.click("#open");
  await actionEnded(page, "session is open.");
  return page.textContent("#certificate");
}

// Types text and signs it; answers the signature (CMS, base64).
export async function signText(page, text) {
  await page.fill("#text", text);
  await page.click("#sign");
  await actionEnded(page, "Signed.");
  return page.textContent("#signature");
}

// Chooses a file and signs it, streamed; answers the detached signature
// (CMS, base64).
export async function signFile(page, file) {
  await page.setInputFiles("#file", file);
  await page.click("#signFile");
  await actionEnded(page, "Signed ", { timeout: 60000 });
  return page.textContent("#fileSignature");
}
