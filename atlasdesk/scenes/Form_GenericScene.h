// Generic scenes: pages whose whole content comes from a navigation page file. A name
// beginning with "Panel" (and longer) makes a panel scene (an outlook bar of groups), any
// other an ordinary page; either reads "<name>Form.Nav" of the navigation-pages folder.
#pragma once

#include "atlasdesk/scenes/SceneForm.h"
#include "rtl/plugin/server/RT_ExternalForm.h"

namespace atlasdesk {

class TGenericSceneForm : public TSceneForm {
public:
    explicit TGenericSceneForm(QWidget* Owner = nullptr);
    const TScenePage& Page() const { return FPage; }

protected:
    void showEvent(QShowEvent* Event) override;

private:
    TScenePage FPage;
};

// The host shows the hosted form's caption, so a generic scene's "CaptionText" is the
// caption of the window or tab that holds it.
class TGenericSceneExternalForm : public TExternalForm {
public:
    using TExternalForm::TExternalForm;
    QString GetCaption() override;
};

// The creator registered for every generic scene name.
HRESULT GenericSceneCreator(const QString& SceneName, IExternalForm** View) noexcept;
// Whether SceneName makes a panel scene: "Panel" (letter case kept) and more after it.
bool IsPanelSceneName(const QString& SceneName);

} // namespace atlasdesk
