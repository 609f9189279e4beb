// The integrated-library binders with the module absent and loaded (the stand-in module),
// the sheet-file-name routines that use them and the client's document kinds, and the
// model and report records.
#include <gtest/gtest.h>

#include "platform/Modules.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/schematic/Rt_SchematicSheets.h"
#include "rtl/schematic/RT_Shelvane.h"
#include "rtl/schematic/Rt_VarnoxLibrary.h"
#include "testing/fakes/editors/FakeEditorServers.h"
#include "testing/FakeShelvaneModule.h"
#include "testing/FakeWorkspace.h"
#include "testing/TestSupport.h"

using namespace sch;
using namespace fake_editors;

namespace {

// One record per line, with fields split by "|" and the record's kind first. The component line
// links a library and a component to the library's path, a model name and the model's data file.
// The last item line ends in an empty field, which stands for a revision that has no device sheet.
const char* const cLibraryData =
    "component|Boards.IntLib|FPGA_BGA256|/lib/Boards.IntLib|BGA256|/lib/BGA.PcbLib\n"
    "sheet|Power.SchDoc|/lib/sheets/Power.SchDoc\n"
    "item|2|Boards|CPU-1|/lib/sheets/Cpu.SchDoc\n"
    "item|2|Boards|RES-1|\n";

} // namespace

// The stand-in module loaded for one test with the data given, unloaded after it.
class WithShelvane : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp keeps the test body from running, so no test goes on without the
    // module. The data can only be handed over once the module is loaded.
    void SetUp() override {
        ASSERT_TRUE(FShelvane.Loaded());
        FShelvane.SetLibraryData(cLibraryData);
    }
    // As a member it lives longer than the locals of the test body, so manager references taken
    // there are released before the module is unloaded.
    testing_support::TLoadedShelvane FShelvane;
};

namespace {

// A client whose document kinds know schematic sheets and libraries.
InterfacePtr<TFakeEditorClient> ClientWithKinds() {
    // Two tables that work in opposite directions: the first gives the kind for an extension, the
    // second the extension for a kind. "SCH" is an extension of kind OLDSCH and also the name of
    // the kind whose extension is SchDoc, so an old .sch file does not count as a current sheet.
    InterfacePtr<TFakeEditorClient> client(new TFakeEditorClient);
    client->DocumentKinds = {{QStringLiteral("SCHDOC"), QStringLiteral("SCH")},
                             {QStringLiteral("SCH"), QStringLiteral("OLDSCH")},
                             {QStringLiteral("SCHLIB"), QStringLiteral("SCHLIB")},
                             {QStringLiteral("LIB"), QStringLiteral("SCHLIB")}};
    client->DefaultExtensions = {{QStringLiteral("SCH"), QStringLiteral("SchDoc")},
                                 {QStringLiteral("SCHLIB"), QStringLiteral("SchLib")}};
    return client;
}

} // namespace

TEST(ShelvaneBinders, NilWithoutTheModuleAndNothingLoaded) {
    // A precondition, not a result: had the module been left loaded in this process, the null
    // checks below would say nothing, so the test stops here.
    ASSERT_EQ(GetModuleHandle(QStringLiteral("Shelvane.so")), nullptr);
    EXPECT_FALSE(ModelTypeManager());
    EXPECT_FALSE(ShelvaneManager());
    EXPECT_FALSE(DeviceSheetManager());
    EXPECT_FALSE(VarnoxLibraryManager());
    EXPECT_EQ(GetModuleHandle(QStringLiteral("Shelvane.so")), nullptr) << "a binder never loads the module";

    // Without a manager the two routines differ: the sheet name comes back unchanged, while the
    // design item lookup gives an empty text.
    EXPECT_EQ(ConvertSheetFileNameToFullPath_DeviceSheet(QStringLiteral("Power.SchDoc")),
              QStringLiteral("Power.SchDoc"));
    EXPECT_EQ(GetDeviceSheetFullPath_DesignItem(QStringLiteral("CPU-1"), QStringLiteral("Boards"),
                                                eLibIdentifierKind_NameWithType),
              QString());
}

TEST_F(WithShelvane, ManagersOnceLoaded) {
    const InterfacePtr<IModelTypeManager> types = ModelTypeManager();
    ASSERT_TRUE(types);
    const InterfacePtr<IModelType> footprints = types->ModelTypeFromName(QStringLiteral("PCBLIB"));
    ASSERT_TRUE(footprints);
    EXPECT_TRUE(footprints->Editor());
    // An unknown name gives a null model type and no exception.
    EXPECT_FALSE(types->ModelTypeFromName(QStringLiteral("SIM")));

    const InterfacePtr<IShelvaneManager> libraries = ShelvaneManager();
    ASSERT_TRUE(libraries);
    // Filled by GetComponentLocation and then passed on to the next two calls. The chain runs from
    // /lib/Boards.IntLib to the model BGA256 and from there to /lib/BGA.PcbLib, so a wrong path
    // here would break the later answers too.
    QString foundIn;
    EXPECT_EQ(libraries->GetComponentLocation(QStringLiteral("Boards.IntLib"), QStringLiteral("FPGA_BGA256"),
                                              foundIn),
              QStringLiteral("Boards.IntLib"));
    EXPECT_EQ(foundIn, QStringLiteral("/lib/Boards.IntLib"));
    const QString model =
        libraries->ModelName(QStringLiteral("FPGA_BGA256"), foundIn, QStringLiteral("PCBLIB"), 0);
    EXPECT_EQ(model, QStringLiteral("BGA256"));
    EXPECT_EQ(libraries->GetComponentDatafileLocation(0, model, QStringLiteral("PCBLIB"),
                                                      QStringLiteral("FPGA_BGA256"), foundIn),
              QStringLiteral("/lib/BGA.PcbLib"));
    libraries->InstallLibrary(QStringLiteral("/lib/Extra.SchLib"));
    // The count was zero before. The library named in the test data does not count as installed.
    EXPECT_EQ(libraries->InstalledLibraryCount(), 1);

    // The name is matched whatever its case, and the result has the spelling of the library data,
    // not that of the caller.
    EXPECT_EQ(ConvertSheetFileNameToFullPath_DeviceSheet(QStringLiteral("power.schdoc")),
              QStringLiteral("/lib/sheets/Power.SchDoc"));
    // Once a manager exists its answer is passed on even when empty. The name itself comes back
    // only when there is no manager to ask.
    EXPECT_EQ(ConvertSheetFileNameToFullPath_DeviceSheet(QStringLiteral("Unknown.SchDoc")), QString())
        << "whatever the manager answers";
    EXPECT_EQ(GetDeviceSheetFullPath_DesignItem(QStringLiteral("CPU-1"), QStringLiteral("Boards"),
                                                eLibIdentifierKind_NameWithType),
              QStringLiteral("/lib/sheets/Cpu.SchDoc"));
    EXPECT_EQ(GetDeviceSheetFullPath_DesignItem(QStringLiteral("RES-1"), QStringLiteral("Boards"),
                                                eLibIdentifierKind_NameWithType),
              QString())
        << "a revision without a device sheet";
    // The same item and library as in the successful call above. Only the identifier kind differs,
    // and that alone leaves the revision unfound.
    EXPECT_EQ(GetDeviceSheetFullPath_DesignItem(QStringLiteral("CPU-1"), QStringLiteral("Boards"),
                                                eLibIdentifierKind_FullPath),
              QString())
        << "no revision for those identifiers";
}

TEST_F(WithShelvane, AFailingExportGivesNil) {
    // Replaces the data from SetUp. The module stays loaded but its exports now fail, and each
    // binder turns that into null, the same answer as for an absent module.
    FShelvane.SetLibraryData("fail|1\n");
    EXPECT_FALSE(ModelTypeManager());
    EXPECT_FALSE(ShelvaneManager());
    EXPECT_FALSE(DeviceSheetManager());
    EXPECT_FALSE(VarnoxLibraryManager());
    // With no manager to be had, the sheet name comes back unchanged, just as when the module is
    // not loaded.
    EXPECT_EQ(ConvertSheetFileNameToFullPath_DeviceSheet(QStringLiteral("Power.SchDoc")),
              QStringLiteral("Power.SchDoc"));
}

TEST(SheetFileNames, ConversionToTheCurrentNaming) {
    InterfacePtr<TFakeEditorClient> client = ClientWithKinds();
    // The conversion takes its kinds and default extensions from the current client, so the client
    // has to be set before the first case runs.
    SetClient(client.Get());
    struct Case {
        const char* Name;
        const char* Kind;
        const char* Result;
    };
    // For an old sheet the extension moves into the base name: Power.sch becomes Power_sch and
    // then gets .SchDoc. An old library only swaps its extension, so Parts.lib becomes
    // Parts.SchLib. A name that already has the current extension, in any case, stays exactly as
    // written, as does one with a semicolon. A missing extension is added.
    const Case cases[] = {
        {"/old/Power.sch", "SCH", "/old/Power_sch.SchDoc"},
        {"Power.sch", "SCH", "Power_sch.SchDoc"},
        {"/d/Top.SchDoc", "SCH", "/d/Top.SchDoc"},
        {"/d/Top.schdoc", "sch", "/d/Top.schdoc"},
        {"/d/a;b.sch", "SCH", "/d/a;b.sch"},
        {"/d/Parts.lib", "SCHLIB", "/d/Parts.SchLib"},
        {"/d/Parts.SchLib", "SCHLIB", "/d/Parts.SchLib"},
        {"/d/Parts.SCHLIB", "SCHLIB", "/d/Parts.SCHLIB"},
        {"/d/NoExtension", "SCH", "/d/NoExtension.SchDoc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConvertFileName_OldbaseToJKW2004(QString::fromLatin1(c.Name), QString::fromLatin1(c.Kind)),
                  QString::fromLatin1(c.Result))
            << c.Name;
    // The client is shared by the whole process, so it is taken away again before the local
    // reference goes out of scope.
    SetClient(nullptr);
}

TEST(SheetFileNames, ResolvedAgainstTheProject) {
    InterfacePtr<TFakeEditorClient> client = ClientWithKinds();
    SetClient(client.Get());
    InterfacePtr<testing_support::TFakeProject> project(
        new testing_support::TFakeProject(QStringLiteral("/p/b.PrjFpg")));
    project->DM_AddSourceDocument(QStringLiteral("/p/Top.SchDoc"));
    project->DM_AddSourceDocument(QStringLiteral("/p/Power_sch.SchDoc"));

    // Without a project there are no documents to compare with, so the name is returned and no
    // conversion is tried.
    EXPECT_EQ(GetResolvedSheetFileName(QStringLiteral("Power.sch"), nullptr), QStringLiteral("Power.sch"));
    EXPECT_EQ(GetResolvedSheetFileName(QStringLiteral("a;Power.sch"), project.Get()),
              QStringLiteral("a;Power.sch"));
    // The project holds Top.SchDoc, but the result keeps the caller's lower case spelling.
    EXPECT_EQ(GetResolvedSheetFileName(QStringLiteral("top.schdoc"), project.Get()),
              QStringLiteral("top.schdoc"))
        << "matching only in case resolves to itself";
    // Power.sch is not among the documents, but its converted name Power_sch.SchDoc is. The result
    // is that bare name, without the /p/ folder of the project's document.
    EXPECT_EQ(GetResolvedSheetFileName(QStringLiteral("Power.sch"), project.Get()),
              QStringLiteral("Power_sch.SchDoc"));
    EXPECT_EQ(GetResolvedSheetFileName(QStringLiteral("Clock.sch"), project.Get()),
              QStringLiteral("Clock.sch"))
        << "the converted name is not among the documents";
    // A project without documents can confirm no converted name, so the name given is kept.
    InterfacePtr<testing_support::TFakeProject> empty(
        new testing_support::TFakeProject(QStringLiteral("/p/e.PrjFpg")));
    EXPECT_EQ(GetResolvedSheetFileName(QStringLiteral("Power.sch"), empty.Get()),
              QStringLiteral("Power.sch"));
    SetClient(nullptr);
}

TEST(ShelvaneRecords, ModelDatafileAndServerModel) {
    InterfacePtr<IModelDatafile> file(new TModelDatafile(QStringLiteral("/lib/Models.PcbLib")));
    EXPECT_EQ(file->FullPath(), QStringLiteral("/lib/Models.PcbLib"));
    // Texts are kept whole: characters beyond any 8-bit code page are not replaced.
    const QString name = QStringLiteral("R\u00e9sistance \u96fb\u963b \U0001F50C");
    file->AddEntity(name);
    // An empty name is still an entry: it counts and takes index 1.
    file->AddEntity(QString());
    EXPECT_EQ(file->EntityCount(), 2);
    EXPECT_EQ(file->EntityName(0), name);
    // With two entries the valid indexes are 0 and 1, so 2 is the first one out of range. The
    // failed read leaves the count as it was.
    EXPECT_THROW(file->EntityName(2), ESafecallException) << "the range error is a failure status";
    EXPECT_EQ(file->EntityCount(), 2);

    InterfacePtr<IServerModel> model(new TServerModel(QStringLiteral("SOIC8"), true, false));
    EXPECT_STREQ(model->Name(), "SOIC8");
    EXPECT_TRUE(model->CheckSchPins());
    EXPECT_FALSE(model->CheckModelPins());
    char port[] = "VCC";
    model->AddPort(port);
    // A null port is accepted and takes a place in the list. It reads back below as an empty text,
    // not as null.
    model->AddPort(nullptr);
    EXPECT_EQ(model->PortCount(), 2);
    // The pointer is kept across the next AddPort on purpose. Storage that moves short texts when
    // it grows would leave it dangling, so ports need a store whose texts keep their address.
    const char* first = model->PortName(0);
    model->AddPort(port);
    EXPECT_STREQ(first, "VCC") << "a port's text stays valid while others are added";
    EXPECT_STREQ(model->PortName(1), "");
    EXPECT_THROW(model->PortName(-1), ESafecallException);
}

namespace {

// The smallest report that can be created. Its parameter value returns FileName(), which lets a
// test read the path held by the base class through the interface.
class TReport : public TLibraryReportInfo {
public:
    using TLibraryReportInfo::TLibraryReportInfo;
    int32_t GetParameterCount() override { return 1; }
    QString GetParameterName(int32_t) override { return QStringLiteral("Title"); }
    QString GetParameterValue(int32_t) override { return FileName(); }
    QString GetTitle() override { return QStringLiteral("Report"); }
    InterfacePtr<ILibObjectIterator> GetLibraryIterator() override { return nullptr; }
    int32_t GetComponentCount() override { return 0; }
    QString GetComponentList() override { return QString(); }
};

} // namespace

TEST(ShelvaneRecords, ReportInfoClosesOnlyWhatItOpened) {
    SetClient(nullptr);
    // The exception comes out of the constructor, so no report exists afterwards and none is left
    // to close anything.
    EXPECT_THROW(TReport(QStringLiteral("/lib/A.SchLib")), Exception) << "no client to open the library";

    InterfacePtr<TFakeEditorClient> client = ClientWithKinds();
    SetClient(client.Get());
    // Opened before any report exists, in the place of a document the user already has open.
    client->OpenDocument(QStringLiteral("SCHLIB"), QStringLiteral("/lib/Open.SchLib"));
    // Drops the record of that opening, so the list shows only what the reports open themselves.
    client->Opened.clear();
    {
        // Both reports live in this inner scope. Closing happens when they are released at its
        // end, so the list of closed documents is checked after it.
        InterfacePtr<ILibraryReportInfo> open(new TReport(QStringLiteral("/lib/Open.SchLib")));
        EXPECT_EQ(open->GetParameterValue(0), QStringLiteral("/lib/Open.SchLib"));
        InterfacePtr<ILibraryReportInfo> closed(new TReport(QStringLiteral("/lib/Closed.SchLib")));
        // Holds one entry although two reports exist: the first found its document already open
        // and did not open it again.
        EXPECT_EQ(client->Opened, QStringList{QStringLiteral("SCHLIB /lib/Closed.SchLib")});
        EXPECT_TRUE(static_cast<TReport*>(closed.Get())->Document());
        EXPECT_EQ(closed->GetTitle(), QStringLiteral("Report"));
    }
    // Only the document that a report opened itself is closed, so the path of the first report
    // must not appear here.
    EXPECT_EQ(client->Closed, QStringList{QStringLiteral("/lib/Closed.SchLib")});
    EXPECT_TRUE(client->GetDocumentByPath(QStringLiteral("/lib/Open.SchLib")))
        << "the user's document stays open";
    SetClient(nullptr);
}
