#include "editors/pcb/PcbBoard.h"

#include <algorithm>
#include <climits>
#include <set>

#include <QRegularExpression>

#include "rtl/idl/PCBServerInterfaces.h"
#include "rtl/pcb/RT_PCBLayer.h"
#include "rtl/util/Rt_KicadNames.h"

namespace pcb_editor {

namespace {

// Every object's place by handle - 1; a closed board's entries are nil. The server's open
// boards are made after it (PcbServer.cpp), so they are gone before it goes.
std::vector<TPcbObject*>& Registry() {
    static std::vector<TPcbObject*> objects;
    return objects;
}

const std::vector<TPcbObject*> cNoObjects;

struct TLayerName {
    const char* Name;
    uint32_t Id;
};

// The technical and user layers of the format on the layer model: silk, paste and mask on
// their own layers, the rest on mechanical layers in the file's order.
constexpr TLayerName cLayerNames[] = {
    {"F.SilkS", eV6_TopOverlay},    {"B.SilkS", eV6_BottomOverlay}, {"F.Paste", eV6_TopPaste},
    {"B.Paste", eV6_BottomPaste},   {"F.Mask", eV6_TopSolder},      {"B.Mask", eV6_BottomSolder},
    {"Edge.Cuts", eV6_Mechanical1}, {"Dwgs.User", eV6_Mechanical2}, {"Cmts.User", eV6_Mechanical3},
    {"Eco1.User", eV6_Mechanical4}, {"Eco2.User", eV6_Mechanical5}, {"Margin", eV6_Mechanical6},
    {"F.CrtYd", eV6_Mechanical7},   {"B.CrtYd", eV6_Mechanical8},   {"F.Fab", eV6_Mechanical9},
    {"B.Fab", eV6_Mechanical10},    {"F.Adhes", eV6_Mechanical11},  {"B.Adhes", eV6_Mechanical12},
    {"User.1", eV6_Mechanical13},   {"User.2", eV6_Mechanical14},   {"User.3", eV6_Mechanical15},
    {"User.4", eV6_Mechanical16},
};

} // namespace

TPcbBoard::TPcbBoard(QString APath)
    : Path(std::move(APath)) {
    FSelf = &Add(eBoardObject);
}

TPcbBoard::~TPcbBoard() {
    auto& registry = Registry();
    for (const TPcbObject& o : FObjects)
        if (o.Handle >= 1 && o.Handle <= registry.size()) registry[o.Handle - 1] = nullptr;
}

TPcbObject& TPcbBoard::Add(uint8_t Kind) {
    auto& registry = Registry();
    // Handles are 32-bit: a module that made four thousand million objects makes no more.
    if (registry.size() >= UINT32_MAX - 1)
        throw Exception(QStringLiteral("the PCB editor has no handles left"));
    TPcbObject& o = FObjects.emplace_back();
    o.Kind = Kind;
    o.Board = this;
    registry.push_back(&o);
    o.Handle = TPcbHandle(registry.size());
    FByKind[Kind].push_back(&o);
    return o;
}

TPcbObject* TPcbBoard::Object(TPcbHandle Handle) {
    const auto& registry = Registry();
    return Handle >= 1 && Handle <= registry.size() ? registry[Handle - 1] : nullptr;
}

const std::vector<TPcbObject*>& TPcbBoard::OfKind(uint8_t Kind) const {
    const auto found = FByKind.find(Kind);
    return found == FByKind.end() ? cNoObjects : found->second;
}

TPcbObject& TPcbBoard::AddNet(int32_t ANumber, const QString& AFileName) {
    TPcbObject& net = Add(eNetObject);
    net.FileName = AFileName;
    net.Name = WorkspaceNetName(AFileName);
    net.NetNumber = ANumber;
    if (const auto taken = FNetsByName.find(net.Name); taken != FNetsByName.end()) {
        TPcbObject& first = *taken->second;
        const QString sheet = SheetOfNetName(AFileName), firstSheet = SheetOfNetName(first.FileName);
        const bool channels = !sheet.isEmpty() && !firstSheet.isEmpty() && sheet != firstSheet;
        if (channels) {
            // One label's net in two sheets: the placements of a sheet placed more than once,
            // which the workspace compiles as channels and names "<net>_<channel>".
            const QString shared = net.Name;
            FNetsByName.erase(taken);
            first.Name = shared + u'_' + firstSheet;
            FNetsByName.emplace(first.Name, &first);
            FChannelNetNames.insert(shared);
        }
        // Two file names of one workspace name otherwise: the first keeps it, the later ones
        // their own.
        net.Name = channels ? net.Name + u'_' + sheet : AFileName;
    } else if (FChannelNetNames.count(net.Name)) {
        if (const QString sheet = SheetOfNetName(AFileName); !sheet.isEmpty()) net.Name += u'_' + sheet;
    }
    FNetsByName.emplace(net.Name, &net);
    FNetsByNumber[ANumber] = &net;
    return net;
}

void TPcbBoard::NameWrittenNet(TPcbObject& ANet, const QString& AName) {
    if (AName.isEmpty() || ANet.Name == AName || FNetsByName.count(AName)) return;
    if (const auto own = FNetsByName.find(ANet.Name); own != FNetsByName.end() && own->second == &ANet)
        FNetsByName.erase(own);
    ANet.Name = AName;
    FNetsByName.emplace(AName, &ANet);
}

TPcbObject* TPcbBoard::NetNamed(const QString& AName) const {
    const auto found = FNetsByName.find(AName);
    return found == FNetsByName.end() ? nullptr : found->second;
}

QStringList TPcbBoard::SplitPlaneNets() const {
    std::set<uint32_t> planes;
    for (const TPcbLayerInfo& layer : LayerInfos)
        if (layer.Plane) planes.insert(layer.LayerId);
    std::set<const TPcbObject*> nets;
    if (!planes.empty())
        for (const TPcbObject* zone : OfKind(ePolyObject)) {
            if (!zone->Net || zone->Graphic) continue;
            const std::vector<uint32_t> layers =
                zone->ZoneLayers.empty() ? std::vector<uint32_t>{zone->Layer} : zone->ZoneLayers;
            if (std::any_of(layers.begin(), layers.end(), [&](uint32_t L) { return planes.count(L) != 0; }))
                nets.insert(zone->Net);
        }
    QStringList names;
    for (const TPcbObject* net : OfKind(eNetObject))
        if (nets.count(net)) names << net->Name;
    return names;
}

TPcbObject* TPcbBoard::NetNumbered(int32_t ANumber) const {
    const auto found = FNetsByNumber.find(ANumber);
    return found == FNetsByNumber.end() ? nullptr : found->second;
}

TPcbObject* TPcbBoard::ComponentNamed(const QString& ADesignator) const {
    for (TPcbObject* c : OfKind(eComponentObject))
        if (c->Name == ADesignator) return c;
    return nullptr;
}

void TPcbBoard::Remove(TPcbObject& AObject) {
    std::vector<TPcbObject*> gone{&AObject};
    for (TPcbObject* p : AObject.Pads)
        gone.push_back(p);
    for (TPcbObject* d : AObject.Drawings)
        gone.push_back(d);
    for (TPcbObject* t : {AObject.NameText, AObject.CommentText})
        if (t) gone.push_back(t);
    auto& registry = Registry();
    for (TPcbObject* o : gone) {
        std::erase(FByKind[o->Kind], o);
        if (o->Handle >= 1 && o->Handle <= registry.size()) registry[o->Handle - 1] = nullptr;
        if (o->Kind == eNetObject) {
            FNetsByName.erase(o->Name);
            FNetsByNumber.erase(o->NetNumber);
        }
    }
}

TPcbObject& TPcbBoard::Take(TPcbObject& AObject) {
    TPcbObject& o = FObjects.emplace_back(AObject);
    o.Board = this;
    FByKind[o.Kind].push_back(&o);
    std::erase(AObject.Board->FByKind[AObject.Kind], &AObject);
    Registry()[o.Handle - 1] = &o;
    // The copy left behind answers for no handle, so its board's end leaves this one alone.
    AObject.Handle = 0;
    return o;
}

void TPcbBoard::EndChanges() {
    if (FBracket > 0 && --FBracket == 0) FStepOpen = false;
}

void TPcbBoard::Keep(TPcbObject* AObject, bool AOnBoard) {
    if (!FStepOpen || FUndo.empty()) {
        TPcbHistoryStep step;
        step.Added = ScriptAdded;
        step.Removed = ScriptRemoved;
        step.Changed = ScriptChanged;
        step.OriginX = GridOriginX, step.OriginY = GridOriginY;
        step.OriginMoved = GridOriginMoved;
        FUndo.push_back(std::move(step));
        FRedo.clear();
        // Outside a bracket the step holds this one change.
        FStepOpen = FBracket > 0;
    }
    if (!AObject) return;
    std::vector<TPcbHistoryStep::TObjectState>& kept = FUndo.back().Objects;
    if (std::none_of(kept.begin(), kept.end(), [AObject](const auto& S) { return S.Object == AObject; }))
        kept.push_back({AObject, *AObject, AOnBoard});
}

bool TPcbBoard::Undo() {
    // A bracket still open ends with the step it made.
    FBracket = 0;
    FStepOpen = false;
    if (FUndo.empty()) return false;
    Swap(FUndo.back());
    FRedo.push_back(std::move(FUndo.back()));
    FUndo.pop_back();
    return true;
}

bool TPcbBoard::Redo() {
    FBracket = 0;
    FStepOpen = false;
    if (FRedo.empty()) return false;
    Swap(FRedo.back());
    FUndo.push_back(std::move(FRedo.back()));
    FRedo.pop_back();
    return true;
}

void TPcbBoard::ClearHistory() {
    FUndo.clear();
    FRedo.clear();
    FStepOpen = false;
}

void TPcbBoard::Swap(TPcbHistoryStep& AStep) {
    // Each object is kept once in a step, as it was before the step's first change of it.
    for (auto s = AStep.Objects.begin(); s != AStep.Objects.end(); ++s) {
        TPcbObject& o = *s->Object;
        const auto& registry = Registry();
        const bool onBoard = o.Handle >= 1 && o.Handle <= registry.size() && registry[o.Handle - 1] == &o;
        TPcbObject other = std::move(s->Values);
        other.Handle = o.Handle;
        other.Board = this;
        s->Values = std::move(o);
        o = std::move(other);
        if (s->OnBoard && !onBoard) Attach(o);
        if (!s->OnBoard && onBoard) Detach(o);
        s->OnBoard = onBoard;
    }
    std::swap(AStep.Added, ScriptAdded);
    std::swap(AStep.Removed, ScriptRemoved);
    std::swap(AStep.Changed, ScriptChanged);
    std::swap(AStep.OriginX, GridOriginX);
    std::swap(AStep.OriginY, GridOriginY);
    std::swap(AStep.OriginMoved, GridOriginMoved);
}

void TPcbBoard::Detach(TPcbObject& AObject) {
    std::erase(FByKind[AObject.Kind], &AObject);
    auto& registry = Registry();
    if (AObject.Handle >= 1 && AObject.Handle <= registry.size()) registry[AObject.Handle - 1] = nullptr;
}

void TPcbBoard::Attach(TPcbObject& AObject) {
    auto& registry = Registry();
    if (AObject.Handle < 1 || AObject.Handle > registry.size()) return;
    registry[AObject.Handle - 1] = &AObject;
    FByKind[AObject.Kind].push_back(&AObject);
}

void TPcbBoard::Bounds(int32_t& Left, int32_t& Bottom, int32_t& Right, int32_t& Top) const {
    if (HasOutline) {
        Left = Outline[0], Bottom = Outline[1], Right = Outline[2], Top = Outline[3];
        return;
    }
    int64_t l = INT32_MAX, b = INT32_MAX, r = INT32_MIN, t = INT32_MIN;
    const auto take = [&](int32_t X, int32_t Y) {
        l = std::min<int64_t>(l, X), r = std::max<int64_t>(r, X);
        b = std::min<int64_t>(b, Y), t = std::max<int64_t>(t, Y);
    };
    for (const TPcbObject& o : FObjects)
        switch (o.Kind) {
        case eTrackObject:
        case eArcObject:
            take(o.X, o.Y), take(o.X2, o.Y2);
            break;
        case ePadObject:
        case eViaObject:
        case eComponentObject:
            take(o.X, o.Y);
            break;
        default:
            break;
        }
    if (l > r) l = b = r = t = 0;
    Left = int32_t(l), Bottom = int32_t(b), Right = int32_t(r), Top = int32_t(t);
}

QString SheetOfNetName(const QString& AFileName) {
    // "/<sheet>/.../<label>": the sheet the label stands on; none for a root label or a name
    // the board's editor made.
    if (!AFileName.startsWith(u'/') || AFileName.count(u'/') < 2 || AFileName.section(u'/', -1).isEmpty())
        return QString();
    return KicadShownName(AFileName.section(u'/', -2, -2));
}

QString WorkspaceNetName(const QString& AFileName) {
    // KiCad's own names of a label's net on a sheet ("/sub/CLK") and of the nets it names after
    // a pin ("Net-(R1-Pad2)") are the compile's names of those nets, as the file writes them.
    static const QRegularExpression automatic(
        QStringLiteral(R"re(^(?:Net|unconnected)-\((.+)-Pad([^)]+)\)$)re"));
    if (AFileName.startsWith(u'/') || automatic.match(AFileName).hasMatch()) return AFileName;
    // A global name with the characters the file writes as words in braces decoded.
    return KicadShownName(AFileName);
}

uint32_t KicadLayerId(const QString& AName) {
    if (AName == QLatin1String("F.Cu")) return eV6_TopLayer;
    if (AName == QLatin1String("B.Cu")) return eV6_BottomLayer;
    // Inner copper layers In1.Cu ... In30.Cu are the mid layers in stack order.
    if (AName.startsWith(QLatin1String("In")) && AName.endsWith(QLatin1String(".Cu"))) {
        bool ok = false;
        const int n = AName.mid(2, AName.size() - 5).toInt(&ok);
        if (ok && n >= 1 && n <= 30) return uint32_t(eV6_MidLayer1 + n - 1);
        return 0;
    }
    for (const TLayerName& l : cLayerNames)
        if (AName == QLatin1String(l.Name)) return l.Id;
    // User.5 ... User.9 on the mechanical layers beyond the classic sixteen.
    if (AName.startsWith(QLatin1String("User."))) {
        bool ok = false;
        const int n = AName.mid(5).toInt(&ok);
        if (ok && n >= 5 && n <= 9) return 0x04000000u + uint32_t(16 + n - 4);
    }
    return 0;
}

QString KicadLayerName(uint32_t ALayerId) {
    if (ALayerId == eV6_TopLayer) return QStringLiteral("F.Cu");
    if (ALayerId == eV6_BottomLayer) return QStringLiteral("B.Cu");
    if (ALayerId >= eV6_MidLayer1 && ALayerId <= eV6_MidLayer30)
        return QStringLiteral("In%1.Cu").arg(ALayerId - eV6_MidLayer1 + 1);
    for (const TLayerName& l : cLayerNames)
        if (l.Id == ALayerId) return QLatin1String(l.Name);
    if (ALayerId > 0x04000000u + 16 && ALayerId <= 0x04000000u + 21)
        return QStringLiteral("User.%1").arg(ALayerId - 0x04000000u - 16 + 4);
    return QString();
}

} // namespace pcb_editor
