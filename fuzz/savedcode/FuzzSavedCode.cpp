// Saved DelphiScript code from outside (what RunDelphiScript --load and the scripter read):
// any bytes are refused with EImageError or load into a program that is built but never
// run (a loaded unit may loop for ever); what loads lists, saves and loads again the same.
#include <QBuffer>

#include "fuzz/FuzzSupport.h"
#include "rtl/script/delphi/DCDelphiRunner.h"
#include "rtl/script/delphi/DCListing.h"
#include "rtl/script/delphi/DCSavedCode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const QByteArray bytes = fuzz::Bytes(Data, Size);
    TSavedCode code;
    try {
        code = TSavedCode::Load(bytes);
    } catch (const EImageError&) {
        return 0;
    }
    (void)ImageListing(code.Image);
    const TSavedCode again = TSavedCode::Load(code.Save());
    fuzz::Check(again.Instructions == code.Instructions && again.Idents == code.Idents &&
                again.Image.Code == code.Image.Code && again.Image.GlobalCount == code.Image.GlobalCount);
    // The runner's own path: the compiler tables from the saved code, then the program.
    TDelphiRunner runner(nullptr, QStringLiteral("DelphiScript"));
    QBuffer stream;
    stream.setData(bytes);
    stream.open(QIODevice::ReadOnly);
    runner.LoadCompiledCode(stream);
    return 0;
}
