/*
 * Mirrors a board's record, layers and options between local fields and the editor's PcbApi_ query
 * calls, with the Mode argument handed on to nearly every call. TPcbBoard creates and owns the
 * layer wrappers, and its Query fills them before it turns to the layer pairs. Stack order is not
 * stored as a list: it is followed through each layer's PreviousLayer and NextLayer, so the stack
 * methods give meaningful answers only after a Query has filled those links.
 */
#include "rtl/pcb/RT_PCBBoard.h"

#include "rtl/pcb/RT_PCBTypes.h"

const TMetaClass TPcbBoard_Class("TPcbBoard", nullptr);

namespace {
// Arrays indexed by ordinal have 83 slots, so ordinals 1 to 82 index them directly and slot 0
// stays unused.
constexpr int cLastOrdinal = eV6_ViaHoleLayer; // 82
constexpr int cLastPlotLayer = 109;
} // namespace

TPcbDielectric::TPcbDielectric() {
    SetPcbText(Material, QStringLiteral("FR-4"));
}

TLayerObject::TLayerObject(TPcbHandle ABoardHandle, uint8_t AOrdinal)
    : FBoardHandle(ABoardHandle)
    , FOrdinal(AOrdinal) {
    SetPcbText(NameText, cLayerStrings(AOrdinal));
}

int32_t TLayerObject::QueryRecord(uint8_t Mode) {
    return PcbApi_QueryLayer(Mode, FOrdinal, FBoardHandle, NameText.Bytes, &Int1, &Byte1, &Byte2,
                             &PreviousLayer, &NextLayer, &Word1);
}

// QueryRecord is virtual, so a plane fetches its own record here and still gets the shared
// dielectric step. The outcome of the dielectric call is not part of the result.
int32_t TLayerObject::Query(uint8_t Mode) {
    const int32_t result = QueryRecord(Mode);
    PcbApi_QueryLayerDielectric(Mode, FOrdinal, FBoardHandle, Dielectric.Material.Bytes, &Dielectric.Type,
                                &Dielectric.Constant, &Dielectric.Height);
    return result;
}

TInternalPlane::TInternalPlane(TPcbHandle ABoardHandle, uint8_t AOrdinal)
    : TLayerObject(ABoardHandle, AOrdinal) {
    SetPcbText(NetNameText, QStringLiteral("(No Net)"));
}

int32_t TInternalPlane::QueryRecord(uint8_t Mode) {
    return PcbApi_QueryInternalPlane(Mode, FOrdinal, FBoardHandle, NameText.Bytes, &Int1, &Byte1, &Byte2,
                                     &PreviousLayer, &NextLayer, &Word1, NetNameText.Bytes);
}

TPcblayerPair::TPcblayerPair()
    : Layer1(LayerOrdinalToLayerId(eV6_NoLayer))
    , Layer2(LayerOrdinalToLayerId(eV6_NoLayer)) {}

TPcbBoard::TPcbBoard(TPcbHandle ABoardHandle)
    : FHandle(ABoardHandle) {
    // Layers are pushed in ordinal order without gaps, which is what lets Layer find ordinal n at
    // index n - 1.
    for (int o = 1; o <= cLastOrdinal; ++o) {
        if (o >= eV6_InternalPlane1 && o <= eV6_InternalPlane16)
            FLayers.push_back(std::make_unique<TInternalPlane>(FHandle, uint8_t(o)));
        else
            FLayers.push_back(std::make_unique<TLayerObject>(FHandle, uint8_t(o)));
    }
}

TPcbBoard::~TPcbBoard() = default;

TLayerObject* TPcbBoard::Layer(int Ordinal) const {
    return Ordinal >= 1 && Ordinal <= cLastOrdinal ? FLayers[size_t(Ordinal - 1)].get() : nullptr;
}

// The lowest ordinal with no previous link wins. Before any Query all links are 0, so this gives
// ordinal 1.
TLayerObject* TPcbBoard::FirstLayerInStack() const {
    for (const auto& layer : FLayers)
        if (layer->PreviousLayer == 0) return layer.get();
    return nullptr;
}

TLayerObject* TPcbBoard::NextLayerInStack(const TLayerObject* L) const {
    return L && L->NextLayer != 0 ? Layer(L->NextLayer) : nullptr;
}

// If the chain is A, B, C and the set holds A and C, then A gives 1, C gives 2 and B gives 0. A
// layer in the set that the walk does not meet gets the number of set members passed.
int32_t TPcbBoard::StackPosition(const TV6_LayerSet& Set, const TLayerObject* L) const {
    if (!L || !Set.Contains(TV6_Layer(L->Ordinal()))) return 0;
    int32_t position = 0;
    // A broken chain of links must not walk for ever.
    int steps = 0;
    for (TLayerObject* layer = FirstLayerInStack(); layer && steps <= cLastOrdinal;
         layer = NextLayerInStack(layer), ++steps) {
        if (Set.Contains(TV6_Layer(layer->Ordinal()))) ++position;
        if (layer == L) return position;
    }
    return position;
}

int32_t TPcbBoard::Query(uint8_t Mode) {
    const int32_t result = PcbApi_QueryBoard(Mode, FHandle, &Int1, FileNameText.Bytes, &Byte1, &XOrigin,
                                             &YOrigin, &Int2, &Int3, &Byte2, &CurrentLayer, &Int4);
    // Takes the two per-layer outputs that are not kept.
    uint8_t scratch = 0;
    for (int o = 1; o <= cLastOrdinal; ++o)
        PcbApi_QueryBoardLayerInfo(Mode, FHandle, uint8_t(o), &scratch, &scratch, &LayerInfo[size_t(o)]);
    for (const auto& layer : FLayers)
        layer->Query(Mode);
    PcbApi_QueryBoardSplitPlaneMode(Mode, FHandle, &SplitPlaneMode);
    PcbApi_QueryBoardGridsEx(Mode, FHandle, &Grids);
    // These copies match Grids only as of the last Query; later edits to Grids do not reach them.
    PlacementGridXCopy = Grids.PlacementGridX;
    GridsValue13Copy = Grids.Double13;
    PcbApi_QueryBoardOutputOptions(Mode, FHandle, &OutputOptions);
    for (int p = 1; p <= cLastPlotLayer; ++p) {
        PcbApi_QueryBoardOutputOptionsPlotLayers(Mode, FHandle, uint8_t(p), &PlotLayers[size_t(p)]);
        PcbApi_QueryBoardOutputOptionsFlipLayers(Mode, FHandle, uint8_t(p), &FlipLayers[size_t(p)]);
    }
    PcbApi_QueryBoardGerberOptions(Mode, FHandle, &GerberOptions);
    PcbApi_QueryBoardPrinterOptions(Mode, FHandle, &PrinterOptions);
    for (int pen = 1; pen <= 8; ++pen)
        PcbApi_QueryBoardPrinterOptionsPlotterPen(Mode, FHandle, uint8_t(pen), &PlotterPens[size_t(pen)][0],
                                                  &PlotterPens[size_t(pen)][1]);
    for (int o = 1; o <= cLastOrdinal; ++o) {
        auto& v = CompositeLayers[size_t(o)];
        PcbApi_QueryBoardPrinterOptionsCompositeLayer(Mode, FHandle, uint8_t(o), &v[0], &v[1], &v[2], &v[3]);
    }
    PcbApi_QueryBoardAdvancedPlacerOptions(Mode, FHandle, &PlacerOptions);
    PcbApi_QueryBoardEngineeringChangeOrderOptions(Mode, FHandle, &EcoOption1, &EcoOption2);
    // Must follow the layer queries, because pair names use the layers' names and stack links.
    QueryLayerPairs(Mode);
    PcbApi_QueryBoardExternalDielectrics(Mode, FHandle, TopDielectric.Material.Bytes, &TopDielectric.Type,
                                         &TopDielectric.Constant, &TopDielectric.Height,
                                         BottomDielectric.Material.Bytes, &BottomDielectric.Type,
                                         &BottomDielectric.Constant, &BottomDielectric.Height);
    return result;
}

void TPcbBoard::QueryLayerPairs(uint8_t Mode) {
    if (Mode != 1) {
        int32_t count = int32_t(FLayerPairs.size());
        PcbApi_QueryBoardLayerPairsCount(FHandle, &count, 0);
        // Bounded by the list held here, not by count, so the index stays valid whatever the call
        // does to count.
        for (int32_t i = 0; i < int32_t(FLayerPairs.size()); ++i) {
            TPcblayerPair& p = *FLayerPairs[size_t(i)];
            PcbApi_QueryBoardLayerPairAt(Mode, FHandle, i, &p.Layer1, &p.Layer2, &p.Byte1, &p.Byte2);
        }
        return;
    }
    // Cleared before the count is asked for, so a failed count leaves an empty list. Pointers to
    // earlier pairs end here.
    FLayerPairs.clear();
    int32_t count = 0;
    if (PcbApi_QueryBoardLayerPairsCount(FHandle, &count, 1) != 0) return;
    TV6_LayerSet electrical;
    for (int o = eV6_TopLayer; o <= eV6_BottomLayer; ++o)
        electrical.Include(TV6_Layer(o));
    for (int o = eV6_InternalPlane1; o <= eV6_InternalPlane16; ++o)
        electrical.Include(TV6_Layer(o));
    for (int32_t i = 0; i < count; ++i) {
        auto pair = std::make_unique<TPcblayerPair>();
        PcbApi_QueryBoardLayerPairAt(1, FHandle, i, &pair->Layer1, &pair->Layer2, &pair->Byte1, &pair->Byte2);
        const TLayerObject* first = Layer(LayerIdToLayerOrdinal(pair->Layer1));
        // Only the local pointers are swapped, for the name; Layer1 and Layer2 keep the received
        // order. Positions 4 and 1 swap, 1 and 4 do not. A null layer or one outside the
        // electrical set has position 0 and so comes ahead of a layer with a position.
        const TLayerObject* second = Layer(LayerIdToLayerOrdinal(pair->Layer2));
        // The layer higher in the stack comes first; on a tie the one received second.
        if (StackPosition(electrical, first) >= StackPosition(electrical, second)) std::swap(first, second);
        // A layer that was not found leaves its side of the dash empty.
        const QString name = (first ? first->Name() : QString()) + QStringLiteral(" - ") +
                             (second ? second->Name() : QString());
        SetPcbText(pair->NameText, name.left(255));
        FLayerPairs.push_back(std::move(pair));
    }
}
