/*
 * Tests a path through QFileInfo: links are followed, dot names fail.
 */
#include "file_test.h"
#include <QFileInfo>
namespace platform {
bool normalFileExists(const QString& path) {
    QFileInfo fi(path);
    return fi.isFile() && !fi.isHidden();
}
} // namespace platform
