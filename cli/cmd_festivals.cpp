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
    int year = 0;
    if (!cli::yearArgument(args, "zudora festivals YEAR [--json]", cal::kAlmanacFirstYear, cal::kAlmanacLastYear,
                           year))
        return 2;
    if (json) std::printf("[");
    bool first = true;
    for (const auto &f : cal::Festivals(year)) {
        const std::string date = cli::isoDate(f.date);
        const std::string name = gbk::toUtf8(f.name);
        if (json)
            std::printf("%s{\"name\":%s,\"date\":\"%s\",\"lunar\":%s}", first ? "" : ",",
                        cli::jsonString(name).c_str(), date.c_str(), f.lunar ? "true" : "false");
        else
            std::printf("%s %s\n", date.c_str(), name.c_str());
        first = false;
    }
    if (json) std::printf("]\n");
    return 0;
}

cli::Command reg{"festivals", "YEAR [--json]  一年的节日（公历与农历）", run,
                 {.flags = {"--json"}, .withValue = {}}};

} // namespace
