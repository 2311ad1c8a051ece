#include "base/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace zudora {
namespace {

constexpr std::size_t kLargePage = std::size_t{2} << 20;

// Whether the kernel gives large pages to a region that asks for them: the
// setting reads "always [madvise] never" with the chosen one in brackets.
bool largePagesOnRequest() {
    static const bool on = [] {
        char text[64] = {};
        std::FILE *f = std::fopen("/sys/kernel/mm/transparent_hugepage/enabled", "re");
        if (!f) return false;
        const std::size_t n = std::fread(text, 1, sizeof text - 1, f);
        std::fclose(f);
        text[n] = 0;
        return std::strstr(text, "[always]") || std::strstr(text, "[madvise]");
    }();
    return on;
}

// The whole file read into anonymous memory in large pages, then made
// read-only; null when that cannot be done. *base and *length name the region
// to unmap.
const char *readIntoLargePages(int fd, std::size_t size, void **base, std::size_t *length) {
    const std::size_t rounded = (size + kLargePage - 1) / kLargePage * kLargePage;
    const std::size_t span = rounded + kLargePage;   // room to align the start
    void *p = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    auto *aligned = reinterpret_cast<char *>((reinterpret_cast<std::uintptr_t>(p) + kLargePage - 1) & ~(kLargePage - 1));
    ::madvise(aligned, rounded, MADV_HUGEPAGE);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, aligned + done, size - done, static_cast<off_t>(done));
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    if (done != size || ::mprotect(aligned, rounded, PROT_READ) != 0) {
        ::munmap(p, span);
        return nullptr;
    }
    *base = p;
    *length = span;
    return aligned;
}

} // namespace

std::shared_ptr<const MappedFile> MappedFile::open(const std::filesystem::path &path, bool wholeAtOnce) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    const auto size = static_cast<std::size_t>(st.st_size);
    const char *data = nullptr;
    void *region = nullptr;
    std::size_t regionSize = 0;
    // A large page is worth it for a file of a good part of one.
    if (wholeAtOnce && size >= kLargePage / 4 && largePagesOnRequest())
        data = readIntoLargePages(fd, size, &region, &regionSize);
    if (!data && size > 0) {
        int flags = MAP_PRIVATE;
#ifdef MAP_POPULATE
        if (wholeAtOnce) flags |= MAP_POPULATE;
#endif
        region = ::mmap(nullptr, size, PROT_READ, flags, fd, 0);
        if (region != MAP_FAILED) data = static_cast<const char *>(region), regionSize = size;
    }
    ::close(fd);
    if (size > 0 && !data) return nullptr;
    return std::shared_ptr<const MappedFile>(new MappedFile(data, size, region, regionSize));
}

MappedFile::~MappedFile() {
    if (regionSize_ > 0) ::munmap(region_, regionSize_);
}

} // namespace zudora
