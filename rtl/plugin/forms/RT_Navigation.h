// Destination navigation: help topics, hyperlinks and the navigation history all end in
// NavigateToDestination, which opens a web address in the desktop's browser, a page of a
// PDF help file, brings forward the view that already shows an address, lets the host's
// navigation system open a file, or hands the text to the task navigator. Also the
// address of a view (its document's file name and view state) and the navigation-event
// notification that browser-like forms broadcast.
#pragma once

#include <cstdint>
#include <functional>

#include <QString>

#include "rtl/binding/ClientServer.h"
#include "rtl/idl/DocumentInterfaces.h"
#include "rtl/idl/HostServiceInterfaces.h"

bool NavigateToDestination(const QString& Destination);
// The desktop's browser for a web address, else the task navigator's page.
bool NavigateToTargetOrUrl(const QString& Target);
// False when the host wants no external browser or the protocol is not a web protocol.
bool OpenWebAddressInShell(const QString& Target);
// "http", "https" or "ftp", letter case ignored.
bool IsWebProtocol(const QString& Protocol);
void ShellOpen(const QString& FileOrAddress);
// "<file>.pdf#PAGE=<n>" (letter case ignored): Address becomes the file (a bare name is
// taken from the help folders) and Page the number, -1 when it is none. The file name
// keeps its letter case, as file names are case-sensitive here.
bool SplitPdfPageAddress(QString& Address, int32_t& Page);
InterfacePtr<IServerDocumentView> FindViewByAddress(const QString& Address);
bool ViewMatchesAddress(const InterfacePtr<IServerDocumentView>& View, const QString& Address);
// File name, "?ViewName=<name>" when the document has several views, then the view state
// with "|" as ";" (after "?" or ";"); a navigable document's own address.
QString GetViewAddress(const InterfacePtr<IServerDocumentView>& View);
// Broadcasts a TEventNavigated, except from inside the handling of another one.
void BroadcastNavigationEvent(HWND Window, int32_t Code);

class TEventNavigated : public TInterfacedExtends<TNotificationWithCode, IEventNavigatedImpl> {
public:
    TEventNavigated(int32_t ACode, HWND AWnd)
        : TInterfacedExtends(ACode)
        , FWnd(AWnd) {}
    int32_t GetCode() override { return TNotificationWithCode::GetCode(); }
    uint32_t GetWnd() override { return static_cast<uint32_t>(FWnd); }

private:
    HWND FWnd;
};

// Where the desktop's browser and the PDF reader are started; tests replace them.
struct TNavigationOpeners {
    std::function<void(const QString& FileOrAddress)> ShellOpen;
    std::function<bool(const QString& FileName, int32_t Page)> OpenPDFFile;
};
TNavigationOpeners SetNavigationOpeners(TNavigationOpeners Openers);
