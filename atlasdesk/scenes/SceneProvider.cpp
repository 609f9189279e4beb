/*
 * Keeps one process-wide table of scene names and creator functions, and answers navigation by
 * looking a target up in it and running its creator. The table is a sorted vector, and lookup,
 * insertion and removal all rely on the same case-blind order. StartSceneProvider has to run
 * before the table can be used, and StopSceneProvider takes back just the entries that the start
 * added from the text file.
 */
#include "atlasdesk/scenes/SceneProvider.h"

#include <algorithm>

#include <QFile>
#include <QFileInfo>

#include "atlasdesk/scenes/Form_GenericScene.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/files/Rt_SpecialFolders.h"

namespace atlasdesk {

namespace {

InterfacePtr<ISceneManager>& Provider() {
    static InterfacePtr<ISceneManager> provider;
    return provider;
}

QStringList& GenericNames() {
    static QStringList names;
    return names;
}

bool Less(const QString& A, const QString& B) {
    return A.compare(B, Qt::CaseInsensitive) < 0;
}

} // namespace

std::vector<std::pair<QString, TSceneCreator>>::const_iterator
TSceneNavigationProvider::Find(const QString& SceneName) const {
    // lower_bound gives the first entry not less than the name, which may be a different name:
    // with "Home" and "Orders" stored, "jobs" lands on "Orders". The equality test turns that into
    // "not found".
    const auto it =
        std::lower_bound(FScenes.begin(), FScenes.end(), SceneName,
                         [](const auto& Entry, const QString& Name) { return Less(Entry.first, Name); });
    if (it != FScenes.end() && it->first.compare(SceneName, Qt::CaseInsensitive) == 0) return it;
    return FScenes.end();
}

LongBool TSceneNavigationProvider::NavigateTo(const QString&, const QString& Target, const QString&,
                                              const InterfacePtr<IExternalForm>&,
                                              InterfacePtr<IExternalForm>& TargetView) {
    // Cleared first, so a refused target or a failing creator leaves no stale view with the
    // caller.
    TargetView.Reset();
    const auto it = Find(Target);
    if (it == FScenes.end() || !it->second) return 0;
    InterfacePtr<IExternalForm> view;
    // The creator gets the name as registered, not as typed in the target. TargetView is set only
    // once its result has passed the check.
    SafecallCheck(it->second(it->first, view.Put()));
    TargetView = view;
    return -1;
}

void TSceneNavigationProvider::RegisterScene(const QString& SceneName, TSceneCreator Creator) {
    if (Find(SceneName) != FScenes.end()) return;
    const auto at =
        std::lower_bound(FScenes.begin(), FScenes.end(), SceneName,
                         [](const auto& Entry, const QString& Name) { return Less(Entry.first, Name); });
    FScenes.insert(at, {SceneName, Creator});
}

void TSceneNavigationProvider::UnregisterScene(const QString& SceneName, TSceneCreator Creator) {
    const auto it = Find(SceneName);
    // Comparing the creator protects a scene that took a generic name first: StopSceneProvider
    // leaves it in place.
    if (it != FScenes.end() && it->second == Creator) FScenes.erase(it);
}

TSceneCreator TSceneNavigationProvider::CreatorOf(const QString& SceneName) const {
    const auto it = Find(SceneName);
    return it == FScenes.end() ? nullptr : it->second;
}

QStringList TSceneNavigationProvider::SceneNames() const {
    QStringList names;
    for (const auto& entry : FScenes)
        names << entry.first;
    return names;
}

InterfacePtr<ISceneManager> SceneNavigationProvider() {
    return Provider();
}

TSceneNavigationProvider* SceneProviderObject() {
    // The cast holds because StartSceneProvider alone fills Provider(), with this very class. The
    // raw pointer holds no reference.
    return static_cast<TSceneNavigationProvider*>(Provider().Get());
}

const QStringList& GenericSceneNames() {
    return GenericNames();
}

void StartSceneProvider() {
    if (Provider()) return;
    Provider() = InterfacePtr<ISceneManager>(new TSceneNavigationProvider);
    // Without a client or navigation system the provider still exists and accepts scenes.
    if (const InterfacePtr<IClient> client = Client())
        if (const InterfacePtr<INavigationSystem> navigation = client->GetNavigationSystem())
            navigation->RegisterNavigationProvider(QStringLiteral("jkw"),
                                                   InterfacePtr<INavigationProvider>(Provider()));
    GenericNames().clear();
    QFile file(SpecialFolder_VarnoxSystemNavPages() + QStringLiteral("GenericNavigationPages.Txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString name = QString::fromUtf8(raw).trimmed();
        if (name.isEmpty()) continue;
        // A name listed twice is kept twice here but registered once; at stop the second removal
        // finds nothing.
        GenericNames() << name;
        Provider()->RegisterScene(name, &GenericSceneCreator);
    }
}

void StopSceneProvider() {
    if (!Provider()) return;
    for (const QString& name : GenericNames())
        Provider()->UnregisterScene(name, &GenericSceneCreator);
    GenericNames().clear();
    Provider().Reset();
}

} // namespace atlasdesk
