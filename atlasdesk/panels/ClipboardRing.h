// The clipboard ring: what the user copies or cuts, here or (unless the preference keeps it
// to this process) in any program, as a list of up to 24 items with a preview; a click puts
// an item back on the clipboard and pastes it into the current document.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include <QImage>
#include <QWidget>

class QMimeData;
class QScrollBar;

namespace atlasdesk {

// Private formats the ring keeps besides text and pictures: the MIME types editors register
// through ICustomClipboardFormat, by their format number.
void KeepClipboardFormat(uint32_t Number, const QString& MimeType);
QString KeptClipboardFormat(uint32_t Number);
std::vector<std::pair<uint32_t, QString>> KeptClipboardFormats();
// The format numbers of text and pictures on the clipboard.
constexpr uint32_t cClipboardText = 1;
constexpr uint32_t cClipboardPicture = 3;

struct TClipboardRingItem {
    // The kept formats present at capture, as (MIME type, bytes), in the clipboard's order.
    std::vector<std::pair<QString, QByteArray>> Formats;
    QString Text;
    QImage Picture; // scaled to a height of 80
    QString DisplayText;
    bool operator==(const TClipboardRingItem& Other) const {
        return Formats == Other.Formats && Text == Other.Text && Picture == Other.Picture;
    }
};

class TClipboardRing : public QWidget {
public:
    static constexpr int cCapacity = 24;
    static constexpr int cLines = 4;

    explicit TClipboardRing(QWidget* Parent = nullptr);

    // What the clipboard holds now, as the ring would keep it; empty when nothing is kept.
    static TClipboardRingItem ItemFromMimeData(const QMimeData& Data);
    // Identical data is one item; the newest goes to the top, the 25th pushes out the oldest.
    void Add(TClipboardRingItem Item);
    void Delete(int Index);
    void ClearAll();
    void Paste(int Index);
    void PasteAll();
    int Count() const { return int(FItems.size()); }
    const TClipboardRingItem& Item(int Index) const { return FItems.at(size_t(Index)); }

    // Layout, in the ring's pixels: an item's height and its frame from the first visible one.
    int ItemHeight(int Index) const;
    QRect ItemFrame(int Index) const;
    int ItemAtPoint(const QPoint& Point) const;
    int FirstVisible() const { return FFirstVisible; }
    void SetFirstVisible(int Index);
    int HoveredItem() const { return FHovered; }

    std::function<void()> OnChange;
    // Set Allow to decide whether the clipboard's new content is collected.
    std::function<void(bool& Allow)> OnClipboardChanged;
    std::function<void()> OnPasteString;
    std::function<void()> OnAfterPaste;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;

private:
    void ClipboardDataChanged();
    void Restore(int Index);
    void UpdateLayout();
    int FitFirstVisible(int Start) const;
    QRect TextArea() const;

    std::vector<TClipboardRingItem> FItems; // newest first
    int FFirstVisible = 0;
    int FHovered = -1;
    int FPressed = -1;
    int FChosen = -1;
    bool FBusy = false;
    const QMimeData* FRestored = nullptr; // what the ring itself put on the clipboard last
    QScrollBar* FScrollBar;
};

} // namespace atlasdesk
