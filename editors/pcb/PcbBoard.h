// The PCB editor's board model: one board read from a KiCad board file, its objects kept as
// plain records of one kind-tagged type, each with the 32-bit handle the editor's flat
// functions and interfaces hand out (TObjectId kinds: nets, components, pads, tracks, arcs,
// vias, texts, polygons, classes, differential pairs).
//
// Coordinates are the editor's units (1/10000 mil) with Y up, as the workspace reads them;
// layers are layer ids of the runtime's layer model (TV7_Layer). Each object keeps the node
// of the file it was read from, so that a change order rewrites just that node's bytes.
//
// Handles are unique in the module for its life (a closed board's handles answer nothing
// again); Object(handle) answers nil for a handle that is no live object's.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include <QByteArray>
#include <QPointF>
#include <QString>
#include <QStringList>

#include "editors/pcb/PcbRuleCheck.h"
#include "rtl/pcb/RT_PCBApiProcs.h"
#include "rtl/util/Rt_SExpression.h"

namespace pcb_editor {

class TPcbBoard;

// 1 mm in the editor's units.
inline constexpr double cUnitsPerMm = 10000.0 * 1000.0 / 25.4;

struct TPcbObject {
    uint8_t Kind = 0; // TObjectId
    TPcbHandle Handle = 0;
    TPcbBoard* Board = nullptr;
    TPcbObject* Owner = nullptr; // a pad's or text's component
    uint32_t Layer = 0;          // TV7_Layer id; 0 for objects on no layer
    // Tracks and arcs: start (X, Y) and end (X2, Y2); arcs also Mid. Pads, vias, texts and
    // components: location (X, Y).
    int32_t X = 0, Y = 0, X2 = 0, Y2 = 0;
    int32_t MidX = 0, MidY = 0;
    int32_t Width = 0;            // tracks, arcs, lines; text height
    int32_t SizeX = 0, SizeY = 0; // pads, vias (SizeX the diameter)
    int32_t Drill = 0;            // pads, vias
    double Rotation = 0;          // degrees counter-clockwise
    // Arcs: the centre and Radius; the arc runs counter-clockwise from StartAngle to
    // EndAngle (degrees), a circle from 0 to 360.
    int32_t CenterX = 0, CenterY = 0, Radius = 0;
    double StartAngle = 0, EndAngle = 0;
    // A drawing (board graphics, a component's lines) rather than copper of a net.
    bool Graphic = false;
    uint8_t Shape = 0;            // TShape of a pad
    QString Name;                 // net, pad number, designator, text, class, pair
    TPcbObject* Net = nullptr;    // pads, tracks, arcs, vias, zones
    std::vector<uint32_t> Layers; // the copper layers a pad or via is on
    // A zone's layers as the file lists them (its "layers" list, or its one layer); Layer is
    // the first, where the zone is drawn.
    std::vector<uint32_t> ZoneLayers;
    // Components.
    QString Pattern, Comment, UniqueId, SheetName, SheetFile, Description;
    bool Bottom = false, Locked = false;
    // KiCad's footprint attributes: on the board only (no symbol; a logo, a fiducial), and
    // left out of the placement files (a mounting hole, a fiducial placed by hand).
    bool BoardOnly = false, ExcludeFromPosFiles = false;
    TPcbObject* NameText = nullptr;
    TPcbObject* CommentText = nullptr;
    std::vector<TPcbObject*> Pads;
    std::vector<TPcbObject*> Drawings; // the component's own lines, arcs, circles and polygons
    // Polygons (zones, board graphics, a component's polygons), in order.
    std::vector<QPointF> Outline;
    bool Filled = false;
    // A zone's copper as KiCad last filled it on the zone's layer (its filled_polygon
    // pieces); none when the file holds no fill.
    std::vector<std::vector<QPointF>> Fills;
    // Classes: their member kind (TClassMemberKind) and members by name; pairs: their nets.
    uint8_t MemberKind = 0;
    QStringList Members;
    TPcbObject* Positive = nullptr;
    TPcbObject* Negative = nullptr;
    bool Selected = false;
    // What scripts mark on an object while they work through a board (its flags, selection
    // memories, index and union index), kept while the board is open; the file holds none.
    uint32_t ScriptFlags = 0;
    uint16_t ScriptIndex = 0;
    int32_t UnionIndex = 0;
    bool Bold = false, Italic = false; // texts, a dimension's text
    // Dimensions: KiCad's type ("aligned", "orthogonal", "leader", "center", "radial"), how far
    // the dimension's line stands off its points (X, Y to X2, Y2), its line thickness, arrow
    // length and extension offset, and its text's units (KiCad's 0 inches, 1 mils, 2 mm,
    // 3 automatic), unit format (0 none, 1 bare, 2 in parentheses) and precision; the text's
    // place is CenterX, CenterY and its height Width.
    QString DimensionType;
    int32_t DimensionHeight = 0, DimensionThickness = 0, ArrowLength = 0, ExtensionOffset = 0;
    uint8_t DimensionUnits = 3, DimensionUnitsFormat = 1, DimensionPrecision = 4;
    // Where the object stands in the file (cSExprNone for what the file does not hold as a
    // node of its own): the object's node, and for a component its designator's and value's
    // string tokens; for a pad its (net ...) node.
    uint32_t Node = cSExprNone;
    uint32_t NameToken = cSExprNone, CommentToken = cSExprNone, NetNode = cSExprNone;
    // A net's number and name as the file has them (Name is the workspace's form of it).
    int32_t NetNumber = 0;
    QString FileName;
};

// A copper, technical or mechanical layer of the board as the file declares it.
struct TPcbLayerInfo {
    int32_t Ordinal = 0; // the file's number
    QString Name;        // the file's canonical name ("F.Cu")
    QString UserName;    // the name the user gave it, or the canonical one
    uint32_t LayerId = 0;
    bool Copper = false;
    // A copper layer the file's layer table types "power": a plane, whose zones are the
    // board's split planes.
    bool Plane = false;
};

// The values a net class of the file gives its nets' rules, in millimetres; a negative value
// is one the class leaves out.
struct TPcbNetClassRules {
    QString Name;
    bool IsDefault = false;
    double ClearanceMm = -1;
    double TrackWidthMm = -1;
    double DiffPairGapMm = -1;
    double ViaDiameterMm = -1, ViaDrillMm = -1;
};

// A rule of the board's custom rules file (<board>.kicad_dru): one constraint of a named
// rule, the values it gives in millimetres (a count for via_count), a negative value one it
// leaves out. Later rules of the file override earlier ones.
struct TPcbCustomRule {
    QString Name;
    QString Condition; // the rule's condition as written; empty: every object
    QString Layer;     // the rule's layer as written; empty: every layer
    QString Constraint;
    QStringList Items; // the words after the constraint's name: what a disallow forbids,
                       // a zone connection's style
    double MinMm = -1, OptMm = -1, MaxMm = -1;
};

// The board-wide limits and mask margins KiCad keeps in the board's setup (the board file's
// setup and the project's design settings), in millimetres; nullopt for one the files leave out.
struct TPcbSetupRules {
    std::optional<double> MinCopperEdgeClearanceMm, MinHoleToHoleMm, MinSilkClearanceMm, MinViaAnnularWidthMm,
        MinThroughHoleMm, MinViaDiameterMm;
    std::optional<double> MaskClearanceMm, MaskMinWidthMm, PasteClearanceMm; // mask margins may be negative
};

// The board's view as scripts set it, kept while the board is open (a KiCad board file holds
// none of it): the cursor, the unit shown, the grids (sizes in board units, their units
// TUnit) and whether the grid is drawn as dots. A new board starts on a 0.25 mm snap grid
// under a 1 mm visible grid and a 10 mm big one.
struct TPcbBoardGrids {
    int32_t XCursor = 0, YCursor = 0;
    uint8_t DisplayUnit = 0; // eMetric
    uint8_t SnapGridUnit = 0, VisibleGridUnit = 0, BigVisibleGridUnit = 0;
    double SnapGridX = 0.25 * cUnitsPerMm, SnapGridY = 0.25 * cUnitsPerMm;
    double VisibleGrid = cUnitsPerMm, BigVisibleGrid = 10 * cUnitsPerMm;
    double TrackGrid = 0.25 * cUnitsPerMm, ViaGrid = 0.25 * cUnitsPerMm;
    double ComponentGridX = 0.25 * cUnitsPerMm, ComponentGridY = 0.25 * cUnitsPerMm;
    bool DrawDotGrid = false;
    double VisibleGridMultFactor = 4, BigVisibleGridMultFactor = 40;
    // The layer the user works on (TV7_Layer), which the view's layer tab shows.
    uint32_t CurrentLayer = 1; // eV6_TopLayer
};

// One step of a board's change history: the other state of what the step changed (each
// object's values and whether it stood on the board, and the board's record of what its
// save writes). Stepping back or forward swaps the board's state with the step's.
struct TPcbHistoryStep {
    struct TObjectState {
        TPcbObject* Object = nullptr; // the board keeps its objects until it goes
        TPcbObject Values;
        bool OnBoard = false;
    };
    std::vector<TObjectState> Objects;
    std::vector<TPcbHandle> Added;
    std::vector<uint32_t> Removed;
    std::vector<TPcbHandle> Changed;
    int32_t OriginX = 0, OriginY = 0;
    bool OriginMoved = false;
};

class TPcbBoard {
public:
    explicit TPcbBoard(QString APath);
    ~TPcbBoard();
    TPcbBoard(const TPcbBoard&) = delete;
    TPcbBoard& operator=(const TPcbBoard&) = delete;

    // A new object of the kind, owned by the board, with its handle.
    TPcbObject& Add(uint8_t Kind);
    // The live object of a handle, or nil.
    static TPcbObject* Object(TPcbHandle Handle);
    // The board's handle (an object of kind eBoardObject).
    TPcbHandle Handle() const { return FSelf->Handle; }
    TPcbObject& Self() { return *FSelf; }

    const std::vector<TPcbObject*>& OfKind(uint8_t Kind) const;
    // A net of the file's number and name (the workspace's name made from it).
    TPcbObject& AddNet(int32_t ANumber, const QString& AFileName);
    // A net this editor wrote under KiCad's name, known by the workspace's name it was written
    // for: a channel's net ("<label>_<sheet>") before its other placements' nets are written.
    // Nothing changes when another net has that name.
    void NameWrittenNet(TPcbObject& ANet, const QString& AName);
    // The net of the name, or nil.
    TPcbObject* NetNamed(const QString& AName) const;
    // The names of the nets that have a zone on a plane layer (a split plane), each once, in
    // the board's order of nets; none when the board has no plane layer.
    QStringList SplitPlaneNets() const;
    TPcbObject* NetNumbered(int32_t ANumber) const;
    TPcbObject* ComponentNamed(const QString& ADesignator) const;
    // Takes the object off the board with what it owns (a component's pads, texts and
    // drawings): their handles answer nothing again.
    void Remove(TPcbObject& AObject);
    // Moves an object of another board (one a script made on no board of a file) onto this
    // one, where it keeps its handle; it owns nothing.
    TPcbObject& Take(TPcbObject& AObject);
    // The history of what scripts change on the board until it is written: the changes
    // between BeginChanges and EndChanges (nested; a script's NewUndo and EndUndo) are one
    // step, a change outside them a step of its own. Keep is called before an object
    // changes, comes onto the board (AOnBoard false) or goes off it, and nil before a change
    // of the origin alone. A new step ends what was undone. Any write into the board's file
    // clears the history: what is written stays.
    void BeginChanges() { ++FBracket; }
    void EndChanges();
    void Keep(TPcbObject* AObject, bool AOnBoard);
    // Steps back or forward through the history; false when there is nothing to step to.
    bool Undo();
    bool Redo();
    bool CanUndo() const { return !FUndo.empty(); }
    bool CanRedo() const { return !FRedo.empty(); }
    void ClearHistory();
    // Bounds of everything drawn (board units, left, bottom, right, top).
    void Bounds(int32_t& Left, int32_t& Bottom, int32_t& Right, int32_t& Top) const;

    QString Path;
    // The file's bytes as read and the tree over them: write-back rewrites nodes of these.
    QByteArray Bytes;
    std::unique_ptr<TSExprDocument> Tree;
    std::vector<TPcbLayerInfo> LayerInfos;
    // The board outline's box (board units), when the file draws one on its edge layer.
    bool HasOutline = false;
    int32_t Outline[4] = {0, 0, 0, 0};
    // Changes made to the file since it was read: byte ranges of Bytes and what stands
    // there now, in the order made (an insertion has Begin == End).
    struct TEdit {
        uint32_t Begin = 0, End = 0;
        QByteArray Text;
    };
    std::vector<TEdit> Edits;
    // The net classes' rule values, the default class among them, in the file's order.
    std::vector<TPcbNetClassRules> NetClassRules;
    // The custom rules file's constraints, in the file's order.
    std::vector<TPcbCustomRule> CustomRules;
    TPcbSetupRules SetupRules;
    // The file's placement origin (its auxiliary axis, or 0).
    int32_t XOrigin = 0, YOrigin = 0;
    // The origin scripts read and move: the file's grid origin, else its placement origin;
    // the file's (grid_origin ...) node when it has one. A moved origin goes into the file
    // when the board is saved.
    int32_t GridOriginX = 0, GridOriginY = 0;
    uint32_t GridOriginNode = cSExprNone;
    bool GridOriginMoved = false;
    TPcbBoardGrids Grids;
    // What scripts added (by handle) and took away of the file's items (by node) since the
    // board was read or saved: a save writes it into the file.
    std::vector<TPcbHandle> ScriptAdded;
    std::vector<uint32_t> ScriptRemoved;
    // The file's tracks a script changed, written again when the board is saved.
    std::vector<TPcbHandle> ScriptChanged;
    // How designators show (TDesignatorDisplayMode: 0 physical, 1 logical): the boards read
    // here name their components as the sheets they were placed from do.
    uint8_t DesignatorDisplayMode = 1;
    // Where the last design rule check found each violation (board units: its first object's
    // place), and whether it is an error or a warning; the board's view marks them.
    struct TViolationMark {
        QPointF At;
        bool Error = true;
    };
    std::vector<TViolationMark> ViolationMarks;
    // The last check's violations, which a script walks as the board's violation objects.
    std::vector<TPcbViolation> Violations;
    // The footprints of a footprint library (PcbLibrary.h), whose pads are edited and saved
    // into their files; a board's pads change only with their library's.
    bool LibraryFootprints = false;
    // What scripts said of a processor's view of the board (its name in lower case), valid
    // until told otherwise; never written to the file.
    std::map<QString, bool> ProcessorSystemValid;

private:
    void Swap(TPcbHistoryStep& AStep);
    // Off the board or onto it again, alone (its handle answers nothing meanwhile).
    void Detach(TPcbObject& AObject);
    void Attach(TPcbObject& AObject);
    std::vector<TPcbHistoryStep> FUndo, FRedo;
    int FBracket = 0;
    bool FStepOpen = false;
    std::deque<TPcbObject> FObjects;
    std::map<uint8_t, std::vector<TPcbObject*>> FByKind;
    std::map<QString, TPcbObject*> FNetsByName;
    // Label names that stand in more than one sheet's placement (see AddNet).
    std::set<QString> FChannelNetNames;
    std::map<int32_t, TPcbObject*> FNetsByNumber;
    TPcbObject* FSelf = nullptr;
};

// The workspace's name of a net the file names, as the compile of KiCad sheets names it: a
// label's net on a sheet with its sheet path ("/sub/CLK") and a net named after a pin
// ("Net-(R1-Pad2)", "unconnected-(R1-Pad2)") as the file writes them; a global name with
// KiCad's escapes decoded ("VPP{slash}MCLR" is "VPP/MCLR").
QString WorkspaceNetName(const QString& AFileName);
// The sheet a label's net name stands on ("amp" of "/top/amp/IN"); empty for a root label's
// name or one the board's editor made.
QString SheetOfNetName(const QString& AFileName);

// The layer model's id of a KiCad layer by its canonical name (the one mapping of the
// editor: copper layers in stack order, silk, mask, paste, mechanical); 0 for a name the
// format does not define.
uint32_t KicadLayerId(const QString& AName);
// The canonical name back (the first that maps to the id), or empty.
QString KicadLayerName(uint32_t ALayerId);

} // namespace pcb_editor
