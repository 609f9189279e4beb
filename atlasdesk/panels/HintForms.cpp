#include "atlasdesk/panels/HintForms.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>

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
    setAttribute(Qt::WA_TranslucentBackground);
    FPicture = QImage(Rect.size(), QImage::Format_ARGB32_Premultiplied);
    FPicture.fill(Qt::transparent);
    QPainter painter(&FPicture);
    const QRect box =
        QRect(QPoint(0, 0), Rect.size()).adjusted(cShadowLeft, cShadowTop, -cShadowRight, -cShadowBottom);
    // The soft shadow, drawn: eight bands along the right and bottom edges, offset 4, each
    // further one lighter, over whatever lies behind the window.
    const QRect shadow = box.adjusted(0, 0, -1, -1).translated(4, 4);
    for (int i = 1; i <= 8; ++i) {
        const double darken = 0.5 + i / 16.0; // the factor the background keeps
        QColor band(0, 0, 0, int(std::lround(255 * (1.0 - darken))));
        painter.fillRect(QRect(shadow.right() + i - 4, shadow.top() + i, 1, shadow.height() - i + 1), band);
        painter.fillRect(QRect(shadow.left() + i, shadow.bottom() + i - 4, shadow.width() - i + 1, 1), band);
    }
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
