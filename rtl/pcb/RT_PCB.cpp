/*
 * Calls the PCB editor through a table of function pointers, looked up by name in a module that is
 * already loaded. BindPcbEditorApi finds the module and refills the whole table; a wrapper then
 * fetches its slot and falls back to a default when the slot is null. The module handle and the
 * table are shared by the whole process and must change together. The rest converts what crosses
 * that boundary: layer ids and legacy ordinals, length-prefixed texts, and mils.
 */
#include "rtl/pcb/RT_PCB.h"

#include <algorithm>
#include <cstring>

#include "platform/SettingsRoot.h"
#include "rtl/pcb/RT_PCBLayer.h"

namespace rt_pcb_detail {
TPcbApiTable& PcbApiTable() {
    static TPcbApiTable table;
    return table;
}
} // namespace rt_pcb_detail

namespace {

HMODULE gPcbEditorModule = nullptr;

template <class F> void BindPcbApiFunction(F*& Slot, const char* Name) {
    // Runs for a missing module too, so that binding again after the editor has gone clears the
    // old pointers instead of keeping them.
    Slot = gPcbEditorModule ? reinterpret_cast<F*>(GetProcAddress(gPcbEditorModule, Name)) : nullptr;
}

rt_pcb_detail::TPcbApiTable& Table() {
    return rt_pcb_detail::PcbApiTable();
}

} // namespace

HMODULE PcbEditorModule() {
    return gPcbEditorModule;
}

void BindPcbEditorApi() {
    // Only a module the editor's host has loaded counts: looked up, never loaded. The
    // installation's board editor stands in where the design environment's is absent.
    gPcbEditorModule = nullptr;
    for (const char* name : {cPcbEditorModuleName, cPcbBoardEditorModuleName})
        if (!gPcbEditorModule)
            gPcbEditorModule =
                GetModuleHandle(ProgramFolder() + QStringLiteral("/System/") + QLatin1String(name));
    auto& table = Table();
// Expands to one call per listed function, such as BindPcbApiFunction(table.PcbApi_QueryNet,
// "PcbApi_QueryNet"), so a slot and its export name cannot drift apart.
#define PCBAPI_BIND(Name, Result, Arguments, Default, Kind) BindPcbApiFunction(table.Name, #Name);
    PCB_API_FUNCTIONS(PCBAPI_BIND)
#undef PCBAPI_BIND
}

void EnsurePcbEditorApi() {
    if (!gPcbEditorModule) BindPcbEditorApi();
}

int32_t PcbApi_QueryBoard(uint8_t Mode, TPcbHandle Board, int32_t* Int1, uint8_t* FileName, uint8_t* Byte1,
                          int32_t* XOrigin, int32_t* YOrigin, int32_t* Int2, int32_t* Int3, uint8_t* Byte2,
                          uint8_t* LayerOrdinal, int32_t* Int4) {
    EnsurePcbEditorApi();
    auto* f = Table().PcbApi_QueryBoard;
    // Unbound answers 0, the same as success, and leaves the caller's values as they were.
    if (!f) return 0;
    // The ordinal is converted in every mode, reads included, so the caller must set it before the
    // call.
    uint32_t layer = LayerOrdinalToLayerId(*LayerOrdinal);
    const int32_t result =
        f(Mode, Board, Int1, FileName, Byte1, XOrigin, YOrigin, Int2, Int3, Byte2, &layer, Int4);
    *LayerOrdinal = LayerIdToLayerOrdinal(layer);
    return result;
}

int32_t PcbApi_QueryRuleConfinementConstraint(uint8_t Mode, TPcbHandle Rule, uint8_t* Style, int32_t* Left,
                                              int32_t* Bottom, int32_t* Right, int32_t* Top,
                                              uint8_t* LayerOrdinal) {
    EnsurePcbEditorApi();
    auto* f = Table().PcbApi_QueryRuleConfinementConstraint;
    if (!f) return 0;
    uint32_t layer = LayerOrdinalToLayerId(*LayerOrdinal);
    const int32_t result = f(Mode, Rule, Style, Left, Bottom, Right, Top, &layer);
    *LayerOrdinal = LayerIdToLayerOrdinal(layer);
    return result;
}

TPcbHandle PcbApi_GetBoardHandleFromFullFileName(const QString& FileName) {
    EnsurePcbEditorApi();
    auto* f = Table().PcbApi_GetBoardHandleFromFullFileName;
    if (!f) return 0;
    TPcbText256 name;
    SetPcbText(name, FileName);
    return f(name.Bytes);
}

QString PcbApi_GetLibraryReadError(const QString& FileName) {
    EnsurePcbEditorApi();
    auto* f = Table().PcbApi_GetLibraryReadError;
    if (!f) return QString();
    TPcbText256 name;
    SetPcbText(name, FileName);
    int32_t length = 0;
    // The first call passes no buffer and only learns the length; a nonzero answer means there is
    // no reason to report.
    if (f(name.Bytes, nullptr, 0, &length) != 0 || length <= 0) return QString();
    // One byte more than the text, for the terminating zero: a length of 40 gives a 41-byte
    // buffer.
    QByteArray text(length + 1, Qt::Uninitialized);
    if (f(name.Bytes, text.data(), int32_t(text.size()), &length) != 0) return QString();
    // The second call may report a different length, so it is held to what was allocated: with 41
    // bytes, 60 becomes 40.
    text.truncate(std::clamp<qsizetype>(length, 0, text.size() - 1));
    return QString::fromUtf8(text);
}

void PcbApi_GetDesignatorDisplayString(TPcbHandle Handle, QString& Text) {
    Text.clear();
    EnsurePcbEditorApi();
    auto* f = Table().PcbApi_GetDesignatorDisplayString;
    if (!f) return;
    TPcbText256 buffer;
    f(buffer.Bytes, Handle);
    // The cut counts UTF-16 units after decoding, so an ASCII text that fills all 255 bytes loses
    // its last character.
    Text = GetPcbText(buffer).left(254);
}

void PcbApi_GetObjectBitField2(uint8_t Mode, TPcbHandle Handle, uint8_t* Bits) {
    EnsurePcbEditorApi();
    if (auto* f = Table().PcbApi_GetObjectBitField2) f(Mode, Handle, Bits);
}

void PcbApi_GetObjectBitField3(uint8_t Mode, TPcbHandle Handle, uint8_t* Bits) {
    EnsurePcbEditorApi();
    if (auto* f = Table().PcbApi_GetObjectBitField3) f(Mode, Handle, Bits);
}

int32_t PcbApi_QueryDefaultPCB3DModel(uint8_t Mode, TPcbHandle Handle, uint8_t* Model) {
    if (auto* f = Table().PcbApi_QueryDefaultPCB3DModel) return f(Mode, Handle, Model);
    return 0;
}

TPcbHandle CreateIteratorOnLayer(TPcbHandle Handle, uint8_t ObjectId, uint8_t Method, uint8_t LayerOrdinal) {
    return PcbApi_CreateIterator(Handle, ObjectId, Method, LayerOrdinalToLayerId(LayerOrdinal));
}

std::vector<TPcbHandle> ObjectsOfKind(TPcbHandle Container, uint8_t ObjectId) {
    std::vector<TPcbHandle> handles;
    const TPcbHandle iterator = CreateIteratorOnLayer(Container, ObjectId, 0, 0);
    if (!iterator) return handles;
    // A zero handle ends the walk. The iterator belongs to this function and is destroyed after
    // the last step.
    for (TPcbHandle h = PcbApi_GetFirstObject(iterator); h; h = PcbApi_GetNextObject(iterator))
        handles.push_back(h);
    PcbApi_DestroyIterator(iterator);
    return handles;
}

void StringToPcbText(const QString& S, uint8_t* Buffer, int Size) {
    std::memset(Buffer, 0, size_t(Size));
    QByteArray bytes = S.toUtf8();
    // Size must be at least 1. One byte goes to the length, and a length byte cannot exceed 255: a
    // 21-byte buffer takes 20 bytes of text.
    const int room = std::min(Size - 1, 255);
    if (bytes.size() > room) {
        // Never end inside a character.
        int n = room;
        // Bytes of the form 10xxxxxx continue a UTF-8 character. With room for 20, 19 ASCII
        // letters and a two-byte letter: byte 20 is a continuation, so n drops to 19, the lead
        // byte, and the whole letter is left out.
        while (n > 0 && (uint8_t(bytes[n]) & 0xC0) == 0x80)
            --n;
        bytes.truncate(n);
    }
    Buffer[0] = uint8_t(bytes.size());
    std::memcpy(Buffer + 1, bytes.constData(), size_t(bytes.size()));
}

QString PcbTextToString(const uint8_t* Buffer, int Size) {
    // The length byte may claim more than the buffer holds: 200 in a 21-byte buffer is read as 20.
    const int n = std::min<int>(Buffer[0], Size - 1);
    return QString::fromUtf8(reinterpret_cast<const char*>(Buffer + 1), n);
}

uint8_t LayerIdToLayerOrdinal(uint32_t LayerId) {
    const TV7_Layer layer(LayerId);
    const uint32_t index = layer.LayerNumber();
    switch (layer.Partition()) {
    case eV7_NoLayer:
        return eV6_NoLayer;
    case eV7_TopLayer:
        return eV6_TopLayer;
    case eMidLayers:
        // An index of 0 also gives 31, like those above the range.
        return index >= 1 && index <= 31 ? uint8_t(index) : 31;
    case eV7_BottomLayer:
        return eV6_BottomLayer;
    case eInternalPlaneLayers:
        // Planes 1 to 16 become 39 to 54, and plane 17 gives 54 again.
        return index <= 16 ? uint8_t(index + 38) : 54;
    case eMechanicalLayers:
        // Mechanical layers 1 to 16 become 57 to 72, and layer 17 gives 72 again.
        return index <= 16 ? uint8_t(index + 56) : 72;
    case eV7_TopOverlay:
    case eV7_BottomOverlay:
    case eV7_TopPaste:
    case eV7_BottomPaste:
    case eV7_TopSolder:
    case eV7_BottomSolder:
        // eV7_TopOverlay gives 33 and the others follow by their distance from it, so these
        // partitions must keep the order and spacing of the legacy ordinals.
        return uint8_t(33 + (layer.Partition() - eV7_TopOverlay));
    case eV7_DrillGuide:
        return eV6_DrillGuide;
    case eV7_KeepOutLayer:
        return eV6_KeepOutLayer;
    case eV7_DrillDrawing:
    case eV7_MultiLayer:
    case eV7_ConnectLayer:
    case eV7_BackGroundLayer:
    case eV7_DRCErrorLayer:
    case eV7_HighlightLayer:
    case eV7_GridColor1:
    case eV7_GridColor10:
    case eV7_PadHoleLayer:
    case eV7_ViaHoleLayer:
        // The same scheme, starting from 73 for eV7_DrillDrawing; a partition inserted among these
        // would shift the ordinals after it.
        return uint8_t(73 + (layer.Partition() - eV7_DrillDrawing));
    default:
        break;
    }
    // This call must not return, since no value follows it. The id is shown as eight hex digits:
    // 0x1A reads 0000001a.
    RaisePCBAssertion(QStringLiteral("Layer %1 has no legacy ordinal").arg(LayerId, 8, 16, QChar(u'0')),
                      "RT_PCB", __LINE__);
}

uint32_t LayerOrdinalToLayerId(uint8_t Ordinal) {
    // Not an exact inverse: mechanical layers 16 and 20 both become ordinal 72, so a trip there
    // and back cannot restore both.
    return TV7_Layer::LayerOrdinalToLayerId(TV6_Layer(Ordinal)).ID;
}

long double DegreesToRadians(double Degrees) {
    return Degrees * 0.017453292519943295769L;
}

int32_t LargerOf(int32_t A, int32_t B) {
    return std::max(A, B);
}

double MilsToCoordF(double Mils) {
    // One mil is 10000 units; 0.00005 mil gives 0.5, and any rounding is left to the caller.
    return Mils * 10000.0;
}
