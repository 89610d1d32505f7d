// Measures the web build against the native one on this machine (not a test: numbers only).
//   node bench/web_measure.mjs   (after make web, make play and scripts/web-deps --browser;
//   TESSEL_WEB_SITE names another built site)
// Prints, for the phone viewport of the browser test (390 x 844 points, 3 pixels per point):
//  - the first frame: milliseconds from the page's navigation to its first drawn frame (the
//    site on loopback, a fresh profile: download, compile, storage, boot), against the native
//    `tessel play --frames 1 --screenshot` at the same pixel size, start to exit;
//  - frames of the busiest board (level 60, a tall stack on every slot but one, a drop): frames
//    stepped and drawn back to back in the page until the rasteriser is done (and, for what a
//    player sees, the intervals of the page's own frames, paced by the display), against native
//    frames stepped, drawn and presented through `tessel drive --render` at the same size.
import { execFileSync, spawn } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, "..");
const { chromium } = await import(path.join(root, "tests/web/node_modules/playwright-core/index.mjs"));
const site = process.env.TESSEL_WEB_SITE || path.join(root, "build/web/site");
const native = path.join(root, "build/play/src/app/tessel");
const W = 1170, H = 2532;

const median = (v) => { const s = [...v].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const p95 = (v) => { const s = [...v].sort((a, b) => a - b); return s[Math.min(s.length - 1, Math.round(0.95 * (s.length - 1)))]; };

function serve(folder) {
  const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm" };
  const server = http.createServer((req, res) => {
    let rel = decodeURIComponent(new URL(req.url, "http://x").pathname);
    if (rel.endsWith("/")) rel += "index.html";
    const file = path.join(folder, path.normalize(rel));
    if (!file.startsWith(folder) || !fs.existsSync(file)) return res.writeHead(404).end();
    res.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream" });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((r) => server.listen(0, "127.0.0.1", () => r(server)));
}

// The busiest board as the frame benchmark builds it, through driver commands.
async function busiestBoard(send) {
  await send({ cmd: "start", level: 60 });
  await send({ cmd: "advance", seconds: 3 });
  const state = await send({ cmd: "state" });
  let free = null;
  for (const [i, s] of state.board.entries()) {
    if (s.locked) continue;
    if (!free && s.row === 3 && s.col === 0) { free = s; continue; }
    const colors = [];
    for (let run = 0; run < 4; ++run) for (let k = 0; k < 4; ++k) colors.push((i + run * 3) % 6);
    await send({ cmd: "setStack", row: s.row, col: s.col, colors });
  }
  await send({ cmd: "setTray", stacks: [[0], [1, 1, 2], [3, 3]] });
  await send({ cmd: "drop", tray: 0, row: free ? 3 : 0, col: 0 });
}

async function browser() {
  const server = await serve(site);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "tessel-measure-"));
  const args = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--no-first-run"];
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: execFileSync("sh", ["-c", "command -v chromium"]).toString().trim(),
    headless: true, args, viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
  });
  const page = context.pages()[0];
  await page.goto(`http://127.0.0.1:${server.address().port}/`);
  await page.waitForFunction(() => window.Module && Module.tesselFirstFrameMs, null, { timeout: 120000 });
  const firstFrameMs = await page.evaluate(() => Module.tesselFirstFrameMs);
  const send = async (c) => JSON.parse(await page.evaluate((l) => window.tesselDrive(l), JSON.stringify(c)));
  await page.waitForFunction(() => JSON.parse(window.tesselDrive('{"cmd":"state"}')).scene === 1, null, { timeout: 60000 });
  await busiestBoard(send);
  const frames = await page.evaluate(() => new Promise((resolve) => {
    const times = [];
    const tick = (t) => { times.push(t); if (times.length < 241) requestAnimationFrame(tick); else resolve(times); };
    requestAnimationFrame(tick);
  }));
  const intervals = frames.slice(1).map((t, i) => t - frames[i]).slice(60);
  // The display paces those at multiples of 1/60 s; the cost itself, frames back to back:
  const costs = [];
  for (let i = 0; i < 6; ++i) costs.push(await page.evaluate(() => Module.ccall("tessel_frame_cost", "number", ["number"], [30])));
  await context.close();
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
  return { firstFrameMs, frameMedianMs: median(intervals), frameP95Ms: p95(intervals), frameCostMs: median(costs) };
}

function nativeStart(runs = 5) {
  const times = [];
  const shot = path.join(os.tmpdir(), "tessel-measure.png");
  for (let i = 0; i < runs; ++i) {
    const data = fs.mkdtempSync(path.join(os.tmpdir(), "tessel-measure-data-"));
    const t0 = process.hrtime.bigint();
    execFileSync(native, ["--data-dir", data, "play", "--size", `${W / 3}x${H / 3}`, "--frames", "1", "--screenshot", shot],
      { env: { ...process.env, SDL_VIDEODRIVER: "offscreen", SDL_AUDIODRIVER: "dummy" } });
    times.push(Number(process.hrtime.bigint() - t0) / 1e6);
    fs.rmSync(data, { recursive: true, force: true });
  }
  return median(times);
}

async function nativeFrames() {
  const child = spawn(native, ["drive", "--memory", "--render", "--size", `${W}x${H}`],
    { env: { ...process.env, SDL_VIDEODRIVER: "offscreen", SDL_AUDIODRIVER: "dummy" } });
  let buffer = "";
  const waiting = [];
  child.stdout.on("data", (d) => {
    buffer += d;
    let nl;
    while ((nl = buffer.indexOf("\n")) >= 0) {
      const line = buffer.slice(0, nl);
      buffer = buffer.slice(nl + 1);
      waiting.shift()(JSON.parse(line));
    }
  });
  const send = (c) => new Promise((r) => { waiting.push(r); child.stdin.write(JSON.stringify(c) + "\n"); });
  await send({ cmd: "scene", index: 1 });
  await busiestBoard(send);
  await send({ cmd: "advance", seconds: 1 });
  const per = [];
  for (let i = 0; i < 6; ++i) {
    const t0 = process.hrtime.bigint();
    await send({ cmd: "advance", seconds: 0.5 });  // 30 frames
    per.push(Number(process.hrtime.bigint() - t0) / 1e6 / 30);
  }
  await send({ cmd: "quit" });
  child.stdin.end();
  return median(per);
}

const wasmBytes = fs.statSync(path.join(site, "tessel.wasm")).size;
const web = await browser();
const result = {
  wasmBytes,
  webFirstFrameMs: Math.round(web.firstFrameMs),
  nativeStartMs: Math.round(nativeStart()),
  webBusiestFrameIntervalMs: +web.frameMedianMs.toFixed(1),
  webBusiestFrameIntervalP95Ms: +web.frameP95Ms.toFixed(1),
  webBusiestFrameMs: +web.frameCostMs.toFixed(1),
  nativeBusiestFrameMs: +(await nativeFrames()).toFixed(1),
};
result.startRatio = +(result.webFirstFrameMs / result.nativeStartMs).toFixed(2);
result.frameRatio = +(result.webBusiestFrameMs / result.nativeBusiestFrameMs).toFixed(2);
console.log(JSON.stringify(result, null, 2));
