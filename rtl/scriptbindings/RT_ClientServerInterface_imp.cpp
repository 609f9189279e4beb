// RT_ClientServerInterface_imp: the client, server modules, documents, views, panels,
// notifications and option storage for scripts, with the module's Client and Server.
#include <utility>

#include "rtl/binding/ClientServer.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/scriptbindings/ScriptBindings.h"

RACKMERE_IDL_SCRIPT_STEPS(ClientServerInterfaces)
RACKMERE_IDL_SCRIPT_STEPS(HostServiceInterfaces)

namespace script_bindings {

namespace {

void SetClient_W(const InterfacePtr<IClient>& client) {
    ::SetClient(client.Get());
}

void SetServer_W(const InterfacePtr<IServerModule>& server) {
    ::SetServer(server.Get());
}

InterfacePtr<IServerDocument> CreateNewDocumentFromDocumentKind_W(const QString& kind) {
    return ::CreateNewDocumentFromDocumentKind(kind);
}

InterfacePtr<IServerDocument> CreateNewFreeDocumentFromDocumentKind_W(const QString& kind, bool show) {
    return ::CreateNewFreeDocumentFromDocumentKind(kind, show);
}

} // namespace

void Register_RT_ClientServerInterface_imp() {
    static bool done = false;
    if (std::exchange(done, true)) return;
    TBindingUnitLists& lists = ModuleBindingLists();
    ScriptTypes_ClientServerInterfaces();
    ScriptTypes_HostServiceInterfaces();
    lists.Add(QStringLiteral("RT_ClientServerInterface_imp.Records"));

    BindRoutine("Client", ScriptRoutine(&::Client));
    BindRoutine("Server", ScriptRoutine(&::Server));
    BindRoutine("SetClient", ScriptRoutine(&SetClient_W));
    BindRoutine("SetServer", ScriptRoutine(&SetServer_W));
    BindRoutine("CreateNewDocumentFromDocumentKind", ScriptRoutine(&CreateNewDocumentFromDocumentKind_W));
    BindDefaultRoutine("CreateNewFreeDocumentFromDocumentKind",
                       ScriptRoutine(&CreateNewFreeDocumentFromDocumentKind_W), {TScriptValue(true)});
    BindRoutine("GetSceneManager", ScriptRoutine(&::GetSceneManager));
    BindRoutine("DocBarGroupingToString", ScriptRoutine(&::DocBarGroupingToString));
    BindRoutine("StringToDocBarGrouping", ScriptRoutine(&::StringToDocBarGrouping));
    // Ahead of the generated methods, so that this form of StopServer is the one in force.
    BindStopServer();
    ScriptMethods_ClientServerInterfaces();
    ScriptMethods_HostServiceInterfaces();

    ScriptConstants_ClientServerInterfaces(
        lists.Add(QStringLiteral("RT_ClientServerInterface_imp.Constants1")));
    ScriptConstants_HostServiceInterfaces(
        lists.Add(QStringLiteral("RT_ClientServerInterface_imp.Constants2")));

    ScriptProperties_ClientServerInterfaces();
    ScriptProperties_HostServiceInterfaces();
}

} // namespace script_bindings
