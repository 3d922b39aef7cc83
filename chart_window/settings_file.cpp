/*
 * Passes reads and writes on to the profile as local 8-bit text. The file name comes from the
 * shared state at each call, so sIniFile must be set beforehand.
 */
#include "settings_file.h"

#include <array>

// The returned length counts local 8-bit bytes, so it can exceed the length of sRet when a
// character takes several bytes.
int SettingsFile::GetINIString(const QString& sSection, const QString& sKey, QString& sRet) {
    if (sSection.isEmpty()) {
        sRet = m_state.sIniDefault;
        return 0;
    }
    try {
        std::array<char, 256> buffer;
        buffer.fill(' ');
        // Named byte arrays keep the pointers passed below valid during the call.
        const QByteArray section = sSection.toLocal8Bit();
        const QByteArray key = sKey.toLocal8Bit();
        const QByteArray def = m_state.sIniDefault.toLocal8Bit();
        const QByteArray file = m_state.sIniFile.toLocal8Bit();
        const unsigned long n = m_profile.GetPrivateProfileStringA(
            section.constData(), sKey.isEmpty() ? nullptr : key.constData(), def.constData(), buffer.data(),
            static_cast<unsigned long>(buffer.size()), file.constData());
        // The buffer the value is read into holds 255 characters.
        const unsigned long kept = n > 255 ? 255 : n;
        // The explicit length keeps NULs inside a key list, where a plain C string would end at
        // the first.
        sRet = QString::fromLocal8Bit(buffer.data(), static_cast<qsizetype>(kept));
        return static_cast<int>(kept);
    } catch (...) {
        sRet = m_state.sIniDefault;
        return 0;
    }
}

void SettingsFile::SetINI(const QString& sSection, const QString& sKey, const QString& sItem) {
    try {
        m_profile.WritePrivateProfileStringA(sSection.toLocal8Bit().constData(),
                                             sKey.toLocal8Bit().constData(), sItem.toLocal8Bit().constData(),
                                             m_state.sIniFile.toLocal8Bit().constData());
    } catch (...) {
        // The caller is not told whether the write worked.
    }
}
