#pragma once
// The program's fixed facts: title, version and the addresses it opens. Change them here.
#include <QString>

namespace program_info {

inline const QString kApplicationTitle = QStringLiteral("Farovane2");
constexpr int kVersionMajor = 2;
constexpr int kVersionMinor = 0;
constexpr int kVersionRevision = 0;

// The product's online page ("Farovane Online" in the chart window's Help menu).
inline const QString kOnlinePageAddress = QStringLiteral("https://fv2.example/online");
// The maker's web site and contact address, shown as links in the about box.
inline const QString kWebSiteAddress = QStringLiteral("https://fv2.example/");
inline const QString kContactEmailAddress = QStringLiteral("mail@fv2.example");
// The two credit lines under the about box's links.
inline const QString kCreditLine1 = QStringLiteral("For simulator use only.");
inline const QString kCreditLine2 = QStringLiteral("Always fly current charts.");

} // namespace program_info
