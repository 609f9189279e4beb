/*
 * Converts schematic, PCB and integrated libraries, or one database library, into an SVN database
 * library: a manager does the work and a wizard drives it. Analyze works out the source libraries
 * behind each listed file; Convert checks out two working copies, splits the sources into them,
 * fills a new document with table links or component rows, saves it and commits the copies. Both
 * stages share the manager's list of libraries and its Options, so Analyze has to run before
 * Convert. The wizard fills Options as its pages change and starts each stage from PageChanged.
 * The first failure ends the conversion.
 */
#include "atlasdesk/libtools/Manage_LibToSVN.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "atlasdesk/dblinks/SVNDatabaseLibDocument.h"
#include "atlasdesk/workspace/WorkspacePreferences.h"
#include "platform/StringList.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/controls/containers/XPWizard.h"
#include "rtl/files/Rt_Files.h"
#include "rtl/idl/PCBServerInterfaces.h"
#include "rtl/idl/SchServerInterfaces.h"
#include "rtl/idl/ShelvaneInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/pcb/RT_PCBProcs.h"
#include "rtl/plugin/server/RT_OutsideModules.h"
#include "rtl/schematic/Rt_Schematic.h"
#include "rtl/schematic/RT_Shelvane.h"
#include "rtl/util/Rt_Param.h"
#include "rtl/workspace/RT_Workspace.h"

namespace atlasdesk {

namespace {

const QString cCaption = QStringLiteral("SVN Database Library Conversion Wizard");
const QString cLogMessage = QStringLiteral("SVN Database Library Wizard");

// Keeps the list sorted and free of repeats without regard to letter case: with "/a/x.schlib" in
// it, adding "/a/X.SchLib" changes nothing. The first spelling met is the one that stays.
void AddUnique(QStringList& List, const QString& Path) {
    if (List.contains(Path, Qt::CaseInsensitive)) return;
    List << Path;
    List.sort(Qt::CaseInsensitive);
}

// The database mode of the wizard, kept for the program's run only.
bool gDocKindDBLib = false;

// A document the client opens for the converter, closed again unless it was open before.
class TOpenedDocument {
public:
    // The path is looked up before it is opened, because that is the only moment that tells a
    // document the user already had open from one opened here. Without a client Document stays nil
    // and FOwn false, so callers test Document before using it.
    TOpenedDocument(const QString& Kind, const QString& Path) {
        const InterfacePtr<IClient> client = Client();
        if (!client) return;
        Document = client->GetDocumentByPath(Path);
        FOwn = !Document;
        if (!Document) Document = client->OpenDocument(Kind, Path);
    }
    // FOwn is set even when the opening failed, hence the second test on Document. A document that
    // was open beforehand is left alone.
    ~TOpenedDocument() {
        if (FOwn && Document)
            if (const InterfacePtr<IClient> client = Client()) client->CloseDocument(Document);
    }
    // A copy would close the same document a second time.
    TOpenedDocument(const TOpenedDocument&) = delete;
    TOpenedDocument& operator=(const TOpenedDocument&) = delete;
    InterfacePtr<IServerDocument> Document;

private:
    bool FOwn = false;
};

// Pairs each document kind with the heading of its group in the library grid. Database libraries
// have no group, since they are entered in Edit_DBLibPath instead.
QList<std::pair<QString, QString>> ConvertKindHeaders() {
    return {{cKindSchLib, QStringLiteral("Schematic Libraries")},
            {cKindPcbLib, QStringLiteral("PCB Libraries")},
            {cKindIntLib, QStringLiteral("Integrated Libraries")}};
}

// The component row of the exported table: part number and library reference, the
// footprints numbered, then the parameters.
QString ComponentRow(const QString& Name, const QStringList& Footprints,
                     const QList<std::pair<QString, QString>>& Parameters) {
    // The name serves as both part number and library reference. For "R1" with footprints A and B
    // and a parameter Value of 10k the row is "Part Number=R1|Library Ref=R1|Footprint
    // Ref=A|Footprint Ref 2=B|Value=10k": the first footprint carries no number and the second
    // starts at 2.
    QString row = QStringLiteral("Part Number=") + Name + QStringLiteral("|Library Ref=") + Name;
    for (int i = 0; i < Footprints.size(); ++i)
        row +=
            (i == 0 ? QStringLiteral("|Footprint Ref=") : QStringLiteral("|Footprint Ref %1=").arg(i + 1)) +
            Footprints[i];
    for (const auto& [name, value] : Parameters)
        row += u'|' + name + u'=' + value;
    return row;
}

} // namespace

// ---------------------------------------------------------------- the manager

TLibToSVNManager::TLibToSVNManager(InterfacePtr<ISVNVcsProvider> AProvider)
    : Provider(std::move(AProvider)) {
    // Everything the conversion writes before the commit (both working copies and the extracted
    // sources) lies under this one folder, so the destructor can drop it in a single call.
    WorkFolder = MakeUniqueSubFolder(QDir::tempPath(), QStringLiteral("LibToSVN"));
}

TLibToSVNManager::~TLibToSVNManager() {
    // The test for an empty name matters: QDir of an empty string is the current directory, and
    // removeRecursively would then delete that. KeepWorkFolder is set by Commit when it fails, so
    // that the split files survive the wizard.
    if (!KeepWorkFolder && !WorkFolder.isEmpty()) QDir(WorkFolder).removeRecursively();
}

bool TLibToSVNManager::HasKind(const QString& Kind) const {
    for (const auto& [path, library] : Libraries)
        if (SameKind(library->DocumentKind, Kind)) return true;
    return false;
}

// Decides whether Add would take the path: an existing file, not listed yet, of a kind that can be
// converted. At most one database library can be listed, so a second one is refused until the
// first is removed.
bool TLibToSVNManager::Accepts(const QString& Path) const {
    if (Path.isEmpty() || !QFileInfo(Path).isFile() || Libraries.count(Path)) return false;
    const QString kind = DocumentKindOf(Path);
    if (SameKind(kind, cKindSchLib) || SameKind(kind, cKindPcbLib) || SameKind(kind, cKindIntLib))
        return true;
    return SameKind(kind, cKindDbLib) && !HasKind(cKindDbLib);
}

// False means that nothing was added, which covers repeats as well as unsuitable files. The entry
// has no SourceLibraries until Analyze fills them.
bool TLibToSVNManager::Add(const QString& Path) {
    if (!Accepts(Path)) return false;
    auto library = std::make_unique<TLibraryFile>();
    library->FileName = Path;
    library->DocumentKind = DocumentKindOf(Path).toUpper();
    Libraries.emplace(Path, std::move(library));
    return true;
}

void TLibToSVNManager::Remove(const QString& Path) {
    Libraries.erase(Path);
}

// Makes room for another database library, because Accepts refuses one while the list holds any.
void TLibToSVNManager::RemoveDatabaseLibraries() {
    std::erase_if(Libraries,
                  [](const auto& entry) { return SameKind(entry.second->DocumentKind, cKindDbLib); });
}

// Fills SourceLibraries, the files that SplitSources later splits. A schematic, PCB or integrated
// library is its own single source; a database library stands for the symbol and footprint
// libraries it refers to. Step is called before each library is read.
void TLibToSVNManager::Analyze(const std::function<void(const QString&)>& Step) {
    for (const auto& [path, library] : Libraries) {
        Step(path);
        // Analyze runs again when the user goes back and forward in the wizard, so sources of an
        // earlier run must not linger.
        library->SourceLibraries.clear();
        if (!SameKind(library->DocumentKind, cKindDbLib)) {
            library->SourceLibraries << path;
            continue;
        }
        TOpenedDocument opened(cKindDbLib, path);
        auto* document =
            dynamic_cast<TDatabaseLibDocument*>(TDatabaseLinkDocument::FromDocument(opened.Document.Get()));
        // A database library that cannot be read is left without sources here; ExportRows opens it
        // again and reports the failure if it still cannot be had.
        if (!document) continue;
        // Symbol and footprint paths gather in one list, since SplitSources tells them apart by
        // document kind. They are resolved through the document before the comparison in
        // AddUnique, so two spellings that resolve to one file count once.
        TStringList paths;
        document->GetSymbolLibraryPaths(paths);
        document->GetFootprintLibraryPaths(paths);
        for (int i = 0; i < paths.Count(); ++i)
            AddUnique(library->SourceLibraries, document->ResolveLibraryPath(paths[i]));
    }
}

// Builds the repository address from Options; nil without a provider or when the provider makes no
// URL, which Convert reports as Subversion not being available.
InterfacePtr<ISVNURL> TLibToSVNManager::MakeAddress() const {
    const InterfacePtr<ISVNURL> url = Provider ? Provider->CreateURL() : nullptr;
    if (!url) return nullptr;
    const bool file = SameKind(Options.SVNMethod, QStringLiteral("file"));
    url->SetMethod(Options.SVNMethod);
    url->SetServer(Options.SVNServer);
    url->SetLocation(Options.SVNLocation);
    url->SetRepositoryPath(file ? QString() : Options.SVNBaseRepository);
    // The condition groups as (SVNPortDefault || file), so the port is empty for either. With
    // http, SVNPortDefault false and 8080 entered the port is "8080"; with the file method it is
    // empty whatever was entered.
    url->SetPort(Options.SVNPortDefault || file ? QString() : Options.SVNPortNumber);
    return url;
}

// True when the library's kind fits the mode: in database mode only database libraries pass,
// otherwise only the others. The list can hold both at once, because PageChanged adds the path of
// Edit_DBLibPath in either mode.
bool TLibToSVNManager::ModeTakes(const TLibraryFile& Library) const {
    return SameKind(Library.DocumentKind, cKindDbLib) == Options.SourceIsDatabaseLibraries;
}

// Splits one schematic or PCB library into the working copy for its kind; other kinds fall through
// and do nothing. Exceptions from the servers end here as a Message and false, so that Convert can
// stop with a reason rather than unwind through the wizard.
bool TLibToSVNManager::SplitLibrary(const QString& Path, const QString& Kind, QString& Message) {
    try {
        // OverwriteFile is 0 for overwriting and 1 for appending a number. The target folders are
        // checked-out working copies, so the flag decides what happens to files already in the
        // repository and not just to those of this run.
        const bool overwrite = Options.OverwriteFile == 0;
        if (SameKind(Kind, cKindSchLib)) {
            // The document has to be open before the server is asked for it by path. It stays open
            // until this block ends, after the split.
            TOpenedDocument opened(cKindSchLib, Path);
            const InterfacePtr<ISch_ServerInterface> server = sch::SchServer();
            InterfacePtr<ISch_Lib> library;
            if (opened.Document && server && Supports(server->GetSchDocumentByPath(Path), library))
                library->SplitIntoComponentLibraries(FSymbolFolder, overwrite, Options.RemoveParameter,
                                                     Options.RemoveModel, false);
        } else if (SameKind(Kind, cKindPcbLib)) {
            // PCB libraries have no counterpart to RemoveParameter and RemoveModel; those two
            // options reach schematic libraries alone.
            TOpenedDocument opened(cKindPcbLib, Path);
            const InterfacePtr<IPCB_ServerInterface> server = PCBServer();
            if (const InterfacePtr<IPCB_Library> library =
                    opened.Document && server ? server->GetPCBLibraryByPath(Path) : nullptr)
                library->SplitIntoComponentLibraries(FFootprintFolder, overwrite, false);
        }
    } catch (const Exception& e) {
        Message = QStringLiteral("'") + Path + QStringLiteral("' could not be split: ") + e.Message();
        return false;
    } catch (const std::exception& e) {
        Message = QStringLiteral("'") + Path + QStringLiteral("' could not be split: ") +
                  QString::fromUtf8(e.what());
        return false;
    }
    return true;
}

// Splits the sources Analyze found for one library and stops at the first failure. Integrated
// libraries cannot be split directly: their sources are extracted into a folder of their own and
// the schematic and PCB libraries found there are split instead.
bool TLibToSVNManager::SplitSources(const TLibraryFile& Library, QString& Message) {
    for (const QString& source : Library.SourceLibraries) {
        // FSplit spans the whole conversion, not one library, so a source reached by two routes is
        // split once. A second split in append mode would leave numbered duplicates of its
        // components.
        if (FSplit.contains(source, Qt::CaseInsensitive)) continue;
        FSplit << source;
        const QString kind = DocumentKindOf(source);
        if (!SameKind(kind, cKindIntLib)) {
            if (!SplitLibrary(source, kind, Message)) return false;
            continue;
        }
        // A new folder for each integrated library keeps equally named source files of two
        // libraries apart, and keeps the loop below from picking up files of an earlier
        // extraction.
        const QString folder = MakeUniqueSubFolder(WorkFolder, QFileInfo(source).fileName());
        const InterfacePtr<IShelvaneManager> shelvane = ShelvaneManager();
        if (!shelvane) continue;
        if (folder.isEmpty() || !shelvane->ExtractSourcesToPath(source, folder)) {
            Message = QStringLiteral("The sources of '") + source +
                      QStringLiteral("' could not be extracted into '") + folder + QStringLiteral("'.");
            return false;
        }
        // Other extracted files, such as further model files, are passed over.
        for (const QString& extracted : FolderEntries(folder)) {
            const QString extractedKind = DocumentKindOf(extracted);
            if ((SameKind(extractedKind, cKindSchLib) || SameKind(extractedKind, cKindPcbLib)) &&
                !SplitLibrary(extracted, extractedKind, Message))
                return false;
        }
    }
    return true;
}

// Reads one row per component of a schematic library, in the order the iterator yields them. The
// result is empty when the document, the server or the iterator cannot be had.
QStringList TLibToSVNManager::SchLibraryRows(const QString& Path) {
    QStringList rows;
    TOpenedDocument opened(cKindSchLib, Path);
    const InterfacePtr<ISch_ServerInterface> server = sch::SchServer();
    InterfacePtr<ISch_Lib> library;
    if (!opened.Document || !server || !Supports(server->GetSchDocumentByPath(Path), library)) return rows;
    InterfacePtr<ISch_Iterator> components = library->SchLibIterator_Create();
    if (!components) return rows;
    // Without the filter the iterator could yield other objects of the library; the Supports test
    // in the loop guards the cast itself.
    components->AddFilter_ObjectSet(sch::TSchObjectSet{sch::eSchComponent});
    for (auto object = components->FirstSchObject(); object; object = components->NextSchObject()) {
        InterfacePtr<ISch_Component> component;
        if (!Supports(object, component)) continue;
        QStringList footprints;
        QList<std::pair<QString, QString>> parameters;
        InterfacePtr<ISch_Iterator> parts = component->SchIterator_Create();
        if (parts) {
            parts->AddFilter_ObjectSet(sch::TSchObjectSet{sch::eImplementation});
            for (auto part = parts->FirstSchObject(); part; part = parts->NextSchObject()) {
                InterfacePtr<ISch_Implementation> model;
                // A component may carry models of other kinds as well; just the names of its PCB
                // footprints go into the row.
                if (Supports(part, model) && SameKind(model->GetState_ModelType(), cKindPcbLib))
                    footprints << model->GetState_ModelName();
            }
            // The same iterator serves a second pass, so the filter for implementations is lifted
            // before the one for parameters is set. Two passes are needed because ComponentRow
            // takes footprints and parameters as separate lists.
            parts->SetState_FilterAll();
            parts->AddFilter_ObjectSet(sch::TSchObjectSet{sch::eParameter});
            for (auto part = parts->FirstSchObject(); part; part = parts->NextSchObject()) {
                InterfacePtr<ISch_Parameter> parameter;
                if (Supports(part, parameter))
                    parameters.append({parameter->GetState_Name(), parameter->GetState_Text()});
            }
            // An iterator is given back to the object that made it: this one to the component, the
            // outer one to the library after the loop.
            component->SchIterator_Destroy(parts);
        }
        rows << ComponentRow(component->GetState_LibReference(), footprints, parameters);
    }
    library->SchIterator_Destroy(components);
    return rows;
}

// Builds the same kind of rows as SchLibraryRows, but reads the integrated library through the
// library manager instead of opening its sources. Components, models and parameters are all
// addressed by path and zero-based index.
QStringList TLibToSVNManager::IntLibraryRows(const QString& Path) {
    QStringList rows;
    const InterfacePtr<IShelvaneManager> shelvane = ShelvaneManager();
    if (!shelvane) return rows;
    bool installed = false;
    for (int32_t i = 0; i < shelvane->InstalledLibraryCount() && !installed; ++i)
        installed = SameKind(shelvane->InstalledLibraryPath(i), Path);
    // The library is installed for the time of the reading if it was not already, and `installed`
    // keeps the earlier state so that the user's list of installed libraries ends as it began.
    if (!installed) shelvane->InstallLibrary(Path);
    for (int32_t c = 0; c < shelvane->GetComponentCount(Path); ++c) {
        QStringList footprints;
        for (int32_t m = 0; m < shelvane->GetModelCount(Path, c); ++m) {
            const InterfacePtr<IModelType> type = shelvane->GetModelType(Path, c, m);
            if (type && SameKind(type->Name(), cKindPcbLib)) footprints << shelvane->GetModelName(Path, c, m);
        }
        QList<std::pair<QString, QString>> parameters;
        for (int32_t p = 0; p < shelvane->GetParameterCount(Path, c); ++p)
            parameters.append(
                {shelvane->GetParameterName(Path, c, p), shelvane->GetParameterValue(Path, c, p)});
        rows << ComponentRow(shelvane->GetComponentName(Path, c), footprints, parameters);
    }
    if (!installed) shelvane->UninstallLibrary(Path);
    return rows;
}

// Brings one library's contents into the new document. A database library gives its settings and
// table links, and no rows are copied; a schematic or integrated library becomes a new table with
// one record per component. False comes with the reason in Message.
bool TLibToSVNManager::ExportRows(TSVNDatabaseLibDocument& Target, const TLibraryFile& Library,
                                  QString& Message) {
    if (SameKind(Library.DocumentKind, cKindDbLib)) {
        TOpenedDocument opened(cKindDbLib, Library.FileName);
        auto* source =
            dynamic_cast<TDatabaseLibDocument*>(TDatabaseLinkDocument::FromDocument(opened.Document.Get()));
        if (!source) {
            Message = QStringLiteral("The database library '") + Library.FileName +
                      QStringLiteral("' could not be opened.");
            return false;
        }
        // Settings go over first, then the links. Each link is cloned with Target as its owner,
        // because the source document may be closed as soon as `opened` goes out of scope.
        TDatabaseLinkDocument::CopySettings(*source, Target);
        for (const std::unique_ptr<TTableLink>& table : source->TableLinks)
            Target.TableLinks.push_back(table->CloneTableLink(&Target));
        return true;
    }
    // A PCB library has no components to list. Its footprints were already split by SplitSources,
    // so it succeeds here without a table.
    if (!SameKind(Library.DocumentKind, cKindSchLib) && !SameKind(Library.DocumentKind, cKindIntLib))
        return true;
    // The dots give way to underscores and the extension stays part of the name: "My.Parts.SchLib"
    // becomes the table "My_Parts_SchLib". Keeping the extension separates Parts.SchLib from
    // Parts.IntLib, and UniqueTableName settles what still collides.
    QString table = QFileInfo(Library.FileName).fileName();
    table.replace(u'.', u'_');
    table = Target.UniqueTableName(table);
    // A table that cannot be made fails the rows' export below, which says why.
    Target.CreateTableInDatabase(table, QStringLiteral("Part Number"));
    const QStringList rows = SameKind(Library.DocumentKind, cKindSchLib) ? SchLibraryRows(Library.FileName)
                                                                         : IntLibraryRows(Library.FileName);
    // An empty string from the export means success. The first row that fails ends the export, and
    // its error text is passed on to the user.
    for (const QString& row : rows)
        if (const QString error = Target.ExportNewRecordFromIntLib(table, row); !error.isEmpty()) {
            Message = QStringLiteral("A component of '") + Library.FileName +
                      QStringLiteral("' could not be written to the table '") + table +
                      QStringLiteral("':\r\n") + error;
            return false;
        }
    return true;
}

// Adds everything in the working copy to version control and commits it. Files that came with the
// checkout are in the list too, so that overwritten ones are committed along with the new ones.
bool TLibToSVNManager::Commit(const InterfacePtr<ISVNWorkingCopy>& Copy, const QString& Folder,
                              QString& Message) {
    const InterfacePtr<TVcsFileNames> files(new TVcsFileNames);
    for (const QString& entry : FolderEntries(Folder))
        if (!entry.endsWith(QLatin1String("/.svn"))) files->Add(entry);
    const InterfacePtr<IVcsFileNames> list(files.Get());
    if (Copy->Add(list, cLogMessage) && Copy->Commit(list, cLogMessage)) return true;
    // Set before the message is built, because the message tells the user where the working copies
    // are kept and the destructor would otherwise remove them.
    KeepWorkFolder = true;
    Message = QStringLiteral("The files of '") + Folder + QStringLiteral("' could not be committed to '") +
              Copy->GetRepositoryURL() + QStringLiteral("':\r\n") + Copy->GetLastError() +
              QStringLiteral("\r\n\r\nThe working copies are kept in '") + FSymbolFolder +
              QStringLiteral("' and '") + FFootprintFolder + QStringLiteral("'.");
    return false;
}

// Runs the whole conversion in an order that leaves the repository untouched until the end: check
// out, create the document, split and export each library, save, commit. Step receives absolute
// positions, not increments. On false the stages already done are not rolled back.
bool TLibToSVNManager::Convert(const std::function<void(const QString&, int)>& Step, QString& Message) {
    Message.clear();
    // A retry has to split all sources again, since it works with newly made working copies.
    FSplit.clear();
    Document = nullptr;
    // Working copies of the symbols and footprints folders.
    Step(QStringLiteral("Initializaing SVN Folders"), 0);
    FSymbolFolder = MakeUniqueSubFolder(WorkFolder, QStringLiteral("SVNSCH"));
    FFootprintFolder = MakeUniqueSubFolder(WorkFolder, QStringLiteral("SVNPCB"));
    if (FSymbolFolder.isEmpty() || FFootprintFolder.isEmpty()) {
        Message =
            QStringLiteral("The working folders could not be made in '") + WorkFolder + QStringLiteral("'.");
        return false;
    }
    const InterfacePtr<ISVNURL> address = MakeAddress();
    if (!address) {
        Message =
            QStringLiteral("Subversion is not available: the provider module Stavewick.so is not installed.");
        return false;
    }
    const QString url = address->GetURL();
    // Checks one repository folder out into a local folder and returns the working copy, or nil
    // when that fails. The folder is appended to the address as it stands, so the separator
    // between them has to come from one of the two.
    const auto checkout = [&](const QString& Folder, const QString& Local) -> InterfacePtr<ISVNWorkingCopy> {
        const InterfacePtr<ISVNWorkingCopy> copy = Provider->CreateWorkingCopy();
        if (!copy) return nullptr;
        copy->SetRepositoryURL(url + Folder);
        copy->SetLocalFolder(Local);
        if (copy->Checkout()) return copy;
        Message = QStringLiteral("The repository folder '") + url + Folder +
                  QStringLiteral("' could not be checked out:\r\n") + copy->GetLastError();
        return nullptr;
    };
    // Both checkouts come before any document or database is made, so a wrong address or folder
    // fails without leaving output behind.
    const InterfacePtr<ISVNWorkingCopy> symbols = checkout(Options.SVNSCHFolder, FSymbolFolder);
    if (!symbols) return false;
    const InterfacePtr<ISVNWorkingCopy> footprints = checkout(Options.SVNPCBFolder, FFootprintFolder);
    if (!footprints) return false;

    // The document, and in library mode a new database beside it.
    Step(QStringLiteral("Initializaing SVN DB Library Document"), 1);
    const InterfacePtr<IClient> client = Client();
    const QString output = Options.OutputFilePath;
    QString database;
    if (!Options.SourceIsDatabaseLibraries) {
        // The database takes the output's name with the extension .MDB: "/lib/Parts.SVNDbLib"
        // leads to "/lib/Parts.MDB", or the next free name if that is taken. The list ignores
        // case, so an existing "parts.mdb" counts as taken. In database mode `database` stays
        // empty and no database is made.
        TStringList taken;
        taken.SetSorted(true);
        taken.SetDuplicates(dupIgnore);
        taken.SetCaseSensitive(false);
        GetAllFilePathsInDirectory(QFileInfo(output).absolutePath(), taken);
        GetNextUniqueFileName(QFileInfo(output).absolutePath() + u'/' + QFileInfo(output).completeBaseName() +
                                  QStringLiteral(".MDB"),
                              taken, database);
    }
    // The output may be a library that is installed or open from an earlier run. It is uninstalled
    // and closed first, so that the document made below is a new one and not the one the client
    // still holds.
    if (const InterfacePtr<IShelvaneManager> shelvane = ShelvaneManager()) shelvane->UninstallLibrary(output);
    if (client)
        if (const InterfacePtr<IServerDocument> open = client->GetDocumentByPath(output))
            client->CloseDocument(open);
    // Document is a member and holds the server document, which `target` below points into; the
    // raw pointer is good only while that reference lasts.
    Document =
        client ? client->OpenNewDocument(QStringLiteral("SVNDATABASELIB"), output, output, false) : nullptr;
    auto* target =
        dynamic_cast<TSVNDatabaseLibDocument*>(TDatabaseLinkDocument::FromDocument(Document.Get()));
    if (!target) {
        Message =
            QStringLiteral("No SVN database library could be made at '") + output + QStringLiteral("'.");
        return false;
    }
    target->RepositoryURL = url;
    // The two folders go into the search path separated by a semicolon, symbols first, using the
    // same address and folder strings as the checkouts, so the document looks for its components
    // where the commit puts them.
    target->LibrarySearchPath = url + Options.SVNSCHFolder + u';' + url + Options.SVNPCBFolder;

    // Each library taken moves the progress by two, once for the split and once for the export:
    // the first reports 3 and 4, the second 5 and 6. Libraries the mode skips move nothing.
    int position = 2;
    Step(QString(), position);
    // Only library mode has a database to open. In database mode the cloned table links go on
    // using the source's own backend.
    if (!database.isEmpty()) {
        target->InitialiseExportToDatabase(database);
        if (!target->ExportOpen()) {
            Message = QStringLiteral("The database '") + database + QStringLiteral("' could not be made.");
            return false;
        }
    }
    // Ends the export on every return from here on, the failures inside the loop included. On
    // success the explicit call after the loop comes first, so the method is called twice and has
    // to bear that.
    struct TFinish {
        TSVNDatabaseLibDocument* Target;
        ~TFinish() { Target->FinaliseExportFromDatabase(); }
    } finish{target};
    for (const auto& [path, library] : Libraries) {
        if (!ModeTakes(*library)) continue;
        Step(path + QStringLiteral("\nExporting to SVN"), ++position);
        // The split comes first, so a library whose components cannot be split gets no table or
        // rows.
        if (!SplitSources(*library, Message)) return false;
        Step(path + QStringLiteral("\nExporting to MDB"), ++position);
        if (!ExportRows(*target, *library, Message)) return false;
        target->SetUpNewDocument(target->GetFileName(), QString());
    }
    // The export is ended before the document is saved, not left to `finish`, which would run only
    // after the save and the commit.
    target->FinaliseExportFromDatabase();

    Step(QStringLiteral("Saving SVN DB Library Document"), StepCount() - 1);
    if (!Document->DoSafeFileSave(QString())) {
        Message =
            QStringLiteral("The SVN database library '") + output + QStringLiteral("' could not be saved.");
        return false;
    }
    // The document is saved and shown before the commit, so the user has it even when the commit
    // fails.
    if (client) client->ShowDocument(Document);

    Step(QStringLiteral("Committing SVN Folders"), StepCount());
    // The symbols go first; if they fail, the footprints are not tried. The two commits are
    // separate, so a failure of the second leaves the first in the repository.
    return Commit(symbols, FSymbolFolder, Message) && Commit(footprints, FFootprintFolder, Message);
}

// ---------------------------------------------------------------- the wizard

TLibToSVNForm::TLibToSVNForm(InterfacePtr<ISVNVcsProvider> AProvider, QWidget* Owner)
    : TLibraryToolWizard(QStringLiteral("Convert Libraries to SVN Database Libraries"), "Wizard_LibToSVN",
                         Owner) {
    setObjectName(QStringLiteral("LibToSVNForm"));
    // The options page holds three groups of settings.
    resize(700, 780);
    // A caller may hand in a provider of its own; otherwise one is loaded here. It can still be
    // nil afterwards, which RunLibraryToSVN checks before showing the wizard.
    if (!AProvider) {
        HMODULE module = nullptr;
        LoadSvnProvider(module, AProvider);
    }
    // The manager has to exist before the controls are connected, because their handlers reach it
    // through NextAllowed and AddLibraries.
    FManager = std::make_unique<TLibToSVNManager>(AProvider);

    QVBoxLayout* start = AddPage("Sheet_Start", QStringLiteral("Welcome"), QString());
    Title(start, cCaption);
    Text(start,
         QStringLiteral("This wizard will help you convert your schematic, PCB, database, and integrated "
                        "libraries into SVN database libraries."));
    start->addStretch();

    QVBoxLayout* library = AddPage("Sheet_Library", QStringLiteral("Libraries to Convert"),
                                   QStringLiteral("Choose the libraries to convert."));
    Text(library, QStringLiteral(
                      "Specify the libraries below for processing. These libraries will be split into their "
                      "individual component libraries, which will then be checked into a SVN repository. "
                      "A single SVN database library will also be created."));
    Radio_DocKindDBLib =
        ToolNamed(new QRadioButton(QStringLiteral("Database Libraries :")), "Radio_DocKindDBLib");
    library->addWidget(Radio_DocKindDBLib);
    Edit_DBLibPath = ToolNamed(new QLineEdit, "Edit_DBLibPath");
    library->addWidget(Edit_DBLibPath);
    Radio_DocKindAny = ToolNamed(
        new QRadioButton(QStringLiteral("Schematic, PCB, and Integrated Libraries :")), "Radio_DocKindAny");
    library->addWidget(Radio_DocKindAny);
    Grid_Library = ToolNamed(new QTreeWidget, "Grid_Library");
    Grid_Library->setHeaderLabels({QStringLiteral("Libraries to Convert")});
    library->addWidget(Grid_Library);
    FGrid = new TLibraryKindGrid(Grid_Library, ConvertKindHeaders());
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    Button_LibraryAdd = ToolNamed(new QPushButton(QStringLiteral("&Add")), "Button_LibraryAdd");
    Button_LibraryRemove = ToolNamed(new QPushButton(QStringLiteral("&Remove")), "Button_LibraryRemove");
    buttons->addWidget(Button_LibraryAdd);
    buttons->addWidget(Button_LibraryRemove);
    library->addLayout(buttons);
    // Checked before the signals are connected, so no handler runs on a half-built form; the
    // UpdateModeControls call near the end brings the controls into line.
    Radio_DocKindAny->setChecked(true);

    AddAnalyzePage(QStringLiteral("Analyzing Files"));

    QVBoxLayout* option =
        AddPage("Sheet_Option", QStringLiteral("Options"),
                QStringLiteral("Use the following options to control how the libraries are converted."));
    auto* splitting = new QGroupBox(QStringLiteral("Library Splitting Options "));
    auto* splitLayout = new QVBoxLayout(splitting);
    Combo_OverwriteFile = ToolNamed(new QComboBox, "Combo_OverwriteFile");
    Combo_OverwriteFile->addItems(cExistingFileModeNames);
    splitLayout->addWidget(Combo_OverwriteFile);
    Text(splitLayout,
         QStringLiteral("Set this option to over-write existing files in the repositories when splitting "
                        "up the libraries. If this option is set to append, then all the files in the "
                        "specified repositories will be protected so that they will not be over-written. "
                        "New component libraries with the same name will be appended with a suffix "
                        "\"_#IncrementNumber\"."));
    auto* checks = new QHBoxLayout;
    Check_RemoveParameter =
        ToolNamed(new QCheckBox(QStringLiteral("Remove All &Parameters")), "Check_RemoveParameter");
    Check_RemoveModel = ToolNamed(new QCheckBox(QStringLiteral("Remove All &Models")), "Check_RemoveModel");
    checks->addWidget(Check_RemoveParameter);
    checks->addWidget(Check_RemoveModel);
    splitLayout->addLayout(checks);
    Label_RemoveOptions = Text(splitLayout,
                               QStringLiteral("Check these options to remove all parameters and models from "
                                              "the splitted schematic components."),
                               "Label_RemoveOptions");
    option->addWidget(splitting);

    auto* svn = new QGroupBox(QStringLiteral("SVN Options"));
    auto* svnLayout = new QVBoxLayout(svn);
    Text(svnLayout, QStringLiteral("Define here the settings for the connection to the SVN Repository."));
    auto* form = new QFormLayout;
    Combo_SVNMethod = ToolNamed(new QComboBox, "Combo_SVNMethod");
    Combo_SVNMethod->addItems({QStringLiteral("file"), QStringLiteral("http"), QStringLiteral("https"),
                               QStringLiteral("svn"), QStringLiteral("svn+ssh")});
    form->addRow(QStringLiteral("&Method"), Combo_SVNMethod);
    Edit_SVNLocation = ToolNamed(new QLineEdit, "Edit_SVNLocation");
    Label_SVNLocation = new QLabel(QStringLiteral("&Location:"));
    Label_SVNLocation->setBuddy(Edit_SVNLocation);
    form->addRow(Label_SVNLocation, Edit_SVNLocation);
    Edit_SVNServer = ToolNamed(new QLineEdit, "Edit_SVNServer");
    Label_SVNServer = new QLabel(QStringLiteral("&Server"));
    Label_SVNServer->setBuddy(Edit_SVNServer);
    form->addRow(Label_SVNServer, Edit_SVNServer);
    auto* port = new QHBoxLayout;
    Radio_SVNPortDefault = ToolNamed(new QRadioButton(QStringLiteral("&Default")), "Radio_SVNPortDefault");
    Radio_SVNPortNonDefault =
        ToolNamed(new QRadioButton(QStringLiteral("&Non Default")), "Radio_SVNPortNonDefault");
    Edit_SVNPort = ToolNamed(new QLineEdit, "Edit_SVNPort");
    port->addWidget(Radio_SVNPortDefault);
    port->addWidget(Radio_SVNPortNonDefault);
    port->addWidget(Edit_SVNPort);
    form->addRow(QStringLiteral("Server Port"), port);
    Edit_SVNBaseRepository = ToolNamed(new QLineEdit, "Edit_SVNBaseRepository");
    form->addRow(QStringLiteral("&Repository folder:"), Edit_SVNBaseRepository);
    svnLayout->addLayout(form);
    Text(svnLayout,
         QStringLiteral("Designate here the Repository base directory for symbols and footprints."));
    auto* folders = new QFormLayout;
    // Adds a row with an edit field and a browse button, and hands both back through the reference
    // parameters, which are the form's members.
    const auto folderRow = [&](const char* EditName, const char* ButtonName, const QString& Caption,
                               QLineEdit*& Edit, QToolButton*& Button) {
        auto* row = new QHBoxLayout;
        Edit = ToolNamed(new QLineEdit, EditName);
        Button = ToolNamed(new QToolButton, ButtonName);
        Button->setText(QStringLiteral("..."));
        row->addWidget(Edit);
        row->addWidget(Button);
        folders->addRow(Caption, row);
    };
    folderRow("Edit_SVNSCHFolder", "Button_SVNSCHFolder", QStringLiteral("Symbols"), Edit_SVNSCHFolder,
              Button_SVNSCHFolder);
    folderRow("Edit_SVNPCBFolder", "Button_SVNPCBFolder", QStringLiteral("Footprints"), Edit_SVNPCBFolder,
              Button_SVNPCBFolder);
    svnLayout->addLayout(folders);
    option->addWidget(svn);

    auto* document = new QGroupBox(QStringLiteral("SVN DB Library Options"));
    auto* documentLayout = new QVBoxLayout(document);
    Text(documentLayout,
         QStringLiteral("Specify the path of the SVN database library document. If neeeded, an Access "
                        "backend database will also be created in the same folder."));
    Edit_OutputFilePath = ToolNamed(new QLineEdit, "Edit_OutputFilePath");
    documentLayout->addWidget(Edit_OutputFilePath);
    option->addWidget(document);
    option->addStretch();

    AddOutputAndFinishPages(QStringLiteral("Executing Splitting Process"),
                            QStringLiteral("SVN Database Library Conversion Wizard has completed"), true);

    connect(Button_LibraryAdd, &QPushButton::clicked, this, [this] { Button_LibraryAddClick(); });
    connect(Button_LibraryRemove, &QPushButton::clicked, this, [this] { Button_LibraryRemoveClick(); });
    for (QRadioButton* radio : {Radio_DocKindDBLib, Radio_DocKindAny})
        connect(radio, &QRadioButton::toggled, this, [this] {
            UpdateModeControls();
            UpdateButtons();
        });
    for (QLineEdit* edit : {Edit_DBLibPath, Edit_OutputFilePath})
        connect(edit, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
    // Both the method and the choice of port decide which SVN fields can be used, so the method
    // list and the port buttons share one handler.
    connect(Combo_SVNMethod, &QComboBox::currentTextChanged, this, [this] { UpdateMethodControls(); });
    for (QRadioButton* radio : {Radio_SVNPortDefault, Radio_SVNPortNonDefault})
        connect(radio, &QRadioButton::toggled, this, [this] { UpdateMethodControls(); });
    connect(Button_SVNSCHFolder, &QToolButton::clicked, this,
            [this] { BrowseRepositoryFolder(Edit_SVNSCHFolder); });
    connect(Button_SVNPCBFolder, &QToolButton::clicked, this,
            [this] { BrowseRepositoryFolder(Edit_SVNPCBFolder); });
    UpdateModeControls();
    FinishPages(eSheet_Analyze);
}

// The grid helper is not a child widget and needs deleting by hand. This body runs before the base
// class destroys the child widgets, so Grid_Library is still there while the helper goes.
TLibToSVNForm::~TLibToSVNForm() {
    delete FGrid;
}

// Puts stored options into the controls. StoreOptions is its counterpart, and a field added to one
// belongs in the other.
void TLibToSVNForm::LoadOptions(const TLibToSVNOption& Option) {
    Radio_DocKindDBLib->setChecked(Option.SourceIsDatabaseLibraries);
    Radio_DocKindAny->setChecked(!Option.SourceIsDatabaseLibraries);
    // MatchFixedString ignores case, so a stored "HTTP" finds "http". A method that is not in the
    // list gives -1 and falls back to index 1, which is "http".
    const int method = Combo_SVNMethod->findText(Option.SVNMethod, Qt::MatchFixedString);
    Combo_SVNMethod->setCurrentIndex(method < 0 ? 1 : method);
    Edit_SVNLocation->setText(Option.SVNLocation);
    Edit_SVNServer->setText(Option.SVNServer);
    Radio_SVNPortDefault->setChecked(Option.SVNPortDefault);
    Radio_SVNPortNonDefault->setChecked(!Option.SVNPortDefault);
    Edit_SVNPort->setText(Option.SVNPortNumber);
    Edit_SVNBaseRepository->setText(Option.SVNBaseRepository);
    Edit_SVNSCHFolder->setText(Option.SVNSCHFolder);
    Edit_SVNPCBFolder->setText(Option.SVNPCBFolder);
    Combo_OverwriteFile->setCurrentIndex(Option.OverwriteFile == 1 ? 1 : 0);
    Check_RemoveParameter->setChecked(Option.RemoveParameter);
    Check_RemoveModel->setChecked(Option.RemoveModel);
    Edit_OutputFilePath->setText(Option.OutputFilePath);
    // Called outright, because a control that already had the loaded value sends no change signal
    // and the dependent fields would keep their old state.
    UpdateModeControls();
    UpdateMethodControls();
}

void TLibToSVNForm::StoreOptions(TLibToSVNOption& Option) const {
    Option.SourceIsDatabaseLibraries = Radio_DocKindDBLib->isChecked();
    Option.SVNMethod = Combo_SVNMethod->currentText();
    Option.SVNLocation = Edit_SVNLocation->text().trimmed();
    Option.SVNServer = Edit_SVNServer->text().trimmed();
    Option.SVNPortDefault = Radio_SVNPortDefault->isChecked();
    Option.SVNPortNumber = Edit_SVNPort->text().trimmed();
    Option.SVNBaseRepository = Edit_SVNBaseRepository->text().trimmed();
    Option.SVNSCHFolder = Edit_SVNSCHFolder->text().trimmed();
    Option.SVNPCBFolder = Edit_SVNPCBFolder->text().trimmed();
    // The mode is read from the entry's text by IsAppendNumberMode, while LoadOptions sets it by
    // index; 1 must therefore remain the position of the append entry in cExistingFileModeNames.
    Option.OverwriteFile = IsAppendNumberMode(Combo_OverwriteFile->currentText()) ? 1 : 0;
    Option.RemoveParameter = Check_RemoveParameter->isChecked();
    Option.RemoveModel = Check_RemoveModel->isChecked();
    Option.OutputFilePath = Edit_OutputFilePath->text().trimmed();
}

// Takes over all the controls except the mode, which keeps the value set when the library page was
// left and with which Analyze and its confirmation have run.
void TLibToSVNForm::CopyOptionsToManager() {
    const bool mode = FManager->Options.SourceIsDatabaseLibraries;
    StoreOptions(FManager->Options);
    FManager->Options.SourceIsDatabaseLibraries = mode;
}

// Preselects libraries from where the command was called: the current document, or the libraries
// of the focused project. Other contexts change nothing. A database library merely fills the edit
// field; PageChanged lists it once the user moves on.
void TLibToSVNForm::TakeContext(const QString& Parameters) {
    QString context;
    GetState_ParameterFromString(Parameters, QStringLiteral("Context"), context);
    const InterfacePtr<IClient> client = Client();
    if (SameKind(context, QStringLiteral("Document")) && client) {
        const InterfacePtr<IServerDocumentView> view = client->GetCurrentView();
        const InterfacePtr<IServerDocument> document = view ? view->GetOwnerDocument() : nullptr;
        const QString path = document ? document->GetFileName() : QString();
        // Without a view or document the path is empty, which Accepts refuses, so no separate test
        // is needed.
        if (!FManager->Accepts(path)) return;
        if (SameKind(DocumentKindOf(path), cKindDbLib)) {
            Edit_DBLibPath->setText(path);
            Radio_DocKindDBLib->setChecked(true);
        } else {
            AddLibraries({path});
            Radio_DocKindAny->setChecked(true);
        }
    } else if (SameKind(context, QStringLiteral("Project"))) {
        const InterfacePtr<IWorkspace> workspace = GetWorkspace();
        const InterfacePtr<IProject> project = workspace ? workspace->DM_FocusedProject() : nullptr;
        for (int32_t i = 0; project && i < project->DM_LogicalDocumentCount(); ++i) {
            const InterfacePtr<IDocument> document = project->DM_LogicalDocuments(i);
            const QString path = document ? document->DM_FullPath() : QString();
            const QString kind = DocumentKindOf(path);
            // Accepts would let a database library through, so the kinds are tested first: a
            // project adds only libraries that belong in the grid.
            if ((SameKind(kind, cKindSchLib) || SameKind(kind, cKindPcbLib) || SameKind(kind, cKindIntLib)) &&
                FManager->Accepts(path)) {
                AddLibraries({path});
                Radio_DocKindAny->setChecked(true);
            }
        }
    }
    UpdateButtons();
}

// Lists the files in the manager and the grid together, so that both hold the same paths. Files
// the manager refuses, repeats among them, are passed over without a message.
void TLibToSVNForm::AddLibraries(const QStringList& Paths) {
    for (const QString& path : Paths) {
        if (!FManager->Add(path)) continue;
        const QString kind = FManager->Libraries.at(path)->DocumentKind;
        // The manager does take a database library, but the grid is not its place, so it is taken
        // out again and the user is told.
        if (SameKind(kind, cKindDbLib)) {
            FManager->Remove(path);
            ShowWarning(QStringLiteral("File Not Allowed"), cCaption);
            continue;
        }
        FGrid->AddPath(kind, path);
    }
    UpdateButtons();
}

void TLibToSVNForm::Button_LibraryAddClick() {
    AddLibraries(
        RunOpenFilesDialog(QStringLiteral("Library Files"),
                           QStringLiteral("Library Files (*.SCHLib; *.PCBLib; *.IntLib)|*.SCHLib; *.PCBLib; "
                                          "*.IntLib|All Files (*.*)|*.*"),
                           QStringLiteral("SCHLib")));
}

void TLibToSVNForm::Button_LibraryRemoveClick() {
    // The grid returns the paths it removed, and the manager drops the same ones; otherwise a
    // library gone from view would still be converted.
    for (const QString& path : FGrid->RemoveSelected())
        FManager->Remove(path);
    UpdateButtons();
}

void TLibToSVNForm::UpdateModeControls() {
    const bool database = Radio_DocKindDBLib->isChecked();
    Edit_DBLibPath->setEnabled(database);
    for (QWidget* widget : {static_cast<QWidget*>(Grid_Library), static_cast<QWidget*>(Button_LibraryAdd),
                            static_cast<QWidget*>(Button_LibraryRemove)})
        widget->setEnabled(!database);
}

// The file method needs a location and has no server, port or repository folder; the other methods
// are the reverse. MakeAddress leaves out port and repository path by the same rule.
void TLibToSVNForm::UpdateMethodControls() {
    const bool file = Combo_SVNMethod->currentText() == QLatin1String("file");
    Label_SVNLocation->setVisible(file);
    Edit_SVNLocation->setVisible(file);
    Label_SVNServer->setVisible(!file);
    Edit_SVNServer->setVisible(!file);
    Radio_SVNPortDefault->setEnabled(!file);
    Radio_SVNPortNonDefault->setEnabled(!file);
    // The port can be edited only when it will be used: a method with a server and the non-default
    // choice.
    Edit_SVNPort->setEnabled(!file && Radio_SVNPortNonDefault->isChecked());
    Edit_SVNBaseRepository->setEnabled(!file);
}

// Builds the address from the controls, not from the manager's Options, because those are filled
// only when the options page is left and the user is still editing it.
void TLibToSVNForm::BrowseRepositoryFolder(QLineEdit* Field) {
    if (!FManager->Provider) return;
    const InterfacePtr<ISVNURL> url = FManager->Provider->CreateURL();
    if (!url) return;
    url->SetMethod(Combo_SVNMethod->currentText());
    url->SetServer(Edit_SVNServer->text().trimmed());
    url->SetLocation(Edit_SVNLocation->text().trimmed());
    url->SetRepositoryPath(Edit_SVNBaseRepository->isEnabled() ? Edit_SVNBaseRepository->text().trimmed()
                                                               : QString());
    url->SetPort(Radio_SVNPortNonDefault->isChecked() ? Edit_SVNPort->text().trimmed() : QString());
    QString path = Field->text();
    // `path` goes in as the present folder and comes back as the chosen one; the field changes
    // only when the browser reports a choice.
    if (FManager->Provider->BrowseRepository(url, path)) Field->setText(path);
}

// Tells whether the given page is complete enough to leave. Pages without a rule of their own
// return true.
bool TLibToSVNForm::NextAllowed(int Page) const {
    if (Page == eSheet_Library) {
        if (Radio_DocKindDBLib->isChecked()) {
            const QString path = Edit_DBLibPath->text().trimmed();
            // Accepts is false for a path already listed, so the second test keeps Next enabled
            // for the database library that is in the list. The kind is tested as well, since
            // Accepts also takes schematic, PCB and integrated libraries.
            return (FManager->Accepts(path) || FManager->Libraries.count(path)) &&
                   SameKind(DocumentKindOf(path), cKindDbLib);
        }
        // Database libraries do not count here: in library mode the conversion skips them, and a
        // list with nothing else would have no work.
        for (const auto& [path, library] : FManager->Libraries)
            if (!SameKind(library->DocumentKind, cKindDbLib)) return true;
        return false;
    }
    if (Page == eSheet_Option) {
        const QString output = Edit_OutputFilePath->text().trimmed();
        // The output file itself need not exist, but its folder must. A bare file name is taken
        // relative to the current directory.
        return !output.isEmpty() && QFileInfo(QFileInfo(output).absolutePath()).isDir();
    }
    return true;
}

// Moves the state between the pages and the manager and starts the two long stages. NewPage >
// OldPage means moving forward; going back from the options page keeps the manager's Options as
// they were.
void TLibToSVNForm::PageChanged(int OldPage, int NewPage) {
    if (NewPage == eSheet_Library) {
        // Coming back to this page may lead to another path in Edit_DBLibPath, and Accepts would
        // refuse it while the former one is listed.
        FManager->RemoveDatabaseLibraries();
        UpdateModeControls();
    }
    if (OldPage == eSheet_Library && NewPage > OldPage) {
        // The result is not needed: NextAllowed has already checked the path in database mode, and
        // an empty field in library mode is simply refused.
        FManager->Add(Edit_DBLibPath->text().trimmed());
        FManager->Options.SourceIsDatabaseLibraries = Radio_DocKindDBLib->isChecked();
    }
    if (NewPage == eSheet_Option) {
        // Parameters and models can be removed only from schematic components, so the options are
        // hidden when the list holds nothing but PCB libraries. Integrated and database libraries
        // count as having schematic parts.
        bool schematic = false;
        for (const auto& [path, library] : FManager->Libraries)
            schematic = schematic || !SameKind(library->DocumentKind, cKindPcbLib);
        for (QWidget* widget :
             {static_cast<QWidget*>(Label_RemoveOptions), static_cast<QWidget*>(Check_RemoveParameter),
              static_cast<QWidget*>(Check_RemoveModel)})
            widget->setVisible(schematic);
        UpdateMethodControls();
    }
    if (OldPage == eSheet_Option && NewPage > OldPage) CopyOptionsToManager();
    if (NewPage == eSheet_Analyze || NewPage == eSheet_Output) {
        DisableAllButtons();
        FWorking = true;
        // Queued so that the new page is set up first and this change of page has ended; Analyze
        // and Convert change the page themselves, which would otherwise nest one change in
        // another. With `this` as context the call is dropped if the form is destroyed first.
        QTimer::singleShot(0, this, [this, NewPage] { NewPage == eSheet_Analyze ? Analyze() : Convert(); });
    }
}

void TLibToSVNForm::Analyze() {
    // The call was queued, so the page may have changed in the meantime. The working state is then
    // lifted, or the wizard would stay locked with its buttons disabled.
    if (CurrentPage() != eSheet_Analyze) {
        FWorking = false;
        UpdateButtons();
        return;
    }
    {
        THourGlass busy;
        Label_AnalyzeFile->clear();
        Progress_Analyze->setRange(0, int(FManager->Libraries.size()));
        Progress_Analyze->setValue(0);
        FManager->Analyze([this](const QString& Path) {
            // Repainted at once, because the analysis runs on the user interface's thread and no
            // paint events are handled until it returns.
            Label_AnalyzeFile->setText(Path);
            Progress_Analyze->setValue(Progress_Analyze->value() + 1);
            Label_AnalyzeFile->repaint();
        });
    }
    // Cleared before the question and the change of page, as the work has ended by then. The busy
    // cursor's scope has closed too, so the question below is not asked under it.
    FWorking = false;
    // Asked only in database mode, where the new document shares the backend of the source.
    // Answering no leads back a page without converting.
    if (FManager->Options.SourceIsDatabaseLibraries &&
        !ConfirmNoYes(QStringLiteral("Backend Database may be altered.\r\nDo you wish to continue?."))) {
        GoBack();
        return;
    }
    GoNext();
}

void TLibToSVNForm::Convert() {
    if (CurrentPage() != eSheet_Output) {
        FWorking = false;
        UpdateButtons();
        return;
    }
    bool done;
    {
        THourGlass busy;
        StartOutput(FManager->StepCount());
        // Convert clears FOutputError before it starts, so a message there belongs to the latest
        // run.
        done = FManager->Convert(
            [this](const QString& Text, int Position) { ShowOutputStep(Text, Position); }, FOutputError);
    }
    FWorking = false;
    if (done) {
        GoNext();
        return;
    }
    // The wizard stays on the output page with the reason, so the finish page is reached only
    // after a success.
    StayOnOutputPage(FOutputError);
}

// Runs the wizard from start to end. Options are loaded, then the context is applied, and the
// result is written back to the preferences only when the wizard is finished.
void RunLibraryToSVN(const QString& Parameters) {
    TLibToSVNForm form;
    if (!form.Manager().Provider) {
        ShowWarning(
            QStringLiteral("Subversion is not available: the provider module Stavewick.so is not installed "
                           "in the program's System folder."),
            cCaption);
        return;
    }
    TLibToSVNOption option;
    LoadLibToSVNOption(WorkspacePreferences(), option);
    // The mode comes from the last finished run of this session and replaces whatever was loaded
    // from the preferences.
    option.SourceIsDatabaseLibraries = gDocKindDBLib;
    form.LoadOptions(option);
    // Comes after LoadOptions, which would otherwise overwrite the radio button that the context
    // selects.
    form.TakeContext(Parameters);
    // On cancel neither the preferences nor the remembered mode change.
    if (form.exec() != mrOk) return;
    form.StoreOptions(option);
    gDocKindDBLib = option.SourceIsDatabaseLibraries;
    StoreLibToSVNOption(option, WorkspacePreferences());
    WorkspacePreferences().Save();
}

} // namespace atlasdesk
