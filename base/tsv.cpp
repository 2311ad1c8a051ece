#include "base/tsv.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>

namespace zudora::tsv {

std::optional<std::string> readFile(const std::filesystem::path &path) {
    if (path.extension() == ".gz") {
        gzFile f = gzopen(path.c_str(), "rb");
        if (!f) return std::nullopt;
        std::string out;
        char buf[1 << 16];
        int n;
        while ((n = gzread(f, buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
        bool ok = n == 0;
        gzclose(f);
        if (!ok) return std::nullopt;
        return out;
    }
    // Read straight into a string of the file's size: a stream copy would
    // grow a buffer and copy the text twice more, and every page a short
    // command touches costs it time.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st;
    std::string out;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) out.resize(static_cast<std::size_t>(st.st_size));
    std::size_t used = 0;
    bool ok = true;
    char spill[4096];   // past the known size (a file that grew, or one without a size)
    for (;;) {
        const bool intoOut = used < out.size();
        const ssize_t n = intoOut ? ::read(fd, out.data() + used, out.size() - used) : ::read(fd, spill, sizeof spill);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        if (intoOut) {
            used += static_cast<std::size_t>(n);
        } else {
            out.append(spill, static_cast<std::size_t>(n));
            used = out.size();
        }
    }
    ::close(fd);
    if (!ok) return std::nullopt;
    out.resize(used);
    return out;
}

std::string unescape(std::string_view f) {
    std::string out;
    out.reserve(f.size());
    for (std::size_t i = 0; i < f.size(); ++i) {
        if (f[i] == '\\' && i + 1 < f.size()) {
            char c = f[++i];
            switch (c) {
            case 't': out.push_back('\t'); break;
            case 'n': out.push_back('\n'); break;
            case 'r': out.push_back('\r'); break;
            case '\\': out.push_back('\\'); break;
            default: out.push_back('\\'); out.push_back(c); break;
            }
        } else {
            out.push_back(f[i]);
        }
    }
    return out;
}

std::string escape(std::string_view f) {
    std::string out;
    for (char c : f) {
        switch (c) {
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\\': out += "\\\\"; break;
        default: out.push_back(c);
        }
    }
    return out;
}

Row splitLine(std::string_view line) {
    Row row;
    std::size_t start = 0;
    for (;;) {
        std::size_t tab = line.find('\t', start);
        row.push_back(unescape(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start)));
        if (tab == std::string_view::npos) break;
        start = tab + 1;
    }
    return row;
}

bool forEachRow(const std::filesystem::path &path, const std::function<void(const Row &)> &fn) {
    auto text = readFile(path);
    if (!text) return false;
    std::string_view all(*text);
    std::size_t pos = 0;
    while (pos < all.size()) {
        std::size_t nl = all.find('\n', pos);
        std::string_view line = all.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        fn(splitLine(line));
        if (nl == std::string_view::npos) break;
        pos = nl + 1;
    }
    return true;
}

void forEachLineOf(std::string_view text, std::string_view key, const std::function<bool(std::string_view)> &fn) {
    const std::string needle = std::string(key) + '\t';
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t hit = text.find(needle, at);
        if (hit == std::string_view::npos) return;
        at = hit + 1;
        if (hit != 0 && text[hit - 1] != '\n') continue;   // not at a line start
        std::string_view line = text.substr(hit, text.find('\n', hit) - hit);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (fn(line)) return;
    }
}

void forEachDataLine(std::string_view text, const std::function<void(std::string_view)> &fn) {
    while (!text.empty()) {
        const std::size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        fn(line);
    }
}

std::optional<std::string> readFirst(std::initializer_list<std::filesystem::path> candidates) {
    for (const std::filesystem::path &p : candidates) {
        std::error_code ec;
        if (!std::filesystem::exists(p, ec)) continue;
        if (auto text = readFile(p)) return text;
    }
    return std::nullopt;
}

} // namespace zudora::tsv
