// What the output-job machinery and the output generators exchange: dialog results,
// notification kinds, the call-backs of Initialize and SetCancelCallbacks and the fixed
// records that travel through GeneratePages unchanged.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/Interfaces.h"
#include "platform/WinTypes.h"

// A 16-bit Boolean: 0 is false, any other value true; answered as 0 or -1.
using WordBool = int16_t;

enum TDialogResult : int { eDialogResultOK, eDialogResultCancel, eDialogResultBack };

enum TOutputNotificationKind : int {
    eNotifyStartedGeneratingOutput,
    eNotifyFinishedGeneratingOutput,
    eNotifyStartedGeneratingFile,
    eNotifyFinishedGeneratingFile,
    eNotifyStartedPrintingDocument,
    eNotifyFinishedPrintingDocument
};

// Call-backs of the caller; a failing status raises inside the generator.
using TOutputNotifyProc = HRESULT (*)(int32_t UserData, TOutputNotificationKind Kind, const char* Data);
using TAllowCancelProc = HRESULT (*)();
using TCheckCancelledProc = HRESULT (*)(bool* Cancelled);

class IOutputGenerator;
// The export "GetOutputGenerator" of a generator library: the generator in Result, with a
// reference for the caller.
using TGetOutputGeneratorProc = HRESULT (*)(IOutputGenerator** Result);

// Little-endian fixed records; the runtime reads the named fields and passes the rest on.
template <int N> struct TFixedRecord {
    uint8_t Bytes[N] = {};

    int32_t GetInt32(int Offset) const {
        int32_t v;
        std::memcpy(&v, Bytes + Offset, 4);
        return v;
    }
    void SetInt32(int Offset, int32_t Value) { std::memcpy(Bytes + Offset, &Value, 4); }
};

struct TPageOptionsRecord : TFixedRecord<62> {
    int32_t Width() const { return GetInt32(8); }
    int32_t Height() const { return GetInt32(12); }
    uint32_t ReferenceDC() const { return uint32_t(GetInt32(33)); }
    bool SetSize() const { return Bytes[53] != 0; }
};

struct TPrinterSetupRecord : TFixedRecord<335> {};

// The caller passes 42 bytes; the renderer keeps the first 41.
struct TDocumentSelectionRecord : TFixedRecord<42> {
    bool CurrentDocumentOnly() const { return Bytes[32] != 0; }
};

struct TPageLayoutEntry : TFixedRecord<48> {
    int32_t TilesX() const { return GetInt32(24); }
    int32_t TilesY() const { return GetInt32(28); }
};

constexpr int cMaxLayoutDocuments = 1000;

struct TPageLayoutRecord {
    int32_t PageSetCount = 0;
    int32_t DocumentCount = 0;
    TPageLayoutEntry Entries[cMaxLayoutDocuments];
};
static_assert(sizeof(TPageLayoutRecord) == 48008);
