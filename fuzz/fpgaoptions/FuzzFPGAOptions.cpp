// Default-option files of the vendor tools, read into an option set that already holds
// options: a file that does not parse leaves the set as it was; one that does gives lines
// for any device without failing in another way.
#include "fuzz/FuzzSupport.h"
#include "platform/StringList.h"
#include "rtl/korvo/Rt_FPGAOptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    TFPGAOptions options;
    options.AddString(QStringLiteral("s"), QStringLiteral("before"), QStringLiteral("b"),
                      QStringLiteral("1"));
    options.CommandFileName = QStringLiteral("kept.cmd");
    try {
        options.LoadFromXml(fuzz::Bytes(Data, Size), QStringLiteral("fuzz.xml"));
    } catch (const EFPGAOptionError&) {
        fuzz::Check(options.Count() == 1 && options.Items(0)->Id == QStringLiteral("before"));
        fuzz::Check(options.CommandFileName == QStringLiteral("kept.cmd"));
        return 0;
    }
    for (int32_t i = 0; i < options.Count() && i < 200; ++i) {
        TFPGAOption_Abstract* option = options.Items(i);
        (void)option->IsValidValue(option->Value);
        (void)option->GetScriptText();
        (void)option->GetCommandText();
        (void)option->Clone();
        option->FromProject = i % 2 == 1;
    }
    (void)options.GetParameterString();
    TStringList lines;
    try {
        options.BuildCommandLines(lines, QStringLiteral("XC3S400"));
        options.BuildScriptLines(lines, QStringLiteral("XC3S400"));
    } catch (const EFPGAOptionError&) {
        // A value the file gives that is not valid for its kind.
    }
    return 0;
}
