// The Differences panel: one page per project, each with the differences of its last
// comparison in one tree.
#pragma once

#include "atlasdesk/panels/Frame_ProjectTrees.h"

namespace atlasdesk {

class TWorkspace;

inline const QString cDifferencesViewName = QStringLiteral("Differences");

class TDifferencesListForm : public TProjectTreeListForm<TSingleTreeFrame> {
public:
    explicit TDifferencesListForm(QWidget* Owner = nullptr);
};

// The panel of the workspace, made and put in its slot on the first call.
TDifferencesListForm* DifferencesPanel(TWorkspace& Workspace);

} // namespace atlasdesk
