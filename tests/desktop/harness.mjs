// Drives the test-flavour desktop app through WebKitWebDriver. Node >= 20,
// no dependencies: plain fetch to the driver on a free loopback port.
//
//   import { withApp } from './harness.mjs';
//   await withApp(async (app) => { await app.navigate(app.url('/index.html')); ... });
//
// Needs a display and a session bus: run inside scripts/with-session.sh.
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { writeFile } from 'node:fs/promises';
import net from 'node:net';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { elementCommands } from './elements.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

export const appBinary = () => process.env.STALLWISE_APP || path.join(root, 'build/test/desktop/stallwise');
export const pageUrl = (pathname = '/index.html') => `stallwise://localhost${pathname}`;

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.unref();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
// A bound for a race: it does not keep the test process alive once the race
// is won (a plain 30 s timer held every test file open for 30 s).
const bound = (ms) => new Promise((r) => setTimeout(r, ms).unref());

// One WebDriver exchange; a WebDriver error becomes a thrown Error carrying
// the driver's error code and message.
async function request(base, method, route, body, timeoutMs = 60_000) {
  const response = await fetch(base + route, {
    method,
    headers: body === undefined ? {} : { 'content-type': 'application/json; charset=utf-8' },
    body: body === undefined ? undefined : JSON.stringify(body),
    signal: AbortSignal.timeout(timeoutMs),
  });
  const text = await response.text();
  let json;
  try {
    json = JSON.parse(text);
  } catch {
    throw new Error(`WebDriver ${method} ${route}: HTTP ${response.status}: ${text.slice(0, 500)}`);
  }
  const value = json.value;
  if (!response.ok || (value && typeof value === 'object' && 'error' in value && value.error)) {
    const error = new Error(`WebDriver ${method} ${route}: ${value?.error}: ${value?.message}`);
    error.code = value?.error;
    throw error;
  }
  return value;
}

async function startDriver(env) {
  const port = await freePort();
  const stderr = [];
  const driver = spawn('WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'], {
    env: { ...process.env, ...env },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  driver.stdout.on('data', (d) => stderr.push(String(d)));
  driver.stderr.on('data', (d) => stderr.push(String(d)));
  const exited = new Promise((resolve) => driver.once('exit', resolve));
  // The app and its web processes write into the driver's pipes too: the
  // output is complete only once every one of them has closed them.
  let outputEnded = false;
  const ended = new Promise((resolve) => driver.once('close', resolve)).then(() => (outputEnded = true));
  const base = `http://127.0.0.1:${port}`;
  const deadline = Date.now() + 30_000;
  for (;;) {
    if (driver.exitCode !== null) throw new Error(`WebKitWebDriver exited: ${stderr.join('')}`);
    try {
      const status = await request(base, 'GET', '/status', undefined, 2_000);
      if (status?.ready !== false) break;
    } catch {
      // not listening yet
    }
    if (Date.now() > deadline) {
      driver.kill('SIGKILL');
      throw new Error(`WebKitWebDriver did not start: ${stderr.join('')}`);
    }
    await sleep(100);
  }
  const stop = async () => {
    if (driver.exitCode === null) {
      driver.kill('SIGTERM');
      await Promise.race([exited, bound(5_000)]);
      if (driver.exitCode === null) driver.kill('SIGKILL');
    }
    await Promise.race([ended, bound(30_000)]);
  };
  return { base, stop, log: () => stderr.join(''), outputEnded: () => outputEnded };
}

// Starts the driver and the app, hands `fn` a small driver, and always ends
// the session and the driver afterwards, waiting until the app has exited
// and its output has ended (`app.output()` after withApp returns holds all
// of it). `env` reaches the driver and, through it, the app.
export async function withApp(fn, { env = {} } = {}) {
  const binary = appBinary();
  if (!existsSync(binary)) throw new Error(`no app at ${binary}: build the test flavour first`);
  const driver = await startDriver(env);
  let sessionId;
  try {
    const session = await request(driver.base, 'POST', '/session', {
      capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary, args: [] } } },
    });
    sessionId = session.sessionId;
    const s = (route) => `/session/${sessionId}${route}`;
    const app = {
      ...elementCommands((method, route, body) => request(driver.base, method, s(route), body)),
      sessionId,
      url: pageUrl,
      navigate: (url) => request(driver.base, 'POST', s('/url'), { url }),
      currentUrl: () => request(driver.base, 'GET', s('/url')),
      execute: (script, args = []) => request(driver.base, 'POST', s('/execute/sync'), { script, args }),
      executeAsync: (script, args = []) => request(driver.base, 'POST', s('/execute/async'), { script, args }),
      windowRect: () => request(driver.base, 'GET', s('/window/rect')),
      setWindowRect: (rect) => request(driver.base, 'POST', s('/window/rect'), rect),
      title: () => request(driver.base, 'GET', s('/title')),
      windowHandles: () => request(driver.base, 'GET', s('/window/handles')),
      screenshot: async (file) => {
        const data = await request(driver.base, 'GET', s('/screenshot'));
        if (file) await writeFile(file, Buffer.from(data, 'base64'));
        return data;
      },
      // Runs `body` (an async function's source) in the page and returns its
      // value; a rejection comes back as { rejected: <reason> } so tests can
      // check what the page saw, including the type of the reason.
      invokeInPage: (cmd, args) =>
        request(driver.base, 'POST', s('/execute/async'), {
          script: `const [cmd, args, done] = arguments;
            window.__STALLWISE__.invoke(cmd, args).then(
              (value) => done({ value }),
              (reason) => done({ rejected: reason, type: typeof reason, isError: reason instanceof Error }));`,
          args: [cmd, args],
        }),
      // Polls `script` until it returns a truthy value. On a time-out the
      // error says `failure` when given (what did not happen, in words), with
      // the start of the screen's text and what its fields hold.
      waitFor: async (script, { timeoutMs = 30_000, args = [], failure } = {}) => {
        const deadline = Date.now() + timeoutMs;
        for (;;) {
          const value = await request(driver.base, 'POST', s('/execute/sync'), { script, args });
          if (value) return value;
          if (Date.now() > deadline) {
            if (!failure) throw new Error(`timed out waiting for: ${script}`);
            const screen = await request(driver.base, 'POST', s('/execute/sync'), {
              script: `return {
                text: document.body?.innerText.replace(/\\s+/g, ' ').slice(0, 600) ?? '',
                fields: [...document.querySelectorAll('input:not([type=hidden]):not([type=password]), textarea')].map((el) => el.value),
              };`,
              args: [],
            }).catch((error) => `(unreadable: ${error.message})`);
            throw new Error(`${failure} (after ${timeoutMs} ms; the screen shows: ${JSON.stringify(screen)})`);
          }
          await sleep(100);
        }
      },
      quit: async () => {
        if (!sessionId) return;
        const id = sessionId;
        sessionId = undefined;
        await request(driver.base, 'DELETE', `/session/${id}`).catch(() => {});
      },
      driverLog: driver.log,
      // Everything the driver and the app printed; `ended` once all of them
      // have exited.
      output: () => ({ text: driver.log(), ended: driver.outputEnded() }),
    };
    return await fn(app);
  } finally {
    if (sessionId) await request(driver.base, 'DELETE', `/session/${sessionId}`).catch(() => {});
    await driver.stop();
  }
}
