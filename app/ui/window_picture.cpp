#include "app/ui/window_picture.h"

#include <QImage>
#include <QWidget>
#include <algorithm>

#include "base/png_stream.h"

namespace zudora::ui {

bool saveWindowPicture(QWidget *window, const QString &file, QString *error) {
    constexpr int kBand = 32;   // rows rendered at a time
    const int width = window->width(), height = window->height();
    PngStream png(file.toStdString(), static_cast<std::uint32_t>(std::max(width, 0)),
                  static_cast<std::uint32_t>(std::max(height, 0)));
    QImage band(width, kBand, QImage::Format_RGB888);
    for (int top = 0; png.ok() && top < height; top += kBand) {
        const int rows = std::min(kBand, height - top);
        band.fill(Qt::white);
        window->render(&band, QPoint(0, 0), QRegion(0, top, width, rows));
        for (int r = 0; r < rows && png.writeRow(band.constScanLine(r)); ++r) {
        }
    }
    if (png.finish()) return true;
    if (error) *error = QString::fromStdString(png.error());
    return false;
}

} // namespace zudora::ui
