/*
 * Checks INI-style settings on real files in a temporary folder, from the profile calls down to
 * the atomic writer and up to the per-user store. Profile reads go mostly through readInto, which
 * fences the buffer, and the tables spell out the expected bytes with their NULs. Profile writes
 * pass through a scripted writer that can be told to fail and counts its calls, so a test can also
 * prove that nothing was written. The init function gives each test row a new folder and resets
 * that writer. The later tests run the real writer under tight limits, permissions, links and
 * special files.
 */
#include "atomic_file.h"
#include "profile.h"
#include "scripted_file_writer.h"
#include "user_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <memory>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Text with NULs in it, taken to its full length.
template <std::size_t N> QByteArray raw(const char (&s)[N]) {
    // N counts the NUL the compiler adds, and only that one is dropped. raw("200\0") has N = 5 and
    // gives the four bytes 2, 0, 0, NUL, while a plain conversion from a literal would stop at the
    // first NUL.
    return QByteArray(s, N - 1);
}

// The tables tell null from empty: a null array stands for a null argument, such as "delete this
// key", and an empty one for empty text. constData() alone would lose this, since it gives a
// pointer to an empty string for a null array.
const char* cstr(const QByteArray& b) {
    return b.isNull() ? nullptr : b.constData();
}

// The length is passed along, so NULs inside the bytes survive.
std::string stdString(const QByteArray& b) {
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

// A file that cannot be opened gives an empty result, the same as an empty file when compared.
// Tests that care about the difference check for existence as well.
QByteArray readBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// A failed check here marks the test as failed but returns only from this helper; the calling test
// goes on.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Hidden and System are included so that leftover temporary files with a dot name, pipes and
// dangling links show up too. The sorting by name lets callers compare with a fixed list.
QStringList entriesOf(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// Permission bits with setuid, setgid and sticky. Links are followed, and 0 stands for a path that
// cannot be examined.
unsigned modeOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

// Every file descriptor taken, so no file can be opened until it goes away.
class NoFreeFileDescriptors {
  public:
    NoFreeFileDescriptors() {
        ::getrlimit(RLIMIT_NOFILE, &m_old);
        rlimit low = m_old;
        // Only the soft limit is lowered. The hard one stays, so that the destructor may raise the
        // soft limit again without privileges. The small number also keeps the loop below short.
        low.rlim_cur = 64;
        ::setrlimit(RLIMIT_NOFILE, &low);
        for (;;) {
            const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            // The failing open is what ends the loop: it shows that the process has no descriptor
            // left. Those open before count against the limit too, so fewer than 64 are taken
            // here.
            if (fd < 0)
                break;
            m_taken.push_back(fd);
        }
    }
    // Gives the descriptors back. Until then opening any file fails, in the test's own helpers as
    // well, so an object of this class must be gone before results are read.
    ~NoFreeFileDescriptors() {
        for (int fd : m_taken)
            ::close(fd);
        ::setrlimit(RLIMIT_NOFILE, &m_old);
    }

  private:
    rlimit m_old{};
    std::vector<int> m_taken;
};

// Files may not grow beyond `bytes`, as on a disk that is full.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        // Without this the system would kill the process with SIGXFSZ at the first write over the
        // limit. With the signal ignored the write fails with an error, as the code under test
        // should see it. It has to come before the limit is set.
        m_oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit low = m_old;
        // The soft limit alone changes, so the destructor can restore it.
        low.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &low);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        // Comes after the limit is lifted, so that no write can meet the limit while the signal
        // has its old, deadly action.
        std::signal(SIGXFSZ, m_oldSignal);
    }

  private:
    rlimit m_old{};
    // The handler that was in place before, as std::signal returned it.
    void (*m_oldSignal)(int) = nullptr;
};

} // namespace

// Members above the slots section are helpers; in the section, Qt Test runs each function as a
// test, apart from init and the functions ending in _data, which fill the tables. Tests do not
// depend on each other's files, because the folder is new each time.
class TestProfile : public QObject {
    Q_OBJECT

    QString iniPath() const { return m_dir->path() + QStringLiteral("/farovane.ini"); }

    // Reads through the profile function with a buffer fenced on both sides, and fails the test
    // when a byte outside the given size was touched.
    unsigned long readInto(QByteArray& out, const char* section, const char* key, const char* defaultText,
                           unsigned long size, const QString& file) {
        constexpr int fence = 32;
        // The caller's area lies between two fences. For a size of 4 the array has 68 bytes: 0 to
        // 31 fence, 32 to 35 buffer, 36 to 67 fence. All of it starts as 0x7f, so untouched bytes
        // can be recognised.
        QByteArray buffer(static_cast<int>(size) + 2 * fence, '\x7f');
        const QByteArray path = QFile::encodeName(file);
        const unsigned long n = m_profile.GetPrivateProfileStringA(
            section, key, defaultText, buffer.data() + fence, size, path.constData());
        for (int i = 0; i < fence; ++i) {
            // One step checks a byte from each end, so that 32 steps cover both fences.
            if (buffer[i] != '\x7f' || buffer[buffer.size() - 1 - i] != '\x7f') {
                qWarning("byte written outside the buffer");
                // The warning alone fails no test. This text replaces the result so that a
                // comparison with the expected bytes fails.
                out = "<overrun>";
                return n;
            }
        }
        // Returns the whole area, not just the n bytes reported, so that callers can check the
        // closing NULs behind the text.
        out = buffer.mid(fence, static_cast<int>(size));
        return n;
    }

    // Reads at most 4095 bytes, as one of the 4096 is the closing NUL. A missing key and an empty
    // value both come back empty, because the default is empty.
    QByteArray valueOf(const char* section, const char* key) {
        QByteArray out;
        const unsigned long n = readInto(out, section, key, "", 4096, iniPath());
        return out.left(static_cast<int>(n));
    }

    // A pointer, so that init can put a new folder in its place; the old one is then deleted with
    // its contents.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Must be declared before m_profile, which is constructed with it. Members are constructed in
    // the order of their declaration.
    ScriptedFileWriter m_writer;
    platform::Profile m_profile{m_writer};

  private slots:
    // Qt Test calls this before each test function and, where there is a table, before each row.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // The writer lives as long as the test object, so without this reset a failure switched on
        // by one test, or its count of calls, would reach the next.
        m_writer.fail = false;
        m_writer.calls = 0;
    }

    // --- reading one value ---

    void readsValue_data() {
        QTest::addColumn<QByteArray>("file"); // null: no file
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("defaultText"); // null: no default given
        QTest::addColumn<int>("size");
        QTest::addColumn<QByteArray>("expected"); // what the buffer starts with, NUL included
        QTest::addColumn<int>("result");

        const QByteArray s = "SETTINGS";
        const QByteArray k = "translucentvalue";
        const QByteArray plain = "[SETTINGS]\r\ntranslucent=1\r\ntranslucentvalue=200\r\n";
        // The parameter types matter: a string literal streamed straight into a row would be
        // stored as a QString and not fit its QByteArray column. Literals converted here end at
        // their first NUL, which is why expected texts go through raw.
        auto row = [&](const char* name, const QByteArray& file, const QByteArray& sec, const QByteArray& key,
                       const QByteArray& def, int size, const QByteArray& expected, int result) {
            QTest::newRow(name) << file << sec << key << def << size << expected << result;
        };

        // The result counts the text without its closing NUL, while the expected bytes include it:
        // 3 for the four bytes of "200" and NUL.
        row("value", plain, s, k, "", 256, raw("200\0"), 3);
        row("other key of the section", plain, s, "translucent", "", 256, raw("1\0"), 1);
        row("section name in other case", plain, "settings", k, "", 256, raw("200\0"), 3);
        row("key name in other case", plain, s, "TranslucentValue", "", 256, raw("200\0"), 3);
        row("names in the file in other case", "[Settings]\nTRANSLUCENTVALUE=7\n", s, k, "", 256, raw("7\0"),
            1);
        row("blanks and tabs around = and value", "[SETTINGS]\n \t translucentvalue \t=\t  200 \t\n", s, k,
            "", 256, raw("200\0"), 3);
        row("blanks inside the value kept", "[SETTINGS]\ntranslucentvalue = 2 0 0 \n", s, k, "", 256,
            raw("2 0 0\0"), 5);
        row("blanks around the names asked for", plain, " SETTINGS\t", " translucentvalue ", "", 256,
            raw("200\0"), 3);
        row("blanks inside the brackets", "[ SETTINGS ]\ntranslucentvalue=5\n", s, k, "", 256, raw("5\0"), 1);
        row("text after the closing bracket", "[SETTINGS] ; ours\ntranslucentvalue=5\n", s, k, "", 256,
            raw("5\0"), 1);
        // Blanks outside the quotes go first, then one matching pair of quotes; what was inside
        // stays as it is. So the quoted text keeps its blanks and has 5 characters.
        row("double quotes taken off", "[SETTINGS]\ntranslucentvalue=\" 200 \"\n", s, k, "", 256,
            raw(" 200 \0"), 5);
        row("single quotes taken off", "[SETTINGS]\ntranslucentvalue='200'\n", s, k, "", 256, raw("200\0"),
            3);
        row("quotes outside the blanks", "[SETTINGS]\ntranslucentvalue=  \"200\"  \n", s, k, "", 256,
            raw("200\0"), 3);
        // The default here is "x", so the 0 shows that a quoted empty value counts as found.
        row("two quotes are empty text", "[SETTINGS]\ntranslucentvalue=\"\"\n", s, k, "x", 256, raw("\0"), 0);
        row("quotes that do not match stay", "[SETTINGS]\ntranslucentvalue=\"200'\n", s, k, "", 256,
            raw("\"200'\0"), 5);
        // A pair needs two characters. The same quote must not serve as both opening and closing
        // one.
        row("one quote alone stays", "[SETTINGS]\ntranslucentvalue=\"\n", s, k, "", 256, raw("\"\0"), 1);
        row("quote only at the start stays", "[SETTINGS]\ntranslucentvalue=\"200\n", s, k, "", 256,
            raw("\"200\0"), 4);
        row("= inside the value", "[SETTINGS]\ntranslucentvalue=a=b\n", s, k, "", 256, raw("a=b\0"), 3);
        row("semicolon inside the value", "[SETTINGS]\ntranslucentvalue=200 ; max\n", s, k, "", 256,
            raw("200 ; max\0"), 9);
        // A key that is present with nothing after the = counts as found, so the default is not
        // used.
        row("empty value is not the default", "[SETTINGS]\ntranslucentvalue=\n", s, k, "def", 256, raw("\0"),
            0);
        row("LF line endings", "[SETTINGS]\ntranslucent=1\ntranslucentvalue=200\n", s, k, "", 256,
            raw("200\0"), 3);
        row("CR line endings", "[SETTINGS]\rtranslucent=1\rtranslucentvalue=200\r", s, k, "", 256,
            raw("200\0"), 3);
        row("mixed line endings", "[OTHER]\rtranslucentvalue=1\n[SETTINGS]\r\ntranslucentvalue=200\r", s, k,
            "", 256, raw("200\0"), 3);
        row("no line ending at the end", "[SETTINGS]\ntranslucentvalue=200", s, k, "", 256, raw("200\0"), 3);
        row("byte order mark before the section", "\xEF\xBB\xBF[SETTINGS]\r\ntranslucentvalue=200\r\n", s, k,
            "", 256, raw("200\0"), 3);
        // Asks with an empty section name. Lines before the first header belong to no section, and
        // an empty name does not reach them either.
        row("byte order mark is no part of a name", "\xEF\xBB\xBFtranslucentvalue=1\n[SETTINGS]\n", "", k,
            "d", 256, raw("d\0"), 1);
        row("comment line is no key", "[SETTINGS]\n;translucentvalue=1\n  ; translucentvalue=2\n", s, k, "d",
            256, raw("d\0"), 1);
        row("comment before the key", "[SETTINGS]\n; level\ntranslucentvalue=200\n", s, k, "", 256,
            raw("200\0"), 3);
        row("key of another section", "[OTHER]\ntranslucentvalue=1\n[SETTINGS]\n", s, k, "d", 256, raw("d\0"),
            1);
        row("key before any section", "translucentvalue=1\n[SETTINGS]\n", s, k, "d", 256, raw("d\0"), 1);
        row("first of two equal keys", "[SETTINGS]\ntranslucentvalue=1\nTranslucentValue=2\n", s, k, "", 256,
            raw("1\0"), 1);
        // The parts of a section given twice are searched like one section, with names compared
        // without regard to case.
        row("section given twice", "[SETTINGS]\na=1\n[OTHER]\nb=2\n[settings]\ntranslucentvalue=3\n", s, k,
            "", 256, raw("3\0"), 1);
        // The broken header starts nothing, so SETTINGS is still the current section and the key
        // after it belongs there.
        row("unclosed bracket is no section", "[SETTINGS]\n[OTHER\ntranslucentvalue=4\n", s, k, "", 256,
            raw("4\0"), 1);
        row("line without = is no key", "[SETTINGS]\ntranslucentvalue\ntranslucentvalue=5\n", s, k, "", 256,
            raw("5\0"), 1);
        row("line with an empty name is no key", "[SETTINGS]\n=1\n", s, "", "d", 256, raw("d\0"), 1);
        // The line is the key a with the value b=c, so a key asked for as "a=b" cannot be found.
        row("name is the text before the first =", "[SETTINGS]\na=b=c\n", s, "a=b", "d", 256, raw("d\0"), 1);
        row("key name with blanks inside", "[SETTINGS]\nShow Tips at Startup = 1\n", s,
            "show tips at startup", "", 256, raw("1\0"), 1);
        row("bytes beyond ASCII", "[SETTINGS]\ntranslucentvalue=\x01\xff\xe9\n", s, k, "", 256,
            raw("\x01\xff\xe9\0"), 3);
        // The literal is split in two because \0 followed directly by the digit 0 would be read as
        // one octal escape, and the digit would be lost. The value has three bytes, and the NUL in
        // the middle does not end it.
        row("NUL inside the value",
            raw("[SETTINGS]\ntranslucentvalue=2\0"
                "0\n"),
            s, k, "", 256,
            raw("2\0"
                "0\0"),
            3);
        // The bytes C9 and E9 are the upper and lower case of one letter in Latin-1. Only ASCII
        // letters are matched without regard to case, so the section is not found.
        row("letters beyond ASCII match only themselves", "[S\xc9TTINGS]\ntranslucentvalue=1\n",
            "s\xe9ttings", k, "d", 256, raw("d\0"), 1);

        // A null array means that no file is made. The empty literal two rows further on is not
        // null and makes an empty file.
        row("no file", QByteArray(), s, k, "", 256, raw("\0"), 0);
        row("no file gives the default", QByteArray(), s, k, "def", 256, raw("def\0"), 3);
        row("empty file", "", s, k, "def", 256, raw("def\0"), 3);
        row("no such section", plain, "OTHER", k, "def", 256, raw("def\0"), 3);
        row("no such key", plain, s, "locationx", "def", 256, raw("def\0"), 3);
        row("no default given", plain, s, "locationx", QByteArray(), 256, raw("\0"), 0);
        // Blanks and tabs at the end of the default are dropped, those inside are kept: 4
        // characters remain.
        row("trailing blanks of the default dropped", plain, s, "locationx", "de f  \t", 256, raw("de f\0"),
            4);

        // A buffer of n bytes holds n - 1 characters and the NUL. With 3 bytes "200" becomes "20",
        // and the result is 2, the count of what was stored and not of the full value.
        row("value cut to the buffer", plain, s, k, "", 3, raw("20\0"), 2);
        row("value exactly fills the buffer", plain, s, k, "", 4, raw("200\0"), 3);
        row("buffer of one", plain, s, k, "", 1, raw("\0"), 0);
        row("default cut to the buffer", plain, s, "locationx", "default", 4, raw("def\0"), 3);
    }
    void readsValue() {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, section);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, defaultText);
        QFETCH(int, size);
        QFETCH(QByteArray, expected);
        QFETCH(int, result);
        // Only a null column skips the file; an empty one still creates it.
        if (!file.isNull())
            writeBytes(iniPath(), file);
        QByteArray out;
        const unsigned long n = readInto(out, section.constData(), key.constData(), cstr(defaultText),
                                         static_cast<unsigned long>(size), iniPath());
        // Compares as many bytes as the row gives, which takes in the closing NUL.
        QCOMPARE(out.left(expected.size()), expected);
        QCOMPARE(n, static_cast<unsigned long>(result));
        // Reading never makes or changes the file.
        QCOMPARE(QFileInfo::exists(iniPath()), !file.isNull());
        if (!file.isNull())
            QCOMPARE(readBytes(iniPath()), file);
        // Reading must not go through the writer at all, not even to store the same bytes.
        QCOMPARE(m_writer.calls, 0);
    }

    // With a size of 0 there is no room even for the closing NUL, so the byte at the address must
    // stay as it was. A null buffer must not be written to whatever size comes with it.
    void readsNothingIntoNoBuffer() {
        writeBytes(iniPath(), "[S]\nk=v\n");
        const QByteArray path = QFile::encodeName(iniPath());
        char guard = 'x';
        QCOMPARE(m_profile.GetPrivateProfileStringA("S", "k", "", &guard, 0, path.constData()), 0ul);
        QCOMPARE(guard, 'x');
        QCOMPARE(m_profile.GetPrivateProfileStringA("S", "k", "", nullptr, 10, path.constData()), 0ul);
    }

    // A folder, an empty path and a null path are all treated like a file that is not there: the
    // default is given.
    void readsDefaultWhenFileIsNoFile() {
        QByteArray out;
        QCOMPARE(readInto(out, "S", "k", "def", 16, m_dir->path()), 3ul);
        QCOMPARE(out.left(4), raw("def\0"));
        QCOMPARE(readInto(out, "S", "k", "def", 16, QString()), 3ul); // empty path
        // The array still has the 16 bytes that the last readInto left in it, as many as the size
        // passed here.
        QCOMPARE(m_profile.GetPrivateProfileStringA("S", "k", "def", out.data(), 16, nullptr), 3ul);
    }

    // --- reading the names of keys and sections ---

    void readsNames_data() {
        QTest::addColumn<QByteArray>("file");    // null: no file
        QTest::addColumn<QByteArray>("section"); // null: the section names
        QTest::addColumn<int>("size");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<int>("result");

        const QByteArray two = "[SETTINGS]\r\ntranslucent=1\r\ntranslucentvalue=200\r\n";
        // A NUL follows each name, and one more closes the list. The result leaves out only that
        // last one: 11 + 1 for the first name and 16 + 1 for the second make 29.
        QTest::newRow("keys of the section")
            << two << QByteArray("SETTINGS") << 256 << raw("translucent\0translucentvalue\0\0") << 29;
        QTest::newRow("section in other case")
            << two << QByteArray("settings") << 256 << raw("translucent\0translucentvalue\0\0") << 29;
        QTest::newRow("names as the file spells them, blanks trimmed")
            << QByteArray("[S]\n  Show Tips  = 1\nB=2\n") << QByteArray("S") << 256 << raw("Show Tips\0B\0\0")
            << 12;
        // Names that differ only in case count as one and are listed in their first spelling. The
        // second part of the section adds b, so the list is a and b.
        QTest::newRow("a name given twice listed once")
            << QByteArray("[S]\na=1\nA=2\n[S]\nb=3\na=4\n") << QByteArray("S") << 256 << raw("a\0b\0\0") << 4;
        QTest::newRow("comments and foreign lines left out")
            << QByteArray("[S]\n;c=1\nno key\n=x\na=1\n[T]\nt=1\n") << QByteArray("S") << 256 << raw("a\0\0")
            << 2;
        // Two names and the closing NUL take exactly 6 bytes. Nothing is cut, and the result is 5,
        // one less than the size.
        QTest::newRow("list exactly fills the buffer")
            << QByteArray("[S]\nab=1\nc=2\n") << QByteArray("S") << 6 << raw("ab\0c\0\0") << 5;
        // The last name is cut so that two NULs still fit: 6 bytes leave 4 for "ab", NUL and "c".
        // The buffer looks the same as in the row before, and only the result, 4 instead of 5,
        // tells that the list was cut.
        QTest::newRow("last name cut, two NULs close the buffer")
            << QByteArray("[S]\nab=1\ncde=2\n") << QByteArray("S") << 6 << raw("ab\0c\0\0") << 4;
        QTest::newRow("first name cut")
            << QByteArray("[S]\nabcdef=1\n") << QByteArray("S") << 4 << raw("ab\0\0") << 2;
        // Two bytes have room for the two closing NULs only, and one byte for a single NUL; the
        // result is 0 in both cases.
        QTest::newRow("buffer of two")
            << QByteArray("[S]\nabcdef=1\n") << QByteArray("S") << 2 << raw("\0\0") << 0;
        QTest::newRow("buffer of one")
            << QByteArray("[S]\nabcdef=1\n") << QByteArray("S") << 1 << raw("\0") << 0;
        QTest::newRow("section without keys")
            << QByteArray("[S]\n[T]\nt=1\n") << QByteArray("S") << 256 << raw("\0\0") << 0;
        QTest::newRow("no such section") << two << QByteArray("OTHER") << 256 << raw("\0\0") << 0;
        QTest::newRow("no file") << QByteArray() << QByteArray("SETTINGS") << 256 << raw("\0\0") << 0;

        // Asks for section names with a null section. [a] repeats A, the line with ; is a comment
        // and [D is not closed, which leaves A and B, without the byte order mark and the blanks
        // in the brackets.
        QTest::newRow("section names") << QByteArray("\xEF\xBB\xBF[A]\nx=1\n[ B ]\n[a]\n;[C]\n[D\n")
                                       << QByteArray() << 256 << raw("A\0B\0\0") << 4;
        // 9 bytes hold "Alpha" with its NUL, one letter of "Beta" and two NULs. The result is 9 -
        // 2 = 7.
        QTest::newRow("section names cut")
            << QByteArray("[Alpha]\n[Beta]\n") << QByteArray() << 9 << raw("Alpha\0B\0\0") << 7;
        QTest::newRow("section names, no file") << QByteArray() << QByteArray() << 256 << raw("\0\0") << 0;
    }
    void readsNames() {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, section);
        QFETCH(int, size);
        QFETCH(QByteArray, expected);
        QFETCH(int, result);
        if (!file.isNull())
            writeBytes(iniPath(), file);
        QByteArray out;
        // The null key asks for the list instead of a value. The default has no part in it: no row
        // expects "ignored" in the buffer, not even when there is nothing to list.
        const unsigned long n =
            readInto(out, cstr(section), nullptr, "ignored", static_cast<unsigned long>(size), iniPath());
        QCOMPARE(out.left(expected.size()), expected);
        QCOMPARE(n, static_cast<unsigned long>(result));
    }

    // --- writing ---

    void writes_data() {
        QTest::addColumn<QByteArray>("before"); // null: no file
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QByteArray>("key");   // null: delete the section
        QTest::addColumn<QByteArray>("value"); // null: delete the key
        QTest::addColumn<QByteArray>("after"); // null: still no file

        const QByteArray s = "SETTINGS";
        // As in readsValue_data, the typed parameters turn literals into the QByteArray columns.
        // Null and empty arrays mean different things in this table.
        auto row = [](const char* name, const QByteArray& before, const QByteArray& section,
                      const QByteArray& key, const QByteArray& value, const QByteArray& after) {
            QTest::newRow(name) << before << section << key << value << after;
        };

        // A new file gets LF line endings, as there is no line to take another ending from.
        row("new file", QByteArray(), s, "notitleheight", "573", "[SETTINGS]\nnotitleheight=573\n");
        row("empty file", "", s, "k", "1", "[SETTINGS]\nk=1\n");
        row("file of only a byte order mark", "\xEF\xBB\xBF", s, "k", "1", "\xEF\xBB\xBF[SETTINGS]\nk=1\n");

        // Only the characters of the value change. The blanks around them, the comment, the CR LF
        // and LF endings and the equal key of the other section stay byte for byte.
        row("value replaced in place, spacing and line endings kept",
            "; ours\r\n[SETTINGS]\r\n  k \t= 1  \r\nz=9\n[OTHER]\r\nk=1\r\n", s, "k", "573",
            "; ours\r\n[SETTINGS]\r\n  k \t= 573  \r\nz=9\n[OTHER]\r\nk=1\r\n");
        row("key matched in other case keeps its spelling", "[settings]\nNoTitleHeight=1\n", s,
            "notitleheight", "2", "[settings]\nNoTitleHeight=2\n");
        row("longer value", "[SETTINGS]\nk=1\nm=2\n", s, "k", "-12345", "[SETTINGS]\nk=-12345\nm=2\n");
        row("shorter value", "[SETTINGS]\nk=12345\nm=2\n", s, "k", "7", "[SETTINGS]\nk=7\nm=2\n");
        row("empty old value", "[SETTINGS]\nk=\nm=2\n", s, "k", "7", "[SETTINGS]\nk=7\nm=2\n");
        // The blanks all count as space before the value, so the new value goes after them.
        row("old value of blanks only", "[SETTINGS]\nk =   \nm=2\n", s, "k", "7",
            "[SETTINGS]\nk =   7\nm=2\n");
        // The quotes belong to the old value and are replaced with it; the blank after them stays.
        row("quoted old value", "[SETTINGS]\nk = \"1\" \n", s, "k", "7", "[SETTINGS]\nk = 7 \n");
        row("value on the last line without line ending", "[SETTINGS]\r\nk=1", s, "k", "2",
            "[SETTINGS]\r\nk=2");
        // The first key is the one a read finds, so changing it is enough for the new value to be
        // read back.
        row("only the first of two equal keys", "[SETTINGS]\nk=1\nK=2\n", s, "k", "3",
            "[SETTINGS]\nk=3\nK=2\n");
        row("key in the second part of a section given twice", "[SETTINGS]\na=1\n[X]\n[SETTINGS]\nk=1\n", s,
            "k", "2", "[SETTINGS]\na=1\n[X]\n[SETTINGS]\nk=2\n");
        row("byte order mark kept", "\xEF\xBB\xBF[SETTINGS]\nk=1\n", s, "k", "2",
            "\xEF\xBB\xBF[SETTINGS]\nk=2\n");
        // Lines before the first header are in no section, so the k there is not the one asked
        // for.
        row("comment and keys before any section untouched", "k=1\n;k=1\n[SETTINGS]\nk=1\n", s, "k", "2",
            "k=1\n;k=1\n[SETTINGS]\nk=2\n");
        row("foreign lines and bytes untouched",
            raw("\x01\xff junk\0\n[SETTINGS]\n[bad\nk=1\n  odd line  \n"), s, "k", "2",
            raw("\x01\xff junk\0\n[SETTINGS]\n[bad\nk=2\n  odd line  \n"));

        // The new line goes right after the last key and not to the end of the section, so that
        // the blank line still separates the two sections.
        row("key added after the last key of its section", "[SETTINGS]\nx=1\n\n[OTHER]\ny=2\n", s, "k", "3",
            "[SETTINGS]\nx=1\nk=3\n\n[OTHER]\ny=2\n");
        row("key added before a comment that leads the next section", "[SETTINGS]\nx=1\n; next\n[OTHER]\n", s,
            "k", "3", "[SETTINGS]\nx=1\nk=3\n; next\n[OTHER]\n");
        row("key added to a section without keys", "[SETTINGS]\r\n[OTHER]\r\n", s, "k", "3",
            "[SETTINGS]\r\nk=3\r\n[OTHER]\r\n");
        row("key added in the file's line ending", "[SETTINGS]\r\nx=1\r\n", s, "k", "3",
            "[SETTINGS]\r\nx=1\r\nk=3\r\n");
        row("key added in CR line ending", "[SETTINGS]\rx=1\r", s, "k", "3", "[SETTINGS]\rx=1\rk=3\r");
        // Mixed line endings: the new line ends as the line before it, so a CR first in the file
        // cannot join the new line's end with the blank line after it into one CR LF.
        row("key added before a blank line in a file of mixed line endings",
            "[a]\rk=1\r[SETTINGS]\nx=1\n\n[OTHER]\n", s, "k", "3",
            "[a]\rk=1\r[SETTINGS]\nx=1\nk=3\n\n[OTHER]\n");
        row("key added in the line ending of the line before it", "[A]\r\n[SETTINGS]\nx=1\n[B]\r", s, "k",
            "3", "[A]\r\n[SETTINGS]\nx=1\nk=3\n[B]\r");
        // The last line first gets the ending it lacks, or the new key would be joined to its
        // value. The ending is that of the line before, CR LF.
        row("key added after a last line without line ending", "[SETTINGS]\r\nx=1", s, "k", "3",
            "[SETTINGS]\r\nx=1\r\nk=3\r\n");
        // There is no line ending anywhere in this file to copy, so LF is used.
        row("key added after a header without line ending", "[SETTINGS]", s, "k", "3", "[SETTINGS]\nk=3\n");
        // A new key goes into the first part of the section, while a key that exists already is
        // changed where it stands.
        row("key added to the first part of a section given twice", "[SETTINGS]\na=1\n[X]\n[SETTINGS]\nb=1\n",
            s, "k", "3", "[SETTINGS]\na=1\nk=3\n[X]\n[SETTINGS]\nb=1\n");
        row("section matched in other case", "[Settings]\nx=1\n", s, "k", "3", "[Settings]\nx=1\nk=3\n");

        row("section added at the end", "[OTHER]\r\ny=2\r\n", s, "k", "3",
            "[OTHER]\r\ny=2\r\n[SETTINGS]\r\nk=3\r\n");
        row("section added after a last line without line ending", "[OTHER]\ny=2", s, "k", "3",
            "[OTHER]\ny=2\n[SETTINGS]\nk=3\n");
        row("section added after trailing blank lines", "[OTHER]\n\n\n", s, "k", "3",
            "[OTHER]\n\n\n[SETTINGS]\nk=3\n");
        row("section added in CR line ending", "; c\r", s, "k", "3", "; c\r[SETTINGS]\rk=3\r");
        // The broken header and the key under it are left alone, and a proper section is added at
        // the end.
        row("unclosed bracket is no section", "[SETTINGS\nk=1\n", s, "k", "3",
            "[SETTINGS\nk=1\n[SETTINGS]\nk=3\n");
        row("blanks around names asked for are not written", QByteArray(), " SETTINGS ", " k ", "1",
            "[SETTINGS]\nk=1\n");

        // A read drops blanks at the ends of a value, so the value needs quotes to come back with
        // them.
        row("value with blanks at its ends is quoted", QByteArray(), s, "k", " a b ",
            "[SETTINGS]\nk=\" a b \"\n");
        // A read would take off the value's own quotes, so another pair is put around them. A
        // quote at one end only is never taken off, and the next row expects such a value as it
        // is.
        row("value that looks quoted is quoted", QByteArray(), s, "k", "'x'", "[SETTINGS]\nk=\"'x'\"\n");
        row("value with a quote at one end is not", QByteArray(), s, "k", "\"x", "[SETTINGS]\nk=\"x\n");
        row("empty value", "[SETTINGS]\nk=1\n", s, "k", "", "[SETTINGS]\nk=\n");

        // All equal keys go, in whatever case. If only the first were deleted, the next one would
        // be found by a read and the key would seem to be still there.
        row("key deleted", "[SETTINGS]\r\na=1\r\nk=2\r\nK = 3\r\nb=4\r\n[X]\r\nk=5\r\n", s, "k", QByteArray(),
            "[SETTINGS]\r\na=1\r\nb=4\r\n[X]\r\nk=5\r\n");
        row("key deleted from every part of the section", "[SETTINGS]\nk=1\n[X]\n[settings]\nk=2\n", s, "k",
            QByteArray(), "[SETTINGS]\n[X]\n[settings]\n");
        // Nothing is deleted, so the last line does not gain a line ending either.
        row("deleting a missing key leaves the file", "[SETTINGS]\na=1", s, "k", QByteArray(),
            "[SETTINGS]\na=1");
        row("deleting with no file makes none", QByteArray(), s, "k", QByteArray(), QByteArray());
        // A section reaches from its header to the next one, with the comments and blank lines
        // between them. Both parts go, but the comment before the first header stays.
        row("section deleted with its lines",
            "\xEF\xBB\xBF;top\n[SETTINGS]\na=1\n; c\n\n[X]\nb=2\n[settings]\nc=3\n", s, QByteArray(),
            QByteArray(), "\xEF\xBB\xBF;top\n[X]\nb=2\n");
        // The null key alone decides that the section is deleted, even though a value is given.
        row("section deleted, value ignored", "[X]\n[SETTINGS]\na=1\n", s, QByteArray(), "1", "[X]\n");
        row("deleting a section with no file makes none", QByteArray(), s, QByteArray(), QByteArray(),
            QByteArray());
    }
    void writes() {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, section);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, after);
        if (!before.isNull())
            writeBytes(iniPath(), before);
        const QByteArray path = QFile::encodeName(iniPath());
        // The section always gets a pointer to text, but key and value go through cstr, because
        // null means deletion for them.
        QVERIFY(m_profile.WritePrivateProfileStringA(section.constData(), cstr(key), cstr(value),
                                                     path.constData()));
        QCOMPARE(QFileInfo::exists(iniPath()), !after.isNull());
        QCOMPARE(readBytes(iniPath()), after);
        // What was written reads back unchanged; what was deleted reads as missing.
        if (!key.isNull()) {
            // A deleted key must give the default, which could not be told from an empty value if
            // the default were empty.
            QByteArray out;
            const unsigned long n =
                readInto(out, section.constData(), key.constData(), "<missing>", 256, iniPath());
            QCOMPARE(out.left(static_cast<int>(n)), value.isNull() ? QByteArray("<missing>") : value);
        } else {
            QByteArray out;
            // A deleted section has no key names left, so the list is empty.
            QCOMPARE(readInto(out, section.constData(), nullptr, "", 256, iniPath()), 0ul);
        }
        // Looks at the whole folder, so a temporary file left behind would fail the test as well.
        QCOMPARE(entriesOf(m_dir->path()), after.isNull() ? QStringList() : QStringList{"farovane.ini"});
    }

    // Setting a value the file already has must succeed without a write. The second value shows
    // that the count does go up when there is a change, once per call.
    void writingTheSameValueLeavesTheFileAlone() {
        writeBytes(iniPath(), "[SETTINGS]\nk=1\n");
        QVERIFY(m_profile.WritePrivateProfileStringA("SETTINGS", "k", "1", QFile::encodeName(iniPath())));
        QCOMPARE(m_writer.calls, 0);
        QVERIFY(m_profile.WritePrivateProfileStringA("SETTINGS", "k", "2", QFile::encodeName(iniPath())));
        QCOMPARE(m_writer.calls, 1);
        QCOMPARE(m_writer.lastPath, stdString(QFile::encodeName(iniPath())));
    }

    void valuesRoundTrip_data() {
        QTest::addColumn<QByteArray>("value");
        // Values that look like INI syntax, quotes or blanks, which are the ones a careless writer
        // would not get back.
        const std::pair<const char*, const char*> values[] = {
            {"zero", "0"},
            {"negative", "-1"},
            {"number", "573"},
            {"empty", ""},
            {"one blank", " "},
            {"blanks at the ends", "  two blanks  "},
            {"leading tab", "\ttab"},
            {"one double quote", "\""},
            {"two single quotes", "''"},
            {"two double quotes", "\"\""},
            {"quoted", "\"a\""},
            {"quote at the start", "'a"},
            {"quote at the end", "a'"},
            {"=", "a=b"},
            {"like a comment", "; not a comment"},
            {"like a section", "[not a section]"},
            {"bytes beyond ASCII", "\x01\xff\xfe"},
            {"byte order mark", "\xEF\xBB\xBF"},
        };
        // Converted explicitly, since a plain literal would end up in the table as a QString.
        for (const auto& [name, v] : values)
            QTest::newRow(name) << QByteArray(v);
        // Longer than valueOf can read in one go, so the tests compare only the first 4095 bytes.
        QTest::newRow("long") << QByteArray(100000, 'x');
    }
    void valuesRoundTrip() {
        QFETCH(QByteArray, value);
        writeBytes(iniPath(), "[SETTINGS]\nbefore=1\nk=old\nafter=2\n");
        // The key stands between two others, so that a value which breaks its line or starts a
        // section would show in the neighbours.
        QVERIFY(m_profile.WritePrivateProfileStringA("SETTINGS", "k", value.constData(),
                                                     QFile::encodeName(iniPath()).constData()));
        QCOMPARE(valueOf("SETTINGS", "k"), value.left(4095));
        QCOMPARE(valueOf("SETTINGS", "before"), QByteArray("1"));
        QCOMPARE(valueOf("SETTINGS", "after"), QByteArray("2"));
        // A new key goes through the same path.
        QVERIFY(m_profile.WritePrivateProfileStringA("NEW", "n", value.constData(),
                                                     QFile::encodeName(iniPath()).constData()));
        QCOMPARE(valueOf("NEW", "n"), value.left(4095));
    }

    // Names and values that could not be read back as written are refused, and nothing is written.
    void refusesWhatCannotBeReadBack_data() {
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("no section") << QByteArray() << QByteArray("k") << QByteArray("1")
                                    << QByteArray("f.ini");
        // Blanks around a name are dropped, so this name is empty in the end.
        QTest::newRow("empty section")
            << QByteArray(" ") << QByteArray("k") << QByteArray("1") << QByteArray("f.ini");
        // The header would end at the first bracket and be read as section a.
        QTest::newRow("] in section")
            << QByteArray("a]b") << QByteArray("k") << QByteArray("1") << QByteArray("f.ini");
        QTest::newRow("line break in section")
            << QByteArray("a\nb") << QByteArray("k") << QByteArray("1") << QByteArray("f.ini");
        QTest::newRow("empty key") << QByteArray("S") << QByteArray("") << QByteArray("1")
                                   << QByteArray("f.ini");
        // A read takes the name up to the first =, so this line would come back as key a with the
        // value b=1.
        QTest::newRow("= in key") << QByteArray("S") << QByteArray("a=b") << QByteArray("1")
                                  << QByteArray("f.ini");
        // Without its leading blank the line would begin with ; and be read as a comment.
        QTest::newRow("key like a comment")
            << QByteArray("S") << QByteArray(" ;k") << QByteArray("1") << QByteArray("f.ini");
        QTest::newRow("key like a section")
            << QByteArray("S") << QByteArray("[k]") << QByteArray("1") << QByteArray("f.ini");
        QTest::newRow("CR in key") << QByteArray("S") << QByteArray("a\rb") << QByteArray("1")
                                   << QByteArray("f.ini");
        // Written as it is, the rest of the value would open a section X.
        QTest::newRow("line break in value")
            << QByteArray("S") << QByteArray("k") << QByteArray("1\n[X]") << QByteArray("f.ini");
        QTest::newRow("CR in value") << QByteArray("S") << QByteArray("k") << QByteArray("1\r")
                                     << QByteArray("f.ini");
        QTest::newRow("no file name")
            << QByteArray("S") << QByteArray("k") << QByteArray("1") << QByteArray();
        QTest::newRow("empty file name")
            << QByteArray("S") << QByteArray("k") << QByteArray("1") << QByteArray("");
    }
    void refusesWhatCannotBeReadBack() {
        QFETCH(QByteArray, section);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, file);
        const QByteArray before = "[S]\nk=old\n";
        writeBytes(m_dir->filePath("f.ini"), before);
        // Only the row's own file name is turned into a real path. The null and empty ones are
        // passed on as they are, to be refused themselves.
        const QByteArray path = file == "f.ini" ? QFile::encodeName(m_dir->filePath("f.ini")) : file;
        // The key is passed with constData and so is never null: an empty key must be refused and
        // not taken for the deletion of the section.
        QVERIFY(!m_profile.WritePrivateProfileStringA(cstr(section), key.constData(), value.constData(),
                                                      cstr(path)));
        QCOMPARE(m_writer.calls, 0);
        QCOMPARE(readBytes(m_dir->filePath("f.ini")), before);
    }

    // The four calls replace a value, add a key, add a section and delete a key. Each reaches the
    // writer once and has to report its failure, and a later read must still find the old value.
    void failedWriteLeavesTheFile() {
        const QByteArray before = "; mine\r\n[SETTINGS]\r\nk=1\r\n";
        writeBytes(iniPath(), before);
        m_writer.fail = true;
        const QByteArray path = QFile::encodeName(iniPath());
        QVERIFY(!m_profile.WritePrivateProfileStringA("SETTINGS", "k", "2", path.constData()));
        QVERIFY(!m_profile.WritePrivateProfileStringA("SETTINGS", "new", "2", path.constData()));
        QVERIFY(!m_profile.WritePrivateProfileStringA("OTHER", "k", "2", path.constData()));
        QVERIFY(!m_profile.WritePrivateProfileStringA("SETTINGS", "k", nullptr, path.constData()));
        QCOMPARE(m_writer.calls, 4);
        QCOMPARE(readBytes(iniPath()), before);
        QCOMPARE(valueOf("SETTINGS", "k"), QByteArray("1"));
    }

    void realWriteFailures_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("folder missing") << QStringLiteral("missing/farovane.ini");
        QTest::newRow("a file where the folder should be") << QStringLiteral("plain/farovane.ini");
    }
    // Here the scripted failure is off and the file system itself refuses. The missing folder must
    // not be created on the way, and the plain file in the place of a folder must keep its
    // contents.
    void realWriteFailures() {
        QFETCH(QString, file);
        writeBytes(m_dir->filePath("plain"), "x");
        const QByteArray path = QFile::encodeName(m_dir->filePath(file));
        QVERIFY(!m_profile.WritePrivateProfileStringA("SETTINGS", "k", "1", path.constData()));
        QCOMPARE(entriesOf(m_dir->path()), QStringList{"plain"});
        QCOMPARE(readBytes(m_dir->filePath("plain")), QByteArray("x"));
    }

    // Something is at the path but cannot be read: it must not be replaced by a new file.
    void unreadablePathIsNotReplaced() {
        // A folder takes the place of the file. Unlike a path with nothing there, which counts as
        // an empty file, this makes the call fail before the writer is asked.
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("farovane.ini")));
        writeBytes(iniPath() + QStringLiteral("/inside"), "keep");
        QVERIFY(!m_profile.WritePrivateProfileStringA("SETTINGS", "k", "1", QFile::encodeName(iniPath())));
        QCOMPARE(m_writer.calls, 0);
        QVERIFY(QFileInfo(iniPath()).isDir());
        QCOMPARE(readBytes(iniPath() + QStringLiteral("/inside")), QByteArray("keep"));
    }

    // Nothing may be remembered between calls. The file is rewritten from outside before the last
    // call, so the j = 3 of the earlier call is gone and k = 4 has to survive: a copy kept in
    // memory would bring back k = 22.
    void eachCallReadsTheFileAgain() {
        writeBytes(iniPath(), "[S]\nk=1\n");
        QCOMPARE(valueOf("S", "k"), QByteArray("1"));
        writeBytes(iniPath(), "[S]\nk=22\n");
        QCOMPARE(valueOf("S", "k"), QByteArray("22"));
        QVERIFY(m_profile.WritePrivateProfileStringA("S", "j", "3", QFile::encodeName(iniPath())));
        writeBytes(iniPath(), "[S]\nk=4\n");
        QVERIFY(m_profile.WritePrivateProfileStringA("S", "j", "5", QFile::encodeName(iniPath())));
        QCOMPARE(readBytes(iniPath()), QByteArray("[S]\nk=4\nj=5\n"));
    }

    void hugeFile() {
        QByteArray big;
        big.reserve(12 << 20);
        big += "[SETTINGS]\r\n";
        for (int i = 0; i < 300000; ++i)
            big += "key" + QByteArray::number(i) + "=value" + QByteArray::number(i) + "\r\n";
        // The line of 4 MiB has no =, so it is no key, and the key after it must still be found.
        big += "; one very long line\r\n" + QByteArray(4 << 20, 'L') + "\r\n";
        big += "k=old\r\n";
        writeBytes(iniPath(), big);
        QCOMPARE(valueOf("SETTINGS", "key299999"), QByteArray("value299999"));
        QCOMPARE(valueOf("SETTINGS", "k"), QByteArray("old"));
        QVERIFY(m_profile.WritePrivateProfileStringA("SETTINGS", "k", "new", QFile::encodeName(iniPath())));
        QByteArray expected = big;
        // The file ends in "old" and CR LF, so the old value begins 5 bytes before the end.
        expected.replace(expected.size() - 5, 3, "new");
        QVERIFY(readBytes(iniPath()) == expected);
        // The key list of a huge section is cut to the buffer, never more.
        QByteArray out;
        // The list does not fit, so it is cut to 256 - 2 bytes.
        QCOMPARE(readInto(out, "SETTINGS", nullptr, "", 256, iniPath()), 254ul);
        QVERIFY(out.startsWith(raw("key0\0key1\0key2\0")));
    }

    void binaryFile() {
        // The fixed seed gives the same noise in each run, so that a failure can be repeated.
        std::mt19937 gen(20240601);
        std::uniform_int_distribution<int> byte(0, 255);
        QByteArray noise(1 << 20, '\0');
        for (char& c : noise)
            c = static_cast<char>(byte(gen));
        // Scatters the characters with a meaning in the format over the noise. 977 leaves 1 when
        // divided by 8, so the index runs through all eight in turn.
        for (int i = 0; i < noise.size(); i += 977)
            noise[i] = "[]=;\r\n\"'"[i % 8];
        writeBytes(iniPath(), noise);
        QByteArray out;
        // The values found in the noise do not matter; the three kinds of read only have to come
        // back.
        readInto(out, "SETTINGS", "k", "d", 256, iniPath());
        readInto(out, "SETTINGS", nullptr, "", 256, iniPath());
        readInto(out, nullptr, nullptr, "", 256, iniPath());
        QVERIFY(m_profile.WritePrivateProfileStringA("SETTINGS", "farovane_key", "573",
                                                     QFile::encodeName(iniPath())));
        QCOMPARE(valueOf("SETTINGS", "farovane_key"), QByteArray("573"));
        // The new section comes after the noise, and none of the bytes before it may change.
        QVERIFY(readBytes(iniPath()).startsWith(noise));
    }

    // --- the atomic writer ---

    void writerReplacesAndKeepsPermissions_data() {
        QTest::addColumn<unsigned>("mode");
        QTest::newRow("0600") << 0600u;
        QTest::newRow("0640") << 0640u;
        QTest::newRow("0755") << 0755u;
        QTest::newRow("0444") << 0444u;
    }
    void writerReplacesAndKeepsPermissions() {
        QFETCH(unsigned, mode);
        writeBytes(iniPath(), "old contents");
        QCOMPARE(::chmod(QFile::encodeName(iniPath()).constData(), mode), 0);
        platform::AtomicFileWriter writer;
        // The length is given because of the NUL: 3 + 1 + 8 + 2 + 1 = 15 bytes. Without it the
        // string would end after "new".
        const std::string bytes("new\0contents\r\n\xff", 15);
        QVERIFY(writer.writeAtomically(stdString(QFile::encodeName(iniPath())), bytes));
        QCOMPARE(readBytes(iniPath()), QByteArray(bytes.data(), static_cast<int>(bytes.size())));
        // A new file put in the place of the old one would have its own mode, so the writer has to
        // carry the old mode over.
        QCOMPARE(modeOf(iniPath()), mode);
        QCOMPARE(entriesOf(m_dir->path()), QStringList{"farovane.ini"});
    }

    void writerMakesNewFileWithTheUmask() {
        // The mask takes the group's write bit and all bits of others from 0666, which leaves
        // 0640. It holds for the whole process.
        const mode_t old = ::umask(027);
        platform::AtomicFileWriter writer;
        // The result is only kept here and checked after the mask is back. A failed check returns
        // at once and would leave the changed mask to the tests that follow.
        const bool ok = writer.writeAtomically(stdString(QFile::encodeName(iniPath())), "x");
        ::umask(old);
        QVERIFY(ok);
        QCOMPARE(modeOf(iniPath()), 0640u);
        QCOMPARE(readBytes(iniPath()), QByteArray("x"));
    }

    void writerWritesEmptyAndLongNames() {
        platform::AtomicFileWriter writer;
        // Empty contents are a valid write and make a file of length 0.
        QVERIFY(writer.writeAtomically(stdString(QFile::encodeName(iniPath())), ""));
        QVERIFY(QFileInfo::exists(iniPath()));
        QCOMPARE(QFileInfo(iniPath()).size(), 0);
        // A name as long as the system allows still has room for its temporary neighbour.
        const QString longName = m_dir->filePath(QString(255, QLatin1Char('n')));
        QVERIFY(writer.writeAtomically(stdString(QFile::encodeName(longName)), "long"));
        QCOMPARE(readBytes(longName), QByteArray("long"));
        // The two files written and nothing else: no temporary neighbour is left.
        QCOMPARE(entriesOf(m_dir->path()).size(), 2);
    }

    void writerReplacesTheFileALinkNames() {
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("real")));
        const QString target = m_dir->filePath(QStringLiteral("real/farovane.ini"));
        writeBytes(target, "old");
        // The link is relative and so resolved from the folder it lies in. Renaming a new file
        // onto the link's own path would replace the link, so the writer has to work on the file
        // it leads to.
        QVERIFY(QFile::link(QStringLiteral("real/farovane.ini"), iniPath()));
        platform::AtomicFileWriter writer;
        QVERIFY(writer.writeAtomically(stdString(QFile::encodeName(iniPath())), "new"));
        QVERIFY(QFileInfo(iniPath()).isSymLink());
        QCOMPARE(readBytes(target), QByteArray("new"));
        QCOMPARE(entriesOf(m_dir->filePath(QStringLiteral("real"))), QStringList{"farovane.ini"});
    }

    void writerFailuresLeaveTheOldFile_data() {
        QTest::addColumn<QString>("failure");
        QTest::newRow("no file can be opened") << QStringLiteral("descriptors");
        QTest::newRow("disk full while writing") << QStringLiteral("size");
    }
    void writerFailuresLeaveTheOldFile() {
        QFETCH(QString, failure);
        const QByteArray before = "[SETTINGS]\nk=1\n";
        writeBytes(iniPath(), before);
        QCOMPARE(::chmod(QFile::encodeName(iniPath()).constData(), 0640), 0);
        const std::string path = stdString(QFile::encodeName(iniPath()));
        // Far more than the 1000 bytes allowed below, so the write fails part of the way.
        const std::string bytes(64 * 1024, 'n');
        platform::AtomicFileWriter writer;
        bool ok = true;
        if (failure == QLatin1String("descriptors")) {
            // The object lives only for this one call. The checks after the block open files
            // themselves and would fail without free descriptors.
            NoFreeFileDescriptors exhausted;
            ok = writer.writeAtomically(path, bytes);
        } else {
            FileSizeLimit limit(1000);
            ok = writer.writeAtomically(path, bytes);
        }
        QVERIFY(!ok);
        QCOMPARE(readBytes(iniPath()), before);
        QCOMPARE(modeOf(iniPath()), 0640u);
        QCOMPARE(entriesOf(m_dir->path()), QStringList{"farovane.ini"});
        // And the writer works again once the cause is gone.
        QVERIFY(writer.writeAtomically(path, bytes));
        QCOMPARE(readBytes(iniPath()).size(), 64 * 1024);
    }

    // A file the user made read-only is not replaced, though the folder would allow it. Root may
    // write anything, so the writer runs as an ordinary user here.
    void writerLeavesAReadOnlyFile() {
        // The temporary folder belongs to the current user alone. Another user needs write access
        // to it, as the writer creates and renames files there; this way only the file's own mode
        // can be the reason for a refusal.
        QCOMPARE(::chmod(QFile::encodeName(m_dir->path()).constData(), 0777), 0);
        const QString readOnly = m_dir->filePath(QStringLiteral("read-only.ini"));
        const QString writable = m_dir->filePath(QStringLiteral("writable.ini"));
        writeBytes(readOnly, "old");
        writeBytes(writable, "old");
        QCOMPARE(::chmod(QFile::encodeName(readOnly).constData(), 0444), 0);
        QCOMPARE(::chmod(QFile::encodeName(writable).constData(), 0666), 0);
        const std::string readOnlyPath = stdString(QFile::encodeName(readOnly));
        const std::string writablePath = stdString(QFile::encodeName(writable));
        // Exit code: bit 0 set when the read-only file was replaced, bit 1 when the writable one was not.
        auto attempt = [&]() {
            platform::AtomicFileWriter writer;
            // 0 is the wanted outcome. A writer that replaces both files gives 1, one that refuses
            // both gives 2, so the second file guards against a writer that simply fails as this
            // user.
            return (writer.writeAtomically(readOnlyPath, "new") ? 1 : 0) |
                   (writer.writeAtomically(writablePath, "new") ? 0 : 2);
        };
        int outcome = 0;
        if (::geteuid() != 0) {
            outcome = attempt();
        } else {
            // Giving up root cannot be undone, so it happens in a child process and the test goes
            // on with its rights unchanged.
            const pid_t child = ::fork();
            QVERIFY(child >= 0);
            // The child leaves by _exit in both cases. It must not return into the test run or run
            // the exit handlers, which belong to the parent.
            if (child == 0) {
                // The group has to change first: once the user is no longer root, the process may
                // not change its group.
                if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                    ::_exit(100);
                ::_exit(attempt());
            }
            int status = 0;
            QCOMPARE(::waitpid(child, &status, 0), child);
            QVERIFY(WIFEXITED(status));
            outcome = WEXITSTATUS(status);
            // The attempt gives 0 to 3 only, so 100 can mean nothing but the failed change of
            // user.
            if (outcome == 100)
                QSKIP("cannot act as an ordinary user here");
        }
        QCOMPARE(outcome, 0);
        QCOMPARE(readBytes(readOnly), QByteArray("old"));
        QCOMPARE(readBytes(writable), QByteArray("new"));
        QCOMPARE(entriesOf(m_dir->path()), (QStringList{"read-only.ini", "writable.ini"}));
    }

    void writerRefusesWhatItCannotReplace() {
        platform::AtomicFileWriter writer;
        // An empty path, a missing parent folder and a folder as the target are refused with
        // false.
        QVERIFY(!writer.writeAtomically("", "x"));
        QVERIFY(!writer.writeAtomically(stdString(QFile::encodeName(m_dir->filePath("missing/f.ini"))), "x"));
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder")));
        writeBytes(m_dir->filePath(QStringLiteral("folder/inside")), "keep");
        QVERIFY(!writer.writeAtomically(stdString(QFile::encodeName(m_dir->filePath("folder"))), "x"));
        QCOMPARE(readBytes(m_dir->filePath(QStringLiteral("folder/inside"))), QByteArray("keep"));
        // A special file stays what it is (replaced by a plain file it would stop working).
        const QString fifo = m_dir->filePath(QStringLiteral("fifo"));
        // The entry is a named pipe. Renaming a file over it would succeed for the file system, so
        // the writer has to look at what is there first.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QVERIFY(!writer.writeAtomically(stdString(QFile::encodeName(fifo)), "x"));
        struct stat st {};
        // Examines the entry itself and does not open it, which could wait forever for the pipe's
        // other end.
        QCOMPARE(::lstat(QFile::encodeName(fifo).constData(), &st), 0);
        QVERIFY(S_ISFIFO(st.st_mode));
        QCOMPARE(entriesOf(m_dir->path()), (QStringList{"fifo", "folder"}));
    }

    void readsWholeFile() {
        // Old contents show that a failed read empties the string instead of leaving what was in
        // it.
        std::string bytes = "stale";
        QVERIFY(!platform::readWholeFile(stdString(QFile::encodeName(iniPath())), bytes));
        QCOMPARE(bytes, std::string());
        QVERIFY(!platform::readWholeFile(stdString(QFile::encodeName(m_dir->path())), bytes));
        // The cast keeps the low byte of i * 7, and as 7 is odd, all 256 byte values come up, NUL
        // included. The size makes it likely that one read is not enough for the file.
        QByteArray content(200000, '\0');
        for (int i = 0; i < content.size(); ++i)
            content[i] = static_cast<char>(i * 7);
        writeBytes(iniPath(), content);
        QVERIFY(platform::readWholeFile(stdString(QFile::encodeName(iniPath())), bytes));
        QCOMPARE(QByteArray(bytes.data(), static_cast<int>(bytes.size())), content);
    }

    // --- the per-user store ---

    void userStoreRoundTrips_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        const QString o = QStringLiteral("Options");
        const QString tips = QStringLiteral("Show Tips at Startup");
        QTest::newRow("off") << o << tips << QStringLiteral("0");
        QTest::newRow("on") << o << tips << QStringLiteral("1");
        QTest::newRow("empty text") << o << tips << QString(QLatin1String(""));
        QTest::newRow("blanks at the ends") << o << tips << QStringLiteral("  1  ");
        QTest::newRow("commas") << o << tips << QStringLiteral("a,b, c");
        QTest::newRow("quotes") << o << tips << QStringLiteral("\"q\" and 'r'");
        // The line break would end the value in the file, and a profile write refuses it, so the
        // store has to write it in another form.
        QTest::newRow("INI syntax") << o << tips << QStringLiteral("[x]\nk=v ; c");
        QTest::newRow("line breaks and tabs") << o << tips << QStringLiteral("a\r\nb\rc\td\n");
        QTest::newRow("backslashes and percent") << o << tips << QStringLiteral("C:\\dir\\%20%");
        // QSettings gives this form a meaning of its own in INI files. Here it is plain text and
        // must come back as such.
        QTest::newRow("looks like a typed value") << o << tips << QStringLiteral("@Variant(\\0\\0\\0\\x7f)");
        QTest::newRow("looks like a number or a flag") << o << tips << QStringLiteral("true");
        QTest::newRow("letters beyond ASCII") << o << tips << QStringLiteral("Zürich € ✈ 🛩");
        QTest::newRow("long text") << o << tips << QString(100000, QLatin1Char('t'));
        // Text that already looks like escapes must not turn into control characters on the way
        // back, so the backslash itself needs protection.
        QTest::newRow("escapes typed as text") << o << tips << QStringLiteral("\\n \\r \\0 \\\\ \\x \\");
        // The length keeps the NUL and what follows it: five characters, three of them control
        // characters.
        QTest::newRow("NUL and control characters") << o << tips << QString::fromUtf8("a\0b\x01\x1f", 5);
        // The profile calls refuse such a key, so the store has to change it for the file and
        // still find it under its own name.
        QTest::newRow("key with = and ;") << o << QStringLiteral("a=b;c") << QStringLiteral("1");
        QTest::newRow("key like a comment") << o << QStringLiteral(";k") << QStringLiteral("1");
        QTest::newRow("key like a section") << o << QStringLiteral("[k]") << QStringLiteral("1");
        QTest::newRow("key with blanks at its ends") << o << QStringLiteral(" k\t") << QStringLiteral("1");
        QTest::newRow("key with % and a line break") << o << QStringLiteral("%41\n") << QStringLiteral("1");
        QTest::newRow("key beyond ASCII") << o << QStringLiteral("Größe") << QStringLiteral("1");
        QTest::newRow("section with blanks") << QStringLiteral("My Options") << tips << QStringLiteral("1");
        QTest::newRow("section named General") << QStringLiteral("General") << tips << QStringLiteral("1");
        QTest::newRow("section like INI syntax") << QStringLiteral("[a]=b") << tips << QStringLiteral("1");
    }
    void userStoreRoundTrips() {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        // Neither of the two folder levels exists yet; the first save has to create both.
        const QString folder = m_dir->filePath(QStringLiteral("user/store"));
        platform::FileUserStore store(folder);
        // Saved first in another section, to show that the save under test leaves it alone.
        store.SaveSetting(QStringLiteral("farovane2"), QStringLiteral("Other"), QStringLiteral("kept"),
                          QStringLiteral("yes"));
        store.SaveSetting(QStringLiteral("farovane2"), section, key, value);
        QCOMPARE(store.GetSetting(QStringLiteral("farovane2"), section, key, QStringLiteral("<missing>")),
                 value);
        QCOMPARE(store.GetSetting(QStringLiteral("farovane2"), QStringLiteral("Other"),
                                  QStringLiteral("kept"), {}),
                 QStringLiteral("yes"));
        // A second store sees it, and so does one that reads a copy of the bytes on disk (which no
        // cache of this process can know).
        platform::FileUserStore second(folder);
        QCOMPARE(second.GetSetting(QStringLiteral("farovane2"), section, key, QStringLiteral("<missing>")),
                 value);
        const QString copyFolder = m_dir->filePath(QStringLiteral("copy"));
        QVERIFY(QDir().mkpath(copyFolder));
        // The copy has another path, so a value found there can only come from the bytes of the
        // file.
        QVERIFY(QFile::copy(store.fileFor(QStringLiteral("farovane2")),
                            copyFolder + QStringLiteral("/farovane2.ini")));
        platform::FileUserStore fromCopy(copyFolder);
        QCOMPARE(fromCopy.GetSetting(QStringLiteral("farovane2"), section, key, QStringLiteral("<missing>")),
                 value);
        // Only the settings file is left in the folder: no temporary or lock file.
        QCOMPARE(entriesOf(folder), QStringList{"farovane2.ini"});
    }

    void userStoreDefaultsAndSeparation() {
        const QString folder = m_dir->filePath(QStringLiteral("user"));
        platform::FileUserStore store(folder);
        const QString tips = QStringLiteral("Show Tips at Startup");
        QCOMPARE(store.GetSetting(QStringLiteral("farovane2"), QStringLiteral("Options"), tips,
                                  QStringLiteral("1")),
                 QStringLiteral("1"));
        QVERIFY(!QFileInfo::exists(folder)); // reading makes nothing
        store.SaveSetting(QStringLiteral("farovane2"), QStringLiteral("Options"), tips, QStringLiteral("0"));
        // Each application name has a file of its own in the folder, with .ini added.
        QCOMPARE(store.fileFor(QStringLiteral("farovane2")), folder + QStringLiteral("/farovane2.ini"));
        QVERIFY(QFileInfo(store.fileFor(QStringLiteral("farovane2"))).isFile());
        // Another application, section or key does not see it.
        QCOMPARE(
            store.GetSetting(QStringLiteral("other"), QStringLiteral("Options"), tips, QStringLiteral("d")),
            QStringLiteral("d"));
        QCOMPARE(
            store.GetSetting(QStringLiteral("farovane2"), QStringLiteral("Other"), tips, QStringLiteral("d")),
            QStringLiteral("d"));
        // Asks for the beginning of a key that exists: only the whole name may match.
        QCOMPARE(store.GetSetting(QStringLiteral("farovane2"), QStringLiteral("Options"),
                                  QStringLiteral("Show Tips"), QStringLiteral("d")),
                 QStringLiteral("d"));
        // The latest write wins.
        store.SaveSetting(QStringLiteral("farovane2"), QStringLiteral("Options"), tips, QStringLiteral("1"));
        store.SaveSetting(QStringLiteral("farovane2"), QStringLiteral("Options"), tips, QStringLiteral("0"));
        // A new store on the same folder reads the value from disk.
        QCOMPARE(platform::FileUserStore(folder).GetSetting(
                     QStringLiteral("farovane2"), QStringLiteral("Options"), tips, QStringLiteral("1")),
                 QStringLiteral("0"));
    }

    void userStoreReadsTheFileAgain() {
        const QString folder = m_dir->filePath(QStringLiteral("user"));
        platform::FileUserStore store(folder);
        store.SaveSetting(QStringLiteral("farovane2"), QStringLiteral("Options"),
                          QStringLiteral("Show Tips at Startup"), QStringLiteral("0"));
        // The user edits the file by hand while the program runs.
        writeBytes(store.fileFor(QStringLiteral("farovane2")),
                   "[options]\r\nshow tips at startup = 1\r\nhand=a, b\r\npath=C:\\dir\\n\r\n");
        const QString app = QStringLiteral("farovane2");
        const QString o = QStringLiteral("Options");
        // A section and key typed in lower case, with blanks around the =, are found as in any
        // profile.
        QCOMPARE(store.GetSetting(app, o, QStringLiteral("Show Tips at Startup"), {}), QStringLiteral("1"));
        // A comma does not split the value into a list.
        QCOMPARE(store.GetSetting(app, o, QStringLiteral("hand"), {}), QStringLiteral("a, b"));
        // In the file this is C:\dir\n. The pair \n becomes a line feed, while \d is no known
        // escape and keeps its backslash.
        QCOMPARE(store.GetSetting(app, o, QStringLiteral("path"), {}), QStringLiteral("C:\\dir\n"));
    }

    // Names the profile format would read alike are kept apart.
    void userStoreKeepsNamesApart() {
        platform::FileUserStore store(m_dir->filePath(QStringLiteral("user")));
        const QString app = QStringLiteral("farovane2");
        const QString o = QStringLiteral("Options");
        // Pairs that could meet in the file: if = were written as %3D and % left alone, the first
        // two names would be one key. The names with blanks would all be trimmed to k.
        const QStringList names = {QStringLiteral("="),  QStringLiteral("%3D"), QStringLiteral("k"),
                                   QStringLiteral(" k"), QStringLiteral("k\t"), QStringLiteral(";k"),
                                   QStringLiteral("[k"), QStringLiteral("%5Bk")};
        // All values are saved before any is read, so that two names falling together show as the
        // later number under the earlier name.
        for (int i = 0; i < names.size(); ++i)
            store.SaveSetting(app, o, names[i], QString::number(i));
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(store.GetSetting(app, o, names[i], {}), QString::number(i));
        // The same names again as sections, each with the same key.
        for (int i = 0; i < names.size(); ++i)
            store.SaveSetting(app, names[i], QStringLiteral("k"), QString::number(i));
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(store.GetSetting(app, names[i], QStringLiteral("k"), {}), QString::number(i));
    }

    void userStoreFileIsPlainText() {
        platform::FileUserStore store(m_dir->filePath(QStringLiteral("user")));
        const QString app = QStringLiteral("farovane2");
        store.SaveSetting(app, QStringLiteral("Options"), QStringLiteral("Show Tips at Startup"),
                          QStringLiteral("0"));
        store.SaveSetting(app, QStringLiteral("Options"), QStringLiteral("Note"),
                          QStringLiteral("two\nlines"));
        // The second key joins the section that is there already, blanks inside a key stay
        // readable, and the line feed is written as a backslash and an n.
        QCOMPARE(readBytes(store.fileFor(app)),
                 QByteArray("[Options]\nShow Tips at Startup=0\nNote=two\\nlines\n"));
        // Empty names store nothing.
        store.SaveSetting(app, QString(), QStringLiteral("k"), QStringLiteral("1"));
        store.SaveSetting(app, QStringLiteral("Options"), QString(), QStringLiteral("1"));
        QCOMPARE(readBytes(store.fileFor(app)),
                 QByteArray("[Options]\nShow Tips at Startup=0\nNote=two\\nlines\n"));
        // With an empty section name the default comes back, in line with the save that stored
        // nothing.
        QCOMPARE(store.GetSetting(app, QString(), QStringLiteral("k"), QStringLiteral("d")),
                 QStringLiteral("d"));
        // A save that stores nothing must not even create the folder.
        platform::FileUserStore elsewhere(m_dir->filePath(QStringLiteral("elsewhere")));
        elsewhere.SaveSetting(app, QStringLiteral("Options"), QString(), QStringLiteral("1"));
        QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("elsewhere"))));
    }

    void userStoreFailedSaveKeepsTheFile() {
        const QString folder = m_dir->filePath(QStringLiteral("user"));
        platform::FileUserStore store(folder);
        const QString app = QStringLiteral("farovane2");
        store.SaveSetting(app, QStringLiteral("Options"), QStringLiteral("Show Tips at Startup"),
                          QStringLiteral("1"));
        const QByteArray before = readBytes(store.fileFor(app));
        {
            // The file holds 33 bytes, so 43 are allowed and the long value cannot fit. The block
            // ends the limit before the checks.
            FileSizeLimit diskFull(before.size() + 10);
            store.SaveSetting(app, QStringLiteral("Options"), QStringLiteral("Show Tips at Startup"),
                              QString(5000, QLatin1Char('x')));
        }
        QCOMPARE(readBytes(store.fileFor(app)), before);
        QCOMPARE(entriesOf(folder), QStringList{"farovane2.ini"});
        // A new store is asked, so that the old value must come from the file and not from memory.
        QCOMPARE(platform::FileUserStore(folder).GetSetting(app, QStringLiteral("Options"),
                                                            QStringLiteral("Show Tips at Startup"), {}),
                 QStringLiteral("1"));
    }

    void userStoreCannotWrite() {
        // A file stands where the folder should be: the save is lost, nothing breaks.
        writeBytes(m_dir->filePath(QStringLiteral("user")), "not a folder");
        platform::FileUserStore store(m_dir->filePath(QStringLiteral("user")));
        // The save has to come back without an exception, and the later read falls back to its
        // default.
        store.SaveSetting(QStringLiteral("farovane2"), QStringLiteral("Options"), QStringLiteral("k"),
                          QStringLiteral("0"));
        QCOMPARE(store.GetSetting(QStringLiteral("farovane2"), QStringLiteral("Options"), QStringLiteral("k"),
                                  QStringLiteral("1")),
                 QStringLiteral("1"));
        QCOMPARE(readBytes(m_dir->filePath(QStringLiteral("user"))), QByteArray("not a folder"));
    }
};

// The tests need no window system, so the main without a GUI is used. The moc file has to follow
// the class, as Q_OBJECT stands in this source file and not in a header.
QTEST_GUILESS_MAIN(TestProfile)
#include "test_profile.moc"
