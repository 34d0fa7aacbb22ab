import { defineConfig } from 'vitest/config';

// The sync soak runs on its own (scripts/test.d/50-sync-soak.sh), against a
// devcloud process it starts, so it stays out of the unit-test run.
export default defineConfig({
  root: new URL('../..', import.meta.url).pathname,
  test: {
    environment: 'jsdom',
    include: ['tests/soak/**/*.test.ts'],
    globals: true,
    testTimeout: 280_000,
    hookTimeout: 60_000,
  },
});
