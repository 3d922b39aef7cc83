/*
 * Sets up Qt and the services, has Program open its windows, then runs the event loop.
 */
#include "app_folder.h"
#include "program.h"
#include "services.h"
#include "user_store.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Farovane2"));
    QApplication::setApplicationVersion(QStringLiteral("2.0.0"));
    QApplication::setQuitOnLastWindowClosed(false);
    auto services = platform::Services::real(platform::executableFolder(), platform::executableBaseName(),
                                             platform::FileUserStore::defaultFolder());
    // Program keeps a reference to the services, so they are declared first and destroyed after
    // it.
    Program program(*services);
    program.Main();
    return app.exec();
}
