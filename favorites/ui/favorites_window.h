// The favorites window "自选名字列表": the kept names (filtered by the main
// window's surname box), the frozen score page of the selected one, delete,
// clear, reset surname, page setup and print preview. Also the actions that
// add a name to the favorites from the result lists.
#pragma once
#include <QDialog>
#include <filesystem>
#include <memory>
#include <string>

class QListWidget;
class QTextBrowser;
class QMenu;
class QAction;
class QPrinter;

namespace zudora::ui {

class MainWindow;

class FavoritesWindow : public QDialog {
    Q_OBJECT
public:
    explicit FavoritesWindow(MainWindow &main, QWidget *parent = nullptr);
    ~FavoritesWindow() override;

    // Lists the names again and shows the first one's page (nothing selected).
    void reload();
    // Shows the page of a listed entry (its text as listed).
    void showEntry(const QString &entry);
    // The menu items: delete the selected name; clear everything (asks first).
    void deleteSelected();
    void clearAll();
    // "重设姓氏" with the answer already given (the button asks for it).
    void resetSurname(const QString &surname);

    std::filesystem::path shownPage() const { return shown_; }
    QMenu *contextMenu() const { return menu_; }
    // Sets the caption of "删除" for the selected entry, as the menu opens.
    void prepareMenu();

private:
    // Lists the names again and shows no page.
    void relist();
    void showFile(const std::filesystem::path &file);
    void askSurname();
    void printPreview();
    void pageSetup();

    MainWindow &main_;
    QListWidget *list_ = nullptr;
    QTextBrowser *browser_ = nullptr;
    QMenu *menu_ = nullptr;
    QAction *deleteAction_ = nullptr;
    std::filesystem::path shown_;
    std::unique_ptr<QPrinter> printer_;
};

// Adds a full name (GBK) to the favorites as the result lists do: writes the
// quiet score page, stores the row, and says "名字  X  加入成功！" or why it
// failed. An empty name does nothing and says nothing. True when added.
bool addNameToFavorites(MainWindow &w, const std::string &fullName);

// Hooks: "addFavorite" (the picked row of the result lists), "addFavoriteName"
// (exactly selectedName), "favorites" (the window beside the main window),
// "favoritesModal" (as a modal child); the export button of the high-score
// page with its progress bar 进度条导出名字.
void installFavorites(MainWindow &w);

} // namespace zudora::ui
