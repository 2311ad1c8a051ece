// The floor of a windowed start: a Qt window that quits after its first paint.
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

class Window : public QWidget {
protected:
    bool event(QEvent *e) override {
        if (e->type() == QEvent::Paint) QTimer::singleShot(0, qApp, &QApplication::quit);
        return QWidget::event(e);
    }
};

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    Window w;
    w.resize(980, 700);
    w.show();
    return QApplication::exec();
}
