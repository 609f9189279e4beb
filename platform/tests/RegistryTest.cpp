/*
 * Tests a registry kept as one text file per hive under the settings root. TRegistry reads and
 * writes values of its open key, TRegistryIniFile presents the subkeys of one key as sections, and
 * TRegistryBatch holds saves back until a flush or the end of the outermost batch. Results are
 * checked through further instances in this process, and through the store file itself, which is
 * copied under a new root when it has to be parsed afresh. Tests with several writers fork child
 * processes and judge them by their exit codes.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "platform/Registry.h"
#include "platform/StringList.h"
#include "testing/TestSupport.h"

namespace {

QStringList Items(const TStringList& list) {
    return list.ToStringList();
}

// Worked out anew on each call, so after a change of the settings root it names the file under the
// new root.
QString StoreFile() {
    return RegistryStoreFileName(HKEY_CURRENT_USER);
}

// Starts a settings root of its own holding the given store, as another process would
// find it: nothing of it is known to this process yet.
void ReopenStoreElsewhere(const QByteArray& store) {
    // The root has to change before StoreFile() is called, or the old store would be overwritten.
    // Callers may pass the content of the current store, because the argument is read before this
    // runs.
    qputenv("RACKMERE_SETTINGS_ROOT", testing_support::MakeTempDir().toLocal8Bit());
    testing_support::WriteFile(StoreFile(), store);
}

// Runs body in a child process; answers its exit code (-1 when it did not exit).
template <typename Body> pid_t StartChild(Body body) {
    // The child starts with a copy of this process's memory, including what the registry code
    // holds there, such as an open batch.
    const pid_t child = fork();
    if (child == 0) {
        // Stays 1 when body throws an Exception, so the parent sees a failure.
        int code = 1;
        try {
            code = body();
        } catch (const Exception& e) {
            std::fprintf(stderr, "child %d: %s\n", int(getpid()), qPrintable(e.Message()));
        }
        // Leaves without returning into the test runner, which would otherwise go on with the
        // remaining tests in the child too. Destructors of static objects and exit handlers are
        // skipped as well.
        _exit(code);
    }
    return child;
}

// Blocks until the child has ended and reaps it, so it can be called once per child. A child
// killed by a signal has no exit code and gives -1.
int ExitCodeOf(pid_t child) {
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Tells saves apart: a save puts a new file in place of the store, so a changed inode number means
// that one took place. Answers 0 when the file cannot be examined.
ino_t StoreInode() {
    struct stat st {};
    return ::stat(QFile::encodeName(StoreFile()).constData(), &st) == 0 ? st.st_ino : 0;
}

} // namespace

TEST(Registry, StoreFileIsPerHiveUnderTheSettingsRoot) {
    EXPECT_EQ(StoreFile(), testing_support::TestSettingsRoot() + "/Registry/HKEY_CURRENT_USER.ini");
    EXPECT_NE(RegistryStoreFileName(HKEY_LOCAL_MACHINE), StoreFile());
    // A handle that is no known hive gets no file name instead of falling back to some default
    // hive.
    EXPECT_EQ(RegistryStoreFileName(0x1234), "");

    TRegistry user;
    ASSERT_TRUE(user.OpenKey("\\Software\\Test", true));
    user.WriteString("Where", "user");
    TRegistry machine(HKEY_LOCAL_MACHINE);
    EXPECT_FALSE(machine.KeyExists("\\Software\\Test")) << "hives are separate";
}

TEST(Registry, KeyAndValueNamesIgnoreCase) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Varnox\\Prefs", true));
    reg.WriteString("UserName", "first");
    // Finds the value written above despite the different case, replaces its data and leaves its
    // name alone.
    reg.WriteString("USERNAME", "second");
    TStringList names;
    reg.GetValueNames(names);
    EXPECT_EQ(Items(names), QStringList{"UserName"}) << "one value, first spelling kept";
    EXPECT_EQ(reg.ReadString("username"), "second");

    TRegistry other;
    ASSERT_TRUE(other.OpenKey("\\SOFTWARE\\varnox\\PREFS", false));
    EXPECT_TRUE(other.ValueExists("uSeRnAmE"));
    ASSERT_TRUE(other.OpenKey("\\software", false));
    other.GetKeyNames(names);
    // Listed as spelled when the key was created, not as spelled in the later OpenKey calls.
    EXPECT_EQ(Items(names), QStringList{"Varnox"});
}

TEST(Registry, RelativeAndAbsoluteKeys) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software", true));
    EXPECT_EQ(reg.CurrentPath(), "Software");
    // Without a leading backslash the path is joined to the open key, and both missing levels are
    // created in one call.
    ASSERT_TRUE(reg.OpenKey("Varnox\\Sub", true)) << "relative to the open key";
    EXPECT_EQ(reg.CurrentPath(), "Software\\Varnox\\Sub");
    EXPECT_TRUE(reg.KeyExists("\\Software\\Varnox\\Sub"));
    EXPECT_FALSE(reg.KeyExists("\\Varnox")) << "the relative key was not made at the root";
    EXPECT_FALSE(reg.OpenKey("Missing", false));
    EXPECT_EQ(reg.CurrentPath(), "Software\\Varnox\\Sub") << "a failed open keeps the current key";
    ASSERT_TRUE(reg.OpenKey("\\Software\\Varnox", false));
    EXPECT_EQ(reg.CurrentPath(), "Software\\Varnox");
    // Relative to the open key as well, so this makes Software\Varnox\Other\Deep.
    EXPECT_TRUE(reg.CreateKey("Other\\Deep"));
    EXPECT_EQ(reg.CurrentPath(), "Software\\Varnox") << "CreateKey leaves the current key";
    EXPECT_TRUE(reg.KeyExists("\\Software\\Varnox\\Other\\Deep"));
    EXPECT_FALSE(reg.CreateKey("Bad\nName")) << "control characters are refused";
    EXPECT_FALSE(reg.OpenKey("Bad\tName", true));
    reg.CloseKey();
    EXPECT_EQ(reg.CurrentPath(), "");
    EXPECT_TRUE(reg.KeyExists("Software\\Varnox")) << "with no key open, relative means the root";
    EXPECT_THROW(reg.WriteString("x", "y"), ERegistryException) << "no key open";
}

TEST(Registry, TypedValues) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Typed", true));
    // The equals sign, line break and backslash all mean something in a store of name=value lines,
    // so they come back unchanged only if they are escaped.
    reg.WriteString("Text", "hello = world\nline two \\ end");
    reg.WriteExpandString("Expand", "$HOME/x");
    reg.WriteInteger("Number", -42);
    reg.WriteBool("Flag", true);
    reg.WriteFloat("Float", 2.5);
    reg.WriteDateTime("When", TDateTime(45000.25));
    // The length is given because the data starts with a zero byte, which would end a plain C
    // string at once.
    reg.WriteBinaryData("Blob", QByteArray("\x00\x01\xff", 3));
    // A value with an empty name is allowed; it is stored and read like the others.
    reg.WriteString("", "default value");

    struct Case {
        const char* name;
        TRegDataType type;
    };
    // The registry types are fewer than the write methods: a bool is stored as an integer, and
    // floats and dates as binary data. Reading them back with the matching method still gives the
    // original value.
    const Case cases[] = {
        {"Text", rdString},    {"Expand", rdExpandString}, {"Number", rdInteger}, {"Flag", rdInteger},
        {"Float", rdBinary},   {"When", rdBinary},         {"Blob", rdBinary},    {"", rdString},
        {"Missing", rdUnknown}};
    TRegistry reader; // a fresh instance reads what the file holds
    ASSERT_TRUE(reader.OpenKeyReadOnly("\\software\\typed"));
    for (const Case& c : cases)
        EXPECT_EQ(reader.GetDataType(c.name), c.type) << c.name;
    EXPECT_EQ(reader.ReadString("Text"), "hello = world\nline two \\ end");
    // The variable comes back unexpanded; only the type marks the string as expandable.
    EXPECT_EQ(reader.ReadString("Expand"), "$HOME/x");
    EXPECT_EQ(reader.ReadInteger("Number"), -42);
    EXPECT_TRUE(reader.ReadBool("Flag"));
    EXPECT_EQ(reader.ReadFloat("Float"), 2.5);
    EXPECT_EQ(reader.ReadDateTime("When"), TDateTime(45000.25));
    EXPECT_EQ(reader.ReadBinaryData("Blob"), QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(reader.ReadString(""), "default value");
    EXPECT_EQ(reader.GetDataSize("Number"), 4);
    // A size of -1 keeps a missing value apart from one that is present but empty.
    EXPECT_EQ(reader.GetDataSize("Missing"), -1);
}

TEST(Registry, MissingAndMistypedValues) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Typed", true));
    reg.WriteString("Text", "12");
    reg.WriteInteger("Number", 7);
    // Has the binary type that ReadFloat wants but only 3 bytes, fewer than a double needs.
    reg.WriteBinaryData("Short", "abc");

    // Missing strings and binary data read as empty, while the numeric reads below raise for a
    // missing value.
    EXPECT_EQ(reg.ReadString("Missing"), "");
    EXPECT_EQ(reg.ReadBinaryData("Missing"), QByteArray());
    EXPECT_FALSE(reg.ValueExists("Missing"));

    struct Case {
        const char* what;
        std::function<void()> read;
    };
    // Reads do not convert between types: Text holds "12" and ReadInteger still raises.
    // TRegistryIniFile is the one that converts or falls back to a default.
    const Case raising[] = {
        {"ReadInteger of a missing value", [&] { reg.ReadInteger("Missing"); }},
        {"ReadBool of a missing value", [&] { reg.ReadBool("Missing"); }},
        {"ReadFloat of a missing value", [&] { reg.ReadFloat("Missing"); }},
        {"ReadInteger of a string", [&] { reg.ReadInteger("Text"); }},
        {"ReadBool of a string", [&] { reg.ReadBool("Text"); }},
        {"ReadString of an integer", [&] { reg.ReadString("Number"); }},
        {"ReadFloat of an integer", [&] { reg.ReadFloat("Number"); }},
        {"ReadFloat of 3 bytes", [&] { reg.ReadFloat("Short"); }},
        {"ReadDateTime of a string", [&] { reg.ReadDateTime("Text"); }},
        {"ReadBinaryData of a string", [&] { reg.ReadBinaryData("Text"); }},
    };
    for (const Case& c : raising)
        EXPECT_THROW(c.read(), ERegistryException) << c.what;

    reg.WriteInteger("Text", 3);
    EXPECT_EQ(reg.ReadInteger("Text"), 3) << "a write replaces a value of another type";
}

TEST(Registry, EnumerationAndDeletes) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Root", true));
    // The third name creates two levels, of which only gamma is a direct subkey of Root.
    for (const char* key : {"beta", "Alpha", "gamma\\inner", "Delta"})
        ASSERT_TRUE(reg.CreateKey(key));
    reg.WriteInteger("z", 1);
    reg.WriteInteger("a", 2);
    TStringList names;
    reg.GetKeyNames(names);
    // Sorting ignores case: a plain character-code order would put Delta before beta.
    EXPECT_EQ(Items(names), (QStringList{"Alpha", "beta", "Delta", "gamma"})) << "direct subkeys, sorted";
    reg.GetValueNames(names);
    EXPECT_EQ(Items(names), (QStringList{"z", "a"})) << "values in the order written";
    EXPECT_TRUE(reg.HasSubKeys());

    // Deletes the value named z, so the second call finds nothing and answers false instead of
    // raising.
    EXPECT_TRUE(reg.DeleteValue("Z"));
    EXPECT_FALSE(reg.DeleteValue("z"));
    EXPECT_TRUE(reg.DeleteKey("GAMMA"));
    EXPECT_FALSE(reg.KeyExists("gamma\\inner")) << "subkeys go with their key";
    EXPECT_FALSE(reg.DeleteKey("gamma"));
    reg.GetKeyNames(names);
    EXPECT_EQ(Items(names), (QStringList{"Alpha", "beta", "Delta"}));

    ASSERT_TRUE(reg.OpenKey("Alpha", false));
    EXPECT_FALSE(reg.HasSubKeys());
    // Removes the key that reg itself has open. The write that follows must raise; it must not
    // bring the key back.
    EXPECT_TRUE(reg.DeleteKey("\\Root\\Alpha"));
    EXPECT_THROW(reg.WriteString("x", "y"), ERegistryException) << "the open key has gone";
    EXPECT_FALSE(reg.DeleteKey("\\")) << "the hive itself stays";
}

TEST(Registry, ReadOnlyKeyRefusesChanges) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Locked", true));
    reg.WriteInteger("Value", 1);
    // Opening the key again replaces the earlier writable access of this instance, so the writes
    // below are refused though the same object created the key.
    ASSERT_TRUE(reg.OpenKeyReadOnly("\\Software\\Locked"));
    EXPECT_EQ(reg.ReadInteger("Value"), 1);
    EXPECT_THROW(reg.WriteInteger("Value", 2), ERegistryException);
    EXPECT_THROW(reg.DeleteValue("Value"), ERegistryException);
    EXPECT_FALSE(reg.OpenKeyReadOnly("\\Software\\Nowhere"));
}

TEST(Registry, PersistsAcrossInstancesAndWritersInterleave) {
    {
        TRegistry a;
        ASSERT_TRUE(a.OpenKey("\\Software\\Shared", true));
        // Both instances stay open while they write in turn. If either saved from a private copy,
        // the other's value would be lost.
        TRegistry b;
        ASSERT_TRUE(b.OpenKey("\\Software\\Shared", false));
        a.WriteString("A", "1");
        b.WriteString("B", "2");
        a.WriteString("C", "3");
    }
    // Another program writing the store between our calls is seen, not overwritten.
    QByteArray text = testing_support::ReadFile(StoreFile());
    // Strings are stored as sz: and integers as dword:. The replacement changes C and puts D on
    // the next line, so D lands in the same section.
    text.replace("C=sz:3", "C=sz:4\nD=dword:9");
    testing_support::WriteFile(StoreFile(), text);

    TRegistry c;
    ASSERT_TRUE(c.OpenKey("\\Software\\Shared", false));
    EXPECT_EQ(c.ReadString("A"), "1");
    EXPECT_EQ(c.ReadString("B"), "2");
    EXPECT_EQ(c.ReadString("C"), "4");
    EXPECT_EQ(c.ReadInteger("D"), 9);
    // This write must build on the edited file; the list below shows that all five values are
    // there, in order.
    c.WriteString("E", "5");
    TStringList names;
    c.GetValueNames(names);
    EXPECT_EQ(Items(names), (QStringList{"A", "B", "C", "D", "E"}));
}

TEST(Registry, AwkwardNamesSurviveTheStore) {
    // Each name collides with something in the store's syntax: the separator, a section header, a
    // comment, leading space, the escape character, a line break or a tab. Control characters are
    // refused in key names but allowed in value names.
    const QStringList names{"a=b", "[section]", ";comment", " lead", "back\\slash", "new\nline", "tab\tx"};
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("\\Odd", true));
        // If the line break in the data were stored raw, its second line would read as a section
        // header.
        for (const QString& name : names)
            reg.WriteString(name, name + "=value\r\n[x]");
    }
    // Read back through the parser: the same store under a fresh root is not cached yet.
    const QByteArray store = testing_support::ReadFile(StoreFile());
    qputenv("RACKMERE_SETTINGS_ROOT", testing_support::MakeTempDir().toLocal8Bit());
    testing_support::WriteFile(StoreFile(), store);
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Odd", false));
    TStringList read;
    reg.GetValueNames(read);
    EXPECT_EQ(Items(read), names);
    for (const QString& name : names)
        EXPECT_EQ(reg.ReadString(name), name + "=value\r\n[x]") << name.toStdString();
}

TEST(Registry, DamagedStoreKeepsWhatCanBeReadAndIsBackedUp) {
    // Only Name and Count are sound lines under a sound header. The others have no equals sign, a
    // bad number, an odd number of hex digits, an unknown type, an unclosed header, or bytes that
    // are not UTF-8.
    const QByteArray damaged = "garbage before any section\n"
                               "[Software\\Good]\n"
                               "Name=sz:kept\n"
                               "NoEquals\n"
                               "Bad=dword:notanumber\n"
                               "Odd=hex:abc\n"
                               "Unknown=weird:1\n"
                               "Count=dword:5\n"
                               "[Software\\Broken\n"
                               "\xff\xfe\n";
    testing_support::WriteFile(StoreFile(), damaged);
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Good", false));
    EXPECT_EQ(reg.ReadString("Name"), "kept");
    EXPECT_EQ(reg.ReadInteger("Count"), 5);
    EXPECT_FALSE(reg.ValueExists("Bad"));
    EXPECT_FALSE(reg.ValueExists("Odd"));

    // The unreadable lines are dropped by this save, so the damaged bytes have to reach the .bak
    // file unchanged.
    reg.WriteInteger("Count", 6);
    EXPECT_EQ(testing_support::ReadFile(StoreFile() + ".bak"), damaged) << "the damaged store is kept aside";
    TRegistry again;
    ASSERT_TRUE(again.OpenKey("\\Software\\Good", false));
    EXPECT_EQ(again.ReadInteger("Count"), 6);
    EXPECT_EQ(again.ReadString("Name"), "kept");
}

TEST(Registry, UnreadableStoreIsEmptyAndNeverOverwritten) {
    // A folder where the store file should be cannot be read as a file, even by root.
    QDir().mkpath(StoreFile());
    TRegistry reg;
    EXPECT_FALSE(reg.KeyExists("\\Software"));
    // Failing to create a key is reported by the result, whereas the write below, with the root
    // key open, raises.
    EXPECT_FALSE(reg.OpenKey("\\Software", true)) << "cannot be created";
    EXPECT_TRUE(reg.OpenKey("\\", false)) << "the root key is always there";
    EXPECT_EQ(reg.ReadString("x"), "");
    EXPECT_THROW(reg.WriteString("x", "y"), ERegistryException);
    // The folder is still there, so the failed save did not put a file in its place.
    EXPECT_TRUE(QFileInfo(StoreFile()).isDir());
}

TEST(RegistryIniFile, SectionsAreSubkeysOfTheFileKey) {
    // The file key is taken from the root of the hive, and a section is one key below it: General
    // becomes Software\Varnox\Options\General.
    TRegistryIniFile ini("Software\\Varnox\\Options");
    ini.WriteString("General", "Name", "value");
    ini.WriteInteger("General", "Count", 12);
    ini.WriteBool("General", "On", true);
    ini.WriteFloat("Numbers", "Pi", 3.25);
    ini.WriteDateTime("Numbers", "When", TDateTime(40000.5));

    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Varnox\\Options\\General", false));
    EXPECT_EQ(reg.ReadInteger("Count"), 12) << "integers are stored typed";
    EXPECT_EQ(reg.ReadString("Name"), "value");
    // Stored as strings through the other class, to see what the ini reads make of them: "34"
    // converts to a number, "abc" gives the default.
    reg.WriteString("Text", "34");
    reg.WriteString("NotNumber", "abc");

    EXPECT_EQ(ini.ReadString("general", "NAME", "d"), "value");
    EXPECT_EQ(ini.ReadString("General", "Count", "d"), "12") << "an integer reads as text";
    EXPECT_EQ(ini.ReadString("General", "Missing", "d"), "d");
    EXPECT_EQ(ini.ReadString("NoSection", "Name", "d"), "d");
    EXPECT_EQ(ini.ReadInteger("General", "Count", 0), 12);
    EXPECT_EQ(ini.ReadInteger("General", "Text", 0), 34) << "a string is converted";
    EXPECT_EQ(ini.ReadInteger("General", "NotNumber", -1), -1);
    // Pi was written as a float and is binary data, so the integer read answers the default. The
    // ini class does not raise here as TRegistry does.
    EXPECT_EQ(ini.ReadInteger("Numbers", "Pi", -1), -1);
    EXPECT_TRUE(ini.ReadBool("General", "On", false));
    EXPECT_EQ(ini.ReadFloat("Numbers", "Pi", 0), 3.25);
    EXPECT_EQ(ini.ReadDateTime("Numbers", "When", TDateTime()), TDateTime(40000.5));
    // Nor is the integer 12 turned into a float; the default comes back.
    EXPECT_EQ(ini.ReadFloat("General", "Count", -1), -1);

    TStringList list;
    ini.ReadSections(list);
    EXPECT_EQ(Items(list), (QStringList{"General", "Numbers"}));
    ini.ReadSection("General", list);
    // In the order written, with the two values added through reg at the end.
    EXPECT_EQ(Items(list), (QStringList{"Name", "Count", "On", "Text", "NotNumber"}));
    ini.ReadSectionValues("General", list);
    EXPECT_EQ(list.Values("Count"), "12");
    EXPECT_TRUE(ini.SectionExists("numbers"));
    EXPECT_TRUE(ini.ValueExists("General", "on"));
    ini.DeleteKey("General", "On");
    EXPECT_FALSE(ini.ValueExists("General", "On"));
    ini.EraseSection("Numbers");
    EXPECT_FALSE(ini.SectionExists("Numbers"));
}

TEST(Registry, SubkeysKeepTheirParentsSpellingForOtherReaders) {
    TRegistry reg;
    ASSERT_TRUE(reg.CreateKey("\\Foo"));
    // Must find the existing Foo and add Bar below it, not start a second key that differs only in
    // case.
    ASSERT_TRUE(reg.CreateKey("\\FOO\\Bar"));
    ASSERT_TRUE(reg.OpenKey("\\foo\\BAR", false));
    reg.WriteInteger("x", 1);

    for (const char* reader : {"this process", "another process"}) {
        // The second round copies the store under a new root, so the names have to come from the
        // file and not from memory.
        if (QByteArrayView(reader) == "another process")
            ReopenStoreElsewhere(testing_support::ReadFile(StoreFile()));
        TRegistry other;
        TStringList names;
        other.GetKeyNames(names);
        EXPECT_EQ(Items(names), QStringList{"Foo"}) << reader;
        ASSERT_TRUE(other.OpenKey("\\FOO", false)) << reader;
        other.GetKeyNames(names);
        EXPECT_EQ(Items(names), QStringList{"Bar"}) << reader;
        ASSERT_TRUE(other.OpenKey("Bar", false)) << reader;
        // CurrentPath repeats the spelling used to open the key, while GetKeyNames above gives the
        // stored one.
        EXPECT_EQ(other.CurrentPath(), "FOO\\Bar") << reader << ": the path as opened";
        EXPECT_EQ(other.ReadInteger("X"), 1) << reader;
    }
}

TEST(Registry, StoreCutInsideACharacterIsDamaged) {
    // The last value ends in a character of two, three or four bytes; the store is cut
    // after each of its leading bytes in turn.
    const QString endings[] = {QStringLiteral("\u00e9"), QStringLiteral("\u20ac"),
                               QStringLiteral("\U0001F600")};
    for (const QString& ending : endings) {
        const QByteArray encoded = ending.toUtf8();
        // Stops one byte short of the whole character, so the end is always incomplete: one cut
        // for the two-byte character, two for the three-byte and three for the four-byte one.
        for (qsizetype keep = 1; keep < encoded.size(); ++keep) {
            // The last line has no line break, as when a write stopped in the middle of it.
            const QByteArray cut = "[Software\\Cut]\nName=sz:kept\nLast=sz:ab" + encoded.left(keep);
            ReopenStoreElsewhere(cut);
            const std::string what =
                QStringLiteral("%1 of %2 bytes").arg(keep).arg(encoded.size()).toStdString();
            TRegistry reg;
            ASSERT_TRUE(reg.OpenKey("\\Software\\Cut", false)) << what;
            EXPECT_EQ(reg.ReadString("Name"), "kept") << what << ": readable lines are kept";
            EXPECT_FALSE(reg.ValueExists("Last")) << what << ": the cut value is not read as a shorter one";

            // Causes the first save, which is when the damaged file is set aside.
            reg.WriteInteger("Next", 1);
            EXPECT_EQ(testing_support::ReadFile(StoreFile() + ".bak"), cut)
                << what << ": the damaged store is kept";
            TRegistry again;
            ASSERT_TRUE(again.OpenKey("\\Software\\Cut", false)) << what;
            EXPECT_EQ(again.ReadString("Name"), "kept") << what;
        }
    }
}

TEST(Registry, ConcurrentWritersWaitTheirTurnAndKeepEveryValue) {
    // About 1 MB that every writer rereads and replaces.
    QByteArray big;
    // Gives 160 sections of 100 values, from S0 to S159; value 15999 is the last one, in S159. At
    // 60 to 70 bytes a line this comes to about 1 MB.
    for (int i = 0; i < 16000; ++i) {
        if (i % 100 == 0) big += "[Software\\Big\\S" + QByteArray::number(i / 100) + "]\n";
        big += "Value" + QByteArray::number(i) + "=sz:" + QByteArray(52, 'x') + '\n';
    }
    testing_support::WriteFile(StoreFile(), big);

    // Each writer saves groups of values the way forms and option pages do.
    constexpr int cWriters = 3;
    constexpr int cGroups = 24;
    constexpr int cValues = 4;
    std::vector<pid_t> children;
    for (int w = 0; w < cWriters; ++w)
        children.push_back(StartChild([w] {
            for (int g = 0; g < cGroups; ++g) {
                // A new object for each group: it works as a batch and saves its four values when
                // it goes out of scope, so each writer saves 24 times in competition with the
                // others.
                TRegistryIniFile ini("Software\\Contention");
                for (int v = 0; v < cValues; ++v)
                    ini.WriteInteger(QStringLiteral("Writer%1").arg(w),
                                     QStringLiteral("G%1V%2").arg(g).arg(v), g * 10 + v);
            }
            return 0;
        }));
    // Waiting begins only after all the writers have been started, so that they overlap.
    for (pid_t child : children)
        EXPECT_EQ(ExitCodeOf(child), 0) << "a writer failed";

    TRegistryIniFile ini("Software\\Contention");
    for (int w = 0; w < cWriters; ++w) {
        TStringList names;
        ini.ReadSection(QStringLiteral("Writer%1").arg(w), names);
        // Each writer owns 24 * 4 = 96 values. A save based on an outdated copy of the store would
        // drop some of them.
        EXPECT_EQ(names.Count(), cGroups * cValues) << "writer " << w;
        // The data encodes its position, so a mixed-up value shows: group 23, value 3 holds 233.
        for (int g = 0; g < cGroups; ++g)
            for (int v = 0; v < cValues; ++v)
                EXPECT_EQ(ini.ReadInteger(QStringLiteral("Writer%1").arg(w),
                                          QStringLiteral("G%1V%2").arg(g).arg(v), -1),
                          g * 10 + v);
    }
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Big\\S159", false));
    EXPECT_EQ(reg.ReadString("Value15999"), QString(52, u'x')) << "the store around them is kept";
}

TEST(RegistryBatch, WritesAreSavedTogetherOnFlushOrClose) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Batch", true));
    // Saved at once, as no batch is open, so there is a store file whose inode can be compared.
    reg.WriteInteger("Before", 1);
    // Each save replaces the store by a new file.
    ino_t saved = StoreInode();
    {
        TRegistryBatch batch;
        for (int i = 0; i < 50; ++i)
            reg.WriteInteger(QStringLiteral("V%1").arg(i), i);
        reg.WriteString("Before", "replaced");
        TRegistryIniFile ini("Software\\Batch"); // a nested batch: saved with the outer one
        ini.WriteString("Section", "Name", "text");
        EXPECT_EQ(StoreInode(), saved) << "nothing is saved while the batch is open";

        TRegistry reader; // readers in this process see the batch
        ASSERT_TRUE(reader.OpenKey("\\SOFTWARE\\batch", false));
        EXPECT_EQ(reader.ReadInteger("V49"), 49);
        EXPECT_EQ(reader.ReadString("Before"), "replaced");

        // A flush through the nested object saves the whole batch, including what reg wrote, and
        // leaves the batch open.
        ini.UpdateFile();
        EXPECT_NE(StoreInode(), saved) << "an explicit flush saves";
        EXPECT_TRUE(testing_support::ReadFile(StoreFile()).contains("Name=sz:text"));
        saved = StoreInode();
        ini.UpdateFile();
        EXPECT_EQ(StoreInode(), saved) << "nothing to save";

        // Written after the flush, so these two reach the file only when the outer batch closes.
        // ini is destroyed before batch, and its end alone does not have to save.
        ini.WriteString("Section", "Later", "more");
        reg.WriteInteger("AfterFlush", 2);
    }
    EXPECT_NE(StoreInode(), saved) << "the outer batch saved on closing";
    // From here on the values come from the file; an instance under the old root could still
    // answer from memory.
    ReopenStoreElsewhere(testing_support::ReadFile(StoreFile()));
    TRegistry other;
    ASSERT_TRUE(other.OpenKey("\\Software\\Batch", false));
    EXPECT_EQ(other.ReadInteger("V0"), 0);
    EXPECT_EQ(other.ReadInteger("V49"), 49);
    EXPECT_EQ(other.ReadInteger("AfterFlush"), 2);
    EXPECT_EQ(other.ReadString("Before"), "replaced");
    ASSERT_TRUE(other.OpenKey("Section", false));
    EXPECT_EQ(other.ReadString("Later"), "more");
}

TEST(RegistryBatch, SaveKeepsWhatOtherProcessesSavedMeanwhile) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Shared", true));
    reg.WriteInteger("Mine", 1);
    // Holds the child back: its read blocks until the parent writes a byte.
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    // Started before the batch opens, so that it does not inherit it; it writes when told.
    const pid_t other = StartChild([&] {
        char c;
        // Each step that can fail has its own exit code, 2, 3 or 4, and an Exception gives 1, so
        // the code tells where the child stopped.
        if (read(go[0], &c, 1) != 1) return 2;
        TRegistry theirs;
        if (!theirs.OpenKey("\\Software\\Shared", false)) return 3;
        theirs.WriteInteger("Theirs", 4);
        // Removes a value that the parent's open batch has an unsaved write for, so both sides
        // have changed Mine.
        theirs.DeleteValue("Mine");
        return theirs.CreateKey("\\Software\\Other") ? 0 : 4;
    });
    {
        TRegistryBatch batch;
        reg.WriteInteger("Mine", 2);
        reg.WriteInteger("Batched", 3);
        // Sent only once the batch holds its changes. The wait that follows makes sure that the
        // child's changes are saved before the batch closes, and it would not return if an open
        // batch kept other processes from saving.
        ASSERT_EQ(write(go[1], "x", 1), 1);
        ASSERT_EQ(ExitCodeOf(other), 0);
    }
    close(go[0]);
    close(go[1]);
    ReopenStoreElsewhere(testing_support::ReadFile(StoreFile()));
    TRegistry check;
    ASSERT_TRUE(check.OpenKey("\\Software\\Shared", false));
    // Saving the batch's view of the store as a whole would have lost this value; only the batch's
    // own changes may be applied to the current file.
    EXPECT_EQ(check.ReadInteger("Theirs"), 4);
    EXPECT_EQ(check.ReadInteger("Batched"), 3);
    EXPECT_EQ(check.ReadInteger("Mine"), 2) << "the batch's write comes after theirs";
    EXPECT_TRUE(check.KeyExists("\\Software\\Other"));
}

TEST(RegistryBatch, ACrashLosesOnlyTheUnsavedBatch) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Crash", true));
    reg.WriteInteger("Old", 1);
    const pid_t child = StartChild([] {
        TRegistryBatch batch;
        TRegistry writer;
        writer.OpenKey("\\Software\\Crash", false);
        writer.WriteInteger("Flushed", 2);
        // Saves Flushed alone; the two writes after it remain in the open batch.
        batch.Flush();
        writer.WriteInteger("Unsaved", 3);
        writer.WriteInteger("Old", 4);
        // Runs no destructors, so the batch is never closed and never saves.
        _exit(0); // dies with the batch open
        // Not reached, but it gives the lambda the int result that StartChild assigns to its exit
        // code.
        return 0;
    });
    ASSERT_EQ(ExitCodeOf(child), 0);
    TRegistry check;
    ASSERT_TRUE(check.OpenKey("\\Software\\Crash", false));
    // The child changed Old to 4 after its flush, so the value saved before the fork still stands.
    // This process also has to notice that the child replaced the file, or Flushed would be
    // missing.
    EXPECT_EQ(check.ReadInteger("Old"), 1);
    EXPECT_EQ(check.ReadInteger("Flushed"), 2);
    EXPECT_FALSE(check.ValueExists("Unsaved"));
}
