/*
 * Lets scripts drag and dock the controls of a form with the mouse, and publishes the properties,
 * events and methods they use for it. A filter on each hooked control sees its presses and may
 * begin a drag; from then on one drag object filters the whole application's mouse and key events
 * until it finishes. On the way it fires script events at the source and the target and reads
 * their answers back from the argument list. Handlers may end the drag or free a control, so
 * adapters and widgets are held in guarded pointers and state is checked again after events.
 */
#include "rtl/scriptforms/XPControlDragDock.h"

#include <algorithm>
#include <map>
#include <tuple>

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

#include "platform/WinTypes.h"
#include "rtl/script/DCComponents.h"
#include "rtl/script/DCControlAlign.h"
#include "rtl/script/DCStdComponents.h"
#include "rtl/scriptforms/XPScriptComponents.h"

const TMetaClass TSizeConstraints_Class("TSizeConstraints", &TPersistent_Class);
const TMetaClass TDragObject_Class("TDragObject", &TObject_Class);
const TMetaClass TDragDockObject_Class("TDragDockObject", &TDragObject_Class);
// TPoint and TInfluenceRect have no base class: they label bags of named integers, whose fields
// are registered in RegisterControlDragDock under the same names that the maps here use as keys.
const TMetaClass TPoint_Class("TPoint", nullptr);
const TMetaClass TInfluenceRect_Class("TInfluenceRect", nullptr);

namespace {

// Scripts see these enums as plain numbers in stored properties and event arguments, so the order
// here must stay that of the name lists given to RegisterEnumType below.
enum TDragMode : int { dmManual, dmAutomatic };
enum TDragKind : int { dkDrag, dkDock };
enum TDragState : int { dsDragEnter, dsDragLeave, dsDragMove };
enum TMouseActivate : int { maDefault, maActivate, maActivateAndEat, maNoActivate, maNoActivateAndEat };
// crDrag: what a drag shows over a target that accepts unless the source says otherwise.
constexpr int64_t cCrDrag = -12;

// False for a null adapter, an event the adapter has no slot for, and a slot with nothing
// assigned. Callers can therefore pass a guarded pointer that has gone empty.
bool HasHandler(const TComponentAdapter* AAdapter, const QString& AEvent) {
    const TMethodPointer* slot = AAdapter ? AAdapter->FindEventSlot(AEvent) : nullptr;
    return slot && slot->Assigned();
}

// A property that was never stored reads as ADefault, so the same default has to be given here and
// where the property is published.
int64_t StoredInteger(const TComponentAdapter& AAdapter, const QString& AName, int64_t ADefault) {
    const TScriptValue v = AAdapter.StoredValue(AName);
    return v.IsEmpty() ? ADefault : v.AsInteger();
}

TScriptValue PointValue(QPoint APoint) {
    return OwnedObjectToVariant(std::make_unique<TScriptNamedValues>(
        &TPoint_Class, std::map<QString, int32_t>{{u"X"_qs, APoint.x()}, {u"Y"_qs, APoint.y()}}));
}

// The dragged control as the dock site's events see it.
class TScriptDragDockObject final : public TScriptable {
public:
    explicit TScriptDragDockObject(TComponentAdapter* AControl)
        : Control(AControl) {}
    TClass ScriptClass() const override { return &TDragDockObject_Class; }
    // Guarded because a script may keep the dock object longer than the control lives; the Control
    // property then reads Null.
    QPointer<TComponentAdapter> Control;
};

// The control of a form file at that point of the form: the innermost widget there that
// is a component of the form, or the form itself.
TComponentAdapter* ControlAt(QWidget* AForm, QPoint AGlobal) {
    // A point outside the form gives no control at all, so a drag never finds a target in another
    // window.
    if (!AForm) return nullptr;
    const QPoint local = AForm->mapFromGlobal(AGlobal);
    if (!AForm->rect().contains(local)) return nullptr;
    // Climbs from the deepest child towards the form. Widgets without an object name, or whose
    // adapter has no owner, are passed over, so a press on an inner part of a compound control
    // resolves to the component around it.
    for (QWidget* w = AForm->childAt(local); w && w != AForm; w = w->parentWidget())
        if (!w->objectName().isEmpty())
            if (TComponentAdapter* a = FindScriptable(w); a && a->Owner()) return a;
    return ScriptableOf(AForm);
}

bool IsDockSite(const TComponentAdapter& AAdapter) {
    const TScriptValue v = AAdapter.StoredValue(u"DockSite"_qs);
    return !v.IsEmpty() && v.AsBoolean();
}

// One drag at a time, as there is one mouse: from BeginDrag (or an automatic drag's press)
// until the release, Escape or EndDrag. It watches the application's mouse and keys, as
// the source holds the mouse while its button is down.
class TControlDrag final : public QObject {
public:
    static TControlDrag* Active() { return FActive; }

    // Replaces a running drag, which ends without a drop. A negative threshold means the default
    // one. An immediate drag fires its start event before this returns; otherwise nothing shows
    // until the mouse has moved far enough.
    static void Begin(TComponentAdapter& ASource, bool AImmediate, int AThreshold, QPoint AGlobal) {
        if (FActive) FActive->Finish(false, AGlobal);
        // The drag has no parent and owns itself: Finish schedules its deletion, so nobody else
        // may delete it or keep a pointer to it.
        FActive = new TControlDrag(ASource, AThreshold < 0 ? cDragThreshold : AThreshold, AGlobal);
        if (AImmediate) FActive->Start(AGlobal);
    }

    // Compares live widgets, so it answers false once the source has been freed, even while the
    // drag object still exists.
    bool Drags(const QWidget* AControl) const { return FSource && FSource->Object() == AControl; }
    QPoint LastPos() const { return FLast; }

    // Ends with a drop on an accepting target when ADrop, else without one.
    void Finish(bool ADrop, QPoint AGlobal) {
        // Cleared before any event fires: a handler run from here sees no active drag, its EndDrag
        // does nothing, and a BeginDrag does not finish this drag a second time.
        if (FActive == this) FActive = nullptr;
        qApp->removeEventFilter(this);
        // A drag that never passed its threshold ends silently, which leaves an ordinary click: no
        // cursor was set and no start event fired, so there is nothing to undo or report.
        if (FStarted) {
            QApplication::restoreOverrideCursor();
            // A release away from where the mouse last moved asks the control there first.
            if (ADrop && FSource && TargetAt(AGlobal) != FTarget.data()) Over(AGlobal);
            // An accepted drop sends the target no leave event. In the other cases the target
            // hears dsDragLeave first, and then the source gets its end event with a Null target.
            if (!ADrop || !FAccepted) Leave(AGlobal);
            Drop(ADrop && FAccepted, AGlobal);
        }
        // Finish can run inside a handler that Over or Start has called, so the object must
        // outlive those frames; deleting it at once would leave them running on freed memory.
        deleteLater();
    }

    // Installed on the application, so it sees events for any widget, wherever the mouse goes.
    // Moves are swallowed once the drag shows; releases are passed on, so the pressed control
    // still gets its button up.
    bool eventFilter(QObject*, QEvent* AEvent) override {
        switch (AEvent->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(AEvent);
            const QPoint global = mouse->globalPosition().toPoint();
            // An event a widget ignores travels on to its parents: once is enough.
            const auto seen = std::tuple(AEvent->type(), mouse->timestamp(), global);
            // Type, timestamp and global position together identify one event. Without this test a
            // single move that bubbles through three nested widgets would fire the target's
            // handler three times.
            if (seen == FSeen) return false;
            FSeen = seen;
            FLast = global;
            if (AEvent->type() == QEvent::MouseMove) {
                if (FStarted)
                    Over(global);
                else if (PastThreshold(global))
                    Start(global);
                return FStarted;
            }
            // Releasing another button leaves the drag running; a drag is held by the left button
            // alone.
            if (mouse->button() != Qt::LeftButton) return false;
            Finish(true, global);
            return false;
        }
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(AEvent)->key() != Qt::Key_Escape) return false;
            // Escape ends a drag that has not shown yet too, and goes on to the control then.
            {
                // Read before Finish, since the key is swallowed only if the drag was showing.
                const bool started = FStarted;
                Finish(false, FLast);
                return started;
            }
        default:
            return false;
        }
    }

private:
    // The drag kind is read once, so a script that changes DragKind in a handler affects the next
    // drag and not this one. The form is the source's window, and targets are looked for only
    // there.
    TControlDrag(TComponentAdapter& ASource, int AThreshold, QPoint AGlobal)
        : FSource(&ASource)
        , FDock(StoredInteger(ASource, u"DragKind"_qs, dkDrag) == dkDock)
        , FThreshold(AThreshold)
        , FStart(AGlobal)
        , FLast(AGlobal) {
        auto* widget = ASource.ObjectAs<QWidget>();
        FForm = widget ? widget->window() : nullptr;
        qApp->installEventFilter(this);
    }
    ~TControlDrag() override {
        if (FActive == this) FActive = nullptr;
    }

    // Either axis is enough. With a threshold of 5, a move by (4, 4) does not start the drag and a
    // move by (5, 0) does; with 0 the first move starts it.
    bool PastThreshold(QPoint AGlobal) const {
        return std::abs(AGlobal.x() - FStart.x()) >= FThreshold ||
               std::abs(AGlobal.y() - FStart.y()) >= FThreshold;
    }

    void Start(QPoint AGlobal) {
        // The source may have been freed between the press and this move. FStarted is still false
        // here, so the drag ends without events.
        if (!FSource) return Finish(false, AGlobal);
        FStarted = true;
        std::vector<TScriptValue> args{ObjectToVariant(FSource.data()), TScriptValue::Null()};
        FSource->FireEvent(FDock ? u"OnStartDock"_qs : u"OnStartDrag"_qs, args);
        QApplication::setOverrideCursor(QCursor(Qt::ForbiddenCursor));
        if (FActive == this) Over(AGlobal);
    }

    // Events carry positions in the target's own coordinates; without a target widget the result
    // is (0, 0).
    QPoint Local(const TComponentAdapter* ATarget, QPoint AGlobal) const {
        auto* w = ATarget ? ATarget->ObjectAs<QWidget>() : nullptr;
        return w ? w->mapFromGlobal(AGlobal) : QPoint();
    }

    // The target under the mouse: for a dock, the nearest dock site that is not the control
    // or inside it.
    TComponentAdapter* TargetAt(QPoint AGlobal) const {
        TComponentAdapter* at = ControlAt(FForm, AGlobal);
        // A plain drag takes whatever control is there, which may be the source itself; whether it
        // accepts is left to its OnDragOver.
        if (!FDock) return at;
        auto* source = FSource ? FSource->ObjectAs<QWidget>() : nullptr;
        // Climbs from the control under the mouse to the form, which is itself tested as a site
        // before the loop stops.
        for (auto* w = at ? at->ObjectAs<QWidget>() : nullptr; w; w = w->parentWidget()) {
            if (w == source) return nullptr;
            TComponentAdapter* a = FindScriptable(w);
            if (a && IsDockSite(*a)) {
                // A site that sits inside the dragged control is met before the control is, so its
                // ancestors are checked too. Docking there would make a widget the child of its
                // own descendant.
                for (QWidget* up = w; up; up = up->parentWidget())
                    if (up == source) return nullptr;
                return a;
            }
            if (w == FForm) break;
        }
        return nullptr;
    }

    // Tells the target the mouse is over it and takes its answer.
    void Over(QPoint AGlobal) {
        TComponentAdapter* target = FSource ? TargetAt(AGlobal) : nullptr;
        // Entering a new target means leaving the old one first, so a target gets dsDragEnter,
        // then dsDragMove for later moves, then dsDragLeave.
        if (target != FTarget.data()) {
            Leave(AGlobal);
            FTarget = target;
            FEntered = false;
        }
        // While the target's handler runs, the drag keeps its last answer: an EndDrag(True)
        // there drops where the mouse was last accepted.
        if (!FTarget) FAccepted = false;
        if (FTarget) {
            const TDragState state = FEntered ? dsDragMove : dsDragEnter;
            const bool entering = !FEntered;
            // Set before the handler runs, so if the handler ends the drag without a drop, Leave
            // still tells this target that the mouse has gone.
            FEntered = true;
            // A new target starts as not accepting; otherwise an EndDrag(True) in its first
            // handler would drop on the strength of the previous target's answer.
            if (entering) FAccepted = false;
            const bool accepted = FDock ? DockOver(AGlobal, state) : DragOver(AGlobal, state);
            // The handler may have ended this drag or begun another. The answer and the cursor
            // then no longer belong to this object.
            if (FActive != this) return;
            FAccepted = accepted;
        }
        if (FActive != this) return;
        int64_t cursor = FSource ? StoredInteger(*FSource, u"DragCursor"_qs, cCrDrag) : cCrDrag;
        // DragCursor shows only over an accepting target; elsewhere the forbidden cursor stays. A
        // number that has no cursor shape falls back to the move cursor and does not stop the
        // drag.
        Qt::CursorShape shape = Qt::ForbiddenCursor;
        if (FAccepted) {
            try {
                shape = ScriptCursorShape(cursor);
            } catch (const EScriptError&) {
                shape = Qt::DragMoveCursor;
            }
        }
        QApplication::changeOverrideCursor(QCursor(shape));
    }

    bool DragOver(QPoint AGlobal, TDragState AState) {
        // A control without OnDragOver refuses every drag. With a handler the Accept argument
        // starts as True, so one that does not touch it accepts.
        if (!HasHandler(FTarget, u"OnDragOver"_qs)) return false;
        const QPoint at = Local(FTarget, AGlobal);
        std::vector<TScriptValue> args{ObjectToVariant(FTarget.data()), ObjectToVariant(FSource.data()),
                                       TScriptValue(int32_t(at.x())),   TScriptValue(int32_t(at.y())),
                                       TScriptValue(int64_t{AState}),   TScriptValue(true)};
        FTarget->FireEvent(u"OnDragOver"_qs, args);
        return args[5].Deref().AsBoolean();
    }

    // Asks in two steps: OnGetSiteInfo may narrow the area or refuse, then OnDockOver accepts or
    // not. A dock site with neither handler accepts, the opposite of a plain drag, because
    // DockSite has already declared it willing.
    bool DockOver(QPoint AGlobal, TDragState AState) {
        bool canDock = true;
        if (HasHandler(FTarget, u"OnGetSiteInfo"_qs)) {
            auto* site = FTarget->ObjectAs<QWidget>();
            const QRect r(site->mapToGlobal(QPoint(0, 0)), site->size());
            // Scripts get screen coordinates with Right and Bottom just past the edge, while
            // QRect's right() is the last pixel inside. A site at x 100 that is 50 wide has
            // right() 149 and is passed as 150; the 1 is taken off again below.
            auto rect = std::make_unique<TScriptNamedValues>(
                &TInfluenceRect_Class, std::map<QString, int32_t>{{u"Left"_qs, r.left()},
                                                                  {u"Top"_qs, r.top()},
                                                                  {u"Right"_qs, r.right() + 1},
                                                                  {u"Bottom"_qs, r.bottom() + 1}});
            // Ownership moves into the argument value, so this pointer is kept to read the
            // rectangle back after the handler has run.
            TScriptNamedValues* influence = rect.get();
            std::vector<TScriptValue> args{ObjectToVariant(FTarget.data()), ObjectToVariant(FSource.data()),
                                           OwnedObjectToVariant(std::move(rect)), PointValue(AGlobal),
                                           TScriptValue(true)};
            FTarget->FireEvent(u"OnGetSiteInfo"_qs, args);
            // The site takes the control only inside the rectangle the handler leaves.
            auto& v = influence->Values;
            canDock = args[4].Deref().AsBoolean() && QRect(QPoint(v[u"Left"_qs], v[u"Top"_qs]),
                                                           QPoint(v[u"Right"_qs] - 1, v[u"Bottom"_qs] - 1))
                                                         .contains(AGlobal);
        }
        // The handler may have freed the site, which would leave FTarget empty.
        if (!canDock || !FTarget) return false;
        if (!HasHandler(FTarget, u"OnDockOver"_qs)) return true;
        const QPoint at = Local(FTarget, AGlobal);
        std::vector<TScriptValue> args{ObjectToVariant(FTarget.data()), DockObject(),
                                       TScriptValue(int32_t(at.x())),   TScriptValue(int32_t(at.y())),
                                       TScriptValue(int64_t{AState}),   TScriptValue(true)};
        FTarget->FireEvent(u"OnDockOver"_qs, args);
        return args[5].Deref().AsBoolean();
    }

    // Made anew for each event; it refers to the control through a guarded pointer and does not
    // own it.
    TScriptValue DockObject() const {
        return OwnedObjectToVariant(std::make_unique<TScriptDragDockObject>(FSource.data()));
    }

    // Does nothing unless the target has been entered, so a target is told at most once per visit.
    // FEntered is cleared before the event, which keeps a nested call from repeating it. The
    // handler's Accept is not read.
    void Leave(QPoint AGlobal) {
        if (!FTarget || !FEntered) return;
        FEntered = false;
        const QPoint at = Local(FTarget, AGlobal);
        const QString event = FDock ? u"OnDockOver"_qs : u"OnDragOver"_qs;
        if (!HasHandler(FTarget, event)) return;
        std::vector<TScriptValue> args{
            ObjectToVariant(FTarget.data()),    FDock ? DockObject() : ObjectToVariant(FSource.data()),
            TScriptValue(int32_t(at.x())),      TScriptValue(int32_t(at.y())),
            TScriptValue(int64_t{dsDragLeave}), TScriptValue(false)};
        FTarget->FireEvent(event, args);
    }

    // Fires the target's event first and the source's end event last. The source learns the
    // outcome from the target argument: the control that took the drop with the position in it, or
    // Null with (0, 0).
    void Drop(bool AOnTarget, QPoint AGlobal) {
        if (!FSource) return;
        QPointer<TComponentAdapter> target = AOnTarget ? FTarget : nullptr;
        const QPoint at = Local(target, AGlobal);
        // A refused dock counts as no target. On success Dock has already fired OnDockDrop, so
        // only a plain drag fires OnDragDrop.
        if (target && FDock && !Dock(*target, at))
            target = nullptr;
        else if (target && !FDock) {
            std::vector<TScriptValue> args{ObjectToVariant(target.data()), ObjectToVariant(FSource.data()),
                                           TScriptValue(int32_t(at.x())), TScriptValue(int32_t(at.y()))};
            target->FireEvent(u"OnDragDrop"_qs, args);
        }
        // The target's handler may free the source, and then there is nobody left to tell. If it
        // frees the target instead, the guarded pointer empties and the source gets Null.
        if (!FSource) return;
        std::vector<TScriptValue> args{
            ObjectToVariant(FSource.data()), target ? ObjectToVariant(target.data()) : TScriptValue::Null(),
            TScriptValue(int32_t(target ? at.x() : 0)), TScriptValue(int32_t(target ? at.y() : 0))};
        FSource->FireEvent(FDock ? u"OnEndDock"_qs : u"OnEndDrag"_qs, args);
    }

    // Moves the control into the site at the drop point; the old site may refuse to let it go.
    bool Dock(TComponentAdapter& ASite, QPoint AAt) {
        // The old site's handler may free the site or the control.
        QPointer<TComponentAdapter> siteAdapter = &ASite;
        QPointer<QWidget> control = FSource->ObjectAs<QWidget>();
        QPointer<QWidget> site = ASite.ObjectAs<QWidget>();
        if (!control || !site) return false;
        TComponentAdapter* oldSite = FindScriptable(control->parentWidget());
        // The old site is asked only when the control really changes sites; a move within one site
        // needs no consent. The last argument starts as True, so a handler that leaves it alone
        // lets the control go.
        if (oldSite && oldSite != &ASite && IsDockSite(*oldSite) && HasHandler(oldSite, u"OnUnDock"_qs)) {
            std::vector<TScriptValue> args{ObjectToVariant(oldSite), ObjectToVariant(FSource.data()),
                                           ObjectToVariant(&ASite), TScriptValue(true)};
            oldSite->FireEvent(u"OnUnDock"_qs, args);
            if (!args[3].Deref().AsBoolean() || !FSource || !control || !site || !siteAdapter) return false;
        }
        // Keeps the control inside the site. In a site 200 wide, a control 80 wide dropped at x
        // 150 is placed at 120. One wider than the site goes to 0: the max keeps the upper bound
        // from falling below the lower, which std::clamp does not allow.
        const QPoint place(std::clamp(AAt.x(), 0, std::max(0, site->width() - control->width())),
                           std::clamp(AAt.y(), 0, std::max(0, site->height() - control->height())));
        control->setParent(site);
        control->move(place);
        // Needed because Qt hides a widget when its parent changes.
        control->show();
        // The handler gets the point where the mouse let go, not the clamped place the control was
        // moved to.
        std::vector<TScriptValue> args{ObjectToVariant(siteAdapter.data()), DockObject(),
                                       TScriptValue(int32_t(AAt.x())), TScriptValue(int32_t(AAt.y()))};
        siteAdapter->FireEvent(u"OnDockDrop"_qs, args);
        return true;
    }

    // Non-null from Begin until Finish. Members compare it with this after firing an event to
    // learn whether the drag is still running.
    static inline TControlDrag* FActive = nullptr;
    QPointer<TComponentAdapter> FSource;
    QPointer<QWidget> FForm;
    QPointer<TComponentAdapter> FTarget;
    const bool FDock;
    const int FThreshold;
    const QPoint FStart;
    QPoint FLast;
    bool FStarted = false;
    bool FEntered = false;
    // The target's last answer; Finish drops only when it is true.
    bool FAccepted = false;
    std::tuple<QEvent::Type, quint64, QPoint> FSeen{QEvent::None, 0, QPoint()};
};

// The last press a control saw, where a drag begun from its OnMouseDown starts.
QPoint& LastPress() {
    static QPoint at;
    return at;
}

// One filter per hooked control, owned by the adapter and so deleted with it. It works on the
// press before the widget itself gets it.
class TControlDragEvents final : public QObject {
public:
    explicit TControlDragEvents(TComponentAdapter& AAdapter)
        : QObject(&AAdapter)
        , FAdapter(&AAdapter) {}

    bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
        // A component still being loaded fires nothing.
        if (!FAdapter || FAdapter->Loading || AWatched != FAdapter->Object()) return false;
        if (AEvent->type() == QEvent::MouseButtonPress) return Press(*static_cast<QMouseEvent*>(AEvent));
        if (AEvent->type() == QEvent::ContextMenu)
            return ContextPopup(*static_cast<QContextMenuEvent*>(AEvent));
        return false;
    }

private:
    bool Press(const QMouseEvent& AMouse) {
        const QPoint global = AMouse.globalPosition().toPoint();
        // Stored before any handler runs, so a BeginDrag called while this press is handled
        // measures its threshold from here. The point is shared by all hooked controls.
        LastPress() = global;
        if (HasHandler(FAdapter, u"OnMouseActivate"_qs)) {
            const QPoint at = AMouse.position().toPoint();
            // Left is 0, right 1 and middle 2; a button beyond these is passed as 0.
            const int32_t button = AMouse.button() == Qt::RightButton    ? 1
                                   : AMouse.button() == Qt::MiddleButton ? 2
                                                                         : 0;
            std::vector<TScriptValue> args{
                ObjectToVariant(FAdapter.data()), TScriptValue(button),
                TScriptValue(int64_t{0}),         TScriptValue(int32_t(at.x())),
                TScriptValue(int32_t(at.y())),    TScriptValue(int32_t{1}) /* HTCLIENT */,
                TScriptValue(int64_t{maDefault})};
            FAdapter->FireEvent(u"OnMouseActivate"_qs, args);
            // The handler freed the control, so the press is swallowed and nothing below touches
            // the adapter.
            if (!FAdapter) return true;
            const int64_t answer = args[6].Deref().AsInteger();
            // "And eat": the press goes no further.
            if (answer == maActivateAndEat || answer == maNoActivateAndEat) return true;
        }
        if (AMouse.button() == Qt::LeftButton &&
            StoredInteger(*FAdapter, u"DragMode"_qs, dmManual) == dmAutomatic)
            TControlDrag::Begin(*FAdapter, false, -1, global);
        return false;
    }

    // A handler that sets Handled keeps the control's pop-up menu closed.
    bool ContextPopup(const QContextMenuEvent& AEvent) {
        if (!HasHandler(FAdapter, u"OnContextPopup"_qs)) return false;
        std::vector<TScriptValue> args{ObjectToVariant(FAdapter.data()), PointValue(AEvent.pos()),
                                       TScriptValue(false)};
        FAdapter->FireEvent(u"OnContextPopup"_qs, args);
        return args[2].Deref().AsBoolean();
    }

    QPointer<TComponentAdapter> FAdapter;
};

// Turns a script object into its widget or raises a script error, so the methods built on it never
// work on a control that has lost its window.
QWidget* LiveWidget(TScriptable* ASelf) {
    auto* w = AdapterOf(ASelf).ObjectAs<QWidget>();
    if (!w) throw EScriptError(QStringLiteral("The component has no live object"));
    return w;
}

// The size limits of a control: 0 is no limit; a control is never made smaller than its
// minimum nor larger than its maximum, whoever sizes it.
class TScriptSizeConstraints final : public TScriptable {
public:
    explicit TScriptSizeConstraints(QWidget* AControl)
        : FControl(AControl) {}
    TClass ScriptClass() const override { return &TSizeConstraints_Class; }
    // A script may hold the constraints after the control is freed; using them then raises an
    // error.
    QWidget& Live() const {
        if (!FControl) throw EScriptError(QStringLiteral("The control of the constraints is gone"));
        return *FControl;
    }

private:
    QPointer<QWidget> FControl;
};

// The limits live in the widget itself, which enforces them. Qt has no "no maximum" value of 0 but
// uses QWIDGETSIZE_MAX, so AMaximum translates both ways: writing MaxWidth 0 sets QWIDGETSIZE_MAX,
// which reads as 0 again, while 300 passes through unchanged. Values below 0 or above 32767 are
// refused.
void ConstraintProperty(const char* AName, int (QWidget::*AGet)() const, void (QWidget::*ASet)(int),
                        bool AMaximum) {
    const QString name = QString::fromLatin1(AName);
    RegisterProperty(
        &TSizeConstraints_Class, name,
        [AGet, AMaximum](TScriptable* self, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 0);
            const int v = (static_cast<TScriptSizeConstraints*>(self)->Live().*AGet)();
            return TScriptValue(int64_t{AMaximum && v >= QWIDGETSIZE_MAX ? 0 : v});
        },
        [ASet, AMaximum, name](TScriptable* self, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 1);
            const int64_t v = args[0].Deref().AsInteger();
            if (v < 0 || v > 32767) throw EScriptError(QStringLiteral("Invalid %1 %2").arg(name).arg(v));
            (static_cast<TScriptSizeConstraints*>(self)->Live().*ASet)(AMaximum && v == 0 ? QWIDGETSIZE_MAX
                                                                                          : int(v));
            return TScriptValue();
        },
        u"TConstraintSize"_qs);
}

// The parameter lists must match, in number and order, the argument vectors built in the code
// above. The flag true marks parameters a handler may change, such as Accept.
void RegisterEventTypes() {
    auto param = [](const char* type, bool byRef = false) {
        return TParamDesc{QString::fromLatin1(type), 4, byRef, false};
    };
    auto event = [](const char* AName, std::vector<TParamDesc> AParams) {
        RegisterEventType(QString::fromLatin1(AName), TScriptSignature{std::move(AParams), {}, mkMethod, {}});
    };
    event("TContextPopupEvent", {param("TObject"), param("TPoint"), param("Boolean", true)});
    event("TMouseActivateEvent",
          {param("TObject"), param("TMouseButton"), param("TShiftState"), param("Integer"), param("Integer"),
           param("Integer"), param("TMouseActivate", true)});
    event("TDragDropEvent", {param("TObject"), param("TObject"), param("Integer"), param("Integer")});
    event("TDragOverEvent", {param("TObject"), param("TObject"), param("Integer"), param("Integer"),
                             param("TDragState"), param("Boolean", true)});
    event("TStartDragEvent", {param("TObject"), param("TDragObject", true)});
    event("TStartDockEvent", {param("TObject"), param("TDragDockObject", true)});
    event("TEndDragEvent", {param("TObject"), param("TObject"), param("Integer"), param("Integer")});
    event("TDockDropEvent", {param("TObject"), param("TDragDockObject"), param("Integer"), param("Integer")});
    event("TDockOverEvent", {param("TObject"), param("TDragDockObject"), param("Integer"), param("Integer"),
                             param("TDragState"), param("Boolean", true)});
    event("TGetSiteInfoEvent", {param("TObject"), param("TControl"), param("TRect", true), param("TPoint"),
                                param("Boolean", true)});
    event("TUnDockEvent",
          {param("TObject"), param("TControl"), param("TWinControl"), param("Boolean", true)});
    event("TCanResizeEvent",
          {param("TObject"), param("Integer", true), param("Integer", true), param("Boolean", true)});
    event("TConstrainedResizeEvent", {param("TObject"), param("Integer", true), param("Integer", true),
                                      param("Integer", true), param("Integer", true)});
}

// A setting the drag reads from the control's stored values, refused when out of its range.
void CheckedStoredProperty(const QString& AName, const QString& AType, int64_t ADefault,
                           bool (*AValid)(int64_t)) {
    PublishProperty<QWidget, int64_t>(
        &TControl_Class, AName, AType,
        [AName, ADefault](QWidget* w) { return StoredInteger(*ScriptableOf(w), AName, ADefault); },
        [AName, AValid](QWidget* w, int64_t v) {
            // Checked before storing, because the drag later reads the stored number without
            // checking its range; a refused value leaves the old setting in place.
            if (!AValid(v)) throw EScriptError(QStringLiteral("Invalid %1 %2").arg(AName).arg(v));
            ScriptableOf(w)->SetStoredValue(AName, TScriptValue(v));
        });
}

void RegisterDragMethods() {
    RegisterMethodAs(&TControl_Class, u"BeginDrag"_qs,
                     TScriptSignature{{TParamDesc{u"Boolean"_qs, 4}, TParamDesc{u"Integer"_qs, 4}},
                                      QString(),
                                      mkMethod,
                                      [](TScriptable* self, TClass, TScriptArgs args) {
                                          // The threshold is optional; left out, it becomes -1,
                                          // which Begin turns into the default.
                                          if (args.size() < 1 || args.size() > 2)
                                              throw EScriptError(
                                                  QStringLiteral("BeginDrag takes Immediate and Threshold"));
                                          // Called for its error alone: a component without a live
                                          // widget must not begin a drag.
                                          LiveWidget(self);
                                          const int threshold =
                                              args.size() > 1 ? int(args[1].Deref().AsInteger()) : -1;
                                          TControlDrag::Begin(AdapterOf(self), args[0].Deref().AsBoolean(),
                                                              threshold, LastPress());
                                          return TScriptValue();
                                      }});
    RegisterMethodAs(&TControl_Class, u"EndDrag"_qs,
                     TScriptSignature{{TParamDesc{u"Boolean"_qs, 4}},
                                      QString(),
                                      mkMethod,
                                      [](TScriptable* self, TClass, TScriptArgs args) {
                                          ScriptMarshalDetail::CheckCount(args, 1);
                                          TControlDrag* drag = TControlDrag::Active();
                                          // Ends a drag only through the control being dragged;
                                          // EndDrag on another control, or with no drag running,
                                          // does nothing. The drop is made where the mouse was
                                          // last seen.
                                          if (drag && drag->Drags(LiveWidget(self)))
                                              drag->Finish(args[0].Deref().AsBoolean(), drag->LastPos());
                                          return TScriptValue();
                                      }});
    RegisterMethodAs(
        &TControl_Class, u"Dragging"_qs,
        TScriptSignature{{}, u"Boolean"_qs, mkMethod, [](TScriptable* self, TClass, TScriptArgs args) {
                             ScriptMarshalDetail::CheckCount(args, 0);
                             return TScriptValue(IsControlDragging(LiveWidget(self)));
                         }});
}

} // namespace

bool IsControlDragging(const QWidget* Control) {
    return TControlDrag::Active() && TControlDrag::Active()->Drags(Control);
}

// Call it once per control: each call adds another filter, and two would fire the press and pop-up
// events twice.
void HookControlDragDock(TComponentAdapter& Adapter, QWidget* Widget) {
    Widget->installEventFilter(new TControlDragEvents(Adapter));
}

// Publishes the types first, then the properties and events that name them. Dragging is published
// for TControl, while the dock site settings and events go to TWinControl alone.
void RegisterControlDragDock() {
    RegisterEnumType(u"TDragMode"_qs, {u"dmManual"_qs, u"dmAutomatic"_qs});
    RegisterEnumType(u"TDragKind"_qs, {u"dkDrag"_qs, u"dkDock"_qs});
    RegisterEnumType(u"TDragState"_qs, {u"dsDragEnter"_qs, u"dsDragLeave"_qs, u"dsDragMove"_qs});
    RegisterEnumType(u"TMouseActivate"_qs, {u"maDefault"_qs, u"maActivate"_qs, u"maActivateAndEat"_qs,
                                            u"maNoActivate"_qs, u"maNoActivateAndEat"_qs});
    RegisterNamedValueFields(&TPoint_Class, {"X", "Y"});
    RegisterNamedValueFields(&TInfluenceRect_Class, {"Left", "Top", "Right", "Bottom"});
    RegisterScriptClass(&TDragObject_Class);
    RegisterScriptClass(&TDragDockObject_Class);
    RegisterProperty(
        &TDragDockObject_Class, u"Control"_qs,
        [](TScriptable* self, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 0);
            TComponentAdapter* control = static_cast<TScriptDragDockObject*>(self)->Control.data();
            return control ? ObjectToVariant(control) : TScriptValue::Null();
        },
        {}, u"TControl"_qs);
    RegisterEventTypes();

    const TClass control = &TControl_Class;
    CheckedStoredProperty(u"DragMode"_qs, u"TDragMode"_qs, dmManual,
                          [](int64_t v) { return v == dmManual || v == dmAutomatic; });
    CheckedStoredProperty(u"DragKind"_qs, u"TDragKind"_qs, dkDrag,
                          [](int64_t v) { return v == dkDrag || v == dkDock; });
    // The cursor table is the judge of what is valid: a number it throws on is refused.
    CheckedStoredProperty(u"DragCursor"_qs, u"TCursor"_qs, cCrDrag, [](int64_t v) {
        try {
            ScriptCursorShape(v);
            return true;
        } catch (const EScriptError&) {
            return false;
        }
    });
    RegisterScriptClass(&TSizeConstraints_Class);
    ConstraintProperty("MinWidth", &QWidget::minimumWidth, &QWidget::setMinimumWidth, false);
    ConstraintProperty("MinHeight", &QWidget::minimumHeight, &QWidget::setMinimumHeight, false);
    ConstraintProperty("MaxWidth", &QWidget::maximumWidth, &QWidget::setMaximumWidth, true);
    ConstraintProperty("MaxHeight", &QWidget::maximumHeight, &QWidget::setMaximumHeight, true);
    // The object carries no limits of its own, just a reference to the widget, so what a script
    // writes through it takes effect on the control at once.
    PublishObjectProperty(control, u"Constraints"_qs, u"TSizeConstraints"_qs, [](TComponentAdapter& a) {
        auto* w = a.ObjectAs<QWidget>();
        if (!w) throw EScriptError(QStringLiteral("The component has no live object"));
        return std::make_unique<TScriptSizeConstraints>(w);
    });
    for (const auto& [name, type] :
         {std::pair{"OnContextPopup", "TContextPopupEvent"},
          std::pair{"OnMouseActivate", "TMouseActivateEvent"}, std::pair{"OnDragDrop", "TDragDropEvent"},
          std::pair{"OnDragOver", "TDragOverEvent"}, std::pair{"OnStartDrag", "TStartDragEvent"},
          std::pair{"OnEndDrag", "TEndDragEvent"}, std::pair{"OnStartDock", "TStartDockEvent"},
          std::pair{"OnEndDock", "TEndDragEvent"}, std::pair{"OnCanResize", "TCanResizeEvent"},
          std::pair{"OnConstrainedResize", "TConstrainedResizeEvent"}})
        PublishEvent(control, QString::fromLatin1(name), QString::fromLatin1(type));
    RegisterDragMethods();

    const TClass container = &TWinControl_Class;
    PublishStoredProperty(container, u"DockSite"_qs, u"Boolean"_qs, TScriptValue(false));
    PublishStoredProperty(container, u"UseDockManager"_qs, u"Boolean"_qs, TScriptValue(false));
    for (const auto& [name, type] :
         {std::pair{"OnDockDrop", "TDockDropEvent"}, std::pair{"OnDockOver", "TDockOverEvent"},
          std::pair{"OnGetSiteInfo", "TGetSiteInfoEvent"}, std::pair{"OnUnDock", "TUnDockEvent"}})
        PublishEvent(container, QString::fromLatin1(name), QString::fromLatin1(type));
}
