// SPDX-FileCopyrightText: 2026 The morph-viewer authors
//
// SPDX-License-Identifier: MIT

// Properties of the page's pure parts over generated inputs (fast-check),
// without a browser: the URL's state read back as written, and read from any
// query without throwing into a state in range; the language chosen from any
// request and any browser's list, always one of the site's and the same for
// the same input; the embedding snippet's attributes read back by an HTML
// parser as the values given, whatever their characters.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import fc from 'fast-check';
import { parseFragment } from 'parse5';
import { kModules, languageScript } from './session.mjs';

const { readUrlState, stateAddress, kMaxSteps } = await import(join(kModules, 'url-state.js'));
const { embeddingCode } = await import(join(kModules, 'embedding.js'));
const { kLanguages } = await import(join(kModules, 'languages.js'));
const { kSurfaces, kStart } = await import(join(kModules, 'viewer-facts.js'));
const morphLanguage = languageScript();

const kTags = kLanguages.map(({ tag }) => tag);
const kStateNames = ['first', 'second', 'steps', 'paused'];
const kRuns = { numRuns: 500 };

// Any text: every Unicode code point (astral ones too, no lone surrogates).
const anyText = (constraints = {}) => fc.string({ unit: 'binary', ...constraints });
// Text that means something here: digits, signs, the query's own separators,
// entities, the state's names and the values paused takes.
const queryText = fc.oneof(
  anyText({ maxLength: 12 }),
  fc.constantFrom('', '0', '00', '5', '6', '-1', '1e3', '0x1', '100000000', '100000001', ' 1', '1 ', '%31',
    'first', 'steps', 'paused', 'true', '&', '=', '?', '#', '+', '%', '%zz', '&amp;'),
  fc.nat({ max: 2 * kMaxSteps }).map(String),
);
const selection = fc.integer({ min: 0, max: kSurfaces.length - 1 });
const validState = fc.record({
  first: selection,
  second: selection,
  steps: fc.option(fc.oneof(fc.nat({ max: 1000 }), fc.nat({ max: kMaxSteps })), { nil: null }),
  paused: fc.boolean(),
});
// The parameters a page's address may have besides the state (lang, embed
// and whatever a link adds), in order; names not empty, as a query's are.
const otherParameters = fc.array(
  fc.tuple(
    fc.oneof(fc.constantFrom('lang', 'embed', 'utm_source'), anyText({ minLength: 1, maxLength: 8 }))
      .filter((name) => !kStateNames.includes(name)),
    fc.oneof(fc.constant(''), anyText({ maxLength: 8 }))),
  { maxLength: 4 });

const entriesExcept = (search, names) => [...new URLSearchParams(search)].filter(([name]) => !names.includes(name));

test('the URL\'s state: a valid state written into an address reads back the same, the other parameters kept in order', () => {
  fc.assert(fc.property(validState, otherParameters, (state, others) => {
    const before = new URL('https://example.org/morph/');
    for (const [name, value] of others) before.searchParams.append(name, value);
    const after = new URL(stateAddress(before.href, state));
    assert.deepEqual(readUrlState(after.search),
      { start: { ...state, steps: state.steps ?? 0 }, problems: [] });
    assert.deepEqual(entriesExcept(after.search, kStateNames), others);
    assert.equal(after.pathname, before.pathname);
  }), kRuns);
});

test('the URL\'s state: any query reads without throwing into a state in range, its defaults where a value is bad', () => {
  const anyQuery = fc.oneof(
    anyText(),
    fc.array(fc.tuple(fc.constantFrom(...kStateNames, 'lang', 'embed'), fc.option(queryText, { nil: null })),
      { maxLength: 6 }).map((pairs) => '?' + pairs.map(([name, value]) => (value === null ? name : `${name}=${value}`))
      .join('&')),
  );
  fc.assert(fc.property(anyQuery, (search) => {
    const { start, problems } = readUrlState(search);
    for (const name of ['first', 'second']) {
      assert.ok(Number.isInteger(start[name]) && start[name] >= 0 && start[name] < kSurfaces.length, name);
    }
    assert.ok(Number.isInteger(start.steps) && start.steps >= 0 && start.steps <= kMaxSteps, 'steps');
    assert.equal(typeof start.paused, 'boolean');
    assert.ok(Array.isArray(problems));
    for (const problem of problems) {
      assert.ok(['first', 'second', 'steps'].includes(problem.name), problem.name);
      assert.equal(problem.text, new URLSearchParams(search).get(problem.name));
    }
    if (problems.length > 0) {
      assert.deepEqual(start, { first: kStart.first, second: kStart.second, steps: 0, paused: false });
    }
  }), kRuns);
});

// Tags as browsers list them: well formed (language, script, region, in any
// case) or anything at all.
const subtag = (values) => fc.constantFrom(...values).chain((value) =>
  fc.constantFrom(value, value.toUpperCase(), value.toLowerCase()));
const languageTag = fc.oneof(
  fc.tuple(subtag(['en', 'ar', 'de', 'es', 'fr', 'pt', 'zh', 'sv', 'ja', 'nl', 'und', 'xx']),
    fc.option(subtag(['Hans', 'Hant', 'Latn', 'Arab', 'Cyrl']), { nil: null }),
    fc.option(subtag(['BR', 'PT', 'CN', 'TW', 'SG', 'HK', 'AT', 'MX', 'EG', '419']), { nil: null }))
    .map((parts) => parts.filter((part) => part !== null).join('-')),
  fc.constantFrom(...kTags),
  anyText({ maxLength: 12 }),
);

test('the language: from any request and any list of the browser\'s, one of the site\'s, the same each time', () => {
  assert.ok(kTags.length > 1 && kTags[0] === 'en');
  fc.assert(fc.property(fc.option(languageTag, { nil: null }), fc.array(languageTag, { maxLength: 5 }),
    (asked, preferred) => {
      const chosen = { ...morphLanguage.choose(asked, preferred, kTags) };
      assert.ok(kTags.includes(chosen.tag), chosen.tag);
      assert.deepEqual({ ...morphLanguage.choose(asked, [...preferred], [...kTags]) }, chosen);
      if (asked === null) assert.equal(chosen.unknown, false);
      // A tag the site has, asked for in any case, is the one chosen.
      const had = kTags.find((tag) => tag.toLowerCase() === String(asked).toLowerCase());
      if (had) assert.deepEqual(chosen, { tag: had, unknown: false });
      // Unasked, the first of the browser's languages that the site has wins.
      for (const tag of kTags) {
        assert.deepEqual({ ...morphLanguage.choose(null, [tag, ...preferred], kTags) }, { tag, unknown: false });
      }
    }), kRuns);
});

// The embedding snippet's frame as an HTML parser reads it: its attributes by
// name.
function frameOf(html) {
  const nodes = parseFragment(html).childNodes;
  assert.equal(nodes.length, 1, html);
  assert.equal(nodes[0].tagName, 'iframe');
  return Object.fromEntries(nodes[0].attrs.map(({ name, value }) => [name, value]));
}

test('the embedding snippet: its title and address read back by an HTML parser as given, whatever their characters', () => {
  // Any text but NUL and carriage return, which no HTML attribute keeps as
  // written (the parser replaces the one and turns the other into a line
  // feed); quotes, <, & and entities most of all.
  const title = fc.oneof(
    anyText({ maxLength: 24 }),
    fc.array(fc.oneof(fc.constantFrom('"', '\'', '<', '>', '&', '&amp;', '&quot;', '&#34;', '</iframe>', '=',
      '\n', '\t', ' ', 'é', '中', '👍', '\u202e'), anyText({ maxLength: 3 })), { maxLength: 8 })
      .map((parts) => parts.join('')),
  ).map((text) => text.replace(/[\0\r]/g, ''));
  const path = fc.array(fc.oneof(anyText({ maxLength: 4 }), fc.constantFrom('"', '<', '&', '\'', ' ', '%22')),
    { maxLength: 3 }).map((parts) => '/' + parts.join('/'));
  const lang = fc.oneof(fc.constant(null), fc.constantFrom(...kTags), anyText({ minLength: 1, maxLength: 6 }));
  fc.assert(fc.property(path, selection, selection, fc.boolean(), lang, title,
    (pathname, first, second, paused, tag, text) => {
      const address = new URL('https://example.org');
      address.pathname = pathname;
      const frame = frameOf(embeddingCode(address.href, { first, second, paused, lang: tag }, text));
      assert.equal(frame.title, text);
      const src = new URL(frame.src);
      assert.equal(src.origin + src.pathname, address.origin + address.pathname);
      assert.equal(src.hash, '');
      assert.deepEqual(readUrlState(src.search), { start: { first, second, steps: 0, paused }, problems: [] });
      assert.equal(src.searchParams.get('lang'), tag);
      assert.ok(src.searchParams.has('embed'));
    }), kRuns);
});
