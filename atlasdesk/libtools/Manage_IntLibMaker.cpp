/*
 * Turns each chosen table of a database library into an integrated library in a folder of its own,
 * led by a wizard. RunIntLibMaker fills the form from the preferences and the context. Leaving the
 * library page offers the path to the manager, Analyze then reads the tables and their record
 * keys, and the options page marks the tables that Convert hands to ConvertTable one by one. Form
 * and manager share the table objects, so a tick in the grid is what the conversion reads.
 * Progress comes back through a step callback, whose advances must add up to the totals counted
 * beforehand.
 */
#include "atlasdesk/libtools/Manage_IntLibMaker.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "atlasdesk/dblinks/DatabaseLibDocument.h"
#include "atlasdesk/dblinks/WhereClause.h"
#include "atlasdesk/workspace/WorkspacePreferences.h"
#include "platform/Exception.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/binding/Rt_ProcessLauncher.h"
#include "rtl/controls/containers/XPWizard.h"
#include "rtl/controls/widgets/XPTreeList.h"
#include "rtl/files/Rt_Files.h"
#include "rtl/idl/PCBServerInterfaces.h"
#include "rtl/idl/SchServerInterfaces.h"
#include "rtl/idl/ShelvaneInterfaces.h"
#include "rtl/pcb/RT_PCBProcs.h"
#include "rtl/schematic/Rt_Schematic.h"
#include "rtl/schematic/RT_Shelvane.h"
#include "rtl/util/RT_Library.h"
#include "rtl/util/Rt_Param.h"
#include "rtl/workspace/RT_Workspace.h"

namespace atlasdesk {

namespace {

const QString cMakerCaption = QStringLiteral("Offline Integrated Library Maker");
const QString cKindPackage = QStringLiteral("SHELVANE");
const QString cKindSvnDbLib = QStringLiteral("SVNDATABASELIB");
// The items a new library holds until they are removed.
const QString cFirstComponent = QStringLiteral("Component_1");
const QString cFirstFootprint = QStringLiteral("PCBComponent_1");
constexpr int32_t cProcessBufferSize = 1024;

// Name, else Name_1, Name_2 ... : the first that Used does not hold (letter case aside),
// which is then added to it.
QString TakeUniqueName(TStringList& Used, const QString& Name) {
    // How names compare is the list's own setting, so Used must have been through PrepareNameList
    // first. With RES and res_1 held by a list that ignores letter case, Res finds both taken and
    // becomes Res_2.
    QString name = Name;
    for (int n = 1; Used.IndexOf(name) >= 0; ++n)
        name = Name + u'_' + QString::number(n);
    Used.Add(name);
    return name;
}

// Call it while the list is still empty: the order, the dropping of duplicates and the comparison
// then hold for every name added later. Names that are equal under CaseSensitive are kept once.
void PrepareNameList(TStringList& List, bool CaseSensitive) {
    List.SetSorted(true);
    List.SetDuplicates(dupIgnore);
    List.SetCaseSensitive(CaseSensitive);
}

// Runs a process of another module on the document's first view.
void SendToFirstView(const QString& Process, const QString& Parameters,
                     const InterfacePtr<IServerDocument>& Document) {
    // The process gets a fixed block of 1024 bytes, filled up with zeros that also end the text.
    // "Name=Component_1|NoDialog=True" takes 30 bytes and leaves 994 zeros; a text beyond 1024
    // bytes would be cut.
    QByteArray buffer = Parameters.toUtf8();
    buffer.resize(cProcessBufferSize, '\0');
    // A missing document or one without views still sends the process, with a null view. No result
    // comes back, so callers must look at the document to learn whether the process worked.
    const InterfacePtr<IServerDocumentView> view =
        Document && Document->GetCount() > 0 ? Document->GetView(0) : nullptr;
    SendProcessMessage(Process, buffer.data(), cProcessBufferSize, view);
}

// Nil without the schematic server or when the document at the path does not offer the library
// interface. The result belongs to the document open at that moment, so ConvertTable asks again
// after it has closed and reopened the library.
InterfacePtr<ISch_Lib> SchLibraryOf(const QString& Path) {
    const InterfacePtr<ISch_ServerInterface> server = sch::SchServer();
    InterfacePtr<ISch_Lib> library;
    if (server) Supports(server->GetSchDocumentByPath(Path), library);
    return library;
}

InterfacePtr<IPCB_Library> PcbLibraryOf(const QString& Path) {
    const InterfacePtr<IPCB_ServerInterface> server = PCBServer();
    return server ? server->GetPCBLibraryByPath(Path) : nullptr;
}

// The integrated library the compile wrote in the folder (or below it); empty when none.
QString IntegratedLibraryIn(const QString& Folder) {
    // The first match is enough, as ConvertTable only asks whether there is one. Name filters of
    // QDirIterator ignore letter case by default, so a file ending in .intlib counts too.
    QDirIterator files(Folder, {QStringLiteral("*.IntLib")}, QDir::Files, QDirIterator::Subdirectories);
    return files.hasNext() ? files.next() : QString();
}

// The library installed for the conversion, uninstalled when it goes; nothing without the
// integrated library manager or when it was installed already.
class TInstalledForConversion {
public:
    explicit TInstalledForConversion(const QString& Path)
        : FManager(ShelvaneManager())
        , FPath(Path) {
        if (!FManager) return;
        // A library the user had installed before is left out of FInstalled, and so it stays
        // installed after the conversion.
        for (int32_t i = 0; i < FManager->InstalledLibraryCount(); ++i)
            if (SameKind(FManager->InstalledLibraryPath(i), Path)) return;
        FManager->InstallLibrary(Path);
        FInstalled = true;
    }
    // Runs however the block in Convert is left, an exception included, so a library installed
    // just for the conversion does not stay behind.
    ~TInstalledForConversion() {
        if (FInstalled) FManager->UninstallLibrary(FPath);
    }
    // A copy would uninstall the same library a second time.
    TInstalledForConversion(const TInstalledForConversion&) = delete;
    TInstalledForConversion& operator=(const TInstalledForConversion&) = delete;
    const InterfacePtr<IShelvaneManager>& Manager() const { return FManager; }

private:
    InterfacePtr<IShelvaneManager> FManager;
    QString FPath;
    bool FInstalled = false;
};

} // namespace

// ---------------------------------------------------------------- the library

TDBTable::TDBTable() {
    // Keys differ by letter case: records r1 and R1 are both kept, while an exact repeat is
    // dropped. The list is sorted, so the records are converted in key order and not in table
    // order.
    PrepareNameList(ComponentKeys, true);
}

TDBLibrary::TDBLibrary(QString AFileName, QString ADocumentKind)
    : FileName(std::move(AFileName))
    , DocumentKind(std::move(ADocumentKind)) {}

// The pointer into the document is dropped before the document is closed. Only a document that
// Document() opened itself is closed; one the user had open stays open.
TDBLibrary::~TDBLibrary() {
    Tables.clear();
    LibraryDocument = nullptr;
    if (!WasOpen && FServerDocument)
        if (const InterfacePtr<IClient> client = Client()) client->CloseDocument(FServerDocument);
}

// Opens the library on first use and gives the same answer from then on. The flag is set before
// anything can fail, so a failed attempt is not repeated by the later passes; a new try needs a
// new TDBLibrary.
TDatabaseLibDocument* TDBLibrary::Document() {
    if (FAsked) return LibraryDocument;
    FAsked = true;
    const InterfacePtr<IClient> client = Client();
    if (!client) return nullptr;
    InterfacePtr<IServerDocument> document = client->GetDocumentByPath(FileName);
    // Must be noted before the document is opened below, as afterwards the two cases look alike.
    const bool open = static_cast<bool>(document);
    // An SVN database library opens as a database library too.
    if (!document) document = client->OpenDocument(cKindDbLib, FileName);
    LibraryDocument =
        dynamic_cast<TDatabaseLibDocument*>(TDatabaseLinkDocument::FromDocument(document.Get()));
    if (!LibraryDocument) {
        // A document of another type is closed again only when it was opened here. FServerDocument
        // is not set in that case, so the destructor does not close it a second time.
        if (!open && document) client->CloseDocument(document);
        return nullptr;
    }
    FServerDocument = document;
    WasOpen = open;
    return LibraryDocument;
}

// ---------------------------------------------------------------- the manager

bool TIntLibMakerManager::Offer(const QString& Path) {
    // Turns down an empty path, one that is no file, one already held and, below, a kind that is
    // no database library. Without a client the kind is empty, so nothing is accepted. The wizard
    // does not look at the result: a refused path shows up as an analysis that finds no tables.
    if (Path.isEmpty() || !QFileInfo(Path).isFile() || Libraries.count(Path)) return false;
    const QString kind = DocumentKindOf(Path);
    if (!SameKind(kind, cKindDbLib) && !SameKind(kind, cKindSvnDbLib)) return false;
    Libraries.emplace(Path, std::make_unique<TDBLibrary>(Path, kind.toUpper()));
    return true;
}

int TIntLibMakerManager::TableCount() const {
    int count = 0;
    for (const auto& [path, library] : Libraries)
        count += int(library->Tables.size());
    return count;
}

// Rebuilds the table list of each library, so marks set on earlier tables are lost. Step takes a
// text, empty to leave the shown one, and the number of steps to advance. Each table advances by
// one, which matches the sum of table counts the form uses as its range.
void TIntLibMakerManager::Analyze(const TStep& Step) {
    for (const auto& [path, library] : Libraries) {
        library->Tables.clear();
        TDatabaseLibDocument* document = library->Document();
        // A library that cannot be opened ends up with no tables and does not stop the others.
        if (!document) continue;
        for (int32_t i = 0; i < document->GetTableCount(); ++i) {
            auto table = std::make_unique<TDBTable>();
            table->TableName = document->GetTableNameAt(i);
            Step(path + u'\n' + QStringLiteral("Processing Table : ") + table->TableName, 0);
            TStringList keys;
            // The keys are read into a plain list and added one at a time, so that ComponentKeys
            // applies its own order, case and duplicate rules to them.
            document->GetKeyValues(i, keys);
            for (int k = 0; k < keys.Count(); ++k)
                table->ComponentKeys.Add(keys[k]);
            library->Tables.push_back(std::move(table));
            Step(QString(), 1);
        }
    }
}

// Must agree with the advances made in Convert and ConvertTable: two per library, for installing
// and clean-up, and per marked table one for each record plus three, for creating, saving and
// compiling. One library with marked tables of 10 and 4 records gives 2 + 13 + 7 = 22.
int TIntLibMakerManager::ConversionStepCount() {
    int count = 0;
    for (const auto& [path, library] : Libraries) {
        if (!library->Document()) continue;
        count += 2;
        for (const auto& table : library->Tables)
            if (table->Convert) count += table->ComponentKeys.Count() + 3;
    }
    return count;
}

// Works through the marked tables of all libraries. A table that fails adds a line to Failures and
// the next one goes on; since it skips its remaining steps, the bar then ends short of its
// maximum.
void TIntLibMakerManager::Convert(const TStep& Step) {
    Packages.clear();
    Failures.clear();
    for (const auto& [path, library] : Libraries) {
        if (!library->Document()) continue;
        // The lambda below needs an ordinary variable, because a structured binding cannot be
        // captured before C++20.
        const QString libraryPath = path;
        const auto step = [&](const QString& Text, int Advance) {
            // An empty text must stay empty, without the path in front, so that a bare advance
            // leaves the shown text alone.
            Step(Text.isEmpty() ? QString() : libraryPath + u'\n' + Text, Advance);
        };
        step(QStringLiteral("Reading Library Information"), 0);
        {
            // Lives to the end of this block, so the library stays installed while all its tables
            // are converted. The uninstall falls between the Clean-up text and the last advance.
            TInstalledForConversion installed(path);
            step(QString(), 1);
            TStringList taken;
            // Comes before the fill, so that the paths already there are compared without regard
            // to letter case as well.
            PrepareNameList(taken, false);
            GetAllFilePathsInDirectory(Options.OutputDirPath, taken);
            const QString output = QDir::cleanPath(Options.OutputDirPath);
            for (const auto& table : library->Tables) {
                if (!table->Convert) continue;
                // Only the folder gets a number; the files inside keep the plain table name. A
                // second table Parts goes to Parts_1, where its package is again called Parts.
                const QString base = output + u'/' + table->TableName;
                QString folder = base;
                for (int n = 1; taken.IndexOf(folder) >= 0; ++n)
                    folder = base + u'_' + QString::number(n);
                // Holds the name for the rest of this library, so tables whose names differ only
                // in letter case get separate folders: after Parts, PARTS goes to PARTS_1.
                taken.Add(folder);
                QString error;
                // An exception of the platform's type becomes this table's failure, so it ends
                // neither the loop nor the uninstall. Other exception types pass through.
                try {
                    if (!QDir().mkpath(folder))
                        error = QStringLiteral("The folder '%1' could not be made.").arg(folder);
                    else
                        error = ConvertTable(*library, *table, folder, step);
                } catch (const Exception& e) {
                    error = e.Message();
                }
                if (!error.isEmpty())
                    Failures << QStringLiteral("Table ") + table->TableName + QStringLiteral(": ") + error;
            }
            step(QStringLiteral("Clean-up"), 0);
        }
        step(QString(), 1);
    }
}

// Gives an empty text on success, else the reason, which Convert puts behind the table's name. The
// order matters: the package must exist before libraries can be added to it, and both libraries
// are filled, rid of their first empty item, saved and closed before the compile.
QString TIntLibMakerManager::ConvertTable(TDBLibrary& Library, const TDBTable& Table, const QString& Folder,
                                          const TStep& Step) {
    const QString T = Table.TableName;
    const QString prefix = QStringLiteral("Table ") + T + QStringLiteral(" : ");
    Step(prefix + QStringLiteral("Creating Schematic and PCB Libraries"), 0);
    const InterfacePtr<IClient> client = Client();
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    if (!client || !workspace) return QStringLiteral("The workspace is not available.");
    const QString base = Folder + u'/' + T + u'.' + client->GetDefaultExtensionForDocumentKind(cKindPackage);
    const QString stem = Folder + u'/' + T + u'.';
    const QString schPath = stem + client->GetDefaultExtensionForDocumentKind(cKindSchLib);
    const QString pcbPath = stem + client->GetDefaultExtensionForDocumentKind(cKindPcbLib);

    // The package is held in two ways under one path: as a document, which is saved, and as a
    // project, which takes the source documents and is compiled.
    const InterfacePtr<IServerDocument> package = client->OpenNewDocument(cKindPackage, base, base, false);
    const InterfacePtr<IProject> project = package ? workspace->DM_OpenProject(base, true) : nullptr;
    if (!project) return QStringLiteral("The library package '%1' could not be made.").arg(base);
    // The integrated library is written beside the package.
    project->DM_SetOutputPath(Folder + QStringLiteral("/."));
    // Not const, unlike the PCB document, because it is closed and opened again further down.
    InterfacePtr<IServerDocument> schDocument = client->OpenNewDocument(cKindSchLib, schPath, schPath, false);
    const InterfacePtr<ISch_Lib> schLibrary = schDocument ? SchLibraryOf(schPath) : nullptr;
    if (!schLibrary) return QStringLiteral("The schematic library '%1' could not be made.").arg(schPath);
    project->DM_AddSourceDocument(schPath);
    const InterfacePtr<IServerDocument> pcbDocument =
        client->OpenNewDocument(cKindPcbLib, pcbPath, pcbPath, false);
    const InterfacePtr<IPCB_Library> pcbLibrary = pcbDocument ? PcbLibraryOf(pcbPath) : nullptr;
    if (!pcbLibrary) return QStringLiteral("The PCB library '%1' could not be made.").arg(pcbPath);
    project->DM_AddSourceDocument(pcbPath);
    Step(QString(), 1);

    TStringList componentNames, footprintNames;
    // Both lists ignore letter case, unlike the record keys: records abc and ABC become two
    // components, the later one with _1. They are also read after the loop, to tell an empty first
    // item from a record's own one of that name.
    PrepareNameList(componentNames, false);
    PrepareNameList(footprintNames, false);
    // Footprints met, by name and library, both compared exactly.
    std::map<std::pair<QString, QString>, TLibraryModel> footprints;
    const TLibIdentifierKind kind = GetLibIdentifierKindFromIdentifier(Library.FileName);
    // The library is a database library (the client said so when it was offered): its
    // identifier names the table, also where the runtime cannot tell the library's kind.
    const QString identifier = CalculateLibraryIdentifier(kind, Library.FileName, QString()) + u'/' + T;
    const InterfacePtr<ISch_ServerInterface> schServer = sch::SchServer();
    const InterfacePtr<IPCB_ServerInterface> pcbServer = PCBServer();
    const InterfacePtr<IShelvaneManager> manager = ShelvaneManager();
    for (int k = 0; k < Table.ComponentKeys.Count(); ++k) {
        const QString key = Table.ComponentKeys[k];
        Step(prefix + QStringLiteral("Processing Record - ") + key, 0);
        const InterfacePtr<ISch_Component> component =
            schServer ? schServer->LoadComponent(kind, identifier, key) : nullptr;
        // A record that cannot be loaded is left out, but its step below still counts, so the bar
        // keeps up with ConversionStepCount.
        if (component) {
            // A key made of several values reads as a list: A and B joined by the separator become
            // "A, B". The replacement comes before the name is made unique, since two different
            // keys may look the same afterwards.
            const QString name = TakeUniqueName(
                componentNames, QString(key).replace(QLatin1String(cKeySeparator), QStringLiteral(", "),
                                                     Qt::CaseInsensitive));
            // The name is set before the component is added, so it enters the library under its
            // unique name.
            component->SetState_LibReference(name);
            component->SetState_DatabaseTableName(QString());
            component->OffsetParameters_Default();
            schLibrary->AddSchComponent(component);
            const InterfacePtr<ISch_Iterator> children = component->SchIterator_Create();
            for (auto child = children ? children->FirstSchObject() : nullptr; child;
                 child = children->NextSchObject()) {
                InterfacePtr<ISch_Implementation> model;
                // Pins, lines and other children that are no models are passed over; the loop
                // header still moves on to the next one.
                if (!Supports(child, model)) continue;
                // Both are read before the model is changed, as the renaming and the clearing of
                // links below would otherwise affect the look-up.
                const QString modelName = model->GetState_ModelName();
                const QString modelType = model->GetState_ModelType();
                // The record's own link names the library it takes the model from; the
                // manager's look-up by name answers for a model without one.
                QString libraryPath;
                // Only the first link counts; the test on the count keeps index 0 valid.
                if (model->GetState_DatafileLinkCount() > 0)
                    if (const InterfacePtr<ISch_ModelDatafileLink> link = model->GetState_SchDatafileLink(0))
                        libraryPath = link->GetState_Location();
                // Asked while Convert still keeps the library installed. The path may remain empty
                // after this.
                if (libraryPath.isEmpty() && manager)
                    libraryPath =
                        manager->FindDatafileEntityLibraryPath(kind, identifier, modelName, modelType);
                if (SameKind(modelType, cKindPcbLib)) {
                    // The same name from two libraries stands for two footprints: SOT23 from A and
                    // SOT23 from B become SOT23 and SOT23_1, and a later model that uses SOT23
                    // from A gets SOT23 again.
                    auto met = footprints.find({modelName, libraryPath});
                    if (met == footprints.end())
                        met = footprints
                                  .emplace(std::pair{modelName, libraryPath},
                                           TLibraryModel{modelName, libraryPath,
                                                         TakeUniqueName(footprintNames, modelName)})
                                  .first;
                    const InterfacePtr<IPCB_LibComponent> footprint =
                        pcbServer ? pcbServer->LoadCompFromLibrary(modelName, libraryPath) : nullptr;
                    if (footprint) {
                        // Model and footprint must get the same name, because the model refers to
                        // its footprint by name.
                        model->SetState_ModelName(met->second.UniqueName);
                        footprint->SetState_Pattern(met->second.UniqueName);
                        pcbLibrary->RegisterComponent(footprint);
                    }
                } else {
                    // Replaces all links by a single one to the library found above. That file
                    // joins the project as a source, so that the compile can take the model in.
                    model->ClearAllDatafileLinks();
                    model->AddDataFileLink(modelName, libraryPath, DocumentKindOf(libraryPath));
                    if (!libraryPath.isEmpty()) project->DM_AddSourceDocument(libraryPath);
                }
                model->SetState_UseComponentLibrary(false);
            }
        }
        Step(QString(), 1);
    }

    Step(prefix + QStringLiteral("Saving Schematic and PCB Libraries"), 0);
    if (!package->DoSafeFileSave(QString()))
        return QStringLiteral("The library package '%1' could not be saved.").arg(base);
    const QString schUnsaved = QStringLiteral("The schematic library '%1' could not be saved.").arg(schPath);
    if (!schDocument->DoSafeFileSave(QStringLiteral("BINARY"))) return schUnsaved;
    // From here on schLibrary belongs to a closed document, so the checks below ask for the
    // library anew.
    client->CloseDocument(schDocument);
    schDocument = client->OpenDocument(cKindSchLib, schPath);
    if (!schDocument)
        return QStringLiteral("The schematic library '%1' could not be opened again.").arg(schPath);
    SendToFirstView(QStringLiteral("SCH:DeleteComponentFromLibrary"),
                    QStringLiteral("Name=") + cFirstComponent + QStringLiteral("|NoDialog=True"),
                    schDocument);
    const InterfacePtr<ISch_Lib> reopened = SchLibraryOf(schPath);
    // The process reports nothing, so the library itself is asked. A Component_1 that is still
    // there counts as a failure only when no record was given that name; the same rule holds for
    // the footprint below.
    if (!reopened || (reopened->GetState_SchComponentByLibRef(cFirstComponent) &&
                      componentNames.IndexOf(cFirstComponent) < 0))
        return QStringLiteral("The empty component '%1' could not be removed from '%2'.")
            .arg(cFirstComponent, schPath);
    if (!schDocument->DoSafeFileSave(QStringLiteral("BINARY"))) return schUnsaved;
    client->CloseDocument(schDocument);
    // The PCB library has stayed open since it was made, so pcbLibrary can still be asked. The
    // removal must come before the save, or the file would keep the empty footprint.
    SendToFirstView(QStringLiteral("PCB:DeleteComponentFromLibrary"),
                    QStringLiteral("Footprint=") + cFirstFootprint, pcbDocument);
    if (pcbLibrary->GetComponentByName(cFirstFootprint) && footprintNames.IndexOf(cFirstFootprint) < 0)
        return QStringLiteral("The empty footprint '%1' could not be removed from '%2'.")
            .arg(cFirstFootprint, pcbPath);
    if (!pcbDocument->DoSafeFileSave(QString()))
        return QStringLiteral("The PCB library '%1' could not be saved.").arg(pcbPath);
    client->CloseDocument(pcbDocument);
    Step(QString(), 1);

    Step(prefix + QStringLiteral("Creating Integrated Library"), 0);
    const bool compiled = project->DM_Compile();
    // Counts before the result is judged, so a failed compile still completes the table's steps.
    Step(QString(), 1);
    const QString made = IntegratedLibraryIn(Folder);
    // Success needs both the compile's own answer and a file on disk. Packages therefore lists
    // only tables that went all the way.
    if (!compiled || made.isEmpty())
        return QStringLiteral("The library package '%1' compiled into no integrated library.").arg(base);
    Packages << base;
    return QString();
}

// ---------------------------------------------------------------- the wizard

TIntLibMakerForm::TIntLibMakerForm(QWidget* Owner)
    : TLibraryToolWizard(QStringLiteral("Convert Libraries to Offline Integrated Libraries"),
                         "Wizard_IntLibMaker", Owner) {
    setObjectName(QStringLiteral("IntLibMakerForm"));
    // Takes the pointers by reference, so that the form's own fields are set to the new controls.
    const auto browseRow = [](QVBoxLayout* Layout, QLineEdit*& Edit, const char* EditName,
                              QToolButton*& Button, const char* ButtonName) {
        auto* row = new QHBoxLayout;
        Edit = ToolNamed(new QLineEdit, EditName);
        Button = ToolNamed(new QToolButton, ButtonName);
        Button->setText(QStringLiteral("..."));
        row->addWidget(Edit);
        row->addWidget(Button);
        Layout->addLayout(row);
    };

    // Pages must be added in the order of the eSheet_ values, since PageChanged and NextAllowed
    // compare those with page numbers. A page put in between needs its value in the same place.
    QVBoxLayout* start = AddPage("Sheet_Start", QStringLiteral("Welcome"), QString());
    Title(start, QStringLiteral("Offline Integrated Library Maker"));
    Text(start, QStringLiteral(
                    "This wizard will help you convert your database libraries and SVN database libraries "
                    "to offline integrated libraries."));
    start->addStretch();

    QVBoxLayout* library = AddPage("Sheet_Library", QStringLiteral("Library to Convert"),
                                   QStringLiteral("Choose the library to convert."));
    Text(library, QStringLiteral(
                      "Specify the database library or SVN database library that will be processed. Each of "
                      "the tables in the library can be chosen to be converted into an offline integrated "
                      "library."));
    browseRow(library, Edit_Library, "Edit_Library", Button_Library, "Button_Library");
    library->addStretch();

    AddAnalyzePage(QStringLiteral("Analyze"));

    QVBoxLayout* option =
        AddPage("Sheet_Option", QStringLiteral("Options"),
                QStringLiteral("Use the following options to control how the tables are converted."));
    Text(option, QStringLiteral(
                     "Select the tables that will be converted into integrated libraries. Each table will be "
                     "converted into its own integrated library."));
    Grid_Table = ToolNamed(new QTreeWidget, "Grid_Table");
    Grid_Table->setColumnCount(2);
    Grid_Table->setHeaderLabels({QStringLiteral("Database Tables"), QStringLiteral("Convert")});
    Grid_Table->setRootIsDecorated(false);
    Grid_Table->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    Grid_Table->header()->setStretchLastSection(false);
    option->addWidget(Grid_Table);
    Text(option, QStringLiteral(
                     "Specify the output directory in which the newly created integrated libraries will be "
                     "placed."));
    browseRow(option, Edit_OutputDirPath, "Edit_OutputDirPath", Button_OutputDirPath, "Button_OutputDirPath");

    AddOutputAndFinishPages(QStringLiteral("Executing Conversion Process"),
                            QStringLiteral("Offline Integrated Library Maker has completed"), true);

    connect(Button_Library, &QToolButton::clicked, this, [this] { Button_LibraryClick(); });
    connect(Button_OutputDirPath, &QToolButton::clicked, this, [this] { Button_OutputDirPathClick(); });
    // Next depends on both paths, so each keystroke checks them again.
    for (QLineEdit* edit : {Edit_Library, Edit_OutputDirPath})
        connect(edit, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
    // The signal also comes for changes made by code. FFilling keeps those out, and column 1 is
    // the one with the check box.
    connect(Grid_Table, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* Row, int Column) {
        if (Column == 1) Grid_TableConvertChanged(Row);
    });
    FinishPages(eSheet_Analyze);
}

TIntLibMakerForm::~TIntLibMakerForm() = default;

// Fills in the current document's path only when the context is a document; otherwise the field
// stays as it is. The kind is not looked at here, as Offer does that later.
void TIntLibMakerForm::TakeContext(const QString& Parameters) {
    QString context;
    GetState_ParameterFromString(Parameters, QStringLiteral("Context"), context);
    const InterfacePtr<IClient> client = Client();
    if (!SameKind(context, QStringLiteral("Document")) || !client) return;
    const InterfacePtr<IServerDocumentView> view = client->GetCurrentView();
    const InterfacePtr<IServerDocument> document = view ? view->GetOwnerDocument() : nullptr;
    if (document) Edit_Library->setText(document->GetFileName());
}

void TIntLibMakerForm::Button_LibraryClick() {
    const QStringList chosen = RunOpenFilesDialog(
        QStringLiteral("Library Files"),
        QStringLiteral("Library Files (*.DBLib; *.SVNDBLib)|*.DBLib; *.SVNDBLib|All Files (*.*)|*.*"),
        QStringLiteral("DBLib"), Edit_Library->text());
    // A cancelled dialog gives an empty list and leaves the field alone; of several files the
    // first is taken.
    if (!chosen.isEmpty()) Edit_Library->setText(chosen.first());
}

void TIntLibMakerForm::Button_OutputDirPathClick() {
    QString folder = Edit_OutputDirPath->text();
    if (BrowseForFolder(QStringLiteral("Select Output Directory"), QString(), folder, this))
        Edit_OutputDirPath->setText(folder);
}

// Rows are numbered straight through all libraries, in the same nested order in which
// FillTableGrid adds them. With 3 tables in the first library, row 3 is the first table of the
// second. Sorting the grid or changing one of the loops would mark the wrong tables. A row out of
// range, -1 included, gives nullptr.
TDBTable* TIntLibMakerForm::TableOfRow(int Row) const {
    int row = 0;
    for (const auto& [path, library] : FManager.Libraries)
        for (const auto& table : library->Tables)
            if (row++ == Row) return table.get();
    return nullptr;
}

void TIntLibMakerForm::FillTableGrid() {
    // Each row joins the grid when it is constructed, so the calls that follow on it raise
    // itemChanged; the flag stops them from being taken for the user's clicks.
    FFilling = true;
    Grid_Table->clear();
    const QIcon image = style()->standardIcon(QStyle::SP_FileDialogDetailedView);
    for (const auto& [path, library] : FManager.Libraries)
        for (const auto& table : library->Tables) {
            auto* row = new QTreeWidgetItem(Grid_Table, QStringList{table->TableName});
            row->setIcon(0, image);
            row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
            row->setCheckState(1, table->Convert ? Qt::Checked : Qt::Unchecked);
            row->setText(1, table->Convert ? QStringLiteral("True") : QStringLiteral("False"));
        }
    FFilling = false;
}

void TIntLibMakerForm::Grid_TableConvertChanged(QTreeWidgetItem* Row) {
    if (FFilling || !Row) return;
    const bool checked = Row->checkState(1) == Qt::Checked;
    // Writing the text raises itemChanged for the same row again, and without the flag this method
    // would call itself.
    FFilling = true;
    Row->setText(1, checked ? QStringLiteral("True") : QStringLiteral("False"));
    FFilling = false;
    if (TDBTable* table = TableOfRow(Grid_Table->indexOfTopLevelItem(Row))) table->Convert = checked;
    // Comes after the table is marked, because NextAllowed reads the marks from the tables and not
    // from the grid.
    UpdateButtons();
}

// The library page accepts any existing file, and its kind is tested only when the page is left.
// The options page needs an existing folder and at least one marked table. Spaces around the paths
// are ignored, here as where they are used.
bool TIntLibMakerForm::NextAllowed(int Page) const {
    if (Page == eSheet_Library) return QFileInfo(Edit_Library->text().trimmed()).isFile();
    if (Page == eSheet_Option) {
        if (!QFileInfo(Edit_OutputDirPath->text().trimmed()).isDir()) return false;
        for (const auto& [path, library] : FManager.Libraries)
            for (const auto& table : library->Tables)
                if (table->Convert) return true;
        return false;
    }
    return true;
}

void TIntLibMakerForm::PageChanged(int OldPage, int NewPage) {
    const bool forward = NewPage > OldPage;
    // Every forward move off the library page starts over, even with the same path: Offer refuses
    // a path it still holds, so the manager is emptied first.
    if (OldPage == eSheet_Library && forward) {
        FManager.Clear();
        FManager.Offer(Edit_Library->text().trimmed());
    }
    // Filled from either direction. Coming back from the output page shows the earlier choices, as
    // they are kept in the tables.
    if (NewPage == eSheet_Option) FillTableGrid();
    if (OldPage == eSheet_Option && forward) {
        FManager.Options.OutputDirPath = Edit_OutputDirPath->text().trimmed();
        for (int i = 0; i < Grid_Table->topLevelItemCount(); ++i)
            if (TDBTable* table = TableOfRow(i))
                table->Convert = Grid_Table->topLevelItem(i)->text(1) == QLatin1String("True");
    }
    if (forward && (NewPage == eSheet_Analyze || NewPage == eSheet_Output)) {
        DisableAllButtons();
        FWorking = true;
        // The work starts from the event loop, once this page change has returned. A direct call
        // would let the GoNext at its end change the page in the middle of the current change.
        // With the form as context, the call is dropped if the form goes first.
        QTimer::singleShot(0, this, [this, NewPage] { NewPage == eSheet_Analyze ? Analyze() : Convert(); });
    }
}

void TIntLibMakerForm::Analyze() {
    FWorking = false;
    // Events may have run between the page change and this call. When another page is shown by
    // now, nothing is done except giving back the buttons that PageChanged disabled.
    if (CurrentPage() != eSheet_Analyze) {
        UpdateButtons();
        return;
    }
    FWorking = true;
    {
        THourGlass busy;
        Label_AnalyzeFile->clear();
        int tables = 0;
        // First use of Document() for a newly offered library, so this is where it is opened.
        for (const auto& [path, library] : FManager.Libraries)
            if (TDatabaseLibDocument* document = library->Document()) tables += document->GetTableCount();
        // At least 1, since a QProgressBar with the range 0 to 0 shows a busy animation instead of
        // a value.
        Progress_Analyze->setRange(0, std::max(tables, 1));
        Progress_Analyze->setValue(0);
        FManager.Analyze([this](const QString& Text, int Advance) {
            if (!Text.isEmpty()) Label_AnalyzeFile->setText(Text);
            Progress_Analyze->setValue(Progress_Analyze->value() + Advance);
            // The event loop does not run during the analysis, so both controls are painted at
            // once; a plain update would show only after the work.
            Label_AnalyzeFile->repaint();
            Progress_Analyze->repaint();
        });
    }
    FWorking = false;
    // Counts tables whether marked or not: the choice follows on the next page. With none the user
    // is warned and returns to the library page.
    if (FManager.TableCount() > 0) {
        GoNext();
        return;
    }
    ShowWarning(QStringLiteral("No Tables Found"), cMakerCaption);
    GoBack();
}

void TIntLibMakerForm::Convert() {
    FWorking = false;
    // The same test as in Analyze, for the output page.
    if (CurrentPage() != eSheet_Output) {
        UpdateButtons();
        return;
    }
    FWorking = true;
    {
        THourGlass busy;
        // The total must be taken before the conversion starts, with the marks PageChanged has
        // just stored.
        StartOutput(FManager.ConversionStepCount());
        FManager.Convert([this](const QString& Text, int Advance) {
            ShowOutputStep(Text, Progress_Output->value() + Advance);
        });
    }
    FWorking = false;
    // One failed table is enough to stay on the output page, even when others were converted; each
    // failure gets a line.
    FOutputError = FManager.Failures.join(u'\n');
    if (FOutputError.isEmpty()) {
        GoNext();
        return;
    }
    StayOnOutputPage(FOutputError);
}

void RunIntLibMaker(const QString& Parameters) {
    TIntLibMakerForm form;
    TIntLibMakerOption option;
    // Loaded first, so the dialog opens with the folder of the last finished run.
    LoadIntLibMakerOption(WorkspacePreferences(), option);
    form.Edit_OutputDirPath->setText(option.OutputDirPath);
    form.TakeContext(Parameters);
    // A cancelled wizard stores nothing, so the preferences keep their old folder even when tables
    // were converted before.
    if (form.exec() != mrOk) return;
    option.OutputDirPath = form.Edit_OutputDirPath->text().trimmed();
    StoreIntLibMakerOption(option, WorkspacePreferences());
    WorkspacePreferences().Save();
}

} // namespace atlasdesk
