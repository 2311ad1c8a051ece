// The dictionary window (toolbar "新华字典"): a browser box over character
// pages with back, forward, print and close, and the search group 分组框1.
// Also the quick search of the fun-tools page (分组框20 on 高级选择夹2_8)
// and the character buttons of the score window.
#pragma once
#include <QWidget>
#include <filesystem>
#include <memory>
#include <vector>

class QTextBrowser;
class QPushButton;
class QGroupBox;
class QLineEdit;
class QPrinter;

namespace zudora::ui {

class MainWindow;

class DictionaryWindow : public QWidget {
    Q_OBJECT
public:
    explicit DictionaryWindow(MainWindow &main, QWidget *parent = nullptr);
    ~DictionaryWindow() override;

    // "确定": looks the text up, shows its page, hides the search group.
    void lookUp(const QString &text);
    void back();
    void forward();
    bool canGoBack() const { return at_ > 0; }
    bool canGoForward() const { return at_ + 1 < static_cast<int>(history_.size()); }
    QString shownHtml() const;

private:
    void show(const QString &html);
    void updateButtons();
    void print();

    MainWindow &main_;
    QTextBrowser *browser_ = nullptr;
    QPushButton *back_ = nullptr, *forward_ = nullptr;
    QGroupBox *search_ = nullptr;
    QLineEdit *edit_ = nullptr;
    std::vector<QString> history_;   // pages as shown, oldest first
    int at_ = -1;
    std::unique_ptr<QPrinter> printer_;
};

// The page of a character text for a browser box (GBK decoded); an empty
// text when there is nothing to show. A text GBK cannot hold gives a page
// saying so.
QString CharacterPageHtml(MainWindow &w, const QString &text);

// Hook "dictionary" (the window beside the main window), the quick-search page
// 高级选择夹2_8 and the score window's character buttons.
void installDictionary(MainWindow &w);

} // namespace zudora::ui
