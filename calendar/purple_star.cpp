/*
 * Builds a purple-star (紫微斗数) chart, twelve palaces with stems, names, decades and stars, from a
 * lunar birth date and hour. Eight TSV tables are read once, on first use, into a shared Tables
 * value, and each star's placement text is parsed into a Rule. A failed load is kept as an error
 * text that every later build reports. buildLunar fills the chart in a fixed order, because later
 * steps read earlier results: palace stems, life and body palaces, bureau, direction and decades,
 * star palaces, palace entries, then the optional cycles. Stems and branches are numbered from 1
 * here, and failures set a status and GBK message in the chart.
 */
#include "calendar/purple_star.h"

#include "base/gbk.h"
#include "base/paths.h"
#include "base/tsv.h"
#include "calendar/calendar.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <functional>
#include <mutex>

namespace zudora::cal {
namespace {

// Both lists hold three-byte UTF-8 characters, which indexIn and gbkChars step through three bytes
// at a time.
constexpr std::string_view kStemsU8 = "甲乙丙丁戊己庚辛壬癸";
constexpr std::string_view kBranchesU8 = "子丑寅卯辰巳午未申酉戌亥";
// 寅 in the 1-based branch numbering where 子 is 1; palace stems are counted from it.
constexpr int kRen = 3; // 寅

// Number (1-based) of a one-character UTF-8 text within a list of
// three-byte characters; 0 when absent.
int indexIn(std::string_view list, std::string_view ch) {
  if (ch.size() != 3) return 0;
  for (std::size_t i = 0; i + 3 <= list.size(); i += 3)
    if (list.substr(i, 3) == ch) return static_cast<int>(i / 3) + 1;
  return 0;
}
int branchOf(std::string_view u8) { return indexIn(kBranchesU8, u8); }

// Branch arithmetic with results 1..12.
int wrap12(int x) { return ((x - 1) % 12 + 12) % 12 + 1; }

// The whole view must be a decimal number (std::from_chars takes no leading '+'). Anything else,
// including empty text, gives the fallback.
int toInt(std::string_view s, int fallback = -1) {
  int v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return (r.ec == std::errc() && r.ptr == s.data() + s.size()) ? v : fallback;
}

// ---- placement rules -------------------------------------------------------
// Each star's rule is written in ziwei_stars.tsv as an anchor and an optional
// step: anchors are a branch (辰), another star (#24), the life or body
// palace (命, 身), the star's own lookup table (表) or the purple-star day
// table (紫微表); "6-#1" mirrors a star's palace. Steps are a constant
// (+1, -3), a variable term ((m-1), (h-1), (yb-1), (d-2)) or a direction
// pair (顺5逆7: five forward charts, seven backward ones).
enum class Anchor { PurpleDay, Branch, Star, Life, Body, Lookup, Mirror };
enum class Var { None, Month, Hour, YearBranch, Day };

// A star lands in wrap12(base + sign × step). The anchor gives the base; the step comes from the
// constant, the variable plus the constant, or the direction pair.
struct Rule {
  Anchor anchor = Anchor::Branch;
  int value = 0;      // branch, star number, or the constant K of a mirror
  int mirrorStar = 0; // star of a mirror rule
  int sign = 1;
  Var var = Var::None;
  int constant = 0;   // constant step, or the k of (v-k) / (v+k)
  bool byDirection = false;
  int forwardStep = 0, backwardStep = 0;
};

// Leading CJK characters (命, 身, 表, a branch, 顺, 逆) are three bytes each, hence the substr(3)
// skips. E.g. "#24+1" gives anchor Star 24 with constant 1, and "辰+顺5逆7" gives branch 5 with 5
// steps forward, 7 backward.
bool parseRule(std::string_view s, Rule &r) {
  auto starNumber = [](std::string_view t, std::size_t &len) {
    std::size_t n = 0;
    while (n < t.size() && t[n] >= '0' && t[n] <= '9') ++n;
    len = n;
    return n ? toInt(t.substr(0, n)) : -1;
  };
  if (s == "紫微表") { r.anchor = Anchor::PurpleDay; return true; }
  std::size_t len = 0;
  // A mirror "K-#N" must be consumed whole, and its step stays zero, so the star goes to wrap12(K
  // − palace of star N). E.g. 6-#1 with star 1 in 辰 (5) gives 子 (1).
  if (!s.empty() && s[0] >= '0' && s[0] <= '9') { // K-#N
    int k = starNumber(s, len);
    if (s.substr(len, 2) != "-#") return false;
    std::size_t len2 = 0;
    int n = starNumber(s.substr(len + 2), len2);
    if (n < 1 || len + 2 + len2 != s.size()) return false;
    r.anchor = Anchor::Mirror;
    r.value = k;
    r.mirrorStar = n;
    return true;
  }
  std::string_view rest;
  if (s.starts_with("#")) {
    r.anchor = Anchor::Star;
    r.value = starNumber(s.substr(1), len);
    if (r.value < 1) return false;
    rest = s.substr(1 + len);
  } else if (s.starts_with("命")) {
    r.anchor = Anchor::Life;
    rest = s.substr(3);
  } else if (s.starts_with("身")) {
    r.anchor = Anchor::Body;
    rest = s.substr(3);
  } else if (s.starts_with("表")) {
    r.anchor = Anchor::Lookup;
    rest = s.substr(3);
  } else if (s.size() >= 3 && branchOf(s.substr(0, 3))) {
    r.anchor = Anchor::Branch;
    r.value = branchOf(s.substr(0, 3));
    rest = s.substr(3);
  } else {
    return false;
  }
  if (rest.empty()) return true;
  if (rest[0] != '+' && rest[0] != '-') return false;
  r.sign = rest[0] == '+' ? 1 : -1;
  rest.remove_prefix(1);
  if (rest.starts_with("顺")) { // 顺a逆b
    auto mid = rest.find("逆");
    if (mid == std::string_view::npos) return false;
    r.byDirection = true;
    r.forwardStep = toInt(rest.substr(3, mid - 3));
    r.backwardStep = toInt(rest.substr(mid + 3));
    return r.forwardStep >= 0 && r.backwardStep >= 0;
  }
  // The operator inside the parentheses carries the constant's sign: (d-2) stores -2, so the step
  // becomes d − 2.
  if (rest.starts_with("(") && rest.ends_with(")")) {
    rest = rest.substr(1, rest.size() - 2);
    std::size_t op = rest.find_first_of("+-");
    if (op == std::string_view::npos) return false;
    std::string_view v = rest.substr(0, op);
    if (v == "m") r.var = Var::Month;
    else if (v == "h") r.var = Var::Hour;
    else if (v == "yb") r.var = Var::YearBranch;
    else if (v == "d") r.var = Var::Day;
    else return false;
    int k = toInt(rest.substr(op + 1));
    if (k < 0) return false;
    r.constant = rest[op] == '-' ? -k : k;
    return true;
  }
  // A plain step must be a non-negative integer; its direction comes only from the sign already
  // read.
  r.constant = toInt(rest);
  return r.constant >= 0;
}

// ---- tables ------------------------------------------------------------------
enum class Basis { YearStem, YearBranch, Month };

// branch holds the palace for each value of the basis; a year-stem table uses only the first ten
// entries.
struct Lookup {
  bool present = false;
  Basis basis = Basis::YearStem;
  std::array<int, 12> branch{};
};

// Per-star arrays are indexed by star number from 1, with index 0 unused. purpleDay and
// changshengStart are indexed by bureau 2..6, the bureau tables by stem pair and branch pair, and
// grade and the cycles by branch − 1.
struct Tables {
  std::string error; // GBK; empty when every table loaded
  std::array<std::string, kPurpleStarCount + 1> starName;
  std::array<int, kPurpleStarCount + 1> starChartDetail{};
  std::array<Rule, kPurpleStarCount + 1> rule;
  std::array<Lookup, kPurpleStarCount + 1> lookup;
  std::array<int, 10> renPalaceStem{};
  std::array<std::array<int, 10>, 4> markStar{}; // 禄 权 科 忌 by year stem
  std::array<std::string, 4> markText;
  std::array<std::array<int, 10>, 2> voidPair{};
  std::array<std::array<std::string, 6>, 5> bureauText;
  std::array<std::array<int, 6>, 5> bureauNumber{};
  std::string bodyMark;                 // "◆身"
  std::array<std::string, 4> sexLabel;  // 阳男 阳女 阴男 阴女
  std::array<std::array<int, 30>, 7> purpleDay{}; // by bureau 2..6
  std::array<std::string, 12> palaceName, changsheng, boshi, suiqian, lifeLord, bodyLord;
  std::array<int, 7> changshengStart{};
  std::array<std::array<std::string, 12>, 27> grade; // stars 1..26
};

// Position in the list plus one: 水 2, 木 3, 金 4, 土 5, 火 6. Gives 0 when the first character is none
// of these.
int bureauNumber(std::string_view u8Text) {
  static constexpr std::string_view elems = "水木金土火";
  int i = indexIn(elems, u8Text.substr(0, 3));
  return i ? i + 1 : 0;
}

// The order of the reads matters: later files name stars, which starByName can find only after
// ziwei_stars.tsv is in. The && chain stops at the first failing file, and the completeness checks
// below run only if every read passed.
bool loadTables(Tables &t) {
  // The tables sit in <data>/chars as the build stages them, or in <data> itself.
  const auto base = programDataDir();
  const auto dir = std::filesystem::exists(base / "chars" / "ziwei_stars.tsv") ? base / "chars" : base;
  std::string missing;
  auto read = [&](const char *file, const std::function<bool(const tsv::Row &)> &fn) {
    bool first = true, good = true;
    bool readable = tsv::forEachRow(dir / file, [&](const tsv::Row &row) {
      // Each file's first row is a header and is skipped, as are blank lines. A bad row marks the
      // file as failed, but reading goes on.
      if (first) { first = false; return; }
      if (row.size() == 1 && row[0].empty()) return;
      if (!fn(row)) good = false;
    });
    if (!readable || !good) {
      if (missing.empty()) missing = file;
      return false;
    }
    return true;
  };
  auto stars = [&](const tsv::Row &r) {
    if (r.size() < 4) return false;
    int n = toInt(r[0]);
    if (n < 1 || n > kPurpleStarCount) return false;
    t.starName[n] = gbk::G(r[1]);
    t.starChartDetail[n] = toInt(r[2]);
    return parseRule(r[3], t.rule[n]);
  };
  auto starByName = [&](std::string_view u8) {
    std::string g = gbk::G(u8);
    for (int n = 1; n <= kPurpleStarCount; ++n)
      if (t.starName[n] == g) return n;
    return 0;
  };
  auto lookups = [&](const tsv::Row &r) {
    if (r.size() < 12) return false;
    int n = starByName(r[0]);
    if (!n) return false;
    Lookup &l = t.lookup[n];
    int count = 12;
    // A 年干 table maps ten stems, the others twelve year branches or months. Every row still needs
    // at least twelve fields, by the check above.
    if (r[1] == "年干") { l.basis = Basis::YearStem; count = 10; }
    else if (r[1] == "年支") l.basis = Basis::YearBranch;
    else if (r[1] == "月") l.basis = Basis::Month;
    else return false;
    if (static_cast<int>(r.size()) < 2 + count) return false;
    for (int i = 0; i < count; ++i)
      if (!(l.branch[i] = branchOf(r[2 + i]))) return false;
    l.present = true;
    return true;
  };
  auto yearStem = [&](const tsv::Row &r) {
    if (r.size() < 11) return false;
    static const std::array<std::string_view, 4> marks{"化禄", "化权", "化科", "化忌"};
    for (int i = 0; i < 10; ++i) {
      const std::string &v = r[1 + i];
      // Each row is recognised by its label: the 寅 palace stem per year stem, one of the two void
      // rows, or a transformation naming its star per year stem. A transformation's text is its
      // label without the first character, 化.
      if (r[0] == "寅宫天干") {
        if (!(t.renPalaceStem[i] = indexIn(kStemsU8, v))) return false;
      } else if (r[0] == "空亡甲" || r[0] == "空亡乙") {
        if (!(t.voidPair[r[0] == "空亡甲" ? 0 : 1][i] = branchOf(v))) return false;
      } else {
        int m = 0;
        while (m < 4 && r[0] != marks[m]) ++m;
        if (m == 4) return false;
        if (!(t.markStar[m][i] = starByName(v))) return false;
        t.markText[m] = gbk::G(r[0].substr(3));
      }
    }
    return true;
  };
  auto bureau = [&](const tsv::Row &r) {
    if (r.size() < 7) return false;
    // Stems pair up: 甲乙 give 0, 丙丁 1 and so on to 壬癸 4. This is the first index of bureauText and
    // bureauNumber.
    int pair = (indexIn(kStemsU8, r[0].substr(0, 3)) - 1) / 2;
    if (pair < 0) return false;
    for (int i = 0; i < 6; ++i) {
      if (!(t.bureauNumber[pair][i] = bureauNumber(r[1 + i]))) return false;
      t.bureauText[pair][i] = gbk::G(r[1 + i]);
    }
    return true;
  };
  auto purpleDay = [&](const tsv::Row &r) {
    int b = r.empty() ? 0 : toInt(r[0]);
    if (b < 2 || b > 6 || r.size() < 31) return false;
    for (int d = 0; d < 30; ++d)
      if (!(t.purpleDay[b][d] = branchOf(r[1 + d]))) return false;
    return true;
  };
  auto cycles = [&](const tsv::Row &r) {
    if (r.size() < 13) return false;
    std::array<std::string, 12> *dst = nullptr;
    if (r[0] == "宫名") dst = &t.palaceName;
    else if (r[0] == "长生") dst = &t.changsheng;
    else if (r[0] == "博士") dst = &t.boshi;
    else if (r[0] == "岁前") dst = &t.suiqian;
    else if (r[0] == "命主") dst = &t.lifeLord;
    else if (r[0] == "身主") dst = &t.bodyLord;
    else return false;
    for (int i = 0; i < 12; ++i) (*dst)[i] = gbk::G(r[1 + i]);
    return true;
  };
  auto csStart = [&](const tsv::Row &r) {
    int b = r.empty() ? 0 : toInt(r[0]);
    if (b < 2 || b > 6 || r.size() < 2) return false;
    return (t.changshengStart[b] = branchOf(r[1])) != 0;
  };
  auto grades = [&](const tsv::Row &r) {
    if (r.size() < 13) return false;
    int n = starByName(r[0]);
    if (n < 1 || n > 26) return false;
    // A dash marks no grade and becomes the two-blank placeholder.
    for (int i = 0; i < 12; ++i) t.grade[n][i] = r[1 + i] == "–" ? "  " : gbk::G(r[1 + i]);
    return true;
  };

  bool ok = read("ziwei_stars.tsv", stars) && read("ziwei_star_lookup.tsv", lookups) &&
            read("ziwei_year_stem.tsv", yearStem) && read("ziwei_bureau.tsv", bureau) &&
            read("ziwei_purple_day.tsv", purpleDay) && read("ziwei_cycles.tsv", cycles) &&
            read("ziwei_changsheng_start.tsv", csStart) && read("ziwei_grades.tsv", grades);
  // Completeness: every star named, every lookup rule backed by a table.
  for (int n = 1; ok && n <= kPurpleStarCount; ++n) {
    // A star with a lookup rule but no lookup row would have no palace table at build time, so it
    // fails the load.
    if (t.starName[n].empty() || (t.rule[n].anchor == Anchor::Lookup && !t.lookup[n].present)) {
      ok = false;
      missing = "ziwei_stars.tsv";
    }
  }
  for (int n = 1; ok && n <= 26; ++n)
    if (t.grade[n][0].empty()) { ok = false; missing = "ziwei_grades.tsv"; }
  for (int i = 0; ok && i < 12; ++i)
    if (t.palaceName[i].empty() || t.changsheng[i].empty() || t.boshi[i].empty() ||
        t.suiqian[i].empty() || t.lifeLord[i].empty() || t.bodyLord[i].empty()) {
      ok = false;
      missing = "ziwei_cycles.tsv";
    }
  for (int p = 0; ok && p < 5; ++p)
    if (t.bureauText[p][0].empty() || !t.purpleDay[p + 2][0] || !t.changshengStart[p + 2]) {
      ok = false;
      missing = "ziwei_bureau.tsv";
    }
  t.bodyMark = gbk::G("◆身");
  t.sexLabel = {gbk::G("阳男"), gbk::G("阳女"), gbk::G("阴男"), gbk::G("阴女")};
  // The error text names one file: the first that failed to read, or the first whose completeness
  // check failed.
  if (!ok) t.error = gbk::G("紫微斗数数据文件缺失或有误：") + missing;
  return ok;
}

const Tables &tables() {
  static Tables t;
  static std::once_flag once;
  // std::call_once runs the load once, even under concurrent first calls. A failed load is not
  // retried; its error stays in the shared tables.
  std::call_once(once, [] { loadTables(t); });
  return t;
}

void refuse(PurpleStarChart &c, PurpleStarStatus s, std::string_view u8Message) {
  c.status = s;
  c.error = gbk::G(u8Message);
}

} // namespace

namespace purple {
namespace {
template <std::size_t N> std::array<std::string, N> gbkChars(std::string_view u8) {
  std::array<std::string, N> out;
  for (std::size_t i = 0; i < N; ++i) out[i] = gbk::G(u8.substr(i * 3, 3));
  return out;
}
} // namespace
// Takes stems 1..10, unlike zudora::cal::StemName in favourable.cpp, which takes 0..9.
std::string StemName(int stem) {
  static const auto names = gbkChars<10>(kStemsU8);
  return stem >= 1 && stem <= 10 ? names[stem - 1] : std::string();
}
std::string BranchName(int branch) {
  static const auto names = gbkChars<12>(kBranchesU8);
  return branch >= 1 && branch <= 12 ? names[branch - 1] : std::string();
}
} // namespace purple

std::string PurpleStarName(int star) {
  const Tables &t = tables();
  return star >= 1 && star <= kPurpleStarCount ? t.starName[star] : std::string();
}

std::vector<std::string> PalaceStars(const ChartPalace &p) {
  std::vector<std::string> out;
  // A slot holding two blanks is free. Stars that found no slot come from overflow, after the
  // slotted ones.
  for (const auto &s : p.starSlots)
    if (s != "  ") out.push_back(s);
  out.insert(out.end(), p.overflow.begin(), p.overflow.end());
  return out;
}

namespace {
// Fills a fresh chart from lunar values; false (with status and message set)
// when an input is out of range or the tables are missing.
bool buildLunar(PurpleStarChart &c, int lunarYear, int m, int d, int h, bool isFemale,
                int chartDetail, int starDetail) {
  if (chartDetail < 0 || chartDetail > 3 || starDetail < 0 || starDetail > 3) {
    refuse(c, PurpleStarStatus::BadDetail, "命盘详细度和星曜详细度只能是0到3");
    return false;
  }
  if (m < 1 || m > 12 || d < 1 || d > 30 || h < 1 || h > 12) {
    refuse(c, PurpleStarStatus::InvalidDate, "农历日期或时辰不存在");
    return false;
  }
  const Tables &t = tables();
  if (!t.error.empty()) {
    c.status = PurpleStarStatus::DataMissing;
    c.error = t.error;
    return false;
  }

  c.lunarYear = lunarYear;
  c.lunarMonth = m;
  c.lunarDay = d;
  c.hourBranch = h;
  // Stem and branch are offset by 3 years. E.g. for 1984, 1981 % 10 = 1 gives stem 1, and
  // wrap12(1981) gives branch 1.
  const int ys = ((lunarYear - 3) % 10 + 10) % 10 == 0 ? 10 : ((lunarYear - 3) % 10 + 10) % 10; // 0 stands for 癸
  const int yb = wrap12(lunarYear - 3);
  c.yearStem = ys;
  c.yearBranch = yb;
  const bool yang = ys % 2 == 1;

  // Two blanks mark an empty name, decade or star slot; the entry loop below looks for them to
  // find a free slot.
  for (auto &p : c.palaces) {
    p.name = p.decade = "  ";
    p.starSlots.fill("  ");
  }
  // Palace stems from the 寅 palace onwards.
  for (int i = 0; i < 12; ++i)
    c.palaces[wrap12(kRen + i) - 1].stem = (t.renPalaceStem[ys - 1] - 1 + i) % 10 + 1;

  // The life palace counts forward by month and back by hour from 寅: month 1, hour 1 (子) gives
  // wrap12(3) = 3. The body palace counts forward by both, so the same inputs also give 3.
  const int L = wrap12(m - h + 2 + 1);
  const int B = wrap12(m + h + 1);
  c.lifePalace = L;
  c.bodyPalace = B;
  for (int i = 0; i < 12; ++i) c.palaces[wrap12(L + i) - 1].name = t.palaceName[i];
  ChartPalace &body = c.palaces[B - 1];
  // The body palace keeps the first two bytes of its name and takes the body mark after them.
  body.name = body.name.substr(0, 2) + t.bodyMark;

  // The stems set above rise by one per palace from 寅 and wrap after 10; if 寅 gets 3, the palace
  // at i = 8 gets (2+8)%10+1 = 1. The bureau is then chosen by the life palace's stem pair and
  // branch pair, with (L−1)/2 putting 子丑 at 0, 寅卯 at 1 and so on.
  const int lifeStem = c.palaces[L - 1].stem;
  c.bureauText = t.bureauText[(lifeStem - 1) / 2][(L - 1) / 2];
  c.bureau = t.bureauNumber[(lifeStem - 1) / 2][(L - 1) / 2];

  c.forward = yang != isFemale;
  c.sexLabel = t.sexLabel[(yang ? 0 : 2) + (isFemale ? 1 : 0)];
  const int dir = c.forward ? 1 : -1;
  for (int k = 0; k < 12; ++k) {
    int a = c.bureau + 10 * k;
    // Each decade starts at bureau + 10k and spans ten years, padded and cut to seven characters.
    // Bureau 3 gives "3-12   " in the life palace and "13-22  " in the next palace in the chart's
    // direction.
    std::string text = std::to_string(a) + "-" + std::to_string(a + 9) + "    ";
    c.palaces[wrap12(L + dir * k) - 1].decade = text.substr(0, 7);
  }
  c.lifeLord = t.lifeLord[L - 1];
  c.bodyLord = t.bodyLord[yb - 1];

  // Stars, in number order so that every rule finds its anchors placed.
  auto varValue = [&](Var v) {
    switch (v) {
    case Var::Month: return m;
    case Var::Hour: return h;
    case Var::YearBranch: return yb;
    case Var::Day: return d;
    case Var::None: break;
    }
    return 0;
  };
  // Stars whose chart detail exceeds the one requested are skipped.
  for (int n = 1; n <= kPurpleStarCount; ++n) {
    if (t.starChartDetail[n] > chartDetail) continue;
    const Rule &r = t.rule[n];
    int base = 0;
    switch (r.anchor) {
    case Anchor::PurpleDay: base = t.purpleDay[c.bureau][d - 1]; break;
    case Anchor::Branch: base = r.value; break;
    case Anchor::Star: base = c.starPalace[r.value]; break;
    case Anchor::Life: base = L; break;
    case Anchor::Body: base = B; break;
    case Anchor::Mirror: base = r.value - c.starPalace[r.mirrorStar]; break;
    case Anchor::Lookup: {
      const Lookup &l = t.lookup[n];
      base = l.branch[(l.basis == Basis::YearStem ? ys : l.basis == Basis::YearBranch ? yb : m) - 1];
      break;
    }
    }
    // A direction pair picks its forward or backward count by the chart's direction. Otherwise the
    // step is the variable's value plus the constant, e.g. (m-1) with month 5 gives 4, and the
    // sign applies afterwards.
    int step = r.byDirection ? (c.forward ? r.forwardStep : r.backwardStep)
                             : (r.var == Var::None ? 0 : varValue(r.var)) + r.constant;
    // wrap12 folds any sum into 1..12: 0 gives 12, 13 gives 1, -1 gives 11.
    c.starPalace[n] = wrap12(base + r.sign * step);
  }

  // Entries: name, transformation mark, grade; then the palace's next free slot.
  for (int n = 1; n <= kPurpleStarCount; ++n) {
    const int p = c.starPalace[n];
    if (!p) continue;
    std::string entry = t.starName[n];
    // Each of the four transformations whose star for this year stem is n appends its text, so one
    // star can take more than one mark.
    for (int mk = 0; mk < 4; ++mk)
      if (t.markStar[mk][ys - 1] == n) entry += t.markText[mk];
    // Grades follow the star's palace: stars 1..14 show one from star detail 2, stars 15..26 only
    // at 3, and higher-numbered stars never do.
    if ((n <= 14 && starDetail >= 2) || (n >= 15 && n <= 26 && starDetail >= 3))
      entry += t.grade[n][p - 1];
    ChartPalace &pal = c.palaces[p - 1];
    auto slot = std::find(pal.starSlots.begin(), pal.starSlots.end(), "  ");
    if (slot != pal.starSlots.end()) *slot = std::move(entry);
    else pal.overflow.push_back(std::move(entry));
  }

  if (starDetail >= 1) {
    // The changsheng cycle always runs forward from the bureau's start branch; the two void
    // branches swap places for yin year stems.
    const int start = t.changshengStart[c.bureau];
    for (int i = 0; i < 12; ++i) c.palaces[wrap12(start + i) - 1].changsheng = t.changsheng[i];
    int first = t.voidPair[0][ys - 1], second = t.voidPair[1][ys - 1];
    c.voidMain = yang ? first : second;
    c.voidSide = yang ? second : first;
  }
  if (chartDetail == 3) {
    // The boshi cycle starts at star 24's palace and follows the chart's direction; the suiqian
    // cycle always runs forward from the year branch.
    const int lucun = c.starPalace[24];
    for (int i = 0; i < 12; ++i) {
      c.palaces[wrap12(lucun + dir * i) - 1].boshi = t.boshi[i];
      c.palaces[wrap12(yb + i) - 1].suiqian = t.suiqian[i];
    }
  }
  return true;
}
} // namespace

PurpleStarChart BuildPurpleStarChartLunar(int lunarYear, int m, int d, int h, bool isFemale,
                                          int chartDetail, int starDetail) {
  PurpleStarChart c;
  buildLunar(c, lunarYear, m, d, h, isFemale, chartDetail, starDetail);
  return c;
}

PurpleStarChart BuildPurpleStarChart(const PurpleStarRequest &req) {
  PurpleStarChart c;
  const DateTime dt{req.year, req.month, req.day, req.hour, req.minute, 0};
  LunarDate lunar;
  std::array<int, 4> pillars{};
  // Checks run in order: detail, real date, then calendar range, so only the first problem is
  // reported. A zero year or hour pillar index signals a moment outside the range.
  if (req.chartDetail < 0 || req.chartDetail > 3 || req.starDetail < 0 || req.starDetail > 3) {
    refuse(c, PurpleStarStatus::BadDetail, "命盘详细度和星曜详细度只能是0到3");
  } else if (!IsValidDateTime(dt)) {
    refuse(c, PurpleStarStatus::InvalidDate, "日期或时间不存在");
  } else if (pillars = FourPillarIndexes(dt);
             !SolarToLunar(dt, lunar) || pillars[0] == 0 || pillars[3] == 0) {
    refuse(c, PurpleStarStatus::OutOfRange, "只能排1901年2月19日至2048年12月31日之间的命盘");
  } else {
    // The hour pillar's branch: 23:00 already counts as 子.
    const int hourBranch = pillars[3] % 12 == 0 ? 12 : pillars[3] % 12;
    if (buildLunar(c, lunar.year, lunar.month, lunar.day, hourBranch, req.isFemale,
                   req.chartDetail, req.starDetail)) {
      // The solar date, pillars and leap flag are stored only when the lunar build succeeded.
      c.year = req.year;
      c.month = req.month;
      c.day = req.day;
      c.hour = req.hour;
      c.minute = req.minute;
      c.pillars = pillars;
      c.leap = lunar.leap;
    }
  }
  return c;
}

} // namespace zudora::cal
