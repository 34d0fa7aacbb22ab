// The link check of open_external_url against Node's URL, a conforming
// parser: a generated corpus of links around the trusted host goes through
// both. The verdicts (allowed, not allowed, invalid) must agree on every
// input, and where both parse, so must the scheme and the host.
//
// Two known gaps in Node 20's IDNA step, where the URL Standard refuses a
// host that Node takes: it does not apply CheckBidi to every label (a host
// mixing right-to-left letters or Arabic digits with others), and it takes an
// "xn--" label whose Punycode decodes to ASCII alone, which UTS #46 refuses
// since Unicode 15.1. Inputs built for those cases may be "invalid" here and
// "not allowed" there, and differ in no other way.
//
//   node differential.mjs <url_verdicts executable>
import { spawnSync } from 'node:child_process';

const domain = 'stallwise.app';
const tool = process.argv[2];
if (!tool) {
  console.error('usage: node differential.mjs <url_verdicts executable>');
  process.exit(2);
}

const percentEncoded = (text, lower = false) =>
  [...Buffer.from(text, 'utf8')]
    .map((byte) => `%${byte.toString(16).padStart(2, '0')}`)
    .map((code) => (lower ? code : code.toUpperCase()))
    .join('');

// Characters that trouble host parsing: every C0 control, space and DEL, the
// ASCII punctuation (forbidden host and domain code points among them),
// characters UTS #46 maps, ignores or refuses, joiners, full stops of other
// scripts, full-width letters, replacement character, a surrogate pair.
const troublesome = [
  ...Array.from({ length: 0x21 }, (_, i) => String.fromCodePoint(i)),
  '\u007F',
  ...'!"#$%&\'()*+,-./:;<=>?@[\\]^_`{|}~',
  'S', 'W', '0', '1',
  '\u00A0', '\u00AD', '\u00DF', '\u0130', '\u0131', '\u017F', '\u0301', '\u0430', '\u03C2', '\u1E9E',
  '\u200B', '\u200C', '\u200D', '\u200E', '\u2060', '\u2024', '\u2028', '\u212A', '\u2488', '\u2603',
  '\u3000', '\u3002', '\uFE0F', '\uFEFF', '\uFF0E', '\uFF61', '\uFF33', '\uFF41', '\uFF20', '\uFF0F',
  '\uFFFD', '\u{1F4A9}', '\u{E0001}',
];
// Right-to-left letters and Arabic digits: see the note on CheckBidi above.
const bidi = ['\u05D0', '\u0627', '\u0661'];

const corpus = new Map(); // text -> 'exact' | 'stricter' (one of the known gaps)
const add = (text, group = 'exact') => {
  if (!corpus.has(text)) corpus.set(text, group);
};

const hosts = [domain, `www.${domain}`];
const withHost = (host) => `https://${host}/`;

for (const [chars, group] of [
  [troublesome, 'exact'],
  [bidi, 'stricter'],
]) {
  for (const ch of chars) {
    const forms = [ch, percentEncoded(ch), percentEncoded(ch, true)];
    for (const host of hosts) {
      for (const form of forms) {
        // Inserted at every position of the host, and in place of each character.
        for (let i = 0; i <= host.length; i++) add(withHost(host.slice(0, i) + form + host.slice(i)), group);
        for (let i = 0; i < host.length; i++) add(withHost(host.slice(0, i) + form + host.slice(i + 1)), group);
      }
    }
    // Elsewhere in the link: before and after it, in the scheme, between the
    // scheme and the slashes, in the user info, before the port, in the path,
    // query and fragment.
    for (const text of [
      `${ch}https://${domain}/`,
      `https://${domain}/${ch}`,
      `ht${ch}tps://${domain}/`,
      `https:${ch}//${domain}/`,
      `https:/${ch}/${domain}/`,
      `https://${ch}@${domain}/`,
      `https://evil.example${ch}@${domain}/`,
      `https://${domain}${ch}@evil.example/`,
      `https://${domain}${ch}:443/`,
      `https://${domain}:4${ch}43/`,
      `https://${domain}/a${ch}b?c${ch}d#e${ch}f`,
      `https://${domain}?${ch}`,
      `https://${domain}#${ch}`,
    ]) {
      add(text, group);
    }
  }
}

// Slashes and backslashes after the scheme, in every mix up to four.
const slashRuns = [''];
for (let length = 1; length <= 4; length++) {
  for (const run of slashRuns.filter((r) => r.length === length - 1)) slashRuns.push(`${run}/`, `${run}\\`);
}
for (const run of slashRuns) {
  add(`https:${run}${domain}/`);
  add(`https:${run}evil.example\\@${domain}/`);
  add(`file:${run}${domain}/`);
  add(`foo:${run}${domain}/`);
}

// User info, with "@" in every place, and the characters that end an authority.
for (const info of ['a', 'a:b', ':', 'a:', ':b', '', 'a@b', 'a@@b', '@', 'evil.example', domain, `${domain}:443`, `${domain}%2F`, `${domain}%40evil.example`, 'a:b:c', '%40', 'a%00b']) {
  add(`https://${info}@${domain}/`);
  add(`https://${info}@evil.example/`);
  add(`https://${info}@${domain}@evil.example/`);
  add(`https://${info}@evil.example@${domain}/`);
  for (const end of ['/', '\\', '?', '#']) {
    add(`https://evil.example${end}${info}@${domain}/`);
    add(`https://${domain}${end}${info}@evil.example/`);
  }
}
add(`https://@${domain}`);
add('https://@');
add(`https://user@`);

// Ports.
for (const port of ['', '0', '1', '443', '0443', '00000000000000000443', '65535', '65536', '99999999999999999999', '-1', '+1', '1a', 'a', '0x1bb', ' 1', ':1', '443@evil.example', '443\\evil.example', '443%2F']) {
  add(`https://${domain}:${port}/`);
  add(`https://www.${domain}:${port}`);
  add(`https://:${port}/`);
}

// Percent-encoding of the host's own characters and of separators.
for (const host of hosts) {
  for (let i = 0; i < host.length; i++) {
    add(withHost(host.slice(0, i) + percentEncoded(host[i]) + host.slice(i + 1)));
    add(withHost(host.slice(0, i) + percentEncoded(host[i].toUpperCase(), true) + host.slice(i + 1)));
  }
  add(withHost([...host].map((c) => percentEncoded(c)).join('')));
}
for (const encoded of ['%', '%2', '%zz', '%g0', '%%', '%25', '%2525', '%00', '%0', '%ff', '%C3', '%C3%28', '%ED%A0%80', '%F0%9F%92%A9', '%EF%BC%B3', '%C5%BF', '%E2%80%8D', '%E2%80%8C', '%E3%80%82', '%2e', '%2E%2E']) {
  add(withHost(`stall${encoded}wise.app`));
  add(withHost(`${domain}${encoded}`));
  add(withHost(`${encoded}${domain}`));
}

// International spellings of the trusted host and of others.
for (const host of [
  '\uFF53\uFF54\uFF41\uFF4C\uFF4C\uFF57\uFF49\uFF53\uFF45\uFF0E\uFF41\uFF50\uFF50',
  'STALLWISE.APP', 'StallWise.App', 'WWW.STALLWISE.APP', 'www\u3002stallwise\u3002app',
  '\u017Ftallwi\u017Fe.app', 'stallw\u0131se.app', 'stallw\u0130se.app', 'stallwi\u1E9Ee.app', 'stal\u006C\u0301wise.app',
  '\u0455tallwise.app', 'stallwise.\u0430pp', 'xn--stallwise-ox3g.app', 'xn--stallwise.app', 'xn--.app', 'xn--n3h.app', 'XN--N3H.app',
  'xn--stallwise-469d.app', 'xn--stallwise-u69d.app', 'xn--ls8h.app', 'xn--a.app', 'xn--zca.app',
  '\u2603.stallwise.app', 'stallwise.app\u2603', 'a..stallwise.app', '.stallwise.app', 'stallwise.app.', 'stallwise.app..',
  'ab--cd.app', '-stallwise.app', 'stallwise-.app', 'stallwise.app-',
  '\u00AD', '\u00AD.\u00AD', '\u200B.app', 'a\u3002', '\u3002',
]) {
  add(withHost(host));
}

// "xn--" labels that decode to ASCII alone: see the note above.
for (const host of ['xn--www-.stallwise.app', 'xn--stallwise-.app', 'xn--a-.app']) add(withHost(host), 'stricter');

// IP addresses in their many forms, and hosts that end in a number.
for (const host of [
  '127.0.0.1', '0x7f.1', '0177.1', '0x7F.0.0.1', '2130706433', '0x7f000001', '017700000001', '127.1', '127.0.1', '0',
  '0x', '0x.0x', '0X7F.1', '09', '08.1', '0xg', '1.2.3.4.', '1..2', '1.2.3.4.5', '256.1.1.1', '1.256.1', '1.1.65536',
  '1.16777216', '4294967295', '4294967296', '0x100000000', '99999999999999999999', '1.2.3.4..', '.1.2.3.4',
  `${domain}.1`, `${domain}.0x10`, `${domain}.09`, `${domain}.0x`, `${domain}.1.`, `1.${domain}`, `${domain}1`, 'x.0xg',
  '\uFF11\uFF12\uFF17.1', '127%2E1', '%31%32%37.1',
  '[::1]', '[::]', '[1:2:3:4:5:6:7:8]', '[1::8]', '[1:0:0:2:0:0:0:3]', '[::ffff:1.2.3.4]', '[::1.2.3.4]', '[::1.2.3]',
  '[::1.2.3.04]', '[::1.2.3.256]', '[1:2:3:4:5:6:1.2.3.4]', '[1:2:3:4:5:6:7:1.2.3.4]', '[1::2::3]', '[1:::3]', '[::1',
  '::1]', '[:1]', '[1:]', '[12345::]', '[g::]', '[]', '[stallwise.app]', '[::1]x', 'x[::1]', '[::1%25eth0]', '[::%31]',
  '[ABCD:EF::1]', `[::1]@${domain}`,
]) {
  add(withHost(host));
  add(`https://${host}:443/`);
}

// Schemes and texts that are no absolute URL at all.
for (const scheme of ['https', 'HTTPS', 'hTtPs', 'http', 'ftp', 'ws', 'wss', 'file', 'javascript', 'mailto', 'data', 'foo', 'https+x', 'https.', 'h-ttps', '-https', '1https', '+https', 'ｈttps', 'http s', '']) {
  add(`${scheme}://${domain}/`);
  add(`${scheme}:${domain}`);
  add(`${scheme}://`);
  add(`${scheme}:`);
}
for (const text of ['', ' ', '\u0000', 'https', 'https:/', 'https:?x', 'https:#x', 'https://?', 'https://#', `//${domain}/`, domain, `/${domain}`, `https//${domain}`, `javascript:alert(1)//https://${domain}`, `https://${domain}\u0000/`, `https://${domain}\u0000@evil.example/`, `https://evil.example\u0000@${domain}/`, `https://${domain}\u0000.evil.example/`, ` \u0001\t\nhttps://${domain}/\u001F\u0000 `, `https://${domain}/\u0000`]) {
  add(text);
}

const inputs = [...corpus.keys()];
const run = spawnSync(tool, [domain], {
  input: inputs.map((text) => JSON.stringify(text)).join('\n') + '\n',
  encoding: 'utf8',
  maxBuffer: 64 * 1024 * 1024,
});
if (run.status !== 0) {
  console.error(`url_verdicts failed (${run.status ?? run.signal}): ${run.stderr}`);
  process.exit(1);
}
const answers = run.stdout.trimEnd().split('\n').map((line) => JSON.parse(line));
if (answers.length !== inputs.length) {
  console.error(`url_verdicts answered ${answers.length} of ${inputs.length} links`);
  process.exit(1);
}

const nodeAnswer = (text) => {
  let url;
  try {
    url = new URL(text);
  } catch {
    return { verdict: 'invalid' };
  }
  const scheme = url.protocol.slice(0, -1);
  const trusted = scheme === 'https' && (url.hostname === domain || url.hostname === `www.${domain}`);
  return { verdict: trusted ? 'allowed' : 'not_allowed', scheme, host: url.hostname };
};

const failures = [];
const knownGaps = [];
inputs.forEach((text, i) => {
  const ours = answers[i];
  const theirs = nodeAnswer(text);
  const shown = JSON.stringify(text);
  if (ours.verdict === 'allowed' && theirs.verdict !== 'allowed') {
    failures.push(`ALLOWED HERE BUT NOT BY NODE: ${shown} (node: ${theirs.verdict})`);
    return;
  }
  if (ours.verdict !== theirs.verdict) {
    if (corpus.get(text) === 'stricter' && ours.verdict === 'invalid' && theirs.verdict === 'not_allowed') {
      knownGaps.push(shown);
      return;
    }
    failures.push(`${shown}: here ${ours.verdict}, node ${theirs.verdict}`);
    return;
  }
  if (theirs.verdict !== 'invalid' && (ours.scheme !== theirs.scheme || (ours.host ?? '') !== theirs.host)) {
    failures.push(`${shown}: here ${ours.scheme} ${JSON.stringify(ours.host)}, node ${theirs.scheme} ${JSON.stringify(theirs.host)}`);
  }
});

const counts = { allowed: 0, not_allowed: 0, invalid: 0 };
for (const answer of answers) counts[answer.verdict]++;
console.log(
  `${inputs.length} links: ${counts.allowed} allowed, ${counts.not_allowed} not allowed, ${counts.invalid} invalid; ` +
    `${knownGaps.length} refused here by the rules Node leaves out`,
);
if (failures.length > 0) {
  console.error(`${failures.length} disagreements with Node's URL:`);
  for (const failure of failures) console.error(`  ${failure}`);
  process.exit(1);
}
