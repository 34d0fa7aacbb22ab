// Computed styles of each screen family at its breakpoints: a table of
// screens, each with the viewports to visit (widest first) and, per viewport,
// the rows to compare. Values are what the browser computes, not pixels of a
// picture, so a rule lost to a later section or a wrong bound shows up here.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { withPage } from './harness.mjs';
import { showcase } from './showcase.mjs';

const mint = 'rgb(52, 211, 153)';
const rose = 'rgb(251, 113, 133)';
const purple = 'rgb(139, 92, 246)';
const purple2 = 'rgb(167, 139, 250)';

/** Computed values of `selector` (optionally "selector::before"); the extra
 *  names `tracks` and `first-track` give the grid's column count and the
 *  width of its first column. */
async function computed(page, selector, names) {
  const [element, pseudo] = selector.split(/(?=::(?:before|after)$)/);
  const target = page.locator(element).first();
  await target.waitFor({ state: 'attached' });
  return target.evaluate(
    (el, { names: wanted, pseudo: which }) => {
      const style = getComputedStyle(el, which ?? null);
      return Object.fromEntries(
        wanted.map((name) => [
          name,
          name === 'tracks'
            ? style.gridTemplateColumns.split(' ').filter(Boolean).length
            : name === 'first-track'
              ? style.gridTemplateColumns.split(' ')[0]
              : style.getPropertyValue(name),
        ]),
      );
    },
    { names, pseudo },
  );
}

async function expectRows(page, rows, where) {
  for (const [selector, expected] of rows) {
    const actual = await computed(page, selector, Object.keys(expected));
    assert.deepEqual(actual, expected, `${selector} at ${where}`);
  }
}

const box = (page, selector) => page.locator(selector).first().evaluate((el) => el.getBoundingClientRect().toJSON());

const families = [
  {
    name: 'sign-in',
    path: '/',
    options: {},
    ready: '.login-screen',
    at: [
      [1440, 900, [
        ['.login-screen', { tracks: 2, 'background-color': 'rgb(10, 9, 16)', overflow: 'hidden' }],
        // clamp(46px, 4.4vw, 64px) at 1440 px is 63.36 px.
        ['.story-copy h1', { 'font-size': '63.36px', 'letter-spacing': '-2.3px', 'font-weight': '700' }],
        ['.story-copy h1 em', { 'font-style': 'normal', 'background-clip': 'text', '-webkit-text-fill-color': 'rgba(0, 0, 0, 0)' }],
        ['.story-copy > p.login-kicker', { color: purple2, 'font-size': '13px', 'font-weight': '400' }],
        ['.story-copy > p:not(.login-kicker)', { color: 'rgb(156, 152, 170)', 'font-size': '16px' }],
        ['.brand-logo--login', { width: '190px' }],
        ['.mini-card', { 'backdrop-filter': 'blur(20px)' }],
        ['.login-form', { width: '410px' }],
        ['.login-submit', { height: '50px', 'margin-top': '25px' }],
        ['.login-lock', { width: '50px', color: 'rgb(181, 156, 255)' }],
        ['.mobile-login-brand', { display: 'none' }],
      ]],
      // Short and wide: the compact brand values reach the sign-in screen.
      [1200, 800, [
        ['.brand-logo--login', { width: '154px' }],
        ['.brand-lockup--login .desktop-tag', { height: '22px', 'margin-top': '7px', 'margin-left': '4px' }],
      ]],
      [1050, 900, [
        ['.login-screen', { tracks: 1 }],
        ['.login-story', { display: 'none' }],
        ['.mobile-login-brand', { display: 'flex', 'margin-bottom': '45px' }],
        ['.login-panel', { padding: '55px' }],
      ]],
      [480, 800, [['.login-panel', { padding: '28px' }]]],
    ],
  },
  {
    name: 'dashboard',
    path: '/',
    options: showcase(),
    ready: '.latest-event__body',
    at: [
      [1440, 900, [
        ['.dashboard-panels', { tracks: 2, 'column-gap': '14px', 'margin-top': '14px' }],
        ['.latest-event', { 'min-height': '244px', padding: '22px' }],
        ['.latest-event__body', { tracks: 5, 'padding-top': '32px' }],
        ['.latest-stat', { 'min-width': '115px', 'padding-left': '19px', 'border-left-width': '1px' }],
        ['.stock-health', { tracks: 2 }],
        ['.health-icon--amber', { color: 'rgb(251, 191, 36)', width: '41px' }],
        ['.health-icon--rose', { color: rose }],
        ['.event-date', { width: '48px', color: purple2 }],
      ]],
      [1050, 800, [['.dashboard-panels', { tracks: 1 }]]],
      [760, 900, [
        ['.latest-event__body', { tracks: 3 }],
        ['.latest-stat', { display: 'none' }],
      ]],
      [480, 800, [['.stock-health', { tracks: 1 }]]],
    ],
  },
  {
    name: 'dashboard during an event',
    path: '/',
    options: showcase({ live: true }),
    ready: '.event-banner',
    at: [
      [1440, 900, [
        ['.event-banner', { 'min-height': '58px', 'border-radius': '15px', 'margin-bottom': '14px' }],
        ['.event-banner > div:first-child', { color: 'rgb(120, 223, 184)', 'font-size': '13px' }],
        ['.live-pulse', { 'background-color': mint, width: '7px' }],
        ['.action-grid', { tracks: 2 }],
        ['.action-grid a', { 'min-height': '68px' }],
        ['.action-grid a > svg:first-child', { color: purple2, width: '21px' }],
      ]],
      [480, 800, [
        ['.event-banner p', { display: 'none' }],
        ['.action-grid', { tracks: 1 }],
      ]],
    ],
  },
  {
    name: 'inventory and the stock dialog',
    path: '/inventory',
    options: showcase(),
    ready: '.inventory-summary',
    at: [
      [1440, 900, [
        ['.inventory-summary', { tracks: 4, 'margin-bottom': '13px' }],
        ['.inventory-panel', { overflow: 'hidden' }],
      ], async (page) => {
        const [table, first] = await Promise.all([box(page, '.inventory-table'), box(page, '.inventory-table th:first-child')]);
        assert.ok(Math.abs(first.width - table.width * 0.27) < 2, `first column ${first.width} of ${table.width}`);
        await page.locator('.stock-button').first().click();
        await page.locator('.stock-history').waitFor();
        await expectRows(page, [
          ['.stock-mode .segmented', { tracks: 3 }],
          ['.stock-mode .segmented button', { 'min-height': '42px' }],
          // Deliberately smaller than the rest of the dialog.
          ['.stock-history > span', { 'font-size': '8px', 'text-transform': 'uppercase', 'letter-spacing': '0.8px' }],
          ['.stock-history i.positive', { color: mint, 'font-size': '10px', 'font-style': 'normal' }],
          ['.stock-history i.negative', { color: rose }],
          ['.stock-history strong', { 'font-size': '9px' }],
          ['.stock-history small', { 'font-size': '7px', 'margin-top': '3px' }],
        ], 'the stock dialog');
        await page.getByRole('button', { name: 'Cancel' }).click();
      }],
      [1250, 900, [['.inventory-summary', { tracks: 2 }]]],
      // The narrowest content beside a standing sidebar: the search box gives
      // way, the stock filter keeps every choice in view without scrolling.
      [1051, 900, [], async (page) => {
        const squeezed = await page.locator('.table-toolbar .segmented').evaluate((el) => el.scrollWidth - el.clientWidth);
        assert.equal(squeezed, 0);
      }],
      [760, 900, [
        ['.inventory-summary', { tracks: 1 }],
        ['.table-toolbar', { 'flex-direction': 'column', 'align-items': 'stretch' }],
      ], async (page) => {
        const [toolbar, search] = await Promise.all([box(page, '.table-toolbar'), box(page, '.table-toolbar .search-box')]);
        assert.ok(search.width > toolbar.width - 40, `search box ${search.width} in ${toolbar.width}`);
      }],
    ],
  },
  {
    name: 'categories',
    path: '/categories',
    options: showcase(),
    ready: '.category-row',
    at: [
      [1440, 900, [
        ['.category-manager', { padding: '22px' }],
        ['.category-add', { tracks: 2, 'padding-bottom': '20px' }],
        ['.category-add input', { 'min-height': '44px', 'border-radius': '12px' }],
        ['.category-row', { tracks: 3, 'min-height': '72px' }],
        ['.category-row--inactive', { opacity: '0.62' }],
        ['.category-row:last-child', { 'border-bottom-style': 'none' }],
        ['.category-icon', { width: '39px', color: purple2 }],
        ['.category-actions button', { width: '36px', 'border-radius': '10px' }],
      ]],
      [760, 900, [['.category-add', { tracks: 1 }]]],
    ],
  },
  {
    name: 'expenses',
    path: '/expenses',
    options: showcase(),
    ready: '.api-gap-banner',
    at: [
      [1440, 900, [
        ['.expense-summary', { tracks: 3 }],
        ['.api-gap-banner', { 'min-height': '80px', 'background-color': 'rgba(251, 191, 36, 0.043)' }],
        ['.api-gap-banner > span', { width: '43px', color: 'rgb(251, 191, 36)', 'flex-shrink': '0' }],
        ['.api-gap-banner p', { 'font-size': '14px', 'margin-top': '5px' }],
      ]],
      [760, 900, [['.expense-summary', { tracks: 1 }]]],
    ],
  },
  {
    name: 'sell',
    path: '/sell',
    options: showcase(),
    ready: '.product-picker',
    at: [
      [1501, 900, [['.product-picker', { tracks: 2 }]]],
      // The default window: catalogue and cart side by side, one column of tiles.
      [1440, 900, [
        ['.sell-layout', { tracks: 2, 'align-items': 'start' }],
        ['.product-picker', { tracks: 1 }],
        ['.sale-cart', { position: 'sticky', top: '-15px' }],
        // A blue-toned badge in the context bar is still violet.
        ['.sale-context > .badge', { color: 'rgb(190, 168, 255)', 'background-color': 'rgba(139, 92, 246, 0.1)', padding: '6px 10px' }],
        ['.sale-context > span:first-child', { width: '42px', color: 'rgb(56, 189, 248)' }],
        ['.product-picker > button:disabled', { opacity: '0.42', cursor: 'not-allowed' }],
        ['.picker-price small.out', { color: rose }],
        ['.product-picker > button > span:nth-child(2) strong', { 'text-overflow': 'ellipsis', 'white-space': 'nowrap' }],
        ['.category-chips button.active', { color: 'rgb(214, 205, 241)' }],
        ['.cart-totals .cart-total strong', { 'font-size': '30px', color: 'rgb(255, 255, 255)' }],
        ['.cart-totals .cart-total', { 'border-top-style': 'dashed' }],
        ['.complete-sale', { 'min-height': '50px' }],
      ]],
      [1250, 900, [
        ['.sell-layout', { tracks: 1 }],
        ['.sale-cart', { position: 'static' }],
      ]],
    ],
  },
  {
    name: 'sales history and the receipt view',
    path: '/sales',
    options: showcase(),
    ready: '.sales-summary',
    at: [
      [1440, 900, [
        ['.sales-summary', { tracks: 3 }],
        ['.payment-cell', { 'text-transform': 'capitalize', display: 'inline-flex' }],
      ], async (page) => {
        // The oldest sale carries a customer, so the card shows too.
        await page.locator('.data-table tbody tr').last().locator('button').last().click();
        await page.locator('.customer-card').waitFor();
        await expectRows(page, [
          ['.receipt-detail', { padding: '22px 25px' }],
          ['.receipt-lines > div', { 'border-bottom-width': '1px', 'justify-content': 'space-between' }],
          ['.receipt-totals > div:last-child', { 'border-top-style': 'dashed', 'padding-top': '15px', color: 'rgb(255, 255, 255)' }],
          ['.receipt-totals > div:last-child strong', { 'font-size': '18px' }],
          ['.customer-card', { 'border-radius': '10px', padding: '12px' }],
          ['.receipt-actions', { 'flex-wrap': 'wrap' }],
        ], 'the receipt view');
        // The void button sits at the left end, the other two at the right.
        const [actions, danger] = await Promise.all([box(page, '.receipt-actions'), box(page, '.receipt-actions .button--danger')]);
        assert.ok(Math.abs(danger.left - actions.left) < 1);
        await page.getByRole('button', { name: 'Done' }).click();
      }],
      [760, 900, [['.sales-summary', { tracks: 1 }]]],
    ],
  },
  {
    name: 'reports',
    path: '/reports',
    options: showcase(),
    ready: '.bar-chart',
    at: [
      [1440, 900, [
        ['.report-filter-panel', { tracks: 4, 'align-items': 'end' }],
        ['.report-filter-panel select', { 'min-height': '46px', 'background-color': 'rgb(27, 22, 40)' }],
        ['.report-filter-summary', { 'grid-column': '1 / -1' }],
        ['.report-metrics', { tracks: 4 }],
        ['.report-panels', { tracks: 2 }],
        ['.chart-panel .panel-heading > strong', { 'font-size': '19px' }],
        ['.bar-chart', { height: '235px' }],
        ['.bar-track > div', { 'border-radius': '6px 6px 3px 3px' }],
        ['.bar-tooltip', { opacity: '0' }],
        ['.donut', { width: '125px', 'border-radius': '50%' }],
        ['.donut::before', { top: '16px', 'background-color': 'rgb(23, 21, 31)' }],
        ['.donut-legend .purple', { width: '7px', 'background-color': purple }],
        ['.donut-legend .blue', { 'background-color': 'rgb(56, 189, 248)' }],
      ], async (page) => {
        await page.locator('.bar-column').first().hover();
        await page.waitForFunction(() => getComputedStyle(document.querySelector('.bar-tooltip')).opacity === '1');
      }],
      [1250, 900, [
        ['.report-metrics', { tracks: 2 }],
        ['.report-filter-panel', { tracks: 4 }],
      ]],
      [1120, 900, [['.report-filter-panel', { tracks: 2 }]]],
      [1050, 900, [['.report-panels', { tracks: 1 }]]],
      [760, 900, [
        ['.report-metrics', { tracks: 1 }],
        ['.report-filter-panel', { tracks: 1 }],
        ['.report-filter-summary', { 'flex-direction': 'column', 'align-items': 'flex-start' }],
      ]],
    ],
  },
  {
    name: 'sync',
    path: '/sync',
    options: showcase(),
    ready: '.sync-hero',
    at: [
      [1440, 900, [
        ['.sync-hero', { 'min-height': '250px', 'column-gap': '62px', overflow: 'hidden' }],
        ['.sync-orbit', { width: '142px', 'border-radius': '50%' }],
        ['.sync-orbit::before', { 'border-top-style': 'dashed', 'animation-name': 'sync-orbit-spin' }],
        ['.sync-orbit > div', { width: '59px', 'animation-name': 'sync-cloud-float' }],
        ['.sync-orbit > i:nth-of-type(3)', { 'background-color': mint, 'animation-delay': '-1.4s' }],
        // Preview mode cannot reach the cloud: an error hero has no glow.
        ['.sync-hero--error .sync-orbit', { 'animation-name': 'none' }],
        ['.sync-hero h2', { 'font-size': '30px' }],
        ['.sync-hero .last-sync', { 'margin-top': '17px', 'font-size': '13px' }],
        ['.sync-grid', { tracks: 3 }],
        ['.sync-card', { 'min-height': '275px' }],
        ['.sync-card__icon--mint', { color: mint }],
        ['.sync-card li svg', { color: mint, width: '14px' }],
      ]],
      [760, 900, [
        ['.sync-grid', { tracks: 1 }],
        ['.sync-hero', { 'flex-direction': 'column', 'align-items': 'flex-start', 'column-gap': '28px' }],
        ['.sync-orbit', { width: '100px' }],
        ['.sync-orbit > div', { width: '45px' }],
      ]],
    ],
  },
  {
    name: 'sync with reduced motion',
    path: '/sync',
    options: { ...showcase(), reducedMotion: 'reduce' },
    ready: '.sync-hero',
    at: [
      [1440, 900, [
        ['.sync-orbit::before', { 'animation-name': 'none' }],
        ['.sync-orbit > div', { 'animation-name': 'none' }],
        ['.sync-orbit > i', { 'animation-name': 'none' }],
      ]],
    ],
  },
  {
    name: 'settings',
    path: '/settings',
    options: showcase(),
    ready: '.settings-layout',
    at: [
      [1440, 900, [
        ['.settings-layout', { tracks: 2 }],
        ['.settings-section', { padding: '23px' }],
        ['.settings-title > span', { width: '45px' }],
        ['.settings-fields', { tracks: 2, 'row-gap': '18px', 'column-gap': '32px' }],
        ['.theme-preview', { width: '76px', height: '46px' }],
        ['.theme-preview i:first-of-type', { 'background-color': purple }],
        ['.selected-check', { 'background-color': purple, width: '21px', 'border-radius': '50%' }],
        ['.help-links', { tracks: 2 }],
        ['.help-links > a', { tracks: 3, 'min-height': '48px' }],
      ], async (page) => {
        // The legal section and its help links span the whole width.
        const [layout, legal] = await Promise.all([box(page, '.settings-layout'), box(page, '.legal-section')]);
        assert.ok(Math.abs(layout.width - legal.width) < 1, `${legal.width} of ${layout.width}`);
      }],
      [760, 900, [
        ['.settings-layout', { tracks: 1 }],
        ['.help-links', { tracks: 1 }],
      ]],
    ],
  },
  {
    name: 'branding',
    path: '/branding',
    options: showcase(),
    ready: '.branding-layout',
    at: [
      [1440, 900, [
        ['.branding-layout', { tracks: 2 }],
        ['.logo-preview', { 'min-height': '180px', 'border-top-style': 'dashed' }],
        ['.logo-preview span', { width: '72px', 'border-radius': '22px' }],
        ['.color-fields', { tracks: 2 }],
        ['.color-input', { tracks: 2, 'first-track': '48px' }],
      ], async (page) => {
        // The details card stands beside both the logo and the colour card.
        const [logo, fields, colours] = await Promise.all(
          ['.branding-logo-card', '.branding-fields-card', '.branding-color-card'].map((s) => box(page, s)),
        );
        assert.ok(fields.left > logo.right && fields.left > colours.right);
        assert.ok(Math.abs(fields.top - logo.top) < 1 && colours.top > logo.bottom);
        // The hex text is not cut: its value fits its box.
        const fits = await page
          .locator('.color-input input[type="text"]')
          .first()
          .evaluate((el) => el.scrollWidth <= el.clientWidth);
        assert.ok(fits);
      }],
      [1250, 900, [['.branding-layout', { tracks: 1 }]], async (page) => {
        const [logo, fields, colours] = await Promise.all(
          ['.branding-logo-card', '.branding-fields-card', '.branding-color-card'].map((s) => box(page, s)),
        );
        assert.ok(logo.bottom <= fields.top && fields.bottom <= colours.top, 'the three cards stack');
      }],
      [760, 900, [['.color-fields', { tracks: 1 }]]],
    ],
  },
];

for (const family of families) {
  test(`screen styles: ${family.name}`, async () => {
    const [[width, height]] = family.at;
    await withPage(
      async (page) => {
        await page.locator(family.ready).first().waitFor();
        for (const [w, h, rows, extra] of family.at) {
          await page.setViewportSize({ width: w, height: h });
          await expectRows(page, rows, `${w}×${h}`);
          if (extra) await extra(page);
        }
      },
      { ...family.options, path: family.path, viewport: { width, height } },
    );
  });
}
