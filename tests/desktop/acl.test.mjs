// The permission check end to end: what the main window's own page may call
// through the bridge, what it may not, and that content from anywhere else
// may call nothing.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { withApp } from './harness.mjs';

const rendered = "return document.getElementById('root')?.childElementCount > 0";
const refused = (cmd) => ({ rejected: `Command ${cmd} not allowed by ACL`, type: 'string', isError: false });
const notFound = (cmd) => ({ rejected: `Command ${cmd} not found`, type: 'string', isError: false });

test('the page may read its window but not change, close or create one', { timeout: 180_000 }, async () => {
  await withApp(async (app) => {
    await app.navigate(app.url('/index.html'));
    await app.waitFor(rendered);
    const before = await app.windowRect();

    const changes = [
      ['shell:window|set_title', { value: 'Changed' }],
      ['shell:window|set_size', { value: { Logical: { width: 400, height: 300 } } }],
      ['shell:window|set_position', { value: { Logical: { x: 0, y: 0 } } }],
      ['shell:window|close', {}],
      ['shell:window|destroy', {}],
      ['shell:window|create', { options: { label: 'second' } }],
      ['shell:webview|create_webview_window', { options: { label: 'second' } }],
      ['shell:app|hide', {}],
    ];
    for (const [cmd, args] of changes) assert.deepEqual(await app.invokeInPage(cmd, args), refused(cmd), cmd);

    // A prefixed name is a shell operation, refused without a grant even when
    // no such operation exists; "not found" is for unprefixed names.
    for (const cmd of ['shell:window|no_such_operation', 'shell:nothing|version', 'shell:window']) {
      assert.deepEqual(await app.invokeInPage(cmd, {}), refused(cmd), cmd);
    }
    assert.deepEqual(await app.invokeInPage('no_such_operation', {}), notFound('no_such_operation'));

    assert.deepEqual(await app.invokeInPage('shell:app|version', {}), { value: '0.1.0' });
    assert.deepEqual(await app.invokeInPage('shell:window|title', {}), { value: 'Stallwise' });
    // Queries the application context answers, behind the shell's own table.
    assert.deepEqual(await app.invokeInPage('shell:app|supports_multiple_windows', {}), { value: false });
    assert.deepEqual(await app.invokeInPage('shell:app|bundle_type', {}), { value: null });
    // Read-only window queries answered from the window system (Xvfb's one 1920×1080 screen).
    assert.deepEqual(await app.invokeInPage('shell:window|scale_factor', {}), { value: 1 });
    assert.deepEqual(await app.invokeInPage('shell:window|is_fullscreen', {}), { value: false });
    assert.deepEqual(await app.invokeInPage('shell:window|is_minimized', {}), { value: false });
    const monitor = (await app.invokeInPage('shell:window|current_monitor', {})).value;
    assert.deepEqual([monitor.size, monitor.position], [{ width: 1920, height: 1080 }, { x: 0, y: 0 }]);
    const inner = (await app.invokeInPage('shell:window|inner_size', {})).value;
    const webview = (await app.invokeInPage('shell:webview|webview_size', {})).value;
    assert.deepEqual(webview, inner);
    const position = (await app.invokeInPage('shell:window|inner_position', {})).value;
    // Centred on the screen.
    assert.deepEqual(position, { x: (1920 - inner.width) / 2, y: (1080 - inner.height) / 2 });
    // An own command needs no grant: whatever it answers, the check lets it through.
    const own = await app.invokeInPage('device_identity', {});
    assert.ok(!String(own.rejected ?? '').includes('not allowed by ACL'), JSON.stringify(own));

    assert.equal(await app.title(), 'Stallwise');
    const after = await app.windowRect();
    assert.deepEqual([after.width, after.height, after.x, after.y], [before.width, before.height, before.x, before.y]);
  });
});

test('a page that is not the app’s own content may call nothing', { timeout: 180_000 }, async () => {
  await withApp(async (app) => {
    // The window navigates nowhere but the embedded UI and about:blank, so
    // about:blank is the one page of another origin it can show.
    await app.navigate('about:blank');
    for (const cmd of ['shell:app|version', 'shell:window|title', 'cache_read', 'credential_get', 'no_such']) {
      const outcome = await app.executeAsync(
        `const [cmd, done] = arguments;
        window.webkit.messageHandlers.stallwise.postMessage(JSON.stringify({ cmd, args: {} }))
          .then((value) => done({ value }), (error) => done({ rejected: error.message }));`,
        [cmd],
      );
      assert.deepEqual(outcome, { rejected: `Command ${cmd} not allowed by ACL` }, cmd);
    }
  });
});
