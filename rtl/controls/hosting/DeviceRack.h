// The pieces every instrument rack shares, whichever program shows it: a rack panel that
// hosts one device's instrument view, the stacking of panels from the top, the order by
// JTAG position, moving a panel onto another's place, finding a panel under the mouse
// and the rail tile the rack's background is painted with.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include <QFrame>
#include <QPixmap>
#include <QPoint>
#include <QRect>

#include "rtl/idl/KorvoDeviceInterfaces.h"
#include "rtl/idl/KorvoWorkspaceInterfaces.h"

class TExternalFormComponent;

// Interface identity: the same object whatever interface of it is held.
bool SameRackObject(IInterface* A, IInterface* B);

// The background tile: a dark rail with a lighter edge and two mounting holes, 20 pixels
// high, tiled from the top down.
QPixmap RackRailTile(int AWidth);

// How far (in pixels, along either axis) the mouse must move before a press on a panel
// becomes a drag.
constexpr int cRackDragThreshold = 10;
bool PastRackDragThreshold(const QPoint& AStart, const QPoint& APos);

// A link's place: its JTAG port's index times 65536 plus its place in the chain, which stay
// the same while the device objects come and go with the live state; -1 when the chain's
// device there is not the link's.
int64_t RackPlaceKey(const InterfacePtr<IDeviceLink>& ALink, const InterfacePtr<IKorvoDevice>& ADevice);

// One device's instrument in a rack. A press on the hosted view reaches the panel's own
// mousePressEvent, so a rack sees every press on its panels.
class TDeviceRackPanel : public QFrame {
public:
    TDeviceRackPanel(QWidget* ARack, const InterfacePtr<IInstrumentView>& AView, int32_t AWidth,
                     QFrame::Shape AShape);

    const InterfacePtr<IInstrumentView>& View() const { return FView; }

    // Sorts by the port first, then by the place in that port's chain.
    int64_t SortKey() const { return static_cast<int64_t>(PortSortKey) * 65536 + JtagSortKey; }
    // Takes the sort keys from the link's place in the chain; -1 when the chain's device
    // there is not the link's.
    void TakeSortKeys(const InterfacePtr<IDeviceLink>& ALink, const InterfacePtr<IKorvoDevice>& ADevice);
    // Hands the view the link's own project, when it has one.
    void TakeProject(const InterfacePtr<IDeviceLink>& ALink);
    // Refreshes the view and hands it the link's project (or none).
    void UpdateView(const InterfacePtr<IDeviceLink>& ALink);
    // Places the panel at ATop, AWidth wide, sized to the view's height; false (and
    // untouched) when hidden or without a view.
    bool Place(int32_t ATop, int32_t AWidth);

    TExternalFormComponent* Holder;
    int32_t PortSortKey = -1;
    int32_t JtagSortKey = -1;

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    // Kept with a reference: a device that drops its viewer early must not leave the
    // panel pointing at a freed view.
    InterfacePtr<IInstrumentView> FView;
};

// Stacks the panels from just above the top, each AWidth wide; returns the bottom edge.
template <class TPanel> int32_t StackRackPanels(const std::vector<TPanel*>& APanels, int32_t AWidth) {
    int32_t top = -2;
    for (TPanel* panel : APanels)
        if (panel->Place(top, AWidth)) top += panel->height();
    return top;
}

// The visible panel showing AView; none for no view.
template <class TPanel> TPanel* FindRackPanel(const std::vector<TPanel*>& APanels, IInstrumentView* AView) {
    if (!AView) return nullptr;
    for (TPanel* panel : APanels)
        if (!panel->isHidden() && SameRackObject(panel->View().Get(), AView)) return panel;
    return nullptr;
}

// The visible panel under a global position.
template <class TPanel> TPanel* RackPanelAt(const std::vector<TPanel*>& APanels, const QPoint& AGlobalPos) {
    for (TPanel* panel : APanels)
        if (panel->isVisible() && QRect(panel->mapToGlobal(QPoint(0, 0)), panel->size()).contains(AGlobalPos))
            return panel;
    return nullptr;
}

// Orders by port, then chain position; panels with equal keys keep their order.
template <class TPanel> void OrderRackPanels(std::vector<TPanel*>& APanels) {
    std::stable_sort(APanels.begin(), APanels.end(),
                     [](const TPanel* a, const TPanel* b) { return a->SortKey() < b->SortKey(); });
}

// Puts APanel where ATarget is; false when either is not in the rack.
template <class TPanel> bool MoveRackPanel(std::vector<TPanel*>& APanels, TPanel* APanel, TPanel* ATarget) {
    const auto from = std::find(APanels.begin(), APanels.end(), APanel);
    const auto to = std::find(APanels.begin(), APanels.end(), ATarget);
    if (from == APanels.end() || to == APanels.end()) return false;
    const auto targetIndex = to - APanels.begin();
    APanels.erase(from);
    APanels.insert(APanels.begin() + targetIndex, APanel);
    return true;
}

// Puts a new panel at the rack's end with the link's project and shows it, then runs
// ARefresh with ARefreshing set; the flag is cleared again even when the refresh fails.
template <class TPanel, class TRefresh>
void AddRackPanel(std::vector<TPanel*>& APanels, TPanel* APanel, const InterfacePtr<IDeviceLink>& ALink,
                  bool& ARefreshing, TRefresh&& ARefresh) {
    APanel->TakeProject(ALink);
    APanels.push_back(APanel);
    APanel->show();
    ARefreshing = true;
    try {
        ARefresh();
    } catch (...) {
        ARefreshing = false;
        throw;
    }
    ARefreshing = false;
}
