// The registry read from a registry file: the file format, and the open / query / close calls
// over a real file in a temporary folder.
#include "registry.h"

#include <QtTest>

#include <cstring>

using namespace platform;

namespace {

// The parsed content as "key|name|type|hex bytes" lines, in order.
QStringList dump(const RegistryContent& content) {
    // Keys and names come out in the order the content holds them, which is sorted and not the
    // order of the file. Expected lists below are written that way.
    QStringList out;
    // A key with no values still gives one line, "key|", so a row can tell a key that exists but
    // is empty from a key that is not there.
    for (const auto& [key, values] : content.keys) {
        if (values.empty())
            out << QString::fromStdString(key) + QStringLiteral("|");
        for (const auto& [name, value] : values) {
            // The length is passed along, so NUL bytes inside or at the end of the data survive
            // into the dump instead of cutting it short.
            const QByteArray bytes(reinterpret_cast<const char*>(value.data.data()),
                                   qsizetype(value.data.size()));
            // Key and name go in through one arg() call, so a "%2" inside a key is not taken for
            // the place of the name. The type prints in decimal: hex(b) in a file shows as 11.
            out << QStringLiteral("%1|%2|%3|%4")
                       .arg(QString::fromStdString(key), QString::fromStdString(name))
                       .arg(value.type)
                       .arg(QString::fromLatin1(bytes.toHex(' ')));
        }
    }
    return out;
}

// The header and its blank line end in CR LF while many bodies use LF alone, so most rows also
// read a file with mixed line ends.
QByteArray v5(const QByteArray& body) {
    return "Windows Registry Editor Version 5.00\r\n\r\n" + body;
}

// Two bytes for each UTF-16 code unit, without a byte-order mark: the row that needs one puts FF
// FE in front itself.
QByteArray utf16le(const QString& s) {
    return QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
}

} // namespace

class TestRegistry : public QObject {
    Q_OBJECT
  private slots:
    // Each row pairs the raw bytes of a file with its dump. A line that must be skipped is checked
    // by its absence, and the "a|" that often remains shows that the key line itself was still
    // read.
    void parses_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("expected");

        // After C++ unescaping the file holds "C:\\x \"q\"". Each escape gives one character, so
        // the text is the 8 characters C:\x "q", and the NUL makes 9 bytes.
        QTest::newRow("string with its NUL, escapes \\\\ and \\\"")
            << v5("[HKEY_LOCAL_MACHINE\\SOFTWARE\\A]\r\n\"p\"=\"C:\\\\x \\\"q\\\"\"\r\n")
            << QStringList{"software\\a|p|1|43 3a 5c 78 20 22 71 22 00"};
        // The \" before the line end counts as a quote within the text, so no closing quote is
        // left. The value is dropped whole rather than kept as ab.
        QTest::newRow("an escaped last quote leaves the text open: skipped")
            << v5("[HKEY_LOCAL_MACHINE\\A]\n\"p\"=\"ab\\\"\n") << QStringList{"a|"};
        QTest::newRow("another backslash stays as written")
            << v5("[HKEY_LOCAL_MACHINE\\A]\n\"p\"=\"a\\nb\"\n") << QStringList{"a|p|1|61 5c 6e 62 00"};
        QTest::newRow("empty string is just the NUL")
            << v5("[HKEY_LOCAL_MACHINE\\A]\n\"p\"=\"\"\n") << QStringList{"a|p|1|00"};
        // The = between the quotes belongs to the name, so the split has to come after the closing
        // quote. The default value is stored under the empty name, which is why it sorts first.
        QTest::newRow("default value @ and quoted name with = and escapes")
            << v5("[HKEY_LOCAL_MACHINE\\A]\n@=\"d\"\n\"x=\\\"y\\\"\"=\"e\"\n")
            << QStringList{"a||1|64 00", "a|x=\"y\"|1|65 00"};
        // Lower-casing covers key and name but not the data: X stays 58. The open and query tests
        // further down rely on this to find keys in any case.
        QTest::newRow("key and value names lower-cased")
            << v5("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Shared Tools\\MSINFO]\n\"PATH\"=\"X\"\n")
            << QStringList{"software\\shared tools\\msinfo|path|1|58 00"};
        QTest::newRow("root name in any case")
            << v5("[hkey_local_machine\\A]\n\"p\"=\"x\"\n") << QStringList{"a|p|1|78 00"};
        // The number is stored lowest byte first, so 0000001f becomes 1f 00 00 00. Fewer than
        // eight digits are accepted and still fill four bytes.
        QTest::newRow("dword") << v5("[HKEY_LOCAL_MACHINE\\A]\n\"d\"=dword:0000001f\n\"e\"=DWORD:ff\n")
                               << QStringList{"a|d|4|1f 00 00 00", "a|e|4|ff 00 00 00"};
        // 000000001 would be just 1, yet it is refused: the limit is on the count of digits, not
        // on the size of the number.
        QTest::newRow("dword of nine digits or no hex is skipped")
            << v5("[HKEY_LOCAL_MACHINE\\A]\n\"d\"=dword:000000001\n\"e\"=dword:zz\n\"f\"=dword:\n")
            << QStringList{"a|"};
        // A backslash at the line end joins the next line, whose indentation is dropped. The "c"
        // value proves that joining stops at the first line without a backslash.
        QTest::newRow("binary over continuation lines")
            << v5("[HKEY_LOCAL_MACHINE\\A]\r\n\"b\"=hex:de,ad,\\\r\n  be,ef,\\\r\n  "
                  "01\r\n\"c\"=\"after\"\r\n")
            << QStringList{"a|b|3|de ad be ef 01", "a|c|1|61 66 74 65 72 00"};
        // Four code units, %, S, % and NUL, become four bytes of UTF-8. The NUL comes from the
        // file here and is not added.
        QTest::newRow("expandable string is UTF-16LE, converted")
            << v5("[HKEY_LOCAL_MACHINE\\A]\n\"e\"=hex(2):25,00,53,00,25,00,00,00\n")
            << QStringList{"a|e|2|25 53 25 00"};
        // Only quoted text gets a NUL added. Data given as hex is as long as the file says, so
        // readers of such a value cannot count on a terminator.
        QTest::newRow("hex(1) string without its NUL keeps every character")
            << v5("[HKEY_LOCAL_MACHINE\\A]\n\"s\"=hex(1):61,00,62,00\n") << QStringList{"a|s|1|61 62"};
        // e9 00 is U+00E9 and gives two bytes, ac 20 is U+20AC and gives three, and the surrogate
        // pair d83d de08 is one character, U+1F608, of four bytes.
        QTest::newRow("hex(1) beyond ASCII becomes UTF-8")
            << v5("[HKEY_LOCAL_MACHINE\\A]\n\"s\"=hex(1):e9,00,ac,20,3d,d8,08,de,00,00\n")
            << QStringList{"a|s|1|c3 a9 e2 82 ac f0 9f 98 88 00"};
        // 00 d8 is the high surrogate D800 with no partner, so it turns into ef bf bd. The 41 is
        // half a code unit and is left out.
        QTest::newRow("hex(1) with an odd byte drops it, a lone surrogate is U+FFFD")
            << v5("[HKEY_LOCAL_MACHINE\\A]\n\"s\"=hex(1):00,d8,41\n") << QStringList{"a|s|1|ef bf bd"};
        QTest::newRow("empty hex(1) has size 0")
            << v5("[HKEY_LOCAL_MACHINE\\A]\n\"s\"=hex(1):\n") << QStringList{"a|s|1|"};
        // Type 7 is converted like the other text types, so 61 00 00 00 00 00 shrinks to 61 00 00,
        // while type b keeps its bytes. "n" stands last in the file but sorts before "q".
        QTest::newRow("multi-string and other types by number")
            << v5("[HKEY_LOCAL_MACHINE\\A]\n\"m\"=hex(7):61,00,00,00,00,00\n\"q\"=hex(b):01,00,00,00,00,00,"
                  "00,00\n"
                  "\"n\"=hex(0):\n")
            << QStringList{"a|m|7|61 00 00", "a|n|0|", "a|q|11|01 00 00 00 00 00 00 00"};
        // The header decides how text bytes are read. Under version 5.00 the same 61,62 would be a
        // single UTF-16 character; here they are two letters.
        QTest::newRow("REGEDIT4 takes string bytes as they are")
            << QByteArray("REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\A]\n\"s\"=hex(1):61,62\n\"e\"=hex(2):25,00\n")
            << QStringList{"a|e|2|25 00", "a|s|1|61 62"};
        QTest::newRow("comments, blank lines and a comment after a value")
            << v5("; a note\n\n[HKEY_LOCAL_MACHINE\\A]\n  ; indented note\n\"p\"=\"x\" ; why\n")
            << QStringList{"a|p|1|78 00"};
        // The skipped "h" value runs over two lines. Its second line has to be consumed with it,
        // or it would be read as a line of its own.
        QTest::newRow("values before any key and under other roots are skipped")
            << v5("\"early\"=\"x\"\n[HKEY_CURRENT_USER\\A]\n\"u\"=\"x\"\n\"h\"=hex:01,\\\n 02\n"
                  "[HKEY_LOCAL_MACHINE\\B]\n\"m\"=\"y\"\n")
            << QStringList{"b|m|1|79 00"};
        // A and a are one key, and so are the names p and P. The second block replaces p, 31 by
        // 32, but leaves q from the first block alone.
        QTest::newRow("a key given twice gathers its values, the last one wins")
            << v5("[HKEY_LOCAL_MACHINE\\A]\n\"p\"=\"1\"\n\"q\"=\"1\"\n[HKEY_LOCAL_MACHINE\\a]\n\"P\"=\"2\"\n")
            << QStringList{"a|p|1|32 00", "a|q|1|31 00"};
        // A match on the bare beginning "a" would take "ab" too, so the backslash after the name
        // has to count. The value after the removal line has no current key and must not bring the
        // removed one back.
        QTest::newRow("removing a key takes its subkeys, not its look-alikes")
            << v5("[HKEY_LOCAL_MACHINE\\A]\n[HKEY_LOCAL_MACHINE\\A\\B]\n[HKEY_LOCAL_MACHINE\\AB]\n"
                  "[-HKEY_LOCAL_MACHINE\\A]\n\"lost\"=\"x\"\n")
            << QStringList{"ab|"};
        QTest::newRow("removing a value")
            << v5("[HKEY_LOCAL_MACHINE\\A]\n\"p\"=\"1\"\n\"q\"=\"1\"\n\"p\"=-\n")
            << QStringList{"a|q|1|31 00"};
        // Each bad line fails in its own way: an unclosed name, an unquoted name, text after the
        // value, a bad or empty byte, a broken type, nothing after the =. A partly good hex list
        // is dropped whole, so "h" does not keep its 01.
        QTest::newRow("malformed lines skipped, the rest kept")
            << v5("[HKEY_LOCAL_MACHINE\\A]\n\"open=\"x\"\nname=\"x\"\n\"t\"=\"x\" trailing\n\"h\"=hex:1,zz\n"
                  "\"i\"=hex:1,,2\n\"j\"=hex(2:00\n\"k\"=hex;00\n\"l\"=\n\"ok\"=\"y\"\n")
            << QStringList{"a|ok|1|79 00"};
        // The unreadable key line must still end the key before it. Otherwise "q" would land in
        // "a", a key it was not written for.
        QTest::newRow("a broken key line sends its values nowhere")
            << v5("[HKEY_LOCAL_MACHINE\\A]\n\"p\"=\"1\"\n[HKEY_LOCAL_MACHINE\\B\n\"q\"=\"2\"\n")
            << QStringList{"a|p|1|31 00"};
        QTest::newRow("header after blank lines, LF only")
            << QByteArray("\n\nREGEDIT4\n[HKEY_LOCAL_MACHINE\\A]\n") << QStringList{"a|"};
        QTest::newRow("UTF-8 byte-order mark")
            << QByteArray("\xEF\xBB\xBF") + v5("[HKEY_LOCAL_MACHINE\\A]\n") << QStringList{"a|"};
        // Here the whole file is UTF-16, header included, so it has to be decoded before the
        // header can be recognised. The letter U+00E9 then reaches the value as c3 a9.
        QTest::newRow("UTF-16LE file as regedit writes it")
            << QByteArray("\xFF\xFE") +
                   utf16le(QStringLiteral(
                       "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\A]\r\n"
                       "\"p\"=\"\u00e9\"\r\n"))
            << QStringList{"a|p|1|c3 a9 00"};
        QTest::newRow("no header: no registry")
            << QByteArray("[HKEY_LOCAL_MACHINE\\A]\n\"p\"=\"x\"\n") << QStringList{};
        QTest::newRow("wrong version: no registry")
            << QByteArray("Windows Registry Editor Version 6.00\n[HKEY_LOCAL_MACHINE\\A]\n") << QStringList{};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
        // The length 14 is needed because the literal starts with a NUL: without it the array
        // would be empty and the row would repeat the one above.
        QTest::newRow("binary garbage")
            << QByteArray("\x00\x01\xff\xfe\x00[\n\x89PNG\r\n\x1a", 14) << QStringList{};
        // The file ends after the backslash with nothing to join. The bytes read so far are kept,
        // and the comma after 01 does no harm.
        QTest::newRow("continuation at the end of the file")
            << v5("[HKEY_LOCAL_MACHINE\\A]\n\"b\"=hex:01,\\") << QStringList{"a|b|3|01"};
    }
    void parses() {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, expected);
        // The view is built with its size, so content with NUL bytes reaches the parser complete.
        QCOMPARE(dump(parseRegistryFile(std::string_view(file.constData(), std::size_t(file.size())))),
                 expected);
    }

    // A big file of key removals, as a long export could hold, is read in one pass. Removing a
    // key once visited every key read so far: this file then took hours, far beyond the test's
    // time-out, instead of a moment.
    void manyRemovalsInABigFile() {
        // Half of the keys are even: those 50000 get a subkey and are removed again, so 50000 odd
        // ones must remain.
        constexpr int keys = 100000;
        QByteArray file = v5("");
        for (int i = 0; i < keys; ++i) {
            file += "[HKEY_LOCAL_MACHINE\\K" + QByteArray::number(i) + "]\n";
            // The value sits in the subkey, so each removal has a subtree to take and the key
            // itself stays empty.
            if (i % 2 == 0)
                file += "[HKEY_LOCAL_MACHINE\\K" + QByteArray::number(i) + "\\Sub]\n\"v\"=dword:1\n";
        }
        for (int i = 0; i < keys; i += 2) {
            file += "[-HKEY_LOCAL_MACHINE\\K" + QByteArray::number(i) + "]\n";
            // Removing a key that was never there must be as quick as a real removal, and must
            // leave its neighbours in the order alone.
            file += "[-HKEY_LOCAL_MACHINE\\Missing" + QByteArray::number(i) + "]\n";
        }
        const RegistryContent content =
            parseRegistryFile(std::string_view(file.constData(), std::size_t(file.size())));
        QCOMPARE(content.keys.size(), std::size_t(keys / 2));
        for (const auto& [key, values] : content.keys) {
            // The first two checks guard the conversion, which throws when there are no digits. It
            // stops at the first other character, so a leftover "k2\sub" reads as 2 and fails the
            // test too. K2 must also go without taking K21.
            QVERIFY2(key.size() > 1 && key[0] == 'k' && std::stoi(key.substr(1)) % 2 == 1, key.c_str());
            QVERIFY(values.empty());
        }
    }

    // ---- the calls over a file ----

    void missingOrUnreadableFileIsAnEmptyRegistry_data() {
        QTest::addColumn<QString>("what");
        // This row matches neither branch of the test, so nothing is created at the path.
        QTest::newRow("missing") << QStringLiteral("missing");
        QTest::newRow("folder") << QStringLiteral("folder");
        QTest::newRow("garbage") << QStringLiteral("garbage");
    }
    void missingOrUnreadableFileIsAnEmptyRegistry() {
        QFETCH(QString, what);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("registry.reg"));
        // The folder takes the very name of the registry file, so the path exists but cannot be
        // read as a file.
        if (what == QLatin1String("folder"))
            QDir().mkpath(path);
        if (what == QLatin1String("garbage"))
            write(path, QByteArray(4096, '\xff'));
        FileRegistry reg(path.toStdString());
        HKEY key = 0;
        // The three cases look the same to the caller: the constructor accepts the path, and the
        // open reports a key that is not found.
        QCOMPARE(reg.RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
        QCOMPARE(reg.openKeys(), std::size_t(0));
    }

    // The types of the columns must match what the rows stream in, hence the u on the numbers.
    void openChecksRightsAndPaths_data() {
        QTest::addColumn<QString>("subKey");
        QTest::addColumn<unsigned>("access");
        QTest::addColumn<unsigned>("options");
        QTest::addColumn<long>("result");
        const auto ok = ERROR_SUCCESS;
        QTest::newRow("read") << "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO" << KEY_READ << 0u << ok;
        QTest::newRow("query only") << "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO" << KEY_QUERY_VALUE << 0u
                                    << ok;
        QTest::newRow("read and write rights (0x2003F)")
            << "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO" << 0x2003Fu << 0u << ERROR_ACCESS_DENIED;
        QTest::newRow("write") << "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO" << KEY_WRITE << 0u
                               << ERROR_ACCESS_DENIED;
        QTest::newRow("all access") << "SOFTWARE" << KEY_ALL_ACCESS << 0u << ERROR_ACCESS_DENIED;
        // Existence is checked before rights: a missing key answers "not found" even when the
        // rights asked for would be denied.
        QTest::newRow("missing key asked for write")
            << "SOFTWARE\\Nope" << KEY_ALL_ACCESS << 0u << ERROR_FILE_NOT_FOUND;
        QTest::newRow("any case") << "software\\MICROSOFT\\shared tools\\msInfo" << KEY_READ << 0u << ok;
        // No line of the file names this key. It exists because a stored key lies below it.
        QTest::newRow("a key above a stored one") << "SOFTWARE\\Microsoft" << KEY_READ << 0u << ok;
        QTest::newRow("the root itself") << "" << KEY_READ << 0u << ok;
        QTest::newRow("a name's beginning is no key")
            << "SOFTWARE\\Micro" << KEY_READ << 0u << ERROR_FILE_NOT_FOUND;
        // A space sorts before a backslash, so the stored key right after this path is "shared
        // tools location". A lookup that judged by that one neighbour would miss the MSINFO key
        // behind it.
        QTest::newRow("below a look-alike sorting first")
            << "SOFTWARE\\Microsoft\\Shared Tools" << KEY_READ << 0u << ok;
        QTest::newRow("look-alike only") << "SOFTWARE\\Other" << KEY_READ << 0u << ERROR_FILE_NOT_FOUND;
        QTest::newRow("missing") << "SOFTWARE\\Nope" << KEY_READ << 0u << ERROR_FILE_NOT_FOUND;
        QTest::newRow("options must be 0") << "SOFTWARE" << KEY_READ << 1u << ERROR_INVALID_PARAMETER;
    }
    void openChecksRightsAndPaths() {
        QFETCH(QString, subKey);
        QFETCH(unsigned, access);
        QFETCH(unsigned, options);
        QFETCH(long, result);
        QTemporaryDir dir;
        // "Shared Tools Location" sorts between "Shared Tools" and "Shared Tools\MSINFO".
        const QString path = dir.filePath(QStringLiteral("registry.reg"));
        write(path, v5("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools Location]\n"
                       "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools\\MSINFO]\n"
                       "\"PATH\"=\"/usr/bin/sysinfo\"\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other Things]\n"));
        FileRegistry reg(path.toStdString());
        HKEY key = 0;
        QCOMPARE(reg.RegOpenKeyExA(HKEY_LOCAL_MACHINE, subKey.toLatin1().constData(), options, access, &key),
                 result);
        // The count of open keys shows that a refused open leaves no handle behind.
        QCOMPARE(reg.openKeys(), std::size_t(result == ERROR_SUCCESS ? 1 : 0));
        if (result == ERROR_SUCCESS) {
            // 0 is what the variable held before the call, so it must not be given out as a
            // handle.
            QVERIFY(key != 0);
            QCOMPARE(reg.RegCloseKey(key), ERROR_SUCCESS);
        }
    }

    void otherRootsAndBadHandles() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("registry.reg"));
        write(path, v5("[HKEY_LOCAL_MACHINE\\A]\n\"p\"=\"x\"\n"));
        FileRegistry reg(path.toStdString());
        HKEY key = 0;
        // A known root without content gives "not found", while a number that is no handle gives
        // "invalid handle" on the next line.
        QCOMPARE(reg.RegOpenKeyExA(HKEY_CURRENT_USER, "A", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
        QCOMPARE(reg.RegOpenKeyExA(12345, "A", 0, KEY_READ, &key), ERROR_INVALID_HANDLE);
        QCOMPARE(reg.RegOpenKeyExA(HKEY_LOCAL_MACHINE, "A", 0, KEY_READ, nullptr), ERROR_INVALID_PARAMETER);
        unsigned size = 0;
        QCOMPARE(reg.RegQueryValueExA(12345, "p", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
        QCOMPARE(reg.RegCloseKey(12345), ERROR_INVALID_HANDLE);
        // Closing a root succeeds although nobody opened it, and the count stays at 0.
        QCOMPARE(reg.RegCloseKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);
        QCOMPARE(reg.openKeys(), std::size_t(0));
    }

    void queryTellsSizeAndType() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("registry.reg"));
        write(path, v5("[HKEY_LOCAL_MACHINE\\A]\n@=\"def\"\n\"Str\"=\"abc\"\n\"d\"=dword:00000102\n"));
        FileRegistry reg(path.toStdString());
        HKEY key = 0;
        QCOMPARE(reg.RegOpenKeyExA(HKEY_LOCAL_MACHINE, "a", 0, KEY_READ, &key), ERROR_SUCCESS);

        // Exactly the right size: the bytes, the NUL, the type.
        unsigned char buf[8];
        // The filler makes bytes the call did not write recognisable.
        std::memset(buf, 'z', sizeof buf);
        unsigned size = 4, type = 99;
        // "abc" and its NUL need exactly the 4 bytes offered. The name is asked for as STR but
        // stored from "Str", and the 99 in type must be overwritten.
        QCOMPARE(reg.RegQueryValueExA(key, "STR", nullptr, &type, buf, &size), ERROR_SUCCESS);
        QCOMPARE(size, 4u);
        QCOMPARE(type, REG_SZ);
        // Five bytes are compared: the fifth must still be z, so nothing was written past the
        // given size.
        QCOMPARE(QByteArray(reinterpret_cast<char*>(buf), 5), QByteArray("abc\0z", 5));

        // One byte short: the size needed, and the buffer untouched.
        std::memset(buf, 'z', sizeof buf);
        size = 3;
        QCOMPARE(reg.RegQueryValueExA(key, "str", nullptr, &type, buf, &size), ERROR_MORE_DATA);
        QCOMPARE(size, 4u);
        QCOMPARE(QByteArray(reinterpret_cast<char*>(buf), 4), QByteArray("zzzz"));

        // No buffer: only the size.
        size = 0;
        QCOMPARE(reg.RegQueryValueExA(key, "str", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
        QCOMPARE(size, 4u);

        size = sizeof buf;
        QCOMPARE(reg.RegQueryValueExA(key, "d", nullptr, &type, buf, &size), ERROR_SUCCESS);
        QCOMPARE(type, REG_DWORD);
        QCOMPARE(size, 4u);
        // 0x102 is stored as 02 01 00 00, and the first two bytes give 0x02 + 0x100.
        QCOMPARE(buf[0] | buf[1] << 8, 0x102);

        // The default value, by null or empty name.
        size = sizeof buf;
        QCOMPARE(reg.RegQueryValueExA(key, nullptr, nullptr, &type, buf, &size), ERROR_SUCCESS);
        QCOMPARE(size, 4u);
        // Each call overwrites size with the length of the value, so it is set back to the room in
        // the buffer before the next one.
        size = sizeof buf;
        QCOMPARE(reg.RegQueryValueExA(key, "", nullptr, &type, buf, &size), ERROR_SUCCESS);
        QCOMPARE(QByteArray(reinterpret_cast<char*>(buf)), QByteArray("def"));

        size = sizeof buf;
        QCOMPARE(reg.RegQueryValueExA(key, "nope", nullptr, &type, buf, &size), ERROR_FILE_NOT_FOUND);
        unsigned reserved = 0;
        QCOMPARE(reg.RegQueryValueExA(key, "str", &reserved, &type, buf, &size), ERROR_INVALID_PARAMETER);
        QCOMPARE(reg.RegQueryValueExA(key, "str", nullptr, &type, buf, nullptr), ERROR_INVALID_PARAMETER);

        QCOMPARE(reg.RegCloseKey(key), ERROR_SUCCESS);
        QCOMPARE(reg.RegCloseKey(key), ERROR_INVALID_HANDLE); // closed already
    }

    void opensBelowAnOpenKey() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("registry.reg"));
        write(path, v5("[HKEY_LOCAL_MACHINE\\SOFTWARE\\A\\B]\n\"p\"=\"x\"\n"));
        FileRegistry reg(path.toStdString());
        HKEY software = 0, b = 0;
        QCOMPARE(reg.RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE", 0, KEY_READ, &software), ERROR_SUCCESS);
        // The path is taken relative to the open handle: "software" and "a\b" join to
        // "software\a\b".
        QCOMPARE(reg.RegOpenKeyExA(software, "a\\b", 0, KEY_READ, &b), ERROR_SUCCESS);
        unsigned size = 0;
        QCOMPARE(reg.RegQueryValueExA(b, "p", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
        QCOMPARE(size, 2u);
        QCOMPARE(reg.openKeys(), std::size_t(2));
        reg.RegCloseKey(b);
        reg.RegCloseKey(software);
        QCOMPARE(reg.openKeys(), std::size_t(0));
    }

    void fileIsReadAgainAtEveryOpen() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("registry.reg"));
        // Creating the registry before the file exists is allowed, and the failed open below must
        // not be remembered once the file appears.
        FileRegistry reg(path.toStdString()); // no file yet
        HKEY key = 0;
        QCOMPARE(reg.RegOpenKeyExA(HKEY_LOCAL_MACHINE, "A", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);

        write(path, v5("[HKEY_LOCAL_MACHINE\\A]\n\"p\"=\"one\"\n"));
        QCOMPARE(reg.RegOpenKeyExA(HKEY_LOCAL_MACHINE, "A", 0, KEY_READ, &key), ERROR_SUCCESS);
        write(path, v5("[HKEY_LOCAL_MACHINE\\A]\n\"p\"=\"three\"\n"));
        // The open key keeps what the file held when it was opened; a new open sees the edit.
        unsigned size = 0;
        QCOMPARE(reg.RegQueryValueExA(key, "p", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
        // "one" and its NUL make 4 bytes, "three" makes 6, so the size alone tells which state of
        // the file a handle sees.
        QCOMPARE(size, 4u);
        HKEY again = 0;
        QCOMPARE(reg.RegOpenKeyExA(HKEY_LOCAL_MACHINE, "A", 0, KEY_READ, &again), ERROR_SUCCESS);
        QCOMPARE(reg.RegQueryValueExA(again, "p", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
        QCOMPARE(size, 6u);
        reg.RegCloseKey(key);
        reg.RegCloseKey(again);
    }

    void theSampleFileReads() {
        // The sample shipped for administrators must itself be a valid registry file.
        QFile f(QStringLiteral(FAROVANE_ASSETS_DIR "/registry.reg.sample"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        const QStringList content =
            dump(parseRegistryFile(std::string_view(bytes.constData(), std::size_t(bytes.size()))));
        // The text ends in "1|", so the value must be a plain string. On failure the message lists
        // everything that was read.
        QVERIFY2(content.filter(QStringLiteral("software\\microsoft\\shared tools\\msinfo|path|1|")).size() ==
                     1,
                 qPrintable(content.join(QLatin1Char('\n'))));
    }

  private:
    // A failed QVERIFY in here marks the test as failed but returns only from this helper. The
    // file is closed when f goes out of scope, so its bytes are on disk before the caller opens
    // the registry.
    static void write(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
};

// No window is used, so the tests run without a display.
QTEST_GUILESS_MAIN(TestRegistry)
#include "test_registry.moc"
