// Desktop figures, through WebKitWebDriver, inside scripts/with-session.sh:
// cold start to the dashboard painted with a cached workspace (and the same
// for a bare WebKitGTK window loading a static page), resident memory of the
// app's process tree, the IPC round trip and one business action to the
// cache file on disk.
//
//   node bench/desktop/app.mjs --app APP --bare BARE --workspace ws-10.json [--runs 7]
//
// Cold start is timed from the request that makes the driver launch the
// program to the second animation frame after the page shows what it should
// (the dashboard's overview figures, or the static page's heading). The
// driver is already running, so both figures carry the same automation
// handshake; the ratio compares like with like.
import { copyFileSync, mkdirSync, readFileSync, readdirSync, rmSync, statSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { parseArgs } from 'node:util';
import { report, summarise } from '../lib/figures.mjs';
import { startDriver } from './webdriver.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const { values } = parseArgs({
  options: {
    app: { type: 'string' },
    bare: { type: 'string' },
    workspace: { type: 'string' },
    runs: { type: 'string', default: '7' },
    identifier: { type: 'string', default: 'app.stallwise.desktop' },
  },
});
if (!values.app || !values.bare || !values.workspace) throw new Error('--app, --bare and --workspace are required');
if (!process.env.XDG_DATA_HOME) throw new Error('run inside scripts/with-session.sh (XDG_DATA_HOME unset)');
const runs = Number(values.runs);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const dataDir = path.join(process.env.XDG_DATA_HOME, values.identifier);
const cacheFile = path.join(dataDir, 'stallwise-cache.json');
const placeWorkspace = () => {
  mkdirSync(dataDir, { recursive: true });
  rmSync(path.join(dataDir, 'stallwise-cache.tmp'), { force: true });
  copyFileSync(values.workspace, cacheFile);
};
const APP_URL = 'stallwise://localhost/index.html';

// Resolves with performance.now() once `selector` is in the page and two
// frames have been produced after it: the second frame's callback runs once
// the first, holding the element, has been handed to the compositor.
const PAINTED = `
  const [selector, done] = arguments;
  const check = () => {
    if (document.querySelector(selector)) {
      requestAnimationFrame(() => requestAnimationFrame(() => done(performance.now())));
    } else {
      setTimeout(check, 2);
    }
  };
  check();`;

function processTree(rootPid) {
  const children = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(name));
    } catch {
      // gone meanwhile
    }
  }
  const tree = [];
  const walk = (pid) => {
    for (const child of children.get(pid) ?? []) {
      tree.push(child);
      walk(child);
    }
  };
  walk(rootPid);
  return tree;
}

// RSS and PSS of every process below the driver (the app and WebKit's
// helper processes), in MB. PSS shares pages between the processes fairly.
function treeMemory(driverPid) {
  let rss = 0;
  let pss = 0;
  const names = [];
  for (const pid of processTree(driverPid)) {
    try {
      const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
      rss += Number(/^Rss:\s+(\d+)/m.exec(rollup)?.[1] ?? 0);
      pss += Number(/^Pss:\s+(\d+)/m.exec(rollup)?.[1] ?? 0);
      const name = readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
      names.push(`${name} ${(Number(/^Rss:\s+(\d+)/m.exec(rollup)?.[1] ?? 0) / 1024).toFixed(0)} MB`);
    } catch {
      // gone meanwhile
    }
  }
  return { rss: rss / 1024, pss: pss / 1024, names };
}

async function coldStart(driver, binary, url, selector) {
  const start = performance.now();
  const session = await driver.session(binary);
  const launched = performance.now();
  await session.navigate(url);
  const pageMs = await session.executeAsync(PAINTED, [selector]);
  const painted = performance.now();
  return { session, total: painted - start, launch: launched - start, page: pageMs };
}

const driver = await startDriver();
try {
  // Sign-in state lives in the session's keyring: store a credential once so
  // the app opens on the dashboard, not the sign-in screen. The cloud address
  // compiled into the bench build answers nothing, so sync attempts fail fast
  // and never replace the workspace.
  placeWorkspace();
  {
    const session = await driver.session(values.app);
    await session.navigate(APP_URL);
    await session.executeAsync(`const done = arguments[0];
      window.__STALLWISE__.invoke('credential_set', { token: 'bench-token', vendorId: '4242' }).then(() => done(true), (e) => done(String(e)));`);
    await session.quit();
  }

  // App and bare window runs alternate, so a change in the machine's load
  // during the benchmark weighs on both sides of the ratio alike.
  const app = { total: [], launch: [], page: [], rss: [], pss: [] };
  const bare = { total: [], launch: [], page: [], rss: [], pss: [] };
  let processNames = [];
  let bareNames = [];
  const staticUrl = pathToFileURL(path.join(here, 'static.html')).href;
  for (let i = 0; i < runs; i += 1) {
    placeWorkspace();
    const run = await coldStart(driver, values.app, APP_URL, '.metrics-grid');
    app.total.push(run.total);
    app.launch.push(run.launch);
    app.page.push(run.page);
    await sleep(1500);
    const memory = treeMemory(driver.pid);
    app.rss.push(memory.rss);
    app.pss.push(memory.pss);
    processNames = memory.names;
    await run.session.quit();

    const bareRun = await coldStart(driver, values.bare, staticUrl, '#painted');
    bare.total.push(bareRun.total);
    bare.launch.push(bareRun.launch);
    bare.page.push(bareRun.page);
    await sleep(1500);
    const bareMemory = treeMemory(driver.pid);
    bare.rss.push(bareMemory.rss);
    bare.pss.push(bareMemory.pss);
    bareNames = bareMemory.names;
    await bareRun.session.quit();
  }

  const appCold = report('cold start: app to dashboard painted (15 MB cache)', app.total, { target: 700 });
  report('  of which: launch and automation handshake', app.launch);
  report('  of which: page, navigation start to painted', app.page);
  const bareCold = report('cold start: bare WebKitGTK window, static page', bare.total);
  report('  of which: launch and automation handshake', bare.launch);
  report('  of which: page, navigation start to painted', bare.page);
  // Each app run against the bare run right after it: robust to load drift.
  const ratios = app.total.map((total, i) => total / bare.total[i]);
  report('cold start ratio app / bare window (paired runs)', ratios, { unit: 'x', target: 2 });
  console.log(`${'  ratio of the two medians'.padEnd(52)} ${(appCold.median / bareCold.median).toFixed(2)}`);
  report(`resident memory, process tree (RSS sum)`, app.rss, { unit: 'MB', target: 300 });
  report(`resident memory, process tree (PSS sum)`, app.pss, { unit: 'MB' });
  console.log(`  RSS by process (last run): ${processNames.join(', ')}`);
  report(`resident memory, bare window tree (RSS sum)`, bare.rss, { unit: 'MB' });
  report(`resident memory, bare window tree (PSS sum)`, bare.pss, { unit: 'MB' });
  console.log(`  RSS by process (last run): ${bareNames.join(', ')}`);

  // IPC round trip and the business action, in one app session.
  placeWorkspace();
  const session = await driver.session(values.app);
  try {
    await session.navigate('stallwise://localhost/categories');
    await session.executeAsync(PAINTED, ['form.category-add']);
    const perCall = [];
    for (let i = -1; i < Math.max(3, Math.min(runs, 7)); i += 1) {
      const total = await session.executeAsync(`const [n, done] = arguments;
        (async () => {
          const start = performance.now();
          for (let i = 0; i < n; i += 1) await window.__STALLWISE__.invoke('shell:app|version');
          done(performance.now() - start);
        })().catch((e) => done('failed: ' + e));`, [1000]);
      if (typeof total !== 'number') throw new Error(`IPC loop ${total}`);
      if (i >= 0) perCall.push(total / 1000);
    }
    report('IPC round trip shell:app|version (mean of 1,000)', perCall, { target: 1 });

    // The cache commands as the page sees them: the bridge's JSON text both
    // ways, the native command, and the page's parse of the answer.
    const bridgeCache = await session.executeAsync(`const [n, done] = arguments;
      (async () => {
        const reads = [];
        const writes = [];
        let doc = null;
        for (let i = -1; i < n; i += 1) {
          let start = performance.now();
          doc = await window.__STALLWISE__.invoke('cache_read');
          if (i >= 0) reads.push(performance.now() - start);
          start = performance.now();
          await window.__STALLWISE__.invoke('cache_write', { cache: doc });
          if (i >= 0) writes.push(performance.now() - start);
        }
        done({ reads, writes });
      })().catch((e) => done({ failed: String(e) }));`, [Math.max(3, Math.min(runs, 7))]);
    if (bridgeCache.failed) throw new Error(`cache through the bridge: ${bridgeCache.failed}`);
    report('cache_read through the bridge, page to page', bridgeCache.reads);
    report('cache_write through the bridge, page to page', bridgeCache.writes);

    const actions = [];
    for (let i = -1; i < runs; i += 1) {
      await sleep(800); // the previous action's sync attempt settles
      const before = statSync(cacheFile).ino;
      const name = `Bench category ${i + 2}`;
      const start = performance.now();
      await session.execute(`const [name] = arguments;
        const form = document.querySelector('form.category-add');
        const input = form.querySelector('input');
        Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, name);
        input.dispatchEvent(new Event('input', { bubbles: true }));
        form.querySelector('button[type="submit"]').click();
        return true;`, [name]);
      // The cache is replaced by a rename: a new file appears under the name.
      for (;;) {
        let ino = before;
        try {
          ino = statSync(cacheFile).ino;
        } catch {
          // between delete and rename on other systems
        }
        if (ino !== before) break;
        if (performance.now() - start > 30_000) throw new Error('the cache file was never rewritten');
        await sleep(1);
      }
      const elapsed = performance.now() - start;
      if (!readFileSync(cacheFile, 'utf8').includes(name)) throw new Error(`the rewritten cache lacks ${name}`);
      if (i >= 0) actions.push(elapsed);
    }
    report('business action to cache on disk (add category)', actions, { target: 200 });
  } finally {
    await session.quit();
  }
} finally {
  await driver.stop();
}
void summarise;
