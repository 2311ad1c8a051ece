// The generate buttons of the main window (按钮生成, 按钮经典生成,
// 按钮高分模式生成): mode dispatch, the run with its progress display and the
// fill of the classic, high-score and star lists.
#pragma once
#include <QObject>
#include <random>

#include "generation/driver.h"

class QAbstractItemView;

namespace zudora::ui {

class MainWindow;

class GenerationController : public QObject {
    Q_OBJECT
public:
    explicit GenerationController(MainWindow &w);

    // 按钮生成: the mode dispatch.
    void generate();
    // One run into a result list (by objectName), with the progress display.
    void runInto(const QString &listName);
    // The mode of the first checked mode radio button.
    generation::GenerationMode checkedMode() const;

    std::mt19937 &rng() { return rng_; }

private:
    void starRun();
    void tick();

    MainWindow &w_;
    std::mt19937 rng_;
    bool filling_ = false;   // the list of a finished run is being filled
};

// Installs the controller (a child of the window, objectName
// "GenerationController") and connects the generate buttons.
GenerationController *installGenerationActions(MainWindow &w);

} // namespace zudora::ui
