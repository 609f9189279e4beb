// The scene manager: the registry of the workspace's named scenes and the navigation
// provider of the protocol "jkw". Navigating to "JKW://Home" makes a new scene of the
// creator registered under "Home" (names compare without regard to case) and hands it to
// the host as an external form. Scenes whose content is only a navigation page file are
// named, one a line, in "GenericNavigationPages.Txt" of the navigation-pages folder.
#pragma once

#include <utility>
#include <vector>

#include <QString>
#include <QStringList>

#include "platform/Safecall.h"
#include "rtl/idl/HostServiceInterfaces.h"
#include "rtl/plugin/server/RT_ExternalForm.h"

namespace atlasdesk {

class TSceneNavigationProvider : public TInterfacedObject<ISceneManagerImpl> {
public:
    // A new scene of the creator registered under Target; not handled (no view) for an
    // unknown name. The protocol, parameters and current view play no part.
    LongBool NavigateTo(const QString& Protocol, const QString& Target, const QString& Parameters,
                        const InterfacePtr<IExternalForm>& CurrentView,
                        InterfacePtr<IExternalForm>& TargetView) override;
    // The first registration of a name stays.
    void RegisterScene(const QString& SceneName, TSceneCreator Creator) override;
    // Only the entry of that name whose creator is Creator goes.
    void UnregisterScene(const QString& SceneName, TSceneCreator Creator) override;

    TSceneCreator CreatorOf(const QString& SceneName) const;
    QStringList SceneNames() const;

private:
    std::vector<std::pair<QString, TSceneCreator>>::const_iterator Find(const QString& SceneName) const;
    std::vector<std::pair<QString, TSceneCreator>> FScenes; // sorted, letter case ignored
};

// The module's one provider, none before StartSceneProvider and after StopSceneProvider.
InterfacePtr<ISceneManager> SceneNavigationProvider();
TSceneNavigationProvider* SceneProviderObject();
// Makes the provider, registers it for "jkw" with the client's navigation system, and
// registers the generic scenes of "GenericNavigationPages.Txt".
void StartSceneProvider();
// Unregisters the generic scenes and lets the provider go (the protocol stays registered).
void StopSceneProvider();
// The names read from the generic pages file at start.
const QStringList& GenericSceneNames();

// A scene creator's body: makes the form and wraps it in an external form that owns it.
template <class TForm, class TWrapper = TExternalForm> HRESULT MakeSceneView(IExternalForm** View) noexcept {
    return SafecallInvoke(
        E_UNEXPECTED,
        [&] {
            auto* form = new TForm(nullptr);
            *View = InterfacePtr<IExternalForm>(new TWrapper(form, true)).Detach();
        },
        View);
}

} // namespace atlasdesk
