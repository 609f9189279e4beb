/*
 * Reads one schematic sheet from the editor's object model into a source document and, on a full
 * read, builds the sheet's nets. AttachDocument must come first: it clears the last read and
 * points both spatial analysers at the new document. ReadDocument then loads the sheet, runs the
 * read passes, builds the nets and transfers the results. Passes run in a fixed order because
 * later ones look up what earlier ones stored. Wires go to WireAnalyser, while buses and signal
 * harnesses share BusAnalyser and are told apart by a line's ReaderFlag. FHandedOver records
 * whether the reader or the document owns the listed objects.
 */
#include "atlasdesk/documents/ReaderSCH.h"

#include <functional>
#include <memory>
#include <utility>

#include <QFileInfo>

#include "atlasdesk/documents/DocumentSCH.h"
#include "atlasdesk/model/DesignIntent.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/model/ModelSchServer.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/model/ViolationKinds.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/readers/SpatialBlanket.h"
#include "atlasdesk/readers/TextFrame.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/plugin/forms/RT_Forms.h"
#include "rtl/schematic/Rt_Schematic.h"
#include "rtl/util/Rt_KicadNames.h"
#include "rtl/workspace/RT_Workspace.h"

namespace atlasdesk {

namespace {

TSpatialPoint PointOf(const sch::TLocation& L) {
    return {L.X, L.Y};
}

// Every kind the editor knows, less those a sheet's passes read apart from the main pass.
sch::TSchObjectSet MainPassKinds() {
    using namespace sch;
    // Many of these kinds have no case in ReadMainObject and end in its default branch. They are
    // still listed because the pass also resets their error fields and writes their masked state.
    // Masks, blankets, wires, buses, harness connectors, probes, parameter sets and No ERC marks
    // are absent, since ReadSheet gives them passes of their own.
    TSchObjectSet kinds{eNote,
                        eRectangle,
                        eLine,
                        eBusEntry,
                        eArc,
                        eEllipticalArc,
                        eRoundRectangle,
                        eImage,
                        ePie,
                        eTextFrame,
                        eEllipse,
                        eJunction,
                        ePolygon,
                        ePolyline,
                        eBezier,
                        eLabel,
                        eNetLabel,
                        eDesignator,
                        eSchComponent,
                        eParameter,
                        eSheetName,
                        eSheetFileName,
                        eSheet,
                        eSymbol,
                        eErrorMarker,
                        ePin,
                        ePort,
                        ePowerObject,
                        eSheetEntry,
                        eSheetSymbol,
                        eTaskHolder,
                        eCrossSheetConnector,
                        eCorvaneComponent,
                        eCorvaneLink,
                        eCorvaneDesignator,
                        eHarnessConnectorType,
                        eSignalHarness,
                        eCorvanePort,
                        eHighLevelCodeSymbol,
                        eHighLevelCodeEntry};
    return kinds;
}

// Submits a violation with the given object as its one kept value; the class is chosen by name, so
// the string must match a violation class exactly.
void ReportOnSheet(const char* ClassName, TSourceDocument* Document, TAbstractObject* Object) {
    TViolationValues values;
    values.Kept.push_back(Object);
    SubmitViolationOfClass(QLatin1String(ClassName), Document, values);
}

// A null project counts as having no harnesses, so both the harness step of BuildSheetNets and the
// harness flag on editor objects are skipped for it.
bool ProjectHasHarnesses(const TProject* Project) {
    if (!Project) return false;
    const int32_t kind = Project->ObjectId;
    return kind == eIdProjectBoardLevel || kind == eIdProjectFPGA || kind == eIdProjectCore ||
           kind == eIdProjectFreeDocuments;
}

bool IsFPGAOrCoreProject(const TProject* Project) {
    return Project && (Project->ObjectId == eIdProjectFPGA || Project->ObjectId == eIdProjectCore);
}

// The kind of the project's file as the client names it, else by the project's class.
QString ProjectFileKind(const TProject* Project) {
    if (!Project) return {};
    // The client is asked only when the project has a path. Its answer is upper-cased to match the
    // spelling of the fixed names returned below, so callers can compare one form.
    if (InterfacePtr<IClient> client = Client(); client && !Project->FullPath.isEmpty()) {
        const QString kind = client->GetDocumentKindFromDocumentPath(Project->FullPath);
        if (!kind.isEmpty()) return kind.toUpper();
    }
    if (Project->ObjectId == eIdProjectFPGA) return QStringLiteral("FPGAPROJECT");
    if (Project->ObjectId == eIdProjectCore) return QStringLiteral("COREPROJECT");
    return QStringLiteral("PCBPROJECT");
}

// The sheet's collectors of connection points as the analysers report into them.
class TEditorConnections : public TConnectionCollector {
public:
    explicit TEditorConnections(IConnectionsArray* AConnections)
        : FConnections(AConnections) {}
    void AddPoint(int32_t X, int32_t Y) override { FConnections->AddConnectionXY(X, Y); }
    // The array is reset before the points of a report are added, so marks set on single
    // connections must come after the report. That is why BuildSheetNets runs MarkManualJunctions
    // after the wire report.
    void Begin() override { FConnections->ResetAllConnections(); }
    void End() override { FConnections->GraphicallyInvalidate(); }
    void AddLineEnd(int32_t X, int32_t Y, int32_t Width) override {
        FConnections->AddConnectionXY_WithSize(X, Y, sch::TSize(Width));
    }

private:
    // Borrowed, not owned. The collector is made on the stack beside the interface pointer that
    // holds the array, and must not outlive it.
    IConnectionsArray* FConnections;
};

} // namespace

// Maps the direction drawn on a port to the electrical type of its net item. A port with any other
// setting, such as an unspecified one, becomes passive.
int32_t PortElectrical(sch::TPortIO IO) {
    switch (IO) {
    case sch::ePortOutput:
        return eElectricOutput;
    case sch::ePortInput:
        return eElectricInput;
    case sch::ePortBidirectional:
        return eElectricIO;
    default:
        return eElectricPassive;
    }
}

TReaderSCH::TReaderSCH()
    : TAbstractObject(nullptr)
    , Blankets(nullptr)
    , CompileMasks(nullptr)
    , TextFrames(nullptr)
    , Parts(nullptr, ComparePartsByDesignator, 1, 16, 16)
    , SheetSymbols(nullptr)
    , HarnessConnectors(nullptr) {
    ObjectId = eIdReaderSCH;
}

// Reset frees what was read but never transferred, and leaves alone what a document has already
// taken.
TReaderSCH::~TReaderSCH() {
    Reset();
}

namespace {
TReaderSCH* gSharedReader = nullptr;
}

// Created on the first call and kept until FreeShared; a call after that makes a fresh reader.
TReaderSCH& TReaderSCH::Shared() {
    if (!gSharedReader) gSharedReader = new TReaderSCH();
    return *gSharedReader;
}

// The pointer is set to null before the delete runs, so a second call deletes null, which does
// nothing.
void TReaderSCH::FreeShared() {
    delete std::exchange(gSharedReader, nullptr);
}

// The first-level objects of a container that pass the kinds, collected before any is read
// so that the write-backs never run under the editor's iterator.
std::vector<InterfacePtr<ISch_GraphicalObject>> TReaderSCH::FirstLevel(ISch_BasicContainer* Container,
                                                                       const sch::TSchObjectSet& Kinds,
                                                                       bool CurrentPartAndModeOnly) {
    // The empty list is also the answer for a null container or when the editor gives no iterator,
    // so callers can loop over the result without a check.
    std::vector<InterfacePtr<ISch_GraphicalObject>> objects;
    if (!Container) return objects;
    InterfacePtr<ISch_Iterator> iterator = Container->SchIterator_Create();
    if (!iterator) return objects;
    // Returns the iterator to its container on every way out, an exception included. It is
    // declared after the iterator, so it is destroyed first and the reference it holds is still
    // valid.
    struct TGiveBack {
        ISch_BasicContainer* Container;
        InterfacePtr<ISch_Iterator>& Iterator;
        ~TGiveBack() { Container->SchIterator_Destroy(Iterator); }
    } giveBack{Container, iterator};
    iterator->SetState_IterationDepth(sch::eIterateFirstLevel);
    iterator->AddFilter_ObjectSet(Kinds);
    // A component can hold the primitives of several parts and display modes. ReadLines sets this
    // flag so that wires belonging to a part or mode not shown are not read as lines of the sheet.
    if (CurrentPartAndModeOnly) {
        iterator->AddFilter_CurrentPartPrimitives();
        iterator->AddFilter_CurrentDisplayModePrimitives();
    }
    for (InterfacePtr<ISch_BasicContainer> object = iterator->FirstSchObject(); object;
         object = iterator->NextSchObject()) {
        InterfacePtr<ISch_GraphicalObject> graphical;
        // Objects without the graphical interface are dropped here, so the passes never meet one.
        if (Supports(object, graphical)) objects.push_back(graphical);
    }
    return objects;
}

// Without a document there is nobody to ask, and the answer is that the read goes on.
bool TReaderSCH::Interrupted() const {
    return Document && Document->CheckUserAbort();
}

// While this holds, the read is leaner: ports get no parameters, directives other than No ERC are
// skipped, and sheet parameters are read only if the document forces them.
bool TReaderSCH::CompilingAlone() const {
    return Document && Document->ScrapCompiling;
}

// Reset has to run first: it sets Document and Project to null and clears the analysers, so it
// would undo the assignments if it came after them.
void TReaderSCH::AttachDocument(TDocumentSCH* ADocument) {
    Reset();
    Document = ADocument;
    Project = ADocument ? ADocument->Project() : nullptr;
    WireAnalyser.SetDocument(ADocument);
    BusAnalyser.SetDocument(ADocument);
}

void TReaderSCH::Reset() {
    // The nets not handed over go first: they still name the pins of the parts below.
    WireAnalyser.Reset();
    BusAnalyser.Reset();
    // What a read made and could not hand over (the editor failed, or the read stopped
    // before the transfer) goes with the reader's lists.
    if (!FHandedOver) {
        Parts.FreeAndClear();
        TextFrames.FreeAndClear();
        Blankets.FreeAndClear();
        SheetSymbols.FreeAndClear();
        HarnessConnectors.FreeAndClear();
    }
    // From here the lists are only emptied. If the objects were handed over, the document owns
    // them and freeing them here would leave it with dangling pointers; if not, they were freed
    // just above.
    SymbolTypes.clear();
    Harnesses.Clear();
    Corvane.Clear();
    Parts.Clear();
    TextFrames.Clear();
    Blankets.Clear();
    SheetSymbols.Clear();
    HarnessConnectors.Clear();
    // Compile masks are never transferred, so they are freed whatever FHandedOver says.
    CompileMasks.FreeAndClear();
    FHandedOver = false;
    // The counters restart for each document, so the first ground bus of a sheet is always number
    // 1.
    JoinerCounter = 0;
    GndBusCounter = 0;
    VccBusCounter = 0;
    Junctions.clear();
    PinLocationOffsets.Clear();
    Document = nullptr;
    Project = nullptr;
    FSheet = nullptr;
}

namespace {

// Why the schematic editor did not read the document: its message about the file (the
// editor posts one naming the document), or what the workspace knows.
QString RefusalOf(TSourceDocument& Document) {
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    const InterfacePtr<IMessagesManager> messages = workspace ? workspace->DM_MessagesManager() : nullptr;
    try {
        // Walks from the newest message to the oldest, so the latest word on the file wins. With
        // no message manager the index starts at -1 and the loop does not run. A message matches
        // by its document path or by its prefix: for Main.SchDoc, "Main.SchDoc: bad header"
        // matches, while "Main.SchDoc2: bad header" does not.
        for (int32_t i = messages ? messages->MessagesCount() - 1 : -1; i >= 0; --i)
            if (const InterfacePtr<IMessageItem> item = messages->Messages(i);
                item && (item->GetDocument() == Document.FullPath() ||
                         item->GetText().startsWith(Document.FileName() + QStringLiteral(": "))))
                return item->GetText();
    } catch (const std::exception&) {
        // A message list that cannot be read leaves the workspace's own words.
    }
    return Document.FileName() + QStringLiteral(": the schematic editor could not read it");
}

} // namespace

void TReaderSCH::ReadDocument(bool PartsOnly) {
    if (!Document) return;
    // Cleared first so that a reason from an earlier read does not linger. It is filled below only
    // for a file that exists on disk, so a missing file leaves it empty.
    Document->ReadRefusal.clear();
    if (!Document->LoadDocument()) {
        // The schematic editor that refused it said why in the messages; without one, no
        // editor could open it.
        if (QFileInfo(Document->FullPath()).isFile())
            Document->ReadRefusal = SchServer()
                                        ? RefusalOf(*Document)
                                        : Document->FileName() + QStringLiteral(": no editor could open it");
        return;
    }
    InterfacePtr<ISch_ServerInterface> server = SchServer();
    if (!server) return;
    InterfacePtr<ISch_Sheet> sheet;
    // A document of this path that is not a schematic sheet, or none at all, fails the interface
    // query and ends the read here.
    if (!Supports(server->GetSchDocumentByPath(Document->FullPath()), sheet)) {
        if (QFileInfo(Document->FullPath()).isFile()) Document->ReadRefusal = RefusalOf(*Document);
        return;
    }
    SetStatusBarState(cStatusBar_Panel3,
                      QStringLiteral("Compiling ") + Document->FileName() + QStringLiteral("..."));
    // After a user abort ReadSheet and BuildSheetNets return early, yet the transfer still runs.
    // The document then takes over whatever had been read by that time.
    ReadSheet(sheet.Get(), PartsOnly);
    if (!PartsOnly) BuildSheetNets(sheet.Get());
    TransferToDocument(PartsOnly);
    if (!PartsOnly) Document->CheckDuplicateParameters();
    Document->SCHObjectHandle = InterfacePtr<IInterface>(static_cast<IInterface*>(sheet.Get()));
}

// Reads the sheet and builds just its wire nets, to refresh the connection points the editor
// shows. Nothing is transferred, so FHandedOver stays false and the next Reset frees what this
// read made.
void TReaderSCH::ReadSpatialOnly(ISch_Sheet* Sheet) {
    if (!Sheet || !Document) return;
    ReadSheet(Sheet, false);
    WireAnalyser.CollectLineEnds();
    BusAnalyser.CollectLineEnds();
    WireAnalyser.BuildNets();
    if (InterfacePtr<IConnectionsArray> connections = Sheet->GetState_WireConnections()) {
        TEditorConnections collector(connections.Get());
        WireAnalyser.ReportConnectionPoints(collector);
    }
}

// ---- the passes

void TReaderSCH::ReadPass(ISch_Sheet* Sheet, const sch::TSchObjectSet& Filter,
                          void (TReaderSCH::*Read)(ISch_GraphicalObject*)) {
    for (const InterfacePtr<ISch_GraphicalObject>& object : FirstLevel(Sheet, Filter)) {
        // The abort is checked before each object, so a long pass stops between two objects and
        // not halfway through one.
        if (Interrupted()) return;
        // Clears the error state on the editor's object before it is read again, so only
        // violations found by this read show on it.
        object->ResetErrorFields();
        (this->*Read)(object.Get());
    }
}

void TReaderSCH::ReadSheet(ISch_Sheet* Sheet, bool PartsOnly) {
    using namespace sch;
    // What the reader makes belongs to a document: without one there is nothing to read into.
    if (!Document || !Sheet) return;
    FSheet = Sheet;
    Document->SCHObjectHandle = InterfacePtr<IInterface>(static_cast<IInterface*>(Sheet));
    const int32_t unitSystem = int32_t(Sheet->GetState_UnitSystem());
    WireAnalyser.SetUnitSystem(unitSystem);
    BusAnalyser.SetUnitSystem(unitSystem);
    ReadSheetSize(Sheet);
    // Masks come before everything else because each later reader asks them what to leave out.
    // Blankets come next because ReadPolyline enters a segment into the blankets at the moment it
    // is made.
    ReadPass(Sheet, TSchObjectSet{eCompileMask}, &TReaderSCH::ReadMaskOrBlanket);
    ReadPass(Sheet, TSchObjectSet{eBlanket}, &TReaderSCH::ReadMaskOrBlanket);
    if (!PartsOnly) {
        // Lines come before labels, ports and power objects, since LevelOf and CheckLinesAt search
        // the analysers for a line under an item. Components are in this filter just for the wires
        // and buses drawn inside them; the parts themselves are read in the main pass.
        ReadPass(Sheet, TSchObjectSet{eWire, eBus, eSchComponent, eSignalHarness}, &TReaderSCH::ReadLines);
        // Harness connectors and their entries must be known before the main pass, because LevelOf
        // puts an item that touches a connector entry on the harness level.
        ReadPass(Sheet, TSchObjectSet{eHarnessConnector}, &TReaderSCH::ReadMainObject);
        ReadHarnessEntries();
        BuildHarnessDefinitions();
    }
    // A parts-only read has skipped the line and harness passes, so it is limited to the two
    // component kinds.
    ReadPass(Sheet, PartsOnly ? TSchObjectSet{eSchComponent, eCorvaneComponent} : MainPassKinds(),
             &TReaderSCH::ReadMainObject);
    // Directives come last because one that sits on a blanket's border is applied to what the
    // blanket has gathered, and that is complete only after the main pass.
    if (!PartsOnly)
        ReadPass(Sheet, TSchObjectSet{eProbe, eParameterSet, eNoERC}, &TReaderSCH::ReadDirectiveObject);
    // Skipped after an abort, when the components and links collected may be only some of the
    // sheet's.
    if (!Interrupted()) Corvane.FinishSheet();
}

void TReaderSCH::ReadSheetSize(ISch_Sheet* Sheet) {
    if (!Document) return;
    int32_t x = 0, y = 0, zonesX = 0, zonesY = 0;
    if (Sheet->GetState_UseCustomSheet()) {
        x = Sheet->GetState_CustomX();
        y = Sheet->GetState_CustomY();
        zonesX = Sheet->GetState_CustomXZones();
        zonesY = Sheet->GetState_CustomYZones();
    } else {
        InterfacePtr<ISch_ServerInterface> server = SchServer();
        InterfacePtr<ISch_Preferences> preferences = server ? server->GetState_SchPreferences() : nullptr;
        // Standard sheet sizes are kept in the editor's preferences. Without them the document
        // keeps the size it already had.
        if (!preferences) return;
        const sch::TSheetStyle style = Sheet->GetState_SheetStyle();
        x = preferences->Get_SheetStyle_XSize(style);
        y = preferences->Get_SheetStyle_YSize(style);
        zonesX = preferences->Get_SheetStyle_XZones(style);
        zonesY = preferences->Get_SheetStyle_YZones(style);
    }
    // Sizes are given for landscape. A portrait sheet of 11500 by 7600 is stored with width 7600
    // and height 11500, and a custom size is turned in the same way.
    if (Sheet->GetState_WorkspaceOrientation() == sch::ePortrait) std::swap(x, y);
    Document->SheetWidth = x;
    Document->SheetHeight = y;
    Document->SheetZonesX = zonesX;
    Document->SheetZonesY = zonesY;
}

// Being inside one mask is enough. Wires and buses do not come through here: ReadPolyline tests
// them segment by segment, because a mask may cover just part of one.
bool TReaderSCH::IsMasked(ISch_GraphicalObject* Object) {
    for (int32_t i = 0; i < CompileMasks.GetCount(); ++i)
        if (static_cast<TSpatialCompileMask*>(CompileMasks.GetItem(i))->IsObjectInside(Object)) return true;
    return false;
}

void TReaderSCH::ReadMaskOrBlanket(ISch_GraphicalObject* Object) {
    InterfacePtr<ISch_CollapsibleRectangle> rectangle;
    // A collapsed mask or blanket is passed over, so it hides or gathers nothing and the objects
    // under it compile as usual.
    if (!Supports(static_cast<IInterface*>(Object), rectangle) || rectangle->GetState_Collapsed()) return;
    const sch::TCoordRect r = Object->BoundingRectangle();
    const bool mask = Object->GetState_ObjectId() == sch::eCompileMask;
    // The setup shared by both kinds: a handle back to the editor's object, and its selection
    // state.
    const auto take = [&](TConnective& Made) {
        Made.SCHObjectHandle = InterfacePtr<IInterface>(static_cast<IInterface*>(Object));
        Made.Selected = Object->GetState_Selection();
    };
    if (mask) {
        // Held by a unique_ptr until it is in the list, so an exception during the setup does not
        // leak it. The list takes it over at release.
        auto made = std::make_unique<TSpatialCompileMask>(Document);
        made->SetRectangle(r.Left, r.Bottom, r.Right, r.Top);
        take(*made);
        CompileMasks.Add(made.release());
    } else {
        auto made = std::make_unique<TSpatialBlanket>(Document);
        made->SetRectangle(r.Left, r.Bottom, r.Right, r.Top);
        take(*made);
        Blankets.Add(made.release());
    }
}

void TReaderSCH::ReadLines(ISch_GraphicalObject* Object) {
    if (Object->GetState_ObjectId() != sch::eSchComponent) {
        ReadPolyline(Object);
        return;
    }
    // Wires and buses drawn inside a component, of its current part and display mode.
    for (const InterfacePtr<ISch_GraphicalObject>& inner :
         FirstLevel(Object, sch::TSchObjectSet{sch::eWire, sch::eBus}, true))
        ReadPolyline(inner.Get());
}

void TReaderSCH::ReadPolyline(ISch_GraphicalObject* Object) {
    InterfacePtr<ISch_Wire> wire;
    if (!Supports(static_cast<IInterface*>(Object), wire)) return;
    const int32_t count = wire->GetState_VerticesCount();
    if (count < 2) return;
    const int32_t kind = Object->GetState_ObjectId();
    const bool harness = kind == sch::eSignalHarness;
    // Only a plain wire goes to the wire analyser; buses and signal harnesses both go to the bus
    // analyser.
    TSpatialAnalyser& analyser = kind == sch::eWire ? WireAnalyser : BusAnalyser;
    const bool selected = Object->GetState_Selection();
    TSpatialPoint from = PointOf(wire->GetState_Vertex(1));
    // The editor numbers vertices from 1, and a line of n vertices has n - 1 segments. With three
    // vertices, i = 1 joins vertices 1 and 2, and i = 2 joins 2 and 3.
    for (int32_t i = 1; i < count; ++i) {
        const TSpatialPoint to = PointOf(wire->GetState_Vertex(i + 1));
        const TSpatialPoint a = from;
        // Moved on before any of the skips below, so that a segment left out does not shift the
        // start of the next one.
        from = to;
        // Two vertices at the same place make a segment without length, which is neither masked
        // nor added.
        if (a == to) continue;
        bool masked = false;
        for (int32_t m = 0; m < CompileMasks.GetCount() && !masked; ++m)
            masked = static_cast<TSpatialCompileMask*>(CompileMasks.GetItem(m))
                         ->IsSegmentInside(a.X, a.Y, to.X, to.Y);
        // Written for both outcomes, so a segment that has come out from under a mask loses its
        // old masked state.
        wire->SetState_CompilationMaskedSegment(i, masked);
        if (masked) continue;
        TSpatialLine* line = analyser.AddLine(a, to);
        if (!line) continue;
        line->SCHObjectHandle = InterfacePtr<IInterface>(static_cast<IInterface*>(Object));
        line->Selected = selected;
        // This flag is the sole mark that tells a harness line from a bus line in the shared
        // analyser. LevelOf and CheckLinesAt depend on it.
        line->ReaderFlag = harness ? 1 : 0;
        // A segment is entered into each blanket that contains it, so overlapping blankets can
        // share one line.
        for (int32_t b = 0; b < Blankets.GetCount(); ++b) {
            auto* blanket = static_cast<TSpatialBlanket*>(Blankets.GetItem(b));
            if (!blanket->IsSegmentInside(a.X, a.Y, to.X, to.Y)) continue;
            if (harness)
                blanket->AddHarnessLine(line);
            else if (kind == sch::eWire)
                blanket->AddWireLine(line);
            else
                blanket->AddBusLine(line);
        }
    }
}

void TReaderSCH::ReadMainObject(ISch_GraphicalObject* Object) {
    const bool masked = IsMasked(Object);
    // Set either way, so an object that is no longer under a mask is shown as compiled again.
    Object->SetState_CompilationMasked(masked);
    if (masked) {
        const int32_t kind = Object->GetState_ObjectId();
        // A masked symbol is not read, but the documents it refers to still have to learn that
        // they are masked.
        if (kind == sch::eSheetSymbol || kind == sch::eHighLevelCodeSymbol) MarkMaskedSymbolDocuments(Object);
        return;
    }
    switch (Object->GetState_ObjectId()) {
    case sch::eTextFrame:
        ReadTextFrame(Object);
        break;
    // The point is used twice: the analyser breaks the wires there, and MarkManualJunctions later
    // marks the matching connection as placed by hand.
    case sch::eJunction:
        Junctions.push_back(PointOf(Object->GetState_Location()));
        WireAnalyser.AddBreakPoint(Junctions.back());
        break;
    case sch::eNetLabel:
        ReadNetLabel(Object);
        break;
    case sch::eSchComponent:
        ReadSchComponent(Object);
        break;
    case sch::eParameter:
        // Sheet parameters are left out when the document compiles alone, unless it asks for them
        // through ForceAddParameters.
        if (!CompilingAlone() || Document->ForceAddParameters) {
            InterfacePtr<ISch_Parameter> parameter;
            if (Supports(static_cast<IInterface*>(Object), parameter))
                Document->AddParameterFromInterface(parameter.Get());
        }
        break;
    case sch::ePort:
        ReadPort(Object);
        break;
    case sch::ePowerObject:
        ReadPowerObject(Object);
        break;
    case sch::eCrossSheetConnector:
        ReadCrossSheetConnector(Object);
        break;
    case sch::eSheetSymbol:
    case sch::eHighLevelCodeSymbol:
        ReadSheetSymbol(Object);
        break;
    // Reached from the separate harness connector pass, since the main pass does not include this
    // kind.
    case sch::eHarnessConnector:
        ReadHarnessConnector(Object);
        break;
    case sch::eCorvaneComponent:
        if (InterfacePtr<ICorvane_Component> component; Supports(static_cast<IInterface*>(Object), component))
            Corvane.AddComponent(component);
        break;
    case sch::eCorvaneLink:
        if (InterfacePtr<ICorvane_Link> link; Supports(static_cast<IInterface*>(Object), link))
            Corvane.AddLink(link);
        break;
    default:
        // The on-FPGA bus objects are wired at the end of the sheet; the rest carries no
        // connectivity.
        break;
    }
}

void TReaderSCH::ReadTextFrame(ISch_GraphicalObject* Object) {
    auto frame = std::make_unique<TTextFrame>(Document);
    frame->SCHObjectHandle = InterfacePtr<IInterface>(static_cast<IInterface*>(Object));
    frame->Selected = Object->GetState_Selection();
    frame->Text = Object->GetState_Text();
    TextFrames.Add(frame.release());
}

// Needs a document, which becomes the owner of the item at once. The pointer returned is borrowed
// and must not be deleted by the caller. With a null Object the item has no editor handle and no
// selection state.
TNetItem* TReaderSCH::NewItem(int32_t Kind, ISch_GraphicalObject* Object) {
    auto item = std::make_unique<TNetItem>(Document, Kind);
    if (Object) {
        item->SCHObjectHandle = InterfacePtr<IInterface>(static_cast<IInterface*>(Object));
        item->Selected = Object->GetState_Selection();
    }
    TNetItem* made = item.get();
    Document->OwnedNetItems.push_back(std::move(item));
    return made;
}

void TReaderSCH::ReadNetLabel(ISch_GraphicalObject* Object) {
    // A label of blanks alone names no net, so no item is made for it.
    const QString text = Object->GetState_Text().trimmed();
    if (text.isEmpty()) return;
    const sch::TLocation at = Object->GetState_Location();
    TNetItem* label = NewItem(eIdNetLabel, Object);
    label->Setup(at.X, at.Y, QString(), text, QString(), eElectricPassive, NamesNetsAsKicad(Document));
    RegisterItem(label, Object);
}

void TReaderSCH::ReadPowerObject(ISch_GraphicalObject* Object) {
    const QString text = Object->GetState_Text();
    const sch::TLocation at = Object->GetState_Location();
    const QString upper = text.toUpper();
    if (text.contains(u'[') && text.contains(u']') &&
        (upper.contains(QLatin1String("GNDBUS")) || upper.contains(QLatin1String("VCCBUS")))) {
        // A power bus: a label whose range the bus net it lands on fills in.
        const bool ground = upper.contains(QLatin1String("GNDBUS"));
        // Ground and supply buses are counted apart. The first "GNDBUS[..]" on a sheet becomes
        // "GND1_BUS[..] <= GND", the second gets GND2_BUS, and the first "VCCBUS[..]" still gets
        // VCC1_BUS. A text holding both words counts as ground. The ".." in the name is what
        // LevelOf looks for to choose the bus level.
        const int32_t number = ground ? ++GndBusCounter : ++VccBusCounter;
        const QString power = ground ? QStringLiteral("GND") : QStringLiteral("VCC");
        TNetItem* label = NewItem(eIdNetLabel, Object);
        label->Setup(at.X, at.Y, QString(),
                     power + QString::number(number) + QStringLiteral("_BUS[..] <= ") + power, QString(),
                     eElectricPassive, false);
        RegisterItem(label, Object);
        // Returning here also means that a power bus adds no break points, unlike an ordinary
        // power object.
        return;
    }
    // A power object's text is passed on untrimmed, unlike that of a net label.
    PlaceCuttingItem(eIdPowerObject, Object, text, eElectricPower);
}

void TReaderSCH::ReadCrossSheetConnector(ISch_GraphicalObject* Object) {
    PlaceCuttingItem(eIdCrossSheet, Object, Object->GetState_Text(), eElectricPassive);
}

// Shared by power objects and cross-sheet connectors, which differ just in kind and electrical
// type.
void TReaderSCH::PlaceCuttingItem(int32_t Kind, ISch_GraphicalObject* Object, const QString& Text,
                                  int32_t Electrical) {
    const sch::TLocation at = Object->GetState_Location();
    TNetItem* item = NewItem(Kind, Object);
    item->Setup(at.X, at.Y, QString(), Text, QString(), Electrical, NamesNetsAsKicad(Document));
    RegisterItem(item, Object);
    // Wires are cut where it sits, in both analysers.
    WireAnalyser.AddBreakPoint(PointOf(at));
    BusAnalyser.AddBreakPoint(PointOf(at));
}

void TReaderSCH::ReadPort(ISch_GraphicalObject* Object) {
    InterfacePtr<ISch_Port> port;
    if (!Supports(static_cast<IInterface*>(Object), port)) return;
    // The location is one end of the port, and the width leads to the other. With origin (100,
    // 200) and width 50, a horizontal style ends at (150, 200) and a vertical one at (100, 250).
    const TSpatialPoint origin = PointOf(Object->GetState_Location());
    const int32_t width = port->GetState_Width();
    // The vertical styles run along Y.
    const TSpatialPoint far = int32_t(port->GetState_Style()) > 3 ? TSpatialPoint{origin.X, origin.Y + width}
                                                                  : TSpatialPoint{origin.X + width, origin.Y};
    QString harnessType;
    InterfacePtr<IHarnessTypeHolder> holder;
    if (Supports(static_cast<IInterface*>(Object), holder)) {
        // The inferred mark is dropped before the type is asked for, so one left by an earlier
        // compile does not carry over into this read.
        holder->SetState_HarnessTypeInferred(false);
        harnessType = holder->GetState_HarnessType();
    }
    const QString name = port->GetState_Name();
    // Ends are looked up among buses when the name is a range such as D[0..7], or a KiCad bus
    // group in a project named that way; otherwise among wires. This choice serves the
    // connected-end state alone, and LevelOf decides where the item is registered.
    TSpatialAnalyser& probe =
        name.contains(QLatin1String("..")) || (NamesNetsAsKicad(Document) && KicadBusGroup(name))
            ? BusAnalyser
            : WireAnalyser;
    // Both lookups must come before the port's own body is added as a line below. After that, the
    // ends could find the body itself and the port would look connected.
    const bool originHits = probe.FindLineAt(origin) != nullptr;
    const bool farHits = probe.FindLineAt(far) != nullptr;
    port->SetState_ConnectedEnd(originHits && farHits ? sch::ePortConnectedEnd_Both
                                : originHits          ? sch::ePortConnectedEnd_Origin
                                : farHits             ? sch::ePortConnectedEnd_Extremity
                                                      : sch::ePortConnectedEnd_None);
    TNetItem* item = NewItem(eIdPort, Object);
    item->Setup(origin.X, origin.Y, QString(), name, harnessType, PortElectrical(port->GetState_IOType()),
                NamesNetsAsKicad(Document));
    // Despite the names, these hold the far end's position on the sheet and not a distance: 150
    // and 200 for the horizontal port with origin (100, 200) and width 50.
    item->OffsetX = far.X;
    item->OffsetY = far.Y;
    if (!CompilingAlone()) AddParametersOf(*item, Object);
    const int32_t level = LevelOf(*item, &far);
    // The far end is a second place where a wire may connect, so wires are broken there too. The
    // body line added next is marked Inferred, which keeps CheckLinesAt from reporting a harness
    // port against its own body.
    if (level == cWireLevel) WireAnalyser.AddBreakPoint(far);
    // The port's body is a line of its own, not drawn on the sheet.
    if (TSpatialLine* line = AnalyserOf(level).AddLine(origin, far)) line->Inferred = true;
    RegisterItem(item, Object, &far);
}

void TReaderSCH::ReadDirectiveObject(ISch_GraphicalObject* Object) {
    const bool masked = IsMasked(Object);
    Object->SetState_CompilationMasked(masked);
    if (masked) return;
    const int32_t kind = Object->GetState_ObjectId();
    // No ERC marks are read even when the document compiles alone, because they decide which
    // violations are suppressed.
    if (kind != sch::eNoERC && CompilingAlone()) return;
    const sch::TLocation at = Object->GetState_Location();
    TNetItem* directive = NewItem(eIdDirective, Object);
    directive->LocationX = at.X;
    directive->LocationY = at.Y;
    if (kind == sch::eNoERC) {
        // A No ERC mark has no parameters of its own to read, so it is turned into a directive
        // with this single one and then follows the same path as the others.
        directive->AddParameterOfKind(QStringLiteral("SuppressERC"), QStringLiteral("True"),
                                      eParameterKind_Boolean);
    } else {
        AddParametersOf(*directive, Object);
        if (kind == sch::eProbe) directive->AddParameter(QStringLiteral("Probe"), QStringLiteral("True"));
    }
    PlaceDirective(directive);
}

void TReaderSCH::PlaceDirective(TNetItem* Directive) {
    // An empty name or value is reported, but the parameter stays on the directive and is placed
    // with the rest.
    for (int32_t i = 0; i < Directive->ParameterCount(); ++i)
        if (TParameter* parameter = Directive->Parameter(i)) {
            if (parameter->Name.isEmpty())
                ReportOnSheet("TViolation_NetParameterInvalidName", Document, Directive);
            if (parameter->Value.isEmpty())
                ReportOnSheet("TViolation_NetParameterInvalidValue", Document, Directive);
        }
    const TSpatialPoint at = ItemLocation(*Directive);
    // A directive on a border speaks for what the blanket holds, so it is applied there in
    // addition to being placed at its own point. One that touches several borders is applied to
    // each of those blankets.
    for (int32_t i = 0; i < Blankets.GetCount(); ++i) {
        auto* blanket = static_cast<TSpatialBlanket*>(Blankets.GetItem(i));
        if (blanket->IsOnBorder(at.X, at.Y)) blanket->ApplyBorderItem(*Directive, BusAnalyser, WireAnalyser);
    }
    bool wire = WireAnalyser.FindLineAt(at) != nullptr;
    bool bus = BusAnalyser.FindLineAt(at) != nullptr;
    // Lines are preferred. Other objects at the point are considered only when no line passes
    // there, as for a directive set straight on a pin. The bus analyser gets the directive when
    // buses alone matched; if both or neither matched, it goes to the wire analyser.
    if (!wire && !bus) {
        wire = WireAnalyser.HasObjectAt(at);
        bus = BusAnalyser.HasObjectAt(at);
    }
    (bus && !wire ? BusAnalyser : WireAnalyser).AddNetItem(Directive);
}

void TReaderSCH::AddParametersOf(TConnective& Target, ISch_BasicContainer* Object, const QString& Except) {
    for (const InterfacePtr<ISch_GraphicalObject>& child :
         FirstLevel(Object, sch::TSchObjectSet{sch::eParameter})) {
        InterfacePtr<ISch_Parameter> parameter;
        if (!Supports(child, parameter)) continue;
        // Leaves out the one parameter named by Except, whatever its case. An empty Except leaves
        // nothing out.
        if (!Except.isEmpty() && parameter->GetState_Name().compare(Except, Qt::CaseInsensitive) == 0)
            continue;
        Target.AddParameterFromInterface(parameter.Get());
    }
}

// ---- registration

int32_t TReaderSCH::LevelOf(const TNetItem& Item, const TSpatialPoint* FarEnd) const {
    // The order of the tests matters. A range name wins over all else, so D[0..7] lying on a
    // harness line is still a bus item, and CheckLinesAt then reports it. Next comes a declared
    // harness type, then contact of either end with a harness line or connector entry. What is
    // left is a wire item.
    if (Item.Id.contains(QLatin1String("..")) || IsKicadBusGroupItem(Item)) return cBusLevel;
    if (!Item.HarnessType.isEmpty()) return cHarnessLevel;
    const auto onHarness = [this](const TSpatialPoint& P) {
        const TSpatialLine* line = BusAnalyser.FindLineAt(P);
        return line && line->ReaderFlag;
    };
    if (onHarness(ItemLocation(Item)) || (FarEnd && onHarness(*FarEnd))) return cHarnessLevel;
    if (OnHarnessConnectorEntry(ItemLocation(Item)) || (FarEnd && OnHarnessConnectorEntry(*FarEnd)))
        return cHarnessLevel;
    return cWireLevel;
}

void TReaderSCH::UpdateHarnessFlag(ISch_GraphicalObject* Object, int32_t Level) {
    InterfacePtr<IHarnessTypeHolder> holder;
    if (!Object || !ProjectHasHarnesses(Project) || !Supports(static_cast<IInterface*>(Object), holder))
        return;
    const bool harness = Level == cHarnessLevel;
    // Stops when nothing has changed, so the editor's object is written and redrawn only when its
    // level moves to or from harness.
    if (holder->GetState_IsHarnessObject() == harness) return;
    holder->SetState_IsHarnessObject(harness);
    Object->GraphicallyInvalidate();
}

void TReaderSCH::OfferToBlankets(TNetItem* Item, int32_t Level, const TSpatialPoint* FarEnd) {
    const TSpatialPoint at = ItemLocation(*Item);
    for (int32_t i = 0; i < Blankets.GetCount(); ++i) {
        auto* blanket = static_cast<TSpatialBlanket*>(Blankets.GetItem(i));
        // A port belongs to a blanket when either of its ends is inside. As with lines, an item
        // may be entered into more than one blanket.
        if (!blanket->IsInside(at.X, at.Y) && !(FarEnd && blanket->IsInside(FarEnd->X, FarEnd->Y))) continue;
        if (Level == cWireLevel)
            blanket->AddWireItem(Item);
        else if (Level == cBusLevel)
            blanket->AddBusItem(Item);
        else
            blanket->AddHarnessItem(Item);
    }
}

void TReaderSCH::CheckLinesAt(TNetItem* Item, int32_t Level, const TSpatialPoint& P) {
    const TSpatialLine* wire = WireAnalyser.FindLineAt(P);
    const TSpatialLine* bus = BusAnalyser.FindLineAt(P);
    switch (Level) {
    // A wire item is reported when it touches a real bus. Harness lines are let through by
    // ReaderFlag, since they live in the same analyser.
    case cWireLevel:
        if (bus && !bus->ReaderFlag) ReportOnSheet("TViolation_MismatchedBusAndWire", Document, Item);
        break;
    // At most one violation is raised for a point: a wire under a bus item is reported first, and
    // a harness line is considered only if there is no wire.
    case cBusLevel:
        if (wire)
            ReportOnSheet("TViolation_MismatchedBusAndWire", Document, Item);
        else if (bus && bus->ReaderFlag)
            ReportOnSheet("TViolation_BusNetItemOnHarnessNet", Document, Item);
        break;
    // The harness level. Inferred lines, such as the bodies of ports, were not drawn on the sheet
    // and do not count as a mismatch.
    default:
        if (wire && !wire->Inferred)
            ReportOnSheet("TViolation_HarnessItemOnWireNet", Document, Item);
        else if (bus && !bus->ReaderFlag && !bus->Inferred)
            ReportOnSheet("TViolation_HarnessItemOnBusNet", Document, Item);
        break;
    }
}

// The common end of placing an item: pick its level, give it to that level's analyser, update the
// editor's harness flag, enter it into the blankets, and check the lines beneath. FarEnd is given
// for objects with two ends, such as ports.
void TReaderSCH::RegisterItem(TNetItem* Item, ISch_GraphicalObject* Object, const TSpatialPoint* FarEnd) {
    const int32_t level = LevelOf(*Item, FarEnd);
    AnalyserOf(level).AddNetItem(Item);
    UpdateHarnessFlag(Object, level);
    OfferToBlankets(Item, level, FarEnd);
    const TSpatialPoint at = ItemLocation(*Item);
    CheckLinesAt(Item, level, at);
    // A port without width has both ends at one point, and checking it twice would report the same
    // mismatch twice.
    if (FarEnd && !(*FarEnd == at)) CheckLinesAt(Item, level, *FarEnd);
}

// ---- nets

void TReaderSCH::MarkManualJunctions(ISch_Sheet* Sheet) {
    InterfacePtr<IConnectionsArray> connections = Sheet->GetState_WireConnections();
    if (!connections) return;
    int32_t marked = 0;
    // Relies on the connections reported just before by the wire step. A junction with no
    // connection at its place is passed over.
    for (const TSpatialPoint& at : Junctions)
        if (InterfacePtr<IConnection> connection = connections->GetConnectionAt(sch::TLocation{at.X, at.Y})) {
            connection->SetState_IsManualJunction(true);
            ++marked;
        }
    // One redraw after the loop, and none when no junction was marked.
    if (marked > 0) connections->GraphicallyInvalidate();
}

void TReaderSCH::BuildSheetNets(ISch_Sheet* Sheet) {
    const auto report = [](TSpatialAnalyser& Analyser, InterfacePtr<IConnectionsArray> Connections) {
        if (!Connections) return;
        TEditorConnections collector(Connections.Get());
        Analyser.ReportConnectionPoints(collector);
    };
    int32_t subNets = 0, sheetNets = 0;
    // The work is a list of steps so that a user abort can be checked between any two of them. The
    // order is binding: each step works on what those before it left in the analysers.
    const std::function<void()> steps[] = {
        [&] {
            WireAnalyser.CollectLineEnds();
            BusAnalyser.CollectLineEnds();
        },
        [&] {
            // Nets must exist before floating labels can be told, and before connection points are
            // reported to the editor.
            WireAnalyser.BuildNets();
            WireAnalyser.CheckFloatingLabels();
            report(WireAnalyser, Sheet->GetState_WireConnections());
        },
        [&] { MarkManualJunctions(Sheet); },
        [&] {
            BusAnalyser.BuildNets();
            BusAnalyser.CheckFloatingLabels();
            report(BusAnalyser, Sheet->GetState_BusConnections());
        },
        [&] {
            // Items are tied to their nets before the harness step, which works from the nets of
            // both analysers.
            BusAnalyser.LinkItemsToNets();
            WireAnalyser.LinkItemsToNets();
        },
        [&] {
            if (!ProjectHasHarnesses(Project)) return;
            Harnesses.Document = Document;
            Harnesses.Project = Project;
            Harnesses.Run(HarnessConnectors);
        },
        [&] {
            // Linked a second time, because the harness step has run since the first linking. The
            // wire items follow in the next step.
            BusAnalyser.LinkItemsToNets();
            BusAnalyser.Finish(subNets, sheetNets);
        },
        [&] { WireAnalyser.LinkItemsToNets(); },
        [&] { ExpandRepeatedSheetSymbols(); },
        [&] { Document->RegisterItemNames(BusAnalyser.GraphicalNets); },
        [&] { ExpandSheetBusNets(); },
        [&] { WireAnalyser.Finish(subNets, sheetNets); },
        [&] {
            WireAnalyser.MergeHiddenNets();
            BusAnalyser.MergeHiddenNets();
        },
        [&] {
            // An FPGA or core project resolves its directions across the hierarchy too,
            // starting from what the sheet itself says.
            if (!IsFPGAOrCoreProject(Project)) {
                DeriveInferredDirections(WireAnalyser.GraphicalNets);
                return;
            }
            // Both results are taken before they are combined. Put into one && expression, a
            // failure among the wires would leave the buses unresolved.
            const bool wires = ResolveNets(WireAnalyser.GraphicalNets, true);
            const bool buses = ResolveBusNets(BusAnalyser.GraphicalNets);
            Document->PortsResolved = wires && buses;
        },
        [&] {
            // The check is skipped for kinds of project that keep the scope of power objects.
            if (ProjectKeepsPowerObjectScope(ProjectFileKind(Project))) return;
            WireAnalyser.CheckPowerObjectScope();
            BusAnalyser.CheckPowerObjectScope();
        },
    };
    for (const std::function<void()>& step : steps) {
        // An abort leaves the remaining steps undone; the nets stay as the last finished step left
        // them.
        if (Interrupted()) return;
        step();
    }
}

void TReaderSCH::TransferToDocument(bool PartsOnly) {
    if (!Document) return;
    // Set before anything is moved: from here on Reset just empties the lists and no longer frees
    // the objects in them.
    FHandedOver = true;
    if (PartsOnly) {
        // The document's earlier secondary parts are freed and replaced, not added to.
        Document->SecondaryParts.FreeAndClear();
        for (int32_t i = 0; i < Parts.GetCount(); ++i)
            Document->SecondaryParts.Add(Parts.GetItem(i));
        // Nothing else of the sheet stays with the document.
        TextFrames.FreeAndClear();
        Blankets.FreeAndClear();
        SheetSymbols.FreeAndClear();
        HarnessConnectors.FreeAndClear();
        return;
    }
    // The reader's own lists keep their pointers after this, now without owning them, so the
    // property tree can still show the parts and symbols until the next Reset.
    for (int32_t i = 0; i < Parts.GetCount(); ++i)
        Document->AddPart(static_cast<TPart*>(Parts.GetItem(i)));
    for (int32_t i = 0; i < SheetSymbols.GetCount(); ++i)
        Document->SheetSymbols.Add(SheetSymbols.GetItem(i));
    for (int32_t i = 0; i < HarnessConnectors.GetCount(); ++i)
        Document->HarnessConnectors.Add(HarnessConnectors.GetItem(i));
    for (int32_t i = 0; i < TextFrames.GetCount(); ++i)
        Document->TextFrames.Add(TextFrames.GetItem(i));
    for (int32_t i = 0; i < Blankets.GetCount(); ++i)
        Document->Blankets.Add(Blankets.GetItem(i));
    for (TSpatialAnalyser* analyser : {&WireAnalyser, &BusAnalyser}) {
        for (TNet* net : analyser->GraphicalNets) {
            // A directive's parameters apply to its net; the directive stays listed with
            // the net's items, where its net's directives are read.
            for (TNetItem* item : net->AllNetItems) {
                if (item->ObjectId != eIdDirective || !item->HasParameterList()) continue;
                // The net receives copies, and the directive's originals are freed once they are
                // copied. The directive itself stays among the net's items with an empty parameter
                // list.
                for (int32_t p = 0; p < item->ParameterCount(); ++p)
                    if (TParameter* parameter = item->Parameter(p)) net->AddParameterCopy(*parameter);
                item->GetParameters()->FreeAndClear();
            }
            // Two directives on one net can bring the same parameter, so exact repeats are dropped
            // after the copying.
            net->RemoveExactDuplicateParameters();
        }
    }
    for (TNet* bus : BusAnalyser.GraphicalNets) {
        // A DifferentialPair parameter on a bus is meant for its members. For a bus of D0 and D1,
        // each of the two nets gets a copy and the bus loses its own. The matches are gathered
        // first, because removing them while walking the parameter list would shift the entries
        // still to come.
        std::vector<TParameter*> pairs;
        for (int32_t p = 0; p < bus->ParameterCount(); ++p)
            if (TParameter* parameter = bus->Parameter(p);
                parameter &&
                parameter->Name.compare(QLatin1String("DifferentialPair"), Qt::CaseInsensitive) == 0)
                pairs.push_back(parameter);
        for (TParameter* parameter : pairs) {
            for (int32_t w = 0; w < bus->SubWires.GetCount(); ++w)
                if (auto* member = dynamic_cast<TNet*>(bus->SubWires.GetItem(w)))
                    member->AddParameterCopy(*parameter);
            // Taken out of the list before the delete, so the list never holds a pointer to a
            // freed parameter.
            bus->GetParameters()->Remove(parameter);
            delete parameter;
        }
    }
    for (TSpatialAnalyser* analyser : {&WireAnalyser, &BusAnalyser}) {
        for (TNet* net : analyser->GraphicalNets) {
            // Comes after the parameters have reached their nets, so the analysis sees their final
            // set, and before the nets leave the analyser.
            net->Analyse();
            net->FillOpenRanges();
        }
        analyser->HandNetsToDocument();
    }
    // Expanded harnesses go on as their signals' nets; the harness nets themselves apart.
    for (int32_t i = Document->Nets.GetCount() - 1; i >= 0; --i)
        if (auto* net = static_cast<TNet*>(Document->Nets.GetItem(i));
            net && net->IsHarness && Harnesses.IsExpanded(net)) {
            // The loop runs from the last net to the first, so removing one does not shift those
            // still to be visited. The net is not freed here; it moves from one list to the other.
            Document->Nets.Delete(i);
            Document->HarnessNets.Add(net);
        }
}

// ---- the property tree

TdxTreeListNode* TReaderSCH::AddToTree(TXPTreeList* Tree, TdxTreeListNode* ParentNode) {
    // Groups without entries are not shown. The parent node is returned as it came in.
    if (SheetSymbols.GetCount() > 0)
        SheetSymbols.AddGroupToTree(Tree, ParentNode, QStringLiteral("Sheet Symbols"), 30);
    if (Parts.GetCount() > 0) Parts.AddGroupToTree(Tree, ParentNode, QStringLiteral("Parts"), 32);
    WireAnalyser.AddToTree(Tree, ParentNode);
    BusAnalyser.AddToTree(Tree, ParentNode);
    return ParentNode;
}

// The counts come from the reader's lists, which keep their entries after a full transfer. After a
// parts-only read the sheet symbols have been freed, so their count is 0.
void TReaderSCH::AddPropertiesToTree(TXPTreeList* Tree) {
    TAbstractObject::AddPropertiesToTree(Tree);
    AddTreeNameValue(Tree, QStringLiteral("Part Count"), QString::number(Parts.GetCount()));
    AddTreeNameValue(Tree, QStringLiteral("Sheet Symbol Count"), QString::number(SheetSymbols.GetCount()));
}

} // namespace atlasdesk
