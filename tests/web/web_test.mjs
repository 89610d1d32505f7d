// Plays the web build in Debian's chromium as a phone would: a 390 x 844 touch screen at three
// device pixels per point, the site served from the loopback address. Home screen, a tap on
// Play, a stack dragged onto the board with a finger, a level won through the in-page driver,
// a reload that keeps the progress, and a second visit with the network cut.
//   TESSEL_WEB_SITE  the built site (default build/web/site)
//   TESSEL_WEB_SHOTS where the screenshots go (default build/web/shots)
//   CHROMIUM         the browser (default: chromium on PATH)
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import crypto from "node:crypto";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";
import { decodePng, distinctColours } from "./png.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, "../..");
const site = process.env.TESSEL_WEB_SITE || path.join(root, "build/web/site");
const shots = process.env.TESSEL_WEB_SHOTS || path.join(root, "build/web/shots");

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".webmanifest": "application/manifest+json",
  ".png": "image/png",
  ".json": "application/json",
};

// A static server for the site folder only, on 127.0.0.1; `routes` answer paths of their own.
function serve(folder, routes = {}) {
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, "http://127.0.0.1");
    if (routes[url.pathname]) {
      routes[url.pathname](req, res);
      return;
    }
    let rel = decodeURIComponent(url.pathname);
    if (rel.endsWith("/")) rel += "index.html";
    const file = path.normalize(path.join(folder, rel));
    if (!file.startsWith(folder + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, {
      "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
      "Cache-Control": "no-cache",
    });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ["chromium", "chromium-browser"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`]).toString().trim();
    } catch {}
  }
  throw new Error("no chromium on PATH (set CHROMIUM)");
}

async function drive(page, command) {
  const line = await page.evaluate((c) => window.tesselDrive(c), JSON.stringify(command));
  const answer = JSON.parse(line);
  assert.equal(answer.ok, true, `${JSON.stringify(command)} -> ${line}`);
  return answer;
}

async function waitFor(what, check, timeoutMs = 60000) {
  const until = Date.now() + timeoutMs;
  let last;
  while (Date.now() < until) {
    last = await check();
    if (last) return last;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`timed out waiting for ${what}`);
}

async function gameReady(page) {
  await page.waitForFunction(() => window.Module && Module.tesselSave && Module.tesselSave.ready &&
    typeof Module.ccall === "function", null, { timeout: 60000 });
  return waitFor("the driver", async () => {
    const line = await page.evaluate(() => window.tesselDrive('{"cmd":"state"}'));
    return JSON.parse(line).ok ? JSON.parse(line) : null;
  });
}

async function waitForScene(page, scene) {
  return waitFor(`scene ${scene}`, async () => {
    const state = await drive(page, { cmd: "state" });
    return state.scene === scene ? state : null;
  });
}

// Everything the save asked for has reached IndexedDB.
async function saved(page) {
  await page.waitForFunction(() => Module.tesselSave.idle() && Module.tesselSave.completed > 0,
    null, { timeout: 30000 });
}

// Drawable pixels (y down) of the canvas to page points for a finger.
async function toPage(page, x, y) {
  return page.evaluate(([px, py]) => {
    const c = document.getElementById("canvas");
    const box = c.getBoundingClientRect();
    return { x: box.left + px * box.width / c.width, y: box.top + py * box.height / c.height };
  }, [x, y]);
}

// The centre of a UI element, from the driver's ui tree (its rectangles have y growing up).
async function elementCentre(page, suffix) {
  const ui = await drive(page, { cmd: "ui" });
  const e = ui.elements.find((el) => el.path.endsWith(suffix));
  assert.ok(e, `no ${suffix} among ${ui.elements.map((el) => el.path).join(", ")}`);
  const height = await page.evaluate(() => document.getElementById("canvas").height);
  const [x, y, w, h] = e.rect;
  return toPage(page, x + w / 2, height - (y + h / 2));
}

async function shoot(page, name) {
  fs.mkdirSync(shots, { recursive: true });
  const file = path.join(shots, name);
  const png = await page.screenshot({ path: file });
  const image = decodePng(png);
  assert.equal(image.width, 390 * 3);
  assert.equal(image.height, 844 * 3);
  // A blank or one-colour picture means nothing was drawn.
  assert.ok(distinctColours(image, 4) > 50, `${name} shows almost nothing`);
  return image;
}

// Resolves after the page has drawn `n` more frames.
function frames(page, n) {
  return page.evaluate((count) => new Promise((resolve) => {
    const next = (left) => (left === 0 ? resolve() : requestAnimationFrame(() => next(left - 1)));
    next(count);
  }), n);
}

// A finger: down on one point, moved in steps, up on another (raw touch events, as a phone
// sends). However slow the frames, the game sees each step in a frame of its own, as it would
// see a real finger.
async function touchDrag(page, cdp, from, to, steps = 12) {
  const point = (p) => [{ x: p.x, y: p.y, id: 1, radiusX: 4, radiusY: 4, force: 1 }];
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: point(from) });
  await frames(page, 2);
  for (let i = 1; i <= steps; ++i) {
    const p = { x: from.x + (to.x - from.x) * i / steps, y: from.y + (to.y - from.y) * i / steps };
    await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: point(p) });
    await frames(page, 1);
  }
  await frames(page, 3);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  await frames(page, 2);
}

// The board's neighbour rule: same column up and down; for an even column the columns beside
// at the same row and the row below, for an odd column at the same row and the row above.
function around([row, col]) {
  const side = col & 1 ? row + 1 : row - 1;
  return [[row + 1, col], [row - 1, col], [row, col + 1], [side, col + 1], [row, col - 1], [side, col - 1]];
}

// Where a finger lets go so the stack lands on `slot`: the stack floats ahead of the finger, so
// the finger stays 0.3 world units short of the slot (a column's rows are 2 units apart).
function fingerFor(state, slot) {
  const at = (r) => state.board.find((b) => b.row === r && b.col === slot.col);
  const next = at(slot.row + 1), prev = at(slot.row - 1);
  const [a, b] = next ? [slot, next] : [prev, slot];
  assert.ok(a && b, "a column with two slots");
  const perUnit = [(b.screen[0] - a.screen[0]) / 2, (b.screen[1] - a.screen[1]) / 2];
  return [slot.screen[0] - 0.3 * perUnit[0], slot.screen[1] - 0.3 * perUnit[1]];
}

// Nine tiles of a colour on a free slot, one more dropped beside them: a run of ten clears.
async function clearTen(page, colour) {
  const state = await drive(page, { cmd: "state" });
  const key = (r, c) => `${r},${c}`;
  const slots = new Set(state.board.map((s) => key(s.row, s.col)));
  const taken = new Set(state.board.filter((s) => s.locked || s.colors.length).map((s) => key(s.row, s.col)));
  for (const s of state.board) {
    if (taken.has(key(s.row, s.col))) continue;
    for (const [r, c] of around([s.row, s.col])) {
      if (!slots.has(key(r, c)) || taken.has(key(r, c))) continue;
      await drive(page, { cmd: "setStack", row: s.row, col: s.col, colors: Array(9).fill(colour) });
      await drive(page, { cmd: "setTray", stacks: state.tray.map(() => [colour]) });
      await drive(page, { cmd: "drop", tray: 0, row: r, col: c });
      await drive(page, { cmd: "settle" });
      return;
    }
  }
  assert.fail("no free pair of slots");
}

async function launch(t) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "tessel-chromium-"));
  const args = [
    "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--no-first-run",
  ];
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: findChromium(),
    headless: true,
    args,
    viewport: { width: 390, height: 844 },
    deviceScaleFactor: 3,
    isMobile: true,
    hasTouch: true,
  });
  t.after(async () => {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  });
  return context;
}

// The remote configuration client as the web build runs it, the browser fetching for it, against
// a server that answers well, throttles, sends too much, sends the wrong thing or stalls; and the
// pass-code hash as the web build computes it.
test("the remote configuration checks the browser's answers as the desktop client does, and the pass code hashes as on the desktop", { timeout: 120000 }, async (t) => {
  const probe = path.join(site, "../probe");
  assert.ok(fs.existsSync(path.join(probe, "platform_probe.wasm")), `no probe in ${probe}`);
  const json = (status, body, headers = {}) => (req, res) => {
    res.writeHead(status, { "Content-Type": "application/json", ...headers });
    res.end(body);
  };
  const stalled = [];
  const server = await serve(probe, {
    "/": (req, res) => {
      res.writeHead(200, { "Content-Type": "text/html" });
      res.end('<!doctype html><script src="platform_probe.js"></script>');
    },
    "/config/ok": json(200, JSON.stringify({ diff_config: "{}", inter_capping_time: "30" })),
    "/config/throttle": json(429, "", { "Retry-After": "120" }),
    "/config/big": json(200, JSON.stringify({ k: "x".repeat(200) })),
    "/config/array": json(200, "[1, 2]"),
    "/config/number": json(200, JSON.stringify({ k: 5 })),
    "/config/missing": json(404, "{}"),
    // Headers and the start of a body, then nothing more.
    "/config/stall": (req, res) => {
      res.writeHead(200, { "Content-Type": "application/json" });
      res.write('{"k":');
      stalled.push(res);
    },
  });
  t.after(() => {
    for (const res of stalled) res.destroy();
    server.closeAllConnections();
    server.close();
  });
  const context = await launch(t);
  const page = context.pages()[0] || (await context.newPage());
  const base = `http://127.0.0.1:${server.address().port}`;
  await page.goto(`${base}/`);
  await page.waitForFunction(() => typeof Module !== "undefined" && Module.calledRun, null, { timeout: 60000 });
  const fetchConfig = async (route, deadline = 15, maxBytes = 65536) => {
    await page.evaluate(([u, d, m]) => Module.ccall("probe_fetch", null, ["string", "number", "number"], [u, d, m]),
      [`${base}${route}`, deadline, maxBytes]);
    const line = await waitFor(`the fetch of ${route}`, () =>
      page.evaluate(() => Module.ccall("probe_result", "string", [], [])), 30000);
    return JSON.parse(line);
  };

  const ok = await fetchConfig("/config/ok");
  assert.equal(ok.status, "Success");
  assert.deepEqual(ok.values, { diff_config: "{}", inter_capping_time: "30" });

  const throttled = await fetchConfig("/config/throttle");
  assert.equal(throttled.status, "Failure");
  assert.equal(throttled.reason, "Throttled");
  const pause = throttled.throttleEnd - Date.now() / 1000;
  assert.ok(pause > 100 && pause <= 121, `Retry-After read from the browser's headers (${pause} s)`);

  for (const [route, limit] of [["/config/big", 100], ["/config/array", 65536], ["/config/number", 65536], ["/config/missing", 65536]]) {
    const failed = await fetchConfig(route, 15, limit);
    assert.equal(failed.status, "Failure", route);
    assert.equal(failed.reason, "Error", route);
    assert.deepEqual(failed.values, {}, `${route} changes no value`);
  }

  const started = Date.now();
  const stall = await fetchConfig("/config/stall", 1);
  assert.equal(stall.reason, "Error");
  assert.ok(Date.now() - started < 10000, "the deadline ends a stalled answer");

  // The pass-code hash the web build derives without libcrypto: what node's (OpenSSL's) PBKDF2
  // gives, at the game's own round count, for codes of every kind of length.
  const passCode = (code, salt, rounds) =>
    page.evaluate(([c, s, n]) => Module.ccall("probe_pass_code", "string", ["string", "string", "number"], [c, s, n]),
      [code, salt, rounds]);
  assert.equal(await passCode("password", "73616c74", 1),
    "pbkdf2-sha256$1$73616c74$120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b");
  for (const [code, salt] of [["Open-Sesame-123", "00112233445566778899aabbccddeeff"], ["x", "ab"],
    ["long ".repeat(20), "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"]]) {
    const expected = crypto.pbkdf2Sync(code, Buffer.from(salt, "hex"), 20000, 32, "sha256").toString("hex");
    assert.equal(await passCode(code, salt, 20000), `pbkdf2-sha256$20000$${salt}$${expected}`, code);
  }
  assert.equal(await passCode("code", "abc", 10), "", "a salt that is no hexadecimal");
});

test("the web build plays, keeps its saves and starts offline on a phone", { timeout: 600000 }, async (t) => {
  assert.ok(fs.existsSync(path.join(site, "tessel.wasm")), `no web build in ${site}`);
  const server = await serve(site);
  const url = `http://127.0.0.1:${server.address().port}/`;
  t.after(() => {
    server.closeAllConnections();
    server.close();
  });
  const context = await launch(t);
  const errors = [];
  const page = context.pages()[0] || (await context.newPage());
  page.on("pageerror", (e) => errors.push(String(e)));

  // First visit: the splash scene hands over to home.
  const started = Date.now();
  await page.goto(url);
  await gameReady(page);
  await waitForScene(page, 1);
  const homeAfterMs = Date.now() - started;
  const canvas = await page.evaluate(() => {
    const c = document.getElementById("canvas");
    return { w: c.width, h: c.height, cw: c.clientWidth, ch: c.clientHeight };
  });
  assert.deepEqual(canvas, { w: 1170, h: 2532, cw: 390, ch: 844 }, "the canvas fills the phone at full resolution");
  await shoot(page, "web-home.png");
  const coinsBefore = (await drive(page, { cmd: "get", key: "keyCoin" })).value ?? 0;

  // Phones' browsers keep sound off until the player touches the page; headless chromium lets
  // it start at once, so the page's sound is held here as a phone would hold it.
  const audioState = () => page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : "none");
  await page.evaluate(() => Module.SDL2.audioContext.suspend());
  const audioBefore = await audioState();

  // A finger on Play opens level 1.
  const play = await elementCentre(page, "/ButtonPlay");
  await page.touchscreen.tap(play.x, play.y);
  let state = await waitForScene(page, 2);
  console.log(`web: audio ${audioBefore} before the first touch, ${await audioState()} after`);
  assert.equal(audioBefore, "suspended", "no sound before the first touch");
  assert.equal(await audioState(), "running", "the first touch starts the sound");
  state = await waitFor("the tray", async () => {
    const s = await drive(page, { cmd: "state" });
    return s.tray.length === 3 && s.trayScreen?.length === 3 ? s : null;
  });
  assert.equal(state.level, 1);
  // The tray's stacks slide in first; a finger waits for them as a player does.
  await drive(page, { cmd: "settle" });
  state = await drive(page, { cmd: "state" });

  // A finger drags the first tray stack onto a free slot.
  const free = state.board.find((s) => !s.locked && s.colors.length === 0);
  assert.ok(free, "a free slot on level 1");
  const cdp = await context.newCDPSession(page);
  const from = await toPage(page, ...state.trayScreen[0]);
  const to = await toPage(page, ...fingerFor(state, free));
  const trayColours = state.tray[0];
  await touchDrag(page, cdp, from, to);
  state = await waitFor("the stack on the board", async () => {
    const s = await drive(page, { cmd: "state" });
    const slot = s.board.find((b) => b.row === free.row && b.col === free.col);
    return slot.colors.length > 0 ? s : null;
  }, 10000).catch(async (e) => {
    await shoot(page, "failed-drag.png").catch(() => {});
    const s = await drive(page, { cmd: "state" });
    throw new Error(`${e.message}: finger ${JSON.stringify([from, to])}, slot ${JSON.stringify(free)}, ` +
      `board now ${JSON.stringify(s.board.filter((b) => b.colors.length))}, tray ${JSON.stringify(s.tray)}`);
  });
  const placed = state.board.find((b) => b.row === free.row && b.col === free.col);
  assert.ok(placed.colors.length >= 1, "the dragged stack landed where the finger let go");
  assert.ok(trayColours.length > 0);
  await shoot(page, "web-level.png");

  // The rest of the level through the in-page driver.
  const target = state.goal.target;
  for (let run = 0; run * 10 < target; ++run) {
    state = await drive(page, { cmd: "state" });
    if (state.flags.isGameEnd) break;
    await clearTen(page, run % 8);
  }
  state = await waitFor("the win popup", async () => {
    const s = await drive(page, { cmd: "state" });
    return s.popups.includes("PopupWin") ? s : null;
  });
  await page.waitForTimeout(1500); // let the popup finish its entrance for the picture
  await shoot(page, "web-win.png");
  // The simulated ad network plays the interstitial on the way home to its end.
  await drive(page, { cmd: "ads", fill: true, next: "complete" });
  await drive(page, { cmd: "press", path: "Canvas/PopupWin/Content/ButtonCollect" });
  await drive(page, { cmd: "settle" });
  await waitForScene(page, 1);
  const level = (await drive(page, { cmd: "get", key: "keyLevel" })).value;
  const coins = (await drive(page, { cmd: "get", key: "keyCoin" })).value;
  assert.equal(level, 2, "winning level 1 saves level 2");
  assert.ok(coins > coinsBefore, `the win paid coins (${coinsBefore} -> ${coins})`);
  await saved(page);

  // A reload finds the level and the coins in the browser's storage.
  await page.reload();
  await gameReady(page);
  await waitForScene(page, 1);
  assert.equal((await drive(page, { cmd: "get", key: "keyLevel" })).value, 2);
  assert.equal((await drive(page, { cmd: "get", key: "keyCoin" })).value, coins);
  const analytics = await page.evaluate(() => FS.readFile("/save/analytics.jsonl", { encoding: "utf8" }));
  assert.match(analytics, /"level_win"/, "analytics lines are kept beside the save");

  // A hidden page (another app, a locked phone) holds game time and sound and saves; shown
  // again, the game goes on. Headless chromium never hides a page, so the page is told it is.
  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, "hidden", { configurable: true, get: () => h });
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (h ? "hidden" : "visible") });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
  const paused = () => page.evaluate(() => Module.ccall("tessel_paused", "number", [], []));
  const requestsBefore = await page.evaluate(() => Module.tesselSave.requested);
  assert.equal(await paused(), 0);
  await setHidden(true);
  assert.equal(await paused(), 1, "hidden: paused");
  const hiddenAt = await drive(page, { cmd: "state" });
  await frames(page, 10);
  const stillHidden = await drive(page, { cmd: "state" });
  assert.ok(stillHidden.frame > hiddenAt.frame, "frames go on");
  assert.equal(stillHidden.time, hiddenAt.time, "game time stands still while hidden");
  assert.ok(await page.evaluate(() => Module.tesselSave.requested) > requestsBefore, "hiding saves");
  await setHidden(false);
  assert.equal(await paused(), 0, "shown: running again");
  await frames(page, 10);
  assert.ok((await drive(page, { cmd: "state" })).time > stillHidden.time, "game time goes on");

  // Offline: the service worker serves the whole game and the saves are still there.
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 30000 });
  // The server goes too, so nothing but the worker's cache can answer.
  await context.setOffline(true);
  server.closeAllConnections();
  await new Promise((resolve) => server.close(resolve));
  await page.reload();
  await gameReady(page);
  await waitForScene(page, 1);
  assert.equal((await drive(page, { cmd: "get", key: "keyLevel" })).value, 2);
  await shoot(page, "web-offline.png");

  assert.deepEqual(errors, [], "no script errors on the page");
  console.log(`web: home screen ${homeAfterMs} ms after the first request`);
});
