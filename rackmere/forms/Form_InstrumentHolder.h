// The Instrument Rack: the soft-device instruments of the connected boards stacked as
// tiles in the host's main window, kept in step with the devices view, reordered by
// dragging, and a five-second countdown that puts an empty rack away to the tray. The
// rack always fills the main window.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include <QFrame>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include "rackmere/forms/Manage_DeviceViews.h"
#include "rtl/controls/hosting/DeviceRack.h"

class QLabel;
class QMenu;
class QTimer;

namespace rackmere {

class TInstrumentHolderForm;

// A tile of the rack: hosts one instrument view in an external-form holder.
class TInstrumentPanel : public TDeviceRackPanel {
public:
    TInstrumentPanel(TInstrumentHolderForm* ARack, const InterfacePtr<IInstrumentView>& AView);

    bool Seen = false;

protected:
    void mousePressEvent(QMouseEvent* AEvent) override;

private:
    TInstrumentHolderForm* FRack;
};

// The drop frame drawn over the tile a drag would land on.
class TDropFrame : public QWidget {
public:
    explicit TDropFrame(QWidget* AParent);

protected:
    void paintEvent(QPaintEvent* AEvent) override;
};

class TInstrumentHolderForm : public QWidget {
public:
    explicit TInstrumentHolderForm(TDeviceViewManager* AManager, QWidget* AParent = nullptr);
    ~TInstrumentHolderForm() override;

    TDeviceLinks GetSoftDeviceLinks() const { return SoftDeviceLinks(); }
    int32_t GetSoftDeviceLinkCount() const { return static_cast<int32_t>(SoftDeviceLinks().size()); }
    InterfacePtr<IDeviceLink> GetSoftDeviceLink(int32_t AIndex) const;
    int32_t GetKorvoPortIndex(IKorvoPort* APort) const { return KorvoPortIndex(APort); }
    QString GetDeviceLabel(const InterfacePtr<IDeviceLink>& ALink) const { return DeviceLabel(ALink); }

    TInstrumentPanel* FindTile(IInstrumentView* AView) const;
    bool IsInRack(const InterfacePtr<IDeviceLink>& ALink) const;
    void AddInstrument(const InterfacePtr<IDeviceLink>& ALink);
    void RemoveInstrument(const InterfacePtr<IDeviceLink>& ALink);
    void RefreshInstruments();
    void LayoutInstruments();
    void FitToContent();
    // Fits the main window's height to the content when it changed (or when forced), and
    // keeps the whole window on the screen.
    void AdjustMainWindow(bool AForce = false);
    // Moves the window up where its bottom lies below the screen's (and makes it no higher
    // than the screen with its frame); false when it had to.
    bool KeepMainWindowOnScreen(QWidget& AWindow);
    // Sizes the rack to the main window's client area (higher when the content is, for its
    // scroll area); false when there is none.
    bool FillMainWindow();
    void HandleNotification(const InterfacePtr<INotification>& ANotification);
    void OrderByJTAGID();
    void ResizeWindowToFit();
    void InstrumentItemClick(int32_t ATag);
    void MoveTile(TInstrumentPanel* ATile, TInstrumentPanel* ATarget);
    void FormResize();
    void CloseEmptyTimerTimer();
    // The rack's popup menu, built anew; the caller owns it.
    QMenu* BuildPopupMenu();
    QString CountDownText() const;
    // What the user last chose for the instrument at the link's place (shown or not), kept
    // while the devices come and go with the live state; none before any choice.
    std::optional<bool> RememberedShown(const InterfacePtr<IDeviceLink>& ALink) const;

    // Tile dragging: a left press on a tile begins it; the rack follows the mouse until
    // the button is released (drop) or Escape is pressed (cancel).
    void BeginTileDrag(TInstrumentPanel* ATile, const QPoint& AGlobalPos);
    void TrackTileDrag(const QPoint& AGlobalPos);
    void EndTileDrag(bool ACancelled);
    bool Dragging() const { return FDragTile != nullptr; }
    void PopupAt(const QPoint& AGlobalPos);

    QLabel* RackImage;
    QLabel* Label_NoDevicesVisible;
    QTimer* CloseEmptyTimer;

    int32_t ContentHeight = 64;
    const int32_t RackWidth = 724;
    std::vector<TInstrumentPanel*> Tiles; // owned: removing a tile frees it
    bool Adding = false;
    bool RefreshPending = true;
    int32_t CountDown = 0;
    bool FirstEmpty = true;

protected:
    void paintEvent(QPaintEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;
    void showEvent(QShowEvent* AEvent) override;
    void mousePressEvent(QMouseEvent* AEvent) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void DeleteTile(TInstrumentPanel* ATile);
    // The tiles' order by their places, kept for places whose devices are gone for now; a
    // tile that comes back takes its place again.
    void RememberOrder();
    void ApplyRememberedOrder();
    void RememberShown(const InterfacePtr<IDeviceLink>& ALink, bool AShown);
    std::vector<int64_t> FPlaceOrder;
    std::map<int64_t, bool> FShownChoice;
    QWidget* MainWindow() const;
    // The scroll bar's width while the content is higher than the window; else 0.
    int32_t ScrollBarWidth() const;

    TDeviceViewManager* FManager;
    // The content height the main window was last fitted to.
    int32_t FFittedHeight = -1;
    // The main window, watched for where a window manager puts it after a fit; whether it is
    // watched (under a window manager, or while it did not fit), and the height the fit gave it.
    QPointer<QWidget> FWatchedWindow;
    bool FKeepOnScreen = false;
    int32_t FKeepOnScreenHeight = 0;
    QPixmap FStrip;
    TDropFrame* FDropFrame;
    // The drag in progress.
    TInstrumentPanel* FDragTile = nullptr;
    QPoint FDragStart;
    QPoint FDragPos;
    bool FDragStarted = false;
    bool FDragValid = false;
    QRect FDropRect;
};

} // namespace rackmere
