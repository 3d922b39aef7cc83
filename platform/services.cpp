/*
 * Builds the set of real platform services in one object and resolves file names against the
 * application folder.
 */
#include "services.h"

#include "app_folder.h"

namespace platform {

QString Services::appFile(const QString& relative) const {
    return joinPath(appFolder, relative);
}

std::unique_ptr<Services> Services::real(const QString& appFolder, const QString& appName,
                                         const QString& userStoreFolder) {
    auto s = std::make_unique<Services>();
    s->appFolder = appFolder;
    s->appName = appName;
    s->fileWriter = std::make_unique<AtomicFileWriter>();
    // The profile is built on the writer, so the writer must exist first. Members are destroyed in
    // reverse order of declaration, which lets the profile go before the writer it uses.
    s->profile = std::make_unique<Profile>(*s->fileWriter);
    s->userStore = std::make_unique<FileUserStore>(userStoreFolder);
    s->shell = std::make_unique<DesktopShell>();
    s->pictures = std::make_unique<FilePictureLoader>();
    s->windows = std::make_unique<QtWindowSystem>();
    s->registry = std::make_unique<FileRegistry>(kMachineRegistryFile);
    s->fileDialogs = std::make_unique<QtFileDialogs>();
    s->messageBoxes = std::make_unique<QtMessageBoxes>();
    s->programs = std::make_unique<ProcessStarter>();
    s->random = std::make_unique<ClockSeededRandom>();
    return s;
}

} // namespace platform
