/*
 * Holds the workspace preferences in memory and moves them to and from the settings store. One
 * table ties each key of the main section to a field and a kind, and both Load and Save walk it,
 * so the two stay in step; the navigation settings have two sections of their own. Save rewrites
 * everything in one batch, while most single setters change the field and write just their own key
 * at once. WorkspacePreferences() hands out the shared object and loads it on first use or when
 * the store file changes. Changes of sorting or path hints also notify the Projects panel or the
 * observer set in its place.
 */
#include "atlasdesk/workspace/WorkspacePreferences.h"

#include <functional>
#include <variant>

#include <QDir>

#include "atlasdesk/panels/WorkspaceForm.h"
#include "atlasdesk/workspace/Workspace.h"
#include "platform/Registry.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/idl/ClientServerInterfaces.h"
#include "rtl/options/OptionsManager.h"

namespace atlasdesk {

namespace {

using TPrefs = TWorkspacePreferences;

// The kind selects the branch in both Load and Save, and with it the pointer type that is taken
// out of TValue::Field. A new kind needs a case in both switches, or its values are silently
// passed over.
enum TValueKind : int {
    eBool,
    eInteger,
    eText,
    eTemplates, // the template list as comma text
    eOwnership, // a file-locking flag, read with the fixed default false
    eLevel,     // a file-locking warning level, read with the fixed default 2, 0 read as 1
    eOverwrite, // an overwrite mode stored as its text
    eGraphic,   // a graphic kind stored as its text
};

// Field must hold the pointer type its Kind calls for: bool for eBool and eOwnership, int32_t for
// eInteger, eLevel, eOverwrite and eGraphic, QString for eText. A mismatch compiles, but std::get
// throws when the row is reached. The template row leaves Field empty because its branches use
// FTemplateFiles directly.
struct TValue {
    const char* Key;
    TValueKind Kind;
    std::variant<std::monostate, bool TPrefs::*, int32_t TPrefs::*, QString TPrefs::*> Field;
};

// Section "Workspace Preferences", in the order Save writes it.
const TValue cValues[] = {
    {"Enable Version Control", eBool, &TPrefs::FEnableVersionControl},
    {"Create backups", eBool, &TPrefs::FCreateBackups},
    {"Backup is stored with project", eBool, &TPrefs::FBackupStoredWithProject},
    {"Create recovery", eBool, &TPrefs::FCreateRecovery},
    {"Number of backups", eInteger, &TPrefs::FNumberOfBackups},
    {"Number of autosave versions", eInteger, &TPrefs::FNumberOfAutosaveVersions},
    {"Recovery interval", eInteger, &TPrefs::FRecoveryInterval},
    {"Reopen Workspace", eBool, &TPrefs::FReopenWorkspace},
    {"Default Open Path", eText, &TPrefs::FDefaultOpenPath},
    {"Default Library Path", eText, &TPrefs::FDefaultLibraryPath},
    {"Default Recovery Path", eText, &TPrefs::FDefaultRecoveryPath},
    {"Default Backup Path", eText, &TPrefs::FDefaultBackupPath},
    {"Last Workspace", eText, &TPrefs::FLastWorkspace},
    {"Path Information", eBool, &TPrefs::FPathInformation},
    {"PRP Group None", eBool, &TPrefs::FGroupNone},
    {"PRP Group By Type", eBool, &TPrefs::FGroupByType},
    {"PRP Group By Class", eBool, &TPrefs::FGroupByClass},
    {"PRP Sort By Name", eBool, &TPrefs::FSortByName},
    {"PRP Sort By Order", eBool, &TPrefs::FSortByOrder},
    {"PRP Sort By Status", eBool, &TPrefs::FSortByStatus},
    {"PRP Sort By VCS Status", eBool, &TPrefs::FSortByVCSStatus},
    {"PRP Sort Ascending", eBool, &TPrefs::FSortAscending},
    {"PRP Show Status", eBool, &TPrefs::FShowStatus},
    {"PRP Show Position", eBool, &TPrefs::FShowPosition},
    {"PRP Show Grid", eBool, &TPrefs::FShowGrid},
    {"PRP Show VCS Status", eBool, &TPrefs::FShowVCSStatus},
    {"PRP One Click Open", eBool, &TPrefs::FOneClickOpen},
    {"PRP One Click Activate", eBool, &TPrefs::FOneClickActivate},
    {"Show All Parameter Changes", eBool, &TPrefs::FShowAllParameterChanges},
    {"PRP Expand None", eBool, &TPrefs::FExpandNone},
    {"PRP Expand One Level", eBool, &TPrefs::FExpandOneLevel},
    {"PRP Expand Source", eBool, &TPrefs::FExpandSource},
    {"PRP Expand All", eBool, &TPrefs::FExpandAll},
    {"PRP Show Project Structure", eBool, &TPrefs::FShowProjectStructure},
    {"PRP Show Document Structure", eBool, &TPrefs::FShowDocumentStructure},
    {"PRP Show Schematic Documents", eBool, &TPrefs::FShowSchematicDocuments},
    {"PRP Show Sheet Symbols", eBool, &TPrefs::FShowSheetSymbols},
    {"PRP Show Components", eBool, &TPrefs::FShowComponents},
    {"Monitor Clipboard For JKW Only", eBool, &TPrefs::FMonitorClipboardForJKWOnly},
    {"Default Pcb Initialised", eBool, &TPrefs::FDefaultPcbInitialised},
    {"Default Marisk PCB", eBool, &TPrefs::FDefaultMariskPCB},
    {"Default Ulko PCB", eBool, &TPrefs::FDefaultUlkoPCB},
    {"Default PCB Prompt User", eBool, &TPrefs::FDefaultPCBPromptUser},
    {"Template Files", eTemplates, {}},
    {"FileOwnership_Enabled", eOwnership, &TPrefs::FFileOwnershipEnabled},
    {"FileOwnership_EnabledOutputDirectory", eOwnership, &TPrefs::FFileOwnershipEnabledOutputDirectory},
    {"FileOwnership_WarningLevelSave", eLevel, &TPrefs::FFileOwnershipWarningLevelSave},
    {"FileOwnership_WarningLevelOpen", eLevel, &TPrefs::FFileOwnershipWarningLevelOpen},
    {"LibrarySplit_OverwriteFile", eOverwrite, &TPrefs::FLibrarySplitOverwriteFile},
    {"LibrarySplit_RemoveParameter", eBool, &TPrefs::FLibrarySplitRemoveParameter},
    {"LibrarySplit_RemoveModel", eBool, &TPrefs::FLibrarySplitRemoveModel},
    {"LibToSVN_SVNMethod", eText, &TPrefs::FLibToSVNMethod},
    {"LibToSVN_SVNLocation", eText, &TPrefs::FLibToSVNLocation},
    {"LibToSVN_SVNServer", eText, &TPrefs::FLibToSVNServer},
    {"LibToSVN_SVNPortDefault", eBool, &TPrefs::FLibToSVNPortDefault},
    {"LibToSVN_SVNPortNumber", eText, &TPrefs::FLibToSVNPortNumber},
    {"LibToSVN_SVNBaseRepository", eText, &TPrefs::FLibToSVNBaseRepository},
    {"LibToSVN_SVNSCHFolder", eText, &TPrefs::FLibToSVNSCHFolder},
    {"LibToSVN_SVNPCBFolder", eText, &TPrefs::FLibToSVNPCBFolder},
    {"LibToSVN_OverwriteFile", eOverwrite, &TPrefs::FLibToSVNOverwriteFile},
    {"LibToSVN_RemoveParameter", eBool, &TPrefs::FLibToSVNRemoveParameter},
    {"LibToSVN_RemoveModel", eBool, &TPrefs::FLibToSVNRemoveModel},
    {"LibToSVN_OutputFilePath", eText, &TPrefs::FLibToSVNOutputFilePath},
    {"IntLibMaker_OutputDirPath", eText, &TPrefs::FIntLibMakerOutputDirPath},
    {"Variant_SCHUseGraphics", eBool, &TPrefs::FVariantSCHUseGraphics},
    {"Variant_SCHGraphics", eGraphic, &TPrefs::FVariantSCHGraphics},
    {"Variant_SCHUseText", eBool, &TPrefs::FVariantSCHUseText},
    {"Variant_SCHText", eText, &TPrefs::FVariantSCHText},
    {"Variant_SCHTextFontName", eText, &TPrefs::FVariantSCHTextFontName},
    {"Variant_SCHTextSize", eInteger, &TPrefs::FVariantSCHTextSize},
    {"Variant_SCHTextItalic", eBool, &TPrefs::FVariantSCHTextItalic},
    {"Variant_SCHTextBold", eBool, &TPrefs::FVariantSCHTextBold},
    {"Variant_SCHTextUnderline", eBool, &TPrefs::FVariantSCHTextUnderline},
    {"Variant_SCHTextStrikeOut", eBool, &TPrefs::FVariantSCHTextStrikeOut},
    {"Variant_SCHTextColor", eInteger, &TPrefs::FVariantSCHTextColor},
    {"Variant_SCHParamModifyText", eBool, &TPrefs::FVariantSCHParamModifyText},
    {"Varient_SCHParamSuffix", eText, &TPrefs::FVariantSCHParamSuffix},
    {"Variant_SCHParamFontName", eText, &TPrefs::FVariantSCHParamFontName},
    {"Variant_SCHParamSize", eInteger, &TPrefs::FVariantSCHParamSize},
    {"Variant_SCHParamItalic", eBool, &TPrefs::FVariantSCHParamItalic},
    {"Variant_SCHParamBold", eBool, &TPrefs::FVariantSCHParamBold},
    {"Variant_SCHParamUnderline", eBool, &TPrefs::FVariantSCHParamUnderline},
    {"Variant_SCHParamStrikeOut", eBool, &TPrefs::FVariantSCHParamStrikeOut},
    {"Variant_SCHParamColor", eInteger, &TPrefs::FVariantSCHParamColor},
    {"Variant_PCBShowComponent", eBool, &TPrefs::FVariantPCBShowComponent},
    {"Variant_PCBStrikeThroughDesignator", eBool, &TPrefs::FVariantPCBStrikeThroughDesignator},
    {"Variant_PCBUseGraphics", eBool, &TPrefs::FVariantPCBUseGraphics},
    {"Variant_PCBGraphics", eGraphic, &TPrefs::FVariantPCBGraphics},
    {"Variant_PCBGraphicsColor", eInteger, &TPrefs::FVariantPCBGraphicsColor},
    {"Variant_PCBUseText", eBool, &TPrefs::FVariantPCBUseText},
    {"Variant_PCBText", eText, &TPrefs::FVariantPCBText},
    {"Variant_PCBTextColor", eInteger, &TPrefs::FVariantPCBTextColor},
    {"Variant_PCBTextHeight", eInteger, &TPrefs::FVariantPCBTextHeight},
    {"Variant_PCBTextUseTTFont", eBool, &TPrefs::FVariantPCBTextUseTTFont},
    {"Variant_PCBTextStrokeFontName", eText, &TPrefs::FVariantPCBTextStrokeFontName},
    {"Variant_PCBTextStrokeWidth", eInteger, &TPrefs::FVariantPCBTextStrokeWidth},
    {"Variant_PCBTextTTFontName", eText, &TPrefs::FVariantPCBTextTTFontName},
    {"Variant_PCBTextTTBold", eBool, &TPrefs::FVariantPCBTextTTBold},
    {"Variant_PCBTextTTItalic", eBool, &TPrefs::FVariantPCBTextTTItalic},
    {"Variant_PCBTextTTInverted", eBool, &TPrefs::FVariantPCBTextTTInverted},
    {"Variant_PCBTextTTInvertedBorder", eInteger, &TPrefs::FVariantPCBTextTTInvertedBorder},
    {"Release_StoreReleasesInRepository", eBool, &TPrefs::FReleaseStoreReleasesInRepository},
    {"Release_ReleasesRepositoryPath", eText, &TPrefs::FReleaseReleasesRepositoryPath},
    {"Release_MarkReleaseFilesReadOnly", eBool, &TPrefs::FReleaseMarkReleaseFilesReadOnly},
    {"OpenFromRepository_ExpandedNodes", eText, &TPrefs::FOpenFromRepositoryExpandedNodes},
    {"OpenFromRepository_Repository", eText, &TPrefs::FOpenFromRepositoryRepository},
    {"OpenFromRepository_DestinationFolder", eText, &TPrefs::FOpenFromRepositoryDestinationFolder},
};

// Ties a stored key to one member of a set. Member is a plain int so that both tables can share
// the type; the loops cast it back to the enumeration of their set.
struct TMember {
    const char* Key;
    int Member;
};
// The key is the stored spelling and need not resemble the enumerator: "Filter" stands for
// eHighlight_Dim. Changing a key makes Load miss the values already stored under it.
const TMember cHighlightMembers[] = {{"Zoom", eHighlight_Zoom},
                                     {"Select", eHighlight_Select},
                                     {"Filter", eHighlight_Dim},
                                     {"Graph", eHighlight_Graph}};
// Each listed object kind is stored as its own boolean. A kind without a row here is neither
// loaded nor saved.
const TMember cDisplayedMembers[] = {{"Pin", eIdPin},
                                     {"NetLabel", eIdNetLabel},
                                     {"Port", eIdPort},
                                     {"CrossSheet", eIdCrossSheet},
                                     {"SheetEntry", eIdSheetEntry},
                                     {"SheetSymbol", eIdSheetSymbol},
                                     {"Part", eIdPart},
                                     {"Component", eIdFullComponent},
                                     {"Net", eIdNet},
                                     {"Bus", eIdBus},
                                     {"Line", eIdSpatialLine}};

QString Latin1Key(const char* Text) {
    return QString::fromLatin1(Text);
}

// Compares the characters and not the pointers, so any literal with the same text finds its row.
// The match is case-sensitive, and null means that the key has no row in the table.
const TValue* FindValue(const char* Key) {
    for (const TValue& value : cValues)
        if (qstrcmp(value.Key, Key) == 0) return &value;
    return nullptr;
}

// Gives 0 or 1 for a known text and -1 for any other, including a missing value read as empty
// text, provided neither table text is empty. The callers decide what -1 means for their field.
int32_t IndexOfText(const QString& Text, const QString (&Texts)[2]) {
    for (int32_t i = 0; i < 2; ++i)
        if (Text.compare(Texts[i], Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// Any index other than 1 gives the first text, so an unexpected number in a field cannot read past
// the array.
QString TextOfIndex(int32_t Index, const QString (&Texts)[2]) {
    return Texts[Index == 1 ? 1 : 0];
}

} // namespace

// Uses the client's manager when there is one. Without a client, or when the client has no
// manager, a new manager is made for the call, so callers need not test the result for null.
InterfacePtr<IOptionsManager> PreferencesOptionsManager() {
    if (const InterfacePtr<IClient> client = Client())
        if (InterfacePtr<IOptionsManager> manager = client->GetOptionsManager()) return manager;
    return InterfacePtr<IOptionsManager>(new TOptionsManager());
}

namespace {

// The store of "Atlasdesk" before the options manager kept it.
QString OlderSettingsKey() {
    return u'#' + SpecialKey_SoftwareVarnoxAppJKW();
}

// Observers of the Projects panel's sort and hint preferences.
std::function<void()>& SortObserver() {
    // A local static is constructed on first use, which makes it independent of the initialisation
    // order of other source files. It is returned by reference so that SetProjectsPanelObservers
    // can replace it.
    static std::function<void()> observer;
    return observer;
}
std::function<void()>& HintObserver() {
    static std::function<void()> observer;
    return observer;
}

// The current workspace's Projects panel reads its settings again, unless an observer
// stands in for it.
void NotifyProjectsPanel(const std::function<void()>& Observer) {
    // A set observer replaces the panel entirely; the workspace is not even looked up.
    if (Observer) {
        Observer();
        return;
    }
    // With no current workspace there is nothing to refresh. The dynamic cast likewise skips a
    // panel that is absent or of another type.
    if (TWorkspace* workspace = GetCurrentWorkspace())
        if (auto* projects = dynamic_cast<TWorkspaceForm*>(workspace->Panel(1)))
            projects->PreferencesChanged();
}

} // namespace

// Sets the defaults that Load later passes to the reader, so these values remain in force for keys
// the store does not hold.
TWorkspacePreferences::TWorkspacePreferences() {
    FDefaultOpenPath = SpecialFolder_DesignExamples();
    FDefaultLibraryPath = SpecialFolder_VarnoxDraftmere() + QStringLiteral("Library/");
    FDefaultRecoveryPath = SpecialFolder_Recovery();
    QString releases = SpecialFolder_AllUserDocuments();
    // Adds the separator only where it is missing, so "/docs" and "/docs/" both lead to
    // "/docs/Releases".
    if (!releases.endsWith(u'/')) releases += u'/';
    FReleaseReleasesRepositoryPath = releases + QStringLiteral("Releases");
    // Copies the open path set above, so it must come after that assignment. It is a separate
    // value from then on: a later SetDefaultOpenPath does not change it.
    FOpenFromRepositoryDestinationFolder = FDefaultOpenPath;
    FTemplateFiles.SetCaseSensitive(false);
    SetNavigationDefaults();
}

// The key under which single values are written and read directly. Load and Save reach their store
// through the options manager instead, by cOptionsName.
QString TWorkspacePreferences::StoreKey() {
    return SpecialKey_SoftwareVarnoxAppJKW() + QStringLiteral("\\Preferences\\Atlasdesk");
}

void TWorkspacePreferences::Load() {
    const InterfacePtr<IOptionsReader> reader =
        PreferencesOptionsManager()->GetOptionsReader(Latin1Key(cOptionsName), OlderSettingsKey());
    // Thrown before any field is touched. WorkspacePreferences() catches it and keeps the
    // defaults.
    if (!reader) throw Exception(QStringLiteral("No options reader for \"%1\"").arg(Latin1Key(cOptionsName)));
    Load(*reader);
}

// Most reads pass the field's present value as the default, so a missing key leaves the field as
// it was. Loading over an object already in use therefore does not reset it. The template list,
// the file-locking values and the overwrite modes are the exceptions, since their defaults are
// fixed.
void TWorkspacePreferences::Load(IOptionsReader& Reader) {
    const QString section = Latin1Key(cSection);
    for (const TValue& value : cValues) {
        const QString key = Latin1Key(value.Key);
        switch (value.Kind) {
        case eBool: {
            bool& field = this->*std::get<bool TPrefs::*>(value.Field);
            // The reader works with LongBool, where true is -1; comparing with 0 accepts any
            // non-zero result as true.
            field = Reader.ReadBoolean(section, key, field ? -1 : 0) != 0;
            break;
        }
        case eInteger: {
            int32_t& field = this->*std::get<int32_t TPrefs::*>(value.Field);
            field = Reader.ReadInteger(section, key, field);
            break;
        }
        case eText: {
            QString& field = this->*std::get<QString TPrefs::*>(value.Field);
            field = Reader.ReadString(section, key, field);
            break;
        }
        case eTemplates:
            // The default is empty text and not the present list, so a missing key discards the
            // templates held before.
            FTemplateFiles.SetCommaText(Reader.ReadString(section, key, QString()));
            break;
        case eOwnership:
            // Ignores the present field: with the key missing, a flag that was true becomes false.
            this->*std::get<bool TPrefs::*>(value.Field) = Reader.ReadBoolean(section, key, 0) != 0;
            break;
        case eLevel: {
            // A missing key gives 2 and a stored 0 gives 1. Other numbers are kept as read, and
            // the level getters bring them into range.
            const int32_t level = Reader.ReadInteger(section, key, 2);
            this->*std::get<int32_t TPrefs::*>(value.Field) = level == 0 ? 1 : level;
            break;
        }
        case eOverwrite:
            // Only the second text gives 1. The first text, an unknown one and a missing key all
            // give 0.
            this->*std::get<int32_t TPrefs::*>(value.Field) =
                IndexOfText(Reader.ReadString(section, key, QString()), cOverwriteModeTexts) == 1 ? 1 : 0;
            break;
        case eGraphic: {
            const int32_t kind =
                IndexOfText(Reader.ReadString(section, key, QString()), cVariantGraphicTexts);
            // An unknown or missing text gives -1 and leaves the present kind alone, unlike the
            // overwrite modes above, which fall back to 0.
            if (kind >= 0) this->*std::get<int32_t TPrefs::*>(value.Field) = kind;
            break;
        }
        }
    }
    const QString highlight = Latin1Key(cHighlightSection);
    for (const TMember& member : cHighlightMembers) {
        const auto method = THighlightMethod(member.Member);
        const bool on =
            Reader.ReadBoolean(highlight, Latin1Key(member.Key), FHighlightMethod.Contains(method) ? -1 : 0);
        // Both branches are needed because the set already has members. Zoom is on by default, for
        // instance, so a stored false must take it out.
        if (on)
            FHighlightMethod.Include(method);
        else
            FHighlightMethod.Exclude(method);
    }
    FIncludePower =
        Reader.ReadBoolean(highlight, QStringLiteral("IncludePower"), FIncludePower ? -1 : 0) != 0;
    FZoomPrecision = Reader.ReadInteger(highlight, QStringLiteral("ZoomPrecision"), FZoomPrecision);
    const QString displayed = Latin1Key(cDisplayedObjectSection);
    for (const TMember& member : cDisplayedMembers) {
        const auto id = TWorkspaceObjectId(member.Member);
        // Membership before the read is the default, so each missing key keeps its object kind as
        // it was, shown or hidden.
        if (Reader.ReadBoolean(displayed, Latin1Key(member.Key), FDisplayedObjects.Contains(id) ? -1 : 0))
            FDisplayedObjects.Include(id);
        else
            FDisplayedObjects.Exclude(id);
    }
    // Template names of older releases.
    for (int i = 0; i < FTemplateFiles.Count(); ++i) {
        // Works on a copy and puts it back at the same index, so the order of the list is kept. An
        // entry starting with "SHELVANE:DefaultPcbLib" then starts with "PCBPROJECT:PCBLIB", with
        // its path unchanged.
        QString line = FTemplateFiles[i];
        line.replace(QStringLiteral("PCBPROJECT:DefaultPcb"), QStringLiteral("PCBPROJECT:PCB"),
                     Qt::CaseInsensitive);
        line.replace(QStringLiteral("PCBPROJECT:DefaultPcbLib"), QStringLiteral("PCBPROJECT:PCBLIB"),
                     Qt::CaseInsensitive);
        line.replace(QStringLiteral("SHELVANE:DefaultPcbLib"), QStringLiteral("PCBPROJECT:PCBLIB"),
                     Qt::CaseInsensitive);
        // Changes the list in memory only; the new names reach the store with the next Save.
        FTemplateFiles.Put(i, line);
    }
}

void TWorkspacePreferences::Save() {
    // One batch: the section is rewritten whole or, when the store cannot be written, not
    // at all (Close raises before anything reaches the store file).
    TRegistryBatch batch;
    {
        // The writer's own store is closed first, so that the outer batch is the one that saves.
        const InterfacePtr<IOptionsWriter> writer =
            PreferencesOptionsManager()->GetOptionsWriter(Latin1Key(cOptionsName));
        // Checked before Save(Writer) begins, as that starts by erasing the section.
        if (!writer)
            throw Exception(QStringLiteral("No options writer for \"%1\"").arg(Latin1Key(cOptionsName)));
        Save(*writer);
    }
    batch.Close();
}

// Writes the state in the form that Load(Reader) expects, so a change to one of the two needs its
// counterpart in the other.
void TWorkspacePreferences::Save(IOptionsWriter& Writer) {
    const QString section = Latin1Key(cSection);
    // Only the main section is erased; the two navigation sections below are overwritten key by
    // key. Since the erased section is refilled from cValues, a field without a row there is not
    // written back.
    Writer.EraseSection(section);
    for (const TValue& value : cValues) {
        const QString key = Latin1Key(value.Key);
        switch (value.Kind) {
        case eBool:
        case eOwnership:
            // File-locking flags are written like other booleans. Their kind matters only on
            // loading, where the default differs.
            Writer.WriteBoolean(section, key, this->*std::get<bool TPrefs::*>(value.Field) ? -1 : 0);
            break;
        case eInteger:
        case eLevel:
            // Writes the level as the field holds it, without the range limits that the getters
            // apply.
            Writer.WriteInteger(section, key, this->*std::get<int32_t TPrefs::*>(value.Field));
            break;
        case eText:
            Writer.WriteString(section, key, this->*std::get<QString TPrefs::*>(value.Field));
            break;
        case eTemplates:
            // Comma text packs the whole list into one string, which Load unpacks with
            // SetCommaText.
            Writer.WriteString(section, key, FTemplateFiles.CommaText());
            break;
        case eOverwrite:
            // Stores the text and not the number, so the wording in cOverwriteModeTexts is part of
            // the stored format.
            Writer.WriteString(
                section, key,
                TextOfIndex(this->*std::get<int32_t TPrefs::*>(value.Field), cOverwriteModeTexts));
            break;
        case eGraphic:
            Writer.WriteString(
                section, key,
                TextOfIndex(this->*std::get<int32_t TPrefs::*>(value.Field), cVariantGraphicTexts));
            break;
        }
    }
    const QString highlight = Latin1Key(cHighlightSection);
    for (const TMember& member : cHighlightMembers)
        Writer.WriteBoolean(highlight, Latin1Key(member.Key),
                            FHighlightMethod.Contains(THighlightMethod(member.Member)) ? -1 : 0);
    Writer.WriteBoolean(highlight, QStringLiteral("IncludePower"), FIncludePower ? -1 : 0);
    Writer.WriteInteger(highlight, QStringLiteral("ZoomPrecision"), FZoomPrecision);
    const QString displayed = Latin1Key(cDisplayedObjectSection);
    for (const TMember& member : cDisplayedMembers)
        Writer.WriteBoolean(displayed, Latin1Key(member.Key),
                            FDisplayedObjects.Contains(TWorkspaceObjectId(member.Member)) ? -1 : 0);
}

// Writes a single key at once, without rewriting the section. The section and key must be those
// Load reads, or the value is lost to the next session. Values arrive as text, so callers convert
// numbers and booleans first.
void TWorkspacePreferences::StoreValue(const char* Section, const char* Key, const QString& Value) {
    // Declared before the store, so it is destroyed after it: the store is finished while the
    // batch is still open.
    TRegistryBatch batch;
    TRegistryIniFile store(StoreKey());
    store.WriteString(QString::fromLatin1(Section), QString::fromLatin1(Key), Value);
}

namespace {
// Gives digits because ReadBool fetches such values from the store with ReadInteger.
QString StoredBoolText(bool Value) {
    return Value ? QStringLiteral("1") : QStringLiteral("0");
}
} // namespace

// Updates the field as well as the store; otherwise a later Save would write the old name back.
void TWorkspacePreferences::SetLastWorkspace(const QString& Value) {
    FLastWorkspace = Value;
    StoreValue(cSection, "Last Workspace", Value);
}

void TWorkspacePreferences::SetPathInformation(bool Value) {
    FPathInformation = Value;
    StoreValue(cSection, "Path Information", StoredBoolText(Value));
    // Comes last, so that a panel reading the preferences again finds the new value. There is no
    // test for an unchanged value here, so each call writes and notifies.
    NotifyProjectsPanel(HintObserver());
}

// The shared path of the sort setters. Key must be the one that cValues pairs with Field, as Load
// reads the value back through that row. The result tells whether anything changed.
bool TWorkspacePreferences::ChangeSort(bool& Field, bool Value, const char* Key) {
    // An unchanged value costs neither a store write nor a panel refresh.
    if (Field == Value) return false;
    Field = Value;
    StoreValue(cSection, Key, StoredBoolText(Value));
    // The field is set before this call, so the panel or observer already sees the new order.
    NotifyProjectsPanel(SortObserver());
    return true;
}

// Changes this one flag only. Turning on sorting by name does not turn off sorting by order or
// status; a caller that wants a single criterion must clear the others itself, and each real
// change notifies separately.
void TWorkspacePreferences::SetSortByName(bool Value) {
    ChangeSort(FSortByName, Value, "PRP Sort By Name");
}
void TWorkspacePreferences::SetSortByOrder(bool Value) {
    ChangeSort(FSortByOrder, Value, "PRP Sort By Order");
}
void TWorkspacePreferences::SetSortByStatus(bool Value) {
    ChangeSort(FSortByStatus, Value, "PRP Sort By Status");
}
void TWorkspacePreferences::SetSortByVCSStatus(bool Value) {
    ChangeSort(FSortByVCSStatus, Value, "PRP Sort By VCS Status");
}
void TWorkspacePreferences::SetSortAscending(bool Value) {
    ChangeSort(FSortAscending, Value, "PRP Sort Ascending");
}

// Replaces both observers together. Passing an empty function for one of them returns its
// notifications to the Projects panel of the current workspace.
void SetProjectsPanelObservers(std::function<void()> Sort, std::function<void()> Hints) {
    SortObserver() = std::move(Sort);
    HintObserver() = std::move(Hints);
}

QString TWorkspacePreferences::GetTemplateFile(const QString& Name) const {
    return FTemplateFiles.Values(Name);
}

// Keeps one "Name=Path" line for the name: an existing line is replaced in place, a new one goes
// to the end. Only the list in memory changes, so Save must follow to keep it.
void TWorkspacePreferences::SetTemplateFile(const QString& Name, const QString& Path) {
    const int index = FTemplateFiles.IndexOfName(Name);
    // An empty path means removal, and removing a name that is not listed does nothing.
    if (Path.isEmpty()) {
        if (index >= 0) FTemplateFiles.Delete(index);
    } else if (index >= 0) {
        FTemplateFiles.Put(index, Name + u'=' + Path);
    } else {
        FTemplateFiles.Add(Name + u'=' + Path);
    }
}

// Replaces both sets whole, so earlier choices do not survive. The constructor calls it, which
// makes these values the defaults for a first Load. It does not write to the store.
void TWorkspacePreferences::SetNavigationDefaults() {
    FHighlightMethod = THighlightMethodSet{eHighlight_Zoom, eHighlight_Dim};
    FDisplayedObjects =
        TWorkspaceObjectIdSet{eIdSheetSymbol, eIdPin, eIdSheetEntry, eIdNetLabel, eIdCrossSheet, eIdPort};
    FIncludePower = false;
    FZoomPrecision = 50;
}

// Uses the same values that Load assumes for missing keys: both flags off and both levels 2. It
// changes only the fields; Save makes the reset lasting.
void TWorkspacePreferences::SetFileOwnershipDefaults() {
    FFileOwnershipEnabled = false;
    FFileOwnershipEnabledOutputDirectory = false;
    FFileOwnershipWarningLevelSave = 2;
    FFileOwnershipWarningLevelOpen = 2;
}

// Writes on every call, even when the value is the same, and notifies nobody.
void TWorkspacePreferences::SetReopenWorkspace(bool Value) {
    FReopenWorkspace = Value;
    StoreValue(cSection, "Reopen Workspace", StoredBoolText(Value));
}
void TWorkspacePreferences::SetDefaultOpenPath(const QString& Value) {
    FDefaultOpenPath = Value;
    StoreValue(cSection, "Default Open Path", Value);
}
void TWorkspacePreferences::SetFileOwnershipEnabled(bool Value) {
    FFileOwnershipEnabled = Value;
    StoreValue(cSection, "FileOwnership_Enabled", StoredBoolText(Value));
}
// Independent of FFileOwnershipEnabled: setting either flag leaves the other as it is.
void TWorkspacePreferences::SetFileOwnershipEnabledOutputDirectory(bool Value) {
    FFileOwnershipEnabledOutputDirectory = Value;
    StoreValue(cSection, "FileOwnership_EnabledOutputDirectory", StoredBoolText(Value));
}

namespace {
// Turns the stored number into a valid level. Both bounds are tested before the cast, so a number
// outside the enumeration never becomes an enumerator.
TFileOwnershipWarningLevel WarningLevelOf(int32_t Value) {
    // None and anything below it count as Message, in line with Load, which reads a stored 0 as 1.
    if (Value <= eFileOwnershipWarningLevel_None) return eFileOwnershipWarningLevel_Message;
    if (Value >= eFileOwnershipWarningLevel_Dialog) return eFileOwnershipWarningLevel_Dialog;
    return TFileOwnershipWarningLevel(Value);
}
} // namespace

// Limits the result only; the field keeps its number, and Save writes that number.
TFileOwnershipWarningLevel TWorkspacePreferences::FileOwnershipWarningLevelOpen() const {
    return WarningLevelOf(FFileOwnershipWarningLevelOpen);
}
void TWorkspacePreferences::SetFileOwnershipWarningLevelOpen(TFileOwnershipWarningLevel Value) {
    FFileOwnershipWarningLevelOpen = Value;
    // Stored as the number of the enumerator, so the enumeration's values are part of the stored
    // format.
    StoreValue(cSection, "FileOwnership_WarningLevelOpen", QString::number(int(Value)));
}
TFileOwnershipWarningLevel TWorkspacePreferences::FileOwnershipWarningLevelSave() const {
    return WarningLevelOf(FFileOwnershipWarningLevelSave);
}
void TWorkspacePreferences::SetFileOwnershipWarningLevelSave(TFileOwnershipWarningLevel Value) {
    FFileOwnershipWarningLevelSave = Value;
    StoreValue(cSection, "FileOwnership_WarningLevelSave", QString::number(int(Value)));
}
void TWorkspacePreferences::SetNavigationZoomPrecision(int32_t Value) {
    FZoomPrecision = Value;
    // Goes to the highlight section and not the main one, because Load reads the precision from
    // there.
    StoreValue(cHighlightSection, "ZoomPrecision", QString::number(Value));
}

// This key has no row in cValues and no field, so each call reads the store. A missing key counts
// as true.
bool TWorkspacePreferences::FocusProjectOfDocument() const {
    const TRegistryIniFile store(StoreKey());
    return store.ReadInteger(Latin1Key(cSection), QStringLiteral("FocusProjectOfDocument"), 1) != 0;
}

// For a boolean key in the table the field answers and Default is ignored: ReadBool("Path
// Information", false) returns FPathInformation. Other keys are read from the store on each call,
// with Default for a missing one.
bool TWorkspacePreferences::ReadBool(const char* Key, bool Default) const {
    if (const TValue* value = FindValue(Key); value && (value->Kind == eBool || value->Kind == eOwnership))
        return this->*std::get<bool TPrefs::*>(value->Field);
    const TRegistryIniFile store(StoreKey());
    return store.ReadInteger(QString::fromLatin1(cSection), QString::fromLatin1(Key), Default ? 1 : 0) != 0;
}

// Updates the field when the key has one, so that ReadBool and a later Save agree with the store,
// and writes the key in either case. Unlike SetPathInformation and the sort setters, it does not
// notify the Projects panel.
void TWorkspacePreferences::WriteBool(const char* Key, bool Value) {
    if (const TValue* value = FindValue(Key); value && (value->Kind == eBool || value->Kind == eOwnership))
        this->*std::get<bool TPrefs::*>(value->Field) = Value;
    StoreValue(cSection, Key, StoredBoolText(Value));
}

// The object is replaced when the store's file name changes, which destroys the old one. Callers
// should therefore ask again each time and not keep the reference.
TWorkspacePreferences& WorkspacePreferences() {
    static std::unique_ptr<TWorkspacePreferences> preferences;
    static QString storeFile;
    const QString file = RegistryStoreFileName(HKEY_CURRENT_USER);
    if (!preferences || storeFile != file) {
        preferences = std::make_unique<TWorkspacePreferences>();
        // Recorded before loading, so a failed load is not repeated on every call; it is tried
        // again only when the file name changes.
        storeFile = file;
        try {
            preferences->Load();
        } catch (const std::exception&) {
            // An unreadable store leaves the defaults; the next Save writes them.
        }
    }
    return *preferences;
}

} // namespace atlasdesk
