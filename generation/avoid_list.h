// The avoid list: characters the user never wants in a given name (an
// unpleasant meaning, a relative's name, a character hard to read). It is kept
// in the workspace file data/avoid.txt (GBK, the characters on one line), is
// edited in the super-screening window, and is honoured by generation (a name
// holding one is not stored) and by every screening (such a name is not
// listed). Without the file the default list applies; an emptied list is kept
// as an empty file, so clearing it survives a restart. Texts are GBK.
#pragma once
#include <bitset>
#include <filesystem>
#include <string>
#include <string_view>

namespace zudora::generation {

class AvoidList {
public:
    AvoidList() = default;
    // The characters of `gbk` (blanks, punctuation and other one-byte units
    // are dropped; a character given twice is kept once).
    static AvoidList fromText(std::string_view gbk);
    // The shipped default: characters of the composition pools whose plain
    // meaning a parent would not want in a name.
    static AvoidList defaults();
    // The most a list file may hold; a larger file is not a list someone wrote.
    static constexpr std::size_t kMaxFileBytes = 64 * 1024;
    // The workspace's list: data/avoid.txt under `dataDir`, else defaults().
    // The file is read as GBK, or as UTF-8 when it is that (a byte-order
    // mark, or text that reads as UTF-8: gbk::looksLikeUtf8). What cannot be a list is
    // said in `problem` (UTF-8): a file past kMaxFileBytes, a folder or an
    // unreadable file gives the defaults; bytes that are not Chinese
    // characters (other than blanks and punctuation) are left out and counted,
    // and a file holding more of them than characters gives the defaults.
    static AvoidList load(const std::filesystem::path &dataDir, std::string *problem = nullptr);
    static std::filesystem::path fileIn(const std::filesystem::path &dataDir) { return dataDir / "avoid.txt"; }
    // Writes data/avoid.txt whole (GBK); false when the file cannot be written.
    bool save(const std::filesystem::path &dataDir) const;

    // Adds the characters of `gbk`.
    void add(std::string_view gbk);
    bool empty() const { return text_.empty(); }
    bool contains(std::string_view ch) const;
    // True when some character of `gbk` is on the list (two-byte stepping).
    bool holdsAny(std::string_view gbk) const;
    // The characters in the order they were added (GBK).
    const std::string &text() const { return text_; }

private:
    std::string text_;
    // One bit per two-byte code, so that a test costs one probe per character.
    std::bitset<65536> codes_;
};

// The given part of a full name: the name without `surname` when it starts
// with it, else without its first character.
std::string_view GivenPartOf(std::string_view fullName, std::string_view surname);

} // namespace zudora::generation
