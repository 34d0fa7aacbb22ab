// devcloud's GET /sync/pull for a vendor holding a generated workspace.
// Starts its own devcloud (temporary database, self-signed certificate, a
// free loopback port), signs in, pushes the workspace's records in changes
// under the body limit, then times whole pulls (request sent to the last
// byte of the reply, parsed) over one kept-alive TLS connection, as the
// app's HTTP client does.
//
//   node bench/devcloud/pull.mjs --bin build/bench/devcloud/devcloud --workspace ws-10.json [--runs 15]
// BENCH_WRAP=<program> starts devcloud through that program (a profiler).
import { execFileSync, spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import https from 'node:https';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { report } from '../lib/figures.mjs';

const { values } = parseArgs({
  options: {
    bin: { type: 'string' },
    workspace: { type: 'string' },
    runs: { type: 'string', default: '15' },
  },
});
if (!values.bin || !values.workspace) throw new Error('--bin and --workspace are required');

const RECORD_KEYS = ['events', 'products', 'categories', 'stock_adjustments', 'sales', 'sale_items', 'event_expenses'];
const CHUNK_BYTES = 2_000_000;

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

const dir = mkdtempSync(path.join(os.tmpdir(), 'stallwise-bench-devcloud-'));
const cert = path.join(dir, 'cert.pem');
const key = path.join(dir, 'key.pem');
execFileSync('openssl', ['req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-days', '2', '-keyout', key, '-out', cert,
  '-subj', '/CN=127.0.0.1', '-addext', 'subjectAltName=IP:127.0.0.1,DNS:localhost'], { stdio: 'ignore' });
const password = `bench-${process.pid}`;
writeFileSync(path.join(dir, 'seed.json'), JSON.stringify({
  vendors: [{ email: 'bench@stallwise.test', password, business_name: 'Bench Crafts', contact_name: 'Bench Vendor' }],
}));

const port = await freePort();
const server = spawn(process.env.BENCH_WRAP || values.bin, [...(process.env.BENCH_WRAP ? [values.bin] : []), '--db', path.join(dir, 'bench.db'), '--listen', `127.0.0.1:${port}`,
  '--cert', cert, '--key', key, '--seed', path.join(dir, 'seed.json')], { stdio: ['ignore', 'ignore', 'pipe'] });
let serverLog = '';
server.stderr.on('data', (d) => { serverLog += d; });

const agent = new https.Agent({ keepAlive: true, maxSockets: 1, ca: readFileSync(cert) });
function call(method, route, { body, token } = {}) {
  return new Promise((resolve, reject) => {
    const payload = body === undefined ? undefined : Buffer.from(JSON.stringify(body));
    const request = https.request({
      host: '127.0.0.1', port, method, path: `/api/v1${route}`, agent,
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
        } catch (error) {
          reject(new Error(`${method} ${route}: HTTP ${response.statusCode}: ${text.slice(0, 300)}`));
        }
      });
    });
    request.on('error', reject);
    request.end(payload);
  });
}

try {
  for (let i = 0; ; i += 1) {
    try {
      await call('POST', '/login', { body: { email: 'x', password: 'x' } });
      break;
    } catch {
      if (i > 100 || server.exitCode !== null) throw new Error(`devcloud did not start: ${serverLog}`);
      await new Promise((r) => setTimeout(r, 100));
    }
  }
  const login = await call('POST', '/login', { body: { email: 'bench@stallwise.test', password, device_id: 'bench' } });
  if (!login.json.success) throw new Error(`sign-in refused: ${JSON.stringify(login.json)}`);
  const token = login.json.data.token;

  const { data } = JSON.parse(readFileSync(values.workspace, 'utf8'));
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

  const runs = Number(values.runs);
  const samples = [];
  let bytes = 0;
  for (let i = -2; i < runs; i += 1) {
    const start = performance.now();
    const pulled = await call('GET', '/sync/pull', { token });
    const elapsed = performance.now() - start;
    if (!pulled.json.success || pulled.json.data.sales.length !== data.sales.length) {
      throw new Error('pull did not return what was pushed');
    }
    bytes = pulled.bytes;
    if (i >= 0) samples.push(elapsed);
  }
  report(`devcloud /sync/pull (${(bytes / 1e6).toFixed(1)} MB reply)`, samples, { target: 300 });
} finally {
  agent.destroy();
  server.kill('SIGTERM');
  rmSync(dir, { recursive: true, force: true });
}
