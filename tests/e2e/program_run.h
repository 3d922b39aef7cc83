#pragma once
// One run of the real farovane2 executable as a user has it: a copy of the built application
// folder (the executable beside Charts/, Images/, tips and readme.htm) in a temporary folder,
// its own home and configuration folders, started as its own process and found on the
// display by its process id.
#include "desktop.h"

#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <functional>

class ProgramRun {
  public:
    // The application folder goes under `appRoot` when given (a folder of the test's own, such
    // as a small file system), else into the run's temporary folder.
    explicit ProgramRun(const QString& appRoot = QString());
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    bool ready() const { return m_ready; }

    // --- files ---
    QString appFolder() const { return m_appFolder; }
    QString appFile(const QString& relative) const { return m_appFolder + QLatin1Char('/') + relative; }
    QString settingsFile() const { return appFile(QStringLiteral("farovane.ini")); }
    // The per-user store: $XDG_CONFIG_HOME/farovane2/farovane2.ini.
    QString userFolder() const { return m_dir.path() + QStringLiteral("/config/farovane2"); }
    QString userFile() const { return userFolder() + QStringLiteral("/farovane2.ini"); }
    // A folder for the user's own files (charts, views) outside the application folder.
    QString scratch(const QString& relative) const {
        return m_dir.path() + QStringLiteral("/files/") + relative;
    }

    static void writeFile(const QString& path, const QByteArray& bytes);
    static QByteArray readFile(const QString& path);
    void setUserValue(const QString& section, const QString& key, const QString& value);
    QString userValue(const QString& section, const QString& key) const; // empty when missing

    // Every file under the application folder, the per-user folder and the scratch folder,
    // with its bytes, keyed by path: what the user keeps.
    QMap<QString, QByteArray> keptFiles() const;

    // --- the process ---
    // Runs in the child between fork and exec (resource limits, signal dispositions).
    void setChildSetup(std::function<void()> setup) { m_childSetup = std::move(setup); }
    // Runs the program as an unprivileged user when the test runs as root (whom permissions do
    // not stop), owning its folders as a user owns their own. As any other user: nothing to do.
    bool runAsUnprivilegedUser();
    bool start();
    qint64 pid() const { return m_process.processId(); }
    bool running() const { return m_process.state() != QProcess::NotRunning; }
    // Waits (bounded) for the chart window to be mapped and remembers it.
    bool waitForChartWindow(const Desktop& desktop, int timeoutMs);
    Desktop::Window chartWindow() const { return m_chartWindow; }
    // Waits (bounded) for the program to end; true when it did.
    bool waitForExit(int timeoutMs);
    int exitCode() const { return m_process.exitCode(); }
    QProcess::ExitStatus exitStatus() const { return m_process.exitStatus(); }
    // What the program wrote to stdout and stderr so far, for failure messages.
    QByteArray output();

    // Time limits scale with the build: the sanitizer build runs the program several times slower.
    static int scaled(int ms);

  private:
    QTemporaryDir m_dir;
    QString m_appFolder;
    bool m_ready = false;
    QProcess m_process;
    QByteArray m_output;
    std::function<void()> m_childSetup;
    int m_uid = -1;
    int m_gid = -1;
    Desktop::Window m_chartWindow = 0;
};
