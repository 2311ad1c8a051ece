// The edge between the GBK core and Qt's UTF-16 widgets.
#pragma once
#include <QString>
#include <optional>
#include <string>

#include "base/gbk.h"

namespace zudora::ui {

inline QString q(const std::string &gbkText) { return QString::fromStdString(gbk::toUtf8(gbkText)); }

// Widget text to GBK; a character GBK cannot hold gives nullopt and the message
// to show (UTF-8).
inline std::optional<std::string> g(const QString &text, std::string *error = nullptr) {
    return gbk::fromUtf8(text.toStdString(), error);
}

// For texts known to be GBK-safe (our own labels and numbers).
inline std::string gs(const QString &text) { return gbk::G(text.toStdString()); }

} // namespace zudora::ui
