// The workbench speaks Simplified Chinese whatever the environment says: Qt's
// own texts (standard buttons, file, print and page-setup dialogs) from Qt's
// Chinese translations, month and weekday names from the Chinese locale, and
// an icon theme for the dialogs' tool buttons.
#pragma once

namespace zudora::ui {

// Sets the default locale to zh_CN, installs Qt's zh_CN translations when
// they are installed (qt6-translations-l10n) and picks an installed icon
// theme when the desktop names none that exists. Safe to call more than once;
// call it before the first window is made.
void useChineseEverywhere();

} // namespace zudora::ui
