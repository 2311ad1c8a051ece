// Dumps what the npm packages know about a list of characters, for build_chardata.py.
// Input: a UTF-8 file with one character per line (argv[2]).
// Output (stdout), one line per character:
//   <char> TAB <pinyin-pro readings, most common first, joined by ","> TAB <cnchar-info element or "">
// A field is empty when the package does not know the character. Deterministic.
'use strict';
const fs = require('fs');
const path = require('path');
const { pinyin } = require('pinyin-pro');

// cnchar-info is a cnchar plugin; its data is a JSON object inside the bundle:
// char -> "<formation letter><element letter><zhuyin>", element letters from its own map.
function loadCncharElements() {
  const file = path.join(__dirname, 'node_modules', 'cnchar-info', 'cnchar.info.min.js');
  const src = fs.readFileSync(file, 'utf8');
  const objs = [...src.matchAll(/JSON\.parse\('(\{[^']*\})'\)/g)].map((m) => JSON.parse(m[1]));
  const letters = objs.find((o) => o.a === '金');
  const table = objs.find((o) => Object.keys(o).length > 1000);
  if (!letters || !table) throw new Error('cnchar-info: data layout not recognised');
  const out = new Map();
  for (const [ch, v] of Object.entries(table)) {
    const e = letters[v[1]];
    if (e && e !== '-') out.set(ch, e);
  }
  return out;
}

const chars = fs.readFileSync(process.argv[2], 'utf8').split('\n').filter((s) => s.length > 0);
const elements = loadCncharElements();
const lines = [];
for (const ch of chars) {
  let readings = pinyin(ch, { multiple: true, type: 'array' });
  // pinyin-pro echoes a character it does not know.
  readings = readings.filter((r) => r !== ch && /^[\p{Script=Latin}\u0300-\u036f]+$/u.test(r));
  lines.push(`${ch}\t${readings.join(',')}\t${elements.get(ch) || ''}`);
}
process.stdout.write(lines.join('\n') + '\n');
