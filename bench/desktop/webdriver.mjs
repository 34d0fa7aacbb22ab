// A minimal WebKitWebDriver client for the desktop benchmarks: one driver
// process, sessions started and ended at will, so a session's start (which
// launches the program) can be timed on its own.
import { spawn } from 'node:child_process';
import net from 'node:net';

import { elementCommands } from '../../tests/desktop/elements.mjs';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

async function request(base, method, route, body, timeoutMs = 120_000) {
  const response = await fetch(base + route, {
    method,
    headers: body === undefined ? {} : { 'content-type': 'application/json; charset=utf-8' },
    body: body === undefined ? undefined : JSON.stringify(body),
    signal: AbortSignal.timeout(timeoutMs),
  });
  const json = await response.json();
  const value = json.value;
  if (!response.ok || (value && typeof value === 'object' && value.error)) {
    throw new Error(`WebDriver ${method} ${route}: ${value?.error}: ${value?.message}`);
  }
  return value;
}

export async function startDriver(env = {}) {
  const port = await freePort();
  let log = '';
  const driver = spawn('WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'], {
    env: { ...process.env, ...env },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  driver.stdout.on('data', (d) => { log += d; });
  driver.stderr.on('data', (d) => { log += d; });
  const base = `http://127.0.0.1:${port}`;
  for (let i = 0; ; i += 1) {
    if (driver.exitCode !== null) throw new Error(`WebKitWebDriver exited: ${log}`);
    try {
      await request(base, 'GET', '/status', undefined, 2_000);
      break;
    } catch {
      if (i > 300) throw new Error(`WebKitWebDriver did not start: ${log}`);
      await sleep(50);
    }
  }
  return {
    pid: driver.pid,
    log: () => log,
    async session(binary) {
      const created = await request(base, 'POST', '/session', {
        // Page-side waits (a sync run) outlast the default 30 s script limit.
        capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary, args: [] }, timeouts: { script: 600_000 } } },
      });
      const s = (route) => `/session/${created.sessionId}${route}`;
      return {
        ...elementCommands((method, route, body) => request(base, method, s(route), body)),
        navigate: (url) => request(base, 'POST', s('/url'), { url }),
        execute: (script, args = []) => request(base, 'POST', s('/execute/sync'), { script, args }),
        executeAsync: (script, args = []) => request(base, 'POST', s('/execute/async'), { script, args }),
        quit: () => request(base, 'DELETE', `/session/${created.sessionId}`).catch(() => undefined),
      };
    },
    async stop() {
      driver.kill('SIGTERM');
      for (let i = 0; i < 50 && driver.exitCode === null; i += 1) await sleep(100);
      if (driver.exitCode === null) driver.kill('SIGKILL');
    },
  };
}
