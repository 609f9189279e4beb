// Encoded VBScript and JScript (".vbe", ".jse") from outside: any text decodes, or is refused
// with one EEncodedScriptError at a place inside it; a text without a block stands as it is.
#include "fuzz/FuzzSupport.h"
#include "rtl/script/active/EncodedScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const QString text = fuzz::Text(Data, Size);
    try {
        const QString plain = DecodeEncodedScript(text);
        if (!IsEncodedScript(text)) fuzz::Check(plain == text);
    } catch (const EEncodedScriptError& e) {
        fuzz::Check(IsEncodedScript(text) && e.Offset >= 0 && e.Offset <= text.size());
    }
    return 0;
}
