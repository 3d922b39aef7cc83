#pragma once
// A temporary application folder laid out like the real one (the program's assets), with the
// real services on it except the seams that would reach outside or block: shell, dialogs,
// message boxes, program start and chance are fakes the test drives.
#include "fakes.h"
#include "services.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <memory>

class TestApp {
  public:
    TestApp();

    QString folder() const { return m_dir.path() + QStringLiteral("/app"); }
    QString userStoreFolder() const { return m_dir.path() + QStringLiteral("/user"); }
    QString path(const QString& relative) const { return folder() + QLatin1Char('/') + relative; }
    // A scratch folder for the test's own files (charts, view files) outside the app folder.
    QString scratch(const QString& relative) const {
        return m_dir.path() + QStringLiteral("/scratch/") + relative;
    }

    platform::Services& services() { return *m_services; }
    QString registryFile() const { return m_dir.path() + QStringLiteral("/registry.reg"); }

    RecordingShell& shell() { return *m_shell; }
    ScriptedFileDialogs& fileDialogs() { return *m_fileDialogs; }
    RecordingMessageBoxes& messageBoxes() { return *m_messageBoxes; }
    RecordingProgramStarter& programs() { return *m_programs; }
    ScriptedRandom& random() { return *m_random; }

    void writeFile(const QString& absolutePath, const QByteArray& bytes);
    QByteArray readFile(const QString& absolutePath) const;
    bool exists(const QString& absolutePath) const;
    void remove(const QString& absolutePath);

    // The per-user value as the program stored it, or a null string.
    QString userValue(const QString& section, const QString& key);

  private:
    QTemporaryDir m_dir;
    std::unique_ptr<platform::Services> m_services;
    RecordingShell* m_shell = nullptr;
    ScriptedFileDialogs* m_fileDialogs = nullptr;
    RecordingMessageBoxes* m_messageBoxes = nullptr;
    RecordingProgramStarter* m_programs = nullptr;
    ScriptedRandom* m_random = nullptr;
};
