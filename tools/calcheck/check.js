// Compares the output of ./dump with the lunar-javascript calendar.
// Usage: ./dump > dump.txt && node check.js dump.txt
const fs = require('fs');
const { Solar, Lunar } = require('lunar-javascript');

const lines = fs.readFileSync(process.argv[2], 'utf8').trim().split('\n');
let days = 0, lunarDiff = [], pillarDiff = [], terms = 0, termDiffs = [], termTables = {};
for (const line of lines) {
  const f = line.split(' ');
  if (f[0] === 'D') {
    const [y, m, d, ly, lm, ld, leap] = f.slice(1, 8).map(Number);
    days++;
    const l = Solar.fromYmd(y, m, d).getLunar();
    const okLunar = l.getYear() === ly && Math.abs(l.getMonth()) === lm && l.getDay() === ld &&
      (l.getMonth() < 0) === (leap === 1);
    if (!okLunar) lunarDiff.push(`${y}-${m}-${d}: ours ${ly}/${leap ? '闰' : ''}${lm}/${ld}, lib ${l.getYear()}/${l.getMonth()}/${l.getDay()}`);
    const e = Solar.fromYmdHms(y, m, d, 12, 0, 0).getLunar().getEightChar();
    e.setSect(1);
    const e2 = Solar.fromYmdHms(y, m, d, 23, 30, 0).getLunar().getEightChar();
    e2.setSect(1);
    const lib = [e.getYear(), e.getMonth(), e.getDay(), e.getTime(), e2.getDay(), e2.getTime()].join(' ');
    const ours = f.slice(8).join(' ');
    if (lib !== ours) pillarDiff.push(`${y}-${m}-${d}: ours ${ours}, lib ${lib}`);
  } else if (f[0] === 'T') {
    const y = Number(f[1]);
    if (!termTables[y]) termTables[y] = Lunar.fromYmd(y, 6, 1).getJieQiTable();
    // In a lunar year's table '冬至' is that of the year before; DONG_ZHI is this year's.
    const s = termTables[y][f[2] === '冬至' ? 'DONG_ZHI' : f[2]];
    const [Y, M, D] = f[3].split('-').map(Number), [h, mi, se] = f[4].split(':').map(Number);
    const ours = Date.UTC(Y, M - 1, D, h, mi, se);
    const lib = Date.UTC(s.getYear(), s.getMonth() - 1, s.getDay(), s.getHour(), s.getMinute(), s.getSecond());
    termDiffs.push({ y, name: f[2], diff: (ours - lib) / 1000 });
    terms++;
  }
}
console.log(`days compared: ${days}; lunar dates differing: ${lunarDiff.length}; pillar sets differing: ${pillarDiff.length}`);
// Differing days come in runs (a month starting a day apart): print each run's first day.
let prevDay = null;
for (const s of lunarDiff) {
  const [y, m, d] = s.split(':')[0].split('-').map(Number);
  const t = Date.UTC(y, m - 1, d);
  if (prevDay === null || t - prevDay > 86400000) console.log('  lunar run from ' + s);
  prevDay = t;
}
for (const s of pillarDiff.slice(0, 40)) console.log('  pillars ' + s);
const stat = (from, to) => {
  const a = termDiffs.filter(t => t.y >= from && t.y <= to).map(t => t.diff);
  const mean = a.reduce((x, y) => x + y, 0) / a.length;
  return `${from}-${to}: n=${a.length} mean ${mean.toFixed(1)} s, max |diff| ${Math.max(...a.map(Math.abs))} s`;
};
console.log(`solar terms compared: ${terms}; ours minus library:`);
for (const [a, b] of [[1901, 1949], [1950, 1999], [2000, 2048]]) console.log('  ' + stat(a, b));
const histogram = {};
for (const t of termDiffs) { const k = Math.round(t.diff); histogram[k] = (histogram[k] || 0) + 1; }
console.log('  histogram (seconds: count): ' + JSON.stringify(histogram));
