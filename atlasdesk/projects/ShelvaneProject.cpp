/*
 * Runs a package compile as a chain of stages, each of which can end it: saving the sources,
 * checking their file format, reading the marked schematic libraries into their models, and
 * handing the project over for output. The order matters, because the format check reads headers
 * from disk and so has to follow the save. A stage that ends the chain does so by a plain return,
 * so CompileProject reports true either way. Compiling one document shares only the model steps
 * and skips the save, the check and the output.
 */
#include "atlasdesk/projects/ShelvaneProject.h"

#include <algorithm>

#include <QFile>
#include <QFileInfo>

#include "atlasdesk/adapters/BaseAdapter.h"
#include "atlasdesk/documents/DocumentRoutines.h"
#include "atlasdesk/documents/DocumentSave.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/DocumentKinds.h"
#include "atlasdesk/projects/ProjectOutputs.h"
#include "atlasdesk/projects/ProjectWorkspace.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/files/Rt_CompoundFile.h"
#include "rtl/files/Rt_Files.h"
#include "rtl/idl/DocumentInterfaces.h"
#include "rtl/idl/ShelvaneInterfaces.h"
#include "rtl/plugin/forms/RT_Forms.h"
#include "rtl/schematic/RT_Shelvane.h"

namespace atlasdesk {

namespace {

constexpr int32_t cPlainHeaderBytes = 257;
constexpr int32_t cStreamHeaderOffset = 4;
constexpr int32_t cStreamHeaderBytes = 255;

// Searched for as exact, case-sensitive text anywhere in the header, so bytes in front of the text
// do not matter.
const char* const cOutdatedHeaders[] = {
    "Marisk for Windows - Schematic Library Editor Binary File Version 1.2 - 2.0",
    "Marisk for Windows - Schematic Library Editor Ascii File Version 1.2 - 2.0",
};

// The project actions a package supports: options, output jobs, structure, the three
// level tables, change orders, parameters and the database update.
bool PackageSupportsAction(int32_t Action) {
    for (int32_t supported : {0, 1, 5, 6, 7, 8, 9, 22, 26})
        if (Action == supported) return true;
    return false;
}

// A document that is not open has no server document and counts as unmodified.
bool IsOpenAndModified(TSourceDocument& Document) {
    const InterfacePtr<IServerDocument> open = Document.GetServerDocument();
    return open && open->GetModified();
}

void ShowPackageCompiling(const TSourceDocument& Document) {
    SetStatusBarState(cStatusBar_Panel3,
                      QStringLiteral("Compiling ") + Document.FileName() + QStringLiteral("..."));
}

} // namespace

TShelvane::TShelvane()
    : TProject(eIdProjectLibrary) {}

// The list is a member because a reference is returned; each call empties and refills it, so kinds
// do not pile up.
const TStringList& TShelvane::GetCompileSourceKinds() {
    FKinds.Clear();
    FKinds.Add(QStringLiteral("SCHLIB"));
    return FKinds;
}

bool TShelvane::IsCompileSourceKind(const QString& Kind) {
    return Kind.compare(QLatin1String("SCHLIB"), Qt::CaseInsensitive) == 0;
}

bool TShelvane::SupportsAction(int32_t Action) {
    return PackageSupportsAction(Action);
}

void TShelvane::ShowMessagesOnErrors() {
    if (!HasErrors()) return;
    if (IProjectWorkspace* workspace = ProjectWorkspace()) workspace->ShowMessagesPanel(this);
}

bool TShelvane::CompileProject(int32_t Mode, bool& Cancelled) {
    (void)Mode;
    Cancelled = false;
    THourGlass busy;
    BeginCompile();
    // EndCompile also when a library or the library module raises
    struct TEnd {
        TShelvane* Project;
        // Declared after the hourglass, so it is destroyed first: EndCompile runs while the busy
        // cursor is still shown.
        ~TEnd() { Project->EndCompile(); }
    } end{this};
    // Must come before the package compile, which skips documents that are not marked.
    MarkDocumentsForCompile();
    CompileLibraryPackage();
    return true;
}

void TShelvane::CompileLibraryDocument(TSourceDocument& Document) {
    ShowPackageCompiling(Document);
    Document.ClearModel();
    Document.ReadModel();
    Document.CompileModel();
}

bool TShelvane::CompileDocument(TSourceDocument* Document, bool& Cancelled) {
    Cancelled = false;
    if (!Document) return true;
    if (!DocumentHasKindClass(Document->FullPath(), QStringLiteral("LibraryDocument"))) return true;
    CompileLibraryDocument(*Document);
    // A document compiled again is not entered a second time.
    if (std::find(CompiledDocuments.begin(), CompiledDocuments.end(), Document) == CompiledDocuments.end())
        CompiledDocuments.push_back(Document);
    return true;
}

void TShelvane::CompileLibraryPackage() {
    // Declining the save also skips the version check, as the second test runs only when the first
    // succeeds.
    if (!SaveSourceLibraries() || !CheckSchLibVersions()) return;
    for (TSourceDocument* document : LogicalDocuments())
        if (IsMarkedForCompile(document) && document->ObjectId == eIdDocumentSCHLIB)
            CompileLibraryDocument(*document);
    const QString output = PrepareIntegratedLibraryPath();
    // Clears the "Compiling ..." text that the last library left in the panel.
    SetStatusBarState(cStatusBar_Panel3, QString());
    const InterfacePtr<IProject> project = ModelObjectInterface<IProject>(this);
    // During a database update the models are compiled and the output folder is prepared, but no
    // integrated library is written.
    if (DatabaseUpdateRunning) return;
    // Without the library module nothing is written, and nothing said.
    if (const InterfacePtr<IShelvaneManager> manager = ShelvaneManager())
        manager->CreateShelvane(project, output, OpenOutputs);
}

QString TShelvane::PrepareIntegratedLibraryPath() {
    const QString folder = Outputs().PrepareOutputFolder(QStringLiteral("Integrated Libraries"));
    // Only the last extension is dropped: a project "Parts.v2.LibPkg" gives "Parts.v2.IntLib". The
    // folder is joined without a separator, so it has to end with one.
    return folder + QFileInfo(GetProjectFileName()).completeBaseName() + QStringLiteral(".IntLib");
}

bool TShelvane::SaveSourceLibraries() {
    const std::vector<TSourceDocument*> documents = LogicalDocuments();
    // The first pass only finds out whether anything needs saving, so the user is asked once at
    // most, and not at all when every file exists and is unmodified.
    bool needed = false;
    for (TSourceDocument* document : documents)
        if (!IsFullPathToExistingFile(document->FullPath()) || IsOpenAndModified(*document)) needed = true;
    if (!needed) return true;
    if (!ConfirmOKCancel(QStringLiteral("Save all new and modified source schematic libraries?")))
        return false;
    for (TSourceDocument* document : documents) {
        // each save reports its own failure; the compile goes on with what is on disk
        if (!IsFullPathToExistingFile(document->FullPath()))
            SaveDocumentByPath(document->FullPath(), eSaveMode_Standard, QString());
        else if (IsOpenAndModified(*document))
            SaveDocumentStandard(document->GetServerDocument(), QString());
    }
    return true;
}

// The loop goes on after a failure so that each outdated library gets opened; result doubles as
// the flag that the error box has been shown. A read error is not caught here and ends the
// compile, with EndCompile still run by the guard in CompileProject.
bool TShelvane::CheckSchLibVersions() {
    bool result = true;
    for (TSourceDocument* document : LogicalDocuments()) {
        if (DocumentKindToObjectId(GetDocumentKindOfFile(document->FullPath())) != eIdDocumentSCHLIB)
            continue;
        if (!IsOutdatedLibraryHeader(ReadLibraryFileHeader(document->FullPath()))) continue;
        if (result)
            ShowError(QStringLiteral("All source schematic libraries must be saved as Version 5 or greater."),
                      QStringLiteral("Error"));
        result = false;
        // open, so that the user can save it in the current format
        document->ShowInEditor();
    }
    return result;
}

QByteArray TShelvane::ReadLibraryFileHeader(const QString& FileName) {
    QByteArray header;
    if (TPTStgStorage::IsStorageFile(FileName)) {
        const TPTStgStorage storage(FileName, cStgReadDenyWrite);
        const std::unique_ptr<TPTStgStream> stream = storage.OpenStream(QStringLiteral("FileHeader"));
        stream->Seek(cStreamHeaderOffset, soBeginning);
        header.resize(cStreamHeaderBytes);
        // Cuts the buffer to what was read: a stream of 100 bytes, read from offset 4, leaves 96
        // of the 255.
        header.resize(stream->Read(header.data(), header.size()));
    } else {
        QFile file(FileName);
        if (!file.open(QIODevice::ReadOnly))
            throw EFileError(QStringLiteral("Cannot read \"%1\": %2").arg(FileName, file.errorString()));
        header = file.read(cPlainHeaderBytes);
    }
    // the header's text ends at its first zero byte, or with the bytes read
    const qsizetype zero = header.indexOf('\0');
    if (zero >= 0) header.truncate(zero);
    return header;
}

// An empty header, as left by a zero first byte, matches neither text and counts as current.
bool TShelvane::IsOutdatedLibraryHeader(const QByteArray& Header) {
    for (const char* outdated : cOutdatedHeaders)
        if (Header.contains(outdated)) return true;
    return false;
}

} // namespace atlasdesk
