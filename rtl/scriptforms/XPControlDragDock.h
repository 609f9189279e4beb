// What every control of a script form shares beyond its input events: dragging one control
// onto another (DragMode, DragCursor, BeginDrag, EndDrag, Dragging; OnStartDrag,
// OnDragOver, OnDragDrop, OnEndDrag), docking a control into a container that is a dock
// site (DragKind dkDock, DockSite; OnStartDock, OnGetSiteInfo, OnDockOver, OnUnDock,
// OnDockDrop, OnEndDock), the size limits (Constraints) and the context-popup and
// mouse-activate events.
//
// A drag stays inside the source's form: the control under the mouse is the target, it
// hears OnDragOver as the mouse enters, moves over and leaves it, and it takes the drop only
// when its handler left Accept set (a control without a handler takes nothing). The cursor
// shows the source's DragCursor over a target that accepts and crNoDrop elsewhere. Escape
// or a release over no accepting control ends the drag without a drop. A docked control
// sits where it was dropped, and a dock drag released outside every dock site leaves the
// control where it was (no floating window).
#pragma once

#include <QPoint>

class QWidget;
class TComponentAdapter;

// The pixels the mouse moves with the button down before an automatic drag starts.
inline constexpr int cDragThreshold = 5;

// Registers the properties, events and methods above on the control classes; once.
void RegisterControlDragDock();

// Starts an automatic drag (DragMode dmAutomatic) on a left press, fires OnMouseActivate and
// OnContextPopup; installed on every control's widget by its class's hookup.
void HookControlDragDock(TComponentAdapter& Adapter, QWidget* Widget);

// Whether a drag of the control is on (begun, perhaps not yet past its threshold).
bool IsControlDragging(const QWidget* Control);
