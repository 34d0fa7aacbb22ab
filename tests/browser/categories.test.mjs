import { test } from 'node:test';
import assert from 'node:assert/strict';
import { shootFromTop, signedInStorage, withPage } from './harness.mjs';

const shoot = shootFromTop;

const now = '2026-06-15T05:30:00.000Z';
const rings = { local_id: 'c1', name: 'Rings', active: true, sort_order: 0 };
const ring = {
  local_id: 'p1', name: 'Silver ring', category: 'rings', price_cents: 100000, cost_cents: 40000, active: true,
  sort_order: 0, track_stock: true, low_stock_at: 5, current_stock: 4, updated_at: now,
};

test('add a category, delete it after confirming; a category in use is refused', async () => {
  await withPage(
    async (page) => {
      await page.getByRole('heading', { level: 1, name: 'Categories' }).waitFor();
      await page.getByPlaceholder('e.g. Accessories').fill('Accessories');
      await page.getByRole('button', { name: 'Add category' }).click();
      const added = page.locator('.category-row', { hasText: 'Accessories' });
      await added.waitFor();
      assert.match(await added.textContent(), /0 products · Active/);
      assert.equal(await page.getByPlaceholder('e.g. Accessories').inputValue(), '');
      await shoot(page, 'categories');

      const prompts = [];
      page.on('dialog', (prompt) => {
        prompts.push(prompt.message());
        void prompt.accept();
      });
      await added.getByTitle('Delete').click();
      await added.waitFor({ state: 'detached' });

      await page.locator('.category-row', { hasText: 'Rings' }).getByTitle('Delete').click();
      await page.getByText('Move products out of this category before deleting it.').waitFor();
      assert.deepEqual(prompts, ['Delete Accessories?', 'Delete Rings?']);

      const cache = await page.evaluate(() => JSON.parse(window.localStorage.getItem('stallwise-preview-cache')));
      assert.equal(cache.pending.length, 2);
      const [category] = cache.pending[0].categories;
      assert.equal(category.name, 'Accessories');
      assert.deepEqual(cache.pending[1].sync_operations.map(({ entity_type, local_id, operation }) => [entity_type, local_id, operation]), [
        ['category', category.local_id, 'delete'],
      ]);
      assert.deepEqual(cache.data.categories.map((entry) => entry.name), ['Rings']);
    },
    { path: '/categories', now, ...signedInStorage({ data: { categories: [rings], products: [ring] } }) },
  );
});
