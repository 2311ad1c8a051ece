// `zudora poems --dynasty 唐 | --poet 李白 [--title 静夜思] | --search "涵 月" [--json]`:
// the poets of a dynasty, the titles of a poet, one poem with its verse lines,
// or every poem holding all the given characters.
#include <cstdio>

#include "app/workspace.h"
#include "base/gbk.h"
#include "cli/arg_checks.h"
#include "cli/command.h"
#include "generation/poetry.h"
#include "naming/char_tables.h"
#include "store/poems_db.h"

using namespace zudora;

namespace {

std::string U(const std::string &g) { return gbk::toUtf8(g); }

std::string jsonList(const std::vector<std::string> &items) {
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + cli::jsonString(U(items[i]));
    return out + "]";
}

int run(const cli::Args &args) {
    const char *usage = "用法: zudora poems --dynasty 朝代 | --poet 诗人 [--title 诗名] | --search \"字 字\" [--json]\n";
    std::string err;
    auto in = [&](const char *name) -> std::optional<std::string> { return gbk::fromUtf8(cli::option(args, name), &err); };
    auto dynasty = in("--dynasty"), poet = in("--poet"), title = in("--title"), search = in("--search");
    if (!dynasty || !poet || !title || !search) {
        std::fprintf(stderr, "%s\n", err.c_str());
        return 2;
    }
    if (dynasty->empty() && poet->empty() && title->empty() && search->empty()) {
        std::fputs(usage, stderr);
        return 2;
    }
    if (!title->empty() && poet->empty()) {
        std::fprintf(stderr, "--title 须与 --poet 同用\n");
        return 2;
    }
    if (std::string extra = cli::extraArguments(args, {"--dynasty", "--poet", "--title", "--search"}, 0); !extra.empty())
        return cli::refuse(extra);
    auto db = openMainDatabaseForTools(&err);
    if (!db) {
        std::fprintf(stderr, "无法打开主数据库: %s\n", err.c_str());
        return 1;
    }
    store::PoemsDb poems(*db);
    const bool json = cli::hasFlag(args, "--json");

    if (!search->empty()) {
        std::vector<std::string> chars;
        for (const std::string &ch : gbk::chars(*search))
            if (generation::IsReadableHanzi(ch)) chars.push_back(ch);
        if (chars.empty()) {
            std::fprintf(stderr, "--search 须含汉字\n");
            return 2;
        }
        const auto rows = poems.poemsHolding(chars);
        if (json) {
            std::string out = "{\"poems\":[";
            for (std::size_t i = 0; i < rows.size(); ++i)
                out += std::string(i ? "," : "") + "{\"id\":" + std::to_string(rows[i].id) +
                       ",\"dynasty\":" + cli::jsonString(U(rows[i].dynasty)) + ",\"poet\":" + cli::jsonString(U(rows[i].poet)) +
                       ",\"title\":" + cli::jsonString(U(rows[i].title)) + "}";
            std::puts((out + "]}").c_str());
        } else {
            for (const auto &r : rows) std::printf("%s\t%s\t%s\n", U(r.dynasty).c_str(), U(r.poet).c_str(), U(r.title).c_str());
        }
        return 0;
    }

    const auto r = generation::QueryPoems(poems, *dynasty, *poet, *title);
    if (r.kind == generation::PoemQueryResult::Poems) {
        if (json) {
            std::string out = "{\"poems\":[";
            for (std::size_t i = 0; i < r.poems.size(); ++i) {
                const auto &p = r.poems[i];
                std::vector<std::string> lines;
                for (const auto &row : generation::VerseCharacterRows(p.text)) {
                    std::string line;
                    for (const auto &ch : row) line += ch;
                    lines.push_back(line);
                }
                out += std::string(i ? "," : "") + "{\"id\":" + std::to_string(p.id) + ",\"dynasty\":" +
                       cli::jsonString(U(p.dynasty)) + ",\"poet\":" + cli::jsonString(U(p.poet)) +
                       ",\"title\":" + cli::jsonString(U(p.title)) + ",\"text\":" + cli::jsonString(U(p.text)) +
                       ",\"lines\":" + jsonList(lines) + "}";
            }
            std::puts((out + "]}").c_str());
        } else {
            for (const auto &p : r.poems)
                std::printf("%s（%s）《%s》\n%s\n", U(p.poet).c_str(), U(p.dynasty).c_str(), U(p.title).c_str(),
                            U(p.text).c_str());
        }
        if (r.poems.empty())
            return cli::refuse("找不到诗人 “" + U(*poet) + "” 题为 “" + U(*title) + "” 的诗");
        return 0;
    }
    // A dynasty of the collection's list without poems is said to have none
    // (exit 1); an unknown dynasty or poet is named, not answered with nothing.
    if (r.names.empty()) {
        if (r.kind == generation::PoemQueryResult::Poets) {
            for (const auto &caption : generation::DynastyButtonCaptions())
                if (*dynasty == generation::DynastyOfButton(caption) || *dynasty == generation::DynastyNameOfButton(caption)) {
                    std::fprintf(stderr, "%s\n", U(generation::NoPoemsOfDynastyMessage(*dynasty)).c_str());
                    return 1;
                }
            return cli::refuse("找不到朝代 “" + U(*dynasty) + "” 的诗人");
        }
        return cli::refuse("找不到诗人 “" + U(*poet) + "”" + (dynasty->empty() ? "" : "（朝代 “" + U(*dynasty) + "”）"));
    }
    const char *key = r.kind == generation::PoemQueryResult::Poets ? "poets" : "titles";
    if (json) std::printf("{\"%s\":%s}\n", key, jsonList(r.names).c_str());
    else
        for (const auto &n : r.names) std::printf("%s\n", U(n).c_str());
    return 0;
}

cli::Command reg{"poems", "--dynasty 朝代 | --poet 诗人 [--title 诗名] | --search \"字 字\" [--json]  查诗词", run,
                 {.flags = {"--json"}, .withValue = {"--dynasty", "--poet", "--title", "--search"}}};

} // namespace
