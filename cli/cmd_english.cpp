// `zudora english 明 --sex 男|女 [--json]`: the English given names that begin
// with the first letter of the pinyin of the Chinese given name, in list order;
// `zudora english --letter I --sex 女 [--json]`: those that begin with a letter
// chosen directly (the letter wins when both are given).
#include <cstdio>

#include "base/gbk.h"
#include "base/gbk_checks.h"
#include "cli/arg_checks.h"
#include "cli/command.h"
#include "generation/english_names.h"

using namespace zudora;

namespace {

std::string U(const std::string &g) { return gbk::toUtf8(g); }

int usage() {
    std::fprintf(stderr, "用法: zudora english 名字 --sex 男|女 [--json]\n"
                         "      zudora english --letter 字母 --sex 男|女 [--json]\n");
    return 2;
}

int run(const cli::Args &args) {
    cli::Args pos = cli::positional(args, {"--sex", "--letter"});
    const std::string sex = cli::option(args, "--sex");
    const bool byLetter = cli::hasOption(args, "--letter");
    if (pos.size() > 1) return cli::refuse(cli::extraArguments(args, {"--sex", "--letter"}, 1));
    if (!sex.empty() && sex != "男" && sex != "女")
        return cli::refuse("性别 “" + cli::shownArgument(sex) + "” 无效：须为 男 或 女");
    if ((pos.empty() && !byLetter) || (sex != "男" && sex != "女")) return usage();
    char letter = 0;
    if (byLetter) {
        const std::string text = cli::option(args, "--letter");
        letter = generation::EnglishLetter(text);
        if (!letter) {
            std::fprintf(stderr, "“%s”不是一个英文字母（A 到 Z）\n", cli::shownArgument(text).c_str());
            return 2;
        }
    } else {
        std::string err;
        auto given = gbk::fromUtf8(pos[0], &err);
        if (!given) {
            std::fprintf(stderr, "%s\n", err.c_str());
            return 2;
        }
        if (!gbk::isAllHanzi(gbk::withoutBlanks(*given)))
            return cli::refuse("名字 “" + cli::shownArgument(pos[0]) + "” 无效：须为汉字");
        letter = generation::EnglishKeyLetter(*given);
        if (!letter) {
            std::fprintf(stderr, "“%s”没有拼音\n", pos[0].c_str());
            return 2;
        }
    }
    const auto &lists = generation::EnglishNameLists::standard();
    const auto &list = sex == "男" ? lists.male() : lists.female();
    if (list.empty()) {
        std::fprintf(stderr, "缺少英文名数据 english_names.tsv\n");
        return 1;
    }
    const auto names = generation::EnglishNamesFor(list, letter);
    if (cli::hasFlag(args, "--json")) {
        std::string out = "{\"letter\":\"" + std::string(1, letter) + "\",\"names\":[";
        for (std::size_t i = 0; i < names.size(); ++i)
            out += std::string(i ? "," : "") + "{\"name\":" + cli::jsonString(U(names[i].name)) +
                   ",\"chinese\":" + cli::jsonString(U(names[i].chinese)) + ",\"origin\":" + cli::jsonString(U(names[i].origin)) +
                   ",\"meaning\":" + cli::jsonString(U(names[i].meaning)) +
                   ",\"popular\":" + (names[i].popular ? "true" : "false") + "}";
        std::puts((out + "]}").c_str());
        return 0;
    }
    for (const auto &n : names) std::printf("%s\n", U(n.line()).c_str());
    return 0;
}

cli::Command reg{"english", "名字|--letter 字母 --sex 男|女 [--json]  取英文名", run,
                 {.flags = {"--json"}, .withValue = {"--sex", "--letter"}}};

} // namespace
