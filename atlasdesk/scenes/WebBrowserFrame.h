// The web browser frame of HTML views and the home page: the browser "WebBrowser" over the
// whole frame, and for every navigation that starts inside it the decision whether the
// browser loads the address or the request leaves the browser (NavigationDecision.h). The
// frame passes the browser's downloads on to the host's progress indicator, its status text
// to the host's status bar, and announces each completed page with two navigated events.
// New windows the browser asks for are answered by a hidden browser whose navigations all
// open outside the view.
#pragma once

#include <functional>
#include <memory>

#include <QFrame>
#include <QString>

#include "platform/WinTypes.h"

class TxpWebBrowser;

namespace atlasdesk {

class TWebBrowserFrame : public QFrame {
public:
    explicit TWebBrowserFrame(QWidget* Parent = nullptr);
    ~TWebBrowserFrame() override;

    TxpWebBrowser* WebBrowser() const { return FWebBrowser; }
    // The frame's own navigation; a failure of the browser leaves its page as it is.
    void Navigate(const QString& Address);
    QString LocationURL() const;
    QString LocationName() const;
    bool CtrlClickInNewWindow() const { return FCtrlClickInNewWindow; }
    void SetCtrlClickInNewWindow(bool Value) { FCtrlClickInNewWindow = Value; }
    // The address shown when the last download completed.
    QString LastAddress() const { return FLastAddress; }
    // The window the navigated events name: the frame's own.
    HWND WindowHandle() const;
    // The window was made anew (the frame or its form changed parent): the last page is
    // loaded again, announcing nothing.
    void WindowRecreated();

    // Where requests that leave the browser go; tests replace them. Empty members keep the
    // program's own.
    struct TOutlets {
        std::function<bool(const QString& Link)> OpenPDFLink;
        std::function<bool(const QString& Address)> OpenLinkOutside;
        std::function<bool(const QString& Destination)> NavigateToDestination;
    };
    static TOutlets SetOutlets(TOutlets Outlets);

    // The browser's events.
    void WebBrowserBeforeNavigate(const QString& Address, bool& Cancel);
    void WebBrowserNavigateComplete(const QString& Address);
    void WebBrowserDownloadBegin();
    void WebBrowserProgressChange(int Progress, int Maximum);
    void WebBrowserDownloadComplete();
    void WebBrowserStatusTextChange(const QString& Text);

protected:
    bool event(QEvent* Event) override;

private:
    void ConnectBrowser();
    void DownloadDone();       // the frame's own message after every download
    void RestoreLastAddress(); // the frame's own message after its window was made
    void FinishProgress();

    TxpWebBrowser* FWebBrowser;
    // Never shown: new windows are opened here, and whatever it is asked to load goes outside.
    std::unique_ptr<TxpWebBrowser> FHiddenBrowser;
    bool FRedirecting = false;
    bool FDownloading = false;
    bool FProgressShown = false;
    bool FOwnNavigation = false;
    bool FCtrlClickInNewWindow = true;
    bool FInCtrlClick = false;
    bool FRestoring = false;
    int FProgressBase = 0;
    QString FLastAddress;
};

} // namespace atlasdesk
