/*
 * Implements splitters, link labels, an image button and a small web browser on top of Qt widgets.
 * The splitter bar finds the neighbour it resizes when the mouse is pressed and keeps it until
 * release or Escape. In the browser, links and calls from code meet in Navigate, which asks the
 * host and passes the address to Load; Load reads a file at once or starts a worker thread for a
 * web page, and each outcome, errors included, ends in Show. FFetch names the download whose
 * results still count, and it is touched on the UI thread alone.
 */
#include "rtl/controls/widgets/XPExtCtrls.h"

#include <atomic>
#include <climits>

#include <QContextMenuEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRubberBand>
#include <qdrawutil.h>
#include <QStringDecoder>

#include "platform/CurlLibrary.h"
#include "rtl/controls/base/AlphaImage.h"
#include "rtl/controls/base/XPControlUtils.h"
#include "rtl/controls/widgets/XPExtCtrlsDraw.h"
#include "rtl/controls/base/XPGraphics.h"
#include "rtl/util/RT_Colors.h"

TXPSplitter::TXPSplitter(Qt::Orientation Orientation, QWidget* Parent)
    : QSplitter(Orientation, Parent) {
    setHandleWidth(5);
}

// Qt calls this for each widget added and owns the handle returned.
QSplitterHandle* TXPSplitter::createHandle() {
    return new TXPSplitterHandle(orientation(), this);
}

TXPSplitterHandle::TXPSplitterHandle(Qt::Orientation Orientation, TXPSplitter* Parent)
    : QSplitterHandle(Orientation, Parent) {}

void TXPSplitterHandle::paintEvent(QPaintEvent*) {
    // The cast holds because the handle's constructor takes no other parent than a TXPSplitter.
    const auto* splitter = static_cast<const TXPSplitter*>(this->splitter());
    QPainter canvas(this);
    if (!splitter->Transparent)
        canvas.fillRect(rect(), ColorToQColor(ColorToRGB(splitter->UseDefaultColor ? XPColors.BtnFaceColor
                                                                                   : splitter->Color)));
    if (splitter->DrawNotch) DrawGripDots(canvas, width(), height(), 9, width() < height());
}

TXPSplitterBar::TXPSplitterBar(QWidget* Parent)
    : QWidget(Parent) {
    resize(3, 100);
    setFocusPolicy(Qt::NoFocus);
}

// The Side hook decides when it is set; otherwise the shape does. A bar of 3 x 100 resizes the
// control on its left, one of 100 x 3 the control above.
TSplitterSide TXPSplitterBar::CurrentSide() const {
    if (Side) return Side();
    return width() > height() ? sbsTop : sbsLeft;
}

// True when the drag changes a height, that is, when the bar itself lies flat.
bool TXPSplitterBar::Vertical() const {
    const TSplitterSide side = CurrentSide();
    return side == sbsTop || side == sbsBottom;
}

// Finds the first visible sibling that touches the bar on the chosen side without a gap and
// overlaps it along its length. QRect's right() is the last pixel inside: a control at 0 with
// width 100 ends at 99, so it meets a bar that starts at 100. With no such neighbour the result is
// null and no drag starts.
QWidget* TXPSplitterBar::ResizedControl() const {
    QWidget* parent = parentWidget();
    if (!parent) return nullptr;
    const QRect bar = geometry();
    for (QObject* child : parent->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w || w == this || w->isWindow() || w->isHidden()) continue;
        const QRect r = w->geometry();
        const bool acrossX = r.left() <= bar.right() && r.right() >= bar.left();
        const bool acrossY = r.top() <= bar.bottom() && r.bottom() >= bar.top();
        switch (CurrentSide()) {
        case sbsLeft:
            if (r.right() + 1 == bar.left() && acrossY) return w;
            break;
        case sbsRight:
            if (r.left() == bar.right() + 1 && acrossY) return w;
            break;
        case sbsTop:
            if (r.bottom() + 1 == bar.top() && acrossX) return w;
            break;
        case sbsBottom:
            if (r.top() == bar.bottom() + 1 && acrossX) return w;
            break;
        }
    }
    return nullptr;
}

void TXPSplitterBar::paintEvent(QPaintEvent*) {
    QPainter canvas(this);
    // A handler that returns true has painted the whole bar; with false the normal painting
    // follows.
    if (OnPaint && OnPaint(canvas)) return;
    if (!Transparent)
        canvas.fillRect(rect(), UseDefaultColor ? ColorToQColor(ColorToRGB(XPColors.BtnFaceColor))
                                                : palette().color(QPalette::Window));
    if (Beveled) {
        // A raised edge, grown by 2 pixels along the bar so that only its sides show.
        const QRect edge = Vertical() ? rect().adjusted(-2, 0, 2, 0) : rect().adjusted(0, -2, 0, 2);
        qDrawShadePanel(&canvas, edge, palette(), false, 1);
    }
    if (DrawNotch) DrawGripDots(canvas, width(), height(), 9, width() < height());
}

void TXPSplitterBar::mousePressEvent(QMouseEvent* Event) {
    // The assignment is part of the test: FControl is set here and marks the drag as running for
    // the other handlers.
    if (Event->button() != Qt::LeftButton || !(FControl = ResizedControl())) return QWidget::mousePressEvent(Event);
    const bool vertical = Vertical();
    const TSplitterSide side = CurrentSide();
    QWidget* parent = parentWidget();
    FStartSize = vertical ? FControl->height() : FControl->width();
    FNewSize = FStartSize;
    // Screen coordinates, since the bar moves under the mouse during the drag and a position
    // within it would shift along.
    FStartPos = vertical ? int(Event->globalPosition().y()) : int(Event->globalPosition().x());
    // Room beyond the bar, of which MinSize stays on the other side.
    const QRect bar = geometry();
    const int beyond = side == sbsLeft     ? parent->width() - bar.right() - 1
                       : side == sbsRight  ? bar.left()
                       : side == sbsTop    ? parent->height() - bar.bottom() - 1
                                          : bar.top();
    // With a parent 400 wide, a control of 100, the bar at 100 to 102 and a MinSize of 30, 297
    // pixels lie beyond and the limit is 100 + 297 - 30 = 367. The limit never falls below the
    // starting size, so a tight form does not shrink the control by itself.
    FMaxSize = std::max(FStartSize, FStartSize + beyond - MinSize);
    if (ResizeStyle == rsLine || ResizeStyle == rsPattern) {
        // A child of the bar's parent, so the bar's geometry can be used for the line as it is.
        FLine = new QRubberBand(QRubberBand::Line, parent);
        FLine->setGeometry(bar);
        FLine->show();
    }
    // Brings Escape to keyPressEvent; the NoFocus policy stops focus by click or Tab but not this
    // call.
    setFocus(Qt::MouseFocusReason);
    Event->accept();
}

void TXPSplitterBar::mouseMoveEvent(QMouseEvent* Event) {
    if (!FControl) return QWidget::mouseMoveEvent(Event);
    const TSplitterSide side = CurrentSide();
    const int pos = Vertical() ? int(Event->globalPosition().y()) : int(Event->globalPosition().x());
    // For a control on the right or below, moving towards smaller coordinates makes it larger, so
    // the sign turns.
    const int delta = side == sbsLeft || side == sbsTop ? pos - FStartPos : FStartPos - pos;
    int size = std::min(FStartSize + delta, FMaxSize);
    // With AutoSnap and a MinSize of 30 a size of 14 snaps to 0, while 15 to 29 stay at 30.
    if (size < MinSize) size = AutoSnap && size < MinSize / 2 ? 0 : MinSize;
    bool accept = true;
    if (OnCanResize) OnCanResize(size, accept);
    // A refused or unchanged size leaves FNewSize as it was, so a release applies the last
    // accepted one.
    if (!accept || size == FNewSize) return;
    FNewSize = std::max(0, size);
    if (ResizeStyle == rsUpdate) {
        ApplySize(FNewSize);
    } else if (FLine) {
        // The line stands where the bar will be once the size is applied.
        QRect line = geometry();
        const int shift = FNewSize - (Vertical() ? FControl->height() : FControl->width());
        if (side == sbsLeft) line.translate(shift, 0);
        if (side == sbsRight) line.translate(-shift, 0);
        if (side == sbsTop) line.translate(0, shift);
        if (side == sbsBottom) line.translate(0, -shift);
        FLine->setGeometry(line);
    }
    Event->accept();
}

void TXPSplitterBar::mouseReleaseEvent(QMouseEvent* Event) {
    if (!FControl || Event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(Event);
    const bool changed = FNewSize != FStartSize;
    ApplySize(FNewSize);
    // The drag is ended before OnMoved runs, so the handler finds the bar idle.
    StopSizing();
    if (changed && OnMoved) OnMoved();
    Event->accept();
}

void TXPSplitterBar::keyPressEvent(QKeyEvent* Event) {
    if (FControl && Event->key() == Qt::Key_Escape) {
        // Puts back the size from the mouse press, which matters for rsUpdate, where the control
        // has already followed the mouse. OnMoved is not called.
        ApplySize(FStartSize);
        StopSizing();
        Event->accept();
        return;
    }
    QWidget::keyPressEvent(Event);
}

void TXPSplitterBar::ApplySize(int Size) {
    if (!FControl) return;
    if (Vertical())
        FControl->resize(FControl->width(), Size);
    else
        FControl->resize(Size, FControl->height());
    // Resizing the control moves neither the bar nor the other children; the hook lays the parent
    // out again.
    if (Realign) Realign(parentWidget());
}

// Ends the drag for release and Escape alike. The null FControl makes the move, release and key
// handlers pass their events on.
void TXPSplitterBar::StopSizing() {
    delete FLine;
    FLine = nullptr;
    FControl = nullptr;
}

TXPHotLink::TXPHotLink(QWidget* Parent)
    : TXPLabel(Parent) {
    SetSmoothDraw(false);
    HotTrack.TrackFontColor = true;
    HotTrack.TrackFontStyle = true;
    HotTrack.TrackCursor = true;
    HotTrack.HotFontColor = 0xFF00001A; // clHotLight
    setCursor(Qt::PointingHandCursor);
    resize(100, 16);
}

TXPURLLabel::TXPURLLabel(QWidget* Parent)
    : QLabel(Parent) {
    setCursor(Qt::PointingHandCursor);
    setTextFormat(Qt::RichText);
    // A click on the link emits linkActivated and does not open the address by itself.
    setOpenExternalLinks(false);
}

void TXPURLLabel::SetURL(const QString& Value) {
    FURL = Value;
    // Escaped because the address stands both in an attribute and in the text: a bare & or quote
    // would break the markup. URL() returns the address as it was given.
    setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(Value.toHtmlEscaped()));
}

TXPTransButton::TXPTransButton(QWidget* Parent, const QImage& Image, bool Inversible)
    : QAbstractButton(Parent)
    , FInversible(Inversible) {
    setFocusPolicy(Qt::NoFocus);
    UpdateGlyph(Image);
    // Mouse, keyboard and animateClick all end in clicked, so they share one path.
    connect(this, &QAbstractButton::clicked, this, [this] { Click(); });
}

TXPTransButton::TXPTransButton(QWidget* Parent, const QString& ResName, bool Inversible)
    : TXPTransButton(Parent, SharedAlphaImage(ResName).Image(), Inversible) {}

void TXPTransButton::UpdateGlyph(const QImage& Image) {
    // The format records which way paintEvent goes: an image with alpha is drawn as it is, one
    // without gets a transparent colour.
    FImage = Image.hasAlphaChannel() ? Image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                     : Image.convertToFormat(QImage::Format_RGB32);
    // The pictures stand side by side, four for an inversible button and two otherwise: a strip of
    // 64 x 16 makes it 16 x 16 or 32 x 16.
    resize(FImage.width() / (FInversible ? 4 : 2), FImage.height());
    update();
}

void TXPTransButton::UpdateGlyph(const QString& ResName) {
    UpdateGlyph(SharedAlphaImage(ResName).Image());
}

void TXPTransButton::SetInverted(bool Value) {
    // FSwitching turns away a call that comes back from the owner or from OnClick while a switch
    // is under way.
    if (FSwitching || !FInversible || Value == FInverted) return;
    FSwitching = true;
    FInverted = Value;
    update();
    if (Owner != nullptr) Owner->SwitchHeight(Value);
    // Called from code, this is what fires OnClick. During a click the call returns at once and
    // the outer Click fires it, so either way it fires once.
    Click();
    FSwitching = false;
}

void TXPTransButton::Click() {
    // The switch a click makes calls Click again; that call is not a second click.
    if (FClicking) return;
    FClicking = true;
    // Skipped when SetInverted made the call, as the state has been changed already.
    if (FInversible && !FSwitching) SetInverted(!FInverted);
    if (OnClick) OnClick();
    FClicking = false;
}

void TXPTransButton::enterEvent(QEnterEvent* Event) {
    FHot = true;
    update();
    QAbstractButton::enterEvent(Event);
}

void TXPTransButton::leaveEvent(QEvent* Event) {
    FHot = false;
    update();
    QAbstractButton::leaveEvent(Event);
}

void TXPTransButton::paintEvent(QPaintEvent*) {
    if (FImage.isNull()) return;
    if (FImage.hasAlphaChannel()) {
        QPainter(this).drawImage(0, 0, FImage, Cell() * width(), 0, width(), height());
        return;
    }
    QImage face(width(), height(), QImage::Format_ARGB32);
    face.fill(Qt::transparent);
    // The bottom-left pixel of the strip gives the colour to leave out. Cell 2 of a 16-pixel
    // button is copied from x = 32.
    TransparentBlit(face, 0, 0, width(), height(), FImage, Cell() * width(), 0,
                    QColorToColor(QColor(FImage.pixel(0, FImage.height() - 1))));
    QPainter canvas(this);
    canvas.drawImage(0, 0, face);
}

// One download: the worker thread fills it, the UI thread reads it once it is done.
struct TxpWebBrowser::TFetch {
    // Set by the UI thread and read by the worker, hence atomic.
    std::atomic<bool> Cancelled{false};
    // Set by the worker as its last step; Load joins a thread once it sees this.
    std::atomic<bool> Done{false};
};

TxpWebBrowser::TxpWebBrowser(QWidget* Parent)
    : QTextBrowser(Parent) {
    // Qt hands a clicked link to doSetSource, which leads it into Navigate.
    setOpenLinks(true);
    ApplyHostInfo();
    connect(this, QOverload<const QUrl&>::of(&QTextBrowser::highlighted), this,
            [this](const QUrl& Link) { StatusText(Link.toString()); });
}

TxpWebBrowser::~TxpWebBrowser() {
    // No worker may post to this object once it is gone.
    CancelFetch();
    // The progress callback sees Cancelled and ends the transfer, so the wait lasts until curl
    // next calls it. Each thread must be joined, since destroying a joinable std::thread ends the
    // program.
    for (auto& worker : FWorkers)
        worker.first.join();
}

HRESULT TxpWebBrowser::GetHostInfo(TDocHostUIInfo& Info) {
    Info = TDocHostUIInfo{};
    Info.cbSize = 20;
    Info.dwFlags = DOCHOSTUIFLAG_NO3DBORDER;
    return S_OK;
}

HRESULT TxpWebBrowser::GetDropTarget(QObject*, QObject*& Target) {
    // Cleared although the call fails, so the caller is not left with an old pointer.
    Target = nullptr;
    return E_FAIL;
}

HRESULT TxpWebBrowser::GetExternal(QObject*& External) {
    External = nullptr;
    return E_FAIL;
}

HRESULT TxpWebBrowser::FilterDataObject(const QMimeData*, QMimeData*& Filtered) {
    Filtered = nullptr;
    return S_FALSE;
}

void TxpWebBrowser::ApplyHostInfo() {
    TDocHostUIInfo info;
    const bool flat = Succeeded(GetHostInfo(info)) && (info.dwFlags & DOCHOSTUIFLAG_NO3DBORDER) != 0;
    setFrameShape(flat ? QFrame::NoFrame : QFrame::StyledPanel);
}

void TxpWebBrowser::contextMenuEvent(QContextMenuEvent* Event) {
    // S_OK: the host showed a menu of its own.
    if (ShowContextMenu(0, Event->globalPos()) == S_OK) return;
    QTextBrowser::contextMenuEvent(Event);
}

void TxpWebBrowser::keyPressEvent(QKeyEvent* Event) {
    // S_OK means the key has been used up; any other answer leaves it to the text browser.
    if (TranslateAccelerator(Event->key(), Event->modifiers()) == S_OK) return;
    QTextBrowser::keyPressEvent(Event);
}

namespace {

// A destination of a protocol other than the web's and the file system's ("JKW://Home",
// "JKWProcess://Server:Process?..."): its host's handler reads it as written, and a URL
// parser would lower its case and take "Server:Process" for a host and port.
bool IsOwnProtocolDestination(const QString& Text) {
    const qsizetype at = Text.indexOf(QStringLiteral("://"));
    // No "://" or nothing before it means no such protocol, so a relative link or a mailto address
    // gives false.
    if (at <= 0) return false;
    const QString scheme = Text.left(at).trimmed().toLower();
    return scheme != u"http" && scheme != u"https" && scheme != u"file" && scheme != u"ftp";
}

} // namespace

void TxpWebBrowser::mouseReleaseEvent(QMouseEvent* Event) {
    const QString link = anchorAt(Event->position().toPoint());
    if (Event->button() == Qt::LeftButton && !link.isEmpty()) {
        const bool own = IsOwnProtocolDestination(link);
        const QUrl current(FLocationURL);
        // A relative link counts from the page shown: "c.htm" on the page "a/b.htm" becomes
        // "a/c.htm". A link of its own protocol keeps its spelling.
        const QString target = own || !current.isValid() ? link : current.resolved(QUrl(link)).toString();
        if (Event->modifiers() & Qt::ShiftModifier) {
            NewWindow(target);
            Event->accept();
            return;
        }
        // Kept from the base class, which would turn the link into a QUrl first. Other plain
        // clicks go on to it and come back through doSetSource.
        if (own) {
            Navigate(target);
            Event->accept();
            return;
        }
    }
    QTextBrowser::mouseReleaseEvent(Event);
}

void TxpWebBrowser::doSetSource(const QUrl& Name, QTextDocument::ResourceType Type) {
    QUrl translated;
    // A translated address counts only with S_OK and when it is valid; otherwise the given one is
    // used.
    const bool useTranslated = TranslateUrl(Name, translated) == S_OK && translated.isValid();
    const QUrl url = useTranslated ? translated : Name;
    // Images, style sheets and the like are no page, so they start no navigation and no events.
    if (Type != QTextDocument::HtmlResource && Type != QTextDocument::UnknownResource) {
        QTextBrowser::doSetSource(url, Type);
        return;
    }
    // Pages go through the navigation and its events; an anchor of the page shown only
    // scrolls to it.
    const QUrl current(FLocationURL);
    // A link such as "#part" has neither scheme nor path, so nothing is loaded and the address
    // stays.
    if (url.isRelative() && url.path().isEmpty() && url.hasFragment()) {
        scrollToAnchor(url.fragment());
        return;
    }
    Navigate(current.isValid() ? current.resolved(url).toString() : url.toString());
}

QString TxpWebBrowser::LocationName() const {
    return FTitle.isEmpty() ? FLocationURL : FTitle;
}

void TxpWebBrowser::StatusText(const QString& Text) {
    if (OnStatusTextChange) OnStatusTextChange(Text);
}

void TxpWebBrowser::Navigate(const QString& URL) {
    if (IsOwnProtocolDestination(URL)) {
        // Handed on as written; left to this browser, it shows that it cannot open it.
        bool cancel = false;
        if (OnBeforeNavigate2) OnBeforeNavigate2(URL.trimmed(), cancel);
        // Load knows no such scheme and shows its message that the address cannot be opened.
        if (!cancel) Load(QUrl(URL.trimmed()));
        return;
    }
    QUrl url = QUrl::fromUserInput(URL.trimmed());
    // Once a page is shown, text without a scheme is relative to it. Before that fromUserInput
    // completes the text, so a bare host name gets http in front.
    if (!FLocationURL.isEmpty() && QUrl(URL).isRelative()) url = QUrl(FLocationURL).resolved(QUrl(URL));
    bool cancel = false;
    if (OnBeforeNavigate2) OnBeforeNavigate2(url.toString(), cancel);
    // Nothing has been changed up to here: after a refusal the page stays, and a download under
    // way goes on.
    if (cancel) return;
    Load(url);
}

void TxpWebBrowser::Refresh() {
    // Goes straight to Load, so OnBeforeNavigate2 is not asked again.
    if (!FLocationURL.isEmpty()) Load(QUrl(FLocationURL));
}

void TxpWebBrowser::Stop() {
    if (!FBusy) return;
    // The page shown stays. OnDownloadComplete still follows, as the counterpart of the
    // OnDownloadBegin already sent.
    CancelFetch();
    FBusy = false;
    StatusText(QString());
    if (OnDownloadComplete) OnDownloadComplete();
}

void TxpWebBrowser::NewWindow(const QString& URL) {
    TxpWebBrowser* target = nullptr;
    bool cancel = false;
    if (OnNewWindow2) OnNewWindow2(target, cancel);
    // The handler has to supply the browser to use; without one the request is dropped.
    if (cancel || !target) return;
    target->Navigate(URL);
}

void TxpWebBrowser::CancelFetch() {
    // Does not wait for the worker, which holds the fetch through its own shared pointer. Emptying
    // FFetch also voids work that is already queued, since post compares the two.
    if (FFetch) FFetch->Cancelled = true;
    FFetch.reset();
}

void TxpWebBrowser::Progress(int Done, int Total) {
    if (OnProgressChange) OnProgressChange(Done, Total);
}

void TxpWebBrowser::Load(const QUrl& Url) {
    CancelFetch();
    // Threads of finished downloads are joined as the next one starts.
    std::erase_if(FWorkers, [](auto& worker) {
        // A thread still running stays in the list, so the UI does not wait for a cancelled
        // download.
        if (!worker.second->Done) return false;
        worker.first.join();
        return true;
    });
    // A load that replaces another sends no second OnDownloadBegin, so begin and complete stay in
    // pairs.
    if (!FBusy) {
        FBusy = true;
        if (OnDownloadBegin) OnDownloadBegin();
    }
    const QString scheme = Url.scheme().toLower();
    if (scheme == u"http" || scheme == u"https") {
        StatusText(QStringLiteral("Opening page %1...").arg(Url.toString()));
        FetchRemote(Url);
        return;
    }
    if (scheme == u"file" || (scheme.isEmpty() && !Url.path().isEmpty())) {
        const QString path = Url.isLocalFile() ? Url.toLocalFile() : Url.path();
        QFile file(path);
        if (QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly)) {
            const QByteArray body = file.read(cMaxPageBytes);
            Progress(int(body.size()), int(body.size()));
            // The extension decides first; for another name the first 1024 bytes are looked at for
            // markup.
            const bool html = path.endsWith(QStringLiteral(".htm"), Qt::CaseInsensitive) ||
                              path.endsWith(QStringLiteral(".html"), Qt::CaseInsensitive) ||
                              Qt::mightBeRichText(QString::fromUtf8(body.left(1024)));
            Show(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()), body,
                 html ? QStringLiteral("text/html") : QStringLiteral("text/plain"), QString());
        } else {
            // Failures take the same way as pages, so the host gets the same closing events.
            Show(Url, QByteArray(), QString(), QStringLiteral("The file %1 cannot be read.").arg(path));
        }
        return;
    }
    Show(Url, QByteArray(), QString(),
         QStringLiteral("The address %1 cannot be opened here.").arg(Url.toString()));
}

namespace {

// Lives on the worker's stack for the length of one transfer; curl hands its address to both
// callbacks.
struct TWebFetchState {
    std::atomic<bool>* Cancelled;
    QByteArray Body;
    bool Truncated = false;
    std::function<void(curl_off_t, curl_off_t)> Report;
    curl_off_t LastReported = -1;
};

size_t WebFetchWrite(char* Data, size_t Size, size_t Count, void* User) {
    auto* state = static_cast<TWebFetchState*>(User);
    const qint64 room = TxpWebBrowser::cMaxPageBytes - state->Body.size();
    const qint64 bytes = qint64(Size * Count);
    // Data that fills the limit exactly is still taken. Beyond it Truncated is set, by which
    // FetchRemote tells this stop from a real write error, as curl reports both alike.
    if (bytes > room) {
        state->Body.append(Data, room);
        state->Truncated = true;
        return 0; // ends the transfer; the part read is shown
    }
    state->Body.append(Data, bytes);
    return Size * Count;
}

int WebFetchProgress(void* User, curl_off_t Total, curl_off_t Done, curl_off_t, curl_off_t) {
    auto* state = static_cast<TWebFetchState*>(User);
    // A nonzero result makes curl abort; this is the one place where a running transfer notices
    // the cancel.
    if (*state->Cancelled) return 1;
    // curl calls this often, also when nothing new has arrived; reporting changes alone keeps the
    // UI thread's queue short.
    if (Done != state->LastReported && Done > 0) {
        state->LastReported = Done;
        state->Report(Done, Total);
    }
    return 0;
}

} // namespace

void TxpWebBrowser::FetchRemote(const QUrl& Url) {
    auto fetch = std::make_shared<TFetch>();
    FFetch = fetch;
    // Runs on the worker: the work is posted to this object's thread, and dropped there
    // when another navigation has started since. The object joins its workers before it goes.
    const auto post = [this, fetch](std::function<void()> Work) {
        QMetaObject::invokeMethod(
            this,
            [this, fetch, Work = std::move(Work)] {
                // The comparison runs on the UI thread, where FFetch is also changed, so it needs
                // no lock.
                if (FFetch == fetch) Work();
            },
            Qt::QueuedConnection);
    };
    std::thread worker([this, Url, fetch, post] {
        TWebFetchState state;
        state.Cancelled = &fetch->Cancelled;
        state.Report = [&](curl_off_t Done, curl_off_t Total) {
            // Progress takes int, so a size past 2147483647 is held at that value.
            const int done = int(std::min<curl_off_t>(Done, INT32_MAX));
            const int total = int(std::min<curl_off_t>(Total, INT32_MAX));
            post([this, done, total] { Progress(done, total); });
        };
        QString error, contentType;
        QUrl shown = Url;
        const TCurlLibrary* curl = Curl();
        // Null both when the library could not be loaded and when curl gives no handle; the
        // message below tells the two apart.
        CURL* handle = curl ? curl->EasyInit() : nullptr;
        if (!handle) {
            error = curl ? QStringLiteral("The download could not be started.") : CurlLoadError();
        } else {
            const QByteArray address = Url.toEncoded();
            curl->EasySetopt(handle, CURLOPT_URL, address.constData());
            // A redirect never leaves the web: no file or other protocol is reached.
            curl->EasySetopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
            curl->EasySetopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
            curl->EasySetopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
            curl->EasySetopt(handle, CURLOPT_MAXREDIRS, 10L);
            // Keeps curl from using signals for its timeouts, which does not work in a program
            // with several threads.
            curl->EasySetopt(handle, CURLOPT_NOSIGNAL, 1L);
            curl->EasySetopt(handle, CURLOPT_CONNECTTIMEOUT, 30L);
            curl->EasySetopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
            curl->EasySetopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
            curl->EasySetopt(handle, CURLOPT_WRITEFUNCTION, &WebFetchWrite);
            curl->EasySetopt(handle, CURLOPT_WRITEDATA, &state);
            // The progress callback is off by default; without this line a cancel would go
            // unnoticed until the transfer ended.
            curl->EasySetopt(handle, CURLOPT_NOPROGRESS, 0L);
            curl->EasySetopt(handle, CURLOPT_XFERINFOFUNCTION, &WebFetchProgress);
            curl->EasySetopt(handle, CURLOPT_XFERINFODATA, &state);
            const CURLcode code = curl->EasyPerform(handle);
            long status = 0;
            curl->EasyGetinfo(handle, CURLINFO_RESPONSE_CODE, &status);
            char* type = nullptr;
            if (curl->EasyGetinfo(handle, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type)
                contentType = QString::fromLatin1(type);
            // This string and the content type belong to the handle, so both are copied before
            // EasyCleanup. The final address is the one shown, so relative links count from where
            // a redirect led.
            char* effective = nullptr;
            if (curl->EasyGetinfo(handle, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
                shown = QUrl::fromEncoded(QByteArray(effective));
            curl->EasyCleanup(handle);
            // A page cut off at the size limit is shown with what was read.
            if (code != CURLE_OK && !(code == CURLE_WRITE_ERROR && state.Truncated))
                error = QStringLiteral("The page %1 cannot be displayed: %2")
                            .arg(Url.toString(), CurlErrorText(code));
            else if (status >= 400)
                error = QStringLiteral("The page %1 cannot be displayed: the server answered %2")
                            .arg(Url.toString())
                            .arg(status);
        }
        // A cancel that comes just after this test does no harm: post drops the work on the UI
        // thread.
        if (!fetch->Cancelled) {
            QByteArray body = error.isEmpty() ? std::move(state.Body) : QByteArray();
            post([this, shown, body = std::move(body), contentType, error] {
                Show(shown, body, contentType, error);
            });
        }
        // Must come last, after everything is posted, so that the join in Load has next to nothing
        // to wait for.
        fetch->Done = true;
    });
    FWorkers.emplace_back(std::move(worker), fetch);
}

void TxpWebBrowser::Show(const QUrl& Url, const QByteArray& Body, const QString& ContentType,
                         const QString& Error) {
    FFetch.reset();
    // Set for an error page as well, so Refresh tries the failed address again.
    FLocationURL = Url.toString();
    document()->setBaseUrl(Url);
    if (!Error.isEmpty()) {
        setHtml(QStringLiteral("<html><head><title>%1</title></head><body><h3>%1</h3><p>%2</p></body></html>")
                    .arg(QStringLiteral("The page cannot be displayed"), Error.toHtmlEscaped()));
    } else {
        // The charset from the server's header wins over the one found in the page; an unknown
        // name there leaves the page's own in force. UTF-8 is the last resort.
        QStringDecoder decoder = QStringDecoder::decoderForHtml(Body);
        // Cuts off the parameters: "text/html; charset=x" gives "text/html".
        const QString type = ContentType.section(u';', 0, 0).trimmed().toLower();
        const qsizetype charset = ContentType.indexOf(QStringLiteral("charset="), 0, Qt::CaseInsensitive);
        if (charset >= 0) {
            // 8 is the length of "charset="; quotes around the name are removed.
            const QString name = ContentType.mid(charset + 8).section(u';', 0, 0).trimmed().remove(u'"');
            QStringDecoder named(name.toLatin1().constData());
            if (named.isValid()) decoder = std::move(named);
        }
        const QString text = decoder.isValid() ? decoder.decode(Body) : QString::fromUtf8(Body);
        // A page sent without a content type is taken for HTML; any other type appears as plain
        // text.
        if (type.isEmpty() || type == u"text/html" || type == u"application/xhtml+xml")
            setHtml(text);
        else
            setPlainText(text);
    }
    const QString title = document()->metaInformation(QTextDocument::DocumentTitle);
    if (OnNavigateComplete2) OnNavigateComplete2(FLocationURL);
    // Without a title LocationName gives the address, which may have changed while both titles are
    // empty, so the event is sent then too.
    if (title != FTitle || title.isEmpty()) {
        FTitle = title;
        if (OnTitleChange) OnTitleChange(LocationName());
    }
    if (OnDocumentComplete) OnDocumentComplete(FLocationURL);
    Progress(-1, 0);
    StatusText(Error.isEmpty() ? QStringLiteral("Done") : Error);
    // Cleared before the event, so a handler that navigates on gets a new OnDownloadBegin.
    FBusy = false;
    if (OnDownloadComplete) OnDownloadComplete();
}
