// The sync-run figure, inside scripts/with-session.sh and under the 8443
// lock: the app (a bench build compiled against 127.0.0.1:8443) opens a
// cached workspace that the cloud already holds, plus a queue of changes
// (new sales) made offline; one sync run then delivers the queue. Timed from
// the click on the sync pill to "All changes saved" on screen, and to the
// cache file on disk holding an empty queue; the page's main thread is
// watched throughout by a timer chain, whose longest gap is the longest
// stall. The cloud is checked to hold every change afterwards.
//
//   node bench/desktop/sync.mjs --app APP --devcloud BIN --workspace ws-10.json \
//     --cert server.pem --key server-key.pem --ca ca.pem [--changes 100] [--runs 3]
import { randomUUID } from 'node:crypto';
import { mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { pushRecords, startDevcloud } from '../lib/devcloud.mjs';
import { report } from '../lib/figures.mjs';
import { startDriver } from './webdriver.mjs';

const { values } = parseArgs({
  options: {
    app: { type: 'string' },
    devcloud: { type: 'string' },
    workspace: { type: 'string' },
    cert: { type: 'string' },
    key: { type: 'string' },
    ca: { type: 'string' },
    changes: { type: 'string', default: '100' },
    runs: { type: 'string', default: '3' },
    identifier: { type: 'string', default: 'app.stallwise.desktop' },
  },
});
for (const option of ['app', 'devcloud', 'workspace', 'cert', 'key', 'ca']) {
  if (!values[option]) throw new Error(`--${option} is required`);
}
if (!process.env.XDG_DATA_HOME) throw new Error('run inside scripts/with-session.sh (XDG_DATA_HOME unset)');
const changes = Number(values.changes);
const runs = Number(values.runs);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const APP_URL = 'stallwise://localhost/index.html';
const dataDir = path.join(process.env.XDG_DATA_HOME, values.identifier);
const cacheFile = path.join(dataDir, 'stallwise-cache.json');

// `count` sales of one item each at the running event, made offline: in the
// business data and queued, one change per sale, as the sell screen does.
function withQueuedSales(workspace, vendor, count) {
  const data = { ...workspace.data, sales: [...workspace.data.sales], sale_items: [...workspace.data.sale_items] };
  const event = data.events.find((e) => e.status === 'active') ?? null;
  const product = data.products[0];
  const pending = [];
  for (let i = 0; i < count; i += 1) {
    const at = new Date(Date.now() - (count - i) * 1000).toISOString();
    const sale = {
      local_id: randomUUID(), event_local_id: event?.local_id ?? null, sale_time: at, payment_method: 'cash',
      customer_name: i % 3 === 0 ? 'عائشہ خان' : null, customer_instagram: null, customer_phone: null,
      subtotal_cents: product.price_cents, discount_cents: 0, total_cents: product.price_cents,
      total_cost_cents: product.cost_cents, profit_cents: product.price_cents - product.cost_cents,
    };
    const item = {
      local_id: randomUUID(), sale_local_id: sale.local_id, product_local_id: product.local_id,
      item_name: product.name, category: product.category, quantity: 1, price_cents: product.price_cents,
      cost_cents: product.cost_cents, total_cents: product.price_cents, cost_total_cents: product.cost_cents,
      profit_cents: product.price_cents - product.cost_cents,
    };
    data.sales.push(sale);
    data.sale_items.push(item);
    pending.push({ sales: [sale], sale_items: [item] });
  }
  return { ...workspace, vendor, data, pending };
}

const workspace = JSON.parse(readFileSync(values.workspace, 'utf8'));
const cloud = await startDevcloud({
  bin: values.devcloud, port: 8443, cert: values.cert, key: values.key, ca: values.ca, controls: true,
});
const driver = await startDriver();
try {
  await pushRecords(cloud.call, cloud.token, workspace.data);
  // Signed in as the cloud's bench vendor: the credential lives in the
  // session's keyring.
  mkdirSync(dataDir, { recursive: true });
  {
    const session = await driver.session(values.app);
    await session.navigate(APP_URL);
    const stored = await session.executeAsync(`const [token, vendorId, done] = arguments;
      window.__STALLWISE__.invoke('credential_set', { token, vendorId }).then(() => done(true), (e) => done(String(e)));`,
    [cloud.token, String(cloud.vendor.id)]);
    if (stored !== true) throw new Error(`credential_set: ${stored}`);
    await session.quit();
  }

  const toScreen = [];
  const toDisk = [];
  const stalls = [];
  let expectedSales = workspace.data.sales.length;
  for (let run = 0; run < runs; run += 1) {
    const queued = withQueuedSales(workspace, cloud.vendor, changes);
    expectedSales += changes;
    rmSync(path.join(dataDir, 'stallwise-cache.tmp'), { force: true });
    writeFileSync(cacheFile, JSON.stringify(queued));
    // The start-up sync run fails at once, so the queue waits for the click.
    await cloud.call('POST', '/__control/fail', { body: { status: 503, body: { success: false, message: 'held' }, count: 100000 } });
    const session = await driver.session(values.app);
    try {
      await session.navigate(APP_URL);
      const ready = await session.executeAsync(`const done = arguments[0];
        const start = performance.now();
        const check = () => {
          const pill = document.querySelector('.sync-pill');
          if (document.querySelector('.metrics-grid') && pill && /sync-pill--(error|offline)/.test(pill.className)) done(pill.textContent);
          else if (performance.now() - start > 60000) done('not ready: ' + (pill ? pill.className + ' ' + pill.textContent : 'no pill'));
          else setTimeout(check, 10);
        };
        check();`);
      if (!/waiting|change/i.test(String(ready))) throw new Error(`before the run: ${ready}`);
      await cloud.call('POST', '/__control/clear', { body: {} });

      const start = performance.now();
      const outcome = await session.executeAsync(`const done = arguments[0];
        // A timer chain: its longest gap is the longest the main thread was busy.
        let last = performance.now();
        let longest = 0;
        let watching = true;
        const tick = () => {
          const now = performance.now();
          longest = Math.max(longest, now - last);
          last = now;
          if (watching) setTimeout(tick, 0);
        };
        setTimeout(tick, 0);
        const clicked = performance.now();
        document.querySelector('.sync-pill').click();
        const check = () => {
          const pill = document.querySelector('.sync-pill');
          if (pill.className.includes('sync-pill--synced')) {
            requestAnimationFrame(() => { watching = false; done({ shown: performance.now() - clicked, longest }); });
          } else if (pill.className.includes('sync-pill--error')) {
            watching = false;
            done({ failed: pill.textContent });
          } else if (performance.now() - clicked > 300000) {
            watching = false;
            done({ failed: 'still ' + pill.textContent });
          } else {
            setTimeout(check, 5);
          }
        };
        check();`);
      if (outcome.failed) throw new Error(`sync run: ${outcome.failed}`);
      // On disk: the queue is empty once the run's last write is in place.
      let durableAt = null;
      while (durableAt === null && performance.now() - start < 120_000) {
        try {
          if (JSON.parse(readFileSync(cacheFile, 'utf8')).pending.length === 0) durableAt = performance.now();
        } catch {
          // mid-replace
        }
        if (durableAt === null) await sleep(20);
      }
      if (durableAt === null) throw new Error('the cache file still holds queued changes');
      const pulled = await cloud.call('GET', '/sync/pull', { token: cloud.token });
      if (pulled.json.data.sales.length !== expectedSales) {
        throw new Error(`the cloud holds ${pulled.json.data.sales.length} sales, not ${expectedSales}`);
      }
      toScreen.push(outcome.shown);
      toDisk.push(durableAt - start);
      stalls.push(outcome.longest);
    } finally {
      await session.quit();
    }
  }
  report(`sync run, ${changes} queued changes: to "All changes saved"`, toScreen, { target: 10_000 });
  report(`sync run, ${changes} queued changes: queue empty on disk`, toDisk);
  report('sync run: longest main-thread stall', stalls, { target: 300 });
} finally {
  await driver.stop();
  cloud.stop();
}
