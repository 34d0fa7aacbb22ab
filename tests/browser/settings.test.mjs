import { test } from 'node:test';
import assert from 'node:assert/strict';
import { screenshotPath, signedInStorage, withPage } from './harness.mjs';

const waiting = [{ categories: [{ local_id: 'c1', name: 'Rings', active: true, sort_order: 0 }] }];

test('settings: account rows, help links in a new tab, guarded sign-out', async () => {
  await withPage(
    async (page) => {
      // The trusted site is never reached from a test: answer it locally.
      await page.context().route('https://stallwise.app/**', (route) => route.fulfill({ status: 200, contentType: 'text/html', body: 'ok' }));
      await page.getByRole('heading', { level: 1, name: 'Settings' }).waitFor();
      assert.deepEqual(await page.locator('.settings-fields > div').allTextContents(), [
        'Business nameLahore Craft Studio',
        'Contact nameAyesha',
        'Emailayesha@lahorecraft.pk',
      ]);
      await page.screenshot({ path: screenshotPath('settings.png') });

      const [tab] = await Promise.all([page.waitForEvent('popup'), page.getByRole('link', { name: 'Terms & Conditions' }).click()]);
      assert.equal(tab.url(), 'https://stallwise.app/terms-and-conditions');
      assert.equal(new URL(page.url()).pathname, '/settings');
      await tab.close();

      // One change still waits (the cloud cannot be reached in preview): the
      // first click is refused with the count, the second discards it.
      const signOut = page.getByRole('button', { name: 'Sign out of Stallwise' });
      await signOut.click();
      const refusal = page.locator('.danger-section [role="alert"]');
      await refusal.waitFor();
      assert.match(await refusal.textContent(), /^1 change has not reached Stallwise Cloud yet\. Sign out again to discard them\.$/);
      await signOut.click();
      await page.getByRole('button', { name: /Sign in/ }).waitFor();
      assert.equal(new URL(page.url()).pathname, '/settings');
      const cache = await page.evaluate(() => JSON.parse(window.localStorage.getItem('stallwise-preview-cache')));
      assert.deepEqual([cache.pending.length, cache.vendor], [0, null]);
    },
    { path: '/settings', now: '2026-06-15T05:30:00.000Z', ...signedInStorage({ pending: waiting }) },
  );
});
