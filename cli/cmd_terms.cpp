// `zudora terms`: the moments of the 24 solar terms of a year, or of every
// year of a range, as the yearly lists one after another (UTC+8).
#include <cstdio>
#include <string>

#include "base/gbk.h"
#include "calendar/calendar.h"
#include "cli/arg_checks.h"
#include "cli/command.h"
#include "cli/date_arg.h"

using namespace zudora;

namespace {

int run(const cli::Args &args) {
    if (std::string extra = cli::extraArguments(args, {}, 2); !extra.empty()) return cli::refuse(extra);
    const bool json = cli::hasFlag(args, "--json");
    const auto pos = cli::positional(args, {});
    int from = 0, to = 0;
    if (pos.empty() || pos.size() > 2 || !cli::parseYear(pos[0], from) || (pos.size() == 2 && !cli::parseYear(pos[1], to))) {
        std::fprintf(stderr, "用法: zudora terms YEAR [--json] 或 zudora terms FROM TO [--json]\n");
        return 2;
    }
    if (pos.size() == 1) to = from;
    for (std::size_t i = 0; i < pos.size(); ++i) {
        const int y = i == 0 ? from : to;
        if (y < cal::kSolarTermFirstYear || y > cal::kSolarTermLastYear) {
            std::fprintf(stderr, "年份 %s 超出节气范围（%d 至 %d）\n", pos[i].c_str(), cal::kSolarTermFirstYear,
                         cal::kSolarTermLastYear);
            return 2;
        }
    }
    if (from > to) {
        std::fprintf(stderr, "起始年份 %d 晚于结束年份 %d\n", from, to);
        return 2;
    }
    std::string out = json ? "[" : "";
    out.reserve(static_cast<std::size_t>(to - from + 1) * 24 * 64);
    std::string names[25];
    for (int n = 1; n <= 24; ++n) names[n] = gbk::toUtf8(cal::SolarTermName(n));
    char line[160];
    for (int year = from; year <= to; ++year)
        for (int n = 1; n <= 24; ++n) {
            const cal::DateTime t = cal::SolarTermTime(year, n);
            char moment[40];
            std::snprintf(moment, sizeof moment, "%04d-%02d-%02dT%02d:%02d:%02d+08:00", t.year, t.month, t.day,
                          t.hour, t.minute, t.second);
            if (json)
                std::snprintf(line, sizeof line, "%s{\"n\":%d,\"name\":%s,\"moment\":\"%s\"}",
                              out.size() > 1 ? "," : "", n, cli::jsonString(names[n]).c_str(), moment);
            else
                std::snprintf(line, sizeof line, "%2d %s %s\n", n, names[n].c_str(), moment);
            out += line;
        }
    if (json) out += "]\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

cli::Command reg{"terms", "YEAR [--json] | FROM TO [--json]  一年（或若干年）二十四节气的时刻（北京时间）", run,
                 {.flags = {"--json"}, .withValue = {}}};

} // namespace
