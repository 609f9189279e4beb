// Unit forms from outside, text or binary: any bytes are read into a form or refused with
// EFilerError, and a form read writes a binary form that reads back to the same bytes (every
// name and value survives the binary form).
#include "fuzz/FuzzSupport.h"
#include "rtl/script/DCCompFiler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const QByteArray bytes = fuzz::Bytes(Data, Size);
    TCompFiler filer;
    TFormObject form;
    try {
        form = filer.Parse(bytes);
    } catch (const EFilerError&) {
        return 0;
    }
    const QByteArray binary = TCompFiler::WriteBinary(form);
    const TFormObject again = filer.ParseBinary(binary);
    fuzz::Check(TCompFiler::WriteBinary(again) == binary);
    return 0;
}
