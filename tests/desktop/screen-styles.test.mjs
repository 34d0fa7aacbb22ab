// The screen styles inside the real webview (WebKitGTK), at the main window's
// default and minimum sizes: the -webkit- forms the engine needs, the
// breakpoints as the window crosses them, and, when STALLWISE_SCREENSHOTS=1,
// pictures of every screen for the README.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { setTimeout as sleep } from 'node:timers/promises';

import { showcase } from '../browser/showcase.mjs';
import { withApp } from './harness.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const shots = process.env.STALLWISE_SCREENSHOTS === '1';

function shotPath(file) {
  const folder = shots ? path.join(root, 'docs/screenshots') : path.join(tmpdir(), 'stallwise-screenshots');
  mkdirSync(folder, { recursive: true });
  return path.join(folder, file);
}

// Computed values of the first match of `selector` (with an optional
// ::before), `tracks` being the grid's column count.
const readStyles = `const [selector, pseudo, names] = arguments;
  const el = document.querySelector(selector);
  if (!el) return null;
  const style = getComputedStyle(el, pseudo);
  return Object.fromEntries(names.map((n) => [n, n === 'tracks'
    ? style.gridTemplateColumns.split(' ').filter(Boolean).length
    : style.getPropertyValue(n)]));`;

async function expectStyles(app, rows, where) {
  for (const [selector, expected] of rows) {
    const [element, pseudo = null] = selector.split(/(?=::before$)/);
    const ready = `return document.querySelector(${JSON.stringify(element)}) !== null`;
    await app.waitFor(ready);
    const actual = await app.execute(readStyles, [element, pseudo, Object.keys(expected)]);
    for (const [name, value] of Object.entries(expected)) {
      if (value instanceof RegExp) assert.match(String(actual[name]), value, `${selector} ${name} at ${where}`);
      else assert.equal(actual[name], value, `${selector} ${name} at ${where}`);
    }
  }
}

// The window's outer size; under a window manager the page gets a little
// less, which keeps it on the same side of every breakpoint checked here.
async function resize(app, width, height) {
  await app.setWindowRect({ width, height });
  await app.waitFor(
    `return Math.abs(window.innerWidth - ${width}) <= 40 && Math.abs(window.innerHeight - ${height}) <= 80`,
  );
}

// Seeds the cache document and a session through the app's own commands, so
// the next load opens the frame with the showcase workspace. Without a cloud
// the first sync fails and the cached data stays on screen.
async function seedWorkspace(app) {
  // The app runs on the real clock: lay the records out around today.
  const { storage, session } = showcase({ now: new Date().toISOString() });
  const workspace = storage['stallwise-preview-cache'];
  const written = await app.invokeInPage('cache_write', { cache: workspace });
  assert.ok(!('rejected' in written), JSON.stringify(written));
  const stored = await app.invokeInPage('credential_set', { token: 'styles-token', vendorId: session['stallwise-preview-vendor'] });
  assert.ok(!('rejected' in stored), JSON.stringify(stored));
}

// Pictures wait for images and two painted frames, then a moment more for
// the entrance transitions, so they never catch the previous page.
async function picture(app, file) {
  await app.executeAsync(`const done = arguments[0];
    Promise.all([...document.images].map((img) => img.complete ? null : new Promise((r) => { img.onload = img.onerror = r; })))
      .then(() => requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(done, 700))));`);
  await app.screenshot(shotPath(file));
}

const open = async (app, route, ready) => {
  await app.navigate(app.url(route));
  await app.waitFor(`return document.querySelector(${JSON.stringify(ready)}) !== null`);
};

test('sign-in screen in the webview: gradient text, masks and blur', { timeout: 180_000 }, async () => {
  await withApp(async (app) => {
    await resize(app, 1440, 900);
    await open(app, '/index.html', '.login-screen');
    await expectStyles(app, [
      ['.story-copy h1 em', { '-webkit-background-clip': 'text', '-webkit-text-fill-color': /rgba\(0, 0, 0, 0\)|transparent/ }],
      ['.login-story::before', { '-webkit-mask-image': /linear-gradient/ }],
      ['.visual-grid', { '-webkit-mask-image': /radial-gradient/ }],
      ['.mini-card', { '-webkit-backdrop-filter': 'blur(20px)' }],
      ['.login-screen', { tracks: 2 }],
      ['.brand-logo--login', { width: '190px' }],
    ], '1440×900');
    if (shots) await picture(app, 'desktop-1440-sign-in.png');

    // The minimum window is short and narrow: one column, compact logo.
    await resize(app, 960, 680);
    await expectStyles(app, [
      ['.login-story', { display: 'none' }],
      ['.mobile-login-brand', { display: 'flex' }],
      ['.mobile-login-brand .brand-logo', { width: '154px' }],
    ], '960×680');
    if (shots) await picture(app, 'desktop-960-sign-in.png');
  });
});

const screens = [
  ['dashboard', '/', '.latest-event__body'],
  ['sell', '/sell', '.product-picker'],
  ['inventory', '/inventory', '.inventory-summary'],
  ['categories', '/categories', '.category-row'],
  ['expenses', '/expenses', '.expense-summary'],
  ['sales', '/sales', '.sales-summary'],
  ['reports', '/reports', '.bar-chart'],
  ['sync', '/sync', '.sync-hero'],
  ['settings', '/settings', '.settings-layout'],
  ['branding', '/branding', '.branding-layout'],
];

test('the screens in the main window at 1440×900 and at its 960×680 minimum', { timeout: 300_000 }, async () => {
  await withApp(async (app) => {
    await open(app, '/index.html', '#root > *');
    await seedWorkspace(app);

    await resize(app, 1440, 900);
    await open(app, '/sell', '.product-picker');
    await expectStyles(app, [
      ['.sell-layout', { tracks: 2 }],
      ['.product-picker', { tracks: 1 }],
      ['.sale-cart', { position: /sticky/ }],
      ['.sale-context > .badge', { color: 'rgb(190, 168, 255)' }],
      // color-mix() reaches the active entry and the segmented selection.
      ['.sidebar nav a.active', { 'background-image': /linear-gradient/ }],
      ['.segmented button.active', { 'background-color': /^(rgba|color)\(/ }],
      ['.topbar', { '-webkit-backdrop-filter': 'blur(20px)' }],
    ], 'sell at 1440×900');
    await open(app, '/sync', '.sync-hero');
    await expectStyles(app, [
      ['.sync-orbit::before', { 'animation-name': 'sync-orbit-spin' }],
      ['.sync-grid', { tracks: 3 }],
    ], 'sync at 1440×900');
    if (shots) {
      for (const [name, route, ready] of screens) {
        await open(app, route, ready);
        await picture(app, `desktop-1440-${name}.png`);
      }
    }

    await resize(app, 960, 680);
    await open(app, '/reports', '.bar-chart');
    await expectStyles(app, [
      ['.sidebar', { position: 'fixed' }],
      ['.menu-button', { display: 'grid' }],
      ['.report-filter-panel', { tracks: 2 }],
      ['.report-metrics', { tracks: 2 }],
      ['.report-panels', { tracks: 1 }],
    ], 'reports at 960×680');
    await open(app, '/sell', '.product-picker');
    await expectStyles(app, [['.sell-layout', { tracks: 1 }], ['.sale-cart', { position: 'static' }]], 'sell at 960×680');
    if (shots) {
      for (const [name, route, ready] of screens) {
        await open(app, route, ready);
        await picture(app, `desktop-960-${name}.png`);
      }
    }
  }, { env: { TZ: 'Asia/Karachi' } });
});

// Where the main window's page sits on the X screen.
function windowGeometry() {
  const id = execFileSync('xdotool', ['search', '--onlyvisible', '--name', '^Stallwise$']).toString().trim().split('\n')[0];
  const shell = execFileSync('xdotool', ['getwindowgeometry', '--shell', id]).toString();
  const value = (name) => Number(new RegExp(`^${name}=(\\d+)`, 'm').exec(shell)[1]);
  return { x: value('X'), y: value('Y'), width: value('WIDTH'), height: value('HEIGHT') };
}

// A real pointer click in the middle of an element: WebDriver's own clicks do
// not open the native pop-ups the pictures below are about.
async function clickOnScreen(app, selector) {
  const rect = await app.execute(`const r = document.querySelector(arguments[0]).getBoundingClientRect();
    return { x: r.x + r.width / 2, y: r.y + r.height / 2 };`, [selector]);
  const at = windowGeometry();
  execFileSync('xdotool', ['mousemove', String(Math.round(at.x + rect.x)), String(Math.round(at.y + rect.y)), 'click', '1']);
}

// The X screen, cut to the window: pop-ups are windows of their own, which a
// WebDriver screenshot of the page leaves out.
function screenPicture(file) {
  const at = windowGeometry();
  execFileSync('import', ['-window', 'root', '-crop', `${at.width}x${at.height}+${at.x}+${at.y}`, '+repage', shotPath(file)]);
}

test('the native parts GTK draws for the page are dark', { timeout: 240_000 }, async () => {
  await withApp(async (app) => {
    await open(app, '/index.html', '#root > *');
    // The shell asks GTK for the dark theme; the page leaves its controls to the dark scheme.
    assert.deepEqual(await app.invokeInPage('shell:window|theme', {}), { value: 'dark' });
    await expectStyles(app, [['html', { 'color-scheme': 'dark' }]], 'the page root');
    if (!shots) return;

    await seedWorkspace(app);
    await resize(app, 1440, 900);
    await open(app, '/inventory', '.inventory-summary');
    await app.execute(`[...document.querySelectorAll('button')].find((b) => b.textContent.includes('Add product')).click();`);
    const category = 'input[list="product-categories"]';
    await app.waitFor(`return document.querySelector('${category}') !== null`);
    await sleep(1500);  // the dialog's entrance transition
    await clickOnScreen(app, category);
    execFileSync('xdotool', ['key', 'Down']);
    await sleep(2500);
    screenPicture('desktop-1440-product-category-suggestions.png');
    execFileSync('xdotool', ['key', 'Escape']);

    await open(app, '/reports', '.bar-chart');
    await clickOnScreen(app, '.report-filter-panel select');
    await sleep(1500);
    screenPicture('desktop-1440-report-scope-open.png');
    execFileSync('xdotool', ['key', 'Escape']);
  }, { env: { TZ: 'Asia/Karachi' } });
});
