// Records the computed style of every element (and its ::before, ::after and
// ::placeholder) on every screen, with each dialog, menu and notice open, at
// several window sizes; then compares two such records. Used to prove that a
// reorganisation of the style sheets changes nothing the browser computes:
//
//   npm run build && node tests/browser/computed-styles.mjs record before.json
//   ...move rules...
//   npm run build && node tests/browser/computed-styles.mjs record after.json
//   node tests/browser/computed-styles.mjs compare before.json after.json
//
// STALLWISE_DIST picks another build folder (for instance main's build);
// STYLE_STATES, a regular expression, records only the states it matches.
// Every state is recorded twice: as it is, and with :hover, :focus,
// :focus-visible, :focus-within and :active forced on every element (the
// style sheet's selectors are rewritten to classes that every element then
// carries), so rules for those states are compared too. Rules for scrollbars
// cannot be computed; their text is compared instead, as are the keyframes.
import { readFileSync, writeFileSync } from 'node:fs';
import { chromium } from 'playwright-core';
import { chromiumArgs, signedInStorage, startPreview } from './harness.mjs';
import { showcase, showcaseNow } from './showcase.mjs';

export const viewports = [
  [1440, 900],
  [960, 680],
];

const click = (name, options = {}) => async (page) => {
  const scope = options.within ? page.locator(options.within) : page;
  await scope.getByRole('button', { name, exact: options.exact ?? false }).first().click();
};
const clickSelector = (selector) => async (page) => page.locator(selector).first().click();
const tile = (name) => async (page) =>
  page.locator('.product-picker > button', { has: page.locator('strong', { hasText: name }) }).first().click();
const dialog = async (page) => page.getByRole('dialog').first().waitFor();
const steps = (...list) => async (page) => {
  for (const step of list) await step(page);
};

const live = showcase({ live: true });
const calm = showcase({ live: false });
const empty = { ...signedInStorage(), now: showcaseNow };

/** Each state: a name, the page options, the first path, what marks the
 *  screen as ready, and the steps that open what should be seen. */
export const states = [
  ['sign-in', {}, '/', '.login-screen'],
  [
    'sign-in refused',
    {},
    '/',
    '.login-screen',
    async (page) => {
      await page.getByLabel('Email address').fill('owner@studio.pk');
      await page.getByPlaceholder('Enter your password').fill('secret');
      await page.getByRole('button', { name: /Sign in to Stallwise/ }).click();
      await page.getByRole('alert').waitFor();
    },
  ],
  ['dashboard', calm, '/', '.app-shell'],
  ['dashboard start event', calm, '/', '.app-shell', steps(click('Start event'), dialog)],
  ['dashboard live', live, '/', '.app-shell'],
  ['dashboard empty', empty, '/', '.app-shell'],
  ['account menu', live, '/', '.app-shell', clickSelector('.account-pill')],
  ['drawer', live, '/', '.app-shell', async (page) => {
    if (await page.locator('.menu-button').isVisible()) await page.locator('.menu-button').click();
  }],
  ['sell', live, '/sell', '.product-picker'],
  ['sell cart', live, '/sell', '.product-picker', steps(tile('Moonstone bracelet'), tile('Moonstone bracelet'), tile('Brass earrings'))],
  ['sell custom item', live, '/sell', '.product-picker', steps(click('Custom item', { within: '.catalog-head' }), dialog)],
  ['sell customer', live, '/sell', '.product-picker', steps(click('Add customer details'), dialog)],
  ['sell saved', calm, '/sell', '.product-picker', steps(tile('Moonstone bracelet'), click('Save business sale'), async (page) => page.locator('.success-notice').first().waitFor())],
  ['sell empty', empty, '/sell', '.app-shell'],
  ['inventory', live, '/inventory', '.data-table'],
  ['inventory add', live, '/inventory', '.data-table', steps(click('Add product', { within: '.page-actions' }), dialog)],
  ['inventory edit', live, '/inventory', '.data-table', steps(click('Edit Moonstone bracelet'), dialog)],
  ['inventory stock', live, '/inventory', '.data-table', steps(click('Manage stock of Moonstone bracelet'), dialog)],
  ['inventory empty', empty, '/inventory', '.app-shell'],
  ['sales', live, '/sales', '.data-table'],
  ['sales detail', live, '/sales', '.data-table', steps(clickSelector('.data-table .icon-button'), dialog)],
  ['sales empty', empty, '/sales', '.app-shell'],
  ['expenses', live, '/expenses', '.app-shell'],
  ['expenses add', live, '/expenses', '.app-shell', steps(click('Add expense'), dialog)],
  ['expenses empty', empty, '/expenses', '.app-shell'],
  ['reports', live, '/reports', '.report-metrics'],
  ['reports empty', empty, '/reports', '.report-metrics'],
  ['branding', live, '/branding', '.app-shell'],
  ['categories', live, '/categories', '.app-shell'],
  ['categories rename', live, '/categories', '.app-shell', click('Edit Rings')],
  ['categories empty', empty, '/categories', '.app-shell'],
  ['sync', live, '/sync', '.app-shell'],
  ['settings', live, '/settings', '.app-shell'],
];

// Runs in the page: a key per element (its path of tag, id, classes and
// place among its siblings) and its computed styles, shared styles stored once.
function collect() {
  const styles = window.__styles ?? (window.__styles = { table: [], index: new Map() });
  const styleId = (style) => {
    const text = Array.from(style, (name) => `${name}:${style.getPropertyValue(name)}`).join(';');
    let id = styles.index.get(text);
    if (id === undefined) {
      id = styles.table.length;
      styles.table.push(text);
      styles.index.set(text, id);
    }
    return id;
  };
  const keyOf = (element) => {
    const parts = [];
    for (let node = element; node && node.nodeType === 1; node = node.parentElement) {
      const classes = [...node.classList].filter((name) => !name.startsWith('__')).sort();
      const place = node.parentElement ? [...node.parentElement.children].indexOf(node) : 0;
      parts.unshift(`${node.tagName.toLowerCase()}${node.id ? `#${node.id}` : ''}${classes.map((name) => `.${name}`).join('')}[${place}]`);
    }
    return parts.join('>');
  };
  const out = {};
  for (const element of document.querySelectorAll('*')) {
    const key = keyOf(element);
    out[key] = styleId(getComputedStyle(element));
    for (const pseudo of ['::before', '::after']) {
      const style = getComputedStyle(element, pseudo);
      if (style.content !== 'none' && style.content !== 'normal') out[`${key}${pseudo}`] = styleId(style);
    }
    if (element.matches('input, textarea')) out[`${key}::placeholder`] = styleId(getComputedStyle(element, '::placeholder'));
  }
  return { elements: out, table: styles.table };
}

// Runs in the page: state selectors become classes, which every element gets.
function forceStates() {
  const states = /:(hover|focus-visible|focus-within|focus|active)(?![\w-])/g;
  const visit = (rules) => {
    for (const rule of rules) {
      if (rule.selectorText && states.test(rule.selectorText)) rule.selectorText = rule.selectorText.replace(states, '.__$1');
      states.lastIndex = 0;
      if (rule.cssRules) visit(rule.cssRules);
    }
  };
  for (const sheet of document.styleSheets) visit(sheet.cssRules);
  for (const element of document.querySelectorAll('*')) {
    element.classList.add('__hover', '__focus-visible', '__focus-within', '__focus', '__active');
  }
}

// Runs in the page: what cannot be computed per element, as text.
function sheetTexts() {
  const scrollbars = [];
  const keyframes = {};
  const visit = (rules, media) => {
    for (const rule of rules) {
      if (rule.selectorText?.includes('::-webkit-scrollbar')) scrollbars.push(`${media}${rule.cssText}`);
      if (rule.type === CSSRule.KEYFRAMES_RULE) keyframes[rule.name] = rule.cssText;
      if (rule.cssRules) visit(rule.cssRules, rule.conditionText ? `${media}@${rule.conditionText} ` : media);
    }
  };
  for (const sheet of document.styleSheets) visit(sheet.cssRules, '');
  return { scrollbars: scrollbars.sort(), keyframes };
}

// Transitions jump to their end and endless animations to their start, so
// a record does not depend on when it was taken.
async function settle(page) {
  await page.evaluate(async () => {
    await document.fonts.ready;
    for (const animation of document.getAnimations()) {
      try {
        animation.finish();
      } catch {
        animation.pause();
        animation.currentTime = 0;
      }
    }
  });
}

async function record(file) {
  const only = process.env.STYLE_STATES ? new RegExp(process.env.STYLE_STATES) : null;
  const { url } = await startPreview();
  const browser = await chromium.launch({ executablePath: process.env.STALLWISE_CHROMIUM ?? '/usr/bin/chromium', headless: true, args: chromiumArgs });
  const result = { states: {}, sheet: null };
  try {
    for (const [width, height] of viewports) {
      for (const [name, options, path, ready, open] of states) {
        if (only && !only.test(name)) continue;
        const context = await browser.newContext({ viewport: { width, height }, timezoneId: 'Asia/Karachi', locale: 'en-PK', serviceWorkers: 'block' });
        try {
          if (options.storage || options.session) {
            await context.addInitScript(({ local, perTab }) => {
              if (!window.location.protocol.startsWith('http') || window.sessionStorage.getItem('__seeded')) return;
              window.sessionStorage.setItem('__seeded', '1');
              for (const [key, value] of Object.entries(local)) window.localStorage.setItem(key, JSON.stringify(value));
              for (const [key, value] of Object.entries(perTab)) window.sessionStorage.setItem(key, value);
            }, { local: options.storage ?? {}, perTab: options.session ?? {} });
          }
          const page = await context.newPage();
          if (options.now) await page.clock.setFixedTime(new Date(options.now));
          await page.goto(url + path);
          await page.locator(ready).first().waitFor();
          if (open) await open(page);
          await page.mouse.move(width - 1, height - 1);
          await settle(page);
          const label = `${name} @ ${width}x${height}`;
          const plain = await page.evaluate(collect);
          await page.evaluate(forceStates);
          await settle(page);
          const forced = await page.evaluate(collect);
          result.states[label] = { plain: plain.elements, forced: forced.elements, table: forced.table };
          result.sheet ??= await page.evaluate(sheetTexts);
          process.stderr.write(`recorded ${label}: ${Object.keys(plain.elements).length} elements\n`);
        } finally {
          await context.close();
        }
      }
    }
  } finally {
    await browser.close();
    await (await startPreview()).close();
  }
  writeFileSync(file, JSON.stringify(result));
}

function parse(text) {
  return Object.fromEntries(
    text.split(';').map((pair) => {
      const at = pair.indexOf(':');
      return [pair.slice(0, at), pair.slice(at + 1)];
    }),
  );
}

/** Lines describing every difference; empty when the records agree. */
export function compareRecords(before, after, limit = 200) {
  const lines = [];
  const note = (line) => lines.length < limit && lines.push(line);
  for (const label of new Set([...Object.keys(before.states), ...Object.keys(after.states)])) {
    const a = before.states[label];
    const b = after.states[label];
    if (!a || !b) {
      note(`${label}: only in the ${a ? 'first' : 'second'} record`);
      continue;
    }
    for (const mode of ['plain', 'forced']) {
      for (const key of new Set([...Object.keys(a[mode]), ...Object.keys(b[mode])])) {
        if (!(key in a[mode]) || !(key in b[mode])) {
          note(`${label} [${mode}] ${key}: only in the ${key in a[mode] ? 'first' : 'second'} record`);
          continue;
        }
        const sa = a.table[a[mode][key]];
        const sb = b.table[b[mode][key]];
        if (sa === sb) continue;
        const pa = parse(sa);
        const pb = parse(sb);
        for (const name of new Set([...Object.keys(pa), ...Object.keys(pb)])) {
          if (pa[name] !== pb[name]) note(`${label} [${mode}] ${key}\n    ${name}: ${pa[name]} -> ${pb[name]}`);
        }
      }
    }
  }
  if (JSON.stringify(before.sheet) !== JSON.stringify(after.sheet)) {
    note(`scrollbar rules or keyframes differ:\n${JSON.stringify(before.sheet)}\n${JSON.stringify(after.sheet)}`);
  }
  return lines;
}

const [command, first, second] = process.argv.slice(2);
if (command === 'record' && first) {
  await record(first);
} else if (command === 'compare' && first && second) {
  const lines = compareRecords(JSON.parse(readFileSync(first, 'utf8')), JSON.parse(readFileSync(second, 'utf8')));
  if (lines.length) {
    console.log(lines.join('\n'));
    process.exitCode = 1;
  } else {
    console.log('No difference in computed styles.');
  }
} else if (command) {
  console.error('usage: computed-styles.mjs record <file.json> | compare <before.json> <after.json>');
  process.exitCode = 2;
}
