#include "atlasdesk/scenes/JKWProcessProvider.h"

#include <QByteArray>
#include <QDebug>
#include <QFileInfo>

#include "atlasdesk/scenes/NavigationDecision.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/binding/Rt_ProcessLauncher.h"
#include "rtl/binding/Rt_VFSAPI.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/util/Rt_Param.h"

namespace atlasdesk {

namespace {

// The processes that the program's pages (the scenes' ".Nav" files, the task pages, the home
// page and its "HomePage.html") link to. A link to any other process is refused: a page can
// run nothing else, whatever it names.
const char* const cLinkProcesses[] = {
    "Atlasdesk:Compile",            // the task pages' "Compile" links
    "Atlasdesk:OpenObject",         // new, open and recent documents, projects, the device panel
    "Atlasdesk:ShowLearningGuides", // the getting-started, help and new-project scenes
    "Atlasdesk:SplitLibrary",       // the library management scene
    "Client:SetupPreferences",      // the home page's preference links
};

// A macro's text, asked each time a destination is expanded.
class TTargetMacro : public TInterfacedObject<ITargetMacroProviderImpl> {
public:
    explicit TTargetMacro(QString (*AText)())
        : FText(AText) {}
    QString GetMacroText() override { return FText(); }

private:
    QString (*FText)();
};

struct TMacroRow {
    const char* Name;
    QString (*Text)();
};
const TMacroRow cMacros[] = {
    {"%JKWHELPFOLDER%", JKWHelpFolderMacroText},
    {"%JKWHOME%", JKWHomeMacroText},
};

// The module's provider and the cookie of its registration.
struct TProcessLinkRegistration {
    InterfacePtr<INavigationProvider> Provider;
    uint32_t Cookie = 0;
};
TProcessLinkRegistration& ModuleProcessLinkRegistration() {
    static TProcessLinkRegistration registration;
    return registration;
}

// The document a link names, opened and shown; nil when it does not exist or will not open.
InterfacePtr<IServerDocument> OpenLinkDocument(const QString& Path) {
    InterfacePtr<IClient> client = Client();
    if (!client) return nullptr;
    QString path = Path;
    const QFileInfo file(path);
    if (file.exists()) path = file.absoluteFilePath();
    if (!VFS_FileExists(path)) return nullptr;
    InterfacePtr<IServerDocument> document =
        client->OpenDocument(client->GetDocumentKindFromDocumentPath(path), path);
    if (document) client->ShowDocument(document);
    return document;
}

InterfacePtr<IServerDocumentView> LinkDocumentView(const InterfacePtr<IServerDocument>& Document,
                                                   const QString& Parameters) {
    if (!Document) return nullptr;
    QString viewName;
    if (GetState_ParameterFromString(Parameters, QStringLiteral("viewname"), viewName))
        if (InterfacePtr<IServerDocumentView> view = Document->GetViewByName(viewName)) return view;
    return Document->GetCount() > 0 ? Document->GetView(0) : nullptr;
}

} // namespace

QString DecodeProcessLinkParameters(const QString& Query) {
    return URLDecode(Query).replace(u';', u'|');
}

bool IsLinkProcessAllowed(const QString& Process) {
    for (const char* allowed : cLinkProcesses)
        if (Process.compare(QLatin1String(allowed), Qt::CaseInsensitive) == 0) return true;
    return false;
}

QStringList LinkProcessAllowList() {
    QStringList list;
    for (const char* allowed : cLinkProcesses)
        list << QLatin1String(allowed);
    return list;
}

QString JKWHelpFolderMacroText() {
    return SpecialFolder_VarnoxHelp();
}

QString JKWHomeMacroText() {
    return QStringLiteral("JKW://Home");
}

LongBool TJKWProcessProvider::NavigateTo(const QString&, const QString& Target, const QString& Parameters,
                                         const InterfacePtr<IExternalForm>&,
                                         InterfacePtr<IExternalForm>& TargetView) {
    TargetView.Reset();
    if (!IsLinkProcessAllowed(Target)) {
        // Handled all the same: no other provider is to run it either.
        qWarning().noquote() << QStringLiteral("Process link refused: \"%1\" is not a process the program's "
                                               "pages run")
                                    .arg(Target);
        return -1;
    }
    const QString parameters = DecodeProcessLinkParameters(Parameters);
    InterfacePtr<IServerDocumentView> view;
    QString document;
    if (GetState_ParameterFromString(parameters, QStringLiteral("document"), document))
        view = LinkDocumentView(OpenLinkDocument(URLDecode(document)), parameters);

    QByteArray buffer = parameters.toUtf8();
    buffer.append('\0');
    SendProcessMessage(Target, buffer.data(), int32_t(buffer.size()), view);
    return -1;
}

void RegisterJKWProcessProvider() {
    InterfacePtr<INavigationSystem> navigation = NavigationSystemOfClient();
    if (!navigation) return;
    TProcessLinkRegistration& registration = ModuleProcessLinkRegistration();
    registration.Provider = InterfacePtr<INavigationProvider>(new TJKWProcessProvider);
    registration.Cookie =
        navigation->RegisterNavigationProvider(QStringLiteral("JKWProcess"), registration.Provider);
    for (const TMacroRow& macro : cMacros)
        navigation->RegisterTargetMacro(QLatin1String(macro.Name),
                                        InterfacePtr<ITargetMacroProvider>(new TTargetMacro(macro.Text)));
}

void UnregisterJKWProcessProvider() {
    // The provider and the macros' objects live in this module's code: the navigation system
    // must not keep them past the module's end.
    TProcessLinkRegistration& registration = ModuleProcessLinkRegistration();
    if (InterfacePtr<INavigationSystem> navigation =
            registration.Provider ? NavigationSystemOfClient() : nullptr) {
        navigation->UnregisterNavigationProtocol(QStringLiteral("JKWProcess"), registration.Cookie);
        for (const TMacroRow& macro : cMacros)
            navigation->RegisterTargetMacro(QLatin1String(macro.Name), nullptr);
    }
    registration = TProcessLinkRegistration();
}

} // namespace atlasdesk
