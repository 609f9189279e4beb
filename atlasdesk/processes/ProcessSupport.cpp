/*
 * Turns a process's parameter text and context view into one request, and lets state procedures
 * written over that request answer a launcher that wants three LongBools and two text buffers.
 * Building a request takes the object kind from the text, then the focused document and current
 * project from the current workspace; without a workspace the three pointers stay null.
 * StateProcOf and RunStateProc both build a request and hand it to the procedure, the first
 * starting from the launcher's flags, the second from a default state.
 */
#include "atlasdesk/processes/ProcessSupport.h"

#include <cstring>

#include "atlasdesk/documents/DocumentRoutines.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/DocumentKinds.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/workspace/Workspace.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/plugin/server/RT_CommandState.h"
#include "rtl/util/Rt_Param.h"

namespace atlasdesk {

namespace {

// The host's menus hand state procedures caption and image buffers of this size.
constexpr int cStateTextCapacity = 256;

// An empty text leaves the buffer as it came, so the menu keeps its own caption or image.
void CopyStateText(const QString& Text, char* Buffer) {
    if (!Buffer || Text.isEmpty()) return;
    QByteArray bytes = Text.toUtf8();
    // Cut before a character, never inside one.
    qsizetype size = qMin<qsizetype>(bytes.size(), cStateTextCapacity - 1);
    // bytes[size] is the first byte dropped; if it continues a character, that character began
    // earlier and goes too. With 300 bytes and a two-byte character at 254 and 255, size starts at
    // 255, finds a continuation byte and ends at 254.
    if (size < bytes.size())
        while (size > 0 && (uchar(bytes[size]) & 0xC0) == 0x80)
            --size;
    bytes.truncate(size);
    // The extra byte is the zero QByteArray keeps after its data, so at most 256 bytes are
    // written.
    std::memcpy(Buffer, bytes.constData(), size_t(bytes.size()) + 1);
}

} // namespace

bool SameText(const QString& A, const char* B) {
    return A.compare(QLatin1String(B), Qt::CaseInsensitive) == 0;
}

// A null project answers false and leaves the state alone, so callers still have to handle it.
bool HiddenOnScriptProject(const TProcessRequest& R, TProcessState& S) {
    if (!R.Project || R.Project->ObjectId != eIdProjectScript) return false;
    S.Visible = S.Enabled = false;
    return true;
}

bool IsOutputKind(const QString& Kind) {
    for (const char* name :
         {"Assembly", "Fabrication", "Report", "Netlist", "Documentation", "OtherOutput", "OutputSingle",
          "OutputBatch", "OutputSelected", "OutputDuplicate", "OutputMedium", "OutputPreferences"})
        if (SameText(Kind, name)) return true;
    return false;
}

TProcessRequest::TProcessRequest(const InterfacePtr<IServerDocumentView>& AContext,
                                 const QString& AParameters)
    : Context(AContext)
    , Parameters(AParameters)
    , Kind(ObjectKindName(GetObjectKindParameter(AParameters)))
    , Workspace(GetCurrentWorkspace()) {
    if (!Workspace) return;
    Document = Workspace->GetFocusedDocument();
    // A project tree is the tree of the Projects panel's selection; any other kind acts on
    // the current project.
    Project = Workspace->GetCurrentProject();
}

TSourceDocument* TProcessRequest::ProjectDocument() const {
    if (!Document || !Project) return nullptr;
    // Found by path, then compared by pointer: another project's document object at the same path
    // does not count.
    return Project->FindDocumentByPath(Document->FullPath()) == Document ? Document : nullptr;
}

bool TProcessRequest::KindIs(const char* Name) const {
    return SameText(Kind, Name);
}

bool TProcessRequest::KindIsOneOf(std::initializer_list<const char*> Names) const {
    for (const char* name : Names)
        if (KindIs(name)) return true;
    return false;
}

QString TProcessRequest::Value(const char* Name) const {
    QString value;
    GetState_ParameterFromString(Parameters, QLatin1String(Name), value);
    return value;
}

bool TProcessRequest::Has(const char* Name) const {
    QString value;
    return GetState_ParameterFromString(Parameters, QLatin1String(Name), value);
}

bool TProcessRequest::Flag(const char* Name) const {
    return SameText(Value(Name).trimmed(), "True");
}

InterfacePtr<IServerDocument> TProcessRequest::ContextDocument() const {
    // The host's named menus give no view: their processes act on the client's current one.
    InterfacePtr<IServerDocumentView> view = Context;
    if (!view)
        if (const InterfacePtr<IClient> client = Client()) view = client->GetCurrentView();
    return view ? view->GetOwnerDocument() : nullptr;
}

IDocumentProcesses* OutputJobOfContext(const TProcessRequest& Request) {
    IOutputService* service = OutputService();
    const InterfacePtr<IServerDocument> document = Request.ContextDocument();
    // The document owns its process entries (not counted): they outlive the reference.
    return service && document ? service->OutputJobProcesses(document).Get() : nullptr;
}

// Null without the import service or a document, so callers must test the answer.
IDocumentProcesses* DatabaseLinkOfContext(const TProcessRequest& Request) {
    IImportService* service = ImportService();
    const InterfacePtr<IServerDocument> document = Request.ContextDocument();
    return service && document ? service->DatabaseLinkProcesses(document).Get() : nullptr;
}

TCommandStateProc StateProcOf(TStateProc Proc) {
    return [Proc](const InterfacePtr<IServerDocumentView>& Context, const TParameterList& Parameters,
                  LongBool& Enabled, LongBool& Checked, LongBool& Visible, char* Caption, char* ImageFile) {
        TProcessState state;
        state.Enabled = Enabled != 0;
        state.Checked = Checked != 0;
        state.Visible = Visible != 0;
        Proc(TProcessRequest(Context, Parameters.GetState_ToString()), state);
        // True goes out as -1, while on the way in anything but zero counts as true.
        Enabled = state.Enabled ? -1 : 0;
        Checked = state.Checked ? -1 : 0;
        Visible = state.Visible ? -1 : 0;
        // The reason shares the caption's buffer and its 255-byte limit; it goes along only when
        // the entry is off.
        CopyStateText(CommandStateCaption(state.Caption, state.Enabled ? QString() : state.Reason), Caption);
        CopyStateText(state.ImageFile, ImageFile);
    };
}

TProcessState RunStateProc(TStateProc Proc, const InterfacePtr<IServerDocumentView>& Context,
                           const QString& Parameters) {
    TProcessState state;
    Proc(TProcessRequest(Context, Parameters), state);
    return state;
}

QString GetDocumentKindImageFile(const QString& Kind) {
    const InterfacePtr<IClient> client = Client();
    // Without a client or window kind the kind itself names the image: "SCH" gives "SCH.BMP".
    const InterfacePtr<IServerWindowKind> windowKind = client ? client->GetWindowKindByName(Kind) : nullptr;
    const QString icon = windowKind ? windowKind->GetIconName() : QString();
    return (icon.isEmpty() ? Kind : icon) + QStringLiteral(".BMP");
}

} // namespace atlasdesk
