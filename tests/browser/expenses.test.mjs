import { test } from 'node:test';
import assert from 'node:assert/strict';
import { shootFromTop, signedInStorage, withPage } from './harness.mjs';

const shoot = shootFromTop;

// 10:30 in Karachi (UTC+5); the chosen day's local noon is 07:00 UTC.
const now = '2026-06-15T05:30:00.000Z';
const event = {
  local_id: 'e1', event_name: 'Lahore Expo', location: 'Expo Centre', status: 'active', starts_at: '2026-06-15T04:00:00.000Z',
  total_revenue_cents: 0, total_discount_cents: 0, transactions_count: 0, items_sold_count: 0,
};
const earlier = {
  local_id: 'x0', event_local_id: 'e1', name: 'Booth', category: 'Booth Fee', amount_cents: 500000, note: null,
  occurred_at: '2026-06-14T07:00:00.000Z', updated_at: '2026-06-14T07:00:00.000Z',
};

test('add an event expense and find it listed, summed and queued', async () => {
  await withPage(
    async (page) => {
      await page.getByRole('heading', { level: 1, name: 'Expenses' }).waitFor();
      await page.locator('.page-actions').getByRole('button', { name: 'Add expense' }).click();
      const dialog = page.getByRole('dialog', { name: 'Add event expense' });
      assert.equal(await dialog.getByLabel('Date').inputValue(), '2026-06-15');
      await dialog.getByPlaceholder('e.g. Booth fee').fill('Rickshaw to venue');
      await dialog.getByLabel('Category').selectOption('Travel');
      await dialog.getByRole('textbox', { name: /Amount/ }).fill('1500');
      await dialog.getByPlaceholder('Optional details').fill('  Both ways ');
      await dialog.getByRole('button', { name: 'Add expense' }).click();
      await dialog.waitFor({ state: 'detached' });

      const rows = page.locator('.data-table tbody tr');
      assert.equal(await rows.count(), 2);
      assert.match(await rows.first().textContent(), /Rickshaw to venue.*Travel.*15-Jun-2026.*Both ways.*PKR 1,500/);
      assert.match(await page.locator('.metric-card', { hasText: 'Event expenses' }).textContent(), /PKR 6,500.*2 entries/);
      assert.match(await page.locator('.metric-card', { hasText: 'Largest expense' }).textContent(), /PKR 5,000.*Booth Fee/);

      await page.waitForFunction(() => JSON.parse(window.localStorage.getItem('stallwise-preview-cache')).pending.length === 1);
      const cache = await page.evaluate(() => JSON.parse(window.localStorage.getItem('stallwise-preview-cache')));
      const [queued] = cache.pending[0].event_expenses;
      assert.equal(queued.event_local_id, 'e1');
      assert.equal(queued.name, 'Rickshaw to venue');
      assert.equal(queued.category, 'Travel');
      assert.equal(queued.amount_cents, 150000);
      assert.equal(queued.note, 'Both ways');
      assert.equal(queued.occurred_at, '2026-06-15T07:00:00.000Z');
      assert.equal(cache.data.event_expenses[0].local_id, queued.local_id);
      await shoot(page, 'expenses');

      // Search narrows the list and the cards follow it.
      await page.getByPlaceholder('Search expenses…').fill('FEE');
      assert.equal(await rows.count(), 1);
      assert.match(await page.locator('.metric-card', { hasText: 'Event expenses' }).textContent(), /1 entries/);
    },
    { path: '/expenses', now, ...signedInStorage({ data: { events: [event], event_expenses: [earlier] } }) },
  );
});
