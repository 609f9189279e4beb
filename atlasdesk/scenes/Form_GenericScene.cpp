/*
 * Makes scenes whose content is read from a navigation page file. The creator picks the form class
 * from the scene name, derives the object name and the file name from it, loads the file and then
 * wraps the form for the host, which takes its caption from the wrapper.
 */
#include "atlasdesk/scenes/Form_GenericScene.h"

#include "atlasdesk/scenes/Form_GenericPanelScene.h"
#include "platform/Safecall.h"
#include "rtl/controls/containers/XPPanels.h"
#include "rtl/files/Rt_SpecialFolders.h"

namespace atlasdesk {

TGenericSceneForm::TGenericSceneForm(QWidget* Owner)
    : TSceneForm(Owner, QStringLiteral("TGenericSceneForm"))
    , FPage(BuildScenePage(this, QString())) {}

void TGenericSceneForm::showEvent(QShowEvent* Event) {
    TSceneForm::showEvent(Event);
    ShadeTopGradient(FPage.TopGradient, BackgroundColor());
}

QString TGenericSceneExternalForm::GetCaption() {
    QWidget* form = Form();
    return form ? form->windowTitle() : QString();
}

// The size test shuts out the bare word: "Panel" has 5 characters and gives an ordinary page,
// "PanelTools" gives a panel scene, and "panelTools" is an ordinary page again.
bool IsPanelSceneName(const QString& SceneName) {
    return SceneName.startsWith(QLatin1String("Panel"), Qt::CaseSensitive) && SceneName.size() > 5;
}

HRESULT GenericSceneCreator(const QString& SceneName, IExternalForm** View) noexcept {
    return SafecallInvoke(
        E_UNEXPECTED,
        [&] {
            const QString componentName = SceneName + QStringLiteral("Form");
            TSceneForm* form = IsPanelSceneName(SceneName)
                                   ? static_cast<TSceneForm*>(new TGenericPanelScene(nullptr))
                                   : new TGenericSceneForm(nullptr);
            form->setObjectName(componentName);
            form->SetNavigationFile(SpecialFolder_VarnoxSystemNavPages() + componentName +
                                    QStringLiteral(".Nav"));
            // Filled before it is first shown, so that the host has its caption at once.
            form->LoadNavigationFile();
            *View = InterfacePtr<IExternalForm>(new TGenericSceneExternalForm(form, true)).Detach();
        },
        View);
}

} // namespace atlasdesk
