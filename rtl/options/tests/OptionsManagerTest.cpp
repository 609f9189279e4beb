/*
 * Runs the options manager against the registry store and small ini files, checking what is
 * stored, which store a reader picks and when writes reach the disk. Values go in through a writer
 * from GetOptionsWriter and come back through a separately made reader, so both ends have to agree
 * on the key of the group. Several tests look at the registry directly through TRegistry to pin
 * the stored form as well. They expect the Panel group to have no settings when they start.
 */
#include <gtest/gtest.h>

#include "platform/Registry.h"
#include "platform/StringList.h"
#include "rtl/options/OptionsManager.h"
#include "testing/TestSupport.h"

namespace {

// The last part is the group name the tests hand to the manager; a change to the preferences key
// has to be followed here.
const QString cGroupKey = QStringLiteral("\\Software\\Varnox2004\\Draftmere\\Preferences\\Panel");

InterfacePtr<IOptionsManager> Manager() {
    return InterfacePtr<IOptionsManager>(new TOptionsManager);
}

QString IniFile(const QByteArray& text) {
    return testing_support::WriteFile(testing_support::MakeTempDir() + QStringLiteral("/old.ini"), text);
}

} // namespace

TEST(OptionsManager, WrittenValuesReadBackTypedFromTheGroupsRegistryKey) {
    const auto writer = Manager()->GetOptionsWriter(QStringLiteral("Panel"));
    writer->WriteBoolean(QStringLiteral("S"), QStringLiteral("B"), -1);
    writer->WriteInteger(QStringLiteral("S"), QStringLiteral("I"), -42);
    writer->WriteDouble(QStringLiteral("S"), QStringLiteral("D"), 2.5);
    writer->WriteString(QStringLiteral("S"), QStringLiteral("T"), QStringLiteral("text"));

    TRegistry registry;
    // The writer is still held here, so its values must be visible to other registry objects
    // before they reach the store file.
    ASSERT_TRUE(registry.OpenKeyReadOnly(cGroupKey + QStringLiteral("\\S")));
    // True goes in as -1, is stored as the text 1 and comes back as -1.
    EXPECT_EQ(registry.ReadString(QStringLiteral("B")), QStringLiteral("1"));
    EXPECT_EQ(registry.GetDataType(QStringLiteral("D")), rdBinary);

    const auto reader = Manager()->GetOptionsReader(QStringLiteral("Panel"), QStringLiteral("/nowhere.ini"));
    EXPECT_EQ(reader->ReadBoolean(QStringLiteral("S"), QStringLiteral("B"), 0), -1);
    EXPECT_EQ(reader->ReadInteger(QStringLiteral("S"), QStringLiteral("I"), 0), -42);
    EXPECT_EQ(reader->ReadDouble(QStringLiteral("S"), QStringLiteral("D"), 0), 2.5);
    EXPECT_EQ(reader->ReadString(QStringLiteral("S"), QStringLiteral("T"), QString()),
              QStringLiteral("text"));
    // The value was written as T; the lookup by t shows that value names ignore case.
    EXPECT_TRUE(reader->ValueExists(QStringLiteral("S"), QStringLiteral("t")));
    EXPECT_FALSE(reader->ValueExists(QStringLiteral("S"), QStringLiteral("missing")));
    // Missing keys give the defaults.
    EXPECT_EQ(reader->ReadInteger(QStringLiteral("S"), QStringLiteral("none"), 7), 7);
    EXPECT_EQ(reader->ReadString(QStringLiteral("X"), QStringLiteral("none"), QStringLiteral("d")),
              QStringLiteral("d"));
    EXPECT_EQ(reader->ReadDouble(QStringLiteral("S"), QStringLiteral("none"), 1.5), 1.5);
    EXPECT_EQ(reader->ReadBoolean(QStringLiteral("S"), QStringLiteral("none"), -1), -1);

    // A double kept as text is an error, not a default.
    double value = 9;
    // The Raw_ form hands back the status, so the failure can be compared without catching an
    // exception.
    EXPECT_EQ(reader->Raw_ReadDouble(QStringLiteral("S"), QStringLiteral("T"), 0, &value), E_UNEXPECTED);

    writer->EraseSection(QStringLiteral("S"));
    // The reader was made before the erase and still sees it, so it keeps no copy of the section.
    EXPECT_FALSE(reader->SectionExists(QStringLiteral("S")));
}

TEST(OptionsManager, ReadSectionListsTheKeysEachEndedByCrLf) {
    const auto writer = Manager()->GetOptionsWriter(QStringLiteral("Panel"));
    writer->WriteString(QStringLiteral("S"), QStringLiteral("A"), QStringLiteral("1"));
    writer->WriteString(QStringLiteral("S"), QStringLiteral("B"), QStringLiteral("2"));
    const auto reader = Manager()->GetOptionsReader(QStringLiteral("Panel"), QString());
    // The last name is ended by a line break too, so a missing section, with no names, gives an
    // empty string.
    EXPECT_EQ(reader->ReadSection(QStringLiteral("S")), QStringLiteral("A\r\nB\r\n"));
    EXPECT_EQ(reader->ReadSection(QStringLiteral("Missing")), QString());
}

TEST(OptionsManager, BooleansAcceptWordsAndNumbers) {
    const QString ini = IniFile("[S]\na=TRUE\nb=true\nc=1\nd=False\ne=0\nf=yes\n");
    // The group Fresh has no registry settings, so the reader falls back to the ini file.
    const auto reader = Manager()->GetOptionsReader(QStringLiteral("Fresh"), ini);
    const struct {
        const char* key;
        // For f the expected 123 is the default passed below: yes is not an accepted word.
        LongBool expected;
    } cases[] = {{"a", -1}, {"b", -1}, {"c", -1}, {"d", 0}, {"e", 0}, {"f", 123}};
    for (const auto& c : cases)
        EXPECT_EQ(reader->ReadBoolean(QStringLiteral("S"), QString::fromLatin1(c.key), 123) != 0,
                  c.expected != 0)
            << c.key;
    // With 123 as default, f cannot be told from a true value; a default of 0 shows that the
    // default is really what comes back.
    EXPECT_EQ(reader->ReadBoolean(QStringLiteral("S"), QStringLiteral("f"), 0), 0);
}

TEST(OptionsManager, TheStoreIsChosenByRegistrySettingsAndTheIniLocation) {
    const QString ini = IniFile("[S]\nFrom=ini\n");
    // An empty location gives a registry reader and creates the empty key.
    const auto registryReader = Manager()->GetOptionsReader(QStringLiteral("Panel"), QString());
    EXPECT_EQ(registryReader->ReadString(QStringLiteral("S"), QStringLiteral("From"), QStringLiteral("none")),
              QStringLiteral("none"));
    EXPECT_TRUE(TRegistry().KeyExists(cGroupKey));
    // An empty key counts as no settings: the ini file is read.
    EXPECT_FALSE(Manager()->OptionsExist(QStringLiteral("Panel"), QString()));
    // The registry key is still empty, so this answer comes from the ini file alone.
    EXPECT_TRUE(Manager()->OptionsExist(QStringLiteral("Panel"), ini));
    const auto iniReader = Manager()->GetOptionsReader(QStringLiteral("Panel"), ini);
    EXPECT_EQ(iniReader->ReadString(QStringLiteral("S"), QStringLiteral("From"), QString()),
              QStringLiteral("ini"));
    EXPECT_TRUE(iniReader->SectionExists(QStringLiteral("S")));

    // "#key" reads that registry key; as a file name it does not exist.
    TRegistryIniFile other(QStringLiteral("Software\\Elsewhere"));
    other.WriteString(QStringLiteral("S"), QStringLiteral("From"), QStringLiteral("redirected"));
    const QString redirect = QStringLiteral("#Software\\Elsewhere");
    const auto redirected = Manager()->GetOptionsReader(QStringLiteral("Panel"), redirect);
    EXPECT_EQ(redirected->ReadString(QStringLiteral("S"), QStringLiteral("From"), QString()),
              QStringLiteral("redirected"));
    EXPECT_FALSE(Manager()->OptionsExist(QStringLiteral("Panel"), redirect));

    // Once the group has been written, the registry wins over the ini file.
    Manager()
        ->GetOptionsWriter(QStringLiteral("Panel"))
        ->WriteString(QStringLiteral("S"), QStringLiteral("From"), QStringLiteral("registry"));
    // The temporary writer is gone at the end of its statement, and the key now holds a setting;
    // with an empty location only the registry can make this true.
    EXPECT_TRUE(Manager()->OptionsExist(QStringLiteral("Panel"), QString()));
    EXPECT_EQ(Manager()
                  ->GetOptionsReader(QStringLiteral("Panel"), ini)
                  ->ReadString(QStringLiteral("S"), QStringLiteral("From"), QString()),
              QStringLiteral("registry"));
}

TEST(OptionsManager, AWritersValuesAreSavedTogetherWhenItIsReleased) {
    const QString store = RegistryStoreFileName(HKEY_CURRENT_USER);
    {
        const auto writer = Manager()->GetOptionsWriter(QStringLiteral("Panel"));
        // Read after the writer is made, so anything saved by opening the key is not mistaken for
        // a saved value.
        const QByteArray before = testing_support::ReadFile(store);
        for (int i = 0; i < 20; ++i)
            writer->WriteInteger(QStringLiteral("Page"), QStringLiteral("V%1").arg(i), i);
        writer->WriteString(QStringLiteral("Page"), QStringLiteral("Name"), QStringLiteral("text"));
        EXPECT_EQ(testing_support::ReadFile(store), before) << "nothing is saved while the writer is held";
    }
    const QByteArray saved = testing_support::ReadFile(store);
    // The first and last integers and the string stand for the whole batch of 21 values.
    EXPECT_TRUE(saved.contains("V0=dword:0") && saved.contains("V19=dword:19") &&
                saved.contains("Name=sz:text"))
        << saved.toStdString();
}
