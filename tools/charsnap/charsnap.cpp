// Build step: reads the staged character tables of a data folder the slow
// way (inflating and indexing) and writes them as one snapshot file that the
// program loads without either; with a third argument, the sound lexicon of
// the same folder as its mapped index too.
//   charsnap DATA_DIR OUT_FILE [LEXICON_FILE]
#include <cstdio>

#include "naming/char_tables.h"
#include "naming/sound.h"

int main(int argc, char **argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: charsnap DATA_DIR OUT_FILE [LEXICON_FILE]\n");
        return 2;
    }
    auto tables = zudora::naming::CharTables::loadFromDir(argv[1]);
    if (tables->strokeEntries() == 0) {
        std::fprintf(stderr, "charsnap: no dictionary rows under %s\n", argv[1]);
        return 1;
    }
    if (!tables->writeSnapshot(argv[2], argv[1])) {
        std::fprintf(stderr, "charsnap: cannot write %s\n", argv[2]);
        return 1;
    }
    if (argc == 4) {
        auto lex = zudora::naming::Lexicon::loadFromDir(argv[1]);
        if (lex->size() == 0) {
            std::fprintf(stderr, "charsnap: no lexicon words under %s\n", argv[1]);
            return 1;
        }
        if (!lex->writeIndex(argv[3], argv[1])) {
            std::fprintf(stderr, "charsnap: cannot write %s\n", argv[3]);
            return 1;
        }
    }
    return 0;
}
