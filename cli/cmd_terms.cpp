// `zudora terms`: the moments of the 24 solar terms of a year (UTC+8).
#include <cstdio>
#include <string>

#include "base/gbk.h"
#include "calendar/calendar.h"
#include "cli/command.h"
#include "cli/date_arg.h"

using namespace zudora;

namespace {

int run(const cli::Args &args) {
    const bool json = cli::hasFlag(args, "--json");
    const auto pos = cli::positional(args, {});
    int year = 0;
    std::size_t p = 0;
    if (pos.size() != 1 || !cli::readNumber(pos[0], p, 0, year) || p != pos[0].size()) {
        std::fprintf(stderr, "用法: zudora terms YEAR [--json]\n");
        return 2;
    }
    if (year < 1880 || year > 2079) {
        std::fprintf(stderr, "年份 %s 超出节气范围（1880 至 2079）\n", pos[0].c_str());
        return 2;
    }
    if (json) std::printf("[");
    for (int n = 1; n <= 24; ++n) {
        const cal::DateTime t = cal::SolarTermTime(year, n);
        const std::string name = gbk::toUtf8(cal::SolarTermName(n));
        char moment[40];
        std::snprintf(moment, sizeof moment, "%04d-%02d-%02dT%02d:%02d:%02d+08:00", t.year, t.month, t.day,
                      t.hour, t.minute, t.second);
        if (json)
            std::printf("%s{\"n\":%d,\"name\":%s,\"moment\":\"%s\"}", n > 1 ? "," : "", n,
                        cli::jsonString(name).c_str(), moment);
        else
            std::printf("%2d %s %s\n", n, name.c_str(), moment);
    }
    if (json) std::printf("]\n");
    return 0;
}

cli::Command reg{"terms", "YEAR [--json]  一年二十四节气的时刻（北京时间）", run,
                 {.flags = {"--json"}, .withValue = {}}};

} // namespace
