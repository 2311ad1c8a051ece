// Purple-star chart: placement, detail levels, calendar edges, refusals and
// the fixed-width text chart.
#include "base/gbk.h"
#include "calendar/calendar.h"
#include "calendar/purple_star.h"
#include "calendar/purple_star_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

using namespace zudora;
using namespace zudora::cal;

namespace {

std::string U(const std::string &g) { return gbk::toUtf8(g); }

// Branch number of a one-character UTF-8 name.
int B(const std::string &u8) {
  static const std::string all = "子丑寅卯辰巳午未申酉戌亥";
  return static_cast<int>(all.find(u8) / 3) + 1;
}

std::vector<std::string> lines(const std::string &text) {
  std::vector<std::string> out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t e = text.find("\r\n", pos);
    if (e == std::string::npos) { out.push_back(text.substr(pos)); break; }
    out.push_back(text.substr(pos, e - pos));
    pos = e + 2;
  }
  return out;
}

// Checks the shape of a rendering: 33 lines, each ended by CR LF and 90
// columns wide. Returns a description of the first fault, empty when sound.
std::string shapeFault(const std::string &text) {
  if (text.size() < 2 || text.substr(text.size() - 2) != "\r\n") return "no final CR LF";
  auto ls = lines(text);
  if (ls.size() != 33) return "lines: " + std::to_string(ls.size());
  for (std::size_t i = 0; i < ls.size(); ++i) {
    if (ls[i].find('\r') != std::string::npos || ls[i].find('\n') != std::string::npos)
      return "stray line break in line " + std::to_string(i + 1);
    if (GbkColumns(ls[i]) != 90)
      return "line " + std::to_string(i + 1) + " has " + std::to_string(GbkColumns(ls[i])) +
             " columns: " + U(ls[i]);
  }
  return {};
}

std::string entryName(const std::string &entry) { return U(entry.substr(0, 4)); }

} // namespace

TEST(PurpleStar, WorkedExampleOfTheDefaultInputs) {
  // 2013-01-01 00:00, male: lunar 壬辰 year, 冬 month, day 20, 子 hour.
  PurpleStarChart c = BuildPurpleStarChart({2013, 1, 1, 0, 0, false, 3, 3});
  ASSERT_TRUE(c.ok()) << U(c.error);
  EXPECT_EQ(c.lunarYear, 2012);
  EXPECT_EQ(c.lunarMonth, 11);
  EXPECT_EQ(c.lunarDay, 20);
  EXPECT_EQ(c.hourBranch, 1);
  EXPECT_EQ(U(purple::StemName(c.yearStem) + purple::BranchName(c.yearBranch)), "壬辰");
  EXPECT_EQ(c.lifePalace, 1);
  EXPECT_EQ(c.bodyPalace, 1);
  const ChartPalace &zi = c.palaces[0];
  EXPECT_EQ(U(zi.name), "命◆身");
  EXPECT_EQ(U(purple::StemName(zi.stem)), "壬");
  EXPECT_EQ(U(c.bureauText), "木三局(桑柘木)");
  EXPECT_EQ(c.bureau, 3);
  EXPECT_TRUE(c.forward);
  EXPECT_EQ(U(c.sexLabel), "阳男");
  EXPECT_EQ(zi.decade, "3-12   ");
  EXPECT_EQ(c.palaces[1].decade, "13-22  ");
  EXPECT_EQ(c.palaces[11].decade, "113-122");
  EXPECT_EQ(U(c.lifeLord), "贪狼星");
  EXPECT_EQ(U(c.bodyLord), "文昌星");

  const std::map<std::string, std::string> where = {
      {"紫微", "未"}, {"天机", "午"}, {"太阳", "辰"}, {"武曲", "卯"}, {"天同", "寅"},
      {"廉贞", "亥"}, {"天府", "酉"}, {"太阴", "戌"}, {"贪狼", "亥"}, {"巨门", "子"},
      {"天相", "丑"}, {"天梁", "寅"}, {"七杀", "卯"}, {"破军", "未"}};
  for (int n = 1; n <= 14; ++n) {
    std::string name = U(PurpleStarName(n));
    ASSERT_TRUE(where.count(name)) << name;
    EXPECT_EQ(c.starPalace[n], B(where.at(name))) << name;
  }
  // Transformation marks, then grades.
  std::map<std::string, std::string> entries;
  for (const auto &p : c.palaces)
    for (const auto &e : PalaceStars(p)) entries[entryName(e)] = U(e);
  EXPECT_EQ(entries["天梁"], "天梁禄庙");
  EXPECT_EQ(entries["紫微"], "紫微权庙");
  EXPECT_EQ(entries["左辅"], "左辅科庙");
  EXPECT_EQ(entries["武曲"], "武曲忌陷");
  EXPECT_EQ(entries["天同"], "天同  "); // no grade in 寅: two spaces
}

TEST(PurpleStar, YearStemTables) {
  // Lunar years 1984..1993 run 甲子..癸酉: one chart per year stem.
  struct Case {
    const char *yinStem, *marks[4], *lucun, *kui, *yue, *guan, *fu, *voidMain, *voidSide;
  } cases[] = {
      {"丙", {"廉贞", "破军", "武曲", "太阳"}, "寅", "丑", "未", "未", "酉", "申", "酉"},
      {"戊", {"天机", "天梁", "紫微", "太阴"}, "卯", "子", "申", "辰", "申", "未", "午"},
      {"庚", {"天同", "天机", "文昌", "廉贞"}, "巳", "亥", "酉", "巳", "子", "辰", "巳"},
      {"壬", {"太阴", "天同", "天机", "巨门"}, "午", "亥", "酉", "寅", "亥", "卯", "寅"},
      {"甲", {"贪狼", "太阴", "右弼", "天机"}, "巳", "丑", "未", "卯", "卯", "子", "丑"},
      {"丙", {"武曲", "贪狼", "天梁", "文曲"}, "午", "子", "申", "酉", "寅", "酉", "申"},
      {"戊", {"太阳", "武曲", "太阴", "天同"}, "申", "丑", "未", "亥", "午", "午", "未"},
      {"庚", {"巨门", "太阳", "文曲", "文昌"}, "酉", "午", "寅", "酉", "巳", "巳", "辰"},
      {"壬", {"天梁", "紫微", "左辅", "武曲"}, "亥", "卯", "巳", "戌", "午", "寅", "卯"},
      {"甲", {"破军", "巨门", "太阴", "贪狼"}, "子", "卯", "巳", "午", "巳", "丑", "子"},
  };
  const char *markNames[4] = {"禄", "权", "科", "忌"};
  for (int i = 0; i < 10; ++i) {
    const Case &k = cases[i];
    SCOPED_TRACE("lunar year " + std::to_string(1984 + i));
    PurpleStarChart c = BuildPurpleStarChartLunar(1984 + i, 1, 1, 1, false, 2, 1);
    ASSERT_TRUE(c.ok());
    EXPECT_EQ(c.yearStem, i + 1);
    EXPECT_EQ(U(purple::StemName(c.palaces[B("寅") - 1].stem)), k.yinStem);
    EXPECT_EQ(c.starPalace[24], B(k.lucun));
    EXPECT_EQ(c.starPalace[21], B(k.kui));
    EXPECT_EQ(c.starPalace[22], B(k.yue));
    EXPECT_EQ(c.starPalace[32], B(k.guan));
    EXPECT_EQ(c.starPalace[33], B(k.fu));
    EXPECT_EQ(c.voidMain, B(k.voidMain));
    EXPECT_EQ(c.voidSide, B(k.voidSide));
    std::vector<std::string> marked;
    for (const auto &p : c.palaces)
      for (const auto &e : PalaceStars(p))
        if (e.size() > 4) marked.push_back(U(e));
    std::sort(marked.begin(), marked.end());
    std::vector<std::string> want;
    for (int m = 0; m < 4; ++m) want.push_back(std::string(k.marks[m]) + markNames[m]);
    std::sort(want.begin(), want.end());
    EXPECT_EQ(marked, want);
  }
}

TEST(PurpleStar, DetailLevels) {
  struct Case { int chart, star; int placed; bool cycles, changsheng, majorGrade, minorGrade; };
  const Case cases[] = {
      {0, 0, 26, false, false, false, false}, {1, 0, 31, false, false, false, false},
      {2, 1, 62, false, true, false, false},  {3, 1, 62, true, true, false, false},
      {3, 2, 62, true, true, true, false},    {0, 3, 26, false, true, true, true},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE("chart " + std::to_string(k.chart) + " star " + std::to_string(k.star));
    PurpleStarChart c = BuildPurpleStarChart({2013, 1, 1, 0, 0, false, k.chart, k.star});
    ASSERT_TRUE(c.ok());
    int placed = 0;
    std::size_t inSlots = 0;
    for (int n = 1; n <= kPurpleStarCount; ++n) placed += c.starPalace[n] != 0;
    for (const auto &p : c.palaces) inSlots += PalaceStars(p).size();
    EXPECT_EQ(placed, k.placed);
    EXPECT_EQ(inSlots, static_cast<std::size_t>(k.placed));
    bool boshi = false, cs = false;
    for (const auto &p : c.palaces) {
      boshi = boshi || p.boshi != "  " || p.suiqian != "  ";
      cs = cs || p.changsheng != "  ";
    }
    EXPECT_EQ(boshi, k.cycles);
    EXPECT_EQ(cs, k.changsheng);
    EXPECT_EQ(c.voidMain != 0, k.changsheng);
    // 紫微 in 未 (庙, 权) and 左辅 in 辰 (庙, 科): marks in every detail.
    std::map<std::string, std::string> entries;
    for (const auto &p : c.palaces)
      for (const auto &e : PalaceStars(p)) entries[entryName(e)] = U(e);
    EXPECT_EQ(entries["紫微"], k.majorGrade ? "紫微权庙" : "紫微权");
    EXPECT_EQ(entries["左辅"], k.minorGrade ? "左辅科庙" : "左辅科");
  }
}

TEST(PurpleStar, CalendarEdges) {
  // Before the lunar new year but after 立春: the chart keeps 壬辰 while the
  // year pillar has turned to 癸巳.
  PurpleStarChart c = BuildPurpleStarChart({2013, 2, 9, 12, 0, false, 2, 2});
  ASSERT_TRUE(c.ok());
  EXPECT_EQ(U(purple::StemName(c.yearStem) + purple::BranchName(c.yearBranch)), "壬辰");
  EXPECT_EQ(U(SexagenaryName(c.pillars[0])), "癸巳");
  EXPECT_EQ(c.lunarMonth, 12);

  // 23:00 is the 子 hour of the same lunar day.
  PurpleStarChart late = BuildPurpleStarChart({2013, 1, 1, 23, 30, true, 3, 3});
  ASSERT_TRUE(late.ok());
  EXPECT_EQ(late.hourBranch, 1);
  EXPECT_EQ(late.lunarDay, 20);
  PurpleStarChart same = BuildPurpleStarChartLunar(2012, 11, 20, 1, true, 3, 3);
  EXPECT_EQ(late.starPalace, same.starPalace);
  EXPECT_EQ(late.lifePalace, same.lifePalace);

  // A leap month is placed as the month of its number: 2012-06-01 is 闰四月十二.
  PurpleStarChart leap = BuildPurpleStarChart({2012, 6, 1, 8, 7, false, 2, 3});
  ASSERT_TRUE(leap.ok());
  EXPECT_TRUE(leap.leap);
  EXPECT_EQ(leap.lunarMonth, 4);
  PurpleStarChart plain = BuildPurpleStarChartLunar(2012, 4, 12, leap.hourBranch, false, 2, 3);
  EXPECT_EQ(leap.starPalace, plain.starPalace);
  const std::string text = U(RenderPurpleStarText(leap));
  EXPECT_NE(text.find("阴历　壬辰年闰四月十二日　"), std::string::npos);
  EXPECT_NE(text.find("阳历　2012-06-01 08:07 "), std::string::npos);
}

TEST(PurpleStar, Refusals) {
  struct Case { PurpleStarRequest req; PurpleStarStatus status; };
  const Case cases[] = {
      {{2013, 2, 30, 0, 0, false, 0, 0}, PurpleStarStatus::InvalidDate},
      {{2013, 2, 29, 0, 0, false, 0, 0}, PurpleStarStatus::InvalidDate},
      {{2013, 13, 1, 0, 0, false, 0, 0}, PurpleStarStatus::InvalidDate},
      {{2013, 0, 1, 0, 0, false, 0, 0}, PurpleStarStatus::InvalidDate},
      {{2013, 4, 31, 0, 0, false, 0, 0}, PurpleStarStatus::InvalidDate},
      {{2013, 1, 1, 24, 0, false, 0, 0}, PurpleStarStatus::InvalidDate},
      {{2013, 1, 1, -1, 0, false, 0, 0}, PurpleStarStatus::InvalidDate},
      {{2013, 1, 1, 0, 60, false, 0, 0}, PurpleStarStatus::InvalidDate},
      {{2013, 1, 1, 0, 0, false, 4, 0}, PurpleStarStatus::BadDetail},
      {{2013, 1, 1, 0, 0, false, -1, 0}, PurpleStarStatus::BadDetail},
      {{2013, 1, 1, 0, 0, false, 0, 4}, PurpleStarStatus::BadDetail},
      {{1901, 2, 18, 12, 0, false, 0, 0}, PurpleStarStatus::OutOfRange},
      {{1900, 6, 1, 12, 0, false, 0, 0}, PurpleStarStatus::OutOfRange},
      {{2049, 1, 1, 0, 0, false, 0, 0}, PurpleStarStatus::OutOfRange},
      {{2050, 12, 31, 0, 0, true, 3, 3}, PurpleStarStatus::OutOfRange},
  };
  for (const Case &k : cases) {
    const auto &r = k.req;
    SCOPED_TRACE(std::to_string(r.year) + "-" + std::to_string(r.month) + "-" + std::to_string(r.day) +
                 " " + std::to_string(r.hour) + ":" + std::to_string(r.minute) + " detail " +
                 std::to_string(r.chartDetail) + "/" + std::to_string(r.starDetail));
    PurpleStarChart c = BuildPurpleStarChart(r);
    EXPECT_EQ(c.status, k.status);
    EXPECT_FALSE(c.error.empty());
    EXPECT_EQ(c.starPalace[1], 0);
    EXPECT_EQ(RenderPurpleStarText(c), "");
  }
  // The ends of the range are charted.
  EXPECT_TRUE(BuildPurpleStarChart({1901, 2, 19, 0, 0, false, 3, 3}).ok());
  EXPECT_TRUE(BuildPurpleStarChart({2048, 12, 31, 22, 59, true, 3, 3}).ok());
  // Lunar inputs outside their ranges.
  EXPECT_EQ(BuildPurpleStarChartLunar(2012, 13, 1, 1, false, 0, 0).status, PurpleStarStatus::InvalidDate);
  EXPECT_EQ(BuildPurpleStarChartLunar(2012, 1, 31, 1, false, 0, 0).status, PurpleStarStatus::InvalidDate);
  EXPECT_EQ(BuildPurpleStarChartLunar(2012, 1, 1, 0, false, 0, 0).status, PurpleStarStatus::InvalidDate);
}

TEST(PurpleStarText, GoldenCharts) {
  struct Case { const char *file; PurpleStarRequest req; };
  const Case cases[] = {
      {"ziwei_2013-01-01_0000_m_3_3.txt", {2013, 1, 1, 0, 0, false, 3, 3}},
      {"ziwei_2012-06-01_0807_m_0_0.txt", {2012, 6, 1, 8, 7, false, 0, 0}},
      {"ziwei_2013-02-09_2345_f_1_2.txt", {2013, 2, 9, 23, 45, true, 1, 2}},
      // A palace of fourteen stars; its last four go to the centre.
      {"ziwei_1993-12-08_2000_m_3_3.txt", {1993, 12, 8, 20, 0, false, 3, 3}},
      // Two crowded palaces.
      {"ziwei_1990-10-01_0000_f_2_1.txt", {1990, 10, 1, 0, 0, true, 2, 1}},
  };
  for (const Case &k : cases) {
    SCOPED_TRACE(k.file);
    std::ifstream in(std::string(ZUDORA_SOURCE_DIR) + "/tests/golden/" + k.file, std::ios::binary);
    ASSERT_TRUE(in) << "missing golden file";
    std::stringstream ss;
    ss << in.rdbuf();
    std::string want = ss.str();
    PurpleStarChart c = BuildPurpleStarChart(k.req);
    ASSERT_TRUE(c.ok()) << U(c.error);
    const std::string text = RenderPurpleStarText(c);
    EXPECT_EQ(shapeFault(text), "");
    std::string got = U(text);
    std::string gotLf;
    for (char ch : got)
      if (ch != '\r') gotLf += ch;
    EXPECT_EQ(gotLf, want);
  }
}

TEST(PurpleStarText, EveryLineIsNinetyColumns) {
  // Many moments across the calendar's range, every detail combination.
  int charts = 0;
  for (int year = 1902; year <= 2048; year += 7)
    for (int month = 1; month <= 12; month += 1)
      for (int day : {1, 9, 17, 28})
        for (int hour = (year + month + day) % 3; hour < 24; hour += 5)
          for (int female = 0; female < 2; ++female) {
            const int detail = (year + month + day + hour + female) % 16;
            PurpleStarChart c = BuildPurpleStarChart({year, month, day, hour, 30, female == 1,
                                                      detail / 4, detail % 4});
            ASSERT_TRUE(c.ok()) << year << "-" << month << "-" << day;
            const std::string fault = shapeFault(RenderPurpleStarText(c));
            ASSERT_EQ(fault, "") << year << "-" << month << "-" << day << " " << hour << " detail "
                                 << detail;
            ++charts;
          }
  EXPECT_GT(charts, 10000);
}

TEST(PurpleStarText, EveryStarIsShownInEveryChart) {
  // All lunar inputs that make a different chart: 60 stem-branch years, 12
  // months, 30 days, 12 hours, both sexes, at the fullest detail. Every star
  // is placed once; a crowded palace keeps ten in its box and the rest are
  // listed in the centre, which must hold them.
  long crowdedCharts = 0;
  std::size_t mostStars = 0;
  for (int year = 1984; year < 2044; ++year)
    for (int m = 1; m <= 12; ++m)
      for (int d = 1; d <= 30; ++d)
        for (int h = 1; h <= 12; ++h)
          for (int female = 0; female < 2; ++female) {
            PurpleStarChart c = BuildPurpleStarChartLunar(year, m, d, h, female == 1, 3, 3);
            std::size_t total = 0;
            std::vector<int> crowded;
            for (int b = 1; b <= 12; ++b) {
              const ChartPalace &p = c.palaces[b - 1];
              std::size_t n = p.overflow.size();
              for (const auto &s : p.starSlots) n += s != "  ";
              total += n;
              mostStars = std::max(mostStars, n);
              if (!p.overflow.empty()) crowded.push_back(b);
            }
            ASSERT_EQ(total, 62u);
            if (crowded.empty()) continue;
            ++crowdedCharts;
            ASSERT_LE(crowded.size(), 4u);
            const std::string text = RenderPurpleStarText(c);
            ASSERT_EQ(shapeFault(text), "") << year << " " << m << " " << d << " " << h;
            for (int b : crowded) {
              std::string note = purple::BranchName(b) + gbk::G("宫另有：");
              for (std::size_t i = 0; i < c.palaces[b - 1].overflow.size(); ++i)
                note += (i ? " " : "") + c.palaces[b - 1].overflow[i];
              ASSERT_NE(text.find(note), std::string::npos) << U(note);
            }
          }
  EXPECT_EQ(mostStars, 15u);
  EXPECT_GT(crowdedCharts, 0);
}
