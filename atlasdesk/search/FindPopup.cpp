/*
 * Lays the popups out as a two-column grid of captions and values, and makes hiding a popup the
 * single way to cancel. The path label keeps the full path and derives its shown text from it
 * again on each resize. The replacing popup is built on top of the finished searching popup and
 * adds its rows to the same grid.
 */
#include "atlasdesk/search/FindPopup.h"

#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace atlasdesk {

void TDCPathLabel::SetPath(const QString& Path) {
    FPath = Path;
    setToolTip(Path);
    Elide();
}

void TDCPathLabel::resizeEvent(QResizeEvent* Event) {
    QLabel::resizeEvent(Event);
    Elide();
}

// Cuts from FPath, not from the text shown, so a label that grows wider gets back the characters
// it had lost.
void TDCPathLabel::Elide() {
    setText(fontMetrics().elidedText(FPath, Qt::ElideMiddle, std::max(0, width() - 2)));
}

TSearchingPopupForm::TSearchingPopupForm(QWidget* Owner)
    : QWidget(Owner, Qt::Tool) {
    setObjectName(QStringLiteral("SearchingPopupForm"));
    setWindowTitle(QStringLiteral("Searching"));
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    auto* outer = new QVBoxLayout(this);
    FPanel = new QFrame(this);
    FPanel->setObjectName(QStringLiteral("Panel"));
    FPanel->setFrameShape(QFrame::StyledPanel);
    outer->addWidget(FPanel);
    auto* grid = new QGridLayout(FPanel);
    const auto label = [&](const QString& Caption, int Row) {
        auto* caption = new QLabel(Caption, FPanel);
        grid->addWidget(caption, Row, 0);
        return caption;
    };
    label(QStringLiteral("Text:"), 0);
    TextValue = new QLabel(FPanel);
    TextValue->setObjectName(QStringLiteral("TextValue"));
    grid->addWidget(TextValue, 0, 1);
    FSearchingLabel = label(QStringLiteral("Searching:"), 1);
    lblSearchValue = new TDCPathLabel(FPanel);
    lblSearchValue->setObjectName(QStringLiteral("lblSearchValue"));
    lblSearchValue->setMinimumHeight(21);
    // An explicit minimum width replaces the label's own size hint as the layout's lower limit, so
    // a long path cannot force the popup wide.
    lblSearchValue->setMinimumWidth(260);
    grid->addWidget(lblSearchValue, 1, 1);
    label(QStringLiteral("Found:"), 2);
    FoundValue = new QLabel(QStringLiteral("0"), FPanel);
    FoundValue->setObjectName(QStringLiteral("FoundValue"));
    grid->addWidget(FoundValue, 2, 1);
    grid->setColumnStretch(1, 1);
}

void TSearchingPopupForm::PlaceAtCorner() {
    // The size must be settled first, as the position is worked out from it.
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.right() - width() - 8, area.bottom() - height() - 8);
    }
}

void TSearchingPopupForm::keyPressEvent(QKeyEvent* Event) {
    // Hiding is enough here: hideEvent does the cancelling.
    if (Event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QWidget::keyPressEvent(Event);
}

void TSearchingPopupForm::hideEvent(QHideEvent* Event) {
    QWidget::hideEvent(Event);
    // OnCancel is emptied before it is called, so it runs once even if the callback hides the
    // popup again. Code that hides the popup without wanting a cancel must clear OnCancel first.
    if (auto cancel = std::exchange(OnCancel, nullptr)) cancel();
}

TReplacingPopupForm::TReplacingPopupForm(QWidget* Owner)
    : TSearchingPopupForm(Owner) {
    setObjectName(QStringLiteral("ReplacingPopupForm"));
    setWindowTitle(QStringLiteral("Replacing"));
    // The cast relies on the base constructor having given FPanel a grid layout, with rows 0 to 2
    // taken.
    auto* grid = static_cast<QGridLayout*>(FPanel->layout());
    grid->addWidget(new QLabel(QStringLiteral("Replace with:"), FPanel), 3, 0);
    ReplaceWithValue = new QLabel(FPanel);
    ReplaceWithValue->setObjectName(QStringLiteral("ReplaceWithValue"));
    grid->addWidget(ReplaceWithValue, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Replaced:"), FPanel), 4, 0);
    ReplacedValue = new QLabel(QStringLiteral("0"), FPanel);
    ReplacedValue->setObjectName(QStringLiteral("ReplacedValue"));
    grid->addWidget(ReplacedValue, 4, 1);
}

} // namespace atlasdesk
