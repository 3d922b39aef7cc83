/*
 * The doubles for shell, file dialogs and program start log a call before they answer it, so a
 * test can check what was asked even after a cancel or a throw. The scripted ones take answers
 * from the front of a queue, and an empty queue gives a fixed default: cancelled, or 0.0.
 */
#include "fakes.h"

#include <stdexcept>

bool RecordingShell::ShellExecuteA(void*, const QString& verb, const QString& file, const QString&,
                                   const QString&, int) {
    opened << verb + QLatin1Char(' ') + file;
    files << file;
    return answer;
}

std::optional<QString> ScriptedFileDialogs::openFile(QWidget*, const QString& filter,
                                                     const QString& initialFile) {
    calls.push_back({false, filter, initialFile});
    // A queued nullopt also cancels, but it uses up its place in the queue.
    if (nextAnswers.empty())
        return std::nullopt;
    auto a = nextAnswers.front();
    nextAnswers.pop_front();
    return a;
}

std::optional<QString> ScriptedFileDialogs::saveFile(QWidget*, const QString& filter,
                                                     const QString& initialFile) {
    calls.push_back({true, filter, initialFile});
    if (nextAnswers.empty())
        return std::nullopt;
    auto a = nextAnswers.front();
    nextAnswers.pop_front();
    return a;
}

void RecordingMessageBoxes::MsgBox(QWidget*, const QString& text, const QString& title) {
    shown.push_back({text, title});
}

void RecordingProgramStarter::Shell(const QString& commandLine) {
    started << commandLine;
    // The command line is already in started when this throws.
    if (fail)
        throw std::runtime_error("cannot start");
}

double ScriptedRandom::Rnd() {
    if (next.empty())
        return 0.0;
    const double r = next.front();
    next.pop_front();
    return r;
}
