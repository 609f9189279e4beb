/*
 * Converts layer values to partitions, numbers, parent classes, saved integers, older-stack
 * ordinals and texts, and back. Partition() and LayerNumber() do the decoding that most
 * conversions rest on. The numbered constructors and FromPartition() do the encoding, and reading
 * a saved integer or a name ends in them or in a class constant, so the range checks stay in one
 * place. Two tables indexed by partition supply the one-layer values and the display names. A
 * number out of range leaves as ELayerException, a value outside the model as EPCBAssertion.
 */
#include "rtl/pcb/RT_PCBLayer.h"

#include <array>

#include "rtl/util/RT_Strings.h"

EPCBAssertion::EPCBAssertion(const QString& AText, const char* AFile, int ALine)
    : Exception(AText)
    , FLocation(QStringLiteral("%1:%2").arg(QString::fromUtf8(AFile)).arg(ALine)) {}

// PCB_ASSERTION_FAILURE expands __FILE__ and __LINE__ at the failing check, so Location() names
// that check and not this function. As it is noreturn, it can end a non-void function or a switch
// case with no return after it.
void RaisePCBAssertion(const QString& Text, const char* File, int Line) {
    throw EPCBAssertion(Text, File, Line);
}

namespace {

// These equal the IDs of the signal, internal-plane and mechanical classes. A number from 1 to
// 65535 added to one fills the low 16 bits and makes it a layer of that class; with zero there it
// is the class itself.
constexpr uint32_t cSignalBase = 0x01010000u;
constexpr uint32_t cPlaneBase = 0x01040000u;
constexpr uint32_t cMechanicalBase = 0x04000000u;

// Indexed by TLayerPartition, so the order must follow that enumeration and stay in step with
// cPartitionLayer. The names of the three numbered partitions end in a space; ToString and
// FromString do not use them, since they build and match numbered names themselves.
const std::array<const char*, cLayerPartitionCount> cPartitionNames = {
    "No Layer",          "Top Layer",          "Mid Layer ",     "Bottom Layer",   "Internal Plane ",
    "Mechanical Layer ", "Top Overlay",        "Bottom Overlay", "Top Paste",      "Bottom Paste",
    "Top Solder Mask",   "Bottom Solder Mask", "Drill Guide",    "Keep Out Layer", "Drill Drawing",
    "Multi Layer",       "Connect Layer",      "BackGround",     "DRC Errors",     "Highlight Layer",
    "Grid Color 1",      "Grid Color 10",      "Pad Hole Layer", "Via Hole Layer", "Top Pad Master",
    "Bottom Pad Master", "DRC Details"};

// FromPartition of the one-layer partitions, by partition.
constexpr std::array<uint32_t, cLayerPartitionCount> cPartitionLayer = {0,
                                                                        1,
                                                                        LayerClass_Mid.ID,
                                                                        32,
                                                                        LayerClass_InternalPlane.ID,
                                                                        LayerClass_Mechanical.ID,
                                                                        33,
                                                                        34,
                                                                        35,
                                                                        36,
                                                                        37,
                                                                        38,
                                                                        55,
                                                                        56,
                                                                        73,
                                                                        74,
                                                                        75,
                                                                        76,
                                                                        77,
                                                                        78,
                                                                        79,
                                                                        80,
                                                                        81,
                                                                        82,
                                                                        0x00010018u,
                                                                        0x00010019u,
                                                                        0x0001001Au};

QString StandardClassName(TV7_Layer L) {
    return LayerClassName(L);
}

// A whole decimal integer, with an optional sign and nothing else.
bool ReadWholeInteger(const QString& S, int64_t& Value) {
    // The largest int64_t, 9223372036854775807, has 19 digits. A sign counts towards the 19
    // characters.
    if (S.isEmpty() || S.size() > 19) return false;
    for (int i = 0; i < S.size(); ++i) {
        const QChar c = S[i];
        // isDigit() also accepts the decimal digits of other scripts, hence the ASCII test. A sign
        // counts only in first place with something after it: "+7" passes, while "-", "7-" and "
        // 7" fail.
        if (!(c.isDigit() && c.unicode() < 128) && !(i == 0 && (c == u'-' || c == u'+') && S.size() > 1))
            return false;
    }
    bool ok = false;
    Value = S.toLongLong(&ok);
    // Overflow shows only here: 9999999999999999999 passes both checks above, but does not fit and
    // clears ok.
    return ok;
}

} // namespace

QString LayerPartitionName(TLayerPartition P) {
    if (P < 0 || P >= cLayerPartitionCount) PCB_ASSERTION_FAILURE(QStringLiteral("Assertion failure"));
    return QString::fromLatin1(cPartitionNames[P]);
}

QString LayerClassName(TV7_Layer L) {
    switch (L.ID) {
    case LayerClass_All.ID:
        return QStringLiteral("All Layers");
    case LayerClass_Electrical.ID:
        return QStringLiteral("Electrical Layers");
    case LayerClass_Signal.ID:
        return QStringLiteral("Signal Layers");
    case LayerClass_Mid.ID:
        return QStringLiteral("Mid Layers");
    case LayerClass_InternalPlane.ID:
        return QStringLiteral("Internal Plane Layers");
    case LayerClass_Mechanical.ID:
        return QStringLiteral("Mechanical Layers");
    default:
        PCB_ASSERTION_FAILURE(QStringLiteral("Assertion failure"));
    }
}

// Top, bottom and 2..31 keep their older ordinals; other numbers get an extended ID. Number 32 is
// not the bottom layer: SignalLayer(32) gives 0x01010020, while the bottom layer, ID 32, has the
// number 65535, which LayerNumber() also returns for it.
TV7_Layer TV7_Layer::SignalLayer(uint64_t K) {
    if (K == 1) return TV7_Layer(1);
    if (K == 65535) return TV7_Layer(32);
    if (K >= 2 && K <= 31) return TV7_Layer(static_cast<uint32_t>(K));
    if (K > 65535)
        throw ELayerException(QStringLiteral("Creating SignalLayer(%1)").arg(static_cast<uint32_t>(K)));
    return TV7_Layer(cSignalBase + static_cast<uint32_t>(K));
}

// Signal numbers start at the top layer and mid numbers one below it, hence the shift. Mid 1 is
// signal 2, mid 30 is signal 31, and mid 31 is the first extended one, 0x01010020.
TV7_Layer TV7_Layer::MidLayer(uint64_t M) {
    return SignalLayer(M + 1);
}

// Numbers 1..16 have their place in the older stack after Offset; larger ones are extended.
static TV7_Layer NumberedLayer(uint64_t K, uint32_t Offset, uint32_t ExtendedBase, const char* Name) {
    // With offset 38 plane 3 becomes ID 41, and with offset 56 mechanical 16 becomes ID 72. From
    // 17 on the ID is extended, so plane 17 is 0x01040011. Zero passes neither test and raises.
    if (K >= 1 && K <= 16) return TV7_Layer(static_cast<uint32_t>(K) + Offset);
    if (K >= 17 && K <= 65535) return TV7_Layer(ExtendedBase + static_cast<uint32_t>(K));
    throw ELayerException(
        QStringLiteral("Creating %1(%2)").arg(QLatin1String(Name)).arg(static_cast<uint32_t>(K)));
}

TV7_Layer TV7_Layer::InternalPlaneLayer(uint64_t K) {
    return NumberedLayer(K, 38, cPlaneBase, "InternalPlaneLayer");
}

TV7_Layer TV7_Layer::MechanicalLayer(uint64_t K) {
    return NumberedLayer(K, 56, cMechanicalBase, "MechanicalLayer");
}

TV7_Layer TV7_Layer::FromPartition(int P) {
    if (P < 0 || P >= cLayerPartitionCount) PCB_ASSERTION_FAILURE(QStringLiteral("Assertion failure"));
    return TV7_Layer(cPartitionLayer[P]);
}

// These counts are not the limits of the constructors, which take plane and mechanical numbers up
// to 65535. Counting 1..30 for mid layers through FromPartitionAndNumber() covers IDs 2..31, while
// mechanical 17..32 already have extended IDs.
int TV7_Layer::PossibleLayerCount(int P) {
    switch (P) {
    case eMidLayers:
        return 30;
    case eInternalPlaneLayers:
        return 16;
    case eMechanicalLayers:
        return 32;
    default:
        return 1;
    }
}

// K matters only for the three numbered partitions. For the others it is ignored, so whatever K
// is, the partition's one layer comes back.
TV7_Layer TV7_Layer::FromPartitionAndNumber(int P, uint64_t K) {
    switch (P) {
    case eMidLayers:
        return MidLayer(K);
    case eInternalPlaneLayers:
        return InternalPlaneLayer(K);
    case eMechanicalLayers:
        return MechanicalLayer(K);
    default:
        return FromPartition(P);
    }
}

// The kind tests must come before the family check, because extended layers have a non-zero family
// and would end in the assertion. The six layer classes do end there, since the kind tests refuse
// them, so a caller that may hold a class has to test IsLayerClass() first.
TLayerPartition TV7_Layer::Partition() const {
    if (IsSignalLayer() || IsInternalPlaneLayer()) {
        if (IsTopLayer()) return eV7_TopLayer;
        if (IsBottomLayer()) return eV7_BottomLayer;
        return IsSignalLayer() ? eMidLayers : eInternalPlaneLayers;
    }
    if (IsMechanicalLayer()) return eMechanicalLayers;
    if (Family() != 0 && !IsNoLayer())
        PCB_ASSERTION_FAILURE(QStringLiteral("Could not find layer partition ID=%1").arg(ID));
    // The pad masters and DRC details carry their partition in the low byte: 0x00010018 gives 24.
    if ((ID >> 16) != 0) return static_cast<TLayerPartition>(ID & 0xFF);
    const uint32_t b = ID & 0xFF;
    // Older ordinals run parallel to the partitions in two stretches: 33..38 less 27 gives 6..11,
    // and 73..82 less 59 gives 14..23. Drill guide and keep-out stand alone between the planes and
    // the mechanical layers. ToV6() adds the same offsets back, so both must change together.
    if (b >= 33 && b <= 38) return static_cast<TLayerPartition>(b - 27);
    if (b == 55) return eV7_DrillGuide;
    if (b == 56) return eV7_KeepOutLayer;
    if (b >= 73 && b <= 82) return static_cast<TLayerPartition>(b - 59);
    return eV7_NoLayer;
}

// The result suits the constructor of the layer's kind: ID 60 gives 4 for MechanicalLayer(), ID 41
// gives 3 for InternalPlaneLayer(). A mid layer gives its signal number, one more than its mid
// number. Layers of unnumbered kinds give their partition's ordinal.
uint32_t TV7_Layer::LayerNumber() const {
    // Extended IDs hold the number in the low 16 bits, so 0x01040011 gives 17. A layer class gives
    // 0.
    if (Family() != 0) return ID & 0xFFFF;
    if (IsMechanicalLayer()) return (ID & 0xFF) - 56;
    if (IsSignalLayer()) return IsBottomLayer() ? 65535 : (ID & 0xFF);
    if (IsInternalPlaneLayer()) return (ID & 0xFF) - 38;
    return static_cast<uint32_t>(Partition());
}

// Goes one step up the class tree. ID 5 leads to the mid, signal, electrical and all-layers
// classes and then to eNoLayer. TCustomLayerHash::MissingValue walks this chain, so a cycle among
// the classes would keep it from ending.
TV7_Layer TV7_Layer::ParentClass() const {
    if ((ID >> 16) == 0) {
        const uint32_t b = ID & 0xFF;
        if (ID == 1 || ID == 32) return LayerClass_Signal;
        if (ID >= 2 && ID <= 31) return LayerClass_Mid;
        if (ID >= 39 && ID <= 54) return LayerClass_InternalPlane;
        if (ID >= 57 && ID <= 72) return LayerClass_Mechanical;
        // ID 0 passes here too: the parent of eNoLayer is LayerClass_All, whose own parent is
        // eNoLayer. A walk must therefore stop on eNoLayer and not ask for its parent.
        if (ID <= 82 || b == ID) return LayerClass_All;
    }
    switch (ID) {
    case LayerClass_Mid.ID:
        return LayerClass_Signal;
    case LayerClass_Signal.ID:
    case LayerClass_InternalPlane.ID:
        return LayerClass_Electrical;
    case LayerClass_Electrical.ID:
    case LayerClass_Mechanical.ID:
        return LayerClass_All;
    case LayerClass_All.ID:
        return eNoLayer;
    default:
        break;
    }
    if (IsSignalLayer()) return (IsTopLayer() || IsBottomLayer()) ? LayerClass_Signal : LayerClass_Mid;
    if (IsMechanicalLayer()) return LayerClass_Mechanical;
    if (IsInternalPlaneLayer()) return LayerClass_InternalPlane;
    if (Family() == 0) return LayerClass_All;
    return eNoLayer;
}

bool TV7_Layer::IsV6Representable() const {
    // Has to come before Partition(), which raises an assertion for a class or an unknown family
    // where this method answers false.
    if (IsLayerClass() ||
        (Family() != 0 && !IsSignalLayer() && !IsInternalPlaneLayer() && !IsMechanicalLayer()))
        return false;
    const TLayerPartition p = Partition();
    switch (p) {
    case eMidLayers:
        return LayerNumber() >= 2 && LayerNumber() <= 31;
    case eInternalPlaneLayers:
        return LayerNumber() >= 1 && LayerNumber() <= 16;
    case eMechanicalLayers:
        return LayerNumber() >= 1 && LayerNumber() <= 16;
    default:
        // Partitions 24..26, the pad masters and DRC details, have no older ordinal.
        return p <= eV7_ViaHoleLayer;
    }
}

// Numbers beyond the older stack are clamped, not refused: signal layer 40 becomes 31, plane 20
// becomes 54 and mechanical 17 becomes 72. Different layers can thus give the same result; use
// Implicit() where that must not happen.
TV6_Layer TV7_Layer::ToV6() const {
    const TLayerPartition p = Partition();
    switch (p) {
    case eV7_NoLayer:
        return eV6_NoLayer;
    case eV7_TopLayer:
        return eV6_TopLayer;
    case eMidLayers:
        return static_cast<TV6_Layer>(std::min<uint32_t>(LayerNumber(), 31));
    case eV7_BottomLayer:
        return eV6_BottomLayer;
    case eInternalPlaneLayers:
        return LayerNumber() <= 16 ? static_cast<TV6_Layer>(LayerNumber() + 38) : eV6_InternalPlane16;
    case eMechanicalLayers:
        return LayerNumber() <= 16 ? static_cast<TV6_Layer>(LayerNumber() + 56) : eV6_Mechanical16;
    default:
        break;
    }
    if (p >= eV7_TopOverlay && p <= eV7_BottomSolder) return static_cast<TV6_Layer>(p + 27);
    if (p == eV7_DrillGuide) return eV6_DrillGuide;
    if (p == eV7_KeepOutLayer) return eV6_KeepOutLayer;
    if (p >= eV7_DrillDrawing && p <= eV7_ViaHoleLayer) return static_cast<TV6_Layer>(p + 59);
    PCB_ASSERTION_FAILURE(QStringLiteral("Assertion failure"));
}

TV6_Layer TV7_Layer::Implicit() const {
    if (!IsV6Representable()) PCB_ASSERTION_FAILURE(QStringLiteral("TV7_Layer.Implicit(%1)").arg(ToString()));
    return ToV6();
}

// Bits 16..23 of the result tell the kind and the low 16 bits the number. A saved integer is not
// an ID, though the two can look alike: 0x01010003 is internal plane 3 when saved, but as an ID it
// has the signal prefix. Files hold these codes, so they must keep their meaning.
uint32_t TV7_Layer::ToInteger_ForSave() const {
    constexpr uint32_t marker = 0x01000000u;
    if (IsLayerClass()) {
        switch (ID) {
        case LayerClass_Electrical.ID:
            return marker | 0x800001u;
        case LayerClass_Signal.ID:
            return marker | 0x800002u;
        case LayerClass_InternalPlane.ID:
            return marker | 0x800003u;
        case LayerClass_Mechanical.ID:
            return marker | 0x800004u;
        case LayerClass_All.ID:
            return marker | 0x800005u;
        case LayerClass_Mid.ID:
            return marker | 0x800006u;
        default:
            PCB_ASSERTION_FAILURE(QStringLiteral("Assertion failure"));
        }
    }
    if (IsSignalLayer()) return marker | (IsBottomLayer() ? 0xFFFFu : LayerNumber());
    if (IsInternalPlaneLayer()) return marker | (0x10000u + LayerNumber());
    if (IsMechanicalLayer()) return marker | (0x20000u + LayerNumber());
    if (Family() != 0) PCB_ASSERTION_FAILURE(QStringLiteral("ID = %1").arg(ID));
    // What is left has one layer per partition, so the partition is enough: multi layer, partition
    // 15, is saved as 0x0103000F, and "no layer" as 0x01030000.
    return marker | (0x30000u + static_cast<uint32_t>(Partition()));
}

// The kind byte picks the constructor, whose range check then applies: plane 0 raises
// ELayerException, and a partition above 26 is an assertion failure. An unknown kind or class code
// gives eNoLayer, which the caller cannot tell from a saved "no layer".
TV7_Layer TV7_Layer::CreateFromInteger_ForSave(uint32_t I) {
    if ((I & 0x01000000u) == 0) throw ELayerException(QStringLiteral("CreateFromInteger_ForSave(%1)").arg(I));
    const uint32_t k = I & 0xFFFF;
    switch ((I >> 16) & 0xFF) {
    case 0:
        return SignalLayer(k);
    case 1:
        return InternalPlaneLayer(k);
    case 2:
        return MechanicalLayer(k);
    case 3:
        return FromPartition(static_cast<int>(k & 0xFF));
    case 0x80:
        switch (k) {
        case 1:
            return LayerClass_Electrical;
        case 2:
            return LayerClass_Signal;
        case 3:
            return LayerClass_InternalPlane;
        case 4:
            return LayerClass_Mechanical;
        case 5:
            return LayerClass_All;
        case 6:
            return LayerClass_Mid;
        default:
            return eNoLayer;
        }
    default:
        return eNoLayer;
    }
}

QString TV7_Layer::ToString() const {
    return ToString(LayerPartitionName, StandardClassName);
}

// Numbered layers get their names here without asking PartitionName, so a custom provider changes
// only the names of one-layer partitions.
QString TV7_Layer::ToString(const TPartitionNamer& PartitionName, const TClassNamer& ClassName) const {
    if (IsLayerClass()) return ClassName ? ClassName(*this) : QString();
    if (IsMechanicalLayer()) return QStringLiteral("Mechanical Layer %1").arg(LayerNumber());
    // LayerNumber() is the signal number here, so ID 2 reads "Mid Layer 1", which MidLayer(1)
    // turns back into 2.
    if (IsMidLayer()) return QStringLiteral("Mid Layer %1").arg(LayerNumber() - 1);
    if (IsInternalPlaneLayer()) return QStringLiteral("Internal Plane %1").arg(LayerNumber());
    return PartitionName(Partition());
}

TV7_Layer TV7_Layer::FromString(const QString& S) {
    return FromString(S, LayerPartitionName, StandardClassName);
}

// Tries numbered names, then partition names, then class names, and the first match wins. "mid
// layer 3" gives ID 4. An unknown name gives eNoLayer, the same result as "No Layer".
TV7_Layer TV7_Layer::FromString(const QString& S, const TPartitionNamer& PartitionName,
                                const TClassNamer& ClassName) {
    const QString upper = S.toUpper();
    struct TNumbered {
        const char* Prefix;
        TV7_Layer (*Make)(uint64_t);
    };
    static const TNumbered numbered[] = {{"MECHANICAL LAYER ", &MechanicalLayer},
                                         {"MID LAYER ", &MidLayer},
                                         {"INTERNAL PLANE ", &InternalPlaneLayer}};
    for (const TNumbered& n : numbered) {
        const QString prefix = QString::fromLatin1(n.Prefix);
        int64_t k = 0;
        // A prefix without a whole number after it is no error, and the search goes on below. A
        // number out of range does raise: "Internal Plane 0" ends in ELayerException, not in
        // eNoLayer.
        if (upper.startsWith(prefix) && upper.size() > prefix.size() &&
            ReadWholeInteger(upper.mid(prefix.size()), k))
            return n.Make(static_cast<uint64_t>(k));
    }
    for (int p = 0; p < cLayerPartitionCount; ++p) {
        // FromPartition() gives a class for these three, so a bare "Mid Layer " must not match
        // here.
        if (p == eMidLayers || p == eInternalPlaneLayers || p == eMechanicalLayers) continue;
        if (StringsEqual(S, PartitionName(static_cast<TLayerPartition>(p)))) return FromPartition(p);
    }
    if (ClassName) {
        for (TV7_Layer c : {LayerClass_Mid, LayerClass_All, LayerClass_Signal, LayerClass_InternalPlane,
                            LayerClass_Electrical, LayerClass_Mechanical})
            if (StringsEqual(S, ClassName(c))) return c;
    }
    return eNoLayer;
}

QString Layer2String(TV6_Layer L) {
    return TV7_Layer::LayerOrdinalToLayerId(L).ToString();
}

// An unknown name gives eV6_NoLayer, because eNoLayer passes the check in Implicit(). A known name
// with no older ordinal, such as "Mid Layer 31" or "Signal Layers", is an assertion failure.
TV6_Layer String2Layer(const QString& S) {
    return TV7_Layer::FromString(S).Implicit();
}

TV6_PlotLayer LayerTypeToPlot(int L) {
    // The % operator keeps the sign of L, so the second step brings the result into 0..127: -1
    // gives 127, and 129 gives 1.
    const int v = ((L % 128) + 128) % 128;
    if (v >= 1 && v <= 54) return static_cast<TV6_PlotLayer>(v);
    if (v == 55) return eV6_DrillGuide_SpecialPlot;
    if (v == 56) return eV6_KeepOutLayerPlot;
    // Plot values 55..73 are taken by the drill guides and keep-out, so mechanical 57..72 move up
    // to 74..89. PlotTypeToLayer() takes the 17 off again.
    if (v >= 57 && v <= 72) return static_cast<TV6_PlotLayer>(v + 17);
    if (v == 73) return eV6_DrillDrawing_SpecialPlot;
    return eV6_NullPlot;
}

TV6_Layer PlotTypeToLayer(int P) {
    const int v = ((P % 128) + 128) % 128;
    if (v <= 54) return static_cast<TV6_Layer>(v);
    // Many plot values share one layer: 55..72 give the drill guide and 90..107 the drill drawing,
    // so going back through LayerTypeToPlot() need not restore the plot value. Each test relies on
    // the ones above it for its lower bound.
    if (v <= 72) return eV6_DrillGuide;
    if (v == 73) return eV6_KeepOutLayer;
    if (v <= 89) return static_cast<TV6_Layer>(v - 17);
    if (v <= 107) return eV6_DrillDrawing;
    return eV6_NoLayer;
}
