#include "atlasdesk/panels/ClipboardRing.h"

#include <map>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QMouseEvent>
#include <QMutex>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QTextLayout>

namespace atlasdesk {

namespace {

struct TKeptFormats {
    QMutex Lock;
    std::vector<std::pair<uint32_t, QString>> Formats; // in the order they were registered
};

TKeptFormats& Kept() {
    static TKeptFormats kept;
    return kept;
}

constexpr int cTextLeft = 25;
constexpr int cPictureHeight = 80;

QString DisplayTextOf(const QString& Text) {
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    static const QRegularExpression tabs(QStringLiteral("\t+"));
    static const QRegularExpression blanks(QStringLiteral(" +"));
    QString display = Text.trimmed();
    display.replace(tabs, QStringLiteral(" "));
    display.replace(blanks, QStringLiteral(" "));
    display.replace(breaks, QStringLiteral(" "));
    return display;
}

// The text's lines as it wraps into Width, at most Lines of them.
int WrappedLines(const QString& Text, const QFont& Font, int Width, int Lines) {
    QTextLayout layout(Text, Font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int count = 0;
    while (count < Lines) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(std::max(1, Width));
        ++count;
    }
    layout.endLayout();
    return std::max(1, count);
}

} // namespace

void KeepClipboardFormat(uint32_t Number, const QString& MimeType) {
    TKeptFormats& kept = Kept();
    QMutexLocker locker(&kept.Lock);
    for (const auto& [number, mime] : kept.Formats)
        if (number == Number) return;
    kept.Formats.emplace_back(Number, MimeType);
}

QString KeptClipboardFormat(uint32_t Number) {
    TKeptFormats& kept = Kept();
    QMutexLocker locker(&kept.Lock);
    for (const auto& [number, mime] : kept.Formats)
        if (number == Number) return mime;
    return QString();
}

std::vector<std::pair<uint32_t, QString>> KeptClipboardFormats() {
    TKeptFormats& kept = Kept();
    QMutexLocker locker(&kept.Lock);
    return kept.Formats;
}

TClipboardRing::TClipboardRing(QWidget* Parent)
    : QWidget(Parent)
    , FScrollBar(new QScrollBar(Qt::Vertical, this)) {
    setObjectName(QStringLiteral("ClipboardRing"));
    resize(150, 150);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    FScrollBar->hide();
    connect(FScrollBar, &QScrollBar::valueChanged, this, [this](int Value) { SetFirstVisible(Value); });
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] { ClipboardDataChanged(); });
}

TClipboardRingItem TClipboardRing::ItemFromMimeData(const QMimeData& Data) {
    TClipboardRingItem item;
    if (Data.hasImage()) {
        const QImage image = qvariant_cast<QImage>(Data.imageData());
        if (!image.isNull() && image.height() > 0) {
            // Halves round to the even number.
            const int width = int(std::nearbyint(double(cPictureHeight) * image.width() / image.height()));
            item.Picture = image.scaled(std::max(1, width), cPictureHeight, Qt::IgnoreAspectRatio,
                                        Qt::SmoothTransformation);
            // Private formats travel with a picture only.
            const QStringList present = Data.formats();
            for (const auto& [number, mime] : KeptClipboardFormats()) {
                Q_UNUSED(number);
                const QByteArray bytes = Data.data(mime);
                if (present.contains(mime) && !bytes.isEmpty()) item.Formats.emplace_back(mime, bytes);
            }
        }
    }
    if (Data.hasText()) item.Text = Data.text();
    item.DisplayText = DisplayTextOf(item.Text);
    return item;
}

void TClipboardRing::ClipboardDataChanged() {
    QClipboard* clipboard = QApplication::clipboard();
    const QMimeData* data = clipboard->mimeData();
    // The ring's own restores are not collected again.
    if (FBusy || !data || data == FRestored) return;
    bool allow = true;
    if (OnClipboardChanged) OnClipboardChanged(allow);
    if (!allow) return;
    FBusy = true;
    TClipboardRingItem item = ItemFromMimeData(*data);
    FBusy = false;
    if (item.Text.isEmpty() && item.Picture.isNull() && item.Formats.empty()) return;
    Add(std::move(item));
}

void TClipboardRing::Add(TClipboardRingItem Item) {
    if (std::find(FItems.begin(), FItems.end(), Item) != FItems.end()) return;
    if (Item.DisplayText.isEmpty() && !Item.Text.isEmpty()) Item.DisplayText = DisplayTextOf(Item.Text);
    FPressed = FChosen = -1;
    FItems.insert(FItems.begin(), std::move(Item));
    if (FItems.size() > size_t(cCapacity)) FItems.pop_back();
    UpdateLayout();
    if (OnChange) OnChange();
}

void TClipboardRing::Delete(int Index) {
    if (Index < 0 || Index >= Count()) return;
    FItems.erase(FItems.begin() + Index);
    if (OnChange) OnChange();
    UpdateLayout();
}

void TClipboardRing::ClearAll() {
    FItems.clear();
    UpdateLayout();
    if (OnChange) OnChange();
    FBusy = true;
    QApplication::clipboard()->clear();
    FBusy = false;
}

void TClipboardRing::Restore(int Index) {
    if (Index < 0 || Index >= Count()) return;
    const TClipboardRingItem& item = FItems[size_t(Index)];
    auto* data = new QMimeData;
    // Whole format data, as captured: nothing is cut at a separator.
    for (const auto& [mime, bytes] : item.Formats)
        data->setData(mime, bytes);
    if (!item.Text.isEmpty()) data->setText(item.Text);
    if (!item.Picture.isNull()) data->setImageData(item.Picture);
    FBusy = true;
    FRestored = data;
    QApplication::clipboard()->setMimeData(data); // the clipboard owns it
    FBusy = false;
    if (OnPasteString) OnPasteString();
}

void TClipboardRing::Paste(int Index) {
    Restore(Index);
    if (OnAfterPaste) OnAfterPaste();
}

void TClipboardRing::PasteAll() {
    for (int i = Count() - 1; i >= 0; --i)
        Restore(i);
    if (OnAfterPaste) OnAfterPaste();
}

QRect TClipboardRing::TextArea() const {
    const int scroll = FScrollBar->isVisible() ? FScrollBar->width() : 0;
    return QRect(cTextLeft, 0, std::max(1, width() - scroll - cTextLeft - 8), height());
}

int TClipboardRing::ItemHeight(int Index) const {
    const TClipboardRingItem& item = FItems.at(size_t(Index));
    if (!item.Picture.isNull()) return item.Picture.height() + 20;
    const int lines = WrappedLines(item.DisplayText.left(500), font(), TextArea().width(), cLines);
    return std::max(16, lines * fontMetrics().height()) + 8;
}

QRect TClipboardRing::ItemFrame(int Index) const {
    int top = 0;
    for (int i = FFirstVisible; i < Index; ++i)
        top += ItemHeight(i);
    const int scroll = FScrollBar->isVisible() ? FScrollBar->width() : 0;
    return QRect(2, top + 2, width() - scroll - 4, ItemHeight(Index) - 2);
}

int TClipboardRing::ItemAtPoint(const QPoint& Point) const {
    if (Point.x() < 0 || Point.y() < 0 || Point.x() > width()) return -1;
    int top = 0;
    for (int i = FFirstVisible; i < Count(); ++i) {
        const int h = ItemHeight(i);
        if (Point.y() >= top && Point.y() <= top + h) return i;
        top += h;
    }
    return -1;
}

int TClipboardRing::FitFirstVisible(int Start) const {
    if (Count() == 0) return 0;
    Start = std::clamp(Start, 0, Count() - 1);
    int below = 0;
    for (int i = Start; i < Count(); ++i)
        below += ItemHeight(i);
    if (below > height()) return Start;
    // Everything from Start on fits: show as many earlier items as fit too.
    int left = height() - below;
    while (Start > 0 && ItemHeight(Start - 1) <= left) {
        left -= ItemHeight(Start - 1);
        --Start;
    }
    return Start;
}

void TClipboardRing::SetFirstVisible(int Index) {
    const int fitted = FitFirstVisible(Index);
    if (fitted == FFirstVisible) return;
    FFirstVisible = fitted;
    UpdateLayout();
}

void TClipboardRing::UpdateLayout() {
    int total = 0;
    for (int i = 0; i < Count(); ++i)
        total += ItemHeight(i);
    const bool scroll = total > height();
    FScrollBar->setGeometry(width() - FScrollBar->sizeHint().width(), 0, FScrollBar->sizeHint().width(),
                            height());
    FScrollBar->setVisible(scroll);
    FFirstVisible = FitFirstVisible(FFirstVisible);
    const QSignalBlocker blocker(FScrollBar);
    FScrollBar->setRange(0, std::max(0, Count() - 1));
    FScrollBar->setValue(FFirstVisible);
    FPressed = std::min(FPressed, Count() - 1);
    FChosen = std::min(FChosen, Count() - 1);
    FHovered = ItemAtPoint(mapFromGlobal(QCursor::pos()));
    if (!underMouse()) FHovered = -1;
    update();
}

void TClipboardRing::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    UpdateLayout();
}

void TClipboardRing::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    if (FItems.empty()) {
        QFont italic = font();
        italic.setItalic(true);
        painter.setFont(italic);
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(QRect(0, 20, width(), 100), Qt::AlignCenter,
                         QStringLiteral("Clipboard empty.\nCopy or cut to collect items."));
        return;
    }
    const QRect text = TextArea();
    int top = 5;
    for (int i = FFirstVisible; i < Count(); ++i) {
        const TClipboardRingItem& item = FItems[size_t(i)];
        const int h = ItemHeight(i);
        const QRect area(text.left(), top, text.width(), h - 8);
        if (!item.Picture.isNull()) {
            painter.fillRect(area, QColor(255, 255, 232));
            painter.setPen(Qt::black);
            painter.drawRect(area.adjusted(0, 0, -1, -1));
            painter.drawImage(area.topLeft(), item.Picture);
        } else {
            painter.setPen(palette().color(QPalette::Text));
            const QString shown = item.DisplayText.left(500);
            const int lineHeight = fontMetrics().height();
            const int lines = std::max(1, area.height() / lineHeight);
            // Wrapped bands, the last one cut with an ellipsis.
            QTextLayout layout(shown, font());
            QTextOption option;
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(option);
            layout.beginLayout();
            int drawn = 0;
            for (int band = 0; band < lines; ++band) {
                QTextLine line = layout.createLine();
                if (!line.isValid()) break;
                line.setLineWidth(area.width());
                const QRect bandRect(area.left(), area.top() + band * lineHeight, area.width(), lineHeight);
                const QString rest = shown.mid(line.textStart());
                const QString bandText = band == lines - 1
                                             ? fontMetrics().elidedText(rest, Qt::ElideRight, area.width())
                                             : shown.mid(line.textStart(), line.textLength());
                painter.drawText(bandRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, bandText);
                drawn = band;
            }
            layout.endLayout();
            Q_UNUSED(drawn);
            style()->standardIcon(QStyle::SP_FileIcon).paint(&painter, QRect(area.left() - 20, top, 16, 16));
        }
        const QColor highlight = palette().color(QPalette::Highlight);
        if (i == FHovered) {
            painter.setPen(QPen(highlight, 1));
            painter.drawRect(ItemFrame(i).adjusted(0, 0, -1, -1));
        }
        if (i == FPressed || (FPressed < 0 && i == FChosen)) {
            painter.setPen(QPen(highlight, 2));
            painter.drawRect(ItemFrame(i).adjusted(1, 1, -1, -1));
        }
        top += h;
        if (top - 5 > height()) break;
    }
}

void TClipboardRing::mousePressEvent(QMouseEvent* Event) {
    if (Event->button() == Qt::LeftButton) {
        FPressed = ItemAtPoint(Event->position().toPoint());
        update();
    }
    QWidget::mousePressEvent(Event);
}

void TClipboardRing::mouseReleaseEvent(QMouseEvent* Event) {
    if (Event->button() == Qt::LeftButton) {
        const int at = ItemAtPoint(Event->position().toPoint());
        const int pressed = std::exchange(FPressed, -1);
        if (at >= 0 && at == pressed) {
            FChosen = at;
            Paste(at);
        }
        update();
    }
    QWidget::mouseReleaseEvent(Event);
}

void TClipboardRing::mouseMoveEvent(QMouseEvent* Event) {
    const int at = ItemAtPoint(Event->position().toPoint());
    if (at != FHovered) {
        FHovered = at;
        update();
    }
    QWidget::mouseMoveEvent(Event);
}

void TClipboardRing::leaveEvent(QEvent* Event) {
    FHovered = -1;
    update();
    QWidget::leaveEvent(Event);
}

void TClipboardRing::wheelEvent(QWheelEvent* Event) {
    SetFirstVisible(FFirstVisible + (Event->angleDelta().y() < 0 ? 1 : -1));
}

} // namespace atlasdesk
