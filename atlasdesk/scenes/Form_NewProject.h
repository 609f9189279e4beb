// The "NewProject" scene: one striped panel of links per kind of project (board, core,
// embedded software, script, integrated library package): blank, from a template, from an
// existing project, the kind's wizard and where to read about it.
#pragma once

#include "atlasdesk/scenes/SceneForm.h"

namespace atlasdesk {

class TWizardForm_NewProject : public TSceneForm {
public:
    explicit TWizardForm_NewProject(QWidget* Owner = nullptr);
    const TScenePage& Page() const { return FPage; }

protected:
    void showEvent(QShowEvent* Event) override;

private:
    TScenePage FPage;
};

void RegisterNewProjectScene();
void UnregisterNewProjectScene();

} // namespace atlasdesk
