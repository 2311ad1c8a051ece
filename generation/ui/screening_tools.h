// The screening tools of the main window: the combination page (page 6) and
// its list worker, the attribute view, and the buttons that open the
// super-screening and super-auspicious windows.
#pragma once
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "generation/ui/screening_source.h"
#include "store/catalogue.h"

class QTreeWidget;

namespace zudora::ui {

class MainWindow;
class SuperScreeningWindow;
class SuperAuspiciousWindow;

// Fills a result list from a worker thread: the worker computes the rows and
// hands them to the GUI thread in small batches; the list is only touched on
// the GUI thread. A new fill replaces the one going (its rows are dropped).
class ListFiller : public QObject {
    Q_OBJECT
public:
    explicit ListFiller(QTreeWidget *list, QObject *parent = nullptr);
    ~ListFiller() override;

    // Runs `rowOf(i)` for i = 0 .. count-1 on the worker; `stop` (when given)
    // is read before every row and ends the fill when set.
    void start(std::size_t count, std::function<store::NameRecord(std::size_t)> rowOf,
               const std::atomic<bool> *stop = nullptr);
    // Waits for the worker (it never waits for the GUI thread).
    void finish();
    bool running() const { return running_; }

signals:
    void finished();

private:
    QPointer<QTreeWidget> list_;
    std::jthread worker_;
    unsigned run_ = 0;
    int rowNumber_ = 0;
    bool running_ = false;
};

// AttributeViewWindow ("查看各名字属性"): every name of the classic list with
// all its attributes, filled by a worker; the main window is hidden while it
// is open.
class AttributeViewWindow : public QWidget {
    Q_OBJECT
public:
    explicit AttributeViewWindow(MainWindow &w);
    ~AttributeViewWindow() override;
    QTreeWidget *list() const { return list_; }
    ListFiller *filler() const { return filler_; }

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    MainWindow &w_;
    QTreeWidget *list_ = nullptr;
    ListFiller *filler_ = nullptr;
};

// The controller of these tools (a child of the main window, objectName
// "ScreeningTools"): it owns the open tool windows.
class ScreeningTools : public QObject {
    Q_OBJECT
public:
    explicit ScreeningTools(MainWindow &w);
    ~ScreeningTools() override;

    // Open (or raise) the window over `source`: the list of the page it is
    // opened from.
    SuperScreeningWindow *openSuperScreening(const ScreeningSource &source = {});
    SuperAuspiciousWindow *openSuperAuspicious(const ScreeningSource &source = {});
    AttributeViewWindow *openAttributeView();
    // "生成名字" of page 6.
    void combine();
    ListFiller *combinationFiller() const { return combination_; }

private:
    void buildCombinationControls();

    MainWindow &w_;
    QPointer<SuperScreeningWindow> screening_;
    QPointer<SuperAuspiciousWindow> auspicious_;
    QPointer<AttributeViewWindow> attributes_;
    ListFiller *combination_ = nullptr;
};

// Builds the page-6 controls, connects the buttons and hooks
// ("superScreening", "superAuspicious", "attributeView", "combination"), and
// gives the birth chart's "补五行" its action.
ScreeningTools *installScreeningTools(MainWindow &w);

} // namespace zudora::ui
