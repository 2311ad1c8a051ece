// A file mapped read-only into memory: its bytes are read where the kernel
// keeps them, so a reader that looks at a few places of a large file touches
// only those pages and copies nothing. The mapping lives as long as the
// object; the bytes must not be used after it is gone.
#pragma once
#include <filesystem>
#include <memory>
#include <string_view>

namespace zudora {

class MappedFile {
public:
    // The regular file at `path` (symbolic links followed), or null when it
    // cannot be opened or mapped. An empty file gives empty bytes. `wholeAtOnce`
    // is for a reader that reads every byte anyway: the file is then read in
    // one call into large pages of its own when the kernel gives them (a few
    // pages to map instead of one every 4 KiB, each first touch of which costs
    // microseconds), else every page is mapped in the one call.
    static std::shared_ptr<const MappedFile> open(const std::filesystem::path &path, bool wholeAtOnce = false);
    ~MappedFile();
    MappedFile(const MappedFile &) = delete;
    MappedFile &operator=(const MappedFile &) = delete;

    std::string_view bytes() const { return {data_, size_}; }

private:
    MappedFile(const char *data, std::size_t size, void *region, std::size_t regionSize)
        : data_(data), size_(size), region_(region), regionSize_(regionSize) {}
    const char *data_;
    std::size_t size_;
    void *region_;             // what is unmapped at the end
    std::size_t regionSize_;
};

} // namespace zudora
