/*
 * Keeps the installed workspace in one file-level pointer, and passes message lines to the message
 * list or, failing that, to the log.
 */
#include "atlasdesk/projects/ProjectWorkspace.h"

#include "atlasdesk/model/DocumentKinds.h"

#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/workspace/RT_Workspace.h"

namespace atlasdesk {

namespace {
IProjectWorkspace* gWorkspace = nullptr;
}

// Nothing is freed here; the caller can put the returned workspace back later.
IProjectWorkspace* SetProjectWorkspace(IProjectWorkspace* Workspace) {
    IProjectWorkspace* previous = gWorkspace;
    gWorkspace = Workspace;
    return previous;
}

IProjectWorkspace* ProjectWorkspace() {
    return gWorkspace;
}

void AddWorkspaceMessage(const QString& Class, const QString& Text, const QString& Source,
                         const QString& Document, const QString& Process, const QString& Parameters,
                         int32_t Image) {
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    // Either step may yield null; both cases end in the log, which keeps only class and text.
    const InterfacePtr<IMessagesManager> messages = workspace ? workspace->DM_MessagesManager() : nullptr;
    if (messages)
        messages->AddMessage(Class, Text, Source, Document, Process, Parameters, Image, false);
    else
        qWarning("%s %s", qPrintable(Class), qPrintable(Text));
}

} // namespace atlasdesk
