// The workspace's preferences: defaults, the load rules of each kind of value, the older
// key, one-batch saves and the setters' side effects.
#include <gtest/gtest.h>

#include <map>

#include <QDir>
#include <QFile>

#include "atlasdesk/workspace/WorkspacePreferences.h"
#include "platform/Registry.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/idl/HostServiceInterfaces.h"
#include "testing/TestSupport.h"

using namespace atlasdesk;
using testing_support::ReadFile;
using testing_support::WriteFile;

namespace {

// Every value a Save writes, by "section/key", as text.
class TRecordingWriter : public TInterfacedObject<IOptionsWriterImpl> {
public:
    // Erased sections go into a list of their own, so a test sees which sections a Save clears,
    // but not when it does so relative to the writes.
    void EraseSection(const QString& Section) override { Erased << Section; }
    void WriteBoolean(const QString& Section, const QString& Name, LongBool Value) override {
        Put(Section, Name, Value ? "true" : "false");
    }
    // QString::number keeps six significant digits here, so doubles that differ further down give
    // the same text.
    void WriteDouble(const QString& Section, const QString& Name, double Value) override {
        Put(Section, Name, QString::number(Value));
    }
    void WriteInteger(const QString& Section, const QString& Name, int32_t Value) override {
        Put(Section, Name, QString::number(Value));
    }
    void WriteString(const QString& Section, const QString& Name, const QString& Value) override {
        Put(Section, Name, Value);
    }
    // Order gets one entry per write, repeats included, while Values keeps the last text of a key.
    // A key written twice would therefore raise Order.size() but not the size of Values.
    void Put(const QString& Section, const QString& Name, const QString& Value) {
        Order << Section + u'/' + Name;
        Values[Section + u'/' + Name] = Value;
    }
    QStringList Erased, Order;
    std::map<QString, QString> Values;
};

// Turns a preferences object into comparable text: two objects count as equal when a Save of each
// writes the same keys with the same values, in whatever order.
std::map<QString, QString> Saved(TWorkspacePreferences& Preferences) {
    TRecordingWriter writer;
    Preferences.Save(writer);
    return writer.Values;
}

// Each constant ends in the slash that Put sets between section and key, so adding a key name
// gives a full key of Values. The backslash in the next two is part of the section name itself.
const QString cMain = QStringLiteral("Workspace Preferences/");
const QString cHighlight = QStringLiteral("Workspace Preferences\\HighlightMethod/");
const QString cDisplayed = QStringLiteral("Workspace Preferences\\DisplayedObject/");

// Values stored for "Atlasdesk" before a Load.
void Store(const QString& Section, const QString& Key, const QString& Value) {
    TRegistryIniFile store(TWorkspacePreferences::StoreKey());
    store.WriteString(Section, Key, Value);
}

} // namespace

TEST(WorkspacePreferences, ANewSettingsRootLoadsExactlyTheDefaults) {
    TWorkspacePreferences defaults;
    TRecordingWriter writer;
    defaults.Save(writer);
    EXPECT_EQ(writer.Erased, QStringList{"Workspace Preferences"});
    // The count puts the main section's last key at index 106, with 17 writes for the two
    // subsections after it. It is an ASSERT because a shorter list would make the read of
    // Order[106] go out of range.
    ASSERT_EQ(writer.Order.size(), 107 + 6 + 11);
    EXPECT_EQ(writer.Order.first(), cMain + "Enable Version Control");
    EXPECT_EQ(writer.Order[106], cMain + "OpenFromRepository_DestinationFolder");
    EXPECT_EQ(writer.Order.last(), cDisplayed + "Line");
    const std::map<QString, QString> expected = {
        {cMain + "Create backups", "true"},
        {cMain + "Number of backups", "10"},
        {cMain + "Recovery interval", "30"},
        {cMain + "Default Open Path", SpecialFolder_DesignExamples()},
        {cMain + "Default Recovery Path", SpecialFolder_Recovery()},
        {cMain + "Default Backup Path", "Backup\\"},
        {cMain + "Default Marisk PCB", "false"},
        {cMain + "Default PCB Prompt User", "true"},
        {cMain + "Template Files", ""},
        {cMain + "FileOwnership_WarningLevelOpen", "2"},
        {cMain + "LibrarySplit_OverwriteFile", "Overwrite Existing Files"},
        {cMain + "Variant_PCBGraphics", "Red Cross"},
        {cMain + "Variant_PCBTextHeight", "600000"},
        {cMain + "Variant_SCHParamColor", "32768"},
        {cMain + "OpenFromRepository_Repository", "Ledgerkeep"},
        {cMain + "OpenFromRepository_DestinationFolder", SpecialFolder_DesignExamples()},
        {cHighlight + "Zoom", "true"},
        {cHighlight + "Select", "false"},
        {cHighlight + "Filter", "true"},
        {cHighlight + "ZoomPrecision", "50"},
        {cDisplayed + "Pin", "true"},
        {cDisplayed + "SheetSymbol", "true"},
        {cDisplayed + "Part", "false"},
        {cDisplayed + "Line", "false"},
    };
    for (const auto& [key, value] : expected)
        EXPECT_EQ(writer.Values[key], value) << key.toStdString();

    // Nothing stored, no older key: Load changes nothing.
    TWorkspacePreferences loaded;
    // 77 is neither the default of 10 nor a stored value, so finding it after Load shows that the
    // field was left alone and not reset.
    loaded.FNumberOfBackups = 77;
    loaded.Load();
    EXPECT_EQ(loaded.FNumberOfBackups, 77) << "a missing key keeps the field";
    // The comparison of the whole object with the defaults covers this field too, so it has to be
    // 10 again.
    loaded.FNumberOfBackups = 10;
    EXPECT_EQ(Saved(loaded), writer.Values);
}

TEST(WorkspacePreferences, LoadFollowsTheRulesOfEachKind) {
    Store("Workspace Preferences", "FileOwnership_WarningLevelOpen", "0");
    // This text and "gray box" are stored in lower case and must still be recognised, each as mode
    // 1.
    Store("Workspace Preferences", "LibrarySplit_OverwriteFile", "append incrementing number to file names");
    Store("Workspace Preferences", "LibToSVN_OverwriteFile", "Something else");
    Store("Workspace Preferences", "Variant_PCBGraphics", "gray box");
    Store("Workspace Preferences", "Variant_SCHGraphics", "Purple");
    // The list is comma-separated, and the entry whose path holds a space is quoted. Older names
    // are rewritten on Load: PCBPROJECT:DefaultPcb becomes PCBPROJECT:PCB, which turns the first
    // entry into PCBPROJECT:PCBLib with the "Lib" left over, while SHELVANE:DefaultPcbLib becomes
    // PCBPROJECT:PCBLIB.
    Store("Workspace Preferences", "Template Files",
          "\"PCBPROJECT:DefaultPcbLib=/t/a "
          "b.PcbLib\",SHELVANE:DefaultPcbLib=/t/s.PcbLib,PCBPROJECT:DefaultPcb=/t/p.PcbDoc");
    Store("Workspace Preferences", "Backup is stored with project", "0");
    Store("Workspace Preferences", "Default Backup Path", "Old\\");
    // The defaults are true for "Filter" and false for "Select", so each stored value is the
    // opposite of what the object starts with.
    Store("Workspace Preferences\\HighlightMethod", "Filter", "0");
    Store("Workspace Preferences\\HighlightMethod", "Select", "1");
    TWorkspacePreferences preferences;
    // Both fields start at 1 to tell two rules apart: unknown text sets the overwrite mode to 0,
    // but leaves the graphics kind at 1.
    preferences.FLibToSVNOverwriteFile = 1;
    preferences.FVariantSCHGraphics = 1;
    preferences.Load();
    EXPECT_EQ(preferences.FFileOwnershipWarningLevelOpen, 1) << "a stored 0 loads as 1";
    EXPECT_EQ(preferences.FFileOwnershipWarningLevelSave, 2) << "a missing one loads as 2";
    EXPECT_EQ(preferences.FLibrarySplitOverwriteFile, 1);
    EXPECT_EQ(preferences.FLibToSVNOverwriteFile, 0) << "any other text is mode 0";
    EXPECT_EQ(preferences.FVariantPCBGraphics, 1);
    EXPECT_EQ(preferences.FVariantSCHGraphics, 1) << "an unknown kind leaves the field";
    // The first replacement matches inside the longer name; the lookup ignores case.
    EXPECT_EQ(preferences.FTemplateFiles[0], "PCBPROJECT:PCBLib=/t/a b.PcbLib");
    // Two entries now have this name when case is ignored, and the lookup returns the first one's
    // path.
    EXPECT_EQ(preferences.GetTemplateFile("PCBPROJECT:PCBLIB"), "/t/a b.PcbLib");
    EXPECT_EQ(preferences.FTemplateFiles[1], "PCBPROJECT:PCBLIB=/t/s.PcbLib");
    EXPECT_EQ(preferences.GetTemplateFile("pcbproject:pcb"), "/t/p.PcbDoc");
    // The backup place is read like every other value.
    EXPECT_FALSE(preferences.FBackupStoredWithProject);
    EXPECT_EQ(preferences.FDefaultBackupPath, "Old\\");
    // "Filter" is the Dim member.
    EXPECT_FALSE(preferences.FHighlightMethod.Contains(eHighlight_Dim));
    EXPECT_TRUE(preferences.FHighlightMethod.Contains(eHighlight_Select));
    EXPECT_FALSE(preferences.FHighlightMethod.Contains(eHighlight_Filter));

    // A missing "Template Files" empties the list on the next load.
    {
        // The inner scope ends the batch and the store object before the next Load reads the key.
        TRegistryBatch batch;
        TRegistryIniFile store(TWorkspacePreferences::StoreKey());
        store.DeleteKey("Workspace Preferences", "Template Files");
    }
    // The same object is loaded again, still holding three entries. A missing number would keep
    // its field, but this list has to be emptied.
    preferences.Load();
    EXPECT_EQ(preferences.FTemplateFiles.Count(), 0);
    preferences.SetTemplateFile("SCH", "/t/x.SchDoc");
    EXPECT_EQ(preferences.GetTemplateFile("sch"), "/t/x.SchDoc");
    // An empty path removes the entry, and the name is matched without regard to case: "Sch" takes
    // away what was set as "SCH".
    preferences.SetTemplateFile("Sch", "");
    EXPECT_EQ(preferences.FTemplateFiles.Count(), 0);
}

TEST(WorkspacePreferences, SaveWritesEverythingOnceAndLoadReadsItBack) {
    TWorkspacePreferences preferences;
    preferences.FNumberOfBackups = 3;
    preferences.FLastWorkspace = "/w/Demo.DsnWrk";
    preferences.FVariantPCBGraphics = 1;
    preferences.FHighlightMethod = THighlightMethodSet{eHighlight_Graph};
    // Pin is shown by default and is left out of this set, so the load below has to clear members
    // as well as add them.
    preferences.FDisplayedObjects = TWorkspaceObjectIdSet{eIdNet, eIdBus};
    preferences.FZoomPrecision = 80;
    // The path contains a comma, a space and quotes, the characters that have a meaning in the
    // list's stored text, so it comes back whole only if Save escapes what Load unescapes.
    preferences.SetTemplateFile("PCBPROJECT:PCB", "/t/b, \"q\".PcbDoc");
    preferences.Save();
    TWorkspacePreferences loaded;
    loaded.Load();
    EXPECT_EQ(Saved(loaded), Saved(preferences));
    EXPECT_EQ(loaded.GetTemplateFile("PCBPROJECT:PCB"), "/t/b, \"q\".PcbDoc");
    EXPECT_TRUE(loaded.FDisplayedObjects.Contains(eIdBus));
    EXPECT_FALSE(loaded.FDisplayedObjects.Contains(eIdPin));
}

TEST(WorkspacePreferences, WithoutOptionsOfItsOwnLoadReadsTheOlderKey) {
    {
        TRegistryIniFile older(SpecialKey_SoftwareVarnoxAppJKW());
        older.WriteString("Workspace Preferences", "Number of backups", "4");
    }
    TWorkspacePreferences preferences;
    preferences.Load();
    EXPECT_EQ(preferences.FNumberOfBackups, 4);
    Store("Workspace Preferences", "Number of autosave versions", "9");
    // A fresh object is needed: the first one already holds 4, and a missing key would leave that
    // in place. Here 10 is the default, so the one value stored for Atlasdesk was enough to shut
    // out the older key's 4.
    TWorkspacePreferences again;
    again.Load();
    EXPECT_EQ(again.FNumberOfAutosaveVersions, 9);
    EXPECT_EQ(again.FNumberOfBackups, 10) << "once Atlasdesk has options the older key is not read";
}

TEST(WorkspacePreferences, AFailedSaveLeavesTheStoredValues) {
    TWorkspacePreferences preferences;
    preferences.FNumberOfBackups = 3;
    preferences.Save();
    const QString storeFile = RegistryStoreFileName(HKEY_CURRENT_USER);
    const QByteArray before = ReadFile(storeFile);
    // Without this check, an empty or missing file before and after would pass the comparison
    // below.
    ASSERT_TRUE(before.contains("Number of backups"));
    // The store's lock cannot be taken: the save fails as a whole.
    QFile::remove(storeFile + ".lock");
    // A directory at the lock's path cannot be opened as a lock file. Any file of that name has to
    // go first, since mkpath cannot create a directory over it.
    ASSERT_TRUE(QDir().mkpath(storeFile + ".lock"));
    preferences.FNumberOfBackups = 8;
    EXPECT_THROW(preferences.Save(), std::exception);
    EXPECT_EQ(ReadFile(storeFile), before);
    // Left in place, the directory would make later saves to this store fail too.
    QDir(storeFile + ".lock").removeRecursively();
}

TEST(WorkspacePreferences, SortSettersReSortOnlyOnAChange) {
    TWorkspacePreferences preferences;
    int sorts = 0, hints = 0;
    // The observers capture local counters by reference, so they must be taken off again before
    // the test returns.
    SetProjectsPanelObservers([&] { ++sorts; }, [&] { ++hints; });
    preferences.SetSortByName(true);
    preferences.SetSortByName(true);
    EXPECT_EQ(sorts, 1);
    preferences.SetSortAscending(true);
    EXPECT_EQ(sorts, 1) << "ascending was on already";
    preferences.SetPathInformation(false);
    EXPECT_EQ(hints, 1);
    SetProjectsPanelObservers(nullptr, nullptr);
    // The named setters store their value at once.
    TWorkspacePreferences loaded;
    loaded.Load();
    EXPECT_TRUE(loaded.FSortByName);
    EXPECT_FALSE(loaded.FPathInformation);
    preferences.FFileOwnershipEnabled = true;
    // A 0 set directly on the field is replaced by 2, the same level a new object starts with; the
    // rule that turns a stored 0 into 1 belongs to Load.
    preferences.FFileOwnershipWarningLevelOpen = 0;
    preferences.SetFileOwnershipDefaults();
    EXPECT_FALSE(preferences.FFileOwnershipEnabled);
    EXPECT_EQ(preferences.FFileOwnershipWarningLevelOpen, 2);
}
