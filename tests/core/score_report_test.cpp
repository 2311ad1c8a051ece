// The name score page mzpf.htm and the origin page xsqy.htm.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "../support/read_all.h"
#include "base/gbk.h"
#include "app/workspace.h"
#include "naming/score_report.h"

using namespace zudora;
using namespace zudora::naming;
using gbk::G;
namespace fs = std::filesystem;

namespace {

std::string U(const std::string &g) { return gbk::toUtf8(g); }

store::MainDb &mainDb() {
    static std::unique_ptr<store::MainDb> db = openMainDatabaseForTools();
    return *db;
}

using test::readAll;

ScoreReportInput input(const char *name, const char *surname) {
    return {G(name), G(surname), G(surname), mainDb().surnameOrigin(G(surname))};
}

} // namespace

TEST(ScoreReport, Verdicts) {
    const std::pair<int, const char *> cases[] = {
        {100, "你的名字取得非常棒"}, {90, "你的名字取得非常棒"}, {89, "你的名字取得不错"},
        {80, "你的名字取得不错"}, {79, "你的名字可能不太理想"}, {70, "你的名字可能不太理想"},
        {69, "你的名字可能不太好"}, {60, "你的名字可能不太好"}, {59, "你的名字可能不是很好"}, {54, "你的名字可能不是很好"}};
    for (auto [score, start] : cases) EXPECT_EQ(U(VerdictFor(score)).rfind(start, 0), 0u) << score;
}

// The page of 文艺腾 byte for byte. Set ZUDORA_UPDATE_GOLDEN=1 to rewrite it
// after a deliberate change of the page.
TEST(ScoreReport, GoldenPageOfWenYiTeng) {
    fs::path golden = fs::path(ZUDORA_SOURCE_DIR) / "tests/golden/mzpf_wenyiteng.htm";
    ScoreReport rep = BuildScoreReport(input("文艺腾", "文"), mainDb());
    ASSERT_TRUE(rep.written);
    EXPECT_EQ(rep.score, 92);
    if (std::getenv("ZUDORA_UPDATE_GOLDEN")) {
        fs::create_directories(golden.parent_path());
        std::ofstream(golden, std::ios::binary) << rep.page;
    }
    const std::string want = readAll(golden);
    std::size_t at = std::mismatch(rep.page.begin(), rep.page.end(), want.begin(), want.end()).first - rep.page.begin();
    EXPECT_TRUE(rep.page == want) << "first difference at byte " << at << " of " << rep.page.size() << ": "
                                  << U(rep.page.substr(at > 40 ? at - 40 : 0, 120));
}

TEST(ScoreReport, FixedTextsAndValuesInOrder) {
    std::string page = U(BuildScoreReport(input("文艺腾", "文"), mainDb()).page);
    const char *inOrder[] = {
        "charset=gb2312", "<title>名字评分</title>", "繁体", "拼音", "康熙笔划", "字意五行", "文", "wén ", "藝",
        "天格-&gt; 5(土)", "人格-&gt; 25(土)", "地格-&gt; 41(木)", "外格-&gt; 21(木)", "总格-&gt; 45(土)", "说明：五格剖象法",
        "天格5的解析：", "天格数是先祖留传下来的", "人格25的解析：", "地格41的解析：", "总格45的解析：", "外格21的解析：",
        "对三才数理的影响：", "您的姓名三才配置为：土土木。", "对基础运的影响", "对成功运的影响", "对人际关系的影响",
        "对性格的影响", "音律：", "字义：", "<b>艺</b>（yì）：技能，技术；艺术。寓意：多才多艺、聪慧、灵巧。", "<b>腾</b>（téng）：",
        "人格25有以下数理暗示", "地格41有以下数理暗示", "总格45有以下数理暗示", "外格21有以下数理暗示",
        "总评及建议：", "你的名字取得非常棒", "姓名五格评分：", ">92<", " 分"};
    std::size_t at = 0;
    for (const char *t : inOrder) {
        std::size_t p = page.find(t, at);
        ASSERT_NE(p, std::string::npos) << "missing or out of order: " << t;
        at = p;
    }
}

TEST(ScoreReport, MeaningBlockCoversTheGivenName) {
    struct Case { const char *name, *surname; std::vector<const char *> shown, absent; } cases[] = {
        // Read as a name, the surname left out.
        {"张朝阳", "张", {"<b>朝</b>（zhāo）：", "<b>阳</b>（yáng）：", "寓意："}, {"<b>张</b>"}},
        {"欧阳明月", "欧阳", {"<b>明</b>（míng）：", "<b>月</b>（yuè）："}, {"<b>欧</b>", "<b>阳</b>"}},
        // A character of the default avoid list says so; one that no file explains says that.
        {"李锌", "李", {"<b>锌</b>（xīn）：", "此字不宜用于名字。"}, {}},
        {"李龘", "李", {"<b>龘</b>（dá）：暂无释义。"}, {"寓意："}},
    };
    for (const Case &c : cases) {
        const std::string page = U(BuildScoreReport(input(c.name, c.surname), mainDb()).page);
        const std::string block = page.substr(page.find("字义："));
        for (const char *t : c.shown) EXPECT_NE(block.find(t), std::string::npos) << c.name << ": " << t;
        for (const char *t : c.absent) EXPECT_EQ(block.substr(0, block.find("</table>")).find(t), std::string::npos)
            << c.name << ": " << t;
    }
}

TEST(ScoreReport, SurnameRowsShowTheSurnameReading) {
    std::string page = U(BuildScoreReport(input("单曾", "单"), mainDb()).page);   // profile surname row
    EXPECT_NE(page.find(">shàn </td>"), std::string::npos);
    EXPECT_NE(page.find(">céng </td>"), std::string::npos);
    page = U(BuildScoreReport(input("尉迟单", "尉迟"), mainDb()).page);
    for (const char *cell : {">yù </td>", ">chí </td>", ">dān </td>"})
        EXPECT_NE(page.find(cell), std::string::npos) << cell;
}

TEST(ScoreReport, ShortLongAndUnsafeNames) {
    EXPECT_FALSE(BuildScoreReport(input("文", "文"), mainDb()).written);
    EXPECT_FALSE(BuildScoreReport(input("  ", "文"), mainDb()).written);

    ScoreReport longName = BuildScoreReport(input("欧阳明月好", "欧阳"), mainDb());
    ASSERT_TRUE(longName.written);
    std::string page = U(longName.page);
    EXPECT_NE(page.find("天格-&gt; ()"), std::string::npos);
    EXPECT_EQ(page.find("<td class=\"ch\">"), std::string::npos);   // no character rows

    // User text is escaped; the two-character row shows the profile surname box.
    ScoreReportInput in{G("文<x"), G("文"), G("a&b"), ""};
    std::string unsafe = U(BuildScoreReport(in, mainDb()).page);
    EXPECT_EQ(unsafe.find("<x"), std::string::npos);
    EXPECT_NE(unsafe.find("&lt;"), std::string::npos);
    ScoreReportInput two{G("文艺"), G("文"), G("a&b"), ""};
    EXPECT_NE(U(BuildScoreReport(two, mainDb()).page).find("a&amp;b"), std::string::npos);
}

TEST(ScoreReport, WritesBothPages) {
    fs::path dir = fs::temp_directory_path() / ("zudora-report-" + std::to_string(::getpid())) / "data";
    fs::remove_all(dir.parent_path());
    ScoreReportInput in = input("文艺腾", "文");
    in.surnameOriginText = G("<b>文</b>");
    ScoreReport rep = NameScoreReport(in, mainDb(), dir);
    ASSERT_TRUE(rep.written);
    EXPECT_EQ(readAll(dir / "mzpf.htm"), rep.page);
    EXPECT_EQ(readAll(dir / "xsqy.htm"), in.surnameOriginText);
    EXPECT_NE(rep.page.find(in.surnameOriginText), std::string::npos);
    fs::remove_all(dir.parent_path());
}

TEST(ScoreReport, GivenNameButtons) {
    using V = std::vector<std::string>;
    EXPECT_EQ(GivenNameCharacters(G("文艺腾"), G("文")), V({G("艺"), G("腾")}));
    EXPECT_EQ(GivenNameCharacters(G("欧阳明月"), G("欧阳")), V({G("明"), G("月")}));
    EXPECT_EQ(GivenNameCharacters(G("王小明明"), G("王")), V({G("小"), G("明"), G("明")}));
    EXPECT_EQ(GivenNameCharacters(G("欧阳明月好"), G("欧阳")), V({G("明"), G("月")}));
    // A surname of no usable length: the name's characters after its first.
    EXPECT_EQ(GivenNameCharacters(G("文艺腾"), ""), V({G("艺"), G("腾")}));
    EXPECT_EQ(GivenNameCharacters(G("文艺腾"), G("司马相")), V({G("艺"), G("腾")}));
    EXPECT_EQ(GivenNameCharacters(G("欧阳 娜"), G(" 欧阳 ")), V({G("娜")}));
    EXPECT_EQ(GivenNameCharacters(G("王"), G("王")), V());
}
