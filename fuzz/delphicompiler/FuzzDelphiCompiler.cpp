// DelphiScript source from outside through the compiler, as a unit to run and as
// declarations only: any text compiles to a validated image or fails with ECompileError at
// a line of the text, and compiled code saves and loads back the same.
// Include directives are left out: they read files named by the text, which a fuzzer
// must not (the tokenizer target covers the include parser).
#include "fuzz/FuzzSupport.h"
#include "rtl/script/delphi/DCCompiler.h"
#include "rtl/script/delphi/DCSavedCode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const QString source = fuzz::Text(Data, Size);
    if (source.contains(QStringLiteral("$i"), Qt::CaseInsensitive)) return 0;
    const qsizetype lines = source.count(u'\n') + source.count(u'\r') + 1;
    try {
        THalCompiler compiler(source, QStringLiteral("fuzz.pas"));
        compiler.Compile();
        const TSavedCode saved = TSavedCode::Load(compiler.SavedCode().Save());
        fuzz::Check(saved.Image.Code == compiler.Image().Code);
    } catch (const ECompileError& e) {
        fuzz::Check(e.Line() >= 0 && e.Line() <= lines);
    }
    TCompileHost host;
    host.DeclarationsOnly = true;
    THalCompiler declarations(source, QStringLiteral("fuzz.pas"), host);
    try {
        declarations.Compile();
    } catch (const ECompileError& e) {
        fuzz::Check(e.Line() >= 0 && e.Line() <= lines);
    }
    return 0;
}
