/*
 * Checks reading and writing of single INI values through SettingsFile, on real files.
 * Table-driven tests give a starting file, then compare the returned text and character count, or
 * the exact bytes left after a write. Another table makes writes fail and expects the old bytes,
 * or still no file. The path is the sIniFile field of a Module1 that the settings object shares
 * with the test, so it must be set before a call. SetINI reports nothing that is checked here, so
 * its effect is judged from the disk and by reading back.
 */
#include "scripted_file_writer.h"
#include "settings_file.h"
#include "test_app.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// N counts the literal's closing NUL, so N - 1 keeps the NULs written inside the text and drops
// just the last one. Without a length the string would end at its first NUL.
template <std::size_t N> QString withNuls(const char (&s)[N]) {
    return QString::fromLatin1(s, N - 1);
}

// Hidden and system entries are listed too, so that a leftover temporary file with a leading dot
// shows up in the comparisons.
QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// A folder whose path is so long that "farovane.ini" just fits in it and no longer name does,
// so no temporary file can be made beside the settings file.
QString folderAtPathLimit(const QString& base) {
    QByteArray path = QFile::encodeName(base);
    // With PATH_MAX at 4096, wanted is 4096 - 1 - 13 = 4082: one byte for the closing NUL and 13
    // for the slash and file name. Lengths are in encoded bytes, which is what the limit counts.
    const int wanted = PATH_MAX - 1 - static_cast<int>(sizeof("/farovane.ini") - 1);
    while (path.size() < wanted) {
        const int remaining = wanted - static_cast<int>(path.size());
        // One byte of the remainder goes to the slash. If exactly one byte were left over after
        // this part, it could hold the next slash but no name, so the part shrinks: remaining 202
        // gives 199 instead of 200, which leaves 2 bytes for a last "/d".
        int part = std::min(200, remaining - 1);
        if (remaining - 1 - part == 1)
            --part;
        path += '/' + QByteArray(part, 'd');
        // Parents are made before children, one level per turn. A failure gives a null string,
        // which the caller tests with isEmpty.
        if (::mkdir(path.constData(), 0755) != 0)
            return {};
    }
    return QFile::decodeName(path);
}

bool writeRaw(const QString& path, const QByteArray& bytes) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, bytes.constData(), static_cast<std::size_t>(bytes.size())) == bytes.size();
    // close stands first so that the descriptor is released even when the write fell short.
    return ::close(fd) == 0 && ok;
}

// A file that cannot be opened gives a null array, which compares equal to an empty one. The
// failed-write test relies on this in the rows that start without a file.
QByteArray readRaw(const QString& path) {
    QByteArray bytes;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return {};
    char chunk[4096];
    for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;)
        bytes.append(chunk, static_cast<int>(n));
    ::close(fd);
    return bytes;
}

// Mixes CRLF, a lone LF and a final lone CR, with padding round keys and values. The locationx
// line stands under [Other], so it is no value of [SETTINGS]. The write rows derive their expected
// bytes from this text by search and replace, so a change to its spacing must be matched there.
const QByteArray kHandEdited = "; Farovane settings, kept by hand\r\n"
                               "[SETTINGS]\r\n"
                               "translucent=1\r\n"
                               "  translucentvalue =  200   \r\n"
                               "\r\n"
                               "[Other]\r\n"
                               "odd line without equals\n"
                               "\tlocationx\t=\t5\r";

} // namespace

class TestSettingsFile : public QObject {
    Q_OBJECT

    // The chart window's settings file in a fresh application folder, on the real services.
    struct Fixture {
        // The order of declaration matters: settings is built from app and state, so both must
        // come before it and outlive it. The path is filled in afterwards, which is early enough
        // because it is looked up at the time of a call.
        TestApp app;
        Module1 state;
        SettingsFile settings{*app.services().profile, state};
        Fixture() { state.sIniFile = app.services().appFile(QStringLiteral("farovane.ini")); }
        QString ini() const { return state.sIniFile; }
    };

  private slots:
    void reads_data() {
        QTest::addColumn<QByteArray>("file"); // null: no file
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("result");

        const QString s = QStringLiteral("SETTINGS");
        const QByteArray two = "[SETTINGS]\ntranslucent=0\ntranslucentvalue=120\n";
        QTest::newRow("no file") << QByteArray() << s << QStringLiteral("translucent") << QString() << 0;
        QTest::newRow("no file, geometry key")
            << QByteArray() << s << QStringLiteral("notitleheight") << QString() << 0;
        QTest::newRow("0 is a value")
            << two << s << QStringLiteral("translucent") << QStringLiteral("0") << 1;
        QTest::newRow("missing key is empty") << two << s << QStringLiteral("locationx") << QString() << 0;
        QTest::newRow("missing section is empty")
            << QByteArray("[Other]\ntranslucent=0\n") << s << QStringLiteral("translucent") << QString() << 0;
        QTest::newRow("empty section name though the file holds values")
            << two << QString() << QStringLiteral("translucent") << QString() << 0;
        QTest::newRow("empty section name does not even read a nameless section")
            << QByteArray("[]\ntranslucent=0\n") << QString() << QStringLiteral("translucent") << QString()
            << 0;
        // The names come back as one string with a NUL after each: 11 + 1 + 16 + 1 = 29
        // characters.
        QTest::newRow("empty key gives the key names")
            << two << s << QString() << withNuls("translucent\0translucentvalue\0") << 29;
        QTest::newRow("empty key, no file") << QByteArray() << s << QString() << QString() << 0;
        QTest::newRow("negative number") << QByteArray("[SETTINGS]\nlocationx=-32000\n") << s
                                         << QStringLiteral("locationx") << QStringLiteral("-32000") << 6;
        QTest::newRow("hand-edited file")
            << kHandEdited << s << QStringLiteral("translucentvalue") << QStringLiteral("200") << 3;
        QTest::newRow("names in other case") << QByteArray("[settings]\nTRANSLUCENT=0\n") << s
                                             << QStringLiteral("translucent") << QStringLiteral("0") << 1;
        QTest::newRow("255 characters")
            << "[SETTINGS]\ntitlewidth=" + QByteArray(255, '7') + "\n"
            << s << QStringLiteral("titlewidth") << QString(255, QLatin1Char('7')) << 255;
        QByteArray longValue;
        for (int i = 0; i < 300; ++i)
            longValue += char('0' + i % 10);
        QTest::newRow("300 characters cut to 255")
            << "[SETTINGS]\ntitlewidth=" + longValue + "\n"
            << s << QStringLiteral("titlewidth") << QString::fromLatin1(longValue.left(255)) << 255;
        // 40 names of 7 characters make 280, more than the 254 that come back. The cut takes no
        // notice of where a name ends: 254 characters hold 36 whole names (252) and the "ke" of
        // the next one.
        QByteArray manyKeys = "[SETTINGS]\n";
        for (int i = 0; i < 40; ++i)
            manyKeys += "key" + QByteArray::number(100 + i) + "=1\n"; // 7 characters with the NUL each
        // mid(11) skips the header line. The replacement NUL is given with its length, because a
        // bare "\0" literal would count as empty text.
        QTest::newRow("key names cut to the buffer")
            << manyKeys << s << QString()
            << QString::fromLatin1(manyKeys.mid(11).replace("=1\n", QByteArray("\0", 1)).left(254)) << 254;
    }
    void reads() {
        QFETCH(QByteArray, file);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(int, result);
        Fixture f;
        // A null array means no file, while an empty one that is not null would still create a
        // file.
        if (!file.isNull())
            f.app.writeFile(f.ini(), file);
        // Old text in sRet shows that the call replaces it even when nothing is found.
        QString sRet = QStringLiteral("previous content");
        QCOMPARE(f.settings.GetINIString(section, key, sRet), result);
        QCOMPARE(sRet, text);
        // Reading never makes or changes the file.
        QCOMPARE(f.app.exists(f.ini()), !file.isNull());
        if (!file.isNull())
            QCOMPARE(f.app.readFile(f.ini()), file);
    }

    void writes_data() {
        QTest::addColumn<QByteArray>("before"); // null: no file
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QByteArray>("after");

        QTest::newRow("first write makes the file")
            << QByteArray() << QStringLiteral("notitleheight") << QStringLiteral("573")
            << QByteArray("[SETTINGS]\nnotitleheight=573\n");
        QTest::newRow("second write replaces the value")
            << QByteArray("[SETTINGS]\nnotitleheight=573\nnotitlewidth=480\n")
            << QStringLiteral("notitleheight") << QStringLiteral("600")
            << QByteArray("[SETTINGS]\nnotitleheight=600\nnotitlewidth=480\n");
        QTest::newRow("new key joins the section")
            << QByteArray("[SETTINGS]\nnotitleheight=573\n") << QStringLiteral("notitlewidth")
            << QStringLiteral("480") << QByteArray("[SETTINGS]\nnotitleheight=573\nnotitlewidth=480\n");
        QTest::newRow("hand-edited CRLF file: value replaced, every other byte kept")
            << kHandEdited << QStringLiteral("translucentvalue") << QStringLiteral("95")
            << QByteArray(kHandEdited).replace("=  200   ", "=  95   ");
        // The new line goes after the last key of the section, before the blank line that
        // separates it from [Other]. It ends in CRLF although the file also contains a lone LF and
        // a lone CR.
        QTest::newRow("hand-edited CRLF file: new key in its line ending")
            << kHandEdited << QStringLiteral("titleheight") << QStringLiteral("609")
            << QByteArray(kHandEdited).replace("200   \r\n", "200   \r\ntitleheight=609\r\n");
        // The replace in the next row changes "translucent=1" and leaves "x = 1" alone, since a
        // space stands between that equals sign and the 1.
        const QByteArray lf = "[Other]\nx = 1\n[SETTINGS]\n; note\ntranslucent=1\n";
        QTest::newRow("LF file: value replaced") << lf << QStringLiteral("translucent") << QStringLiteral("0")
                                                 << QByteArray(lf).replace("=1", "=0");
        QTest::newRow("LF file: new key after the last key")
            << lf << QStringLiteral("locationy") << QStringLiteral("-4") << lf + "locationy=-4\n";
        // The last line has no line end, so one is added before the new header, in the CRLF style
        // of the line above.
        QTest::newRow("file without the section gets it at the end")
            << QByteArray("[Other]\r\nx=1") << QStringLiteral("locationx") << QStringLiteral("12")
            << QByteArray("[Other]\r\nx=1\r\n[SETTINGS]\r\nlocationx=12\r\n");
        // The file's own spelling of section and key stays, and no second key in the caller's
        // spelling is added.
        QTest::newRow("key matched in other case")
            << QByteArray("[settings]\nTranslucentValue=1\n") << QStringLiteral("translucentvalue")
            << QStringLiteral("255") << QByteArray("[settings]\nTranslucentValue=255\n");
    }
    void writes() {
        QFETCH(QByteArray, before);
        QFETCH(QString, key);
        QFETCH(QString, item);
        QFETCH(QByteArray, after);
        Fixture f;
        if (!before.isNull())
            f.app.writeFile(f.ini(), before);
        // Two other keys are read before the write as a reference, so that damage to a
        // neighbouring value is noticed.
        QString kept[2];
        const QString others[2] = {QStringLiteral("notitlewidth"), QStringLiteral("translucent")};
        for (int i = 0; i < 2; ++i)
            f.settings.GetINIString(QStringLiteral("SETTINGS"), others[i], kept[i]);

        f.settings.SetINI(QStringLiteral("SETTINGS"), key, item);

        QCOMPARE(f.app.readFile(f.ini()), after);
        QString sRet;
        QCOMPARE(f.settings.GetINIString(QStringLiteral("SETTINGS"), key, sRet), item.size());
        QCOMPARE(sRet, item);
        for (int i = 0; i < 2; ++i) {
            if (others[i] == key)
                continue;
            QString now;
            f.settings.GetINIString(QStringLiteral("SETTINGS"), others[i], now);
            QCOMPARE(now, kept[i]);
        }
        // The filter passes over the folder's other entries. What remains must be the settings
        // file alone, with no temporary file beside it.
        QCOMPARE(entriesOf(QFileInfo(f.ini()).path()).filter(QStringLiteral("farovane")),
                 QStringList{"farovane.ini"});
    }

    void failedWriteKeepsTheOldFile_data() {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<bool>("hadFile");
        QTest::newRow("the writer fails") << QStringLiteral("writer") << true;
        QTest::newRow("the writer fails, no file yet") << QStringLiteral("writer") << false;
        QTest::newRow("the folder does not exist") << QStringLiteral("folder") << false;
        QTest::newRow("no room for a temporary file beside it") << QStringLiteral("path limit") << true;
    }
    void failedWriteKeepsTheOldFile() {
        QFETCH(QString, failure);
        QFETCH(bool, hadFile);
        TestApp app;
        ScriptedFileWriter writer;
        platform::Profile profile(writer);
        Module1 state;
        // The writer rows use the scripted profile. The other rows go through the real one, so
        // there the file system itself causes the failure.
        SettingsFile settings(failure == QLatin1String("writer") ? profile : *app.services().profile, state);
        QTemporaryDir deep;
        if (failure == QLatin1String("folder")) {
            state.sIniFile = app.folder() + QStringLiteral("/missing/farovane.ini");
        } else if (failure == QLatin1String("path limit")) {
            const QString folder = folderAtPathLimit(deep.path());
            QVERIFY(!folder.isEmpty());
            state.sIniFile = folder + QStringLiteral("/farovane.ini");
        } else {
            writer.fail = true;
            state.sIniFile = app.services().appFile(QStringLiteral("farovane.ini"));
        }
        const QByteArray before = "; mine\r\n[SETTINGS]\r\nnotitleheight=573\r\n";
        if (hadFile)
            QVERIFY(writeRaw(state.sIniFile, before));

        // The first call would replace a value and the second would add a key, so both kinds of
        // change are tried.
        settings.SetINI(QStringLiteral("SETTINGS"), QStringLiteral("notitleheight"), QStringLiteral("600"));
        settings.SetINI(QStringLiteral("SETTINGS"), QStringLiteral("notitlewidth"), QStringLiteral("480"));

        QCOMPARE(readRaw(state.sIniFile), hadFile ? before : QByteArray());
        QCOMPARE(QFileInfo::exists(state.sIniFile), hadFile);
        const QString folder = QFileInfo(state.sIniFile).path();
        if (QFileInfo::exists(folder))
            QCOMPARE(entriesOf(folder).filter(QStringLiteral("farovane")),
                     hadFile ? QStringList{"farovane.ini"} : QStringList());
        QString sRet;
        QCOMPARE(settings.GetINIString(QStringLiteral("SETTINGS"), QStringLiteral("notitleheight"), sRet),
                 hadFile ? 3 : 0);
        QCOMPARE(sRet, hadFile ? QStringLiteral("573") : QString());
        // The added key must not be found, and the old value still in sRet must be replaced by
        // empty text.
        QCOMPARE(settings.GetINIString(QStringLiteral("SETTINGS"), QStringLiteral("notitlewidth"), sRet), 0);
        QCOMPARE(sRet, QString());
    }

    // Nothing is cached: every call goes to the file sIniFile names at that moment.
    void eachCallUsesTheFileNamedThen() {
        Fixture f;
        const QString first = f.ini();
        const QString second = f.app.scratch(QStringLiteral("farovane.ini"));
        f.settings.SetINI(QStringLiteral("SETTINGS"), QStringLiteral("locationx"), QStringLiteral("10"));
        f.state.sIniFile = second;
        QString sRet;
        // The second file does not exist yet, so the 10 just written to the first must not show
        // here.
        QCOMPARE(f.settings.GetINIString(QStringLiteral("SETTINGS"), QStringLiteral("locationx"), sRet), 0);
        f.settings.SetINI(QStringLiteral("SETTINGS"), QStringLiteral("locationx"), QStringLiteral("20"));
        f.state.sIniFile = first;
        QCOMPARE(f.settings.GetINIString(QStringLiteral("SETTINGS"), QStringLiteral("locationx"), sRet), 2);
        QCOMPARE(sRet, QStringLiteral("10"));
        // A change made to the file from outside shows at the next read.
        f.app.writeFile(first, "[SETTINGS]\nlocationx=30\n");
        QCOMPARE(f.settings.GetINIString(QStringLiteral("SETTINGS"), QStringLiteral("locationx"), sRet), 2);
        QCOMPARE(sRet, QStringLiteral("30"));
        QCOMPARE(f.app.readFile(second), QByteArray("[SETTINGS]\nlocationx=20\n"));
    }

    // The default text handed to every read is sIniDefault.
    void missingValueReadsAsTheDefaultText() {
        Fixture f;
        f.state.sIniDefault = QStringLiteral("dflt");
        f.app.writeFile(f.ini(), "[SETTINGS]\ntranslucent=1\n");
        QString sRet;
        // 4 is the length of "dflt": the default is counted like a value found in the file.
        QCOMPARE(f.settings.GetINIString(QStringLiteral("SETTINGS"), QStringLiteral("locationx"), sRet), 4);
        QCOMPARE(sRet, QStringLiteral("dflt"));
        // An empty section name behaves differently: the default text is delivered but the count
        // is 0, so here the count does not give the length of sRet.
        QCOMPARE(f.settings.GetINIString(QString(), QStringLiteral("translucent"), sRet), 0);
        QCOMPARE(sRet, QStringLiteral("dflt"));
    }
};

QTEST_MAIN(TestSettingsFile)
#include "test_settings_file.moc"
