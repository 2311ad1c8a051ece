// The whole of a file as bytes (empty when it cannot be read).
#pragma once
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace zudora::test {

inline std::string readAll(const std::filesystem::path &p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace zudora::test
