// XPPageControl_imp: the themed tab and page controls and their sheets: tab queries,
// tab rectangles as new record objects each call, page calls and the page properties.
#include <map>
#include <memory>
#include <utility>

#include <QPointer>

#include "rtl/controls/containers/XPPageControl.h"
#include "rtl/script/DCComponents.h"
#include "rtl/scriptbindings/controls/ControlBindings.h"
#include "rtl/scriptbindings/controls/ScriptCanvas.h"
#include "rtl/scriptbindings/ScriptBindings.h"
#include "rtl/scriptforms/XPReg.h"

namespace script_bindings {

namespace {

// Rectangles handed to scripts carry this class. It has no parent class, and its fields are bound
// in the register function below, which TabRect's records rely on.
const TMetaClass TRect_Wrapper_Class("__TRect__Wrapper", nullptr);

// Turns a script value into the sheet behind it, following a reference first. Nil and a component
// of another kind both end in the error, so callers get a non-null sheet; a caller that accepts
// nil, as FindNextPage does, must test for it beforehand.
TWinXPTabSheet* SheetOf(const TScriptValue& value) {
    TComponentAdapter* adapter = VariantToComponent(value.Deref());
    auto* sheet = adapter ? adapter->ObjectAs<TWinXPTabSheet>() : nullptr;
    if (!sheet) throw EScriptError(QStringLiteral("A tab sheet is expected"));
    return sheet;
}

// Valid indexes run from 0 to PageCount - 1: with three pages 2 passes while 3 and -1 raise, and
// with no pages every index raises.
void CheckPage(TWinXPPageControl* c, int32_t index) {
    if (index < 0 || index >= c->PageCount())
        throw EScriptError(QStringLiteral("Page index out of bounds (%1)").arg(index));
}

// The control's tabs as a string list, one object per control: a tab control's own list
// (written, the strip follows), a page control's page captions (read only, the pages own
// them). A control gone since reads as no tabs.
TScriptValue TabsObject(TWinXPCustomTabControl* Control) {
    // The map owns the list objects and is keyed by the control's address, which serves only as a
    // key and is not dereferenced through it. Being static, the map can be reached from the
    // destroyed handler without a capture.
    static std::map<const QObject*, std::unique_ptr<TScriptStrings>> objects;
    // Indexing adds an empty entry for a control seen for the first time, and the test below fills
    // it. Other insertions into a std::map leave this reference valid.
    std::unique_ptr<TScriptStrings>& object = objects[Control];
    if (!object) {
        // The two callbacks hold a guarded pointer, since a script may keep the list object in use
        // while the control dies; the pointer then reads as null instead of dangling.
        const QPointer<TWinXPCustomTabControl> control(Control);
        object = std::make_unique<TScriptStrings>(
            [control] {
                QStringList tabs;
                // A dynamic_cast of null gives null, so for a destroyed control both branches are
                // skipped and the list stays empty.
                if (auto* list = dynamic_cast<TWinXPTabControl*>(control.data())) {
                    for (int i = 0; i < list->Tabs().Count(); ++i)
                        tabs << list->Tabs()[i];
                } else if (auto* pages = dynamic_cast<TWinXPPageControl*>(control.data())) {
                    for (int i = 0; i < pages->PageCount(); ++i)
                        tabs << pages->Pages(i)->Caption();
                }
                return tabs;
            },
            [control](const QStringList& Lines) {
                // Writing needs a living tab control; the cast gives null for everything else, and
                // the write raises before anything changes.
                auto* list = dynamic_cast<TWinXPTabControl*>(control.data());
                if (!list)
                    throw EScriptError(QStringLiteral("A page control's tabs are its pages' captions"));
                // The lines are stored before TabsChanged is called, so that the strip is brought
                // up to date from the new list and not the old one.
                list->SetTabs(Lines);
                list->TabsChanged();
            });
        // The entry goes with the control, so a new control at the same address gets its own.
        QObject::connect(Control, &QObject::destroyed, [Control] { objects.erase(Control); });
    }
    return ObjectToVariant(object.get());
}

// Binds the calls shared by tab and page controls. Tab indexes go to the control just as the
// script gave them; only DrawTab checks its index here.
void BindTabMethods(TClass tabs) {
    BindControlMethod<TWinXPCustomTabControl>(
        tabs, "CanShowTab", +[](TWinXPCustomTabControl* c, int32_t i) { return c->CallCanShowTab(i); });
    BindControlMethod<TWinXPCustomTabControl>(
        tabs, "Change", +[](TWinXPCustomTabControl* c) { c->CallChange(); });
    // CanChange and Changing answer through the same control call, so a change to that call
    // affects both script names.
    BindControlMethod<TWinXPCustomTabControl>(
        tabs, "CanChange", +[](TWinXPCustomTabControl* c) { return c->CallCanChange(); });
    // Whether the selection may move now, as the control's OnChanging answers.
    BindControlMethod<TWinXPCustomTabControl>(
        tabs, "Changing", +[](TWinXPCustomTabControl* c) { return c->CallCanChange(); });
    BindControlMethod<TWinXPCustomTabControl>(
        tabs, "IsTabUseImage", +[](TWinXPCustomTabControl* c, int32_t i) { return c->IsTabUseImage(i); });
    // Despite its name this builds no new list on each call: it returns the same per-control
    // object that the Tabs property reads, so writing to it changes the control's tabs.
    BindControlMethod<TWinXPCustomTabControl>(
        tabs, "CreateTabs", +[](TWinXPCustomTabControl* c) { return TabsObject(c); });
    BindControlMethod<TWinXPCustomTabControl>(
        tabs, "GetTabIndex", +[](TWinXPCustomTabControl* c) { return int32_t(c->TabIndex()); });
    BindControlMethod<TWinXPCustomTabControl>(
        tabs, "IsTabVisible", +[](TWinXPCustomTabControl* c, int32_t i) { return c->CallIsTabVisible(i); });
    BindControlMethod<TWinXPCustomTabControl>(
        tabs, "SetActiveTabIndex",
        +[](TWinXPCustomTabControl* c, int32_t i) { c->CallSetActiveTabIndex(i); });
    BindControlMethod<TWinXPCustomTabControl>(
        tabs, "SetFocusAfterTabChange", +[](TWinXPCustomTabControl* c) { c->CallSetFocusAfterTabChange(); });
    BindControlMethod<TWinXPCustomTabControl>(
        tabs, "IndexOfTabAt", +[](TWinXPCustomTabControl* c, int32_t x, int32_t y) {
            // The script's point is in the control's coordinates, while tabAt wants the bar's.
            // With the bar at (0, 20), the point (5, 25) becomes (5, 5). A point on no tab gives
            // -1.
            return int32_t(c->Bar()->tabAt(c->Bar()->mapFrom(c, QPoint(x, y))));
        });
    BindControlMethod<TWinXPCustomTabControl>(
        tabs, "TabRect", +[](TWinXPCustomTabControl* c, int32_t i) {
            // The bar reports the rectangle in its own coordinates, and adding the bar's position
            // makes it the control's: a tab at (0, 0) in a bar at (2, 4) is reported at (2, 4). An
            // index without a tab gives an invalid rectangle, which is answered as an empty one
            // and not shifted.
            const QRect bar = c->Bar()->tabRect(i);
            return RectToVariant(&TRect_Wrapper_Class,
                                 bar.isValid() ? bar.translated(c->Bar()->pos()) : QRect());
        });
    BindControlMethod<TWinXPCustomTabControl>(
        tabs, "UpdateActivePage", +[](TWinXPCustomTabControl* c) { c->UpdateActivePage(); });
    BindControlMethod<TWinXPCustomTabControl>(
        tabs, "ScrollTabs", +[](TWinXPCustomTabControl* c, int32_t delta) { c->ScrollTabs(delta); });
    BindControlMethod<TWinXPCustomTabControl>(
        tabs, "SelectNextPage", +[](TWinXPCustomTabControl* c, bool forward) { c->SelectNextPage(forward); });
    // A tab drawn on the control's canvas, in the control's coordinates as TabRect gives them.
    BindControlMethod<TWinXPCustomTabControl>(
        tabs, "DrawTab", +[](TWinXPCustomTabControl* c, int32_t i, TScriptValue rect, bool active) {
            // Checked before the rectangle is looked at, so a bad index raises whatever rectangle
            // comes with it.
            if (i < 0 || i >= c->Bar()->count())
                throw EScriptError(QStringLiteral("Tab index out of bounds (%1)").arg(i));
            PaintInRect(c, rect, [&](QPainter& p, const QRect& r) {
                // The bar draws in its own coordinates, so the painter moves by the bar's position
                // and the rectangle moves back by the same amount. With the bar at y 20, a
                // rectangle at y 22 is passed as 2 and lands at 22 again. Both shifts must stay
                // together or the tab is drawn displaced.
                const QPoint at = c->Bar()->pos();
                p.translate(at);
                c->Bar()->DrawTab(p, i, r.translated(-at), active);
            });
        });
}

// Pages come in through SheetOf, so nil or an object of another kind raises before the page
// control is touched. FindNextPage alone accepts nil, as its starting page.
void BindPageMethods(TClass pages) {
    BindControlMethod<TWinXPPageControl>(
        pages, "InsertPage", +[](TWinXPPageControl* c, TScriptValue page) { c->InsertPage(SheetOf(page)); });
    BindControlMethod<TWinXPPageControl>(
        pages, "RemovePage", +[](TWinXPPageControl* c, TScriptValue page) { c->RemovePage(SheetOf(page)); });
    BindControlMethod<TWinXPPageControl>(
        pages, "InsertPageAt",
        +[](TWinXPPageControl* c, int32_t i, TScriptValue page) { c->InsertPageAt(i, SheetOf(page)); });
    // The page after (or before) CurPage, nil for none; a nil CurPage starts at the end.
    BindControlMethod<TWinXPPageControl>(
        pages, "FindNextPage", +[](TWinXPPageControl* c, TScriptValue current, bool forward, bool shownOnly) {
            const TScriptValue& v = current.Deref();
            // Scripts may write nil as null, as an empty value or as the integer 0. All three must
            // be caught here, because SheetOf would raise on them.
            const bool nil =
                v.IsNull() || v.IsEmpty() || (v.Kind() == TScriptValue::vkInteger && v.AsInteger() == 0);
            TWinXPTabSheet* from = nil ? nullptr : SheetOf(v);
            TWinXPTabSheet* next = c->FindNextPage(from, forward, shownOnly);
            // A missing page is answered with an explicit null value, so the control conversion is
            // given only real sheets.
            return next ? ControlToVariant(next, &TWinXPTabSheet_Class) : TScriptValue::Null();
        });
}

// Plain calls to the sheet: the binding itself neither selects the page nor asks the page control.
void BindSheetMethods(TClass sheets) {
    BindControlMethod<TWinXPTabSheet>(
        sheets, "DoShow", +[](TWinXPTabSheet* s) { s->DoShow(); });
    BindControlMethod<TWinXPTabSheet>(
        sheets, "DoHide", +[](TWinXPTabSheet* s) { s->DoHide(); });
}

} // namespace

// Registers the unit's classes, methods, constants and properties, or nothing at all when the unit
// guard tests false.
void Register_XPPageControl_imp() {
    const TBindingUnitStart unit("XPPageControl_imp");
    if (!unit) return;
    BindCanvasProperty(&TWinXPCustomTabControl_Class);
    TBindingUnitLists& lists = ModuleBindingLists();
    BindRectFields(&TRect_Wrapper_Class);
    BindTabMethods(&TWinXPCustomTabControl_Class);
    BindPageMethods(&TWinXPPageControl_Class);
    BindSheetMethods(&TWinXPTabSheet_Class);
    RegisterScriptClasses({&TWinXPCustomTabControl_Class, &TWinXPPageControl_Class, &TWinXPTabControl_Class,
                           &TWinXPTabSheet_Class});
    BindEnumConstants(lists.Add(QStringLiteral("XPPageControl_imp.Constants")), {"tpTop", "tpBottom"});

    BindControlProperty<TWinXPCustomTabControl, TScriptValue>(
        &TWinXPCustomTabControl_Class, "Tabs", "TStrings",
        +[](TWinXPCustomTabControl* c) { return TabsObject(c); },
        +[](TWinXPCustomTabControl* c, TScriptValue v) {
            // The assigned value must be a script string list; nil or any other object raises
            // before the control's tabs are touched.
            auto* strings = dynamic_cast<TScriptStrings*>(VariantToObject(v.Deref()));
            if (!strings) throw EScriptError(QStringLiteral("A string list is expected"));
            // The static cast holds because TabsObject wraps nothing but a TScriptStrings.
            auto* target = static_cast<TScriptStrings*>(VariantToObject(TabsObject(c)));
            // The lines are copied into the control's existing list object instead of replacing
            // it, so a script that kept Tabs from earlier still holds the right object. For a page
            // control this write raises, as its captions belong to the pages.
            target->Set(strings->Get());
        });
    BindControlProperty<TWinXPCustomTabControl, int32_t>(
        &TWinXPCustomTabControl_Class, "TabIndex", "Integer",
        +[](TWinXPCustomTabControl* c) { return int32_t(c->TabIndex()); },
        +[](TWinXPCustomTabControl* c, int32_t v) { c->SetTabIndex(v); });
    BindControlProperty<TWinXPPageControl, int32_t>(
        &TWinXPPageControl_Class, "ActivePageIndex", "Integer",
        +[](TWinXPPageControl* c) { return int32_t(c->ActivePageIndex()); },
        // Through the selection, as ActivePage: OnChanging may keep the page and the strip follows.
        +[](TWinXPPageControl* c, int32_t v) { c->SetActivePageIndex(v); });
    BindControlProperty<TWinXPPageControl, int32_t>(
        &TWinXPPageControl_Class, "PageCount", "Integer",
        +[](TWinXPPageControl* c) { return int32_t(c->PageCount()); }, nullptr);
    // Read only, as the setter is null: pages are added and removed through the page methods or a
    // sheet's PageControl. The index is checked before the page is fetched, so a bad one becomes a
    // script error.
    RegisterPropertyEx(
        &TWinXPPageControl_Class, QStringLiteral("Pages"), 1, false,
        [](TScriptable* self, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 1);
            auto* c = ControlOf<TWinXPPageControl>(self);
            const int32_t index = TScriptType<int32_t>::FromValue(args[0]);
            CheckPage(c, index);
            return ControlToVariant(c->Pages(index), &TWinXPTabSheet_Class);
        },
        nullptr, QStringLiteral("TWinXPTabSheet"));
    BindControlProperty<TWinXPTabSheet, int32_t>(
        &TWinXPTabSheet_Class, "TabIndex", "Integer",
        +[](TWinXPTabSheet* s) { return int32_t(s->TabIndex()); }, nullptr);
    BindControlProperty<TWinXPTabSheet, TScriptValue>(
        &TWinXPTabSheet_Class, "PageControl", "TWinXPPageControl",
        +[](TWinXPTabSheet* s) { return ControlToVariant(s->PageControl(), &TWinXPPageControl_Class); },
        +[](TWinXPTabSheet* s, TScriptValue v) {
            // Nil takes the sheet out of its control; anything but a page control is refused
            // and the sheet stays where it is.
            TComponentAdapter* adapter = VariantToComponent(v.Deref());
            if (!adapter) return s->SetPageControl(nullptr);
            // Only a widget can be a container, so a component that is none is refused here. Any
            // widget goes on to SetContainer, which is left to refuse those that are not page
            // controls.
            auto* container = adapter->ObjectAs<QWidget>();
            if (!container)
                throw EScriptError(u"TWinXPTabSheet can be inserted only in TWinXPPageControl."_qs);
            s->SetContainer(container);
        });
}

} // namespace script_bindings
