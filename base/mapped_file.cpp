#include "base/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zudora {

std::shared_ptr<const MappedFile> MappedFile::open(const std::filesystem::path &path, bool wholeAtOnce) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    const auto size = static_cast<std::size_t>(st.st_size);
    void *map = nullptr;
    if (size > 0) {
        int flags = MAP_PRIVATE;
#ifdef MAP_POPULATE
        if (wholeAtOnce) flags |= MAP_POPULATE;
#endif
        map = ::mmap(nullptr, size, PROT_READ, flags, fd, 0);
        if (map == MAP_FAILED) map = nullptr;
    }
    ::close(fd);
    if (size > 0 && !map) return nullptr;
    return std::shared_ptr<const MappedFile>(new MappedFile(static_cast<const char *>(map), size));
}

MappedFile::~MappedFile() {
    if (size_ > 0) ::munmap(const_cast<char *>(data_), size_);
}

} // namespace zudora
