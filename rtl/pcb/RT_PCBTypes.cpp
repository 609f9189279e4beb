/*
 * Turns an ordinal into its fixed display name and answers an empty text for a number outside the
 * table.
 */
#include "rtl/pcb/RT_PCBTypes.h"

#include <array>

namespace {

// One entry per TV6_Layer member, in member order.
QString LayerName(int ordinal) {
    if (ordinal == 0) return QStringLiteral("NoLayer");
    if (ordinal == 1) return QStringLiteral("TopLayer");
    // Each numbered family subtracts the ordinal just before its first member: 2 gives MidLayer1,
    // 39 gives InternalPlane1 and 57 gives Mechanical1. The tests run upwards, so each relies on
    // the lower ordinals having returned already.
    if (ordinal <= 31) return QStringLiteral("MidLayer%1").arg(ordinal - 1);
    static const std::array<const char*, 7> afterMid = {
        "BottomLayer", "TopOverlay", "BottomOverlay", "TopPaste", "BottomPaste", "TopSolder", "BottomSolder"};
    if (ordinal <= 38) return QString::fromLatin1(afterMid[static_cast<size_t>(ordinal - 32)]);
    if (ordinal <= 54) return QStringLiteral("InternalPlane%1").arg(ordinal - 38);
    if (ordinal == 55) return QStringLiteral("DrillGuide");
    if (ordinal == 56) return QStringLiteral("KeepOutLayer");
    if (ordinal <= 72) return QStringLiteral("Mechanical%1").arg(ordinal - 56);
    static const std::array<const char*, 10> last = {
        "DrillDrawing",   "MultiLayer", "ConnectLayer", "BackGroundLayer", "DRCErrorLayer",
        "HighlightLayer", "GridColor1", "GridColor10",  "PadHoleLayer",    "ViaHoleLayer"};
    // Ordinal 73 gives DrillDrawing and 82 gives ViaHoleLayer; the index is valid only within the
    // bound checked in cLayerStrings.
    return QString::fromLatin1(last[static_cast<size_t>(ordinal - 73)]);
}

// Must follow the tables in LayerName: 73 plus the ten names of the last one, less one.
constexpr int cLastV6Layer = 82;

} // namespace

QString cLayerStrings(int Ordinal) {
    if (Ordinal < 0 || Ordinal > cLastV6Layer) return QString();
    return LayerName(Ordinal);
}

QString kDielectricTypeStrings(int Ordinal) {
    static const std::array<const char*, 4> names = {"No dielectric", "Core", "Prepreg", "Surface Material"};
    if (Ordinal < 0 || Ordinal >= static_cast<int>(names.size())) return QString();
    return QString::fromLatin1(names[static_cast<size_t>(Ordinal)]);
}
