/*
 * Implements SystemControl on a POSIX system. setLocalTime turns wall-clock fields into an epoch
 * time with mktime and sets CLOCK_REALTIME. powerOff runs `systemctl poweroff` and waits for it to
 * end. Failures come back as GBK text.
 */
#include "calendar/system_control.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <spawn.h>
#include <sys/wait.h>

#include "base/gbk.h"

extern char **environ;

namespace zudora::cal {
namespace {

class RealSystemControl final : public SystemControl {
public:
    bool setLocalTime(const DateTime &t, std::string &error) override {
        std::tm tm{};
        tm.tm_year = t.year - 1900;
        tm.tm_mon = t.month - 1;
        tm.tm_mday = t.day;
        tm.tm_hour = t.hour;
        tm.tm_min = t.minute;
        tm.tm_sec = t.second;
        // −1 lets mktime decide whether daylight saving applies at that local time.
        tm.tm_isdst = -1;
        // mktime normalises out-of-range fields; a result of −1 means the time cannot be
        // represented.
        const std::time_t when = std::mktime(&tm);
        if (when == static_cast<std::time_t>(-1)) {
            error = gbk::G("这个时间无法设为系统时间。");
            return false;
        }
        timespec ts{when, 0};
        if (clock_settime(CLOCK_REALTIME, &ts) != 0) {
            // errno is read before any other call; EPERM gets a privilege message, and any other
            // error gets strerror text.
            error = errno == EPERM ? gbk::G("系统拒绝修改时间：没有修改系统时间的权限（需要管理员权限）。")
                                   : gbk::G("系统拒绝修改时间：") + std::strerror(errno);
            return false;
        }
        return true;
    }

    bool powerOff(std::string &error) override {
        char arg0[] = "systemctl", arg1[] = "poweroff";
        char *argv[] = {arg0, arg1, nullptr};
        pid_t pid = 0;
        // posix_spawnp searches PATH; a nonzero return means the child never started.
        if (posix_spawnp(&pid, "systemctl", nullptr, nullptr, argv, environ) != 0) {
            error = gbk::G("无法关机：找不到 systemctl。");
            return false;
        }
        int status = 0;
        // Only a normal exit with status 0 counts as success; a signal or a nonzero code is
        // reported as a refusal.
        if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            error = gbk::G("系统拒绝关机（可能没有关机的权限）。");
            return false;
        }
        return true;
    }
};

} // namespace

std::unique_ptr<SystemControl> MakeSystemControl() { return std::make_unique<RealSystemControl>(); }

} // namespace zudora::cal
