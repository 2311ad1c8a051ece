// `zudora score NAME [--surname S] [--json] [--html FILE]`: the five grids,
// their grades and elements, the three talents and the score of a full name.
#include <algorithm>
#include <cstdio>

#include "base/atomic_file.h"
#include "base/gbk.h"
#include "base/gbk_checks.h"
#include "app/workspace.h"
#include "cli/arg_checks.h"
#include "cli/command.h"
#include "naming/char_tables.h"
#include "naming/meanings.h"
#include "naming/numerology.h"
#include "naming/score_report.h"

using namespace zudora;
using namespace zudora::naming;

namespace {

std::string U(const std::string &g) { return gbk::toUtf8(g); }

int run(const cli::Args &args) {
    std::string err;
    const auto arg = cli::soleArgument(args, {"--surname", "--html"},
                                       "用法: zudora score 姓名 [--surname 姓] [--json] [--html 文件]", &err);
    if (!arg) return cli::refuse(err);
    const std::string &name = arg->gbk;
    // Only Chinese characters are scored: a letter, a digit or a sign (the
    // euro sign is a single byte in GBK) has no strokes to count. gbk::chars
    // makes a two-byte unit only from a lead byte 0x81-0xFE, so a letter
    // never swallows the byte after it.
    // Full-width letters, kana and signs are two-byte units too: each unit
    // must be a Chinese character.
    auto allChinese = [](const std::string &g) { return gbk::isAllHanzi(g); };
    if (!allChinese(name)) {
        std::fprintf(stderr, "姓名 “%s” 只能由汉字组成\n", arg->utf8.c_str());
        return 2;
    }
    const std::size_t count = gbk::charCount(name);
    if (count < 2 || count > 4) {
        std::fprintf(stderr, "姓名须为二至四个字（含姓氏）\n");
        return 2;
    }
    // Without --surname the first character is the surname.
    std::string surnameUtf8 = cli::option(args, "--surname");
    std::optional<std::string> surname =
        surnameUtf8.empty() ? std::optional<std::string>(gbk::chars(name).front()) : gbk::fromUtf8(surnameUtf8, &err);
    if (!surname) {
        std::fprintf(stderr, "%s\n", err.c_str());
        return 2;
    }
    if (!allChinese(*surname) || surname->size() > name.size() - 2 || name.compare(0, surname->size(), *surname)) {
        std::fprintf(stderr, "姓氏须为姓名开头的汉字，且其后至少还有一个字\n");
        return 2;
    }

    const auto talentTable = threeTalentsForTools(&err);
    if (!talentTable) {
        std::fprintf(stderr, "无法打开主数据库: %s\n", err.c_str());
        return 1;
    }
    const FiveGrids g = ComputeFiveGrids(name, *surname);
    const int score = ScoreValue(name, *surname, *talentTable);
    const std::string talents = ThreeTalents(g);
    const std::string *grade = talentTable->grade(talents);
    const std::string talentGrade = grade ? *grade : std::string();

    const char *gridNames[] = {"天格", "人格", "地格", "外格", "总格"};
    const int values[] = {g.tian, g.ren, g.di, g.wai, g.zong};

    if (std::string html = cli::option(args, "--html"); !html.empty()) {
        auto db = openMainDatabaseForTools(&err);
        if (!db) {
            std::fprintf(stderr, "无法打开主数据库: %s\n", err.c_str());
            return 1;
        }
        ScoreReport rep = BuildScoreReport({name, *surname, *surname, db->surnameOrigin(*surname)}, *db);
        // Replaced whole or not at all, never through a link planted at
        // the name; readable by others like any page the user passes on.
        AtomicFile f(html);
        if (!(f.setMode(0644) && f.write(rep.page) && f.commit())) {
            std::fprintf(stderr, "%s\n", f.error().c_str());
            return 1;
        }
    }

    if (cli::hasFlag(args, "--json")) {
        std::string out = "{\"name\":" + cli::jsonString(U(name)) + ",\"surname\":" + cli::jsonString(U(*surname)) +
                          ",\"grids\":[";
        for (int i = 0; i < 5; ++i) out += (i ? "," : "") + std::to_string(values[i]);
        out += "],\"grades\":[";
        for (int i = 0; i < 5; ++i) out += (i ? "," : "") + cli::jsonString(U(LuckGradeOf(values[i])));
        out += "],\"elements\":[";
        for (int i = 0; i < 5; ++i) out += (i ? "," : "") + cli::jsonString(U(ElementOfNumber(TalentNumber(values[i]))));
        out += "],\"talents\":" + cli::jsonString(U(talents)) + ",\"talentGrade\":" + cli::jsonString(U(talentGrade)) +
               ",\"score\":" + std::to_string(score) +
               // The text columns a generated name of this name and surname is stored with.
               ",\"pinyin\":" + cli::jsonString(U(PinyinText(name, *surname))) +
               ",\"elementText\":" + cli::jsonString(U(ElementText(name))) +
               ",\"strokeText\":" + cli::jsonString(U(StrokeText(name))) +
               ",\"kangxiText\":" + cli::jsonString(U(KangxiStrokeText(name))) + ",\"meanings\":[";
        // What each given-name character means (empty texts where no file explains it).
        const std::vector<std::string> chars = gbk::chars(name);
        for (std::size_t i = gbk::charCount(*surname); i < chars.size(); ++i) {
            const CharMeaning *m = CharMeanings::standard().find(chars[i]);
            out += std::string(i > gbk::charCount(*surname) ? "," : "") + "{\"char\":" + cli::jsonString(U(chars[i])) +
                   ",\"meaning\":" + cli::jsonString(m ? U(m->meaning) : std::string()) +
                   ",\"yuyi\":" + cli::jsonString(m ? U(m->yuyi) : std::string()) + "}";
        }
        out += "]}\n";
        std::fputs(out.c_str(), stdout);
        return 0;
    }
    std::printf("%s（姓 %s）\n", U(name).c_str(), U(*surname).c_str());
    for (int i = 0; i < 5; ++i)
        std::printf("  %s %3d  %-4s %s\n", gridNames[i], values[i], U(ElementOfNumber(TalentNumber(values[i]))).c_str(),
                    U(LuckGradeOf(values[i])).c_str());
    std::printf("  三才 %s  %s\n", U(talents).c_str(), U(talentGrade).c_str());
    std::printf("  评分 %d\n", score);
    const std::vector<std::string> chars = gbk::chars(name);
    for (std::size_t i = gbk::charCount(*surname); i < chars.size(); ++i)
        if (const CharMeaning *m = CharMeanings::standard().find(chars[i]))
            std::printf("  %s  %s%s%s\n", U(chars[i]).c_str(), U(m->meaning).c_str(), m->yuyi.empty() ? "" : "  寓意 ",
                        U(m->yuyi).c_str());
    return 0;
}

cli::Command reg{"score", "姓名 [--surname 姓] [--json] [--html 文件]  五格、三才与评分", run,
                 {.flags = {"--json"}, .withValue = {"--surname", "--html"}}};

} // namespace
