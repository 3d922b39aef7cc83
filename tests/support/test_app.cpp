/*
 * Builds a temporary tree with app, user and scratch folders, fills app from the program's assets
 * and sets up the services on it. The folders come first, then the real services, then the fakes
 * that take the place of some of them. The services own the fakes; TestApp keeps plain pointers,
 * so an accessor is good only until a test puts something else in that service's place.
 */
#include "test_app.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {
void copyTree(const QString& from, const QString& to) {
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        // The path below the source root decides what is copied and is repeated below the target,
        // so Images/x.png stays in Images.
        const QString rel = QDir(from).relativeFilePath(src);
        // Only what the application folder holds: the program's pictures, tips and help page.
        const bool appFile = rel.startsWith(QLatin1String("Charts/")) ||
                             rel.startsWith(QLatin1String("Images/")) || rel == QLatin1String("tips") ||
                             rel == QLatin1String("readme.htm");
        if (!appFile)
            continue;
        const QString dst = to + QLatin1Char('/') + rel;
        // QFile::copy makes no folders, and the iterator lists only files.
        QDir().mkpath(QFileInfo(dst).path());
        QFile::copy(src, dst);
    }
}
} // namespace

TestApp::TestApp() {
    copyTree(QStringLiteral(FAROVANE_ASSETS_DIR), folder());
    QDir().mkpath(userStoreFolder());
    QDir().mkpath(m_dir.path() + QStringLiteral("/scratch"));
    m_services = platform::Services::real(folder(), QStringLiteral("farovane2"), userStoreFolder());
    // The test's own registry file (absent until a test writes it), never the machine's.
    m_services->registry = std::make_unique<platform::FileRegistry>(registryFile().toStdString());
    auto shell = std::make_unique<RecordingShell>();
    // The pointer is taken before the move, which leaves the local unique_ptr null.
    m_shell = shell.get();
    m_services->shell = std::move(shell);
    auto dialogs = std::make_unique<ScriptedFileDialogs>();
    m_fileDialogs = dialogs.get();
    m_services->fileDialogs = std::move(dialogs);
    auto boxes = std::make_unique<RecordingMessageBoxes>();
    m_messageBoxes = boxes.get();
    m_services->messageBoxes = std::move(boxes);
    auto programs = std::make_unique<RecordingProgramStarter>();
    m_programs = programs.get();
    m_services->programs = std::move(programs);
    auto random = std::make_unique<ScriptedRandom>();
    m_random = random.get();
    m_services->random = std::move(random);
}

void TestApp::writeFile(const QString& absolutePath, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(absolutePath).path());
    QFile f(absolutePath);
    // Ends the whole run, since a test without its input file would fail for a misleading reason.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(absolutePath));
    f.write(bytes);
}

QByteArray TestApp::readFile(const QString& absolutePath) const {
    QFile f(absolutePath);
    // A file that cannot be opened reads like an empty one; exists() tells them apart.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool TestApp::exists(const QString& absolutePath) const {
    return QFileInfo::exists(absolutePath);
}

void TestApp::remove(const QString& absolutePath) {
    if (QFileInfo(absolutePath).isDir())
        QDir(absolutePath).removeRecursively();
    else
        QFile::remove(absolutePath);
}

QString TestApp::userValue(const QString& section, const QString& key) {
    return m_services->userStore->GetSetting(QStringLiteral("farovane2"), section, key, QString());
}
