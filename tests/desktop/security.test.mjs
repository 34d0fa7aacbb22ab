// What the page itself cannot do, seen from outside the app: reach the
// network on its own (cloud host included), load scripts, styles or frames
// from elsewhere, or take the window to another page or open a second one.
// And the session token never lands in a file of the app or in its output.
// (Calls from another origin are refused: acl.test.mjs.)
//
// Binds the test build's cloud address, 127.0.0.1:8443: its layer runs under
// that port's lock (scripts/port-lock.sh).
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { mkdtemp, readdir, readFile, rm } from 'node:fs/promises';
import https from 'node:https';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { withApp } from './harness.mjs';
import { addCategory, clickSignOut } from './screen-actions.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const rendered = "return document.getElementById('root')?.childElementCount > 0";
// The test build's cloud API host.
const cloudOrigin = 'https://127.0.0.1:8443';
const cloudPort = 8443;

function listen(server, port) {
  return new Promise((resolve, reject) => {
    server.once('error', (error) =>
      reject(error.code === 'EADDRINUSE' ? new Error(`127.0.0.1:${port} is taken (a devcloud still running?)`) : error),
    );
    server.listen(port, '127.0.0.1', resolve);
  });
}

// A loopback listener that counts connections, bytes and the first line sent
// over each: anything the page gets out to it shows up here, whatever the
// page itself was told.
async function connectionCounter(port = 0) {
  const server = net.createServer((socket) => {
    counter.connections += 1;
    socket.on('data', (data) => {
      if (counter.bytes === 0) counter.requests.push(String(data).split('\r\n')[0]);
      counter.bytes += data.length;
      socket.destroy();
    });
    socket.on('error', () => undefined);
  });
  const counter = {
    connections: 0,
    bytes: 0,
    requests: [],
    origin: '',
    close: () => new Promise((resolve) => server.close(resolve)),
  };
  await listen(server, port);
  counter.origin = `http://127.0.0.1:${server.address().port}`;
  return counter;
}

// The cloud on its address, with devcloud's certificate (test builds trust
// its CA): every sync is refused as unavailable, the sign-out is accepted, and
// each request is recorded as "METHOD path authorization".
async function recordingCloud() {
  const certs = path.join(root, '.cache/devcloud');
  const requests = [];
  const server = https.createServer(
    { cert: readFileSync(path.join(certs, 'server.pem')), key: readFileSync(path.join(certs, 'server-key.pem')) },
    (req, res) => {
      requests.push(`${req.method} ${req.url} ${req.headers.authorization ?? ''}`);
      req.resume();
      const signOut = req.url === '/api/v1/logout-device';
      res.writeHead(signOut ? 200 : 503, { 'content-type': 'application/json' });
      res.end(
        JSON.stringify(
          signOut
            ? { success: true, data: null, message: 'Signed out.' }
            : { success: false, data: null, message: 'Temporarily unavailable.', errors: { code: ['server_error'] } },
        ),
      );
    },
  );
  await listen(server, cloudPort);
  return {
    requests,
    close: () =>
      new Promise((resolve) => {
        server.close(resolve);
        server.closeAllConnections();
      }),
  };
}

const settle = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

test('the page cannot reach the network or load content from elsewhere', { timeout: 180_000 }, async () => {
  const counter = await connectionCounter();
  let cloud;
  try {
    await withApp(async (app) => {
      // Signed out, so the native side has no reason to call the cloud: the
      // listener on the cloud host's own address then hears only the page.
      await app.navigate(app.url('/index.html'));
      await app.waitFor(rendered);
      await app.invokeInPage('credential_delete', {});
      await app.navigate(app.url('/index.html'));
      await app.waitFor(rendered);
      cloud = await connectionCounter(cloudPort);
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
      assert.equal(cloud.bytes, 0, `the page reached the cloud host: ${JSON.stringify(outcome)}`);
      assert.ok(
        outcome.violations.some((line) => line.startsWith(`connect-src ${cloudOrigin}/`)),
        `no connect-src violation names the cloud: ${JSON.stringify(outcome.violations)}`,
      );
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
    await cloud?.close();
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

// Signed in, saving a change the cloud never takes, then signed out through
// the account menu (which discards the change and sends the cloud sign-out):
// the token is in no file and in nothing printed up to the app's exit.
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
  const cloud = await recordingCloud();
  let session;
  try {
    await withApp(
      async (app) => {
        session = app;
        await app.navigate(app.url('/index.html'));
        await app.waitFor(rendered);
        assert.deepEqual(await app.invokeInPage('credential_set', { token: secret, vendorId: '42' }), { value: null });
        // Start again signed in: the token is read back, sent with the sync
        // attempts and a change is saved.
        await app.navigate(app.url('/categories'));
        await addCategory(app, 'Posters');
        const cached = await app.waitFor(
          `return window.__STALLWISE__.invoke('cache_read', {}).then((doc) =>
             doc && doc.data.categories.some((c) => c.name === 'Posters') ? doc : null);`,
          { timeoutMs: 60_000 },
        );
        assert.ok(!JSON.stringify(cached).includes(secret));

        // The first "Sign out" is refused while the change waits; the second
        // discards it and signs out.
        await clickSignOut(app);
        await app.waitFor(
          "return !!document.querySelector('.account-notice') && !!document.querySelector('.account-dropdown button:not([disabled])')",
          { timeoutMs: 60_000, failure: 'the first "Sign out" was not refused with a notice while a change waits' },
        );
        await clickSignOut(app);
        await app.waitFor("return window.__STALLWISE__.invoke('credential_get', {}).then((token) => token === null)", {
          timeoutMs: 60_000,
        });
        assert.ok(
          cloud.requests.includes(`POST /api/v1/logout-device Bearer ${secret}`),
          `no cloud sign-out among ${cloud.requests.length} requests`,
        );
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
    const output = session.output();
    assert.ok(output.ended, 'the app did not exit: its output may go on');
    assert.ok(output.text.length > 0, 'the app printed nothing: the check would prove nothing');
    assert.equal(output.text.includes(secret), false, 'the token is in the app output');
  } finally {
    await cloud.close();
    await rm(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  }
});
