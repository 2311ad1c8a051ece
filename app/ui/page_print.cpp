#include "app/ui/page_print.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFrame>
#include <QUrl>

namespace zudora::ui {
namespace {

// The resolution pages are laid out at: what "px" means on screen.
constexpr double kLayoutDpi = 96.0;
// Body text of a page that gives no size (10.5 pt, the usual size of print).
constexpr double kBodyPoints = 10.5;
// A page wider than the paper is scaled down, but never below this: a wider
// page is cut at the right rather than printed too small to read.
constexpr double kLeastScale = 0.6;
// Margins when the printer has none (a PDF printer, say), in millimetres.
constexpr double kMarginMm = 15.0;

// A paint device that stands for the screen: the layout measures fonts on it.
QImage &layoutDevice() {
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        const int dotsPerMeter = qRound(kLayoutDpi / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}

} // namespace

bool printDocument(const QTextDocument &source, QPrinter *printer) {
    if (!printer) return false;
    QMarginsF margins = printer->pageLayout().margins(QPageLayout::Millimeter);
    if (margins.isNull()) printer->setPageMargins(QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter);

    std::unique_ptr<QTextDocument> doc(source.clone());
    QFont body = doc->defaultFont();
    body.setPointSizeF(kBodyPoints);
    doc->setDefaultFont(body);
    doc->documentLayout()->setPaintDevice(&layoutDevice());
    QTextFrameFormat frame = doc->rootFrame()->frameFormat();
    frame.setMargin(0);
    doc->rootFrame()->setFrameFormat(frame);

    // The printable area in layout pixels, less a line at the foot for the
    // page number.
    const QRectF area = printer->pageLayout().paintRect(QPageLayout::Point);
    const QFontMetricsF footMetrics(body, &layoutDevice());
    const double footHeight = footMetrics.height() * 1.5;
    QSizeF page(area.width() * kLayoutDpi / 72.0, area.height() * kLayoutDpi / 72.0 - footHeight);
    double shrink = 1.0;
    doc->setPageSize(page);
    const double wide = doc->documentLayout()->documentSize().width();
    if (wide > page.width() + 0.5) {
        shrink = std::max(kLeastScale, page.width() / wide);
        doc->setPageSize(page / shrink);
    }
    const QSizeF laid = doc->pageSize();

    QPainter painter(printer);
    if (!painter.isActive()) return false;
    const double toDevice = printer->resolution() / kLayoutDpi * shrink;
    const int pages = doc->pageCount();
    for (int i = 0; i < pages; ++i) {
        if (i > 0 && !printer->newPage()) return false;
        painter.save();
        painter.scale(toDevice, toDevice);
        const QRectF clip(0, i * laid.height(), laid.width(), laid.height());
        painter.setClipRect(QRectF(QPointF(0, 0), clip.size()));
        painter.translate(0, -clip.top());
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = clip;
        context.palette.setColor(QPalette::Text, Qt::black);
        doc->documentLayout()->draw(&painter, context);
        painter.restore();

        // The number is set in points on the printer itself, unscaled.
        painter.save();
        const double scale = printer->resolution() / kLayoutDpi;
        QFont foot = body;
        foot.setPointSizeF(9);
        painter.setFont(foot);
        painter.setPen(Qt::black);
        const QRectF footArea(0, page.height() * scale, page.width() * scale, footHeight * scale);
        painter.drawText(footArea, Qt::AlignRight | Qt::AlignBottom, QString::number(i + 1));
        painter.restore();
    }
    return true;
}

bool printPageToPdf(const std::filesystem::path &page, const QString &pdf, QString *why, bool *pageUnreadable) {
    if (pageUnreadable) *pageUnreadable = false;
    const QString file = QString::fromStdString(page.string());
    bool ok = false;
    const QString html = QFileInfo(file).isFile() ? readGbkPage(page, &ok) : QString();
    if (!ok) {
        if (pageUnreadable) *pageUnreadable = true;
        if (why) *why = QStringLiteral("无法读取页面 %1").arg(file);
        return false;
    }
    QTextDocument doc;
    doc.setBaseUrl(QUrl::fromLocalFile(QFileInfo(file).absolutePath() + "/"));
    doc.setHtml(html);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter);
    printer.setDocName(QFileInfo(file).fileName());
    if (!printDocument(doc, &printer)) {
        if (why) *why = QStringLiteral("无法写入 %1").arg(pdf);
        return false;
    }
    return true;
}

QString readGbkPage(const std::filesystem::path &file, bool *ok) {
    QFile f(QString::fromStdString(file.string()));
    if (!f.open(QIODevice::ReadOnly)) {
        if (ok) *ok = false;
        return {};
    }
    // The pages are GBK whatever their meta tag says; decode them here so the
    // browser never guesses the code page itself.
    QStringDecoder decode("GB18030");
    QString text = decode(f.readAll());
    if (ok) *ok = true;
    return text;
}

QPrinter &pagePrinter(std::unique_ptr<QPrinter> &printer) {
    if (!printer) {
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setPageSize(QPageSize(QPageSize::A4));
        printer->setPageMargins(QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter);
    }
    return *printer;
}

void previewPage(QWidget *parent, std::unique_ptr<QPrinter> &printer, QTextBrowser *browser) {
    QPrintPreviewDialog dialog(&pagePrinter(printer), parent);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [browser](QPrinter *p) { printDocument(*browser->document(), p); });
    dialog.exec();
}

void setUpPage(QWidget *parent, std::unique_ptr<QPrinter> &printer) {
    QPageSetupDialog dialog(&pagePrinter(printer), parent);
    dialog.exec();
}

void printPage(QWidget *parent, std::unique_ptr<QPrinter> &printer, QTextBrowser *browser) {
    QPrintDialog dialog(&pagePrinter(printer), parent);
    if (dialog.exec() == QDialog::Accepted) printDocument(*browser->document(), &pagePrinter(printer));
}

} // namespace zudora::ui
