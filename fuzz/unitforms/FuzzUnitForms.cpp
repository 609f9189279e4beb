// A script unit's form file from outside, loaded as a script project loads it: the form's
// controls are made and their properties set, or one EFilerError names what cannot be; the
// form made is the form file's class, and once it and its scripter are gone no run-time
// class of it is left.
#include <QPointer>

#include "fuzz/FuzzApplication.h"
#include "fuzz/FuzzSupport.h"
#include "rtl/script/DCCompFiler.h"
#include "rtl/script/DCScripter.h"
#include "rtl/script/DCScriptUnitForms.h"
#include "rtl/scriptforms/XPScriptComponents.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::MakeApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    static const bool registered = [] {
        RegisterXPScriptComponents();
        RegisterScriptUnitClasses();
        return true;
    }();
    (void)registered;
    const QByteArray bytes = fuzz::Bytes(Data, Size);
    const int32_t classesBefore = LiveScriptUnitClassCount();
    {
        TDCScripter scripter;
        QPointer<QObject> module;
        try {
            module = scripter.LoadModuleFromStream(QStringLiteral("Fuzz.dfm"), bytes);
        } catch (const EFilerError& e) {
            fuzz::Check(e.Message().contains(QStringLiteral("Fuzz.dfm")));
        }
        if (module) {
            TCompFiler filer;
            const QString named = filer.Parse(bytes).ClassName;
            const TComponentAdapter* adapter = ScriptableOf(module.data());
            fuzz::Check(adapter != nullptr);
            // Class names are kept in 8 bits: an ASCII name is the file's as written.
            bool ascii = true;
            for (const QChar c : named)
                ascii = ascii && c.unicode() < 128;
            if (ascii)
                fuzz::Check(adapter->ScriptClass()->ClassName().compare(named, Qt::CaseInsensitive) == 0);
            delete module.data();
        }
    }
    fuzz::Check(LiveScriptUnitClassCount() == classesBefore);
    return 0;
}
