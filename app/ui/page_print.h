// The one print path of the workbench. Every 打印 and 打印预览 (score page,
// favorites, dictionary, the poetry list) and `zudora-gui --print` go through
// printDocument, so a page prints alike from everywhere.
#pragma once
#include <QString>
#include <filesystem>
#include <memory>

class QPrinter;
class QTextBrowser;
class QTextDocument;
class QWidget;

namespace zudora::ui {

// Prints `doc` on `printer` as it reads on screen: the page is laid out at 96
// dots per inch on the printer's page (so a font given in px prints at the
// size it has on screen, whatever the printer's resolution), text without a
// size of its own at 10.5 pt, a page wider than the paper scaled down to fit,
// with the page number at the foot. The document itself is left untouched.
// False when nothing could be drawn on the printer (a PDF file that cannot be
// written, say).
bool printDocument(const QTextDocument &doc, QPrinter *printer);

// Prints a saved page (GBK HTML, its pictures taken from its folder) as a PDF
// file on A4. False with `why` (Chinese, UTF-8) when the page cannot be read
// or the PDF cannot be written; `pageUnreadable` tells which.
bool printPageToPdf(const std::filesystem::path &page, const QString &pdf, QString *why, bool *pageUnreadable = nullptr);

// Reads a GBK (GB18030) HTML page into text for a browser box or a print;
// `ok` false when the file cannot be read.
QString readGbkPage(const std::filesystem::path &file, bool *ok = nullptr);

// A window's printer, made on first use (A4, high resolution) and kept, so the
// page setup carries over to the next print.
QPrinter &pagePrinter(std::unique_ptr<QPrinter> &printer);
// The print preview of what `browser` shows; the page setup dialog; the
// print dialog, printing what `browser` shows when it is accepted.
void previewPage(QWidget *parent, std::unique_ptr<QPrinter> &printer, QTextBrowser *browser);
void setUpPage(QWidget *parent, std::unique_ptr<QPrinter> &printer);
void printPage(QWidget *parent, std::unique_ptr<QPrinter> &printer, QTextBrowser *browser);

} // namespace zudora::ui
