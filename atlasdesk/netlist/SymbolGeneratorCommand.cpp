/*
 * Runs the symbol generation command and works out whether its menu entry is enabled and visible.
 * Both paths first resolve the source document from the call's parameters and the context view, so
 * the state and the action refer to the same document. An empty path is the shared sign for "no
 * source" and ends either path early. The generation itself is left to GenerateSymbolFromDocument,
 * which passes its result back through the parameter text.
 */
#include "atlasdesk/netlist/SymbolGeneratorCommand.h"

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/netlist/SymbolGenerator.h"
#include "atlasdesk/workspace/Workspace.h"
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

// The document the symbol is made from, with its kind: the Projects panel's document for its
// menu ("ObjectKind=Document"), which needs no open view (an HDL file has no editor menu of its
// own), else the context view's.
struct TSourceOfSymbol {
    QString Path;
    QString Kind;
    bool FromProjectsPanel = false;
};

TSourceOfSymbol SourceOfSymbol(const InterfacePtr<IServerDocumentView>& Context, const QString& Parameters) {
    QString objectKind;
    if (GetState_ParameterFromString(Parameters, QStringLiteral("ObjectKind"), objectKind) &&
        StringsEqual(objectKind.trimmed(), QLatin1String("Document"))) {
        // Once the parameters name the panel, the context view is no longer consulted: without a
        // focused document the result is empty, even if a view is open.
        TWorkspace* workspace = GetCurrentWorkspace();
        TSourceDocument* document = workspace ? workspace->GetFocusedDocument() : nullptr;
        if (!document) return {};
        return {document->FullPath(), document->GetDocumentKind(), true};
    }
    const InterfacePtr<IServerDocument> owner = OwnerOf(Context);
    if (!owner) return {};
    // FromProjectsPanel keeps its default of false here, so the kind alone does not decide
    // visibility for a view's document.
    return {owner->GetFileName(), owner->GetKind()};
}

} // namespace

TGenerateSymbolState GetGenerateSymbolState(const InterfacePtr<IServerDocumentView>& Context,
                                            const QString& Parameters) {
    TGenerateSymbolState state;
    const TSourceOfSymbol source = SourceOfSymbol(Context, Parameters);
    if (source.Path.isEmpty()) return state;
    const QString& kind = source.Kind;
    for (const char* allowed : {"SCH", "VHDL", "VERILOG", "EDIF"})
        if (StringsEqual(kind, QLatin1String(allowed))) state.Enabled = true;
    // The Projects panel's menu offers it only on the documents it can make a symbol of.
    if (source.FromProjectsPanel) state.Visible = state.Enabled;
    TParameterList parameters;
    parameters.SetState_FromString(Parameters);
    bool contextSensitive = false;
    parameters.GetState_ParameterAsBoolean(QStringLiteral("ContextSensitive"), contextSensitive);
    // This test can only narrow the result: a kind outside the list stays disabled. For an "SCH"
    // source with no schematic server, no current document or a count of 0 sheet objects, the
    // entry is both disabled and hidden, which replaces the visibility set above.
    if (state.Enabled && contextSensitive) {
        const InterfacePtr<ISch_ServerInterface> server = sch::SchServer();
        const InterfacePtr<ISch_Document> current = server ? server->GetCurrentSchDocument() : nullptr;
        state.Enabled = current && current->CountContextMenuObjects(sch::TSchObjectSet{sch::eSheet}) > 0;
        state.Visible = state.Enabled;
    }
    return state;
}

void Process_GenerateSymbol(const InterfacePtr<IServerDocumentView>& Context, TProcessCall& Call) {
    // The worker changes this local text, not the call's own parameters, so the result has to be
    // copied back below.
    QString text = Call.Parameters().GetState_ToString();
    const TSourceOfSymbol source = SourceOfSymbol(Context, text);
    if (source.Path.isEmpty()) return;
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    if (!workspace) return;
    const InterfacePtr<IDocument> document = workspace->DM_GetDocumentFromPath(source.Path);
    GenerateSymbolFromDocument(document.Get(), text);
    // The worker adds one entry to the text; the call takes it over.
    QString library;
    // Without a "LibraryPath" entry in the text the call's parameters stay as they were.
    if (GetState_ParameterFromString(text, QStringLiteral("LibraryPath"), library))
        Call.SetState_Parameter(QStringLiteral("LibraryPath"), library);
}

void State_GenerateSymbol(const InterfacePtr<IServerDocumentView>& Context, const TParameterList& Parameters,
                          LongBool& Enabled, LongBool&, LongBool& Visible, char*, char*) {
    const TGenerateSymbolState state = GetGenerateSymbolState(Context, Parameters.GetState_ToString());
    // LongBool's true is -1, with all bits set, so the bool is converted explicitly instead of
    // being stored as 1.
    Enabled = state.Enabled ? -1 : 0;
    Visible = state.Visible ? -1 : 0;
}

} // namespace atlasdesk
