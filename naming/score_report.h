// The name score report: the page mzpf.htm explaining one full name (its
// characters, five grids, 81-number and three-talent commentary, verdict and
// score) and the surname-origin page xsqy.htm, both written as GBK into the
// workspace data folder. Texts are GBK. The window side (ScoreWindow, the
// label 完整名字, focus changes) is the caller's.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "naming/numerology.h"
#include "store/catalogue.h"

namespace zudora::naming {

struct ScoreReportInput {
    std::string fullName;            // surname first; blanks are removed
    std::string currentSurname;      // decides the grid formulas (blanks removed)
    std::string profileSurname;      // 编辑框姓氏: first table row of a two-character name
    std::string surnameOriginText;   // HTML fragment, embedded unchanged
};

struct ScoreReport {
    bool written = false;            // false: shorter than two characters, nothing written
    std::string fullName;            // blanks removed (the caption of 完整名字)
    int score = 0;
    std::string verdict;
    FiveGrids grids;
    std::string page;                // the page bytes (GBK)
    std::filesystem::path pagePath, originPath;
};

// The verdict text for a score (90+, 80-89, 70-79, 60-69, below 60).
const std::string &VerdictFor(int score);

// Builds the page without writing anything (written=false when too short).
ScoreReport BuildScoreReport(const ScoreReportInput &in, store::MainDb &db);

// Builds the page and writes mzpf.htm and xsqy.htm into dataDir (created when
// missing). `written` is false when the name is too short or a file could not
// be written.
ScoreReport NameScoreReport(const ScoreReportInput &in, store::MainDb &db, const std::filesystem::path &dataDir);

// The given-name characters shown on the score window's buttons 名一..名三
// (at most three): the characters after `surname` (blanks removed) when it is
// one or two characters long, else after the first character of the name, so
// the buttons always carry the name's own characters.
std::vector<std::string> GivenNameCharacters(const std::string &fullName, const std::string &surname);

// Where the given name starts in a full name (blanks removed): after the surname when the
// name begins with it, else after the first character (a full name of one character has
// none).
std::size_t GivenNameStart(std::string_view fullName, std::string_view surname);

// HTML-escapes GBK text (& < > " '), stepping over two-byte characters.
std::string HtmlEscapeGbk(std::string_view gbk);

} // namespace zudora::naming
