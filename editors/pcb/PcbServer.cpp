#include "editors/pcb/PcbServer.h"

#include "editors/pcb/PcbRules.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <set>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include "editors/pcb/KicadPcbReader.h"
#include "editors/pcb/PcbComponentPainter.h"
#include "editors/pcb/PcbConnectivity.h"
#include "editors/pcb/PcbLibrary.h"
#include "editors/pcb/PcbLibraryPads.h"
#include "editors/pcb/PcbObjectEdits.h"
#include "editors/pcb/PcbRuleCheck.h"
#include "editors/pcb/PcbRules.h"
#include "editors/pcb/PcbView.h"
#include "editors/pcb/PcbWriteBack.h"
#include "platform/Color.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/pcb/RT_PCBLayer.h"
#include "rtl/pcb/RT_PCBLayerSet.h"
#include "rtl/pcb/RT_PCBProcs.h"
#include "rtl/util/Rt_Param.h"
#include "rtl/workspace/RT_Workspace.h"

namespace pcb_editor {

namespace {

// The open boards by absolute path (the flat functions answer over the same ones).
std::map<QString, std::unique_ptr<TPcbBoard>>& Boards() {
    // The boards' objects leave the object registry when they go, so the registry is made
    // before this map: statics go in the reverse order of their making, when the module
    // unloads as well as at exit.
    static const bool registryFirst = (TPcbBoard::Object(0), true);
    static std::map<QString, std::unique_ptr<TPcbBoard>> boards;
    (void)registryFirst;
    return boards;
}

QString Key(const QString& APath) {
    return QFileInfo(APath).absoluteFilePath();
}

// A file that could not be read, as it was then: asked for again unchanged, it fails
// without a second report, so one compile reports each damaged board once.
struct TFailedRead {
    qint64 Size = -1;
    QDateTime Modified;
    QString Reason;
};

std::map<QString, TFailedRead>& FailedReads() {
    static std::map<QString, TFailedRead> failed;
    return failed;
}

bool FailedBefore(const QString& AKey) {
    const auto found = FailedReads().find(AKey);
    if (found == FailedReads().end()) return false;
    const QFileInfo info(AKey);
    if (info.size() == found->second.Size && info.lastModified() == found->second.Modified) return true;
    FailedReads().erase(found);
    return false;
}

// The objects scripts made (PCBObjectFactory) and added to no board yet, on a board of no file.
TPcbBoard& LooseObjects() {
    static const bool registryFirst = (TPcbBoard::Object(0), true);
    static TPcbBoard loose{QString()};
    (void)registryFirst;
    return loose;
}

// The board object behind an interface this editor handed out, or nil.
TPcbObject* ObjectBehind(const InterfacePtr<IPCB_Primitive>& APrimitive) {
    return APrimitive
               ? TPcbBoard::Object(TPcbHandle(reinterpret_cast<uintptr_t>(APrimitive->I_ObjectAddress())))
               : nullptr;
}

TPcbCoordRect Rect(int64_t L, int64_t B, int64_t R, int64_t T) {
    TPcbCoordRect r;
    r.left = int32_t(L), r.bottom = int32_t(B), r.right = int32_t(R), r.top = int32_t(T);
    return r;
}

// ---------------------------------------------------------------- the editor's objects

// An iterator over the board's layers that are among ALayers, in the stack's order.
InterfacePtr<IPCB_LayerIterator> LayersIterator(TPcbHandle ABoard, std::set<uint32_t> ALayers);

// What every object answers; the object behind the handle may go with its board, so each
// call looks it up again.
template <class I> class TPrimitiveT : public TInterfacedObject<I> {
public:
    explicit TPrimitiveT(TPcbHandle AHandle)
        : Handle(AHandle) {}
    TPcbObject& O() const {
        TPcbObject* o = TPcbBoard::Object(Handle);
        if (!o) throw Exception(QStringLiteral("the PCB object %1 is no longer on its board").arg(Handle));
        return *o;
    }
    TObjectId GetState_ObjectID() override { return TObjectId(O().Kind); }
    TV6_Layer GetState_Layer() override {
        const uint32_t l = O().Layer;
        return l <= 0xFF ? TV6_Layer(l) : eV6_NoLayer;
    }
    uint32_t GetState_V7Layer() override { return O().Layer; }
    void* I_ObjectAddress() override { return reinterpret_cast<void*>(uintptr_t(Handle)); }
    InterfacePtr<IPCB_Board> GetState_Board() override { return BoardInterface(O().Board); }
    bool GetState_Selected() override { return O().Selected; }
    void SetState_Selected(bool Value) override { O().Selected = Value; }
    bool GetState_InComponent() override { return O().Owner != nullptr; }
    bool GetState_InPolygon() override { return false; }
    bool GetState_InCoordinate() override { return false; }
    bool GetState_InDimension() override { return false; }
    bool GetState_InNet() override { return O().Net != nullptr; }
    InterfacePtr<IPCB_Net> GetState_Net() override {
        InterfacePtr<IPCB_Net> net;
        Supports(PrimitiveOf(O().Net), net);
        return net;
    }
    InterfacePtr<IPCB_Component> GetState_Component() override {
        InterfacePtr<IPCB_Component> component;
        Supports(PrimitiveOf(O().Owner), component);
        return component;
    }
    QString GetState_Identifier() override { return Descriptor(); }
    QString GetState_DescriptorString() override { return Descriptor(); }
    TPcbCoordRect BoundingRectangle() override { return Box(O()); }
    TPcbCoordRect BoundingRectangleForSelection() override { return Box(O()); }
    TPcbCoordRect BoundingRectangleForPainting() override { return Box(O()); }
    // Enabled as long as no mark a script set disables it.
    bool GetState_Enabled() override {
        return !Flag(cNotDirect | cNotByNet | cNotByPolygon | cNotByComponent | cNotByCoordinate | cNotByDimension);
    }
    void SetState_Enabled(bool Value) override { SetFlag(cNotDirect, !Value); }
    int32_t RequiredParamterSpace() override { return int32_t(ObjectParameters(O()).size()); }

    // The marks of ScriptFlags, one bit each; the selection memories are the bits from
    // cMemoryBit on. The ones on by default are kept inverted, so that 0 is a new object.
    enum TScriptFlag : uint32_t {
        cPadCacheRobot = 1u << 0,
        cUsed = 1u << 1,
        cDRCError = 1u << 2,
        cMisc1 = 1u << 3,
        cMisc2 = 1u << 4,
        cMisc3 = 1u << 5,
        cNoDraw = 1u << 6,
        cNotDirect = 1u << 7,
        cNotByNet = 1u << 8,
        cNotByPolygon = 1u << 9,
        cNotByComponent = 1u << 10,
        cNotByCoordinate = 1u << 11,
        cNotByDimension = 1u << 12,
        cMemoryBit = 16
    };
    static constexpr int32_t cSelectionMemories = 16;
    bool Flag(uint32_t AFlag) { return (O().ScriptFlags & AFlag) != 0; }
    void SetFlag(uint32_t AFlag, bool AValue) {
        TPcbObject& o = O();
        o.ScriptFlags = AValue ? (o.ScriptFlags | AFlag) : (o.ScriptFlags & ~AFlag);
    }
    static uint32_t MemoryFlag(int32_t AIndex) {
        if (AIndex < 0 || AIndex >= cSelectionMemories)
            throw Exception(QStringLiteral("The PCB editor keeps selection memories 0 to %1, not %2")
                                .arg(cSelectionMemories - 1)
                                .arg(AIndex));
        return 1u << (cMemoryBit + AIndex);
    }
    bool GetState_InSelectionMemory(int32_t Index) override { return Flag(MemoryFlag(Index)); }
    void SetState_InSelectionMemory(int32_t Index, bool Value) override { SetFlag(MemoryFlag(Index), Value); }
    bool GetState_PadCacheRobotFlag() override { return Flag(cPadCacheRobot); }
    void SetState_PadCacheRobotFlag(bool Value) override { SetFlag(cPadCacheRobot, Value); }
    bool GetState_Used() override { return Flag(cUsed); }
    void SetState_Used(bool Value) override { SetFlag(cUsed, Value); }
    bool GetState_DRCError() override { return Flag(cDRCError); }
    void SetState_DRCError(bool Value) override { SetFlag(cDRCError, Value); }
    bool GetState_MiscFlag1() override { return Flag(cMisc1); }
    void SetState_MiscFlag1(bool Value) override { SetFlag(cMisc1, Value); }
    bool GetState_MiscFlag2() override { return Flag(cMisc2); }
    void SetState_MiscFlag2(bool Value) override { SetFlag(cMisc2, Value); }
    bool GetState_MiscFlag3() override { return Flag(cMisc3); }
    void SetState_MiscFlag3(bool Value) override { SetFlag(cMisc3, Value); }
    bool GetState_EnableDraw() override { return !Flag(cNoDraw); }
    void SetState_EnableDraw(bool Value) override { SetFlag(cNoDraw, !Value); }
    bool GetState_Enabled_Direct() override { return !Flag(cNotDirect); }
    void SetState_Enabled_Direct(bool Value) override { SetFlag(cNotDirect, !Value); }
    bool GetState_Enabled_vNet() override { return !Flag(cNotByNet); }
    void SetState_Enabled_vNet(bool Value) override { SetFlag(cNotByNet, !Value); }
    bool GetState_Enabled_vPolygon() override { return !Flag(cNotByPolygon); }
    void SetState_Enabled_vPolygon(bool Value) override { SetFlag(cNotByPolygon, !Value); }
    bool GetState_Enabled_vComponent() override { return !Flag(cNotByComponent); }
    void SetState_Enabled_vComponent(bool Value) override { SetFlag(cNotByComponent, !Value); }
    bool GetState_Enabled_vCoordinate() override { return !Flag(cNotByCoordinate); }
    void SetState_Enabled_vCoordinate(bool Value) override { SetFlag(cNotByCoordinate, !Value); }
    bool GetState_Enabled_vDimension() override { return !Flag(cNotByDimension); }
    void SetState_Enabled_vDimension(bool Value) override { SetFlag(cNotByDimension, !Value); }
    uint16_t GetState_Index() override { return O().ScriptIndex; }
    void SetState_Index(uint16_t Value) override { O().ScriptIndex = Value; }
    int32_t GetState_UnionIndex() override { return O().UnionIndex; }
    void SetState_UnionIndex(int32_t Value) override { O().UnionIndex = Value; }

    // What the KiCad file says of the object, or what a KiCad board has no other way of.
    // A locked item is KiCad's pre-routed one, which the editor does not move.
    bool GetState_IsPreRoute() override { return O().Locked; }
    bool GetState_Moveable() override { return !O().Locked; }
    // KiCad keeps no record of how copper was routed: all of it was routed by hand.
    bool GetState_UserRouted() override { return IsRouting(O().Kind) && !O().Graphic; }
    bool GetState_TearDrop() override { return false; }
    bool GetState_IsTestPoint_Top() override { return false; }
    bool GetState_IsTestPoint_Bottom() override { return false; }
    bool GetState_IsAssyTestPoint_Top() override { return false; }
    bool GetState_IsAssyTestPoint_Bottom() override { return false; }
    // Keep-outs are KiCad's rule areas, which the editor does not read as objects.
    bool GetState_IsKeepout() override { return false; }
    bool GetState_AllowGlobalEdit() override { return true; }
    bool GetState_PolygonOutline() override { return false; }
    bool GetState_InBoard() override { return O().Board != &LooseObjects(); }
    bool GetState_IsElectricalPrim() override {
        const TPcbObject& o = O();
        if (o.Graphic) return false;
        switch (o.Kind) {
        case eTrackObject:
        case eArcObject:
        case eViaObject:
        case ePadObject:
        case ePolyObject:
        case eRegionObject:
        case eFillObject:
            return true;
        default:
            return false;
        }
    }
    QString GetState_ObjectIDString() override { return GetStateString_PcbObjectId(O().Kind); }
    QString GetState_DetailString() override {
        const TPcbObject& o = O();
        const auto mm = [](int32_t AValue) {
            return QString::number(AValue / cUnitsPerMm, 'f', 4) + u"mm"_qs;
        };
        switch (o.Kind) {
        case eTrackObject:
            return QStringLiteral("%1 (%2, %3) to (%4, %5) width %6")
                .arg(Descriptor(), mm(o.X), mm(o.Y), mm(o.X2), mm(o.Y2), mm(o.Width));
        case eArcObject:
            return QStringLiteral("%1 centre (%2, %3) radius %4 width %5")
                .arg(Descriptor(), mm(o.CenterX), mm(o.CenterY), mm(o.Radius), mm(o.Width));
        case ePadObject:
        case eViaObject:
            return QStringLiteral("%1 at (%2, %3) size %4 x %5 hole %6")
                .arg(Descriptor(), mm(o.X), mm(o.Y), mm(o.SizeX), mm(o.SizeY), mm(o.Drill));
        case eComponentObject:
        case eTextObject:
            return QStringLiteral("%1 at (%2, %3) on %4")
                .arg(Descriptor(), mm(o.X), mm(o.Y), KicadLayerName(o.Layer));
        default:
            return Descriptor();
        }
    }
    // A KiCad pad takes its mask margins from the board's setup unless it sets its own.
    int32_t GetState_SolderMaskExpansion() override {
        return MaskMargin(O().Board->SetupRules.MaskClearanceMm);
    }
    int32_t GetState_PasteMaskExpansion() override {
        return MaskMargin(O().Board->SetupRules.PasteClearanceMm);
    }
    // KiCad sets how pads join a plane on each zone (its thermal gap, spoke width and
    // clearance), not on the objects; and tents vias for the whole board in its plot settings.
    [[noreturn]] static void PerZone() {
        throw Exception(
            QStringLiteral("A KiCad board sets plane connections on each zone (its pad connection, "
                           "thermal gap and spoke width), not on the objects that join it"));
    }
    TPlaneConnectStyle GetState_PowerPlaneConnectStyle() override { PerZone(); }
    int32_t GetState_ReliefConductorWidth() override { PerZone(); }
    int32_t GetState_ReliefEntries() override { PerZone(); }
    int32_t GetState_ReliefAirGap() override { PerZone(); }
    int32_t GetState_PowerPlaneClearance() override { PerZone(); }
    int32_t GetState_PowerPlaneReliefExpansion() override { PerZone(); }
    // A via is tented unless the board's plot settings leave vias on the mask.
    bool ViaTented() {
        const TPcbObject& o = O();
        if (o.Kind != eViaObject || !o.Board->Tree) return false;
        const TSExprDocument& tree = *o.Board->Tree;
        return tree.FindText(tree.Find(tree.Find(tree.Root(), "setup"), "pcbplotparams"), "viasonmask") !=
               u"true"_qs;
    }
    bool GetState_IsTenting() override { return ViaTented(); }
    bool GetState_IsTenting_Top() override { return ViaTented(); }
    bool GetState_IsTenting_Bottom() override { return ViaTented(); }
    InterfacePtr<IPCB_Polygon> GetState_Polygon() override { return nullptr; }
    InterfacePtr<IPCB_Coordinate> GetState_Coordinate() override { return nullptr; }
    InterfacePtr<IPCB_Dimension> GetState_Dimension() override { return nullptr; }
    TViewableObjectID GetState_ViewableObjectID() override {
        switch (O().Kind) {
        case eArcObject:
            return eViewableObject_Arc;
        case ePadObject:
            return eViewableObject_Pad;
        case eViaObject:
            return eViewableObject_Via;
        case eTrackObject:
            return eViewableObject_Track;
        case eTextObject:
            return eViewableObject_Text;
        case eFillObject:
            return eViewableObject_Fill;
        case eConnectionObject:
            return eViewableObject_Connection;
        case eNetObject:
            return eViewableObject_Net;
        case eComponentObject:
            return eViewableObject_Component;
        case ePolyObject:
            return eViewableObject_Poly;
        case eRegionObject:
            return eViewableObject_Region;
        case eComponentBodyObject:
            return eViewableObject_ComponentBody;
        case eClassObject:
            return eViewableObject_Class;
        case eDifferentialPairObject:
            return eViewableObject_DifferentialPair;
        case eBoardObject:
            return eViewableObject_Board;
        case eBoardOutlineObject:
            return eViewableObject_BoardOutline;
        default:
            return eViewableObject_None;
        }
    }
    // The editor draws every object it reads; texts answer for themselves.
    bool IsHidden() override { return false; }
    // Free: standing on the board on its own, no component's part.
    bool IsFreePrimitive() override { return O().Owner == nullptr; }
    // What stands on a board is saved with its KiCad file, whichever format was asked for.
    bool IsSaveable(TTrackwellFileFormatVersion) override { return GetState_InBoard(); }

    // How a pad or via joins its net's zone on a copper layer it spans: not at all, or as the
    // zone's pad connection says (KiCad's "yes" solid, its default thermal reliefs, "no"
    // none, "thru_hole_only" reliefs for holes alone); a via joins solid.
    // Whether a pad or via stands on the copper layer: a via on those from its low to its
    // high one, a hole's pad on every one, another pad on its own.
    bool Spans(uint32_t L) {
        const TPcbObject& o = O();
        if (o.Kind == eViaObject && o.Layers.size() >= 2)
            return L >= *std::min_element(o.Layers.begin(), o.Layers.end()) &&
                   L <= *std::max_element(o.Layers.begin(), o.Layers.end());
        if (o.Layer == eV6_MultiLayer) return L >= eV6_TopLayer && L <= eV6_BottomLayer;
        return std::find(o.Layers.begin(), o.Layers.end(), L) != o.Layers.end();
    }
    TPlaneConnectionStyle ZoneConnection(TV6_Layer L) {
        const TPcbObject& o = O();
        if (!Spans(uint32_t(L)) || !o.Net) return ePlaneNoConnect;
        for (const TPcbObject* zone : o.Board->OfKind(ePolyObject)) {
            const bool on = zone->Layer == uint32_t(L) ||
                            std::find(zone->ZoneLayers.begin(), zone->ZoneLayers.end(), uint32_t(L)) !=
                                zone->ZoneLayers.end();
            if (!on || zone->Net != o.Net ||
                !QPolygonF(QList<QPointF>(zone->Outline.begin(), zone->Outline.end()))
                     .containsPoint(QPointF(o.X, o.Y), Qt::OddEvenFill))
                continue;
            QByteArrayView mode;
            if (o.Board->Tree && zone->Node != cSExprNone)
                mode = o.Board->Tree->Raw(
                    o.Board->Tree->Item(o.Board->Tree->Find(zone->Node, "connect_pads"), 1));
            if (mode == "no") return ePlaneNoConnect;
            // KiCad joins vias to their zone solid, whatever the zone's reliefs for pads.
            if (mode == "yes" || o.Kind == eViaObject) return ePlaneDirectConnect;
            if (mode == "thru_hole_only" && o.Drill == 0) return ePlaneNoConnect;
            return ePlaneReliefConnect;
        }
        return ePlaneNoConnect;
    }
    // The board's copper layers the pad or via stands on.
    std::set<uint32_t> CopperLayers() {
        std::set<uint32_t> layers;
        for (const TPcbLayerInfo& layer : O().Board->LayerInfos)
            if (layer.Copper && Spans(layer.LayerId)) layers.insert(layer.LayerId);
        return layers;
    }
    InterfacePtr<IPCB_LayerIterator> DefinitionLayers() { return LayersIterator(O().Board->Handle(), CopperLayers()); }
    // What a KiCad board gives of a pad's or via's plane and mask values: its mask margins
    // (the board setup's) and the copper layers where it joins a zone of its net. KiCad sets
    // the connection's style, reliefs and clearance on each zone, so those are left invalid.
    TPadCache PadCache() {
        TPadCache cache{};
        cache.SolderMaskExpansion = GetState_SolderMaskExpansion();
        cache.PasteMaskExpansion = GetState_PasteMaskExpansion();
        cache.SolderMaskExpansionValid = cache.PasteMaskExpansionValid = eCacheValid;
        cache.Planes = TPCB_LayerSetBase::Create();
        for (const uint32_t layer : CopperLayers())
            if (ZoneConnection(TV6_Layer(layer)) != ePlaneNoConnect) cache.Planes->Include(layer);
        cache.PlanesValid = eCacheValid;
        return cache;
    }
    [[noreturn]] void NoCacheToSet() {
        throw Exception(QStringLiteral("%1: a KiCad board keeps no plane and mask cache to set: the mask "
                                       "margins are the board setup's (or the pad's own in its footprint), "
                                       "the plane connections each zone's")
                            .arg(Descriptor()));
    }
    static bool IsRouting(uint8_t AKind) {
        return AKind == eTrackObject || AKind == eArcObject || AKind == eViaObject;
    }
    static int32_t MaskMargin(const std::optional<double>& AMm) {
        return AMm ? int32_t(std::lround(*AMm * cUnitsPerMm)) : 0;
    }
    void BeginModify() override {}
    void EndModify() override {}
    void CancelModify() override {}

    // The object moved, turned or mirrored as one, where a script may change it (a track of
    // the file, an object it made): each of its points through AMap, its turn and an arc's
    // angles with it; a component takes its pads, texts and drawings along.
    void Transform(const std::function<QPointF(QPointF)>& AMap, double ATurn, int AMirror) {
        TransformObject(Changing(), AMap, ATurn, AMirror);
    }
    // AMirror: 0 none, 1 across a vertical line (left for right), 2 across a horizontal one.
    static void TransformObject(TPcbObject& o, const std::function<QPointF(QPointF)>& AMap, double ATurn,
                                int AMirror) {
        const auto map = [&AMap](int32_t& AX, int32_t& AY) {
            const QPointF p = AMap(QPointF(AX, AY));
            AX = int32_t(std::lround(p.x())), AY = int32_t(std::lround(p.y()));
        };
        const auto angle = [](double A) { return std::fmod(std::fmod(A, 360.0) + 360.0, 360.0); };
        map(o.X, o.Y);
        if (o.Kind == eTrackObject || o.Kind == eArcObject) map(o.X2, o.Y2);
        if (o.Kind == eArcObject) map(o.MidX, o.MidY), map(o.CenterX, o.CenterY);
        for (QPointF& p : o.Outline)
            p = AMap(p);
        for (std::vector<QPointF>& piece : o.Fills)
            for (QPointF& p : piece)
                p = AMap(p);
        if (AMirror == 0) {
            o.Rotation = angle(o.Rotation + ATurn);
            o.StartAngle = angle(o.StartAngle + ATurn), o.EndAngle = angle(o.EndAngle + ATurn);
        } else {
            // A mirrored arc runs the other way: its start is the mirrored end.
            const double base = AMirror == 1 ? 180.0 : 0.0;
            const double start = o.StartAngle, end = o.EndAngle;
            o.StartAngle = angle(base - end), o.EndAngle = angle(base - start);
            if (o.Kind == eArcObject) std::swap(o.X, o.X2), std::swap(o.Y, o.Y2);
            o.Rotation = angle(base - o.Rotation);
        }
        if (o.Kind == eComponentObject) {
            for (TPcbObject* pad : o.Pads)
                TransformObject(*pad, AMap, ATurn, AMirror);
            for (TPcbObject* part : {o.NameText, o.CommentText})
                if (part) TransformObject(*part, AMap, ATurn, AMirror);
            for (TPcbObject* drawing : o.Drawings)
                TransformObject(*drawing, AMap, ATurn, AMirror);
        }
    }
    // The point the object is placed by: a zone's first corner, else its place (a track's or
    // an arc's start).
    QPointF Reference() {
        const TPcbObject& o = O();
        return o.Kind == ePolyObject && !o.Outline.empty() ? o.Outline[0] : QPointF(o.X, o.Y);
    }
    void MoveByXY(int32_t AX, int32_t AY) override {
        Transform([AX, AY](QPointF P) { return P + QPointF(AX, AY); }, 0, 0);
    }
    void MoveToXY(int32_t AX, int32_t AY) override {
        const QPointF by = QPointF(AX, AY) - Reference();
        Transform([by](QPointF P) { return P + by; }, 0, 0);
    }
    // Counter-clockwise about its reference point, in degrees.
    void RotateBy(double AAngle) override { TurnAbout(Reference(), AAngle); }
    void TurnAbout(QPointF c, double AAngle) {
        if (!std::isfinite(AAngle)) throw Exception(QStringLiteral("A turn must be a number of degrees"));
        const double a = AAngle * M_PI / 180.0, cs = std::cos(a), sn = std::sin(a);
        Transform([c, cs, sn](QPointF P) {
            const QPointF d = P - c;
            return c + QPointF(d.x() * cs - d.y() * sn, d.x() * sn + d.y() * cs);
        }, AAngle, 0);
    }
    // Across the line x = Axis (eHMirror: left for right) or y = Axis (eVMirror).
    void Mirror(int32_t AAxis, TMirrorOperation AOperation) override {
        const bool h = AOperation == eHMirror;
        Transform([AAxis, h](QPointF P) {
            return h ? QPointF(2.0 * AAxis - P.x(), P.y()) : QPointF(P.x(), 2.0 * AAxis - P.y());
        }, 0, h ? 1 : 2);
    }
    // Mirrored to the board's other side: its top layers for the bottom's and back.
    void FlipXY(int32_t AAxis, TMirrorOperation AOperation) override {
        Mirror(AAxis, AOperation);
        SwapLayerPairs();
    }
    void SwapLayerPairs() override { SwapSides(Changing()); }
    static uint32_t OtherSide(uint32_t ALayer) {
        const QString name = KicadLayerName(ALayer);
        if (name.startsWith(u"F."_qs)) return KicadLayerId(u"B."_qs + name.mid(2));
        if (name.startsWith(u"B."_qs)) return KicadLayerId(u"F."_qs + name.mid(2));
        return ALayer;
    }
    static void SwapSides(TPcbObject& o) {
        o.Layer = OtherSide(o.Layer);
        for (uint32_t& layer : o.Layers)
            layer = OtherSide(layer);
        for (uint32_t& layer : o.ZoneLayers)
            layer = OtherSide(layer);
        if (o.Kind != eComponentObject) return;
        o.Bottom = !o.Bottom;
        for (TPcbObject* pad : o.Pads)
            SwapSides(*pad);
        for (TPcbObject* part : {o.NameText, o.CommentText})
            if (part) SwapSides(*part);
        for (TPcbObject* drawing : o.Drawings)
            SwapSides(*drawing);
    }
    // KiCad's own state of a placed object, kept in the board's file and changed in KiCad.
    [[noreturn]] void KicadKeeps(const char* AWhat) { Follows(AWhat, "is KiCad's, kept in the board's file: change it in KiCad"); }
    // Drawn again where the board's open view shows it.
    void GraphicallyInvalidate() override {
        if (TPcbBoardView* view = TPcbBoardView::Of(O().Board))
            view->update(
                view->BoardToView().mapRect(TPcbPainter::DrawnBox(O())).toAlignedRect().adjusted(-2, -2, 2, 2));
    }
    // A script's buffer has no size the editor could keep to.
    void Export_ToParameters(char*) override {
        throw Exception(QStringLiteral("Export_ToParameters writes into a buffer whose size the editor cannot "
                                       "check: a script reads %1's properties instead")
                            .arg(Who()));
    }

    // What follows from where the object stands, or what KiCad's board keeps elsewhere or not
    // at all: setting it says where it comes from.
    [[noreturn]] void Follows(const char* AWhat, const char* AWhere) {
        throw Exception(QStringLiteral("%1: %2 %3").arg(Who(), QLatin1String(AWhat), QLatin1String(AWhere)));
    }
    // How messages name the object: the board by its file, the outline as such.
    QString Who() {
        if (GetState_ObjectID() == eBoardOutlineObject) return QStringLiteral("The board outline");
        const TPcbObject& o = O();
        return o.Kind == eBoardObject ? QFileInfo(o.Board->Path).fileName() : Descriptor();
    }
    void SetState_InBoard(bool) override { Follows("InBoard", "follows from the board it stands on (AddPCBObject, RemovePCBObject)"); }
    void SetState_InComponent(bool) override { Follows("InComponent", "follows from its component (a component's AddPCBObject)"); }
    void SetState_InNet(bool) override { Follows("InNet", "follows from its net: set its Net"); }
    void SetState_InPolygon(bool) override { Follows("InPolygon", "is never so: a KiCad zone holds no objects"); }
    void SetState_InCoordinate(bool) override { Follows("InCoordinate", "is never so: a KiCad board's objects stand in no coordinate"); }
    void SetState_InDimension(bool) override { Follows("InDimension", "is never so: a KiCad board's objects stand in no dimension"); }
    void SetState_Board(const InterfacePtr<IPCB_Board>&) override { Follows("its board", "is the one it was added to: a board's AddPCBObject puts it on another"); }
    void SetState_Component(const InterfacePtr<IPCB_Component>&) override { Follows("its component", "is the one that holds it: a component's AddPCBObject adds it to another"); }
    void SetState_Polygon(const InterfacePtr<IPCB_Polygon>&) override { Follows("a polygon", "cannot hold it: a KiCad zone holds no objects"); }
    void SetState_Coordinate(const InterfacePtr<IPCB_Coordinate>&) override { Follows("a coordinate", "cannot hold it on a KiCad board"); }
    void SetState_Dimension(const InterfacePtr<IPCB_Dimension>&) override { Follows("a dimension", "cannot hold it on a KiCad board"); }
    void SetState_IsPreRoute(bool) override { Follows("pre-routing", "is KiCad's lock: lock or unlock it in KiCad"); }
    void SetState_Moveable(bool) override { Follows("being moveable", "is KiCad's lock: lock or unlock it in KiCad"); }
    void SetState_UserRouted(bool) override { Follows("how it was routed", "is kept by no KiCad board: all its copper counts as routed by hand"); }
    void SetState_TearDrop(bool) override { Follows("a teardrop mark", "is kept by no KiCad 6 board"); }
    void SetState_IsTenting(bool) override { Follows("tenting", "is the board's plot setting for all vias (vias on the mask)"); }
    void SetState_IsTenting_Top(bool) override { SetState_IsTenting(true); }
    void SetState_IsTenting_Bottom(bool) override { SetState_IsTenting(true); }
    void SetState_IsTestPoint_Top(bool) override { Follows("a test point mark", "is a pad's fabrication property in KiCad's footprint"); }
    void SetState_IsTestPoint_Bottom(bool V) override { SetState_IsTestPoint_Top(V); }
    void SetState_IsAssyTestPoint_Top(bool V) override { SetState_IsTestPoint_Top(V); }
    void SetState_IsAssyTestPoint_Bottom(bool V) override { SetState_IsTestPoint_Top(V); }
    void SetState_IsKeepout(bool) override { Follows("a keep-out", "is a rule area of KiCad's board, drawn in KiCad"); }
    void SetState_AllowGlobalEdit(bool) override { Follows("global editing", "is always allowed: KiCad's board keeps no such mark"); }
    void SetState_PolygonOutline(bool) override { Follows("a polygon outline mark", "is kept by no KiCad board: a zone's outline is its own"); }
    // What a script made may change until the board it was added to is saved, and so may a
    // track of the file (its segment written again at the save); the rest of what the file
    // holds changes only through the change orders the editor writes back.
    TPcbObject& Changing() {
        TPcbObject& o = O();
        if (o.Board == &LooseObjects()) return o;
        if (std::find(o.Board->ScriptAdded.begin(), o.Board->ScriptAdded.end(), Handle) !=
            o.Board->ScriptAdded.end()) {
            o.Board->Keep(&o, true);
            return o;
        }
        if (IsFileTrack(o)) {
            o.Board->Keep(&o, true);
            std::vector<TPcbHandle>& changed = o.Board->ScriptChanged;
            if (std::find(changed.begin(), changed.end(), Handle) == changed.end()) changed.push_back(Handle);
            return o;
        }
        throw Exception(
            QStringLiteral("%1 stands in the board's file: a script changes only the file's tracks and "
                           "the objects it made and has not saved (remove this one and add a new one)")
                .arg(Descriptor()));
    }
    // A copper track the file holds as a segment of its own.
    static bool IsFileTrack(const TPcbObject& AObject) {
        return AObject.Kind == eTrackObject && !AObject.Owner && AObject.Node != cSExprNone &&
               AObject.Board->Tree && AObject.Board->Tree->Head(AObject.Node) == "segment";
    }
    void SetState_Layer(TV6_Layer ALayer) override { SetState_V7Layer(uint32_t(ALayer)); }
    void SetState_V7Layer(uint32_t ALayer) override {
        if (KicadLayerName(ALayer).isEmpty())
            throw Exception(QStringLiteral("A KiCad board has no layer %1").arg(ALayer));
        // The file's segment is copper: off it, it would be another kind of item.
        if (IsFileTrack(O()) && !(ALayer >= eV6_TopLayer && ALayer <= eV6_BottomLayer))
            throw Exception(QStringLiteral("%1 is a track of the file: it stays on a copper layer")
                                .arg(Descriptor()));
        TPcbObject& o = Changing();
        o.Layer = ALayer;
        // A zone put on a layer stands on that one alone.
        o.ZoneLayers.clear();
    }
    // A net of the board the object is on (or goes to: it is checked when added), or none.
    void SetState_Net(const InterfacePtr<IPCB_Net>& ANet) override {
        TPcbObject* net = ObjectBehind(InterfacePtr<IPCB_Primitive>(ANet.Get()));
        if (ANet && (!net || net->Kind != eNetObject))
            throw Exception(QStringLiteral("The net is none of the PCB editor's boards"));
        Changing().Net = net;
    }
    TPcbHandle Handle;

    QString Descriptor() {
        const TPcbObject& o = O();
        const QString layer = KicadLayerName(o.Layer);
        switch (o.Kind) {
        case ePadObject:
            return QStringLiteral("Pad %1-%2(%3)").arg(o.Owner ? o.Owner->Name : QString(), o.Name, layer);
        case eTrackObject:
            return QStringLiteral("Track (%1) on %2")
                .arg(o.Net ? o.Net->Name : QStringLiteral("No Net"), layer);
        case eArcObject:
            return QStringLiteral("Arc (%1) on %2")
                .arg(o.Net ? o.Net->Name : QStringLiteral("No Net"), layer);
        case eViaObject:
            return QStringLiteral("Via (%1)").arg(o.Net ? o.Net->Name : QStringLiteral("No Net"));
        case ePolyObject:
            return QStringLiteral("Polygon (%1) on %2")
                .arg(o.Net ? o.Net->Name : QStringLiteral("No Net"), layer);
        default:
            return o.Name;
        }
    }

    static TPcbCoordRect Box(const TPcbObject& o) {
        switch (o.Kind) {
        case eTrackObject: {
            const int64_t w = o.Width / 2;
            return Rect(std::min(o.X, o.X2) - w, std::min(o.Y, o.Y2) - w, std::max(o.X, o.X2) + w,
                        std::max(o.Y, o.Y2) + w);
        }
        case eArcObject: {
            const int64_t r = int64_t(o.Radius) + o.Width / 2;
            return Rect(o.CenterX - r, o.CenterY - r, o.CenterX + r, o.CenterY + r);
        }
        case ePadObject:
        case eViaObject: {
            const int64_t s = std::max(o.SizeX, o.SizeY) / 2;
            return Rect(o.X - s, o.Y - s, o.X + s, o.Y + s);
        }
        case ePolyObject: {
            if (o.Outline.empty()) return Rect(0, 0, 0, 0);
            double l = o.Outline[0].x(), b = o.Outline[0].y(), r = l, t = b;
            for (const QPointF& p : o.Outline)
                l = std::min(l, p.x()), b = std::min(b, p.y()), r = std::max(r, p.x()),
                t = std::max(t, p.y());
            return Rect(int64_t(l), int64_t(b), int64_t(r), int64_t(t));
        }
        case eComponentObject: {
            bool any = false;
            TPcbCoordRect box = Rect(o.X, o.Y, o.X, o.Y);
            for (const TPcbObject* p : o.Pads) {
                const TPcbCoordRect b = Box(*p);
                if (!any) box = b;
                box.left = std::min(box.left, b.left), box.bottom = std::min(box.bottom, b.bottom);
                box.right = std::max(box.right, b.right), box.top = std::max(box.top, b.top);
                any = true;
            }
            return box;
        }
        case eTextObject: {
            const int64_t h = o.Width, w = int64_t(o.Width) * o.Name.size() * 3 / 4;
            return Rect(o.X - w / 2, o.Y - h / 2, o.X + w / 2, o.Y + h / 2);
        }
        default:
            return Rect(o.X, o.Y, o.X, o.Y);
        }
    }
};

// An iterator over a list of the board's handles: each one's object as FaceOf makes it, the
// objects it makes nothing of skipped.
template <class TBase, class TFace> class THandleIterator : public TInterfacedObject<TBase> {
public:
    using TFaceOf = InterfacePtr<TFace> (*)(TPcbObject*);
    THandleIterator(std::vector<TPcbHandle> AHandles, TFaceOf AFaceOf)
        : FHandles(std::move(AHandles))
        , FFaceOf(AFaceOf) {}
    void* I_ObjectAddress() override { return this; }
    // The filters keep objects of the kinds, on the layers (what stands on no layer passes)
    // and touching the area, as the board's iterator does.
    void SetState_FilterAll() override {
        FKinds.reset();
        FLayers.reset();
        FArea.reset();
    }
    void AddFilter_ObjectSet(TObjectSet AKinds) override { FKinds = AKinds; }
    void AddFilter_LayerSet(TV6_LayerSet ALayers) override { FLayers = ALayers; }
    void AddFilter_AllLayers() override { FLayers.reset(); }
    void AddFilter_Area(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) override {
        FArea = TPcbCoordRect{std::min(X1, X2), std::min(Y1, Y2), std::max(X1, X2), std::max(Y1, Y2)};
    }
    InterfacePtr<IPCB_Primitive> FirstPCBObject() override {
        FNext = 0;
        return NextPCBObject();
    }
    InterfacePtr<IPCB_Primitive> NextPCBObject() override {
        while (FNext < FHandles.size()) {
            TPcbObject* o = TPcbBoard::Object(FHandles[FNext++]);
            if (!o || !Kept(*o)) continue;
            if (InterfacePtr<TFace> face = FFaceOf(o)) return InterfacePtr<IPCB_Primitive>(face.Get());
        }
        return nullptr;
    }

private:
    bool Kept(const TPcbObject& AObject) const {
        if (FKinds && !FKinds->Contains(TObjectId(AObject.Kind))) return false;
        if (FLayers && AObject.Layer != 0 &&
            (AObject.Layer > 0xFF || !FLayers->Contains(TV6_Layer(AObject.Layer))))
            return false;
        if (!FArea) return true;
        const TPcbCoordRect r = TPrimitiveT<IPCB_PrimitiveDefault>::Box(AObject);
        return r.left <= FArea->right && r.right >= FArea->left && r.bottom <= FArea->top && r.top >= FArea->bottom;
    }
    std::optional<TObjectSet> FKinds;
    std::optional<TV6_LayerSet> FLayers;
    std::optional<TPcbCoordRect> FArea;
    std::vector<TPcbHandle> FHandles;
    TFaceOf FFaceOf;
    size_t FNext = 0;
};

// The members of a net (its pads and copper) or a component (its pads, texts and drawings),
// walked as a group's iterator.
using TMembersIterator = THandleIterator<IPCB_AbstractIteratorDefault, IPCB_Primitive>;

std::vector<TPcbHandle> MembersOf(const TPcbObject& Group) {
    std::vector<TPcbHandle> members;
    if (Group.Kind == eComponentObject) {
        for (const TPcbObject* p : Group.Pads)
            members.push_back(p->Handle);
        for (const TPcbObject* t : {Group.NameText, Group.CommentText})
            if (t) members.push_back(t->Handle);
        for (const TPcbObject* d : Group.Drawings)
            members.push_back(d->Handle);
    } else if (Group.Kind == eNetObject) {
        for (uint8_t kind :
             {uint8_t(ePadObject), uint8_t(eTrackObject), uint8_t(eArcObject), uint8_t(eViaObject)})
            for (const TPcbObject* o : Group.Board->OfKind(kind))
                if (o->Net == &Group) members.push_back(o->Handle);
    }
    return members;
}

// What nets and components answer as groups of their members.
template <class I> class TGroupT : public TPrimitiveT<I> {
public:
    using TPrimitiveT<I>::TPrimitiveT;
    bool SetState_XSizeYSize() override { return true; }
    InterfacePtr<IInterface> GroupIterator_Create() override {
        return InterfacePtr<IInterface>(
            static_cast<IPCB_AbstractIterator*>(new TMembersIterator(MembersOf(this->O()), &PrimitiveOf)));
    }
    void GroupIterator_Destroy(InterfacePtr<IInterface>& AIterator) override { AIterator = nullptr; }
    bool GetState_InNet() override { return false; }
    int32_t GetState_XLocation() override { return this->O().X; }
    int32_t GetState_YLocation() override { return this->O().Y; }
    bool GetState_PrimitiveLock() override { return this->O().Locked; }
    // Whether a member stands on the layer.
    bool GetState_LayerUsed(TV6_Layer L) override {
        for (const TPcbHandle h : MembersOf(this->O()))
            if (const TPcbObject* o = TPcbBoard::Object(h))
                if (o->Layer == uint32_t(L) ||
                    std::find(o->Layers.begin(), o->Layers.end(), uint32_t(L)) != o->Layers.end())
                    return true;
        return false;
    }
    int32_t GetPrimitiveCount(TObjectSet Kinds) override {
        int32_t n = 0;
        for (const TPcbHandle h : MembersOf(this->O()))
            if (const TPcbObject* o = TPcbBoard::Object(h)) n += Kinds.Contains(TObjectId(o->Kind)) ? 1 : 0;
        return n;
    }
    // A group moves with its place; its lock is KiCad's; the layers it uses are its members'.
    void SetState_XLocation(int32_t V) override { this->MoveByXY(V - this->GetState_XLocation(), 0); }
    void SetState_YLocation(int32_t V) override { this->MoveByXY(0, V - this->GetState_YLocation()); }
    void SetState_PrimitiveLock(bool) override { this->Follows("its lock", "is KiCad's: lock or unlock it in KiCad"); }
    void SetState_LayerUsed(TV6_Layer, bool) override { this->Follows("the layers it uses", "are its members' layers"); }
    void SetState_LayersUsedArray() override {}
    bool FastSetState_XSizeYSize() override { return true; }
    void FreePrimitives() override { this->Follows("its members", "belong to the board: remove them from the board"); }
    void AddPCBObject(const InterfacePtr<IPCB_Primitive>&) override { NoMembersToChange(); }
    void RemovePCBObject(const InterfacePtr<IPCB_Primitive>&) override { NoMembersToChange(); }
    [[noreturn]] virtual void NoMembersToChange() {
        this->Follows("its members", "come with its footprint: edit the footprint in KiCad's footprint editor");
    }
    // The member of that kind at the index (from 0, in the group iterator's order); nil past
    // the last.
    InterfacePtr<IPCB_Primitive> GetPrimitiveAt(int32_t AIndex, TObjectId AKind) override {
        int32_t n = 0;
        for (const TPcbHandle h : MembersOf(this->O()))
            if (TPcbObject* o = TPcbBoard::Object(h); o && o->Kind == AKind && n++ == AIndex) return PrimitiveOf(o);
        return nullptr;
    }
};

class TNetIntf : public TGroupT<IPCB_NetDefault> {
public:
    using TGroupT::TGroupT;
    QString GetState_Name() override { return O().Name; }
    int32_t GetState_ViaCount() override { return OnNet(eViaObject); }
    int32_t GetState_PinCount() override { return OnNet(ePadObject); }
    // The length of the net's tracks and copper arcs.
    int32_t GetState_RoutedLength() override {
        double length = 0;
        for (const TPcbObject* o : O().Board->OfKind(eTrackObject))
            if (o->Net == &O()) length += std::hypot(double(o->X2) - o->X, double(o->Y2) - o->Y);
        for (const TPcbObject* o : O().Board->OfKind(eArcObject))
            if (o->Net == &O()) {
                const double sweep = std::fmod(o->EndAngle - o->StartAngle + 720.0, 360.0);
                length += double(o->Radius) * (sweep == 0 ? 360.0 : sweep) * M_PI / 180.0;
            }
        return int32_t(std::min(length, double(INT32_MAX)));
    }
    // A pad of the net by its component's designator and its number, as "R27-1"; nil when
    // the net has no such pad.
    InterfacePtr<IPCB_Primitive> Getstate_PadByName(const QString& AName) override {
        for (TPcbObject* pad : O().Board->OfKind(ePadObject))
            if (pad->Net == &O() && pad->Owner &&
                (pad->Owner->Name + u'-' + pad->Name).compare(AName, Qt::CaseInsensitive) == 0)
                return PrimitiveOf(pad);
        return nullptr;
    }
    InterfacePtr<IPCB_Primitive> Getstate_PadByPinDescription(const QString& ADescription) override {
        return Getstate_PadByName(ADescription);
    }
    // KiCad keeps net colours and highlighting in its own view settings, not in the board.
    TColor GetState_Color() override { return 0; }
    bool GetState_OverrideColorForDraw() override { return false; }
    bool GetState_IsHighlighted() override { return false; }
    TLiveHighlightMode GetState_LiveHighlightMode() override { return eLiveHighlightMode_None; }
    bool GetState_ConnectsVisible() override { return true; }
    bool GetState_ConnectivelyInvalid() override { return false; }
    // KiCad's router removes the loops it makes.
    bool GetState_LoopRemoval() override { return true; }
    bool GetState_InDifferentialPair() override { return Pair() != nullptr; }
    // The net's pair's address (its I_ObjectAddress). A KiCad 6 board holds no pairs (its
    // router pairs nets by their names at each route), so a compare with the sheets proposes
    // none; a net of the file says so, and names the net KiCad's router pairs it with.
    void* GetState_DifferentialPair() override {
        if (const TPcbObject* pair = Pair()) return reinterpret_cast<void*>(uintptr_t(pair->Handle));
        const TPcbObject* partner = RouterPartner();
        throw Exception(
            partner ? QStringLiteral("A KiCad 6 board holds no differential pairs: KiCad's router pairs %1 with %2 "
                                     "by their names")
                          .arg(O().Name, partner->Name)
                    : QStringLiteral("A KiCad 6 board holds no differential pairs, and KiCad's router pairs %1 with "
                                     "no net (it pairs a name ending in _P or + with the same name ending in _N or -)")
                          .arg(O().Name));
    }
    void SetState_DifferentialPair(void*) override {
        throw Exception(QStringLiteral("A KiCad board pairs nets by their names (a name ending in _P or + with "
                                       "the same name ending in _N or -): rename the nets in the schematic "
                                       "to pair %1")
                            .arg(O().Name));
    }
    // KiCad's board has one net where the editor tells a logical net from its pieces: the net
    // is its own logical net.
    InterfacePtr<IPCB_Group> GetLogicalNet() override {
        InterfacePtr<IPCB_Group> group;
        Supports(PrimitiveOf(&O()), group);
        return group;
    }
    // A net's members are the objects on it: adding one sets its net, removing one clears it.
    void AddPCBObject(const InterfacePtr<IPCB_Primitive>& P) override {
        if (!P) throw Exception(QStringLiteral("No object to add to the net %1").arg(O().Name));
        P->SetState_Net(InterfacePtr<IPCB_Net>(this));
    }
    void RemovePCBObject(const InterfacePtr<IPCB_Primitive>& P) override {
        const TPcbObject* o = ObjectBehind(P);
        if (!o || o->Net != &O()) throw Exception(QStringLiteral("The object is not on the net %1").arg(O().Name));
        P->SetState_Net(nullptr);
    }
    void SetState_XLocation(int32_t) override { Follows("a place", "is no net's: its members stand on the board"); }
    void SetState_YLocation(int32_t V) override { SetState_XLocation(V); }
    void MoveByXY(int32_t, int32_t) override { SetState_XLocation(0); }
    void MoveToXY(int32_t, int32_t) override { SetState_XLocation(0); }
    // The net's members are found from their nets at each ask: there is nothing to keep.
    void Rebuild() override {}
    void RegisterWithGroupWarehouse(const InterfacePtr<IPCB_Pad>&) override {}
    void CancelGroupWarehouseRegistration(const InterfacePtr<IPCB_Pad>&) override {}
    void ConnectivelyInValidate() override {}
    [[noreturn]] void ViewSettings() {
        Follows("its colour, highlighting and connection lines", "are KiCad's view settings, not the board's");
    }
    void SetState_Color(TColor) override { ViewSettings(); }
    void SetState_OverrideColorForDraw(bool) override { ViewSettings(); }
    void SetState_IsHighlighted(bool) override { ViewSettings(); }
    void SetState_LiveHighlightMode(TLiveHighlightMode) override { ViewSettings(); }
    void SetState_ConnectsVisible(bool) override { ViewSettings(); }
    void HideNetConnects() override { ViewSettings(); }
    void ShowNetConnects() override { ViewSettings(); }
    void SetState_LoopRemoval(bool) override { Follows("loop removal", "is always on: KiCad's router removes the loops it makes"); }
    void SetState_Name(const QString&) override { Follows("its name", "comes from the schematic: rename the net there and update the board"); }
    [[noreturn]] void NoSubnets() {
        throw Exception(QStringLiteral("A KiCad board keeps no subnets of %1: Board.AnalyzeNet tells whether "
                                       "its copper is in one piece, its group iterator walks its pads and copper")
                            .arg(O().Name));
    }
    InterfacePtr<IPCB_Group> GetSubnets() override { NoSubnets(); }
    void SubnetIndices_Set() override { NoSubnets(); }
    void SubnetIndices_Reset() override { NoSubnets(); }

private:
    // The net KiCad's router pairs this one with: the same name ending in _N for _P, - for +,
    // and back.
    const TPcbObject* RouterPartner() {
        static const std::pair<const char*, const char*> cSuffixes[] = {{"_P", "_N"}, {"_N", "_P"}, {"+", "-"}, {"-", "+"}};
        const QString name = O().Name;
        for (const auto& [own, other] : cSuffixes)
            if (name.size() > QLatin1String(own).size() && name.endsWith(QLatin1String(own)))
                if (const TPcbObject* partner = O().Board->NetNamed(name.chopped(QLatin1String(own).size()) + QLatin1String(other)))
                    return partner;
        return nullptr;
    }
    const TPcbObject* Pair() {
        for (const TPcbObject* pair : O().Board->OfKind(eDifferentialPairObject))
            if (pair->Positive == &O() || pair->Negative == &O()) return pair;
        return nullptr;
    }
    int32_t OnNet(uint8_t AKind) {
        const std::vector<TPcbObject*>& all = O().Board->OfKind(AKind);
        return int32_t(
            std::count_if(all.begin(), all.end(), [this](const TPcbObject* o) { return o->Net == &O(); }));
    }
};

class TPadIntf : public TPrimitiveT<IPCB_Pad2Default> {
public:
    using TPrimitiveT::TPrimitiveT;
    QString GetState_Name() override { return O().Name; }
    QString GetState_SwapID_Pad() override { return QString(); }
    QString GetState_SwapID_Part() override { return QString(); }
    int32_t GetState_XLocation() override { return O().X; }
    int32_t GetState_YLocation() override { return O().Y; }
    // The pad's narrower side on a copper layer it stands on (KiCad gives a pad one size on
    // all its layers); 0 on any other layer.
    int32_t GetState_WidthOnLayer(TV6_Layer L) override {
        const std::vector<uint32_t>& layers = O().Layers;
        const bool on = L == eV6_MultiLayer ? !layers.empty()
                                            : std::find(layers.begin(), layers.end(), uint32_t(L)) != layers.end();
        return on ? std::min(O().SizeX, O().SizeY) : 0;
    }
    int32_t GetState_TopXSize() override { return O().SizeX; }
    int32_t GetState_TopYSize() override { return O().SizeY; }
    TShape GetState_TopShape() override { return TShape(O().Shape); }
    int32_t GetState_BotXSize() override { return O().SizeX; }
    int32_t GetState_BotYSize() override { return O().SizeY; }
    TShape GetState_BotShape() override { return TShape(O().Shape); }
    int32_t GetState_MidXSize() override { return O().SizeX; }
    int32_t GetState_MidYSize() override { return O().SizeY; }
    TShape GetState_MidShape() override { return TShape(O().Shape); }
    int32_t GetState_HoleSize() override { return O().Drill; }
    double GetState_Rotation() override { return O().Rotation; }
    // A library footprint's pad is edited here and written by its library's save
    // (PcbLibraryPads.h); KiCad gives a pad one size and shape on every copper layer.
    void SetState_Name(const QString& Value) override { Pad().Name = CheckedPadNumber(Value); }
    void SetState_XLocation(int32_t Value) override { Pad().X = Place(Value); }
    void SetState_YLocation(int32_t Value) override { Pad().Y = Place(Value); }
    void SetState_Rotation(double Value) override {
        if (!std::isfinite(Value))
            throw Exception(QStringLiteral("a pad's turn must be a number of degrees"));
        Pad().Rotation = std::fmod(Value, 360.0);
    }
    void SetState_TopXSize(int32_t Value) override { Pad().SizeX = CheckedPadSize(Value, "width"); }
    void SetState_TopYSize(int32_t Value) override { Pad().SizeY = CheckedPadSize(Value, "height"); }
    void SetState_TopShape(TShape Value) override { Pad().Shape = CheckedPadShape(Value); }
    void SetState_MidXSize(int32_t Value) override { Same(Value, O().SizeX, "width"); }
    void SetState_MidYSize(int32_t Value) override { Same(Value, O().SizeY, "height"); }
    void SetState_BotXSize(int32_t Value) override { Same(Value, O().SizeX, "width"); }
    void SetState_BotYSize(int32_t Value) override { Same(Value, O().SizeY, "height"); }
    void SetState_MidShape(TShape Value) override { Same(Value, O().Shape, "shape"); }
    void SetState_BotShape(TShape Value) override { Same(Value, O().Shape, "shape"); }
    void SetState_HoleSize(int32_t Value) override { Pad().Drill = CheckedPadSize(Value, "hole"); }
    // A pad is on the top or the bottom side, or through every layer (a hole's pad).
    void SetState_Layer(TV6_Layer Value) override {
        if (Value != eV6_TopLayer && Value != eV6_BottomLayer && Value != eV6_MultiLayer)
            throw Exception(QStringLiteral("a KiCad pad is on the top, the bottom or every copper layer"));
        Pad().Layer = uint32_t(Value);
    }
    // What the pad's item of the file says: its type (thru_hole, np_thru_hole, smd, connect)
    // and its drill (an oval one a slot).
    QString PadType() {
        const TPcbObject& o = O();
        return o.Board->Tree && o.Node != cSExprNone ? o.Board->Tree->Text(o.Board->Tree->Item(o.Node, 2))
                                                     : QString();
    }
    uint32_t Drill() {
        const TPcbObject& o = O();
        return o.Board->Tree && o.Node != cSExprNone ? o.Board->Tree->Find(o.Node, "drill") : cSExprNone;
    }
    bool Slot() {
        return Drill() != cSExprNone && O().Board->Tree->Raw(O().Board->Tree->Item(Drill(), 1)) == "oval";
    }
    bool GetState_Plated() override { return PadType() == u"thru_hole"_qs; }
    bool GetState_IsConnectedToPlane(TV6_Layer L) override { return ZoneConnection(L) != ePlaneNoConnect; }
    TPlaneConnectionStyle PlaneConnectionStyleForLayer(TV6_Layer L) override { return ZoneConnection(L); }
    bool IsSurfaceMount() override { return O().Drill == 0; }
    TExtendedHoleType GetState_HoleType() override { return Slot() ? eSlotHole : eRoundHole; }
    TExtendedDrillType GetState_DrillType() override { return eDrilledHole; }
    // A slot's length (its hole size is its width).
    int32_t GetState_HoleWidth() override {
        if (!Slot()) return O().Drill;
        const TSExprDocument& tree = *O().Board->Tree;
        return int32_t(std::lround(
            std::max(tree.Number(tree.Item(Drill(), 2)), tree.Number(tree.Item(Drill(), 3))) * cUnitsPerMm));
    }
    double GetState_HoleRotation() override { return 0; }
    QString GetState_PinDescriptorString() override {
        return O().Owner ? O().Owner->Name + u'-' + O().Name : O().Name;
    }
    QString GetState_SwappedPadName() override { return O().Name; }
    int32_t GetState_OwnerPart_ID() override { return 0; }
    int32_t GetState_JumperID() override { return 0; }
    bool IsVirtualPin() override { return false; }
    // KiCad gives a pad one shape, centred on its place, on every copper layer.
    bool IsPadStack() override { return false; }
    int32_t GetState_XPadOffsetOnLayer(TV6_Layer) override { return 0; }
    int32_t GetState_YPadOffsetOnLayer(TV6_Layer) override { return 0; }
    TPcbCoordRect BoundingRectangleOnLayer(TV6_Layer L) override {
        return GetState_WidthOnLayer(L) ? Box(O()) : Rect(O().X, O().Y, O().X, O().Y);
    }
    TPadMode GetState_Mode() override { return ePadMode_Simple; }
    void SetState_Mode(TPadMode Value) override {
        if (Value != ePadMode_Simple)
            throw Exception(QStringLiteral("a KiCad pad has one size and shape on every copper layer"));
    }
    // Pads export what they hold; there is no cache to make anew.
    void InvalidateCache() override {}
    void UpdateCache() override {}
    TPadCache GetState_Cache() override { return PadCache(); }
    void SetState_Cache(const TPadCache&) override { NoCacheToSet(); }
    InterfacePtr<IPCB_LayerIterator> DefinitionLayerIterator() override { return DefinitionLayers(); }
    void SetState_XStackSizeOnLayer(uint32_t, int32_t V) override { Same(V, O().SizeX, "width"); }
    void SetState_YStackSizeOnLayer(uint32_t, int32_t V) override { Same(V, O().SizeY, "height"); }
    void SetState_StackShapeOnLayer(uint32_t, TShape V) override { Same(V, O().Shape, "shape"); }
    void InvalidateSizeShape() override {}
    void ValidateSizeShape() override {}
    void ReValidateSizeShape() override {}
    void ClearStackSizeAndShapes() override {}
    void RotateAroundXY(int32_t AX, int32_t AY, double AAngle) override { TurnAbout(QPointF(AX, AY), AAngle); }
    void SetState_IsConnectedToPlane(TV6_Layer, bool) override {
        Follows("joining a zone", "is as the zone's pad connection says: set it on the zone in KiCad");
    }
    void SetState_SwapID_Pad(const QString&) override { NoSwapping(); }
    void SetState_SwapID_Part(const QString&) override { NoSwapping(); }
    void SetState_SwappedPadName(const QString&) override { NoSwapping(); }
    void SetState_OwnerPart_ID(int32_t) override { Follows("its part", "is its footprint's one: KiCad's pads belong to no part of a component"); }
    void SetState_JumperID(int32_t) override { Follows("a jumper", "is kept by no KiCad 6 pad"); }
    // The hole is the footprint's, edited in KiCad's footprint editor.
    void SetState_Plated(bool) override { HoleIsTheFootprints(); }
    void SetState_DrillType(TExtendedDrillType) override { HoleIsTheFootprints(); }
    void SetState_HoleType(TExtendedHoleType) override { HoleIsTheFootprints(); }
    void SetState_HoleWidth(int32_t) override { HoleIsTheFootprints(); }
    void SetState_HoleRotation(double) override { HoleIsTheFootprints(); }
    void SetState_XPadOffsetOnLayer(TV6_Layer, int32_t) override { HoleIsTheFootprints(); }
    void SetState_YPadOffsetOnLayer(TV6_Layer, int32_t) override { HoleIsTheFootprints(); }
    [[noreturn]] void NoSwapping() { Follows("pin swapping", "is kept by no KiCad board"); }
    // The corners' radius on a copper layer the pad stands on: a rounded rectangle's from its
    // file's ratio (roundrect_rratio, of the narrower side), a round or oval pad's half its
    // narrower side, a rectangle's none; as a percentage, of half the narrower side.
    int32_t GetState_CornerRadiusOnLayer(uint32_t L) override {
        return Spans(L) ? int32_t(std::lround(CornerRatio() * std::min(O().SizeX, O().SizeY))) : 0;
    }
    uint8_t GetState_CRPercentageOnLayer(uint32_t L) override {
        return Spans(L) ? uint8_t(std::clamp(std::lround(CornerRatio() * 200), 0L, 100L)) : 0;
    }
    uint8_t GetState_StackCRPctOnLayer(uint32_t L) override { return GetState_CRPercentageOnLayer(L); }
    void SetState_StackCRPctOnLayer(uint32_t, uint8_t) override {
        Follows("its corners", "are its footprint's: edit the footprint in KiCad's footprint editor");
    }
    double CornerRatio() {
        const TPcbObject& o = O();
        if (o.Shape == eRounded || o.Shape == eCircleShape) return 0.5;
        if (o.Shape != eRoundedRectangular && o.Shape != eRoundRectShape) return 0;
        if (!o.Board->Tree || o.Node == cSExprNone) return 0.25; // KiCad's default ratio
        const TSExprDocument& tree = *o.Board->Tree;
        const uint32_t ratio = tree.Find(o.Node, "roundrect_rratio");
        return ratio == cSExprNone ? 0.25 : std::clamp(tree.Number(tree.Item(ratio, 1)), 0.0, 0.5);
    }
    [[noreturn]] void HoleIsTheFootprints() {
        Follows("its hole, plating and offset", "are its footprint's: edit the footprint in KiCad's footprint editor");
    }
    // KiCad gives a pad one size and shape on every copper layer it stands on; none on others.
    int32_t GetState_XSizeOnLayer(uint32_t L) override { return Spans(L) ? O().SizeX : 0; }
    int32_t GetState_YSizeOnLayer(uint32_t L) override { return Spans(L) ? O().SizeY : 0; }
    TShape GetState_ShapeOnLayer(uint32_t L) override { return Spans(L) ? TShape(O().Shape) : eNoShape; }
    int32_t GetState_XStackSizeOnLayer(uint32_t L) override { return GetState_XSizeOnLayer(L); }
    int32_t GetState_YStackSizeOnLayer(uint32_t L) override { return GetState_YSizeOnLayer(L); }
    TShape GetState_StackShapeOnLayer(uint32_t L) override { return GetState_ShapeOnLayer(L); }

private:
    TPcbObject& Pad() { return EditableLibraryPad(O()); }
    static int32_t Place(int32_t Value) {
        if (std::abs(int64_t(Value)) > int64_t(1000 * cUnitsPerMm))
            throw Exception(QStringLiteral("a pad must stand within 1000 mm of its footprint's origin"));
        return Value;
    }
    // Another layer's size or shape, which KiCad keeps only as the pad's one.
    template <class T, class U> void Same(T Value, U Now, const char* What) {
        CheckLibraryPad(O());
        if (int64_t(Value) != int64_t(Now))
            throw Exception(
                QStringLiteral("a KiCad pad has one %1 on every copper layer: set the top layer's")
                    .arg(QLatin1String(What)));
    }
};

class TViaIntf : public TPrimitiveT<IPCB_ViaDefault> {
public:
    using TPrimitiveT::TPrimitiveT;
    bool GetState_IsConnectedToPlane(TV6_Layer L) override { return ZoneConnection(L) != ePlaneNoConnect; }
    TPlaneConnectionStyle PlaneConnectionStyleForLayer(TV6_Layer L) override { return ZoneConnection(L); }
    int32_t GetState_XLocation() override { return O().X; }
    int32_t GetState_YLocation() override { return O().Y; }
    int32_t GetState_Size() override { return O().SizeX; }
    int32_t GetState_HoleSize() override { return O().Drill; }
    void SetState_XLocation(int32_t AValue) override { Changing().X = AValue; }
    void SetState_YLocation(int32_t AValue) override { Changing().Y = AValue; }
    void SetState_Size(int32_t AValue) override { Changing().SizeX = Changing().SizeY = std::max(AValue, 0); }
    void SetState_HoleSize(int32_t AValue) override { Changing().Drill = std::max(AValue, 0); }
    // A via joins the copper layers from its low to its high one.
    void SetState_LowLayer(uint32_t ALayer) override { SetEnd(ALayer, true); }
    void SetState_HighLayer(uint32_t ALayer) override { SetEnd(ALayer, false); }
    // The outermost copper layers the via joins (the top one first in the stack's order).
    uint32_t GetState_LowLayer() override {
        return O().Layers.empty() ? uint32_t(eV6_NoLayer)
                                  : *std::min_element(O().Layers.begin(), O().Layers.end());
    }
    uint32_t GetState_HighLayer() override {
        return O().Layers.empty() ? uint32_t(eV6_NoLayer)
                                  : *std::max_element(O().Layers.begin(), O().Layers.end());
    }
    InterfacePtr<IPCB_LayerObject> GetState_StartLayer() override {
        return LayerObjectOf(GetState_LowLayer());
    }
    InterfacePtr<IPCB_LayerObject> GetState_StopLayer() override {
        return LayerObjectOf(GetState_HighLayer());
    }
    // A KiCad via is round, one size on every copper layer it joins.
    TPadMode GetState_Mode() override { return ePadMode_Simple; }
    void SetState_Mode(TPadMode Value) override {
        if (Value != ePadMode_Simple) OneSize();
    }
    void SetState_SizeOnLayer(uint32_t, int32_t) override { OneSize(); }
    void SetState_StackSizeOnLayer(uint32_t, int32_t) override { OneSize(); }
    void ClearStackSizes() override {}
    [[noreturn]] void OneSize() {
        throw Exception(QStringLiteral("%1: a KiCad via has one size on every copper layer: set its Size").arg(Descriptor()));
    }
    void SetState_IsConnectedToPlane(TV6_Layer, bool) override {
        Follows("joining a zone", "is as the zone's pad connection says: set it on the zone in KiCad");
    }
    void RotateAroundXY(int32_t AX, int32_t AY, double AAngle) override { TurnAbout(QPointF(AX, AY), AAngle); }
    int32_t GetState_SizeOnLayer(uint32_t L) override { return Spans(L) ? O().SizeX : 0; }
    int32_t GetState_StackSizeOnLayer(uint32_t L) override { return GetState_SizeOnLayer(L); }
    TShape GetState_ShapeOnLayer(uint32_t L) override { return Spans(L) ? eRounded : eNoShape; }
    bool IntersectLayer(uint32_t L) override { return Spans(L); }
    TPadCache GetState_Cache() override { return PadCache(); }
    void SetState_Cache(const TPadCache&) override { NoCacheToSet(); }
    InterfacePtr<IPCB_LayerIterator> DefinitionLayerIterator() override { return DefinitionLayers(); }

private:
    void SetEnd(uint32_t ALayer, bool ALow) {
        if (ALayer < eV6_TopLayer || ALayer > eV6_BottomLayer || KicadLayerName(ALayer).isEmpty())
            throw Exception(QStringLiteral("A via ends on a copper layer, not on layer %1").arg(ALayer));
        TPcbObject& o = Changing();
        const uint32_t low = ALow ? ALayer : GetState_LowLayer(), high = ALow ? GetState_HighLayer() : ALayer;
        o.Layers = {std::min(low, high), std::max(low, high)};
    }
    InterfacePtr<IPCB_LayerObject> LayerObjectOf(uint32_t ALayer) {
        return BoardInterface(O().Board)->GetState_LayerStack()->GetState_LayerObject(TV6_Layer(ALayer));
    }
};

class TTrackIntf : public TPrimitiveT<IPCB_TrackDefault> {
public:
    using TPrimitiveT::TPrimitiveT;
    int32_t GetState_X1() override { return O().X; }
    int32_t GetState_Y1() override { return O().Y; }
    int32_t GetState_X2() override { return O().X2; }
    int32_t GetState_Y2() override { return O().Y2; }
    int32_t GetState_Width() override { return O().Width; }
    void SetState_X1(int32_t AValue) override { Changing().X = AValue; }
    void SetState_Y1(int32_t AValue) override { Changing().Y = AValue; }
    void SetState_X2(int32_t AValue) override { Changing().X2 = AValue; }
    void SetState_Y2(int32_t AValue) override { Changing().Y2 = AValue; }
    void SetState_Width(int32_t AValue) override { Changing().Width = std::max(AValue, 0); }
};

class TArcIntf : public TPrimitiveT<IPCB_ArcDefault> {
public:
    using TPrimitiveT::TPrimitiveT;
    int32_t GetState_CenterX() override { return O().CenterX; }
    int32_t GetState_CenterY() override { return O().CenterY; }
    int32_t GetState_Radius() override { return O().Radius; }
    double GetState_StartAngle() override { return O().StartAngle; }
    double GetState_EndAngle() override { return O().EndAngle; }
    int32_t GetState_LineWidth() override { return O().Width; }
    // The arc's ends on its circle, the angles counted counter-clockwise from the X axis.
    int32_t GetState_StartX() override { return End(O().StartAngle, true); }
    int32_t GetState_StartY() override { return End(O().StartAngle, false); }
    int32_t GetState_EndX() override { return End(O().EndAngle, true); }
    int32_t GetState_EndY() override { return End(O().EndAngle, false); }
    // An arc of a script changes its circle, its angles or its width; its ends follow.
    void SetState_CenterX(int32_t V) override { MoveByXY(V - O().CenterX, 0); }
    void SetState_CenterY(int32_t V) override { MoveByXY(0, V - O().CenterY); }
    void SetState_Radius(int32_t V) override {
        if (V <= 0) throw Exception(QStringLiteral("An arc's radius is more than 0, not %1").arg(V));
        Changing().Radius = V;
        Ends();
    }
    void SetState_LineWidth(int32_t V) override { Changing().Width = std::max(V, 0); }
    void SetState_StartAngle(double V) override { Angle(V, true); }
    void SetState_EndAngle(double V) override { Angle(V, false); }
    void RotateAroundXY(int32_t AX, int32_t AY, double AAngle) override { TurnAbout(QPointF(AX, AY), AAngle); }
    // Whether the point is on the arc's line, its width included.
    bool GetState_StrictHitTest(int32_t AX, int32_t AY) override { return PcbObjectHits(O(), QPointF(AX, AY), 0); }

private:
    void Angle(double V, bool AStart) {
        if (!std::isfinite(V)) throw Exception(QStringLiteral("An arc's angle is a number of degrees"));
        TPcbObject& o = Changing();
        (AStart ? o.StartAngle : o.EndAngle) = std::fmod(std::fmod(V, 360.0) + 360.0, 360.0);
        Ends();
    }
    // The ends and the middle on the circle, from the centre, radius and angles.
    void Ends() {
        TPcbObject& o = O();
        const double sweep = std::fmod(o.EndAngle - o.StartAngle + 720.0, 360.0);
        o.X = End(o.StartAngle, true), o.Y = End(o.StartAngle, false);
        o.X2 = End(o.EndAngle, true), o.Y2 = End(o.EndAngle, false);
        o.MidX = End(o.StartAngle + sweep / 2, true), o.MidY = End(o.StartAngle + sweep / 2, false);
    }
    int32_t End(double AAngle, bool AX) {
        const double a = AAngle * M_PI / 180.0;
        return int32_t(std::lround(AX ? O().CenterX + O().Radius * std::cos(a)
                                      : O().CenterY + O().Radius * std::sin(a)));
    }
};

class TTextIntf : public TPrimitiveT<IPCB_TextDefault> {
public:
    using TPrimitiveT::TPrimitiveT;
    QString GetState_Text() override { return O().Name; }
    // The file holds no special strings to convert: what is written is what shows.
    QString GetState_UnderlyingString() override { return O().Name; }
    QString GetState_ConvertedString() override { return O().Name; }
    QString GetDesignatorDisplayString() override { return O().Name; }
    int32_t GetState_XLocation() override { return O().X; }
    int32_t GetState_YLocation() override { return O().Y; }
    int32_t GetState_Size() override { return O().Width; }
    double GetState_Rotation() override { return O().Rotation; }
    bool GetState_Mirror() override { return O().Owner && O().Owner->Bottom; }
    bool IsHidden() override { return false; }
    bool GetState_Bold() override { return O().Bold; }
    bool GetState_Italic() override { return O().Italic; }
    // KiCad draws its texts in its own stroke font.
    bool GetState_UseTTFonts() override { return false; }
    void SetState_Text(const QString& AValue) override { Changing().Name = AValue; }
    void SetState_XLocation(int32_t AValue) override { Changing().X = AValue; }
    void SetState_YLocation(int32_t AValue) override { Changing().Y = AValue; }
    void MoveToXY(int32_t AX, int32_t AY) override {
        TPcbObject& o = Changing();
        o.X = AX, o.Y = AY;
    }
    // The text's height.
    void SetState_Size(int32_t AValue) override { Changing().Width = std::max(AValue, 0); }
    void SetState_Rotation(double AValue) override {
        if (!std::isfinite(AValue)) throw Exception(QStringLiteral("A text turns by a finite angle"));
        Changing().Rotation = AValue;
    }
    // KiCad's stroke font, with the stroke of the file's text (its thickness, else KiCad's
    // default of an eighth of its height).
    uint16_t GetState_FontID() override { return 1; }
    QString GetState_FontName() override { return QStringLiteral("KiCad Font"); }
    TTextKind GetState_TextKind() override { return eText_StrokeFont; }
    int32_t GetState_Width() override {
        const TPcbObject& o = O();
        if (o.Board->Tree && o.Node != cSExprNone) {
            const TSExprDocument& tree = *o.Board->Tree;
            const uint32_t thickness =
                tree.Find(tree.Find(tree.Find(o.Node, "effects"), "font"), "thickness");
            if (thickness != cSExprNone)
                return int32_t(std::lround(tree.Number(tree.Item(thickness, 1)) * cUnitsPerMm));
        }
        return o.Width / 8;
    }
    bool GetState_Inverted() override { return false; }
    bool GetState_UseInvertedRectangle() override { return false; }
    bool IsRedundant() override { return false; }
    bool InAutoDimension() override { return false; }
    int32_t GetState_X1Location() override { return Box(O()).left; }
    int32_t GetState_Y1Location() override { return Box(O()).bottom; }
    int32_t GetState_X2Location() override { return Box(O()).right; }
    int32_t GetState_Y2Location() override { return Box(O()).top; }
    // KiCad 6 draws every board text in its stroke font: it has no TrueType, inverted or
    // barcode texts, whose settings say so.
    [[noreturn]] static void StrokeOnly(const char* AWhat) {
        throw Exception(QStringLiteral("A KiCad 6 board text is drawn in KiCad's stroke font: it has no %1")
                            .arg(QLatin1String(AWhat)));
    }
    int32_t GetState_InvertedTTTextBorder() override { StrokeOnly("TrueType outline or inverted rectangle"); }
    uint8_t GetState_CharSet() override { StrokeOnly("TrueType outline or inverted rectangle"); }
    int32_t GetState_TTFTextWidth() override { StrokeOnly("TrueType outline or inverted rectangle"); }
    int32_t GetState_TTFTextHeight() override { StrokeOnly("TrueType outline or inverted rectangle"); }
    int32_t GetState_InvRectWidth() override { StrokeOnly("TrueType outline or inverted rectangle"); }
    int32_t GetState_InvRectHeight() override { StrokeOnly("TrueType outline or inverted rectangle"); }
    TTextAutoposition GetState_TTFInvertedTextJustify() override {
        StrokeOnly("TrueType outline or inverted rectangle");
    }
    int32_t GetState_TTFOffsetFromInvertedRect() override {
        StrokeOnly("TrueType outline or inverted rectangle");
    }
    void* GetTrueTypeTextOutline() override { StrokeOnly("TrueType outline or inverted rectangle"); }
    InterfacePtr<IPCB_GeometricPolygon> GetTrueTypeTextOutlineGeometricPolygon() override {
        StrokeOnly("TrueType outline or inverted rectangle");
    }
    int32_t GetState_BarCodeFullWidth() override { StrokeOnly("barcode"); }
    int32_t GetState_BarCodeFullHeight() override { StrokeOnly("barcode"); }
    int32_t GetState_BarCodeXMargin() override { StrokeOnly("barcode"); }
    int32_t GetState_BarCodeYMargin() override { StrokeOnly("barcode"); }
    int32_t GetState_BarCodeMinWidth() override { StrokeOnly("barcode"); }
    TBarcodeKind GetState_BarCodeKind() override { StrokeOnly("barcode"); }
    TBarcodeRenderMode GetState_BarCodeRenderMode() override { StrokeOnly("barcode"); }
    bool GetState_BarCodeInverted() override { StrokeOnly("barcode"); }
    QString GetState_BarCodeFontName() override { StrokeOnly("barcode"); }
    QString GetState_BarCodeBitPattern() override { StrokeOnly("barcode"); }
    bool GetState_BarCodeShowText() override { StrokeOnly("barcode"); }
    void SetState_InvertedTTTextBorder(int32_t) override { StrokeOnly("TrueType outline or inverted rectangle"); }
    void SetState_CharSet(uint8_t) override { StrokeOnly("TrueType outline or inverted rectangle"); }
    void SetState_TTFTextWidth(int32_t) override { StrokeOnly("TrueType outline or inverted rectangle"); }
    void SetState_TTFTextHeight(int32_t) override { StrokeOnly("TrueType outline or inverted rectangle"); }
    void SetState_InvRectWidth(int32_t) override { StrokeOnly("TrueType outline or inverted rectangle"); }
    void SetState_InvRectHeight(int32_t) override { StrokeOnly("TrueType outline or inverted rectangle"); }
    void SetState_TTFInvertedTextJustify(TTextAutoposition) override { StrokeOnly("TrueType outline or inverted rectangle"); }
    void SetState_TTFOffsetFromInvertedRect(int32_t) override { StrokeOnly("TrueType outline or inverted rectangle"); }
    void SetState_Inverted(bool V) override { if (V) StrokeOnly("inverted text"); }
    void SetState_UseInvertedRectangle(bool V) override { if (V) StrokeOnly("inverted rectangle"); }
    void SetState_UseTTFonts(bool V) override { if (V) StrokeOnly("TrueType font"); }
    void SetState_TextKind(TTextKind V) override { if (V != eText_StrokeFont) StrokeOnly("TrueType or barcode text"); }
    void SetState_FontID(uint16_t V) override { if (V != 1) StrokeOnly("other font"); }
    void SetState_FontName(const QString& V) override { if (V != u"KiCad Font"_qs) StrokeOnly("other font"); }
    void SetState_BarCodeFullWidth(int32_t) override { StrokeOnly("barcode"); }
    void SetState_BarCodeFullHeight(int32_t) override { StrokeOnly("barcode"); }
    void SetState_BarCodeXMargin(int32_t) override { StrokeOnly("barcode"); }
    void SetState_BarCodeYMargin(int32_t) override { StrokeOnly("barcode"); }
    void SetState_BarCodeMinWidth(int32_t) override { StrokeOnly("barcode"); }
    void SetState_BarCodeKind(TBarcodeKind) override { StrokeOnly("barcode"); }
    void SetState_BarCodeRenderMode(TBarcodeRenderMode) override { StrokeOnly("barcode"); }
    void SetState_BarCodeInverted(bool) override { StrokeOnly("barcode"); }
    void SetState_BarCodeFontName(const QString&) override { StrokeOnly("barcode"); }
    void SetState_BarCodeShowText(bool) override { StrokeOnly("barcode"); }
    // What a script's text changes; the stroke's width is the file's setting.
    void SetState_Bold(bool V) override { Changing().Bold = V; }
    void SetState_Italic(bool V) override { Changing().Italic = V; }
    void SetState_UnderlyingString(const QString& V) override { SetState_Text(V); }
    void SetState_Width(int32_t) override { KicadKeeps("its stroke width"); }
    void SetState_Mirror(bool) override { Follows("mirroring", "follows from its side of the board: flip it (FlipXY)"); }
    // The box follows from the text's place, height and words.
    void SetState_X1Location(int32_t) override { BoxFollows(); }
    void SetState_Y1Location(int32_t) override { BoxFollows(); }
    void SetState_X2Location(int32_t) override { BoxFollows(); }
    void SetState_Y2Location(int32_t) override { BoxFollows(); }
    bool SetState_XSizeYSize() override { return true; }
    [[noreturn]] void BoxFollows() { Follows("its box", "follows from its place, height and text: set those"); }
    // A text turns about its place.
    TCoordPoint RotationHandle() override { return TCoordPoint{O().X, O().Y}; }
    void RotateAroundXY(int32_t AX, int32_t AY, double AAngle) override { TurnAbout(QPointF(AX, AY), AAngle); }
    bool IsDesignator() override { return O().Owner && O().Owner->NameText == &O(); }
    bool IsComment() override { return O().Owner && O().Owner->CommentText == &O(); }
};

class TComponentIntf : public TGroupT<IPCB_ComponentDefault> {
public:
    using TGroupT::TGroupT;
    // A component of a script moves and turns; what else it holds is KiCad's.
    void SetState_Rotation(double V) override { RotateBy(V - O().Rotation); }
    void SetState_Pattern(const QString&) override { KicadKeeps("its footprint"); }
    void SetState_SourceDesignator(const QString&) override { KicadKeeps("its designator"); }
    void SetState_SourceUniqueId(const QString&) override { KicadKeeps("its symbol's path"); }
    void SetState_SourceHierarchicalPath(const QString&) override { KicadKeeps("its sheet path"); }
    void SetState_SourceDescription(const QString&) override { KicadKeeps("its description"); }
    void SetState_FootprintDescription(const QString&) override { KicadKeeps("its footprint's description"); }
    void SetState_DefaultPCB3DModel(const QString&) override { KicadKeeps("its 3D model"); }
    void SetState_ComponentKind(TComponentKind) override { KicadKeeps("its kind (KiCad's footprint attributes)"); }
    void SetState_NameOn(bool) override { KicadKeeps("its designator's visibility"); }
    void SetState_CommentOn(bool) override { KicadKeeps("its value's visibility"); }
    void SetState_NameAutoPos(TTextAutoposition) override { KicadKeeps("its designator's place"); }
    void SetState_CommentAutoPos(TTextAutoposition) override { KicadKeeps("its value's place"); }
    bool ChangeNameAutoposition(TTextAutoposition) override { KicadKeeps("its designator's place"); }
    bool ChangeCommentAutoposition(TTextAutoposition) override { KicadKeeps("its value's place"); }
    void AutoPosition_NameComment() override { KicadKeeps("its designator's and value's places"); }
    void SetState_LockStrings(bool) override { KicadKeeps("its texts' lock"); }
    [[noreturn]] void NoLibraryOfSymbols() {
        Follows("its symbol library and design item", "are kept by no KiCad board (its schematic's symbols are)");
    }
    void SetState_SourceFootprintLibrary(const QString&) override { KicadKeeps("its footprint library"); }
    void SetState_SourceComponentLibrary(const QString&) override { NoLibraryOfSymbols(); }
    void SetState_SourceLibReference(const QString&) override { NoLibraryOfSymbols(); }
    void SetState_SourceCompDesignItemID(const QString&) override { NoLibraryOfSymbols(); }
    void SetState_ChannelOffset(int32_t) override { Follows("a channel offset", "is kept by no KiCad board (its sheets are placed, not channels)"); }
    void SetState_GroupNum(int32_t) override { Follows("a group number", "is kept by no KiCad 6 footprint"); }
    void SetState_Height(int32_t) override { Follows("a height", "is kept by no KiCad 6 footprint (its 3D model shows it)"); }
    void SetState_EnablePinSwapping(bool) override { Follows("pin swapping", "is kept by no KiCad board"); }
    void SetState_EnablePartSwapping(bool) override { Follows("part swapping", "is kept by no KiCad board"); }
    // The board's footprint is the file's; the editor reads it as it stands, from no library.
    bool LoadCompFromLibrary() override { Follows("its footprint", "is updated from its library in KiCad (Update Footprints from Library)"); }
    void Rebuild() override {}
    // KiCad marks no pins of an FPGA on the board.
    TFPGADisplayMode GetState_FPGADisplayMode() override { return peNone; }
    void SetState_FPGADisplayMode(TFPGADisplayMode) override {
        throw Exception(QStringLiteral("A KiCad board marks no FPGA pins (banks, clock or differential pins) "
                                       "on its footprints"));
    }
    int32_t GetState_XLocation() override { return O().X; }
    int32_t GetState_YLocation() override { return O().Y; }
    QString GetState_Pattern() override { return O().Pattern; }
    double GetState_Rotation() override { return O().Rotation; }
    bool GetState_PrimitiveLock() override { return O().Locked; }
    QString GetState_SourceDesignator() override { return O().Name; }
    QString GetState_SourceUniqueId() override { return O().UniqueId; }
    // The footprint's pad of that number; nil when it has none.
    InterfacePtr<IPCB_Primitive> Getstate_PadByName(const QString& AName) override {
        for (TPcbObject* pad : O().Pads)
            if (pad->Name == AName) return PrimitiveOf(pad);
        return nullptr;
    }
    // The designator's and value's texts as the footprint draws them; nil for a footprint
    // that has none.
    InterfacePtr<IPCB_Text> GetState_Name() override { return TextOf(O().NameText); }
    InterfacePtr<IPCB_Text> GetState_Comment() override { return TextOf(O().CommentText); }
    bool GetState_NameOn() override { return O().NameText != nullptr; }
    bool GetState_CommentOn() override { return O().CommentText != nullptr; }
    QString GetState_SourceDescription() override { return O().Description; }
    QString GetState_FootprintDescription() override { return O().Description; }
    // The library part of the footprint's library id ("<library>:<footprint>").
    QString GetState_SourceFootprintLibrary() override {
        const TPcbObject& o = O();
        const TPcbBoard& board = *o.Board;
        if (!board.Tree || o.Node == cSExprNone) return QString();
        const QString id = board.Tree->Text(board.Tree->Item(o.Node, 1));
        return id.contains(u':') ? id.section(u':', 0, 0) : QString();
    }
    // A copy read from a library is laid over a placed footprint by these; they change the
    // model, never the file.
    void MoveByXY(int32_t AX, int32_t AY) override { MoveComponent(O(), AX, AY); }
    void RotateBy(double Angle) override { RotateComponent(O(), O().X, O().Y, Angle); }
    void RotateAroundXY(int32_t AX, int32_t AY, double Angle) override {
        RotateComponent(O(), AX, AY, Angle);
    }
    void FlipComponent() override { pcb_editor::FlipComponent(O()); }
    // KiCad's footprint attributes: on the board only (no symbol) and left out of the BOM.
    TComponentKind GetState_ComponentKind() override {
        bool noBom = false;
        const TPcbObject& o = O();
        if (o.Board->Tree && o.Node != cSExprNone)
            for (const uint32_t word : o.Board->Tree->Children(o.Board->Tree->Find(o.Node, "attr")))
                noBom = noBom || o.Board->Tree->Raw(word) == "exclude_from_bom";
        if (o.BoardOnly) return noBom ? eComponentKind_Graphical : eComponentKind_Mechanical;
        return noBom ? eComponentKind_Standard_NoBOM : eComponentKind_Standard;
    }
    // The schematic's sheet of the symbol the footprint stands for, as the file names it.
    QString GetState_SourceHierarchicalPath() override { return O().SheetName; }
    // The footprint's name in its library ("<library>:<footprint>").
    QString GetState_SourceCompDesignItemID() override { return O().Pattern; }
    // A KiCad board names the symbol a footprint stands for by its sheet path alone: the
    // symbol's library and name are the schematic's.
    QString GetState_SourceLibReference() override { NoSymbolLibrary(); }
    QString GetState_SourceComponentLibrary() override { NoSymbolLibrary(); }
    [[noreturn]] void NoSymbolLibrary() {
        throw Exception(QStringLiteral("%1: a KiCad board keeps no symbol library or name of its footprints "
                                       "(the schematic's symbol has them; the board has its path)")
                            .arg(O().Name));
    }
    // The footprint's first 3D model as the file names it, or empty.
    QString GetState_DefaultPCB3DModel() override {
        const TPcbObject& o = O();
        if (!o.Board->Tree || o.Node == cSExprNone) return QString();
        return o.Board->Tree->Text(o.Board->Tree->Item(o.Board->Tree->Find(o.Node, "model"), 1));
    }
    // KiCad marks no footprint as a ball grid array.
    bool GetState_IsBGA() override { return false; }
    TTextAutoposition GetState_NameAutoPos() override { return eAutoPos_Manual; }
    TTextAutoposition GetState_CommentAutoPos() override { return eAutoPos_Manual; }
    bool GetState_LockStrings() override { return false; }
    int32_t GetState_GroupNum() override { return 0; }
    int32_t GetState_ChannelOffset() override { return 0; }
    bool GetState_EnablePinSwapping() override { return false; }
    bool GetState_EnablePartSwapping() override { return false; }
    TPcbCoordRect BoundingRectangleNoNameComment() override { return Box(O()); }
    TPcbCoordRect BoundingRectangleNoNameCommentForSignals() override { return Box(O()); }
    // KiCad footprints carry no height of their own.
    int32_t GetState_Height() override { return 0; }
    // A component stays on the board it was read with.
    void SetState_Board(const InterfacePtr<IPCB_Board>&) override {}
    // A placed footprint is not loaded again from a library here.
    bool LoadFromLibrary(char*) override { return false; }
    int32_t GetPrimitiveCount(TObjectSet Kinds) override {
        int32_t n = Kinds.Contains(ePadObject) ? int32_t(O().Pads.size()) : 0;
        for (const TPcbObject* d : O().Drawings)
            n += Kinds.Contains(TObjectId(d->Kind)) ? 1 : 0;
        return n;
    }

private:
    static InterfacePtr<IPCB_Text> TextOf(TPcbObject* AText) {
        InterfacePtr<IPCB_Text> text;
        Supports(PrimitiveOf(AText), text);
        return text;
    }
};

class TPairIntf : public TPrimitiveT<IPCB_DifferentialPairDefault> {
public:
    using TPrimitiveT::TPrimitiveT;
    QString GetState_Name() override { return O().Name; }
    InterfacePtr<IPCB_Net> GetState_PositiveNet() override { return Net(O().Positive); }
    InterfacePtr<IPCB_Net> GetState_NegativeNet() override { return Net(O().Negative); }
    // KiCad routes a pair's nets together on its own; it keeps no gather control.
    bool GetState_GatherControl() override { return false; }
    void SetState_GatherControl(bool) override { Named(); }
    void SetState_Name(const QString&) override { Named(); }
    void SetState_PositiveNet(const InterfacePtr<IPCB_Net>&) override { Named(); }
    void SetState_NegativeNet(const InterfacePtr<IPCB_Net>&) override { Named(); }

private:
    [[noreturn]] void Named() {
        throw Exception(QStringLiteral("The pair %1 is KiCad's, made from its nets' names (%1_P and %1_N, or %1+ "
                                       "and %1-): rename the nets in the schematic to pair others")
                            .arg(O().Name));
    }
    static InterfacePtr<IPCB_Net> Net(TPcbObject* N) {
        InterfacePtr<IPCB_Net> net;
        Supports(PrimitiveOf(N), net);
        return net;
    }
};

// A zone is a group of no members here (its fill is not read), in its net.
// A polygon's corner I as a line segment from it, of the points given.
TPolySegment LineSegment(const std::vector<QPointF>& APoints, int32_t I) {
    if (I < 0 || I >= int32_t(APoints.size()))
        throw Exception(
            QStringLiteral("The polygon has points 0 to %1, not %2").arg(int64_t(APoints.size()) - 1).arg(I));
    TPolySegment segment{};
    segment.Kind = ePolySegmentLine;
    segment.vx = int32_t(std::lround(APoints[size_t(I)].x()));
    segment.vy = int32_t(std::lround(APoints[size_t(I)].y()));
    return segment;
}

double AreaOf(const std::vector<QPointF>& APoints) {
    double twice = 0;
    for (size_t i = 0; i < APoints.size(); ++i) {
        const QPointF& a = APoints[i];
        const QPointF& b = APoints[(i + 1) % APoints.size()];
        twice += a.x() * b.y() - b.x() * a.y();
    }
    return std::abs(twice) / 2;
}

// A KiCad zone (its outline, layers and net as the file gives them, and its fill settings
// read from its item of the file), or a polygon of the board's drawings.
// A KiCad dimension: its points, height, text, format and style as the board file keeps
// them. KiCad draws its lines and arrows from these; what a script would change of them is
// changed in KiCad (the reasons below say so).
class TDimensionIntf : public TGroupT<IPCB_LinearDimensionDefault> {
public:
    using TGroupT::TGroupT;
    TDimensionKind GetState_DimensionKind() override {
        const QString& type = O().DimensionType;
        if (type == u"leader") return eLeaderDimension;
        if (type == u"center") return eCenterDimension;
        if (type == u"radial") return eRadialDimension;
        return eLinearDimension;
    }
    int32_t GetState_TextX() override { return O().CenterX; }
    int32_t GetState_TextY() override { return O().CenterY; }
    int32_t GetState_X1Location() override { return O().X; }
    int32_t GetState_Y1Location() override { return O().Y; }
    // The distance its points measure.
    int32_t GetState_Size() override { return int32_t(std::lround(Length())); }
    int32_t GetState_LineWidth() override { return O().DimensionThickness; }
    int32_t GetState_TextHeight() override { return O().Width; }
    int32_t GetState_TextWidth() override { return O().Width; }
    uint16_t GetState_TextFont() override { return 0; }
    int32_t GetState_TextLineWidth() override { return O().DimensionThickness; }
    TDimensionTextPosition GetState_TextPosition() override { return eTextAuto; }
    QString GetState_TextFormat() override { return O().Name; }
    TDimensionUnit GetState_TextDimensionUnit() override {
        static const TDimensionUnit units[] = {eInches, eMils, eMillimeters, eAutomaticUnit};
        return units[std::min<uint8_t>(O().DimensionUnits, 3)];
    }
    int32_t GetState_TextPrecision() override { return O().DimensionPrecision; }
    QString GetState_TextPrefix() override { return QString(); }
    QString GetState_TextSuffix() override { return QString(); }
    // The measured distance in its text's units (millimetres when KiCad chooses them).
    double GetState_TextValue() override {
        const double mm = Length() / cUnitsPerMm;
        switch (O().DimensionUnits) {
        case 0:
            return mm / 25.4;
        case 1:
            return mm / 0.0254;
        default:
            return mm;
        }
    }
    int32_t GetState_ArrowSize() override { return O().ArrowLength; }
    int32_t GetState_ArrowLineWidth() override { return O().DimensionThickness; }
    int32_t GetState_ArrowLength() override { return O().ArrowLength; }
    TDimensionArrowPosition GetState_ArrowPosition() override { return eInside; }
    int32_t GetState_ExtensionOffset() override { return O().ExtensionOffset; }
    int32_t GetState_ExtensionLineWidth() override { return O().DimensionThickness; }
    TUnitStyle GetState_Style() override {
        static const TUnitStyle styles[] = {eNoUnits, eYesUnits, eParenthUnits};
        return styles[std::min<uint8_t>(O().DimensionUnitsFormat, 2)];
    }
    // KiCad's dimensions measure between points, never between objects.
    int32_t GetState_References_Count() override { return 0; }
    bool References_Validate() override { return true; }
    void ResetPrefixIfNeeded() override {}
    bool GetState_UseTTFonts() override { return false; }
    bool GetState_Bold() override { return O().Bold; }
    bool GetState_Italic() override { return O().Italic; }
    // The angle of its points' line, in degrees counter-clockwise.
    double GetState_Angle() override {
        const TPcbObject& d = O();
        return std::atan2(double(d.Y2) - d.Y, double(d.X2) - d.X) * 180.0 / M_PI;
    }

private:
    double Length() {
        const TPcbObject& d = O();
        return std::hypot(double(d.X2) - d.X, double(d.Y2) - d.Y);
    }
};

// What a KiCad dimension does not keep or a script may not change of it.
QString DimensionReason(const char* AOperation) {
    const QLatin1String op(AOperation);
    if (!op.startsWith(QLatin1String("IPCB_Dimension::")) && !op.startsWith(QLatin1String("IPCB_LinearDimension::")))
        return QString();
    if (op.contains(QLatin1String("_Track")) || op.endsWith(QLatin1String("::Text")))
        return QStringLiteral("KiCad draws a dimension's text, lines and arrows from its points and keeps no "
                              "objects of them: read its TextX, TextY, X1Location and Size");
    if (op.contains(QLatin1String("References")))
        return QStringLiteral("a KiCad dimension measures between two points, not between objects");
    if (op.endsWith(QLatin1String("FontName")))
        return QStringLiteral("KiCad 6 draws a dimension's text in its own stroke font");
    if (op.endsWith(QLatin1String("TextGap")) || op.endsWith(QLatin1String("ExtensionPickGap")))
        return QStringLiteral("a KiCad dimension keeps no such gap: its text stands where its file places it");
    return QStringLiteral("a KiCad dimension is kept in the board file: change it in KiCad's PCB editor");
}

class TPolygonIntf : public TGroupT<IPCB_PolygonDefault> {
public:
    using TGroupT::TGroupT;
    int32_t GetState_PointCount() override { return int32_t(O().Outline.size()); }
    bool GetState_InNet() override { return O().Net != nullptr; }
    TPolySegment GetState_Segments(int32_t I) override { return LineSegment(O().Outline, I); }
    double GetState_AreaSize() override { return AreaOf(O().Outline); }
    int32_t GetState_XLocation() override {
        return O().Outline.empty() ? 0 : int32_t(std::lround(O().Outline[0].x()));
    }
    int32_t GetState_YLocation() override {
        return O().Outline.empty() ? 0 : int32_t(std::lround(O().Outline[0].y()));
    }
    TPcbCoordRect xBoundingRectangle() override { return Box(O()); }
    // Whether the point is inside the zone's outline (its holes are not read).
    bool PointInPolygon(int32_t AX, int32_t AY) override {
        return QPolygonF(QList<QPointF>(O().Outline.begin(), O().Outline.end()))
            .containsPoint(QPointF(AX, AY), Qt::OddEvenFill);
    }
    bool GetState_StrictHitTest(int32_t AX, int32_t AY) override { return PointInPolygon(AX, AY); }
    void RotateAroundXY(int32_t AX, int32_t AY, double AAngle) override { TurnAbout(QPointF(AX, AY), AAngle); }
    void NoMembersToChange() override { Follows("objects", "are held by no KiCad zone"); }
    // The zone's settings are KiCad's Zone Properties; its copper KiCad pours (Fill All
    // Zones) and the editor reads as the file keeps it.
    [[noreturn]] void ZoneSetting() { KicadKeeps("its zone setting (KiCad's Zone Properties)"); }
    [[noreturn]] void KicadPours() { Follows("its copper", "is poured by KiCad (Fill All Zones): the file's fill is read as KiCad left it"); }
    void SetState_AreaSize(double) override { Follows("its area", "follows from its outline"); }
    void SetState_PolygonType(TPolygonType) override { Follows("its type", "follows from its layer (a zone on a power layer is a split plane's)"); }
    void SetState_Name(const QString&) override { ZoneSetting(); }
    void SetState_RemoveDead(bool) override { ZoneSetting(); }
    void SetState_UseOctagons(bool) override { ZoneSetting(); }
    void SetState_AvoidObsticles(bool) override { ZoneSetting(); }
    void SetState_PourOver(TPolygonPourOver) override { ZoneSetting(); }
    void SetState_Grid(int32_t) override { ZoneSetting(); }
    void SetState_TrackSize(int32_t) override { ZoneSetting(); }
    void SetState_MinTrack(int32_t) override { ZoneSetting(); }
    void SetState_PolyHatchStyle(TPolyHatchStyle) override { ZoneSetting(); }
    void SetState_BorderWidth(int32_t) override { ZoneSetting(); }
    void SetState_ExpandOutline(bool) override { ZoneSetting(); }
    void SetState_RemoveIslandsByArea(bool) override { ZoneSetting(); }
    void SetState_IslandAreaThreshold(double) override { ZoneSetting(); }
    void SetState_RemoveNarrowNecks(bool) override { ZoneSetting(); }
    void SetState_NeckWidthThreshold(int32_t) override { ZoneSetting(); }
    void SetState_ClipAcuteCorners(bool) override { ZoneSetting(); }
    void SetState_MitreCorners(bool) override { ZoneSetting(); }
    void SetState_DrawRemovedNecks(bool) override { ZoneSetting(); }
    void SetState_DrawRemovedIslands(bool) override { ZoneSetting(); }
    void SetState_DrawDeadCopper(bool) override { ZoneSetting(); }
    void SetState_ArcApproximation(int32_t) override { ZoneSetting(); }
    void SetState_IgnoreViolations(bool) override { ZoneSetting(); }
    void SetState_PourIndex(int32_t) override { ZoneSetting(); }
    void SetState_PointCount(int32_t) override { KicadKeeps("its outline"); }
    void SetState_Segments(int32_t, const TPolySegment&) override { KicadKeeps("its outline"); }
    void GrowPolyshape(int32_t) override { KicadKeeps("its outline"); }
    void Rebuild() override { KicadPours(); }
    void SetState_CopperPourInvalid() override { KicadPours(); }
    void SetState_CopperPourValid() override { KicadPours(); }
    void CopperPourValidate() override { KicadPours(); }
    // A zone on a plane layer is a split plane's.
    TPolygonType GetState_PolygonType() override {
        for (const TPcbLayerInfo& layer : O().Board->LayerInfos)
            if (layer.Plane && layer.LayerId == O().Layer) return eSplitPlanePolygon;
        return eSignalLayerPolygon;
    }
    bool AcceptsLayer(TV6_Layer L) override {
        const TPcbObject& o = O();
        return o.Layer == uint32_t(L) ||
               std::find(o.ZoneLayers.begin(), o.ZoneLayers.end(), uint32_t(L)) != o.ZoneLayers.end();
    }
    QString GetState_Name() override { return Text("name"); }
    int32_t GetState_PourIndex() override { return int32_t(Number("priority")); }
    // KiCad fills a zone solid, or hatched when its fill says so.
    TPolyHatchStyle GetState_PolyHatchStyle() override {
        return Setting("fill", "mode") == u"hatch"_qs ? ePolyHatch90 : ePolySolid;
    }
    int32_t GetState_MinTrack() override { return Mm(Number("min_thickness")); }
    int32_t GetState_TrackSize() override { return Mm(Number("min_thickness")); }
    int32_t GetState_Grid() override { return Mm(SettingNumber("fill", "hatch_gap")); }
    // KiCad's island removal: 0 removes all islands, 1 none, 2 those below an area.
    bool GetState_RemoveDead() override { return SettingNumber("fill", "island_removal_mode") != 1; }
    bool GetState_RemoveIslandsByArea() override { return SettingNumber("fill", "island_removal_mode") == 2; }
    double GetState_IslandAreaThreshold() override {
        return SettingNumber("fill", "island_area_min") * cUnitsPerMm * cUnitsPerMm;
    }
    // A zone pours around other nets' copper and joins its own net's.
    bool GetState_AvoidObsticles() override { return true; }
    TPolygonPourOver GetState_PourOver() override { return ePolygonPourOver_SameNet; }
    bool GetState_UseOctagons() override { return false; }
    bool GetState_ExpandOutline() override { return false; }
    bool GetState_RemoveNarrowNecks() override { return false; }
    int32_t GetState_NeckWidthThreshold() override { return 0; }
    bool GetState_ClipAcuteCorners() override { return false; }
    bool GetState_MitreCorners() override { return Setting("fill", "smoothing") == u"chamfer"_qs; }
    bool GetState_DrawRemovedNecks() override { return false; }
    bool GetState_DrawRemovedIslands() override { return false; }
    bool GetState_DrawDeadCopper() override { return false; }
    int32_t GetState_ArcApproximation() override { return 0; }
    bool GetState_IgnoreViolations() override { return false; }
    int32_t GetState_BorderWidth() override { return 0; }
    // The fill is what KiCad last poured; the editor pours nothing again.
    bool GetState_CopperPourInvalid() override { return false; }
    bool GetState_InRepour() override { return false; }
    bool GetState_HitPrimitive(const InterfacePtr<IPCB_Primitive>& APrimitive) override {
        return Inside(APrimitive);
    }
    bool PrimitiveInsidePoly(const InterfacePtr<IPCB_Primitive>& APrimitive) override {
        return Inside(APrimitive);
    }

private:
    static int32_t Mm(double AMm) { return int32_t(std::lround(AMm * cUnitsPerMm)); }
    uint32_t Setting(const char* AList) {
        const TPcbObject& o = O();
        if (!o.Board->Tree || o.Node == cSExprNone) return cSExprNone;
        return o.Board->Tree->Find(o.Node, AList);
    }
    QString Text(const char* AList) {
        return O().Board->Tree && O().Node != cSExprNone ? O().Board->Tree->FindText(O().Node, AList)
                                                         : QString();
    }
    double Number(const char* AList) {
        const uint32_t node = Setting(AList);
        return node == cSExprNone ? 0 : O().Board->Tree->Number(O().Board->Tree->Item(node, 1));
    }
    QString Setting(const char* AList, const char* AItem) {
        const uint32_t list = Setting(AList);
        return list == cSExprNone ? QString() : O().Board->Tree->FindText(list, AItem);
    }
    double SettingNumber(const char* AList, const char* AItem) {
        const uint32_t list = Setting(AList);
        if (list == cSExprNone) return 0;
        const TSExprDocument& tree = *O().Board->Tree;
        const uint32_t item = tree.Find(list, AItem);
        return item == cSExprNone ? 0 : tree.Number(tree.Item(item, 1));
    }
    // Whether the primitive's place (its box's centre) is inside the outline.
    bool Inside(const InterfacePtr<IPCB_Primitive>& APrimitive) {
        const TPcbObject* o = ObjectBehind(APrimitive);
        if (!o) return false;
        const TPcbCoordRect box = Box(*o);
        return QPolygonF(QList<QPointF>(O().Outline.begin(), O().Outline.end()))
            .containsPoint(QPointF((double(box.left) + box.right) / 2, (double(box.bottom) + box.top) / 2),
                           Qt::OddEvenFill);
    }
};

class TPrimitiveIntf : public TPrimitiveT<IPCB_PrimitiveDefault> {
public:
    using TPrimitiveT::TPrimitiveT;
};

class TOutlineIntf : public TPrimitiveT<IPCB_BoardOutlineDefault> {
public:
    using TPrimitiveT::TPrimitiveT;
    TObjectId GetState_ObjectID() override { return eBoardOutlineObject; }
    TPcbCoordRect BoundingRectangle() override {
        const TPcbBoard& b = *O().Board;
        return Rect(b.Outline[0], b.Outline[1], b.Outline[2], b.Outline[3]);
    }
    TPcbCoordRect xBoundingRectangle() override { return BoundingRectangle(); }
    // The outline as the editor keeps it: the box of the board's edge cuts, its corners
    // counter-clockwise from the lower left (none when the file draws no edge).
    int32_t GetState_PointCount() override { return int32_t(Corners().size()); }
    TPolySegment GetState_Segments(int32_t I) override { return LineSegment(Corners(), I); }
    double GetState_AreaSize() override { return AreaOf(Corners()); }
    int32_t GetState_XLocation() override { return O().Board->Outline[0]; }
    int32_t GetState_YLocation() override { return O().Board->Outline[1]; }
    TPolygonType GetState_PolygonType() override { return eSignalLayerPolygon; }
    QString GetState_Name() override { return QStringLiteral("Board Outline"); }
    bool PrimitiveInsidePoly(const InterfacePtr<IPCB_Primitive>& APrimitive) override {
        const TPcbObject* o = ObjectBehind(APrimitive);
        const TPcbBoard& b = *O().Board;
        if (!o || !b.HasOutline) return false;
        const TPcbCoordRect box = Box(*o);
        return box.left >= b.Outline[0] && box.bottom >= b.Outline[1] && box.right <= b.Outline[2] &&
               box.top <= b.Outline[3];
    }
    bool GetState_HitPrimitive(const InterfacePtr<IPCB_Primitive>& APrimitive) override {
        return PrimitiveInsidePoly(APrimitive);
    }
    bool PointInPolygon(int32_t AX, int32_t AY) override {
        const TPcbBoard& b = *O().Board;
        return b.HasOutline && AX >= b.Outline[0] && AY >= b.Outline[1] && AX <= b.Outline[2] && AY <= b.Outline[3];
    }
    bool GetState_StrictHitTest(int32_t AX, int32_t AY) override { return PointInPolygon(AX, AY); }
    // The outline follows the file's Edge.Cuts drawing, read with the board: there is nothing
    // to validate, and it changes in KiCad.
    void Validate() override {}
    void Invalidate() override {}
    void InvalidatePlane(TV6_Layer) override {}
    void Rebuild() override {}
    bool SetState_XSizeYSize() override { return true; }
    bool FastSetState_XSizeYSize() override { return true; }
    void SetState_LayersUsedArray() override {}
    InterfacePtr<IInterface> GroupIterator_Create() override {
        return InterfacePtr<IInterface>(static_cast<IPCB_AbstractIterator*>(new TMembersIterator({}, &PrimitiveOf)));
    }
    void GroupIterator_Destroy(InterfacePtr<IInterface>& AIterator) override { AIterator = nullptr; }
    [[noreturn]] static void EdgeIsKicads() {
        throw Exception(QStringLiteral("The board outline is the board's Edge.Cuts drawing: change it in KiCad"));
    }
    void MoveByXY(int32_t, int32_t) override { EdgeIsKicads(); }
    void MoveToXY(int32_t, int32_t) override { EdgeIsKicads(); }
    void RotateBy(double) override { EdgeIsKicads(); }
    void RotateAroundXY(int32_t, int32_t, double) override { EdgeIsKicads(); }
    void FlipXY(int32_t, TMirrorOperation) override { EdgeIsKicads(); }
    void Mirror(int32_t, TMirrorOperation) override { EdgeIsKicads(); }
    void SwapLayerPairs() override { EdgeIsKicads(); }
    void SetState_XLocation(int32_t) override { EdgeIsKicads(); }
    void SetState_YLocation(int32_t) override { EdgeIsKicads(); }
    void SetState_PointCount(int32_t) override { EdgeIsKicads(); }
    void SetState_Segments(int32_t, const TPolySegment&) override { EdgeIsKicads(); }
    void SetState_AreaSize(double) override { EdgeIsKicads(); }
    void SetState_PolygonType(TPolygonType) override { EdgeIsKicads(); }
    void SetState_Name(const QString&) override { EdgeIsKicads(); }
    void SetState_PrimitiveLock(bool) override { EdgeIsKicads(); }
    void SetState_LayerUsed(TV6_Layer, bool) override { EdgeIsKicads(); }
    void FreePrimitives() override { EdgeIsKicads(); }
    void AddPCBObject(const InterfacePtr<IPCB_Primitive>&) override { EdgeIsKicads(); }
    void RemovePCBObject(const InterfacePtr<IPCB_Primitive>&) override { EdgeIsKicads(); }
    void GrowPolyshape(int32_t) override { EdgeIsKicads(); }
    void SetState_RemoveDead(bool) override { NoPour(); }
    void SetState_UseOctagons(bool) override { NoPour(); }
    void SetState_AvoidObsticles(bool) override { NoPour(); }
    void SetState_PourOver(TPolygonPourOver) override { NoPour(); }
    void SetState_Grid(int32_t) override { NoPour(); }
    void SetState_TrackSize(int32_t) override { NoPour(); }
    void SetState_MinTrack(int32_t) override { NoPour(); }
    void SetState_PolyHatchStyle(TPolyHatchStyle) override { NoPour(); }
    void SetState_BorderWidth(int32_t) override { NoPour(); }
    void SetState_ExpandOutline(bool) override { NoPour(); }
    void SetState_RemoveIslandsByArea(bool) override { NoPour(); }
    void SetState_IslandAreaThreshold(double) override { NoPour(); }
    void SetState_RemoveNarrowNecks(bool) override { NoPour(); }
    void SetState_NeckWidthThreshold(int32_t) override { NoPour(); }
    void SetState_ClipAcuteCorners(bool) override { NoPour(); }
    void SetState_MitreCorners(bool) override { NoPour(); }
    void SetState_DrawRemovedNecks(bool) override { NoPour(); }
    void SetState_DrawRemovedIslands(bool) override { NoPour(); }
    void SetState_DrawDeadCopper(bool) override { NoPour(); }
    void SetState_ArcApproximation(int32_t) override { NoPour(); }
    void SetState_IgnoreViolations(bool) override { NoPour(); }
    void SetState_PourIndex(int32_t) override { NoPour(); }
    void SetState_CopperPourInvalid() override { NoPour(); }
    void SetState_CopperPourValid() override { NoPour(); }
    void CopperPourValidate() override { NoPour(); }
    // The outline is the file's Edge.Cuts drawing: a group of no primitives of its own, on
    // that layer alone, which nobody locks.
    bool GetState_PrimitiveLock() override { return false; }
    bool GetState_LayerUsed(TV6_Layer L) override { return KicadLayerName(uint32_t(L)) == u"Edge.Cuts"_qs; }
    int32_t GetPrimitiveCount(TObjectSet) override { return 0; }
    InterfacePtr<IPCB_Primitive> GetPrimitiveAt(int32_t, TObjectId) override { return nullptr; }

    // The outline is the board's edge, no zone: it pours no copper and has no fill settings.
    [[noreturn]] static void NoPour() {
        throw Exception(QStringLiteral(
            "The board outline is the board's edge (its Edge.Cuts), not a zone: it pours no copper"));
    }
    bool AcceptsLayer(TV6_Layer) override { NoPour(); }
    int32_t GetState_ArcApproximation() override { NoPour(); }
    bool GetState_AvoidObsticles() override { NoPour(); }
    int32_t GetState_BorderWidth() override { NoPour(); }
    bool GetState_ClipAcuteCorners() override { NoPour(); }
    bool GetState_CopperPourInvalid() override { NoPour(); }
    bool GetState_DrawDeadCopper() override { NoPour(); }
    bool GetState_DrawRemovedIslands() override { NoPour(); }
    bool GetState_DrawRemovedNecks() override { NoPour(); }
    bool GetState_ExpandOutline() override { NoPour(); }
    int32_t GetState_Grid() override { NoPour(); }
    bool GetState_IgnoreViolations() override { NoPour(); }
    bool GetState_InRepour() override { NoPour(); }
    double GetState_IslandAreaThreshold() override { NoPour(); }
    int32_t GetState_MinTrack() override { NoPour(); }
    bool GetState_MitreCorners() override { NoPour(); }
    int32_t GetState_NeckWidthThreshold() override { NoPour(); }
    TPolyHatchStyle GetState_PolyHatchStyle() override { NoPour(); }
    int32_t GetState_PourIndex() override { NoPour(); }
    TPolygonPourOver GetState_PourOver() override { NoPour(); }
    bool GetState_RemoveDead() override { NoPour(); }
    bool GetState_RemoveIslandsByArea() override { NoPour(); }
    bool GetState_RemoveNarrowNecks() override { NoPour(); }
    int32_t GetState_TrackSize() override { NoPour(); }
    bool GetState_UseOctagons() override { NoPour(); }

private:
    std::vector<QPointF> Corners() {
        const TPcbBoard& b = *O().Board;
        if (!b.HasOutline) return {};
        return {QPointF(b.Outline[0], b.Outline[1]), QPointF(b.Outline[2], b.Outline[1]),
                QPointF(b.Outline[2], b.Outline[3]), QPointF(b.Outline[0], b.Outline[3])};
    }
};

// A class of the board: one of KiCad's net classes (its Board Setup's), with the nets it lists.
class TClassIntf : public TPrimitiveT<IPCB_ObjectClassDefault> {
public:
    using TPrimitiveT::TPrimitiveT;
    TClassMemberKind GetState_MemberKind() override { return TClassMemberKind(O().MemberKind); }
    QString GetState_Name() override { return O().Name; }
    // KiCad's net classes are each a class of their own nets: none holds all nets.
    bool GetState_SuperClass() override { return false; }
    QString GetState_MemberName(int32_t I) override {
        const QStringList& members = O().Members;
        if (I < 0 || I >= members.size())
            throw Exception(QStringLiteral("The class %1 has members 0 to %2, not %3").arg(O().Name).arg(members.size() - 1).arg(I));
        return members[I];
    }
    bool IsMember(const QString& AName) override { return O().Members.contains(AName); }
    bool IsLayerMember(TV6_Layer) override { return false; }
    bool IsValidObjectKind(const InterfacePtr<IPCB_Primitive>& P) override {
        const TPcbObject* o = ObjectBehind(P);
        return o && O().MemberKind == eClassMemberKind_Net && o->Kind == eNetObject;
    }
    // A net class is KiCad's: its Board Setup lists its nets and rules.
    [[noreturn]] void ClassIsKicads() {
        throw Exception(QStringLiteral("The class %1 is KiCad's net class: change it in KiCad's Board Setup (Net Classes)")
                            .arg(O().Name));
    }
    void SetState_MemberKind(TClassMemberKind) override { ClassIsKicads(); }
    void SetState_Name(const QString&) override { ClassIsKicads(); }
    void SetState_SuperClass(bool) override { ClassIsKicads(); }
    void AddMemberByName(const QString&) override { ClassIsKicads(); }
    void AddMember(const InterfacePtr<IPCB_Primitive>&) override { ClassIsKicads(); }
    void RemoveMember(const InterfacePtr<IPCB_Primitive>&) override { ClassIsKicads(); }
    void RemoveAllMembers() override { ClassIsKicads(); }
    void AddLayerMember(TV6_Layer) override { ClassIsKicads(); }
    void RemoveLayerMember(TV6_Layer) override { ClassIsKicads(); }
};

// A footprint of a library: the component of the library's board that holds it.
class TLibComponentIntf : public TGroupT<IPCB_LibComponentDefault> {
public:
    using TGroupT::TGroupT;
    QString GetState_Pattern() override { return O().Pattern; }
    QString GetState_Description() override { return O().Description; }
    // Written into the footprint's file by the library document's save; a step of the
    // library's change history until then.
    void SetState_Description(const QString& Value) override {
        O().Board->Keep(&O(), true);
        O().Description = Value;
    }
    int32_t GetState_Height() override { return 0; }
    void SetState_Height(int32_t) override {
        Follows("a height", "is kept by no KiCad 6 footprint (its 3D model shows it)");
    }
    void SetState_Pattern(const QString&) override {
        Follows("its name", "is its file's name in the library folder: rename the .kicad_mod file");
    }
    // The footprint's objects stand on the library's board all the time.
    void TransferAllPrimitivesOntoBoard() override {}
    void TransferAllPrimitivesBackFromBoard() override {}
    void SaveToFile(const QString&) override {
        Follows("its file", "is written by its library document's save (Save in the Projects panel)");
    }
    int32_t GetState_XLocation() override { return O().X; }
    int32_t GetState_YLocation() override { return O().Y; }
    // Pads added and removed here are written by the library's save (PcbLibraryPads.h); a
    // footprint's drawings and texts change in the footprint editor.
    void AddPCBObject(const InterfacePtr<IPCB_Primitive>& AObject) override {
        InterfacePtr<IPCB_Pad> pad;
        if (!AObject || !Supports(AObject, pad))
            throw Exception(
                QStringLiteral("%1: only pads are added to a library footprint here").arg(O().Pattern));
        const auto optional = [](auto AGet, auto AOtherwise) {
            try {
                return AGet();
            } catch (const Exception&) {
                return AOtherwise;
            }
        };
        AddLibraryPad(O(), optional([&] { return pad->GetState_Name(); }, QString()),
                      pad->GetState_XLocation(), pad->GetState_YLocation(),
                      optional([&] { return pad->GetState_Rotation(); }, 0.0), pad->GetState_TopXSize(),
                      pad->GetState_TopYSize(), CheckedPadShape(pad->GetState_TopShape()),
                      pad->GetState_HoleSize(), uint32_t(pad->GetState_Layer()));
    }
    void RemovePCBObject(const InterfacePtr<IPCB_Primitive>& AObject) override {
        // This editor's objects give their handle as their address; another's gives more.
        const uintptr_t address = AObject ? uintptr_t(AObject->I_ObjectAddress()) : 0;
        TPcbObject* member = address <= UINT32_MAX ? TPcbBoard::Object(TPcbHandle(address)) : nullptr;
        if (!member || member->Kind != ePadObject)
            throw Exception(QStringLiteral("%1: only its pads are removed from a library footprint here")
                                .arg(O().Pattern));
        RemoveLibraryPad(O(), *member);
    }
};

InterfacePtr<IPCB_LibComponent> LibComponentOf(TPcbObject* AComponent) {
    if (!AComponent || AComponent->Kind != eComponentObject) return nullptr;
    return InterfacePtr<IPCB_LibComponent>(new TLibComponentIntf(AComponent->Handle));
}

using TLibraryIteratorIntf = THandleIterator<IPCB_LibraryIteratorDefault, IPCB_LibComponent>;

// The library's footprints, looked up through its board's handle (a library read again
// answers nothing through an interface of the old one).
TPcbFootprintLibrary* LibraryOfBoard(TPcbHandle ABoard);

class TLibraryIntf : public TInterfacedObject<IPCB_LibraryDefault> {
public:
    explicit TLibraryIntf(TPcbHandle ABoard)
        : FBoard(ABoard) {}
    InterfacePtr<IPCB_Board> GetState_Board() override { return BoardInterface(Board()); }
    InterfacePtr<IPCB_LibComponent> GetState_CurrentComponent() override { return FCurrent; }
    void SetState_CurrentComponent(const InterfacePtr<IPCB_LibComponent>& AValue) override {
        FCurrent = AValue;
    }
    InterfacePtr<IPCB_LibComponent> GetComponentByName(const QString& AName) override {
        if (TPcbBoard* board = Board())
            for (TPcbObject* c : board->OfKind(eComponentObject))
                if (c->Pattern == AName) return LibComponentOf(c);
        return nullptr;
    }
    InterfacePtr<IInterface> LibraryIterator_Create() override {
        std::vector<TPcbHandle> footprints;
        if (TPcbBoard* board = Board())
            for (const TPcbObject* c : board->OfKind(eComponentObject))
                footprints.push_back(c->Handle);
        return InterfacePtr<IInterface>(static_cast<IPCB_LibraryIterator*>(
            new TLibraryIteratorIntf(std::move(footprints), &LibComponentOf)));
    }
    void LibraryIterator_Destroy(InterfacePtr<IInterface>& AIterator) override { AIterator = nullptr; }
    // The library's footprints as the folder holds them: the current one is chosen among them.
    void Navigate_FirstComponent() override {
        TPcbBoard* board = Board();
        FCurrent = board && !board->OfKind(eComponentObject).empty()
                       ? LibComponentOf(board->OfKind(eComponentObject).front())
                       : nullptr;
    }
    bool SetBoardToComponentByName(const QString& AName) override {
        InterfacePtr<IPCB_LibComponent> found = GetComponentByName(AName);
        if (found) FCurrent = found;
        return found != nullptr;
    }
    // The name, or the name with the first free number after it, that no footprint has.
    QString GetUniqueCompName(const QString& AName) override {
        QString name = AName;
        for (int n = 1; GetComponentByName(name); ++n)
            name = QStringLiteral("%1_%2").arg(AName).arg(n);
        return name;
    }
    // A footprint is a .kicad_mod file of the library's folder, made and removed in KiCad.
    [[noreturn]] static void FilesAreKicads() {
        throw Exception(QStringLiteral("A KiCad footprint library is a folder of .kicad_mod files: footprints are "
                                       "made, added and removed in KiCad's footprint editor"));
    }
    InterfacePtr<IPCB_LibComponent> CreateNewComponent() override { FilesAreKicads(); }
    bool RegisterComponent(const InterfacePtr<IPCB_LibComponent>&) override { FilesAreKicads(); }
    bool DeRegisterComponent(const InterfacePtr<IPCB_LibComponent>&) override { FilesAreKicads(); }
    void RemoveComponent(InterfacePtr<IPCB_LibComponent>&) override { FilesAreKicads(); }
    void SetCurrentComponentReference(int32_t, int32_t) override {
        throw Exception(QStringLiteral("A footprint's origin is its file's: move it in KiCad's footprint editor"));
    }
    void SplitIntoComponentLibraries(const QString& AOutputFolder, bool AOverwrite, bool) override {
        TPcbFootprintLibrary* library = LibraryOfBoard(FBoard);
        if (!library) throw Exception(QStringLiteral("the library is no longer held"));
        SplitFootprintLibrary(*library, AOutputFolder, AOverwrite);
    }

private:
    TPcbBoard* Board() const {
        const TPcbObject* self = TPcbBoard::Object(FBoard);
        return self ? self->Board : nullptr;
    }
    TPcbHandle FBoard;
    InterfacePtr<IPCB_LibComponent> FCurrent;
};

// Walks the board's objects of the filter's kinds and layers, in kind order and in the
// file's order within a kind. An area keeps the objects whose bounding rectangle meets it
// (edges included; objects without a place, such as nets and classes, pass); the method
// keeps all objects, those of no component (free), or the components and what they own.
class TBoardIterator : public TInterfacedObject<IPCB_BoardIteratorDefault> {
public:
    explicit TBoardIterator(TPcbHandle ABoard)
        : FBoard(ABoard) {
        SetState_FilterAll();
    }
    void* I_ObjectAddress() override { return this; }
    void AddFilter_ObjectSet(TObjectSet S) override {
        FKinds = S;
        FRulesAsked = S.Contains(eRuleObject);
        FViolationsAsked = S.Contains(eViolationObject);
    }
    void AddFilter_IPCB_LayerSet(const InterfacePtr<IPCB_LayerSet>& S) override { FLayers = S; }
    void AddFilter_LayerSet(TV6_LayerSet S) override {
        FV6Layers = S;
        FByV6Set = true;
    }
    void AddFilter_AllLayers() override {
        FByV6Set = false;
        FLayers = nullptr;
    }
    void AddFilter_Area(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) override {
        FArea = TPcbCoordRect{std::min(X1, X2), std::min(Y1, Y2), std::max(X1, X2), std::max(Y1, Y2)};
        FByArea = true;
    }
    void SetState_FilterAll() override {
        FKinds = TObjectSet();
        for (int kind = eNoObject; kind <= eBoardOutlineObject; ++kind)
            FKinds.Include(TObjectId(kind));
        AddFilter_AllLayers();
        FByArea = false;
        FMethod = eProcessAll;
        FRulesAsked = false;
        FViolationsAsked = false;
    }
    void AddFilter_Method(int32_t AMethod) override {
        FMethod = AMethod >= eProcessAll && AMethod <= eProcessComponent ? AMethod : eProcessAll;
    }
    InterfacePtr<IPCB_Primitive> FirstPCBObject() override {
        FItems.clear();
        FNext = 0;
        const TPcbObject* board = TPcbBoard::Object(FBoard);
        if (!board) return nullptr;
        for (int kind = eNoObject; kind <= eBoardOutlineObject; ++kind) {
            if (kind == eBoardObject || !FKinds.Contains(TObjectId(kind))) continue;
            for (TPcbObject* o : board->Board->OfKind(uint8_t(kind)))
                if (OnLayer(*o) && ByMethod(*o) && InArea(o)) FItems.push_back(o->Handle);
        }
        // The design rules, on no layer and of no component, come last; only an iteration
        // that asks for rules by kind gets them, so one over everything keeps to the board's
        // drawn objects, which have handles. So do the violations.
        FRules.clear();
        if (FRulesAsked && FMethod != eProcessComponent)
            for (const InterfacePtr<IPCB_Rule>& rule : BoardRules(*board->Board))
                FRules.push_back(rule);
        // Then the last design rule check's violations, asked for by kind as well.
        if (FViolationsAsked && FMethod != eProcessComponent)
            for (InterfacePtr<IPCB_Primitive>& violation : BoardViolations(*board->Board))
                FRules.push_back(std::move(violation));
        return NextPCBObject();
    }
    InterfacePtr<IPCB_Primitive> NextPCBObject() override {
        while (FNext < FItems.size())
            if (InterfacePtr<IPCB_Primitive> p = PrimitiveOf(TPcbBoard::Object(FItems[FNext++]))) return p;
        if (FNext - FItems.size() < FRules.size()) return FRules[FNext++ - FItems.size()];
        return nullptr;
    }

private:
    // Objects on no layer (nets, classes, pairs, components' groups) pass every filter.
    bool OnLayer(const TPcbObject& O) const {
        if (O.Layer == 0) return true;
        if (FByV6Set && (O.Layer > 0xFF || !FV6Layers.Contains(TV6_Layer(O.Layer)))) return false;
        return !FLayers || FLayers->Contains(O.Layer);
    }
    bool ByMethod(const TPcbObject& O) const {
        const bool ofComponent = O.Kind == eComponentObject || O.Owner;
        if (FMethod == eProcessFree) return !ofComponent;
        if (FMethod == eProcessComponent) return ofComponent;
        return true;
    }
    bool InArea(TPcbObject* O) const {
        if (!FByArea || (O->Layer == 0 && O->Kind != eComponentObject)) return true;
        const InterfacePtr<IPCB_Primitive> primitive = PrimitiveOf(O);
        if (!primitive) return false;
        const TPcbCoordRect r = primitive->BoundingRectangle();
        return std::min(r.left, r.right) <= FArea.right && std::max(r.left, r.right) >= FArea.left &&
               std::min(r.bottom, r.top) <= FArea.top && std::max(r.bottom, r.top) >= FArea.bottom;
    }
    TPcbHandle FBoard;
    TObjectSet FKinds;
    bool FByV6Set = false;
    TV6_LayerSet FV6Layers;
    InterfacePtr<IPCB_LayerSet> FLayers;
    bool FByArea = false;
    TPcbCoordRect FArea{};
    int32_t FMethod = eProcessAll;
    std::vector<TPcbHandle> FItems;
    bool FRulesAsked = false;
    bool FViolationsAsked = false;
    std::vector<InterfacePtr<IPCB_Primitive>> FRules;
    size_t FNext = 0;
};

// Where a project's footprints find their 3D models: the project's folder, and KiCad's
// model folder when KICAD6_3DMODEL_DIR names one (else that name is an unused path).
class TModelOptionsIntf : public TInterfacedObject<IPCB_ModelOptionsDefault> {
public:
    void GetSearchPaths(const InterfacePtr<IProject>& Project,
                        const InterfacePtr<IPCB_WideStrings>& AbsoluteSearchPaths,
                        const InterfacePtr<IPCB_WideStrings>& UnusedPaths) override {
        if (!AbsoluteSearchPaths)
            throw Exception(QStringLiteral("GetSearchPaths needs a list for the search paths"));
        if (Project) AbsoluteSearchPaths->Add(QDir::cleanPath(Project->DM_ProjectFullPath()));
        const QString models = qEnvironmentVariable("KICAD6_3DMODEL_DIR");
        if (models.isEmpty()) return;
        if (QFileInfo(models).isDir())
            AbsoluteSearchPaths->Add(QDir::cleanPath(models));
        else if (UnusedPaths)
            UnusedPaths->Add(models);
    }
};

// The editor's options the library tools read: the colours it draws layers in, and where
// models are found. Its other preferences are KiCad's own: each says it is not supported.
class TSystemOptionsIntf : public TInterfacedObject<IPCB_SystemOptionsDefault> {
public:
    TOptionsObjectId GetState_ObjectID() override { return eSystemOptions; }
    // An options object is of one kind for good.
    void SetState_ObjectID(TOptionsObjectId AValue) override {
        if (AValue != eSystemOptions)
            throw Exception(
                QStringLiteral("The system options stay system options (id %1), not options of id %2")
                    .arg(int(eSystemOptions))
                    .arg(int(AValue)));
    }
    InterfacePtr<IPCB_ModelOptions> GetState_ModelOptions() override {
        return InterfacePtr<IPCB_ModelOptions>(new TModelOptionsIntf);
    }
    TColor GetState_LayerColors(TV6_Layer L) override {
        return QColorToColor(TPcbPainter::LayerColor(uint32_t(L)));
    }
    TColor GetState_LayerColors_V7(uint32_t L) override { return QColorToColor(TPcbPainter::LayerColor(L)); }
    // The editor's other options: each keeps what a script sets while the program runs, from
    // the value the editor starts with (the board view draws with its own look; KiCad's
    // pcbnew keeps its own settings of these).
#define PCB_SYSTEM_OPTION(Type, Name, SetType, Default)                                                      \
    Type GetState_##Name() override {                                                                        \
        return F##Name;                                                                                      \
    }                                                                                                        \
    void SetState_##Name(SetType AValue) override {                                                          \
        F##Name = AValue;                                                                                    \
    }                                                                                                        \
    Type F##Name = Default;
    PCB_SYSTEM_OPTION(int32_t, UndoRedoStackSize, int32_t, 50)
    PCB_SYSTEM_OPTION(bool, SingleLayerMode, bool, false)
    PCB_SYSTEM_OPTION(bool, LockPreRoutes, bool, false)
    PCB_SYSTEM_OPTION(TFromToDisplayMode, FromTosDisplayMode, TFromToDisplayMode, TFromToDisplayMode(0))
    PCB_SYSTEM_OPTION(TFromToDisplayMode, PadTypesDisplayMode, TFromToDisplayMode, TFromToDisplayMode(0))
    PCB_SYSTEM_OPTION(int32_t, DraftTrackThreshold, int32_t, 20000)
    PCB_SYSTEM_OPTION(bool, CleanRedraw, bool, true)
    PCB_SYSTEM_OPTION(bool, ShowInvisibleObjects, bool, false)
    PCB_SYSTEM_OPTION(bool, DisplaySpecialStrings, bool, true)
    PCB_SYSTEM_OPTION(bool, RedrawLayerOnToggle, bool, true)
    PCB_SYSTEM_OPTION(bool, UseNetColorForHighlight, bool, true)
    PCB_SYSTEM_OPTION(bool, HighlightFull, bool, true)
    PCB_SYSTEM_OPTION(bool, ShowAllPrimitivesInHighlightedNets, bool, false)
    PCB_SYSTEM_OPTION(bool, UseTransparent, bool, false)
    PCB_SYSTEM_OPTION(bool, UseDithered, bool, false)
    PCB_SYSTEM_OPTION(bool, ShowPadNets, bool, true)
    PCB_SYSTEM_OPTION(bool, ShowPadNumbers, bool, true)
    PCB_SYSTEM_OPTION(bool, ShowTestPoints, bool, false)
    PCB_SYSTEM_OPTION(bool, ShowViaNets, bool, true)
    PCB_SYSTEM_OPTION(bool, ShowStatusInfo, bool, true)
    PCB_SYSTEM_OPTION(int32_t, ShowStatusInterval, int32_t, 1000)
    PCB_SYSTEM_OPTION(TGraphicsCursor, BoardCursorType, TGraphicsCursor, TGraphicsCursor(0))
    PCB_SYSTEM_OPTION(int32_t, TextToRectSize, int32_t, 4)
    PCB_SYSTEM_OPTION(bool, AutoPan, bool, true)
    PCB_SYSTEM_OPTION(bool, Paste_InSameClass, bool, false)
    PCB_SYSTEM_OPTION(bool, Paste_OnSameLayer, bool, false)
    PCB_SYSTEM_OPTION(bool, Paste_InSameNet, bool, false)
    PCB_SYSTEM_OPTION(bool, Paste_HasSameDesignator, bool, false)
    PCB_SYSTEM_OPTION(bool, RepeatRotateItem, bool, false)
    PCB_SYSTEM_OPTION(bool, RepeatCircular, bool, false)
    PCB_SYSTEM_OPTION(double, RepeatDegrees, double, 90)
    PCB_SYSTEM_OPTION(double, RepeatX, double, 100000)
    PCB_SYSTEM_OPTION(double, RepeatY, double, 100000)
    PCB_SYSTEM_OPTION(TUnit, RepeatXUnit, TUnit, TUnit(0))
    PCB_SYSTEM_OPTION(TUnit, RepeatYUnit, TUnit, TUnit(0))
    PCB_SYSTEM_OPTION(int32_t, RepeatCountDefault, int32_t, 1)
    PCB_SYSTEM_OPTION(QString, RepeatInc, const QString&, QStringLiteral("1"))
    PCB_SYSTEM_OPTION(bool, CheckPatterns, bool, true)
    PCB_SYSTEM_OPTION(bool, CheckComments, bool, true)
    PCB_SYSTEM_OPTION(bool, NetlistReportFile, bool, false)
    PCB_SYSTEM_OPTION(bool, NetlistReportDialog, bool, false)
    PCB_SYSTEM_OPTION(bool, DeleteUnconnectedComps, bool, false)
    PCB_SYSTEM_OPTION(bool, DeleteUnconnectedPrims, bool, false)
    PCB_SYSTEM_OPTION(bool, GlobalEditIncludeArcsWithTracks, bool, false)
    PCB_SYSTEM_OPTION(bool, ValidateOnLoad, bool, true)
    PCB_SYSTEM_OPTION(bool, SaveDefs, bool, true)
    PCB_SYSTEM_OPTION(bool, DoOnlineDRC, bool, true)
    PCB_SYSTEM_OPTION(bool, LoopRemoval, bool, true)
    PCB_SYSTEM_OPTION(bool, UseSmartTrackEnds, bool, true)
    PCB_SYSTEM_OPTION(bool, DeleteDeadEnds, bool, true)
    PCB_SYSTEM_OPTION(bool, QuestionDelete, bool, true)
    PCB_SYSTEM_OPTION(bool, QuestionGlobalChange, bool, true)
    PCB_SYSTEM_OPTION(bool, QuestionDrag, bool, true)
    PCB_SYSTEM_OPTION(bool, NearestComponent, bool, false)
    PCB_SYSTEM_OPTION(bool, RemoveDuplicatesOnOutput, bool, true)
    PCB_SYSTEM_OPTION(bool, DuplicateDesignatorsAllowed, bool, false)
    PCB_SYSTEM_OPTION(bool, AutoVia, bool, true)
    PCB_SYSTEM_OPTION(bool, SnapToCentre, bool, true)
    PCB_SYSTEM_OPTION(bool, ReportsCSV, bool, false)
    PCB_SYSTEM_OPTION(bool, ClickClearsSelection, bool, true)
    PCB_SYSTEM_OPTION(bool, MustHoldShiftToSelect, bool, false)
    PCB_SYSTEM_OPTION(bool, DoubleClickRunsInspector, bool, false)
    PCB_SYSTEM_OPTION(bool, DefaultPrimsPermanent, bool, false)
    PCB_SYSTEM_OPTION(TPcbDragMode, DragMode, TPcbDragMode, TPcbDragMode(0))
    PCB_SYSTEM_OPTION(double, RotationStep, double, 90)
    PCB_SYSTEM_OPTION(bool, OnlySelectVisible, bool, true)
    PCB_SYSTEM_OPTION(int32_t, PlaceShoveDepth, int32_t, 3)
    PCB_SYSTEM_OPTION(TAutoPanMode, AutoPanMode, TAutoPanMode, TAutoPanMode(0))
    PCB_SYSTEM_OPTION(int32_t, AutoPanSmallStep, int32_t, 300000)
    PCB_SYSTEM_OPTION(int32_t, AutoPanLargeStep, int32_t, 1000000)
    PCB_SYSTEM_OPTION(TAutoPanUnit, AutoPanUnit, TAutoPanUnit, TAutoPanUnit(0))
    PCB_SYSTEM_OPTION(int32_t, AutoPanSpeed, int32_t, 1200)
    PCB_SYSTEM_OPTION(TInteractiveRouteMode, InteractiveRouteMode, TInteractiveRouteMode,
                      TInteractiveRouteMode(0))
    PCB_SYSTEM_OPTION(int32_t, PolygonThreshold, int32_t, 5000)
    PCB_SYSTEM_OPTION(TPolygonRepourMode, PolygonRepour, TPolygonRepourMode, TPolygonRepourMode(0))
    PCB_SYSTEM_OPTION(bool, PlowThroughPolygons, bool, false)
    PCB_SYSTEM_OPTION(bool, ProtectLockedPrimitives, bool, true)
    PCB_SYSTEM_OPTION(bool, ConfirmSelectionMemoryClear, bool, true)
    PCB_SYSTEM_OPTION(TComponentMoveKind, ComponentMoveKind, TComponentMoveKind, TComponentMoveKind(0))
    PCB_SYSTEM_OPTION(TSameNamePadstackReplacementMode, SameNamePadstackReplacementMode,
                      TSameNamePadstackReplacementMode, TSameNamePadstackReplacementMode(0))
    PCB_SYSTEM_OPTION(TSameNamePadstackReplacementMode, PadstackUpdateFromGlobalsOnLoad,
                      TSameNamePadstackReplacementMode, TSameNamePadstackReplacementMode(0))
    PCB_SYSTEM_OPTION(TPlaneDrawMode, PlaneDrawMode, TPlaneDrawMode, TPlaneDrawMode(0))
    PCB_SYSTEM_OPTION(TColor, BoardAreaColor, TColor, 0x000000)
    PCB_SYSTEM_OPTION(TColor, BoardLineColor, TColor, 0xC0C0C0)
    PCB_SYSTEM_OPTION(TColor, SheetAreaColor, TColor, 0xFFFFFF)
    PCB_SYSTEM_OPTION(TColor, SheetLineColor, TColor, 0x000000)
    PCB_SYSTEM_OPTION(TColor, WorkspaceColor1, TColor, 0x303030)
    PCB_SYSTEM_OPTION(TColor, WorkspaceColor2, TColor, 0x505050)
    PCB_SYSTEM_OPTION(QString, DefaultTTFont, const QString&, QStringLiteral("KiCad Font"))
    PCB_SYSTEM_OPTION(QString, PadViaFontName, const QString&, QStringLiteral("KiCad Font"))
    PCB_SYSTEM_OPTION(TColor, PadViaFontColor, TColor, 0xFFFFFF)
    PCB_SYSTEM_OPTION(TFontStyles, PadViaFontStyle, TFontStyles, TFontStyles())
    PCB_SYSTEM_OPTION(int32_t, PadViaMinFontSize, int32_t, 7)
    PCB_SYSTEM_OPTION(TColor, PadViaFontBkColor, TColor, 0x000000)
    PCB_SYSTEM_OPTION(int32_t, MinPadViaObjectSizeInPixels, int32_t, 8)
    PCB_SYSTEM_OPTION(TColor, OriginMarkerColor, TColor, 0xFFFFFF)
    PCB_SYSTEM_OPTION(bool, ShowComponentRefPoint, bool, false)
    PCB_SYSTEM_OPTION(TColor, ComponentRefPointColor, TColor, 0xFFFFFF)
#undef PCB_SYSTEM_OPTION
    // The serial ports' settings, each a record the script reads as a copy and writes back.
    TSerialParameters GetState_Com1Parameters() override {
        return FCom[0];
    }
    TSerialParameters GetState_Com2Parameters() override {
        return FCom[1];
    }
    TSerialParameters GetState_Com3Parameters() override {
        return FCom[2];
    }
    TSerialParameters GetState_Com4Parameters() override {
        return FCom[3];
    }
    void SetState_Com1Parameters(const TSerialParameters& AValue) override {
        FCom[0] = AValue;
    }
    void SetState_Com2Parameters(const TSerialParameters& AValue) override {
        FCom[1] = AValue;
    }
    void SetState_Com3Parameters(const TSerialParameters& AValue) override {
        FCom[2] = AValue;
    }
    void SetState_Com4Parameters(const TSerialParameters& AValue) override {
        FCom[3] = AValue;
    }
    // How each kind of object is drawn (in full unless a script says otherwise) and whether
    // it needs Shift held to be selected.
    TDrawMode GetState_DrawMode(TObjectId AKind) override {
        const auto it = FDrawModes.find(AKind);
        return it != FDrawModes.end() ? it->second : eDrawFull;
    }
    void SetState_DrawMode(TObjectId AKind, TDrawMode AValue) override {
        FDrawModes[AKind] = AValue;
    }
    bool GetState_HoldShiftToSelectObjectId(TObjectId AKind) override {
        const auto it = FHoldShift.find(AKind);
        return it != FHoldShift.end() && it->second;
    }
    void SetState_HoldShiftToSelectObjectId(TObjectId AKind, bool AValue) override {
        FHoldShift[AKind] = AValue;
    }
    // The digits after the point that coordinates show in each unit: 4 in millimetres, 3 in
    // mils and inches unless a script sets others.
    int32_t GetState_FractionalDigits(TUnit AUnit) override {
        const auto it = FDigits.find(AUnit);
        return it != FDigits.end() ? it->second : AUnit == eMetric ? 4 : 3;
    }
    void SetState_FractionalDigits(TUnit AUnit, int32_t AValue) override {
        if (AValue < 0 || AValue > 8)
            throw Exception(QStringLiteral("%1 digits after the point: 0 to 8 are shown").arg(AValue));
        FDigits[AUnit] = AValue;
    }
    // The order the layers are drawn in, as a script lists it (none: the view's own order).
    uint32_t GetState_LayerDrawingOrder(int32_t AIndex) override {
        if (AIndex < 0 || AIndex >= int32_t(FDrawingOrder.size()))
            throw Exception(QStringLiteral("The layer drawing order has %1 layers, not one at %2")
                                .arg(FDrawingOrder.size())
                                .arg(AIndex));
        return FDrawingOrder[size_t(AIndex)];
    }
    int32_t GetState_LayerDrawingOrderCount() override {
        return int32_t(FDrawingOrder.size());
    }
    void SetState_LayerDrawingOrderCount(int32_t AValue) override {
        FDrawingOrder.resize(size_t(std::clamp(AValue, 0, 1024)));
    }
    void SetState_LayerDrawingOrder(int32_t AIndex, uint32_t AValue) override {
        GetState_LayerDrawingOrder(AIndex);
        FDrawingOrder[size_t(AIndex)] = AValue;
    }

private:
    TSerialParameters FCom[4]{};
    std::map<TObjectId, TDrawMode> FDrawModes;
    std::map<TObjectId, bool> FHoldShift;
    std::map<TUnit, int32_t> FDigits;
    std::vector<uint32_t> FDrawingOrder;
};

// The board's objects counted by kind, as the board holds them when asked.
class TPrimitiveCounterIntf : public TInterfacedObject<IPCB_PrimitiveCounterDefault> {
public:
    explicit TPrimitiveCounterIntf(TPcbHandle ABoard)
        : FBoard(ABoard) {}
    uint32_t GetObjectCount(TObjectId AId) override { return uint32_t(Of(AId).size()); }
    uint32_t GetCount(TObjectSet ASet) override {
        uint32_t count = 0;
        for (int id = 0; id < 64; ++id)
            if (ASet.Contains(TObjectId(id))) count += GetObjectCount(TObjectId(id));
        return count;
    }
    // The board's reader keeps each drill's size, not its shape: every hole counts as round.
    uint32_t GetHoleCount(TExtendedHoleType AType) override {
        if (AType != eRoundHole)
            throw ENotSupported(QStringLiteral("The KiCad board's drills are counted as round holes: "
                                               "their shapes are not kept"));
        uint32_t count = 0;
        for (const TObjectId id : {ePadObject, eViaObject})
            for (const TPcbObject* o : Of(id))
                if (o->Drill > 0) ++count;
        return count;
    }
    uint32_t GetStringCount() override { return GetObjectCount(eTextObject); }

private:
    const std::vector<TPcbObject*>& Of(TObjectId AId) const {
        static const std::vector<TPcbObject*> none;
        const TPcbObject* board = TPcbBoard::Object(FBoard);
        return board ? board->Board->OfKind(uint8_t(AId)) : none;
    }
    TPcbHandle FBoard;
};

// A closed outline of points a script builds (PCBServer.PCBContourFactory), on no board.
class TContourIntf : public TInterfacedObject<IPCB_ContourDefault> {
public:
    int32_t GetState_Count() override { return int32_t(FPoints.size()); }
    // A new count keeps the first points and adds points at the origin.
    void SetState_Count(int32_t ACount) override {
        if (ACount < 0) throw Exception(QStringLiteral("A contour cannot have %1 points").arg(ACount));
        FPoints.resize(size_t(ACount));
    }
    // The shoelace area of the outline, whichever way it runs.
    double GetState_Area() override {
        double twice = 0;
        for (size_t i = 0, n = FPoints.size(); i < n; ++i) {
            const QPointF& a = FPoints[i];
            const QPointF& b = FPoints[(i + 1) % n];
            twice += a.x() * b.y() - b.x() * a.y();
        }
        return std::abs(twice) / 2;
    }
    int32_t GetState_PointX(int32_t I) override { return int32_t(std::lround(Point(I).x())); }
    int32_t GetState_PointY(int32_t I) override { return int32_t(std::lround(Point(I).y())); }
    void SetState_PointX(int32_t I, int32_t X) override { Point(I).setX(X); }
    void SetState_PointY(int32_t I, int32_t Y) override { Point(I).setY(Y); }
    void Rotate(double AAngle) override { RotateAboutPoint(AAngle, 0, 0); }
    void Translate(int32_t DX, int32_t DY) override {
        for (QPointF& p : FPoints)
            p += QPointF(DX, DY);
    }
    void RotateAboutPoint(double AAngle, int32_t X, int32_t Y) override {
        const double r = AAngle * M_PI / 180, c = std::cos(r), s = std::sin(r);
        for (QPointF& p : FPoints) {
            const double dx = p.x() - X, dy = p.y() - Y;
            p = QPointF(X + dx * c - dy * s, Y + dx * s + dy * c);
        }
    }
    void Clear() override { FPoints.clear(); }
    void AddPoint(int32_t X, int32_t Y) override { FPoints.emplace_back(X, Y); }
    void InsertPoint(int32_t I, int32_t X, int32_t Y) override {
        if (I < 0 || I > GetState_Count()) Point(I);
        FPoints.insert(FPoints.begin() + I, QPointF(X, Y));
    }
    void DeletePoint(int32_t I) override {
        Point(I);
        FPoints.erase(FPoints.begin() + I);
    }
    // The other contour's points from AStart, ACount of them (all that follow for a count below 0).
    void AddContour(const InterfacePtr<IPCB_Contour>& AOther, int32_t AStart, int32_t ACount) override {
        if (!AOther) return;
        const int32_t n = AOther->GetState_Count();
        for (int32_t i = std::max(0, AStart); i < n && (ACount < 0 || i < AStart + ACount); ++i)
            AddPoint(AOther->GetState_PointX(i), AOther->GetState_PointY(i));
    }
    InterfacePtr<IPCB_Contour> Replicate() override {
        auto* copy = new TContourIntf;
        copy->FPoints = FPoints;
        return InterfacePtr<IPCB_Contour>(copy);
    }
    void* GetState_VertexList() override { return FPoints.data(); }

private:
    QPointF& Point(int32_t I) {
        if (I < 0 || I >= GetState_Count())
            throw EListError(QStringLiteral("Contour point %1 is outside 0 to %2").arg(I).arg(GetState_Count() - 1));
        return FPoints[size_t(I)];
    }
    std::vector<QPointF> FPoints;
};

// Outlines and holes a script builds (PCBServer.PCBGeometricPolygonFactory).
class TGeometricPolygonIntf : public TInterfacedObject<IPCB_GeometricPolygonDefault> {
public:
    int32_t GetState_Count() override { return int32_t(FContours.size()); }
    InterfacePtr<IPCB_Contour> GetState_Contour(int32_t I) override { return At(I).Contour; }
    bool GetState_IsHole(int32_t I) override { return At(I).IsHole; }
    void SetState_IsHole(int32_t I, bool AValue) override { At(I).IsHole = AValue; }
    void* GetState_Polygon() override { return this; }
    InterfacePtr<IPCB_Contour> AddContourIsHole(const InterfacePtr<IPCB_Contour>& AContour, bool AIsHole) override {
        InterfacePtr<IPCB_Contour> copy = AContour ? AContour->Replicate() : InterfacePtr<IPCB_Contour>(new TContourIntf);
        FContours.push_back({copy, AIsHole});
        return copy;
    }
    InterfacePtr<IPCB_Contour> AddContour(const InterfacePtr<IPCB_Contour>& AContour) override {
        return AddContourIsHole(AContour, false);
    }
    InterfacePtr<IPCB_Contour> AddEmptyContour() override { return AddContourIsHole(nullptr, false); }
    InterfacePtr<IPCB_GeometricPolygon> Replicate() override {
        auto* copy = new TGeometricPolygonIntf;
        for (const TEntry& e : FContours)
            copy->AddContourIsHole(e.Contour, e.IsHole);
        return InterfacePtr<IPCB_GeometricPolygon>(copy);
    }
    // The outlines' area less the holes'.
    double GetState_Area() override {
        double area = 0;
        for (const TEntry& e : FContours)
            area += (e.IsHole ? -1 : 1) * e.Contour->GetState_Area();
        return area;
    }

private:
    struct TEntry {
        InterfacePtr<IPCB_Contour> Contour;
        bool IsHole = false;
    };
    TEntry& At(int32_t I) {
        if (I < 0 || I >= GetState_Count())
            throw EListError(QStringLiteral("Contour %1 is outside 0 to %2").arg(I).arg(GetState_Count() - 1));
        return FContours[size_t(I)];
    }
    std::vector<TEntry> FContours;
};

// The layers the board's file declares, by their V6 ids, named as the user named them.
class TLayerStackIntf;

// One layer of the board's physical stackup as the file's setup lists it, top to bottom:
// copper, dielectrics (prepreg, core) and the masks; thicknesses in board units.
struct TStackupEntry {
    QString Name, Type, Material;
    int32_t Thickness = 0;
    double Epsilon = 0;
};

std::vector<TStackupEntry> Stackup(const TPcbBoard& ABoard) {
    std::vector<TStackupEntry> entries;
    if (!ABoard.Tree) return entries;
    const TSExprDocument& tree = *ABoard.Tree;
    const uint32_t stackup = tree.Find(tree.Find(tree.Root(), "setup"), "stackup");
    for (const uint32_t item : tree.Children(stackup)) {
        if (tree.Head(item) != "layer") continue;
        TStackupEntry entry;
        entry.Name = tree.Text(tree.Item(item, 1));
        entry.Type = tree.FindText(item, "type");
        entry.Material = tree.FindText(item, "material");
        entry.Thickness =
            int32_t(std::lround(tree.Number(tree.Item(tree.Find(item, "thickness"), 1)) * cUnitsPerMm));
        entry.Epsilon = tree.Number(tree.Item(tree.Find(item, "epsilon_r"), 1));
        entries.push_back(entry);
    }
    return entries;
}

[[noreturn]] void StackupIsKiCads() {
    throw Exception(QStringLiteral("The board's stackup is KiCad's (its Board Setup writes it into the "
                                   "board's file): a script reads it"));
}

// A dielectric of the stackup (a prepreg or core between copper layers, or a solder mask on
// the outside), as the file gives it.
class TDielectricIntf : public TInterfacedObject<IPCB_DielectricObjectDefault> {
public:
    explicit TDielectricIntf(TStackupEntry AEntry)
        : FEntry(std::move(AEntry)) {}
    QString GetState_DielectricMaterial() override { return FEntry.Material; }
    TDielectricType GetState_DielectricType() override {
        if (FEntry.Type.compare(u"core"_qs, Qt::CaseInsensitive) == 0) return eCore;
        if (FEntry.Type.compare(u"prepreg"_qs, Qt::CaseInsensitive) == 0) return ePrePreg;
        return eSurfaceMaterial;
    }
    double GetState_DielectricConstant() override { return FEntry.Epsilon; }
    int32_t GetState_DielectricHeight() override { return FEntry.Thickness; }
    void SetState_DielectricMaterial(const QString&) override { StackupIsKiCads(); }
    void SetState_DielectricType(TDielectricType) override { StackupIsKiCads(); }
    void SetState_DielectricConstant(double) override { StackupIsKiCads(); }
    void SetState_DielectricHeight(int32_t) override { StackupIsKiCads(); }
    void* I_ObjectAddress() override { return this; }

private:
    TStackupEntry FEntry;
};

bool IsStackLayer(uint32_t ALayer) {
    return (ALayer >= eV6_TopLayer && ALayer <= eV6_BottomLayer) ||
           (ALayer >= eV6_InternalPlane1 && ALayer <= eV6_InternalPlane16);
}

// The board's copper layers, top to bottom, in the order the file declares them (KiCad
// lists F.Cu, In1.Cu ... B.Cu).
std::vector<TPcbLayerInfo> CopperStack(TPcbHandle ABoard) {
    std::vector<TPcbLayerInfo> stack;
    if (TPcbObject* board = TPcbBoard::Object(ABoard))
        for (const TPcbLayerInfo& layer : board->Board->LayerInfos)
            if (IsStackLayer(layer.LayerId)) stack.push_back(layer);
    return stack;
}

class TLayerObjectIntf : public TInterfacedObject<IPCB_LayerObjectDefault> {
public:
    TLayerObjectIntf(TPcbHandle ABoard, TV6_Layer ALayer, QString AName)
        : FBoard(ABoard)
        , FLayer(ALayer)
        , FName(std::move(AName)) {}
    InterfacePtr<IPCB_LayerStack> GetState_LayerStack() override;
    TV6_Layer GetState_LayerID() override { return FLayer; }
    QString GetState_LayerName() override { return FName; }
    bool GetState_IsDisplayed(const InterfacePtr<IPCB_Board>&) override { return true; }
    uint32_t V7_LayerID() override { return TV7_Layer::LayerOrdinalToLayerId(FLayer).ID; }
    bool IsInLayerStack() override { return IsStackLayer(FLayer); }
    void* I_ObjectAddress() override { return this; }
    // The copper's thickness as the stackup gives it; KiCad's 35 micrometres for a board
    // without one.
    int32_t GetState_CopperThickness() override {
        const std::vector<TStackupEntry> stackup = Stackup(Board());
        const auto it = std::find_if(stackup.begin(), stackup.end(),
                                     [&](const TStackupEntry& AEntry) { return AEntry.Name == FileName(); });
        return it != stackup.end() && it->Thickness > 0 ? it->Thickness
                                                        : int32_t(std::lround(0.035 * cUnitsPerMm));
    }
    void SetState_CopperThickness(int32_t) override { StackupIsKiCads(); }
    void SetState_LayerID(TV6_Layer) override { StackupIsKiCads(); }
    void SetState_LayerName(const QString&) override { StackupIsKiCads(); }
    void SetState_PreviousLayer(TV6_Layer) override { StackupIsKiCads(); }
    void SetState_NextLayer(TV6_Layer) override { StackupIsKiCads(); }
    void SetState_UsedByPrims(bool) override {
        throw Exception(QStringLiteral("Whether a layer is used follows from what stands on it"));
    }
    void SetState_IsDisplayed(const InterfacePtr<IPCB_Board>&, bool) override {
        throw Exception(QStringLiteral("The layers shown are KiCad's view settings (its Appearance panel), not the board's"));
    }
    // The dielectric below the copper layer (none below the bottom one, or without a stackup).
    InterfacePtr<IPCB_DielectricObject> GetState_Dielectric() override {
        const std::vector<TStackupEntry> stackup = Stackup(Board());
        bool below = false;
        for (const TStackupEntry& entry : stackup) {
            if (entry.Name == FileName()) {
                below = true;
            } else if (below) {
                if (entry.Type.compare(u"copper"_qs, Qt::CaseInsensitive) == 0) break;
                if (entry.Type.contains(u"mask"_qs, Qt::CaseInsensitive)) break;
                return InterfacePtr<IPCB_DielectricObject>(new TDielectricIntf(entry));
            }
        }
        return nullptr;
    }
    // Whether anything of the board stands on the layer (a through-hole pad or via stands on
    // every copper layer it spans).
    bool GetState_UsedByPrims() override {
        const TPcbBoard& board = Board();
        for (uint8_t kind = eArcObject; kind <= eBoardOutlineObject; ++kind)
            for (const TPcbObject* o : board.OfKind(kind))
                if (o->Layer == uint32_t(FLayer) ||
                    std::find(o->Layers.begin(), o->Layers.end(), uint32_t(FLayer)) != o->Layers.end())
                    return true;
        return false;
    }
    TV6_Layer GetState_PreviousLayer() override { return Neighbour(-1); }
    TV6_Layer GetState_NextLayer() override { return Neighbour(1); }

private:
    const TPcbBoard& Board() const {
        const TPcbObject* board = TPcbBoard::Object(FBoard);
        if (!board) throw Exception(QStringLiteral("The layer's board is closed"));
        return *board->Board;
    }
    // The file's own name of the layer ("F.Cu"), which the stackup names it by.
    QString FileName() const {
        for (const TPcbLayerInfo& layer : Board().LayerInfos)
            if (layer.LayerId == uint32_t(FLayer)) return layer.Name;
        return QString();
    }
    TV6_Layer Neighbour(int AStep) const {
        const std::vector<TPcbLayerInfo> stack = CopperStack(FBoard);
        for (size_t i = 0; i < stack.size(); ++i)
            if (stack[i].LayerId == uint32_t(FLayer)) {
                const int64_t j = int64_t(i) + AStep;
                return j >= 0 && j < int64_t(stack.size()) ? TV6_Layer(stack[size_t(j)].LayerId)
                                                           : eV6_NoLayer;
            }
        return eV6_NoLayer;
    }

    TPcbHandle FBoard;
    TV6_Layer FLayer;
    QString FName;
};

class TLayerStackIntf : public TInterfacedObject<IPCB_LayerStackDefault> {
public:
    explicit TLayerStackIntf(TPcbHandle ABoard)
        : FBoard(ABoard) {}
    InterfacePtr<IPCB_Board> GetState_Board() override {
        TPcbObject* board = TPcbBoard::Object(FBoard);
        return board ? BoardInterface(board->Board) : nullptr;
    }
    // Nil for a layer the board does not declare; through-hole pads stand on all copper
    // layers at once, which no file declares.
    InterfacePtr<IPCB_LayerObject> GetState_LayerObject(TV6_Layer L) override {
        TPcbObject* board = TPcbBoard::Object(FBoard);
        if (!board) return nullptr;
        if (L == eV6_MultiLayer)
            return InterfacePtr<IPCB_LayerObject>(
                new TLayerObjectIntf(FBoard, L, QStringLiteral("Multi-Layer")));
        for (const TPcbLayerInfo& layer : board->Board->LayerInfos)
            if (layer.LayerId == uint32_t(L))
                return InterfacePtr<IPCB_LayerObject>(new TLayerObjectIntf(FBoard, L, layer.UserName));
        return nullptr;
    }
    InterfacePtr<IPCB_LayerObject> GetState_LayerObject_V7(uint32_t L) override {
        const TV7_Layer layer(L);
        return layer.IsV6Representable() ? GetState_LayerObject(layer.ToV6()) : nullptr;
    }
    // The stack is the board's copper: its signal layers and planes, top to bottom, in the
    // order the file declares them (KiCad lists F.Cu, In1.Cu ... B.Cu).
    InterfacePtr<IPCB_LayerObject> FirstLayer() override { return At(0); }
    InterfacePtr<IPCB_LayerObject> LastLayer() override { return At(int(Stack().size()) - 1); }
    InterfacePtr<IPCB_LayerObject> NextLayer(const InterfacePtr<IPCB_LayerObject>& ALayer) override {
        return ALayer ? At(IndexOf(ALayer->GetState_LayerID()) + 1) : nullptr;
    }
    InterfacePtr<IPCB_LayerObject> PreviousLayer(const InterfacePtr<IPCB_LayerObject>& ALayer) override {
        const int index = ALayer ? IndexOf(ALayer->GetState_LayerID()) : -1;
        return index > 0 ? At(index - 1) : nullptr;
    }
    int32_t LayersInStackCount() override { return int32_t(Stack().size()); }
    int32_t SignalLayerCount() override {
        const std::vector<TPcbLayerInfo> stack = Stack();
        return int32_t(std::count_if(stack.begin(), stack.end(), [](const TPcbLayerInfo& ALayer) {
            return ALayer.LayerId >= eV6_TopLayer && ALayer.LayerId <= eV6_BottomLayer;
        }));
    }

    // KiCad's stackup lists its layers one by one: it has no stack style of pairs or
    // build-up, and the board view draws no dielectrics.
    TLayerStackStyle GetState_LayerStackStyle() override {
        throw Exception(
            QStringLiteral("A KiCad board's stackup lists its layers one by one (its Board Setup): it has "
                           "no stack style"));
    }
    void SetState_LayerStackStyle(TLayerStackStyle) override { StackupIsKiCads(); }
    void InsertLayer(TV6_Layer) override { StackupIsKiCads(); }
    void RemoveFromStack(const InterfacePtr<IPCB_LayerObject>&) override { StackupIsKiCads(); }
    void InsertInStackAbove(const InterfacePtr<IPCB_LayerObject>&, const InterfacePtr<IPCB_LayerObject>&) override {
        StackupIsKiCads();
    }
    void InsertInStackBelow(const InterfacePtr<IPCB_LayerObject>&, const InterfacePtr<IPCB_LayerObject>&) override {
        StackupIsKiCads();
    }
    bool GetState_ShowTopDielectric() override { return false; }
    bool GetState_ShowBotDielectric() override { return false; }
    void SetState_ShowTopDielectric(bool) override { StackupIsKiCads(); }
    void SetState_ShowBotDielectric(bool) override { StackupIsKiCads(); }
    // KiCad's planes are copper layers typed "power" (In1.Cu ...), signal layers here: the
    // board has no internal plane layers.
    InterfacePtr<IPCB_InternalPlane> LastInternalPlane() override { return nullptr; }
    InterfacePtr<IPCB_InternalPlane> FirstAvailableInternalPlane() override { return nullptr; }
    // The first mid layer the board does not use, or nil when all thirty are.
    InterfacePtr<IPCB_LayerObject> FirstAvailableSignalLayer() override {
        const std::vector<TPcbLayerInfo> stack = Stack();
        for (uint32_t layer = eV6_MidLayer1; layer <= eV6_MidLayer30; ++layer)
            if (std::none_of(stack.begin(), stack.end(),
                             [&](const TPcbLayerInfo& AUsed) { return AUsed.LayerId == layer; }))
                return InterfacePtr<IPCB_LayerObject>(new TLayerObjectIntf(
                    FBoard, TV6_Layer(layer), QStringLiteral("Mid Layer %1").arg(layer - eV6_MidLayer1 + 1)));
        return nullptr;
    }
    // The solder masks over the outer copper, as the stackup gives them.
    InterfacePtr<IPCB_DielectricObject> GetState_DielectricTop() override { return Mask(u"Top"_qs); }
    InterfacePtr<IPCB_DielectricObject> GetState_DielectricBottom() override { return Mask(u"Bottom"_qs); }

private:
    InterfacePtr<IPCB_DielectricObject> Mask(const QString& ASide) const {
        const TPcbObject* board = TPcbBoard::Object(FBoard);
        if (!board) return nullptr;
        for (const TStackupEntry& entry : Stackup(*board->Board))
            if (entry.Type.startsWith(ASide, Qt::CaseInsensitive) &&
                entry.Type.contains(u"Mask"_qs, Qt::CaseInsensitive))
                return InterfacePtr<IPCB_DielectricObject>(new TDielectricIntf(entry));
        return nullptr;
    }
    std::vector<TPcbLayerInfo> Stack() const { return CopperStack(FBoard); }
    int IndexOf(TV6_Layer ALayer) const {
        const std::vector<TPcbLayerInfo> stack = Stack();
        for (size_t i = 0; i < stack.size(); ++i)
            if (stack[i].LayerId == uint32_t(ALayer)) return int(i);
        return -2; // neither the layer nor the one after it
    }
    InterfacePtr<IPCB_LayerObject> At(int AIndex) const {
        const std::vector<TPcbLayerInfo> stack = Stack();
        if (AIndex < 0 || AIndex >= int(stack.size())) return nullptr;
        const TPcbLayerInfo& layer = stack[size_t(AIndex)];
        return InterfacePtr<IPCB_LayerObject>(new TLayerObjectIntf(FBoard, TV6_Layer(layer.LayerId), layer.UserName));
    }

    TPcbHandle FBoard;
};

InterfacePtr<IPCB_LayerStack> TLayerObjectIntf::GetState_LayerStack() {
    return InterfacePtr<IPCB_LayerStack>(new TLayerStackIntf(FBoard));
}

// The layers the board's file declares, in the file's order; each filter keeps only the
// layers it names of those the iterator kept so far.
class TLayerIteratorIntf : public TInterfacedObject<IPCB_LayerObjectIteratorDefault> {
public:
    explicit TLayerIteratorIntf(TPcbHandle ABoard)
        : FBoard(ABoard) {}
    TLayerIteratorIntf(TPcbHandle ABoard, std::set<uint32_t> ALayers)
        : FBoard(ABoard) {
        FFilters.push_back([ALayers = std::move(ALayers)](uint32_t L) { return ALayers.count(L) != 0; });
    }
    bool First() override {
        SetBeforeFirst();
        return Next();
    }
    void SetBeforeFirst() override { FIndex = -1; }
    bool Next() override {
        const std::vector<TPcbLayerInfo>& layers = Layers();
        while (++FIndex < int(layers.size()))
            if (Kept(layers[size_t(FIndex)].LayerId)) return true;
        FIndex = int(layers.size());
        return false;
    }
    uint32_t Layer() override { return Current() ? Current()->LayerId : uint32_t(eV6_NoLayer); }
    InterfacePtr<IPCB_LayerObject> LayerObject() override {
        const TPcbLayerInfo* layer = Current();
        return layer ? InterfacePtr<IPCB_LayerObject>(
                           new TLayerObjectIntf(FBoard, TV6_Layer(layer->LayerId), layer->UserName))
                     : nullptr;
    }
    InterfacePtr<IPCB_LayerIterator> AddFilter_SignalLayers() override {
        return Filter([](uint32_t L) { return L >= eV6_TopLayer && L <= eV6_BottomLayer; });
    }
    InterfacePtr<IPCB_LayerIterator> AddFilter_InternalPlaneLayers() override {
        return Filter([](uint32_t L) { return IsPlane(L); });
    }
    InterfacePtr<IPCB_LayerIterator> AddFilter_ElectricalLayers() override {
        return Filter([](uint32_t L) { return (L >= eV6_TopLayer && L <= eV6_BottomLayer) || IsPlane(L); });
    }
    InterfacePtr<IPCB_LayerIterator> AddFilter_MechanicalLayers() override {
        return Filter([](uint32_t L) { return IsMechanical(L); });
    }
    InterfacePtr<IPCB_LayerIterator> AddFilter_MiscLayers() override {
        return Filter([](uint32_t L) { return L > eV6_BottomLayer && !IsPlane(L) && !IsMechanical(L); });
    }
    InterfacePtr<IPCB_LayerIterator> AddFilter_LayerSet(const InterfacePtr<IPCB_LayerSet>& ASet) override {
        if (!ASet) throw Exception(QStringLiteral("No layer set to filter the layers by"));
        return Filter([ASet](uint32_t L) { return ASet->Contains(L); });
    }

private:
    static bool IsPlane(uint32_t L) { return L >= eV6_InternalPlane1 && L <= eV6_InternalPlane16; }
    static bool IsMechanical(uint32_t L) { return L >= eV6_Mechanical1 && L <= eV6_Mechanical16; }
    const std::vector<TPcbLayerInfo>& Layers() const {
        static const std::vector<TPcbLayerInfo> none;
        const TPcbObject* board = TPcbBoard::Object(FBoard);
        return board ? board->Board->LayerInfos : none;
    }
    const TPcbLayerInfo* Current() const {
        const std::vector<TPcbLayerInfo>& layers = Layers();
        return FIndex >= 0 && FIndex < int(layers.size()) ? &layers[size_t(FIndex)] : nullptr;
    }
    bool Kept(uint32_t ALayer) const {
        return ALayer != eV6_NoLayer &&
               std::all_of(FFilters.begin(), FFilters.end(), [ALayer](const auto& f) { return f(ALayer); });
    }
    InterfacePtr<IPCB_LayerIterator> Filter(std::function<bool(uint32_t)> AKeep) {
        FFilters.push_back(std::move(AKeep));
        return InterfacePtr<IPCB_LayerIterator>(this);
    }

    TPcbHandle FBoard;
    int FIndex = -1;
    std::vector<std::function<bool(uint32_t)>> FFilters;
};

InterfacePtr<IPCB_LayerIterator> LayersIterator(TPcbHandle ABoard, std::set<uint32_t> ALayers) {
    return InterfacePtr<IPCB_LayerIterator>(new TLayerIteratorIntf(ABoard, std::move(ALayers)));
}

// The board's page: KiCad's paper of the file (its "paper" size, turned for "portrait", or a
// user size), with its lower left corner at the origin.
class TSheetIntf : public TInterfacedObject<IPCB_SheetDefault> {
public:
    explicit TSheetIntf(TPcbHandle ABoard)
        : FBoard(ABoard) {}
    int32_t GetState_SheetX() override { return 0; }
    int32_t GetState_SheetY() override { return 0; }
    int32_t GetState_SheetWidth() override { return Size().first; }
    int32_t GetState_SheetHeight() override { return Size().second; }
    bool GetState_ShowSheet() override { return true; }
    bool GetState_LockSheet() override { return true; }
    void SetState_SheetX(int32_t) override { PageIsKiCads(); }
    void SetState_SheetY(int32_t) override { PageIsKiCads(); }
    void SetState_SheetWidth(int32_t) override { PageIsKiCads(); }
    void SetState_SheetHeight(int32_t) override { PageIsKiCads(); }
    void SetState_ShowSheet(bool) override { PageIsKiCads(); }
    void SetState_LockSheet(bool) override { PageIsKiCads(); }
    void* I_ObjectAddress() override { return this; }

private:
    [[noreturn]] static void PageIsKiCads() {
        throw Exception(
            QStringLiteral("The board's sheet is its file's page, which KiCad's Page Settings set"));
    }
    std::pair<int32_t, int32_t> Size() const {
        struct TPaper {
            const char* Name;
            double Width, Height; // mm, landscape
        };
        static const TPaper papers[] = {
            {"A5", 210, 148},          {"A4", 297, 210},          {"A3", 420, 297},
            {"A2", 594, 420},          {"A1", 841, 594},          {"A0", 1189, 841},
            {"A", 279.4, 215.9},       {"B", 431.8, 279.4},       {"C", 558.8, 431.8},
            {"D", 863.6, 558.8},       {"E", 1117.6, 863.6},      {"USLetter", 279.4, 215.9},
            {"USLegal", 355.6, 215.9}, {"USLedger", 431.8, 279.4}};
        double width = 297, height = 210; // KiCad's A4 when the file names none
        const TPcbObject* board = TPcbBoard::Object(FBoard);
        if (board && board->Board->Tree) {
            const TSExprDocument& tree = *board->Board->Tree;
            const uint32_t paper = tree.Find(tree.Root(), "paper");
            const QString name = tree.Text(tree.Item(paper, 1));
            if (name.compare(u"User"_qs, Qt::CaseInsensitive) == 0) {
                width = tree.Number(tree.Item(paper, 2));
                height = tree.Number(tree.Item(paper, 3));
            } else {
                for (const TPaper& p : papers)
                    if (name.compare(QLatin1String(p.Name), Qt::CaseInsensitive) == 0)
                        width = p.Width, height = p.Height;
                if (tree.Text(tree.Item(paper, 2)) == u"portrait"_qs) std::swap(width, height);
            }
        }
        return {int32_t(std::lround(width * cUnitsPerMm)), int32_t(std::lround(height * cUnitsPerMm))};
    }

    TPcbHandle FBoard;
};

// A pair of copper layers that the board's vias are drilled between: KiCad's through vias
// from the top to the bottom copper, its blind and buried ones between their two layers.
class TDrillPairIntf : public TInterfacedObject<IPCB_DrillLayerPairDefault> {
public:
    TDrillPairIntf(TPcbHandle ABoard, TV6_Layer ALow, TV6_Layer AHigh)
        : FBoard(ABoard)
        , FLow(ALow)
        , FHigh(AHigh) {}
    TV6_Layer GetState_LowLayer() override { return FLow; }
    TV6_Layer GetState_HighLayer() override { return FHigh; }
    InterfacePtr<IPCB_LayerObject> GetState_StartLayer() override {
        return TLayerStackIntf(FBoard).GetState_LayerObject(FLow);
    }
    InterfacePtr<IPCB_LayerObject> GetState_StopLayer() override {
        return TLayerStackIntf(FBoard).GetState_LayerObject(FHigh);
    }
    InterfacePtr<IPCB_Board> GetState_Board() override {
        const TPcbObject* board = TPcbBoard::Object(FBoard);
        return board ? BoardInterface(board->Board) : nullptr;
    }
    // KiCad plots its drill map and report for every pair at once (its drill files' options).
    bool GetState_PlotDrillDrawing() override { return true; }
    bool GetState_PlotDrillGuide() override { return false; }
    // A pair is the layers its vias join, from the top down.
    void OrderLayers() override {}
    [[noreturn]] static void PairsAreTheVias() {
        throw Exception(QStringLiteral("A KiCad board's drill pairs are the layer pairs its vias join: change "
                                       "the vias' layers"));
    }
    void SetState_LowLayer(TV6_Layer) override { PairsAreTheVias(); }
    void SetState_HighLayer(TV6_Layer) override { PairsAreTheVias(); }
    [[noreturn]] static void DrillFiles() {
        throw Exception(QStringLiteral("KiCad sets its drill map and guide in its drill files' options, for all pairs"));
    }
    void SetState_PlotDrillDrawing(bool) override { DrillFiles(); }
    void SetState_PlotDrillGuide(bool) override { DrillFiles(); }
    void* I_ObjectAddress() override { return this; }
    QString GetState_Description() override {
        return KicadLayerName(uint32_t(FLow)) + QStringLiteral(" - ") + KicadLayerName(uint32_t(FHigh));
    }
    bool IsSimilarTo(const InterfacePtr<IPCB_DrillLayerPair>& APair) override {
        return APair && APair->GetState_LowLayer() == FLow && APair->GetState_HighLayer() == FHigh;
    }

private:
    TPcbHandle FBoard;
    TV6_Layer FLow, FHigh;
};

// The board's drill pairs: the through pair first, then each other pair its vias span, in
// the order of the vias.
std::vector<std::pair<TV6_Layer, TV6_Layer>> DrillPairs(const TPcbBoard& ABoard) {
    std::vector<std::pair<TV6_Layer, TV6_Layer>> pairs{{eV6_TopLayer, eV6_BottomLayer}};
    for (const TPcbObject* via : ABoard.OfKind(eViaObject)) {
        if (via->Layers.size() < 2) continue;
        const auto [low, high] = std::minmax_element(via->Layers.begin(), via->Layers.end());
        const std::pair<TV6_Layer, TV6_Layer> pair{TV6_Layer(*low), TV6_Layer(*high)};
        if (std::find(pairs.begin(), pairs.end(), pair) == pairs.end()) pairs.push_back(pair);
    }
    return pairs;
}

// KiCad pairs no mechanical (user) layers: the board has no pairs and a script may add none.
class TMechanicalPairsIntf : public TInterfacedObject<IPCB_MechanicalLayerPairsDefault> {
public:
    void Clear() override {}
    int32_t Count() override { return 0; }
    int32_t AddPair(uint32_t, uint32_t) override { NoPairs(); }
    bool RemovePair(uint32_t, uint32_t) override { return false; }
    bool PairDefined(uint32_t, uint32_t) override { return false; }
    bool LayerUsed(uint32_t) override { return false; }
    bool FlipLayer(TV6_Layer&) override { return false; }
    bool FlipLayerV7(uint32_t) override { return false; }
    TMechanicalLayerPair GetState_LayerPair(int32_t) override { NoPairs(); }
    void Import_FromParameters(char*) override { NoPairs(); }
    void Export_ToParameters(char*) override { NoPairs(); }

private:
    [[noreturn]] static void NoPairs() {
        throw Exception(
            QStringLiteral("A KiCad board pairs no mechanical layers: its user layers flip on their own"));
    }
};

// KiCad keeps no named layer sets in the board (its layer presets are the project's view
// settings), so the board has none to give.
class TBoardLayerSetManagerIntf : public TInterfacedObject<IPCB_BoardLayerSetManagerDefault> {
public:
    InterfacePtr<IInterface> GetState_LayerSetByName(const QString&) override { return nullptr; }
    int32_t GetState_Count() override { return 0; }
    int32_t MakeCurrent(int32_t AIndex) override {
        throw Exception(QStringLiteral("The board has no layer set %1: KiCad keeps its layer presets in the project's view settings").arg(AIndex));
    }
};

class TBoardIntf : public TPrimitiveT<IPCB_BoardDefault> {
public:
    using TPrimitiveT::TPrimitiveT;
    QString GetState_FileName() override { return O().Board->Path; }
    // A KiCad board keeps its plot and drill settings in KiCad's own form, which the output
    // jobs hand to KiCad; this editor has no options objects of the board to give out.
    InterfacePtr<IPCB_OutputOptions> GetState_OutputOptions() override { NoOptions("output"); }
    InterfacePtr<IPCB_ECOOptions> GetState_ECOOptions() override { NoOptions("ECO"); }
    InterfacePtr<IPCB_GerberOptions> GetState_GerberOptions() override { NoOptions("Gerber"); }
    InterfacePtr<IPCB_PrinterOptions> GetState_PrinterOptions() override { NoOptions("printer"); }
    InterfacePtr<IPCB_AdvancedPlacerOptions> GetState_PlacerOptions() override { NoOptions("placer"); }
    // The origin moves in the model at once and into the file when the board is saved.
    int32_t GetState_XOrigin() override { return O().Board->GridOriginX; }
    int32_t GetState_YOrigin() override { return O().Board->GridOriginY; }
    void SetState_XOrigin(int32_t AValue) override { MoveOrigin(O().Board->GridOriginX, AValue); }
    void SetState_YOrigin(int32_t AValue) override { MoveOrigin(O().Board->GridOriginY, AValue); }
    int32_t GetState_XCursor() override { return Grids().XCursor; }
    int32_t GetState_YCursor() override { return Grids().YCursor; }
    void SetState_XCursor(int32_t AValue) override { Grids().XCursor = AValue; }
    void SetState_YCursor(int32_t AValue) override { Grids().YCursor = AValue; }
    TUnit GetState_DisplayUnit() override { return TUnit(Grids().DisplayUnit); }
    void SetState_DisplayUnit(TUnit AUnit) override { Grids().DisplayUnit = Unit(AUnit, "display unit"); }
    TUnit GetState_SnapGridUnit() override { return TUnit(Grids().SnapGridUnit); }
    TUnit GetState_VisibleGridUnit() override { return TUnit(Grids().VisibleGridUnit); }
    TUnit GetState_BigVisibleGridUnit() override { return TUnit(Grids().BigVisibleGridUnit); }
    void SetState_SnapGridUnit(TUnit AUnit) override { Grids().SnapGridUnit = Unit(AUnit, "snap grid unit"); }
    void SetState_VisibleGridUnit(TUnit AUnit) override {
        Grids().VisibleGridUnit = Unit(AUnit, "visible grid unit");
    }
    void SetState_BigVisibleGridUnit(TUnit AUnit) override {
        Grids().BigVisibleGridUnit = Unit(AUnit, "big visible grid unit");
    }
    // The snap grid is its X size where a script asks for one size.
    double GetState_SnapGridSize() override { return Grids().SnapGridX; }
    double GetState_SnapGridSizeX() override { return Grids().SnapGridX; }
    double GetState_SnapGridSizeY() override { return Grids().SnapGridY; }
    void SetState_SnapGridSize(double AValue) override {
        Grids().SnapGridX = Grids().SnapGridY = GridSize(AValue, "snap grid");
    }
    void SetState_SnapGridSizeX(double AValue) override { Grids().SnapGridX = GridSize(AValue, "snap grid"); }
    void SetState_SnapGridSizeY(double AValue) override { Grids().SnapGridY = GridSize(AValue, "snap grid"); }
    double GetState_VisibleGridSize() override { return Grids().VisibleGrid; }
    double GetState_BigVisibleGridSize() override { return Grids().BigVisibleGrid; }
    void SetState_VisibleGridSize(double AValue) override {
        Grids().VisibleGrid = GridSize(AValue, "visible grid");
    }
    void SetState_BigVisibleGridSize(double AValue) override {
        Grids().BigVisibleGrid = GridSize(AValue, "big visible grid");
    }
    double GetState_TrackGridSize() override { return Grids().TrackGrid; }
    double GetState_ViaGridSize() override { return Grids().ViaGrid; }
    void SetState_TrackGridSize(double AValue) override {
        Grids().TrackGrid = GridSize(AValue, "track grid");
    }
    void SetState_ViaGridSize(double AValue) override { Grids().ViaGrid = GridSize(AValue, "via grid"); }
    double GetState_ComponentGridSize() override { return Grids().ComponentGridX; }
    double GetState_ComponentGridSizeX() override { return Grids().ComponentGridX; }
    double GetState_ComponentGridSizeY() override { return Grids().ComponentGridY; }
    void SetState_ComponentGridSize(double AValue) override {
        Grids().ComponentGridX = Grids().ComponentGridY = GridSize(AValue, "component grid");
    }
    void SetState_ComponentGridSizeX(double AValue) override {
        Grids().ComponentGridX = GridSize(AValue, "component grid");
    }
    void SetState_ComponentGridSizeY(double AValue) override {
        Grids().ComponentGridY = GridSize(AValue, "component grid");
    }
    // A track, via or text a script made goes onto the board, and into its file when the
    // board is saved; one the file holds, or one added since the save, comes off.
    void AddPCBObject(const InterfacePtr<IPCB_Primitive>& APrimitive) override {
        TPcbObject* o = ObjectBehind(APrimitive);
        TPcbBoard& board = *O().Board;
        if (!o || o->Board != &LooseObjects())
            throw Exception(o && o->Board == &board
                                ? QStringLiteral("%1 is on the board already").arg(Name(*o))
                                : QStringLiteral("Only a track, via or text made by "
                                                 "PCBServer.PCBObjectFactory goes onto a board"));
        if (o->Net && o->Net->Board != &board)
            throw Exception(QStringLiteral("%1 is on a net of another board").arg(Name(*o)));
        board.BeginChanges();
        board.Keep(nullptr, false);
        TPcbObject& added = board.Take(*o);
        board.Keep(&added, false);
        board.ScriptAdded.push_back(added.Handle);
        board.EndChanges();
    }
    void RemovePCBObject(const InterfacePtr<IPCB_Primitive>& APrimitive) override {
        TPcbObject* o = &OnThisBoard(APrimitive);
        TPcbBoard& board = *O().Board;
        if ((o->Kind != eTrackObject && o->Kind != eViaObject && o->Kind != eTextObject) || o->Owner)
            throw Exception(
                QStringLiteral("%1: a script takes only the board's own tracks, vias and texts off it")
                    .arg(Name(*o)));
        board.Keep(o, true);
        std::erase(board.ScriptChanged, o->Handle);
        const auto added = std::find(board.ScriptAdded.begin(), board.ScriptAdded.end(), o->Handle);
        if (added != board.ScriptAdded.end())
            board.ScriptAdded.erase(added);
        else if (o->Node != cSExprNone)
            board.ScriptRemoved.push_back(o->Node);
        board.Remove(*o);
    }
    // The board's history of a script's changes (TPcbBoard::Keep): a bracket's changes are
    // one step, which the open view's Undo and Redo step through too; with nothing to step
    // to, nothing changes.
    void NewUndo() override { O().Board->BeginChanges(); }
    void EndUndo() override { O().Board->EndChanges(); }
    void ClearUndoRedo() override { O().Board->ClearHistory(); }
    void DoUndo() override {
        if (O().Board->Undo()) Repaint();
    }
    void DoRedo() override {
        if (O().Board->Redo()) Repaint();
    }
    bool GetState_DrawDotGrid() override { return Grids().DrawDotGrid; }
    void SetState_DrawDotGrid(bool AValue) override { Grids().DrawDotGrid = AValue; }
    InterfacePtr<IPCB_BoardIterator> BoardIterator_Create() override {
        return InterfacePtr<IPCB_BoardIterator>(new TBoardIterator(Handle));
    }
    void BoardIterator_Destroy(InterfacePtr<IPCB_BoardIterator>& AIterator) override { AIterator = nullptr; }
    // A spatial iterator walks the objects of an area: the board's own iterator with its area
    // filter does that, so scripts that ask for one get it.
    InterfacePtr<IInterface> SpatialIterator_Create() override {
        return InterfacePtr<IInterface>(static_cast<IPCB_BoardIterator*>(new TBoardIterator(Handle)));
    }
    void SpatialIterator_Destroy(InterfacePtr<IInterface>& AIterator) override { AIterator = nullptr; }
    // The board's layers, all of which a KiCad board lets its user edit, and those of a kind.
    InterfacePtr<IPCB_LayerObjectIterator> LayerIterator() override {
        return InterfacePtr<IPCB_LayerObjectIterator>(new TLayerIteratorIntf(Handle));
    }
    InterfacePtr<IPCB_LayerObjectIterator> LayerIterator_IncludeNonEditable() override {
        return LayerIterator();
    }
    InterfacePtr<IPCB_LayerObjectIterator> SignalLayerIterator() override {
        return Kind(&IPCB_LayerIterator::AddFilter_SignalLayers);
    }
    InterfacePtr<IPCB_LayerObjectIterator> ElectricalLayerIterator() override {
        return Kind(&IPCB_LayerIterator::AddFilter_ElectricalLayers);
    }
    InterfacePtr<IPCB_LayerObjectIterator> InternalPlaneLayerIterator() override {
        return Kind(&IPCB_LayerIterator::AddFilter_InternalPlaneLayers);
    }
    InterfacePtr<IPCB_LayerObjectIterator> MechanicalLayerIterator() override {
        return Kind(&IPCB_LayerIterator::AddFilter_MechanicalLayers);
    }
    // The objects selected on the board, kind by kind; nil for an index past them.
    int32_t GetState_SelectecObjectCount() override { return int32_t(SelectedObjects().size()); }
    InterfacePtr<IPCB_Primitive> GetState_SelectecObject(int32_t AIndex) override {
        const std::vector<TPcbObject*> selected = SelectedObjects();
        return AIndex >= 0 && AIndex < int32_t(selected.size()) ? PrimitiveOf(selected[size_t(AIndex)])
                                                                : nullptr;
    }
    // Adds the names of the nets of the board's split planes (see TPcbBoard::SplitPlaneNets)
    // to the list, after what it holds, as the font lists' routines add theirs; nil is
    // nothing to fill.
    void GetState_SplitPlaneNets(TStringList* ANets) override {
        if (!ANets) return;
        for (const QString& name : O().Board->SplitPlaneNets())
            ANets->Add(name);
    }
    // The component of that designator (any case); nil when the board has none.
    InterfacePtr<IPCB_Component> GetPcbComponentByRefDes(const QString& ARefDes) override {
        InterfacePtr<IPCB_Component> component;
        for (TPcbObject* c : O().Board->OfKind(eComponentObject))
            if (c->Name.compare(ARefDes, Qt::CaseInsensitive) == 0) {
                Supports(PrimitiveOf(c), component);
                break;
            }
        return component;
    }
    // Whether no other object of the kind than the one asking is named so (any case).
    bool NetNameIsUnique(const InterfacePtr<IPCB_Net>& ANet, const QString& AName) override {
        return NameIsUnique(eNetObject, ANet, AName);
    }
    bool DifferentialPairNameIsUnique(const InterfacePtr<IPCB_DifferentialPair>& APair,
                                      const QString& AName) override {
        return NameIsUnique(eDifferentialPairObject, APair, AName);
    }
    bool ClassNameIsUnique(const InterfacePtr<IPCB_ObjectClass>& AClass, const QString& AName) override {
        return NameIsUnique(eClassObject, AClass, AName);
    }
    // The board's rules are made again at each ask, so the asking rule is told from the
    // others by its kind and name.
    bool RuleNameUnique(const InterfacePtr<IPCB_Rule>& ARule, const QString& AName) override {
        for (const InterfacePtr<IPCB_Rule>& r : BoardRules(*O().Board))
            if (r->GetState_Name().compare(AName, Qt::CaseInsensitive) == 0 &&
                !(ARule && ARule->GetState_RuleKind() == r->GetState_RuleKind() &&
                  ARule->GetState_Name().compare(AName, Qt::CaseInsensitive) == 0))
                return false;
        return true;
    }
    InterfacePtr<IPCB_Primitive> GetState_BoardOutline() override {
        return O().Board->HasOutline ? InterfacePtr<IPCB_Primitive>(new TOutlineIntf(Handle)) : nullptr;
    }
    int32_t GetPrimitiveCount(TObjectSet Kinds, TV6_LayerSet, TIterationMethod) override {
        int32_t n = 0;
        for (int kind = eNoObject; kind <= eBoardOutlineObject; ++kind)
            if (kind != eBoardObject && Kinds.Contains(TObjectId(kind)))
                n += int32_t(O().Board->OfKind(uint8_t(kind)).size());
        return n;
    }
    // Whether anything of the board lies on the layer (a pad or via through it counts).
    bool GetState_LayerIsUsed(uint32_t ALayer) override {
        for (int kind = eArcObject; kind <= eBoardOutlineObject; ++kind)
            for (const TPcbObject* o : O().Board->OfKind(uint8_t(kind)))
                if (o->Layer == ALayer || std::find(o->Layers.begin(), o->Layers.end(), ALayer) != o->Layers.end())
                    return true;
        return false;
    }
    // The layers the board's open view shows; a board in no window shows them all.
    bool GetState_LayerIsDisplayed(uint32_t ALayer) override {
        const TPcbBoardView* view = TPcbBoardView::Of(O().Board);
        return !view || view->LayerShown(ALayer);
    }
    void SetState_LayerIsDisplayed(uint32_t ALayer, bool AShown) override {
        OpenView("SetState_LayerIsDisplayed").SetLayerShown(ALayer, AShown);
    }
    // An object hidden on the open view (a component with its pads, texts and drawings) is
    // neither drawn nor chosen there until it is shown again; an inverted one is drawn marked.
    void HidePCBObject(const InterfacePtr<IPCB_Primitive>& APrimitive) override {
        const TPcbObject& o = OnThisBoard(APrimitive);
        TPcbBoardView& view = OpenView("HidePCBObject");
        (o.Kind == eComponentObject ? view.State.HiddenComponents : view.State.HiddenObjects).insert(o.Handle);
        view.update();
    }
    void ShowPCBObject(const InterfacePtr<IPCB_Primitive>& APrimitive) override {
        const TPcbObject& o = OnThisBoard(APrimitive);
        TPcbBoardView& view = OpenView("ShowPCBObject");
        view.State.HiddenComponents.erase(o.Handle);
        view.State.HiddenObjects.erase(o.Handle);
        view.update();
    }
    void InvertPCBObject(const InterfacePtr<IPCB_Primitive>& APrimitive) override {
        const TPcbObject& o = OnThisBoard(APrimitive);
        TPcbBoardView& view = OpenView("InvertPCBObject");
        if (!view.State.Highlighted.erase(o.Handle)) view.State.Highlighted.insert(o.Handle);
        view.update();
    }
    // The part of the board the open view shows.
    TPcbCoordRect WindowBoundingRectangle() override {
        TPcbBoardView& view = OpenView("WindowBoundingRectangle");
        const QRectF shown = view.BoardToView().inverted().mapRect(QRectF(view.rect()));
        return Rect(int64_t(std::floor(shown.left())), int64_t(std::floor(shown.top())),
                    int64_t(std::ceil(shown.right())), int64_t(std::ceil(shown.bottom())));
    }
    InterfacePtr<IPCB_LayerStack> GetState_LayerStack() override {
        return InterfacePtr<IPCB_LayerStack>(new TLayerStackIntf(Handle));
    }
    // The board's layers as the file declares them: its copper, its user layers (the
    // mechanical ones), and all of them, which the view shows.
    InterfacePtr<IPCB_LayerSet> ElectricalLayers() override {
        return LayersWhere([](const TPcbLayerInfo& ALayer) { return ALayer.Copper; });
    }
    InterfacePtr<IPCB_LayerSet> MechanicalLayers() override {
        return LayersWhere([](const TPcbLayerInfo& ALayer) {
            return ALayer.LayerId >= eV6_Mechanical1 && ALayer.LayerId <= eV6_Mechanical16;
        });
    }
    InterfacePtr<IPCB_LayerSet> VisibleLayers() override {
        return LayersWhere([](const TPcbLayerInfo&) { return true; });
    }
    uint32_t GetState_LayerColor(TV6_Layer L) override {
        return QColorToColor(TPcbPainter::LayerColor(uint32_t(L)));
    }
    // KiCad pours its zones again only when asked (its Fill All Zones), never on its own.
    bool GetState_AutomaticSplitPlanes() override { return false; }
    // The editor's view has no context menu of objects under the cursor.
    int32_t ContextMenuObjectCount(TObjectId) override { return 0; }
    template <class F> InterfacePtr<IPCB_LayerSet> LayersWhere(F AKeep) {
        InterfacePtr<IPCB_LayerSet> set = TPCB_LayerSetBase::Create();
        for (const TPcbLayerInfo& layer : O().Board->LayerInfos)
            if (layer.LayerId && AKeep(layer)) set->Include(layer.LayerId);
        return set;
    }
    InterfacePtr<IPCB_Sheet> GetState_PCBSheet() override {
        return InterfacePtr<IPCB_Sheet>(new TSheetIntf(Handle));
    }
    InterfacePtr<IPCB_MechanicalLayerPairs> GetState_MechanicalPairs() override {
        return InterfacePtr<IPCB_MechanicalLayerPairs>(new TMechanicalPairsIntf);
    }
    InterfacePtr<IPCB_BoardLayerSetManager> GetState_BoardLayerSetManager() override {
        return InterfacePtr<IPCB_BoardLayerSetManager>(new TBoardLayerSetManagerIntf);
    }
    int32_t GetState_DrillLayerPairsCount() override { return int32_t(DrillPairs(*O().Board).size()); }
    InterfacePtr<IPCB_DrillLayerPair> GetState_LayerPair(int32_t I) override {
        const auto pairs = DrillPairs(*O().Board);
        if (I < 0 || I >= int32_t(pairs.size()))
            throw Exception(
                QStringLiteral("The board has drill pairs 0 to %1, not %2").arg(pairs.size() - 1).arg(I));
        return InterfacePtr<IPCB_DrillLayerPair>(
            new TDrillPairIntf(Handle, pairs[size_t(I)].first, pairs[size_t(I)].second));
    }
    InterfacePtr<IPCB_DrillLayerPair> GetState_LayerPairByPair(TV6_Layer LowLay, TV6_Layer HighLay) override {
        for (const auto& pair : DrillPairs(*O().Board))
            if (pair.first == LowLay && pair.second == HighLay)
                return InterfacePtr<IPCB_DrillLayerPair>(new TDrillPairIntf(Handle, LowLay, HighLay));
        return nullptr;
    }
    // The net of the Nth plane layer (a copper layer the file types "power"): the net of its
    // zones when they are all one net, else empty.
    QString PlaneNetName(int AIndex) {
        const TPcbBoard& board = *O().Board;
        int index = 0;
        for (const TPcbLayerInfo& layer : board.LayerInfos) {
            if (!layer.Plane || index++ != AIndex) continue;
            QString net;
            for (const TPcbObject* zone : board.OfKind(ePolyObject)) {
                const bool on = zone->Layer == layer.LayerId ||
                                std::find(zone->ZoneLayers.begin(), zone->ZoneLayers.end(), layer.LayerId) !=
                                    zone->ZoneLayers.end();
                if (!on || !zone->Net) continue;
                if (!net.isEmpty() && net != zone->Net->Name) return QString();
                net = zone->Net->Name;
            }
            return net;
        }
        return QString();
    }
    bool GetState_SystemValid(const QString& AProcessorName) override {
        const auto& valid = O().Board->ProcessorSystemValid;
        const auto it = valid.find(AProcessorName.toLower());
        return it == valid.end() || it->second;
    }
    void SetState_SystemValid(const QString& AProcessorName, bool Value) override {
        O().Board->ProcessorSystemValid[AProcessorName.toLower()] = Value;
    }
    // The outline is the board's Edge.Cuts drawing as the file holds it: made and kept by
    // KiCad, read when the board is read.
    InterfacePtr<IPCB_BoardOutline> CreateBoardOutline() override {
        if (!O().Board->HasOutline)
            throw Exception(QStringLiteral("%1 draws no outline on its Edge.Cuts layer: draw the board's edge in KiCad")
                                .arg(QFileInfo(O().Board->Path).fileName()));
        return InterfacePtr<IPCB_BoardOutline>(new TOutlineIntf(Handle));
    }
    void UpdateBoardOutline() override {}
    // What follows from the board's objects, what KiCad keeps in its view, and what it pours.
    void SetState_LayerIsUsed(uint32_t, bool) override {
        throw Exception(QStringLiteral("Whether a layer is used follows from what stands on it"));
    }
    [[noreturn]] static void PlaneNetIsTheZones() {
        throw Exception(QStringLiteral("A KiCad plane's net is the net of its zones: set it on the zones in KiCad"));
    }
    void SetState_InternalPlaneNetName(uint32_t, const QString&) override { PlaneNetIsTheZones(); }
    void SetState_InternalPlane1NetName(const QString&) override { PlaneNetIsTheZones(); }
    void SetState_InternalPlane2NetName(const QString&) override { PlaneNetIsTheZones(); }
    void SetState_InternalPlane3NetName(const QString&) override { PlaneNetIsTheZones(); }
    void SetState_InternalPlane4NetName(const QString&) override { PlaneNetIsTheZones(); }
    void SetState_AutomaticSplitPlanes(bool) override {
        throw Exception(QStringLiteral("KiCad pours its zones when asked (Fill All Zones), never on its own"));
    }
    // The planes are zones, read as KiCad filled them; pad caches are made at each ask.
    void InvalidatePlane(TV6_Layer) override {}
    void ValidateInvalidPlanes() override {}
    void RebuildPadCaches() override {}
    // The file holds no special strings to convert.
    void UpdateCachedVCSRevisionNumberSpecialStrings() override {}
    // The view follows the board's changes and filters on its own.
    void SetState_ViewManager_FilterChanging() override {}
    void SetState_SaveCurrentStatusOfObjectsInBoard() override {}
    void SetState_DocumentHasChanged() override {}
    [[noreturn]] static void NoHighlightList() {
        throw Exception(QStringLiteral("The board's view highlights what is selected: select the objects "
                                       "(their Selected) to show them"));
    }
    void AddObjectToHighlightObjectList(const InterfacePtr<IPCB_Primitive>&) override { NoHighlightList(); }
    void SetState_Navigate_HighlightObjectList(THighlightMethodSet, bool) override { NoHighlightList(); }
    // Every object of the board enabled or disabled, as its own Enabled sets it.
    void EnableAllPrimitives(bool AEnable) override {
        for (int kind = eArcObject; kind <= eBoardOutlineObject; ++kind)
            if (kind != eBoardObject)
                for (TPcbObject* o : O().Board->OfKind(uint8_t(kind)))
                    o->ScriptFlags = AEnable ? (o->ScriptFlags & ~uint32_t(cNotDirect)) : (o->ScriptFlags | cNotDirect);
    }
    void DispatchMessage(void*, void*, uint16_t, void*) override {
        throw Exception(QStringLiteral("The PCB editor's tools take no messages from scripts: call the board's "
                                       "and its objects' methods"));
    }
    // The board stands where its file puts it: it does not move, turn or flip as an object.
    [[noreturn]] void BoardStays() {
        throw Exception(QStringLiteral("%1 is the whole board: move, turn or flip its objects, not the board")
                            .arg(QFileInfo(O().Board->Path).fileName()));
    }
    void MoveByXY(int32_t, int32_t) override { BoardStays(); }
    void MoveToXY(int32_t, int32_t) override { BoardStays(); }
    void RotateBy(double) override { BoardStays(); }
    void FlipXY(int32_t, TMirrorOperation) override { BoardStays(); }
    void Mirror(int32_t, TMirrorOperation) override { BoardStays(); }
    void SwapLayerPairs() override { BoardStays(); }
    void RebuildBoardOutline(uint32_t ALayer) override {
        if (KicadLayerName(ALayer) != u"Edge.Cuts"_qs)
            throw Exception(QStringLiteral("A KiCad board's outline is its Edge.Cuts drawing, not one of layer %1")
                                .arg(KicadLayerName(ALayer).isEmpty() ? QString::number(ALayer) : KicadLayerName(ALayer)));
    }
    // The layer's name as the board's file gives it (the user's name where it has one).
    QString LayerName(uint32_t ALayer) override {
        for (const TPcbLayerInfo& layer : O().Board->LayerInfos)
            if (layer.LayerId == ALayer) return layer.UserName;
        throw Exception(QStringLiteral("%1 has no layer %2").arg(QFileInfo(O().Board->Path).fileName()).arg(ALayer));
    }
    // Where the layer stands among the set's layers in the board's stack, from 1; 0 when the
    // set does not hold it.
    int32_t LayerPositionInSet(TV6_LayerSet ASet, const InterfacePtr<IPCB_LayerObject>& ALayer) override {
        if (!ALayer) throw Exception(QStringLiteral("No layer to find in the set"));
        const uint32_t wanted = ALayer->V7_LayerID();
        int32_t position = 0;
        for (const TPcbLayerInfo& layer : O().Board->LayerInfos) {
            if (layer.LayerId > 0xFF || !ASet.Contains(TV6_Layer(layer.LayerId))) continue;
            ++position;
            if (layer.LayerId == wanted) return position;
        }
        return 0;
    }
    // The gap between the copper of two tracks or vias (0 where they touch).
    int32_t PrimPrimDistance(const InterfacePtr<IPCB_Primitive>& A1, const InterfacePtr<IPCB_Primitive>& A2) override {
        const TPcbObject* o1 = ObjectBehind(A1);
        const TPcbObject* o2 = ObjectBehind(A2);
        const auto line = [](const TPcbObject* o, QPointF& AA, QPointF& AB) {
            if (!o || (o->Kind != eTrackObject && o->Kind != eViaObject))
                throw Exception(QStringLiteral("PrimPrimDistance measures between tracks and vias of the board"));
            AA = QPointF(o->X, o->Y);
            AB = o->Kind == eTrackObject ? QPointF(o->X2, o->Y2) : AA;
            return (o->Kind == eTrackObject ? o->Width : o->SizeX) / 2.0;
        };
        QPointF a1, b1, a2, b2;
        const double r = line(o1, a1, b1) + line(o2, a2, b2);
        const double centres = std::min({PcbSegmentDistance(a1, a2, b2), PcbSegmentDistance(b1, a2, b2),
                                         PcbSegmentDistance(a2, a1, b1), PcbSegmentDistance(b2, a1, b1)});
        return int32_t(std::lround(std::max(0.0, centres - r)));
    }
    QString GetState_InternalPlaneNetName(uint32_t ALayer) override {
        int index = 0;
        for (const TPcbLayerInfo& layer : O().Board->LayerInfos)
            if (layer.Plane && index++ >= 0 && layer.LayerId == ALayer) return PlaneNetName(index - 1);
        throw Exception(QStringLiteral("Layer %1 is no plane of the board (a copper layer its file types \"power\")")
                            .arg(KicadLayerName(ALayer).isEmpty() ? QString::number(ALayer) : KicadLayerName(ALayer)));
    }
    QString GetState_InternalPlane1NetName() override { return PlaneNetName(0); }
    QString GetState_InternalPlane2NetName() override { return PlaneNetName(1); }
    QString GetState_InternalPlane3NetName() override { return PlaneNetName(2); }
    QString GetState_InternalPlane4NetName() override { return PlaneNetName(3); }
    InterfacePtr<IPCB_PrimitiveCounter> GetPrimitiveCounter() override {
        return InterfacePtr<IPCB_PrimitiveCounter>(new TPrimitiveCounterIntf(Handle));
    }
    // The extent of what the board draws (its outline when it has one).
    TPcbCoordRect BoundingRectangle() override {
        int32_t l = 0, b = 0, r = 0, t = 0;
        O().Board->Bounds(l, b, r, t);
        return Rect(l, b, r, t);
    }
    TDesignatorDisplayMode GetState_DesignatorDisplayMode() override {
        return TDesignatorDisplayMode(O().Board->DesignatorDisplayMode);
    }
    void SetState_DesignatorDisplayMode(TDesignatorDisplayMode AMode) override {
        O().Board->DesignatorDisplayMode = uint8_t(AMode);
    }
    InterfacePtr<IPCB_Rule> FindDominantRuleForObject(const InterfacePtr<IPCB_Primitive>& APrimitive,
                                                      TRuleKind AKind) override {
        return FindDominantRule(*O().Board, APrimitive, AKind);
    }
    // A pair's clearance is the larger of the two objects' own, as KiCad checks it.
    InterfacePtr<IPCB_Rule> FindDominantRuleForObjectPair(const InterfacePtr<IPCB_Primitive>& AFirst,
                                                          const InterfacePtr<IPCB_Primitive>& ASecond,
                                                          TRuleKind AKind) override {
        const InterfacePtr<IPCB_Rule> first = FindDominantRule(*O().Board, AFirst, AKind);
        const InterfacePtr<IPCB_Rule> second = FindDominantRule(*O().Board, ASecond, AKind);
        InterfacePtr<IPCB_ClearanceConstraint> a, b;
        if (AKind == eRule_Clearance && Supports(first, a) && Supports(second, b))
            return b->GetState_Gap() > a->GetState_Gap() ? second : first;
        return first ? first : second;
    }

    // The board's view answers the interactive choices: the script waits for the user's
    // click in the view, and Escape answers False (nil for an object).
    bool ChooseLocation(int32_t& AX, int32_t& AY, const QString& APrompt) override {
        QPointF at;
        if (!OpenView("ChooseLocation").ChoosePoint(APrompt, at)) return false;
        AX = int32_t(at.x());
        AY = int32_t(at.y());
        Grids().XCursor = AX;
        Grids().YCursor = AY;
        return true;
    }
    bool ChooseRectangleByCorners(const QString& AFirstPrompt, const QString& ASecondPrompt, int32_t& AX1,
                                  int32_t& AY1, int32_t& AX2, int32_t& AY2) override {
        QPointF first, second;
        if (!OpenView("ChooseRectangleByCorners").ChoosePoint(AFirstPrompt, first)) return false;
        // A view closed after the first corner is a choice given up.
        TPcbBoardView* view = TPcbBoardView::Of(O().Board);
        if (!view || !view->ChoosePoint(ASecondPrompt, second, first)) return false;
        AX1 = int32_t(first.x()), AY1 = int32_t(first.y());
        AX2 = int32_t(second.x()), AY2 = int32_t(second.y());
        return true;
    }
    InterfacePtr<IPCB_Primitive> GetObjectAtCursor(TObjectSet AKinds, TV6_LayerSet ALayers,
                                                   const QString& APrompt) override {
        QPointF at;
        TPcbBoardView& view = OpenView("GetObjectAtCursor");
        if (!view.ChoosePoint(APrompt, at)) return nullptr;
        return Pick(OpenView("GetObjectAtCursor"), at, AKinds, ALayers, false);
    }
    // One object there is the answer; of several, the user chooses in a list (none
    // chosen: nil).
    InterfacePtr<IPCB_Primitive> GetObjectAtXYAskUserIfAmbiguous(int32_t AX, int32_t AY, TObjectSet AKinds,
                                                                 TV6_LayerSet ALayers, TEditingAction) override {
        return Pick(OpenView("GetObjectAtXYAskUserIfAmbiguous"), QPointF(AX, AY), AKinds, ALayers, true);
    }
    // The object under the view's last left click; nil before any click.
    InterfacePtr<IPCB_Primitive> GetLastClickedObject(TObjectSet AKinds, TEditingAction) override {
        TPcbBoardView& view = OpenView("GetLastClickedObject");
        const std::optional<QPointF> at = view.LastClicked();
        return at ? Pick(view, *at, AKinds, TV6_LayerSet(), false) : nullptr;
    }
    // What the view draws is read from the board at each paint: repainting it is all an
    // update asks; a board open in no window has nothing to repaint.
    void ViewManager_FullUpdate() override { Repaint(); }
    // The current layer's tab is drawn at each paint, and the layer menus are made from the
    // board each time they open: repainting brings them up to date.
    void ViewManager_UpdateLayerTabs() override { Repaint(); }
    void Navigate_RedrawChangedObjectsInBoard() override { Repaint(); }
    void GraphicalView_ZoomRedraw() override { Repaint(); }
    void ViewManager_GraphicallyInvalidatePrimitive(const InterfacePtr<IPCB_Primitive>& APrimitive) override {
        const TPcbObject& o = OnThisBoard(APrimitive);
        if (TPcbBoardView* view = TPcbBoardView::Of(O().Board))
            view->update(view->BoardToView().mapRect(TPcbPainter::DrawnBox(o)).toAlignedRect().adjusted(-2, -2, 2, 2));
    }
    void GraphicalView_ZoomOnRect(int32_t AX1, int32_t AY1, int32_t AX2, int32_t AY2) override {
        if (TPcbBoardView* view = TPcbBoardView::Of(O().Board))
            view->ZoomTo(QRectF(QPointF(AX1, AY1), QPointF(AX2, AY2)).normalized(), 1.0);
    }
    // The visible grids as multiples of the snap grid, kept while the board is open.
    double GetState_VisibleGridMultFactor() override { return Grids().VisibleGridMultFactor; }
    double GetState_BigVisibleGridMultFactor() override { return Grids().BigVisibleGridMultFactor; }
    void SetState_VisibleGridMultFactor(double AValue) override {
        Grids().VisibleGridMultFactor = MultFactor(AValue, "visible grid");
    }
    void SetState_BigVisibleGridMultFactor(double AValue) override {
        Grids().BigVisibleGridMultFactor = MultFactor(AValue, "big visible grid");
    }
    // Device contexts are raw handles of a windowing system this program does not draw
    // through, and no canvas of a script hands one out: there is nothing to draw into.
    void ReDrawToDC(uint32_t ADC, int32_t, int32_t, TV6_LayerSet) override {
        throw Exception(
            QStringLiteral("ReDrawToDC: %1 is no device context: this program gives out none (a script's "
                           "canvases draw through their own methods and have no handle), so a board "
                           "cannot be drawn into one")
                .arg(ADC));
    }

    // The current layer, which the user picks in the open view (its layer tab, the Current
    // Layer menu, Page Up and Page Down) and a view configuration sets.
    TV6_Layer GetState_CurrentLayer() override {
        const uint32_t l = Grids().CurrentLayer;
        return l <= 0xFF ? TV6_Layer(l) : eV6_NoLayer;
    }
    uint32_t GetState_CurrentLayerV7() override { return Grids().CurrentLayer; }
    // The native window the board's open view stands in.
    HWND GetState_Window() override { return HWND(OpenView("PCBWindow").window()->winId()); }
    // The view draws the board flat: its configuration is a 2D one, as text: the current
    // layer and the layers hidden, by KiCad's names ("CurrentLayer=F.Cu|HiddenLayers=B.Cu";
    // none hidden: no HiddenLayers).
    bool GetState_ViewConfigIs3D() override { return false; }
    bool GetState_ViewConfigAsString(QString& AType, QString& AConfig) override {
        AType = QStringLiteral("2D");
        AConfig.clear();
        SetState_ParameterInString(AConfig, QStringLiteral("CurrentLayer"),
                                   KicadLayerName(Grids().CurrentLayer));
        QStringList hidden;
        if (const TPcbBoardView* view = TPcbBoardView::Of(O().Board))
            for (uint32_t l : view->State.HiddenLayers)
                if (!KicadLayerName(l).isEmpty()) hidden << KicadLayerName(l);
        if (!hidden.isEmpty())
            SetState_ParameterInString(AConfig, QStringLiteral("HiddenLayers"), hidden.join(u','));
        return true;
    }
    bool SetState_ViewConfigFromString(const QString& AType, const QString& AConfig) override {
        if (AType.compare(QLatin1String("3D"), Qt::CaseInsensitive) == 0)
            throw Exception(
                QStringLiteral("SetState_ViewConfigFromString: this program draws a board flat and "
                               "has no 3D view to configure (KiCad's 3D viewer is not part of it); "
                               "give a 2D configuration"));
        if (AType.compare(QLatin1String("2D"), Qt::CaseInsensitive) != 0)
            throw Exception(QStringLiteral("SetState_ViewConfigFromString: no view configuration of the kind "
                                           "\"%1\" (the board's view takes \"2D\")")
                                .arg(AType));
        QString layer, hidden;
        uint32_t current = Grids().CurrentLayer;
        if (GetState_ParameterFromString(AConfig, QStringLiteral("CurrentLayer"), layer) && !layer.isEmpty())
            current = BoardLayer(layer.trimmed());
        std::set<uint32_t> hide;
        const bool hiding = GetState_ParameterFromString(AConfig, QStringLiteral("HiddenLayers"), hidden);
        for (const QString& name : hidden.split(u',', Qt::SkipEmptyParts))
            hide.insert(BoardLayer(name.trimmed()));
        TPcbBoardView* view = TPcbBoardView::Of(O().Board);
        if (hiding && !view) OpenView("SetState_ViewConfigFromString");
        Grids().CurrentLayer = current;
        if (view) {
            view->SetCurrentLayer(current);
            if (hiding) {
                view->State.HiddenLayers = hide;
                view->update();
            }
        }
        return true;
    }
    // The net's connectivity: its pads, tracks, arcs, vias and zone fills joined where they
    // touch on a layer they share; the pieces, and the pads of each when there is more than
    // one, go to the Messages panel.
    void AnalyzeNet(const InterfacePtr<IPCB_Net>& ANet) override {
        const TPcbObject& net = OnThisBoard(InterfacePtr<IPCB_Primitive>(ANet.Get()));
        if (net.Kind != eNetObject) throw Exception(QStringLiteral("AnalyzeNet: the object is no net"));
        const std::vector<std::vector<TPcbObject*>> pieces = NetPieces(*O().Board, net);
        int counts[4] = {0, 0, 0, 0}; // pads, tracks and arcs, vias, zones
        for (const auto& piece : pieces)
            for (const TPcbObject* o : piece)
                ++counts[o->Kind == ePadObject    ? 0
                         : o->Kind == eViaObject  ? 2
                         : o->Kind == ePolyObject ? 3
                                                  : 1];
        QString text = QStringLiteral("Net %1: %2 pad(s), %3 track(s), %4 via(s), %5 zone(s): ")
                           .arg(net.Name)
                           .arg(counts[0])
                           .arg(counts[1])
                           .arg(counts[2])
                           .arg(counts[3]);
        if (pieces.size() <= 1) {
            text += pieces.empty() ? QStringLiteral("no copper") : QStringLiteral("all connected");
        } else {
            QStringList parts;
            for (size_t i = 0; i < pieces.size(); ++i) {
                QStringList names;
                for (TPcbObject* o : pieces[i])
                    names << (o->Kind == ePadObject && o->Owner ? o->Owner->Name + u'-' + o->Name : Name(*o));
                parts << QStringLiteral("%1: %2").arg(i + 1).arg(names.join(QStringLiteral(", ")));
            }
            text += QStringLiteral("in %1 pieces not joined (%2)")
                        .arg(pieces.size())
                        .arg(parts.join(QStringLiteral("; ")));
        }
        ShowMessage(pieces.size() > 1 ? QStringLiteral("[Warning]") : QStringLiteral("[Info]"), text,
                    O().Board->Path, QStringLiteral("PCB Net Analysis"));
    }
    // Nothing is taken off a net by the editor on its own: the loose pieces AnalyzeNet names
    // are removed by the script (RemovePCBObject), into the board's history.
    void CleanNet(const InterfacePtr<IPCB_Net>& ANet) override {
        const TPcbObject& net = OnThisBoard(InterfacePtr<IPCB_Primitive>(ANet.Get()));
        throw Exception(
            QStringLiteral("CleanNet: this editor takes no copper of %1 off by itself; AnalyzeNet "
                           "names its pieces in the Messages panel, and RemovePCBObject takes off "
                           "what the script chooses")
                .arg(net.Name));
    }
    // The connectivity is worked out from the board at each ask: there is nothing to bring up
    // to date.
    void ConnectivelyValidateNets() override {}
    // KiCad's check of the board's file as saved, its violations in the Messages panel and
    // marked on the open view.
    void RunBatchDesignRuleCheck(const QString& AReportFilename, TDRCReportFileFormat AFormat,
                                 LongBool ADisplayReportFile, LongBool APublishToWeb) override {
        TPcbBoard& board = *O().Board;
        const QString report = CheckedReportPath(board.Path, AReportFilename);
        QStringList notes = RuleCheckNotes(board);
        if (AFormat == eDRC_HTML)
            notes << QStringLiteral(
                         "KiCad writes its design rule check's report as text: %1 is a text report")
                         .arg(QFileInfo(report).fileName());
        if (APublishToWeb)
            notes << QStringLiteral(
                "The design rule check's report is not published to the web: this program "
                "publishes nothing there");
        RunRuleCheck(board, RuleCheckScript(), report, notes);
        // The report shown, asked for, as a document of the program.
        if (!ADisplayReportFile) return;
        const InterfacePtr<IClient> client = Client();
        const InterfacePtr<IServerDocument> document =
            client ? client->OpenDocument(QStringLiteral("TEXT"), report) : nullptr;
        if (document)
            client->ShowDocument(document);
        else
            ShowMessage(QStringLiteral("[Warning]"),
                        QStringLiteral("KiCad's report %1 cannot be shown here: open it in a text editor")
                            .arg(QDir::toNativeSeparators(report)),
                        board.Path, QStringLiteral("PCB Design Rule Check"));
    }

    // The editor draws a board in its flat view alone: there is no camera view to render from.
    InterfacePtr<IPCB_GraphicalView> GetState_MainGraphicalView() override {
        throw ENotSupported(QStringLiteral("%1: the PCB editor shows a KiCad board in its 2D view only, which has no "
                                           "camera or viewport for a script to render from")
                                .arg(QFileInfo(O().Board->Path).fileName()));
    }

    [[noreturn]] void NoOptions(const char* AKind) {
        throw Exception(QStringLiteral("%1: the PCB editor keeps no %2 options of a KiCad board (its plot, drill and "
                                       "placement settings are KiCad's, which the output jobs hand to KiCad)")
                            .arg(QFileInfo(O().Board->Path).fileName(), QLatin1String(AKind)));
    }
private:
    TPcbBoardGrids& Grids() { return O().Board->Grids; }
    uint32_t BoardLayer(const QString& AName) {
        for (const TPcbLayerInfo& l : O().Board->LayerInfos)
            if (l.Name == AName || l.UserName == AName) return l.LayerId;
        throw Exception(QStringLiteral("The board %1 has no layer \"%2\"")
                            .arg(QFileInfo(O().Board->Path).fileName(), AName));
    }
    TPcbObject& OnThisBoard(const InterfacePtr<IPCB_Primitive>& APrimitive) {
        TPcbObject* o = ObjectBehind(APrimitive);
        if (!o || o->Board != O().Board) throw Exception(QStringLiteral("The object is not on this board"));
        return *o;
    }
    // The shown view of the board, which a choice needs.
    TPcbBoardView& OpenView(const char* AWhat) {
        TPcbBoardView* view = TPcbBoardView::Of(O().Board);
        if (!view)
            throw Exception(QStringLiteral("%1: the board %2 is open in no window, so there is no view "
                                           "to choose on (open the board first)")
                                .arg(QLatin1String(AWhat), QFileInfo(O().Board->Path).fileName()));
        return *view;
    }
    void Repaint() {
        if (TPcbBoardView* view = TPcbBoardView::Of(O().Board)) view->update();
    }
    // The object of the kinds and layers (none given: every layer) at the point; with Ask, the
    // user chooses among several.
    InterfacePtr<IPCB_Primitive> Pick(TPcbBoardView& AView, const QPointF& AAt, TObjectSet AKinds,
                                      TV6_LayerSet ALayers, bool AAsk) {
        const auto onLayers = [&](const TPcbObject& o) {
            if (ALayers.IsEmpty() || o.Kind == eComponentObject) return true;
            if (o.Layer <= 0xFF && ALayers.Contains(TV6_Layer(o.Layer))) return true;
            return std::any_of(o.Layers.begin(), o.Layers.end(),
                               [&](uint32_t l) { return l <= 0xFF && ALayers.Contains(TV6_Layer(l)); });
        };
        const std::vector<TPcbObject*> found = AView.ObjectsAt(AAt, [&](const TPcbObject& o) {
            return AKinds.Contains(TObjectId(o.Kind)) && onLayers(o);
        });
        if (found.empty()) return nullptr;
        if (!AAsk || found.size() == 1) return PrimitiveOf(found.front());
        QStringList names;
        for (TPcbObject* o : found)
            names << Name(*o);
        const int chosen = ChooseAmong(&AView, names);
        return chosen < 0 ? nullptr : PrimitiveOf(found[size_t(chosen)]);
    }
    static double MultFactor(double AValue, const char* AWhat) {
        if (!std::isfinite(AValue) || AValue <= 0 || AValue > 1000)
            throw Exception(QStringLiteral("%1 is no factor of the %2 (more than 0, at most 1000)")
                                .arg(AValue)
                                .arg(QLatin1String(AWhat)));
        return AValue;
    }
    // How messages name an object: the board by its file.
    static QString Name(TPcbObject& AObject) {
        if (AObject.Kind == eBoardObject) return QFileInfo(AObject.Board->Path).fileName() + u" (the board itself)"_qs;
        InterfacePtr<IPCB_Primitive> primitive = PrimitiveOf(&AObject);
        return primitive ? primitive->GetState_DescriptorString() : QString();
    }
    // The file's coordinates reach 5 m either way; the origin stays where it can be written.
    void MoveOrigin(int32_t& AOrigin, int32_t AValue) {
        if (std::abs(double(AValue)) > 5000 * cUnitsPerMm)
            throw Exception(QStringLiteral("The origin %1 mm lies beyond the 5 m a board file holds")
                                .arg(AValue / cUnitsPerMm));
        if (AOrigin == AValue) return;
        O().Board->Keep(nullptr, true);
        AOrigin = AValue;
        O().Board->GridOriginMoved = true;
    }
    static uint8_t Unit(TUnit AUnit, const char* AWhat) {
        if (AUnit != eMetric && AUnit != eImperial)
            throw Exception(QStringLiteral("No unit %1 for the board's %2 (eMetric or eImperial)")
                                .arg(int(AUnit))
                                .arg(QLatin1String(AWhat)));
        return uint8_t(AUnit);
    }
    // A grid step is more than nothing and at most a metre.
    static double GridSize(double AValue, const char* AWhat) {
        if (!std::isfinite(AValue) || AValue <= 0 || AValue > 1000 * cUnitsPerMm)
            throw Exception(
                QStringLiteral("The %1 of %2 is no step of a board's grid (more than 0, at most 1 m)")
                    .arg(QLatin1String(AWhat))
                    .arg(AValue));
        return AValue;
    }
    std::vector<TPcbObject*> SelectedObjects() {
        std::vector<TPcbObject*> selected;
        for (int kind = eArcObject; kind <= eBoardOutlineObject; ++kind)
            if (kind != eBoardObject)
                for (TPcbObject* o : O().Board->OfKind(uint8_t(kind)))
                    if (o->Selected) selected.push_back(o);
        return selected;
    }
    InterfacePtr<IPCB_LayerObjectIterator>
    Kind(InterfacePtr<IPCB_LayerIterator> (IPCB_LayerIterator::*AFilter)()) {
        const InterfacePtr<IPCB_LayerObjectIterator> iterator = LayerIterator();
        (iterator.Get()->*AFilter)();
        return iterator;
    }
    template <class I> bool NameIsUnique(uint8_t AKind, const InterfacePtr<I>& AOwn, const QString& AName) {
        const uintptr_t own = AOwn ? uintptr_t(AOwn->I_ObjectAddress()) : 0;
        for (const TPcbObject* o : O().Board->OfKind(AKind))
            if (uintptr_t(o->Handle) != own && o->Name.compare(AName, Qt::CaseInsensitive) == 0) return false;
        return true;
    }
};

// The libraries read, by folder.
std::map<QString, std::unique_ptr<TPcbFootprintLibrary>>& Libraries() {
    static const bool registryFirst = (TPcbBoard::Object(0), true);
    static std::map<QString, std::unique_ptr<TPcbFootprintLibrary>> libraries;
    (void)registryFirst;
    return libraries;
}

// The reason of each library's last failed read, by folder, with the key of its files then.
struct TLibraryFailure {
    QString Key, Reason;
};
std::map<QString, TLibraryFailure>& LibraryFailures() {
    static std::map<QString, TLibraryFailure> failures;
    return failures;
}

QString FailedLibraryKey(const QString& AFolder, const QStringList& ASignature) {
    return AFolder + u'\n' + ASignature.join(u'\n');
}

TPcbFootprintLibrary* LibraryOfBoard(TPcbHandle ABoard) {
    for (const auto& [folder, library] : Libraries())
        if (library->Footprints && library->Footprints->Handle() == ABoard) return library.get();
    return nullptr;
}

} // namespace

InterfacePtr<IPCB_Library> LibraryInterface(TPcbFootprintLibrary& ALibrary) {
    return InterfacePtr<IPCB_Library>(new TLibraryIntf(ALibrary.Footprints->Handle()));
}

TPcbFootprintLibrary* TPcbServer::Library(const QString& APath) {
    const QString folder = FootprintLibraryFolder(APath);
    // No folder is no library, not an empty one.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return nullptr;
    auto& libraries = Libraries();
    const auto open = libraries.find(folder);
    const QStringList signature = FootprintLibrarySignature(folder);
    if (open != libraries.end() && open->second->Signature == signature) return open->second.get();
    // A library that failed as its files are now fails again without a second report.
    const QString failedKey = FailedLibraryKey(folder, signature);
    if (FailedLibraries.contains(failedKey)) return open == libraries.end() ? nullptr : open->second.get();
    try {
        std::unique_ptr<TPcbFootprintLibrary> library = ReadFootprintLibrary(folder);
        TPcbFootprintLibrary* read = library.get();
        libraries[folder] = std::move(library);
        LibraryFailures().erase(folder);
        return read;
    } catch (const Exception& e) {
        FailedLibraries << failedKey;
        LibraryFailures()[folder] = TLibraryFailure{failedKey, e.Message()};
        Errors << e.Message();
        ReportError(e.Message());
        return open == libraries.end() ? nullptr : open->second.get();
    }
}

TPcbFootprintLibrary* TPcbServer::HeldLibrary(const QString& APath) {
    const auto open = Libraries().find(FootprintLibraryFolder(APath));
    return open == Libraries().end() ? nullptr : open->second.get();
}

QString TPcbServer::LibraryReadError(const QString& APath) {
    const QString folder = FootprintLibraryFolder(APath);
    const auto failed = LibraryFailures().find(folder);
    if (folder.isEmpty() || failed == LibraryFailures().end()) return QString();
    // A reason of files that changed since is no longer known to hold.
    return failed->second.Key == FailedLibraryKey(folder, FootprintLibrarySignature(folder))
               ? failed->second.Reason
               : QString();
}

InterfacePtr<IPCB_Library> TPcbServer::GetPCBLibraryByPath(const QString& APath) {
    TPcbFootprintLibrary* library = Library(APath);
    return library ? LibraryInterface(*library) : nullptr;
}

InterfacePtr<IPCB_LibComponent> TPcbServer::LoadCompFromLibrary(const QString& APattern,
                                                                const QString& ALibPath) {
    const InterfacePtr<IPCB_Library> library = GetPCBLibraryByPath(ALibPath);
    return library ? library->GetComponentByName(APattern) : nullptr;
}

void ReportError(const QString& AText) {
    ShowMessage(QStringLiteral("[Error]"), AText, QString());
}

void ShowMessage(const QString& AClass, const QString& AText, const QString& ADocument,
                 const QString& ASource) {
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    const InterfacePtr<IMessagesManager> messages = workspace ? workspace->DM_MessagesManager() : nullptr;
    if (messages) messages->AddMessage(AClass, AText, ASource, ADocument, QString(), QString(), 0, false);
}

InterfacePtr<IPCB_Primitive> PrimitiveOf(TPcbObject* AObject) {
    if (!AObject) return nullptr;
    const TPcbHandle h = AObject->Handle;
    switch (AObject->Kind) {
    case ePadObject:
        return InterfacePtr<IPCB_Primitive>(new TPadIntf(h));
    case eViaObject:
        return InterfacePtr<IPCB_Primitive>(new TViaIntf(h));
    case eTrackObject:
        return InterfacePtr<IPCB_Primitive>(new TTrackIntf(h));
    case eArcObject:
        return InterfacePtr<IPCB_Primitive>(new TArcIntf(h));
    case eTextObject:
        return InterfacePtr<IPCB_Primitive>(new TTextIntf(h));
    case eNetObject:
        return InterfacePtr<IPCB_Primitive>(new TNetIntf(h));
    case eComponentObject:
        return InterfacePtr<IPCB_Primitive>(new TComponentIntf(h));
    case eDifferentialPairObject:
        return InterfacePtr<IPCB_Primitive>(new TPairIntf(h));
    case eClassObject:
        return InterfacePtr<IPCB_Primitive>(new TClassIntf(h));
    case ePolyObject:
        return InterfacePtr<IPCB_Primitive>(new TPolygonIntf(h));
    case eDimensionObject:
        return InterfacePtr<IPCB_Primitive>(new TDimensionIntf(h));
    case eBoardObject:
        return InterfacePtr<IPCB_Primitive>(new TBoardIntf(h));
    default:
        return InterfacePtr<IPCB_Primitive>(new TPrimitiveIntf(h));
    }
}

InterfacePtr<IPCB_Board> BoardInterface(TPcbBoard* ABoard) {
    if (!ABoard) return nullptr;
    return InterfacePtr<IPCB_Board>(new TBoardIntf(ABoard->Handle()));
}

// ---------------------------------------------------------------- the server

TPcbServer::TPcbServer() {
    static const bool reasons = (AddNotSupportedReason(&DimensionReason), true);
    (void)reasons;
}
TPcbServer::~TPcbServer() = default;

InterfacePtr<IPCB_Contour> TPcbServer::PCBContourFactory() {
    return InterfacePtr<IPCB_Contour>(new TContourIntf);
}

InterfacePtr<IPCB_GeometricPolygon> TPcbServer::PCBGeometricPolygonFactory() {
    return InterfacePtr<IPCB_GeometricPolygon>(new TGeometricPolygonIntf);
}

InterfacePtr<IPCB_Rule> TPcbServer::PCBRuleFactory(TRuleKind ARuleKind) {
    return NewFreeRule(ARuleKind);
}

InterfacePtr<IPCB_Primitive> TPcbServer::PCBObjectFactory(TObjectId AObjectId, TDimensionKind,
                                                          TObjectCreationMode) {
    // Tracks, vias and texts are made as the board's own objects on no board of a file, so
    // that one added to a board is the object the script holds: a 0.25 mm track and a
    // 0.8 mm via with a 0.4 mm hole through all copper, both on no net, and a 1 mm text on the
    // top silk.
    if (AObjectId == eTrackObject || AObjectId == eViaObject || AObjectId == eTextObject) {
        TPcbObject& o = LooseObjects().Add(uint8_t(AObjectId));
        if (AObjectId == eTrackObject) {
            o.Layer = eV6_TopLayer;
            o.Width = int32_t(std::lround(0.25 * cUnitsPerMm));
        } else if (AObjectId == eViaObject) {
            o.Layer = eV6_MultiLayer;
            o.Layers = {eV6_TopLayer, eV6_BottomLayer};
            o.SizeX = o.SizeY = int32_t(std::lround(0.8 * cUnitsPerMm));
            o.Drill = int32_t(std::lround(0.4 * cUnitsPerMm));
        } else {
            o.Layer = eV6_TopOverlay;
            o.Graphic = true;
            o.Width = int32_t(std::lround(cUnitsPerMm));
        }
        return PrimitiveOf(&o);
    }
    // A free component loads its footprint ("Footprint=<name>|FileName=<library>") as a copy
    // of its own, which the library tools lay over a placed one.
    return NewFreePcbObject(AObjectId, [](const QString& AParameters) {
        TLoadedFootprint loaded;
        TParameterList parameters;
        parameters.SetState_FromString(AParameters);
        QString name, library;
        parameters.GetState_ParameterAsString(QStringLiteral("Footprint"), name);
        parameters.GetState_ParameterAsString(QStringLiteral("FileName"), library);
        name = name.section(u':', -1);
        const QString folder = FootprintLibraryFolder(library);
        if (name.isEmpty() || folder.isEmpty() || name.contains(u'/') || name.startsWith(u'.')) return loaded;
        const QString file = QDir(folder).filePath(name + QStringLiteral(".kicad_mod"));
        if (!QFileInfo(file).isFile()) return loaded;
        try {
            loaded.Board = std::shared_ptr<TPcbBoard>(ReadFootprintFile(file));
        } catch (const Exception& e) {
            ReportError(e.Message());
            return TLoadedFootprint{};
        }
        const std::vector<TPcbObject*>& components = loaded.Board->OfKind(eComponentObject);
        if (!components.empty()) Supports(PrimitiveOf(components.front()), loaded.Component);
        return loaded;
    });
}

InterfacePtr<IPCB_InteractiveRoutingOptions> TPcbServer::GetState_InteractiveRoutingOptions() {
    throw Exception(QStringLiteral("The PCB editor routes no tracks interactively (KiCad's router does): it keeps no "
                                   "interactive routing options"));
}

namespace {

// A list of texts, with the string list's sorting and duplicates.
class TWideStringsIntf : public TInterfacedObject<IPCB_WideStringsDefault> {
public:
    void Add(const QString& S) override { FList.Add(S); }
    void BeginUpdate() override {}
    void EndUpdate() override {}
    void Clear() override { FList.Clear(); }
    QString Get(int32_t Index) override { return FList.Strings(Checked(Index)); }
    void Put(int32_t Index, const QString& Value) override { FList.Put(Checked(Index), Value); }
    int32_t GetCount() override { return FList.Count(); }
    int32_t GetDuplicates() override { return FList.Duplicates(); }
    void SetDuplicates(int32_t Value) override {
        if (Value < dupIgnore || Value > dupError)
            throw Exception(QStringLiteral("There is no duplicates mode %1").arg(Value));
        FList.SetDuplicates(TDuplicates(Value));
    }
    bool GetSorted() override { return FList.Sorted(); }
    void SetSorted(bool Value) override { FList.SetSorted(Value); }

private:
    int Checked(int32_t AIndex) const {
        if (AIndex < 0 || AIndex >= FList.Count())
            throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
        return AIndex;
    }
    TStringList FList;
};

} // namespace

InterfacePtr<IPCB_WideStrings> TPcbServer::CreatePCBWideStringList() {
    return InterfacePtr<IPCB_WideStrings>(new TWideStringsIntf);
}

InterfacePtr<IPCB_Library> TPcbServer::GetCurrentPCBLibrary() {
    const InterfacePtr<IClient> client = Client();
    const InterfacePtr<IServerDocumentView> view = client ? client->GetCurrentView() : nullptr;
    const InterfacePtr<IServerDocument> document = view ? view->GetOwnerDocument() : nullptr;
    if (!document || FootprintLibraryFolder(document->GetFileName()).isEmpty()) return nullptr;
    return GetPCBLibraryByPath(document->GetFileName());
}

InterfacePtr<IPCB_TTFontsCache> TPcbServer::GetState_TTFontsCache() {
    throw Exception(QStringLiteral(
        "A KiCad 6 board draws its texts in KiCad's stroke font: there are no TrueType fonts to cache"));
}

InterfacePtr<IPCB_LettersCache> TPcbServer::GetState_TTFLettersCache() {
    throw Exception(QStringLiteral(
        "A KiCad 6 board draws its texts in KiCad's stroke font: there are no TrueType letters to cache"));
}

InterfacePtr<IPCB_ContourMaker> TPcbServer::PCBContourMaker() {
    throw Exception(
        QStringLiteral("The PCB editor makes no contours of objects' shapes: a script builds outlines with "
                       "PCBContourFactory and PCBGeometricPolygonFactory"));
}

InterfacePtr<IPCB_ContourUtilities> TPcbServer::PCBContourUtilities() {
    throw Exception(QStringLiteral("The PCB editor has no contour utilities: a script measures outlines with "
                                   "PCBContourFactory and PCBGeometricPolygonFactory"));
}

InterfacePtr<IPCB_SpecialStringConverter> TPcbServer::GetState_SpecialStringConverter() {
    throw Exception(
        QStringLiteral("A KiCad board's texts hold KiCad's text variables (${...}), which KiCad expands: "
                       "a text's ConvertedString is its text as written"));
}

InterfacePtr<IPCB_ObjectClass> TPcbServer::PCBClassFactory(TObjectId) {
    throw Exception(
        QStringLiteral("A KiCad board's classes are its project's net classes, which KiCad's Board Setup "
                       "makes: a script reads them with the board's iterator"));
}

InterfacePtr<IPCB_ObjectClass> TPcbServer::PCBClassFactoryByClassMember(TClassMemberKind) {
    return PCBClassFactory(eClassObject);
}

InterfacePtr<IPCB_SystemOptions> TPcbServer::GetState_SystemOptions() {
    if (!SystemOptions) SystemOptions = InterfacePtr<IPCB_SystemOptions>(new TSystemOptionsIntf);
    return SystemOptions;
}

void TPcbServer::Export_PrimitiveParameters(const InterfacePtr<IPCB_Primitive>& APrimitive,
                                            const InterfacePtr<IPCB_ParameterBuffer>& ABuffer) {
    if (!APrimitive || !ABuffer) throw Exception(QStringLiteral("No PCB object or no buffer to export to"));
    const TPcbObject* object =
        TPcbBoard::Object(TPcbHandle(reinterpret_cast<uintptr_t>(APrimitive->I_ObjectAddress())));
    if (!object) throw Exception(QStringLiteral("The PCB object is on no board of the editor"));
    ABuffer->SetState_Text(ObjectParameters(*object));
}

InterfacePtr<IPCB_LibComponent> TPcbServer::CreatePCBLibComp() {
    throw Exception(QStringLiteral("A footprint is made in a KiCad footprint library (KiCad's footprint editor): "
                                   "LoadCompFromLibrary reads one of a library"));
}

void TPcbServer::DocumentLiveHighlight_Start(const QString& ADocumentPath) {
    throw Exception(QStringLiteral("The PCB editor highlights no document live%1: select its objects to show them")
                        .arg(ADocumentPath.isEmpty() ? QString() : u" ("_qs + QFileInfo(ADocumentPath).fileName() + u')'));
}

void TPcbServer::DocumentLiveHighlight_Stop(const QString& ADocumentPath) {
    DocumentLiveHighlight_Start(ADocumentPath);
}

HBITMAP TPcbServer::PaintFootprintThumbnail(const QString&, const QString&, int32_t, int32_t) {
    throw Exception(QStringLiteral("The PCB editor hands out no bitmap handles: CreateComponentPainter draws a footprint"));
}

InterfacePtr<IPCB_ComponentPainterView> TPcbServer::CreateComponentPainter() {
    return NewComponentPainter();
}

QString TPcbServer::ReadFailure(const QString& APath) const {
    const auto failed = FailedReads().find(Key(APath));
    return failed == FailedReads().end() ? QString() : failed->second.Reason;
}

TPcbBoard* TPcbServer::OpenBoard(const QString& APath) {
    const auto found = Boards().find(Key(APath));
    return found == Boards().end() ? nullptr : found->second.get();
}

TPcbBoard* TPcbServer::Board(const QString& APath) {
    if (APath.isEmpty()) return nullptr;
    if (TPcbBoard* open = OpenBoard(APath)) return open;
    if (!APath.endsWith(QLatin1String(".kicad_pcb"), Qt::CaseInsensitive) || !QFileInfo::exists(APath))
        return nullptr;
    if (FailedBefore(Key(APath))) return nullptr;
    const QFileInfo before(APath);
    try {
        std::unique_ptr<TPcbBoard> board = ReadKicadBoardFile(APath);
        board->Path = Key(APath);
        TPcbBoard* read = board.get();
        Boards()[Key(APath)] = std::move(board);
        return read;
    } catch (const Exception& e) {
        FailedReads()[Key(APath)] = TFailedRead{before.size(), before.lastModified(), e.Message()};
        Errors << e.Message();
        ReportError(e.Message());
        return nullptr;
    }
}

TPcbBoard* TPcbServer::Reload(const QString& APath) {
    auto& boards = Boards();
    std::unique_ptr<TPcbBoard> old = std::move(boards[Key(APath)]);
    boards.erase(Key(APath));
    if (TPcbBoard* board = Board(APath)) {
        // The view a script set stays with the board read again.
        if (old) board->Grids = old->Grids;
        return board;
    }
    TPcbBoard* kept = old.get();
    if (old) boards[Key(APath)] = std::move(old);
    return kept;
}

void TPcbServer::Close(const QString& APath) {
    Boards().erase(Key(APath));
}

void TPcbServer::Adopt(const QString& APath, std::unique_ptr<TPcbBoard> ABoard) {
    ABoard->Path = Key(APath);
    Boards()[Key(APath)] = std::move(ABoard);
}

InterfacePtr<IPCB_Board> TPcbServer::GetPCBBoardByPath(const QString& ADocumentPath) {
    return BoardInterface(Board(ADocumentPath));
}

InterfacePtr<IPCB_Board> TPcbServer::GetCurrentPCBBoard() {
    const InterfacePtr<IClient> client = Client();
    const InterfacePtr<IServerDocumentView> view = client ? client->GetCurrentView() : nullptr;
    const InterfacePtr<IServerDocument> document = view ? view->GetOwnerDocument() : nullptr;
    if (document)
        if (TPcbBoard* board = OpenBoard(document->GetFileName())) return BoardInterface(board);
    return BoardInterface(OpenBoard(CurrentPath));
}

InterfacePtr<IInterface> TPcbServer::ObjectSupports(void* AObject, const TGUID& IID) {
    const InterfacePtr<IPCB_Primitive> object =
        PrimitiveOf(TPcbBoard::Object(TPcbHandle(reinterpret_cast<uintptr_t>(AObject))));
    if (!object) return nullptr;
    void* found = nullptr;
    if (object->QueryInterface(IID, &found) != 0 || !found) return nullptr;
    InterfacePtr<IInterface> result(static_cast<IInterface*>(found));
    static_cast<IInterface*>(found)->_Release();
    return result;
}

bool TPcbServer::GetObjectInterface(uintptr_t AHandle, const TGUID& IID,
                                    InterfacePtr<IInterface>& AInterface) {
    AInterface = ObjectSupports(reinterpret_cast<void*>(AHandle), IID);
    return static_cast<bool>(AInterface);
}

} // namespace pcb_editor
