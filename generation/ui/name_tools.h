// The nickname window (取小名), the English-name window (取英文名) and the
// installer that opens them and the poetry window from the main window's
// generate button (hooks "poetry", "nickname", "english").
#pragma once
#include <QPointer>
#include <QWidget>
#include <random>

#include "generation/nickname.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace zudora {
struct AppState;
}

namespace zudora::ui {

class MainWindow;

class NicknameWindow : public QWidget {
    Q_OBJECT
public:
    explicit NicknameWindow(MainWindow &main, QWidget *parent = nullptr);

    // 生成: 300 draws of the checked shape (none checked: nothing), then the
    // rows are sorted by the grade column.
    void generate();
    // 自定义测算 on the text of 编辑框1.
    void testOwn();
    bool running() const { return running_; }
    std::mt19937 &rng() { return rng_; }

protected:
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addRow(int i, const generation::NicknameRow &r);

    QPointer<MainWindow> main_;
    AppState &state_;
    generation::NicknameVerdicts verdicts_;
    std::mt19937 rng_;
    bool running_ = false;
    QRadioButton *shapes_[3] = {};
    QPushButton *generateButton_ = nullptr;
    QLineEdit *own_ = nullptr;
    QTreeWidget *list_ = nullptr;
};

class EnglishNameWindow : public QWidget {
    Q_OBJECT
public:
    explicit EnglishNameWindow(MainWindow &main, QWidget *parent = nullptr);
    ~EnglishNameWindow() override;
    // 生成: checks the boxes, then lists the names of the letter chosen in
    // the letter selector; editing the given name sets the selector to the
    // key letter of its pinyin (none when it has no pinyin).
    void generate();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void followGivenName();

    QPointer<MainWindow> main_;
    AppState &state_;
    QLineEdit *surname_ = nullptr, *given_ = nullptr;
    QComboBox *letter_ = nullptr;
    QRadioButton *male_ = nullptr, *female_ = nullptr;
    QListWidget *list_ = nullptr;
};

// Sets the hooks "poetry", "nickname" and "english" of the main window: each
// opens its window (or raises the one already open) and hides the main window
// while it is open.
void installNameTools(MainWindow &w);

} // namespace zudora::ui
