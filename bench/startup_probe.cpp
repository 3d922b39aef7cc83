// Start-up probe: starts either the real program's windows or a minimal Qt program that shows
// the same default chart, and prints the steady-clock time (ns) of the first paint of the
// window, then quits. The bench script compares it with the time it spawned the process.
#include "program.h"
#include "services.h"

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {
class FirstPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!m_done && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window()->isVisible()) {
            m_done = true;
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                std::chrono::steady_clock::now().time_since_epoch())
                                .count();
            std::printf("%lld\n", static_cast<long long>(ns));
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }

private:
    bool m_done = false;
};
} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: startup_probe farovane|minimal APP_FOLDER USER_STORE_FOLDER\n");
        return 2;
    }
    QApplication app(argc, argv);
    FirstPaint probe;
    app.installEventFilter(&probe);
    const QString appFolder = QString::fromLocal8Bit(argv[2]);
    if (std::strcmp(argv[1], "minimal") == 0) {
        QLabel label;
        label.setPixmap(QPixmap(appFolder + QStringLiteral("/Charts/kneeboard.bmp")));
        label.setGeometry(0, 0, 494, 609);
        label.show();
        return app.exec();
    }
    auto services = platform::Services::real(appFolder, QStringLiteral("farovane2"), QString::fromLocal8Bit(argv[3]));
    Program program(*services);
    program.Main();
    return app.exec();
}
