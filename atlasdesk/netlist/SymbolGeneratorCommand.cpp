#include "atlasdesk/netlist/SymbolGeneratorCommand.h"

#include "atlasdesk/netlist/SymbolGenerator.h"
#include "rtl/binding/Rt_ProcessCall.h"
#include "rtl/idl/DocumentInterfaces.h"
#include "rtl/plugin/server/RT_ServerImplementation.h"
#include "rtl/schematic/Rt_Schematic.h"
#include "rtl/util/RT_Strings.h"
#include "rtl/workspace/RT_Workspace.h"

namespace atlasdesk {

namespace {

InterfacePtr<IServerDocument> OwnerOf(const InterfacePtr<IServerDocumentView>& Context) {
    return Context ? Context->GetOwnerDocument() : nullptr;
}

} // namespace

TGenerateSymbolState GetGenerateSymbolState(const InterfacePtr<IServerDocumentView>& Context,
                                            const QString& Parameters) {
    TGenerateSymbolState state;
    const InterfacePtr<IServerDocument> owner = OwnerOf(Context);
    if (!owner) return state;
    const QString kind = owner->GetKind();
    for (const char* allowed : {"SCH", "VHDL", "VERILOG", "EDIF"})
        if (StringsEqual(kind, QLatin1String(allowed))) state.Enabled = true;
    TParameterList parameters;
    parameters.SetState_FromString(Parameters);
    bool contextSensitive = false;
    parameters.GetState_ParameterAsBoolean(QStringLiteral("ContextSensitive"), contextSensitive);
    if (state.Enabled && contextSensitive) {
        const InterfacePtr<ISch_ServerInterface> server = sch::SchServer();
        const InterfacePtr<ISch_Document> current = server ? server->GetCurrentSchDocument() : nullptr;
        state.Enabled = current && current->CountContextMenuObjects(sch::TSchObjectSet{sch::eSheet}) > 0;
        state.Visible = state.Enabled;
    }
    return state;
}

void Process_GenerateSymbol(const InterfacePtr<IServerDocumentView>& Context, TProcessCall& Call) {
    const InterfacePtr<IServerDocument> owner = OwnerOf(Context);
    if (!owner || owner->GetFileName().isEmpty()) return;
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    if (!workspace) return;
    const InterfacePtr<IDocument> document = workspace->DM_GetDocumentFromPath(owner->GetFileName());
    QString text = Call.Parameters().GetState_ToString();
    GenerateSymbolFromDocument(document.Get(), text);
    // The worker adds one entry to the text; the call takes it over.
    QString library;
    if (GetState_ParameterFromString(text, QStringLiteral("LibraryPath"), library))
        Call.SetState_Parameter(QStringLiteral("LibraryPath"), library);
}

void State_GenerateSymbol(const InterfacePtr<IServerDocumentView>& Context, const TParameterList& Parameters,
                          LongBool& Enabled, LongBool&, LongBool& Visible, char*, char*) {
    const TGenerateSymbolState state = GetGenerateSymbolState(Context, Parameters.GetState_ToString());
    Enabled = state.Enabled ? -1 : 0;
    Visible = state.Visible ? -1 : 0;
}

} // namespace atlasdesk
