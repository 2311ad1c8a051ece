// The two system services of the lunar clock tool: setting the local date and
// time, and powering the computer off. The window reaches them only through
// this interface (tests give it a fake); the real one is made here.
#pragma once
#include <memory>
#include <string>

#include "calendar/calendar.h"

namespace zudora::cal {

class SystemControl {
public:
    virtual ~SystemControl() = default;
    // Sets the system clock so that the local wall clock reads `t`. False,
    // with the reason in `error` (GBK), when the system refuses.
    virtual bool setLocalTime(const DateTime &t, std::string &error) = 0;
    // Powers the computer off. False, with the reason, when refused.
    virtual bool powerOff(std::string &error) = 0;
};

// The real services: clock_settime for the clock, `systemctl poweroff`
// (logind) for the power.
std::unique_ptr<SystemControl> MakeSystemControl();

} // namespace zudora::cal
