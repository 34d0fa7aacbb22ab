// The shell end to end: window, embedded content and policy, the IPC bridge.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { test } from 'node:test';

import { appBinary, withApp } from './harness.mjs';

const rendered = "return document.getElementById('root')?.childElementCount > 0";

test('the shell serves the web UI and answers the bridge', { timeout: 180_000 }, async () => {
  await withApp(async (app) => {
    await app.navigate(app.url('/index.html'));
    await app.waitFor(rendered);
    assert.equal(await app.title(), 'Stallwise');

    const rect = await app.windowRect();
    assert.deepEqual([rect.width, rect.height], [1440, 900]);

    // Replies reject with plain strings, never Error objects.
    const cases = [
      ['nope', {}, 'Command nope not found'],
      ['Cache_read', {}, 'Command Cache_read not found'],
      ['cache_read', null, 'invalid IPC message: `args` must be an object'],
      [
        'credential_set',
        { token: 't' },
        'invalid args `vendorId` for command `credential_set`: command credential_set missing required key vendorId',
      ],
    ];
    for (const [cmd, args, text] of cases) {
      const outcome = await app.invokeInPage(cmd, args);
      assert.deepEqual(outcome, { rejected: text, type: 'string', isError: false }, cmd);
    }
    assert.deepEqual(await app.invokeInPage('shell:app|version', {}), { value: '0.1.0' });

    // A message that bypasses the bridge script is refused with a text.
    const raw = await app.executeAsync(`const done = arguments[0];
      window.webkit.messageHandlers.stallwise.postMessage({ cmd: 'cache_read' })
        .then((v) => done({ value: v }), (e) => done({ rejected: e.message }));`);
    assert.deepEqual(raw, { rejected: 'invalid IPC message: not JSON text' });
    // Posted split, as the bridge posts a cache document: only three texts
    // make the form, and the argument's text is judged as inside a message.
    // Every posted text is read to its end, past a NUL too.
    const split = await app.executeAsync(`const done = arguments[0];
      const post = (message) => window.webkit.messageHandlers.stallwise.postMessage(message)
        .then((v) => ({ value: v }), (e) => ({ rejected: e.message }));
      const message = JSON.stringify({ cmd: 'cache_write', args: {} });
      Promise.all([
        post([message, 'cache']),
        post([message, 'cache', '{}', '']),
        post([message, 'cache', 1]),
        post([message, 'cache', '{"a":']),
        post([message, 'cache', '[1] [2]']),
        post(['{"cmd":', 'cache', '1']),
        post([JSON.stringify({ cmd: 'nope', args: {} }), 'cache', '1']),
        post([message, 'cache', '123\\u0000{}']),
        post([message, 'cache', '\\uFEFF{}']),
        post([message, 'cache\\u0000', '1']),
        post(JSON.stringify({ cmd: 'cache_read', args: {} }) + '\\u0000{}'),
      ]).then(done);`);
    assert.deepEqual(split, [
      { rejected: 'invalid IPC message: not JSON text' },
      { rejected: 'invalid IPC message: not JSON text' },
      { rejected: 'invalid IPC message: not JSON text' },
      { rejected: 'invalid IPC message: not JSON text' },
      { rejected: 'invalid IPC message: not JSON text' },
      { rejected: 'invalid IPC message: not JSON text' },
      { rejected: 'Command nope not found' },
      { rejected: 'invalid IPC message: not JSON text' },
      { rejected: 'invalid IPC message: not JSON text' },
      { rejected: 'invalid args `cache` for command `cache_write`: command cache_write missing required key cache' },
      { rejected: 'invalid IPC message: not JSON text' },
    ]);

    // An inline script without a hash in the served policy does not run.
    const blocked = await app.executeAsync(`const done = arguments[0];
      window.__inlineRan = false;
      document.addEventListener('securitypolicyviolation', (e) => done({ ran: window.__inlineRan, directive: e.effectiveDirective }), { once: true });
      const s = document.createElement('script');
      s.textContent = 'window.__inlineRan = true';
      document.head.appendChild(s);
      setTimeout(() => done({ ran: window.__inlineRan, directive: null }), 3000);`);
    assert.deepEqual(blocked, { ran: false, directive: 'script-src-elem' });
  });
});

test('a page path of the single-page UI is answered with the page', { timeout: 180_000 }, async () => {
  await withApp(async (app) => {
    await app.navigate(app.url('/sell'));
    await app.waitFor(rendered);
    assert.equal(await app.currentUrl(), 'stallwise://localhost/sell');
    // A missing script chunk is a real not-found, not the page. (The policy
    // keeps fetch() to the IPC endpoints, so look through a frame.)
    const missing = await app.executeAsync(`const done = arguments[0];
      const frame = document.createElement('iframe');
      frame.onload = () => done(frame.contentDocument.body.textContent);
      frame.src = '/assets/missing-00000000.js';
      document.body.appendChild(frame);`);
    assert.equal(missing, 'Not found');
  });
});

test('the main window keeps its minimum size', { timeout: 180_000 }, async () => {
  await withApp(async (app) => {
    await app.navigate(app.url('/index.html'));
    const rect = await app.setWindowRect({ width: 400, height: 300 });
    assert.ok(rect.width >= 960 && rect.height >= 680, `shrunk to ${rect.width}x${rect.height}`);
  });
});

test('start-up without a display stops with the fatal message', { timeout: 60_000 }, () => {
  const env = { ...process.env };
  delete env.DISPLAY;
  delete env.WAYLAND_DISPLAY;
  delete env.WEBKIT_INSPECTOR_SERVER;
  const result = spawnSync(appBinary(), [], { env, encoding: 'utf8', timeout: 50_000 });
  assert.equal(result.signal, 'SIGABRT');
  assert.match(result.stderr, /^error while running Stallwise: cannot open the display$/m);
});

test('the window stays on the embedded UI and opens no second window', { timeout: 180_000 }, async () => {
  await withApp(async (app) => {
    // "/" is a route of the UI: the router leaves it as it is, so the address
    // below can only change by leaving.
    await app.navigate(app.url('/'));
    await app.waitFor(rendered);
    const opened = await app.execute(`return window.open('stallwise://localhost/index.html') === null`);
    assert.equal(opened, true);
    await app.execute(`window.__stayed = true; location.href = 'https://example.invalid/'; return null`);
    await new Promise((resolve) => setTimeout(resolve, 1500));
    assert.equal(await app.execute('return window.__stayed === true'), true);
    assert.equal(await app.currentUrl(), 'stallwise://localhost/');
    assert.equal((await app.windowHandles()).length, 1);
  });
});
