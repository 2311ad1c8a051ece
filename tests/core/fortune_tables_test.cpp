// The offline fortune tables and the rules the tools answer from without a
// service.
#include <gtest/gtest.h>

#include <set>

#include "app/workspace.h"
#include "base/gbk.h"
#include "calendar/birth_chart.h"
#include "lookups/fortune_tables.h"
#include "lookups/ganzhi_relations.h"
#include "lookups/offline_fortune.h"
#include "store/catalogue.h"

using namespace zudora;
using namespace zudora::lookups;
using namespace zudora::lookups::ganzhi;

namespace {
// G turns the UTF-8 literals in this file into the GBK bytes that the tables take and return. U
// turns results back into UTF-8, so that expected texts can be written readably.
std::string G(const char *s) { return gbk::G(s); }
std::string U(const std::string &s) { return gbk::toUtf8(s); }

// Splits a blank-separated month list into a set of words. For example, "一月 三月" gives {"一月",
// "三月"}. A doubled blank adds an empty word to the set, which would upset the count of twelve
// checked below.
std::set<std::string> words(const std::string &list) {
    std::set<std::string> out;
    std::size_t p = 0;
    while (p < list.size()) {
        auto sp = list.find(' ', p);
        // With no blank left, the last word runs to the end of the string. p then steps past the
        // end, and the loop stops.
        if (sp == std::string::npos) sp = list.size();
        out.insert(list.substr(p, sp - p));
        p = sp + 1;
    }
    return out;
}
} // namespace

TEST(FortuneTablesTest, ConceptionAdvice) {
    EXPECT_EQ(U(ConceptionAdvice("18", G("小公主"))),
              "您如果想生个小公主，那么建议您在农历 今年 ：一月 三月   明年：二月 四月 五月 十一月 十二月  怀孕的话机会比较大！");
    // For 45, the oldest age accepted, next year's list names all twelve months.
    EXPECT_EQ(U(ConceptionMonthsFor("45", G("小王子"))->nextYear),
              "一月 二月 三月 四月 五月 六月 七月 八月 九月 十月 十一月 十二月");
    // Ages are matched as exact strings. "030" and " 30" are refused even though they read as 30,
    // as are 17, 46 and an empty child name.
    for (auto [age, child] : {std::pair{"17", "小王子"}, {"46", "小公主"}, {"30", ""}, {"030", "小王子"}, {" 30", "小王子"}})
        EXPECT_EQ(ConceptionAdvice(age, G(child)), "") << age << child;

    // The table's own rules: the two lists of this year name each month once;
    // next year's lists are the following age's lists of this year.
    for (int age = 18; age <= 45; ++age) {
        SCOPED_TRACE(age);
        // Both rows are dereferenced without a check, because every age from 18 to 45 is expected
        // to have a list for each child.
        auto boy = *ConceptionMonthsFor(std::to_string(age), G("小王子"));
        auto girl = *ConceptionMonthsFor(std::to_string(age), G("小公主"));
        auto b = words(boy.thisYear), g = words(girl.thisYear);
        // A total of twelve words, together with the no-overlap check on the next line, means the
        // two lists split the twelve months between them exactly.
        EXPECT_EQ(b.size() + g.size(), 12u);
        for (const auto &m : g) EXPECT_EQ(b.count(m), 0u);
        if (age < 45) {
            // Only ages below 45 are compared, because age 46 has no row to compare with.
            EXPECT_EQ(boy.nextYear, ConceptionMonthsFor(std::to_string(age + 1), G("小王子"))->thisYear);
            EXPECT_EQ(girl.nextYear, ConceptionMonthsFor(std::to_string(age + 1), G("小公主"))->thisYear);
        }
        // Read the other way, every month gives the child whose list holds it.
        static const char *const monthNames[12] = {"一月", "二月", "三月", "四月", "五月", "六月",
                                                   "七月", "八月", "九月", "十月", "十一月", "十二月"};
        for (int m = 1; m <= 12; ++m) {
            // The reverse lookup takes the age and month as ints, with months numbered 1 to 12.
            // The forward lookups above take strings instead.
            auto child = ChildOfConceptionMonth(age, m);
            ASSERT_TRUE(child) << m;
            const bool boyList = *child == G("小王子");
            EXPECT_TRUE(boyList || *child == G("小公主")) << m;
            // Months are looked up as whole words in the set rather than as substrings. The month
            // must sit in exactly the list of the child named, and not in the other list.
            EXPECT_EQ((boyList ? b : g).count(G(monthNames[m - 1])), 1u) << m;
            EXPECT_EQ((boyList ? g : b).count(G(monthNames[m - 1])), 0u) << m;
        }
    }
    EXPECT_EQ(U(*ChildOfConceptionMonth(18, 1)), "小公主");
    EXPECT_EQ(U(*ChildOfConceptionMonth(18, 2)), "小王子");
    EXPECT_EQ(U(*ChildOfConceptionMonth(18, 11)), "小王子");   // "十一月" is not "一月"
    // Age 17 lies outside the table, and 13 is not a month, so neither gives a child.
    EXPECT_FALSE(ChildOfConceptionMonth(17, 1));
    EXPECT_FALSE(ChildOfConceptionMonth(30, 13));
}

TEST(FortuneTablesTest, StarSigns) {
    struct Case { int month, day, number; const char *chinese, *english; };
    // The cases sit on both sides of sign changes and include 29 February, which counts as a real
    // day. The Chinese names follow the table's own spellings "魔蝎座" and "天平座". Impossible dates
    // and negative months give number 0 and empty names.
    const Case cases[] = {
        {4, 20, 1, "白羊座", "Aries"},      {4, 21, 2, "金牛座", "Taurus"},     {12, 31, 10, "魔蝎座", "Capricorn"},
        {1, 1, 10, "魔蝎座", "Capricorn"},  {2, 19, 12, "双鱼座", "Pisces"},    {6, 21, 3, "双子座", "Gemini"},
        {6, 22, 4, "巨蟹座", "Cancer"},     {9, 23, 7, "天平座", "Libra"},      {1, 20, 11, "水瓶座", "Aquarius"},
        {2, 29, 12, "双鱼座", "Pisces"},
        // Days no month has.
        {13, 1, 0, "", ""},                 {0, 0, 0, "", ""},                  {0, 1, 0, "", ""},
        {1, 0, 0, "", ""},                  {1, 32, 0, "", ""},                 {2, 30, 0, "", ""},
        {2, 31, 0, "", ""},                 {4, 31, 0, "", ""},                 {6, 31, 0, "", ""},
        {9, 31, 0, "", ""},                 {11, 31, 0, "", ""},                {-3, 21, 0, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.month) + "-" + std::to_string(c.day));
        const StarSign s = StarSignOf(c.month, c.day);
        EXPECT_EQ(s.number, c.number);
        EXPECT_EQ(U(s.chinese), c.chinese);
        EXPECT_EQ(s.english, c.english);
    }
    // Every sign's first and last day; the day before the first belongs to the
    // sign before it.
    struct Range { int number, fromMonth, fromDay, toMonth, toDay; };
    // Each row gives the sign number, its first day and its last day. Capricorn (10) runs from
    // 12-22 across the year's end to 1-19.
    const Range ranges[] = {{1, 3, 21, 4, 20},   {2, 4, 21, 5, 20},   {3, 5, 21, 6, 21},  {4, 6, 22, 7, 22},
                            {5, 7, 23, 8, 22},   {6, 8, 23, 9, 22},   {7, 9, 23, 10, 22}, {8, 10, 23, 11, 21},
                            {9, 11, 22, 12, 21}, {10, 12, 22, 1, 19}, {11, 1, 20, 2, 18}, {12, 2, 19, 3, 20}};
    for (const auto &r : ranges) {
        SCOPED_TRACE(r.number);
        EXPECT_EQ(StarSignOf(r.fromMonth, r.fromDay).number, r.number);
        EXPECT_EQ(StarSignOf(r.toMonth, r.toDay).number, r.number);
        // One day before each first day belongs to the sign before it. For Aries, 3-20 must give
        // 12, the wrap from 1 back to 12. No first day is the 1st, so fromDay - 1 never reaches 0.
        EXPECT_EQ(StarSignOf(r.fromMonth, r.fromDay - 1).number, r.number == 1 ? 12 : r.number - 1);
    }
    // Walking through the year (with 29 February), every real day has a sign,
    // the day after a month's last has none, and the sign only ever steps to
    // the next one: twelve steps in all.
    const int length[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Starting last from the sign of 12-31 (10) means that 1 January, also 10, is not counted as a
    // step. The twelve steps counted are then the twelve first days that fall inside the year.
    int steps = 0, last = StarSignOf(12, 31).number;
    for (int m = 1; m <= 12; ++m) {
        for (int d = 1; d <= length[m - 1]; ++d) {
            const int n = StarSignOf(m, d).number;
            ASSERT_NE(n, 0) << m << "-" << d;
            if (n != last) {
                // last % 12 + 1 wraps 12 to 1, so Pisces may only step to Aries. A sign that
                // skipped one or went backwards would fail here.
                EXPECT_EQ(n, last % 12 + 1) << m << "-" << d;
                ++steps;
            }
            last = n;
        }
        // The day after each month's last day must give 0. With 29 in February's length, 2-29 has
        // a sign and 2-30 has none.
        EXPECT_EQ(StarSignOf(m, length[m - 1] + 1).number, 0) << m;
    }
    EXPECT_EQ(steps, 12);
    // By number, in the table's order.
    for (int n = 1; n <= 12; ++n) {
        // StarSignAt reads the table by number, and StarSignNamed accepts either the English name
        // or the GBK Chinese name. Both lookups must lead back to the same row.
        const StarSign a = StarSignAt(n);
        EXPECT_EQ(a.number, n);
        EXPECT_EQ(StarSignNamed(a.english).chinese, a.chinese);
        EXPECT_EQ(StarSignNamed(a.chinese).number, n);
    }
    EXPECT_EQ(U(StarSignAt(1).chinese), "白羊座");
    EXPECT_EQ(StarSignAt(12).english, "Pisces");
    // Numbers outside 1 to 12 give number 0.
    EXPECT_EQ(StarSignAt(0).number, 0);
    EXPECT_EQ(StarSignAt(13).number, 0);
    EXPECT_EQ(StarSignNamed(G("魔蝎座")).english, "Capricorn");
    EXPECT_EQ(StarSignNamed("Leo").number, 5);
    // Only the table's own spelling is recognised, so another writing of the Capricorn name gives
    // 0.
    EXPECT_EQ(StarSignNamed(G("摩羯座")).number, 0);
}

TEST(FortuneTablesTest, StemBranchAnimalAndElementNames) {
    std::string stems, branches, animals, elems;
    // The names are joined in index order, so each comparison below checks both the content and
    // the order of a whole cycle.
    for (int i = 0; i < 10; ++i) stems += U(StemName(i));
    for (int i = 0; i < 12; ++i) branches += U(BranchName(i)), animals += U(AnimalName(i));
    for (Elem e : {Elem::Wood, Elem::Fire, Elem::Earth, Elem::Metal, Elem::Water}) elems += U(ElemName(e));
    EXPECT_EQ(stems, "甲乙丙丁戊己庚辛壬癸");
    EXPECT_EQ(branches, "子丑寅卯辰巳午未申酉戌亥");
    EXPECT_EQ(animals, "鼠牛虎兔龙蛇马羊猴鸡狗猪");
    EXPECT_EQ(elems, "木火土金水");
    // Out-of-range numbers wrap round.
    EXPECT_EQ(U(StemName(-1)), "癸");
    EXPECT_EQ(U(StemName(10)), "甲");
    EXPECT_EQ(U(BranchName(-1)), "亥");
    EXPECT_EQ(U(AnimalName(12)), "鼠");
    // An animal or its branch gives the branch's number.
    for (int i = 0; i < 12; ++i) {
        // An animal name and its branch name both map to the same branch index.
        EXPECT_EQ(BranchOfAnimal(AnimalName(i)), i);
        EXPECT_EQ(BranchOfAnimal(BranchName(i)), i);
    }
    // An empty name matches neither an animal nor a branch and gives -1.
    EXPECT_EQ(BranchOfAnimal(""), -1);
}

TEST(FortuneTablesTest, BranchRelations) {
    // rel joins the names of every relation between two animals' branches in the order
    // BranchRelations returns them. Each name is followed by a blank, so a pair with no relation
    // gives "".
    auto rel = [](const char *a, const char *b) {
        std::string out;
        for (auto r : BranchRelations(BranchOfAnimal(G(a)), BranchOfAnimal(G(b)))) out += U(RelationName(r)) + " ";
        return out;
    };
    struct Case { const char *a, *b, *want; };
    // One pair can hold several relations at once: 蛇 and 猴 give 六合, 相刑 and 相破. Equal animals give
    // 同, followed by 自刑 for 龙 and 马 but not for 鼠.
    const Case cases[] = {
        {"鼠", "牛", "六合 "},  {"鼠", "马", "六冲 "},  {"鼠", "羊", "六害 "},       {"鼠", "兔", "相刑 "},
        {"鼠", "猴", "三合 "},  {"鼠", "鸡", "相破 "},  {"鼠", "虎", ""},            {"虎", "猪", "六合 相破 "},
        {"蛇", "猴", "六合 相刑 相破 "},                {"虎", "蛇", "六害 相刑 "},  {"龙", "龙", "同 自刑 "},
        {"牛", "狗", "相刑 "},  {"羊", "狗", "相刑 相破 "},                          {"蛇", "猪", "六冲 "},
        {"马", "马", "同 自刑 "}, {"鼠", "鼠", "同 "},  {"兔", "鸡", "六冲 "},       {"猴", "猪", "六害 "},
    };
    for (const auto &c : cases) EXPECT_EQ(rel(c.a, c.b), c.want) << c.a << c.b;
    // Relations are symmetric.
    for (int a = 0; a < 12; ++a)
        for (int b = 0; b < 12; ++b) EXPECT_EQ(BranchRelations(a, b), BranchRelations(b, a));
    EXPECT_EQ(BranchOfAnimal(G("猫")), -1);
    EXPECT_TRUE(StemsCombine(4, 9));   // 戊癸
    EXPECT_TRUE(StemsClash(3, 9));     // 丁癸
    // 10 % 10 is 0, so this asks whether stems 4 and 0 clash, and expects that they do not.
    EXPECT_FALSE(StemsClash(4, 10 % 10));
    // The same second element, Water, gives different ten-god names depending on the first element
    // and the first flag.
    EXPECT_EQ(U(TenGodName(Elem::Wood, true, Elem::Water, false)), "正印");
    EXPECT_EQ(U(TenGodName(Elem::Fire, false, Elem::Water, false)), "七杀");
}

TEST(FortuneTablesTest, OfflineMatchesNameTheirRelations) {
    // The offline zodiac match names the relation it found and grades the pair. An unknown animal
    // gives an empty string rather than a partial text.
    const std::string rm = U(OfflineZodiacMatch(G("鼠"), G("牛")));
    EXPECT_NE(rm.find("地支关系：六合"), std::string::npos);
    EXPECT_NE(rm.find("相合的配对"), std::string::npos);
    EXPECT_NE(U(OfflineZodiacMatch(G("鼠"), G("马"))).find("地支关系：六冲"), std::string::npos);
    EXPECT_EQ(OfflineZodiacMatch(G("鼠"), G("猫")), "");

    // Aries and Leo share an element and read as a trine. Aries and Libra are opposite signs, and
    // Capricorn and Aries read as a square.
    EXPECT_NE(U(OfflineStarMatch(G("白羊座"), G("狮子座"))).find("三合相位"), std::string::npos);   // fire with fire
    EXPECT_NE(U(OfflineStarMatch(G("白羊座"), G("天平座"))).find("对宫星座"), std::string::npos);
    EXPECT_NE(U(OfflineStarMatch(G("魔蝎座"), G("白羊座"))).find("四分相位"), std::string::npos);
    // A second sign that is not in the table gives "".
    EXPECT_EQ(OfflineStarMatch(G("白羊座"), "x"), "");

    // The age and month are taken as strings, so "01" is refused even though it reads as 1.
    EXPECT_NE(U(OfflineBoyGirl("18", "1")).find("小公主"), std::string::npos);
    EXPECT_EQ(OfflineBoyGirl("17", "1"), "");
    EXPECT_EQ(OfflineBoyGirl("18", "01"), "");
}

// Each offline reading: its grade or count for a few inputs, its stated rule,
// and nothing for input the rule does not cover.
TEST(FortuneTablesTest, OfflineBloodFingerprintAndStarProfile) {
    struct Blood { const char *a, *b, *grade; };
    // Each case checks the heading, which gives the man's blood type and then the woman's. It also
    // checks the grade, followed by a blank, and the name of the table the grade comes from. A,B
    // and B,A give the same grade.
    for (const Blood &c : std::initializer_list<Blood>{{"A", "A", "相投"}, {"A", "B", "需磨合"}, {"B", "A", "需磨合"},
                                                        {"A", "O", "相合"}, {"O", "B", "相合"}, {"O", "O", "平和"},
                                                        {"AB", "A", "平和"}, {"AB", "AB", "相投"}}) {
        const std::string t = U(OfflineBloodMatch(c.a, c.b));
        EXPECT_TRUE(t.starts_with(std::string("配对血型：男方") + c.a + "型，女方" + c.b + "型")) << t;
        EXPECT_NE(t.find(std::string("配对结果：") + c.grade + " "), std::string::npos) << c.a << c.b;
        EXPECT_NE(t.find("血型性格说配对表"), std::string::npos);
    }
    // Lower case, unknown letters, an empty type and "ABO" are all refused with "".
    for (auto [a, b] : std::initializer_list<std::pair<const char *, const char *>>{{"a", "B"}, {"C", "O"}, {"", "A"}, {"ABO", "A"}})
        EXPECT_EQ(OfflineBloodMatch(a, b), "");

    struct Finger { const char *code, *count, *rhyme; };
    // The code has five characters, one per finger. o counts as 斗 and x as 箕, in either case, so
    // "OoXoO" has four 斗. Only one to four 斗 carry a rhyme; 0 and 5 have no "本手合" line.
    for (const Finger &c : std::initializer_list<Finger>{{"xxxxx", "斗 0 个，箕 5 个", nullptr},
                                                         {"oxxxx", "斗 1 个，箕 4 个", "一斗穷"},
                                                         {"xoxox", "斗 2 个，箕 3 个", "二斗富"},
                                                         {"OoXoO", "斗 4 个，箕 1 个", "三斗四斗开当铺"},
                                                         {"ooooo", "斗 5 个，箕 0 个", nullptr}}) {
        const std::string t = U(OfflineFingerprint(c.code));
        EXPECT_NE(t.find(c.count), std::string::npos) << c.code << t;
        // The line must be present exactly when a rhyme is expected.
        EXPECT_EQ(t.find("本手合") != std::string::npos, c.rhyme != nullptr) << c.code;
        if (c.rhyme) EXPECT_NE(t.find(std::string("本手合“") + c.rhyme + "”"), std::string::npos) << c.code;
    }
    // A wrong length, any other letter, or blanks inside the code give "".
    for (const char *bad : {"xoxo", "xoxoxo", "xoxoa", "x o x", ""}) EXPECT_EQ(OfflineFingerprint(bad), "") << bad;

    struct Star { const char *sign; int page; const char *lines; };
    // A sign may also be given by its English name. Pages 0 and 5 open with a line naming what the
    // reading is not, and then the sign's element, quality and ruler.
    for (const Star &c : std::initializer_list<Star>{
             {"白羊座", 0, "不是今日运程。\r\n\r\n白羊座（Aries）\r\n元素：火象\r\n性质：基本宫（开创）\r\n守护星：火星"},
             {"Taurus", 5, "不是今年爱情运势。\r\n\r\n金牛座（Taurus）\r\n元素：土象\r\n性质：固定宫\r\n守护星：金星"},
             {"双鱼座", 2, "元素：水象\r\n性质：变动宫\r\n守护星：海王星（古典为木星）"}}) {
        const std::string t = U(OfflineStarProfile(G(c.sign), c.page));
        EXPECT_NE(t.find(c.lines), std::string::npos) << c.sign << "\n" << t;
        // Every page also says what cannot be given offline.
        EXPECT_NE(t.find("离线无法给出"), std::string::npos);
    }
    EXPECT_EQ(OfflineStarProfile(G("猫座"), 0), "");
    EXPECT_EQ(OfflineStarProfile(G("白羊座"), 6), "");
}

TEST(FortuneTablesTest, OfflineBirthChartCountsAndEscapes) {
    // The five counts in the chart's order, each under its own element; the
    // typed texts escaped.
    const BirthChartQuery q{G("<b>"), G("明"), G("男&"), "2012", "05", "12", "08", "30"};
    const auto html = OfflineBirthChartHtml(q, "88");
    ASSERT_TRUE(html);
    const std::string h = U(*html);
    // The expected counts come from BuildBirthChart for the same date and hour, so this checks
    // where and in what order the counts appear, not their values. The order is metal, wood,
    // water, fire, earth, with an ideographic space between them.
    const cal::BirthChartReport r = cal::BuildBirthChart("2012", "05", "12", "08");
    ASSERT_TRUE(r.ok);
    std::string counts = "五行个数：";
    const char *names[5] = {"金", "木", "水", "火", "土"};
    for (int i = 0; i < 5; ++i) counts += names[i] + std::to_string(r.counts[i]) + (i < 4 ? "　" : "");
    EXPECT_NE(h.find(counts + "</p>"), std::string::npos) << h;
    EXPECT_NE(h.find("<h3>&lt;b&gt;明 "), std::string::npos) << h;
    EXPECT_NE(h.find("性别：男&amp;"), std::string::npos) << h;
    // The raw "<b>" must not reach the page ahead of the given name.
    EXPECT_EQ(h.find("<b>明"), std::string::npos) << h;

    std::string why;
    // 30 February is not a date, so no chart is built and the reason is written to why.
    EXPECT_FALSE(OfflineBirthChartHtml({G("王"), G("明"), G("男"), "2012", "02", "30", "08", "00"}, "88", &why));
    EXPECT_FALSE(why.empty());
}

TEST(FortuneTablesTest, NumberLuckByTheLastFourDigits) {
    std::string err;
    // The real database is opened, because the grades come from its 81-number table.
    auto db = openMainDatabaseForTools(&err);
    ASSERT_TRUE(db) << err;
    struct Case { const char *number; const char *digits; int n; };
    // Blanks and letters are dropped and the last four digits kept. The kept number is divided by
    // 80, and a remainder of 0 counts as 80. So 5678 gives 78, 1600 gives 80, 0081 gives 1, and
    // 0080 gives 80.
    const Case cases[] = {{"13912345678", "5678", 78}, {"1600", "1600", 80}, {"12345 0081", "0081", 1},
                          {"7", "7", 7}, {"QQ 10080", "0080", 80}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.number);
        const NumberLuck r = OfflineNumberLuck(c.number, *db);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.digits, c.digits);
        EXPECT_EQ(r.number, c.n);
        // The grade must equal the table entry for the reduced number.
        EXPECT_EQ(r.grade, db->n81(std::to_string(c.n))->jx);
        EXPECT_NE(U(r.text).find("除以80"), std::string::npos);   // the answer states its rule
    }
    // A text with no digits gives a result that is not ok.
    EXPECT_FALSE(OfflineNumberLuck("abc", *db).ok);
}

TEST(FortuneTablesTest, ZodiacYearTexts) {
    const auto items = ZodiacYearItems();
    // There are twelve items, from rat to pig, and each item ends in a blank.
    ASSERT_EQ(items.size(), 12u);
    EXPECT_EQ(U(items[0]), "生肖鼠的2013年的运程 ");
    EXPECT_EQ(U(items[11]), "生肖猪的2013年的运程 ");
    EXPECT_EQ(ZodiacYearTextForItem(G("生肖鼠的2013年的运程")), "");   // the blank belongs to the item

    // The rat's text lists birth years twelve apart from 1924. It holds a star rating for career
    // and a table of lunar months, each with its stem-branch name and its solar dates.
    const std::string rat = U(ZodiacYearTextForItem(items[0]));
    EXPECT_TRUE(rat.starts_with("属鼠人出生年月份\r\n1924年2月5日"));
    for (int y : {1924, 1936, 1948, 1960, 1972, 1984, 1996, 2008})
        EXPECT_NE(rat.find("\r\n" + std::to_string(y) + "年"), std::string::npos) << y;
    // 1912 is earlier than the first year listed.
    EXPECT_EQ(rat.find("\r\n1912年"), std::string::npos);
    EXPECT_NE(rat.find("2013年生肖鼠事业运：★"), std::string::npos);
    EXPECT_NE(rat.find("农历二月：乙卯月（阳历：2013年3月5日一2013年4月3日）"), std::string::npos);
    EXPECT_NE(rat.find("农历十二月：乙丑月（阳历：2014年1月5日一2014年2月3日）"), std::string::npos);
    // Each line ends in CRLF, so a bare "\n\n" would mean a line was joined with LF alone.
    EXPECT_EQ(rat.find("\n\n"), std::string::npos);   // CRLF only

    // The readings follow the relations with 巳: the pig clashes, the monkey
    // combines, the snake meets its own year.
    EXPECT_NE(U(ZodiacYearText(G("猪"))).find("冲太岁"), std::string::npos);
    EXPECT_NE(U(ZodiacYearText(G("猴"))).find("六合"), std::string::npos);
    EXPECT_NE(U(ZodiacYearText(G("蛇"))).find("值太岁"), std::string::npos);
    // The rat does not clash with 巳, so its text must not mention 冲太岁. An unknown animal gives "".
    EXPECT_EQ(U(ZodiacYearText(G("鼠"))).find("冲太岁"), std::string::npos);
    EXPECT_EQ(ZodiacYearText(G("猫")), "");
}
