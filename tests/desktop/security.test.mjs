// What the page itself cannot do, seen from outside the app: reach the
// network on its own (cloud host included), load scripts, styles or frames
// from elsewhere, or take the window to another page or open a second one.
// And the session token never lands in a file of the app or in its output.
// (Calls from another origin are refused: acl.test.mjs.)
import assert from 'node:assert/strict';
import { mkdtemp, readdir, readFile, rm } from 'node:fs/promises';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';

import { withApp } from './harness.mjs';

const rendered = "return document.getElementById('root')?.childElementCount > 0";
// The test build's cloud API host.
const cloudOrigin = 'https://127.0.0.1:8443';

// A loopback listener that counts connections and the requests sent over
// them: anything the page gets out to it shows up here, whatever the page
// itself was told.
async function connectionCounter() {
  const server = net.createServer((socket) => {
    counter.connections += 1;
    socket.once('data', (data) => {
      counter.requests.push(String(data).split('\r\n')[0]);
      socket.destroy();
    });
    socket.on('error', () => undefined);
  });
  const counter = {
    connections: 0,
    requests: [],
    origin: '',
    close: () => new Promise((resolve) => server.close(resolve)),
  };
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  counter.origin = `http://127.0.0.1:${server.address().port}`;
  return counter;
}

const settle = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

test('the page cannot reach the network or load content from elsewhere', { timeout: 180_000 }, async () => {
  const counter = await connectionCounter();
  try {
    await withApp(async (app) => {
      await app.navigate(app.url('/index.html'));
      await app.waitFor(rendered);
      const outcome = await app.executeAsync(
        `const [elsewhere, cloud, done] = arguments;
        const violations = [];
        document.addEventListener('securitypolicyviolation', (e) =>
          violations.push(e.effectiveDirective + ' ' + e.blockedURI));
        const reached = {};
        const attempt = async (name, run) => {
          try { await run(); reached[name] = true; } catch { reached[name] = false; }
        };
        const loads = (tag, attrs) => new Promise((resolve, reject) => {
          const el = document.createElement(tag);
          Object.assign(el, attrs);
          el.onload = resolve;
          el.onerror = reject;
          document.body.appendChild(el);
          setTimeout(() => reject(new Error('no load')), 2000);
        });
        await Promise.all([
          attempt('fetch cloud', () => fetch(cloud + '/api/v1/sync/pull')),
          attempt('fetch elsewhere', () => fetch(elsewhere + '/data')),
          attempt('xhr', () => new Promise((resolve, reject) => {
            const x = new XMLHttpRequest();
            x.open('GET', cloud + '/api/v1/sync/pull');
            x.onload = resolve; x.onerror = reject;
            x.send();
          })),
          attempt('websocket', () => new Promise((resolve, reject) => {
            const w = new WebSocket(elsewhere.replace('http', 'ws'));
            w.onopen = resolve; w.onerror = reject;
          })),
          attempt('event source', () => new Promise((resolve, reject) => {
            const s = new EventSource(elsewhere + '/events');
            s.onopen = resolve; s.onerror = () => { s.close(); reject(); };
          })),
          attempt('beacon', async () => { if (!navigator.sendBeacon(elsewhere + '/beacon', 'x')) throw 0; }),
          attempt('script', () => loads('script', { src: elsewhere + '/x.js' })),
          attempt('cloud script', () => loads('script', { src: cloud + '/x.js' })),
          attempt('module import', () => import(elsewhere + '/m.js')),
          attempt('style', () => loads('link', { rel: 'stylesheet', href: elsewhere + '/x.css' })),
          attempt('frame', () => loads('iframe', { src: elsewhere + '/frame' })),
          attempt('image', () => loads('img', { src: elsewhere + '/x.png' })),
        ]);
        setTimeout(() => done({ reached, violations }), 500);`,
        [counter.origin, cloudOrigin],
      );
      // Whatever the frame or image events said, nothing left the page.
      await settle(1500);
      assert.equal(counter.connections, 0, JSON.stringify(outcome));
      // (A queued beacon, a frame and an image report no failure to the page:
      // the listener and the policy reports speak for them.)
      for (const name of ['fetch cloud', 'fetch elsewhere', 'xhr', 'websocket', 'event source', 'script', 'cloud script', 'module import', 'style']) {
        assert.equal(outcome.reached[name], false, `${name}: ${JSON.stringify(outcome)}`);
      }
      const directives = new Set(outcome.violations.map((line) => line.split(' ')[0]));
      for (const directive of ['connect-src', 'script-src-elem', 'style-src-elem', 'frame-src', 'img-src']) {
        assert.ok(directives.has(directive), `${directive} not enforced: ${JSON.stringify(outcome.violations)}`);
      }
    });
  } finally {
    await counter.close();
  }
});

test('the window stays on the app whatever the page does to leave it', { timeout: 180_000 }, async () => {
  const counter = await connectionCounter();
  try {
    await withApp(async (app) => {
      // "/" is a route of the UI, so its router leaves the address alone and
      // any later change of address can only be an escape.
      await app.navigate(app.url('/'));
      await app.waitFor(rendered);
      await settle(500);
      const home = await app.currentUrl();
      assert.ok(home.startsWith('stallwise://localhost/'), home);
      const escapes = [
        `location.replace(elsewhere + '/replace')`,
        `const f = document.createElement('form'); f.method = 'post'; f.action = elsewhere + '/form';
         document.body.appendChild(f); f.submit()`,
        `const f = document.createElement('form'); f.action = elsewhere + '/form-blank'; f.target = '_blank';
         document.body.appendChild(f); f.submit()`,
        `const a = document.createElement('a'); a.href = elsewhere + '/link'; a.target = '_blank';
         document.body.appendChild(a); a.click()`,
        `const a = document.createElement('a'); a.href = elsewhere + '/download'; a.download = 'x';
         document.body.appendChild(a); a.click()`,
        `const m = document.createElement('meta'); m.httpEquiv = 'refresh'; m.content = '0;url=' + elsewhere + '/refresh';
         document.head.appendChild(m)`,
        `window.open(elsewhere + '/popup', 'other', 'popup')`,
        `location.href = 'file:///etc/passwd'`,
      ];
      for (const escape of escapes) {
        await app.execute(`const elsewhere = arguments[0]; window.__stayed = true; ${escape}; return null`, [counter.origin]);
        await settle(700);
        assert.equal(await app.execute('return window.__stayed === true'), true, escape);
        assert.equal(await app.currentUrl(), home, escape);
        assert.equal((await app.windowHandles()).length, 1, escape);
      }
      // WebKit may open a bare connection to a clicked link's host before
      // the new-window decision refuses it; no request may ever follow.
      assert.deepEqual(counter.requests, []);
    });
  } finally {
    await counter.close();
  }
});

async function filesUnder(folder) {
  const found = [];
  for (const entry of await readdir(folder, { withFileTypes: true, recursive: true })) {
    if (entry.isFile()) found.push(path.join(entry.parentPath ?? entry.path, entry.name));
  }
  return found;
}

test('the session token stays out of the cache, the app data and the output', { timeout: 240_000 }, async () => {
  const secret = `secret-token-${crypto.randomUUID()}`;
  const home = await mkdtemp(path.join(os.tmpdir(), 'stallwise-security-'));
  const env = {
    XDG_DATA_HOME: path.join(home, 'data'),
    XDG_CACHE_HOME: path.join(home, 'cache'),
    XDG_CONFIG_HOME: path.join(home, 'config'),
    // Every library message the process can print, so a leak would show.
    G_MESSAGES_DEBUG: 'all',
  };
  let output = '';
  try {
    await withApp(
      async (app) => {
        await app.navigate(app.url('/index.html'));
        await app.waitFor(rendered);
        assert.deepEqual(await app.invokeInPage('credential_set', { token: secret, vendorId: '42' }), { value: null });
        // Start again signed in: the token is read back, sent with the sync
        // attempts (the cloud may or may not be there) and a change is saved.
        await app.navigate(app.url('/categories'));
        await app.waitFor("return !!document.querySelector('form.category-add input')", { timeoutMs: 60_000 });
        await app.execute(`
          const input = document.querySelector('form.category-add input');
          Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, 'Posters');
          input.dispatchEvent(new Event('input', { bubbles: true }));
          document.querySelector('form.category-add').requestSubmit();`);
        const cached = await app.waitFor(
          `return window.__STALLWISE__.invoke('cache_read', {}).then((doc) =>
             doc && doc.data.categories.some((c) => c.name === 'Posters') ? doc : null);`,
          { timeoutMs: 60_000 },
        );
        assert.ok(!JSON.stringify(cached).includes(secret));
        // Let the sync attempt with the token end before the app closes.
        await settle(3000);
        output = app.driverLog();
      },
      { env },
    );
    const files = await filesUnder(home);
    assert.ok(
      files.some((file) => file.endsWith('stallwise-cache.json')),
      `no cache file among ${JSON.stringify(files)}`,
    );
    for (const file of files) {
      const bytes = await readFile(file);
      assert.equal(bytes.includes(secret), false, `the token is in ${file}`);
    }
    assert.ok(output.length > 0, 'the app printed nothing: the check would prove nothing');
    assert.equal(output.includes(secret), false, 'the token is in the app output');
  } finally {
    await rm(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  }
});
