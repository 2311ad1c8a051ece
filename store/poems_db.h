// The poem table 诗词 as the poetry window reads it: poets of a dynasty, titles
// of a poet, one poem, and poems holding given characters. Texts in and out are
// GBK; values are always bound.
//
// The build adds three helpers to the main database (buildPoemSummaries):
//   诗词诗人  one row per dynasty and poet with the row of the poet's first poem
//            in that dynasty, so the poets of 宋 (146,978 poems) are one range;
//   诗词标题  per poet the distinct titles in table order, one text joined by
//            line breaks, so the 6,400 titles of 陆游 are one row;
//   诗词字    per character, the rows of the poems that hold it (ascending,
//            as varint deltas), so a character search intersects a few lists.
// A database built before them still answers every query, only slower.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "store/catalogue.h"

namespace zudora::store {

class Connection;

// Builds the helpers above into a database whose 诗词 rows are loaded. True on
// success; otherwise `error` says why.
bool buildPoemSummaries(Connection &db, std::string *error = nullptr);

// Varint-delta coding of an ascending list of row numbers (the 诗词字 lists).
std::string encodeRowList(const std::vector<std::int64_t> &rows);
std::vector<std::int64_t> decodeRowList(std::string_view bytes);

class PoemsDb {
public:
    explicit PoemsDb(MainDb &db);

    // Distinct poets of a dynasty in the order of their first poem; `like`
    // matches dynasties containing the text.
    std::vector<std::string> poetsOfDynasty(const std::string &dynasty, bool like);
    // Distinct titles of a poet in table order; `like` matches poets
    // containing the text.
    std::vector<std::string> titlesOfPoet(const std::string &poet, bool like);
    // The poems of exactly this poet and title (one, as poet + title names a
    // poem in the shipped table).
    std::vector<PoemRow> poemsOfPoetTitled(const std::string &poet, const std::string &title);
    // Titles starting with `titlePrefix` of poets containing `poet`.
    std::vector<PoemRow> poemsByTitleLike(const std::string &titlePrefix, const std::string &poet);
    // Every poem holding all the given characters (each one GBK character), in
    // table order; the rows carry dynasty, poet and title but no text.
    std::vector<PoemRow> poemsHolding(const std::vector<std::string> &characters);

    bool hasSummaries() const { return summaries_; }

private:
    MainDb &db_;
    bool summaries_ = false;
};

} // namespace zudora::store
