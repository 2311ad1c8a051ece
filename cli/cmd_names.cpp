// `zudora names --surname S --length 二字|三字|四字 --sex 男|女 [--mode classic|high|star]
// [--fixed POS:CHAR] [--seed N] [--json]`: one generation run as the workbench
// makes it (400 rounds, the same pools and rules), its names kept in memory;
// prints them lowest score first.
#include <cstdio>
#include <optional>

#include "base/gbk.h"
#include "base/gbk_checks.h"
#include "app/profile.h"
#include "app/workspace.h"
#include "cli/arg_checks.h"
#include "cli/command.h"
#include "cli/name_rows.h"
#include "cli/screening_options.h"
#include "cli/seed_option.h"
#include "favorites/table_export.h"
#include "calendar/birth_chart.h"
#include "generation/driver.h"

using namespace zudora;
using namespace zudora::generation;

namespace {

std::string U(const std::string &g) { return gbk::toUtf8(g); }

int fail(int code, const std::string &message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return code;
}

const std::vector<std::string> kWithValue = {"--surname", "--length", "--sex", "--mode", "--fixed", "--seed", "--output", "--birth"};

int run(const cli::Args &args) {
    const std::string usage = "用法: zudora names --surname 姓 --length 二字|三字|四字 --sex 男|女 "
                              "[--mode classic|high|star] [--fixed 位置:字] [--seed N] [--json]";
    std::string err;
    std::vector<std::string> withValue = kWithValue;
    for (const auto &v : cli::ScreeningValueOptions()) withValue.push_back(v);
    if (std::string extra = cli::extraArguments(args, withValue, 0); !extra.empty()) return fail(2, extra);
    auto surname = gbk::fromUtf8(cli::option(args, "--surname"), &err);
    if (!surname) return fail(2, err);
    if (!surname->empty() && !cli::surnameArgument(cli::option(args, "--surname"), &err)) return fail(2, err);
    const std::string length = cli::option(args, "--length"), sex = cli::option(args, "--sex");
    if (length != "二字" && length != "三字" && length != "四字")
        return fail(2, "名字长度 “" + cli::shownArgument(length) + "” 无效：须为 二字、三字 或 四字\n" + usage);
    if (sex != "男" && sex != "女") return fail(2, "性别 “" + cli::shownArgument(sex) + "” 无效：须为 男 或 女\n" + usage);
    const std::string mode = cli::option(args, "--mode", "high");
    GenerationMode m = mode == "classic" ? GenerationMode::Classic
                       : mode == "high"  ? GenerationMode::HighScore
                       : mode == "star"  ? GenerationMode::Star
                                         : GenerationMode::None;
    if (m == GenerationMode::None) return fail(2, usage);
    const std::string output = cli::option(args, "--output");   // the list as .xls, .xlsx or .csv
    if (!output.empty() && !favorites::TableFormatOf(output)) return fail(2, "--output 须为 .xls、.xlsx 或 .csv 文件");

    BabyProfile p;
    p.surname = *surname;
    p.length = gbk::G(length);
    p.male = sex == "男";
    if (std::string fixed = cli::option(args, "--fixed"); !fixed.empty()) {
        std::size_t colon = fixed.find(':');
        if (colon == std::string::npos) return fail(2, usage);
        auto ch = gbk::fromUtf8(fixed.substr(colon + 1), &err);
        if (!ch) return fail(2, err);
        p.fixedOn = true;
        p.fixedPosition = fixed.substr(0, colon);
        p.fixedChar = *ch;
    }
    // The same checks as saving the profile, with the same messages.
    if (auto problem = checkProfile(p)) return fail(2, U(problem->message));
    if (p.fixedOn) {
        // Beyond those checks: the position counts the whole name, surname
        // included, from 2 up to the chosen length; the character is one
        // Chinese character (not two letters, not a sign).
        const char maxPosition = length == "二字" ? '2' : length == "三字" ? '3' : '4';
        if (p.fixedPosition.size() != 1 || p.fixedPosition[0] < '2' || p.fixedPosition[0] > maxPosition)
            return fail(2, "限定字的位置须为 2 至 " + std::string(1, maxPosition) + "（" + length + "名字）");
        if (!gbk::isAllHanzi(p.fixedChar)) return fail(2, "限定字 “" + U(p.fixedChar) + "” 须为一个汉字");
    }

    const auto seedOption = cli::SeedOption(args);
    if (!seedOption) return fail(2, cli::kBadSeedMessage);
    const std::uint32_t seed = *seedOption;

    auto screening = cli::ParseScreeningOptions(args, &err);
    if (!screening) return fail(2, err);

    // --birth YYYY-MM-DDTHH: the favourable elements of that birth chart steer
    // the drawn characters and screen the names.
    std::optional<generation::ElementPreference> favour;
    std::string favourText;
    if (cli::hasOption(args, "--birth")) {
        const std::string b = cli::option(args, "--birth");
        const auto t = b.find('T');
        const std::string date = b.substr(0, t);
        const auto d1 = date.find('-'), d2 = d1 == std::string::npos ? d1 : date.find('-', d1 + 1);
        if (t == std::string::npos || d2 == std::string::npos || date.find('-', d2 + 1) != std::string::npos)
            return fail(2, "出生时间 “" + b + "” 须写成 YYYY-MM-DDTHH");
        const cal::BirthChartReport chart = cal::BuildBirthChart(date.substr(0, d1), date.substr(d1 + 1, d2 - d1 - 1),
                                                                 date.substr(d2 + 1), b.substr(t + 1));
        if (!chart.ok) return fail(2, "出生时间 “" + b + "”：" + U(chart.lackingText));
        favour.emplace();
        for (int e : chart.favourable.favourable) favour->favourable[e] = true;
        for (int e : chart.favourable.unfavourable) favour->unfavourable[e] = true;
        static const char *kElements[5] = {"金", "木", "水", "火", "土"};
        for (int e : chart.favourable.favourable) favourText += std::string(favourText.empty() ? "" : ",") + "\"" + kElements[e] + "\"";
    }

    const auto talents = threeTalentsForTools(&err);
    if (!talents) return fail(1, "无法打开主数据库: " + err);
    // The run's names are printed and gone with the process: they are kept
    // in memory, with no database to make, fill and read back.
    store::MemoryNameList work;

    CompositionSettings settings{p.surname, CompositionCode(p.length, p.male), m == GenerationMode::Star,
                                 p.fixedOn, p.fixedPosition, p.fixedChar};
    std::string currentSurname = p.surname;
    std::unordered_set<std::string> produced;
    bool running = false;
    const RunTarget target{*talents, work, currentSurname, produced, running, 400, {}, favour ? &*favour : nullptr};
    std::mt19937 rng(seed);
    // The run drops the names the avoid list holds; the screenings come after.
    GenerationOutcome out = RunGeneration(target, settings, rng, {}, &screening->avoid);
    // A fixed character the chosen length has no room for: nothing was made.
    if (!out.conflictMessage.empty()) return fail(2, U(out.conflictMessage));
    if (!out.avoidNotice.empty()) std::fprintf(stderr, "%s\n", U(out.avoidNotice).c_str());
    out.names = cli::ApplyScreening(*screening, std::move(out.names), currentSurname);
    if (favour)   // only given names whose every character is of a favourable element
        std::erase_if(out.names, [&](const store::NameRecord &r) {
            return !generation::AllOfElements(favour->favourable, generation::GivenPartOf(r.name, currentSurname));
        });
    if (!output.empty() && !favorites::WriteTable(favorites::HighScoreTable(out.names), output, &err))
        return fail(1, err);

    if (cli::hasFlag(args, "--json")) {
        const std::string s = "{\"mode\":" + cli::jsonString(mode) + ",\"seed\":" + std::to_string(seed) +
                              ",\"rounds\":" + std::to_string(out.rounds) +
                              (favour ? ",\"favourable\":[" + favourText + "]" : std::string()) +
                              ",\"names\":" + cli::NameRecordsJson(out.names) + "}\n";
        std::fputs(s.c_str(), stdout);
        return 0;
    }
    cli::PrintNameRecords(out.names);
    return 0;
}

cli::Options namesOptions() {
    cli::Options o{.flags = {"--json"},
                   .withValue = {"--surname", "--length", "--sex", "--mode", "--fixed", "--seed", "--output", "--birth"}};
    for (const auto &f : cli::ScreeningFlags()) o.flags.push_back(f);
    for (const auto &v : cli::ScreeningValueOptions()) o.withValue.push_back(v);
    return o;
}

const std::string help = "--surname 姓 --length 二字|三字|四字 --sex 男|女 [--mode classic|high|star] "
                         "[--fixed 位置:字] [--seed N] [--birth YYYY-MM-DDTHH] [--output FILE.xls|.xlsx|.csv] [--json] " +
                         std::string(cli::ScreeningHelp()) + "  生成一轮名字";

cli::Command reg{"names", help.c_str(), run, namesOptions()};

} // namespace
