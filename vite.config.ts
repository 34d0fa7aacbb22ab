import { defineConfig } from 'vitest/config';

// The page is served by the desktop shell from its own scheme, so every
// asset path is absolute under /assets/ and nothing is inlined into the page.
export default defineConfig({
  oxc: { jsx: { runtime: 'automatic' } },
  build: {
    outDir: 'dist',
    assetsDir: 'assets',
    assetsInlineLimit: 0,
    modulePreload: false,
    target: 'es2022',
    sourcemap: false,
  },
  server: { host: '127.0.0.1', port: 1420, strictPort: true },
  test: {
    environment: 'jsdom',
    include: ['ui/**/*.test.{ts,tsx}'],
    setupFiles: ['ui/test/setup.ts'],
    css: false,
    globals: true,
    // Component tests type through user-event, which on a busy two-core
    // machine runs past the 5 s default; this only bounds a test that hangs.
    testTimeout: 20_000,
  },
});
