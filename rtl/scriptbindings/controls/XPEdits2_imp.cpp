// XPEdits2_imp: the themed edit and spin edits: the edit's protected setters and its
// editing calls, its cursor and bounds as record objects, and its text properties. Text is
// written through the edit's own SetText, so an edit class that checks its text does so.
#include <utility>

#include <QApplication>
#include <QImage>

#include "rtl/controls/XPEdits.h"
#include "rtl/scriptbindings/controls/ControlBindings.h"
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

void BindSpinMethods() {
    BindControlMethod<TXPSpinEdit>(
        &TBaseXPSpinEdit_Class, "InternalCheckAndSetValue",
        +[](TXPSpinEdit* e) { e->InternalCheckAndSetValue(); });
    BindControlMethod<TXPSpinEdit>(
        &TBaseXPSpinEdit_Class, "InternalIncrementValue",
        +[](TXPSpinEdit* e) { e->InternalIncrementValue(); });
    BindControlMethod<TXPSpinEdit>(
        &TBaseXPSpinEdit_Class, "InternalDecrementValue",
        +[](TXPSpinEdit* e) { e->InternalDecrementValue(); });
}

} // namespace

void Register_XPEdits2_imp() {
    static bool done = false;
    if (std::exchange(done, true)) return;
    TBindingUnitLists& lists = ModuleBindingLists();
    BindPointFields(&TPoint_Wrapper_Class);
    BindRectFields(&TRect_Wrapper_Class);
    // Registered after the button unit's routine of the same name, which scripts keep.
    lists.Add(QStringLiteral("XPEdits2_imp.Routines"))
        .push_back(BindRoutine("LoadThemeImages", ScriptRoutine(&LoadThemeImages_W)));

    BindSpinMethods();
    const TClass edit = &TCustomXPEdit_Class;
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
        edit, "InsertString", +[](TXPEdit* e, QString v) { e->insert(v); });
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
        +[](TXPEdit* e, QString v) { e->insert(v); });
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
}

} // namespace script_bindings
