// The session token a real sign-in hands out, followed through a session
// against devcloud (started by scripts/test.d/45-desktop-roundtrip.sh): it
// must never land in a file of the app (cache, web storage, settings) or in
// anything the app prints up to its exit, while it signs in, pushes a change,
// pulls and signs out through the account menu, which ends the token in the
// cloud too.
import assert from 'node:assert/strict';
import { mkdtemp, readdir, readFile, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';

import { withApp } from './harness.mjs';
import { addCategory, clickSignOut, signIn } from './screen-actions.mjs';

const rendered = "return document.getElementById('root')?.childElementCount > 0";

async function filesUnder(folder) {
  const found = [];
  for (const entry of await readdir(folder, { withFileTypes: true, recursive: true })) {
    if (entry.isFile()) found.push(path.join(entry.parentPath ?? entry.path, entry.name));
  }
  return found;
}

test('a signed-in session never writes or prints its token', { timeout: 240_000 }, async () => {
  const home = await mkdtemp(path.join(os.tmpdir(), 'stallwise-token-'));
  const env = {
    XDG_DATA_HOME: path.join(home, 'data'),
    XDG_CACHE_HOME: path.join(home, 'cache'),
    XDG_CONFIG_HOME: path.join(home, 'config'),
    G_MESSAGES_DEBUG: 'all',
  };
  let token = '';
  let session;
  try {
    await withApp(
      async (app) => {
        session = app;
        await app.navigate(app.url('/index.html'));
        await app.waitFor(rendered);
        await app.invokeInPage('credential_delete', {});
        await app.navigate(app.url('/index.html'));
        await signIn(app, 'demo@stallwise.test', 'stallwise-demo');
        await app.waitFor(
          "return window.__STALLWISE__.invoke('cache_read', {}).then((doc) => !!(doc && doc.last_synced_at));",
          { timeoutMs: 60_000 },
        );
        token = (await app.invokeInPage('credential_get', {})).value;
        assert.equal(typeof token, 'string');
        assert.ok(token.length >= 16, 'a real token to look for');

        // A change pushed with the token, and the pull after it.
        await app.navigate(app.url('/categories'));
        await addCategory(app, 'Token check');
        // On a time-out, show where the change stands: the cache's queue and
        // categories, the sync pill and any notice on the screen.
        await app
          .waitFor(
            `return window.__STALLWISE__.invoke('cache_read', {}).then((doc) =>
               !!doc && doc.pending.length === 0 && doc.data.categories.some((c) => c.name === 'Token check'));`,
            { timeoutMs: 60_000 },
          )
          .catch(async (failure) => {
            const doc = (await app.invokeInPage('cache_read', {})).value;
            const screen = await app.execute(
              "return [document.querySelector('.sync-pill')?.title, document.querySelector('.sync-pill')?.textContent, document.querySelector('main')?.innerText.slice(0, 400)]",
            );
            throw new Error(
              `${failure.message}\ncache queue: ${JSON.stringify(doc?.pending)}\n` +
                `cache categories: ${JSON.stringify(doc?.data?.categories?.map((c) => c.name))}\n` +
                `screen: ${JSON.stringify(screen)}`,
            );
          });

        // Sign out: the cloud ends the token and the keyring forgets it.
        await clickSignOut(app);
        await app.waitFor("return window.__STALLWISE__.invoke('credential_get', {}).then((t) => t === null)", {
          timeoutMs: 60_000,
        });
        const refused = await app.invokeInPage('api_request', { method: 'GET', path: '/sync/pull', token, body: null });
        assert.match(String(refused.rejected), /"code":"invalid_token"/, JSON.stringify(refused));
      },
      { env },
    );
    const files = await filesUnder(home);
    assert.ok(files.some((file) => file.endsWith('stallwise-cache.json')), JSON.stringify(files));
    for (const file of files) {
      assert.equal((await readFile(file)).includes(token), false, `the token is in ${file}`);
    }
    const output = session.output();
    assert.ok(output.ended, 'the app did not exit: its output may go on');
    assert.ok(output.text.length > 0, 'the app printed nothing: the check would prove nothing');
    assert.equal(output.text.includes(token), false, 'the token is in the app output');
  } finally {
    // The web process may still be flushing its shader cache as it exits.
    await rm(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  }
});
