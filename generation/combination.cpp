/*
 * Helpers for combination mode. ExtractCharacters filters GBK text down to readable GB2312
 * characters, and CombinationNames pairs them as poetry mode does and puts the surname in front.
 * The Attribute functions build a scored record, a table row and the matching column titles.
 */
#include "generation/combination.h"

#include "base/gbk.h"
#include "generation/composition.h"
#include "generation/poetry.h"

namespace zudora::generation {

std::string ExtractCharacters(std::string_view text, const naming::CharTables &t) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x81 || i + 1 >= text.size()) {   // letters, digits, blanks, €
            ++i;
            continue;
        }
        const unsigned char trail = static_cast<unsigned char>(text[i + 1]);
        // The Chinese characters of GB2312: rows 16 to 87.
        const bool gb2312Hanzi = lead >= 0xB0 && lead <= 0xF7 && trail >= 0xA1 && trail <= 0xFE;
        const std::string_view ch = text.substr(i, 2);
        // Units outside those rows, such as those with lead byte 0xA1, are dropped without
        // consulting IsReadableHanzi; the step is two bytes either way.
        if (gb2312Hanzi && IsReadableHanzi(ch, t)) out.append(ch);
        i += 2;
    }
    return out;
}

std::vector<std::string> CombinationNames(std::string_view characters, std::string_view surname) {
    // The pairs of poetry mode, each behind the surname.
    std::vector<std::string> names = PoetryGivenNames(gbk::chars(characters));
    // Blanks are stripped so that a surname typed with spaces adds none inside the names.
    const std::string s = gbk::withoutBlanks(surname);
    for (auto &name : names) name.insert(0, s);
    return names;
}

store::NameRecord AttributeRecord(std::string_view fullName, std::string_view surname,
                                  const naming::ThreeTalentTable &talents, const naming::CharTables &t) {
    // The same blank-free surname goes to both scoring and the record, so the two split the name
    // the same way.
    const std::string s = gbk::withoutBlanks(surname);
    return BuildNameRecord(fullName, s, naming::ScoreValue(fullName, s, talents, t), t);
}

std::vector<std::string> AttributeRow(const store::NameRecord &r, int rowNumber) {
    // Eight texts in the order of AttributeColumns; change both together when adding a column.
    return {std::to_string(rowNumber), r.name, r.pinyin, r.elements, r.strokes, r.kangxi, r.grids,
            std::to_string(r.score)};
}

std::vector<AttributeColumn> AttributeColumns() {
    auto G = [](const char *s) { return gbk::G(s); };
    return {{G("序号"), 50}, {G("名字"), 90}, {G("汉字拼音"), 120}, {G("汉字五行"), 120},
            {G("汉字笔画"), 90}, {G("康熙笔画"), 90}, {G("五格"), 150}, {G("评分"), 50}};
}

} // namespace zudora::generation
