// `zudora favorites list|add|remove|clear`: the favorites list of the
// workspace, the same rows of data.dll and page files the workbench uses.
#include <cstdio>
#include <filesystem>

#include "app/app_state.h"
#include "app/workspace.h"
#include "base/gbk.h"
#include "cli/arg_checks.h"
#include "cli/command.h"
#include "favorites/favorites.h"
#include "naming/char_tables.h"
#include "store/favorites_db.h"

using namespace zudora;
namespace fs = std::filesystem;

namespace {

const char *kUsage = "用法: zudora favorites list [--surname 姓] [--json] | add 姓名 [--surname 姓] | "
                     "remove 姓名 | clear --yes";

std::string U(const std::string &g) { return gbk::toUtf8(g); }

int fail(int code, const std::string &message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return code;
}

// The workbench's workspace (existingWorkspace) when its data.dll exists.
// With `create`, one is made as the workbench makes it at its first start
// (the workbench's reset marker is left for the workbench).
// When none can be made, `why` (UTF-8) says why.
fs::path findWorkspace(bool create, std::string *why) {
    auto opt = WorkspaceOptions::defaults();
    std::error_code ec;
    if (fs::path ws = existingWorkspace(opt); !ws.empty() && fs::exists(ws / "data" / "data.dll", ec)) return ws;
    if (!create) return {};
    opt.ignoreResetMarker = true;
    AppState state;
    const std::string problem = prepareWorkspaceFiles(state, opt);
    if (fs::exists(state.mainDbPath(), ec)) {
        if (!problem.empty()) std::fprintf(stderr, "注意：%s\n", problem.c_str());
        return state.workspace;
    }
    *why = problem.empty() ? "无法建立工作区" : problem;
    return {};
}

std::optional<std::string> gbkArg(const std::string &utf8, std::string *error) {
    auto g = gbk::fromUtf8(utf8, error);
    if (g) std::erase(*g, ' ');
    return g;
}

// The stored entries of a full name: 名字 is the name, "_" and its pinyin
// text; the entry text itself is accepted too.
std::vector<std::string> entriesOf(store::MainDb &db, const std::string &name) {
    std::vector<std::string> out;
    for (const std::string &e : store::favoriteNamesInOrder(db, name))
        if (e == name || e.rfind(name + "_", 0) == 0) out.push_back(e);
    return out;
}

int run(const cli::Args &args) {
    const cli::Args pos = cli::positional(args, {"--surname"});
    if (pos.empty()) return fail(2, kUsage);
    const std::string sub = pos[0];
    std::string err;
    auto surname = gbkArg(cli::option(args, "--surname"), &err);
    if (!surname) return fail(2, err);

    if (sub != "list" && sub != "add" && sub != "remove" && sub != "clear") return fail(2, kUsage);
    if ((sub == "add" || sub == "remove") && pos.size() != 2) return fail(2, kUsage);
    if ((sub == "list" || sub == "clear") && pos.size() != 1) return fail(2, kUsage);
    std::optional<std::string> name;
    if (pos.size() == 2 && !(name = gbkArg(pos[1], &err))) return fail(2, err);
    if (name && name->empty()) return fail(2, kUsage);
    // A name to add is two to four Chinese characters (it also names the
    // page file): not "..", not a path, not a pasted page.
    if (sub == "add" && !cli::nameArgument(pos[1], 2, 4, &err)) return fail(2, err);
    if (!surname->empty() && !cli::surnameArgument(cli::option(args, "--surname"), &err)) return fail(2, err);
    if (sub == "add" && !surname->empty() && name->compare(0, surname->size(), *surname) != 0)
        return fail(2, "姓氏 “" + U(*surname) + "” 不是名字 “" + U(*name) + "” 的开头");

    std::string why;
    const fs::path ws = findWorkspace(sub == "add", &why);
    const bool json = cli::hasFlag(args, "--json");
    if (ws.empty()) {
        if (sub == "add") return fail(1, why);
        if (sub == "remove") return fail(1, "自选列表里没有“" + U(*name) + "”");
        if (sub == "list" && json) std::printf("{\"favorites\":[]}\n");
        return 0;
    }
    AppState state;
    state.workspace = ws;
    auto db = store::MainDb::open(state.mainDbPath(), &err);
    if (!db) return fail(1, "无法打开主数据库 " + state.mainDbPath().string() + ": " + err);

    if (sub == "list") {
        std::string out = json ? "{\"favorites\":[" : "";
        bool first = true;
        for (const std::string &entry : favorites::FavoriteNames(*db, *surname)) {
            const std::string full = entry.substr(0, entry.find('_'));
            auto page = favorites::FavoritePage(*db, state.dataDir(), entry);
            if (json) {
                out += std::string(first ? "" : ",") + "{\"name\":" + cli::jsonString(U(full)) +
                       ",\"entry\":" + cli::jsonString(U(entry)) +
                       ",\"page\":" + (page ? cli::jsonString(page->string()) : "null") + "}";
            } else {
                out += U(entry) + "\t" + (page ? page->string() : "") + "\n";
            }
            first = false;
        }
        if (json) out += "]}\n";
        std::fputs(out.c_str(), stdout);
        return 0;
    }
    if (sub == "add") {
        const auto chars = naming::SplitCharacters(*name);
        const std::string s = surname->empty() ? chars.front() : *surname;
        favorites::AddOutcome out =
            favorites::AddToFavorites(*db, state.dataDir(), {*name, s, s, db->surnameOrigin(s)});
        if (!out.added) return fail(1, "名字  " + U(*name) + "  未能加入自选：" + out.error);
        std::printf("名字  %s  加入成功！\n", U(*name).c_str());
        return 0;
    }
    if (sub == "remove") {
        const auto entries = entriesOf(*db, *name);
        if (entries.empty()) return fail(1, "自选列表里没有“" + U(*name) + "”");
        for (const std::string &entry : entries)
            if (!favorites::RemoveFavorite(*db, state.dataDir(), entry, &err) && !err.empty()) return fail(1, err);
        std::printf("已删除“%s”\n", U(*name).c_str());
        return 0;
    }
    // clear
    const long long count = store::favoriteNameCount(*db);
    if (!cli::hasFlag(args, "--yes"))
        return fail(2, "这会删除全部 " + std::to_string(count) + " 个名字及其评分页；确认请加 --yes");
    if (!favorites::ClearFavorites(*db, state.dataDir(), &err)) return fail(1, err);
    std::printf("已清空自选列表（%lld 个名字）\n", count);
    return 0;
}

cli::Command reg{"favorites", "list [--surname 姓] [--json] | add 姓名 [--surname 姓] | remove 姓名 | clear --yes  自选列表", run,
                 {.flags = {"--json", "--yes"}, .withValue = {"--surname"}}};

} // namespace
