#include "app/ui/fit.h"

#include <QCoreApplication>
#include <QEvent>

namespace zudora::ui {
namespace {

class ComboRoom : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Show)
            if (auto *box = qobject_cast<QComboBox *>(watched)) roomForItems(box);
        return false;
    }
};

} // namespace

void keepRoomForItems() {
    static ComboRoom *filter = nullptr;
    if (filter || !QCoreApplication::instance()) return;
    filter = new ComboRoom(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(filter);
}

} // namespace zudora::ui
