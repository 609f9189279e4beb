// VBScript units from outside through the front end and the DelphiScript compiler: any text
// is translated or refused with EVbCompileError at a place of the text, and what is
// translated keeps its lines and compiles or fails with a compile error at one of them.
#include "fuzz/FuzzSupport.h"
#include "rtl/script/active/VbScriptCompiler.h"
#include "rtl/script/delphi/DCCompiler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const QString source = fuzz::Text(Data, Size);
    const qsizetype lines = source.count(u'\n') + source.count(u'\r') + 1;
    QString translated;
    try {
        translated = TranslateVbScript(source, [](const QString& Name) {
            return Name.compare(QLatin1String("Board"), Qt::CaseInsensitive) == 0;
        });
    } catch (const EVbCompileError& e) {
        fuzz::Check(e.Line >= 1 && e.Line <= lines && e.Column >= 1);
        return 0;
    }
    if (translated.contains(QStringLiteral("$i"), Qt::CaseInsensitive)) return 0;
    try {
        THalCompiler compiler(translated, QStringLiteral("fuzz.vbs"));
        compiler.Compile();
    } catch (const ECompileError& e) {
        fuzz::Check(e.Line() >= 0 && e.Line() <= translated.count(u'\n') + translated.count(u'\r') + 1);
    }
    return 0;
}
