/*
 * Paints and drives small themed widgets: a splitter handle, two link labels, an image button and
 * a text browser. The hot link and the image button keep a hover flag that their enter and leave
 * events set, and the repaint asked for there reads it. In the button, Click and SetInverted call
 * each other behind two guard flags, so a switch ends in one handler call whether it came from the
 * mouse or from code. The browser asks its hook methods first and falls back to QTextBrowser where
 * they decline.
 */
#include "rtl/controls/XPExtCtrls.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPainter>

#include "rtl/controls/AlphaImage.h"
#include "rtl/controls/XPControlUtils.h"
#include "rtl/controls/XPExtCtrlsDraw.h"
#include "rtl/controls/XPGraphics.h"
#include "rtl/util/RT_Colors.h"

TXPSplitter::TXPSplitter(Qt::Orientation Orientation, QWidget* Parent)
    : QSplitter(Orientation, Parent) {
    setHandleWidth(5);
}

QSplitterHandle* TXPSplitter::createHandle() {
    return new TXPSplitterHandle(orientation(), this);
}

TXPSplitterHandle::TXPSplitterHandle(Qt::Orientation Orientation, TXPSplitter* Parent)
    : QSplitterHandle(Orientation, Parent) {}

void TXPSplitterHandle::paintEvent(QPaintEvent*) {
    const auto* splitter = static_cast<const TXPSplitter*>(this->splitter());
    QPainter canvas(this);
    if (!splitter->Transparent)
        canvas.fillRect(rect(), ColorToQColor(ColorToRGB(splitter->UseDefaultColor ? XPColors.BtnFaceColor
                                                                                   : splitter->Color)));
    // Nine dots take 36 pixels along the handle; across a width of 5 they start at (5 - 3) / 2 =
    // 1, which leaves one pixel on either side.
    if (splitter->DrawNotch) DrawGripDots(canvas, width(), height(), 9, width() < height());
}

TXPHotLink::TXPHotLink(QWidget* Parent)
    : QLabel(Parent) {
    setCursor(Qt::PointingHandCursor);
    resize(100, 16);
}

void TXPHotLink::enterEvent(QEnterEvent* Event) {
    FHot = true;
    update();
    QLabel::enterEvent(Event);
}

void TXPHotLink::leaveEvent(QEvent* Event) {
    FHot = false;
    update();
    QLabel::leaveEvent(Event);
}

// QLabel's own painting is not called, so the label's alignment, word wrap and rich text have no
// effect here.
void TXPHotLink::paintEvent(QPaintEvent*) {
    QPainter canvas(this);
    if (!Glyph.isNull()) canvas.drawImage(0, (height() - Glyph.height()) / 2, Glyph);
    QFont f = font();
    if (FHot) f.setUnderline(true);
    canvas.setFont(f);
    canvas.setPen(FHot ? ColorToQColor(ColorToRGB(HotFontColor)) : palette().color(QPalette::WindowText));
    // A glyph 16 wide moves the text to x = 19.
    canvas.drawText(rect().adjusted(GetTextLeftOffset(), 0, 0, 0),
                    Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, text());
}

TXPURLLabel::TXPURLLabel(QWidget* Parent)
    : QLabel(Parent) {
    setCursor(Qt::PointingHandCursor);
    setTextFormat(Qt::RichText);
    // With this off, QLabel emits linkActivated on a click instead of opening the address itself.
    setOpenExternalLinks(false);
}

void TXPURLLabel::SetURL(const QString& Value) {
    FURL = Value;
    // Escaped because the address lands in markup, where a quote or an ampersand would change its
    // meaning; FURL keeps the plain form.
    setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(Value.toHtmlEscaped()));
}

TXPTransButton::TXPTransButton(QWidget* Parent, const QImage& Image, bool Inversible)
    : QAbstractButton(Parent)
    , FInversible(Inversible) {
    setFocusPolicy(Qt::NoFocus);
    UpdateGlyph(Image);
    connect(this, &QAbstractButton::clicked, this, [this] { Click(); });
}

TXPTransButton::TXPTransButton(QWidget* Parent, const QString& ResName, bool Inversible)
    : TXPTransButton(Parent, SharedAlphaImage(ResName).Image(), Inversible) {}

void TXPTransButton::UpdateGlyph(const QImage& Image) {
    // The format chosen here decides how paintEvent draws: directly with alpha, by colour key
    // without.
    FImage = Image.hasAlphaChannel() ? Image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                     : Image.convertToFormat(QImage::Format_RGB32);
    // An inversible strip 80 wide makes a button 20 wide; a plain one of the same width makes 40.
    resize(FImage.width() / (FInversible ? 4 : 2), FImage.height());
    update();
}

void TXPTransButton::UpdateGlyph(const QString& ResName) {
    UpdateGlyph(SharedAlphaImage(ResName).Image());
}

void TXPTransButton::SetInverted(bool Value) {
    // FSwitching refuses a switch started from within a switch, for instance by the owner's
    // SwitchHeight, and tells Click that the look has already changed.
    if (FSwitching || !FInversible || Value == FInverted) return;
    FSwitching = true;
    FInverted = Value;
    update();
    if (Owner != nullptr) Owner->SwitchHeight(Value);
    Click();
    FSwitching = false;
}

void TXPTransButton::Click() {
    // The switch a click makes calls Click again; that call is not a second click.
    if (FClicking) return;
    FClicking = true;
    // From the mouse, SetInverted flips the look and tells the owner, and its own call to Click
    // returns at once. Coming from SetInverted, FSwitching is set and the flip is skipped. Either
    // way OnClick runs once, after the owner.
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
        // Inverted and hot is cell 3, so a button 20 wide copies from x = 60.
        QPainter(this).drawImage(0, 0, FImage, Cell() * width(), 0, width(), height());
        return;
    }
    QImage face(width(), height(), QImage::Format_ARGB32);
    face.fill(Qt::transparent);
    // The key is the bottom-left pixel of the whole strip, so one colour is transparent in every
    // cell.
    TransparentBlit(face, 0, 0, width(), height(), FImage, Cell() * width(), 0,
                    QColorToColor(QColor(FImage.pixel(0, FImage.height() - 1))));
    QPainter canvas(this);
    canvas.drawImage(0, 0, face);
}

TxpWebBrowser::TxpWebBrowser(QWidget* Parent)
    : QTextBrowser(Parent) {
    setOpenLinks(true);
    ApplyHostInfo();
}

HRESULT TxpWebBrowser::GetHostInfo(TDocHostUIInfo& Info) {
    Info = TDocHostUIInfo{};
    Info.cbSize = 20;
    Info.dwFlags = DOCHOSTUIFLAG_NO3DBORDER;
    return S_OK;
}

HRESULT TxpWebBrowser::GetDropTarget(QObject*, QObject*& Target) {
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
    // S_OK means the hook has used the key, and QTextBrowser then does not see it.
    if (TranslateAccelerator(Event->key(), Event->modifiers()) == S_OK) return;
    QTextBrowser::keyPressEvent(Event);
}

void TxpWebBrowser::doSetSource(const QUrl& Name, QTextDocument::ResourceType Type) {
    QUrl translated;
    // S_OK alone is not enough: an invalid translation is dropped and the address asked for is
    // loaded.
    const bool useTranslated = TranslateUrl(Name, translated) == S_OK && translated.isValid();
    QTextBrowser::doSetSource(useTranslated ? translated : Name, Type);
}
