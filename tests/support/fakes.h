#pragma once
// Test doubles for the platform seams: they record what the program asked and answer what the
// test told them to.
#include "file_dialogs.h"
#include "message_boxes.h"
#include "program_starter.h"
#include "random_source.h"
#include "shell.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <optional>
#include <vector>

class RecordingShell final : public platform::Shell {
  public:
    bool ShellExecuteA(void* owner, const QString& verb, const QString& file, const QString& parameters,
                       const QString& directory, int showCommand) override;
    QStringList opened; // "verb file" per call
    QStringList files;
    bool answer = true;
};

// Answers each dialog with the next queued answer (nothing queued: cancelled).
class ScriptedFileDialogs final : public platform::FileDialogs {
  public:
    std::optional<QString> openFile(QWidget* parent, const QString& filter,
                                    const QString& initialFile) override;
    std::optional<QString> saveFile(QWidget* parent, const QString& filter,
                                    const QString& initialFile) override;
    std::deque<std::optional<QString>> nextAnswers;
    struct Call {
        bool save;
        QString filter;
        QString initialFile;
    };
    std::vector<Call> calls;
};

class RecordingMessageBoxes final : public platform::MessageBoxes {
  public:
    void MsgBox(QWidget* parent, const QString& text, const QString& title) override;
    struct Box {
        QString text;
        QString title;
    };
    std::vector<Box> shown;
};

class RecordingProgramStarter final : public platform::ProgramStarter {
  public:
    void Shell(const QString& commandLine) override; // throws when fail is set
    QStringList started;
    bool fail = false;
};

// Gives the queued fractions in turn, then 0.
class ScriptedRandom final : public platform::RandomSource {
  public:
    void Randomize() override { ++seeded; }
    double Rnd() override;
    std::deque<double> next;
    int seeded = 0;
};
