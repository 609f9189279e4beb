// The offline integrated library maker over SQLite database libraries: each table a package
// with its schematic library (the records' components as the test schematic editor loads
// them, named after their keys), its PCB library (each footprint under one name) and its
// other models, the editors' first empty items removed, compiled by the library module's
// stand-in; the wizard's pages, its warnings and a failed table kept on the output page.
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTreeWidget>

#include "atlasdesk/dblinks/tests/DatabaseFixture.h"
#include "atlasdesk/libtools/Manage_IntLibMaker.h"
#include "atlasdesk/libtools/tests/LibraryToolsFixture.h"
#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/controls/containers/XPWizard.h"
#include "rtl/schematic/RT_Shelvane.h"
#include "rtl/util/Rt_Param.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/DialogAnswers.h"
#include "testing/FakeShelvaneModule.h"
#include "testing/FakeWorkspace.h"
#include "testing/Screenshot.h"
#include "testing/ZipReadBack.h"

using namespace atlasdesk;
using namespace libtools_testing;

namespace {

// The one view of a library document, the context of the editors' processes.
class TLibraryView : public TInterfacedObject<IServerDocumentViewStub> {
public:
    explicit TLibraryView(IServerDocument* AOwner)
        : FOwner(AOwner) {}
    InterfacePtr<IServerDocument> GetOwnerDocument() override { return FOwner; }

private:
    IServerDocument* FOwner; // the document owns its view
};

// A document of the test editors whose save writes its library's text (the package writes
// its list of documents); every save is recorded with its format.
class TLibraryFileDocument : public fake_editors::TFakeServerDocument {
public:
    TLibraryFileDocument(const QString& APath, const QString& AKind, std::function<QString()> AText)
        : TFakeServerDocument(APath, AKind)
        , FText(std::move(AText))
        , FView(new TLibraryView(this)) {}
    LongBool DoSafeFileSave(const QString& AFormat) override {
        SaveFormats << AFormat;
        if (Refused && Refused->contains(QFileInfo(Path).fileName())) return 0;
        return FText && fake_editors::WriteTextLibrary(Path, FText()) ? -1 : 0;
    }
    int32_t GetCount() override { return 1; }
    InterfacePtr<IServerDocumentView> GetView(int32_t) override { return FView; }
    QStringList SaveFormats;
    // The file names whose saves fail (the client's list).
    const QStringList* Refused = nullptr;

private:
    std::function<QString()> FText;
    InterfacePtr<IServerDocumentView> FView;
};

// A package the workspace opens; its compile hands it to the library module, which writes
// "<package>.IntLib" into its output folder (unless the test makes the compile fail).
class TPackageProject : public testing_support::TFakeProject {
public:
    using TFakeProject::TFakeProject;
    void DM_SetOutputPath(const QString& Path) override { OutputPath = Path; }
    LongBool DM_Compile() override {
        ++Compiles;
        if (Failing) return 0;
        const InterfacePtr<IShelvaneManager> manager = ShelvaneManager();
        if (!manager) return 0;
        manager->CreateShelvane(InterfacePtr<IProject>(this),
                                QDir::cleanPath(OutputPath) + u'/' +
                                    QFileInfo(DM_ProjectFullPath()).completeBaseName() +
                                    QStringLiteral(".IntLib"),
                                false);
        return -1;
    }
    QString OutputPath;
    bool Failing = false;
};

class TMakerWorkspace : public testing_support::TFakeWorkspace {
public:
    InterfacePtr<IProject> DM_OpenProject(const QString& Path, bool) override {
        if (InterfacePtr<IProject> open = DM_GetProjectFromPath(Path)) return open;
        auto* project = new TPackageProject(Path);
        project->Failing = FailingCompile.contains(QFileInfo(Path).completeBaseName());
        Projects.push_back(InterfacePtr<IProject>(project));
        return Projects.back();
    }
    TPackageProject* Package(const QString& Name) {
        for (const auto& project : Projects)
            if (QFileInfo(project->DM_ProjectFullPath()).completeBaseName() == Name)
                return static_cast<TPackageProject*>(project.Get());
        return nullptr;
    }
    // The packages (by table name) whose compile fails.
    QStringList FailingCompile;
};

// The client of the library tests, making new libraries in the test editors and running
// their processes that remove a library's first item.
class TMakerClient : public TLibraryEditorClient {
public:
    InterfacePtr<IServerDocument> OpenNewDocument(const QString& AKind, const QString& AFileName,
                                                  const QString& AName, bool AReuse) override {
        if (AKind == QLatin1String("SCHLIB")) Sch->NewLibrary(AFileName);
        if (AKind == QLatin1String("PCBLIB")) Pcb->NewLibrary(AFileName);
        if (InterfacePtr<IServerDocument> made = LibraryDocument(AKind, AFileName)) {
            New << AKind + u' ' + AFileName;
            ModuleDocuments.push_back(made);
            return made;
        }
        return TLibraryEditorClient::OpenNewDocument(AKind, AFileName, AName, AReuse);
    }
    void SendMessage(char* AProcess, char* AParameters, int32_t Size,
                     const InterfacePtr<IServerDocumentView>& AContext) override {
        TLibraryEditorClient::SendMessage(AProcess, AParameters, Size, AContext);
        if (IgnoreDeletes) return;
        const QString process = QString::fromUtf8(AProcess), parameters = QString::fromUtf8(AParameters);
        const InterfacePtr<IServerDocument> document = AContext ? AContext->GetOwnerDocument() : nullptr;
        if (!document) return;
        QString name;
        if (process == QLatin1String("SCH:DeleteComponentFromLibrary") &&
            GetState_ParameterFromString(parameters, QStringLiteral("Name"), name))
            if (auto* library = dynamic_cast<fake_editors::TTextSchLib*>(
                    Sch->GetSchDocumentByPath(document->GetFileName()).Get()))
                library->RemoveComponent(name);
        if (process == QLatin1String("PCB:DeleteComponentFromLibrary") &&
            GetState_ParameterFromString(parameters, QStringLiteral("Footprint"), name))
            if (auto* library = dynamic_cast<fake_editors::TTextPCBLibrary*>(
                    Pcb->GetPCBLibraryByPath(document->GetFileName()).Get()))
                library->RemoveFootprint(name);
    }
    // The documents of the editors' libraries (reopened from their files), the packages.
    InterfacePtr<IServerDocument> LibraryDocument(const QString& Kind, const QString& Path) {
        InterfacePtr<IServerDocument> made = MakeLibraryDocument(Kind, Path);
        if (made) static_cast<TLibraryFileDocument*>(made.Get())->Refused = &RefusedSaves;
        return made;
    }
    InterfacePtr<IServerDocument> MakeLibraryDocument(const QString& Kind, const QString& Path) {
        if (Kind == QLatin1String("SCHLIB"))
            return InterfacePtr<IServerDocument>(new TLibraryFileDocument(Path, Kind, [this, Path] {
                auto* library =
                    dynamic_cast<fake_editors::TTextSchLib*>(Sch->GetSchDocumentByPath(Path).Get());
                return library ? library->FileText() : QString();
            }));
        if (Kind == QLatin1String("PCBLIB"))
            return InterfacePtr<IServerDocument>(new TLibraryFileDocument(Path, Kind, [this, Path] {
                auto* library =
                    dynamic_cast<fake_editors::TTextPCBLibrary*>(Pcb->GetPCBLibraryByPath(Path).Get());
                return library ? library->FileText() : QString();
            }));
        if (Kind == QLatin1String("SHELVANE"))
            return InterfacePtr<IServerDocument>(new TLibraryFileDocument(
                Path, Kind, [] { return QStringLiteral("[Design]\nVersion=1.0\n"); }));
        return nullptr;
    }
    InterfacePtr<IServerDocumentView> GetCurrentView() override { return CurrentView; }
    InterfacePtr<IServerDocumentView> CurrentView;
    // Saves of these file names fail; with IgnoreDeletes the editors remove nothing.
    QStringList RefusedSaves;
    bool IgnoreDeletes = false;
    fake_editors::TTextSchServer* Sch = nullptr;
    fake_editors::TTextPCBServer* Pcb = nullptr;
};

class IntLibMaker : public ::testing::Test {
protected:
    IntLibMaker() {
        FMaker->DocumentKinds = FClient.Client->DocumentKinds;
        FMaker->DocumentKinds[QStringLiteral("CKT")] = QStringLiteral("SIMMODEL");
        FMaker->DefaultExtensions = FClient.Client->DefaultExtensions;
        FClient.Client = InterfacePtr<TLibraryEditorClient>(FMaker.Get());
        FMaker->Sch = FClient.Sch.Get();
        FMaker->Pcb = FClient.Pcb.Get();
        FMaker->Serve(QStringLiteral("SCH"), FClient.Sch.Get());
        FMaker->Serve(QStringLiteral("PCB"), FClient.Pcb.Get());
        FMaker->MakeDocument = [this](const QString& Kind,
                                      const QString& Path) -> InterfacePtr<IServerDocument> {
            if (InterfacePtr<IServerDocument> library = FMaker->LibraryDocument(Kind, Path)) return library;
            InterfacePtr<IServerDocument> made;
            if (Kind == QLatin1String("DATABASELIB"))
                made = TServerDocument::Make<TDatabaseLibDocument>(nullptr, Path, Kind);
            if (made) made->DoFileLoad();
            return made;
        };
        SetClient(FMaker.Get());
        FClient.Sch->DatabaseLibrary = [this](const QString& Path) {
            InterfacePtr<IDatabaseLibDocument> library;
            Supports(FMaker->GetDocumentByPath(Path), library);
            return library;
        };
        rt_workspace_testing::SetWorkspaceOverride(FWorkspace);
    }
    ~IntLibMaker() override {
        rt_workspace_testing::SetWorkspaceOverride(nullptr);
        FClient.Sch->DatabaseLibrary = nullptr;
    }
    void SetUp() override {
        FFolder = testing_support::MakeTempDir(QStringLiteral("intlibmaker"));
        ASSERT_TRUE(FShelvane.Loaded());
        QDir().mkpath(FFolder + QStringLiteral("/out"));
        WriteLibrary(FFolder + QStringLiteral("/Parts.SchLib"),
                     {QStringLiteral("Name=RES|Model=SIM:RESMODEL|Value=?"), QStringLiteral("Name=CAP")});
        WriteLibrary(FFolder + QStringLiteral("/One.PcbLib"),
                     {QStringLiteral("Name=X"), QStringLiteral("Name=0805")});
        WriteLibrary(FFolder + QStringLiteral("/Two.PcbLib"), {QStringLiteral("Name=X")});
    }
    // A database library of the tables (name, key fields, statements).
    QString DatabaseLibrary(const QStringList& Statements, const QString& Tables) {
        const QString database = FFolder + QStringLiteral("/parts.db");
        dblinks_testing::MakeSqliteDatabase(database, Statements);
        return testing_support::WriteFile(
            FFolder + QStringLiteral("/Parts.DBLib"),
            (QStringLiteral("[OutputDatabaseLinkFile]\nVersion=1.1\n[DatabaseLinks]\n"
                            "ConnectionString=Provider=SQLite;Data Source=%1\nLeftQuote=[\nRightQuote=]\n")
                 .arg(database) +
             Tables)
                .toUtf8());
    }
    // A table's section and its field maps: key fields first (one: generated where; more:
    // the where the test gives), then the library and model fields.
    static QString Table(int Number, const QString& Name, const QString& Where, const QStringList& Keys) {
        QString text =
            QStringLiteral(
                "[Table%1]\nSchemaName=\nTableName=%2\nEnabled=True\nUserWhere=%3\nUserWhereText=%4\n")
                .arg(Number)
                .arg(Name)
                .arg(Where.isEmpty() ? 0 : 1)
                .arg(Where);
        int map = 0;
        const auto field = [&](const QString& Field, const QString& Parameter, int Type) {
            text += QStringLiteral(
                        "[FieldMap%1]\nOptions=FieldName=%2.%3|FieldType=%4|ParameterName=%5|TableIndex=%6\n")
                        .arg(Number * 100 + ++map)
                        .arg(Name, Field)
                        .arg(Type)
                        .arg(Parameter)
                        .arg(Number);
        };
        for (const QString& key : Keys)
            field(key, key, Where.isEmpty() ? 0 : 1);
        field(QStringLiteral("Library Ref"), QStringLiteral("[Library Ref]"), 1);
        field(QStringLiteral("Library Path"), QStringLiteral("[Library Path]"), 1);
        field(QStringLiteral("Footprint Ref"), QStringLiteral("[Footprint Ref]"), 1);
        field(QStringLiteral("Footprint Path"), QStringLiteral("[Footprint Path]"), 1);
        return text;
    }
    // From the library page through the analysis to the options.
    void ToOptions(TIntLibMakerForm& Form, const QString& Library) {
        Form.GoNext();
        Form.Edit_Library->setText(Library);
        ASSERT_TRUE(Form.Wizard()->Button(wbNext)->isEnabled());
        Form.GoNext();
        ASSERT_TRUE(RunEventsUntil([&] { return Form.CurrentPage() != TIntLibMakerForm::eSheet_Analyze; }));
    }
    void RunConversion(TIntLibMakerForm& Form) {
        Form.Edit_OutputDirPath->setText(FFolder + QStringLiteral("/out"));
        ASSERT_TRUE(Form.Wizard()->Button(wbNext)->isEnabled());
        Form.GoNext();
        ASSERT_TRUE(RunEventsUntil([&] {
            return Form.CurrentPage() == TIntLibMakerForm::eSheet_Finish || !Form.OutputError().isEmpty();
        }));
    }
    // The file's lines joined by "|" (the library's lines) as text.
    static std::string Lines(const QString& Path) {
        return QString::fromUtf8(testing_support::ReadFile(Path))
            .trimmed()
            .replace(u'\n', QStringLiteral(" // "))
            .toStdString();
    }
    static std::string Joined(const QStringList& List) {
        return List.join(QStringLiteral(" // ")).toStdString();
    }

    InterfacePtr<TMakerClient> FMaker{new TMakerClient};
    TLibraryClient FClient;
    InterfacePtr<TMakerWorkspace> FWorkspace{new TMakerWorkspace};
    testing_support::TLoadedShelvane FShelvane;
    QString FFolder;
};

QStringList PartsTables() {
    return {
        "CREATE TABLE Resistors ([Part Number] TEXT, [Library Ref] TEXT, [Library Path] TEXT, "
        "[Footprint Ref] TEXT, [Footprint Path] TEXT)",
        "INSERT INTO Resistors VALUES ('T1', 'RES', 'Parts.SchLib', 'X', 'One.PcbLib')",
        "INSERT INTO Resistors VALUES ('T2', 'RES', 'Parts.SchLib', 'X', 'Two.PcbLib')",
        "INSERT INTO Resistors VALUES ('T3', 'RES', 'Parts.SchLib', 'X', 'One.PcbLib')",
        "INSERT INTO Resistors VALUES ('T4', 'NOSUCH', 'Parts.SchLib', 'X', 'One.PcbLib')",
        "INSERT INTO Resistors VALUES ('T5', 'RES', 'Parts.SchLib', 'NOSUCH', 'One.PcbLib')",
        "CREATE TABLE Caps (A TEXT, B TEXT, [Library Ref] TEXT, [Library Path] TEXT, [Footprint Ref] TEXT, "
        "[Footprint Path] TEXT)",
        "INSERT INTO Caps VALUES ('A', 'B', 'CAP', 'Parts.SchLib', '0805', 'One.PcbLib')",
        "INSERT INTO Caps VALUES ('a', 'B', 'CAP', 'Parts.SchLib', '0805', 'One.PcbLib')",
        "CREATE TABLE Empty ([Part Number] TEXT, [Library Ref] TEXT, [Library Path] TEXT, [Footprint Ref] "
        "TEXT, "
        "[Footprint Path] TEXT)"};
}

// With the editors removing nothing, every table keeps its first empty component.
bool IsDeleteCase(const char* Failure) {
    return QLatin1String(Failure) == QLatin1String("delete");
}

} // namespace

// Three tables, each a package in a folder of its own ("Resistors" taken already, so
// Resistors_1): the components named after their keys (two keys joined by ", ", keys that
// differ in letter case two components with unique names), footprints of one name from two
// libraries as X and X_1, a simulation model linked where the library manager finds it and
// added to the package; a record whose symbol is missing gives nothing, one whose footprint
// is missing keeps its model name. The editors' first items are removed, the libraries saved
// as the steps say, and each package compiled into an integrated library that python's
// zipfile reads with the package's sources; the library is installed for the run only.
TEST_F(IntLibMaker, EachTableBecomesACompiledPackage) {
    const QString library = DatabaseLibrary(
        PartsTables(), Table(1, QStringLiteral("Resistors"), QString(), {QStringLiteral("Part Number")}) +
                           Table(2, QStringLiteral("Caps"), QStringLiteral("[A] = '{A}' AND [B] = '{B}'"),
                                 {QStringLiteral("A"), QStringLiteral("B")}) +
                           Table(3, QStringLiteral("Empty"), QString(), {QStringLiteral("Part Number")}));
    const QString model = testing_support::WriteFile(FFolder + QStringLiteral("/models/res.ckt"), "model\n");
    FShelvane.SetLibraryData(QStringLiteral("datafile|3|%1/Resistors|RESMODEL|SIM||%2\n")
                                 .arg(library, model)
                                 .toUtf8()
                                 .constData());
    testing_support::WriteFile(FFolder + QStringLiteral("/out/resistors"), "taken");
    const QString out = FFolder + QStringLiteral("/out/");
    {
        TIntLibMakerForm form;
        ToOptions(form, library);
        ASSERT_EQ(form.CurrentPage(), TIntLibMakerForm::eSheet_Option);
        ASSERT_EQ(form.Grid_Table->topLevelItemCount(), 3);
        EXPECT_EQ(form.Grid_Table->topLevelItem(0)->text(0), QStringLiteral("Caps"));
        EXPECT_EQ(form.Grid_Table->topLevelItem(0)->text(1), QStringLiteral("True"));
        RunConversion(form);
        ASSERT_EQ(form.CurrentPage(), TIntLibMakerForm::eSheet_Finish) << form.OutputError().toStdString();
        EXPECT_EQ(
            Joined(form.Manager().Packages),
            Joined({out + QStringLiteral("Caps/Caps.LibPkg"), out + QStringLiteral("Empty/Empty.LibPkg"),
                    out + QStringLiteral("Resistors_1/Resistors.LibPkg")}));
        EXPECT_EQ(form.Progress_Output->value(), form.Progress_Output->maximum());
        EXPECT_EQ(form.Progress_Output->maximum(), 2 + (5 + 3) + (2 + 3) + 3);
    }
    EXPECT_EQ(Joined(FShelvane.InstallCalls()),
              Joined({QStringLiteral("Install ") + library, QStringLiteral("Uninstall ") + library}));

    const QString resistors = out + QStringLiteral("Resistors_1/Resistors.");
    EXPECT_EQ(Lines(resistors + QStringLiteral("SchLib")),
              "Name=T1|Model=SIM:RESMODEL|Model=PCBLIB:X|Value=?|Part Number=T1 // "
              "Name=T2|Model=SIM:RESMODEL|Model=PCBLIB:X_1|Value=?|Part Number=T2 // "
              "Name=T3|Model=SIM:RESMODEL|Model=PCBLIB:X|Value=?|Part Number=T3 // "
              "Name=T5|Model=SIM:RESMODEL|Model=PCBLIB:NOSUCH|Value=?|Part Number=T5");
    EXPECT_EQ(Lines(resistors + QStringLiteral("PcbLib")), "Name=X // Name=X_1");
    EXPECT_EQ(Lines(out + QStringLiteral("Caps/Caps.SchLib")),
              "Name=a, B|Model=PCBLIB:0805|A=a|B=B // Name=A, B_1|Model=PCBLIB:0805|A=A|B=B");
    EXPECT_EQ(Lines(out + QStringLiteral("Empty/Empty.SchLib")), "");
    EXPECT_EQ(Lines(out + QStringLiteral("Empty/Empty.PcbLib")), "");

    TPackageProject* package = FWorkspace->Package(QStringLiteral("Resistors"));
    ASSERT_TRUE(package);
    EXPECT_EQ(Joined(package->DocumentPaths()),
              Joined({resistors + QStringLiteral("SchLib"), resistors + QStringLiteral("PcbLib"), model}));
    EXPECT_EQ(package->OutputPath, out + QStringLiteral("Resistors_1/."));
    EXPECT_EQ(package->Compiles, 1);
    const QStringList removals = {
        QStringLiteral("SCH:DeleteComponentFromLibrary Name=Component_1|NoDialog=True"),
        QStringLiteral("PCB:DeleteComponentFromLibrary Footprint=PCBComponent_1")};
    EXPECT_EQ(Joined(FMaker->Processes), Joined(removals + removals + removals));
    EXPECT_TRUE(FMaker->Closed.contains(library)) << "the library the maker opened is closed with the wizard";

    const auto entries = testing_support::ZipEntriesByPython(out + QStringLiteral("Caps/Caps.IntLib"));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries.at(QStringLiteral("Caps.SchLib")),
              testing_support::ReadFile(out + QStringLiteral("Caps/Caps.SchLib")));
    EXPECT_EQ(entries.at(QStringLiteral("Caps.PcbLib")),
              testing_support::ReadFile(out + QStringLiteral("Caps/Caps.PcbLib")));
}

// A table whose package does not compile, whose schematic library is not saved, or whose
// PCB library keeps the editor's first footprint stays on the output page with its reason;
// the other tables are converted. Back, then a cleared "Convert" cell: Next waits for a table.
TEST_F(IntLibMaker, AFailedTableStaysOnTheOutputPage) {
    const QString library = DatabaseLibrary(
        PartsTables(), Table(1, QStringLiteral("Resistors"), QString(), {QStringLiteral("Part Number")}) +
                           Table(2, QStringLiteral("Empty"), QString(), {QStringLiteral("Part Number")}));
    const QString resistors = QStringLiteral("/Resistors/Resistors.");
    struct TCase {
        const char* Failure;
        std::function<void()> Prepare;
        QString Message;
    };
    const std::vector<TCase> cases = {
        {"compile", [&] { FWorkspace->FailingCompile = {QStringLiteral("Resistors")}; },
         QStringLiteral("The library package '%1LibPkg' compiled into no integrated library.")},
        {"save", [&] { FMaker->RefusedSaves = {QStringLiteral("Resistors.SchLib")}; },
         QStringLiteral("The schematic library '%1SchLib' could not be saved.")},
        {"delete", [&] { FMaker->IgnoreDeletes = true; },
         QStringLiteral("The empty component 'Component_1' could not be removed from '%1SchLib'.")},
    };
    for (const TCase& failure : cases) {
        const QString out = testing_support::MakeTempDir(QStringLiteral("out"));
        FWorkspace->FailingCompile.clear();
        FWorkspace->Projects.clear();
        FMaker->RefusedSaves.clear();
        FMaker->IgnoreDeletes = false;
        failure.Prepare();
        TIntLibMakerForm form;
        ToOptions(form, library);
        form.Edit_OutputDirPath->setText(out);
        form.GoNext();
        ASSERT_TRUE(RunEventsUntil([&] {
            return !form.OutputError().isEmpty() || form.CurrentPage() == TIntLibMakerForm::eSheet_Finish;
        }));
        EXPECT_EQ(form.CurrentPage(), TIntLibMakerForm::eSheet_Output) << failure.Failure;
        const QString message = failure.Message.arg(out + resistors);
        // Each failed table has its line; with the editors removing nothing every table fails.
        EXPECT_TRUE(form.OutputError().split(u'\n').contains(QStringLiteral("Table Resistors: ") + message))
            << form.OutputError().toStdString();
        EXPECT_EQ(form.OutputError().count(u'\n'), IsDeleteCase(failure.Failure) ? 2 : 0) << failure.Failure;
        EXPECT_EQ(form.Label_OutputError->text(), form.OutputError());
        EXPECT_EQ(QFileInfo::exists(out + QStringLiteral("/Empty/Empty.IntLib")),
                  !IsDeleteCase(failure.Failure))
            << failure.Failure;
        EXPECT_TRUE(form.Wizard()->Button(wbBack)->isEnabled());
        EXPECT_FALSE(form.Wizard()->Button(wbNext)->isEnabled());
        EXPECT_FALSE(form.Wizard()->Button(wbFinish)->isEnabled());
        if (&failure != &cases.front()) continue;

        form.GoBack();
        ASSERT_EQ(form.CurrentPage(), TIntLibMakerForm::eSheet_Option);
        EXPECT_TRUE(form.Wizard()->Button(wbNext)->isEnabled());
        for (int i = 0; i < form.Grid_Table->topLevelItemCount(); ++i)
            form.Grid_Table->topLevelItem(i)->setCheckState(1, Qt::Unchecked);
        EXPECT_EQ(form.Grid_Table->topLevelItem(0)->text(1), QStringLiteral("False"));
        EXPECT_FALSE(form.Wizard()->Button(wbNext)->isEnabled());
        form.Grid_Table->topLevelItem(1)->setCheckState(1, Qt::Checked);
        EXPECT_TRUE(form.Wizard()->Button(wbNext)->isEnabled());
        form.show();
        SaveScreenshot(form, QStringLiteral("intlib-maker-cells-cleared"));
    }
}

// A file of another kind, and a database library without tables: "No Tables Found" after the
// analysis, and the library page again.
TEST_F(IntLibMaker, NoTablesGoesBackToTheLibraryPage) {
    const QString other = WriteLibrary(FFolder + QStringLiteral("/Other.SchLib"), {QStringLiteral("Name=R")});
    const QString empty = DatabaseLibrary({"CREATE TABLE Unused (A TEXT)", "DROP TABLE Unused"}, QString());
    for (const QString& path : {other, empty}) {
        TIntLibMakerForm form;
        testing_support::DialogAnswers ok(mrOk);
        ToOptions(form, path);
        EXPECT_EQ(form.CurrentPage(), TIntLibMakerForm::eSheet_Library) << path.toStdString();
        ASSERT_EQ(ok.Asked.size(), 1u);
        EXPECT_EQ(ok.Asked[0].Msg, QStringLiteral("No Tables Found"));
        EXPECT_EQ(ok.Asked[0].Caption, QStringLiteral("Offline Integrated Library Maker"));
        EXPECT_TRUE(form.Manager().Libraries.empty() || form.Manager().TableCount() == 0);
    }
}

// "Context=Document": the library is the document of the current view; another context
// leaves the field alone.
TEST_F(IntLibMaker, TheDocumentContextNamesTheCurrentViewsLibrary) {
    const QString library = DatabaseLibrary(
        PartsTables(), Table(1, QStringLiteral("Empty"), QString(), {QStringLiteral("Part Number")}));
    const InterfacePtr<IServerDocument> document =
        FMaker->OpenDocument(QStringLiteral("DATABASELIB"), library);
    FMaker->CurrentView = InterfacePtr<IServerDocumentView>(new TLibraryView(document.Get()));
    TIntLibMakerForm form;
    form.TakeContext(QStringLiteral("Context=Project"));
    EXPECT_EQ(form.Edit_Library->text(), QString());
    form.TakeContext(QStringLiteral("Context=Document"));
    EXPECT_EQ(form.Edit_Library->text(), library);
    FMaker->CurrentView = nullptr;
}
