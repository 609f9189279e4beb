#include <gtest/gtest.h>

#include <QFile>

#include "platform/Registry.h"
#include "platform/StringList.h"
#include "testing/TestSupport.h"

namespace {

QStringList Items(const TStringList& list) {
    return list.ToStringList();
}

QString StoreFile() {
    return RegistryStoreFileName(HKEY_CURRENT_USER);
}

} // namespace

TEST(Registry, StoreFileIsPerHiveUnderTheSettingsRoot) {
    EXPECT_EQ(StoreFile(), testing_support::TestSettingsRoot() + "/Registry/HKEY_CURRENT_USER.ini");
    EXPECT_NE(RegistryStoreFileName(HKEY_LOCAL_MACHINE), StoreFile());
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
    EXPECT_EQ(Items(names), QStringList{"Varnox"});
}

TEST(Registry, RelativeAndAbsoluteKeys) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software", true));
    EXPECT_EQ(reg.CurrentPath(), "Software");
    ASSERT_TRUE(reg.OpenKey("Varnox\\Sub", true)) << "relative to the open key";
    EXPECT_EQ(reg.CurrentPath(), "Software\\Varnox\\Sub");
    EXPECT_TRUE(reg.KeyExists("\\Software\\Varnox\\Sub"));
    EXPECT_FALSE(reg.KeyExists("\\Varnox")) << "the relative key was not made at the root";
    EXPECT_FALSE(reg.OpenKey("Missing", false));
    EXPECT_EQ(reg.CurrentPath(), "Software\\Varnox\\Sub") << "a failed open keeps the current key";
    ASSERT_TRUE(reg.OpenKey("\\Software\\Varnox", false));
    EXPECT_EQ(reg.CurrentPath(), "Software\\Varnox");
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
    reg.WriteString("Text", "hello = world\nline two \\ end");
    reg.WriteExpandString("Expand", "$HOME/x");
    reg.WriteInteger("Number", -42);
    reg.WriteBool("Flag", true);
    reg.WriteFloat("Float", 2.5);
    reg.WriteDateTime("When", TDateTime(45000.25));
    reg.WriteBinaryData("Blob", QByteArray("\x00\x01\xff", 3));
    reg.WriteString("", "default value");

    struct Case {
        const char* name;
        TRegDataType type;
    };
    const Case cases[] = {
        {"Text", rdString},    {"Expand", rdExpandString}, {"Number", rdInteger}, {"Flag", rdInteger},
        {"Float", rdBinary},   {"When", rdBinary},         {"Blob", rdBinary},    {"", rdString},
        {"Missing", rdUnknown}};
    TRegistry reader; // a fresh instance reads what the file holds
    ASSERT_TRUE(reader.OpenKeyReadOnly("\\software\\typed"));
    for (const Case& c : cases)
        EXPECT_EQ(reader.GetDataType(c.name), c.type) << c.name;
    EXPECT_EQ(reader.ReadString("Text"), "hello = world\nline two \\ end");
    EXPECT_EQ(reader.ReadString("Expand"), "$HOME/x");
    EXPECT_EQ(reader.ReadInteger("Number"), -42);
    EXPECT_TRUE(reader.ReadBool("Flag"));
    EXPECT_EQ(reader.ReadFloat("Float"), 2.5);
    EXPECT_EQ(reader.ReadDateTime("When"), TDateTime(45000.25));
    EXPECT_EQ(reader.ReadBinaryData("Blob"), QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(reader.ReadString(""), "default value");
    EXPECT_EQ(reader.GetDataSize("Number"), 4);
    EXPECT_EQ(reader.GetDataSize("Missing"), -1);
}

TEST(Registry, MissingAndMistypedValues) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Typed", true));
    reg.WriteString("Text", "12");
    reg.WriteInteger("Number", 7);
    reg.WriteBinaryData("Short", "abc");

    EXPECT_EQ(reg.ReadString("Missing"), "");
    EXPECT_EQ(reg.ReadBinaryData("Missing"), QByteArray());
    EXPECT_FALSE(reg.ValueExists("Missing"));

    struct Case {
        const char* what;
        std::function<void()> read;
    };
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
    for (const char* key : {"beta", "Alpha", "gamma\\inner", "Delta"})
        ASSERT_TRUE(reg.CreateKey(key));
    reg.WriteInteger("z", 1);
    reg.WriteInteger("a", 2);
    TStringList names;
    reg.GetKeyNames(names);
    EXPECT_EQ(Items(names), (QStringList{"Alpha", "beta", "Delta", "gamma"})) << "direct subkeys, sorted";
    reg.GetValueNames(names);
    EXPECT_EQ(Items(names), (QStringList{"z", "a"})) << "values in the order written";
    EXPECT_TRUE(reg.HasSubKeys());

    EXPECT_TRUE(reg.DeleteValue("Z"));
    EXPECT_FALSE(reg.DeleteValue("z"));
    EXPECT_TRUE(reg.DeleteKey("GAMMA"));
    EXPECT_FALSE(reg.KeyExists("gamma\\inner")) << "subkeys go with their key";
    EXPECT_FALSE(reg.DeleteKey("gamma"));
    reg.GetKeyNames(names);
    EXPECT_EQ(Items(names), (QStringList{"Alpha", "beta", "Delta"}));

    ASSERT_TRUE(reg.OpenKey("Alpha", false));
    EXPECT_FALSE(reg.HasSubKeys());
    EXPECT_TRUE(reg.DeleteKey("\\Root\\Alpha"));
    EXPECT_THROW(reg.WriteString("x", "y"), ERegistryException) << "the open key has gone";
    EXPECT_FALSE(reg.DeleteKey("\\")) << "the hive itself stays";
}

TEST(Registry, ReadOnlyKeyRefusesChanges) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Locked", true));
    reg.WriteInteger("Value", 1);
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
        TRegistry b;
        ASSERT_TRUE(b.OpenKey("\\Software\\Shared", false));
        a.WriteString("A", "1");
        b.WriteString("B", "2");
        a.WriteString("C", "3");
    }
    // Another program writing the store between our calls is seen, not overwritten.
    QByteArray text = testing_support::ReadFile(StoreFile());
    text.replace("C=sz:3", "C=sz:4\nD=dword:9");
    testing_support::WriteFile(StoreFile(), text);

    TRegistry c;
    ASSERT_TRUE(c.OpenKey("\\Software\\Shared", false));
    EXPECT_EQ(c.ReadString("A"), "1");
    EXPECT_EQ(c.ReadString("B"), "2");
    EXPECT_EQ(c.ReadString("C"), "4");
    EXPECT_EQ(c.ReadInteger("D"), 9);
    c.WriteString("E", "5");
    TStringList names;
    c.GetValueNames(names);
    EXPECT_EQ(Items(names), (QStringList{"A", "B", "C", "D", "E"}));
}

TEST(Registry, AwkwardNamesSurviveTheStore) {
    const QStringList names{"a=b", "[section]", ";comment", " lead", "back\\slash", "new\nline", "tab\tx"};
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("\\Odd", true));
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
    EXPECT_FALSE(reg.OpenKey("\\Software", true)) << "cannot be created";
    EXPECT_TRUE(reg.OpenKey("\\", false)) << "the root key is always there";
    EXPECT_EQ(reg.ReadString("x"), "");
    EXPECT_THROW(reg.WriteString("x", "y"), ERegistryException);
    EXPECT_TRUE(QFileInfo(StoreFile()).isDir());
}

TEST(RegistryIniFile, SectionsAreSubkeysOfTheFileKey) {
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
    reg.WriteString("Text", "34");
    reg.WriteString("NotNumber", "abc");

    EXPECT_EQ(ini.ReadString("general", "NAME", "d"), "value");
    EXPECT_EQ(ini.ReadString("General", "Count", "d"), "12") << "an integer reads as text";
    EXPECT_EQ(ini.ReadString("General", "Missing", "d"), "d");
    EXPECT_EQ(ini.ReadString("NoSection", "Name", "d"), "d");
    EXPECT_EQ(ini.ReadInteger("General", "Count", 0), 12);
    EXPECT_EQ(ini.ReadInteger("General", "Text", 0), 34) << "a string is converted";
    EXPECT_EQ(ini.ReadInteger("General", "NotNumber", -1), -1);
    EXPECT_EQ(ini.ReadInteger("Numbers", "Pi", -1), -1);
    EXPECT_TRUE(ini.ReadBool("General", "On", false));
    EXPECT_EQ(ini.ReadFloat("Numbers", "Pi", 0), 3.25);
    EXPECT_EQ(ini.ReadDateTime("Numbers", "When", TDateTime()), TDateTime(40000.5));
    EXPECT_EQ(ini.ReadFloat("General", "Count", -1), -1);

    TStringList list;
    ini.ReadSections(list);
    EXPECT_EQ(Items(list), (QStringList{"General", "Numbers"}));
    ini.ReadSection("General", list);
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
