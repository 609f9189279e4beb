// XPLists_imp: the themed list box: its selection calls, item rectangles as new record
// objects each call, the item at a point record, and its indexed item properties. The
// frame and item painting steps draw on the list's canvas, where the list shows them.
#include <algorithm>
#include <cstdint>
#include <utility>

#include <QAbstractItemDelegate>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionViewItem>

#include "rtl/controls/base/XPControlUtils.h"
#include "rtl/controls/widgets/XPLists.h"
#include "rtl/controls/base/XPPaintHelpers.h"
#include "rtl/scriptbindings/controls/ControlBindings.h"
#include "rtl/scriptbindings/controls/ScriptCanvas.h"
#include "rtl/scriptbindings/ScriptBindings.h"
#include "rtl/scriptforms/XPReg.h"

namespace script_bindings {

namespace {

const TMetaClass TRect_Wrapper_Class("__TRect__Wrapper", nullptr);
const TMetaClass TSize_Wrapper_Class("__TSize__Wrapper", nullptr);

struct TSizeRecord {
    int32_t cx = 0, cy = 0;
};

void CheckItem(TXPListBox* l, int32_t index) {
    if (index < 0 || index >= l->Count())
        throw EScriptError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

// Nil asks nothing of the list and answers 0.
int32_t ItemAtPos_W(TXPListBox* l, TScriptValue pos, bool existing) {
    const TPointRecord* point = VariantToPoint(pos);
    if (!point) return 0;
    return l->ItemAtPos(QPoint(point->X, point->Y), existing);
}

// The item as the list paints it, on the list's canvas: the viewport's rows lie below and
// right of the frame. Clip keeps only part of it (the check box).
void PaintItem(TXPListBox* l, int32_t index, bool checkOnly) {
    CheckItem(l, index);
    QStyleOptionViewItem option;
    option.initFrom(l->viewport());
    option.rect = l->visualItemRect(l->item(index));
    option.font = l->font();
    if (!option.rect.isValid()) return; // hidden: nothing is shown
    PaintOnCanvas(l, [&](QPainter& p) {
        p.translate(l->viewport()->pos());
        if (checkOnly) p.setClipRect(option.rect.adjusted(0, 0, l->GetTextShift() - option.rect.width(), 0));
        p.setClipRect(l->viewport()->rect(), checkOnly ? Qt::IntersectClip : Qt::ReplaceClip);
        l->itemDelegate()->paint(&p, option, l->model()->index(index, 0));
    });
}

// The check box of the current look: the themed image's, else the style's indicator.
QSize ThemeCheckSize(TXPListBox* l) {
    if (GetCurrentVisualStyle() == vsXP) return {13, 13};
    QStyle* style = GetCurrentVisualStyle() == vsClassic ? ClassicLookStyle() : l->style();
    return {style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, l),
            style->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, l)};
}

void BindPaintingSteps(TClass list) {
    BindControlMethod<TXPListBox>(
        list, "ClickCheck", +[](TXPListBox* l) {
            if (l->OnClickCheck) l->OnClickCheck();
        });
    BindControlMethod<TXPListBox>(
        list, "GetTextShift", +[](TXPListBox* l) { return int32_t(l->GetTextShift()); });
    BindControlMethod<TXPListBox>(
        list, "SelectionChanged", +[](TXPListBox* l) { l->CallSelectionChanged(); });
    // The window rectangle in the record becomes the client rectangle, inside the frame.
    BindControlMethod<TXPListBox>(
        list, "NCCalcSize", +[](TXPListBox* l, TScriptValue msg) {
            TRectRecord* r = VariantToRecord<TRectRecord>(msg);
            if (!r) return;
            // Counted wide: a script's edges may lie at the ends of the Integer range.
            const int64_t frame = l->frameWidth();
            const auto inRange = [](int64_t v) {
                return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
            };
            r->Left = inRange(r->Left + frame);
            r->Top = inRange(r->Top + frame);
            r->Right = std::max(r->Left, inRange(r->Right - frame));
            r->Bottom = std::max(r->Top, inRange(r->Bottom - frame));
        });
    // The frame on the canvas; True when the list has one to draw.
    BindControlMethod<TXPListBox>(
        list, "NCPaint", +[](TXPListBox* l) {
            if (!l->BorderSingle()) return false;
            PaintOnCanvas(l, [&](QPainter& p) { l->CallDrawFrame(p); });
            return true;
        });
    BindControlMethod<TXPListBox>(
        list, "UpdateItemsAreaWidth", +[](TXPListBox* l) {
            l->doItemsLayout();
            l->viewport()->update();
        });
    // A popup row is never lower than the list's own rows.
    BindControlMethod<TXPListBox>(
        list, "CorrectPopupItemHeight", +[](TXPListBox* l, int32_t& value) { value = std::max(value, l->RowHeight()); });
    // The rows below the last item, in the list's background.
    BindControlMethod<TXPListBox>(
        list, "DoDrawEmptySpace", +[](TXPListBox* l) {
            QRect empty = l->viewport()->rect();
            if (l->Count() > 0) empty.setTop(l->visualItemRect(l->item(l->Count() - 1)).bottom() + 1);
            if (empty.isEmpty()) return;
            PaintOnCanvas(l, [&](QPainter& p) {
                p.translate(l->viewport()->pos());
                p.fillRect(empty, XPQColor(l->isEnabled() ? XPColors.WindowColor : XPColors.BtnHighlightColor));
            });
        });
    BindControlMethod<TXPListBox>(
        list, "DoDrawCheck", +[](TXPListBox* l, int32_t index) {
            if (l->GetTextShift() > 0) PaintItem(l, index, true);
        });
    BindControlMethod<TXPListBox>(
        list, "DoDrawItem", +[](TXPListBox* l, int32_t index) { PaintItem(l, index, false); });
    // The owner's drawing of the item, in its rectangle and state; none without a handler.
    BindControlMethod<TXPListBox>(
        list, "DoOwnerDrawItem", +[](TXPListBox* l, int32_t index) {
            CheckItem(l, index);
            if (!l->OnDrawItem) return;
            const QRect r = l->visualItemRect(l->item(index));
            int state = 0;
            if (l->Selected(index)) state |= odSelected;
            if (!l->isEnabled()) state |= odDisabled;
            if (l->Checked(index)) state |= odChecked;
            if (index == l->ItemIndex()) state |= odFocused;
            PaintOnCanvas(l, [&](QPainter& p) {
                p.translate(l->viewport()->pos());
                l->OnDrawItem(p, index, r, state);
            });
        });
    // A new size record; a nil rectangle asks nothing and answers a zero size.
    BindControlMethod<TXPListBox>(
        list, "GetThemeCheckSize", +[](TXPListBox* l, TScriptValue rect, int32_t) {
            if (!VariantToRect(rect)) return RecordToVariant(&TSize_Wrapper_Class, TSizeRecord{});
            const QSize size = ThemeCheckSize(l);
            return RecordToVariant(&TSize_Wrapper_Class, TSizeRecord{size.width(), size.height()});
        });
    BindControlMethod<TXPListBox>(
        list, "GetItemTextWidth", +[](TXPListBox* l, int32_t index) {
            CheckItem(l, index);
            return int32_t(QFontMetrics(l->font()).horizontalAdvance(l->ItemText(index)));
        });
    BindControlMethod<TXPListBox>(
        list, "GetItemTextHeight", +[](TXPListBox* l) { return int32_t(QFontMetrics(l->font()).height()); });
}

} // namespace

void Register_XPLists_imp() {
    const TBindingUnitStart unit("XPLists_imp");
    if (!unit) return;
    BindCanvasProperty(&TXPListBox_Class);
    TBindingUnitLists& lists = ModuleBindingLists();
    BindRectFields(&TRect_Wrapper_Class);
    RegisterScriptClass(&TSize_Wrapper_Class);
    BindRecordField(&TSize_Wrapper_Class, "cx", &TSizeRecord::cx);
    BindRecordField(&TSize_Wrapper_Class, "cy", &TSizeRecord::cy);
    const TClass list = &TCustomXPListBox_Class;
    BindPaintingSteps(list);
    BindControlMethod<TXPListBox>(
        list, "GetItemsClientRect",
        +[](TXPListBox* l) { return RectToVariant(&TRect_Wrapper_Class, l->viewport()->geometry()); });
    BindControlMethod<TXPListBox>(
        list, "Clear", +[](TXPListBox* l) { l->ClearItems(); });
    BindControlMethod<TXPListBox>(
        list, "ClearSelection", +[](TXPListBox* l) { l->ClearSelection(); });
    BindControlMethod<TXPListBox>(list, "ItemAtPos", &ItemAtPos_W);
    BindControlMethod<TXPListBox>(
        list, "ItemRect", +[](TXPListBox* l, int32_t index) {
            return RectToVariant(&TRect_Wrapper_Class, l->ItemRect(index));
        });
    BindControlMethod<TXPListBox>(
        list, "SelectAll", +[](TXPListBox* l) { l->SelectAll(); });
    RegisterScriptClasses({list, &TXPListBox_Class});

    TBindingList& constants = lists.Add(QStringLiteral("XPLists_imp.Constants"));
    BindConstant(constants, "CMargin", 2);
    BindConstant(constants, "CDefaultAutoCompleteDelay", 500);
    BindEnumConstants(constants, {"pssNone", "pssHorizontal", "pssVertical", "pssBoth", "pssAuto",
                                  "pssAutoHorizontal", "pssAutoVertical"});

    const TClass box = &TXPListBox_Class;
    BindControlProperty<TXPListBox, int32_t>(
        box, "Count", "Integer", +[](TXPListBox* l) { return l->Count(); }, nullptr);
    BindControlProperty<TXPListBox, int32_t>(
        box, "ItemIndex", "Integer", +[](TXPListBox* l) { return l->ItemIndex(); },
        +[](TXPListBox* l, int32_t v) { l->SetItemIndex(v); });
    BindControlProperty<TXPListBox, int32_t>(
        box, "TopIndex", "Integer", +[](TXPListBox* l) { return l->TopIndex(); },
        +[](TXPListBox* l, int32_t v) { l->SetTopIndex(v); });
    BindControlProperty<TXPListBox, int32_t>(
        box, "SelCount", "Integer", +[](TXPListBox* l) { return l->SelCount(); }, nullptr);
    // An index out of the list reads False (cbUnchecked) and a write there is ignored.
    BindIndexedProperty<TXPListBox, bool>(
        box, "Selected", "Boolean",
        +[](TXPListBox* l, int32_t i) { return l->Selected(i); },
        +[](TXPListBox* l, int32_t i, bool v) { l->SetSelected(i, v); });
    BindIndexedProperty<TXPListBox, bool>(
        box, "Checked", "Boolean",
        +[](TXPListBox* l, int32_t i) { return l->Checked(i); },
        +[](TXPListBox* l, int32_t i, bool v) { l->SetChecked(i, v); });
    BindIndexedProperty<TXPListBox, int32_t>(
        box, "State", "TCheckBoxState",
        +[](TXPListBox* l, int32_t i) { return int32_t{l->State(i)}; },
        +[](TXPListBox* l, int32_t i, int32_t v) {
            if (v < cbUnchecked || v > cbGrayed)
                throw EScriptError(QStringLiteral("Invalid check box state %1").arg(v));
            l->SetState(i, static_cast<TCheckBoxState>(v));
        });
}

} // namespace script_bindings
