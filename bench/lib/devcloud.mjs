// A devcloud of the benchmarks' own: started with a temporary database and a
// seeded bench vendor, reached over one kept-alive TLS connection as the
// app's HTTP client does, and filled with a generated workspace's records.
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import https from 'node:https';
import os from 'node:os';
import path from 'node:path';

const RECORD_KEYS = ['events', 'products', 'categories', 'stock_adjustments', 'sales', 'sale_items', 'event_expenses'];
const CHUNK_BYTES = 2_000_000;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

/**
 * Starts `bin` on 127.0.0.1:`port` with the given certificate and key, and
 * signs the bench vendor in. `ca` is the certificate that vouches for the
 * server's (the certificate itself when self-signed). `wrap` starts it
 * through another program (a profiler); `controls` turns on the loopback
 * test controls.
 */
export async function startDevcloud({ bin, port, cert, key, ca = cert, controls = false, wrap }) {
  const dir = mkdtempSync(path.join(os.tmpdir(), 'stallwise-bench-devcloud-'));
  const password = `bench-${process.pid}`;
  writeFileSync(path.join(dir, 'seed.json'), JSON.stringify({
    vendors: [{ email: 'bench@stallwise.test', password, business_name: 'Bench Crafts', contact_name: 'Bench Vendor' }],
  }));
  const args = ['--db', path.join(dir, 'bench.db'), '--listen', `127.0.0.1:${port}`, '--cert', cert, '--key', key,
    '--seed', path.join(dir, 'seed.json'), ...(controls ? ['--test-controls'] : [])];
  const server = spawn(wrap || bin, [...(wrap ? [bin] : []), ...args], { stdio: ['ignore', 'ignore', 'pipe'] });
  let serverLog = '';
  server.stderr.on('data', (d) => { serverLog += d; });

  const agent = new https.Agent({ keepAlive: true, maxSockets: 1, ca: readFileSync(ca) });
  const call = (method, route, { body, token } = {}) => new Promise((resolve, reject) => {
    const payload = body === undefined ? undefined : Buffer.from(JSON.stringify(body));
    const request = https.request({
      host: '127.0.0.1', port, method, path: route.startsWith('/__control/') ? route : `/api/v1${route}`, agent,
      headers: {
        ...(payload ? { 'content-type': 'application/json', 'content-length': payload.length } : {}),
        ...(token ? { authorization: `Bearer ${token}` } : {}),
      },
    }, (response) => {
      const chunks = [];
      response.on('data', (c) => chunks.push(c));
      response.on('end', () => {
        const text = Buffer.concat(chunks).toString('utf8');
        try {
          resolve({ status: response.statusCode, json: JSON.parse(text), bytes: text.length });
        } catch {
          reject(new Error(`${method} ${route}: HTTP ${response.statusCode}: ${text.slice(0, 300)}`));
        }
      });
    });
    request.on('error', reject);
    request.end(payload);
  });

  const stop = () => {
    agent.destroy();
    server.kill('SIGTERM');
    rmSync(dir, { recursive: true, force: true });
  };
  try {
    for (let i = 0; ; i += 1) {
      try {
        await call('POST', '/login', { body: { email: 'x', password: 'x' } });
        break;
      } catch {
        if (i > 300 || server.exitCode !== null) throw new Error(`devcloud did not start: ${serverLog}`);
        await sleep(100);
      }
    }
    const login = await call('POST', '/login', { body: { email: 'bench@stallwise.test', password, device_id: 'bench' } });
    if (!login.json.success) throw new Error(`sign-in refused: ${JSON.stringify(login.json)}`);
    return { call, stop, token: login.json.data.token, vendor: login.json.data.vendor };
  } catch (error) {
    stop();
    throw error;
  }
}

/** Pushes every record of `data` (a workspace's business data) in changes under the body limit. */
export async function pushRecords(call, token, data) {
  // Oldest records first, so the cloud's "newest change first" order is the natural one.
  for (const key of RECORD_KEYS) {
    const records = data[key] ?? [];
    let chunk = [];
    let size = 0;
    const flush = async () => {
      if (!chunk.length) return;
      const reply = await call('POST', '/sync', { token, body: { device_id: 'bench', [key]: chunk } });
      if (!reply.json.success) throw new Error(`push of ${key} refused: ${JSON.stringify(reply.json).slice(0, 300)}`);
      chunk = [];
      size = 0;
    };
    for (const record of records) {
      const bytes = JSON.stringify(record).length;
      if (size + bytes > CHUNK_BYTES) await flush();
      chunk.push(record);
      size += bytes;
    }
    await flush();
  }
  if (data.branding) await call('POST', '/sync', { token, body: { device_id: 'bench', branding: data.branding } });
}
