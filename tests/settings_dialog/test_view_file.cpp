// The view file format on its own: what round-trips, what is written, what is refused.
#include "view_file.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include <fstream>

// Checks the view file format from both sides: text in memory through `view_file::format` and
// `view_file::parse`, then real files through `view_file::read`. `sampleView` supplies the known
// good view. The rows that spoil or edit a file mostly start from its formatted text, so one
// change at a time decides whether parsing must succeed. Each slot with a `_data` partner runs
// once per row of that partner. The disk tests build their files in a temporary directory of their
// own and compare both the returned status and the view handed back.
Q_DECLARE_METATYPE(std::string)

namespace {

// The last path is left empty on purpose, so each test built on this view also covers a field with
// no value. The edited-file rows spell out these same values by hand; a change here must be
// repeated there.
View sampleView() {
    View v;
    v.captions = {"SID", "STAR", "APP1", "APP2"};
    v.paths = {"/charts/egll/sid.jpg", "/charts/egll/star.gif", "/charts/egll/ils27l.pdf", ""};
    return v;
}

// Binary mode keeps line ends and control bytes exactly as given. The stream closes when the
// function returns, so the bytes are on hand for a read that follows at once.
void writeBytes(const QString& path, const std::string& bytes) {
    std::ofstream out(QFile::encodeName(path).toStdString(), std::ios::binary);
    out << bytes;
}

} // namespace

class TestViewFile : public QObject {
    Q_OBJECT
  private slots:
    void roundTripsAnyText_data() {
        // A `std::string` column carries NUL bytes and invalid UTF-8 unchanged, which a `QString`
        // column would not. It relies on the metatype declaration above.
        QTest::addColumn<std::string>("text");
        QTest::newRow("empty") << std::string();
        QTest::newRow("plain") << std::string("SID 27L");
        QTest::newRow("leading spaces") << std::string("  SID");
        QTest::newRow("trailing spaces") << std::string("STAR   ");
        QTest::newRow("spaces at both ends") << std::string(" APP 1 ");
        QTest::newRow("only spaces") << std::string("   ");
        QTest::newRow("equals signs") << std::string("a=b==c=");
        QTest::newRow("key-like text") << std::string("tab1.caption=evil");
        QTest::newRow("semicolons and hash") << std::string("; not a comment # nor this");
        QTest::newRow("section brackets") << std::string("[SETTINGS]");
        QTest::newRow("quotes") << std::string("\"quoted\" and 'single'");
        QTest::newRow("backslashes") << std::string("C:\\Charts\\EGLL\\sid.jpg");
        QTest::newRow("escape look-alikes") << std::string("\\n \\x20 \\\\ \\");
        QTest::newRow("line feed inside") << std::string("two\nlines");
        QTest::newRow("carriage return and line feed") << std::string("a\r\nb\r");
        QTest::newRow("line feeds only") << std::string("\n\n");
        QTest::newRow("tab") << std::string("a\tb\t");
        // The length is explicit because construction from a plain literal would stop at the first
        // NUL. Seven takes the six written characters plus the literal's own terminator, so the
        // value also ends in a NUL.
        QTest::newRow("NUL and other controls") << std::string("a\0b\x01\x1f\x7f", 7);
        QTest::newRow("header as text") << std::string("Farovane view 1");
        QTest::newRow("non-ASCII") << std::string(
            "Z\xc3\xbcrich \xe2\x80\x93 ILS \xe2\x9c\x88 \xf0\x9f\x9b\xab");
        // The test stores this text four times in one view, so about 400,000 bytes must still lie
        // within the size limit that `parse` enforces.
        QTest::newRow("long") << std::string(100000, 'x');
    }
    void roundTripsAnyText() {
        QFETCH(std::string, text);
        View v = sampleView();
        v.captions[1] = text;
        v.paths[2] = text;
        // Doubling the text around a bar moves its ends into the middle of a value: "STAR   "
        // becomes "STAR   |STAR   ", where one run of spaces is inside and the other at the end.
        v.captions[3] = text + "|" + text;
        const std::string bytes = view_file::format(v);
        const std::optional<View> back = view_file::parse(bytes);
        QVERIFY(back);
        QVERIFY(*back == v);
        // One line per field and nothing an editor could mangle: no raw control character,
        // no space at the end of a line.
        const QList<QByteArray> lines = QByteArray::fromStdString(bytes).split('\n');
        QCOMPARE(lines.size(), 10); // header, eight fields, the empty rest after the last "\n"
        QCOMPARE(lines.first(), QByteArray("Farovane view 1"));
        QVERIFY(lines.last().isEmpty());
        for (const QByteArray& line : lines) {
            QVERIFY(!line.endsWith(' '));
            // The cast matters where `char` is signed: bytes of UTF-8 sequences from 0x80 up would
            // be negative and fail the comparison with 0x20.
            for (char c : line)
                QVERIFY2(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f, line.constData());
        }
    }

    // The file stays readable by a person: plain text stays plain, only what must be is escaped.
    void writesReadableText() {
        View v;
        v.captions = {"SID", " RWY 27 ", "Z\xc3\xbcrich", "a\\b"};
        v.paths = {"/charts/a b.jpg", "line\nbreak", "", "tab\there"};
        // Compared byte for byte, so field order and escape spelling are fixed too. In " RWY 27 "
        // only the outer spaces become `\x20`; the inner one stays plain, as does the one in
        // "/charts/a b.jpg". An empty path still gets its line.
        QCOMPARE(view_file::format(v), std::string("Farovane view 1\n"
                                                   "tab1.caption=SID\n"
                                                   "tab1.path=/charts/a b.jpg\n"
                                                   "tab2.caption=\\x20RWY 27\\x20\n"
                                                   "tab2.path=line\\nbreak\n"
                                                   "tab3.caption=Z\xc3\xbcrich\n"
                                                   "tab3.path=\n"
                                                   "tab4.caption=a\\\\b\n"
                                                   "tab4.path=tab\\there\n"));
    }

    // What a person or another editor may do to a good file still reads.
    void readsEditedFiles_data() {
        QTest::addColumn<std::string>("bytes");
        const std::string good = view_file::format(sampleView());
        std::string crlf;
        // Every line feed gains a carriage return before it. Only that position is tolerated: a
        // carriage return inside a value is among the refused rows.
        for (char c : good)
            crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        QTest::newRow("CRLF line ends") << crlf;
        QTest::newRow("byte-order mark") << "\xEF\xBB\xBF" + good;
        // Here the file ends directly after "tab4.path=", so the last field must count even though
        // it is empty and unterminated.
        QTest::newRow("no final line end") << good.substr(0, good.size() - 1);
        QTest::newRow("blank lines") << std::string("Farovane view 1\n\n"
                                                    "tab1.caption=SID\n\ntab1.path=/charts/egll/sid.jpg\n"
                                                    "tab2.caption=STAR\ntab2.path=/charts/egll/star.gif\n\n\n"
                                                    "tab3.caption=APP1\ntab3.path=/charts/egll/ils27l.pdf\n"
                                                    "tab4.caption=APP2\ntab4.path=\n\n");
        // Keys are matched by name, not position. Escapes are also accepted for characters that
        // `format` writes plainly: `\x32` is "2", giving "APP2", and `\x53` is "S", giving "SID".
        QTest::newRow("other order, lower-case hex")
            << std::string("Farovane view 1\n"
                           "tab4.path=\ntab4.caption=APP\\x32\ntab3.path=/charts/egll/ils27l.pdf\n"
                           "tab3.caption=APP1\ntab2.path=/charts/egll/star.gif\ntab2.caption=STAR\n"
                           "tab1.path=/charts/egll/sid.jpg\ntab1.caption=\\x53ID\n");
    }
    void readsEditedFiles() {
        QFETCH(std::string, bytes);
        const std::optional<View> v = view_file::parse(bytes);
        QVERIFY(v);
        QVERIFY(*v == sampleView());
    }

    void refusesWhatIsNoView_data() {
        QTest::addColumn<std::string>("bytes");
        const std::string good = view_file::format(sampleView());
        // Changes the first match only; "=SID" occurs first in the caption of tab 1. If the
        // searched text is absent, `find` yields `npos` and `replace` throws, so a row cannot
        // quietly test an unspoiled file.
        auto replaced = [&good](const std::string& from, const std::string& to) {
            std::string s = good;
            s.replace(s.find(from), from.size(), to);
            return s;
        };
        QTest::newRow("empty file") << std::string();
        QTest::newRow("header only") << std::string("Farovane view 1\n");
        QTest::newRow("newer version") << replaced("view 1", "view 2");
        QTest::newRow("header in other case") << replaced("Farovane", "farovane");
        QTest::newRow("header with a space before") << " " + good;
        QTest::newRow("no header") << good.substr(good.find('\n') + 1);
        QTest::newRow("truncated") << good.substr(0, good.size() / 2);
        QTest::newRow("a field missing") << replaced("tab3.path=/charts/egll/ils27l.pdf\n", "");
        // All eight fields are already present, so the repeated key alone must cause the refusal.
        QTest::newRow("a field twice") << good + "tab2.caption=again\n";
        QTest::newRow("unknown key") << good + "tab5.caption=x\n";
        QTest::newRow("key in other case") << replaced("tab1.caption", "Tab1.Caption");
        QTest::newRow("space before the equals sign") << replaced("tab1.caption=", "tab1.caption =");
        QTest::newRow("line without equals sign") << good + "garbage\n";
        QTest::newRow("unknown escape") << replaced("=SID", "=S\\qD");
        QTest::newRow("short hex escape") << replaced("=SID", "=\\x4");
        QTest::newRow("hex escape without digits") << replaced("=SID", "=\\xZZ");
        QTest::newRow("backslash at the end") << replaced("=SID", "=SID\\");
        QTest::newRow("raw control character") << replaced("=SID", std::string("=S\x01ID"));
        QTest::newRow("raw tab") << replaced("=SID", "=S\tID");
        QTest::newRow("raw carriage return inside") << replaced("=SID", "=S\rID");
        QTest::newRow("not UTF-8") << replaced("=SID", "=S\xFFID");
        // C0 AF is a two-byte spelling of 0x2F, the slash, which UTF-8 allows only as a single
        // byte.
        QTest::newRow("overlong UTF-8") << replaced("=SID", "=\xC0\xAF");
        QTest::newRow("UTF-8 surrogate") << replaced("=SID", "=\xED\xA0\x80");
        // The final line feed is removed first, so the input stops after two bytes of a three-byte
        // sequence.
        QTest::newRow("cut UTF-8 sequence at the end") << good.substr(0, good.size() - 1) + "\xE2\x9C";
        // Escapes stand for bytes, but the value they make must still be UTF-8: such a view
        // could not be written back and read again.
        QTest::newRow("escape of a byte that is not UTF-8") << replaced("=SID", "=S\\xF7D");
        QTest::newRow("escapes of a cut UTF-8 sequence") << replaced("=SID", "=S\\xC3");
        QTest::newRow("escapes of an overlong form") << replaced("=SID", "=\\xC0\\xAF");
        // Decoded, C3 A9 would be a valid character. The refusal therefore demands that the raw
        // bytes are valid UTF-8 by themselves, before escapes are resolved.
        QTest::newRow("escape ending a raw UTF-8 sequence") << replaced("=SID", "=S\xC3\\xA9");
        // The explicit length keeps the NUL bytes, at which a plain literal would be cut short.
        QTest::newRow("a picture") << std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
        QTest::newRow("an INI file") << std::string("[SETTINGS]\ntranslucent=1\ntranslucentvalue=200\n");
        // The value alone is as long as the limit, so the header and other fields push the total
        // over it. Nothing else in the text is wrong.
        QTest::newRow("over the size limit")
            << replaced("=SID", "=" + std::string(view_file::kMaxBytes, 'x'));
    }
    void refusesWhatIsNoView() {
        QFETCH(std::string, bytes);
        QVERIFY(!view_file::parse(bytes));
    }

    // A whole UTF-8 character spelled in escapes is that character.
    void readsUtf8SpelledInEscapes() {
        std::string bytes = view_file::format(sampleView());
        // An escape takes exactly two hex digits, in either case, so the "D" after `\xa9` is an
        // ordinary letter.
        bytes.replace(bytes.find("=SID"), 4, "=S\\xC3\\xa9D");
        const std::optional<View> v = view_file::parse(bytes);
        QVERIFY(v);
        // The literal is split because C++ hex escapes have no fixed length: unsplit, the "D"
        // would be read as another digit of `\xa9`.
        QCOMPARE(v->captions[0], std::string("S\xc3\xa9"
                                             "D"));
    }

    void readsFilesFromDisk() {
        QTemporaryDir dir;
        View v = sampleView();
        v.captions[0] = "\xc3\x89tape";
        writeBytes(dir.filePath(QStringLiteral("good.fkv")), view_file::format(v));
        View got;
        QCOMPARE(
            view_file::read(QFile::encodeName(dir.filePath(QStringLiteral("good.fkv"))).toStdString(), got),
            view_file::ReadStatus::Ok);
        QVERIFY(got == v);
    }

    void refusesFilesFromDisk() {
        QTemporaryDir dir;
        const std::string good = view_file::format(sampleView());
        writeBytes(dir.filePath(QStringLiteral("garbage.fkv")), "\x01\x02 no view at all \xFF");
        // Forty bytes cover the header (16), the first caption line (17) and "tab1.pa", so the cut
        // falls inside a key.
        writeBytes(dir.filePath(QStringLiteral("truncated.fkv")), good.substr(0, 40));
        // Ten megabytes that begin like a view: refused without being read whole.
        writeBytes(dir.filePath(QStringLiteral("huge.fkv")), good + std::string(10 * 1024 * 1024, 'x'));
        QDir(dir.path()).mkdir(QStringLiteral("folder.fkv"));
        QVERIFY(mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe.fkv"))).constData(), 0600) == 0);

        const struct {
            const char* name;
            view_file::ReadStatus status;
        } cases[] = {
            {"garbage.fkv", view_file::ReadStatus::NotAView},
            {"truncated.fkv", view_file::ReadStatus::NotAView},
            {"huge.fkv", view_file::ReadStatus::NotAView},
            {"folder.fkv", view_file::ReadStatus::NotAView},
            {"pipe.fkv", view_file::ReadStatus::NotAView}, // would block if it were opened
            {"missing.fkv", view_file::ReadStatus::Missing},
        };
        for (const auto& c : cases) {
            // Starting from a filled view shows up a failed read that clears its output as well as
            // one that stores part of a file.
            View v = sampleView();
            const View before = v;
            QCOMPARE(view_file::read(QFile::encodeName(dir.filePath(QLatin1String(c.name))).toStdString(), v),
                     c.status);
            // The case name is the message, since one loop runs all cases and a bare failure would
            // not tell which file caused it.
            QVERIFY2(v == before, c.name); // nothing is handed out
        }
    }
};

// No widgets are used, so a core application suffices and the test runs without a display.
QTEST_GUILESS_MAIN(TestViewFile)
#include "test_view_file.moc"
