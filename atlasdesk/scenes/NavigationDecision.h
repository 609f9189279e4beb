// Where an address that the browser of an HTML view is about to load goes: the browser
// itself, a redirect to the address with its target macros expanded, the PDF viewer, the
// program's own navigation (scenes, task pages, process links), a window outside the view,
// or nowhere. The decision is a plain function of the request and of a few services, so the
// web browser frame calls it for every navigation and tests read it as a table.
//
// Links to the program's own protocols ("jkw", "jkwtasks", "JKWProcess" and any other that
// is not a web protocol) are followed only from local pages: pages read from files under the
// program's folder. From a page of any other origin they are refused, so that a web page
// can never open scenes or run server processes.
#pragma once

#include <functional>

#include <QString>

#include "rtl/idl/HostServiceInterfaces.h"

namespace atlasdesk {

enum TBrowserNavigationAction : int {
    eBrowserNavigation_Load,               // the browser loads Address
    eBrowserNavigation_Redirect,           // cancel, then the frame navigates to Address
    eBrowserNavigation_OpenPDF,            // cancel; Address is the local PDF file's link
    eBrowserNavigation_OpenOutside,        // cancel; Address goes to a window outside the view
    eBrowserNavigation_ToNavigationSystem, // cancel; Address goes to the destination navigator
    eBrowserNavigation_Refused,            // cancel and log: a system link on a remote page
};

struct TBrowserNavigationRequest {
    QString Address;
    // The page on which the navigation starts (the browser's address); empty before the first.
    QString Origin;
    bool Redirecting = false;   // a redirect to an expanded address is under way
    bool OwnNavigation = false; // the frame itself asked the browser to navigate
    bool CtrlClickInNewWindow = true;
    bool InCtrlClick = false;
    bool CtrlDown = false;
};

struct TBrowserNavigationDecision {
    TBrowserNavigationAction Action = eBrowserNavigation_Load;
    QString Address;
    bool Cancel() const { return Action != eBrowserNavigation_Load; }
};

// What the decision asks of the program. Empty members take the defaults: the client's
// navigation system for ExpandTargets and ParseProtocol, the file system for FileExists
// and the program folder for IsLocalPage.
struct TBrowserNavigationServices {
    std::function<QString(const QString& Address)> ExpandTargets;
    std::function<QString(const QString& Address)> ParseProtocol;
    std::function<bool(const QString& Path)> FileExists;
    std::function<bool(const QString& Origin)> IsLocalPage;
};

TBrowserNavigationDecision DecideBrowserNavigation(const TBrowserNavigationRequest& Request,
                                                   const TBrowserNavigationServices& Services = {});

// Equal letter case aside and with every "%20" read as a blank.
bool IsSameBrowserAddress(const QString& A, const QString& B);
// The local file a "file:" or plain address names when it contains ".PDF" (any case): the
// "file:" prefix and leading slashes dropped, "%20" as blanks, the bookmark part after
// ".PDF#" kept for the PDF viewer; empty when the address names no PDF. The path keeps its
// letter case (file names are case-sensitive here) and is made absolute again.
QString LocalPdfLinkOfAddress(const QString& Address);
// "http", "https", "file" and "ftp", letter case ignored.
bool IsBrowserProtocol(const QString& Protocol);
// The client's navigation system; nil without a client.
InterfacePtr<INavigationSystem> NavigationSystemOfClient();
// A page read from a file (a "file:" address or a full path) under the program's folder.
bool IsLocalProgramPage(const QString& Origin);

} // namespace atlasdesk
