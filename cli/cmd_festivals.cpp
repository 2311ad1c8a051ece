// `zudora festivals`: the festivals of a year, Gregorian and lunar.
#include <cstdio>
#include <string>

#include "base/gbk.h"
#include "calendar/almanac.h"
#include "cli/command.h"
#include "cli/date_arg.h"

using namespace zudora;

namespace {

int run(const cli::Args &args) {
    const bool json = cli::hasFlag(args, "--json");
    const auto pos = cli::positional(args, {});
    int year = 0;
    if (pos.size() != 1 || !cli::parseYear(pos[0], year)) {
        std::fprintf(stderr, "用法: zudora festivals YEAR [--json]\n");
        return 2;
    }
    if (year < cal::kAlmanacFirstYear || year > cal::kAlmanacLastYear) {
        std::fprintf(stderr, "年份 %s 超出范围（%d 至 %d）\n", pos[0].c_str(), cal::kAlmanacFirstYear,
                     cal::kAlmanacLastYear);
        return 2;
    }
    if (json) std::printf("[");
    bool first = true;
    for (const auto &f : cal::Festivals(year)) {
        char date[16];
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", f.date.year, f.date.month, f.date.day);
        const std::string name = gbk::toUtf8(f.name);
        if (json)
            std::printf("%s{\"name\":%s,\"date\":\"%s\",\"lunar\":%s}", first ? "" : ",",
                        cli::jsonString(name).c_str(), date, f.lunar ? "true" : "false");
        else
            std::printf("%s %s\n", date, name.c_str());
        first = false;
    }
    if (json) std::printf("]\n");
    return 0;
}

cli::Command reg{"festivals", "YEAR [--json]  一年的节日（公历与农历）", run,
                 {.flags = {"--json"}, .withValue = {}}};

} // namespace
