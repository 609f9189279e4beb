// A client for tests of the pages shown inside the host (scenes, HTML views, the home page):
// it broadcasts to its handlers and records the processes sent, as TBroadcastingClient does,
// and adds a navigation system (providers by protocol, target macros, destinations split at
// "://" and "?"), the services of RecordingHostServices.h, and a command launcher of the
// test's to which the workspace's processes and their states go.
#pragma once

#include <map>
#include <utility>

#include <QStringList>

#include "rtl/plugin/RT_ServerImplementation.h"
#include "testing/BroadcastingClient.h"
#include "testing/RecordingHostServices.h"

namespace testing_support {

class TPagesNavigationSystem : public TInterfacedObject<INavigationSystemImpl> {
public:
    uint32_t RegisterNavigationProvider(const QString& Protocol,
                                        const InterfacePtr<INavigationProvider>& Provider) override {
        FProviders[Protocol.toLower()] = {++FLastCookie, Provider};
        return FLastCookie;
    }
    void UnregisterNavigationProtocol(const QString& Protocol, uint32_t Cookie) override {
        const auto found = FProviders.find(Protocol.toLower());
        if (found != FProviders.end() && found->second.first == Cookie) FProviders.erase(found);
    }
    void RegisterTargetMacro(const QString& Name,
                             const InterfacePtr<ITargetMacroProvider>& Provider) override {
        if (Provider)
            FMacros[Name.toUpper()] = Provider;
        else
            FMacros.erase(Name.toUpper());
    }
    void ParseDestinationString(const QString& Destination, QString& Protocol, QString& Target,
                                QString& Parameters) override {
        const qsizetype separator = Destination.indexOf(QStringLiteral("://"));
        Protocol = separator < 0 ? QString() : Destination.left(separator);
        const QString rest = separator < 0 ? Destination : Destination.mid(separator + 3);
        const qsizetype query = rest.indexOf(u'?');
        Target = query < 0 ? rest : rest.left(query);
        Parameters = query < 0 ? QString() : rest.mid(query + 1);
    }
    LongBool NavigateTo(const InterfacePtr<IExternalForm>& CurrentView, QString& Destination,
                        InterfacePtr<IExternalForm>& TargetView) override {
        TargetView.Reset();
        ExpandTargets(Destination);
        Navigated << Destination;
        QString protocol, target, parameters;
        ParseDestinationString(Destination, protocol, target, parameters);
        const auto found = FProviders.find(protocol.toLower());
        if (found == FProviders.end()) return 0;
        return found->second.second->NavigateTo(protocol, target, parameters, CurrentView, TargetView);
    }
    void ExpandTargets(QString& Target) override {
        for (const auto& [name, provider] : FMacros)
            Target.replace(name, provider->GetMacroText(), Qt::CaseInsensitive);
    }
    QString ValidatedTarget(const QString& Target) override { return Target; }
    void DisableHistory() override {}
    void EnableHistory() override {}
    bool IsHistoryEnabled() override { return false; }

    bool HasProvider(const QString& Protocol) const { return FProviders.count(Protocol.toLower()) != 0; }
    bool HasMacro(const QString& Name) const { return FMacros.count(Name.toUpper()) != 0; }
    QStringList Navigated; // every destination navigated to, expanded

private:
    std::map<QString, std::pair<uint32_t, InterfacePtr<INavigationProvider>>> FProviders;
    std::map<QString, InterfacePtr<ITargetMacroProvider>> FMacros;
    uint32_t FLastCookie = 0;
};

class TPagesClient : public TBroadcastingClient {
public:
    InterfacePtr<INavigationSystem> GetNavigationSystem() override { return Navigation; }
    InterfacePtr<IGUIManager> GetGUIManager() override { return GUIManager; }
    InterfacePtr<IJKWVarnoxPortal> GetJKWVarnoxPortal() override { return Portal; }
    InterfacePtr<IUpdatesManager> GetUpdatesManager() override { return UpdatesManager; }
    InterfacePtr<ILabsManager> GetLabsManager() override { return LabsManager; }
    InterfacePtr<IOptionsManager> GetOptionsManager() override { return nullptr; }
    QString GetProductName() override { return QStringLiteral("Rackmere"); }
    QString GetVersion() override { return QStringLiteral("1.2.3"); }
    InterfacePtr<IServerDocument> GetDocumentByPath(const QString&) override { return nullptr; }
    InterfacePtr<IServerModule> GetServerModuleByName(const QString&) override { return nullptr; }
    int32_t GetCount() override { return 0; }
    // No module is started and no file has a kind.
    bool StartServer(const QString&) override { return false; }
    QString GetDocumentKindFromDocumentPath(const QString&) override { return QString(); }
    QString GetDocumentKindFromDocumentFileName(const QString&, bool) override { return QString(); }

    // "Atlasdesk:" processes go to the launcher when the test gives one.
    void SendMessage(char* AProcess, char* AParameters, int32_t Capacity,
                     const InterfacePtr<IServerDocumentView>& View) override {
        TBroadcastingClient::SendMessage(AProcess, AParameters, Capacity, View);
        if (char* process = WorkspaceProcess(AProcess))
            Launcher->LaunchCommand(process, AParameters, Capacity, View);
    }
    void GetCommandState(char* AProcess, char* AParameters, const InterfacePtr<IServerDocumentView>& View,
                         LongBool& Enabled, LongBool& Checked, LongBool& Visible, char* Caption,
                         char* ImageFile) override {
        Enabled = Checked = Visible = 0;
        if (char* process = WorkspaceProcess(AProcess))
            Launcher->GetCommandState(process, AParameters, View, Enabled, Checked, Visible, Caption,
                                      ImageFile);
    }

    InterfacePtr<TPagesNavigationSystem> Navigation{new TPagesNavigationSystem};
    InterfacePtr<IGUIManager> GUIManager;
    InterfacePtr<IJKWVarnoxPortal> Portal;
    InterfacePtr<IUpdatesManager> UpdatesManager;
    InterfacePtr<ILabsManager> LabsManager;
    TCommandLauncher* Launcher = nullptr;

private:
    char* WorkspaceProcess(char* AProcess) const {
        static const char prefix[] = "Atlasdesk:";
        if (!Launcher || qstrnicmp(AProcess, prefix, sizeof prefix - 1) != 0) return nullptr;
        return AProcess + sizeof prefix - 1;
    }
};

} // namespace testing_support
