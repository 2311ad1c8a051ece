// Date and hour arguments of the calendar commands.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cli/date_arg.h"

using namespace zudora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::string in(reinterpret_cast<const char *>(data), size);
    cal::DateTime t;
    if (cli::parseDateTime(in, t)) {
        if (!cal::IsValidDateTime(t)) std::abort();
        // Only a date inside the tables reaches the pillars.
        (void)cal::FourPillarNames(t);
        cal::LunarDate l;
        (void)cal::SolarToLunar(t, l);
    }
    std::size_t pos = 0;
    int n = -1;
    if (cli::readNumber(in, pos, 0, n) && (n < 0 || pos == 0 || pos > in.size())) std::abort();
    pos = 0;
    if (cli::readNumber(in, pos, 2, n) && pos != 2) std::abort();
    return 0;
}
