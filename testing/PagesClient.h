// A client for tests of the pages shown inside the host (scenes, HTML views, the home page):
// it broadcasts to its handlers and records the processes sent, as TBroadcastingClient does,
// and adds the scenes' navigation system with target macros, the services of RecordingHostServices.h, and a command launcher of the
// test's to which the workspace's processes and their states go.
#pragma once

#include <map>

#include <QStringList>

#include "rtl/plugin/server/RT_ServerImplementation.h"
#include "testing/BroadcastingClient.h"
#include "testing/RecordingHostServices.h"
#include "testing/SceneNavigation.h"

namespace testing_support {

// The scenes' navigation system with target macros, expanded before a destination goes to
// its provider.
class TPagesNavigationSystem : public TRecordingNavigationSystem {
public:
    void RegisterTargetMacro(const QString& Name, const InterfacePtr<ITargetMacroProvider>& Provider) override {
        if (Provider)
            FMacros[Name.toUpper()] = Provider;
        else
            FMacros.erase(Name.toUpper());
    }
    LongBool NavigateTo(const InterfacePtr<IExternalForm>& CurrentView, QString& Destination,
                        InterfacePtr<IExternalForm>& TargetView) override {
        ExpandTargets(Destination);
        return TRecordingNavigationSystem::NavigateTo(CurrentView, Destination, TargetView);
    }
    void ExpandTargets(QString& Target) override {
        for (const auto& [name, provider] : FMacros)
            Target.replace(name, provider->GetMacroText(), Qt::CaseInsensitive);
    }

    bool HasProvider(const QString& Protocol) const { return Providers.count(Protocol.toLower()) != 0; }
    bool HasMacro(const QString& Name) const { return FMacros.count(Name.toUpper()) != 0; }

private:
    std::map<QString, InterfacePtr<ITargetMacroProvider>> FMacros;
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
