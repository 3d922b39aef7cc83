/*
 * Lays out a private copy of the application with its own home, configuration and runtime folders,
 * starts it as a child process, and polls the display and the process until its window appears or
 * it ends. The constructor does the copying, and ready() tells whether all of it worked. Write
 * files and user values next, then call runAsUnprivilegedUser if wanted, then start: ownership is
 * handed over only for what exists at that moment, and start copies the child setup and user ids
 * into the hook the child runs. The waits take plain milliseconds and scale them themselves.
 */
#include "program_run.h"

#include "user_store.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Copies files only, so an empty folder is not recreated. A failed copy, such as onto an existing
// file, makes the result false but does not stop the rest.
bool copyTree(const QString& from, const QString& to) {
    if (!QDir().mkpath(to))
        return false;
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    bool ok = true;
    while (it.hasNext()) {
        const QString src = it.next();
        const QString dst = to + QLatin1Char('/') + QDir(from).relativeFilePath(src);
        QDir().mkpath(QFileInfo(dst).path());
        ok = QFile::copy(src, dst) && ok; // keeps the executable's permissions
    }
    return ok;
}

// The per-user store's application key: the executable's base name.
const QString kAppName = QStringLiteral("farovane2");

} // namespace

ProgramRun::ProgramRun(const QString& appRoot) {
    m_appFolder = (appRoot.isEmpty() ? m_dir.path() : appRoot) + QStringLiteral("/farovane2");
    // A copy, not a link: the program finds its files beside the resolved executable.
    m_ready = m_dir.isValid() && copyTree(QStringLiteral(FAROVANE_APP_DIR), m_appFolder) &&
              QFileInfo(appFile(QStringLiteral("farovane2"))).isExecutable() && QDir().mkpath(userFolder()) &&
              QDir().mkpath(scratch(QString())) && QDir().mkpath(m_dir.path() + QStringLiteral("/home")) &&
              QDir().mkpath(m_dir.path() + QStringLiteral("/runtime"));
    // The XDG runtime folder has to be accessible to its owner alone.
    QFile::setPermissions(m_dir.path() + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

ProgramRun::~ProgramRun() {
    if (running()) {
        // Ended and reaped first, so the program no longer uses the folder when m_dir removes it.
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

void ProgramRun::writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

QByteArray ProgramRun::readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Through the program's own store, so the file is in the program's format: a user's file
// of an earlier run.
void ProgramRun::setUserValue(const QString& section, const QString& key, const QString& value) {
    platform::FileUserStore(userFolder()).SaveSetting(kAppName, section, key, value);
}

QString ProgramRun::userValue(const QString& section, const QString& key) const {
    return platform::FileUserStore(userFolder()).GetSetting(kAppName, section, key, QString());
}

// A file that cannot be read is listed with empty bytes, and the executable is left out.
QMap<QString, QByteArray> ProgramRun::keptFiles() const {
    QMap<QString, QByteArray> files;
    const QString executable = appFile(QStringLiteral("farovane2"));
    for (const QString& folder : {m_appFolder, userFolder(), scratch(QString())}) {
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path != executable)
                files.insert(path, readFile(path));
        }
    }
    return files;
}

bool ProgramRun::runAsUnprivilegedUser() {
    if (::geteuid() != 0)
        return true;
    const passwd* nobody = ::getpwnam("nobody");
    if (!nobody)
        return false;
    m_uid = int(nobody->pw_uid);
    m_gid = int(nobody->pw_gid);
    bool ok = ::chmod(QFile::encodeName(m_dir.path()).constData(), 0755) == 0;
    QDirIterator it(m_dir.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    QStringList paths{m_dir.path()};
    while (it.hasNext())
        paths << it.next();
    // lchown changes a symbolic link itself and not its target; the call stands before && ok so
    // that one failure does not skip the remaining paths.
    for (const QString& path : paths)
        ok = ::lchown(QFile::encodeName(path).constData(), uid_t(m_uid), gid_t(m_gid)) == 0 && ok;
    return ok;
}

bool ProgramRun::start() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Nothing of a desktop session the tests may run in: no theme, no session bus.
    for (const QString& name : env.keys())
        if ((name.startsWith(QLatin1String("QT_")) && name != QLatin1String("QT_QPA_PLATFORM")) ||
            name.startsWith(QLatin1String("XDG_")) || name.startsWith(QLatin1String("DBUS_")) ||
            name == QLatin1String("SESSION_MANAGER") || name == QLatin1String("DESKTOP_SESSION"))
            env.remove(name);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("HOME"), m_dir.path() + QStringLiteral("/home"));
    // Has to match userFolder(), which lies in farovane2 below this folder; set after the loop
    // above, which removes inherited XDG_ names.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), m_dir.path() + QStringLiteral("/home/.cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path() + QStringLiteral("/runtime"));
    m_process.setProcessEnvironment(env);
    m_process.setWorkingDirectory(scratch(QString()));
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setChildProcessModifier([setup = m_childSetup, uid = m_uid, gid = m_gid] {
        // Runs before the user changes, so it still has the test's own rights.
        if (setup)
            setup();
        if (uid >= 0) {
            // Groups go first and the user last, because after setuid the process may no longer
            // change its groups. _exit ends the child at once without running the test's own exit
            // handlers.
            if (::setgroups(0, nullptr) != 0 || ::setgid(gid_t(gid)) != 0 || ::setuid(uid_t(uid)) != 0)
                ::_exit(127);
        }
    });
    m_output.clear();
    m_chartWindow = 0;
    m_process.start(appFile(QStringLiteral("farovane2")), {});
    return m_process.waitForStarted(10000);
}

bool ProgramRun::waitForChartWindow(const Desktop& desktop, int timeoutMs) {
    QDeadlineTimer deadline(scaled(timeoutMs));
    m_chartWindow = 0;
    while (!deadline.hasExpired() && running()) {
        // The chart window is the program's one main window; its message boxes share its title.
        for (Desktop::Window w : desktop.clientWindowsOf(pid()))
            if (desktop.transientFor(w) == 0 && desktop.name(w) == QLatin1String("Farovane 2") &&
                desktop.isViewable(w))
                m_chartWindow = w;
        if (m_chartWindow)
            return true;
        // Runs the event loop as well, which is how running() learns that the program has ended.
        QTest::qWait(20);
    }
    return false;
}

bool ProgramRun::waitForExit(int timeoutMs) {
    // Also true for a program that was never started.
    if (!running())
        return true;
    return m_process.waitForFinished(scaled(timeoutMs));
}

QByteArray ProgramRun::output() {
    // readAll empties the process's buffer, so the text is collected here and repeated calls
    // return all of it since start.
    m_output += m_process.readAll();
    return m_output;
}

int ProgramRun::scaled(int ms) {
#ifdef FAROVANE_E2E_SANITIZED
    // 5000 becomes 20000; scaling an already scaled limit would give 80000.
    return ms * 4;
#else
    return ms;
#endif
}
