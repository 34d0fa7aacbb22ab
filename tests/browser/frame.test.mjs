import { test } from 'node:test';
import assert from 'node:assert/strict';
import { screenshotPath, signedInStorage, withPage } from './harness.mjs';

const shell = (page) => page.waitForSelector('.app-shell');
const pathOf = (page) => page.evaluate(() => window.location.pathname);
const activeLabel = (page) => page.locator('.sidebar nav a.active span').first().textContent();

test('start-up on /index.html ends on "/" without a history entry to go back to', async () => {
  await withPage(
    async (page) => {
      await shell(page);
      assert.equal(await pathOf(page), '/');
      assert.equal(await activeLabel(page), 'Dashboard');
      await page.goBack();
      assert.notEqual(await page.evaluate(() => window.location.pathname), '/index.html');
    },
    { path: '/index.html', ...signedInStorage() },
  );
});

test('sidebar links, back and forward, and paths that are no route', async () => {
  await withPage(
    async (page) => {
      await shell(page);
      await page.click('.sidebar nav a[href="/inventory"]');
      await page.click('.sidebar nav a[href="/sync"]');
      assert.equal(await pathOf(page), '/sync');
      assert.equal(await activeLabel(page), 'Sync');
      await page.getByRole('heading', { name: 'Sync & restore' }).waitFor();

      await page.goBack();
      assert.equal(await pathOf(page), '/inventory');
      assert.equal(await activeLabel(page), 'Inventory');
      await page.goForward();
      await page.getByRole('heading', { name: 'Sync & restore' }).waitFor();

      // A link to the current path adds no entry.
      const before = await page.evaluate(() => window.history.length);
      await page.click('.sidebar nav a[href="/sync"]');
      assert.equal(await page.evaluate(() => window.history.length), before);

      for (const path of ['/sell/', '/Sell', '/sales/x']) {
        await page.evaluate((to) => {
          window.history.pushState({}, '', to);
          window.dispatchEvent(new PopStateEvent('popstate'));
        }, path);
        await page.waitForFunction(() => window.location.pathname === '/');
        assert.equal(await activeLabel(page), 'Dashboard', path);
      }
    },
    { path: '/', ...signedInStorage() },
  );
});

test('below 1050 px the sidebar is a drawer; above it stands in place', async () => {
  await withPage(
    async (page) => {
      await shell(page);
      const sidebarLeft = () => page.locator('.sidebar').evaluate((el) => el.getBoundingClientRect().right);
      assert.ok((await sidebarLeft()) <= 0, 'drawer starts out of view');
      assert.ok(await page.locator('.menu-button').isVisible());

      await page.click('.menu-button');
      await page.waitForFunction(() => document.querySelector('.sidebar').getBoundingClientRect().left >= 0);
      assert.ok(await page.locator('.sidebar-scrim').isVisible());

      await page.click('.sidebar nav a[href="/reports"]');
      assert.equal(await pathOf(page), '/reports');
      assert.equal(await page.locator('.sidebar-scrim').count(), 0);
      await page.waitForFunction(() => document.querySelector('.sidebar').getBoundingClientRect().right <= 0);

      await page.setViewportSize({ width: 1051, height: 800 });
      await page.waitForFunction(() => document.querySelector('.sidebar').getBoundingClientRect().left >= 0);
      assert.equal(await page.locator('.menu-button').isVisible(), false);
    },
    { viewport: { width: 1000, height: 800 }, ...signedInStorage() },
  );
});

test('account menu: stays open across screens; a refused sign-out is explained and then confirmed', async () => {
  const pending = [{ categories: [{ local_id: 'c1', name: 'Mugs', active: true, sort_order: 0 }] }];
  await withPage(
    async (page) => {
      await shell(page);
      assert.equal(await page.locator('.nav-count').textContent(), '1');
      assert.equal(await page.locator('.cloud-card span').textContent(), '1 pending');

      await page.click('.account-pill');
      await page.getByText('ayesha@lahorecraft.pk').waitFor();
      await page.click('.sidebar nav a[href="/expenses"]');
      await page.click('.content');
      assert.ok(await page.locator('.account-dropdown').isVisible());

      await page.click('.account-dropdown button');
      const notice = page.locator('.account-notice');
      await notice.waitFor();
      assert.match(await notice.textContent(), /1 change has not reached Stallwise Cloud yet/);

      await page.click('.account-dropdown button');
      await page.locator('.login-screen').waitFor();
      // The router keeps the path for the next sign-in.
      assert.equal(await pathOf(page), '/expenses');
      const cache = await page.evaluate(() => JSON.parse(window.localStorage.getItem('stallwise-preview-cache')));
      assert.deepEqual(cache.pending, []);
    },
    signedInStorage({ pending }),
  );
});

test('sign-in screen in preview: browser checks first, then the cloud refusal inline', async () => {
  await withPage(async (page) => {
    await page.locator('.login-screen').waitFor();
    await page.screenshot({ path: screenshotPath('sign-in.png') });
    await page.fill('input[type=email]', 'not an address');
    await page.fill('input[autocomplete=current-password]', 'secret');
    await page.click('.login-submit');
    assert.equal(await page.locator('.error-notice').count(), 0);
    assert.equal(await page.locator('input[type=email]').evaluate((el) => el.validity.valid), false);

    await page.fill('input[type=email]', 'ayesha@lahorecraft.pk');
    await page.click('.login-submit');
    await page.locator('.error-notice').waitFor();
    assert.equal(
      await page.locator('.error-notice').textContent(),
      'Cloud access is available in the installed desktop app.',
    );
    assert.equal(await page.inputValue('input[autocomplete=current-password]'), 'secret');
  });
});

test('the frame at the main window size', async () => {
  const { storage, session } = signedInStorage({
    lastSyncedAt: '2026-12-12T09:30:00.000Z',
  });
  await withPage(
    async (page) => {
      await shell(page);
      await page.click('.account-pill');
      await page.locator('.account-dropdown').waitFor();
      // Let the chevron finish turning before the picture.
      await page.waitForFunction(
        () => getComputedStyle(document.querySelector('.account-chevron')).transform === 'matrix(-1, 0, 0, -1, 0, 0)',
      );
      await page.screenshot({ path: screenshotPath('frame.png') });
      await page.click('.sidebar nav a[href="/sync"]');
      await page.getByRole('heading', { name: 'Sync & restore' }).waitFor();
      await page.click('.account-pill');
      await page.screenshot({ path: screenshotPath('sync.png') });
    },
    { storage, session, now: '2026-12-12T10:00:00.000Z' },
  );
});
