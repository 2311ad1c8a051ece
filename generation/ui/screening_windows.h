// The screening windows over the names of a result list (the last generation
// run, or the combination page's list: ScreeningSource):
// SuperScreeningWindow ("超级筛选"), SuperAuspiciousWindow ("超吉筛选") and its
// selection windows for grid numbers and three-talent combinations. Both
// screenings run on the GUI thread, let window events run while they walk the
// rows, and end early when the shared stop flag is set (closing the window,
// or "取消" of the super screening). The rules themselves are the core's
// (generation/screening.h).
#pragma once
#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <string>

#include "generation/screening.h"
#include "generation/ui/screening_source.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTimer;
class QTreeWidget;

namespace zudora::ui {

class MainWindow;

// The four element options with their rows of five boxes and their control
// rules, shared by both screening windows. Controls are created under
// `parent` with the names 选择框_第二个字五行限定, 选择框_金 … 选择框_土3.
class ElementOptions : public QObject {
    Q_OBJECT
public:
    explicit ElementOptions(QWidget *parent);
    QWidget *widget() const { return box_; }
    generation::ElementConditions conditions() const;
    // Ticks "所有的字必须带五行（含姓）" with exactly these elements (GBK names).
    void requireElements(const std::vector<std::string> &elements);
    // Ticks "名字五行为喜用神" with exactly these elements (GBK names).
    void requireFavourable(const std::vector<std::string> &elements);

private:
    struct Row {
        QCheckBox *option = nullptr;
        std::array<QCheckBox *, 5> boxes{};
    };
    void setRowEnabled(Row &r, bool on);
    void optionToggled(int row, bool on);
    void tickRow(int row, const std::vector<std::string> &elements);

    QWidget *box_ = nullptr;
    std::array<Row, 5> rows_;   // second, third, must have, must not, favourable
};

// Clicking a column title orders the rows by that column (SortListByColumn).
void enableHeaderSorting(QTreeWidget *list);

// A list with the screening and attribute columns (titles and widths),
// sortable by clicking a column title.
QTreeWidget *attributeColumnsList(QWidget *parent, const char *name);

// Fills a result list with screening rows ("序号" from 1 and the seven texts).
void appendScreeningRow(QTreeWidget *list, const store::NameRecord &r, int rowNumber);

class SuperScreeningWindow : public QWidget {
    Q_OBJECT
public:
    explicit SuperScreeningWindow(MainWindow &w);
    ~SuperScreeningWindow() override;

    // The conditions as the controls hold them now.
    generation::ScreeningConditions conditions() const;
    // "确定": screen the source's rows into the list. Returns the number of rows listed.
    int screen();
    bool screening() const { return running_; }
    ElementOptions &elements() { return *elements_; }
    // The list screened from now on; the window says which (标签筛选来源).
    void setSource(const ScreeningSource &source);
    const ScreeningSource &source() const { return source_; }

protected:
    void closeEvent(QCloseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    QWidget *buildElementPage();
    QWidget *buildStrokePage();
    QWidget *buildPinyinPage();
    QWidget *buildTextPage();
    QWidget *buildAvoidPage();
    void strokeOptionToggled(QCheckBox *box, bool on);
    void pinyinOptionToggled(int which, bool on);
    // Saves the list, shows it in the avoid box and says below the box how it
    // went; text GBK lacks is refused with a message.
    void saveAvoidList(const QString &text);
    void saveAvoidList(const generation::AvoidList &list);
    // The list of the avoid box, saved first when it differs from the saved
    // one; the saved list when the box holds text GBK lacks.
    generation::AvoidList avoidListInUse();
    void movePicture();

    MainWindow &w_;
    ElementOptions *elements_ = nullptr;
    QRadioButton *simplified_ = nullptr, *kangxi_ = nullptr;
    std::array<QCheckBox *, 3> strokeOptions_{};
    std::array<QComboBox *, 6> strokeCombos_{};
    std::array<QCheckBox *, 3> pinyinOptions_{};
    std::array<QLineEdit *, 3> pinyinBoxes_{};
    QLineEdit *mustContain_ = nullptr, *secondChar_ = nullptr, *thirdChar_ = nullptr;
    QRadioButton *noFixed_ = nullptr, *fixedSecond_ = nullptr, *fixedThird_ = nullptr;
    QCheckBox *indecent_ = nullptr;
    QLineEdit *avoidBox_ = nullptr;
    QLabel *avoidStatus_ = nullptr;
    QTreeWidget *list_ = nullptr;
    QLabel *picture_ = nullptr;
    QTimer *timer_ = nullptr;
    QWidget *okButton_ = nullptr;
    QLabel *sourceLabel_ = nullptr;
    ScreeningSource source_;
    bool running_ = false;
};

class SuperAuspiciousWindow : public QWidget {
    Q_OBJECT
public:
    explicit SuperAuspiciousWindow(MainWindow &w);
    ~SuperAuspiciousWindow() override;

    generation::AuspiciousConditions conditions() const;
    // "超[吉]筛选": screen the source's rows into the list; returns the rows listed.
    int screen();
    bool screening() const { return running_; }
    ElementOptions &elements() { return *elements_; }
    void setSource(const ScreeningSource &source);
    const ScreeningSource &source() const { return source_; }
    // Opens the selection window of a "..." button (0 天格, 1 人格, 2 地格,
    // 3 外格, 4 总格, 5 三才) as a modal dialog.
    void openSelection(int which);

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void showMenu(const QPoint &pos);
    QString selectedName() const;

    MainWindow &w_;
    ElementOptions *elements_ = nullptr;
    std::array<QLineEdit *, 6> lists_{};   // 天 人 地 外 总 三才
    QTreeWidget *list_ = nullptr;
    QLabel *counter_ = nullptr;
    QLabel *sourceLabel_ = nullptr;
    ScreeningSource source_;
    bool running_ = false;
};

// HeavenGridNumbersWindow (heaven = true) and GridNumbersWindow: the 81
// numbers with a check box each; "确定" writes the ticked numbers into `target`.
class GridNumbersWindow : public QDialog {
    Q_OBJECT
public:
    GridNumbersWindow(bool heaven, QLineEdit *target, MainWindow &w, QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void gradeClicked(int grade, bool on);
    void confirm();

    bool heaven_;
    QPointer<QLineEdit> target_;
    QTreeWidget *list_ = nullptr;
};

// ThreeTalentsWindow ("三才筛选"): the 125 combinations of SC; "确定" writes the
// ticked titles into `target`.
class ThreeTalentsWindow : public QDialog {
    Q_OBJECT
public:
    ThreeTalentsWindow(QLineEdit *target, MainWindow &w, QWidget *parent = nullptr);

private:
    void gradeClicked(const QString &grade, bool on);
    void confirm();

    QPointer<QLineEdit> target_;
    QTreeWidget *list_ = nullptr;
};

} // namespace zudora::ui
