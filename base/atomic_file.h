// Files written whole or not at all, and private folders.
//
// An AtomicFile writes to a fresh temporary name beside the target (created
// with O_EXCL, so a planted file or symbolic link is never followed) and
// renames it over the target only after every write, the flush and the close
// succeeded. Until then the old file stays as it was; a failed or abandoned
// write leaves no partial file behind. Error texts are UTF-8.
#pragma once
#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

namespace zudora {

// A short UTF-8 reason for an errno value ("磁盘空间不足" for ENOSPC …).
std::string describeErrno(int err);

class AtomicFile {
public:
    // `sync`: wait for the disk before the rename (off for scratch files
    // that are rebuilt anyway).
    explicit AtomicFile(std::filesystem::path target, bool sync = true);
    ~AtomicFile();   // removes the temporary file unless committed
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    bool ok() const { return fd_ >= 0 && error_.empty(); }
    // The file is made readable by its owner only; a file meant for the user
    // to pass on (a picture, say) takes the usual 0644 with this.
    bool setMode(unsigned mode);
    bool write(std::string_view bytes);
    // Flushes, closes and renames into place. False (with error()) on any failure.
    bool commit();
    const std::string &error() const { return error_; }

private:
    void fail(const char *step, int err);
    std::filesystem::path target_, temp_;
    bool sync_;
    int fd_ = -1;
    std::string error_;
};

// The whole of `bytes` as the new content of `file`.
bool writeFileAtomically(const std::filesystem::path &file, std::string_view bytes, std::string *error = nullptr,
                         bool sync = true);

// Removes the temporary files this program leaves when it is killed while
// writing in `dir`: AtomicFile's ".<name>.XXXXXX" and the .xlsx writer's
// ".<stem>.part<pid>.xlsx", regular files of this user older than `minAge`
// (younger ones may be another instance's write in progress). With
// `extensions` given, only temporaries of files with one of them (".csv" …)
// are touched, for folders the user shares with other programs. Returns how
// many were removed.
std::size_t sweepStaleTemporaryFiles(const std::filesystem::path &dir, std::chrono::seconds minAge,
                                     std::initializer_list<std::string_view> extensions = {});

// Makes sure `dir` is a folder only this user can enter: created with mode
// 0700 when absent; otherwise it must be a real folder (not a symbolic link),
// owned by this user, with no access for group or others. False with a
// reason when it is not (the folder is then not to be used). With
// create=false an absent folder is refused too (a check that makes nothing).
bool ensurePrivateDir(const std::filesystem::path &dir, std::string *error = nullptr, bool create = true);

} // namespace zudora
