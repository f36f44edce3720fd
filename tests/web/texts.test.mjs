// SPDX-FileCopyrightText: 2026 The morph-viewer authors
//
// SPDX-License-Identifier: MIT

// The page's texts without a browser: the choice of language, each page's
// messages with the fallback to English, and the catalogs as the build read
// them: for each language the
// keys it lacks and the keys it has that English has not (both listed, and
// both must be none), every surface named in every language by the viewer's
// identifier, every key the page names in English and every English key named
// by the page, and every page and script kept by the service worker.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { kSite, kModules, languageScript } from './session.mjs';
import { pageElements } from '../../scripts/lib/web.mjs';
import { staticModules } from '../../tools/page_modules.mjs';

const site = (file) => join(kSite, file);
const { translator, format } = await import(join(kModules, 'texts.js'));
const { kLanguages } = await import(join(kModules, 'languages.js'));
const morphLanguage = languageScript();
const { kSurfaces } = await import(join(kModules, 'viewer-facts.js'));
const catalog = (tag) => JSON.parse(readFileSync(join(kModules, `texts/${tag}.json`), 'utf8'));
const english = catalog('en');

test('the language: ?lang= first, then the browser\'s languages in order, by language and script, else English', () => {
  for (const [asked, preferred, tag, unknown] of [
    [null, ['de-AT', 'fr'], 'de', false],
    [null, ['en-GB', 'de'], 'en', false],
    [null, ['pt'], 'pt-BR', false],
    [null, ['pt-PT', 'es'], 'pt-BR', false],
    [null, ['zh'], 'zh-CN', false],
    [null, ['zh-SG', 'en'], 'zh-CN', false],
    [null, ['zh-Hans-HK', 'en'], 'zh-CN', false],
    [null, ['zh-TW', 'fr'], 'fr', false],  // traditional script: not the simplified catalog
    [null, ['zh-Hant'], 'en', false],
    [null, ['sv-SE', 'ar-EG'], 'ar', false],
    [null, [], 'en', false],
    ['AR', ['de'], 'ar', false],
    ['pt-br', ['de'], 'pt-BR', false],
    ['es-MX', ['de'], 'es', false],
    ['xx', ['de'], 'de', true],
    ['not a tag!', [], 'en', true],
    ['', ['fr-CA'], 'fr', true],
  ]) {
    assert.deepEqual({ ...morphLanguage.choose(asked, preferred, kLanguages.map((l) => l.tag)) }, { tag, unknown },
      `${asked} with ${preferred.join(', ')}`);
  }
});

// The site's pages (and the messages of the modules loaded later) and the
// scripts each runs as it loads, with the modules they import
// (tools/page_modules.mjs); the keys the scripts say: named in them, and the
// surfaces' where they name a surface by the viewer's identifier.
const kWeb = new URL('../../data/web/', import.meta.url).pathname;
const kPages = await Promise.all([
  { page: 'index.html', entries: ['page.js'] },
  { page: 'later.json', entries: ['later.js', 'presenting.js', 'keeping.js'] },
  { page: 'handout.html', entries: ['handout.js'] },
].map(async ({ page, entries }) => ({ page, scripts: await staticModules(kWeb, entries) })));
const prefixes = new Set(Object.keys(english).map((key) => key.split('.')[0]));
const keysSaidBy = (scripts) => {
  const text = scripts.map((path) => readFileSync(path, 'utf8')).join('\n');
  return new Set([
    ...[...text.matchAll(/'([a-z]+\.[a-z.-]+)'/g)].map((m) => m[1]).filter((key) => prefixes.has(key.split('.')[0])),
    ...(text.includes('`surface.${') ? kSurfaces.map((id) => `surface.${id}`) : []),
  ]);
};
const scriptKeys = new Set(kPages.flatMap(({ scripts }) => [...keysSaidBy(scripts)]));
const only = (messages, keys) => Object.fromEntries(Object.entries(messages).filter(([key]) => keys.has(key)));

test('each page holds the messages its scripts say in its language, English where the language has none; placeholders are named and filled as given', () => {
  for (const { page: file, scripts } of kPages) {
    const said = keysSaidBy(scripts);
    for (const { tag } of kLanguages) {
      const page = site(tag === 'en' ? file : `${tag}/${file}`);
      const want = only({ ...english, ...catalog(tag) }, said);
      if (file.endsWith('.json')) {
        assert.deepEqual(JSON.parse(readFileSync(page, 'utf8')), want, `${tag}/${file}`);
        continue;
      }
      const data = pageElements(page).filter(({ tag: name, attributes }) => name === 'script' &&
        attributes.id === 'messages');
      assert.equal(data.length, 1, `${tag}/${file}: messages in ${data.length} elements`);
      assert.equal(data[0].attributes.type, 'application/json', `${tag}/${file}: the messages are not a data block`);
      assert.deepEqual(JSON.parse(data[0].text), want, `${tag}/${file}`);
    }
  }
  const t = translator({ 'a.b': 'Zwischen {first} und {second}.' });
  assert.equal(t('a.b', { first: 'Ebene', second: 'Welle' }), 'Zwischen Ebene und Welle.');
  assert.equal(t('e.f'), 'e.f', 'a key without a message shows itself');
  assert.equal(format('{a}{a} {b}', { a: 0 }), '00 {b}', 'a placeholder without a value stays visible');
  assert.equal(format('{first}', { first: '{second}', second: 'x' }), '{second}', 'values are not formatted again');
});

test('every catalog has every key, and no key that English has not', () => {
  const report = [];
  for (const { tag } of kLanguages.slice(1)) {
    const keys = Object.keys(catalog(tag));
    const missing = Object.keys(english).filter((key) => !keys.includes(key));
    const unused = keys.filter((key) => !(key in english));
    report.push(`${tag}: ${keys.length} of ${Object.keys(english).length} messages; missing: ${missing.join(', ') ||
      'none'}; unused: ${unused.join(', ') || 'none'}`);
  }
  console.log(report.join('\n'));
  assert.ok(report.every((line) => line.endsWith('missing: none; unused: none')), report.join('\n'));
});

test('every surface of the viewer has a name in every language, keyed by its identifier', () => {
  for (const { tag } of kLanguages) {
    const messages = catalog(tag);
    const unnamed = kSurfaces.filter((id) => !messages[`surface.${id}`]);
    assert.deepEqual(unnamed, [], `${tag} names no surface ${unnamed.join(', ')}`);
  }
  const named = Object.keys(english).filter((key) => key.startsWith('surface.')).map((key) => key.slice(8));
  assert.deepEqual(named.sort(), [...kSurfaces].sort(), 'a surface name for no surface of the viewer');
});

// Surfaces are named by their identifiers (surface.<identifier>); that the
// page shows those names is tested in the browser (access.test.mjs).
test('the page names only keys that English has, and every English key is named by the page', () => {
  const marked = kPages.filter(({ page }) => page.endsWith('.html'))
    .flatMap(({ page }) => pageElements(new URL(`../../data/web/${page}`, import.meta.url)))
    .flatMap(({ attributes }) => Object.entries(attributes)
    .filter(([name]) => name === 'data-text' || name === 'data-options' || name.startsWith('data-text-'))
    .map(([, key]) => key));
  const named = new Set([...scriptKeys, ...marked]);
  assert.deepEqual([...named].filter((key) => !(key in english)), [], 'keys the page names that English lacks');
  assert.deepEqual(Object.keys(english).filter((key) => !named.has(key)), [], 'English keys the page never names');
});

test('the service worker keeps every language\'s pages, and the scripts, style and libraries they load', () => {
  const { files } = JSON.parse(readFileSync(site('offline.json'), 'utf8'));
  const pages = kLanguages.flatMap(({ tag }) => kPages.map(({ page }) => (tag === 'en' ? page : `${tag}/${page}`)));
  for (const file of [...pages, 'language.js', 'page.js', 'style.css', 'viewer-worker.js', 'viewer.js',
    'morph-viewer.wasm', 'keeping.js', 'rendering.js', 'video.js', 'gif.js', 'model.js', 'handout.js', 'handout.css']) {
    assert.match(files[file] ?? '', /^[0-9a-f]{64}$/, `the service worker keeps no ${file}`);
  }
});
