// Workspace files from outside: any bytes load into a workspace without a host, with errors
// in boxes; the options it keeps are no more than the file's lines, and what loaded saves
// and loads again to the same options.
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/workspace/Workspace.h"
#include "fuzz/FuzzSupport.h"
#include "rtl/binding/Rt_Dialogs.h"

namespace {

QStringList Parameters(const atlasdesk::TWorkspace& Workspace) {
    QStringList all;
    for (const auto& parameter : Workspace.GenericParameters)
        all << parameter->Section + u'/' + parameter->Name + u'=' + parameter->Value;
    return all;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    using namespace atlasdesk;
    static const TDialogHook answered = SetDialogHook([](TDialogRequest&) { return int32_t(mrOk); });
    const QByteArray bytes = fuzz::Bytes(Data, Size);
    const QString path = fuzz::WriteScratchFile(QStringLiteral("Fuzz.DsnWrk"), bytes);
    TWorkspace workspace(nullptr);
    SetCurrentWorkspace(&workspace);
    struct TForget {
        ~TForget() { SetCurrentWorkspace(nullptr); }
    } forget;
    if (!workspace.LoadFromFile(path)) return 0;
    const QStringList loaded = Parameters(workspace);
    fuzz::Check(loaded.size() <= bytes.count('\n') + bytes.count('\r') + 1);

    const QString copy = fuzz::ScratchFolder() + QStringLiteral("/Again.DsnWrk");
    workspace.SaveToFile(copy);
    TWorkspace again(nullptr);
    SetCurrentWorkspace(&again);
    fuzz::Check(again.LoadFromFile(copy));
    fuzz::Check(Parameters(again) == loaded);
    return 0;
}
