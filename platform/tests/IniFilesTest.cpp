/*
 * Checks two ini readers against small texts whose answers are spelled out in the cases.
 * TMemIniFile parses a file or a text once, takes changes in memory and puts them on disk at
 * UpdateFile, while TIniFile goes to the file for its reads and writes. Texts come from WriteIni,
 * SetText or SetStrings, and results are checked through the read methods or, where layout
 * matters, through the bytes of the file. Several cases repeat the same questions at different
 * sizes, since lookups work by a walk in short data and by an index in long data.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLocale>

#include <cmath>

#include "platform/IniFiles.h"
#include "platform/StringList.h"
#include "testing/TestSupport.h"

namespace {

// Takes bytes and not a QString, so that a case decides the encoding and line breaks itself. What
// it returns goes straight to an ini constructor as the path.
QString WriteIni(const QByteArray& contents) {
    return testing_support::WriteFile(testing_support::MakeTempDir() + "/test.ini", contents);
}

// Two tests read this text and spell out its keys in file order, so a line added here changes the
// expected lists in both. The lines cover a key before any head, blanks around a name, a second
// '=' in a value, an empty value, a line without '=', quotes, a head with blanks inside its
// brackets and a hexadecimal number.
const QByteArray SampleIni = "; leading comment\n"
                             "orphan=before any section\n"
                             "[General]\n"
                             "  Name = Value with spaces  \n"
                             "Path=c:\\dir=x\n"
                             "; a comment\n"
                             "\n"
                             "Empty=\n"
                             "JustText\n"
                             "Quoted=\"in quotes\"\n"
                             "[ Other ]\n"
                             "Count=$1F\n";

// Turns the list into one that is compared as a whole, so a single check covers count, order and
// contents.
QStringList Items(const TStringList& list) {
    return list.ToStringList();
}

} // namespace

// Ö and Ä change case between the written and the asked name, which folding of ASCII letters alone
// would miss. Project1 is a prefix of Project10 and must still count as absent.
TEST(MemIniFile, SectionNamesBeyondAsciiAreFoundWithoutRegardToCaseToo) {
    // The braces matter: with QString() in their place the line would declare a function named ini
    // and not an object.
    TMemIniFile ini(QString{});
    ini.WriteString(QStringLiteral("Größe_Ä"), "Key", "1");
    ini.WriteString("Project10", "Key", "2");
    EXPECT_EQ(ini.ReadString(QStringLiteral("GRÖßE_ä"), "key", "d"), "1") << "folded as Unicode folds it";
    EXPECT_EQ(ini.ReadString(QStringLiteral("größe_ä"), "key", "d"), "1");
    EXPECT_EQ(ini.ReadString("PROJECT10", "key", "d"), "2");
    EXPECT_EQ(ini.ReadString("Project1", "key", "d"), "d");
}

TEST(MemIniFile, ReadsSectionsAndKeysWithoutRegardToCase) {
    const TMemIniFile ini(WriteIni(SampleIni));
    EXPECT_EQ(ini.ReadString("general", "NAME", "d"), "Value with spaces");
    EXPECT_EQ(ini.ReadString("GENERAL", "path", "d"), "c:\\dir=x");
    EXPECT_EQ(ini.ReadString("General", "Empty", "d"), "") << "an empty value is not a missing one";
    EXPECT_EQ(ini.ReadString("General", "Quoted", "d"), "\"in quotes\"") << "no unquoting in memory ini";
    EXPECT_EQ(ini.ReadString("General", "Missing", "d"), "d");
    EXPECT_EQ(ini.ReadString("Nowhere", "Name", "d"), "d");
    EXPECT_EQ(ini.ReadString("OTHER", "count", "d"), "$1F");
    // The same text that ReadString gives back as written is read here as hexadecimal: $1F is 1 *
    // 16 + 15 = 31.
    EXPECT_EQ(ini.ReadInteger("Other", "Count", 0), 31);
    // A key that stands before the first head belongs to no section, and the empty section name
    // does not reach it either.
    EXPECT_EQ(ini.ReadString("", "orphan", "d"), "d");

    // One list serves the three calls below, so each comparison also shows that the call replaced
    // what the list held before.
    TStringList list;
    ini.ReadSections(list);
    EXPECT_EQ(Items(list), QStringList({"General", "Other"}));
    ini.ReadSection("general", list);
    EXPECT_EQ(Items(list), QStringList({"Name", "Path", "Empty", "Quoted"}));
    // Unlike ReadSection, this keeps JustText, a line without '='. Such a line has no key, which
    // is why ValueExists denies it further down.
    ini.ReadSectionValues("General", list);
    EXPECT_EQ(Items(list), QStringList({"Name=Value with spaces", "Path=c:\\dir=x", "Empty=", "JustText",
                                        "Quoted=\"in quotes\""}));
    // A pointer to the section's own lines, or null for a section that is not there; the ASSERT
    // stops the test before a null one is followed.
    const TStringList* inPlace = ini.SectionLines("GENERAL");
    ASSERT_NE(inPlace, nullptr);
    EXPECT_EQ(Items(*inPlace), Items(list)) << "the same lines, not copied";
    EXPECT_EQ(ini.SectionLines("none"), nullptr);
    EXPECT_TRUE(ini.SectionExists("other"));
    EXPECT_FALSE(ini.SectionExists("none"));
    EXPECT_TRUE(ini.ValueExists("general", "EMPTY"));
    EXPECT_FALSE(ini.ValueExists("general", "JustText"));
}

namespace inifiles_parse_tests {

// Blanks on either side of the first '=' are dropped, and only those: a line kept as it is
// must read as one rebuilt without them.
TEST(MemIniFile, BlanksAroundTheFirstEqualsSignAreDroppedOnEitherSide) {
    struct TCase {
        const char* Line;
        const char* Stored;
    };
    // The pairs give a line and the form it is stored in. In "A=b = c" the second '=' is part of
    // the value and keeps its blanks, and in "A b=c d" the blanks inside name and value stay. "  A
    // = 1  " also loses its outer blanks and becomes "A=1".
    const TCase cases[] = {
        {"A=1", "A=1"},         {"A =1", "A=1"},        {"A= 1", "A=1"},      {"A\t=\t1", "A=1"},
        {"=1", "=1"},           {"= 1", "=1"},          {"A=", "A="},         {"A =", "A="},
        {"A=b = c", "A=b = c"}, {"A b=c d", "A b=c d"}, {"  A = 1  ", "A=1"}, {"NoEquals", "NoEquals"},
    };
    // A new ini per line keeps one case's key from answering for another, since most of them are
    // named A.
    for (const TCase& c : cases) {
        TStringList text;
        text.Add(QStringLiteral("[S]"));
        text.Add(QString::fromUtf8(c.Line));
        TMemIniFile ini(QString{});
        ini.SetStrings(text);
        TStringList values;
        ini.ReadSectionValues(QStringLiteral("S"), values);
        EXPECT_EQ(Items(values), QStringList{QString::fromUtf8(c.Stored)}) << c.Line;
    }
}

} // namespace inifiles_parse_tests

// Neither a path with nothing behind it nor a folder raises an error on construction; reads then
// answer the caller's default.
TEST(MemIniFile, MissingOrUnreadableFileAnswersDefaults) {
    const QString dir = testing_support::MakeTempDir();
    const TMemIniFile missing(dir + "/none.ini");
    EXPECT_EQ(missing.ReadString("a", "b", "default"), "default");
    EXPECT_EQ(missing.ReadInteger("a", "b", 7), 7);
    const TMemIniFile folder(dir); // a folder, not a file
    EXPECT_EQ(folder.ReadBool("a", "b", true), true);
}

TEST(MemIniFile, WritesOnUpdateFileAndReadsBack) {
    const QString path = testing_support::MakeTempDir() + "/out.ini";
    {
        TMemIniFile ini(path);
        ini.WriteString("First", "Key", "a=b");
        ini.WriteInteger("First", "Number", -12);
        ini.WriteBool("Second", "Flag", true);
        // Finds the line written as Key, replaces its value in place and takes over the new
        // spelling. The file therefore has KEY=replaced=c still ahead of Number.
        ini.WriteString("FIRST", "KEY", "replaced=c");
        ini.WriteString("Second", "Gone", "x");
        ini.DeleteKey("second", "gone");
        ini.WriteString("Third", "X", "1");
        // X was the sole key of Third, and erasing the section takes its head along, so the file
        // expected below has no trace of it.
        ini.EraseSection("third");
        EXPECT_FALSE(QFileInfo::exists(path)) << "nothing is written before UpdateFile";
        ini.UpdateFile();
    }
    // The exact layout: a blank line follows each section, the last one too, and true is written
    // as 1.
    EXPECT_EQ(testing_support::ReadFile(path), QByteArray("[First]\nKEY=replaced=c\nNumber=-12\n\n"
                                                          "[Second]\nFlag=1\n\n"));
    // A second object has to get its answers from the disk, so this checks the saved file and not
    // the memory of the first. The value still holds its own '=', as a line is split at the first
    // one.
    const TMemIniFile back(path);
    EXPECT_EQ(back.ReadString("first", "key", ""), "replaced=c");
    EXPECT_EQ(back.ReadInteger("First", "Number", 0), -12);
    EXPECT_TRUE(back.ReadBool("Second", "Flag", false));

    // The folder does not exist. WriteString still succeeds because it touches memory alone; the
    // error is due at UpdateFile and must name the path.
    TMemIniFile unwritable(testing_support::MakeTempDir() + "/no/such/dir/x.ini");
    unwritable.WriteString("a", "b", "c");
    try {
        unwritable.UpdateFile();
        // FAIL leaves the test function at once, so reaching this line cannot pass unnoticed.
        FAIL() << "no error for an unwritable file";
    } catch (const EFileError& e) {
        EXPECT_TRUE(e.Message().contains("/no/such/dir/x.ini")) << e.what();
    }
}

// The section index must answer what a scan in file order would: the first of two
// sections of one name, the next one once that is erased, sections in file order after
// many erasures, and names in any case.
TEST(MemIniFile, SectionIndexKeepsFileOrderAndTheFirstOfTwoNames) {
    // The names differ in case, yet both answer to Twice. Erasing by that name takes away one
    // section at a time, the first in file order.
    TMemIniFile ini(WriteIni("[Twice]\nA=first\n[Other]\nB=1\n[twice]\nA=second\n"));
    EXPECT_EQ(ini.ReadString("TWICE", "a", ""), "first");
    ini.EraseSection("twice");
    EXPECT_EQ(ini.ReadString("Twice", "A", ""), "second") << "the second section comes forward";
    ini.EraseSection("Twice");
    EXPECT_FALSE(ini.SectionExists("Twice"));

    for (int n = 1; n <= 1000; ++n)
        ini.WriteString(QStringLiteral("Document%1").arg(n), "DocumentPath", QString::number(n));
    // Erases the odd numbers, 500 sections spread through the whole list, so positions noted
    // before the erasures no longer match the order in the list.
    for (int n = 1; n <= 1000; n += 2)
        ini.EraseSection(QStringLiteral("document%1").arg(n));
    ini.WriteString("Document1", "DocumentPath", "again");
    TStringList sections;
    ini.ReadSections(sections);
    // Other, the 500 even documents and the rewritten Document1 make 502. Position n from 1 to 500
    // holds Document 2n, so position 500 is Document1000. ASSERT guards the indexing below.
    ASSERT_EQ(sections.Count(), 502);
    EXPECT_EQ(sections[0], "Other");
    EXPECT_EQ(sections[1], "Document2");
    EXPECT_EQ(sections[500], "Document1000");
    EXPECT_EQ(sections[501], "Document1") << "a section written anew goes last";
    // The names in place are the listed ones, an erased section's slot having none.
    QStringList inPlace;
    // The bound is inclusive, so SectionNameAt is also asked for the slot numbered SectionSlots().
    // A null name is passed over.
    for (size_t slot = 0; slot <= ini.SectionSlots(); ++slot)
        if (const QString* name = ini.SectionNameAt(slot)) inPlace << *name;
    ASSERT_EQ(inPlace.size(), sections.Count());
    for (int i = 0; i < sections.Count(); ++i) {
        EXPECT_EQ(inPlace[i], sections[i]);
    }
    EXPECT_EQ(ini.ReadString("DOCUMENT998", "documentpath", ""), "998");
    EXPECT_TRUE(ini.ValueExists("document2", "DOCUMENTPATH"));
    EXPECT_FALSE(ini.SectionExists("Document3"));

    // Switched after the lookups above, so names found without regard to case a moment ago must
    // now match exactly.
    ini.SetCaseSensitive(true);
    EXPECT_EQ(ini.ReadString("document2", "DocumentPath", "none"), "none");
    EXPECT_EQ(ini.ReadString("Document2", "DocumentPath", "none"), "2");
}

TEST(MemIniFile, ReadsWindows1252Files) {
    // The byte FC is ü in Windows-1252 and is not valid UTF-8 by itself. The escape ends before
    // the l because l is no hexadecimal digit; a letter from a to f there would be taken into it.
    const TMemIniFile ini(WriteIni("[S]\nName=M\xFCller\n"));
    EXPECT_EQ(ini.ReadString("S", "Name", ""), QStringLiteral("Müller"));
}

TEST(IniFile, TypedReads) {
    struct Case {
        QByteArray text;
        // 99 is the result of no row by itself, so it marks a text that was refused. 2147483648 is
        // one above the 32-bit range and gives 99, while $FFFFFFFF is taken as a bit pattern and
        // gives -1.
        int32_t integer; // default 99
        // With a default of true, the row "false" shows that the word is not understood: the
        // answer is the default. Of these texts, "0" alone gives false.
        bool boolean;    // default true
        // The floating read takes neither hexadecimal form nor a decimal comma, so those rows give
        // -1. It does accept 2147483648, which is too large for the integer read.
        double floating; // default -1
    };
    const Case cases[] = {
        {"42", 42, true, 42},
        {"0", 0, false, 0},
        {"-5", -5, true, -5},
        {" 7", 7, true, 7},
        {"7x", 99, true, -1},
        {"$1F", 31, true, -1},
        {"0x1f", 31, true, -1},
        {"$FFFFFFFF", -1, true, -1},
        {"2147483647", 2147483647, true, 2147483647},
        {"2147483648", 99, true, 2147483648.0},
        {"-2147483648", -2147483647 - 1, true, -2147483648.0},
        {"true", 99, true, -1},
        {"false", 99, true, -1},
        {"1.5", 99, true, 1.5},
        {"1,5", 99, true, -1},
        {"1E20", 99, true, 1e20},
        {"", 99, true, -1},
    };
    for (const Case& tc : cases) {
        const TMemIniFile ini(WriteIni("[S]\nV=" + tc.text + "\n"));
        EXPECT_EQ(ini.ReadInteger("S", "V", 99), tc.integer) << tc.text.constData();
        EXPECT_EQ(ini.ReadBool("S", "V", true), tc.boolean) << tc.text.constData();
        EXPECT_EQ(ini.ReadFloat("S", "V", -1), tc.floating) << tc.text.constData();
    }
}

TEST(IniFile, FloatsAreWrittenWithFifteenDigitsAndNoLocale) {
    const QLocale saved;
    // German writes a decimal comma, so a conversion that followed the default locale would give
    // "0,1" and fail. The setting is global to the process and is put back at the end, or later
    // tests would run under it.
    QLocale::setDefault(QLocale(QLocale::German));
    struct Case {
        double value;
        QString text;
    };
    // The rows sit on both sides of the change to an exponent: 0.0001 stays plain and 0.00001
    // becomes 1E-5; fifteen digits before the point stay plain and sixteen do not.
    // 1234567890123456 is rounded to fifteen digits, hence the final 346.
    const Case cases[] = {
        {0.1, "0.1"},
        {100, "100"},
        {-2.5, "-2.5"},
        {1.0 / 3, "0.333333333333333"},
        {1e20, "1E20"},
        {1.5e-7, "1.5E-7"},
        {0.0001, "0.0001"},
        {0.00001, "1E-5"},
        {123456789012345.0, "123456789012345"},
        {1234567890123456.0, "1.23456789012346E15"},
        {0, "0"},
    };
    TMemIniFile ini(testing_support::MakeTempDir() + "/f.ini");
    for (const Case& tc : cases) {
        ini.WriteFloat("S", "F", tc.value);
        EXPECT_EQ(ini.ReadString("S", "F", ""), tc.text) << tc.value;
        // Fifteen digits do not always bring back the same double, so the tolerance grows with the
        // value. 1234567890123456 returns as 1234567890123460, off by 4 where about 12 is allowed.
        // For 0 the tolerance is 0.
        EXPECT_NEAR(ini.ReadFloat("S", "F", -1), tc.value, std::fabs(tc.value) * 1e-14) << tc.value;
    }
    QLocale::setDefault(saved);
}

TEST(IniFile, DatesAndTimesRoundTrip) {
    TMemIniFile ini(testing_support::MakeTempDir() + "/d.ini");
    // The date is the whole part and the time the fraction of one number of days, so their sum is
    // the moment. 2004 is a leap year, which makes 29 February valid.
    const TDateTime when(TDateTime::EncodeDate(2004, 2, 29).Value +
                         TDateTime::EncodeTime(13, 5, 9, 250).Value);
    ini.WriteDateTime("S", "When", when);
    EXPECT_EQ(ini.ReadString("S", "When", ""), "2004-02-29 13:05:09.250");
    // 1e-9 of a day is about 86 microseconds, well under the millisecond that the text keeps.
    EXPECT_NEAR(ini.ReadDateTime("S", "When", TDateTime()).Value, when.Value, 1e-9);
    // The value passed still carries 13:05, and the read returns the bare date, so WriteDate drops
    // the time.
    ini.WriteDate("S", "Day", when);
    EXPECT_EQ(ini.ReadDate("S", "Day", TDateTime()), TDateTime::EncodeDate(2004, 2, 29));
    ini.WriteTime("S", "Time", TDateTime::EncodeTime(7, 0, 0, 0));
    // No fraction is written when the milliseconds are zero, in contrast to the .250 above.
    EXPECT_EQ(ini.ReadString("S", "Time", ""), "07:00:00");
    EXPECT_EQ(ini.ReadTime("S", "Time", TDateTime()), TDateTime::EncodeTime(7, 0, 0, 0));
    // Well formed, but February 2004 has 29 days. A date that does not exist gives the default,
    // not 1 March.
    ini.WriteString("S", "Bad", "2004-02-30");
    EXPECT_EQ(ini.ReadDate("S", "Bad", TDateTime(5)), TDateTime(5));
}

TEST(IniFile, ReadsTrimmedAndUnquotedValues) {
    // SampleIni ends with a line break, so the head added here starts a line of its own.
    const TIniFile ini(WriteIni(SampleIni + "[Q]\nA = ' single '\nB=\"x\nC=\"\"\n"));
    EXPECT_EQ(ini.ReadString("GENERAL", "name", "d"), "Value with spaces");
    EXPECT_EQ(ini.ReadString("General", "Quoted", "d"), "in quotes");
    // Blanks outside the quotes go and those inside stay, so trimming has to come before
    // unquoting. Single quotes are removed as double ones are.
    EXPECT_EQ(ini.ReadString("q", "a", "d"), " single ");
    EXPECT_EQ(ini.ReadString("Q", "B", "d"), "\"x") << "an unmatched quote stays";
    EXPECT_EQ(ini.ReadString("Q", "C", "d"), "");
    EXPECT_EQ(ini.ReadString("General", "Path", "d"), "c:\\dir=x");
    EXPECT_EQ(ini.ReadString("Other", "Count", "d"), "$1F");
    EXPECT_EQ(ini.ReadString("General", "JustText", "d"), "d");

    TStringList list;
    ini.ReadSections(list);
    EXPECT_EQ(Items(list), QStringList({"General", "Other", "Q"}));
    ini.ReadSection("general", list);
    EXPECT_EQ(Items(list), QStringList({"Name", "Path", "Empty", "Quoted"}));
    // Differs from the memory ini on the same text in two ways: JustText is left out, and the
    // quoted value comes without its quotes.
    ini.ReadSectionValues("General", list);
    EXPECT_EQ(Items(list),
              QStringList({"Name=Value with spaces", "Path=c:\\dir=x", "Empty=", "Quoted=in quotes"}));
    EXPECT_TRUE(ini.ValueExists("general", "EMPTY"));
    EXPECT_TRUE(ini.SectionExists("OTHER"));
}

TEST(IniFile, WritesInPlaceKeepingCommentsAndLayout) {
    const QString path = WriteIni("; settings\n[A]\nx=1\n; note\n\n[B]\ny=2\n");
    TIniFile ini(path);
    // Each change reaches the file at once; there is no UpdateFile call before the bytes are
    // compared.
    ini.WriteString("a", "X", "10");
    // A new key goes after the last line of [A] that is not blank, so it lands below the note and
    // above the blank line that parts A from B.
    ini.WriteString("A", "z", "3");
    ini.WriteString("New", "k", "v=w");
    // Removes the last key of B but leaves the head. The blank line after it was put in when [New]
    // was added.
    ini.DeleteKey("b", "Y");
    EXPECT_EQ(testing_support::ReadFile(path),
              QByteArray("; settings\n[A]\nX=10\n; note\nz=3\n\n[B]\n\n[New]\nk=v=w\n"));
    EXPECT_EQ(ini.ReadString("new", "K", ""), "v=w");
    // Takes the head, the keys, the note among them and the blank line at the end, up to [B]. The
    // comment above the first head belongs to no section and stays.
    ini.EraseSection("A");
    EXPECT_EQ(testing_support::ReadFile(path), QByteArray("; settings\n[B]\n\n[New]\nk=v=w\n"));
}

TEST(IniFile, MissingFileReadsDefaultsAndWriteCreatesIt) {
    const QString path = testing_support::MakeTempDir() + "/created.ini";
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadInteger("S", "N", 5), 5);
    // Starts with an entry so that the check can tell a cleared list from one left untouched when
    // there is no file.
    TStringList list{"stale"};
    ini.ReadSections(list);
    EXPECT_EQ(list.Count(), 0);
    ini.WriteInteger("S", "N", 6);
    EXPECT_EQ(testing_support::ReadFile(path), QByteArray("[S]\nN=6\n"));
    // New objects of both classes read the file, so the answer cannot come from something the
    // writing object remembered.
    EXPECT_EQ(TIniFile(path).ReadInteger("s", "n", 5), 6);
    EXPECT_EQ(TMemIniFile(path).ReadInteger("s", "n", 5), 6);

    // The missing folder shows at the write itself here, while the memory ini raises the error
    // later, at UpdateFile.
    TIniFile unwritable(testing_support::MakeTempDir() + "/missing/folder/x.ini");
    try {
        unwritable.WriteString("a", "b", "c");
        FAIL() << "no error for an unwritable file";
    } catch (const EFileError& e) {
        EXPECT_TRUE(e.Message().contains("/missing/folder/x.ini")) << e.what();
    }
}

namespace ini_files_test {

// A text read whole is parsed as its lines would be: line breaks of each kind, blanks,
// comments, heads with blanks, lines before any head, blanks around '=', a last line
// without a break.
TEST(MemIniFile, TextParsesAsItsLines) {
    // The texts mix CRLF, LF and a lone CR, and include an empty text, an empty head, and heads
    // whose brackets do not close on their own line.
    const QString cases[] = {
        QString(),
        QStringLiteral("[A]\r\nX=1\r\n\r\n[B]\r\nY=2\r\n"),
        QStringLiteral(
            "orphan=1\n; note\n[ Head ]\n  K = V  \nJustText\n\tT=\t\n[]\nE=\n[A]\rX=lone CR\rY=2"),
        QStringLiteral("[S]\n\n\r\n;x=1\nK=a=b\n =lead\nlast=no break"),
        QStringLiteral("[Ärger]\nÖl = Fass\n[x\n]\ny]=1"),
    };
    for (const QString& text : cases) {
        TStringList lines;
        lines.SetText(text);
        // The ini filled from lines is the yardstick, so this test shows that both ways agree, not
        // that either result is right. A change to parsing has to be made on both.
        TMemIniFile fromLines(QString{}), fromText(QString{});
        fromLines.SetStrings(lines);
        fromText.SetText(text);
        TStringList expected, actual;
        fromLines.GetStrings(expected);
        fromText.GetStrings(actual);
        EXPECT_EQ(Items(actual), Items(expected)) << text.toStdString();
    }
}

// Few sections are walked, many go through the index: either way a name finds the first
// section of that name ignoring case, the next one once it is erased, and none after both.
TEST(MemIniFile, SectionsAreFoundAlikeByTheWalkAndByTheIndex) {
    // Four sections stand besides the filler, so the texts have 4, 7 and 24. The sizes test both
    // ways of looking up only while they lie on either side of the count at which the index takes
    // over.
    for (const int filler : {0, 3, 20}) {
        QString text = QStringLiteral("[Twice]\nA=first\n[ärger]\nA=small\n");
        for (int n = 1; n <= filler; ++n)
            text += QStringLiteral("[Filler%1]\nA=%1\n").arg(n);
        // The second of each pair comes after the filler, so an answer of "second" or "capital"
        // before the erasures would mean that the later section had won.
        text += QStringLiteral("[TWICE]\nA=second\n[Ärger]\nA=capital\n");
        TMemIniFile ini(QString{});
        ini.SetText(text);
        const std::string context = "with " + std::to_string(filler) + " more sections";
        EXPECT_EQ(ini.ReadString("twice", "a", ""), "first") << context;
        EXPECT_EQ(ini.ReadString("ÄRGER", "A", ""), "small") << context;
        EXPECT_EQ(ini.ReadString("tWiCe2", "A", "none"), "none") << context;
        if (filler) {
            EXPECT_EQ(ini.ReadString("filler1", "A", ""), "1") << context;
        }
        // Comes after lookups that may already have built an index, so the erasure must leave
        // lookups pointing at the next section of that name.
        ini.EraseSection("Twice");
        ini.EraseSection("Ärger");
        EXPECT_EQ(ini.ReadString("Twice", "A", ""), "second") << context;
        EXPECT_EQ(ini.ReadString("ärger", "A", ""), "capital") << context;
        ini.EraseSection("twice");
        EXPECT_FALSE(ini.SectionExists("Twice")) << context;
        ini.WriteString("Twice", "A", "third");
        TStringList sections;
        ini.ReadSections(sections);
        // Of the four named sections three are erased and one is written anew, leaving Ärger and
        // the new Twice: filler + 2.
        EXPECT_EQ(sections.Count(), filler + 2) << context;
        EXPECT_EQ(sections[sections.Count() - 1], "Twice") << context;
        EXPECT_EQ(ini.ReadString("TWICE", "A", ""), "third") << context;
        ini.SetCaseSensitive(true);
        EXPECT_EQ(ini.ReadString("twice", "A", "none"), "none") << context;
        EXPECT_EQ(ini.ReadString("Twice", "A", "none"), "third") << context;
    }
}

// Keys answer alike whether a section is short enough to be walked or long enough to be
// indexed: the first of two names, names beyond ASCII without regard to case, and after a
// deletion, a write and a change of case sensitivity.
TEST(MemIniFile, KeysAreFoundAlikeByTheWalkAndByTheIndex) {
    // The section has 4, 9 or 44 keys, plus a line without '=' that must not be found as a key on
    // either path.
    for (const int filler : {0, 5, 40}) {
        QString text = QStringLiteral("[S]\nTwice=first\närger=small\nComment line\n");
        for (int n = 1; n <= filler; ++n)
            text += QStringLiteral("Filler%1=%1\n").arg(n);
        text += QStringLiteral("TWICE=second\nÄrger=capital\n");
        TMemIniFile ini(QString{});
        ini.SetText(text);
        const std::string context = "with " + std::to_string(filler) + " more keys";
        EXPECT_EQ(ini.ReadString("s", "twice", ""), "first") << context;
        EXPECT_EQ(ini.ReadString("S", "ÄRGER", ""), "small") << context;
        EXPECT_EQ(ini.ReadString("S", "Comment line", "none"), "none") << context;
        if (filler) {
            EXPECT_EQ(ini.ReadString("S", "filler5", ""), "5") << context;
        }
        ini.DeleteKey("S", "Twice");
        ini.DeleteKey("S", "ärger");
        EXPECT_EQ(ini.ReadString("S", "twice", ""), "second") << context;
        EXPECT_EQ(ini.ReadString("S", "ärger", ""), "capital") << context;
        // TWICE=second is still there, so this replaces that line and takes the spelling twice.
        // That is why TWICE is no longer found once case counts.
        ini.WriteString("S", "twice", "third");
        ini.WriteString("S", "Added", "new");
        EXPECT_EQ(ini.ReadString("S", "TWICE", ""), "third") << context;
        EXPECT_EQ(ini.ReadString("S", "added", ""), "new") << context;
        EXPECT_TRUE(ini.ValueExists("S", "ADDED")) << context;
        ini.SetCaseSensitive(true);
        EXPECT_EQ(ini.ReadString("S", "TWICE", "none"), "none") << context;
        EXPECT_EQ(ini.ReadString("S", "twice", "none"), "third") << context;
        EXPECT_EQ(ini.ReadString("S", "Ärger", "none"), "capital") << context;
        TStringList keys;
        ini.ReadSection("S", keys);
        // Two of the four first keys were deleted and Added came in, which leaves twice, Ärger and
        // Added besides the filler. The comment line is not counted.
        EXPECT_EQ(keys.Count(), filler + 3) << context;
    }
}

} // namespace ini_files_test

// A line of many megabytes is read in time linear in its length, by the memory ini and by the
// ini read from the disk, which reads the file for every question (a step per character of
// every read made a line of 100 MB take minutes under the sanitizers).
TEST(IniFile, ALongLineIsReadInLinearTime) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("longline"));
    // Writes the file before the timer starts, so the time covers parsing and reading alone. L
    // stands after the long line, which makes the disk ini get past it to answer. The date and
    // float reads are there for their cost: their results are dropped.
    const auto secondsToRead = [&](qsizetype Length) {
        const QString path = testing_support::WriteFile(folder + QStringLiteral("/long%1.ini").arg(Length),
                                                        "[S]\nK=" + QByteArray(Length, 'T') + "\nL=1\n");
        QElapsedTimer timer;
        timer.start();
        TMemIniFile memory(path);
        EXPECT_EQ(memory.ReadString(QStringLiteral("S"), QStringLiteral("K"), QString()).size(), Length);
        const TIniFile disk(path);
        EXPECT_EQ(disk.ReadInteger(QStringLiteral("S"), QStringLiteral("L"), 0), 1);
        EXPECT_EQ(disk.ReadString(QStringLiteral("S"), QStringLiteral("K"), QString()).size(), Length);
        (void)disk.ReadDateTime(QStringLiteral("S"), QStringLiteral("K"), TDateTime());
        (void)disk.ReadFloat(QStringLiteral("S"), QStringLiteral("K"), 0);
        return timer.nsecsElapsed() / 1e9;
    };
    (void)secondsToRead(1 << 16); // the first reads pay for what is made once
    // 1 << 23 is eight times 1 << 20. A step that is quadratic in the length would take about 64
    // times as long.
    const double one = secondsToRead(1 << 20), eight = secondsToRead(1 << 23);
    // Linear is about 8 times.
    EXPECT_LT(eight, 20 * one + 0.5) << one << " s for 1 MB, " << eight << " s for 8 MB";
}
