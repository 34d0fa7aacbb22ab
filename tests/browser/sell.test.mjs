import { test } from 'node:test';
import assert from 'node:assert/strict';
import { shootFromTop, signedInStorage, withPage } from './harness.mjs';

const shoot = shootFromTop;

const now = '2026-06-15T05:30:00.000Z';
const product = (local_id, name, category, price_cents, cost_cents, current_stock, track_stock = true) => ({
  local_id, name, category, price_cents, cost_cents, active: true, sort_order: 0, track_stock, low_stock_at: 5, current_stock, updated_at: now,
});
const products = [
  product('p1', 'Moonstone bracelet', 'Bracelets', 250000, 90000, 14),
  product('p2', 'Silver ring', 'Rings', 180000, 60000, 1),
  product('p3', 'Tote bag', 'Bags', 120000, 50000, 0),
  product('p4', 'Sticker sheet', null, 20000, 5000, null, false),
];
const tile = (page, name) => page.locator('.product-picker > button', { has: page.locator('strong', { hasText: name }) });

test('sell with a discount and a custom item; Enter in the dialog never saves the sale', async () => {
  await withPage(
    async (page) => {
      await page.getByRole('heading', { level: 1, name: 'Make a sale' }).waitFor();
      assert.equal(await tile(page, 'Tote bag').isDisabled(), true);
      await tile(page, 'Moonstone bracelet').click();
      await tile(page, 'Moonstone bracelet').click();
      await tile(page, 'Silver ring').click();
      await tile(page, 'Silver ring').click();
      assert.equal(await page.locator('.cart-count').textContent(), '3');

      await page.locator('.catalog-head').getByRole('button', { name: 'Custom item' }).click();
      const custom = page.getByRole('dialog', { name: 'Add a custom item' });
      await custom.getByPlaceholder('e.g. Custom charm set').fill('Gift wrap');
      await custom.getByRole('textbox', { name: /Selling price/ }).fill('250');
      await custom.getByRole('textbox', { name: /Making cost/ }).fill('100');
      await custom.getByRole('spinbutton', { name: 'Quantity' }).fill('2');
      await custom.getByRole('spinbutton', { name: 'Quantity' }).press('Enter');
      await custom.waitFor({ state: 'detached' });
      assert.equal(await page.locator('.cart-item').count(), 3);

      await page.locator('.cart-options').getByPlaceholder('0').fill('1000');
      await page.getByRole('button', { name: 'Bank' }).click();
      await page.locator('.customer-toggle').click();
      await page.getByPlaceholder('Full name').fill('Ayesha Khan');
      await page.getByPlaceholder('@customer').fill('@ayesha');
      await page.getByRole('button', { name: 'Done' }).click();
      const totals = await page.locator('.cart-totals').textContent();
      assert.match(totals, /Subtotal.*PKR 7,300.*Discount.*− PKR 1,000.*Total.*PKR 6,300/);
      await shoot(page, 'sell');
      let cache = await page.evaluate(() => JSON.parse(window.localStorage.getItem('stallwise-preview-cache')));
      assert.equal(cache.pending.length, 0);

      await page.getByRole('button', { name: /Save business sale/ }).click();
      const notice = page.locator('.success-notice');
      await notice.waitFor();
      cache = await page.evaluate(() => JSON.parse(window.localStorage.getItem('stallwise-preview-cache')));
      assert.equal(cache.pending.length, 1);
      const [sale] = cache.pending[0].sales;
      assert.match(await notice.textContent(), new RegExp(`Sale ${sale.local_id.slice(0, 8).toUpperCase()} saved and queued for cloud sync.`));
      assert.equal(sale.event_local_id, null);
      assert.equal(sale.payment_method, 'bank');
      assert.equal(sale.subtotal_cents, 730000);
      assert.equal(sale.discount_cents, 100000);
      assert.equal(sale.total_cents, 630000);
      assert.equal(sale.customer_name, 'Ayesha Khan');
      assert.equal(sale.customer_instagram, '@ayesha');
      assert.equal(sale.customer_phone, null);
      const items = cache.pending[0].sale_items;
      assert.deepEqual(items.map((item) => [item.item_name, item.quantity, item.product_local_id]), [
        ['Moonstone bracelet', 2, 'p1'],
        ['Silver ring', 1, 'p2'],
        ['Gift wrap', 2, null],
      ]);
      assert.deepEqual(cache.data.products.map((entry) => entry.current_stock), [12, 0, 0, null]);

      // The cart is reset; Bank stays chosen; the ring is now out of stock.
      await page.getByText('Your cart is empty').waitFor();
      assert.equal(await page.locator('.cart-options').getByPlaceholder('0').inputValue(), '');
      assert.match(await page.getByRole('button', { name: 'Bank' }).getAttribute('class'), /active/);
      assert.equal(await tile(page, 'Silver ring').isDisabled(), true);
    },
    { path: '/sell', now, ...signedInStorage({ data: { products } }) },
  );
});

test('Enter in the search box saves only once the cart holds lines', async () => {
  await withPage(
    async (page) => {
      const search = page.getByPlaceholder('Search your inventory…');
      await search.waitFor();
      await search.press('Enter');
      await tile(page, 'Sticker sheet').click();
      await search.fill('sticker');
      await search.press('Enter');
      await page.locator('.success-notice').waitFor();
      const cache = await page.evaluate(() => JSON.parse(window.localStorage.getItem('stallwise-preview-cache')));
      assert.equal(cache.pending.length, 1);
      assert.equal(cache.pending[0].sales[0].total_cents, 20000);
    },
    { path: '/sell', now, ...signedInStorage({ data: { products } }) },
  );
});
