import { readdirSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import tseslint from 'typescript-eslint';
import { createNodeResolver, importX } from 'eslint-plugin-import-x';

const root = fileURLToPath(new URL('.', import.meta.url));
const features = readdirSync(new URL('./ui/features', import.meta.url), { withFileTypes: true })
  .filter((entry) => entry.isDirectory())
  .map((entry) => entry.name);

// The web UI's layers, lowest first. Each may use the ones below it and never
// one above it:
//   lib        helpers that know nothing of the business (formatting, forms)
//   domain     the business records and the pure functions over them
//   components shared presentational components and the router
//   core       the bridge, the sync engine, the provider and the business actions
//   features   one folder per screen; screens never use each other
//   app        the frame that puts the screens together
// Screens reach the native side only through core/desktop.ts and the
// provider's actions, never through the bridge.
const layerZones = [
  { target: 'ui/lib', from: ['ui/domain', 'ui/components', 'ui/core', 'ui/features', 'ui/app'] },
  { target: 'ui/domain', from: ['ui/components', 'ui/core', 'ui/features', 'ui/app'] },
  { target: 'ui/components', from: ['ui/core', 'ui/features', 'ui/app'] },
  { target: 'ui/core', from: ['ui/components', 'ui/features', 'ui/app'] },
  { target: 'ui/features', from: ['ui/app'] },
  ...features.map((name) => ({
    target: `ui/features/${name}`,
    from: 'ui/features',
    except: [`./${name}`],
    message: 'A screen does not use another screen; shared logic belongs in ui/domain or ui/components.',
  })),
  // Test support is for tests only.
  {
    target: [
      'ui/{lib,domain,components,features,app}/**/!(*.test).{ts,tsx}',
      'ui/core/!(*.test).{ts,tsx}',
      'ui/core/{actions,sync}/!(*.test|testContext).ts',
      'ui/main.tsx',
    ],
    from: ['ui/test', 'ui/core/testing', 'ui/core/actions/testContext.ts'],
  },
].map((zone) => ({ message: 'Layers of ui/ point one way (see eslint.config.js).', ...zone }));

const nativeZones = [
  {
    target: ['ui/features', 'ui/app'],
    from: ['ui/core/bridge.ts', 'ui/core/actions', 'ui/core/sync'],
    message: 'Screens reach the native side and the engine only through useStallwise and core/desktop.ts.',
  },
];

export default tseslint.config(
  { ignores: ['dist/**', 'node_modules/**', 'build/**', 'desktop/**', 'devcloud/**', 'tests/**', 'bench/**', 'fuzz/**'] },
  {
    files: ['ui/**/*.{ts,tsx}'],
    extends: [importX.flatConfigs.typescript],
    languageOptions: {
      parser: tseslint.parser,
      parserOptions: { projectService: true, tsconfigRootDir: root },
    },
    plugins: { '@typescript-eslint': tseslint.plugin },
    settings: {
      'import-x/resolver-next': [createNodeResolver({ extensions: ['.ts', '.tsx', '.js'] })],
    },
    rules: {
      '@typescript-eslint/no-floating-promises': 'error',
      'import-x/no-cycle': 'error',
      'import-x/no-restricted-paths': ['error', { basePath: root, zones: [...layerZones, ...nativeZones] }],
    },
  },
  {
    // Tests replace the bridge to check what a screen asks of the desktop.
    files: ['ui/**/*.test.{ts,tsx}'],
    rules: {
      'import-x/no-restricted-paths': ['error', { basePath: root, zones: layerZones }],
    },
  },
);
