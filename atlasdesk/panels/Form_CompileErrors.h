// The Compile Errors panel: one page per project, each with its violations in one tree.
#pragma once

#include "atlasdesk/panels/Frame_ProjectTrees.h"

namespace atlasdesk {

class TWorkspace;

inline const QString cCompileErrorsViewName = QStringLiteral("Compile Errors");

class TCompileErrorsForm : public TProjectTreeListForm<TViolationFrame> {
public:
    explicit TCompileErrorsForm(QWidget* Owner = nullptr);
};

// The panel of the workspace, made and put in its slot on the first call.
TCompileErrorsForm* CompileErrorsPanel(TWorkspace& Workspace);

} // namespace atlasdesk
