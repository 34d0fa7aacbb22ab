// Fails a ctest run in which a GoogleTest program ran no test. ctest only
// knows the tests gtest_discover_tests listed at build time, so a filter
// that matches nothing drops a whole program and the run stays green.
// stallwise_discover_tests (top-level CMakeLists.txt) writes each program
// and label it registers to <build>/native-test-programs.txt; each must have
// run at least one test of that label, as ctest's JUnit file records it.
//
//   node tests/native/programs-ran.mjs <build folder> <ctest --output-junit file>
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import path from 'node:path';

const [build, junit] = process.argv.slice(2);
if (!build || !junit) {
  console.error('usage: node tests/native/programs-ran.mjs <build folder> <ctest JUnit file>');
  process.exit(2);
}

const registrations = readFileSync(path.join(build, 'native-test-programs.txt'), 'utf8')
  .split('\n')
  .filter(Boolean)
  .map((line) => {
    const [program, label] = line.split('\t');
    return { program, label };
  });

// Each test's program and labels, as ctest would run it.
const listed = JSON.parse(
  execFileSync('ctest', ['--test-dir', build, '--show-only=json-v1'], { encoding: 'utf8', maxBuffer: 256 << 20 }),
).tests.map((test) => ({
  name: test.name,
  program: test.command?.[0],
  labels: test.properties?.find((property) => property.name === 'LABELS')?.value ?? [],
}));

// Names of the tests that ran to a verdict (not skipped, disabled or left out).
const xmlText = (text) =>
  text.replace(/&(lt|gt|quot|apos|amp);/g, (_, entity) => ({ lt: '<', gt: '>', quot: '"', apos: "'", amp: '&' })[entity]);
const ran = new Set(
  [...readFileSync(junit, 'utf8').matchAll(/<testcase name="([^"]*)"[^>]*\sstatus="(?:run|fail)"/g)].map((match) =>
    xmlText(match[1]),
  ),
);

const idle = registrations.filter(
  ({ program, label }) =>
    !listed.some((test) => test.program === program && test.labels.includes(label) && ran.has(test.name)),
);
for (const { program, label } of idle) {
  console.error(
    `native tests: ${path.basename(program)} ran no test labelled "${label}" (${program}); ` +
      'check its stallwise_discover_tests filter',
  );
}
if (registrations.length === 0) console.error(`native tests: ${build}/native-test-programs.txt lists no program`);
process.exit(idle.length > 0 || registrations.length === 0 ? 1 : 0);
