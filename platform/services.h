#pragma once
// Everything the windows ask of the platform, handed to them in one place: the real
// services in the program, fakes and a temporary application folder in tests.
#include "atomic_file.h"
#include "file_dialogs.h"
#include "message_boxes.h"
#include "picture_loader.h"
#include "profile.h"
#include "program_starter.h"
#include "random_source.h"
#include "registry.h"
#include "shell.h"
#include "user_store.h"
#include "window_system.h"

#include <QString>

#include <memory>

namespace platform {

struct Services {
    QString appFolder; // the folder holding the executable and the program's own files
    QString appName;   // the executable's base name: the per-user store's application key

    std::unique_ptr<FileWriter> fileWriter;
    std::unique_ptr<Profile> profile; // writes through fileWriter
    std::unique_ptr<UserStore> userStore;
    std::unique_ptr<Shell> shell;
    std::unique_ptr<PictureLoader> pictures;
    std::unique_ptr<WindowSystem> windows;
    std::unique_ptr<Registry> registry;
    std::unique_ptr<FileDialogs> fileDialogs;
    std::unique_ptr<MessageBoxes> messageBoxes;
    std::unique_ptr<ProgramStarter> programs;
    std::unique_ptr<RandomSource> random;

    // The path of a file of the application folder ("Images/tab.bmp", "farovane.ini").
    QString appFile(const QString& relative) const;

    // The real services for a program whose own files are in `appFolder`, with the per-user
    // store in `userStoreFolder`.
    static std::unique_ptr<Services> real(const QString& appFolder, const QString& appName,
                                          const QString& userStoreFolder);
};

} // namespace platform
