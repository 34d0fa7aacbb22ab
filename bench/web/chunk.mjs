// Size of the main JavaScript chunk (the module script index.html loads),
// built into a folder of its own so a build others are testing is never
// touched. Also lists the other chunks for context.
//
//   node bench/web/chunk.mjs [--out build/bench/dist] [--no-build]
import { execFileSync } from 'node:child_process';
import { readdirSync, readFileSync, statSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';
import { gzipSync } from 'node:zlib';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const { values } = parseArgs({
  options: { out: { type: 'string', default: 'build/bench/dist' }, 'no-build': { type: 'boolean', default: false } },
});
const out = path.resolve(root, values.out);
if (!values['no-build']) {
  execFileSync(path.join(root, 'node_modules/.bin/vite'), ['build', '--outDir', out, '--emptyOutDir', '--logLevel', 'error'], {
    cwd: root,
    stdio: ['ignore', 'ignore', 'inherit'],
  });
}

const html = readFileSync(path.join(out, 'index.html'), 'utf8');
const main = html.match(/<script[^>]*type="module"[^>]*src="\/?([^"]+)"/)?.[1];
if (!main) throw new Error('index.html names no module script');
const kb = (bytes) => bytes / 1024;
const bytes = readFileSync(path.join(out, main));
const target = 320;
const verdict = kb(bytes.length) <= target ? 'met' : 'MISSED';
console.log(
  `${'main JavaScript chunk'.padEnd(52)} ${kb(bytes.length).toFixed(1)} KB (gzip ${kb(gzipSync(bytes).length).toFixed(1)} KB)  target <= ${target} KB: ${verdict}`,
);
for (const name of readdirSync(path.join(out, 'assets')).sort()) {
  if (`assets/${name}` === main) continue;
  const size = statSync(path.join(out, 'assets', name)).size;
  console.log(`  other asset ${name.padEnd(40)} ${kb(size).toFixed(1)} KB`);
}
