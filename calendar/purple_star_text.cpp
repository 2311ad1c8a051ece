/*
 * Renders a built purple-star chart as fixed-width GBK text. The fixed strings are converted to
 * GBK once into a static Texts, and the gap strings for each box position are built once into a
 * static table. Renderer reads one palace to produce a box's star lines and its two info lines.
 * RenderPurpleStarText first places the notes for crowded palaces on spare centre lines. It then
 * draws the top row 巳午未申, the side columns 辰/卯 and 酉/戌 around the centre header, and the bottom
 * row 寅丑子亥.
 */
#include "calendar/purple_star_text.h"

#include "base/gbk.h"
#include "calendar/calendar.h"

#include <algorithm>
#include <cstdio>

namespace zudora::cal {
namespace {

// Two-byte piece k (0-based) of a text padded on the right with spaces.
std::string piece(const std::string &text, std::size_t k) {
  // Starts as two spaces, so any byte past the end of the text stays a space; e.g. a 4-byte text
  // with k = 2 returns two spaces.
  std::string out(2, ' ');
  for (std::size_t i = 0; i < 2 && 2 * k + i < text.size(); ++i) out[i] = text[2 * k + i];
  return out;
}
// 博士, 岁前 and 长生 entries stand vertically across the two info lines. I1 shows their first two bytes
// and I2 their last two. A text shorter than two bytes falls back to piece 0 padded with spaces.
std::string firstChar(const std::string &s) { return piece(s, 0); }
std::string lastChar(const std::string &s) {
  return s.size() >= 2 ? s.substr(s.size() - 2) : piece(s, 0);
}

// Length without trailing spaces; used to strip the slot padding from star entries copied into
// overflow notes.
std::size_t trimmedSize(const std::string &s) {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return n;
}

// Fixed texts of the chart, converted once.
struct Texts {
  // Fields named after centre lines hold the fixed pieces of those lines; the a/b/c parts sit
  // around values inserted while rendering.
  std::string v, sp, top, mid1, mid2, bottom, empty10, empty21;
  std::string line12, line13a, line13b, line15a, line15b, line16, line17a, line17b;
  std::string line19a, line19b, line19c, line21a, line21b, line21c, line23;
  std::string pillarsHead, leapMark, month, day, year, alsoHas;
  std::array<std::string, 12> monthNames;
  std::array<std::string, 10> digits;
  std::string chu, shi, nian, sa, ershi, sanshi;
};

const Texts &texts() {
  // Static local initialisation runs the lambda once, on the first call; every later call returns
  // the same converted texts.
  static const Texts t = [] {
    Texts x;
    using gbk::G;
    x.v = G("│");
    x.sp = G("　");
    x.top = G("┌──────────┬──────────┬──────────┬──────────┐");
    x.mid1 = G("├──────────┼──────────┴──────────┼──────────┤");
    x.mid2 = G("├──────────┼──────────┬──────────┼──────────┤");
    x.bottom = G("└──────────┴──────────┴──────────┴──────────┘");
    // empty10 is the inner width of one box (10 full-width spaces = 20 columns). empty21 spans the
    // open centre: two boxes plus the border between them, 21 × 2 = 42 columns.
    for (int i = 0; i < 10; ++i) x.empty10 += x.sp;
    for (int i = 0; i < 21; ++i) x.empty21 += x.sp;
    x.line12 = G("│　　　　　　　　　　   　　 　　　　　　　│");
    x.line13a = G("│　　　阳历　");
    x.line13b = G("          ") + G("    │");
    x.line15a = G("│　　　阴历　");
    x.line15b = G("　　　　　　│");
    x.line16 = G("├──────────┤") + x.empty21 + G("├──────────┤");
    x.line17a = G("│　　　");
    x.line17b = G("　　　　　　　　│");
    x.line19a = G("│      命主  ");
    x.line19b = G("  身主  ");
    x.line19c = G("          │");
    x.line21a = G("│　　　正空在");
    x.line21b = G("　傍空在");
    x.line21c = G("　　　　　　　　　│");
    x.line23 = G("│             紫微斗数排盘参考             │");
    x.pillarsHead = G("四柱  ");
    x.leapMark = G("闰");
    x.alsoHas = G("宫另有：");
    x.month = G("月");
    x.day = G("日");
    x.year = G("年");
    // Indexed by lunar month − 1; months 11 and 12 carry their customary names.
    const char *months[] = {"正", "二", "三", "四", "五", "六", "七", "八", "九", "十", "冬", "腊"};
    for (int i = 0; i < 12; ++i) x.monthNames[i] = G(months[i]);
    const char *digits[] = {"一", "二", "三", "四", "五", "六", "七", "八", "九", "十"};
    for (int i = 0; i < 10; ++i) x.digits[i] = G(digits[i]);
    x.chu = G("初");
    x.shi = G("十");
    x.sa = G("廿");
    x.ershi = G("二十");
    x.sanshi = G("三十");
    return x;
  }();
  return t;
}

// Traditional lunar day names: 1 → 初一, 15 → 十 + digits[4], 20 → 二十, 23 → 廿 + digits[2], 30 → 三十. A
// day outside 1..30 gives four spaces, which keeps the column width.
std::string dayName(int d) {
  const Texts &t = texts();
  if (d < 1 || d > 30) return "    ";
  if (d <= 10) return t.chu + t.digits[d - 1];
  if (d < 20) return t.shi + t.digits[d - 11];
  if (d == 20) return t.ershi;
  if (d < 30) return t.sa + t.digits[d - 21];
  return t.sanshi;
}

// Gaps of the two info lines, by box position.
enum class Box { Top, Side, Mao, Xu, Bottom };
struct Gaps { std::string g1, g2, g3, g4; };
// Each set of gaps makes an info line exactly 20 columns; e.g. Top I1 is 2+2+3+6+3+2+2. Positions
// differ only in where full-width and single-byte spaces fall.
const Gaps &gaps(Box b) {
  static const std::array<Gaps, 5> all = [] {
    std::string sp = gbk::G("　");
    std::array<Gaps, 5> a;
    a[int(Box::Top)] = {"   ", "   ", " " + sp, sp};
    a[int(Box::Side)] = a[int(Box::Top)];
    a[int(Box::Mao)] = {sp + " ", " " + sp, sp + " ", sp};
    a[int(Box::Xu)] = {" " + sp, " " + sp, " " + sp, "  "};
    a[int(Box::Bottom)] = {" " + sp, " " + sp, " " + sp, sp};
    return a;
  }();
  return all[int(b)];
}

// Palace access is palaces[branch - 1], so every branch passed in must be 1..12.
struct Renderer {
  const PurpleStarChart &c;

  explicit Renderer(const PurpleStarChart &chart) : c(chart) {}
  // Star line k (0-based): the k-th character of each slot.
  std::string S(int branch, int k) const {
    // Each of the ten slots contributes its k-th double-byte character, or spaces past its end,
    // giving a 20-column line; e.g. a 6-byte slot gives two spaces for k = 3.
    std::string out;
    out.reserve(20);
    for (const auto &slot : c.palaces[branch - 1].starSlots) {
      const std::size_t at = 2 * static_cast<std::size_t>(k);
      out += at < slot.size() ? slot[at] : ' ';
      out += at + 1 < slot.size() ? slot[at + 1] : ' ';
    }
    return out;
  }
  std::string I1(int branch, Box b) const {
    const ChartPalace &p = c.palaces[branch - 1];
    const Gaps &g = gaps(b);
    return firstChar(p.boshi) + firstChar(p.suiqian) + g.g1 + p.name + g.g2 +
           firstChar(p.changsheng) + purple::StemName(p.stem);
  }
  std::string I2(int branch, Box b) const {
    const ChartPalace &p = c.palaces[branch - 1];
    const Gaps &g = gaps(b);
    return lastChar(p.boshi) + lastChar(p.suiqian) + g.g3 + p.decade + g.g4 +
           lastChar(p.changsheng) + purple::BranchName(branch);
  }
};

// Branch numbers in 子..亥 order, matching the palaces array index + 1.
constexpr int kZi = 1, kChou = 2, kYin = 3, kMao = 4, kChen = 5, kSi = 6, kWu = 7, kWei = 8,
              kShen = 9, kYou = 10, kXu = 11, kHai = 12;

} // namespace

// Steps by the width of each lead byte and counts that width as columns, so a double-byte
// character adds 2 and an ASCII byte adds 1.
int GbkColumns(std::string_view s) {
  int n = 0;
  for (std::size_t i = 0; i < s.size();) {
    std::size_t w = gbk::charWidth(static_cast<unsigned char>(s[i]));
    n += static_cast<int>(w);
    i += w;
  }
  return n;
}

std::string RenderPurpleStarText(const PurpleStarChart &c) {
  if (!c.ok()) return {};
  const Texts &t = texts();
  const Renderer r(c);
  const std::string &v = t.v;
  const std::string nl = "\r\n";
  std::string out;
  // 33 lines of 90 columns plus "\r\n"; an estimate only.
  out.reserve(33 * 92);

  // One text line across four boxes: a border, then the cell text for each branch, then a closing
  // border.
  auto row4 = [&](int a, int b, int cc, int d, auto piece) {
    out += v + piece(a) + v + piece(b) + v + piece(cc) + v + piece(d) + v + nl;
  };
  // Centre lines that carry the stars of crowded palaces, in the order used.
  std::array<std::string, 4> notes{std::string(42, ' '), t.empty21, std::string(42, ' '),
                                   std::string(42, ' ')};
  // At most four notes, taken from palaces in branch order. notes[1] starts as full-width spaces
  // and the others as single-byte spaces; all are 42 columns wide.
  std::size_t used = 0;
  for (int b = 1; b <= 12 && used < notes.size(); ++b) {
    const auto &over = c.palaces[b - 1].overflow;
    if (over.empty()) continue;
    std::string note = purple::BranchName(b) + t.alsoHas;
    for (std::size_t i = 0; i < over.size(); ++i)
      note += (i ? " " : "") + over[i].substr(0, trimmedSize(over[i]));
    const int width = GbkColumns(note);
    if (width > 42) continue; // cannot happen with fifteen stars at most
    // Up to six leading spaces, then padding to 42 columns; e.g. a 30-column note gets 6 leading
    // and 6 trailing, and a 40-column note gets 2 leading and none trailing.
    const int lead = std::min(6, 42 - width);
    notes[used++] = std::string(lead, ' ') + note + std::string(42 - lead - width, ' ');
  }
  const std::string &line20 = notes[0], &line22 = notes[1], &line14 = notes[2], &line18 = notes[3];

  const std::string emptyBoxes = v + t.empty10 + v + t.empty10 + v + t.empty10 + v + t.empty10 + v + nl;

  out += t.top + nl;
  // Top-row boxes: four star lines, a blank line, then the two info lines.
  for (int k = 0; k < 4; ++k) row4(kSi, kWu, kWei, kShen, [&](int b) { return r.S(b, k); });
  out += emptyBoxes;
  row4(kSi, kWu, kWei, kShen, [&](int b) { return r.I1(b, Box::Top); });
  row4(kSi, kWu, kWei, kShen, [&](int b) { return r.I2(b, Box::Top); });
  out += t.mid1 + nl;

  // Centre texts.
  std::string pillars = t.pillarsHead;
  for (int idx : c.pillars) {
    std::string name = SexagenaryName(idx);
    // A pillar name that is not four bytes is replaced by four spaces, so the centre line keeps
    // its width.
    pillars += (name.size() == 4 ? name : std::string("    ")) + " ";
  }
  char date[64];
  // Each field is reduced to its printed width, so ordinary values give exactly 16 characters;
  // e.g. month −1 becomes (−1 + 100) % 100 = 99.
  std::snprintf(date, sizeof date, "%04d-%02d-%02d %02d:%02d", c.year % 10000,
                (c.month % 100 + 100) % 100, (c.day % 100 + 100) % 100, (c.hour % 100 + 100) % 100,
                (c.minute % 100 + 100) % 100);
  std::string lunar = purple::StemName(c.yearStem) + purple::BranchName(c.yearBranch) + t.year;
  const std::string monthName =
      c.lunarMonth >= 1 && c.lunarMonth <= 12 ? t.monthNames[c.lunarMonth - 1] : std::string("  ");
  // The leap mark takes two bytes; without it, two trailing spaces keep the lunar text the same
  // length.
  if (c.leap) lunar += t.leapMark + monthName + t.month + dayName(c.lunarDay) + t.day;
  else lunar += monthName + t.month + dayName(c.lunarDay) + t.day + "  ";
  // A branch of 0 means the void branches were not computed; a full-width space takes the place of
  // the name.
  auto branchOrBlank = [&](int b) { return b ? purple::BranchName(b) : t.sp; };

  out += v + r.S(kChen, 0) + v + t.empty21 + v + r.S(kYou, 0) + v + nl;
  out += v + r.S(kChen, 1) + v + "      " + pillars + "          " + v + r.S(kYou, 1) + v + nl;
  out += v + r.S(kChen, 2) + t.line12 + r.S(kYou, 2) + v + nl;
  out += v + r.S(kChen, 3) + t.line13a + date + t.line13b + r.S(kYou, 3) + v + nl;
  out += v + r.I1(kChen, Box::Side) + v + line14 + v + r.I1(kYou, Box::Side) + v + nl;
  out += v + r.I2(kChen, Box::Side) + t.line15a + lunar + t.line15b + r.I2(kYou, Box::Side) + v + nl;
  // line16 closes 辰/酉 and opens 卯/戌 while the centre stays open.
  out += t.line16 + nl;
  out += v + r.S(kMao, 0) + t.line17a + c.sexLabel + t.sp + c.bureauText + t.line17b + r.S(kXu, 0) + v + nl;
  out += v + r.S(kMao, 1) + v + line18 + v + r.S(kXu, 1) + v + nl;
  out += v + r.S(kMao, 2) + t.line19a + c.lifeLord + t.line19b + c.bodyLord + t.line19c + r.S(kXu, 2) + v + nl;
  out += v + r.S(kMao, 3) + v + line20 + v + r.S(kXu, 3) + v + nl;
  // The 卯 and 戌 boxes take their blank line here, beside the void-branch text.
  out += v + t.empty10 + t.line21a + branchOrBlank(c.voidMain) + t.line21b + branchOrBlank(c.voidSide) +
         t.line21c + t.empty10 + v + nl;
  out += v + r.I1(kMao, Box::Mao) + v + line22 + v + r.I1(kXu, Box::Xu) + v + nl;
  out += v + r.I2(kMao, Box::Mao) + t.line23 + r.I2(kXu, Box::Xu) + v + nl;
  out += t.mid2 + nl;
  // Bottom-row boxes get a fifth star line before the blank line and the info lines.
  for (int k = 0; k < 5; ++k) row4(kYin, kChou, kZi, kHai, [&](int b) { return r.S(b, k); });
  out += emptyBoxes;
  row4(kYin, kChou, kZi, kHai, [&](int b) { return r.I1(b, Box::Bottom); });
  row4(kYin, kChou, kZi, kHai, [&](int b) { return r.I2(b, Box::Bottom); });
  out += t.bottom + nl;
  return out;
}

} // namespace zudora::cal
