// Reader of the tab-separated data files the program carries: UTF-8, one row
// per line, fields split by TAB; inside a field \\ \t \n \r stand for
// backslash, tab, newline and carriage return. Files ending in .gz are inflated.
#pragma once
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zudora::tsv {

using Row = std::vector<std::string>;

// Whole file content (inflated when it ends in .gz); nullopt when unreadable.
std::optional<std::string> readFile(const std::filesystem::path &path);

// Calls `row` for every line (a trailing empty line is skipped); false when unreadable.
bool forEachRow(const std::filesystem::path &path, const std::function<void(const Row &)> &row);

// Calls `line` for every line of `text` that holds data: a CR before the line
// end is dropped, empty lines and '#' comment lines are passed over (a header
// line of column names is the caller's to recognise).
void forEachDataLine(std::string_view text, const std::function<void(std::string_view)> &line);

// Calls `line` for every line of `text` whose first field is `key` (the line starts
// with `key` and a TAB), in order, a CR before the line end dropped, until `line`
// returns true: the rows of one key found by searching the text, without splitting it.
void forEachLineOf(std::string_view text, std::string_view key, const std::function<bool(std::string_view)> &line);

// The text of the first of `candidates` that exists and can be read (a data
// file found in one of the places it may lie); nullopt when none can.
std::optional<std::string> readFirst(std::initializer_list<std::filesystem::path> candidates);

Row splitLine(std::string_view line);
std::string unescape(std::string_view field);
std::string escape(std::string_view field);

} // namespace zudora::tsv
