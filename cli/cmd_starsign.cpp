// `zudora starsign MM-DD`: the star sign of a birthday, Chinese and English.
#include <cstdio>
#include <cstdlib>

#include "base/gbk.h"
#include "cli/command.h"
#include "lookups/fortune_tables.h"

using namespace zudora;

namespace {

bool number(const std::string &s, int &out) {
    if (s.empty() || s.size() > 2) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    out = std::atoi(s.c_str());
    return true;
}

int run(const cli::Args &args) {
    const auto pos = cli::positional(args, {});
    int m = 0, d = 0;
    const auto dash = pos.size() == 1 ? pos[0].find('-') : std::string::npos;
    if (dash == std::string::npos || !number(pos[0].substr(0, dash), m) || !number(pos[0].substr(dash + 1), d)) {
        std::fprintf(stderr, "用法: zudora starsign MM-DD [--json]\n");
        return 2;
    }
    const auto s = lookups::StarSignOf(m, d);
    if (!s.number || d > 31) {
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
