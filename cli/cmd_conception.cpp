// `zudora conception AGE 小王子|小公主`: the months of conception the table
// favours for that child at the mother's nominal age. Prints nothing for an
// age outside the table.
#include <cstdio>

#include "base/gbk.h"
#include "cli/arg_checks.h"
#include "cli/command.h"
#include "lookups/fortune_tables.h"

using namespace zudora;

namespace {

int run(const cli::Args &args) {
    const auto pos = cli::positional(args, {});
    if (pos.size() > 2) return cli::refuse(cli::extraArguments(args, {}, 2));
    if (pos.size() == 2 && pos[1] != "小王子" && pos[1] != "小公主")
        return cli::refuse("“" + cli::shownArgument(pos[1]) + "” 无效：须为 小王子 或 小公主");
    if (pos.size() != 2 || (pos[1] != "小王子" && pos[1] != "小公主")) {
        std::fprintf(stderr, "用法: zudora conception 虚岁 小王子|小公主\n");
        return 2;
    }
    const std::string text = lookups::ConceptionAdvice(pos[0], gbk::G(pos[1]));
    // An age the table does not hold is refused, not answered with nothing.
    if (text.empty()) return cli::refuse("虚岁 “" + cli::shownArgument(pos[0]) + "” 无效：表中只有 18 至 45 岁");
    std::printf("%s\n", gbk::toUtf8(text).c_str());
    return 0;
}

cli::Command reg{"conception", "虚岁 小王子|小公主  生男生女的受孕月份", run,
                 {.flags = {}, .withValue = {}}};

} // namespace
