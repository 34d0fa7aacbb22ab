// The cloud commands through the running app's bridge: the refusals that
// happen before anything is sent, in the exact text the page receives, and a
// cancelled logo dialog. Needs no cloud: nothing here reaches the network.
import assert from 'node:assert/strict';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';

import { withApp } from './harness.mjs';

const rendered = "return document.getElementById('root')?.childElementCount > 0";

test('api_request refuses before sending and the logo dialog can be cancelled', { timeout: 180_000 }, async () => {
  const dir = await mkdtemp(path.join(os.tmpdir(), 'stallwise-api-request-'));
  const dialogLog = path.join(dir, 'dialogs.jsonl');
  try {
    await withApp(
      async (app) => {
        await app.navigate(app.url('/index.html'));
        await app.waitFor(rendered);

        const refusals = [
          [
            { method: 'get', path: '/sync/pull', token: 't' },
            '{"code":"route_not_allowed","message":"This Stallwise Cloud route is not allowed by the desktop client.","status":null}',
          ],
          [
            { method: 'POST', path: '/branding/logo', token: 't', body: {} },
            '{"code":"route_not_allowed","message":"This Stallwise Cloud route is not allowed by the desktop client.","status":null}',
          ],
          [
            { method: 'GE T', path: '/login', token: null },
            '{"code":"invalid_method","message":"Unsupported HTTP method.","status":null}',
          ],
          [
            { method: 'POST', path: '/sync', token: null, body: { a: 1 } },
            '{"code":"missing_token","message":"Your session has expired. Please sign in again.","status":401}',
          ],
          [
            { path: '/login' },
            'invalid args `method` for command `api_request`: command api_request missing required key method',
          ],
        ];
        for (const [args, text] of refusals) {
          const outcome = await app.invokeInPage('api_request', args);
          assert.deepEqual(outcome, { rejected: text, type: 'string', isError: false }, JSON.stringify(args));
        }

        // A token that would split the header line is refused by the client itself.
        const injected = await app.invokeInPage('api_request', { method: 'POST', path: '/sync', token: 'a\r\nX-Admin: 1' });
        assert.equal(injected.type, 'string');
        const error = JSON.parse(injected.rejected);
        assert.deepEqual([error.code, error.status], ['network_error', null]);

        assert.deepEqual(await app.invokeInPage('branding_logo_upload', {}), { value: null });
        const asked = (await readFile(dialogLog, 'utf8')).trim().split('\n').map((line) => JSON.parse(line));
        assert.equal(asked.length, 1);
        assert.match(JSON.stringify(asked[0]), /Choose your Stallwise logo/);
        assert.match(JSON.stringify(asked[0]), /Logo image/);
      },
      { env: { STALLWISE_TEST_DIALOG_ANSWER: 'cancel', STALLWISE_TEST_DIALOG_LOG: dialogLog } },
    );
  } finally {
    await rm(dir, { recursive: true, force: true });
  }
});
