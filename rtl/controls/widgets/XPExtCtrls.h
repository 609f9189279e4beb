// Extended controls: the splitter with its grip, hot links and URL labels, the transparent
// image button that collapses a panel, and the web browser on QTextBrowser.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QSplitter>
#include <QTextBrowser>

#include "platform/Color.h"
#include "platform/Interfaces.h"
#include "rtl/controls/containers/XPSplit.h"
#include "rtl/controls/widgets/XPLabels.h"
#include "rtl/idl/XPExtCtrlsInterfaces.h"

class QMimeData;

class TXPSplitter : public QSplitter {
public:
    explicit TXPSplitter(Qt::Orientation Orientation, QWidget* Parent = nullptr);
    bool DrawNotch = false;
    bool Transparent = true;
    bool UseDefaultColor = true;
    TColor Color = 0xFF00000F; // clBtnFace

protected:
    QSplitterHandle* createHandle() override;
};

// Paints the handle: the face colour unless transparent, and the grip dots in a column
// when the handle is narrower than high.
class TXPSplitterHandle : public QSplitterHandle {
public:
    TXPSplitterHandle(Qt::Orientation Orientation, TXPSplitter* Parent);

protected:
    void paintEvent(QPaintEvent* Event) override;
};

// The side of its container a splitter bar stands on, as its alignment names it.
enum TSplitterSide : int { sbsLeft, sbsTop, sbsRight, sbsBottom };

// A bar between aligned controls: dragged, it resizes the control on its own side (left of
// a bar aligned left, above one aligned top, and so on), never below MinSize (with AutoSnap
// a control dragged below it closes to 0) and never so far that less than MinSize stays on
// the other side. OnCanResize may change or refuse each new size; OnMoved follows a drag
// that changed the size. Escape during a drag puts the size back.
class TXPSplitterBar : public QWidget {
public:
    explicit TXPSplitterBar(QWidget* Parent = nullptr);
    bool DrawNotch = false;
    bool Transparent = true;
    bool UseDefaultColor = true;
    bool Beveled = false;
    bool AutoSnap = true;
    int MinSize = 30;
    // rsUpdate resizes as the bar is dragged, rsLine and rsPattern show a line until the
    // release, rsNone shows nothing.
    TResizeStyle ResizeStyle = rsPattern;
    // Where the bar stands; without it the bar takes the left side, or the top when it is
    // wider than high.
    std::function<TSplitterSide()> Side;
    std::function<void(int& NewSize, bool& Accept)> OnCanResize;
    std::function<void()> OnMoved;
    // Paints the bar instead of its own look when it answers true.
    std::function<bool(QPainter& Canvas)> OnPaint;
    // Lays the container out again once the resized control has its new size.
    std::function<void(QWidget* Container)> Realign;
    // The control a drag resizes, or nullptr.
    QWidget* ResizedControl() const;
    TSplitterSide CurrentSide() const;
    bool Sizing() const { return FControl != nullptr; }

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;

private:
    bool Vertical() const;
    void ApplySize(int Size);
    void StopSizing();

    QPointer<QWidget> FControl;
    class QRubberBand* FLine = nullptr;
    int FStartSize = 0;
    int FStartPos = 0;
    int FMaxSize = 0;
    int FNewSize = 0;
};

// The themed label set up as a link: it tracks the pointer with its hot colour, underline and
// a hand, draws its caption without anti-aliasing and shows the parent through itself.
class TXPHotLink : public TXPLabel {
public:
    explicit TXPHotLink(QWidget* Parent = nullptr);
    TColor HotFontColor() const { return HotTrack.HotFontColor; }
    void SetHotFontColor(TColor Value) { HotTrack.HotFontColor = Value; }
    // 0 without a glyph, else its width + 3.
    int GetTextLeftOffset() const { return Glyph().isNull() ? 0 : Glyph().width() + 3; }
    // The caption by the names the program's forms use for a label's text.
    QString text() const { return Caption(); }
    void setText(const QString& Value) { SetCaption(Value); }
};

// A label that opens its URL; a new label navigates in a new window of the program.
class TXPURLLabel : public QLabel {
public:
    explicit TXPURLLabel(QWidget* Parent = nullptr);
    QString URL() const { return FURL; }
    void SetURL(const QString& Value);
    bool OpenInInternetExplorer() const { return openExternalLinks(); }
    void SetOpenInInternetExplorer(bool Value) { setOpenExternalLinks(Value); }

private:
    QString FURL;
};

// Images of the library's header buttons.
inline constexpr const char* cXPPanelExpandBtn = "XPCOLLAPSEEXPAND";
inline constexpr const char* cXPPanelExpandBtnHorz = "XPCOLLAPSEEXPANDHORZ";
inline constexpr const char* cXPPanelCloseBtn = "XPCOLLAPSECLOSE";
inline constexpr const char* cXPPanelPlusMinusBtn = "XPBUTTONPLUSMINUS";
inline constexpr const char* cXPPanelXPCloseBtn = "XPBUTTONCLOSE";

// An image button from a strip of cells: normal, hot (and, when inversible, inverted
// normal, inverted hot). An image without alpha takes its bottom-left pixel's colour as
// transparent. A click, and setting Inverted from code, fire OnClick once.
class TXPTransButton : public QAbstractButton {
public:
    TXPTransButton(QWidget* Parent, const QImage& Image, bool Inversible);
    // With the library's image ResName.
    TXPTransButton(QWidget* Parent, const QString& ResName, bool Inversible);
    void UpdateGlyph(const QImage& Image);
    void UpdateGlyph(const QString& ResName);
    bool Inverted() const { return FInverted; }
    // Switches the look and tells an owner that collapses (IXPPanelCollapse).
    void SetInverted(bool Value);
    int Cell() const { return 2 * (FInverted ? 1 : 0) + (FHot ? 1 : 0); }
    IXPPanelCollapse* Owner = nullptr;
    std::function<void()> OnClick;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;

private:
    void Click();

    QImage FImage;
    bool FInversible;
    bool FHot = false;
    bool FInverted = false;
    bool FSwitching = false;
    bool FClicking = false;
};

// Host flags of the browser's host information, and what a double click does.
enum : uint32_t {
    DOCHOSTUIFLAG_DIALOG = 1,
    DOCHOSTUIFLAG_DISABLE_HELP_MENU = 2,
    DOCHOSTUIFLAG_NO3DBORDER = 4,
    DOCHOSTUIFLAG_SCROLL_NO = 8,
    DOCHOSTUIFLAG_DISABLE_SCRIPT_INACTIVE = 16,
    DOCHOSTUIFLAG_OPENNEWWIN = 32,
    DOCHOSTUIFLAG_DISABLE_OFFSCREEN = 64,
    DOCHOSTUIFLAG_FLAT_SCROLLBAR = 128,
    DOCHOSTUIFLAG_DIV_BLOCKDEFAULT = 256,
    DOCHOSTUIFLAG_ACTIVATE_CLIENTHIT_ONLY = 512,
};
enum : uint32_t {
    DOCHOSTUIDBLCLK_DEFAULT = 0,
    DOCHOSTUIDBLCLK_SHOWPROPERTIES = 1,
    DOCHOSTUIDBLCLK_SHOWCODE = 2,
};

// What the host tells the browser about itself.
struct TDocHostUIInfo {
    uint32_t cbSize = 0;
    uint32_t dwFlags = 0;
    uint32_t dwDoubleClick = 0;
    QString HostCss;
    QString HostNS;
};

// The program's browser pane, its own host: no 3D border, its own context menu and keys,
// no external object, no drop target and no URL translation of the host's.
// The browser's events follow a navigation in order: before-navigate (which may cancel
// it, and then nothing loads), download begin, progress changes (a last one of -1), the
// navigate-complete with the address shown, title and status text changes, the document
// complete and download complete. "http" and "https" pages are fetched on a worker thread
// and shown on the UI thread; "file" pages are read locally; any other address shows an
// error page. A Shift+click on a link asks for a new window first.
class TxpWebBrowser : public QTextBrowser, public TNonRefCountedObject<IDocHostUIHandler> {
public:
    explicit TxpWebBrowser(QWidget* Parent = nullptr);
    ~TxpWebBrowser() override;

    HRESULT ShowContextMenu(uint32_t, const QPoint&) override { return S_FALSE; }
    HRESULT GetHostInfo(TDocHostUIInfo& Info) override;
    HRESULT ShowUI() override { return S_OK; }
    HRESULT HideUI() override { return S_OK; }
    HRESULT UpdateUI() override { return S_OK; }
    HRESULT EnableModeless(bool) override { return S_OK; }
    HRESULT OnDocWindowActivate(bool) override { return S_OK; }
    HRESULT OnFrameWindowActivate(bool) override { return S_OK; }
    HRESULT ResizeBorder(const QRect&, bool) override { return S_FALSE; }
    HRESULT TranslateAccelerator(int, Qt::KeyboardModifiers) override { return S_FALSE; }
    HRESULT GetOptionKeyPath(QString&) override { return E_FAIL; }
    HRESULT GetDropTarget(QObject*, QObject*& Target) override;
    HRESULT GetExternal(QObject*& External) override;
    HRESULT TranslateUrl(const QUrl&, QUrl&) override { return E_FAIL; }
    HRESULT FilterDataObject(const QMimeData*, QMimeData*& Filtered) override;

    // Asks the host for its information again and applies the border flag.
    void ApplyHostInfo();

    // Starts loading the address (relative ones are taken against the page shown).
    void Navigate(const QString& URL);
    // Loads the page shown again, without a before-navigate.
    void Refresh();
    // Drops a download under way; its download-complete follows.
    void Stop();
    // Asks for a new window for the address: the handler may give a browser to load it in,
    // or cancel; with neither nothing loads.
    void NewWindow(const QString& URL);
    QString LocationURL() const { return FLocationURL; }
    // The page's title, else its address.
    QString LocationName() const;
    bool Busy() const { return FBusy; }
    // A page larger than this is cut off there.
    static constexpr qint64 cMaxPageBytes = 32 * 1024 * 1024;

    std::function<void(const QString& URL, bool& Cancel)> OnBeforeNavigate2;
    std::function<void(const QString& URL)> OnNavigateComplete2;
    std::function<void(const QString& URL)> OnDocumentComplete;
    std::function<void()> OnDownloadBegin;
    std::function<void(int Progress, int ProgressMax)> OnProgressChange;
    std::function<void()> OnDownloadComplete;
    std::function<void(const QString& Text)> OnStatusTextChange;
    std::function<void(const QString& Text)> OnTitleChange;
    std::function<void(TxpWebBrowser*& NewBrowser, bool& Cancel)> OnNewWindow2;

protected:
    void contextMenuEvent(QContextMenuEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void doSetSource(const QUrl& Name, QTextDocument::ResourceType Type) override;

private:
    struct TFetch;
    void Load(const QUrl& Url);
    void FetchRemote(const QUrl& Url);
    // Shows what a download brought (on the UI thread) and ends the navigation's events.
    void Show(const QUrl& Url, const QByteArray& Body, const QString& ContentType, const QString& Error);
    void Progress(int Done, int Total);
    void CancelFetch();
    void StatusText(const QString& Text);

    QString FLocationURL;
    QString FTitle;
    bool FBusy = false;
    bool FInLinkClick = false;
    std::shared_ptr<TFetch> FFetch;
    // Each download's thread, joined once it is done (and all of them at destruction).
    std::vector<std::pair<std::thread, std::shared_ptr<TFetch>>> FWorkers;
};
