import { test } from 'node:test';
import assert from 'node:assert/strict';
import { signedInStorage, withPage } from './harness.mjs';

const css = (page, selector, properties) =>
  page.locator(selector).first().evaluate((el, names) => {
    const style = getComputedStyle(el);
    return Object.fromEntries(names.map((name) => [name, style.getPropertyValue(name)]));
  }, properties);

const branded = signedInStorage({
  data: {
    branding: {
      business_name: 'Kiln & Co',
      tagline: '',
      primary_color: '#5B5CFF',
      accent_color: '#13B8FF',
      instagram_handle: '',
      website_url: '',
      receipt_footer_message: '',
      logo_removed: false,
      logo_url: null,
    },
  },
});

test('key rules of the frame at the main window size', async () => {
  await withPage(
    async (page) => {
      await page.waitForSelector('.app-shell');
      const body = await css(page, 'body', ['background-color', 'color', 'font-family', 'font-size', 'overflow']);
      assert.equal(body['background-color'], 'rgb(11, 8, 18)');
      assert.equal(body.color, 'rgb(247, 246, 251)');
      assert.match(body['font-family'], /^"Segoe UI Variable Text", "Segoe UI Variable", "Segoe UI", system-ui, sans-serif$/);
      assert.equal(body['font-size'], '15px');
      assert.equal(body.overflow, 'hidden');

      assert.equal((await css(page, '.sidebar', ['width'])).width, '270px');
      const link = await css(page, '.sidebar nav a:not(.active)', ['height', 'color', 'font-size', 'border-radius', 'font-weight']);
      assert.deepEqual(link, { height: '49px', color: 'rgb(170, 164, 181)', 'font-size': '15px', 'border-radius': '14px', 'font-weight': '400' });

      // The branding's colours reach the frame: active entry marker, its icon and the avatar.
      const marker = await page
        .locator('.sidebar nav a.active')
        .evaluate((el) => getComputedStyle(el, '::before').backgroundColor);
      assert.equal(marker, 'rgb(91, 92, 255)');
      assert.equal((await css(page, '.sidebar nav a.active svg', ['color'])).color, 'rgb(19, 184, 255)');
      const avatar = await css(page, '.avatar', ['background-image']);
      assert.match(avatar['background-image'], /rgb\(91, 92, 255\).*rgb\(19, 184, 255\)/);

      const pill = await css(page, '.sync-pill', ['font-size', 'border-radius', 'padding']);
      assert.deepEqual(pill, { 'font-size': '13px', 'border-radius': '9px', padding: '9px 12px' });
      // Preview mode cannot reach the cloud, so the pill shows the error tone.
      assert.equal((await css(page, '.sync-pill > svg:first-child', ['color'])).color, 'rgb(251, 191, 36)');
      assert.equal((await css(page, '.sync-refresh', ['opacity'])).opacity, '0');
      assert.equal((await css(page, '.menu-button', ['display'])).display, 'none');
    },
    branded,
  );
});

test('breakpoints: 1250 px narrows the sidebar; 760 px hides the pill text and account name', async () => {
  await withPage(
    async (page) => {
      await page.waitForSelector('.app-shell');
      assert.equal((await css(page, '.sidebar', ['width'])).width, '252px');
      assert.equal((await css(page, '.content', ['padding'])).padding, '38px 30px 60px');
      await page.setViewportSize({ width: 1251, height: 900 });
      assert.equal((await css(page, '.sidebar', ['width'])).width, '270px');

      await page.setViewportSize({ width: 760, height: 900 });
      for (const selector of ['.sync-pill > span', '.account-pill > span:not(.avatar)', '.account-chevron', '.top-divider']) {
        assert.equal((await css(page, selector, ['display'])).display, 'none', selector);
      }
      assert.equal((await css(page, '.avatar', ['display'])).display, 'grid');
    },
    { viewport: { width: 1250, height: 900 }, ...signedInStorage() },
  );
});

test('compact sidebar only for short windows wider than 760 px', async () => {
  await withPage(
    async (page) => {
      await page.waitForSelector('.app-shell');
      assert.equal((await css(page, '.sidebar nav a', ['height'])).height, '42px');
      assert.equal((await css(page, '.brand-logo', ['width'])).width, '154px');
    },
    { viewport: { width: 1200, height: 800 }, ...signedInStorage() },
  );
});

test('outside the frame the defaults apply; reduced motion keeps spinners turning', async () => {
  await withPage(
    async (page) => {
      await page.locator('.login-screen').waitFor();
      const submit = await css(page, '.login-submit', ['background-image']);
      assert.match(submit['background-image'], /rgb\(139, 92, 246\).*rgb\(56, 189, 248\)/);
      await page.focus('.login-submit');
      await page.keyboard.press('Shift+Tab');
      await page.keyboard.press('Tab');
      // Buttons transition every property, the outline included: wait for it to settle.
      // Colour, width and offset each settle on their own, so wait for all three.
      await page.waitForFunction(() => {
        const style = getComputedStyle(document.activeElement);
        return style.outlineColor === 'rgb(56, 189, 248)' && style.outlineWidth === '2px' && style.outlineOffset === '2px';
      });
      const focus = await css(page, '.login-submit', ['outline-color', 'outline-width', 'outline-offset']);
      assert.deepEqual(focus, { 'outline-color': 'rgb(56, 189, 248)', 'outline-width': '2px', 'outline-offset': '2px' });

      const spin = await page.evaluate(() => {
        const probe = document.createElement('span');
        probe.className = 'spin';
        document.body.append(probe);
        return getComputedStyle(probe).animationName;
      });
      assert.equal(spin, 'spin');
    },
    { reducedMotion: 'reduce' },
  );
});
