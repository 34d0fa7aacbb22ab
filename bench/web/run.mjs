// Web recomputation benchmark: bundles bench/web/recompute.ts with the UI's
// own modules (rolldown, as Vite uses) and times the screens' figures over
// the generated 10 MB workspace.
//
//   node bench/web/run.mjs --workspace build/bench/ws-10.json [--runs 15]
import { readFileSync, mkdirSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { parseArgs } from 'node:util';
import { rolldown } from 'rolldown';
import { report } from '../lib/figures.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const { values } = parseArgs({
  options: { workspace: { type: 'string' }, runs: { type: 'string', default: '15' }, now: { type: 'string' } },
});
if (!values.workspace) throw new Error('--workspace is required');

const outDir = path.join(root, 'build/bench/web');
mkdirSync(outDir, { recursive: true });
const bundle = await rolldown({ input: path.join(here, 'recompute.ts'), platform: 'node', logLevel: 'silent' });
const outFile = path.join(outDir, 'recompute.mjs');
await bundle.write({ file: outFile, format: 'esm' });
await bundle.close();

const { recompute } = await import(pathToFileURL(outFile).href);
const text = readFileSync(values.workspace, 'utf8');
const now = values.now ? new Date(values.now) : new Date();
for (const { name, samples } of recompute(text, Number(values.runs), now)) {
  report(name, samples, { target: 150 });
}
