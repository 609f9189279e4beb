// What a project asks of the workspace that holds it: the free-documents project, the open
// projects, the focused project and document, and the Projects panel's refreshes. The
// workspace implements it and installs itself; without one, a project stands alone (no
// take-over from free documents, no panel to refresh).
#pragma once

#include <QString>

// IProjectWorkspace.
#include "rtl/idl/AtlasdeskProjectInterfaces.h"

namespace atlasdesk {

// The installed workspace; nil when none. Returns the previous one. Not owned.
IProjectWorkspace* SetProjectWorkspace(IProjectWorkspace* Workspace);
IProjectWorkspace* ProjectWorkspace();

// A line of the workspace's message list (class, text, source, document, call-back process
// and parameters, image); without a message list it goes to the log.
void AddWorkspaceMessage(const QString& Class, const QString& Text, const QString& Source,
                         const QString& Document = QString(), const QString& Process = QString(),
                         const QString& Parameters = QString(), int32_t Image = 0);

} // namespace atlasdesk
