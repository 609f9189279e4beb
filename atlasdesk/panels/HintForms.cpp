#include "atlasdesk/panels/HintForms.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>

#include "rtl/plugin/images/RT_ImageProcessing.h"

namespace atlasdesk {

THintForm::THintForm(QWidget* Owner)
    : QWidget(Owner, Qt::ToolTip | Qt::FramelessWindowHint)
    , FTimer(new QTimer(this)) {
    setObjectName(QStringLiteral("HintForm"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    FTimer->setSingleShot(true);
    FTimer->setInterval(cDelay);
    connect(FTimer, &QTimer::timeout, this, [this] { ShowNow(); });
}

QRect THintForm::WorkAreaAt(const QPoint& At) const {
    if (FWorkArea.isValid()) return FWorkArea;
    const QScreen* screen = QGuiApplication::screenAt(At);
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QSize THintForm::CalcHintSize(const QStringList& Lines) const {
    int width = 0;
    for (const QString& line : Lines)
        width = std::max(width, fontMetrics().horizontalAdvance(line));
    return QSize(width + 8, int(Lines.size()) * fontMetrics().height() + 4);
}

QRect THintForm::FitHintRect(const QRect& Rect) const {
    QRect fitted = Rect;
    const QRect area = WorkAreaAt(Rect.topLeft());
    if (!area.isValid()) return fitted;
    if (fitted.left() < area.left()) fitted.moveLeft(area.left());
    if (fitted.right() > area.right()) fitted.moveRight(area.right());
    return fitted;
}

void THintForm::ShowHintAt(const QPoint& At, const QString& Text, bool Wait) {
    FTimer->stop();
    FShown = false;
    FLines = Text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    // What a screen reader says of the hint.
    setAccessibleDescription(Text);
    const QSize size = CalcHintSize(FLines);
    FBounds = FitHintRect(QRect(At, size));
    setGeometry(FBounds);
    PaintHint(QRect(QPoint(0, 0), FBounds.size()), FLines);
    FTimer->start();
    if (FTimer->interval() == 0) ShowNow();
    if (!Wait) return;
    QEventLoop loop;
    while (FTimer->isActive() && !FShown)
        loop.processEvents(QEventLoop::WaitForMoreEvents, 50);
}

void THintForm::ShowNow() {
    FTimer->stop();
    FShown = true;
    setGeometry(FBounds);
    BeforeShow();
    show();
    raise();
    update();
}

void THintForm::HideHint() {
    FTimer->stop();
    ClearHint();
    FShown = false;
    if (isVisible()) hide();
}

void THintForm::PaintHint(const QRect&, const QStringList&) {
    update();
}

void THintForm::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::ToolTipBase));
    painter.setPen(palette().color(QPalette::ToolTipText));
    int top = 2;
    for (const QString& line : FLines) {
        painter.drawText(QRect(4, top, width() - 8, fontMetrics().height()), Qt::AlignLeft | Qt::AlignVCenter,
                         line);
        top += fontMetrics().height();
    }
}

QSize TGoldenHintForm::CalcHintSize(const QStringList& Lines) const {
    int width = 0;
    for (const QString& line : Lines)
        width = std::max(width, fontMetrics().horizontalAdvance(line));
    const int height = int(Lines.size()) * fontMetrics().height();
    return QSize(width + 10 + cShadowLeft + cShadowRight, height + 10 + cShadowTop + cShadowBottom);
}

QRect TGoldenHintForm::FitHintRect(const QRect& Rect) const {
    // The window starts at the shadow's margin before the point, so the box is at the point.
    const QRect box = Rect.adjusted(cShadowLeft, cShadowTop, -cShadowRight, -cShadowBottom);
    QRect moved = box;
    moved.moveTopLeft(Rect.topLeft());
    return THintForm::FitHintRect(moved.adjusted(-cShadowLeft, -cShadowTop, cShadowRight, cShadowBottom));
}

void TGoldenHintForm::PaintHint(const QRect& Rect, const QStringList& Lines) {
    // Where the hint takes the screen under itself, that is taken just before it shows (the
    // windows below have repainted by then); until then it shades the window colour.
    QImage under;
    if (FromScreen()) {
        under = QImage(Rect.size(), QImage::Format_RGB32);
        under.fill(palette().color(QPalette::Window));
    }
    Compose(under, Lines);
}

void TGoldenHintForm::BeforeShow() {
    if (!FromScreen()) return;
    QImage under;
    CaptureScreenRect(under, geometry().adjusted(0, 0, -1, -1));
    if (under.size() == size()) Compose(under, Lines());
}

bool TGoldenHintForm::FromScreen() const {
    // Where the X server shows windows, a window cannot let what lies behind it through
    // unless a compositing manager runs (its clear pixels show black), so the hint shades a
    // picture of the screen. Decided once per window: a translucent one stays so.
    if (testAttribute(Qt::WA_TranslucentBackground)) return false;
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

void TGoldenHintForm::Compose(const QImage& Under, const QStringList& Lines) {
    const QSize size = HintSize();
    const QRect box =
        QRect(QPoint(0, 0), size).adjusted(cShadowLeft, cShadowTop, -cShadowRight, -cShadowBottom);
    if (!Under.isNull()) {
        // The screen under the hint, shaded in the eight bands right of and below the box.
        QImage shaded = Under.convertToFormat(QImage::Format_RGB32);
        DrawSoftShadow(shaded, box.left(), box.top(), box.right() + 1, box.bottom() + 1);
        FPicture = shaded.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    } else {
        setAttribute(Qt::WA_TranslucentBackground);
        FPicture = QImage(size, QImage::Format_ARGB32_Premultiplied);
        FPicture.fill(Qt::transparent);
        QPainter shade(&FPicture);
        // The soft shadow, drawn: eight bands along the right and bottom edges, offset 4, each
        // further one lighter, over whatever lies behind the window.
        const QRect shadow = box.adjusted(0, 0, -1, -1).translated(4, 4);
        for (int i = 1; i <= 8; ++i) {
            const double darken = 0.5 + i / 16.0; // the factor the background keeps
            QColor band(0, 0, 0, int(std::lround(255 * (1.0 - darken))));
            shade.fillRect(QRect(shadow.right() + i - 4, shadow.top() + i, 1, shadow.height() - i + 1), band);
            shade.fillRect(QRect(shadow.left() + i, shadow.bottom() + i - 4, shadow.width() - i + 1, 1),
                           band);
        }
    }
    QPainter painter(&FPicture);
    painter.fillRect(box, cGolden);
    painter.setPen(cTextColor);
    int top = box.top() + 5;
    for (const QString& line : Lines) {
        painter.drawText(QRect(box.left() + 3 + 2, top, box.width() - 6 - 4, fontMetrics().height()),
                         Qt::AlignLeft | Qt::AlignVCenter, line);
        top += fontMetrics().height();
    }
    painter.end();
    update();
}

void TGoldenHintForm::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, FPicture);
}

} // namespace atlasdesk
