// devcloud's GET /sync/pull for a vendor holding a generated workspace.
// Starts its own devcloud (temporary database, self-signed certificate, a
// free loopback port), signs in, pushes the workspace's records in changes
// under the body limit, then times whole pulls (request sent to the last
// byte of the reply, parsed) over one kept-alive TLS connection, as the
// app's HTTP client does.
//
//   node bench/devcloud/pull.mjs --bin build/bench/devcloud/devcloud --workspace ws-10.json [--runs 15]
// BENCH_WRAP=<program> starts devcloud through that program (a profiler).
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { pushRecords, startDevcloud } from '../lib/devcloud.mjs';
import { report } from '../lib/figures.mjs';

const { values } = parseArgs({
  options: {
    bin: { type: 'string' },
    workspace: { type: 'string' },
    runs: { type: 'string', default: '15' },
  },
});
if (!values.bin || !values.workspace) throw new Error('--bin and --workspace are required');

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
const port = await freePort();
const { call, stop, token } = await startDevcloud({ bin: values.bin, port, cert, key, wrap: process.env.BENCH_WRAP });

try {
  const { data } = JSON.parse(readFileSync(values.workspace, 'utf8'));
  await pushRecords(call, token, data);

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
  stop();
  rmSync(dir, { recursive: true, force: true });
}
