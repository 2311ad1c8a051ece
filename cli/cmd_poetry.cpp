// `zudora poetry --surname 王 --chars 明月清风 [--from 李白/静夜思 …] [--json]`:
// the names of poetry mode: every ordered pair of the distinct characters that
// have an element, scored after the surname, with the verse lines the
// characters come from (from the --from poems) and their tones.
#include <cstdio>

#include "app/workspace.h"
#include "base/gbk.h"
#include "cli/arg_checks.h"
#include "cli/command.h"
#include "cli/name_rows.h"
#include "generation/poetry.h"
#include "naming/numerology.h"
#include "store/poems_db.h"

using namespace zudora;

namespace {

std::string U(const std::string &g) { return gbk::toUtf8(g); }

int run(const cli::Args &args) {
    std::string err;
    auto surname = gbk::fromUtf8(cli::option(args, "--surname"), &err);
    auto chars = surname ? gbk::fromUtf8(cli::option(args, "--chars"), &err) : std::nullopt;
    if (!surname || !chars) {
        std::fprintf(stderr, "%s\n", err.c_str());
        return 2;
    }
    *surname = gbk::withoutBlanks(*surname);
    if (surname->empty() || chars->empty()) {
        std::fprintf(stderr, "用法: zudora poetry --surname 姓 --chars 字字… [--from 诗人/诗名 …] [--json]\n");
        return 2;
    }
    if (!cli::surnameArgument(cli::option(args, "--surname"), &err)) return cli::refuse(err);
    if (std::string extra = cli::extraArguments(args, {"--surname", "--chars", "--from"}, 0); !extra.empty())
        return cli::refuse(extra);
    if (auto problem = generation::PairPoolProblem(generation::SplitPool(*chars).row.size()); !problem.empty()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        return 2;
    }
    auto db = openMainDatabaseForTools(&err);
    if (!db) {
        std::fprintf(stderr, "无法打开主数据库: %s\n", err.c_str());
        return 1;
    }
    store::PoemsDb poems(*db);
    generation::SourceBook book;
    // Every --from, given as "--from 李白/静夜思" or "--from=李白/静夜思", in order.
    std::vector<std::string> fromArgs;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--from" && i + 1 < args.size()) fromArgs.push_back(args[++i]);
        else if (args[i].rfind("--from=", 0) == 0) fromArgs.push_back(args[i].substr(7));
    }
    for (const std::string &fromArg : fromArgs) {
        auto from = gbk::fromUtf8(fromArg, &err);
        const std::size_t slash = from ? from->find('/') : std::string::npos;
        if (slash == std::string::npos) {
            std::fprintf(stderr, "--from 须为 诗人/诗名: %s\n", fromArg.c_str());
            return 2;
        }
        const auto r = generation::QueryPoems(poems, "", from->substr(0, slash), from->substr(slash + 1));
        if (r.poems.empty()) {
            std::fprintf(stderr, "找不到诗词: %s\n", fromArg.c_str());
            return 1;
        }
        book.notePoem(r.poems.front());
    }
    auto talents = naming::ThreeTalentTable::forDb(*db);
    const auto names = generation::PoetryRun(*surname, *surname, *chars, *talents, book);

    if (cli::hasFlag(args, "--json")) {
        std::string out = "{\"surname\":" + cli::jsonString(U(*surname)) + ",\"names\":[";
        for (std::size_t i = 0; i < names.size(); ++i) {
            const auto &n = names[i];
            out += std::string(i ? "," : "") + "{" + cli::NameRecordJsonFields(n.record) +
                   ",\"source\":" + cli::jsonString(U(n.source)) + ",\"tones\":" + cli::jsonString(U(n.tones)) + "}";
        }
        std::puts((out + "]}").c_str());
        return 0;
    }
    int i = 0;
    for (const auto &n : names)
        std::printf("%d\t%s\t%s\t%s\t%s\t%s\t%s\t%d\t%s\t%s\n", ++i, U(n.record.name).c_str(), U(n.record.pinyin).c_str(),
                    U(n.record.elements).c_str(), U(n.record.strokes).c_str(), U(n.record.kangxi).c_str(),
                    U(n.record.grids).c_str(), n.record.score, U(n.tones).c_str(), U(n.source).c_str());
    return 0;
}

cli::Command reg{"poetry", "--surname 姓 --chars 字字… [--from 诗人/诗名 …] [--json]  诗词取名", run,
                 {.flags = {"--json"}, .withValue = {"--surname", "--chars", "--from"}}};

} // namespace
