import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { screenshotPath, signedInStorage, withPage } from './harness.mjs';

const sale = (local_id, sale_time, total_cents, fields = {}) => ({
  local_id, event_local_id: null, sale_time, payment_method: 'cash', customer_name: null, customer_instagram: null, customer_phone: null,
  subtotal_cents: total_cents, discount_cents: 0, total_cents, total_cost_cents: 0, profit_cents: total_cents, ...fields,
});
const events = [
  { local_id: 'e1', event_name: 'Spring Bazaar', location: 'Lahore', status: 'completed', starts_at: '2026-06-05T05:00:00.000Z', total_revenue_cents: 0, total_discount_cents: 0, transactions_count: 0, items_sold_count: 0 },
];
// Karachi is UTC+5: the period 1–15 June runs from 31 May 19:00 UTC to 15 June 18:59:59.999 UTC.
const sales = [
  sale('s-before', '2026-05-31T18:59:59.999Z', 100000),
  sale('s-first', '2026-05-31T19:00:00.000Z', 200000),
  sale('s-event', '2026-06-05T08:00:00.000Z', 400000, { event_local_id: 'e1', payment_method: 'bank' }),
  sale('s-last', '2026-06-15T18:59:59.999Z', 800000),
];

test('report filters follow local days, payment and scope; the detailed report downloads', async () => {
  const folder = mkdtempSync(join(tmpdir(), 'stallwise-reports-'));
  try {
    await withPage(
      async (page) => {
        await page.getByRole('heading', { level: 1, name: 'Reports' }).waitFor();
        const revenue = page.locator('.report-metrics .metric-card').first();
        const summary = page.locator('.report-filter-summary');
        assert.match(await revenue.textContent(), /PKR 14,0003 transactions/);
        assert.match(await summary.textContent(), /All sales and events01-Jun-2026 – 15-Jun-2026 · 3 transactions/);
        await page.screenshot({ path: screenshotPath('reports.png') });

        await page.getByLabel('Payment method').selectOption('cash');
        assert.match(await revenue.textContent(), /PKR 10,0002 transactions/);
        await page.getByLabel('Payment method').selectOption('all');
        await page.getByLabel('Report scope').selectOption('event:e1');
        assert.match(await summary.textContent(), /^Spring Bazaar/);
        assert.match(await revenue.textContent(), /PKR 4,0001 transactions/);
        await page.getByLabel('Report scope').selectOption('all');
        await page.getByLabel('Starting date').fill('2026-06-02');
        assert.match(await revenue.textContent(), /PKR 12,0002 transactions/);

        const [download] = await Promise.all([
          page.waitForEvent('download'),
          page.getByRole('button', { name: 'Export detailed report' }).click(),
        ]);
        assert.equal(download.suggestedFilename(), 'Stallwise-detailed-report-2026-06-02-to-2026-06-15.csv');
        const file = join(folder, download.suggestedFilename());
        await download.saveAs(file);
        const text = readFileSync(file, 'utf8');
        assert.ok(text.startsWith('STALLWISE DETAILED REPORT\nGenerated,'), text.slice(0, 80));
        assert.ok(text.includes('\nPeriod,2026-06-02,to,2026-06-15\nScope,All sales and events\n'));
        assert.ok(!text.endsWith('\n') && text.charCodeAt(0) !== 0xfeff);
      },
      { path: '/reports', now: '2026-06-15T05:30:00.000Z', timezoneId: 'Asia/Karachi', ...signedInStorage({ data: { events, sales } }) },
    );
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});
