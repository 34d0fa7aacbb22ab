import { test } from 'node:test';
import assert from 'node:assert/strict';
import { shootFromTop, signedInStorage, withPage } from './harness.mjs';

const shoot = shootFromTop;

// 10:30 in Karachi (UTC+5).
const now = '2026-06-15T05:30:40.000Z';
const cacheOf = (page) => page.evaluate(() => JSON.parse(window.localStorage.getItem('stallwise-preview-cache')));
const waitForCache = (page, test) =>
  page.waitForFunction((source) => {
    const cache = JSON.parse(window.localStorage.getItem('stallwise-preview-cache') ?? 'null');
    return cache && new Function('cache', `return ${source}`)(cache);
  }, test);

const products = [
  { local_id: 'p1', name: 'Moonstone bracelet', category: 'Bracelets', price_cents: 250000, cost_cents: 90000, active: true, sort_order: 0, track_stock: true, low_stock_at: 5, current_stock: 14, updated_at: now },
  { local_id: 'p2', name: 'Silver ring', category: 'Rings', price_cents: 180000, cost_cents: 60000, active: true, sort_order: 1, track_stock: true, low_stock_at: 5, current_stock: 3, updated_at: now },
  { local_id: 'p3', name: 'Tote bag', category: 'Bags', price_cents: 120000, cost_cents: 50000, active: true, sort_order: 2, track_stock: true, low_stock_at: 5, current_stock: 0, updated_at: now },
];
const sales = [
  { local_id: 's1', event_local_id: null, sale_time: '2026-06-10T09:00:00.000Z', payment_method: 'cash', customer_name: null, customer_instagram: null, customer_phone: null, subtotal_cents: 500000, discount_cents: 0, total_cents: 500000, total_cost_cents: 180000, profit_cents: 320000 },
];

test('start an event, see it live, finish it and find it as the latest event', async () => {
  await withPage(
    async (page) => {
      await page.getByRole('heading', { level: 1, name: 'Business Overview' }).waitFor();
      await shoot(page, 'dashboard');

      await page.locator('.page-actions').getByRole('button', { name: 'Start event' }).click();
      const dialog = page.getByRole('dialog', { name: 'Start a new event' });
      assert.equal(await dialog.getByLabel('Starts at').inputValue(), '2026-06-15T10:30');
      await dialog.getByPlaceholder('e.g. Summer Pop-up').fill('  Summer Pop-up ');
      await dialog.getByPlaceholder('e.g. Lahore Expo').fill('Lahore Expo');
      await dialog.getByRole('button', { name: 'Start event' }).click();

      await page.getByRole('heading', { level: 1, name: 'Summer Pop-up' }).waitFor();
      await page.getByText('EVENT IS LIVE').waitFor();
      assert.equal(await page.getByRole('dialog').count(), 0);
      await waitForCache(page, 'cache.pending.length === 1');
      const started = await cacheOf(page);
      assert.deepEqual(Object.keys(started.pending[0]), ['events']);
      const event = started.pending[0].events[0];
      assert.equal(event.event_name, 'Summer Pop-up');
      assert.equal(event.location, 'Lahore Expo');
      assert.equal(event.status, 'active');
      assert.equal(event.starts_at, '2026-06-15T05:30:00.000Z');
      assert.equal(started.data.events[0].local_id, event.local_id);
      await shoot(page, 'dashboard-live');

      await page.getByRole('button', { name: 'Finish event' }).click();
      await page.getByRole('heading', { level: 1, name: 'Business Overview' }).waitFor();
      const latest = page.locator('.latest-event');
      await latest.getByText('Completed').waitFor();
      assert.equal(await latest.locator('h3').textContent(), 'Summer Pop-up');
      await waitForCache(page, 'cache.pending.length === 2');
      const finished = (await cacheOf(page)).pending[1].events[0];
      assert.equal(finished.local_id, event.local_id);
      assert.equal(finished.status, 'completed');
      assert.equal(finished.completed_at, now);
      assert.equal(finished.transactions_count, 0);

      // The dialog opens again with the previous location and an empty name.
      await page.locator('.page-actions').getByRole('button', { name: 'Start event' }).click();
      assert.equal(await dialog.getByPlaceholder('e.g. Summer Pop-up').inputValue(), '');
      assert.equal(await dialog.getByPlaceholder('e.g. Lahore Expo').inputValue(), 'Lahore Expo');
    },
    { now, ...signedInStorage({ data: { products, sales } }) },
  );
});

test('overview figures from seeded stock and this month’s business sales', async () => {
  await withPage(
    async (page) => {
      const card = (label) => page.locator('.metric-card', { hasText: label });
      await card('Inventory value').waitFor();
      assert.match(await card('Inventory value').textContent(), /PKR 14,400.*17 units in stock/);
      assert.match(await card('Revenue this month').textContent(), /PKR 5,000/);
      assert.match(await card('Profit this month').textContent(), /PKR 3,200.*64% margin/);
      assert.match(await card('Low stock').textContent(), /1/);
      assert.match(await card('Out of stock').textContent(), /1/);
    },
    { now, ...signedInStorage({ data: { products, sales } }) },
  );
});
