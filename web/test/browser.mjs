// Starts the page's server and Debian's Chromium for the tests, and runs the
// native command line the page must agree with.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, existsSync, readdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { startServer } from './serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));
export const sourceDir = resolve(here, '../..');
export const siteDir = resolve(process.env.HILTMARK_SITE_DIR ?? join(sourceDir, 'build/wasm/web'));
export const starterDir = join(siteDir, 'starter/takp');
export const nativeCli = resolve(process.env.HILTMARK_NATIVE_CLI ?? join(sourceDir, 'build/core/src/cli/hiltmark-cli'));
export const sharedData = resolve(sourceDir, '../shared/data');
export const artefactDir = resolve(process.env.HILTMARK_WEB_ARTEFACTS ?? join(sourceDir, 'build/wasm/web-test'));

function chromiumPath() {
  if (process.env.CHROMIUM_PATH) return process.env.CHROMIUM_PATH;
  for (const folder of (process.env.PATH ?? '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      const path = join(folder, name);
      if (existsSync(path)) return path;
    }
  }
  return '/usr/bin/chromium';
}

export async function startBrowser() {
  const server = await startServer(siteDir);
  const profileDir = mkdtempSync(join(tmpdir(), 'hiltmark-chromium-'));
  const args = [
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${profileDir}`,
  ];
  // Chromium's sandbox refuses to start as root.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: chromiumPath(), headless: true, args, pipe: true });
  const url = `http://127.0.0.1:${server.address().port}/`;
  return {
    browser,
    url,
    // Ends the server: the page is then as far from its host as offline.
    stopServer() {
      server.closeAllConnections();
      return new Promise((done) => server.close(done));
    },
    async close() {
      await browser.close();
      if (server.listening) server.close();
      rmSync(profileDir, { recursive: true, force: true });
    },
  };
}

// The native command line's output for the arguments the page gave its core,
// with the page's folders for the files put back to the machine's.
export function native(args, paths = {}, cwd = undefined) {
  const mapped = args.map((a) => {
    if (a in paths) return paths[a];
    return a === '/data' ? starterDir : a;
  });
  try {
    return { code: 0, out: execFileSync(nativeCli, mapped, { cwd, encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] }) };
  } catch (error) {
    return { code: error.status, out: error.stdout, err: error.stderr };
  }
}

// Opens the page and waits for its first figures.
export async function openPage(browser, url, viewport = { width: 1280, height: 900 }) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(url);
  await page.waitForFunction(() => window.hiltmarkLast?.rated > 0, { timeout: 20000 });
  page.errors = errors;
  return page;
}

// Sets the character and hands as a player would type them and waits for
// the rating of exactly those choices.
export async function choose(page, choices) {
  const before = await page.evaluate(() => window.hiltmarkLast.rated);
  await page.evaluate((c) => {
    const set = (id, value, event) => {
      const element = document.getElementById(id);
      element.value = value;
      element.dispatchEvent(new Event(event, { bubbles: true }));
    };
    if (c.class !== undefined) set('class', c.class, 'change');
    for (const id of ['level', 'str', 'haste', 'primary', 'off']) if (c[id] !== undefined) set(id, c[id], 'input');
  }, choices);
  await page.waitForFunction((n) => window.hiltmarkLast.rated > n && window.hiltmarkLast.waiting === 0, {}, before);
}

// The file a click on the selector's button downloads: its path in a folder
// of its own, once Chromium has written it whole.
export async function downloadOf(page, selector, folder) {
  rmSync(folder, { recursive: true, force: true });
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: folder });
  await page.click(selector);
  const started = Date.now();
  for (;;) {
    const names = existsSync(folder) ? readdirSync(folder) : [];
    if (names.length === 1 && !names[0].endsWith('.crdownload')) return join(folder, names[0]);
    if (Date.now() - started > 20000) throw new Error(`no download in ${folder}: ${names.join(', ')}`);
    await new Promise((done) => setTimeout(done, 50));
  }
}
