// VBScript units from outside translated, compiled and run by the engine: any text ends as
// a compile error, a run-time error or a finished run, within a budget of statements (a
// script that loops is stopped as the debugger stops it). Runs happen in the scratch
// folder, and units that create objects of the host's classes are left out.
#include <QDir>

#include "fuzz/FuzzSupport.h"
#include "fuzz/ScriptBudget.h"
#include "rtl/script/active/AxScriptRunner.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    QDir::setCurrent(fuzz::ScratchFolder());
    RegisterActiveScripting();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const QString source = fuzz::Text(Data, Size);
    if (source.contains(QLatin1String("createobject"), Qt::CaseInsensitive)) return 0;
    fuzz::RunVbScript(source, QStringLiteral("fuzz.vbs"));
    return 0;
}
