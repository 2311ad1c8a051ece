// `zudora calendar`: the lunar date and the four pillars of a moment.
#include <cstdio>

#include "base/gbk.h"
#include "calendar/calendar.h"
#include "cli/arg_checks.h"
#include "cli/command.h"
#include "cli/date_arg.h"

using namespace zudora;

namespace {

int run(const cli::Args &args) {
    if (std::string extra = cli::extraArguments(args, {}, 1); !extra.empty()) return cli::refuse(extra);
    const bool json = cli::hasFlag(args, "--json");
    const auto pos = cli::positional(args, {});
    cal::DateTime t;
    if (pos.size() != 1 || !cli::parseDateTime(pos[0], t)) {
        std::fprintf(stderr, "用法: zudora calendar YYYY-MM-DD[THH:MM[:SS]] [--json]（须为真实的日期和时刻）\n");
        return 2;
    }
    cal::LunarDate l;
    if (!cal::SolarToLunar(t, l)) {
        std::fprintf(stderr, "日期 %s 超出农历范围（1901-02-19 至 2048-12-31）\n", cli::isoDate(t).c_str());
        return 2;
    }
    const auto p = cal::FourPillarNames(t);
    const std::string moment = cli::isoDateTime(t);
    if (json) {
        std::printf("{\"date\":\"%s\",\"lunar\":{\"year\":%d,\"month\":%d,\"day\":%d,\"leap\":%s},\"pillars\":[",
                    moment.c_str(), l.year, l.month, l.day, l.leap ? "true" : "false");
        for (int i = 0; i < 4; ++i)
            std::printf("%s%s", i ? "," : "", cli::jsonString(gbk::toUtf8(p[i])).c_str());
        std::printf("]}\n");
        return 0;
    }
    std::printf("公历: %s\n", moment.c_str());
    std::printf("农历: %d年%s%s（%s%d月%d日）\n", l.year, gbk::toUtf8(cal::LunarMonthName(l.month, l.leap)).c_str(),
                gbk::toUtf8(cal::LunarDayName(l.day)).c_str(), l.leap ? "闰" : "", l.month, l.day);
    std::printf("四柱: %s %s %s %s（年 月 日 时）\n", gbk::toUtf8(p[0]).c_str(), gbk::toUtf8(p[1]).c_str(),
                gbk::toUtf8(p[2]).c_str(), gbk::toUtf8(p[3]).c_str());
    return 0;
}

cli::Command reg{"calendar", "YYYY-MM-DD[THH:MM[:SS]] [--json]  农历日期与四柱", run,
                 {.flags = {"--json"}, .withValue = {}}};

} // namespace
