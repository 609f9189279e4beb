// The Navigator panel: one navigation frame per open project, the focused project's shown.
#pragma once

#include "atlasdesk/panels/ProjectPanels.h"

namespace atlasdesk {

class TNavigationFrame;
class TWorkspace;

inline const QString cNavigatorViewName = QStringLiteral("Navigator");

class TNavigatorForm : public TProjectListForm {
public:
    explicit TNavigatorForm(QWidget* Owner = nullptr);
    TNavigationFrame* Frame(int32_t Index) const;
    TNavigationFrame* LastFrame() const { return FLastFrame; }

    void ModelObjectNavigated(int32_t ProjectIndex, TAbstractObject* Object) override;
    // Shows the project's page, then tells every frame.
    void DocumentActivating(int32_t ProjectIndex, const QString& Path) override;

protected:
    void CreateProjectFrame(QWidget* Page, TProject* Project) override;

private:
    TNavigationFrame* FLastFrame = nullptr;
};

// The Navigator of the workspace, made and put in its slot on the first call.
TNavigatorForm* NavigatorPanel(TWorkspace& Workspace);

} // namespace atlasdesk
