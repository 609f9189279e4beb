/*
 * Takes an address to whatever can show it: an external browser, a PDF reader, a navigator
 * document or a view that is already open. NavigateToDestination tries these in a fixed order, and
 * the first that applies settles the result. Browser and PDF openings go through one replaceable
 * pair of functions, so a caller can substitute both. View addresses are built and compared here
 * too, which is how an open view is found again. Navigation events are broadcast separately, one
 * at a time.
 */
#include "rtl/plugin/forms/RT_Navigation.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_VFSAPI.h"
#include "rtl/output/Rt_PDF.h"
#include "rtl/workspace/RT_Workspace.h"

namespace {

bool gBroadcasting = false;

// Holds the pair of openers in use, built with the defaults on first call; SetNavigationOpeners
// changes this same object.
TNavigationOpeners& Openers() {
    static TNavigationOpeners openers{
        [](const QString& What) {
            const QUrl url = QUrl::fromUserInput(What);
            // Captures the address by value, because the process handlers call it after the opener
            // has returned.
            const auto sayWhy = [url](const QString& Detail) {
                ShowWarning(QStringLiteral("%1 could not be opened: this desktop has no program set up to "
                                           "open it%2. Open it in a web browser.")
                                .arg(url.toString(), Detail));
            };
            const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
            if (opener.isEmpty()) {
                // A desktop without a program for the address opens nothing: the user learns why.
                if (!QDesktopServices::openUrl(url)) sayWhy(QString());
                return;
            }
            // The desktop's opener answers only when it has tried: a browser it cannot start is
            // said on the screen, not only on its error output.
            auto* process = new QProcess(qApp);
            // Puts error output into the same stream, so that readAll below also finds the
            // opener's own message.
            process->setProcessChannelMode(QProcess::MergedChannels);
            QObject::connect(
                process, &QProcess::finished, process,
                [process, sayWhy](int Code, QProcess::ExitStatus Status) {
                    if (Status != QProcess::NormalExit || Code != 0) {
                        // Only the last line of the output is quoted, since the message box has
                        // room for a reason and not for a log.
                        const QString said =
                            QString::fromLocal8Bit(process->readAll()).trimmed().section(u'\n', -1);
                        sayWhy(said.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(said));
                    }
                    process->deleteLater();
                });
            QObject::connect(process, &QProcess::errorOccurred, process,
                             [process, sayWhy](QProcess::ProcessError Error) {
                                 // A process that never started emits no finished signal, so this
                                 // handler must warn and delete it. Other errors are left to the
                                 // finished handler; handling them here as well could warn twice.
                                 if (Error != QProcess::FailedToStart) return;
                                 sayWhy(QStringLiteral(" (%1)").arg(process->errorString()));
                                 process->deleteLater();
                             });
            // Started only after both handlers are connected, so that no early signal is lost. The
            // address is passed as a single argument, without a shell to interpret it.
            process->start(opener, {url.toString()});
        },
        [](const QString& File, int32_t Page) { return OpenPDFFile(File, Page); }};
    return openers;
}

InterfacePtr<INavigationSystem> NavigationSystem() {
    InterfacePtr<IClient> client = Client();
    return client ? client->GetNavigationSystem() : nullptr;
}

} // namespace

// An empty member leaves that opener as it is. Passing the returned pair back restores both.
TNavigationOpeners SetNavigationOpeners(TNavigationOpeners NewOpeners) {
    TNavigationOpeners previous = Openers();
    if (NewOpeners.ShellOpen) Openers().ShellOpen = std::move(NewOpeners.ShellOpen);
    if (NewOpeners.OpenPDFFile) Openers().OpenPDFFile = std::move(NewOpeners.OpenPDFFile);
    return previous;
}

bool IsWebProtocol(const QString& Protocol) {
    for (const char* web : {"http", "ftp", "https"})
        if (Protocol.compare(QLatin1String(web), Qt::CaseInsensitive) == 0) return true;
    return false;
}

void ShellOpen(const QString& FileOrAddress) {
    Openers().ShellOpen(FileOrAddress);
}

// False means the address was not handed over and the caller should go on with its other ways:
// external browsing is switched off, there is no navigation system, or the protocol is not a web
// one.
bool OpenWebAddressInShell(const QString& Target) {
    if (!ClientAPI_GetUseExternalWebBrowser()) return false;
    InterfacePtr<INavigationSystem> navigation = NavigationSystem();
    if (!navigation) return false;
    QString protocol, location, rest;
    navigation->ParseDestinationString(Target, protocol, location, rest);
    if (!IsWebProtocol(protocol)) return false;
    ShellOpen(Target);
    return true;
}

// Splits an address such as docs/Guide.pdf#page=12 into docs/Guide.pdf and 12; the marker matches
// in any case. On false Address is unchanged, but Page may already have been overwritten.
bool SplitPdfPageAddress(QString& Address, int32_t& Page) {
    static const QString cPage = QStringLiteral("#PAGE=");
    const qsizetype at = Address.indexOf(cPage, 0, Qt::CaseInsensitive);
    if (at < 0) return false;
    bool ok = false;
    Page = Address.mid(at + cPage.size()).toInt(&ok);
    // A page that is not a number still opens the document, with -1 as its page.
    if (!ok) Page = -1;
    const QString file = Address.left(at);
    if (!file.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) return false;
    // A name without a slash is looked up as a help file, and the lookup writes its result into
    // Address.
    if (file.contains(u'/'))
        Address = file;
    else
        GetHelpFileToUse(file, Address);
    return true;
}

QString GetViewAddress(const InterfacePtr<IServerDocumentView>& View) {
    if (!View) return QString();
    InterfacePtr<IServerDocument> document = View->GetOwnerDocument();
    if (!document) return QString();
    InterfacePtr<INavigateAttributes> attributes;
    if (Supports(document, attributes)) return attributes->GetAddress();
    QString address = document->GetFileName();
    const bool severalViews = document->GetCount() > 1;
    if (severalViews) address += QStringLiteral("?ViewName=") + View->GetViewName();
    QString state = View->GetViewState();
    state.replace(u'|', u';');
    if (!state.isEmpty()) address += (severalViews ? u';' : u'?') + state;
    return address;
}

bool ViewMatchesAddress(const InterfacePtr<IServerDocumentView>& View, const QString& Address) {
    if (!View) return false;
    InterfacePtr<IServerDocument> document = View->GetOwnerDocument();
    InterfacePtr<INavigateAttributes> attributes;
    // The document decides for itself what counts as the same address; the text comparison below
    // serves only documents without that interface.
    if (document && Supports(document, attributes)) return attributes->IsSameAddress(Address);
    return GetViewAddress(View).compare(Address, Qt::CaseInsensitive) == 0;
}

// Searches every document of each server module and returns the first matching view, or nil.
InterfacePtr<IServerDocumentView> FindViewByAddress(const QString& Address) {
    InterfacePtr<IClient> client = Client();
    if (!client) return nullptr;
    for (int32_t m = 0; m < client->GetCount(); ++m) {
        InterfacePtr<IServerModule> module = client->GetServerModule(m);
        if (!module) continue;
        for (int32_t d = 0; d < module->GetDocumentCount(); ++d) {
            InterfacePtr<IServerDocument> document = module->GetDocuments(d);
            if (!document) continue;
            for (int32_t v = 0; v < document->GetCount(); ++v) {
                InterfacePtr<IServerDocumentView> view = document->GetView(v);
                if (ViewMatchesAddress(view, Address)) return view;
            }
        }
    }
    return nullptr;
}

// The browser is tried first, so a web address needs no workspace. Otherwise a document of the
// PickATask kind is obtained from the workspace and must support INavigator to take the target.
bool NavigateToTargetOrUrl(const QString& Target) {
    if (OpenWebAddressInShell(Target)) return true;
    InterfacePtr<IClient> client = Client();
    InterfacePtr<IWorkspace> workspace = GetWorkspace();
    if (!client || !workspace) return false;
    const QString path = workspace->DM_CreateNewDocument(QStringLiteral("PickATask"));
    InterfacePtr<IServerDocument> document = client->GetDocumentByPath(path);
    InterfacePtr<INavigator> navigator;
    if (!document || !Supports(document, navigator)) return false;
    return navigator->NavigateTo(Target) != 0;
}

// False does not always mean that nothing was shown: it is also the answer when the current
// document already has the address or an open view was brought to the front.
bool NavigateToDestination(const QString& Destination) {
    InterfacePtr<IClient> client = Client();
    InterfacePtr<INavigationSystem> navigation = NavigationSystem();
    if (!client || !navigation) return false;
    QString target = navigation->ValidatedTarget(Destination);
    QString protocol, location, rest;
    navigation->ParseDestinationString(target, protocol, location, rest);
    if (OpenWebAddressInShell(target)) return true;

    QString pdf = target;
    int32_t page = 0;
    if (SplitPdfPageAddress(pdf, page)) {
        // A page address counts as handled even when no reader could be started: the user is
        // told why nothing opened.
        if (!Openers().OpenPDFFile(pdf, page)) ShowWarning(PDFNotOpenedText(pdf));
        return true;
    }

    if (InterfacePtr<IServerDocumentView> current = client->GetCurrentView()) {
        InterfacePtr<IServerDocument> document = current->GetOwnerDocument();
        InterfacePtr<INavigator> navigator;
        // A current document that can navigate takes the target itself, and its answer is final:
        // open views are not searched after it.
        if (document && Supports(document, navigator)) {
            InterfacePtr<INavigateAttributes> attributes;
            if (Supports(document, attributes) &&
                attributes->GetAddress().compare(target, Qt::CaseInsensitive) == 0)
                return false;
            return navigator->NavigateTo(target) != 0;
        }
    }

    // Reuses an open view instead of opening the target a second time, refreshing it where it
    // supports that.
    if (InterfacePtr<IServerDocumentView> view = FindViewByAddress(target)) {
        client->ShowDocument(view->GetOwnerDocument());
        InterfacePtr<INavigatorView> navigatorView;
        if (Supports(view, navigatorView)) navigatorView->Refresh();
        return false;
    }

    if (!location.isEmpty() && VFS_FileExists(location)) {
        // The view the navigation system makes for a page has no document to show it in: the
        // workspace's navigator document hosts it. Without a workspace the system's answer stands.
        if (GetWorkspace() && NavigateToTargetOrUrl(target)) return true;
        InterfacePtr<IExternalForm> form;
        return navigation->NavigateTo(nullptr, target, form) != 0;
    }
    return NavigateToTargetOrUrl(target);
}

// A broadcast requested while another is running, for instance by a receiver of the first, is
// dropped and not queued; this stops navigation events from triggering each other endlessly.
void BroadcastNavigationEvent(HWND Window, int32_t Code) {
    if (gBroadcasting) return;
    gBroadcasting = true;
    // Clears the flag on every way out, an exception included; left set, it would silence all
    // later broadcasts.
    struct TClear {
        ~TClear() { gBroadcasting = false; }
    } clear;
    if (InterfacePtr<IClient> client = Client())
        client->BroadcastNotification(InterfacePtr<INotification>(new TEventNavigated(Code, Window)));
}
