/*
 * Wraps a visible browser in a frame and turns its events into decisions about links, progress
 * display and navigation broadcasts. Before each navigation of the visible browser the frame's
 * state flags go into a request, and the decision that comes back either lets the page load or
 * sends the address elsewhere through a replaceable set of functions. Downloads drive a begin,
 * progress and complete sequence, after which the address is remembered and announced. When the
 * frame gets a new parent, that remembered address is loaded again without an announcement. A
 * hidden second browser catches the addresses of new windows.
 */
#include "atlasdesk/scenes/WebBrowserFrame.h"

#include <QDebug>
#include <QEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "atlasdesk/scenes/NavigationDecision.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/widgets/XPExtCtrls.h"
#include "rtl/output/Rt_PDF.h"
#include "rtl/plugin/forms/RT_Forms.h"
#include "rtl/plugin/forms/RT_Navigation.h"

namespace atlasdesk {

namespace {

// The status-bar panel that shows the browser's status text.
constexpr int32_t cStatusTextPanel = 2;

// One set shared by all frames, so a replacement made through SetOutlets affects every one of
// them.
TWebBrowserFrame::TOutlets& Outlets() {
    static TWebBrowserFrame::TOutlets outlets{
        [](const QString& Link) { return OpenPDFLink(Link); },
        [](const QString& Address) { return NavigateToTargetOrUrl(Address); },
        [](const QString& Destination) { return NavigateToDestination(Destination); }};
    return outlets;
}

} // namespace

TWebBrowserFrame::TOutlets TWebBrowserFrame::SetOutlets(TOutlets NewOutlets) {
    // Copied before any change, so handing the result back to SetOutlets restores the earlier
    // functions. Empty members of NewOutlets leave the current function in place.
    TOutlets previous = Outlets();
    if (NewOutlets.OpenPDFLink) Outlets().OpenPDFLink = std::move(NewOutlets.OpenPDFLink);
    if (NewOutlets.OpenLinkOutside) Outlets().OpenLinkOutside = std::move(NewOutlets.OpenLinkOutside);
    if (NewOutlets.NavigateToDestination)
        Outlets().NavigateToDestination = std::move(NewOutlets.NavigateToDestination);
    return previous;
}

// The visible browser belongs to the frame as its Qt child; the hidden one has no parent and is
// owned by the unique_ptr. Events are connected last, when both exist.
TWebBrowserFrame::TWebBrowserFrame(QWidget* Parent)
    : QFrame(Parent)
    , FWebBrowser(new TxpWebBrowser(this))
    , FHiddenBrowser(std::make_unique<TxpWebBrowser>()) {
    setObjectName(QStringLiteral("WebBrowserFrame"));
    FWebBrowser->setObjectName(QStringLiteral("WebBrowser"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FWebBrowser);
    // Neither browser takes dropped files: a drop would replace the page.
    FWebBrowser->setAcceptDrops(false);
    FHiddenBrowser->setAcceptDrops(false);
    ConnectBrowser();
}

TWebBrowserFrame::~TWebBrowserFrame() {
    // A frame destroyed in mid-download would otherwise leave its progress display open.
    FinishProgress();
}

HWND TWebBrowserFrame::WindowHandle() const {
    // The handle is that of the top-level window, not of the frame. internalWinId does not create
    // a native window, so the result is null until one exists.
    return static_cast<HWND>(window()->internalWinId());
}

void TWebBrowserFrame::Navigate(const QString& Address) {
    // Marks navigations raised during this call as the program's own, not a link the user
    // followed. The guard resets the flag on an exception too.
    FOwnNavigation = true;
    struct TClear {
        bool& Flag;
        ~TClear() { Flag = false; }
    } clear{FOwnNavigation};
    try {
        FWebBrowser->Navigate(Address);
    } catch (const std::exception& e) {
        // The view keeps the page it shows.
        qWarning().noquote() << QStringLiteral("The browser could not go to %1: %2").arg(Address, e.what());
    }
}

QString TWebBrowserFrame::LocationURL() const {
    return FWebBrowser->LocationURL();
}

QString TWebBrowserFrame::LocationName() const {
    return FWebBrowser->LocationName();
}

void TWebBrowserFrame::WebBrowserBeforeNavigate(const QString& Address, bool& Cancel) {
    TBrowserNavigationRequest request;
    request.Address = Address;
    // The browser has not moved yet, so this is the page the navigation starts from.
    request.Origin = FWebBrowser->LocationURL();
    request.Redirecting = FRedirecting;
    request.OwnNavigation = FOwnNavigation;
    request.CtrlClickInNewWindow = FCtrlClickInNewWindow;
    request.InCtrlClick = FInCtrlClick;
    request.CtrlDown = ControlKeyDown();
    const TBrowserNavigationDecision decision = DecideBrowserNavigation(request);
    Cancel = decision.Cancel();
    switch (decision.Action) {
    case eBrowserNavigation_Load:
        break;
    case eBrowserNavigation_Redirect:
        FWebBrowser->Stop();
        // Set before Navigate, so that the before-navigate event of the new address already
        // reports a redirect. It stays set until WebBrowserNavigateComplete.
        FRedirecting = true;
        Navigate(decision.Address);
        break;
    case eBrowserNavigation_OpenPDF:
        // The user is told why a document did not open.
        if (!Outlets().OpenPDFLink(decision.Address)) ShowWarning(PDFNotOpenedText(decision.Address));
        break;
    case eBrowserNavigation_OpenOutside: {
        // Held only while the outlet runs, so a navigation that comes back to this frame during
        // the call is seen as part of the same click.
        FInCtrlClick = true;
        struct TClear {
            bool& Flag;
            ~TClear() { Flag = false; }
        } clear{FInCtrlClick};
        Outlets().OpenLinkOutside(decision.Address);
        break;
    }
    case eBrowserNavigation_ToNavigationSystem:
        Outlets().NavigateToDestination(decision.Address);
        break;
    case eBrowserNavigation_Refused:
        qWarning().noquote() << QStringLiteral("Link refused: %1 on the page %2 is not a local page's link")
                                    .arg(decision.Address, request.Origin.isEmpty() ? QStringLiteral("(none)")
                                                                                    : request.Origin);
        break;
    }
}

void TWebBrowserFrame::WebBrowserNavigateComplete(const QString&) {
    FRedirecting = false;
}

void TWebBrowserFrame::WebBrowserDownloadBegin() {
    // A begin during a running download is ignored, so the progress already shown carries on.
    if (FDownloading) return;
    FDownloading = true;
    FProgressShown = false;
}

void TWebBrowserFrame::WebBrowserProgressChange(int Progress, int Maximum) {
    if (!FDownloading) return;
    // The first report only opens the display with its maximum; its own position is not counted.
    // Reports of 10, 30 and 50 out of 100 therefore give an init with 100, then updates of 30 and
    // 20.
    if (!FProgressShown) {
        ProgressInit(QString(), Maximum);
        FProgressShown = true;
        FProgressBase = 0;
        return;
    }
    // A position of -1 ends the download; further reports are ignored until the next begin.
    if (Progress == -1) {
        FinishProgress();
        FDownloading = false;
        return;
    }
    // ProgressUpdate takes the step, not the position. A fall from 50 to 20 sends nothing but
    // moves the base, so a following 60 sends 40.
    if (Progress > FProgressBase) ProgressUpdate(Progress - FProgressBase);
    FProgressBase = Progress;
}

void TWebBrowserFrame::WebBrowserDownloadComplete() {
    if (FDownloading) {
        FinishProgress();
        FDownloading = false;
    }
    // Queued even when the -1 report already ended the download. It runs after the browser's event
    // handler has returned, and Qt drops it if the frame is destroyed first.
    QTimer::singleShot(0, this, [this] { DownloadDone(); });
}

void TWebBrowserFrame::WebBrowserStatusTextChange(const QString& Text) {
    SetStatusBarState(cStatusTextPanel, Text);
}

void TWebBrowserFrame::FinishProgress() {
    // Makes repeated calls harmless: the -1 report, the completion and the destructor may each
    // come here, but ProgressFinish runs once per ProgressInit.
    if (!FProgressShown) return;
    FProgressShown = false;
    ProgressFinish();
}

void TWebBrowserFrame::DownloadDone() {
    FLastAddress = FWebBrowser->LocationURL();
    // A restore brings back the page shown before, so its completion is not broadcast; the flag
    // covers one completion.
    if (FRestoring) {
        FRestoring = false;
        return;
    }
    BroadcastNavigationEvent(WindowHandle(), 1); // the caption changed
    BroadcastNavigationEvent(WindowHandle(), 0); // the address changed
}

void TWebBrowserFrame::WindowRecreated() {
    // Deferred to the event loop, so the reload starts after the parent change has been handled.
    QTimer::singleShot(0, this, [this] { RestoreLastAddress(); });
}

void TWebBrowserFrame::RestoreLastAddress() {
    if (FLastAddress.isEmpty()) return;
    const QString address = FLastAddress;
    // Emptied so that a second parent change before the page is back starts no second reload;
    // DownloadDone fills it again. An empty address means there is nothing to restore.
    FLastAddress.clear();
    FRestoring = true;
    Navigate(address);
}

bool TWebBrowserFrame::event(QEvent* Event) {
    if (Event->type() == QEvent::ParentChange) WindowRecreated();
    return QFrame::event(Event);
}

void TWebBrowserFrame::ConnectBrowser() {
    FWebBrowser->OnBeforeNavigate2 = [this](const QString& Address, bool& Cancel) {
        WebBrowserBeforeNavigate(Address, Cancel);
    };
    FWebBrowser->OnNavigateComplete2 = [this](const QString& Address) {
        WebBrowserNavigateComplete(Address);
    };
    FWebBrowser->OnDownloadBegin = [this] { WebBrowserDownloadBegin(); };
    FWebBrowser->OnProgressChange = [this](int Progress, int Maximum) {
        WebBrowserProgressChange(Progress, Maximum);
    };
    FWebBrowser->OnDownloadComplete = [this] { WebBrowserDownloadComplete(); };
    FWebBrowser->OnStatusTextChange = [this](const QString& Text) { WebBrowserStatusTextChange(Text); };
    // A new window's first navigation arrives at the hidden browser, which sends it outside.
    FWebBrowser->OnNewWindow2 = [this](TxpWebBrowser*& NewBrowser, bool& Cancel) {
        // The browser is only lent: the frame keeps ownership. Cancel stays false because this
        // event carries no address; it arrives with the hidden browser's own before-navigate
        // event.
        NewBrowser = FHiddenBrowser.get();
        Cancel = false;
    };
    FHiddenBrowser->OnBeforeNavigate2 = [](const QString& Address, bool& Cancel) {
        // Always cancelled, so the hidden browser never loads the page itself.
        Cancel = true;
        Outlets().OpenLinkOutside(Address);
    };
}

} // namespace atlasdesk
