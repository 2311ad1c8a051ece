// English given names for a child: a male and a female list grouped by first
// letter, each entry with its usual Chinese form, the language it comes from,
// a short meaning and whether it is one of the names most given in the United
// States; the choice of the entries whose first letter is the first letter of
// the pinyin of the Chinese given name, or a letter chosen directly (I, U and
// V begin no pinyin). GBK texts.
#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "naming/char_tables.h"

namespace zudora::generation {

struct EnglishName {
    std::string name, chinese, origin, meaning;
    bool popular = false;   // among the 200 names of its sex most given since 1950
    // The list line: the four parts one after another, as the list shows it.
    std::string line() const { return name + chinese + origin + meaning; }
};

class EnglishNameLists {
public:
    // Reads english_names.tsv (columns sex, name, chinese, origin, meaning and
    // popular "1"/"0"; sex 男 or 女) from a folder or its subfolder chars/.
    // nullptr when missing.
    static std::shared_ptr<const EnglishNameLists> loadFromDir(const std::filesystem::path &dir);
    // The shipped lists under programDataDir(), loaded once (an empty pair of
    // lists when the file is missing).
    static const EnglishNameLists &standard();

    const std::vector<EnglishName> &male() const { return male_; }
    const std::vector<EnglishName> &female() const { return female_; }

private:
    std::vector<EnglishName> male_, female_;
};

// "请输入姓氏" / "请输入名字".
const std::string &AskSurnameMessage();
const std::string &AskGivenNameMessage();

// The capital letter of the first reading of the given name's first
// character (ā á ǎ à read as A, and so on); 0 when there is none.
char EnglishKeyLetter(std::string_view givenName, const naming::CharTables &t = naming::CharTables::standard());

// The capital of a text that is one Latin letter ("i" or "I" gives 'I'); 0
// for anything else.
char EnglishLetter(std::string_view text);

// The entries of the list beginning with the letter, in list order.
std::vector<EnglishName> EnglishNamesFor(const std::vector<EnglishName> &list, char letter);

} // namespace zudora::generation
