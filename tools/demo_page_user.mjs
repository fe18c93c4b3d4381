// What a user does on the demo page (web/demo), through a page of
// Playwright's (Chromium) or one that answers the same calls
// (headless_firefox.mjs): for the demo on a machine without a display and
// for the browser tests. Each step waits for the page's action to end and
// throws the page's text when it failed.

// Waits until the status shows `text`; with failed, until it shows it as a
// failure; with orFailed, until it shows `text` or any failure.
export function statusShown(page, text, { failed = false, orFailed = false, timeout } = {}) {
  return page.waitForFunction(([text, failed, orFailed]) => {
    const status = document.getElementById("status");
    const isFailure = status.classList.contains("failed");
    return (orFailed && isFailure) || (isFailure === failed && status.textContent.includes(text));
  }, [text, failed, orFailed], { timeout });
}

// Waits for the status `done`, or for a failure.
async function actionEnded(page, done, { timeout } = {}) {
  await statusShown(page, done, { orFailed: true, timeout });
  const [text, failed] = await page.evaluate(() => {
    const status = document.getElementById("status");
    return [status.textContent, status.classList.contains("failed")];
  });
  if (failed) throw new Error(text);
  return text;
}

// Opens the page and waits until it has reached the plug-in; answers the
// status ("Connected: plug-in VERSION.").
export async function connect(page, url) {
  await page.goto(url);
  return actionEnded(page, "Connected: plug-in", { timeout: 30000 });
}

// The values a select offers.
export function optionsOf(page, id) {
  return page.evaluate((id) => [...document.getElementById(id).options].map((option) => option.value), id);
}

// Chooses the system, whose profiles the page then lists; the session
// button waits until they are there. Answers the profiles.
export async function chooseSystem(page, system) {
  await page.selectOption("#system", system);
  await page.waitForFunction(() => !document.getElementById("open").disabled);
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
