// Reader of the tab-separated data files the program carries: UTF-8, one row
// per line, fields split by TAB; inside a field \\ \t \n \r stand for
// backslash, tab, newline and carriage return. Files ending in .gz are inflated.
#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zudora::tsv {

using Row = std::vector<std::string>;

// Whole file content (inflated when it ends in .gz); nullopt when unreadable.
std::optional<std::string> readFile(const std::filesystem::path &path);

// Calls `row` for every line (a trailing empty line is skipped); false when unreadable.
bool forEachRow(const std::filesystem::path &path, const std::function<void(const Row &)> &row);

Row splitLine(std::string_view line);
std::string unescape(std::string_view field);
std::string escape(std::string_view field);

} // namespace zudora::tsv
