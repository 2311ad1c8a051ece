#include "calendar/birth_chart.h"

#include "base/gbk.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace zudora;
using namespace zudora::cal;

namespace {
std::string u8(const std::string &g) { return gbk::toUtf8(g); }
std::string rows(const BirthChartReport &r) {
    std::string s;
    for (const auto &row : r.countRows) s += u8(row) + "|";
    return s;
}
} // namespace

TEST(BirthChartTest, WorkedExample) {
    const auto r = BuildBirthChart("2012", "05", "01", "08");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(u8(r.analysis),
              "\r\n公历日期:2012年05月01日 08时\r\n农历日期:2012年4月11日 08时\r\n\r\n"
              "八字四柱:壬辰 甲辰 壬戌 甲辰\r\n八字五行:水,土,木,土,水,土,木,土,");
    EXPECT_EQ(rows(r), "--------|【金】0|【木】2|【水】2|【火】0|【土】4|--------|");
    EXPECT_TRUE(r.lacking);
    EXPECT_EQ(u8(r.lackingText), "五行缺： 金 火");
    EXPECT_EQ(r.selectedRow, 4); // the last lacking element, 火
    EXPECT_EQ(u8(r.zodiacAdvice),
              "\r\n壬辰年，属相(生肖)：龙\r\n龙年出生的人取名偏旁部首：\r\n"
              "宜：水、金、玉、白、赤、月、鱼、酉、人、氵、钅等部首为吉\r\n"
              "忌：土、田、木、禾、示、心、日、石、艹、力、刀、纟、犭、火等部首");
}

TEST(BirthChartTest, BoundaryBirths) {
    struct Case {
        const char *y, *m, *d, *h;
        const char *lunarLine, *pillarLine, *animal;
        std::array<int, 5> counts;
        const char *lacking; // nullptr: nothing lacking
    } cases[] = {
        // Before 立春 the pillar year (and the zodiac advice) is still 壬辰,
        // while both date lines keep the entered date.
        {"2013", "02", "03", "12", "农历日期:2012年12月23日 12时", "八字四柱:壬辰 癸丑 庚子 壬午", "龙",
         {1, 0, 4, 1, 2}, "五行缺： 木"},
        // Nothing lacking.
        {"2012", "05", "12", "12", "农历日期:2012年4月22日 12时", "八字四柱:壬辰 乙巳 癸酉 戊午", "龙",
         {1, 1, 2, 2, 2}, nullptr},
        // Hour 23 takes the next day's pillar and a 子 hour; the dates stay.
        {"2012", "05", "01", "23", "农历日期:2012年4月11日 23时", "八字四柱:壬辰 甲辰 癸亥 壬子", "龙",
         {0, 1, 5, 0, 2}, "五行缺： 金 火"},
        // The first day of the calendar's range.
        {"1901", "02", "19", "00", "农历日期:1901年1月1日 00时", "八字四柱:辛丑 庚寅 戊辰 壬子", "牛",
         {2, 1, 2, 0, 3}, "五行缺： 火"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << "-" << c.m << "-" << c.d << " " << c.h);
        const auto r = BuildBirthChart(c.y, c.m, c.d, c.h);
        ASSERT_TRUE(r.ok);
        const std::string a = u8(r.analysis);
        EXPECT_NE(a.find(std::string("公历日期:") + c.y + "年" + c.m + "月" + c.d + "日 " + c.h + "时\r\n"),
                  std::string::npos);
        EXPECT_NE(a.find(std::string(c.lunarLine) + "\r\n\r\n"), std::string::npos) << a;
        EXPECT_NE(a.find(std::string(c.pillarLine) + "\r\n"), std::string::npos) << a;
        EXPECT_NE(u8(r.zodiacAdvice).find(std::string("属相(生肖)：") + c.animal), std::string::npos);
        EXPECT_EQ(r.counts, c.counts);
        EXPECT_EQ(std::accumulate(r.counts.begin(), r.counts.end(), 0), 8);
        EXPECT_EQ(r.lacking, c.lacking != nullptr);
        if (c.lacking) {
            EXPECT_EQ(u8(r.lackingText), c.lacking);
        } else {
            EXPECT_EQ(r.selectedRow, -1);
        }
        EXPECT_EQ(u8(r.completeText), "   五行什么都不缺");
    }
}

// A date the calendar cannot chart must not come out as "every element lacking".
TEST(BirthChartTest, UnchartableDatesSayWhy) {
    struct Case { const char *y, *m, *d, *h, *why; } cases[] = {
        {"2012", "02", "30", "08", "出生日期无效"},
        {"2012", "05", "01", "24", "出生日期无效"},
        {"", "05", "01", "08", "出生日期无效"},
        {"2012", "5月", "01", "08", "出生日期无效"},
        {"1901", "02", "18", "12", "出生日期超出范围"},
        {"2049", "01", "01", "00", "出生日期超出范围"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << "-" << c.m << "-" << c.d << " " << c.h);
        const auto r = BuildBirthChart(gbk::G(c.y), gbk::G(c.m), c.d, c.h);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.lacking);
        EXPECT_EQ(u8(r.lackingText).find(c.why), 0u) << u8(r.lackingText);
        EXPECT_EQ(u8(r.lackingText).find("五行缺："), std::string::npos);
        EXPECT_TRUE(r.countRows.empty());
        EXPECT_EQ(r.zodiacAdvice, "");
        EXPECT_EQ(u8(r.analysis).find("\r\n公历日期:"), 0u);
    }
}

TEST(BirthChartTest, Tables) {
    const std::pair<int, const char *> pairs[] = {
        {1, "木,水,"}, {2, "木,土,"}, {3, "火,木,"}, {17, "金,土,"}, {57, "金,金,"}, {60, "水,水,"}, {0, ""}, {61, ""}};
    for (auto [i, text] : pairs) EXPECT_EQ(u8(ElementPair(i)), text) << i;
    EXPECT_EQ(u8(ZodiacNamingText(1)),
              "甲子年，属相(生肖)：鼠<br>鼠年出生的人取名偏旁部首：<br>"
              "宜：宀、米、豆、鱼、艹、金、玉、人、木、月、田、钅等部首为吉<br>"
              "忌：山、刀、力、弓、土、穴、心、石、皮、氵、马、酉、才、火、车等部首");
    // Every radical survives the trip into GBK: no text loses a character.
    for (int i = 1; i <= 60; ++i) {
        const std::string t = u8(ZodiacNamingText(i));
        EXPECT_EQ(gbk::fromUtf8(t).value_or(""), ZodiacNamingText(i));
        EXPECT_EQ(t.find("、、"), std::string::npos) << i;
        EXPECT_EQ(t.find("：、"), std::string::npos) << i;
        EXPECT_EQ(t.find("、等"), std::string::npos) << i;
    }
    EXPECT_EQ(ZodiacNamingText(0), "");
}
