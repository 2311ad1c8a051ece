// `zudora clock`: the calendar card of a China-time moment and the four world
// clocks (each city's local time from the system's time-zone database).
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "base/gbk.h"
#include "calendar/lunar_clock.h"
#include "cli/arg_checks.h"
#include "cli/command.h"
#include "cli/date_arg.h"

using namespace zudora;

namespace {

// Local wall clock of a zone at a UTC moment (seconds since the epoch). The
// process's TZ is switched for the conversion and put back.
cal::DateTime inZone(std::int64_t utc, const char *zone) {
    const char *old = std::getenv("TZ");
    const std::string saved = old ? old : "";
    setenv("TZ", zone, 1);
    tzset();
    const std::time_t t = static_cast<std::time_t>(utc);
    std::tm tm{};
    localtime_r(&t, &tm);
    if (old) setenv("TZ", saved.c_str(), 1); else unsetenv("TZ");
    tzset();
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

int run(const cli::Args &args) {
    if (std::string extra = cli::extraArguments(args, {"--at"}, 0); !extra.empty()) return cli::refuse(extra);
    const bool json = cli::hasFlag(args, "--json");
    const auto pos = cli::positional(args, {"--at"});
    const std::string at = cli::option(args, "--at");
    cal::DateTime now;
    if (!at.empty() && !cli::parseDateTime(at, now))
        return cli::refuse("时刻 “" + cli::shownArgument(at) + "” 无效：须为 YYYY-MM-DDTHH:MM:SS（北京时间）");
    if (!pos.empty() || (!at.empty() && !cli::parseDateTime(at, now))) {
        std::fprintf(stderr, "用法: zudora clock [--at YYYY-MM-DDTHH:MM:SS] [--json]（北京时间）\n");
        return 2;
    }
    // The card needs the Chinese calendar, which covers 1901-02-19 to 2048-12-31.
    if (cal::LunarDate l; !at.empty() && !cal::SolarToLunar(now, l))
        return cli::refuse("时刻 “" + cli::shownArgument(at) + "” 超出农历范围（1901-02-19 至 2048-12-31）");
    std::int64_t utc = 0;
    if (at.empty()) {
        utc = static_cast<std::int64_t>(std::time(nullptr));
        now = cal::FromWallSeconds(utc + 8 * 3600);
    } else {
        utc = cal::WallSeconds(now) - 8 * 3600;
    }
    const cal::CalendarCard card = cal::MakeCalendarCard(now);
    const std::string gregorian = cli::isoDateTime(now);
    const std::string lunar = gbk::toUtf8(card.lunar);
    const std::string weekday = gbk::toUtf8(card.weekday);
    const std::string pillars = gbk::toUtf8(cal::PillarsText(now));
    if (json) {
        std::printf("{\"gregorian\":\"%s\",\"lunar\":%s,\"weekday\":%s,\"pillars\":%s,\"world\":[", gregorian.c_str(),
                    cli::jsonString(lunar).c_str(), cli::jsonString(weekday).c_str(),
                    cli::jsonString(pillars).c_str());
        bool first = true;
        for (const cal::WorldClockCity &c : cal::kWorldClockCities) {
            std::printf("%s{\"city\":\"%s\",\"local\":\"%s\"}", first ? "" : ",", c.name,
                        cli::isoDateTime(inZone(utc, c.zone)).c_str());
            first = false;
        }
        std::printf("]}\n");
        return 0;
    }
    std::printf("%s\n%s %s\n%s\n%s\n", gbk::toUtf8(cal::DateTimeText(now)).c_str(),
                gbk::toUtf8(card.yearMonth + card.day + gbk::G("日")).c_str(), weekday.c_str(), lunar.c_str(),
                gbk::toUtf8(card.pillars).c_str());
    for (const cal::WorldClockCity &c : cal::kWorldClockCities) {
        const cal::DateTime t = inZone(utc, c.zone);
        std::printf("%s: %s %s\n", c.caption, gbk::toUtf8(cal::DateTimeText(t)).c_str(),
                    gbk::toUtf8(cal::WeekdayName(cal::WeekdayNumber(t))).c_str());
    }
    return 0;
}

cli::Command reg{"clock", "[--at YYYY-MM-DDTHH:MM:SS] [--json]  日历牌与世界时钟（北京时间）", run,
                 {.flags = {"--json"}, .withValue = {"--at"}}};

} // namespace
