import { spawn } from 'node:child_process';
import type { ChildProcess } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';

// A devcloud of its own for the soak: a free loopback port, a throw-away
// database, the repository's local certificates and the loopback test
// controls.

export interface Devcloud {
  origin: string;
  ca: Buffer;
  stop(): Promise<void>;
}

// The layer script runs from the repository root.
const ROOT = process.cwd();

function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address() as net.AddressInfo;
      server.close(() => resolve(port));
    });
  });
}

async function waitForPort(port: number, child: ChildProcess, log: () => string): Promise<void> {
  const deadline = Date.now() + 30_000;
  while (Date.now() < deadline) {
    if (child.exitCode !== null) throw new Error(`devcloud exited (${child.exitCode}):\n${log()}`);
    const open = await new Promise<boolean>((resolve) => {
      const socket = net.connect(port, '127.0.0.1', () => {
        socket.destroy();
        resolve(true);
      });
      socket.once('error', () => resolve(false));
    });
    if (open) return;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  throw new Error(`devcloud did not listen on port ${port} within 30 s:\n${log()}`);
}

export async function startDevcloud(): Promise<Devcloud> {
  const bin = process.env.DEVCLOUD_BIN ?? path.join(ROOT, 'build/test/devcloud/devcloud');
  const certs = process.env.DEVCLOUD_CERTS ?? path.join(ROOT, '.cache/devcloud');
  const dir = mkdtempSync(path.join(os.tmpdir(), 'stallwise-soak-'));
  const port = await freePort();
  const child = spawn(
    bin,
    [
      '--db', path.join(dir, 'devcloud.db'),
      '--listen', `127.0.0.1:${port}`,
      '--cert', path.join(certs, 'server.pem'),
      '--key', path.join(certs, 'server-key.pem'),
      '--seed', path.join(ROOT, 'devcloud/seed.json'),
      '--test-controls',
    ],
    { stdio: ['ignore', 'ignore', 'pipe'] },
  );
  // Keep only the tail of the request log, for a failure message.
  let tail = '';
  child.stderr?.on('data', (chunk: Buffer) => {
    tail = (tail + chunk.toString()).slice(-4000);
  });
  await waitForPort(port, child, () => tail);
  return {
    origin: `https://127.0.0.1:${port}`,
    ca: readFileSync(path.join(certs, 'ca.pem')),
    stop: async () => {
      if (child.exitCode === null) {
        const exited = new Promise((resolve) => child.once('exit', resolve));
        child.kill('SIGTERM');
        await exited;
      }
      rmSync(dir, { recursive: true, force: true });
    },
  };
}
