import { test } from 'node:test';
import assert from 'node:assert/strict';
import { shootFromTop, signedInStorage, withPage } from './harness.mjs';

const shoot = shootFromTop;

const now = '2026-06-15T05:30:00.000Z';
const cacheOf = (page) => page.evaluate(() => JSON.parse(window.localStorage.getItem('stallwise-preview-cache')));
const pendingCount = (page, count) =>
  page.waitForFunction((n) => JSON.parse(window.localStorage.getItem('stallwise-preview-cache')).pending.length === n, count);

test('add a product with opening stock, then remove some of it', async () => {
  await withPage(
    async (page) => {
      await page.getByText('Build your inventory').waitFor();
      await page.locator('.page-actions').getByRole('button', { name: 'Add product' }).click();
      const dialog = page.getByRole('dialog', { name: 'Add a product' });
      await dialog.getByPlaceholder('e.g. Moonstone bracelet').fill('Moonstone bracelet');
      await dialog.getByPlaceholder('Accessories').fill('Bracelets');
      await dialog.getByRole('textbox', { name: /Selling price/ }).fill('2500');
      await dialog.getByRole('textbox', { name: /Making cost/ }).fill('900.5');
      await dialog.getByRole('spinbutton', { name: 'Opening stock' }).fill('12');
      await shoot(page, 'inventory-product-dialog');
      await dialog.getByRole('button', { name: 'Add product' }).click();
      await dialog.waitFor({ state: 'detached' });

      const row = page.locator('.inventory-table tbody tr');
      assert.match(await row.textContent(), /Moonstone bracelet.*Bracelets.*12.*threshold 5.*PKR 2,500.*PKR 901.*In stock/);
      await pendingCount(page, 1);
      const added = (await cacheOf(page)).pending[0];
      const [product] = added.products;
      assert.equal(product.price_cents, 250000);
      assert.equal(product.cost_cents, 90050);
      assert.equal(product.current_stock, 12);
      assert.equal(added.categories[0].name, 'Bracelets');
      assert.equal(added.stock_adjustments[0].quantity_change, 12);
      assert.equal(added.stock_adjustments[0].reason, 'Opening stock');

      await page.clock.setFixedTime(new Date('2026-06-15T05:45:00.000Z'));
      await page.getByRole('button', { name: 'Manage stock of Moonstone bracelet' }).click();
      const stock = page.getByRole('dialog', { name: 'Manage Moonstone bracelet' });
      await stock.getByRole('button', { name: 'Remove stock' }).click();
      await stock.getByRole('spinbutton', { name: 'Quantity' }).fill('2');
      await stock.getByPlaceholder('Damage, correction, personal use…').fill('Damaged clasp');
      await stock.getByRole('button', { name: 'Save adjustment' }).click();
      await stock.waitFor({ state: 'detached' });
      await pendingCount(page, 2);
      const cache = await cacheOf(page);
      assert.deepEqual(Object.keys(cache.pending[1]), ['stock_adjustments']);
      assert.equal(cache.pending[1].stock_adjustments[0].quantity_change, -2);
      assert.equal(cache.pending[1].stock_adjustments[0].reason, 'Damaged clasp');
      assert.equal(cache.data.products[0].current_stock, 10);
      assert.match(await row.textContent(), /10.*threshold 5/);

      // The history lists the newest movement first.
      await page.getByRole('button', { name: 'Manage stock of Moonstone bracelet' }).click();
      const history = stock.locator('.stock-history p strong');
      assert.deepEqual(await history.allTextContents(), ['Damaged clasp', 'Opening stock']);
      await shoot(page, 'inventory-stock-dialog');
      await stock.getByRole('button', { name: 'Cancel' }).click();
      await shoot(page, 'inventory');
    },
    { path: '/inventory', now, ...signedInStorage() },
  );
});
