// The symbol generator through the in-process "SCH" server's library: the three layouts,
// the body's size from the measured pin texts, the objects of a component, replacing a
// component, the failures, the options of a parameter text and the stored lengths, and
// the worker of the GenerateSymbol process.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QTreeWidget>

#include "atlasdesk/adapters/BaseAdapter.h"
#include "atlasdesk/documents/DocumentHDL.h"
#include "atlasdesk/documents/HdlAnalyserBinding.h"
#include "atlasdesk/netlist/SymbolGenerator.h"
#include "atlasdesk/netlist/SymbolGeneratorAdapter.h"
#include "atlasdesk/netlist/SymbolGeneratorCommand.h"
#include "atlasdesk/projects/Project.h"
#include "platform/IniFiles.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/idl/WorkspaceInterfacesStubs.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/FakeSchLibrary.h"
#include "testing/FakeWorkspace.h"
#include "testing/TestSupport.h"

namespace sch {
// Sits in the types' own namespace because gtest's comparison templates find operators by
// argument-dependent lookup. Declared in the anonymous namespace below, it would not be found by
// EXPECT_EQ on two locations.
inline bool operator==(const TLocation& A, const TLocation& B) {
    return A.X == B.X && A.Y == B.Y;
}
// Found by gtest the same way, so a failed comparison prints "(1000000, -4000000)" instead of the
// raw bytes of the struct.
inline void PrintTo(const TLocation& L, std::ostream* Stream) {
    *Stream << '(' << L.X << ", " << L.Y << ')';
}
} // namespace sch

using namespace atlasdesk;
using namespace fake_editors;

namespace {

// Distance between neighbouring pins in an imperial library, so the third pin of a side lies at
// -2000000. A metric library has another pitch, and expectations built on this constant hold for
// imperial ones only.
constexpr int32_t cPitch = 1000000;
constexpr int32_t cPin = 1000000; // the imperial pin length

// One class serves as an entity and as a parameter. Both interfaces ask for DM_Name, which the
// single override answers for either; an entity simply leaves Value empty.
class TNamed : public TInterfacedObject<IVHDLEntityStub, IParameterStub> {
public:
    TNamed(QString AName, QString AValue = QString())
        : Name(std::move(AName))
        , Value(std::move(AValue)) {}
    QString DM_Name() override { return Name; }
    QString DM_Value() override { return Value; }
    QString Name, Value;
};

class TPortsDocument;

// A port of a model document, as the connectivity model hands it out.
class TPort : public TInterfacedObject<INetItemStub> {
public:
    // Keeps the owner as a bare pointer. A counted one would form a cycle, since the document
    // already holds counted references to its ports.
    TPort(TPortsDocument* AOwner, QString AName, TPinElectrical AElectrical)
        : Owner(AOwner)
        , Name(std::move(AName))
        , Electrical(AElectrical) {}
    bool DM_IsInferredObject() override { return Inferred; }
    // Nil when the port belongs to no entity, which the generator treats differently from an
    // entity of another name. Each call makes a new object, so entities can be compared by name
    // but not by address.
    InterfacePtr<IVHDLEntity> DM_VHDLEntity() override {
        return Entity.isEmpty() ? nullptr : InterfacePtr<IVHDLEntity>(new TNamed(Entity));
    }
    TPinElectrical DM_Electrical() override { return Electrical; }
    QString DM_Id() override { return Name; }
    int32_t DM_LocationX() override { return X; }
    int32_t DM_LocationY() override { return Y; }
    // Lends a bare pointer, nil when no object was set. The port's own SchObject reference keeps
    // the object alive, so the handle is good only as long as the port holds it.
    void* DM_SCHObjectHandle() override { return SchObject.Get(); }
    // Only declared here. Turning the owner into an IDocument pointer needs the complete
    // TPortsDocument, so the body follows that class.
    InterfacePtr<IDocument> DM_OwnerDocument() override;
    int32_t DM_ParameterCount() override { return int32_t(Parameters.size()); }
    // Uses at(), so an index outside 0 to count - 1 throws instead of reading past the list.
    InterfacePtr<IParameter> DM_Parameters(int32_t Index) override { return Parameters.at(size_t(Index)); }
    // Returns the port itself so that calls can be chained. The argument Name hides the member of
    // that name; the port keeps its own name.
    TPort& Parameter(const QString& Name, const QString& Value) {
        Parameters.push_back(InterfacePtr<IParameter>(new TNamed(Name, Value)));
        return *this;
    }
    TPortsDocument* Owner; // the document outlives its ports
    QString Name;
    TPinElectrical Electrical;
    int32_t X = 0, Y = 0;
    bool Inferred = false;
    QString Entity;
    InterfacePtr<IInterface> SchObject;
    std::vector<InterfacePtr<IParameter>> Parameters;
};

// A source document as the generator sees it, with its ports in the order they were added. Tests
// fill it through Port() and set Kind and Sheet directly, also between two generations, to switch
// the layout or take the sheet away.
class TPortsDocument : public TInterfacedObject<IDocumentStub> {
public:
    TPortsDocument(QString APath, QString AKind)
        : Path(std::move(APath))
        , Kind(std::move(AKind)) {}
    QString DM_FullPath() override { return Path; }
    QString DM_DocumentKind() override { return Kind; }
    int32_t DM_PortCount() override { return int32_t(Ports.size()); }
    InterfacePtr<INetItem> DM_Ports(int32_t Index) override { return Ports.at(size_t(Index)).Get(); }
    // Only counts the calls and reports success, as any nonzero LongBool is true. The count lets
    // tests tell the worker, which compiles its document, from GenerateComponent, which must not.
    LongBool DM_Compile() override {
        ++Compiles;
        return -1;
    }
    void* DM_SCHObjectHandle() override { return Sheet.Get(); }
    InterfacePtr<IProject> DM_Project() override { return nullptr; }
    // Adds an input unless told otherwise. The reference returned stays valid when more ports are
    // added, because the vector moves only the pointers and not the ports they hold.
    TPort& Port(const QString& Name, TPinElectrical Electrical = eElectricInput) {
        Ports.push_back(InterfacePtr<TPort>(new TPort(this, Name, Electrical)));
        return *Ports.back();
    }
    QString Path, Kind;
    std::vector<InterfacePtr<TPort>> Ports;
    // The schematic sheet behind the document. Left nil, PortSide has no wires to look at and puts
    // the port on the left.
    InterfacePtr<IInterface> Sheet;
    int Compiles = 0;
};

InterfacePtr<IDocument> TPort::DM_OwnerDocument() {
    return InterfacePtr<IDocument>(Owner);
}

// Shows a library document by making it the editor's current document.
class TLibraryClient : public TFakeEditorClient {
public:
    // The base class runs first, then the server's current document follows. A path that is not in
    // Libraries leaves Current untouched, which the failure test uses to keep a plain sheet
    // current while a library path is shown.
    void ShowDocument(const InterfacePtr<IServerDocument>& ADocument) override {
        TFakeEditorClient::ShowDocument(ADocument);
        const auto found = Libraries.find(ADocument->GetFileName());
        if (found != Libraries.end() && Sch) Sch->Current = found->second.Get();
    }
    // Keyed by the full path exactly as AddLibrary received it. These references own the
    // libraries, so the plain references handed to tests stay good while an entry stays in place.
    std::map<QString, InterfacePtr<TFakeSchLib>> Libraries;
    TFakeSchServer* Sch = nullptr;
    // One editor module holding every open document.
    int32_t GetCount() override { return 1; }
    // The same module for whatever index is asked, in line with a count of one.
    InterfacePtr<IServerModule> GetServerModule(int32_t) override { return FEditor.Get(); }

private:
    class TEditor : public TInterfacedObject<IServerModuleStub> {
    public:
        explicit TEditor(TLibraryClient& AClient)
            : FClient(AClient) {}
        // Reads the client's list at the time of the call, so documents added after the module was
        // made are found too.
        int32_t GetDocumentCount() override { return int32_t(FClient.Documents.size()); }
        InterfacePtr<IServerDocument> GetDocuments(int32_t Index) override {
            return FClient.Documents.at(size_t(Index)).Get();
        }

    private:
        TLibraryClient& FClient; // the client outlives its module
    };
    // Built while the client itself is still under construction. That works because TEditor's
    // constructor only stores the reference and does not use it.
    InterfacePtr<TEditor> FEditor{new TEditor(*this)};
};

// The value of the first entry of that name in a "Name=Value|..." text; false when absent.
bool GetState_ParameterFromString(const QString& Text, const QString& Name, QString& Value) {
    for (const QString& entry : Text.split(u'|')) {
        // Splits at the first equals sign, so a value may contain further ones. An entry without
        // the sign is skipped, and names are compared without regard to case or surrounding
        // spaces.
        const qsizetype equals = entry.indexOf(u'=');
        if (equals >= 0 && entry.left(equals).trimmed().compare(Name, Qt::CaseInsensitive) == 0) {
            Value = entry.mid(equals + 1).trimmed();
            return true;
        }
    }
    // Value keeps what it held before, so a caller must look at the result first. Looking for
    // "LibraryPath" in "Silent=Yes|ComponentName=BOARD" ends here.
    return false;
}

// "name orientation x,y" of each pin, in the order placed.
QStringList PinRows(const TFakeSchLibComponent& Component) {
    // Orientation counts quarter turns: a left pin has 2 and prints as 180, a right one 0, a top
    // one 90 and a bottom one 270. The first pin of an imperial symbol's left side therefore reads
    // "A 180 1000000,0".
    QStringList rows;
    for (const TFakeSchLibPin* pin : Component.ChildrenOfType<TFakeSchLibPin>())
        rows << QStringLiteral("%1 %2 %3,%4")
                    .arg(pin->Name)
                    .arg(int(pin->Orientation) * 90)
                    .arg(pin->Location.X)
                    .arg(pin->Location.Y);
    return rows;
}

// The text extent the generator measures for the widest of the names.
int32_t Extent(const QStringList& Names) {
    // Measures with the label font of the schematic library used in the tests, so the expectation
    // follows the fonts of the machine instead of holding fixed widths.
    const QFontMetrics metrics(FakeSchLabelFont());
    int32_t widest = 0;
    for (const QString& name : Names)
        widest = std::max(widest, int32_t(metrics.horizontalAdvance(name)) * cFakeSchUnitsPerPixel);
    // Adds 2000000 and cuts down to a multiple of 1000000 by integer division: a widest text of
    // 3400000 gives 5400000, then 5000000. No names, or only empty ones, give 0 without the
    // margin.
    return widest > 0 ? (2000000 + widest) / 1000000 * 1000000 : 0;
}

// Puts a workspace, a client and an "SCH" server into the global hooks for each test. A generation
// asks the workspace for a new library or has the client open one, the client's ShowDocument makes
// it the server's current document, and CurrentLibrary() then reads the outcome from there.
class SymbolGeneratorTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt_workspace_testing::SetWorkspaceOverride(Workspace);
        // Must be set before a document is shown. Without it ShowDocument skips the step that
        // makes a library current, and no component would be found afterwards.
        Client->Sch = Sch.Get();
        Client->Serve(QStringLiteral("SCH"), Sch.Get());
        // Maps the file extension to a document kind, so a path ending in ".SchLib" is opened as a
        // schematic library.
        Client->DocumentKinds[QStringLiteral("SCHLIB")] = QStringLiteral("SCHLIB");
        SetClient(Client.Get());
        Folder = testing_support::MakeTempDir();
        // Hands out SchLib1.SchLib, SchLib2.SchLib and so on, so a test can tell from the path
        // which generation made a library. Units are read at the time of the call, which lets a
        // test change them between two generations.
        Workspace->CreateNewDocument = [this](const QString& Kind) {
            const QString path = QDir(Folder).filePath(QStringLiteral("SchLib%1.SchLib").arg(++NewLibraries));
            AddLibrary(path, NewLibraryUnits, Kind);
            return path;
        };
        // Answers every message box without showing it and notes its text. The hook found here is
        // kept so that TearDown can put it back.
        FPreviousHook = SetDialogHook([this](TDialogRequest& Request) {
            Boxes << Request.Msg;
            return YesNoAnswer;
        });
    }
    void TearDown() override {
        // The hooks are global and capture this fixture or locals of the test body. They have to
        // go before the fixture's members are destroyed, or the next dialog would call into dead
        // objects.
        SetModalFormHook(nullptr);
        SetDialogHook(FPreviousHook);
        SetClient(nullptr);
        rt_workspace_testing::SetWorkspaceOverride(nullptr);
    }

    // An open library with its placeholder component, as a new library comes.
    TFakeSchLib& AddLibrary(const QString& Path, sch::TUnitSystem Units = sch::eImperial,
                            const QString& Kind = QStringLiteral("SCHLIB")) {
        // A library needs two entries: the server document, by which the client's editor module
        // lists it as open, and the library object that ShowDocument makes current.
        Client->Documents.push_back(InterfacePtr<TFakeServerDocument>(new TFakeServerDocument(Path, Kind)));
        // Refers to the slot in the map, so the assignment below fills it. Adding the same path
        // again would replace the library there and free the earlier one unless something else
        // holds it.
        auto& library = Client->Libraries[Path];
        library = InterfacePtr<TFakeSchLib>(new TFakeSchLib(Path, Units));
        // Gives the library the one component that a generation into a new library is expected to
        // remove, and that an existing library keeps.
        library->Components.push_back(
            InterfacePtr<ISch_Component>(new TFakeSchLibComponent(QStringLiteral("COMPONENT_1"))));
        return *library;
    }
    TPortsDocument& Document(const QString& Name, const QString& Kind) {
        auto* document = new TPortsDocument(QDir(Folder).filePath(Name), Kind);
        // The workspace's list takes the only counted reference, so the document lives until that
        // list is cleared. The path is only a name inside the test folder; no file is written.
        Workspace->Free().Documents.push_back(InterfacePtr<IDocument>(document));
        return *document;
    }
    // Nil when no document is current and also when the current one is a plain sheet, as the cast
    // fails for that.
    TFakeSchLib* CurrentLibrary() const { return dynamic_cast<TFakeSchLib*>(Sch->Current.Get()); }
    // Generates from the document into a new library; the component built, or nil.
    TFakeSchLibComponent* Generate(TSymbolGenerator& Generator, const TPortsDocument& Source) {
        // The generator finds its source by path among the workspace's documents. Options is the
        // caller's own object, so the path and a default name set here remain in it for later
        // runs.
        Generator.Options->DocumentPath = Source.Path;
        if (Generator.Options->ComponentName.isEmpty())
            Generator.Options->ComponentName = QStringLiteral("PART");
        // The returned library path is kept for tests that check it. The component is then looked
        // up in whatever library is current after the run, so a null result means that library has
        // none of this name.
        Result = Generator.GenerateComponent();
        TFakeSchLib* library = CurrentLibrary();
        return library ? library->Component(Generator.Options->ComponentName) : nullptr;
    }

    InterfacePtr<testing_support::TFakeWorkspace> Workspace{new testing_support::TFakeWorkspace};
    InterfacePtr<TLibraryClient> Client{new TLibraryClient};
    InterfacePtr<TFakeSchLibServer> Sch{new TFakeSchLibServer};
    QString Folder;
    QString Result;
    // Goes up once for each library the workspace callback makes. Tests compare it to show that a
    // generation opened an existing library or stopped before asking for one.
    int NewLibraries = 0;
    sch::TUnitSystem NewLibraryUnits = sch::eImperial;
    QStringList Boxes;
    // Read when a box appears, so a test can change the answer between two calls.
    int32_t YesNoAnswer = mrYes;
    TDialogHook FPreviousHook;
};

// Runs each row of the table through a full generation into a library of its own, then checks the
// pins in the order placed, the body's corners and the fixed properties of each pin.
TEST_F(SymbolGeneratorTest, InputOutputSortsNamesByValueAndPlacesEveryCollectedPort) {
    // An empty Entity means a port of no entity, and an empty Hidden adds no such parameter at
    // all, which is not the same as a parameter with an empty value.
    struct TPortRow {
        const char* Name;
        TPinElectrical Electrical;
        const char* Entity;
        const char* Hidden;
        bool Inferred;
    };
    struct TCase {
        const char* What;
        const char* Kind;
        const char* Entity;
        std::vector<TPortRow> Ports;
        QStringList Pins; // the left ones first, then the right ones (their x left out)
    };
    // A plain text sort would put D10 before D9; comparing digits by value gives D1, D9, D10. On
    // the right the order is by name as well: Q, OC, PWR, IO come out as IO, OC, PWR, Q. Port D
    // keeps its place although its hidden parameter says "Yes", because only "true", in any case,
    // counts as true.
    const TCase cases[] = {
        {"no ports", "SCH", "", {}, {}},
        {"digits compare by value",
         "SCH",
         "",
         {{"D1", eElectricInput, "", "", false},
          {"D10", eElectricInput, "", "", false},
          {"D9", eElectricInput, "", "", false}},
         {"D1 180 1000000,0", "D9 180 1000000,-1000000", "D10 180 1000000,-2000000"}},
        {"names equal but for case are both placed, in port order",
         "SCH",
         "",
         {{"clk", eElectricInput, "", "", false}, {"CLK", eElectricInput, "", "", false}},
         {"clk 180 1000000,0", "CLK 180 1000000,-1000000"}},
        {"every type but input goes right",
         "SCH",
         "",
         {{"Q", eElectricOutput, "", "", false},
          {"OC", eElectricOpenCollector, "", "", false},
          {"A", eElectricInput, "", "", false},
          {"PWR", eElectricPower, "", "", false},
          {"IO", eElectricIO, "", "", false}},
         {"A 180 1000000,0", "IO 0 0", "OC 0 -1000000", "PWR 0 -2000000", "Q 0 -3000000"}},
        {"ports of another entity, hidden or inferred are left out; ports of no entity stay",
         "VHDL",
         "alu",
         {{"A", eElectricInput, "alu", "", false},
          {"B", eElectricInput, "other", "", false},
          {"C", eElectricInput, "ALU", "true", false},
          {"D", eElectricInput, "alu", "Yes", false},
          {"E", eElectricInput, "alu", "", true},
          {"F", eElectricInput, "", "", false}},
         {"A 180 1000000,0", "D 180 1000000,-1000000", "F 180 1000000,-2000000"}},
        {"an empty entity leaves every entity's port out",
         "VERILOG",
         "",
         {{"A", eElectricInput, "top", "", false}, {"Y", eElectricOutput, "top", "", false}},
         {}},
    };
    // Gives every row its own document name. The documents of earlier rows remain in the
    // workspace, and with one shared path the generator could pick up the ports of another row.
    int n = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TPortsDocument& source = Document(QStringLiteral("doc%1.x").arg(++n), QLatin1String(c.Kind));
        QStringList left, right;
        for (const TPortRow& row : c.Ports) {
            TPort& port = source.Port(QLatin1String(row.Name), row.Electrical);
            port.Entity = QLatin1String(row.Entity);
            port.Inferred = row.Inferred;
            if (*row.Hidden)
                port.Parameter(QStringLiteral("SymbolGenerator_Hidden"), QLatin1String(row.Hidden));
        }
        TSymbolOptions options;
        options.Entity = QLatin1String(c.Entity);
        TSymbolGenerator generator(&options);
        TFakeSchLibComponent* component = Generate(generator, source);
        ASSERT_TRUE(component);
        QStringList rows = PinRows(*component);
        // The generator's own side lists supply the names for the expected width. The pin rows,
        // read from the finished component, are still compared with the table.
        for (const TSymbolPin* pin : generator.LeftPins)
            left << pin->Name;
        for (const TSymbolPin* pin : generator.RightPins)
            right << pin->Name;
        // The width depends on the installed font, so the table cannot hold the x of right pins.
        // With a width of 7000000, "Q 0 8000000,-3000000" is cut to "Q 0 -3000000". A pin at
        // another x finds nothing to cut and fails the comparison, so the edge is checked as well.
        const int32_t width = Extent(left) + Extent(right);
        // Right pins sit on the body's right edge.
        for (QString& row : rows)
            if (row.contains(QStringLiteral(" 0 ")))
                row.replace(QStringLiteral(" %1,").arg(cPin + width), QStringLiteral(" "));
        EXPECT_EQ(rows, c.Pins);
        const auto rectangles = component->ChildrenOfType<TFakeSchLibRectangle>();
        ASSERT_EQ(rectangles.size(), 1u);
        // Counts the gaps between the pins of the fuller side. Four right pins give 3 gaps, so the
        // height is 3000000 + 2000000 and the body runs from 1000000 down to -4000000, one pitch
        // below the last pin.
        const int32_t height = std::max<int32_t>(left.size(), right.size()) - 1;
        // Without ports the gap count is -1 and is raised to 0; otherwise the body would come out
        // one pitch too short.
        const int32_t h = std::max(height, 0) * cPitch + 2000000;
        EXPECT_EQ(rectangles[0]->Location, (sch::TLocation{cPin, 1000000}));
        EXPECT_EQ(rectangles[0]->Corner, (sch::TLocation{cPin + width, 1000000 - h}))
            << "no ports: a body 0 wide and one height margin tall";
        for (const TFakeSchLibPin* pin : component->ChildrenOfType<TFakeSchLibPin>()) {
            // Ports have no pin numbers, so the name serves as designator too. It stays hidden, or
            // each pin would show its text twice.
            EXPECT_EQ(pin->Designator, pin->Name);
            EXPECT_TRUE(pin->ShowName);
            EXPECT_FALSE(pin->ShowDesignator);
            EXPECT_EQ(pin->Length, cPin);
            EXPECT_EQ(pin->OwnerPartId, 1);
        }
    }
}

// Uses one generator for three runs: measured sizes, given sizes and a metric library. This also
// shows that nothing of one run, neither pins nor units, carries over into the next.
TEST_F(SymbolGeneratorTest, TheBodyIsSizedFromTheMeasuredTextsOrTakesTheGivenSize) {
    TPortsDocument& source = Document(QStringLiteral("counter.vhd"), QStringLiteral("VHDL"));
    const QStringList inputs{QStringLiteral("CLK"), QStringLiteral("RESET"), QStringLiteral("ENABLE")};
    const QStringList outputs{QStringLiteral("Q0"), QStringLiteral("Q1"), QStringLiteral("Q2"),
                              QStringLiteral("Q3"), QStringLiteral("CARRY_OUT")};
    for (const QString& name : inputs)
        source.Port(name, eElectricInput);
    for (const QString& name : outputs)
        source.Port(name, eElectricOutput);
    TSymbolOptions options;
    TSymbolGenerator generator(&options);
    const TFakeSchLibComponent* component = Generate(generator, source);
    ASSERT_TRUE(component);
    // Each side is measured by itself with its own widest name, here RESET or ENABLE on the left
    // and CARRY_OUT on the right.
    EXPECT_EQ(generator.LeftTextWidth, Extent(inputs));
    EXPECT_EQ(generator.RightTextWidth, Extent(outputs));
    EXPECT_EQ(generator.TopTextHeight, 0);
    EXPECT_EQ(generator.BottomTextHeight, 0);
    EXPECT_EQ(generator.ComputeHeight(), 6000000) << "four pitches and the height margin";
    EXPECT_EQ(generator.ComputeWidth(), Extent(inputs) + Extent(outputs))
        << "no margins for empty top and bottom";
    EXPECT_EQ(Extent({QStringLiteral("CLK")}) % 1000000, 0) << "rounded down to the text grid";
    EXPECT_EQ(CurrentLibrary()->Registered.size(), 0u) << "the measuring label is gone again";
    // The measuring label has to be registered before anything else and taken out again. The extra
    // parentheses keep the preprocessor from taking the comma in the braced list for a second
    // macro argument.
    EXPECT_TRUE(
        (CurrentLibrary()->Log.mid(0, 2) == QStringList{QStringLiteral("register %1").arg(sch::eLabel),
                                                        QStringLiteral("unregister %1").arg(sch::eLabel)}));

    // Given sizes are used as they are, with no rounding to the text grid and no regard to the
    // pins. The corner lies at x 1000000 + 12340000 = 13340000 and y 1000000 - 5670000 = -4670000.
    options.AutoWidth = false;
    options.AutoHeight = false;
    options.SymbolWidth = 12340000;
    options.SymbolHeight = 5670000;
    component = Generate(generator, source);
    ASSERT_TRUE(component);
    const auto rectangle = component->ChildrenOfType<TFakeSchLibRectangle>().at(0);
    EXPECT_EQ(rectangle->Corner, (sch::TLocation{cPin + 12340000, 1000000 - 5670000}));
    EXPECT_EQ(PinRows(*component).size(), 8u) << "a second generation starts without the first one's pins";
    EXPECT_EQ(generator.Pins.size(), 8u);

    // A metric library: its pitch, whatever the options were made with.
    NewLibraryUnits = sch::eMetric;
    component = Generate(generator, source);
    ASSERT_TRUE(component);
    // The second pin lies one pitch below the first, so its y is the pitch itself: 984252 down in
    // a metric library instead of 1000000.
    EXPECT_EQ(component->ChildrenOfType<TFakeSchLibPin>().at(1)->Location.Y, -984252);
    EXPECT_EQ(generator.UnitSystem, sch::eMetric);
}

// Calls PortSide directly, without a generation. For a port object the end that touches a wire
// decides and the electrical type has no say; without one only the electrical type is left to go
// by.
TEST_F(SymbolGeneratorTest, PortSidesFollowWhereTheWiresMeetTheSheetPorts) {
    TPortsDocument& source = Document(QStringLiteral("sheet.SchDoc"), QStringLiteral("SCH"));
    const InterfacePtr<TFakeSchAreaSheet> sheet(new TFakeSchAreaSheet);
    source.Sheet = InterfacePtr<IInterface>(static_cast<ISch_Document*>(sheet.Get()));
    struct TCase {
        const char* What;
        sch::TPortArrowStyle Style; // 0: not a port object
        bool WiredAtLocation, WiredAtFarEnd;
        TPinElectrical Electrical;
        uint8_t Side;
    };
    // A port's location is its left or lower end. Wired there, a horizontal port goes right and a
    // vertical one to the top; wired at the other end they go left and to the bottom. The output
    // wired at its far end goes left, and so does the output without a wire, which shows that the
    // type is ignored for port objects.
    const TCase cases[] = {
        {"horizontal, wired at its location", sch::ePortRight, true, false, eElectricInput, eSymbolSideRight},
        {"horizontal, wired at its far end", sch::ePortLeftRight, false, true, eElectricOutput,
         eSymbolSideLeft},
        {"vertical, wired at its location", sch::ePortTop, true, false, eElectricInput, eSymbolSideTop},
        {"vertical, wired at its far end", sch::ePortNoneVertical, false, true, eElectricInput,
         eSymbolSideBottom},
        {"wired at both ends: the location wins", sch::ePortBottom, true, true, eElectricInput,
         eSymbolSideTop},
        {"not wired", sch::ePortRight, false, false, eElectricOutput, eSymbolSideLeft},
        {"no port object, an input", sch::TPortArrowStyle(-1), false, false, eElectricInput, eSymbolSideLeft},
        {"no port object, an output", sch::TPortArrowStyle(-1), false, false, eElectricOutput,
         eSymbolSideRight},
    };
    int32_t y = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        // Moves each port 10000000 up. Wire ends of earlier rows stay on the sheet, and since a
        // port is only 3000000 long, none of them can touch the port of a later row.
        y += 10000000;
        TPort& port = source.Port(QStringLiteral("P"), c.Electrical);
        if (c.Style == sch::TPortArrowStyle(-1)) {
            // A net label is a schematic object but not a port, so it has no ends to test. The
            // cast through one named interface fixes which address is later handed out as an
            // untyped handle.
            port.SchObject = InterfacePtr<IInterface>(
                static_cast<ISch_BasicContainer*>(new TFakeSchGraphical(eFakeSchNetLabel, QString())));
        } else {
            auto* object = new TFakeSchPort(QStringLiteral("P"));
            object->Style = c.Style;
            object->Width = 3000000;
            object->Location = {1000000, y};
            port.SchObject = InterfacePtr<IInterface>(static_cast<ISch_BasicContainer*>(object));
            // The arrow styles are ordered with the horizontal ones first, so everything from
            // ePortNoneVertical on is vertical. A new style has to keep to that order for this
            // test to hold.
            const bool vertical = c.Style >= sch::ePortNoneVertical;
            if (c.WiredAtLocation) sheet->WireEnds.push_back({1000000, y});
            // The far end lies one Width from the location, to the right for a horizontal port and
            // upwards for a vertical one: from 1000000 to x 4000000, or from y to y + 3000000.
            if (c.WiredAtFarEnd)
                sheet->WireEnds.push_back(vertical ? sch::TLocation{1000000, y + 3000000}
                                                   : sch::TLocation{4000000, y});
        }
        EXPECT_EQ(PortSide(&port), c.Side);
    }
    // Without the owner's sheet every port goes left.
    source.Sheet = nullptr;
    // The first port was placed on the right while the sheet was there, so the left side found now
    // comes from the missing sheet alone.
    EXPECT_EQ(PortSide(source.Ports.front().Get()), eSymbolSideLeft);
}

// A sheet with ports on all four sides: two left ports at one height, top ports at three
// positions, a bottom port.
class SheetPorts : public SymbolGeneratorTest {
protected:
    // Builds the same sheet for both position layouts. The heights and distances are uneven on
    // purpose of the checks: even steps would hide whether a layout keeps only the order or also
    // the spacing.
    TPortsDocument& MakeSheet() {
        TPortsDocument& source = Document(QStringLiteral("cpu.SchDoc"), QStringLiteral("SCH"));
        source.Sheet = InterfacePtr<IInterface>(static_cast<ISch_Document*>(FSheet.Get()));
        // Adds a port, gives it a schematic object at the same place and lays one wire end on it.
        // AtLocation picks the end, and together with the style this decides the side PortSide
        // returns.
        const auto add = [&](const char* Name, TPinElectrical Electrical, sch::TPortArrowStyle Style,
                             int32_t X, int32_t Y, bool AtLocation) {
            TPort& port = source.Port(QLatin1String(Name), Electrical);
            port.X = X, port.Y = Y;
            auto* object = new TFakeSchPort(QLatin1String(Name));
            object->Style = Style, object->Width = 500000, object->Location = {X, Y};
            port.SchObject = InterfacePtr<IInterface>(static_cast<ISch_BasicContainer*>(object));
            const bool vertical = Style >= sch::ePortNoneVertical;
            FSheet->WireEnds.push_back(AtLocation ? sch::TLocation{X, Y}
                                       : vertical ? sch::TLocation{X, Y + 500000}
                                                  : sch::TLocation{X + 500000, Y});
            // The pointer stays valid while further ports are added, as each port is allocated by
            // itself, so a parameter can be attached right after the call.
            return &port;
        };
        // Horizontal and wired at the far end puts the L ports on the left, and at the location
        // R_OUT on the right. The T ports are vertical and wired at the location, hence on top; B6
        // at its far end goes to the bottom.
        add("L_LOW", eElectricInput, sch::ePortRight, 10000000, 3000000, false);
        // Has the same height as L_B, so the two can only be told apart by the order in which they
        // were added.
        add("L_A", eElectricInput, sch::ePortRight, 10000000, 5000000, false);
        add("L_B", eElectricInput, sch::ePortRight, 10000000, 5000000, false);
        add("R_OUT", eElectricOutput, sch::ePortRight, 30000000, 4000000, true)
            ->Parameter(QStringLiteral("SymbolGenerator_ActiveLow"), QStringLiteral("True"));
        add("T3", eElectricInput, sch::ePortTop, 3000000, 9000000, true)
            ->Parameter(QStringLiteral("SymbolGenerator_Clock"), QStringLiteral("TRUE"));
        add("T5", eElectricInput, sch::ePortTop, 5000000, 9000000, true);
        add("T7", eElectricInput, sch::ePortTop, 7000000, 9000000, true);
        add("B6", eElectricIO, sch::ePortBottom, 6000000, 1000000, false);
        return source;
    }
    InterfacePtr<TFakeSchAreaSheet> FSheet{new TFakeSchAreaSheet};
};

TEST_F(SheetPorts, RelativePositionKeepsTheSheetsOrderAndMirrorsTopAndBottom) {
    TPortsDocument& source = MakeSheet();
    TSymbolOptions options;
    // Written in lower case to show that the layout's name is matched without regard to case.
    options.SortKind = QStringLiteral("relativeposition");
    TSymbolGenerator generator(&options);
    const TFakeSchLibComponent* component = Generate(generator, source);
    ASSERT_TRUE(component);
    // Text extents depend on the font, so they are taken from the generator after the run; the
    // expected positions are then built on them.
    const int32_t l = generator.LeftTextWidth, t = generator.TopTextHeight, w = generator.ComputeWidth();
    const int32_t h = generator.ComputeHeight();
    // Three left pins need two pitches. The texts of the top and bottom pins stand inside the
    // body, so their heights are added, as is the usual margin of 2000000.
    EXPECT_EQ(h, 2 * cPitch + t + generator.BottomTextHeight + 2000000);
    EXPECT_EQ(w, 2 * cPitch + l + generator.RightTextWidth + 2 * 1000000)
        << "margins for top and bottom texts";
    const auto at = [](int32_t X, int32_t Y) { return QStringLiteral("%1,%2").arg(X).arg(Y); };
    // Left pins go from the highest on the sheet downwards, one pitch apart whatever the real gap
    // was. L_A and L_B share a height and keep their port order. On top, T3, T5, T7 from left to
    // right on the sheet become T7, T5, T3. An active-low name has a backslash after each
    // character.
    EXPECT_EQ(
        PinRows(*component),
        (QStringList{QStringLiteral("L_A 180 ") + at(cPin, 0), QStringLiteral("L_B 180 ") + at(cPin, -cPitch),
                     QStringLiteral("L_LOW 180 ") + at(cPin, -2 * cPitch),
                     QStringLiteral("R\\_\\O\\U\\T\\ 0 ") + at(cPin + w, 0),
                     QStringLiteral("T7 90 ") + at(cPin + l, t + 1000000),
                     QStringLiteral("T5 90 ") + at(cPin + l + cPitch, t + 1000000),
                     QStringLiteral("T3 90 ") + at(cPin + l + 2 * cPitch, t + 1000000),
                     QStringLiteral("B6 270 ") + at(cPin + l, t + 1000000 - h)}));
    const auto body = component->ChildrenOfType<TFakeSchLibRectangle>().at(0);
    EXPECT_EQ(body->Location.Y, t + 1000000) << "top pins stand on the body's top edge";
    EXPECT_EQ(body->Corner.Y, t + 1000000 - h) << "bottom pins on its bottom edge";
    const auto pins = component->ChildrenOfType<TFakeSchLibPin>();
    EXPECT_EQ(pins[3]->Designator, u"R_OUT"_qs) << "an active-low pin's designator has no backslashes";
    EXPECT_EQ(pins[6]->InnerEdge, sch::eClock) << "\"TRUE\" reads as true";
    EXPECT_EQ(pins[5]->InnerEdge, sch::eNoSymbol);
    EXPECT_EQ(pins[7]->Electrical, eElectricIO);
    EXPECT_EQ(source.Compiles, 0) << "GenerateComponent does not compile";

    QDir().mkpath(testing_support::ScreenshotsDir());
    const QImage image = PaintLibraryComponent(*component);
    // Only a lower bound, since the picture's size depends on the font. It catches an empty or
    // tiny image; the saved file is for looking at.
    EXPECT_GT(image.width(), 150);
    EXPECT_TRUE(image.save(testing_support::ScreenshotsDir() + u"/symbol-relative.png"_qs));

    // An HDL document takes the input/output layout whatever the options say.
    source.Kind = QStringLiteral("VHDL");
    // The same ports are now placed by type: the T ports are inputs and join the left side, while
    // B6 is bidirectional and joins R_OUT, which makes two on the right. The position layout's
    // name is still in the options.
    component = Generate(generator, source);
    ASSERT_TRUE(component);
    EXPECT_TRUE(generator.TopPins.empty());
    EXPECT_EQ(generator.RightPins.size(), 2u);
}

TEST_F(SheetPorts, ProportionalLayoutKeepsTheSheetsSpacing) {
    TPortsDocument& source = MakeSheet();
    TSymbolOptions options;
    options.SortKind = QStringLiteral("AbsoluteRelativePosition");
    TSymbolGenerator generator(&options);
    const TFakeSchLibComponent* component = Generate(generator, source);
    ASSERT_TRUE(component);
    // Reads the generator's own pin coordinates as "x,y", before texts and margins are added. An
    // unknown name gives an empty text, which matches none of the expectations.
    const auto y = [&](const char* Name) {
        for (const auto& pin : generator.Pins)
            if (pin->Name == QLatin1String(Name)) return QStringLiteral("%1,%2").arg(pin->X).arg(pin->Y);
        return QString();
    };
    // Side pins are shifted in y only and keep the sheet's x. L_A at 5000000 becomes 0, so L_LOW
    // at 3000000 becomes -2000000 and R_OUT at 4000000 becomes -1000000.
    EXPECT_EQ(y("L_A"), u"10000000,0"_qs) << "the topmost left or right pin at 0";
    EXPECT_EQ(y("L_LOW"), u"10000000,-2000000"_qs);
    EXPECT_EQ(y("R_OUT"), u"30000000,-1000000"_qs);
    // Top and bottom pins are shifted in x only and share one origin. T3 at 3000000 becomes 0,
    // which puts T7 at 7000000 - 3000000 = 4000000 and the bottom pin B6 at 3000000.
    EXPECT_EQ(y("T3"), u"0,9000000"_qs) << "the leftmost top or bottom pin at 0";
    EXPECT_EQ(y("T7"), u"4000000,9000000"_qs);
    EXPECT_EQ(y("B6"), u"3000000,1000000"_qs);
    const int32_t l = generator.LeftTextWidth, t = generator.TopTextHeight;
    // The real span replaces the count of pitches: 5000000 - 3000000 = 2000000 between the side
    // pins, and 7000000 - 3000000 = 4000000 for the width below.
    EXPECT_EQ(generator.ComputeHeight(), 2000000 + t + generator.BottomTextHeight + 2000000);
    EXPECT_EQ(generator.ComputeWidth(), 4000000 + l + generator.RightTextWidth + 2000000);
    QStringList tops;
    for (const QString& row : PinRows(*component))
        if (row.contains(QStringLiteral(" 90 "))) tops << row;
    // The order of placing is still T7 first, but here only the order is turned round. Each pin
    // keeps its place from the sheet, with T3 leftmost, whereas the relative layout also swaps the
    // positions.
    EXPECT_EQ(tops, (QStringList{QStringLiteral("T7 90 %1,%2").arg(cPin + l + 4000000).arg(t + 1000000),
                                 QStringLiteral("T5 90 %1,%2").arg(cPin + l + 2000000).arg(t + 1000000),
                                 QStringLiteral("T3 90 %1,%2").arg(cPin + l).arg(t + 1000000)}));
}

// Sets every drawing option at once and checks the objects of the component one kind at a time,
// then generates again with label and colours off to see them go.
TEST_F(SymbolGeneratorTest, CoreGraphicsColoursLabelAndHiddenParameters) {
    TPortsDocument& source = Document(QStringLiteral("uart.vhd"), QStringLiteral("VHDL"));
    source.Port(QStringLiteral("CLK"))
        .Parameter(QStringLiteral("SymbolGenerator_Clock"), QStringLiteral("True"));
    source.Port(QStringLiteral("RST"))
        .Parameter(QStringLiteral("SymbolGenerator_ActiveLow"), QStringLiteral("True"));
    source.Port(QStringLiteral("RXD"));
    source.Port(QStringLiteral("TXD"), eElectricOutput);
    source.Port(QStringLiteral("DATA[7..0]"), eElectricIO);
    TSymbolOptions options;
    options.CoreGraphics = true;
    options.UseColor = true;
    options.OuterRectColor = 0xC0FFC0;
    options.InnerRectColor = 0xFFE0C0;
    options.LabelColor = 0x800000;
    options.Label = QStringLiteral("UART core");
    options.LabelOffset = 500000;
    options.Description = QStringLiteral("A serial port");
    struct TType {
        const char* Type;
        int32_t Expected;
    };
    // String, Boolean and Integer are recognised in any case. Everything else ends up as Float, be
    // it the word itself, an empty type or an unknown one such as "Colour".
    const TType types[] = {{"STRING", sch::eParameterType_String},   {"string", sch::eParameterType_String},
                           {"Boolean", sch::eParameterType_Boolean}, {"integer", sch::eParameterType_Integer},
                           {"Float", sch::eParameterType_Float},     {"", sch::eParameterType_Float},
                           {"Colour", sch::eParameterType_Float}};
    // "P_STRING" and "P_string" differ only in case and are both expected in the component, so
    // parameters are not merged by name.
    for (const TType& type : types)
        options.AddParameter(QStringLiteral("P_") + QLatin1String(type.Type), QStringLiteral("v"),
                             QLatin1String(type.Type));
    TSymbolGenerator generator(&options);
    // Adding through the generator takes no type and gives a String parameter. It goes behind
    // those already in the options, which is why the checks below look for it at the end.
    generator.AddParameter(QStringLiteral("Vendor"), QStringLiteral("Acme"));
    const TFakeSchLibComponent* component = Generate(generator, source);
    ASSERT_TRUE(component);
    EXPECT_EQ(component->Description, u"A serial port"_qs);
    EXPECT_EQ(component->DesignatorObject->Text, u"U?"_qs);
    const auto rectangles = component->ChildrenOfType<TFakeSchLibRectangle>();
    ASSERT_EQ(rectangles.size(), 2u);
    // Both sizes are asked for after the run, as they rest on the pins and texts gathered by it.
    const int32_t w = generator.ComputeWidth(), h = generator.ComputeHeight();
    EXPECT_EQ(rectangles[0]->Location, (sch::TLocation{cPin, 1000000}));
    // The outer body is 1000000 taller than h, as it starts at 1000000 and ends at -h. With h =
    // 4000000 it reaches down to -4000000, and the inner one, running from 500000 to -2500000,
    // leaves a strip at the bottom for the label.
    EXPECT_EQ(rectangles[0]->Corner, (sch::TLocation{cPin + w, -h}));
    EXPECT_EQ(rectangles[0]->AreaColor, 0xC0FFC0u);
    EXPECT_EQ(rectangles[1]->Location, (sch::TLocation{cPin + 500000, 500000}));
    // The inner body is set in by 500000 at the left, right and top. At the bottom it stops
    // 1500000 above the outer edge.
    EXPECT_EQ(rectangles[1]->Corner, (sch::TLocation{cPin + w - 500000, 1500000 - h}));
    EXPECT_EQ(rectangles[1]->AreaColor, 0xFFE0C0u);
    const auto labels = component->ChildrenOfType<TFakeSchLibLabel>();
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->Text, u"UART core"_qs);
    // The label's y is 300000 above the outer body's lower edge, which puts it inside the strip
    // below the inner body.
    EXPECT_EQ(labels[0]->Location, (sch::TLocation{cPin + 500000, 300000 - h}));
    EXPECT_EQ(labels[0]->Color, 0x800000u);
    const auto parameters = component->ChildrenOfType<TFakeSchParameter>();
    ASSERT_EQ(parameters.size(), std::size(types) + 1);
    // The parameters come out in the order they were added, so the index into the table also finds
    // the matching one in the component.
    for (size_t i = 0; i < std::size(types); ++i) {
        EXPECT_EQ(parameters[i]->ParamType, types[i].Expected) << types[i].Type;
        EXPECT_TRUE(parameters[i]->Hidden);
        EXPECT_FALSE(parameters[i]->ShowName);
    }
    EXPECT_EQ(parameters.back()->Name, u"Vendor"_qs);
    EXPECT_EQ(parameters.back()->Text, u"Acme"_qs);
    EXPECT_EQ(parameters.back()->ParamType, sch::eParameterType_String);
    QDir().mkpath(testing_support::ScreenshotsDir());
    EXPECT_TRUE(PaintLibraryComponent(*component)
                    .save(testing_support::ScreenshotsDir() + u"/symbol-coregraphics.png"_qs));

    // Without a label text no label; without UseColor no colours.
    options.Label.clear();
    options.UseColor = false;
    options.ComponentName = QStringLiteral("PLAIN");
    component = Generate(generator, source);
    ASSERT_TRUE(component);
    EXPECT_TRUE(component->ChildrenOfType<TFakeSchLibLabel>().empty());
    EXPECT_EQ(component->ChildrenOfType<TFakeSchLibRectangle>().at(0)->AreaColor, 0u);
}

// Three runs with one generator: into an existing library, into a new one because the file is
// missing, and into a new one under the placeholder's own name. The third must not delete what it
// has just built.
TEST_F(SymbolGeneratorTest, TheComponentReplacesItsNamesakeAndANewLibrarysPlaceholder) {
    TPortsDocument& source = Document(QStringLiteral("alu.v"), QStringLiteral("VERILOG"));
    source.Port(QStringLiteral("A"));
    source.Port(QStringLiteral("Y"), eElectricOutput);

    // An existing library file: opened, its component of that name replaced.
    const QString path = QDir(Folder).filePath(QStringLiteral("Parts.SchLib"));
    QFile file(path);
    // The file has to exist on disk, for a path without a file makes the generator ask for a new
    // library instead. Its content does not matter here, as the client supplies the library
    // object.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    TFakeSchLib& library = AddLibrary(path);
    // Named "alu" while the option says "ALU", so the replacement shows that component names are
    // matched without regard to case.
    library.Components.push_back(
        InterfacePtr<ISch_Component>(new TFakeSchLibComponent(QStringLiteral("alu"))));
    // Taken before the run, because the component is destroyed during it and can no longer be
    // asked for its address.
    const uintptr_t oldAddress = library.Components.back()->I_ObjectAddress();
    TSymbolOptions options;
    options.LibraryPath = path;
    options.ComponentName = QStringLiteral("ALU");
    TSymbolGenerator generator(&options);
    TFakeSchLibComponent* built = Generate(generator, source);
    ASSERT_TRUE(built);
    EXPECT_EQ(Result, path);
    EXPECT_EQ(Client->Opened, QStringList{u"SCHLIB "_qs + path});
    EXPECT_EQ(NewLibraries, 0);
    ASSERT_EQ(library.Components.size(), 2u) << "the placeholder of an existing library stays";
    EXPECT_EQ(library.Current.Get(), static_cast<ISch_Component*>(built));
    EXPECT_EQ(Sch->Destroyed.back(), oldAddress);
    // One message announces the component added and the next the one removed, both sent in the
    // library's name. The order matters to the checks below: the new address first, then the old.
    ASSERT_EQ(Sch->Robot->Sent.size(), 2u);
    for (const auto& message : Sch->Robot->Sent) {
        EXPECT_EQ(message.Source, library.I_ObjectAddress());
        EXPECT_EQ(message.Destination, 0u);
        EXPECT_EQ(message.Id, 1);
    }
    EXPECT_EQ(Sch->Robot->Sent[0].Data, built->I_ObjectAddress());
    EXPECT_EQ(Sch->Robot->Sent[1].Data, oldAddress);

    // A missing file makes a new library, whose placeholder goes...
    Sch->Robot->Sent.clear();
    options.LibraryPath = QDir(Folder).filePath(QStringLiteral("Missing.SchLib"));
    built = Generate(generator, source);
    ASSERT_TRUE(built);
    EXPECT_EQ(Result, QDir(Folder).filePath(QStringLiteral("SchLib1.SchLib")));
    EXPECT_EQ(CurrentLibrary()->Components.size(), 1u);
    // Again two messages, this time for the new component and the placeholder, after which the
    // library holds the built one alone.
    EXPECT_EQ(Sch->Robot->Sent.size(), 2u);
    // ...unless it is the component built: "COMPONENT_1" in any case replaces it and stays.
    options.ComponentName = QStringLiteral("component_1");
    built = Generate(generator, source);
    ASSERT_TRUE(built);
    ASSERT_EQ(CurrentLibrary()->Components.size(), 1u);
    EXPECT_EQ(CurrentLibrary()->Components[0].Get(), static_cast<ISch_Component*>(built));
    EXPECT_EQ(built->ChildrenOfType<TFakeSchLibPin>().size(), 2u);
}

// Goes through the points at which a generation can stop, from the missing source to refused
// objects, and checks after each what was left untouched.
TEST_F(SymbolGeneratorTest, FailuresLeaveTheLibraryAsItWas) {
    TPortsDocument& source = Document(QStringLiteral("mux.vhd"), QStringLiteral("VHDL"));
    source.Port(QStringLiteral("S"));
    TSymbolOptions options;
    options.ComponentName = QStringLiteral("MUX");
    TSymbolGenerator generator(&options);

    options.DocumentPath = QStringLiteral("/nowhere/else.vhd");
    EXPECT_EQ(generator.GenerateComponent(), QString()) << "no source document";
    EXPECT_EQ(NewLibraries, 0);

    // No library to be had.
    Workspace->CreateNewDocument = nullptr;
    options.DocumentPath = source.Path;
    EXPECT_EQ(generator.GenerateComponent(), QString());

    // The editor not running, or its document no library: the file name, nothing built.
    Workspace->CreateNewDocument = [this](const QString&) {
        const QString path = QDir(Folder).filePath(QStringLiteral("Lonely.SchLib"));
        // The path is listed as an open document but has no entry in Libraries. Showing it
        // therefore does not change the server's current document, and the generator meets the
        // sheet set below.
        Client->Documents.push_back(
            InterfacePtr<TFakeServerDocument>(new TFakeServerDocument(path, u"SCHLIB"_qs)));
        return path;
    };
    Sch->Current = InterfacePtr<ISch_Document>(new TFakeSchDocument(QStringLiteral("sheet")));
    EXPECT_EQ(generator.GenerateComponent(), QDir(Folder).filePath(QStringLiteral("Lonely.SchLib")));
    // Nothing was even asked of the server, so a current document of the wrong type is noticed
    // before the first object is made.
    EXPECT_TRUE(Sch->Created.isEmpty());
    Client->Serve(QStringLiteral("SCH"), nullptr);
    EXPECT_EQ(generator.GenerateComponent(), QDir(Folder).filePath(QStringLiteral("Lonely.SchLib")));
    EXPECT_TRUE(Sch->Created.isEmpty());
    // Puts the server back, since the remaining checks need one that answers.
    Client->Serve(QStringLiteral("SCH"), Sch.Get());

    // Objects of the wrong interface are left out: no component (the old one stays), no
    // measuring, no pin.
    TFakeSchLib& library = AddLibrary(QDir(Folder).filePath(QStringLiteral("Kept.SchLib")));
    // Gives the same library at each call instead of a new one, so both runs below work on a
    // library whose content is known beforehand.
    Workspace->CreateNewDocument = [&](const QString&) { return library.Text; };
    // The server now gives no usable object for this kind. The old component may only be removed
    // once its successor exists, so the library still has its placeholder afterwards.
    Sch->Refused = {sch::eSchComponent};
    EXPECT_FALSE(Generate(generator, source));
    EXPECT_EQ(library.Components.size(), 1u);
    Sch->Refused = {sch::eLabel, sch::ePin};
    // A measured width is 0 or a multiple of 1000000, so 7 can only survive if the measuring step
    // wrote nothing.
    generator.LeftTextWidth = 7;
    const TFakeSchLibComponent* component = Generate(generator, source);
    ASSERT_TRUE(component);
    EXPECT_EQ(generator.LeftTextWidth, 7) << "nothing measured";
    EXPECT_TRUE(component->ChildrenOfType<TFakeSchLibPin>().empty());
    // Refused pins do not stop the generation: the component is still built with its body.
    EXPECT_EQ(component->ChildrenOfType<TFakeSchLibRectangle>().size(), 1u);
}

// Loads each text into options prepared the same way and lists what changed. A field that changes
// without being expected fails the row just as a missing change does.
TEST(SymbolOptions, AParameterTextSetsTheOptionsItNames) {
    struct TCase {
        const char* Text;
        const char* Expect; // "field=value" pairs that differ from the starting options
    };
    // "AutoWidth=yes" switches the option off, since only "true" reads as true, and CoreGraphics
    // is on already and so not listed. "abc" leaves the pin length alone. DocumentPath is not
    // taken from the text. Symbol parameters are read from number 1 up to the first gap, so number
    // 3 is lost when 2 is missing.
    const TCase cases[] = {
        {"AutoWidth=yes|AutoHeight=False|CoreGraphics=true", "AutoWidth=0 AutoHeight=0"},
        {"UseColor=True|UseExistingLibrary=False|ReverseIO=True",
         "UseColor=1 UseExistingLibrary=0 ReverseIO=1"},
        {"PinLength=abc|SymbolWidth=1234|SymbolHeight=-5|LabelColor=255",
         "SymbolWidth=1234 SymbolHeight=-5 LabelColor=255"},
        {"sortkind=RelativePosition|Entity=alu|DocumentPath=/x.vhd", "SortKind=RelativePosition Entity=alu"},
        {"ComponentName= core |Label=L|Description=D|LibraryPath=/l.SchLib",
         "ComponentName=core Label=L Description=D LibraryPath=/l.SchLib"},
        {"SymbolParameterName1=A|SymbolParameterValue1=1|SymbolParameterType1=STRING|"
         "SymbolParameterName3=C|SymbolParameterValue3=3",
         "Parameters=A:1:STRING"},
        {"SymbolParameterName1=A|SymbolParameterName2=B|SymbolParameterType2=Integer",
         "Parameters=A::,B::Integer"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        TSymbolOptions options;
        // Switched on beforehand, as a text that turns a flag off would otherwise change nothing
        // and prove nothing.
        options.AutoWidth = options.AutoHeight = true;
        options.CoreGraphics = true;
        const TSymbolOptions before = options;
        options.LoadFromParameters(QLatin1String(c.Text));
        QStringList changes;
        // Notes a field only when it differs, with its new value. The calls below must keep the
        // order in which the table writes its pairs, since the result is compared as one text.
        const auto flag = [&](const char* Name, bool A, bool B) {
            if (A != B) changes << QStringLiteral("%1=%2").arg(QLatin1String(Name)).arg(B ? 1 : 0);
        };
        const auto value = [&](const char* Name, const auto& A, const auto& B) {
            if (A != B) changes << QStringLiteral("%1=%2").arg(QLatin1String(Name)).arg(B);
        };
        flag("AutoWidth", before.AutoWidth, options.AutoWidth);
        flag("AutoHeight", before.AutoHeight, options.AutoHeight);
        flag("CoreGraphics", before.CoreGraphics, options.CoreGraphics);
        flag("UseColor", before.UseColor, options.UseColor);
        flag("UseExistingLibrary", before.UseExistingLibrary, options.UseExistingLibrary);
        flag("ReverseIO", before.ReverseIO, options.ReverseIO);
        value("PinLength", before.PinLength, options.PinLength);
        value("SymbolWidth", before.SymbolWidth, options.SymbolWidth);
        value("SymbolHeight", before.SymbolHeight, options.SymbolHeight);
        value("LabelColor", before.LabelColor, options.LabelColor);
        value("SortKind", before.SortKind, options.SortKind);
        value("Entity", before.Entity, options.Entity);
        value("ComponentName", before.ComponentName, options.ComponentName);
        value("Label", before.Label, options.Label);
        value("Description", before.Description, options.Description);
        value("LibraryPath", before.LibraryPath, options.LibraryPath);
        value("DocumentPath", before.DocumentPath, options.DocumentPath);
        // The list is compared by its content after loading, one "name:value:type" for each
        // parameter. A parameter with only a name appears as "A::".
        QStringList parameters;
        for (const TSymbolParameter& p : options.Parameters)
            parameters << p.Name + u':' + p.Value + u':' + p.TypeName;
        if (!parameters.isEmpty()) changes << u"Parameters="_qs + parameters.join(u',');
        EXPECT_EQ(changes.join(u' '), QLatin1String(c.Expect));
    }
    TSymbolOptions options;
    options.AddParameter(u"Old"_qs, u"x"_qs, u"String"_qs);
    options.LoadFromParameters(u"Label="_qs + QString(300, u'x'));
    EXPECT_EQ(options.Label.size(), 255) << "texts are cut to 255 characters";
    EXPECT_EQ(options.Parameters.size(), 0u) << "a text without symbol parameters empties the list";
    // An index past the end raises the list error instead of returning an empty parameter.
    EXPECT_THROW(options.GetParameter(0), EListError);
}

TEST(SymbolOptions, ACoordinateIsStoredAsItsWholeAndFractionalParts) {
    struct TCase {
        int32_t Value, Whole, Fraction;
    };
    // The parts are the quotient and the remainder by 100000: 1234567 = 12 * 100000 + 34567.
    // Division rounds towards zero, so -150000 gives -1 and -50000, both with the sign, and they
    // add up again. The largest value shows that putting the parts together does not overflow.
    const TCase cases[] = {
        {1234567, 12, 34567}, {-150000, -1, -50000}, {0, 0, 0}, {99999, 0, 99999}, {INT32_MAX, 21474, 83647}};
    TMemIniFile ini(testing_support::MakeTempDir() + u"/coords.ini"_qs);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Value);
        WriteCoordinate(ini, u"S"_qs, u"Len"_qs, c.Value);
        // The default of -7 is not a part of any row, so a key that was not written shows up as a
        // mismatch.
        EXPECT_EQ(ini.ReadInteger(u"S"_qs, u"Len"_qs, -7), c.Whole);
        EXPECT_EQ(ini.ReadInteger(u"S"_qs, u"Len_Frac"_qs, -7), c.Fraction);
        EXPECT_EQ(ReadCoordinate(ini, u"S"_qs, u"Len"_qs, 5), c.Value);
        // With neither key present the default must come back whole, including the part below
        // 100000.
        EXPECT_EQ(ReadCoordinate(ini, u"S"_qs, u"Missing"_qs, c.Value), c.Value)
            << "the default splits alike";
    }
}

// Runs GenerateSymbolFromDocument with one parameter text that is both input and output: it brings
// the options, and the worker writes the library's path back into it.
TEST_F(SymbolGeneratorTest, TheWorkerRunsSilentlyOrThroughTheOptionsForm) {
    TPortsDocument& core = Document(QStringLiteral("core.top.vhd"), QStringLiteral("VHDL"));
    core.Port(QStringLiteral("A")).Entity = QStringLiteral("core_top");
    QStringList forms;
    int32_t formAnswer = mrCancel;
    // The answer is captured by reference, so the test can switch from cancel to OK later without
    // setting a new hook.
    SetModalFormHook([&](TFormWithHelp& Form) {
        forms << Form.objectName();
        return formAnswer;
    });

    // Silent: the options from the text; the component named after the file.
    QString text = u"Silent=TRUE|SymbolParameterName1=Vendor|SymbolParameterValue1=Acme"_qs;
    // The name "core.top.vhd" gives the component "core", everything before the first dot. No
    // entity is named, so port A of "core_top" is left out and the symbol has no pins.
    GenerateSymbolFromDocument(&core, text);
    EXPECT_EQ(core.Compiles, 1);
    EXPECT_TRUE(forms.isEmpty());
    const QString first = QDir(Folder).filePath(QStringLiteral("SchLib1.SchLib"));
    QString value;
    ASSERT_TRUE(GetState_ParameterFromString(text, u"LibraryPath"_qs, value));
    EXPECT_EQ(value, first);
    ASSERT_TRUE(CurrentLibrary()->Component(u"core"_qs));
    // The one parameter is Vendor, which shows that the symbol parameters of the text reach the
    // component.
    EXPECT_EQ(CurrentLibrary()->Component(u"core"_qs)->ChildrenOfType<TFakeSchParameter>().size(), 1u);
    EXPECT_TRUE(CurrentLibrary()->Component(u"core"_qs)->ChildrenOfType<TFakeSchLibPin>().empty())
        << "an empty entity leaves out the ports of entities only";

    // "Silent=Yes" on a sheet: the options form; cancelled, nothing is generated.
    TPortsDocument& sheet = Document(QStringLiteral("board.SchDoc"), QStringLiteral("SCH"));
    sheet.Port(QStringLiteral("IN"));
    text = u"Silent=Yes|ComponentName=BOARD"_qs;
    // "Yes" does not read as true, so the form is shown. After cancelling, the text has no
    // LibraryPath, and a caller can tell from this that nothing was made.
    GenerateSymbolFromDocument(&sheet, text);
    EXPECT_EQ(forms, QStringList{u"SymbolGeneratorForm"_qs});
    EXPECT_FALSE(GetState_ParameterFromString(text, u"LibraryPath"_qs, value));
    EXPECT_EQ(NewLibraries, 1);
    // Confirmed: the text's component name, and LibraryPath set.
    formAnswer = mrOk;
    // Reuses the text as the cancelled run left it, with its component name still in place.
    GenerateSymbolFromDocument(&sheet, text);
    ASSERT_TRUE(GetState_ParameterFromString(text, u"LibraryPath"_qs, value));
    EXPECT_EQ(value, QDir(Folder).filePath(QStringLiteral("SchLib2.SchLib")));
    ASSERT_TRUE(CurrentLibrary()->Component(u"BOARD"_qs));
    EXPECT_EQ(PinRows(*CurrentLibrary()->Component(u"BOARD"_qs)), QStringList{u"IN 180 1000000,0"_qs});

    // Without a library to be had the answer still sets LibraryPath, empty.
    Workspace->CreateNewDocument = nullptr;
    text = u"Silent=True"_qs;
    GenerateSymbolFromDocument(&sheet, text);
    // The entry is there but empty, which sets a failed generation apart from a cancelled one,
    // where it is absent.
    EXPECT_TRUE(GetState_ParameterFromString(text, u"LibraryPath"_qs, value));
    EXPECT_EQ(value.trimmed(), QString());
    // A nil document has to be accepted quietly; the call only needs to return.
    GenerateSymbolFromDocument(nullptr, text);
}

// Follows the questions put to the user in turn: a new library or not, then which open library,
// then the options form. Each answer is given through the hooks, and the notes in Boxes and forms
// show which steps were reached.
TEST_F(SymbolGeneratorTest, FromTheUserANewLibraryAndTheOptionsOrTheEntityErrorBox) {
    TPortsDocument& sheet = Document(QStringLiteral("io.SchDoc"), QStringLiteral("SCH"));
    sheet.Port(QStringLiteral("RX"));
    QStringList forms;
    SetModalFormHook([&](TFormWithHelp& Form) {
        forms << Form.objectName();
        return int32_t(mrOk);
    });
    TSymbolOptions options;
    options.DocumentPath = sheet.Path;
    TSymbolGenerator generator(&options);
    generator.GenerateComponentFromUser();
    EXPECT_TRUE(Boxes.isEmpty()) << "nothing without a component name";

    options.ComponentName = QStringLiteral("IO");
    // An old target is set first to show that agreeing to a new library clears it. If it stayed,
    // the next generation would aim at that path again.
    options.LibraryPath = QStringLiteral("/old.SchLib");
    generator.GenerateComponentFromUser();
    EXPECT_EQ(Boxes, QStringList{u"Create a new schematic library?"_qs});
    EXPECT_EQ(forms, QStringList{u"SymbolGeneratorForm"_qs});
    EXPECT_TRUE(options.LibraryPath.isEmpty());
    ASSERT_TRUE(CurrentLibrary());
    EXPECT_TRUE(CurrentLibrary()->Component(u"IO"_qs));

    // No new library: the open libraries to choose from; the one chosen takes the component.
    const QString parts = testing_support::WriteFile(QDir(Folder).filePath(u"Parts.SchLib"_qs), "lib");
    TFakeSchLib& library = AddLibrary(parts);
    YesNoAnswer = mrNo;
    QString caption;
    int32_t chooserAnswer = mrOk;
    // Replaces the earlier hook to handle two forms: in the chooser it selects the row and gives
    // the current answer, and the options form is always confirmed. The locals it captures are
    // read at the time of the call.
    SetModalFormHook([&](TFormWithHelp& Form) {
        forms << Form.objectName();
        if (Form.objectName() == QLatin1String("ChooseDocuments")) {
            caption = Form.windowTitle();
            auto* grid = Form.findChild<QTreeWidget*>(u"MainGrid"_qs);
            // Searches at every depth, since the library's row need not be at the top level of the
            // tree.
            const auto found = grid->findItems(u"Parts.SchLib"_qs, Qt::MatchExactly | Qt::MatchRecursive);
            // Opened once more by each generation into it: any of its rows.
            EXPECT_FALSE(found.isEmpty());
            if (!found.isEmpty()) grid->setCurrentItem(found.front());
            return chooserAnswer;
        }
        return int32_t(mrOk);
    });
    forms.clear();
    generator.GenerateComponentFromUser();
    EXPECT_EQ(forms, (QStringList{u"ChooseDocuments"_qs, u"SymbolGeneratorForm"_qs}));
    EXPECT_EQ(caption, u"Choose an open target schematic library"_qs);
    EXPECT_EQ(options.LibraryPath, parts);
    EXPECT_TRUE(library.Component(u"IO"_qs));
    EXPECT_EQ(NewLibraries, 1);
    // Cancelled: nothing more.
    chooserAnswer = mrCancel;
    forms.clear();
    generator.GenerateComponentFromUser();
    // A cancelled chooser ends the run, so the options form that would come next is not opened.
    EXPECT_EQ(forms, QStringList{u"ChooseDocuments"_qs});
    YesNoAnswer = mrYes;

    // An HDL document whose entity is not chosen: the error box, nothing generated.
    TPortsDocument& hdl = Document(QStringLiteral("empty.vhd"), QStringLiteral("VHDL"));
    // Lets the client recognise ".vhd" files as VHDL documents.
    Client->DocumentKinds[QStringLiteral("VHD")] = QStringLiteral("VHDL");
    options.DocumentPath = hdl.Path;
    Boxes.clear();
    forms.clear();
    generator.GenerateComponentFromUser();
    // Stops the test here if there was no box, as reading the last entry of an empty list is not
    // allowed.
    ASSERT_FALSE(Boxes.isEmpty());
    EXPECT_EQ(Boxes.back(), u"A top level HDL entity must be selected."_qs);
    EXPECT_TRUE(forms.isEmpty());
    EXPECT_EQ(NewLibraries, 1);
}

// Unlike the tests above, this one reads a real VHDL file through the analyser module and the
// project's document model, so the ports and their entities come from parsed source.
TEST_F(SymbolGeneratorTest, AVhdlDocumentGivesThePortsOfTheChosenEntity) {
    hdl_binding_testing::UseAnalyserModule(QStringLiteral(HDL_ANALYSER_MODULE));
    const QString path = testing_support::WriteFile(QDir(Folder).filePath(u"alu.vhd"_qs), R"(
entity alu is port (a, b : in bit; clk : in bit; y : out bit; z : inout bit); end;
architecture rtl of alu is begin end;
entity other is port (x : in bit); end;
architecture rtl of other is begin end;
)");
    // Declared before the document, which holds a pointer to it: locals are destroyed in reverse
    // order, so the project outlives the document.
    TProject project{eIdProjectFPGA};
    TDocumentVHDL document(&project, path);
    // The three steps must run in this order, as each builds on the one before. The ports can be
    // asked for only after the model is read and compiled.
    document.BeforeReadModel();
    document.ReadModel();
    document.CompileModel();
    const InterfacePtr<IDocument> source = ModelObjectInterface<IDocument>(&document);
    ASSERT_TRUE(source);
    Workspace->Free().Documents.push_back(source);
    struct TCase {
        const char* Entity;
        QStringList Pins;
    };
    // "ALU" finds the entity written as "alu". Its three inputs go left, while the output y and
    // the bidirectional z go right. Every port here belongs to an entity, so an empty choice
    // leaves none.
    const TCase cases[] = {
        {"ALU", {u"a 180"_qs, u"b 180"_qs, u"clk 180"_qs, u"y 0"_qs, u"z 0"_qs}},
        {"other", {u"x 180"_qs}},
        {"", {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Entity);
        TSymbolOptions options;
        options.Entity = QLatin1String(c.Entity);
        options.ComponentName = QStringLiteral("ALU");
        options.DocumentPath = path;
        TSymbolGenerator generator(&options);
        ASSERT_FALSE(generator.GenerateComponent().isEmpty());
        const TFakeSchLibComponent* component = CurrentLibrary()->Component(u"ALU"_qs);
        ASSERT_TRUE(component);
        QStringList pins;
        for (const TFakeSchLibPin* pin : component->ChildrenOfType<TFakeSchLibPin>())
            pins << QStringLiteral("%1 %2").arg(pin->Name).arg(int(pin->Orientation) * 90);
        EXPECT_EQ(pins, c.Pins);
    }
    // The workspace refers to a document that lives on this function's stack, so it has to let go
    // before the function returns.
    Workspace->Free().Documents.clear();
    // The choice of analyser module is global, so it is set back for the tests that follow.
    hdl_binding_testing::UseInstalledAnalyserModule();
}

// A view of a document of a kind.
class TKindView : public TInterfacedObject<IServerDocumentViewStub> {
public:
    // The path has no extension, so the kind can only be learned from the document itself.
    explicit TKindView(const QString& Kind)
        : FDocument(new TFakeServerDocument(QStringLiteral("/d/x"), Kind)) {}
    InterfacePtr<IServerDocument> GetOwnerDocument() override { return FDocument.Get(); }

private:
    InterfacePtr<TFakeServerDocument> FDocument;
};

TEST_F(SymbolGeneratorTest, TheProcessIsOfferedForSchematicAndHdlViewsAndOverSheetSymbols) {
    const InterfacePtr<TFakeSchAreaSheet> sheet(new TFakeSchAreaSheet);
    // The number of sheet symbols under the context menu is asked of the server's current
    // document, so the sheet must be current before the rows run.
    Sch->Current = sheet.Get();
    struct TCase {
        const char* Kind;
        const char* Parameters;
        int32_t Sheets;
        bool Enabled, Visible;
    };
    // Without ContextSensitive the sheet symbols do not count, and only the view's kind decides
    // whether the command is enabled. With it, the command is hidden when no symbol is there. Over
    // a symbol in a PCB view it is visible but disabled. "No" counts as not set, and kinds match
    // in any case.
    const TCase cases[] = {
        {"SCH", "", 0, true, true},
        {"vhdl", "", 0, true, true},
        {"Verilog", "", 0, true, true},
        {"EDIF", "", 0, true, true},
        {"PCB", "", 1, false, true},
        {"SCH", "ContextSensitive=True", 0, false, false},
        {"SCH", "ContextSensitive=True", 1, true, true},
        {"PCB", "ContextSensitive=True", 1, false, true},
        {"SCH", "ContextSensitive=No", 0, true, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Kind) + " " + c.Parameters);
        sheet->ContextMenuSheets = c.Sheets;
        const TGenerateSymbolState state =
            GetGenerateSymbolState(InterfacePtr<IServerDocumentView>(new TKindView(QLatin1String(c.Kind))),
                                   QLatin1String(c.Parameters));
        EXPECT_EQ(state.Enabled, c.Enabled);
        EXPECT_EQ(state.Visible, c.Visible);
    }
    EXPECT_FALSE(GetGenerateSymbolState(nullptr, QString()).Enabled) << "no view";
}

// Puts clocks, an active-low input, numbered names and all three port types used here into one
// picture. Ten ports are added, and the hidden one brings the pins down to nine.
TEST_F(SymbolGeneratorTest, AScreenshotOfAnInputOutputSymbol) {
    TPortsDocument& source = Document(QStringLiteral("fifo.vhd"), QStringLiteral("VHDL"));
    source.Port(QStringLiteral("WR_CLK"))
        .Parameter(QStringLiteral("SymbolGenerator_Clock"), QStringLiteral("True"));
    source.Port(QStringLiteral("RD_CLK"))
        .Parameter(QStringLiteral("SymbolGenerator_Clock"), QStringLiteral("True"));
    source.Port(QStringLiteral("RST"))
        .Parameter(QStringLiteral("SymbolGenerator_ActiveLow"), QStringLiteral("True"));
    source.Port(QStringLiteral("D1"));
    source.Port(QStringLiteral("D10"));
    source.Port(QStringLiteral("D9"));
    source.Port(QStringLiteral("FULL"), eElectricOutput);
    source.Port(QStringLiteral("EMPTY"), eElectricOutput);
    source.Port(QStringLiteral("Q"), eElectricIO);
    source.Port(QStringLiteral("DEBUG"), eElectricOutput).Parameter(u"SymbolGenerator_Hidden"_qs, u"True"_qs);
    TSymbolOptions options;
    options.ComponentName = QStringLiteral("FIFO");
    TSymbolGenerator generator(&options);
    const TFakeSchLibComponent* component = Generate(generator, source);
    ASSERT_TRUE(component);
    EXPECT_EQ(component->ChildrenOfType<TFakeSchLibPin>().size(), 9u);
    QDir().mkpath(testing_support::ScreenshotsDir());
    const QImage image = PaintLibraryComponent(*component);
    EXPECT_GT(image.height(), 100);
    EXPECT_TRUE(image.save(testing_support::ScreenshotsDir() + u"/symbol-inputoutput.png"_qs));
}

TEST_F(SymbolGeneratorTest, TheInterfaceDrivesAGeneratorOnTheProjectsTopLevelDocument) {
    TPortsDocument& top = Document(QStringLiteral("top.vhd"), QStringLiteral("VHDL"));
    top.Port(QStringLiteral("A"));
    // Without a top level document there is nothing to draw from, so no generator is made.
    EXPECT_FALSE(CreateProjectSymbolGenerator(u"/p/Core.Lib.PrjCor"_qs, QString()));
    const InterfacePtr<ISymbolGenerator> generator =
        CreateProjectSymbolGenerator(u"/p/Core.Lib.PrjCor"_qs, top.Path);
    ASSERT_TRUE(generator);
    // The interface does not show the options, so the test casts to the class behind it. The
    // reference points into the adapter and is good only while generator holds it.
    auto& options = static_cast<TSymbolGeneratorAdapter*>(generator.Get())->Options();
    // The project's file name is cut at its first dot, so "Core.Lib.PrjCor" gives "Core" and not
    // "Core.Lib".
    EXPECT_EQ(options.ComponentName, u"Core"_qs);
    EXPECT_EQ(options.DocumentPath, top.Path);
    generator->DM_AddParameter(u"A"_qs, u"1"_qs);
    generator->DM_AddParameter(u"B"_qs, u"2"_qs);
    EXPECT_EQ(options.ParameterCount(), 2);
    // The interface passes only a name and a value; the type filled in is String, as with the
    // generator's own AddParameter.
    EXPECT_EQ(options.GetParameter(1), (TSymbolParameter{u"B"_qs, u"2"_qs, u"String"_qs}));
    generator->DM_ClearParameters();
    EXPECT_EQ(options.ParameterCount(), 0);
    // Works on the document given at creation, and takes the component's name from the project
    // since none was set through the interface.
    generator->DM_GenerateComponent();
    ASSERT_TRUE(CurrentLibrary());
    EXPECT_TRUE(CurrentLibrary()->Component(u"Core"_qs));
}

} // namespace
