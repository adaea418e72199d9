// The least a widget like ours can cost: a frameless window with a tray icon,
// a Chinese label, libcurl loaded and a 100 ms timer. The start-up, memory
// and idle measurements compare the widget against this.

#include <curl/curl.h>

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>

int main(int argc, char* argv[]) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    QApplication application(argc, argv);
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.setWindowTitle(QString::fromUtf8("晴窗拾句"));
    window.setFixedSize(360, 225);
    QLabel label(QString::fromUtf8("晴窗拾句"), &window);
    QPixmap picture(64, 64);
    picture.fill(QColor(0x39, 0xA4, 0xDC));
    QSystemTrayIcon tray{QIcon(picture)};
    tray.show();
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [] {});
    tick.start(100);
    window.show();
    const int code = QApplication::exec();
    curl_global_cleanup();
    return code;
}
