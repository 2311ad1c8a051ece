// `zudora combine TEXT --surname S [--json]`: the combination run of page 6.
// The Chinese characters of TEXT are put in every ordered pair behind the
// surname; every name is printed with all its attribute columns, in the
// order the list shows them.
#include <cstdio>

#include "app/workspace.h"
#include "base/gbk.h"
#include "base/gbk_checks.h"
#include "cli/arg_checks.h"
#include "cli/command.h"
#include "cli/name_rows.h"
#include "generation/combination.h"
#include "generation/poetry.h"
#include "naming/numerology.h"

using namespace zudora;

namespace {

std::string U(const std::string &g) { return gbk::toUtf8(g); }

int fail(int code, const std::string &message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return code;
}

int run(const cli::Args &args) {
    const std::string usage = "用法: zudora combine 自选字 --surname 姓 [--json]";
    auto pos = cli::positional(args, {"--surname"});
    if (pos.size() > 1) return fail(2, cli::extraArguments(args, {"--surname"}, 1));
    if (pos.size() != 1) return fail(2, usage);
    std::string err;
    auto text = gbk::fromUtf8(pos[0], &err);
    if (!text) return fail(2, err);
    auto surnameText = gbk::fromUtf8(cli::option(args, "--surname"), &err);
    if (!surnameText) return fail(2, err);
    const std::string surname = gbk::withoutBlanks(*surnameText);
    const std::size_t n = gbk::charCount(surname);
    bool chinese = true;
    for (const auto &c : gbk::chars(surname)) chinese = chinese && c.size() == 2;
    if (n < 1 || n > 2 || !chinese || !gbk::isAllHanzi(surname))
        return fail(2, "姓氏 “" + cli::shownArgument(cli::option(args, "--surname")) + "” 无效：必须是一个或两个汉字。\n" + usage);

    auto db = openMainDatabaseForTools(&err);
    if (!db) return fail(1, "无法打开主数据库: " + err);
    auto talents = naming::ThreeTalentTable::forDb(*db);
    const std::string characters = generation::ExtractCharacters(*text);
    if (auto problem = generation::PairPoolProblem(gbk::charCount(characters)); !problem.empty())
        return fail(2, problem);
    std::vector<store::NameRecord> rows;
    for (const auto &name : generation::CombinationNames(characters, surname))
        rows.push_back(generation::AttributeRecord(name, surname, *talents));

    if (cli::hasFlag(args, "--json")) {
        const std::string s = "{\"surname\":" + cli::jsonString(U(surname)) + ",\"characters\":" +
                              cli::jsonString(U(characters)) + ",\"names\":" + cli::NameRecordsJson(rows) + "}\n";
        std::fputs(s.c_str(), stdout);
        return 0;
    }
    cli::PrintNameRecords(rows);
    return 0;
}

cli::Command reg{"combine", "自选字 --surname 姓 [--json]  用自选字两两组合成名字（组合模式）", run,
                 {.flags = {"--json"}, .withValue = {"--surname"}}};

} // namespace
