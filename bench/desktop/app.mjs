// Desktop figures inside scripts/with-session.sh: cold start to the dashboard
// painted with a cached workspace (and the same for a bare WebKitGTK window
// loading a static page), both through WebKitWebDriver and launched directly;
// memory (RSS and PSS) of the app's process tree beside the bare window's; the
// IPC round trip; and one business action, on screen and to the cache file on
// disk.
//
//   node bench/desktop/app.mjs --app APP --bare BARE --workspace ws-10.json [--runs 7]
//
// Cold start is timed from the request that makes the driver launch the
// program (or from the program's spawn, launched directly) to the second
// animation frame after the page shows what it should: the dashboard with
// the workspace's own figures (a dashboard that never shows them, say all
// zero after a failed load, fails the run), or the static page's heading.
// Through the driver both sides carry the same automation handshake;
// launched directly neither does. Launched directly the app runs a page
// probe (a test-build hook) that writes a console line once painted; the
// static page writes the same line itself.
import { spawn } from 'node:child_process';
import { copyFileSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import os from 'node:os';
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

// What the dashboard must show for this workspace: the running event's
// transaction count (event view) or the units in stock (overview), as the
// dashboard words them.
function expectedFigures(workspaceFile) {
  const { data } = JSON.parse(readFileSync(workspaceFile, 'utf8'));
  const active = data.events.find((event) => event.status === 'active');
  const texts = [];
  if (active) texts.push(`${data.sales.filter((sale) => sale.event_local_id === active.local_id).length} transactions`);
  let units = 0;
  for (const product of data.products) if (product.active && product.track_stock) units += product.current_stock ?? 0;
  texts.push(`${units} units in stock`);
  return texts;
}
const expected = expectedFigures(values.workspace);

// Resolves with performance.now() once `selector` is in the page holding one
// of the `texts` (any, when none are given) and two frames have been
// produced after it: the second frame's callback runs once the first,
// holding the element, has been handed to the compositor. After a minute it
// resolves with what the element showed instead.
const PAINTED = `
  const [selector, texts, done] = arguments;
  const start = performance.now();
  const check = () => {
    const element = document.querySelector(selector);
    const shown = element ? element.textContent : '';
    if (element && (texts.length === 0 || texts.some((text) => shown.includes(text)))) {
      requestAnimationFrame(() => requestAnimationFrame(() => done(performance.now())));
    } else if (performance.now() - start > 60000) {
      done('not painted: ' + (element ? shown.slice(0, 200) : 'no ' + selector));
    } else {
      setTimeout(check, 2);
    }
  };
  check();`;

// The same wait as a page probe for a direct launch: the app runs it at
// document start and writes its console out (to stderr).
const probeDir = mkdtempSync(path.join(os.tmpdir(), 'stallwise-bench-probe-'));
const probeFile = path.join(probeDir, 'probe.js');
writeFileSync(probeFile, `(() => {
  const texts = ${JSON.stringify(expected)};
  const check = () => {
    const element = document.querySelector('.metrics-grid');
    if (element && texts.some((text) => element.textContent.includes(text))) {
      requestAnimationFrame(() => requestAnimationFrame(() => console.log('stallwise-probe painted')));
    } else {
      setTimeout(check, 2);
    }
  };
  check();
})();
`);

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

// RSS and PSS of a process tree (the app or bare window and WebKit's web and
// network processes), in MB. PSS shares pages between processes fairly, so
// shared libraries count once across the tree.
function treeMemory(pids) {
  let rss = 0;
  let pss = 0;
  const names = [];
  for (const pid of pids) {
    try {
      const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
      const own = Number(/^Rss:\s+(\d+)/m.exec(rollup)?.[1] ?? 0);
      const share = Number(/^Pss:\s+(\d+)/m.exec(rollup)?.[1] ?? 0);
      rss += own;
      pss += share;
      const name = readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
      names.push(`${name} ${(own / 1024).toFixed(0)}/${(share / 1024).toFixed(0)} MB`);
    } catch {
      // gone meanwhile
    }
  }
  return { rss: rss / 1024, pss: pss / 1024, names };
}

async function coldStart(driver, binary, url, selector, texts) {
  const start = performance.now();
  const session = await driver.session(binary);
  const launched = performance.now();
  await session.navigate(url);
  const pageMs = await session.executeAsync(PAINTED, [selector, texts]);
  if (typeof pageMs !== 'number') {
    await session.quit();
    throw new Error(`${path.basename(binary)}: ${pageMs}`);
  }
  const painted = performance.now();
  return { session, total: painted - start, launch: launched - start, page: pageMs };
}

// Launched without WebDriver: from the spawn to the probe's console line,
// then the tree's memory 1.5 s later; the program is ended afterwards.
async function directStart(binary, args, env) {
  const start = performance.now();
  const child = spawn(binary, args, { env: { ...process.env, ...env }, stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  const total = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`${path.basename(binary)} never painted: ${output.slice(-500)}`)), 60_000);
    // WebKit writes the page's console to stderr.
    const watch = (d) => {
      output += d;
      if (output.includes('stallwise-probe painted')) {
        clearTimeout(timer);
        resolve(performance.now() - start);
      }
    };
    child.stdout.on('data', watch);
    child.stderr.on('data', watch);
    child.on('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`${path.basename(binary)} exited (${code}) before painting: ${output.slice(-500)}`));
    });
  });
  await sleep(1500);
  const memory = treeMemory([child.pid, ...processTree(child.pid)]);
  child.removeAllListeners('exit');
  const ended = new Promise((resolve) => child.once('exit', resolve));
  child.kill('SIGTERM');
  await ended;
  await sleep(300); // WebKit's helper processes follow their parent out
  return { total, memory };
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
  const app = { total: [], launch: [], page: [], direct: [], rss: [], pss: [] };
  const bare = { total: [], launch: [], page: [], direct: [], rss: [], pss: [] };
  let processNames = [];
  let bareNames = [];
  const staticUrl = pathToFileURL(path.join(here, 'static.html')).href;
  for (let i = 0; i < runs; i += 1) {
    placeWorkspace();
    const run = await coldStart(driver, values.app, APP_URL, '.metrics-grid', expected);
    app.total.push(run.total);
    app.launch.push(run.launch);
    app.page.push(run.page);
    await run.session.quit();

    const bareRun = await coldStart(driver, values.bare, staticUrl, '#painted', []);
    bare.total.push(bareRun.total);
    bare.launch.push(bareRun.launch);
    bare.page.push(bareRun.page);
    await bareRun.session.quit();

    placeWorkspace();
    const direct = await directStart(values.app, [], { STALLWISE_TEST_PAGE_PROBE: probeFile });
    app.direct.push(direct.total);
    app.rss.push(direct.memory.rss);
    app.pss.push(direct.memory.pss);
    processNames = direct.memory.names;

    const bareDirect = await directStart(values.bare, [staticUrl], {});
    bare.direct.push(bareDirect.total);
    bare.rss.push(bareDirect.memory.rss);
    bare.pss.push(bareDirect.memory.pss);
    bareNames = bareDirect.memory.names;
  }

  console.log(`  (the dashboard must show: ${expected.join(' or ')})`);
  const appCold = report('cold start via WebDriver: app to dashboard painted', app.total);
  report('  of which: launch and automation handshake', app.launch);
  report('  of which: page, navigation start to painted', app.page);
  const bareCold = report('cold start via WebDriver: bare window, static page', bare.total);
  report('  of which: launch and automation handshake', bare.launch);
  // Each app run against the bare run right after it: robust to load drift.
  report('cold start ratio via WebDriver (paired runs)', app.total.map((total, i) => total / bare.total[i]), { unit: 'x' });
  console.log(`${'  ratio of the two medians'.padEnd(52)} ${(appCold.median / bareCold.median).toFixed(2)}`);
  const appDirect = report('cold start launched directly: app to dashboard', app.direct);
  const bareDirect = report('cold start launched directly: bare window', bare.direct);
  report('cold start ratio launched directly (paired runs)', app.direct.map((total, i) => total / bare.direct[i]), {
    unit: 'x',
    target: 2,
  });
  console.log(`${'  ratio of the two medians'.padEnd(52)} ${(appDirect.median / bareDirect.median).toFixed(2)}`);
  const appRss = report('memory, app process tree (RSS sum)', app.rss, { unit: 'MB' });
  const appPss = report('memory, app process tree (PSS sum)', app.pss, { unit: 'MB' });
  console.log(`  RSS/PSS by process (last run): ${processNames.join(', ')}`);
  const bareRss = report('memory, bare window tree (RSS sum)', bare.rss, { unit: 'MB' });
  const barePss = report('memory, bare window tree (PSS sum)', bare.pss, { unit: 'MB' });
  console.log(`  RSS/PSS by process (last run): ${bareNames.join(', ')}`);
  report('memory ratio app / bare window, PSS (paired runs)', app.pss.map((pss, i) => pss / bare.pss[i]), {
    unit: 'x',
    target: 1.6,
  });
  console.log(`${'  RSS ratio of the medians'.padEnd(52)} ${(appRss.median / bareRss.median).toFixed(2)}`);
  console.log(`${'  PSS ratio of the medians'.padEnd(52)} ${(appPss.median / barePss.median).toFixed(2)}`);

  // IPC round trip and the business action, in one app session.
  placeWorkspace();
  const session = await driver.session(values.app);
  try {
    await session.navigate('stallwise://localhost/categories');
    await session.executeAsync(PAINTED, ['form.category-add', []]);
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

    // One business action, typed and clicked as a person does: on screen is
    // timed in the page, from the click's arrival to the first frame whose
    // callbacks find the new category in the page; that frame paints it once
    // they return (the frame after it would also count the cache write the
    // page starts after the paint). Durable is timed from just before the
    // click is sent to the moment a new file stands under the cache's name
    // (written, synced and renamed into place), watched meanwhile.
    const durable = [];
    const onScreen = [];
    const submit = 'form.category-add button[type="submit"]';
    for (let i = -1; i < runs; i += 1) {
      await sleep(800); // the previous action's sync attempt settles
      const name = `Bench category ${i + 2} — قہوہ`;
      await session.type('form.category-add input', name);
      await session.execute(`const [name, submit] = arguments;
        window.__shown = undefined;
        document.querySelector(submit).addEventListener('click', () => {
          const clicked = performance.now();
          const check = () => {
            if (document.querySelector('main, body').textContent.includes(name)) {
              window.__shown = performance.now() - clicked;
            } else if (performance.now() - clicked > 30000) {
              window.__shown = 'never shown';
            } else {
              requestAnimationFrame(check);
            }
          };
          requestAnimationFrame(check);
        }, { once: true });`, [name, submit]);
      const before = statSync(cacheFile).ino;
      const start = performance.now();
      let replacedAt = null;
      const watching = (async () => {
        while (replacedAt === null && performance.now() - start < 30_000) {
          try {
            if (statSync(cacheFile).ino !== before) replacedAt = performance.now();
          } catch {
            // between delete and rename on other systems
          }
          await sleep(1);
        }
      })();
      await session.click(submit);
      const shown = await session.executeAsync(`const done = arguments[0];
        const wait = () => (window.__shown === undefined ? setTimeout(wait, 5) : done(window.__shown));
        wait();`);
      await watching;
      if (typeof shown !== 'number') throw new Error(`the new category was ${shown}`);
      if (replacedAt === null) throw new Error('the cache file was never rewritten');
      if (!readFileSync(cacheFile, 'utf8').includes(name)) throw new Error(`the rewritten cache lacks ${name}`);
      if (i >= 0) {
        durable.push(replacedAt - start);
        onScreen.push(shown);
      }
    }
    report('business action (add category): on screen after click', onScreen, { target: 50 });
    report('business action (add category): cache file durable', durable, { target: 250 });
  } finally {
    await session.quit();
  }
} finally {
  await driver.stop();
  rmSync(probeDir, { recursive: true, force: true });
}
void summarise;
