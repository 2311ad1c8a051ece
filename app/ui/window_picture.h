// A picture of a window as a PNG file, rendered in bands of rows and written
// as it goes, so the whole picture is never held in memory.
#pragma once
#include <QString>

class QWidget;

namespace zudora::ui {

// At the window's logical size. False with a UTF-8 reason in `error`.
bool saveWindowPicture(QWidget *window, const QString &file, QString *error = nullptr);

} // namespace zudora::ui
