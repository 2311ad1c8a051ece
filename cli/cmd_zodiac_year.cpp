// `zudora zodiac-year 鼠…猪`: the 2013 (癸巳) year text of an animal.
#include <cstdio>

#include "base/gbk.h"
#include "cli/arg_checks.h"
#include "cli/command.h"
#include "lookups/fortune_tables.h"

using namespace zudora;

namespace {

int run(const cli::Args &args) {
    const auto pos = cli::positional(args, {});
    if (pos.size() > 1) return cli::refuse(cli::extraArguments(args, {}, 1));
    if (pos.size() == 1 && lookups::ZodiacYearText(gbk::G(pos[0])).empty())
        return cli::refuse("生肖 “" + cli::shownArgument(pos[0]) + "” 无效：须为 鼠 牛 虎 兔 龙 蛇 马 羊 猴 鸡 狗 猪 之一");
    const std::string text = pos.size() == 1 ? lookups::ZodiacYearText(gbk::G(pos[0])) : std::string();
    if (text.empty()) {
        std::fprintf(stderr, "用法: zudora zodiac-year 鼠|牛|虎|兔|龙|蛇|马|羊|猴|鸡|狗|猪\n");
        return 2;
    }
    std::string out;
    for (char c : gbk::toUtf8(text))
        if (c != '\r') out += c;
    std::fputs(out.c_str(), stdout);
    return 0;
}

cli::Command reg{"zodiac-year", "鼠…猪  2013年生肖运程", run,
                 {.flags = {}, .withValue = {}}};

} // namespace
