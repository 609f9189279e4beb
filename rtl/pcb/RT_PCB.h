// The PCB editor's flat functions, found in its module when that module is already loaded
// (System/Trackwell.so beside the program, else System/PCB.so; it is never loaded or freed
// from here), one wrapper per function that answers the function's default while the
// module or the export is absent, and the conversions between layer ids and legacy ordinals and between the
// editor's units and mils or millimetres.
//
// While the module is absent every wrapper call binds afresh, so the functions become
// available as soon as the editor is loaded; once found, only BindPcbEditorApi refreshes
// the table (the workspace module's load, each PCB read, each output generator).
#pragma once

#include <cstdint>
#include <vector>

#include <QString>

#include "platform/Modules.h"
#include "rtl/pcb/RT_PCBApiProcs.h"

// The editor module's file name in the program's System/ folder, and that of the
// installation's KiCad board editor ("PCB"), bound when the first is not loaded.
inline constexpr const char* cPcbEditorModuleName = "Trackwell.so";
inline constexpr const char* cPcbBoardEditorModuleName = "PCB.so";

// Zero while the editor's module is not found.
HMODULE PcbEditorModule();
void BindPcbEditorApi();
void EnsurePcbEditorApi();

namespace rt_pcb_detail {
struct TPcbApiTable {
#define PCBAPI_TABLE_SLOT(Name, Result, Arguments, Default, Kind) T##Name* Name = nullptr;
    PCB_API_FUNCTIONS(PCBAPI_TABLE_SLOT)
#undef PCBAPI_TABLE_SLOT
};
TPcbApiTable& PcbApiTable();
} // namespace rt_pcb_detail

// One wrapper per function, named as it: binds when needed, then calls, or answers the
// default. The arguments are checked against the function's own type at the call. The
// wrappers that convert or copy are declared below.
#define PCBAPI_WRAPPER_PLAIN(Name, Result, Default)                                                          \
    template <class... A> inline Result Name(A&&... Args) {                                                  \
        EnsurePcbEditorApi();                                                                                \
        if (auto* f = rt_pcb_detail::PcbApiTable().Name) return f(static_cast<A&&>(Args)...);                \
        return Result(Default);                                                                              \
    }
#define PCBAPI_WRAPPER_OWN(Name, Result, Default)
#define PCBAPI_WRAPPER(Name, Result, Arguments, Default, Kind) PCBAPI_WRAPPER_##Kind(Name, Result, Default)
PCB_API_FUNCTIONS(PCBAPI_WRAPPER)
#undef PCBAPI_WRAPPER
#undef PCBAPI_WRAPPER_OWN
#undef PCBAPI_WRAPPER_PLAIN

// The whole board's record; the caller's layer is a legacy ordinal, converted around the
// call (and back whatever the result).
int32_t PcbApi_QueryBoard(uint8_t Mode, TPcbHandle Board, int32_t* Int1, uint8_t* FileName, uint8_t* Byte1,
                          int32_t* XOrigin, int32_t* YOrigin, int32_t* Int2, int32_t* Int3, uint8_t* Byte2,
                          uint8_t* LayerOrdinal, int32_t* Int4);
int32_t PcbApi_QueryRuleConfinementConstraint(uint8_t Mode, TPcbHandle Rule, uint8_t* Style, int32_t* Left,
                                              int32_t* Bottom, int32_t* Right, int32_t* Top,
                                              uint8_t* LayerOrdinal);
// The board of an open file by its full path (at most 255 characters passed); 0 when the
// editor does not hold it open.
TPcbHandle PcbApi_GetBoardHandleFromFullFileName(const QString& FileName);
// Why the editor could not read the footprint library of the path; empty when it read, was
// never asked, or the editor is unbound.
QString PcbApi_GetLibraryReadError(const QString& FileName);
// At most 254 characters of the displayed form of a text; empty when unbound.
void PcbApi_GetDesignatorDisplayString(TPcbHandle Handle, QString& Text);
// Leave Bits as they are when unbound.
void PcbApi_GetObjectBitField2(uint8_t Mode, TPcbHandle Handle, uint8_t* Bits);
void PcbApi_GetObjectBitField3(uint8_t Mode, TPcbHandle Handle, uint8_t* Bits);
// Uses whatever pointer is bound, without binding first.
int32_t PcbApi_QueryDefaultPCB3DModel(uint8_t Mode, TPcbHandle Handle, uint8_t* Model);
// An iterator over one kind of object on the layer of a legacy ordinal.
TPcbHandle CreateIteratorOnLayer(TPcbHandle Handle, uint8_t ObjectId, uint8_t Method, uint8_t LayerOrdinal);
// The handles of every object of one kind in a board, library or component, in the
// editor's order; none when the editor gives no iterator.
std::vector<TPcbHandle> ObjectsOfKind(TPcbHandle Container, uint8_t ObjectId);

// Length-prefixed texts: at most 255 characters (in UTF-8) of S into a buffer of Size
// bytes, and back.
void StringToPcbText(const QString& S, uint8_t* Buffer, int Size);
QString PcbTextToString(const uint8_t* Buffer, int Size);
template <int N> void SetPcbText(TPcbString<N>& T, const QString& S) {
    StringToPcbText(S, T.Bytes, N);
}
template <int N> QString GetPcbText(const TPcbString<N>& T) {
    return PcbTextToString(T.Bytes, N);
}

// The legacy ordinal of a layer id: mid layers beyond 31, planes beyond 16 and mechanical
// layers beyond 16 fold onto the last ordinal of their kind; a layer id of the pad masters
// or the DRC details is the assertion failure of unit RT_PCB.
uint8_t LayerIdToLayerOrdinal(uint32_t LayerId);
uint32_t LayerOrdinalToLayerId(uint8_t Ordinal);

// Degrees to radians, and the larger of two integers.
long double DegreesToRadians(double Degrees);
int32_t LargerOf(int32_t A, int32_t B);
// Mils to internal units without rounding.
double MilsToCoordF(double Mils);
