// The devices view's racks: one docked panel per kind of device, stacking the instrument
// panel of every device whose viewer is open on a rack background. A rack keeps its
// panels in step with the workbench's devices, hands notifications and idle ticks to the
// instrument views, and lets the user reorder panels by dragging them, sort them by JTAG
// position, fit the host panel to them, and show or hide each device's instrument.
// The soft devices, the hard devices and the board controllers each have a rack.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QFrame>
#include <QPixmap>
#include <QPoint>
#include <QRect>

#include "rtl/controls/hosting/DeviceRack.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"
#include "rtl/idl/KorvoWorkspaceInterfaces.h"
#include "rtl/plugin/forms/RT_PanelForms.h"

class QMenu;

namespace gatecraft {

class TDeviceHolderForm;

// One device's instrument in a rack: hosts the view's form.
class TInstrumentRackPanel : public TDeviceRackPanel {
public:
    TInstrumentRackPanel(TDeviceHolderForm* ARack, const InterfacePtr<IInstrumentView>& AView);

    bool Confirmed = false;

protected:
    void mousePressEvent(QMouseEvent* AEvent) override;

private:
    TDeviceHolderForm* FRack;
};

// The focus rectangle of a drag: four 6-pixel bars in a black and white checker.
class TDragFocusFrame : public QWidget {
public:
    explicit TDragFocusFrame(QWidget* AParent);

protected:
    void paintEvent(QPaintEvent* AEvent) override;
};

// One drag of a panel, from the press to the release (or Escape).
class TInstrumentPanelDragger {
public:
    TInstrumentPanelDragger(TDeviceHolderForm* ARack, TInstrumentRackPanel* APanel, const QPoint& AStart);

    // Follows the cursor; nothing happens until it has moved 10 pixels from the start.
    void MouseMove(const QPoint& AGlobalPos);
    // The panel the drop would land on; none while not over another panel.
    TInstrumentRackPanel* Target() const { return FTarget; }
    bool Started() const { return FStarted; }
    bool OverTarget() const { return FTarget != nullptr; }
    QRect FocusRect() const { return FFocusRect; }
    TInstrumentRackPanel* Panel() const { return FPanel; }

private:
    TDeviceHolderForm* FRack;
    TInstrumentRackPanel* FPanel;
    QPoint FStart;
    QPoint FCurrent;
    bool FStarted = false;
    QRect FFocusRect;
    TInstrumentRackPanel* FTarget = nullptr;
};

class TDeviceHolderForm : public TServerPanelForm {
public:
    ~TDeviceHolderForm() override;

    // The devices of the rack's kind; none without a workbench.
    virtual int32_t GetDeviceCount() = 0;
    virtual InterfacePtr<IDeviceLink> GetDevice(int32_t AIndex) = 0;
    virtual QString GetRackPanelName() = 0;

    // Sends cKorvoOnIdle to the view of every visible panel.
    void IdleTick();
    void HandleNotification(const InterfacePtr<INotification>& ANotification);
    void RefreshPanels();
    void LayoutPanels();
    void ShowPanel(const InterfacePtr<IDeviceLink>& ALink);
    void HidePanel(const InterfacePtr<IDeviceLink>& ALink);
    // Fits every rack's host panel to the largest content of the racks.
    static void ResizeRacks();
    // Shows or hides this rack's panel in the host's current form.
    void SetRackPanelVisible(bool AVisible);

    TInstrumentRackPanel* FindPanel(IInstrumentView* AView) const;
    bool IsShown(const InterfacePtr<IDeviceLink>& ALink) const;
    void OrderByJTAGID();
    void MovePanel(TInstrumentRackPanel* APanel, TInstrumentRackPanel* ATarget);
    // The rack's pop-up menu, built anew; the caller owns it.
    QMenu* BuildPopupMenu();
    void PopupAt(const QPoint& AGlobalPos);
    void ShowHideItemClick(int32_t AIndex);

    // Dragging: a left press on a panel begins it; the rack follows the mouse until the
    // button is released (drop) or Escape is pressed (cancel).
    void BeginDrag(TInstrumentRackPanel* APanel, const QPoint& AGlobalPos);
    void EndDrag(bool ACancelled);
    const TInstrumentPanelDragger* Dragger() const { return FDragger.get(); }
    TInstrumentRackPanel* PanelAt(const QPoint& AGlobalPos) const;
    void ShowFocusRect(const QRect& ARect);

    int32_t ContentHeight = 64;
    const int32_t MaxContentWidth = 724;
    std::vector<TInstrumentRackPanel*> Panels; // owned: removing a panel frees it
    bool ForcedRefresh = false;
    bool RefreshPending = true;

protected:
    explicit TDeviceHolderForm(const QString& ACaption, QWidget* AOwner = nullptr);
    // Whether the link's port has a real cable; a device on a port without one has no
    // panel.
    virtual bool HasRealCable(const InterfacePtr<IDeviceLink>& ALink);
    virtual bool WorkbenchConnected();

    void paintEvent(QPaintEvent* AEvent) override;
    void showEvent(QShowEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;
    void closeEvent(QCloseEvent* AEvent) override;
    void mousePressEvent(QMouseEvent* AEvent) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void RemovePanel(TInstrumentRackPanel* APanel);
    void AfterRemoval();

    QPixmap FRackImage;
    TDragFocusFrame* FFocusFrame;
    std::unique_ptr<TInstrumentPanelDragger> FDragger;
};

} // namespace gatecraft
