// `zudora starsign MM-DD`: the star sign of a birthday, Chinese and English.
#include <cstdio>

#include "base/gbk.h"
#include "cli/arg_checks.h"
#include "cli/command.h"
#include "cli/date_arg.h"
#include "lookups/fortune_tables.h"

using namespace zudora;

namespace {

// "MM-DD", one or two digits each.
bool parseMonthDay(const std::string &s, int &month, int &day) {
    std::size_t p = 0;
    auto part = [&](int &out) {
        const std::size_t from = p;
        return cli::readNumber(s, p, 0, out) && p - from <= 2;
    };
    return part(month) && p < s.size() && s[p++] == '-' && part(day) && p == s.size();
}

int run(const cli::Args &args) {
    if (std::string extra = cli::extraArguments(args, {}, 1); !extra.empty()) return cli::refuse(extra);
    const auto pos = cli::positional(args, {});
    int m = 0, d = 0;
    if (pos.size() != 1 || !parseMonthDay(pos[0], m, d)) {
        std::fprintf(stderr, "用法: zudora starsign MM-DD [--json]\n");
        return 2;
    }
    // A day the month does not have (02-30, 04-31) has no sign.
    const auto s = lookups::StarSignOf(m, d);
    if (!s.number) {
        std::fprintf(stderr, "日期无效: %s\n", pos[0].c_str());
        return 2;
    }
    if (cli::hasFlag(args, "--json"))
        std::printf("{\"number\":%d,\"chinese\":%s,\"english\":%s}\n", s.number,
                    cli::jsonString(gbk::toUtf8(s.chinese)).c_str(), cli::jsonString(s.english).c_str());
    else
        std::printf("%s %s\n", gbk::toUtf8(s.chinese).c_str(), s.english.c_str());
    return 0;
}

cli::Command reg{"starsign", "MM-DD [--json]  生日的星座", run,
                 {.flags = {"--json"}, .withValue = {}}};

} // namespace
