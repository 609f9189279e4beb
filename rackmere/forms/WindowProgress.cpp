/*
 * Shows a progress strip as a child along the bottom edge of a window. The static functions work
 * on the one strip held in a guarded pointer: Start replaces it, Step advances its bar and Stop
 * deletes it. An event filter on the window moves the strip when the window is resized.
 */
#include "rackmere/forms/WindowProgress.h"

#include <algorithm>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>

namespace rackmere {

namespace {

// Becomes null by itself when the window deletes its child strip, so a later Step or Stop finds
// nothing to act on.
QPointer<TWindowProgress> gShownProgress;

constexpr int cStripHeight = 24;

} // namespace

TWindowProgress::TWindowProgress(QWidget* Window, const QString& Caption)
    : QFrame(Window) {
    setObjectName(QStringLiteral("WindowProgress"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    FCaption = new QLabel(Caption, this);
    FCaption->setObjectName(QStringLiteral("Label_ProgressCaption"));
    FCaption->setVisible(!Caption.isEmpty());
    FBar = new QProgressBar(this);
    FBar->setObjectName(QStringLiteral("ProgressBar"));
    FBar->setRange(0, 100);
    FBar->setValue(0);
    layout->addWidget(FCaption);
    layout->addWidget(FBar, 1);
    // A child gets no event when its parent is resized, so the strip has to watch the window's own
    // events.
    Window->installEventFilter(this);
    PlaceInWindow();
    show();
    raise();
}

void TWindowProgress::Start(QWidget* Window, const QString& Caption) {
    Stop();
    if (Window) gShownProgress = new TWindowProgress(Window, Caption);
}

void TWindowProgress::Step() {
    if (gShownProgress) gShownProgress->FBar->setValue(std::min(gShownProgress->FBar->value() + 1, 100));
}

void TWindowProgress::Stop() {
    // Deleted at once: the operation's window may close right after it ends.
    delete gShownProgress.data();
}

TWindowProgress* TWindowProgress::Current() {
    return gShownProgress.data();
}

QString TWindowProgress::Caption() const {
    return FCaption->text();
}

int TWindowProgress::Percent() const {
    return FBar->value();
}

bool TWindowProgress::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == parent() && Event->type() == QEvent::Resize) PlaceInWindow();
    // The event is passed on rather than consumed, so the window still handles its resize.
    return QFrame::eventFilter(Watched, Event);
}

void TWindowProgress::PlaceInWindow() {
    const QWidget* window = parentWidget();
    // In a window 600 by 400 the strip starts at y = 376 and spans all 600 pixels.
    setGeometry(0, window->height() - cStripHeight, window->width(), cStripHeight);
}

} // namespace rackmere
