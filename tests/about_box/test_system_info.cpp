// Starting the system-information program found through the registry: StartSysInfo over a
// registry file and real programs in a temporary folder, GetKeyValue's reading rules, and the
// real program starter and message box behind them.
#include "about_fixture.h"
#include "message_boxes.h"
#include "program_starter.h"

#include <QApplication>
#include <QMessageBox>
#include <QtTest>

#include <sys/stat.h>

#include <stdexcept>

namespace {

// Records each start asked for, and starts it for real.
class RecordingRealStarter final : public platform::ProgramStarter {
  public:
    // The text is noted before the start because the real starter throws when it fails. In the
    // other order a failed attempt would be missing from the list, and the rows that expect one
    // could not see it.
    void Shell(const QString& commandLine) override {
        attempted << commandLine;
        m_real.Shell(commandLine);
    }
    QStringList attempted;

  private:
    platform::ProcessStarter m_real;
};

// A program that leaves "<its path>.ran" behind when it runs.
void writeProgram(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // "$0" is the path the script was started by, so the marker lands beside the program. The
    // quotes keep a path with spaces in one piece.
    f.write("#!/bin/sh\necho ran > \"$0.ran\"\n");
    // Closed before anything runs it, since the system can refuse to execute a file that is still
    // open for writing.
    f.close();
    QVERIFY(f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser));
}

// A path of exactly `length` characters below `dir` (file names stay under 255 characters).
QString pathOfLength(const QString& dir, int length) {
    // Folders of 200 characters, slash included, are added until at most 201 characters are left,
    // and the last name fills the rest. With a `dir` of 20 and a length of 1023, 998 are missing
    // after "/long"; four folders leave 198, which become a slash and 197 letters. The remainder
    // after a folder is at least 2, so the last name is never empty. The result depends only on
    // the arguments, so repeated calls name the same file.
    QString p = dir + QStringLiteral("/long");
    while (length - p.size() > 201)
        p += QLatin1Char('/') + QString(199, QLatin1Char('d'));
    p += QLatin1Char('/') + QString(length - p.size() - 1, QLatin1Char('s'));
    return p;
}

// The bytes of the text as a registry file writes them on a little-endian machine, low byte first:
// "ab" gives 61,00,62,00. No closing NUL is added, so a caller that wants one appends ",00,00".
QByteArray utf16Hex(const QString& s) {
    const QByteArray bytes(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
    return bytes.toHex(',');
}

// Only the key's header line, so that each row can add its own value, or none. kFolderKey already
// contains its value.
const QByteArray kPathKey = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools\\MSINFO]\r\n";
const QByteArray kFolderKey = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools Location]\r\n"
                              "\"MSINFO\"=\"%DIR%/msinfo\"\r\n";

} // namespace

class TestSystemInfo : public QObject {
    Q_OBJECT
  private slots:
    void startSysInfo_data() {
        QTest::addColumn<QByteArray>("registry"); // after the header; "-" no file, "!" garbage
        QTest::addColumn<QStringList>("files"); // "*" program, "/" folder, "|" named pipe, else a plain file
        QTest::addColumn<QStringList>("attempted");
        // False stands for more than silence: the test then also waits for the marker file of the
        // program that ran.
        QTest::addColumn<bool>("message");

        // The rows are built before the fixture and its scratch folder exist, so paths hold
        // placeholders that the test body fills in.
        const QString tool = QStringLiteral("%DIR%/tools/sysinfo");
        const QString folderTool = QStringLiteral("%DIR%/msinfo/MSINFO32.EXE");
        const QByteArray toolPath = kPathKey + "\"PATH\"=\"%DIR%/tools/sysinfo\"\r\n";

        QTest::newRow("PATH names a program")
            << toolPath + kFolderKey << QStringList{tool + "*", folderTool + "*"} << QStringList{tool}
            << false;
        // A PATH that was read is final. The failed start leads to the message, not to the folder,
        // although a working program waits there.
        QTest::newRow("PATH names a missing file: the folder is not tried")
            << toolPath + kFolderKey << QStringList{folderTool + "*"} << QStringList{tool} << true;
        QTest::newRow("PATH names a file that is no program")
            << toolPath + kFolderKey << QStringList{tool, folderTool + "*"} << QStringList{tool} << true;
        // Splitting at the spaces would try to start "my" with arguments, and the attempted text
        // would still look right. The marker file shows that the correct program ran.
        QTest::newRow("PATH with spaces is one program, not arguments")
            << kPathKey + "\"PATH\"=\"%DIR%/my tools/sys info\"\r\n"
            << QStringList{"%DIR%/my tools/sys info*"} << QStringList{"%DIR%/my tools/sys info"} << false;
        // Registry key and value names ignore case, so this must find the same program as the
        // first row.
        QTest::newRow("PATH in a key written in another case")
            << QByteArray("[hkey_local_machine\\software\\microsoft\\SHARED TOOLS\\msinfo]\r\n"
                          "\"path\"=\"%DIR%/tools/sysinfo\"\r\n")
            << QStringList{tool + "*"} << QStringList{tool} << false;
        QTest::newRow("no PATH, MSINFO32.EXE in the folder")
            << kFolderKey << QStringList{folderTool + "*"} << QStringList{folderTool} << false;
        QTest::newRow("PATH key without the value, MSINFO32.EXE in the folder")
            << kPathKey + "\"Other\"=\"x\"\r\n" + kFolderKey << QStringList{folderTool + "*"}
            << QStringList{folderTool} << false;
        // Nothing is attempted here, unlike with a PATH that names a missing file: the folder is
        // searched before a start is tried.
        QTest::newRow("no PATH, folder without MSINFO32.EXE")
            << kFolderKey << QStringList{"%DIR%/msinfo/other*"} << QStringList{} << true;
        QTest::newRow("no PATH, only a hidden .MSINFO32.EXE")
            << kFolderKey << QStringList{"%DIR%/msinfo/.MSINFO32.EXE*"} << QStringList{} << true;
        // A folder exists and normally has execute rights, so a test for existence or rights alone
        // would accept it.
        QTest::newRow("no PATH, MSINFO32.EXE is a folder")
            << kFolderKey << QStringList{folderTool + "/"} << QStringList{} << true;
        QTest::newRow("no PATH, MSINFO32.EXE is a named pipe")
            << kFolderKey << QStringList{folderTool + "|"} << QStringList{} << true;
        QTest::newRow("neither value")
            << QByteArray() << QStringList{tool + "*", folderTool + "*"} << QStringList{} << true;
        QTest::newRow("no registry file")
            << QByteArray("-") << QStringList{tool + "*"} << QStringList{} << true;
        QTest::newRow("garbage registry file")
            << QByteArray("!") << QStringList{tool + "*"} << QStringList{} << true;
        // Type 2 is an expandable string. GetKeyValue reports success for it but leaves the text
        // untouched, so an empty path goes to the starter, which refuses it. Because the read
        // succeeded, the folder is not tried.
        QTest::newRow("PATH an expandable string: empty path started, folder not read")
            << kPathKey + "\"PATH\"=hex(2):" + utf16Hex(QStringLiteral("/bin/true")) + ",00,00\r\n" +
                   kFolderKey
            << QStringList{folderTool + "*"} << QStringList{QString()} << true;
        QTest::newRow("PATH a number") << kPathKey + "\"PATH\"=dword:00000001\r\n" + kFolderKey
                                       << QStringList{folderTool + "*"} << QStringList{QString()} << true;
        QTest::newRow("PATH empty text") << kPathKey + "\"PATH\"=\"\"\r\n" + kFolderKey
                                         << QStringList{folderTool + "*"} << QStringList{QString()} << true;
        // The limit from both sides: 1023 characters and the NUL make 1024 bytes and are accepted,
        // while one more character makes 1025. The read then fails and the lookup goes on to the
        // folder.
        QTest::newRow("PATH of 1024 bytes with its NUL")
            << kPathKey + "\"PATH\"=\"%LONG1023%\"\r\n" + kFolderKey
            << QStringList{"%LONG1023%*", folderTool + "*"} << QStringList{"%LONG1023%"} << false;
        QTest::newRow("PATH of 1025 bytes counts as missing")
            << kPathKey + "\"PATH\"=\"%LONG1024%\"\r\n" + kFolderKey
            << QStringList{"%LONG1024%*", folderTool + "*"} << QStringList{folderTool} << false;
        // If the last character were always dropped as the NUL, this would try to start a program
        // named "sysinf".
        QTest::newRow("PATH stored without its NUL keeps its last character")
            << kPathKey + "\"PATH\"=hex(1):%TOOLHEX%\r\n"
            << QStringList{tool + "*"} << QStringList{tool} << false;
        // A value with no data is not the same as a missing one. GetKeyValue throws for it, which
        // ends the lookup before the folder is read.
        QTest::newRow("PATH of size 0: the message, the folder not read")
            << kPathKey + "\"PATH\"=hex(1):\r\n" + kFolderKey << QStringList{folderTool + "*"}
            << QStringList{} << true;
        QTest::newRow("folder value not a string: no folder to look in")
            << QByteArray("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools Location]\r\n"
                          "\"MSINFO\"=hex(2):2f,00,00,00\r\n")
            << QStringList{} << QStringList{} << true;
    }
    void startSysInfo() {
        QFETCH(QByteArray, registry);
        QFETCH(QStringList, files);
        QFETCH(QStringList, attempted);
        QFETCH(bool, message);

        AboutFixture f;
        auto starter = std::make_unique<RecordingRealStarter>();
        RecordingRealStarter* programs = starter.get();
        // Replaced before the box is opened and clicked. The services own the starter from here
        // on, and the plain pointer kept above is only for reading what was attempted.
        f.app.services().programs = std::move(starter);
        const QString dir = f.app.scratch(QStringLiteral("sys"));
        const QString tool = dir + QStringLiteral("/tools/sysinfo");
        // Used for the files, the registry text and the expected attempts alike, so a placeholder
        // means the same path in all three.
        auto expand = [&](QString s) {
            s.replace(QStringLiteral("%DIR%"), dir);
            s.replace(QStringLiteral("%LONG1023%"), pathOfLength(dir, 1023));
            s.replace(QStringLiteral("%LONG1024%"), pathOfLength(dir, 1024));
            s.replace(QStringLiteral("%TOOLHEX%"), QString::fromLatin1(utf16Hex(tool)));
            return s;
        };

        for (const QString& entry : files) {
            // The last character is the kind marker and not part of the name. A plain file has no
            // marker, which is why the default branch expands the whole entry again.
            const QString path = expand(entry.chopped(1));
            switch (entry.back().toLatin1()) {
            case '*':
                writeProgram(path);
                break;
            case '/':
                QVERIFY(QDir().mkpath(path));
                break;
            case '|':
                QDir().mkpath(QFileInfo(path).path());
                // The pipe is asked for with execute rights, so its rights alone do not rule it
                // out as a program. mkfifo returns 0 on success.
                QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0700), 0);
                break;
            default:
                f.app.writeFile(expand(entry), "not a program\n");
            }
        }
        // "!" writes 2000 bytes that are no registry text, "-" writes no file, and an empty row
        // still writes a file that holds only the header.
        if (registry == "!")
            f.app.writeFile(f.registryPath(), QByteArray(2000, '\x01'));
        else if (registry != "-")
            f.writeRegistry(expand(QString::fromUtf8(registry)).toUtf8());
        // Guards the helper: a wrong length would move the two limit rows away from 1024 bytes
        // without anyone noticing.
        QCOMPARE(pathOfLength(dir, 1023).size(), 1023);

        frmAbout* box = f.about();
        QTest::mouseClick(box->cmdSysInfo, Qt::LeftButton);

        QStringList expected;
        for (const QString& a : attempted)
            expected << expand(a);
        // Compared before the message, so a failure shows first which path was tried. An empty
        // list means that the starter was never called.
        QCOMPARE(programs->attempted, expected);
        if (message) {
            QCOMPARE(f.app.messageBoxes().shown.size(), std::size_t(1));
            QCOMPARE(f.app.messageBoxes().shown[0].text,
                     QStringLiteral("System Information Is Unavailable At This Time"));
            QCOMPARE(f.app.messageBoxes().shown[0].title, QStringLiteral("Farovane2"));
        } else {
            QVERIFY(f.app.messageBoxes().shown.empty());
            // The program really ran; StartSysInfo did not wait for it.
            QTRY_VERIFY(QFileInfo::exists(expected.value(0) + QStringLiteral(".ran")));
        }
        QVERIFY(box->isVisible());                        // the about box stays open either way
        QCOMPARE(f.registry->openKeys(), std::size_t(0)); // every key opened was closed
    }

    void getKeyValue_data() {
        QTest::addColumn<QByteArray>("value"); // the data of "v" in key A; empty: no such value
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("keyVal"); // KeyVal starts as "before"
        QTest::newRow("string") << QByteArray("\"text\"") << "A" << true << "text";
        // In UTF-8 the bytes c3 a9 are one character, so the result has four characters and not
        // five.
        QTest::newRow("string in the locale's 8-bit text")
            << QByteArray("\"caf\xc3\xa9\"") << "A" << true << QStringLiteral("caf\u00e9");
        QTest::newRow("empty string") << QByteArray("\"\"") << "A" << true << "";
        QTest::newRow("string without NUL") << QByteArray("hex(1):61,00,62,00") << "A" << true << "ab";
        // The data holds "a" and two NULs. One is taken off as the terminator and the other stays,
        // which gives a text of length 2.
        QTest::newRow("string with two NULs drops only the last")
            << QByteArray("hex(1):61,00,00,00,00,00") << "A" << true
            << QString(QStringLiteral("a") + QChar(0));
        // True with KeyVal unchanged: the value was found, but its type is not one that gets
        // copied. A caller that starts with an empty text therefore ends with an empty one.
        QTest::newRow("expandable string leaves KeyVal")
            << QByteArray("hex(2):61,00,00,00") << "A" << true << "before";
        QTest::newRow("number leaves KeyVal") << QByteArray("dword:00000005") << "A" << true << "before";
        QTest::newRow("binary leaves KeyVal") << QByteArray("hex:01,02") << "A" << true << "before";
        QTest::newRow("1023 characters and NUL") << "\"" + QByteArray(1023, 'x') + "\""
                                                 << "A" << true << QString(1023, QLatin1Char('x'));
        // 1023 times "a" and then "b" fill the 1024 bytes with no NUL. The "b" at the end shows
        // that the last character is kept at the limit too.
        QTest::newRow("1024 bytes without NUL taken whole")
            << "hex(1):" + QByteArray("61,00,").repeated(1023) + "62,00"
            << "A" << true << QString(1023, QLatin1Char('a')) + QLatin1Char('b');
        // A failed read empties KeyVal, where an unsupported type leaves it alone. The return
        // value and the text together tell the cases apart.
        QTest::newRow("1025 bytes: false, empty") << "\"" + QByteArray(1024, 'x') + "\""
                                                  << "A" << false << "";
        QTest::newRow("missing value: false, empty") << QByteArray() << "A" << false << "";
        // Key A exists with a value "v", but the row asks for B, so it is the opening of the key
        // that fails.
        QTest::newRow("missing key: false, empty") << QByteArray("\"x\"") << "B" << false << "";
    }
    void getKeyValue() {
        QFETCH(QByteArray, value);
        QFETCH(QString, key);
        QFETCH(bool, result);
        QFETCH(QString, keyVal);
        AboutFixture f;
        f.writeRegistry("[HKEY_LOCAL_MACHINE\\A]\r\n" +
                        (value.isEmpty() ? QByteArray() : "\"v\"=" + value + "\r\n"));
        // Never shown: GetKeyValue needs the services the box was built with, not a loaded window.
        frmAbout box(f.app.services());
        QString KeyVal = QStringLiteral("before");
        QCOMPARE(box.GetKeyValue(platform::HKEY_LOCAL_MACHINE, key, QStringLiteral("v"), KeyVal), result);
        QCOMPARE(KeyVal, keyVal);
        QCOMPARE(f.registry->openKeys(), std::size_t(0));
    }

    void getKeyValueOfSizeZeroIsAnError() {
        AboutFixture f;
        f.writeRegistry("[HKEY_LOCAL_MACHINE\\A]\r\n\"v\"=hex(1):\r\n");
        frmAbout box(f.app.services());
        QString KeyVal = QStringLiteral("before");
        // Passes only if this exception type is thrown. A false result, as for a missing value,
        // would fail the test.
        QVERIFY_THROWS_EXCEPTION(
            std::runtime_error,
            box.GetKeyValue(platform::HKEY_LOCAL_MACHINE, QStringLiteral("A"), QStringLiteral("v"), KeyVal));
        QCOMPARE(f.registry->openKeys(), std::size_t(0)); // closed on the way out all the same
    }

    void lookupAsksForReadRightsOnly() {
        // The machine's keys refuse an open for writing; the lookup must still find the program.
        AboutFixture f;
        f.writeRegistry(kPathKey + "\"PATH\"=\"/opt/sysinfo\"\r\n");
        platform::HKEY key = 0;
        // Shows first that the registry refuses these wider rights for this very key. Without
        // that, the successful lookup below would prove nothing about the rights GetKeyValue asks
        // for.
        QCOMPARE(f.registry->RegOpenKeyExA(platform::HKEY_LOCAL_MACHINE,
                                           "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", 0, 0x2003F, &key),
                 platform::ERROR_ACCESS_DENIED);
        frmAbout box(f.app.services());
        QString path;
        QVERIFY(box.GetKeyValue(platform::HKEY_LOCAL_MACHINE,
                                QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"),
                                QStringLiteral("PATH"), path));
        QCOMPARE(path, QStringLiteral("/opt/sysinfo"));
    }

    // ---- the real program starter ----

    void processStarterRunsTheWholeTextAsTheProgram_data() {
        QTest::addColumn<QString>("commandLine"); // %DIR% the scratch folder
        QTest::addColumn<bool>("starts");
        QTest::newRow("a program") << "%DIR%/bin/tool" << true;
        QTest::newRow("a program with spaces in its path") << "%DIR%/my bin/a tool" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("missing") << "%DIR%/bin/none" << false;
        QTest::newRow("a plain file") << "%DIR%/bin/plain" << false;
        QTest::newRow("a folder") << "%DIR%/bin" << false;
        // The program exists at the path before the space, but the whole text is taken as its
        // name, and there is no file called "tool --version".
        QTest::newRow("no arguments split off") << "%DIR%/bin/tool --version" << false;
    }
    void processStarterRunsTheWholeTextAsTheProgram() {
        QFETCH(QString, commandLine);
        QFETCH(bool, starts);
        TestApp app;
        const QString dir = app.scratch(QStringLiteral("run"));
        writeProgram(dir + QStringLiteral("/bin/tool"));
        writeProgram(dir + QStringLiteral("/my bin/a tool"));
        app.writeFile(dir + QStringLiteral("/bin/plain"), "#!/bin/sh\n"); // not executable
        commandLine.replace(QStringLiteral("%DIR%"), dir);
        platform::ProcessStarter starter;
        if (starts) {
            starter.Shell(commandLine);
            // Shell does not wait for the program, so the marker may appear a little after it
            // returns.
            QTRY_VERIFY(QFileInfo::exists(commandLine + QStringLiteral(".ran")));
        } else {
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, starter.Shell(commandLine));
        }
    }

    // ---- the real message box ----

    void messageBoxHasTextTitleOkOnlyAndNoIcon() {
        // Filled while the message box is open and checked after it has closed.
        QString text, title;
        // Starts with a value other than the expected one, so the check cannot pass unless the
        // icon was really read.
        QMessageBox::Icon icon = QMessageBox::Critical;
        QList<QAbstractButton*> buttons;
        bool seen = false;
        // MsgBox does not return until the box is answered. A timer still fires in the event loop
        // that runs meanwhile, so it can inspect the box and close it.
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, this, [&] {
            // Null until the box is up; the timer then simply tries again 20 milliseconds later.
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            seen = true;
            text = box->text();
            title = box->windowTitle();
            icon = box->icon();
            buttons = box->buttons();
            // Comes last, because the click ends the box and everything must have been read by
            // then.
            box->button(QMessageBox::Ok)->click();
        });
        poll.start();
        platform::QtMessageBoxes boxes;
        boxes.MsgBox(nullptr, QStringLiteral("System Information Is Unavailable At This Time"),
                     QStringLiteral("Farovane2"));
        poll.stop();
        // Without this, a MsgBox that returned without showing a box would be reported only as a
        // wrong text.
        QVERIFY(seen);
        QCOMPARE(text, QStringLiteral("System Information Is Unavailable At This Time"));
        QCOMPARE(title, QStringLiteral("Farovane2"));
        QCOMPARE(icon, QMessageBox::NoIcon);
        // Only the number is used, as the buttons themselves went with the box. The click on Ok
        // above worked, so the single button is that one.
        QCOMPARE(buttons.size(), 1);
    }
};

// Widgets and the real message box need the QApplication that this main() creates.
QTEST_MAIN(TestSystemInfo)
#include "test_system_info.moc"
