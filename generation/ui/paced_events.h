// Lets pending window events run, at most once a frame: a long run or list
// fill stays responsive (a second request or a close is still seen), but the
// lists and labels are not repainted after every single row (which cost seconds).
#pragma once
#include <QCoreApplication>
#include <chrono>

namespace zudora::ui {

class PacedEvents {
public:
    void operator()() {
        const auto now = std::chrono::steady_clock::now();
        if (!first_ && now - last_ < std::chrono::milliseconds(16)) return;
        first_ = false;
        QCoreApplication::processEvents();
        last_ = std::chrono::steady_clock::now();
    }

private:
    bool first_ = true;
    std::chrono::steady_clock::time_point last_;
};

} // namespace zudora::ui
