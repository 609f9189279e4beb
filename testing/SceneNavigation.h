// A navigation system that does what the workspace's scenes rely on: providers by
// protocol (letter case ignored), destinations split into protocol, address and
// parameters, NavigateTo handing the request to the protocol's provider; it records every
// destination it was asked for. With a client that delivers broadcasts to the handlers
// registered with it, for the scenes, the Tasks panel and the navigation document.
#pragma once

#include <map>

#include <QStringList>

#include "rtl/idl/HostServiceInterfacesStubs.h"
#include "testing/BroadcastingClient.h"

namespace testing_support {

class TRecordingNavigationSystem : public TInterfacedObject<INavigationSystemStub> {
public:
    uint32_t RegisterNavigationProvider(const QString& ProtocolName,
                                        const InterfacePtr<INavigationProvider>& Provider) override {
        Providers[ProtocolName.toLower()] = Provider;
        return ++FCookie;
    }
    void UnregisterNavigationProtocol(const QString& Protocol, uint32_t) override {
        Providers.erase(Protocol.toLower());
    }
    void ParseDestinationString(const QString& Destination, QString& Protocol, QString& Target,
                                QString& Parameters) override {
        QString rest = Destination;
        const qsizetype scheme = rest.indexOf(QStringLiteral("://"));
        Protocol = scheme > 0 ? rest.left(scheme) : QString();
        if (scheme > 0) rest = rest.mid(scheme + 3);
        const qsizetype question = rest.indexOf(u'?');
        Target = question < 0 ? rest : rest.left(question);
        Parameters = question < 0 ? QString() : rest.mid(question + 1);
    }
    LongBool NavigateTo(const InterfacePtr<IExternalForm>& CurrentView, QString& Destination,
                        InterfacePtr<IExternalForm>& TargetView) override {
        TargetView.Reset();
        Navigated << Destination;
        QString protocol, target, parameters;
        ParseDestinationString(Destination, protocol, target, parameters);
        const auto it = Providers.find(protocol.toLower());
        if (it == Providers.end()) return 0;
        return it->second->NavigateTo(protocol, target, parameters, CurrentView, TargetView);
    }
    void ExpandTargets(QString&) override {}
    QString ValidatedTarget(const QString& Target) override { return Target; }
    // The module's start registers its target macros too; they are not expanded here.
    void RegisterTargetMacro(const QString&, const InterfacePtr<ITargetMacroProvider>&) override {}

    std::map<QString, InterfacePtr<INavigationProvider>> Providers;
    QStringList Navigated;

private:
    uint32_t FCookie = 0;
};

class TSceneClient : public TBroadcastingClient {
public:
    InterfacePtr<INavigationSystem> GetNavigationSystem() override {
        return InterfacePtr<INavigationSystem>(Navigation.Get());
    }
    InterfacePtr<IServerDocumentView> GetCurrentView() override { return CurrentView; }
    InterfacePtr<IOptionsManager> GetOptionsManager() override { return Options; }
    int32_t GetOptionsSetCount() override { return 0; }
    void AddServerView(const InterfacePtr<IServerView>& View) override { Views.push_back(View); }
    void RemoveServerView(const InterfacePtr<IServerView>& View) override { std::erase(Views, View); }
    InterfacePtr<IServerView> GetServerViewFromName(const QString&) override { return nullptr; }
    InterfacePtr<IServerModule> GetServerModuleByName(const QString&) override { return nullptr; }
    InterfacePtr<IServerDocument> GetDocumentByPath(const QString&) override { return nullptr; }
    bool IsQuitting() override { return false; }
    bool StartServer(const QString&) override { return false; }
    InterfacePtr<IServerWindowKind> GetWindowKindByName(const QString&) override { return nullptr; }
    // The kind of a path by its file's extension (upper case, without the dot); empty else.
    QString GetDocumentKindFromDocumentPath(const QString& Path) override {
        const qsizetype dot = Path.lastIndexOf(u'.');
        const auto it = KindsByExtension.find(dot < 0 ? QString() : Path.mid(dot + 1).toUpper());
        return it == KindsByExtension.end() ? QString() : it->second;
    }
    std::map<QString, QString> KindsByExtension;
    // What the home page's updates line names.
    QString GetProductName() override { return QString(); }
    QString GetVersion() override { return QString(); }
    InterfacePtr<IJKWVarnoxPortal> GetJKWVarnoxPortal() override { return nullptr; }
    InterfacePtr<IUpdatesManager> GetUpdatesManager() override { return nullptr; }
    InterfacePtr<ILabsManager> GetLabsManager() override { return nullptr; }
    // None unless a case gives one.
    InterfacePtr<IGUIManager> GetGUIManager() override { return GUIManager; }
    InterfacePtr<IGUIManager> GUIManager;

    InterfacePtr<TRecordingNavigationSystem> Navigation{new TRecordingNavigationSystem};
    InterfacePtr<IServerDocumentView> CurrentView;
    InterfacePtr<IOptionsManager> Options; // none: the options' defaults
    std::vector<InterfacePtr<IServerView>> Views;
};

} // namespace testing_support
