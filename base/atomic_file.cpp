/*
 * Writes a file whole or not at all, and checks the folders that are kept private. An AtomicFile
 * makes its temporary in the constructor, write() appends to it, and commit() syncs, closes and
 * renames it over the target. The destructor unlinks any temporary that was not renamed, so
 * dropping the object without commit() leaves the target untouched. Only the first failure is
 * recorded in error_, and every later step then returns false. sweepStaleTemporaryFiles recognises
 * the temporary names this scheme and the .xlsx writer leave behind.
 */
#include "base/atomic_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace zudora {

std::string describeErrno(int err) {
    switch (err) {
    case ENOSPC: return "磁盘空间不足";
    case EDQUOT: return "超出磁盘配额";
    case EFBIG: return "文件超过允许的大小";
    case EACCES:
    case EPERM: return "没有写入权限";
    case EROFS: return "文件系统只读";
    case ENOENT: return "文件夹不存在";
    case EIO: return "磁盘读写错误";
    default: return std::strerror(err);
    }
}

AtomicFile::AtomicFile(fs::path target, bool sync) : target_(std::move(target)), sync_(sync) {
    // The temporary sits in the target's own folder, so the rename in commit() never crosses file
    // systems. mkostemp replaces the six X's with a unique suffix, which gives the seven-character
    // tail that temporaryOf looks for.
    std::string pattern = (target_.parent_path() / ("." + target_.filename().string() + ".XXXXXX")).string();
    fd_ = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0) {
        fail("创建临时文件", errno);
        return;
    }
    // temp_ is set only once the file exists, and the destructor reads an empty temp_ as "nothing
    // to remove".
    temp_ = pattern;
}

AtomicFile::~AtomicFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!temp_.empty()) ::unlink(temp_.c_str());
}

void AtomicFile::fail(const char *step, int err) {
    // Only the first failure is kept, so a later close or rename error cannot hide the step that
    // actually went wrong.
    if (error_.empty()) error_ = std::string(step) + " " + target_.string() + " 失败：" + describeErrno(err);
}

bool AtomicFile::setMode(unsigned mode) {
    if (!ok()) return false;
    if (::fchmod(fd_, static_cast<mode_t>(mode)) != 0) {
        fail("设置文件权限", errno);
        return false;
    }
    return true;
}

bool AtomicFile::write(std::string_view bytes) {
    if (!ok()) return false;
    while (!bytes.empty()) {
        ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0) {
            // A signal can interrupt write, and write can take only part of the buffer, so the
            // loop resumes with whatever is left.
            if (errno == EINTR) continue;
            fail("写入", errno);
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool AtomicFile::commit() {
    if (!ok()) return false;
    // The data reaches the disk before the rename, so the new name never points at a file that is
    // still unwritten. A close error can also report a failed earlier write.
    if (sync_ && ::fsync(fd_) != 0) fail("写入", errno);
    if (::close(fd_) != 0) fail("写入", errno);
    // The descriptor is dropped even after a failure, so the destructor never closes it a second
    // time. It still unlinks the temporary.
    fd_ = -1;
    if (!error_.empty()) return false;
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
        fail("替换", errno);
        return false;
    }
    // The temporary name no longer exists after the rename, so the destructor must not unlink it.
    temp_.clear();
    return true;
}

bool writeFileAtomically(const fs::path &file, std::string_view bytes, std::string *error, bool sync) {
    AtomicFile f(file, sync);
    if (f.write(bytes) && f.commit()) return true;
    if (error) *error = f.error();
    return false;
}

namespace {

// The name of the file a temporary stands for, or empty when `name` is not
// one of ours.
std::string temporaryOf(const std::string &name) {
    // Example: ".data.dll.a1B2c3" has 16 bytes and its last dot at 9, so 16 − 9 = 7. The suffix is
    // alphanumeric, so the name stands for "data.dll".
    if (name.size() < 3 || name[0] != '.') return {};
    const auto dot = name.rfind('.');
    if (dot > 1 && name.size() - dot == 7 &&
        std::all_of(name.begin() + static_cast<long>(dot) + 1, name.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
        return name.substr(1, dot - 1);
    // Example: ".report.part1234.xlsx" finds ".part" at 7, the digits 1234 run up to the ".xlsx",
    // and the name stands for "report.xlsx".
    const auto part = name.rfind(".part");
    if (part != std::string::npos && name.ends_with(".xlsx") && part + 5 < name.size() - 5 &&
        std::all_of(name.begin() + static_cast<long>(part) + 5, name.end() - 5, [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        return name.substr(1, part - 1) + ".xlsx";
    return {};
}

} // namespace

std::size_t sweepStaleTemporaryFiles(const fs::path &dir, std::chrono::seconds minAge,
                                     std::initializer_list<std::string_view> extensions) {
    std::size_t removed = 0;
    std::error_code ec;
    const auto now = fs::file_time_type::clock::now();
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const std::string of = temporaryOf(name);
        if (of.empty()) continue;
        // The extension of the file the temporary stands for is lower-cased before the match, so a
        // temporary of "A.CSV" counts for ".csv".
        if (extensions.size()) {
            std::string ext = fs::path(of).extension().string();
            for (char &c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (std::none_of(extensions.begin(), extensions.end(), [&](std::string_view e) { return ext == e; }))
                continue;
        }
        struct stat st {};
        // lstat does not follow a symbolic link. Only regular files owned by this user are
        // removed, because the folder may be shared.
        if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
        std::error_code tec;
        const auto when = fs::last_write_time(it->path(), tec);
        // A file whose time cannot be read, or one younger than minAge, is left alone.
        if (tec || now - when < minAge) continue;
        if (::unlink(it->path().c_str()) == 0) ++removed;
    }
    return removed;
}

bool ensurePrivateDir(const fs::path &dir, std::string *error, bool create) {
    auto refuse = [&](const std::string &why) {
        if (error) *error = "文件夹 " + dir.string() + " " + why;
        return false;
    };
    // An existing entry falls through to the same checks that a new folder gets.
    if (create && ::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return refuse("无法创建：" + describeErrno(errno));
    struct stat st {};
    if (::lstat(dir.c_str(), &st) != 0) return refuse("无法检查：" + describeErrno(errno));
    if (!S_ISDIR(st.st_mode)) return refuse("不是文件夹（可能是别人放置的链接），已拒绝使用");
    if (st.st_uid != ::geteuid()) return refuse("属于其他用户，已拒绝使用");
    // Any permission bit for group or others refuses the folder, even one as narrow as execute for
    // the group.
    if ((st.st_mode & 077) != 0) return refuse("可被其他用户访问，已拒绝使用");
    return true;
}

} // namespace zudora
