// XPEdits2_imp: the themed edit and spin edits: the edit's protected setters and its
// editing calls, its cursor and bounds as record objects, and its text properties. Text is
// written through the edit's own SetText, so an edit class that checks its text does so.
// The button edits' painting steps draw on their button's canvas; the glyphs of the button
// kinds are bitmaps the unit's variables hold.
#include <utility>

#include <QApplication>
#include <QImage>

#include "rtl/controls/base/XPControlUtils.h"
#include "rtl/controls/edits/XPButtonEdits.h"
#include "rtl/controls/edits/XPEdits.h"
#include "rtl/scriptbindings/controls/ControlBindings.h"
#include "rtl/scriptbindings/controls/ScriptBitmap.h"
#include "rtl/scriptbindings/controls/ScriptCanvas.h"
#include "rtl/scriptbindings/ScriptBindings.h"
#include "rtl/scriptforms/XPReg.h"

namespace script_bindings {

namespace {

const TMetaClass TPoint_Wrapper_Class("__TPoint__Wrapper", nullptr);
const TMetaClass TRect_Wrapper_Class("__TRect__Wrapper", nullptr);

void LoadThemeImages_W() {}

template <class T>
void EditProperty(const char* name, const char* type, T (*get)(TXPEdit*), void (*set)(TXPEdit*, T)) {
    BindControlProperty<TXPEdit, T>(&TCustomXPEdit_Class, name, type, get, set);
}

// The unit's glyph variables: each holds the bitmap scripts read and may replace, and the
// edits paint; one that was never set, or was set to nil, is made from the library's glyph
// when a glyph routine asks for it, and until then the edits paint the library's.
enum TGlyphVariable { gvComboButton, gvComboXP, gvComboStd, gvEllipsis, gvDirectory, gvFileName, gvCount };
const char* const cGlyphVariables[gvCount] = {"G_COMBOBUTTON",   "G_COMBOBTNGLYPHXP", "G_COMBOBTNGLYPHSTD",
                                              "G_ELLIPSISGLYPH", "G_DIRECTORYGLYPH",  "G_FILENAMEGLYPH"};

QImage GlyphImage(TGlyphVariable which) {
    switch (which) {
    case gvComboButton:
        return LibraryEditGlyph(GetCurrentVisualStyle() == vsClassic ? egkComboStd : egkComboXP);
    case gvComboXP:
        return LibraryEditGlyph(egkComboXP);
    case gvComboStd:
        return LibraryEditGlyph(egkComboStd);
    case gvEllipsis:
        return LibraryEditGlyph(egkEllipsis);
    case gvDirectory:
        return LibraryEditGlyph(egkDirectory);
    default:
        return LibraryEditGlyph(egkFileName);
    }
}

struct TEditUnitVariables {
    // The objects' wrapper table is made first, so at exit the bitmaps held here go before it.
    TEditUnitVariables() { const TScriptBitmap probe; }
    TScriptValue Glyphs[gvCount];
    TScriptValue Hooks = TScriptValue::Null();
    uint32_t WHook = 0;
};

TEditUnitVariables& EditUnitVariables() {
    static TEditUnitVariables variables;
    return variables;
}

TScriptValue GlyphVariable(TGlyphVariable which) {
    TScriptValue& value = EditUnitVariables().Glyphs[which];
    if (value.IsEmpty()) value = TScriptValue::Null();
    return value;
}

// The glyph routine's bitmap: the variable's, made when it holds none.
TScriptValue Glyph(TGlyphVariable which) {
    TScriptValue& value = EditUnitVariables().Glyphs[which];
    if (!VariantToBitmap(value)) value = BitmapToVariant(GlyphImage(which));
    return value;
}

// What the edits paint: the bitmap of the kind's variable, while it holds one.
const QImage* ScriptGlyph(TEditGlyphKind kind) {
    static const TGlyphVariable variables[] = {gvComboXP, gvComboStd, gvEllipsis, gvDirectory, gvFileName};
    const TScriptBitmap* bitmap = VariantToBitmap(EditUnitVariables().Glyphs[variables[kind]]);
    return bitmap ? &bitmap->Image() : nullptr;
}

void SetVariable(TScriptValue& variable, const TScriptValue& value, bool bitmap) {
    const TScriptValue& v = value.Deref();
    if (bitmap)
        VariantToBitmap(v); // anything but a bitmap or nil is refused
    else if (!v.IsNull() && !v.IsEmpty() && v.Kind() != TScriptValue::vkObject)
        throw EScriptError(QStringLiteral("An object is expected"));
    variable = v.IsEmpty() ? TScriptValue::Null() : v;
}

void BindEditUnitVariables() {
    for (int i = 0; i < gvCount; ++i) {
        const auto which = static_cast<TGlyphVariable>(i);
        RegisterVariable(
            QString::fromLatin1(cGlyphVariables[i]),
            [which](TScriptable*, TClass, TScriptArgs) { return GlyphVariable(which); },
            [which](TScriptable*, TClass, TScriptArgs args) {
                ScriptMarshalDetail::CheckCount(args, 1);
                SetVariable(EditUnitVariables().Glyphs[which], args[0], true);
                return TScriptValue();
            });
    }
    RegisterVariable(
        QStringLiteral("Hooks"), [](TScriptable*, TClass, TScriptArgs) { return EditUnitVariables().Hooks; },
        [](TScriptable*, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 1);
            SetVariable(EditUnitVariables().Hooks, args[0], false);
            return TScriptValue();
        });
    RegisterVariable(
        QStringLiteral("WHook"),
        [](TScriptable*, TClass, TScriptArgs) {
            return TScriptType<uint32_t>::ToValue(EditUnitVariables().WHook);
        },
        [](TScriptable*, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 1);
            EditUnitVariables().WHook = TScriptType<uint32_t>::FromValue(args[0]);
            return TScriptValue();
        });
}

TScriptValue GetComboButtonGlyph_W() {
    return Glyph(GetCurrentVisualStyle() == vsClassic ? gvComboStd : gvComboXP);
}
TScriptValue GetEllipsisGlyph_W() {
    return Glyph(gvEllipsis);
}
TScriptValue GetDirectoryGlyph_W() {
    return Glyph(gvDirectory);
}
TScriptValue GetFileNameGlyph_W() {
    return Glyph(gvFileName);
}

// The edit's own button behind the script's argument; nil and another control are refused.
TXPEditButton& ButtonOf(TXPCustomButtonEdit* e, const TScriptValue& button) {
    TComponentAdapter* adapter = VariantToComponent(button.Deref());
    auto* b = adapter ? adapter->ObjectAs<TXPEditButton>() : nullptr;
    if (!b || b != e->Button()) throw EScriptError(QStringLiteral("The button is not the edit's own"));
    return *b;
}

void BindButtonEditMethods() {
    const TClass buttonEdit = &TXPCustomButtonEdit_Class;
    // The face and glyph are drawn on the button's canvas, the one it shows.
    BindControlMethod<TXPCustomButtonEdit>(
        buttonEdit, "PaintButton", +[](TXPCustomButtonEdit* e, TScriptValue button) {
            TXPEditButton& b = ButtonOf(e, button);
            PaintOnCanvas(&b, [&](QPainter& p) { e->PaintButton(p, b); });
        });
    BindControlMethod<TXPCustomButtonEdit>(
        buttonEdit, "PaintGlyph", +[](TXPCustomButtonEdit* e, TScriptValue button, TScriptValue rect) {
            TXPEditButton& b = ButtonOf(e, button);
            PaintInRect(&b, rect, [&](QPainter& p, const QRect& r) { e->PaintGlyph(p, b, r); });
        });
    BindControlMethod<TXPCustomButtonEdit>(
        buttonEdit, "GetButtonVisible", +[](TXPCustomButtonEdit* e, TScriptValue button, bool visible) {
            ButtonOf(e, button);
            return e->GetButtonVisible(visible);
        });
    // Ctrl+Enter clicks the button as the mouse does.
    for (const char* name : {"ButtonClick", "CtrlEnterClick"})
        BindControlMethod<TXPCustomButtonEdit>(
            buttonEdit, name, +[](TXPCustomButtonEdit* e) { e->ClickButton(); });
    // A new bitmap with the glyph the edit's class paints.
    BindControlMethod<TXPCustomButtonEdit>(
        buttonEdit, "GetGlyph", +[](TXPCustomButtonEdit* e, TScriptValue button) {
            return BitmapToVariant(e->GetGlyph(ButtonOf(e, button)));
        });
    BindControlMethod<TXPCustomButtonEdit>(
        buttonEdit, "SetButtonVisibility", +[](TXPCustomButtonEdit* e) { e->SetButtonVisibility(); });
}

// The spin edit of either width that the edit is.
template <class F> auto OnSpin(TXPEdit* e, F&& f) {
    if (auto* wide = dynamic_cast<TXPWideSpinEdit*>(e)) return f(*wide);
    auto* narrow = dynamic_cast<TXPSpinEdit*>(e);
    if (!narrow) throw EScriptError(QStringLiteral("The method needs a control of its class"));
    return f(*narrow);
}

void BindSpinMethods() {
    const TClass spin = &TBaseXPSpinEdit_Class;
    BindControlMethod<TXPEdit>(
        spin, "InternalCheckAndSetValue",
        +[](TXPEdit* e) { OnSpin(e, [](auto& s) { s.InternalCheckAndSetValue(); }); });
    BindControlMethod<TXPEdit>(
        spin, "InternalIncrementValue", +[](TXPEdit* e) { OnSpin(e, [](auto& s) { s.InternalIncrementValue(); }); });
    BindControlMethod<TXPEdit>(
        spin, "InternalDecrementValue", +[](TXPEdit* e) { OnSpin(e, [](auto& s) { s.InternalDecrementValue(); }); });
    // Whether the spin edit takes the key's character as typed; an empty key is not one.
    BindControlMethod<TXPEdit>(
        spin, "IsValidChar", +[](TXPEdit* e, QString Key) {
            return OnSpin(e, [&](auto& s) { return !Key.isEmpty() && s.IsValidChar(Key.front()); });
        });
}

void BindEditSteps(TClass edit) {
    BindControlMethod<TXPEdit>(
        edit, "CreateCaret", +[](TXPEdit* e) { e->CreateCaret(); });
    BindControlMethod<TXPEdit>(
        edit, "DestroyCaret", +[](TXPEdit* e) { e->DestroyCaret(); });
    // The edit's change event, as a change of its text raises it.
    BindControlMethod<TXPEdit>(
        edit, "Change", +[](TXPEdit* e) {
            if (e->OnChange) e->OnChange();
        });
    // A mouse capture the edit holds ends.
    BindControlMethod<TXPEdit>(
        edit, "DoEndCapture", +[](TXPEdit* e) {
            if (QWidget::mouseGrabber() == e) e->releaseMouse();
        });
    // The mouse pointer over the edit: the text beam where text can be typed, else the arrow.
    BindControlMethod<TXPEdit>(
        edit, "InternalSetCursor", +[](TXPEdit* e) {
            e->setCursor(e->isReadOnly() || !e->isEnabled() ? Qt::ArrowCursor : Qt::IBeamCursor);
        });
    BindControlMethod<TXPEdit>(
        edit, "CalcInternalHeight", +[](TXPEdit* e) { return int32_t(e->AutoHeight()); });
    BindControlMethod<TXPEdit>(
        edit, "GetAutoWidth", +[](TXPEdit* e) { return int32_t(e->AutoWidth()); });
}

} // namespace

void Register_XPEdits2_imp() {
    const TBindingUnitStart unit("XPEdits2_imp");
    if (!unit) return;
    TBindingUnitLists& lists = ModuleBindingLists();
    BindPointFields(&TPoint_Wrapper_Class);
    BindRectFields(&TRect_Wrapper_Class);
    // Registered after the button unit's routine of the same name, which scripts keep.
    RegisterScriptBitmap();
    TBindingList& routines = lists.Add(QStringLiteral("XPEdits2_imp.Routines"));
    routines.push_back(BindRoutine("GetComboButtonGlyph", ScriptRoutine(&GetComboButtonGlyph_W)));
    routines.push_back(BindRoutine("GetEllipsisGlyph", ScriptRoutine(&GetEllipsisGlyph_W)));
    routines.push_back(BindRoutine("GetDirectoryGlyph", ScriptRoutine(&GetDirectoryGlyph_W)));
    routines.push_back(BindRoutine("GetFileNameGlyph", ScriptRoutine(&GetFileNameGlyph_W)));
    routines.push_back(BindRoutine("LoadThemeImages", ScriptRoutine(&LoadThemeImages_W)));

    BindSpinMethods();
    BindButtonEditMethods();
    const TClass edit = &TCustomXPEdit_Class;
    BindEditSteps(edit);
    BindControlMethod<TXPEdit>(
        edit, "SetText", +[](TXPEdit* e, QString v) { e->SetText(v); });
    BindControlMethod<TXPEdit>(
        edit, "SetTransparent", +[](TXPEdit* e, bool v) { e->SetTransparent(v); });
    BindControlMethod<TXPEdit>(
        edit, "SetCaretPos", +[](TXPEdit* e, int32_t v) { e->setCursorPosition(v); });
    BindControlMethod<TXPEdit>(
        edit, "ChangeHotFont", +[](TXPEdit* e, bool v) { e->CallChangeHotFont(v); });
    BindControlMethod<TXPEdit>(
        edit, "GetExcludeRect",
        +[](TXPEdit* e) { return RectToVariant(&TRect_Wrapper_Class, e->GetExcludeRect()); });
    BindControlMethod<TXPEdit>(
        edit, "InsertString", +[](TXPEdit* e, QString v) { e->InsertString(v); });
    BindControlMethod<TXPEdit>(
        edit, "GetEditorBounds",
        +[](TXPEdit* e) { return RectToVariant(&TRect_Wrapper_Class, e->GetEditorBounds()); });
    BindControlMethod<TXPEdit>(
        edit, "NumberFormatChanged", +[](TXPEdit* e) { e->CallNumberFormatChanged(); });
    // The edit's background and frame in the colours given, inside the rectangle; nil draws nothing.
    BindControlMethod<TXPEdit>(
        edit, "DrawInside",
        +[](TXPEdit* e, TScriptValue rect, TColor color, TColor frame, TColor hlText, TColor hl,
            TColor font) {
            PaintInRect(e, rect, [&](QPainter& p, const QRect& r) {
                // The frame step paints the whole control: only the rectangle of it is kept.
                QImage face(e->size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
                face.fill(Qt::transparent);
                {
                    QPainter facePainter(&face);
                    e->CallPaintFrame(facePainter, TXPEdit::TEditColors{color, frame, font, hlText, hl});
                }
                p.drawImage(r.topLeft(), face, r);
            });
        });
    // The theme part of the edit's text area.
    BindControlMethod<TXPEdit>(
        edit, "GetPartId", +[](TXPEdit*) { return int32_t{1}; });
    BindControlMethod<TXPEdit>(
        edit, "GetEditState", +[](TXPEdit* e) { return int32_t(e->GetEditState()); });
    BindControlMethod<TXPEdit>(
        edit, "GetCursorPos",
        +[](TXPEdit* e) { return PointToVariant(&TPoint_Wrapper_Class, e->CaretPoint()); });
    BindControlMethod<TXPEdit>(
        edit, "Clear", +[](TXPEdit* e) { e->SetText(QString()); });
    BindControlMethod<TXPEdit>(
        edit, "ClearSelection", +[](TXPEdit* e) {
            if (e->hasSelectedText()) e->del();
        });
    BindControlMethod<TXPEdit>(
        edit, "ClearUndo", +[](TXPEdit* e) { e->ClearUndo(); });
    BindControlMethod<TXPEdit>(
        edit, "CopyToClipboard", +[](TXPEdit* e) { e->CopyToClipboard(); });
    BindControlMethod<TXPEdit>(
        edit, "CutToClipboard", +[](TXPEdit* e) { e->CutToClipboard(); });
    BindControlMethod<TXPEdit>(
        edit, "PasteFromClipboard", +[](TXPEdit* e) { e->PasteFromClipboard(); });
    BindControlMethod<TXPEdit>(
        edit, "SelectAll", +[](TXPEdit* e) { e->selectAll(); });
    BindControlMethod<TXPEdit>(
        edit, "Undo", +[](TXPEdit* e) { e->Undo(); });

    RegisterScriptClasses({&TBaseXPSpinEdit_Class, &TCustomXPEdit_Class, &TCustomXPSpinEdit_Class,
                           &TCustomXPWideSpinEdit_Class, &TXPCustomButtonEdit_Class, &TXPEdit_Class,
                           &TXPEditButton_Class, &TXPSpinEdit_Class, &TXPWideSpinEdit_Class});
    BindConstant(lists.Add(QStringLiteral("XPEdits2_imp.Constants")), "CXPEditExtraDelta", 2);

    EditProperty<bool>(
        "CanUndo", "Boolean", +[](TXPEdit* e) { return e->CanUndo(); }, nullptr);
    EditProperty<bool>(
        "Modified", "Boolean", +[](TXPEdit* e) { return e->isModified(); },
        +[](TXPEdit* e, bool v) { e->setModified(v); });
    EditProperty<int32_t>(
        "SelStart", "Integer",
        +[](TXPEdit* e) { return e->hasSelectedText() ? e->selectionStart() : e->cursorPosition(); },
        +[](TXPEdit* e, int32_t v) { e->setCursorPosition(v); });
    EditProperty<int32_t>(
        "SelLength", "Integer", +[](TXPEdit* e) { return int32_t(e->selectionLength()); },
        +[](TXPEdit* e, int32_t v) { e->setSelection(e->cursorPosition(), v); });
    EditProperty<QString>(
        "SelText", "TXPString", +[](TXPEdit* e) { return e->selectedText(); },
        +[](TXPEdit* e, QString v) {
            // An empty text deletes the selection.
            if (!v.isEmpty())
                e->InsertString(v);
            else if (!e->isReadOnly() && e->hasSelectedText())
                e->del();
        });
    EditProperty<QString>(
        "Text", "TCaption", +[](TXPEdit* e) { return e->text(); },
        +[](TXPEdit* e, QString v) { e->SetText(v); });
    EditProperty<QString>(
        "UnicodeText", "WideString", +[](TXPEdit* e) { return e->text(); },
        +[](TXPEdit* e, QString v) { e->SetText(v); });
    EditProperty<bool>(
        "UseColor", "Boolean", +[](TXPEdit* e) { return e->UseColor(); },
        +[](TXPEdit* e, bool v) { e->SetUseColor(v); });
    BindControlProperty<TXPEdit, double>(
        &TXPEdit_Class, "NumberValue", "Double", +[](TXPEdit* e) { return e->NumberValue(); },
        +[](TXPEdit* e, double v) { e->SetNumberValue(v); });
    // The button edit's button as an object, for the painting steps that take it.
    RegisterProperty(
        &TXPCustomButtonEdit_Class, QStringLiteral("Button"),
        [](TScriptable* self, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 0);
            return ControlToVariant(ControlOf<TXPCustomButtonEdit>(self)->Button(), &TXPEditButton_Class);
        },
        {}, QStringLiteral("TXPEditButton"));
    // The spin edits' up-down, whose halves and enabling a script reaches through it.
    RegisterProperty(
        &TBaseXPSpinEdit_Class, QStringLiteral("Button"),
        [](TScriptable* self, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 0);
            TXPUpDown* button = OnSpin(ControlOf<TXPEdit>(self), [](auto& s) { return s.Button(); });
            return ControlToVariant(button, &TXPUpDown_Class);
        },
        {}, QStringLiteral("TXPUpDown"));
    BindEditUnitVariables();
    SetEditGlyphSource(&ScriptGlyph);
}

} // namespace script_bindings
