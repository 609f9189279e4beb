// What the workspace's processes share: the request a state procedure reads (context view,
// parameter text, object kind, target document and project), parameter readers, the
// forwarding of output-job and database-link requests, and the adapter from a state
// procedure that fills a TProcessState to the launcher's five outputs.
#pragma once

#include <QString>

#include "atlasdesk/services/WorkspaceServices.h"
#include "rtl/plugin/server/RT_ServerImplementation.h"

namespace atlasdesk {

class TProject;
class TSourceDocument;
class TWorkspace;

// One request: what every process resolves before it acts.
struct TProcessRequest {
    TProcessRequest(const InterfacePtr<IServerDocumentView>& AContext, const QString& AParameters);
    InterfacePtr<IServerDocumentView> Context;
    QString Parameters;
    QString Kind; // the object kind, "Document" when absent or unknown
    TWorkspace* Workspace = nullptr;
    TSourceDocument* Document = nullptr; // the target document
    TProject* Project = nullptr;         // the target project

    bool KindIs(const char* Name) const;
    bool KindIsOneOf(std::initializer_list<const char*> Names) const;
    // The value of a parameter; empty when absent.
    QString Value(const char* Name) const;
    bool Has(const char* Name) const;
    // On when the value is "True" in any case.
    bool Flag(const char* Name) const;
    // The target document when it is one of the target project's; nil when it belongs to
    // another project (the menu of a project row that is not the focused one).
    TSourceDocument* ProjectDocument() const;
    // The context view's document, nil without a view.
    InterfacePtr<IServerDocument> ContextDocument() const;
};

bool SameText(const QString& A, const char* B);
bool IsOutputKind(const QString& Kind);
// A design's command (compare, reports, exports) on a script project, which holds no design:
// hidden there, and true so that the state goes no further.
bool HiddenOnScriptProject(const TProcessRequest& R, TProcessState& S);

// The process entries of the output job or database link that the context view shows.
IDocumentProcesses* OutputJobOfContext(const TProcessRequest& Request);
IDocumentProcesses* DatabaseLinkOfContext(const TProcessRequest& Request);

// A state procedure over the request and the state; the launcher's defaults come in.
using TStateProc = void (*)(const TProcessRequest& Request, TProcessState& State);
TCommandStateProc StateProcOf(TStateProc Proc);
// The state a procedure answers for a request, as the launcher would set it.
TProcessState RunStateProc(TStateProc Proc, const InterfacePtr<IServerDocumentView>& Context,
                           const QString& Parameters);

// The menu image file of a document kind: its window kind's icon name, else the kind,
// followed by ".BMP".
QString GetDocumentKindImageFile(const QString& Kind);

} // namespace atlasdesk
