// `zudora nickname --surname 王 --shape AA|小A|A儿 [--seed N] [--json]`: one run
// of 300 nicknames in the window's order (by luck grade); `--test 贝贝` grades a
// nickname of one's own instead.
#include <cstdio>

#include "app/workspace.h"
#include "base/gbk.h"
#include "base/gbk_checks.h"
#include "cli/arg_checks.h"
#include "cli/command.h"
#include "cli/seed_option.h"
#include "generation/nickname.h"

using namespace zudora;

namespace {

std::string U(const std::string &g) { return gbk::toUtf8(g); }

std::string json(const generation::NicknameRow &r) {
    return "{\"nickname\":" + cli::jsonString(U(r.nickname)) + ",\"pinyin\":" + cli::jsonString(U(r.pinyin)) +
           ",\"elements\":" + cli::jsonString(U(r.elements)) + ",\"formula\":" + cli::jsonString(U(r.formula)) +
           ",\"verdict\":" + cli::jsonString(U(r.verdict)) + ",\"grade\":" + cli::jsonString(U(r.grade)) + "}";
}

int run(const cli::Args &args) {
    const char *usage = "用法: zudora nickname --surname 姓 (--shape AA|小A|A儿 [--seed N] | --test 小名) [--json]\n";
    std::string err;
    auto surname = gbk::fromUtf8(cli::option(args, "--surname"), &err);
    auto test = surname ? gbk::fromUtf8(cli::option(args, "--test"), &err) : std::nullopt;
    if (!surname || !test) {
        std::fprintf(stderr, "%s\n", err.c_str());
        return 2;
    }
    *surname = gbk::withoutBlanks(*surname);
    const std::string shapeText = cli::option(args, "--shape");
    generation::NicknameShape shape{};
    if (shapeText == "AA") shape = generation::NicknameShape::AA;
    else if (shapeText == "小A") shape = generation::NicknameShape::XiaoA;
    else if (shapeText == "A儿") shape = generation::NicknameShape::AEr;
    else if (test->empty()) {
        std::fputs(usage, stderr);
        return 2;
    }
    if (surname->empty()) {
        std::fputs(usage, stderr);
        return 2;
    }
    if (!cli::surnameArgument(cli::option(args, "--surname"), &err)) return cli::refuse(err);
    if (!shapeText.empty() && shape == generation::NicknameShape{} && shapeText != "AA")
        return cli::refuse("小名形式 “" + cli::shownArgument(shapeText) + "” 无效：须为 AA、小A 或 A儿");
    if (!test->empty() && (!gbk::isAllHanzi(gbk::withoutBlanks(*test)) || gbk::charCount(gbk::withoutBlanks(*test)) > 4))
        return cli::refuse("小名 “" + cli::shownArgument(cli::option(args, "--test")) + "” 无效：须为一至四个汉字");
    if (std::string extra = cli::extraArguments(args, {"--surname", "--shape", "--seed", "--test"}, 0); !extra.empty())
        return cli::refuse(extra);
    const auto seedOption = cli::SeedOption(args);
    if (!seedOption) {
        std::fprintf(stderr, "%s\n", cli::kBadSeedMessage);
        return 2;
    }
    const std::uint32_t seed = *seedOption;
    auto db = openMainDatabaseForTools(&err);
    if (!db) {
        std::fprintf(stderr, "无法打开主数据库: %s\n", err.c_str());
        return 1;
    }
    const auto verdicts = generation::NicknameVerdicts::fromRows(db->allN81());
    std::vector<generation::NicknameRow> rows;
    if (!test->empty()) {
        rows.push_back(generation::TestNickname(*test, generation::SurnameKangxi(*surname), verdicts));
    } else {
        std::mt19937 rng(seed);
        rows = generation::NicknameRun(shape, *surname, rng, verdicts);
    }
    if (cli::hasFlag(args, "--json")) {
        std::string out = "{\"surname\":" + cli::jsonString(U(*surname));
        if (test->empty()) out += ",\"seed\":" + std::to_string(seed);
        out += ",\"rows\":[";
        for (std::size_t i = 0; i < rows.size(); ++i) out += (i ? "," : "") + json(rows[i]);
        std::puts((out + "]}").c_str());
        return 0;
    }
    int i = 0;
    for (const auto &r : rows)
        std::printf("%d\t%s\t%s\t%s\t%s\t%s\t%s\n", ++i, U(r.nickname).c_str(), U(r.pinyin).c_str(), U(r.elements).c_str(),
                    U(r.formula).c_str(), U(r.verdict).c_str(), U(r.grade).c_str());
    return 0;
}

cli::Command reg{"nickname", "--surname 姓 (--shape AA|小A|A儿 [--seed N] | --test 小名) [--json]  起小名", run,
                 {.flags = {"--json"}, .withValue = {"--surname", "--shape", "--seed", "--test"}}};

} // namespace
