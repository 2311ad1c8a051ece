// 更换皮肤: twelve buttons, each attaching its skin to the whole application.
// A skin is a style sheet: attaching sets the application's style sheet and
// replaces the one before, detaching clears it. Nothing is stored: every
// start begins with the start skin.
#pragma once
#include <QDialog>

namespace zudora::ui {

class MainWindow;

// Attaches skin n (0 the start skin, 1..12); a skin that cannot be read
// changes nothing and says nothing. True when attached.
bool attachSkin(int n);
void detachSkin();

class SkinWindow : public QDialog {
    Q_OBJECT
public:
    explicit SkinWindow(QWidget *parent = nullptr);
};

// The skin installSkins(w) attaches: 0 (the start skin) unless chosen here,
// say from the command line before the workbench is made, so the style sheet
// is set once rather than the start skin first and the chosen one after it.
void setStartSkin(int n);

// Attaches `startSkin` (or the skin setStartSkin chose) now, or the start
// skin 0 when that one cannot be read; opens SkinWindow (modal) on the hook
// "skins" and detaches the skin when the main window goes.
void installSkins(MainWindow &w);
void installSkins(MainWindow &w, int startSkin);

} // namespace zudora::ui
