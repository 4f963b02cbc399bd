'use strict';
// ESLint for the project's JavaScript: `npx eslint` from the top folder (scripts/test.sh runs it; any warning
// fails). The embedded pages are plain browser scripts that only exist once assembled: each page's
// order.txt names its parts, and a part may use what an earlier one declared (the reader and the observer
// are even one closure opened by the first part and closed by the last). So the pages are linted as
// assembled, through the order file: the processor below joins the JavaScript parts in order, and each
// finding is reported on the order line naming its part, with the part's own line and column in the text.
const fs = require('node:fs');
const path = require('node:path');
const js = require('@eslint/js');
const globals = require('globals');

// The parts of a page, in order: [{ name, text }], JavaScript parts only (the vault page's HTML and CSS
// parts carry no script of their own).
function pageParts(orderFile, orderText) {
  const folder = path.dirname(orderFile);
  return orderText
    .split('\n')
    .map((line) => line.trim())
    .filter((line) => line !== '' && !line.startsWith('#') && line.endsWith('.js'))
    .map((name) => ({ name, text: fs.readFileSync(path.join(folder, name), 'utf8') }));
}

const pageProcessor = {
  meta: { name: 'lunvar-page' },
  supportsAutofix: false,
  // Per order file: where each part starts in the joined text (line numbers from 1).
  layouts: new Map(),
  preprocess(text, filename) {
    const parts = pageParts(filename, text);
    const orderLines = text.split('\n');
    const layout = [];
    let line = 1;
    let joined = '';
    for (const part of parts) {
      const body = part.text.endsWith('\n') ? part.text : part.text + '\n';
      layout.push({ name: part.name, first: line, orderLine: orderLines.findIndex((l) => l.trim() === part.name) + 1 });
      joined += body;
      line += body.split('\n').length - 1;
    }
    pageProcessor.layouts.set(filename, layout);
    return [{ text: joined, filename: 'page.js' }];
  },
  postprocess(messageLists, filename) {
    const layout = pageProcessor.layouts.get(filename) || [];
    return messageLists.flat().map((m) => {
      const part = [...layout].reverse().find((p) => p.first <= (m.line || 1));
      if (!part) return m;
      const where = `${part.name}:${m.line - part.first + 1}:${m.column || 0}`;
      return { ...m, message: `${where} ${m.message}`, line: part.orderLine, column: 1, endLine: undefined, endColumn: undefined };
    });
  },
};

// The names a page's parts declare at the top level (a declaration at the start of a line). The page tests
// call them inside the page (`page.evaluate(() => kartlaAc())`), so those callbacks see them as globals.
function topLevelNames(orderFile) {
  const names = {};
  const declaration = /^(?:async\s+)?(?:function\*?|const|let|var|class)\s+([A-Za-z_$][\w$]*)/gm;
  for (const part of pageParts(orderFile, fs.readFileSync(orderFile, 'utf8'))) {
    for (const m of part.text.matchAll(declaration)) names[m[1]] = 'writable';
  }
  return names;
}

// The pages, linted as assembled (the shell provides nothing global to them but the browser's own).
const pages = ['ui/vault/order.txt', 'ui/reader/order.txt', 'ui/observer/order.txt', 'ui/page-world/order.txt'];

const strictness = {
  'no-unused-vars': ['warn', { args: 'none', caughtErrors: 'none' }],
  'no-shadow': 'warn',
  eqeqeq: ['warn', 'smart'],
};
// The pages mark their few deliberate bit operations. A page's parts share one global namespace of
// hundreds of names, so a local name that repeats a global one is no finding there.
const pageStrictness = { ...strictness, 'no-bitwise': 'warn', 'no-shadow': 'off', 'no-useless-escape': 'off' };

module.exports = [
  {
    // The pages' parts are linted as assembled, through their order files.
    ignores: ['node_modules/**', 'build*/**', 'tests/pages/artifacts/**', '**/*.min.js', 'ui/*/*.js'],
  },
  {
    linterOptions: { reportUnusedDisableDirectives: 'warn' },
  },
  {
    plugins: { lunvar: { processors: { page: pageProcessor } } },
  },
  ...pages.map((order) => ({ files: [order], processor: 'lunvar/page' })),
  ...pages.map((order) => ({
    files: [`${order}/*.js`],
    languageOptions: { ecmaVersion: 2022, sourceType: 'script', globals: globals.browser },
    rules: { ...js.configs.recommended.rules, ...pageStrictness },
  })),
  {
    // The stand-in core's demo portal and the browser-side fixtures: plain scripts in a page with the
    // portal's grid library.
    files: ['tools/core-sim/portal/**/*.js', 'tests/reader/fixtures/**/*.js', 'tests/e2e/pages/**/*.js'],
    languageOptions: {
      ecmaVersion: 2022,
      sourceType: 'script',
      globals: { ...globals.browser, ...globals.jquery, DevExpress: 'readonly' },
    },
    rules: { ...js.configs.recommended.rules, ...strictness },
  },
  {
    // Tests, benchmarks and this file: Node.js programs whose callbacks may also run inside a page.
    files: ['tests/**/*.js', 'bench/**/*.js', 'eslint.config.js'],
    ignores: ['tests/reader/fixtures/**', 'tests/e2e/pages/**'],
    languageOptions: {
      ecmaVersion: 2022,
      sourceType: 'commonjs',
      globals: { ...globals.node, ...globals.browser },
    },
    rules: { ...js.configs.recommended.rules, ...strictness },
  },
  {
    // Callbacks the page tests run inside the vault page, and the reader tests inside the portal fixtures.
    files: ['tests/pages/**/*.js'],
    languageOptions: { globals: topLevelNames('ui/vault/order.txt') },
  },
  {
    files: ['tests/reader/**/*.js'],
    languageOptions: { globals: globals.jquery },
  },
];
