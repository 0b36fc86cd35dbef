/*
 * Exercises the INI layer: parsing and editing of in-memory text through ProfileFile, lenient
 * number parsing and range checks, the text functions iniReadText and iniWriteText, and file
 * functions that read and write on temporary folders. Most slots pair a _data table with a slot
 * that fetches one row and compares one result. The file tests check which encodings are read and
 * how rewritten files are saved. They also check that a damaged or non-file path is never
 * replaced.
 */
#include "testmain.h"

#include "settings/ini.h"
#include "settings/profilefile.h"
#include "settings/profilenumber.h"

#include <QFile>

using namespace Dravik;
using namespace Dravik::Settings;

namespace {

// On open failure the result is empty, so a missing file compares equal to an empty byte array.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failing QVERIFY returns only from this helper, so the calling test carries on after a failed
// open.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class TestProfileFile : public QObject
{
    Q_OBJECT
private slots:
    void readQuirks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");

        // Values longer than 254 characters are cut to 254; these strings sit just over and just
        // at that limit.
        const QString s300 = QString(300, u'a');
        const QString s254 = QString(254, u'b');
        QTest::newRow("plain") << "[Settings]\nFont=Tahoma\n"
                               << "Settings"
                               << "Font"
                               << "Tahoma";
        // Brackets around the section name passed in are optional, so "[Settings]" and "Settings"
        // find the same section.
        QTest::newRow("section named with brackets") << "[Settings]\nFont=Tahoma\n"
                                                     << "[Settings]"
                                                     << "Font"
                                                     << "Tahoma";
        QTest::newRow("names ignore case") << "[settings]\nFONT=Arial\n"
                                           << "SETTINGS"
                                           << "font"
                                           << "Arial";
        // Blanks are trimmed around section names, keys and values, but the blank inside "Arial
        // Black" is kept.
        QTest::newRow("blanks around names and value") << "  [ Settings ]  \n  Font  =  Arial Black  \n"
                                                       << "Settings"
                                                       << "Font"
                                                       << "Arial Black";
        QTest::newRow("CR LF") << "[S]\r\nk=v\r\n"
                               << "S"
                               << "k"
                               << "v";
        // One matching pair of double or single quotes around the value is stripped.
        QTest::newRow("double quotes removed") << "[S]\nk=\"a b\"\n"
                                               << "S"
                                               << "k"
                                               << "a b";
        QTest::newRow("single quotes removed") << "[S]\nk='a'\n"
                                               << "S"
                                               << "k"
                                               << "a";
        // A lone quote with no partner stays part of the value.
        QTest::newRow("unmatched quote kept") << "[S]\nk=\"a\n"
                                              << "S"
                                              << "k"
                                              << "\"a";
        // Only the first '=' splits key from value, so "a=b" is returned whole.
        QTest::newRow("equals sign in value") << "[S]\nk=a=b\n"
                                              << "S"
                                              << "k"
                                              << "a=b";
        QTest::newRow("empty value") << "[S]\nk=\nj=1\n"
                                     << "S"
                                     << "k"
                                     << "";
        QTest::newRow("missing key") << "[S]\nj=1\n"
                                     << "S"
                                     << "k"
                                     << "";
        QTest::newRow("missing section") << "[T]\nk=1\n"
                                         << "S"
                                         << "k"
                                         << "";
        QTest::newRow("key of another section") << "[A]\nk=1\n[B]\nj=2\n"
                                                << "B"
                                                << "k"
                                                << "";
        // Lookup stops at the first matching section, so a later section of the same name is never
        // searched.
        QTest::newRow("first duplicate section wins") << "[S]\nk=1\n[S]\nk=2\n"
                                                      << "S"
                                                      << "k"
                                                      << "1";
        // "[s]" counts as a duplicate of "[S]" because names ignore case, so its key k is never
        // found.
        QTest::newRow("second duplicate section unseen") << "[S]\na=1\n[s]\nk=2\n"
                                                         << "S"
                                                         << "k"
                                                         << "";
        // Keys also ignore case, and the first of "k" and "K" wins.
        QTest::newRow("first duplicate key wins") << "[S]\nk=1\nK=2\n"
                                                  << "S"
                                                  << "k"
                                                  << "1";
        // A line starting with ';' is a comment, so ";k=1" is not taken as key k.
        QTest::newRow("comment is no key") << "[S]\n;k=1\nk=2\n"
                                           << "S"
                                           << "k"
                                           << "2";
        QTest::newRow("line without equals skipped") << "[S]\nk\nk=5\n"
                                                     << "S"
                                                     << "k"
                                                     << "5";
        // A key before the first section header belongs to no section.
        QTest::newRow("key before any section") << "k=1\n[S]\n"
                                                << "S"
                                                << "k"
                                                << "";
        QTest::newRow("no final line break") << "[S]\nk=7"
                                             << "S"
                                             << "k"
                                             << "7";
        QTest::newRow("300 characters cut to 254") << "[S]\nk=" + s300 + "\n"
                                                   << "S"
                                                   << "k" << s300.left(254);
        QTest::newRow("254 characters whole") << "[S]\nk=" + s254 + "\n"
                                              << "S"
                                              << "k" << s254;
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // two UTF-16 units
        // 253 'c' plus the two-unit emoji is 255 units; a cut at 254 would split the pair, so the
        // whole emoji is dropped, leaving 253 characters.
        QTest::newRow("cut keeps surrogate pairs whole") << "[S]\nk=" + QString(253, u'c') + emoji + "zz\n"
                                                         << "S"
                                                         << "k" << QString(253, u'c');
        QTest::newRow("non-Latin text") << QString::fromUtf8("[S]\nk=Привет 日本\n") << "S"
                                        << "k" << QString::fromUtf8("Привет 日本");
    }

    void readQuirks()
    {
        QFETCH(QString, text);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        // fromText parses the given text without touching any file.
        QCOMPARE(ProfileFile::fromText(text).read(section, key), expected);
    }

    void writeKeepsTheRest_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");

        // Replacing a value changes only that key's line; comments and other keys stay byte for
        // byte.
        QTest::newRow("replace keeps other lines and comments") << "; head\n[S]\na=1\n; note\nb=2\n"
                                                                << "S"
                                                                << "b"
                                                                << "3"
                                                                << "; head\n[S]\na=1\n; note\nb=3\n";
        // A new key goes after the last line of its section, before the blank line that separates
        // it from the next section.
        QTest::newRow("new key before the blank line") << "[S]\na=1\n\n[T]\nx=1\n"
                                                       << "S"
                                                       << "b"
                                                       << "2"
                                                       << "[S]\na=1\nb=2\n\n[T]\nx=1\n";
        // A missing section is appended at the end after a blank line, with the key as its only
        // line.
        QTest::newRow("new section at the end") << "[S]\na=1\n"
                                                << "T"
                                                << "k"
                                                << "v"
                                                << "[S]\na=1\n\n[T]\nk=v\n";
        QTest::newRow("empty text") << ""
                                    << "S"
                                    << "k"
                                    << "v"
                                    << "[S]\nk=v\n";
        // The line ending already used in the text, CR LF here, is reused for the added line.
        QTest::newRow("CR LF kept") << "[S]\r\na=1\r\n"
                                    << "S"
                                    << "b"
                                    << "2"
                                    << "[S]\r\na=1\r\nb=2\r\n";
        // The existing header keeps its spelling, but the key line is rewritten with the caller's
        // spelling "Font".
        QTest::newRow("names match in any case") << "[settings]\nFONT=x\n"
                                                 << "Settings"
                                                 << "Font"
                                                 << "y"
                                                 << "[settings]\nFont=y\n";
        // Each line break in the value becomes one space, with CR LF counted as one break:
        // "a\r\nb\nc" is stored as "a b c".
        QTest::newRow("line break in value") << "[S]\n"
                                             << "S"
                                             << "k"
                                             << "a\r\nb\nc"
                                             << "[S]\nk=a b c\n";
        // A line break is added after the last line before the new key is appended.
        QTest::newRow("no final line break") << "[S]\na=1"
                                             << "S"
                                             << "b"
                                             << "2"
                                             << "[S]\na=1\nb=2\n";
        // Only the first section named S is edited; the second keeps a=2.
        QTest::newRow("first duplicate section") << "[S]\na=1\n[S]\na=2\n"
                                                 << "S"
                                                 << "a"
                                                 << "9"
                                                 << "[S]\na=9\n[S]\na=2\n";
        // Brackets are stripped from the name when a new header is written, so no "[[S]]" appears.
        QTest::newRow("section named with brackets") << ""
                                                     << "[S]"
                                                     << "k"
                                                     << "v"
                                                     << "[S]\nk=v\n";
    }

    void writeKeepsTheRest()
    {
        QFETCH(QString, text);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        ProfileFile file = ProfileFile::fromText(text);
        file.write(section, key, value);
        QCOMPARE(file.text(), expected);
    }

    // Blanks are skipped anywhere, parsing stops at the first character that cannot continue the
    // number, and text with no digits gives 0.
    void numericReading_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("letters") << "x" << 0.0;
        QTest::newRow("stops at a letter") << "12px" << 12.0;
        QTest::newRow("blanks skipped") << " - 3" << -3.0;
        // Blanks between digits are skipped, so "1 2 3" reads as 123.
        QTest::newRow("blanks between digits") << "1 2 3" << 123.0;
        QTest::newRow("plus sign") << "+5" << 5.0;
        QTest::newRow("minus one") << "-1" << -1.0;
        QTest::newRow("decimal") << "3.75" << 3.75;
        // A second point ends the number: "1.2.3" reads as 1.2.
        QTest::newRow("second point stops") << "1.2.3" << 1.2;
        // A comma is not a decimal point, so "1,5" reads as 1.
        QTest::newRow("comma stops") << "1,5" << 1.0;
        QTest::newRow("exponent") << "1e3" << 1000.0;
        // An 'e' with no digits after it is ignored, leaving 7.
        QTest::newRow("exponent without digits") << "7e" << 7.0;
        // The &H prefix reads hexadecimal: 1F is 1·16 + 15 = 31.
        QTest::newRow("hexadecimal") << "&H1F" << 31.0;
        // The &O prefix reads octal: 17 is 1·8 + 7 = 15.
        QTest::newRow("octal") << "&O17" << 15.0;
        // The '|' separator ends the number, so only the first list entry is read.
        QTest::newRow("list separator") << "3|7" << 3.0;
    }

    void numericReading()
    {
        QFETCH(QString, text);
        QFETCH(double, expected);
        QCOMPARE(numericValue(text), expected);
    }

    // wholeNumber rounds to the nearest integer and reports Damaged when the result falls outside
    // the given bounds.
    void wholeNumberRange()
    {
        QCOMPARE(*wholeNumber(2.5, Int16Min, Int16Max), 2); // halves go to even
        QCOMPARE(*wholeNumber(3.5, Int16Min, Int16Max), 4);
        QCOMPARE(*wholeNumber(32767, Int16Min, Int16Max), 32767);
        // 32768 is one past the Int16 maximum, and -32769 one below the minimum.
        QCOMPARE(wholeNumber(32768, Int16Min, Int16Max).errorCode(), Error::Damaged);
        QCOMPARE(wholeNumber(-32769, Int16Min, Int16Max).errorCode(), Error::Damaged);
        // The value parsed from "1e999" cannot fit in Int32, so it is reported as Damaged rather
        // than clamped.
        QCOMPARE(wholeNumber(numericValue(u"1e999"), Int32Min, Int32Max).errorCode(), Error::Damaged);
    }

    // iniReadText follows other rules than ProfileFile: the section is passed with brackets, key
    // case matters, and the search is not limited to the named section.
    void languageTextRead_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        // Language text with a "//" comment line before the first section and CR LF line breaks.
        const QString lng = "// Dravik language file\r\n[Info]\r\nLanguage=Deutsch\r\nStartUpMsg=a|b|c\r\n"
                            "[Menus]\r\n0=Datei\r\n";
        QTest::newRow("value") << lng << "[Info]"
                               << "StartUpMsg"
                               << "a|b|c";
        // Key "0" sits in [Menus], yet asking [Info] finds it because the search runs past the
        // next header.
        QTest::newRow("not bounded by the next section") << lng << "[Info]"
                                                         << "0"
                                                         << "Datei";
        QTest::newRow("key case matters") << lng << "[Info]"
                                          << "language"
                                          << "";
        QTest::newRow("missing section") << lng << "[Tip]"
                                         << "0"
                                         << "";
        QTest::newRow("missing key") << lng << "[Info]"
                                     << "Author"
                                     << "";
        // This text is only eight characters, and text of nine characters or fewer always gives an
        // empty result.
        QTest::newRow("nine characters or fewer") << "[I]\nA=1\n"
                                                  << "[I]"
                                                  << "A"
                                                  << "";
        // The search starts after the last "//", so the [Info] section before it is never seen.
        QTest::newRow("section before the last // is not seen") << "[Info]\r\nA=1\r\n// notes\r\n[Menus]\r\n"
                                                                << "[Info]"
                                                                << "A"
                                                                << "";
        // Without any "//", the whole text is searched.
        QTest::newRow("no // at all") << "[Info]\r\nA=1\r\n"
                                      << "[Info]"
                                      << "A"
                                      << "1";
        // The value must end with a line break; "A=1" at the very end gives an empty result.
        QTest::newRow("no line break after the value") << "//\r\n[Info]\r\nA=1"
                                                       << "[Info]"
                                                       << "A"
                                                       << "";
        // LF line breaks are accepted as well as CR LF.
        QTest::newRow("LF line breaks") << "//\n[Info]\nA=1\n"
                                        << "[Info]"
                                        << "A"
                                        << "1";
    }

    void languageTextRead()
    {
        QFETCH(QString, text);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        QCOMPARE(iniReadText(text, section, key), expected);
    }

    // Every row edits the [Info] section, which the test slot fixes.
    void languageTextWrite_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        // When [Info] is the last section, the existing line is replaced, and an empty value
        // leaves "StartUpMsg=".
        QTest::newRow("last section holds the key")
            << "//\r\n[Menus]\r\n0=File\r\n[Info]\r\nLanguage=English\r\nStartUpMsg=Hi\r\n"
            << "StartUpMsg"
            << ""
            << "//\r\n[Menus]\r\n0=File\r\n[Info]\r\nLanguage=English\r\nStartUpMsg=\r\n";
        // A missing key is inserted directly after the section header as its first line.
        QTest::newRow("absent key becomes the first line")
            << "[Info]\r\nLanguage=English\r\n[Menus]\r\n"
            << "StartUpMsg"
            << "Hi"
            << "[Info]\r\nStartUpMsg=Hi\r\nLanguage=English\r\n[Menus]\r\n";
        // Unlike reading, the write search stops at the next header, so K in [Menus] is not
        // matched and a new K=9 goes into [Info].
        QTest::newRow("key of the next section is not this one's")
            << "[Info]\r\nA=1\r\n[Menus]\r\nK=2\r\n"
            << "K"
            << "9"
            << "[Info]\r\nK=9\r\nA=1\r\n[Menus]\r\nK=2\r\n";
        // A value at the end of the text is replaced and given a CR LF.
        QTest::newRow("value at the end without line break") << "[Info]\r\nK=1"
                                                             << "K"
                                                             << "2"
                                                             << "[Info]\r\nK=2\r\n";
        // An empty key or a missing section returns the text unchanged.
        QTest::newRow("empty key changes nothing") << "[Info]\r\nK=1\r\n"
                                                   << ""
                                                   << "2"
                                                   << "[Info]\r\nK=1\r\n";
        QTest::newRow("missing section changes nothing") << "[Menus]\r\nK=1\r\n"
                                                         << "K"
                                                         << "2"
                                                         << "[Menus]\r\nK=1\r\n";
    }

    void languageTextWrite()
    {
        QFETCH(QString, text);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        const QString written = iniWriteText(text, QStringLiteral("[Info]"), key, value);
        QCOMPARE(written, expected);
        // When a real change was made, reading the key back must return the value just written.
        if (!key.isEmpty() && written != text)
            QCOMPARE(iniReadText(written + "x", QStringLiteral("[Info]"), key), value);
    }

    // A missing file reports NotFound on load and reads as empty; writes then create it section by
    // section.
    void fileRoundTripKeepsEveryCharacter()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Settings.ini");
        QCOMPARE(ProfileFile::load(path).errorCode(), Error::NotFound);
        QCOMPARE(iniRead(path, "[Settings]", "Font"), QString());

        const QString name = QString::fromUtf8("Шрифт 字体 😀");
        // "[Settings]" and "Settings" name the same section, so both writes land under one header.
        QVERIFY(iniWrite(path, "[Settings]", "Font", name).ok());
        QVERIFY(iniWrite(path, "Settings", "FntSz", "12").ok());
        QVERIFY(iniWrite(path, "SRT_ScrollDiff", "my_film.srt", "1;2;3").ok());
        QCOMPARE(iniRead(path, "Settings", "Font"), name);
        // Reading matches section and key names in any case.
        QCOMPARE(iniRead(path, "[SETTINGS]", "fntsz"), QStringLiteral("12"));
        // A new file is saved as UTF-8 with LF breaks and a blank line before each new section,
        // and the emoji survives intact.
        QCOMPARE(readBytes(path),
            QString("[Settings]\nFont=" + name + "\nFntSz=12\n\n[SRT_ScrollDiff]\nmy_film.srt=1;2;3\n")
                .toUtf8());
    }

    // A single-byte \xE9 that is not valid UTF-8 reads as é.
    void legacyAndUnicodeFilesAreRead()
    {
        QTemporaryDir dir;
        const QString latin = dir.filePath("latin.ini");
        writeBytes(latin, "[S]\r\nk=caf\xE9\r\n");
        QCOMPARE(iniRead(latin, "S", "k"), QString::fromUtf8("café"));
        // Any write re-encodes the whole file as UTF-8 (é becomes C3 A9) and keeps its CR LF
        // breaks.
        QVERIFY(iniWrite(latin, "S", "j", "1").ok());
        QCOMPARE(readBytes(latin), QByteArray("[S]\r\nk=caf\xC3\xA9\r\nj=1\r\n"));

        const QString utf16 = dir.filePath("utf16.ini");
        const QString text = QString::fromUtf8("[S]\r\nk=Ελληνικά\r\n");
        // The FF FE byte order mark followed by the string's raw UTF-16 units marks the file as
        // UTF-16.
        QByteArray bytes("\xFF\xFE", 2);
        bytes += QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
        writeBytes(utf16, bytes);
        QCOMPARE(iniRead(utf16, "S", "k"), QString::fromUtf8("Ελληνικά"));
    }

    // Once load finds a file damaged, no write function may change it.
    void damagedFileIsNeverOverwritten()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Settings.ini");
        // The explicit length 27 keeps the NUL bytes, which make the file count as damaged.
        const QByteArray damaged("[Settings]\nFont=\0\0\x01garbage\n", 27);
        writeBytes(path, damaged);
        QCOMPARE(ProfileFile::load(path).errorCode(), Error::Damaged);
        QCOMPARE(iniWrite(path, "Settings", "FntSz", "12").errorCode(), Error::Damaged);
        QCOMPARE(iniAddValue(path, "nTranslated", 1).errorCode(), Error::Damaged);
        // Both refused writes left every byte of the damaged file as it was.
        QCOMPARE(readBytes(path), damaged);

        // A folder where the file should be: nothing to read, nothing written.
        const QString folder = dir.filePath("folder.ini");
        // A folder at the file's path reports Unreadable, and the folder is left in place.
        QVERIFY(QDir().mkdir(folder));
        QCOMPARE(iniWrite(folder, "S", "k", "v").errorCode(), Error::Unreadable);
        QVERIFY(QFileInfo(folder).isDir());
    }

    // iniAddValue adds to the number stored under the key in [Settings], with a missing key
    // starting from 0: 1200 + 34 = 1234.
    void addValueAccumulates()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Settings.ini");
        QVERIFY(iniAddValue(path, "bTranslated", 1200).ok());
        QVERIFY(iniAddValue(path, "bTranslated", 34).ok());
        QCOMPARE(iniRead(path, "Settings", "bTranslated"), QStringLiteral("1234"));
        // 2147483647 is the Int32 maximum, so adding 1 overflows; the call reports Damaged and the
        // stored value stays unchanged.
        QVERIFY(iniWrite(path, "Settings", "nTranslated", "2147483647").ok());
        QCOMPARE(iniAddValue(path, "nTranslated", 1).errorCode(), Error::Damaged);
        QCOMPARE(iniRead(path, "Settings", "nTranslated"), QStringLiteral("2147483647"));
    }
};

DRAVIK_TEST_MAIN_CORE(TestProfileFile)
#include "tst_profilefile.moc"
