// Combination mode: the user's own characters, extracted from free text, put
// in every ordered pair behind the surname; each name with all its attribute
// texts, computed but never stored. Texts are GBK.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "naming/char_tables.h"
#include "naming/numerology.h"
#include "store/catalogue.h"

namespace zudora::generation {

// The Chinese characters of `text` in input order (repeats kept): every
// GB2312 character that has a reading; punctuation, letters, digits, blanks
// and characters outside GB2312 are dropped.
std::string ExtractCharacters(std::string_view text, const naming::CharTables &t = naming::CharTables::standard());

// surname + a + b for every character a and every character b of
// `characters`, a before b, in order: n characters give n × n names. The
// surname's blanks are removed.
std::vector<std::string> CombinationNames(std::string_view characters, std::string_view surname);

// The full attribute row of a name, scored with `surname` (blanks removed).
store::NameRecord AttributeRecord(std::string_view fullName, std::string_view surname,
                                  const naming::ThreeTalentTable &talents,
                                  const naming::CharTables &t = naming::CharTables::standard());

// Cell texts of a row of the combination, attribute and screening lists:
// "序号", 名字, 汉字拼音, 汉字五行, 汉字笔画, 康熙笔画, 五格, 评分.
std::vector<std::string> AttributeRow(const store::NameRecord &r, int rowNumber);

// Column titles of those lists (GBK) and their widths in pixels.
struct AttributeColumn { std::string title; int width; };
std::vector<AttributeColumn> AttributeColumns();

} // namespace zudora::generation
