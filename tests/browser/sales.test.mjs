import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { screenshotPath, signedInStorage, withPage } from './harness.mjs';

const now = '2026-06-15T05:30:00.000Z';
const sale = (local_id, sale_time, fields = {}) => ({
  local_id,
  event_local_id: null,
  sale_time,
  payment_method: 'cash',
  customer_name: null,
  customer_instagram: null,
  customer_phone: null,
  subtotal_cents: 0,
  discount_cents: 0,
  total_cents: 0,
  total_cost_cents: 0,
  profit_cents: 0,
  ...fields,
});
const line = (local_id, sale_local_id, item_name, quantity, price_cents, total_cents, category = null) => ({
  local_id, sale_local_id, product_local_id: null, item_name, category, quantity, price_cents, cost_cents: 0, total_cents, cost_total_cents: 0, profit_cents: 0,
});
const events = [
  { local_id: 'e1', event_name: 'Spring Bazaar', location: 'Lahore', status: 'completed', starts_at: '2026-06-01T05:00:00.000Z', total_revenue_cents: 0, total_discount_cents: 0, transactions_count: 0, items_sold_count: 0 },
];
const sales = [
  // 23:30 UTC on the 14th is already the 15th in Karachi.
  sale('a1b2c3d4-0000-4000-8000-000000000001', '2026-06-14T23:30:00.000Z', {
    event_local_id: 'e1', payment_method: 'bank', customer_name: 'Ayesha Khan', customer_instagram: '@ayesha',
    subtotal_cents: 730000, discount_cents: 100000, total_cents: 630000, profit_cents: 300000,
  }),
  sale('ffee0011-0000-4000-8000-000000000002', '2026-06-10T09:00:00.000Z', { customer_name: '=HYPERLINK("x")', subtotal_cents: 120000, total_cents: 120000, profit_cents: 50000 }),
];
const saleItems = [
  line('i1', sales[0].local_id, 'Moonstone bracelet', 2, 250000, 431507, 'Bracelets'),
  line('i2', sales[0].local_id, 'Silver ring', 1, 180000, 155342, 'Rings'),
  line('i3', sales[0].local_id, 'Gift wrap', 2, 25000, 43151),
  line('i4', sales[1].local_id, 'Tote bag', 1, 120000, 120000, 'Bags'),
];
const branding = {
  business_name: 'Lahore Craft Studio', tagline: 'Handmade in Lahore', primary_color: '#7C3AED', accent_color: '#0EA5E9',
  instagram_handle: '@lahorecraft', website_url: '', receipt_footer_message: 'Thank you for shopping local!', logo_removed: false, logo_url: null,
};
const seeded = signedInStorage({ data: { events, sales, sale_items: saleItems, branding } });

async function saveDownload(download, folder) {
  const file = join(folder, download.suggestedFilename());
  await download.saveAs(file);
  return file;
}

test('history in Karachi time, a receipt PDF loaded on demand, the sales export and a void', async () => {
  const folder = mkdtempSync(join(tmpdir(), 'stallwise-sales-'));
  try {
    await withPage(
      async (page) => {
        const scripts = [];
        page.on('request', (request) => scripts.push(request.url()));
        await page.getByRole('heading', { level: 1, name: 'Sales history' }).waitFor();
        const rows = page.locator('.data-table tbody tr');
        assert.equal(await rows.count(), 2);
        await page.screenshot({ path: screenshotPath('sales.png') });
        assert.match(await rows.nth(0).textContent(), /#A1B2C3D415-Jun-2026, 4:30 am.*Spring Bazaar.*Ayesha Khan@ayesha.*bank5PKR 6,300PKR 3,000/i);
        assert.match(await page.locator('.sales-summary').textContent(), /PKR 7,5002 transactions.*PKR 3,500.*Items sold6/);

        await page.getByRole('button', { name: 'Business', exact: true }).click();
        assert.equal(await rows.count(), 1);
        await page.getByRole('button', { name: 'All sales' }).click();
        await page.getByPlaceholder('Search customer or event…').fill('spring');
        assert.equal(await rows.count(), 1);
        await page.getByPlaceholder('Search customer or event…').fill('');

        // The sales file: every sale, people's text guarded against formulas.
        const [csv] = await Promise.all([page.waitForEvent('download'), page.getByRole('button', { name: 'Export CSV' }).click()]);
        assert.equal(csv.suggestedFilename(), 'Stallwise-sales-2026-06-15.csv');
        const text = readFileSync(await saveDownload(csv, folder), 'utf8');
        assert.equal(
          text,
          [
            'Date,Context,Payment,Customer,Subtotal (PKR),Discount (PKR),Total (PKR),Profit (PKR)',
            '2026-06-14T23:30:00.000Z,Spring Bazaar,bank,Ayesha Khan,7300.00,1000.00,6300.00,3000.00',
            `2026-06-10T09:00:00.000Z,Business,cash,"'=HYPERLINK(""x"")",1200.00,0.00,1200.00,500.00`,
          ].join('\n'),
        );

        await page.getByRole('button', { name: 'View sale #A1B2C3D4' }).click();
        const view = page.getByRole('dialog', { name: 'Sale #A1B2C3D4' });
        assert.match(await view.textContent(), /15-Jun-2026, 4:30 am · Spring Bazaar/i);
        assert.ok(!scripts.some((url) => /jspdf/i.test(url)), 'the PDF library is not part of the start-up script');
        const [pdf] = await Promise.all([page.waitForEvent('download'), view.getByRole('button', { name: 'Save PDF receipt' }).click()]);
        assert.equal(pdf.suggestedFilename(), 'Stallwise-receipt-A1B2C3D4.pdf');
        await view.getByText('Receipt PDF saved and ready to share.').waitFor();
        assert.ok(scripts.some((url) => /jspdf/i.test(url)), 'the PDF library is fetched for the first receipt');
        const pdfFile = await saveDownload(pdf, folder);
        const words = execFileSync('pdftotext', ['-layout', pdfFile, '-'], { encoding: 'utf8' });
        for (const expected of ['Lahore Craft Studio', 'RECEIPT', '#A1B2C3D4', '15/06/2026, 4:30:00 am', 'Spring Bazaar', 'Bank', '@ayesha', 'Moonstone bracelet', '- PKR 1,000', 'PKR 6,300', 'Thank you for shopping local!', 'Created with Stallwise']) {
          assert.ok(words.includes(expected), `receipt lacks "${expected}":\n${words}`);
        }
        execFileSync('pdftoppm', ['-png', '-r', '80', '-singlefile', pdfFile, screenshotPath('receipt').replace(/\.png$/, '')]);
        await page.screenshot({ path: screenshotPath('sales-receipt-view.png') });

        await view.getByRole('button', { name: 'Void sale' }).click();
        await view.waitFor({ state: 'detached' });
        assert.equal(await rows.count(), 1);
        const cache = await page.evaluate(() => JSON.parse(window.localStorage.getItem('stallwise-preview-cache')));
        assert.deepEqual(cache.data.sales.map((kept) => kept.local_id), [sales[1].local_id]);
        assert.deepEqual(
          cache.pending.at(-1).sync_operations.map((operation) => [operation.entity_type, operation.local_id]),
          [['sale_item', 'i1'], ['sale_item', 'i2'], ['sale_item', 'i3'], ['sale', sales[0].local_id]],
        );
      },
      { path: '/sales', now, timezoneId: 'Asia/Karachi', ...seeded },
    );
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});
