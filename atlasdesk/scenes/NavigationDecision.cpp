#include "atlasdesk/scenes/NavigationDecision.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "platform/SettingsRoot.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/HostServiceInterfaces.h"

namespace atlasdesk {

InterfacePtr<INavigationSystem> NavigationSystemOfClient() {
    InterfacePtr<IClient> client = Client();
    return client ? client->GetNavigationSystem() : nullptr;
}

namespace {

QString ExpandWithNavigationSystem(const QString& Address) {
    QString expanded = Address;
    if (InterfacePtr<INavigationSystem> navigation = NavigationSystemOfClient())
        navigation->ExpandTargets(expanded);
    return expanded;
}

QString ProtocolFromNavigationSystem(const QString& Address) {
    QString protocol, target, parameters;
    if (InterfacePtr<INavigationSystem> navigation = NavigationSystemOfClient())
        navigation->ParseDestinationString(Address, protocol, target, parameters);
    return protocol;
}

bool IsExistingFile(const QString& Path) {
    return QFileInfo(Path).isFile();
}

QString WithBlanks(QString Text) {
    return Text.replace(QStringLiteral("%20"), QStringLiteral(" "));
}

// The file part of a link that may carry "#Bookmark=..." after ".pdf".
QString PdfFileOfLink(const QString& Link) {
    const qsizetype at = Link.indexOf(QStringLiteral(".PDF#"), 0, Qt::CaseInsensitive);
    return at < 0 ? Link : Link.left(at + 4);
}

} // namespace

bool IsSameBrowserAddress(const QString& A, const QString& B) {
    return WithBlanks(A).compare(WithBlanks(B), Qt::CaseInsensitive) == 0;
}

bool IsBrowserProtocol(const QString& Protocol) {
    for (const char* protocol : {"http", "https", "file", "ftp"})
        if (Protocol.compare(QLatin1String(protocol), Qt::CaseInsensitive) == 0) return true;
    return false;
}

QString LocalPdfLinkOfAddress(const QString& Address) {
    if (!Address.contains(QStringLiteral(".PDF"), Qt::CaseInsensitive)) return QString();
    QString path = Address;
    if (path.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive)) path.remove(0, 5);
    while (path.startsWith(u'/') || path.startsWith(u'\\'))
        path.remove(0, 1);
    path = WithBlanks(path);
    path.replace(u'\\', u'/');
    // A drive-less absolute path lost its root with the leading slashes.
    return path.isEmpty() ? QString() : u'/' + path;
}

bool IsLocalProgramPage(const QString& Origin) {
    if (Origin.isEmpty()) return false;
    QString path;
    const QUrl url(Origin);
    if (url.isLocalFile())
        path = url.toLocalFile();
    else if (Origin.startsWith(u'/'))
        path = Origin;
    else
        return false;
    // The page's real place, so that ".." or a link out of the folder is seen through.
    const QString page = QFileInfo(path).canonicalFilePath();
    const QString root = QFileInfo(ProgramFolder()).canonicalFilePath();
    return !page.isEmpty() && !root.isEmpty() && page.startsWith(root + u'/');
}

TBrowserNavigationDecision DecideBrowserNavigation(const TBrowserNavigationRequest& Request,
                                                   const TBrowserNavigationServices& Services) {
    const auto expand = Services.ExpandTargets ? Services.ExpandTargets : ExpandWithNavigationSystem;
    const auto protocolOf = Services.ParseProtocol ? Services.ParseProtocol : ProtocolFromNavigationSystem;
    const auto fileExists = Services.FileExists ? Services.FileExists : IsExistingFile;
    const auto isLocalPage = Services.IsLocalPage ? Services.IsLocalPage : IsLocalProgramPage;

    QString address = Request.Address;
    bool redirect = false;
    if (!Request.Redirecting) {
        const QString expanded = expand(address);
        if (!IsSameBrowserAddress(expanded, address)) {
            address = expanded;
            redirect = true;
        }
        // A local PDF opens in the viewer, also when a macro led to it, and the browser stays
        // on its page.
        const QString pdf = LocalPdfLinkOfAddress(address);
        if (!pdf.isEmpty() && fileExists(PdfFileOfLink(pdf))) return {eBrowserNavigation_OpenPDF, pdf};
    }

    const QString protocol = protocolOf(address);
    const bool systemLink = !protocol.isEmpty() && !IsBrowserProtocol(protocol);
    // Checked before the Ctrl-click too: a window outside the view would follow the link.
    if (systemLink && !isLocalPage(Request.Origin)) return {eBrowserNavigation_Refused, address};

    if (!Request.OwnNavigation) {
        if (Request.CtrlClickInNewWindow && !Request.InCtrlClick && Request.CtrlDown)
            return {eBrowserNavigation_OpenOutside, address};
        if (systemLink) return {eBrowserNavigation_ToNavigationSystem, address};
    } else if (systemLink) {
        // The browser cannot show a scene or run a process: the frame's own address of that
        // kind goes where a link to it would.
        return {eBrowserNavigation_ToNavigationSystem, address};
    }
    if (redirect) return {eBrowserNavigation_Redirect, address};
    return {eBrowserNavigation_Load, address};
}

} // namespace atlasdesk
