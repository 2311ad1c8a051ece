// `zudora zodiac-years`: the sexagenary name, animal and Gregorian span of
// each lunar year of a range (1900 to 2100).
#include <cstdio>
#include <string>

#include "base/gbk.h"
#include "calendar/almanac.h"
#include "cli/arg_checks.h"
#include "cli/command.h"
#include "cli/date_arg.h"

using namespace zudora;

namespace {

bool year(const std::string &s, int &out) {
    return cli::parseYear(s, out) && out >= cal::kZodiacFirstYear &&
           out <= cal::kZodiacLastYear;
}

int run(const cli::Args &args) {
    if (std::string extra = cli::extraArguments(args, {}, 2); !extra.empty()) return cli::refuse(extra);
    const bool json = cli::hasFlag(args, "--json");
    const auto pos = cli::positional(args, {});
    int from = cal::kZodiacFirstYear, to = cal::kZodiacLastYear;
    if (!(pos.empty() || (pos.size() == 2 && year(pos[0], from) && year(pos[1], to) && from <= to))) {
        std::fprintf(stderr, "用法: zudora zodiac-years [FROM TO] [--json]（%d 至 %d）\n", cal::kZodiacFirstYear,
                     cal::kZodiacLastYear);
        return 2;
    }
    if (json) std::printf("[");
    bool first = true;
    for (const auto &z : cal::ZodiacYears(from, to)) {
        const std::string start = cli::isoDate(z.start), end = cli::isoDate(z.end);
        const std::string name = gbk::toUtf8(z.name), animal = gbk::toUtf8(z.animal);
        if (json)
            std::printf("%s{\"year\":%d,\"name\":%s,\"animal\":%s,\"start\":\"%s\",\"end\":\"%s\"}",
                        first ? "" : ",", z.year, cli::jsonString(name).c_str(), cli::jsonString(animal).c_str(),
                        start.c_str(), end.c_str());
        else
            std::printf("%d %s %s %s %s\n", z.year, name.c_str(), animal.c_str(), start.c_str(), end.c_str());
        first = false;
    }
    if (json) std::printf("]\n");
    return 0;
}

cli::Command reg{"zodiac-years", "[FROM TO] [--json]  生肖纪年对照表（1900 至 2100）", run,
                 {.flags = {"--json"}, .withValue = {}}};

} // namespace
