import { test } from 'node:test';
import assert from 'node:assert/strict';
import { screenshotPath, signedInStorage, withPage } from './harness.mjs';

// A data address keeps the logo preview off the network.
const logo = 'data:image/svg+xml,' + encodeURIComponent('<svg xmlns="http://www.w3.org/2000/svg" width="80" height="80"><rect width="80" height="80" rx="18" fill="#7c3aed"/></svg>');
const branding = {
  business_name: 'Lahore Craft Studio', tagline: 'Handmade in Lahore', primary_color: '#5B5CFF', accent_color: '#13B8FF',
  instagram_handle: '@lahorecraft', website_url: '', receipt_footer_message: 'Thank you for your purchase!', logo_removed: false, logo_url: logo,
};

test('branding: browser checks, a save that says it stayed on this PC, logo removal refused in preview', async () => {
  await withPage(
    async (page) => {
      await page.getByRole('heading', { level: 1, name: 'Branding' }).waitFor();
      const save = page.getByRole('button', { name: 'Save branding' });
      const primary = page.getByRole('textbox', { name: 'Primary color', exact: true });
      const website = page.getByRole('textbox', { name: 'Website' });
      const pending = () => page.evaluate(() => JSON.parse(window.localStorage.getItem('stallwise-preview-cache')).pending.length);
      await page.screenshot({ path: screenshotPath('branding.png') });

      // Five hex digits: the picker shows black and Enter does not save.
      await primary.fill('#7C3AE');
      assert.equal(await page.getByLabel('Primary color picker').inputValue(), '#000000');
      await primary.press('Enter');
      await website.fill('not a site');
      await primary.fill('#7C3AED');
      assert.equal(await page.getByLabel('Primary color picker').inputValue(), '#7c3aed');
      await save.click();
      assert.equal(await website.evaluate((input) => input.validity.typeMismatch), true);
      assert.equal(await pending(), 0);

      await website.fill('');
      await page.getByRole('textbox', { name: 'Tagline' }).fill('Made by hand');
      await page.getByRole('textbox', { name: 'Tagline' }).press('Enter');
      // Preview mode cannot reach the cloud, so the change waits in the queue.
      await page.getByText('Branding saved on this PC. It will reach Stallwise Cloud at the next sync.').waitFor();
      assert.equal(await pending(), 1);
      const saved = await page.evaluate(() => JSON.parse(window.localStorage.getItem('stallwise-preview-cache')).data.branding);
      assert.deepEqual([saved.primary_color, saved.tagline, saved.logo_url], ['#7C3AED', 'Made by hand', branding.logo_url]);
      assert.equal(await page.locator('.app-shell').evaluate((shell) => shell.style.getPropertyValue('--brand-primary')), '#7C3AED');

      // Choosing a logo in preview resolves with nothing: no notice at all.
      await page.getByRole('button', { name: 'Choose logo' }).click();
      await page.locator('.success-notice').waitFor({ state: 'detached' });
      assert.equal(await page.getByRole('alert').count(), 0);

      page.once('dialog', (dialog) => dialog.dismiss());
      await page.getByRole('button', { name: 'Remove' }).click();
      assert.equal(await page.getByRole('alert').count(), 0);
      page.once('dialog', (dialog) => {
        assert.equal(dialog.message(), 'Remove the business logo from Stallwise?');
        return dialog.accept();
      });
      await page.getByRole('button', { name: 'Remove' }).click();
      await page.getByRole('alert').getByText('Cloud access is available in the installed desktop app.').waitFor();
      await page.getByRole('img', { name: 'Business logo' }).waitFor();
    },
    { path: '/branding', now: '2026-06-15T05:30:00.000Z', ...signedInStorage({ data: { branding } }) },
  );
});
