// The --seed option of the commands that draw at random (`names`, `nickname`).
#pragma once
#include <charconv>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "cli/command.h"

namespace zudora::cli {

// Message for a seed that SeedOption refuses (UTF-8).
inline constexpr const char *kBadSeedMessage = "种子须为 0 至 4294967295 的整数";

// The seed of --seed: decimal digits only, 0 to 4294967295 (no sign, nothing
// after the digits, never cut down to fit). Without --seed, a seed from the
// clock. nullopt for any other value, the empty one included.
inline std::optional<std::uint32_t> SeedOption(const Args &a) {
    if (!hasOption(a, "--seed"))
        return static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    const std::string s = option(a, "--seed");
    std::uint32_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

} // namespace zudora::cli
