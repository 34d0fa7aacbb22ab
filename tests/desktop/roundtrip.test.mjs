// The test-flavour app against a running devcloud (started with test controls
// by scripts/test.d/45-desktop-roundtrip.sh): sign in, push, pull, upload a
// logo through the dialog hook, and see how failures reach the page.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { mkdtemp, writeFile } from 'node:fs/promises';
import https from 'node:https';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { withApp } from './harness.mjs';
import { addCategory, signIn } from './screen-actions.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const ca = readFileSync(path.join(root, '.cache/devcloud/ca.pem'));
const cloudOrigin = 'https://127.0.0.1:8443';
const rendered = "return document.getElementById('root')?.childElementCount > 0";

// One request to devcloud straight from the test, trusting only our CA.
function cloud(method, route, { token, body } = {}) {
  return new Promise((resolve, reject) => {
    const headers = { 'content-type': 'application/json' };
    if (token) headers.authorization = `Bearer ${token}`;
    const req = https.request(`${cloudOrigin}${route}`, { method, ca, headers }, (res) => {
      let text = '';
      res.on('data', (d) => (text += d));
      res.on('end', () =>
        res.statusCode === 200 ? resolve(JSON.parse(text).data) : reject(new Error(`${route}: ${text}`)),
      );
    });
    req.on('error', reject);
    req.end(body === undefined ? undefined : JSON.stringify(body));
  });
}

// devcloud's loopback test controls.
const control = (action, body = {}) => cloud('POST', `/__control/${action}`, { body });

const uuid = () => crypto.randomUUID();
const now = () => new Date().toISOString();
const device = 'windows-' + uuid();

function pushBody(change) {
  const at = now();
  return {
    device_id: device,
    device_timezone: 'Asia/Karachi',
    device_synced_at: at,
    sync_started_at: at,
    sync_completed_at: at,
    ...change,
  };
}

// A CommandError arrives as its compact JSON text; anything else as it came.
function commandError(outcome) {
  assert.equal(outcome.type, 'string', JSON.stringify(outcome));
  return JSON.parse(outcome.rejected);
}

test('sign in, push, pull and upload a logo against devcloud', { timeout: 240_000 }, async () => {
  await control('reset');
  const dir = await mkdtemp(path.join(os.tmpdir(), 'stallwise-roundtrip-'));
  const logo = path.join(dir, 'Market Logo.PNG');
  // A real 1x1 PNG, so the page can display what it gets back.
  await writeFile(
    logo,
    Buffer.from(
      'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==',
      'base64',
    ),
  );

  await withApp(
    async (app) => {
      await app.navigate(app.url('/index.html'));
      await app.waitFor(rendered);
      const api = (method, apiPath, token, body) =>
        app.invokeInPage('api_request', { method, path: apiPath, token: token ?? null, body: body ?? null });

      // A wrong password is the cloud's refusal, with its code and status.
      const refused = commandError(
        await api('POST', '/login', null, { email: 'demo@stallwise.test', password: 'wrong' }),
      );
      assert.equal(refused.code, 'invalid_credentials');
      assert.equal(refused.status, 401);
      assert.match(refused.message, /password/);

      const login = await api('POST', '/login', null, {
        email: 'demo@stallwise.test',
        password: 'stallwise-demo',
        device_id: device,
        device_name: 'Stallwise Windows Desktop',
        platform: 'desktop',
        app_version: '0.1.0',
      });
      assert.equal(login.value?.success, true, JSON.stringify(login));
      const { token, vendor } = login.value.data;
      assert.equal(vendor.email, 'demo@stallwise.test');
      assert.deepEqual(await app.invokeInPage('credential_set', { token, vendorId: String(vendor.id) }), {
        value: null,
      });

      // Push a new tracked product with opening stock, then sell two.
      const product = {
        local_id: uuid(),
        name: 'Beeswax candle',
        category: 'Candles',
        price_cents: 150000,
        cost_cents: 40000,
        active: true,
        sort_order: 0,
        track_stock: true,
        low_stock_at: 5,
        current_stock: 12,
        updated_at: now(),
      };
      const category = { local_id: uuid(), name: 'Candles', active: true, sort_order: 0 };
      const opening = {
        local_id: uuid(),
        product_local_id: product.local_id,
        quantity_change: 12,
        reason: 'Opening stock',
        noted_at: now(),
      };
      const pushed = await api(
        'POST',
        '/sync',
        token,
        pushBody({ products: [product], categories: [category], stock_adjustments: [opening] }),
      );
      assert.equal(pushed.value?.success, true, JSON.stringify(pushed));

      const sale = {
        local_id: uuid(),
        event_local_id: null,
        sale_time: now(),
        payment_method: 'cash',
        customer_name: null,
        customer_instagram: null,
        customer_phone: null,
        subtotal_cents: 300000,
        discount_cents: 0,
        total_cents: 300000,
        total_cost_cents: 80000,
        profit_cents: 220000,
      };
      const item = {
        local_id: uuid(),
        sale_local_id: sale.local_id,
        product_local_id: product.local_id,
        item_name: product.name,
        category: 'Candles',
        quantity: 2,
        price_cents: 150000,
        cost_cents: 40000,
        total_cents: 300000,
        cost_total_cents: 80000,
        profit_cents: 220000,
      };
      const saleChange = pushBody({ sales: [sale], sale_items: [item] });

      // The reply to the sale is lost after the cloud applied it: the page sees
      // a network error, sends the same change again, and the sale counts once.
      // Two replies are dropped because the HTTP client quietly resends once
      // when a reused connection closes before any reply; either way the
      // cloud gets the change more than once.
      await control('drop', { path: '/api/v1/sync', count: 2 });
      const lost = commandError(await api('POST', '/sync', token, saleChange));
      assert.equal(lost.code, 'network_error');
      assert.equal(lost.status, null);
      await control('clear');
      assert.equal((await api('POST', '/sync', token, saleChange)).value?.success, true);

      const pulled = await api('GET', '/sync/pull', token);
      const data = pulled.value.data;
      assert.deepEqual(data.products, [{ ...product, current_stock: 10 }]);
      assert.deepEqual(data.categories, [category]);
      assert.deepEqual(data.stock_adjustments, [opening]);
      assert.deepEqual(data.sales, [sale]);
      assert.deepEqual(data.sale_items, [item]);
      assert.equal(data.vendor.email, 'demo@stallwise.test');
      assert.match(data.server_time, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);

      // A proxy's HTML error page is no JSON: invalid_cloud_response with its status.
      await control('fail', { status: 502, raw: '<html>Bad gateway</html>', path: '/api/v1/sync/pull' });
      const gateway = commandError(await api('GET', '/sync/pull', token));
      assert.equal(gateway.code, 'invalid_cloud_response');
      assert.equal(gateway.status, 502);

      // The logo goes up through the open dialog (answered by the test hook).
      const uploaded = await app.invokeInPage('branding_logo_upload', {});
      assert.equal(typeof uploaded.value, 'string', JSON.stringify(uploaded));
      assert.ok(uploaded.value.startsWith(`${cloudOrigin}/media/logos/`), uploaded.value);
      const branding = (await api('GET', '/sync/pull', token)).value.data.branding;
      assert.equal(branding.logo_url, uploaded.value);
      assert.equal(branding.logo_removed, false);
      await new Promise((resolve, reject) =>
        https.get(uploaded.value, { ca }, (res) => {
          assert.equal(res.statusCode, 200);
          assert.equal(res.headers['content-type'], 'image/png');
          res.resume().on('end', resolve);
        }).on('error', reject),
      );
      // The page itself shows it: the webview accepts the stand-in's
      // certificate for the API host, and the policy's img-src names it.
      const shown = await app.executeAsync(
        `const [src, done] = arguments;
        const img = new Image();
        img.onload = () => done({ width: img.naturalWidth });
        img.onerror = () => done({ failed: true });
        img.src = src;`,
        [uploaded.value],
      );
      assert.deepEqual(shown, { width: 1 });

      // Signing the device out ends the token.
      assert.equal((await api('POST', '/logout-device', token, { device_id: device })).value?.success, true);
      const expired = commandError(await api('GET', '/sync/pull', token));
      assert.equal(expired.code, 'invalid_token');
      assert.equal(expired.status, 401);
    },
    { env: { STALLWISE_TEST_DIALOG_ANSWER: logo } },
  );
});

test('the sign-in screen restores cloud data, and a change made on a screen syncs back', { timeout: 240_000 }, async () => {
  await control('reset');
  // Data another device pushed earlier.
  const { token } = await cloud('POST', '/api/v1/login', {
    body: { email: 'market@stallwise.test', password: 'stallwise-market', device_id: 'windows-other' },
  });
  const category = { local_id: uuid(), name: 'Prints', active: true, sort_order: 0 };
  await cloud('POST', '/api/v1/sync', { token, body: pushBody({ categories: [category] }) });

  await withApp(async (app) => {
    // Start signed out, whatever an earlier test left in the session's keyring.
    await app.navigate(app.url('/index.html'));
    await app.waitFor(rendered);
    await app.invokeInPage('credential_delete', {});
    await app.navigate(app.url('/index.html'));
    await signIn(app, '  market@stallwise.test ', 'stallwise-market');
    // The cache is written after the first pull; an earlier test's document
    // may still be there until then, so wait for one holding this run's
    // category. On a time-out, show what it holds.
    const cached = await app
      .waitFor(
        `return window.__STALLWISE__.invoke('cache_read', {}).then((doc) =>
           doc && doc.last_synced_at && doc.data.categories.some((c) => c.local_id === arguments[0]) ? doc : null);`,
        { timeoutMs: 60_000, args: [category.local_id] },
      )
      .catch(async () => (await app.invokeInPage('cache_read', {})).value);
    assert.equal(cached?.vendor?.email, 'market@stallwise.test', JSON.stringify(cached));
    assert.deepEqual(cached.data.categories, [category]);
    assert.deepEqual(cached.pending, []);
    assert.equal(typeof (await app.invokeInPage('credential_get', {})).value, 'string');

    // A category added on its screen is pushed by the sync engine, accepted as
    // the client sent it, and comes back in the next pull.
    // Typed as soon as the field shows, while the start-up sync run of the
    // fresh page may still be out.
    await app.navigate(app.url('/categories'));
    await addCategory(app, ' Posters ');
    const synced = await app
      .waitFor(
        `return window.__STALLWISE__.invoke('cache_read', {}).then((doc) =>
           doc && doc.pending.length === 0 && doc.data.categories.some((c) => c.name === 'Posters') ? doc : null);`,
        { timeoutMs: 60_000 },
      )
      .catch(async () => (await app.invokeInPage('cache_read', {})).value);
    assert.deepEqual(
      synced?.data?.categories?.map((c) => c.name),
      ['Prints', 'Posters'],
      JSON.stringify(synced),
    );
    const inCloud = await cloud('GET', '/api/v1/sync/pull', { token });
    assert.deepEqual(inCloud.categories, synced.data.categories);
  });
});
