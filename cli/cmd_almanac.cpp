// `zudora almanac`: the wedding days of a year by the day officers and the
// yellow-road spirits.
#include <cstdio>
#include <string>

#include "base/gbk.h"
#include "calendar/almanac.h"
#include "calendar/lunar_clock.h"
#include "cli/command.h"
#include "cli/date_arg.h"

using namespace zudora;

namespace {

int run(const cli::Args &args) {
    const bool json = cli::hasFlag(args, "--json");
    int year = 0;
    if (!cli::yearArgument(args, "zudora almanac YEAR [--json]", cal::kAlmanacFirstYear, cal::kAlmanacLastYear, year))
        return 2;
    const auto days = cal::WeddingDays(year);
    if (json) std::printf("{\"year\":%d,\"days\":[", year);
    bool first = true;
    for (const auto &d : days) {
        const std::string date = cli::isoDate(d.date);
        const std::string lunar = gbk::toUtf8(cal::LunarMonthName(d.lunar.month, d.lunar.leap) +
                                              cal::LunarDayName(d.lunar.day));
        const std::string officer = gbk::toUtf8(cal::DayOfficerName(d.officer));
        const std::string spirit = gbk::toUtf8(cal::DaySpiritName(d.spirit));
        const std::string weekday = gbk::toUtf8(cal::WeekdayName(cal::WeekdayNumber(d.date)));
        if (json)
            std::printf("%s{\"date\":\"%s\",\"lunar\":%s,\"weekday\":%s,\"officer\":%s,\"spirit\":%s}",
                        first ? "" : ",", date.c_str(), cli::jsonString(lunar).c_str(), cli::jsonString(weekday).c_str(),
                        cli::jsonString(officer).c_str(), cli::jsonString(spirit).c_str());
        else
            std::printf("%s %s %s %s %s\n", date.c_str(), weekday.c_str(), lunar.c_str(), officer.c_str(), spirit.c_str());
        first = false;
    }
    if (json) std::printf("]}\n");
    return 0;
}

cli::Command reg{"almanac", "YEAR [--json]  一年的结婚吉日（建除十二神与黄道）", run,
                 {.flags = {"--json"}, .withValue = {}}};

} // namespace
