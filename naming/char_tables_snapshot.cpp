// The character tables as one uncompressed file: the built indexes and texts
// written member by member, so that loading is one mapping of the file that
// the tables then use in place, instead of inflating the dictionary and
// indexing every text. Nothing proportional to the tables is copied or
// written at load: a process touches the pages of the entries it looks up
// (and reads the file once for its digest and checks).
//
// Layout (native byte order, every section starting at a multiple of 8):
//   header   "ZDCT", u32 format version, u32 byte-order mark, u32 pad, u64 file size,
//            u64 digest of every other byte of the file (base/digest.h),
//            u64 data stamp (a digest of the data files' contents, below)
//   sources  u64 count, then per file: string path (relative to the snapshot's
//            folder), i64 size (-1 when absent), i64 modification time, u64 digest
//            of its contents
//   members  in the order of visitMembers(): a string is u64 length + bytes;
//            a number is u64; an array of plain values is u64 count + values;
//            a list of texts is u64 count n, n+1 u32 offsets (from 0, never
//            falling), then the bytes (as many as the last offset says);
//            an array of (number, string) pairs is u64 count, then per pair an
//            i64 number and a string.
#include "naming/char_tables.h"

#include "base/atomic_file.h"
#include "base/digest.h"
#include "base/mapped_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <span>
#include <type_traits>

namespace fs = std::filesystem;

namespace zudora::naming {

template <class V> void CharTables::visitMembers(V &v) {
    v(elementLists_);
    v(kangxiLists_);
    v(strokeTable_);
    v(pinyinTable_);
    v(strokeEntries_);
    v(element_);
    v(kangxi_);
    v(strokes_);
    v(reading_);
    v(readings_);
    v(traditional_);
    v(fallback_);
    v(fallbackReadings_);
    v(surnames_);
    v(surnameStarts_);
    v(surnameSyllables_);
    v(allReadings_);
    v(allReadingTexts_);
}

#if defined(__GLIBCXX__) && __SIZEOF_POINTER__ == 8
static_assert(sizeof(CharTables) == 392,
              "CharTables gained or lost a member: list it in visitMembers() so that the snapshot carries it, "
              "then update this size");
#endif

namespace {

constexpr char kMagic[4] = {'Z', 'D', 'C', 'T'};
// 4: text lists as offsets and bytes, viewed in place; surnames as three members.
constexpr std::uint32_t kVersion = 4;
constexpr std::size_t kHeaderSize = 40;
constexpr std::uint32_t kByteOrder = 0x01020304;

// The data files loadFromDir reads, each looked for in chars/ and then in the
// folder itself, as it does.
constexpr const char *kSourceFiles[] = {"elements.tsv", "kangxi.tsv", "traditional.tsv", "gb2312_pinyin.tsv", "surname_pinyin.tsv",
                                        "字典.tsv.gz", "字典.tsv"};

struct SourceStamp {
    std::int64_t size = -1, time = 0;
    std::uint64_t digest = 0;
};
SourceStamp stampOf(const fs::path &p) {
    struct stat st;
    if (::stat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    return {static_cast<std::int64_t>(st.st_size),
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, 0};
}
std::uint64_t contentDigest(const fs::path &p) {
    const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    std::string bytes;
    char buf[1 << 16];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) bytes.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    return digest64(bytes);
}
// A data file is the one the snapshot was built from when its size is the
// recorded one and either its time is too (the usual case: nothing read) or
// its contents are (an install that did not keep times: the file is read and
// digested, and the snapshot still serves).
bool sameSource(const fs::path &p, const SourceStamp &recorded) {
    const SourceStamp now = stampOf(p);
    if (now.size != recorded.size) return false;
    if (now.size < 0 || now.time == recorded.time) return true;
    return contentDigest(p) == recorded.digest;
}

// The digest of a whole snapshot but its own field (bytes 24 to 31).
std::uint64_t contentDigestOf(std::string_view bytes) {
    return digest64(bytes.substr(32), digest64(bytes.substr(0, 24)));
}

// ---- writing ----

struct Writer {
    std::string out;
    void pad() { out.append((8 - out.size() % 8) % 8, '\0'); }
    template <class T> void raw(const T &v) { out.append(reinterpret_cast<const char *>(&v), sizeof v); }
    void u64(std::uint64_t v) { raw(v); }
    void str(std::string_view s) {
        u64(s.size());
        out.append(s);
        pad();
    }

    void operator()(std::string_view s) { str(s); }
    void operator()(std::size_t v) { u64(v); }
    void operator()(const detail::TextList &l) {
        u64(l.size());
        if (l.offsets.empty()) raw(std::uint32_t{0});
        out.append(reinterpret_cast<const char *>(l.offsets.data()), l.offsets.size_bytes());
        out.append(l.bytes);
        pad();
    }
    template <class A> void operator()(const std::vector<std::pair<A, std::string_view>> &v) {
        u64(v.size());
        for (const auto &[a, s] : v) {
            raw(static_cast<std::int64_t>(a));
            str(s);
        }
    }
    template <class T> void operator()(std::span<const T> v) {
        static_assert(std::is_trivially_copyable_v<T>);
        u64(v.size());
        out.append(reinterpret_cast<const char *>(v.data()), v.size_bytes());
        pad();
    }
};

// ---- reading, every step checked against the end of the file ----

struct Reader {
    const char *p, *end;
    bool ok = true;

    bool take(std::size_t n, const char *&at) {
        if (!ok || static_cast<std::size_t>(end - p) < n) return ok = false;
        at = p;
        p += n;
        return true;
    }
    void skipPad(std::size_t used) {
        const char *at;
        take((8 - used % 8) % 8, at);
    }
    template <class T> T raw() {
        T v{};
        const char *at;
        if (take(sizeof v, at)) std::memcpy(&v, at, sizeof v);
        return v;
    }
    std::uint64_t count(std::size_t each) {
        const std::uint64_t n = raw<std::uint64_t>();
        if (each && n > static_cast<std::uint64_t>(end - p) / each) ok = false;
        return ok ? n : 0;
    }
    std::string_view str() {
        const std::uint64_t n = count(1);
        const char *at = nullptr;
        if (!take(n, at)) return {};
        skipPad(n);
        return {at, n};
    }

    template <class T> const T *array(std::uint64_t n) {
        const char *at = nullptr;
        if (!take(n * sizeof(T), at)) return nullptr;
        // Sections start at multiples of 8 of a page-aligned mapping or an 8-aligned copy.
        if (reinterpret_cast<std::uintptr_t>(at) % alignof(T) != 0) {
            ok = false;
            return nullptr;
        }
        return reinterpret_cast<const T *>(at);
    }

    void operator()(std::string_view &s) { s = str(); }
    void operator()(std::size_t &v) { v = raw<std::uint64_t>(); }
    void operator()(detail::TextList &l) {
        const std::uint64_t n = count(4);
        const std::uint32_t *offsets = array<std::uint32_t>(n + 1);
        if (!offsets) return;
        const char *bytes = nullptr;
        if (!take(offsets[n], bytes)) return;
        skipPad((n + 1) * 4 + offsets[n]);
        l.offsets = {offsets, n + 1};   // consistent() checks that they hold
        l.bytes = {bytes, offsets[n]};
    }
    template <class A> void operator()(std::vector<std::pair<A, std::string_view>> &v) {
        const std::uint64_t n = count(16);
        v.clear();
        for (std::uint64_t i = 0; i < n && ok; ++i) {
            const auto a = static_cast<A>(raw<std::int64_t>());
            v.emplace_back(a, str());
        }
    }
    template <class T> void operator()(std::span<const T> &v) {
        const std::uint64_t n = count(sizeof(T));
        const T *first = array<T>(n);
        if (!first) return;
        skipPad(n * sizeof(T));
        v = {first, n};
    }
};

} // namespace

bool CharTables::writeSnapshot(const fs::path &file, const fs::path &sourceDir) const {
    Writer w;
    w.out.append(kMagic, 4);
    w.raw(kVersion);
    w.raw(kByteOrder);
    w.raw(std::uint32_t{0});
    w.u64(0); // file size, filled in below
    w.u64(0); // content digest, filled in below
    w.u64(0); // data stamp, filled in below

    std::error_code ec;
    const fs::path base = fs::absolute(file, ec).parent_path();
    std::vector<fs::path> sources;
    for (const char *name : kSourceFiles)
        for (const fs::path &p : {sourceDir / "chars" / name, sourceDir / name})
            sources.push_back(fs::absolute(p, ec).lexically_relative(base));
    w.u64(sources.size());
    DigestChain stamp;
    for (const auto &rel : sources) {
        SourceStamp s = stampOf(base / rel);
        if (s.size >= 0) s.digest = contentDigest(base / rel);
        w.str(rel.string());
        w.raw(s.size);
        w.raw(s.time);
        w.u64(s.digest);
        stamp.add(s.size);
        stamp.add(static_cast<std::int64_t>(s.digest));
    }
    const_cast<CharTables *>(this)->visitMembers(w);
    const std::uint64_t size = w.out.size(), dataStamp = stamp.value();
    std::memcpy(w.out.data() + 16, &size, 8);
    std::memcpy(w.out.data() + 32, &dataStamp, 8);
    const std::uint64_t digest = contentDigestOf(w.out);
    std::memcpy(w.out.data() + 24, &digest, 8);

    // Written under a temporary name of its own and renamed into place: a
    // reader never sees half a file, and two builds writing at once never
    // share a temporary file. The tables are public data (0644).
    AtomicFile out(file);
    return out.setMode(0644) && out.write(w.out) && out.commit();
}

std::shared_ptr<const CharTables> CharTables::readSnapshot(std::string_view bytes, SnapshotState *state,
                                                           const fs::path &sourceBase, bool checkDigest) {
    // An 8-aligned copy that the tables own and view, as they view a mapping.
    auto copy = std::make_shared<std::vector<std::uint64_t>>((bytes.size() + 7) / 8);
    if (!bytes.empty()) std::memcpy(copy->data(), bytes.data(), bytes.size());
    const std::string_view in(reinterpret_cast<const char *>(copy->data()), bytes.size());
    return readSnapshotIn(std::move(copy), in, state, sourceBase, checkDigest);
}

std::shared_ptr<const CharTables> CharTables::readSnapshotIn(std::shared_ptr<const void> owner, std::string_view bytes,
                                                             SnapshotState *state, const fs::path &sourceBase,
                                                             bool checkDigest) {
    auto fail = [&](SnapshotState why) {
        if (state) *state = why;
        return std::shared_ptr<const CharTables>();
    };
    Reader r{bytes.data(), bytes.data() + bytes.size()};
    const char *magic = nullptr;
    if (!r.take(4, magic) || std::memcmp(magic, kMagic, 4) != 0) return fail(SnapshotState::Damaged);
    const auto version = r.raw<std::uint32_t>();
    const auto order = r.raw<std::uint32_t>();
    r.raw<std::uint32_t>();
    const auto size = r.raw<std::uint64_t>();
    const auto digest = r.raw<std::uint64_t>();
    r.raw<std::uint64_t>();   // data stamp: the sources below say the same file by file
    // Another format version is a snapshot of an older build: outdated, not damaged.
    if (r.ok && version != kVersion && order == kByteOrder) return fail(SnapshotState::Outdated);
    if (!r.ok || order != kByteOrder || size != bytes.size()) return fail(SnapshotState::Damaged);
    if (checkDigest && contentDigestOf(bytes) != digest) return fail(SnapshotState::Damaged);

    bool current = true;
    const std::uint64_t n = r.count(32);
    for (std::uint64_t i = 0; i < n && r.ok; ++i) {
        const fs::path rel(r.str());
        SourceStamp recorded;
        recorded.size = r.raw<std::int64_t>();
        recorded.time = r.raw<std::int64_t>();
        recorded.digest = r.raw<std::uint64_t>();
        if (current && !sourceBase.empty()) current = sameSource(sourceBase / rel, recorded);
    }
    std::shared_ptr<CharTables> t(new CharTables());
    if (r.ok) t->visitMembers(r);
    if (!r.ok || r.p != r.end || !t->consistent()) return fail(SnapshotState::Damaged);
    if (!current) return fail(SnapshotState::Outdated);
    t->storage_ = std::move(owner);
    if (state) *state = SnapshotState::Loaded;
    return t;
}

std::shared_ptr<const CharTables> CharTables::loadSnapshot(const fs::path &file, SnapshotState *state) {
    if (state) *state = SnapshotState::Missing;
    // Every byte is read once for the digest and the checks, so the whole file is
    // asked for at once (MappedFile: read into large pages, or mapped whole).
    auto mapping = MappedFile::open(file, true);
    if (!mapping) {
        std::error_code ec;
        if (state && fs::exists(file, ec)) *state = SnapshotState::Damaged;
        return nullptr;
    }
    // The tables view the mapping and keep it: it goes with the last of them. The
    // file is only ever replaced by a rename (writeSnapshot), never rewritten in
    // place, so the mapped bytes stay the ones checked here.
    const std::string_view bytes = mapping->bytes();
    return readSnapshotIn(std::move(mapping), bytes, state, file.parent_path(), true);
}

} // namespace zudora::naming
