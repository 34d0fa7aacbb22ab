// Seeded randomness for the property, crash and soak tests: a failure names
// its seed and replays exactly.

/** A small seedable generator (mulberry32): numbers in [0, 1). */
export function mulberry32(seed: number): () => number {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

export function pick<T>(random: () => number, list: readonly T[]): T | undefined {
  return list.length === 0 ? undefined : list[Math.floor(random() * list.length)];
}

/** Runs each seed in turn; a failure names the seed that made it. */
export async function forEachSeed(first: number, count: number, run: (seed: number) => Promise<void>): Promise<void> {
  for (let seed = first; seed < first + count; seed += 1) {
    try {
      await run(seed);
    } catch (failure) {
      throw new Error(`seed ${seed} failed: ${failure instanceof Error ? failure.message : String(failure)}`, {
        cause: failure,
      });
    }
  }
}
