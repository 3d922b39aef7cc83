#include "user_store.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace platform {

namespace {

// Names keep their letters, so the file stays readable; only what the profile format would
// take for syntax, and "%" itself, is written as %XX.
QByteArray encodedName(const QString& name) {
    const QByteArray utf8 = name.toUtf8();
    QByteArray out;
    out.reserve(utf8.size());
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        const bool atEdge = i == 0 || i == utf8.size() - 1;
        const bool special = c == '%' || c == '=' || c == ']' || c == '\r' || c == '\n' || c == '\0' ||
                             (i == 0 && (c == ';' || c == '[')) || (atEdge && (c == ' ' || c == '\t'));
        if (special)
            out +=
                '%' + QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0').toUpper();
        else
            out += c;
    }
    return out;
}

// A value may hold any text: line breaks, NULs and the backslash are written as \n, \r, \0
// and \\; a backslash before anything else is read as itself, as a user would type it.
QByteArray encodedValue(const QString& value) {
    const QByteArray utf8 = value.toUtf8();
    QByteArray out;
    out.reserve(utf8.size());
    for (const char c : utf8) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\0':
            out += "\\0";
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString decodedValue(const std::string& stored) {
    QByteArray out;
    out.reserve(static_cast<qsizetype>(stored.size()));
    for (std::size_t i = 0; i < stored.size(); ++i) {
        char c = stored[i];
        if (c == '\\' && i + 1 < stored.size()) {
            bool escape = true;
            switch (stored[i + 1]) {
            case '\\':
                c = '\\';
                break;
            case 'n':
                c = '\n';
                break;
            case 'r':
                c = '\r';
                break;
            case '0':
                c = '\0';
                break;
            default:
                escape = false;
            }
            if (escape)
                ++i;
        }
        out += c;
    }
    return QString::fromUtf8(out);
}

} // namespace

FileUserStore::FileUserStore(QString folder) : m_folder(std::move(folder)) {}

QString FileUserStore::defaultFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/farovane2");
}

QString FileUserStore::fileFor(const QString& appName) const {
    return m_folder + QLatin1Char('/') + appName + QStringLiteral(".ini");
}

QString FileUserStore::GetSetting(const QString& appName, const QString& section, const QString& key,
                                  const QString& defaultValue) {
    if (section.isEmpty() || key.isEmpty())
        return defaultValue;
    std::string stored;
    if (!m_profile.readValue(encodedName(section).constData(), encodedName(key).constData(),
                             QFile::encodeName(fileFor(appName)).constData(), stored))
        return defaultValue;
    return decodedValue(stored);
}

void FileUserStore::SaveSetting(const QString& appName, const QString& section, const QString& key,
                                const QString& value) {
    if (section.isEmpty() || key.isEmpty())
        return;
    QDir().mkpath(m_folder);
    // The profile writer replaces the file atomically and has it on disk before it returns.
    m_profile.WritePrivateProfileStringA(encodedName(section).constData(), encodedName(key).constData(),
                                         encodedValue(value).constData(),
                                         QFile::encodeName(fileFor(appName)).constData());
}

} // namespace platform
