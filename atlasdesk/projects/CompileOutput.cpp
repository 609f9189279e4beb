/*
 * Sends a compile's text to the workspace's output panel line by line, looking the workspace up
 * anew for each line, so one that goes away midway merely ends the output.
 */
#include "atlasdesk/projects/CompileOutput.h"

#include <QDebug>

#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/workspace/RT_Workspace.h"

namespace atlasdesk {

namespace {

const QString cFrameLine(78, u'-');

} // namespace

void AddCompileOutputLine(const QString& Text) {
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    if (!workspace) return;
    QByteArray line = Text.toUtf8();
    workspace->DM_AddOutputLine(line.data(), false);
}

// If a write here throws, the object was never constructed, so its destructor does not run and no
// closing line follows.
TCompileOutputFrame::TCompileOutputFrame(const QString& Title) {
    if (const InterfacePtr<IWorkspace> workspace = GetWorkspace()) workspace->DM_ClearOutputLines();
    AddCompileOutputLine(cFrameLine);
    AddCompileOutputLine(Title);
    AddCompileOutputLine(cFrameLine);
}

TCompileOutputFrame::~TCompileOutputFrame() {
    try {
        AddCompileOutputLine(cFrameLine);
    } catch (const std::exception& e) {
        qWarning().noquote() << QStringLiteral("Closing the compile's output failed:") << e.what();
    }
}

} // namespace atlasdesk
