// Browser-test harness: serves the built UI (dist/) on a loopback port with
// the single-page fallback the desktop shell also gives, and drives Debian's
// Chromium through playwright-core. Tests import `startPreview` and `withPage`.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { mkdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after } from 'node:test';
import { chromium } from 'playwright-core';

export const repoRoot = resolve(fileURLToPath(new URL('../..', import.meta.url)));
// STALLWISE_DIST points the harness at another build folder, so runs that
// build in parallel do not serve each other's half-written dist/.
export const distDir = process.env.STALLWISE_DIST ? resolve(process.env.STALLWISE_DIST) : join(repoRoot, 'dist');

const mimeTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.json': 'application/json',
  '.woff2': 'font/woff2',
};

async function fileIfPresent(path) {
  try {
    const info = await stat(path);
    return info.isFile() ? path : null;
  } catch {
    return null;
  }
}

// Same lookup as the shell: the path, then path + ".html", path +
// "/index.html", then index.html; a missing /assets/ file is a real 404 so a
// broken chunk reference shows up as a failure instead of HTML.
async function resolveAsset(urlPath) {
  let decoded;
  try {
    decoded = decodeURIComponent(urlPath);
  } catch {
    return null;
  }
  const relative = normalize(decoded).replace(/^[/\\]+/, '').replace(/[/\\]+$/, '');
  const base = join(distDir, relative);
  if (base !== distDir && !base.startsWith(distDir + sep)) return null;
  const candidates = relative === '' ? [join(distDir, 'index.html')] : [base, `${base}.html`, join(base, 'index.html')];
  for (const candidate of candidates) {
    const found = await fileIfPresent(candidate);
    if (found) return found;
  }
  if (relative.startsWith('assets/')) return null;
  return fileIfPresent(join(distDir, 'index.html'));
}

let preview = null;

/** Starts (once per process) a static server of dist/ on 127.0.0.1 and a free
 *  port; resolves with { url, close }. Run `npm run build` first. */
export function startPreview() {
  if (preview) return preview;
  preview = (async () => {
    if (!(await fileIfPresent(join(distDir, 'index.html')))) {
      throw new Error(`No built UI in ${distDir}: run "npm run build" first`);
    }
    const server = createServer(async (request, response) => {
      const url = new URL(request.url ?? '/', 'http://127.0.0.1');
      const file = await resolveAsset(url.pathname);
      if (!file) {
        response.writeHead(404, { 'Content-Type': 'text/plain' }).end('Not found');
        return;
      }
      const body = await readFile(file);
      response.writeHead(200, {
        'Content-Type': mimeTypes[extname(file)] ?? 'application/octet-stream',
        'Cache-Control': 'no-store',
      });
      response.end(body);
    });
    await new Promise((done, fail) => {
      server.once('error', fail);
      server.listen(0, '127.0.0.1', done);
    });
    const { port } = server.address();
    return {
      url: `http://127.0.0.1:${port}`,
      close: () => new Promise((done) => server.close(() => done())),
    };
  })();
  return preview;
}

export const chromiumArgs = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

let browser = null;

function launchBrowser() {
  browser ??= chromium.launch({
    executablePath: process.env.STALLWISE_CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    args: chromiumArgs,
  });
  return browser;
}

after(async () => {
  if (browser) await (await browser).close().catch(() => {});
  if (preview) await (await preview).close();
});

/**
 * Opens the built UI in a fresh browser context (its own storage) and hands
 * `fn` the page; the context is closed afterwards, also on failure.
 *   path       first path to load (default "/")
 *   viewport   { width, height } (default 1440 × 900, the main window's size)
 *   storage    local-storage entries set before the bundle runs; values that
 *              are not strings are stored as JSON
 *   session    session-storage entries, the same way (the preview session
 *              token lives there; see `signedInStorage`)
 *   timezoneId IANA zone for the page's local time (default "Asia/Karachi")
 *   now        a Date, number or ISO text: Date is frozen at that moment
 *   reducedMotion 'reduce' to ask for reduced motion
 * Page errors and failed requests to the preview server fail the test.
 */
export async function withPage(fn, options = {}) {
  const { path = '/', viewport = { width: 1440, height: 900 }, storage, session, timezoneId = 'Asia/Karachi', now, reducedMotion } = options;
  const { url } = await startPreview();
  const context = await (await launchBrowser()).newContext({
    viewport,
    timezoneId,
    locale: 'en-PK',
    reducedMotion: reducedMotion ?? 'no-preference',
    serviceWorkers: 'block',
  });
  const problems = [];
  try {
    if (storage || session) {
      const asText = (entries) =>
        Object.entries(entries ?? {}).map(([key, value]) => [key, typeof value === 'string' ? value : JSON.stringify(value)]);
      await context.addInitScript(
        ({ local, perTab }) => {
          // Only on the app's pages (not about:blank), and only on the first
          // load of this tab, so a reload sees what the page wrote.
          if (!window.location.protocol.startsWith('http')) return;
          if (window.sessionStorage.getItem('__stallwise_seeded')) return;
          window.sessionStorage.setItem('__stallwise_seeded', '1');
          for (const [key, value] of local) window.localStorage.setItem(key, value);
          for (const [key, value] of perTab) window.sessionStorage.setItem(key, value);
        },
        { local: asText(storage), perTab: asText(session) },
      );
    }
    const page = await context.newPage();
    if (now !== undefined) await page.clock.setFixedTime(new Date(now));
    page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
    page.on('response', (response) => {
      if (response.url().startsWith(url) && response.status() >= 400) {
        problems.push(`HTTP ${response.status()} for ${response.url()}`);
      }
    });
    await page.goto(url + path);
    const result = await fn(page, { baseUrl: url });
    if (problems.length) throw new Error(problems.join('\n'));
    return result;
  } finally {
    await context.close();
  }
}

/**
 * Storage for a signed-in preview session: the preview bridge keeps the
 * session token in session storage and the workspace in local storage.
 * Cloud calls still fail in preview, so the first sync ends in "error".
 * Returns { storage, session } to spread into `withPage` options.
 */
export function signedInStorage({ vendor, data = {}, pending = [], lastSyncedAt = null } = {}) {
  const workspace = {
    vendor: vendor ?? { id: 7, business_name: 'Lahore Craft Studio', contact_name: 'Ayesha', email: 'ayesha@lahorecraft.pk' },
    data: {
      events: [],
      products: [],
      categories: [],
      stock_adjustments: [],
      sales: [],
      sale_items: [],
      event_expenses: [],
      ...data,
    },
    pending,
    last_synced_at: lastSyncedAt,
  };
  return {
    storage: { 'stallwise-preview-cache': workspace },
    session: { 'stallwise-preview-token': 'preview-token', 'stallwise-preview-vendor': String(workspace.vendor.id) },
  };
}

/**
 * Where a test saves a screenshot named `file`: docs/screenshots/ when
 * STALLWISE_SCREENSHOTS=1 (to refresh the committed pictures), else a
 * scratch folder, so an ordinary test run leaves the working tree clean.
 */
export function screenshotPath(file) {
  const folder = process.env.STALLWISE_SCREENSHOTS === '1' ? join(repoRoot, 'docs/screenshots') : join(tmpdir(), 'stallwise-screenshots');
  mkdirSync(folder, { recursive: true });
  return join(folder, file);
}

/**
 * A screenshot of the screen from its top, whatever focus scrolled into
 * view, saved where `screenshotPath` says.
 */
export async function shootFromTop(page, name) {
  await page.evaluate(() => {
    for (const element of document.querySelectorAll('.content, .app-main')) element.scrollTop = 0;
    window.scrollTo(0, 0);
  });
  await page.screenshot({ path: screenshotPath(`${name}.png`) });
}
