// Settings file: parsing any text, then writing and reading it back.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/ini.h"

using namespace zudora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::string in(reinterpret_cast<const char *>(data), size);
    IniFile f = IniFile::parse(in);
    std::string once = f.text();
    // The written form is a fixed point: reading it gives the same text.
    if (IniFile::parse(once).text() != once) std::abort();
    (void)f.value("a", "b");
    f.set("a", "b", "c");
    if (f.value("a", "b") != "c") std::abort();
    return 0;
}
