// Prints the calendar of every day 1901-02-19..2048-12-31 (lunar date and the
// four pillars at 12:00 and at 23:30) and every solar term 1901..2048, one
// fact per line, for check.js to compare with an independent calendar.
// Build: g++ -std=c++20 -O2 -I../.. dump.cpp ../../calendar/calendar.cpp \
//          ../../calendar/astro.cpp ../../calendar/astro_table.cpp ../../base/gbk.cpp -lerfa -o dump
#include "base/gbk.h"
#include "calendar/calendar.h"

#include <cstdio>

using namespace zudora;
using namespace zudora::cal;

int main() {
    for (int y = 1901; y <= 2048; ++y)
        for (int m = 1; m <= 12; ++m)
            for (int d = 1; d <= DaysInMonth(y, m); ++d) {
                LunarDate l;
                if (!SolarToLunar({y, m, d}, l)) continue;
                const auto a = FourPillarNames({y, m, d, 12});
                const auto b = FourPillarNames({y, m, d, 23, 30});
                std::printf("D %d %d %d %d %d %d %d %s %s %s %s %s %s\n", y, m, d, l.year, l.month,
                            l.day, l.leap ? 1 : 0, gbk::toUtf8(a[0]).c_str(),
                            gbk::toUtf8(a[1]).c_str(), gbk::toUtf8(a[2]).c_str(),
                            gbk::toUtf8(a[3]).c_str(), gbk::toUtf8(b[2]).c_str(),
                            gbk::toUtf8(b[3]).c_str());
            }
    for (int y = 1901; y <= 2048; ++y)
        for (int n = 1; n <= 24; ++n) {
            const DateTime t = SolarTermTime(y, n);
            std::printf("T %d %s %04d-%02d-%02d %02d:%02d:%02d\n", y, gbk::toUtf8(SolarTermName(n)).c_str(),
                        t.year, t.month, t.day, t.hour, t.minute, t.second);
        }
}
