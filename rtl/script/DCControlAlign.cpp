#include "rtl/script/DCControlAlign.h"
#include "rtl/script/DCStdComponents.h"

#include <algorithm>
#include <set>
#include <vector>

#include <QEvent>
#include <QPointer>
#include <QRect>
#include <QResizeEvent>
#include <QWidget>

const TMetaClass TPadding_Class("TPadding", &TPersistent_Class);
const TMetaClass TAlignRect_Class("TAlignRect", nullptr);
const TMetaClass TAlignInfo_Class("TAlignInfo", nullptr);

namespace {

const char* const cPaddingSides[] = {"Left", "Top", "Right", "Bottom"};

int64_t AlignOf(const QWidget* w) {
    const TComponentAdapter* a = FindScriptable(w);
    const TScriptValue v = a ? a->StoredValue(u"Align"_qs) : TScriptValue();
    return v.IsEmpty() ? alNone : v.AsInteger();
}

int32_t PaddingOf(const QWidget* container, const char* side) {
    const TComponentAdapter* a = FindScriptable(container);
    const TScriptValue v = a ? a->StoredValue(u"Padding."_qs + QLatin1String(side)) : TScriptValue();
    return v.IsEmpty() ? 0 : int32_t(v.AsInteger());
}

constexpr int64_t cAkLeft = 1, cAkTop = 2, cAkRight = 4, cAkBottom = 8;

int64_t AnchorsOf(const QWidget* w) {
    const TComponentAdapter* a = FindScriptable(w);
    const TScriptValue v = a ? a->StoredValue(u"Anchors"_qs) : TScriptValue();
    return v.IsEmpty() ? cAkLeft | cAkTop : v.AsInteger();
}

// The container's unaligned controls follow the edges they are anchored to by the change of
// its size: anchored to the far edge alone they move, to both edges they stretch, to neither
// they keep their place in the middle.
void FollowAnchors(QWidget* container, QSize delta) {
    if (delta.isNull()) return;
    for (QObject* child : container->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w || w->isWindow() || AlignOf(w) != alNone) continue;
        const int64_t anchors = AnchorsOf(w);
        if (anchors == (cAkLeft | cAkTop)) continue;
        const auto follow = [anchors](int64_t nearEdge, int64_t farEdge, int d, int& pos, int& size) {
            if ((anchors & nearEdge) && (anchors & farEdge))
                size = std::max(0, size + d);
            else if (anchors & farEdge)
                pos += d;
            else if (!(anchors & nearEdge))
                pos += d / 2;
        };
        int x = w->x(), y = w->y(), width = w->width(), height = w->height();
        follow(cAkLeft, cAkRight, delta.width(), x, width);
        follow(cAkTop, cAkBottom, delta.height(), y, height);
        w->setGeometry(x, y, width, height);
    }
}

bool Handled(const TComponentAdapter* a, const QString& event) {
    const TMethodPointer* slot = a && !a->Loading ? a->FindEventSlot(event) : nullptr;
    return slot && slot->Assigned();
}

// Realigns the container when it is resized and, for an aligned control, its container
// when the control's size or container changes. One per watched widget.
class TAlignWatch final : public QObject {
public:
    explicit TAlignWatch(QWidget* watched)
        : QObject(watched) {
        setObjectName(u"AlignWatch"_qs);
        watched->installEventFilter(this);
    }
    static void On(QWidget* w) {
        if (w && !w->findChild<TAlignWatch*>(u"AlignWatch"_qs, Qt::FindDirectChildrenOnly))
            new TAlignWatch(w);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* w = static_cast<QWidget*>(watched);
        switch (event->type()) {
        case QEvent::Resize:
            // A size set before the window first showed is no change to follow.
            if (const auto* resize = static_cast<QResizeEvent*>(event); resize->oldSize().isValid())
                FollowAnchors(w, resize->size() - resize->oldSize());
            AlignScriptControls(w);
            if (AlignOf(w) != alNone) AlignScriptControls(w->parentWidget());
            break;
        case QEvent::ParentChange:
            if (AnchorsOf(w) != (cAkLeft | cAkTop) && w->parentWidget()) On(w->parentWidget());
            if (AlignOf(w) != alNone && w->parentWidget()) {
                On(w->parentWidget());
                AlignScriptControls(w->parentWidget());
            }
            break;
        case QEvent::ChildRemoved:
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
            if (event->type() == QEvent::ChildRemoved)
                AlignScriptControls(w);
            else if (AlignOf(w) != alNone)
                AlignScriptControls(w->parentWidget());
            break;
        default:
            break;
        }
        return false;
    }
};

// The order of the container's alCustom controls: a control goes before another when the
// container's OnAlignInsertBefore says so.
void OrderCustom(TComponentAdapter* container, std::vector<QWidget*>& controls) {
    if (!Handled(container, u"OnAlignInsertBefore"_qs)) return;
    std::vector<QWidget*> ordered;
    for (QWidget* c : controls) {
        auto at = ordered.end();
        for (auto it = ordered.begin(); it != ordered.end(); ++it) {
            std::vector<TScriptValue> args{ObjectToVariant(container), ObjectToVariant(FindScriptable(c)),
                                           ObjectToVariant(FindScriptable(*it))};
            if (container->FireEvent(u"OnAlignInsertBefore"_qs, args).AsBoolean()) {
                at = it;
                break;
            }
        }
        ordered.insert(at, c);
    }
    controls = std::move(ordered);
}

void PlaceCustom(TComponentAdapter* container, QWidget* control, QRect& area, int index) {
    QRect place = control->geometry();
    if (Handled(container, u"OnAlignPosition"_qs)) {
        auto rect = std::make_unique<TScriptNamedValues>(
            &TAlignRect_Class, std::map<QString, int32_t>{{u"Left"_qs, area.left()},
                                                          {u"Top"_qs, area.top()},
                                                          {u"Right"_qs, area.right() + 1},
                                                          {u"Bottom"_qs, area.bottom() + 1}});
        TScriptNamedValues* areaValues = rect.get();
        std::vector<TScriptValue> args{
            ObjectToVariant(container),
            ObjectToVariant(FindScriptable(control)),
            TScriptValue(int32_t(place.left())),
            TScriptValue(int32_t(place.top())),
            TScriptValue(int32_t(place.width())),
            TScriptValue(int32_t(place.height())),
            OwnedObjectToVariant(std::move(rect)),
            OwnedObjectToVariant(std::make_unique<TScriptNamedValues>(
                &TAlignInfo_Class,
                std::map<QString, int32_t>{{u"ControlIndex"_qs, index}, {u"Align"_qs, int32_t{alCustom}}}))};
        container->FireEvent(u"OnAlignPosition"_qs, args);
        place = QRect(int(args[2].Deref().AsInteger()), int(args[3].Deref().AsInteger()),
                      std::max(int(args[4].Deref().AsInteger()), 0),
                      std::max(int(args[5].Deref().AsInteger()), 0));
        auto& v = areaValues->Values;
        area = QRect(QPoint(v[u"Left"_qs], v[u"Top"_qs]), QPoint(v[u"Right"_qs] - 1, v[u"Bottom"_qs] - 1));
    }
    control->setGeometry(place);
}

} // namespace

void RegisterNamedValueFields(TClass cls, std::initializer_list<const char*> names) {
    RegisterScriptClass(cls);
    for (const char* name : names) {
        const QString field = QString::fromLatin1(name);
        RegisterProperty(
            cls, field,
            [field](TScriptable* self, TClass, TScriptArgs args) {
                ScriptMarshalDetail::CheckCount(args, 0);
                return TScriptValue(int64_t{static_cast<TScriptNamedValues*>(self)->Values[field]});
            },
            [field](TScriptable* self, TClass, TScriptArgs args) {
                ScriptMarshalDetail::CheckCount(args, 1);
                static_cast<TScriptNamedValues*>(self)->Values[field] = int32_t(args[0].Deref().AsInteger());
                return TScriptValue();
            },
            u"Integer"_qs);
    }
}

void AlignScriptControls(QWidget* container) {
    // A layout moves and sizes the controls, which asks again: once is enough.
    static std::set<const QWidget*> aligning;
    if (!container || aligning.count(container)) return;
    std::vector<QWidget*> kinds[alCustom + 1];
    for (QObject* child : container->children())
        if (auto* w = qobject_cast<QWidget*>(child); w && !w->isWindow() && !w->isHidden()) {
            const int64_t align = AlignOf(w);
            if (align > alNone && align <= alCustom) kinds[align].push_back(w);
        }
    bool any = false;
    for (const auto& k : kinds)
        any = any || !k.empty();
    if (!any) return;
    aligning.insert(container);
    // Within one side, the controls keep the order in which they sit there.
    std::stable_sort(kinds[alTop].begin(), kinds[alTop].end(),
                     [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
    std::stable_sort(kinds[alBottom].begin(), kinds[alBottom].end(),
                     [](QWidget* a, QWidget* b) { return a->y() + a->height() > b->y() + b->height(); });
    std::stable_sort(kinds[alLeft].begin(), kinds[alLeft].end(),
                     [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
    std::stable_sort(kinds[alRight].begin(), kinds[alRight].end(),
                     [](QWidget* a, QWidget* b) { return a->x() + a->width() > b->x() + b->width(); });
    QRect area =
        container->contentsRect().adjusted(PaddingOf(container, "Left"), PaddingOf(container, "Top"),
                                           -PaddingOf(container, "Right"), -PaddingOf(container, "Bottom"));
    // Each control's own minimum and maximum size hold: the strip it takes is the size it got.
    for (QWidget* w : kinds[alTop]) {
        w->setGeometry(area.left(), area.top(), area.width(), w->height());
        area.setTop(area.top() + w->height());
    }
    for (QWidget* w : kinds[alBottom]) {
        w->setGeometry(area.left(), area.bottom() + 1 - w->height(), area.width(), w->height());
        w->move(w->x(), area.bottom() + 1 - w->height());
        area.setBottom(area.bottom() - w->height());
    }
    for (QWidget* w : kinds[alLeft]) {
        w->setGeometry(area.left(), area.top(), w->width(), std::max(area.height(), 0));
        area.setLeft(area.left() + w->width());
    }
    for (QWidget* w : kinds[alRight]) {
        w->setGeometry(area.right() + 1 - w->width(), area.top(), w->width(), std::max(area.height(), 0));
        w->move(area.right() + 1 - w->width(), w->y());
        area.setRight(area.right() - w->width());
    }
    for (QWidget* w : kinds[alClient])
        w->setGeometry(area.left(), area.top(), std::max(area.width(), 0), std::max(area.height(), 0));
    TComponentAdapter* holder = FindScriptable(container);
    OrderCustom(holder, kinds[alCustom]);
    for (size_t i = 0; i < kinds[alCustom].size(); ++i)
        PlaceCustom(holder, kinds[alCustom][i], area, int(i));
    aligning.erase(container);
}

void PublishAlignProperties(TClass control, TClass container) {
    PublishProperty<QWidget, int32_t>(
        control, u"Align"_qs, u"TAlign"_qs, [](QWidget* w) { return int32_t(AlignOf(w)); },
        [](QWidget* w, int32_t v) {
            if (v < alNone || v > alCustom) throw EScriptError(QStringLiteral("Invalid Align %1").arg(v));
            ScriptableOf(w)->SetStoredValue(u"Align"_qs, TScriptValue(int64_t{v}));
            if (v == alNone) return;
            TAlignWatch::On(w);
            TAlignWatch::On(w->parentWidget());
            AlignScriptControls(w->parentWidget());
        });
    // A control anchored to an edge other than left and top: its container watches its size.
    PublishProperty<QWidget, int32_t>(
        control, u"Anchors"_qs, u"TAnchors"_qs, [](QWidget* w) { return int32_t(AnchorsOf(w)); },
        [](QWidget* w, int32_t v) {
            if (v < 0 || v > (cAkLeft | cAkTop | cAkRight | cAkBottom))
                throw EScriptError(QStringLiteral("Invalid Anchors %1").arg(v));
            ScriptableOf(w)->SetStoredValue(u"Anchors"_qs, TScriptValue(int64_t{v}));
            TAlignWatch::On(w);
            TAlignWatch::On(w->parentWidget());
        });
    RegisterScriptClass(&TPadding_Class);
    RegisterNamedValueFields(&TAlignRect_Class, {"Left", "Top", "Right", "Bottom"});
    RegisterNamedValueFields(&TAlignInfo_Class, {"ControlIndex", "Align"});
    // The padding's sides live with the container, so the layout reads them there.
    class TScriptPadding final : public TScriptable {
    public:
        explicit TScriptPadding(QWidget* AContainer)
            : Container(AContainer) {}
        TClass ScriptClass() const override { return &TPadding_Class; }
        QPointer<QWidget> Container;
    };
    for (const char* side : cPaddingSides) {
        const QString key = u"Padding."_qs + QLatin1String(side);
        RegisterProperty(
            &TPadding_Class, QString::fromLatin1(side),
            [side](TScriptable* self, TClass, TScriptArgs args) {
                ScriptMarshalDetail::CheckCount(args, 0);
                QWidget* c = static_cast<TScriptPadding*>(self)->Container;
                if (!c) throw EScriptError(QStringLiteral("The control of the padding is gone"));
                return TScriptValue(int64_t{PaddingOf(c, side)});
            },
            [key](TScriptable* self, TClass, TScriptArgs args) {
                ScriptMarshalDetail::CheckCount(args, 1);
                QWidget* c = static_cast<TScriptPadding*>(self)->Container;
                if (!c) throw EScriptError(QStringLiteral("The control of the padding is gone"));
                const int64_t v = args[0].Deref().AsInteger();
                if (v < 0 || v > 32767) throw EScriptError(QStringLiteral("Invalid %1 %2").arg(key).arg(v));
                ScriptableOf(c)->SetStoredValue(key, TScriptValue(v));
                TAlignWatch::On(c);
                AlignScriptControls(c);
                return TScriptValue();
            },
            u"TMarginSize"_qs);
    }
    PublishObjectProperty(container, u"Padding"_qs, u"TPadding"_qs, [](TComponentAdapter& a) {
        auto* w = a.ObjectAs<QWidget>();
        if (!w) throw EScriptError(QStringLiteral("The component has no live object"));
        return std::make_unique<TScriptPadding>(w);
    });
    auto param = [](const char* type, bool byRef = false) {
        return TParamDesc{QString::fromLatin1(type), 4, byRef, false};
    };
    RegisterEventType(
        u"TAlignInsertBeforeEvent"_qs,
        TScriptSignature{
            {param("TWinControl"), param("TControl"), param("TControl")}, u"Boolean"_qs, mkMethod, {}});
    RegisterEventType(u"TAlignPositionEvent"_qs,
                      TScriptSignature{{param("TWinControl"), param("TControl"), param("Integer", true),
                                        param("Integer", true), param("Integer", true),
                                        param("Integer", true), param("TRect", true), param("TAlignInfo")},
                                       {},
                                       mkMethod,
                                       {}});
    PublishEvent(container, u"OnAlignInsertBefore"_qs, u"TAlignInsertBeforeEvent"_qs);
    PublishEvent(container, u"OnAlignPosition"_qs, u"TAlignPositionEvent"_qs);
}

namespace {

bool AutoSizes(const QWidget* container) {
    const TComponentAdapter* a = FindScriptable(container);
    const TScriptValue v = a ? a->StoredValue(u"AutoSize"_qs) : TScriptValue();
    return !v.IsEmpty() && v.AsBoolean();
}

void FitToControls(QWidget* container) {
    if (!container || !AutoSizes(container)) return;
    int right = -1, bottom = -1;
    for (QObject* child : container->children())
        if (auto* w = qobject_cast<QWidget*>(child);
            w && !w->isWindow() && !w->isHidden() && FindScriptable(w) && AlignOf(w) == alNone) {
            right = std::max(right, w->x() + w->width());
            bottom = std::max(bottom, w->y() + w->height());
        }
    if (right < 0) return;
    const QMargins frame = container->contentsMargins();
    container->resize(right + PaddingOf(container, "Right") + frame.right(),
                      bottom + PaddingOf(container, "Bottom") + frame.bottom());
}

// Fits the container when one of its controls comes, goes, moves, or changes its size or
// visibility. One per container.
class TAutoSizeWatch final : public QObject {
public:
    explicit TAutoSizeWatch(QWidget* container)
        : QObject(container)
        , FContainer(container) {
        setObjectName(u"AutoSizeWatch"_qs);
        container->installEventFilter(this);
        for (QObject* child : container->children())
            if (auto* w = qobject_cast<QWidget*>(child); w && !w->isWindow()) w->installEventFilter(this);
    }
    static void On(QWidget* container) {
        if (!container->findChild<TAutoSizeWatch*>(u"AutoSizeWatch"_qs, Qt::FindDirectChildrenOnly))
            new TAutoSizeWatch(container);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == FContainer) {
            if (event->type() == QEvent::ChildAdded)
                if (auto* w = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child())) {
                    w->installEventFilter(this);
                    FitToControls(FContainer);
                }
            if (event->type() == QEvent::ChildRemoved) FitToControls(FContainer);
            return false;
        }
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
            FitToControls(FContainer);
            break;
        default:
            break;
        }
        return false;
    }

private:
    QPointer<QWidget> FContainer;
};

} // namespace

void FitAutoSizeContainer(QWidget* container) {
    FitToControls(container);
}

void PublishContainerAutoSize(TClass container) {
    RegisterProperty(
        container, u"AutoSize"_qs,
        [](TScriptable* self, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 0);
            auto* w = AdapterOf(self).ObjectAs<QWidget>();
            return TScriptValue(w && AutoSizes(w));
        },
        [](TScriptable* self, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 1);
            auto* w = AdapterOf(self).ObjectAs<QWidget>();
            if (!w) throw EScriptError(QStringLiteral("The component has no live object"));
            const bool on = args[0].Deref().AsBoolean();
            AdapterOf(self).SetStoredValue(u"AutoSize"_qs, TScriptValue(on));
            if (on) {
                TAutoSizeWatch::On(w);
                FitToControls(w);
            }
            return TScriptValue();
        },
        u"Boolean"_qs);
}
