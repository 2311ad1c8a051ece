// Times lunar-javascript solving the 4,800 solar terms of 1880..2079 with
// ShouXingUtil.qiAccurate2, from the starting guesses the calendar uses
// (1 January 00:00 UTC+8 plus the term's typical day of the year), for the
// side-by-side figure with bench/calendar_bench (BM_SolveAllSolarTerms).
// Usage: node terms_bench.js [runs]
const { ShouXingUtil } = require('lunar-javascript');

const J2000 = 2451545;
const guesses = [];
for (let y = 1880; y <= 2079; y++) {
  const jan1 = Date.UTC(y, 0, 1) / 86400000 + 2440587.5 - 8 / 24;
  for (let n = 1; n <= 24; n++) {
    const doy = n === 23 ? 4.5 : n === 24 ? 19.5 : 34 + 15.22 * (n - 1);
    guesses.push(jan1 + doy - J2000);
  }
}
const runs = Number(process.argv[2] || 10);
let sink = 0;
for (let r = 0; r < runs; r++) {
  const t0 = process.hrtime.bigint();
  for (const g of guesses) sink += ShouXingUtil.qiAccurate2(g);
  const ms = Number(process.hrtime.bigint() - t0) / 1e6;
  console.log(`run ${r + 1}: ${guesses.length} terms in ${ms.toFixed(2)} ms`);
}
if (Number.isNaN(sink)) console.log('unexpected NaN');
