/*
 * Builds a C document behind a schematic code symbol into a hardware description file, using the
 * toolchain service. Generate drives it: Prepare collects the sources, names and folders, then the
 * project's compiler options are saved and cleared, the symbol's editor object writes the helper
 * files, and the options for this build are set before the compiler runs. The options live in the
 * project's shared storage, so a failed build puts the saved ones back while a successful one
 * clears those it used. A result is copied from the build folder to the configuration's folder.
 * Problems go to the message list.
 */
#include "atlasdesk/documents/HDLGenerator_DocumentC.h"

#include <set>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "atlasdesk/adapters/BaseAdapter.h"
#include "atlasdesk/documents/DocumentC.h"
#include "atlasdesk/model/SheetSymbols.h"
#include "atlasdesk/projects/Configurations.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectOptionStorage.h"
#include "atlasdesk/projects/ToolchainBinding.h"
#include "platform/SettingsRoot.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/files/Rt_FileUtil.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"
#include "rtl/idl/SchServerInterfaces.h"
#include "rtl/idl/ToolchainInterfaces.h"
#include "rtl/idl/VHDLSynthesisInterfaces.h"
#include "rtl/plugin/server/RT_OutsideModules.h"
#include "rtl/workspace/RT_Workspace.h"

namespace atlasdesk {

namespace {

// The storage addresses an option by two keys. These are the first keys: the compiler options lie
// under cDefaultOptions, and ToolchainName lies under cEde.
const QString cDefaultOptions = QStringLiteral("DefaultOptions");
const QString cEde = QStringLiteral("EDE");
const QString cToolchain = QStringLiteral("Borvale CHC");

// The compiler's options in the project's storage, cleared before and after a build.
const char* const cClearedOptions[] = {"HwCompWishboneAddrWidth",
                                       "HwCompAdditionalIncDir",
                                       "Choices_HwCompNoAddressZeroReservation",
                                       "Choices_CompCHC_InitMemOnReset",
                                       "Choices_CompCHC_NoClear",
                                       "Choices_CompCHC_RegisterOutputs",
                                       "Choices_CompCHC_StartOnEdge",
                                       "HwCompTopLevelEntity",
                                       "HwCompEndianness",
                                       "Choices_HwCompOnlyRtlQualified",
                                       "Qualifiers",
                                       "HwCompTargetDevice",
                                       "HwCompResourceDefinition"};

// A value no option holds: tells an absent option from an empty one.
const QString cAbsent = QStringLiteral("\x01absent\x01");

// Copies over an older copy (QFile::copy does not replace).
} // namespace

// Without a workspace or a message list the text is dropped, so callers must signal failure by
// their return value as well.
void ReportCCompilerError(const QString& Document, const QString& Text) {
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    const InterfacePtr<IMessagesManager> messages = workspace ? workspace->DM_MessagesManager() : nullptr;
    if (messages)
        messages->AddMessage(QStringLiteral("[Error]"), Text, QStringLiteral("C To Hardware"), Document,
                             QString(), QString(), 3, false);
}

// Accepts a name that stays a single folder when it is put below another: "Release" passes, while
// "..", "a/b", "a\b", "C:" and a name of blanks do not.
bool IsPlainFolderName(const QString& Name) {
    return !Name.trimmed().isEmpty() && Name != QLatin1String(".") && Name != QLatin1String("..") &&
           !Name.contains(u'/') && !Name.contains(u'\\') && !Name.contains(u':');
}

THDLGenerator_DocumentC::THDLGenerator_DocumentC(TProject* AProject)
    : Project(AProject) {
    if (Project) ProjectInterface = ModelObjectInterface<IProject>(Project);
}

THDLGenerator_DocumentC::~THDLGenerator_DocumentC() = default;

// Forgets everything that belongs to one build, so the same generator can serve another symbol.
// Project and ProjectInterface stay, as they are set once in the constructor.
void THDLGenerator_DocumentC::Reset() {
    Symbol = nullptr;
    Document = nullptr;
    Storage = nullptr;
    CompilerProject.Reset();
    SourceFiles.clear();
    EntityName.clear();
    ConfigurationName.clear();
    DocumentFileName.clear();
    OutputPath.clear();
    ConfigurationFolder.clear();
    BuildFolder.clear();
    GeneratedHdlPath.clear();
    FSavedOptions.clear();
}

// Only the entity name is lowered, not the folder: with BuildFolder "out/Rel/Filter" and entity
// "Filter", ".h" gives "out/Rel/Filter/filter.h". The file itself is not created.
QString THDLGenerator_DocumentC::BuildFile(const QString& Extension) const {
    return BuildFolder + u'/' + EntityName.toLower() + Extension;
}

// Null when the symbol has no editor object or the object lacks this interface; callers have to
// test the result.
InterfacePtr<ISch_HighLevelCodeSymbol> THDLGenerator_DocumentC::SchematicSymbol() const {
    InterfacePtr<ISch_HighLevelCodeSymbol> editor;
    if (Symbol && Symbol->SCHObjectHandle) Supports(Symbol->SCHObjectHandle, editor);
    return editor;
}

// Silently skips whatever is not an existing file of kind C or H. Paths are kept in quotes because
// Prepare joins them with semicolons; SetCompilerOptions strips the quotes again. The comparison
// ignores case, so a file listed twice in different spellings enters once.
void THDLGenerator_DocumentC::AddSourceFile(const QString& Path) {
    const InterfacePtr<IClient> client = Client();
    if (!QFileInfo(Path).isFile() || !client) return;
    const QString kind = client->GetDocumentKindFromDocumentPath(Path);
    if (kind.compare(QLatin1String("C"), Qt::CaseInsensitive) != 0 &&
        kind.compare(QLatin1String("H"), Qt::CaseInsensitive) != 0)
        return;
    const QString quoted = u'"' + Path + u'"';
    if (!SourceFiles.contains(quoted, Qt::CaseInsensitive)) SourceFiles << quoted;
}

// Fills the state that the later steps read, and must succeed before any of them runs. Bad
// arguments return before Reset and leave the former state untouched; later failures leave it
// partly filled.
bool THDLGenerator_DocumentC::Prepare(THighLevelCodeSymbol* ASymbol, TDocumentC* ADocument,
                                      const QString& AConfigurationName) {
    if (!Project || !ProjectInterface || !ASymbol || !ADocument || AConfigurationName.isEmpty()) return false;
    Reset();
    Symbol = ASymbol;
    Document = ADocument;
    Storage = &Project->OptionStorage();

    AddSourceFile(Document->FullPath());
    if (const InterfacePtr<ISch_HighLevelCodeSymbol> editor = SchematicSymbol()) {
        const QString projectFolder = QFileInfo(Project->FullPath).absolutePath();
        for (int32_t i = 0, n = editor->GetState_AdditionalFileCount(); i < n; ++i) {
            QString path = editor->GetState_AdditionalFile(i);
            path.replace(u'\\', u'/');
            // The colon test keeps a drive path such as "C:/src/a.c" from being taken as relative
            // on platforms without drives. With the project in "/p/board", "..\src\a.c" becomes
            // "/p/src/a.c".
            if (QDir::isRelativePath(path) && !path.contains(u':'))
                path = QDir::cleanPath(projectFolder + u'/' + path);
            // An additional file counts only if it is a document of the project, and it enters
            // with the project's spelling of the path.
            for (TSourceDocument* document : Project->LogicalDocuments())
                if (document && document->FullPath().compare(path, Qt::CaseInsensitive) == 0) {
                    AddSourceFile(document->FullPath());
                    break;
                }
        }
    }

    EntityName = Symbol->EntityName;
    ConfigurationName = AConfigurationName;
    DocumentFileName = Document->FileName();
    OutputPath = ProjectInterface->DM_GetOutputPath();
    OutputPath.replace(u'\\', u'/');
    // Both names become folders below the output folder: one that would reach outside it
    // (or name none) is refused.
    for (const QString& name : {ConfigurationName, EntityName})
        if (!IsPlainFolderName(name)) {
            ReportCCompilerError(
                DocumentFileName,
                QStringLiteral("The build folder \"%1\" for %2 would not lie inside the output folder")
                    .arg(name, DocumentFileName));
            return false;
        }
    // With an empty output path the folders below would start at the root of the file system.
    if (OutputPath.isEmpty()) return false;
    ConfigurationFolder = OutputPath + u'/' + ConfigurationName;
    BuildFolder = ConfigurationFolder + u'/' + EntityName;
    // mkpath also succeeds when the folder is already there, so a repeated build uses the same
    // one.
    if (!QDir().mkpath(BuildFolder)) {
        ReportCCompilerError(DocumentFileName,
                             QStringLiteral("The build folder %1 cannot be made").arg(BuildFolder));
        return false;
    }
    // The service gets the sources as one text, for example "/p/a.c";"/p/b.c" with the quotes
    // included.
    Supports(GetToolchainService(ProjectInterface.Get(), SourceFiles.join(u';'), QString(), QString()),
             CompilerProject);
    if (!CompilerProject)
        ReportCCompilerError(
            DocumentFileName,
            QStringLiteral("No C-to-hardware compiler is available for %1").arg(DocumentFileName));
    return bool(CompilerProject);
}

void THDLGenerator_DocumentC::ClearCompilerOptions() {
    if (!Storage) return;
    Storage->BeginUpdate();
    for (const char* name : cClearedOptions)
        Storage->DeleteExternalParameter(cDefaultOptions, QLatin1String(name));
    Storage->DeleteExternalParameter(cEde, QStringLiteral("ToolchainName"));
    Storage->EndUpdate();
}

// Must run before ClearCompilerOptions, or there would be nothing left to record. Storage is used
// without a test, so Prepare must have set it.
void THDLGenerator_DocumentC::SaveOptions() {
    FSavedOptions.clear();
    std::vector<std::pair<QString, QString>> names;
    for (const char* name : cClearedOptions)
        names.emplace_back(cDefaultOptions, QLatin1String(name));
    // SetCompilerOptions also writes CompSpecInc, which the cleared list does not hold, so it is
    // added here for RestoreOptions to bring back.
    names.emplace_back(cDefaultOptions, QStringLiteral("CompSpecInc"));
    names.emplace_back(cEde, QStringLiteral("ToolchainName"));
    for (const auto& key : names) {
        const QString value = Storage->GetExternalParameterValue(key.first, key.second, cAbsent);
        // An option stored as empty text is kept as an empty string, while an absent one becomes
        // nullopt. RestoreOptions writes the first back and deletes the second.
        FSavedOptions.emplace_back(key, value == cAbsent ? std::nullopt : std::optional<QString>(value));
    }
}

void THDLGenerator_DocumentC::RestoreOptions() {
    if (!Storage) return;
    Storage->BeginUpdate();
    for (const auto& [key, value] : FSavedOptions) {
        if (value) {
            Storage->ModifyExternalParameter(key.first, key.second, *value);
            continue;
        }
        // Deletes until a read gives the absent mark, so the option is gone even if the storage
        // held it more than once.
        while (Storage->GetExternalParameterValue(key.first, key.second, cAbsent) != cAbsent)
            Storage->DeleteExternalParameter(key.first, key.second);
    }
    Storage->EndUpdate();
}

// A configuration that is not found gives an empty device name. The answer of ApplyChcTargetDevice
// decides whether the build goes on; Generate reports a refusal.
bool THDLGenerator_DocumentC::SetTargetDevice() {
    const TConfiguration* configuration = Project->FindConfigurationByName(ConfigurationName);
    const QString device = configuration ? configuration->GetTargetDeviceName() : QString();
    return ApplyChcTargetDevice(device, BuildFolder, *Storage);
}

// Sets up the build in two places: the compiler project gets the main file, the entity and the
// output folder, and the project storage gets the options. It counts on ClearCompilerOptions
// having run, because choices that do not apply are simply not written.
bool THDLGenerator_DocumentC::SetCompilerOptions() {
    const InterfacePtr<ISch_HighLevelCodeSymbol> editor = SchematicSymbol();
    if (!editor || !CompilerProject) return false;
    CompilerProject->SetState_MainSourceFile(Document->FullPath());
    CompilerProject->SetState_TopLevelEntity(EntityName);
    CompilerProject->SetState_ToolchainName(cToolchain);
    // The compiler's own text: a folder below the output folder, "\"-separated.
    CompilerProject->SetState_OutputSubFolder(ConfigurationName + u'\\' + EntityName);
    CompilerProject->SetState_Optimization(0);
    CompilerProject->SetState_DebugInformation(0);

    const auto set = [this](const QString& Name, const QString& Value) {
        Storage->ModifyExternalParameter(cDefaultOptions, Name, Value);
    };
    Storage->ModifyExternalParameter(cEde, QStringLiteral("ToolchainName"), cToolchain);
    set(QStringLiteral("HwCompTopLevelEntity"), EntityName);
    set(QStringLiteral("Qualifiers"), QStringLiteral("SELECTED"));
    set(QStringLiteral("CompSpecInc"), BuildFile(QStringLiteral(".h")));
    set(QStringLiteral("HwCompEndianness"), QStringLiteral("big"));
    set(QStringLiteral("Choices_HwCompOnlyRtlQualified"), QStringLiteral("HwCompStandalone"));
    // The option is a negative one: it is written only when address zero is not reserved, and its
    // absence means the reservation stands.
    if (!editor->GetState_ReserveAddressZero())
        set(QStringLiteral("Choices_HwCompNoAddressZeroReservation"),
            QStringLiteral("HwCompNoAddressZeroReservation"));
    // HwCompNoClear depends on the reset logic. Without that logic neither option is written; with
    // it, memory is initialised on reset, and HwCompNoClear is added only if uninitialised
    // variables are not to be reset.
    if (editor->GetState_EnableResetLogic()) {
        set(QStringLiteral("Choices_CompCHC_InitMemOnReset"), QStringLiteral("HwCompInitMemOnReset"));
        if (!editor->GetState_ResetUninitializedVariables())
            set(QStringLiteral("Choices_CompCHC_NoClear"), QStringLiteral("HwCompNoClear"));
    }

    const QString projectFolder = QFileInfo(Project->FullPath).absolutePath();
    QStringList folders;
    // Takes a copy of each entry, so removing the quotes leaves SourceFiles as it was.
    for (QString file : SourceFiles) {
        file.remove(u'"');
        const QString folder = QFileInfo(file).absolutePath();
        if (!folder.isEmpty() && folder.compare(projectFolder, Qt::CaseInsensitive) != 0 &&
            !folders.contains(folder, Qt::CaseInsensitive))
            folders << folder;
    }
    // Sorting makes the value independent of the order in which the symbol lists its files. With
    // the project in "/p", the files /p/a.c, /p/lib/b.h, /p/inc/c.h and /p/lib/d.c give
    // "/p/inc;/p/lib": the project's own folder is left out and each other folder appears once.
    folders.sort();
    if (!folders.isEmpty()) set(QStringLiteral("HwCompAdditionalIncDir"), folders.join(u';'));
    return true;
}

bool THDLGenerator_DocumentC::Generate(THighLevelCodeSymbol* ASymbol, TDocumentC* ADocument,
                                       const QString& AConfigurationName) {
    try {
        // Prepare has its own try block because no option has been touched yet, so a failure here
        // needs no RestoreOptions.
        if (!Prepare(ASymbol, ADocument, AConfigurationName)) return false;
    } catch (const Exception& E) {
        ReportCCompilerError(ADocument ? ADocument->FileName() : QString(), E.Message());
        return false;
    }
    // From here on each return either restores the saved options or, after a successful build,
    // clears them; a new early return has to do the same.
    SaveOptions();
    ClearCompilerOptions();
    bool built = false;
    // Tells the handler whether an EndUpdate is still owed. It is reset just before the regular
    // EndUpdate, so a throw from that call does not lead to a second one.
    bool bracketOpen = false;
    try {
        Storage->BeginUpdate();
        bracketOpen = true;
        bool ready = SetTargetDevice();
        if (!ready)
            ReportCCompilerError(DocumentFileName,
                                 QStringLiteral("No target device for configuration %1 of %2")
                                     .arg(ConfigurationName, DocumentFileName));
        const InterfacePtr<ISch_HighLevelCodeSymbol> editor = SchematicSymbol();
        // The chain stops at the first failure, so without a target device no helper file is
        // written. SetCompilerOptions comes last, when the header that it names in CompSpecInc
        // already exists.
        ready = ready && editor && editor->GenerateQualifierFile(BuildFile(QStringLiteral(".qua"))) &&
                editor->GenerateHeaderFile(BuildFile(QStringLiteral(".h"))) &&
                editor->GenerateLSLFile(BuildFile(QStringLiteral(".lsl"))) && SetCompilerOptions();
        bracketOpen = false;
        // The update is closed before Build, so the compiler does not run inside an open bracket.
        Storage->EndUpdate();
        if (!ready) {
            RestoreOptions();
            return false;
        }
        CompilerProject->Build(0, built);
    } catch (const Exception& E) {
        if (bracketOpen) Storage->EndUpdate();
        RestoreOptions();
        ReportCCompilerError(DocumentFileName, E.Message());
        return false;
    }
    if (built) {
        bool verilog = false;
        InterfacePtr<IVHDLPreferences> preferences;
        // VHDL is the default: only a preference that reads "False", in any case, selects Verilog.
        // Without the preferences service or with any other value the extension stays ".vhd".
        if (InterfacePtr<IInterface> object = GetPennantPreferences();
            object && Supports(object, preferences))
            verilog = preferences->GetPreference(QStringLiteral("UseVHDLForCompilation"))
                          .compare(QLatin1String("False"), Qt::CaseInsensitive) == 0;
        const QString extension = verilog ? QStringLiteral(".v") : QStringLiteral(".vhd");
        const QString schematic =
            QFileInfo(Symbol->OwnerDocument ? Symbol->OwnerDocument->FileName() : QString())
                .fileName()
                .section(u'.', 0, 0);
        // The schematic's name is cut at its first dot and the file name is lowered:
        // "Top.rev2.SchDoc" with the sheet file name "Filter.c" gives "top_filter.c.vhd" in the
        // configuration's folder.
        const QString target =
            ConfigurationFolder + u'/' + (schematic + u'_' + Symbol->SheetFileName).toLower() + extension;
        QDir().mkpath(QFileInfo(target).absolutePath());
        // The compiler may write the extension in either case.
        const QString made = FindFileIgnoringCase(BuildFile(extension));
        if (!made.isEmpty()) CopyReplacing(made, target);
        // GeneratedHdlPath stays empty when no such file exists, so a true result alone does not
        // promise a path.
        if (QFileInfo::exists(target)) GeneratedHdlPath = target;
    }
    if (built) {
        ClearCompilerOptions();
    } else {
        ReportCCompilerError(DocumentFileName,
                             QStringLiteral("The hardware build of %1 failed").arg(DocumentFileName));
        RestoreOptions();
    }
    return built;
}

} // namespace atlasdesk
