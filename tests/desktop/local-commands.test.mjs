// The local commands in the running app: data folder files, the session in
// the Secret Service, exports through the test-answered save dialog, and
// trusted links recorded instead of opening a browser.
import assert from 'node:assert/strict';
import { mkdtemp, readdir, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { test } from 'node:test';

import { withApp } from './harness.mjs';

const rendered = "return document.getElementById('root')?.childElementCount > 0";

// Key order is lost on the way back through WebDriver: stringify in the page.
const invokeAsText = (app, cmd, args) =>
  app.executeAsync(
    `const [cmd, args, done] = arguments;
     window.__STALLWISE__.invoke(cmd, args).then(
       (value) => done({ text: JSON.stringify(value) }),
       (reason) => done({ rejected: String(reason) }));`,
    [cmd, args],
  );

test('local commands reach the data folder, the keyring, the dialogs and the launcher', { timeout: 180_000 }, async () => {
  const dir = await mkdtemp(path.join(tmpdir(), 'stallwise-local-'));
  const saved = path.join(dir, 'chosen-export');
  const env = {
    XDG_DATA_HOME: path.join(dir, 'data'),
    STALLWISE_TEST_DIALOG_ANSWER: saved,
    STALLWISE_TEST_DIALOG_LOG: path.join(dir, 'dialogs.log'),
    STALLWISE_TEST_LAUNCH_LOG: path.join(dir, 'launches.log'),
    LANG: 'C',
    LC_ALL: 'C',
  };
  try {
    await withApp(
      async (app) => {
        await app.navigate(app.url('/index.html'));
        await app.waitFor(rendered);

        // Device identity: made once, kept in the one data folder.
        const first = await app.invokeInPage('device_identity', {});
        assert.match(first.value, /^windows-[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
        assert.deepEqual(await app.invokeInPage('device_identity', {}), first);
        const [folder] = await readdir(env.XDG_DATA_HOME);
        const dataFolder = path.join(env.XDG_DATA_HOME, folder);
        assert.equal(await readFile(path.join(dataFolder, 'device-id.txt'), 'utf8'), first.value);

        // Cache: stored compact with sorted keys, read back whole.
        assert.deepEqual(await invokeAsText(app, 'cache_write', { cache: { b: 1, a: { d: true, c: null } } }), {
          text: 'null',
        });
        const stored = '{"a":{"c":null,"d":true},"b":1}';
        assert.equal(await readFile(path.join(dataFolder, 'stallwise-cache.json'), 'utf8'), stored);
        assert.deepEqual(await invokeAsText(app, 'cache_read', {}), { text: stored });
        // Non-ASCII text, escapes and numbers as the page writes them, posted
        // as the document's own text; arguments beyond `cache` go whole.
        const doc = { z: ['چائے کا کپ', 'Crème brûlée', 'line\nbreak "quoted" \u0001', '😀'], a: [1.5, -0, 1e21, 0.1] };
        const docText = '{"a":[1.5,0,1e+21,0.1],"z":["چائے کا کپ","Crème brûlée","line\\nbreak \\"quoted\\" \\u0001","😀"]}';
        for (const args of [{ cache: doc }, { cache: doc, note: 'ignored' }]) {
          assert.deepEqual(await invokeAsText(app, 'cache_write', args), { text: 'null' });
          assert.equal(await readFile(path.join(dataFolder, 'stallwise-cache.json'), 'utf8'), docText);
          assert.deepEqual(await invokeAsText(app, 'cache_read', {}), { text: docText });
        }
        assert.deepEqual(await invokeAsText(app, 'cache_write', { cache: undefined }), {
          rejected: 'invalid args `cache` for command `cache_write`: command cache_write missing required key cache',
        });

        // Session: kept with its blanks, gone after delete.
        assert.deepEqual(await app.invokeInPage('credential_set', { token: ' tok ', vendorId: 'v-1' }), { value: null });
        assert.deepEqual(await app.invokeInPage('credential_get', {}), { value: ' tok ' });
        assert.deepEqual(await app.invokeInPage('credential_set', { token: 'x', vendorId: ' ' }), {
          rejected: '{"code":"invalid_session","message":"A valid session is required.","status":null}',
          type: 'string',
          isError: false,
        });
        assert.deepEqual(await app.invokeInPage('credential_delete', {}), { value: null });
        assert.deepEqual(await app.invokeInPage('credential_get', {}), { value: null });

        // Exports: the offered name is cleaned, the file written whole.
        const csv = 'name,price\n"Mug, blue",12.50';
        assert.deepEqual(
          await app.invokeInPage('export_text_file', { suggestedName: 'Sales report (May).csv', contents: csv }),
          { value: saved },
        );
        assert.equal(await readFile(saved, 'utf8'), csv);
        assert.deepEqual(
          await app.invokeInPage('export_binary_file', { suggestedName: 'Receipt 12.PDF', contents: [37, 80, 0, 255] }),
          { value: saved },
        );
        assert.deepEqual([...(await readFile(saved))], [37, 80, 0, 255]);
        const dialogs = (await readFile(env.STALLWISE_TEST_DIALOG_LOG, 'utf8')).trim().split('\n').map((l) => JSON.parse(l));
        assert.deepEqual(
          dialogs.map((d) => [d.kind, d.title, d.name]),
          [
            ['save', 'Export from Stallwise', 'SalesreportMay.csv'],
            ['save', 'Save Stallwise receipt', 'Receipt12.PDF'],
          ],
        );

        // Links: trusted ones reach the launcher as given, others never do.
        // The app runs under the "C" locale here; a host written in
        // full-width letters is read all the same.
        const link = 'HTTPS://WWW.Stallwise.app/help?x=1#top';
        const fullWidth = 'https://\uFF53tallwise.app/';
        assert.deepEqual(await app.invokeInPage('open_external_url', { url: link }), { value: null });
        assert.deepEqual(await app.invokeInPage('open_external_url', { url: fullWidth }), { value: null });
        const refused = await app.invokeInPage('open_external_url', { url: 'https://evil.example\\@stallwise.app/' });
        assert.equal(JSON.parse(refused.rejected).code, 'external_url_not_allowed');
        // Trusted as written, but cut short at the NUL it would open evil.example.
        const cut = await app.invokeInPage('open_external_url', { url: 'https://evil.example\u0000@stallwise.app/' });
        assert.equal(JSON.parse(cut.rejected).code, 'external_open_failed');
        const launches = (await readFile(env.STALLWISE_TEST_LAUNCH_LOG, 'utf8')).trim().split('\n').map((l) => JSON.parse(l));
        assert.deepEqual(launches, [link, fullWidth]);
      },
      { env },
    );
  } finally {
    await rm(dir, { recursive: true, force: true });
  }
});
