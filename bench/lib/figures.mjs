// Shared printing for the benchmark scripts: medians over repeated runs with
// min and max, and a plain verdict against the target. Never throws on a
// missed target: benchmarks report, they do not fail builds.

export function summarise(samples) {
  const sorted = [...samples].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  const median = sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
  return { median, min: sorted[0], max: sorted[sorted.length - 1], runs: sorted.length };
}

const fixed = (value, unit) => {
  if (unit === 'ms') return value < 10 ? value.toFixed(3) : value.toFixed(1);
  if (unit === 'KB' || unit === 'MB') return value.toFixed(1);
  return value < 10 ? value.toFixed(3) : value.toFixed(2);
};

/**
 * One figure line. `target` is the largest acceptable median (same unit), or
 * undefined for figures that only inform.
 */
export function report(name, samples, { unit = 'ms', target } = {}) {
  const s = summarise(samples);
  const verdict = target === undefined ? '' : s.median <= target ? `  target <= ${target} ${unit}: met` : `  target <= ${target} ${unit}: MISSED`;
  const line = `${name.padEnd(52)} median ${fixed(s.median, unit)} ${unit}  (min ${fixed(s.min, unit)}, max ${fixed(s.max, unit)}, ${s.runs} runs)${verdict}`;
  console.log(line);
  return s;
}

/** Times `fn` `runs` times after `warmup` unmeasured calls; milliseconds. */
export async function timeRuns(fn, { runs = 15, warmup = 2 } = {}) {
  for (let i = 0; i < warmup; i += 1) await fn(i);
  const samples = [];
  for (let i = 0; i < runs; i += 1) {
    const start = performance.now();
    await fn(i);
    samples.push(performance.now() - start);
  }
  return samples;
}
