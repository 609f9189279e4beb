// XPExtCtrls_imp: the extended themed controls (speed buttons, hot links, up-down
// buttons, splitters, transparent buttons, labels and the browser), the browser host's
// handler and the collapsible panel interface, the host information records and the
// browser host constants.
//
// A control answers an interface when its live object implements it: the interfaces'
// methods are called on the script's control object and refused for one that does not.
#include <algorithm>
#include <utility>

#include <QMimeData>
#include <QUuid>

#include "rtl/controls/base/XPControlUtils.h"
#include "rtl/controls/buttons/XPSpeedButton.h"
#include "rtl/controls/containers/XPDoubleRect.h"
#include "rtl/controls/edits/XPEdits.h"
#include "rtl/controls/widgets/XPExtCtrls.h"
#include "rtl/scriptbindings/controls/ControlBindings.h"
#include "rtl/scriptbindings/controls/ScriptBitmap.h"
#include "rtl/scriptbindings/controls/ScriptCanvas.h"
#include "rtl/scriptbindings/ScriptBindings.h"
#include "rtl/scriptforms/XPReg.h"
#include "rtl/scriptforms/XPScriptComponents.h"

namespace script_bindings {

namespace {

// The host information as scripts hold it: the three published fields, then the two
// pointer-sized fields that stay zero.
struct TDocHostUIInfoRecord {
    uint32_t cbSize = 0, dwFlags = 0, dwDoubleClick = 0;
    uint64_t pchHostCss = 0, pchHostNS = 0;
};
struct TDocHostInfoRecord {
    uint32_t cbSize = 0, dwFlags = 0, dwDoubleClick = 0;
};

const TMetaClass TDocHostInfo_Class("__TDocHostInfo__Wrapper", nullptr);
const TMetaClass TDocHostUIInfo_Class("__TDocHostUIInfo__Wrapper", nullptr);
const QUuid cIID_IDocHostUIHandler(QStringLiteral("{BD3F23C0-D43E-11CF-893B-00AA00BDCE1A}"));
const QUuid cIID_IXPPanelCollapse(QStringLiteral("{4CC26778-50FB-4AB5-8443-91C9D6A5E733}"));

template <class I> I* Face(TScriptable* self) {
    auto* face = dynamic_cast<I*>(AdapterOf(self).Object());
    if (!face) throw EScriptError(QStringLiteral("Interface not supported"));
    return face;
}

// The handler fills the record behind the script's object in place; nil asks nothing.
int32_t GetHostInfo_W(TScriptable* self, const TScriptValue& info) {
    TDocHostUIInfoRecord* record = VariantToRecord<TDocHostUIInfoRecord>(info);
    if (!record) return 0;
    TDocHostUIInfo host;
    host.cbSize = record->cbSize;
    host.dwFlags = record->dwFlags;
    host.dwDoubleClick = record->dwDoubleClick;
    const HRESULT result = Face<IDocHostUIHandler>(self)->GetHostInfo(host);
    record->cbSize = host.cbSize;
    record->dwFlags = host.dwFlags;
    record->dwDoubleClick = host.dwDoubleClick;
    return result;
}

// A method of an interface the control implements, as a method of the control's class.
template <class I, class R, class... A> void BindFaceMethod(TClass cls, const char* name, R (*f)(I*, A...)) {
    using namespace ScriptMarshalDetail;
    RegisterMethodAs(
        cls, QString::fromLatin1(name),
        {ParamDescs<A...>(), ResultName<R>(), mkMethod, [f](TScriptable* self, TClass, TScriptArgs args) {
             I* face = Face<I>(self);
             return CallWith<R, A...>([&](auto&&... a) -> decltype(auto) { return f(face, a...); }, args);
         }});
}

// An object the browser answers with, as a script value; nil for none.
TScriptValue AnswerOf(QObject* Answer) {
    return Answer ? ObjectToVariant(ScriptableOf(Answer)) : TScriptValue::Nothing();
}

void BindHostHandler() {
    const TClass browser = &TxpWebBrowser_Class;
    RegisterMethodAs(browser, QStringLiteral("GetHostInfo"),
                     {{TParamDesc{QStringLiteral("TDocHostUIInfo"), 4, false, true}},
                      QStringLiteral("HRESULT"),
                      mkMethod,
                      [](TScriptable* self, TClass, TScriptArgs args) {
                          ScriptMarshalDetail::CheckCount(args, 1);
                          return TScriptValue(int64_t{GetHostInfo_W(self, args[0])});
                      }});
    BindFaceMethod<IDocHostUIHandler>(
        browser, "ShowUI",
        +[](IDocHostUIHandler* h, uint32_t, TScriptValue, TScriptValue, TScriptValue, TScriptValue) {
            return int32_t(h->ShowUI());
        });
    BindFaceMethod<IDocHostUIHandler>(
        browser, "HideUI", +[](IDocHostUIHandler* h) { return int32_t(h->HideUI()); });
    BindFaceMethod<IDocHostUIHandler>(
        browser, "UpdateUI", +[](IDocHostUIHandler* h) { return int32_t(h->UpdateUI()); });
    BindFaceMethod<IDocHostUIHandler>(
        browser, "EnableModeless",
        +[](IDocHostUIHandler* h, bool v) { return int32_t(h->EnableModeless(v)); });
    BindFaceMethod<IDocHostUIHandler>(
        browser, "OnDocWindowActivate",
        +[](IDocHostUIHandler* h, bool v) { return int32_t(h->OnDocWindowActivate(v)); });
    BindFaceMethod<IDocHostUIHandler>(
        browser, "OnFrameWindowActivate",
        +[](IDocHostUIHandler* h, bool v) { return int32_t(h->OnFrameWindowActivate(v)); });
    // The answers come back in the script's variables: the browser's own drop target,
    // external object and filtered data, nil when it has none.
    BindFaceMethod<IDocHostUIHandler>(
        browser, "GetDropTarget", +[](IDocHostUIHandler* h, TScriptValue, TScriptValue& target) {
            QObject* answer = nullptr;
            const HRESULT result = h->GetDropTarget(nullptr, answer);
            target = AnswerOf(answer);
            return int32_t(result);
        });
    BindFaceMethod<IDocHostUIHandler>(
        browser, "GetExternal", +[](IDocHostUIHandler* h, TScriptValue& external) {
            QObject* answer = nullptr;
            const HRESULT result = h->GetExternal(answer);
            external = AnswerOf(answer);
            return int32_t(result);
        });
    BindFaceMethod<IDocHostUIHandler>(
        browser, "FilterDataObject", +[](IDocHostUIHandler* h, TScriptValue, TScriptValue& filtered) {
            QMimeData* answer = nullptr;
            const HRESULT result = h->FilterDataObject(nullptr, answer);
            filtered = AnswerOf(answer);
            return int32_t(result);
        });
}

void BindPanelCollapse() {
    // Any control may implement it; one that does not refuses the calls.
    const TClass control = &TWinControl_Class;
    BindFaceMethod<IXPPanelCollapse>(
        control, "GetExpanded", +[](IXPPanelCollapse* p) { return p->GetExpanded(); });
    BindFaceMethod<IXPPanelCollapse>(
        control, "SetExpanded", +[](IXPPanelCollapse* p, bool v) { p->SetExpanded(v); });
    BindFaceMethod<IXPPanelCollapse>(
        control, "SwitchHeight", +[](IXPPanelCollapse* p, bool v) { p->SwitchHeight(v); });
}

// Glyph and caption placed in the rectangle as the button lays them out; each result record
// the script passed is filled in place, a nil one is left out.
void CalculatePositions_W(TXPSpeedButton* b, TScriptValue rect, TScriptValue totalSize, TScriptValue glyphPos,
                          TScriptValue textBounds) {
    const TRectRecord* r = VariantToRect(rect);
    TPointRecord* total = VariantToRecord<TPointRecord>(totalSize);
    TPointRecord* glyph = VariantToRecord<TPointRecord>(glyphPos);
    TRectRecord* text = VariantToRecord<TRectRecord>(textBounds);
    if (!r) return;
    const QImage& image = b->Glyph();
    const QSize cell =
        image.isNull() ? QSize(0, 0) : QSize(image.width() / std::max(b->NumGlyphs(), 1), image.height());
    const TGlyphCaptionLayout layout =
        LayoutGlyphAndCaption(ToQRect(*r), b->font(), b->text(), cell, b->Layout(), b->Margin(), b->Spacing(),
                              b->CallGetDrawCaptionFlags());
    if (total) *total = TPointRecord{layout.TotalSize.width(), layout.TotalSize.height()};
    if (glyph) *glyph = TPointRecord{layout.GlyphPos.x(), layout.GlyphPos.y()};
    if (text)
        *text = TRectRecord{layout.TextBounds.left(), layout.TextBounds.top(), layout.TextBounds.right() + 1,
                            layout.TextBounds.bottom() + 1};
}

void BindSpeedButton() {
    const TClass speed = &TXPCustomSpeedButton_Class;
    BindControlMethod<TXPSpeedButton>(
        speed, "GetShiftContentIfPressed",
        +[](TXPSpeedButton* b) { return b->CallGetShiftContentIfPressed(); });
    BindControlMethod<TXPSpeedButton>(
        speed, "VCLClick", +[](TXPSpeedButton* b) { b->CallVCLClick(); });
    BindControlMethod<TXPSpeedButton>(
        speed, "GetImageState", +[](TXPSpeedButton* b) { return int32_t(b->CallGetImageState()); });
    BindControlMethod<TXPSpeedButton>(
        speed, "NeedPaintDropdown", +[](TXPSpeedButton* b) { return b->CallNeedPaintDropdown(); });
    BindControlMethod<TXPSpeedButton>(
        speed, "PushOnClick", +[](TXPSpeedButton* b) { return b->CallPushOnClick(); });
    BindControlMethod<TXPSpeedButton>(
        speed, "GetFadingEnabled", +[](TXPSpeedButton* b) { return b->CallGetFadingEnabled(); });
    BindControlMethod<TXPSpeedButton>(
        speed, "GetDrawCaptionFlags",
        +[](TXPSpeedButton* b) { return int32_t(b->CallGetDrawCaptionFlags()); });
    // The painting steps draw on the button's canvas; a nil rectangle draws nothing.
    BindControlMethod<TXPSpeedButton>(
        speed, "PaintStandard",
        +[](TXPSpeedButton* b, TScriptValue rect, TScriptValue rectDrop, bool pushed) {
            const TRectRecord* drop = VariantToRect(rectDrop);
            if (!drop) return;
            PaintInRect(b, rect, [&](QPainter& p, const QRect& r) {
                b->CallPaintStandard(p, r, ToQRect(*drop), pushed);
            });
        });
    BindControlMethod<TXPSpeedButton>(
        speed, "PaintFading", +[](TXPSpeedButton* b, TScriptValue rectDrop, bool pushed) {
            PaintInRect(b, rectDrop, [&](QPainter& p, const QRect& r) { b->CallPaintFading(p, r, pushed); });
        });
    // One cell of the glyph bitmap, as the button draws its own.
    BindControlMethod<TXPSpeedButton>(
        speed, "RedrawGlyph",
        +[](TXPSpeedButton* b, TScriptValue glyph, int32_t numGlyphs, TScriptValue rect) {
            const TScriptBitmap* bitmap = VariantToBitmap(glyph);
            if (!bitmap) throw EScriptError(QStringLiteral("The glyph is nil"));
            if (numGlyphs < 1 || numGlyphs > 4)
                throw EScriptError(QStringLiteral("Invalid number of glyphs %1").arg(numGlyphs));
            if (bitmap->Image().isNull()) return;
            PaintInRect(b, rect, [&](QPainter& p, const QRect& r) {
                b->CallRedrawGlyph(p, bitmap->Image(), numGlyphs, r);
            });
        });
    BindControlMethod<TXPSpeedButton>(
        speed, "RedrawCaption", +[](TXPSpeedButton* b, TScriptValue rect, QString caption, TColor color) {
            PaintInRect(b, rect,
                        [&](QPainter& p, const QRect& r) { b->CallRedrawCaption(p, r, caption, color); });
        });
    BindControlMethod<TXPSpeedButton>(
        speed, "RedrawInside", +[](TXPSpeedButton* b, TScriptValue rect, TColor color) {
            PaintInRect(b, rect, [&](QPainter& p, const QRect& r) { b->CallRedrawInside(p, r, color); });
        });
    BindControlMethod<TXPSpeedButton>(speed, "CalculatePositions", &CalculatePositions_W);
    // The sender is whoever changed the glyph: any object or nil.
    BindControlMethod<TXPSpeedButton>(
        speed, "GlyphChanged", +[](TXPSpeedButton* b, TScriptValue) { b->GlyphChanged(nullptr); });
    BindControlMethod<TXPSpeedButton>(
        speed, "GetEllipsisPosition",
        +[](TXPSpeedButton* b) { return int32_t(b->CallGetEllipsisPosition()); });
    BindControlMethod<TXPSpeedButton>(
        speed, "UpdateExclusive", +[](TXPSpeedButton* b) { b->UpdateExclusive(); });
    BindControlMethod<TXPSpeedButton>(
        speed, "AppearanceChanged", +[](TXPSpeedButton* b, int32_t change) {
            if (change < 0 || change > 3)
                throw EScriptError(QStringLiteral("Invalid appearance change %1").arg(change));
            b->AppearanceChanged();
        });
    BindControlMethod<TXPDoubleRect>(
        &TXPDoubleRect_Class, "DoConnectionChange", +[](TXPDoubleRect* r) { r->DoConnectionChange(); });
    BindControlMethod<TXPHotLink>(
        &TXPHotLink_Class, "GetTextLeftOffset",
        +[](TXPHotLink* l) { return int32_t(l->GetTextLeftOffset()); });
    // The constructor makes the button on its owner's control.
    RegisterMethodAs(&TXPTransButton_Class, QStringLiteral("Create"),
                     {{TParamDesc{QStringLiteral("TComponent"), 4, false, false},
                       TParamDesc{QStringLiteral("string"), 4, false, true},
                       TParamDesc{QStringLiteral("Boolean"), 1, false, false}},
                      QStringLiteral("TXPTransButton"),
                      mkConstructor,
                      [](TScriptable*, TClass, TScriptArgs args) {
                          ScriptMarshalDetail::CheckCount(args, 3);
                          TComponentAdapter* owner = VariantToComponent(args[2].Deref());
                          auto* parent = owner ? owner->ObjectAs<QWidget>() : nullptr;
                          auto* button = new TXPTransButton(parent, args[1].Deref().AsText(),
                                                            args[0].Deref().AsBoolean());
                          TComponentAdapter* adapter = ScriptableOf(button, &TXPTransButton_Class);
                          if (owner) adapter->SetOwner(owner);
                          return ObjectToVariant(adapter);
                      }});
    BindControlMethod<TXPTransButton>(
        &TXPTransButton_Class, "UpdateGlyph", +[](TXPTransButton* b, QString name) { b->UpdateGlyph(name); });
    BindControlMethod<TXPUpDown>(
        &TXPUpDown_Class, "UpClick", +[](TXPUpDown* u) {
            if (u->OnUpClick) u->OnUpClick();
            if (u->OnClick) u->OnClick(true);
        });
    BindControlMethod<TXPUpDown>(
        &TXPUpDown_Class, "DownClick", +[](TXPUpDown* u) {
            if (u->OnDownClick) u->OnDownClick();
            if (u->OnClick) u->OnClick(false);
        });
    BindControlMethod<TXPUpDown>(
        &TXPUpDown_Class, "ReDrawButton",
        +[](TXPUpDown* u, TScriptValue rect, bool pressed, bool hot, bool isUp) {
            PaintInRect(u, rect,
                        [&](QPainter& p, const QRect& r) { u->CallReDrawButton(p, r, pressed, hot, isUp); });
        });
}

void BindConstants(TBindingList& constants) {
    BindEnumConstants(constants, {"udkHorizontal", "udkVertical"});
    BindEnumConstants(constants, {"xssButton", "xssDropDown"});
    BindEnumConstants(constants, {"xskStandard", "xskFading"});
    BindEnumConstants(constants, {"acProperty", "acState", "acSize", "acPosition"});
    BindConstant(constants, "CDefMargin", 8);
    BindConstant(constants, "CMouseMsgSignature", 224);
    BindEnumConstants(constants, {"drcLeft2Left", "drcLeft2Right", "drcRight2Left", "drcRight2Right"});
    BindConstant(constants, "cXPPanelExpandBtn", TScriptValue(QStringLiteral("XPCOLLAPSEEXPAND")));
    BindConstant(constants, "cXPPanelExpandBtnHorz", TScriptValue(QStringLiteral("XPCOLLAPSEEXPANDHORZ")));
    BindConstant(constants, "cXPPanelCloseBtn", TScriptValue(QStringLiteral("XPCOLLAPSECLOSE")));
    BindConstant(constants, "cXPPanelPlusMinusBtn", TScriptValue(QStringLiteral("XPBUTTONPLUSMINUS")));
    BindConstant(constants, "cXPPanelXPCloseBtn", TScriptValue(QStringLiteral("XPBUTTONCLOSE")));
    BindEnumConstants(constants, {"cBtnStateNormal", "cBtnStateHot", "cBtnStatePressed", "cBtnStateDisabled",
                                  "cBtnStateChecked", "cBtnStateCheckedHot"});
    const std::pair<const char*, uint32_t> flags[] = {
        {"DOCHOSTUIFLAG_DIALOG", DOCHOSTUIFLAG_DIALOG},
        {"DOCHOSTUIFLAG_DISABLE_HELP_MENU", DOCHOSTUIFLAG_DISABLE_HELP_MENU},
        {"DOCHOSTUIFLAG_NO3DBORDER", DOCHOSTUIFLAG_NO3DBORDER},
        {"DOCHOSTUIFLAG_SCROLL_NO", DOCHOSTUIFLAG_SCROLL_NO},
        {"DOCHOSTUIFLAG_DISABLE_SCRIPT_INACTIVE", DOCHOSTUIFLAG_DISABLE_SCRIPT_INACTIVE},
        {"DOCHOSTUIFLAG_OPENNEWWIN", DOCHOSTUIFLAG_OPENNEWWIN},
        {"DOCHOSTUIFLAG_DISABLE_OFFSCREEN", DOCHOSTUIFLAG_DISABLE_OFFSCREEN},
        {"DOCHOSTUIFLAG_FLAT_SCROLLBAR", DOCHOSTUIFLAG_FLAT_SCROLLBAR},
        {"DOCHOSTUIFLAG_DIV_BLOCKDEFAULT", DOCHOSTUIFLAG_DIV_BLOCKDEFAULT},
        {"DOCHOSTUIFLAG_ACTIVATE_CLIENTHIT_ONLY", DOCHOSTUIFLAG_ACTIVATE_CLIENTHIT_ONLY},
        {"DOCHOSTUIDBLCLK_DEFAULT", DOCHOSTUIDBLCLK_DEFAULT},
        {"DOCHOSTUIDBLCLK_SHOWPROPERTIES", DOCHOSTUIDBLCLK_SHOWPROPERTIES},
        {"DOCHOSTUIDBLCLK_SHOWCODE", DOCHOSTUIDBLCLK_SHOWCODE},
    };
    for (const auto& [name, value] : flags)
        BindConstant(constants, name, static_cast<int32_t>(value));
}

template <class W> W* Live(QObject* Object) {
    auto* w = dynamic_cast<W*>(Object);
    if (!w) throw EScriptError(QStringLiteral("The component is of another kind"));
    return w;
}

void BindProperties() {
    // The pictures a form file stores as Glyph.Data and a script reads or replaces.
    PublishControlBitmap(
        &TXPSpeedButton_Class, "Glyph", [](QObject* o) { return Live<TXPSpeedButton>(o)->Glyph(); },
        [](QObject* o, const QImage& image) { Live<TXPSpeedButton>(o)->SetGlyph(image); });
    PublishControlBitmap(
        &TXPHotLink_Class, "Glyph", [](QObject* o) { return Live<TXPHotLink>(o)->Glyph(); },
        [](QObject* o, const QImage& image) { Live<TXPHotLink>(o)->SetGlyph(image); });
    PublishControlBitmap(
        &TXPLabel_Class, "Glyph",
        [](QObject* o) {
            auto* l = dynamic_cast<TXPLabel*>(o);
            return l ? l->Glyph() : QImage();
        },
        [](QObject* o, const QImage& image) {
            if (auto* l = dynamic_cast<TXPLabel*>(o)) l->SetGlyph(image);
        });
    // Goes where the link style says, as a click does (an empty address goes nowhere).
    BindControlMethod<TXPLabel>(
        &TXPLabel_Class, "FollowLink", +[](TXPLabel* l) { l->FollowLink(); });
    // The font-style set of a hot link as the Integer of its byte.
    PublishStoredProperty(&TXPHotLink_Class, QStringLiteral("HotFontStyle"), QStringLiteral("TFontStyles"),
                          TScriptValue(int64_t{0}));
    BindControlProperty<TXPSpeedButton, int32_t>(
        &TXPSpeedButton_Class, "FadeStrength", "TXPFadeStrength",
        +[](TXPSpeedButton* b) { return int32_t{b->FadeStrength()}; },
        +[](TXPSpeedButton* b, int32_t v) {
            if (v < 0 || v > 255) throw EScriptError(QStringLiteral("Invalid fade strength %1").arg(v));
            b->SetFadeStrength(static_cast<uint8_t>(v));
        });
    BindControlProperty<TXPTransButton, bool>(
        &TXPTransButton_Class, "Inverted", "Boolean", +[](TXPTransButton* b) { return b->Inverted(); },
        +[](TXPTransButton* b, bool v) { b->SetInverted(v); });
    BindControlProperty<TXPUpDown, bool>(
        &TXPUpDown_Class, "UpEnabled", "Boolean", +[](TXPUpDown* u) { return u->UpEnabled(); },
        +[](TXPUpDown* u, bool v) { u->SetUpEnabled(v); });
    BindControlProperty<TXPUpDown, bool>(
        &TXPUpDown_Class, "DownEnabled", "Boolean", +[](TXPUpDown* u) { return u->DownEnabled(); },
        +[](TXPUpDown* u, bool v) { u->SetDownEnabled(v); });
}

TScriptValue& SpeedButtonGlyph() {
    static TScriptValue value = TScriptValue::Null();
    return value;
}

} // namespace

void Register_XPExtCtrls_imp() {
    const TBindingUnitStart unit("XPExtCtrls_imp");
    if (!unit) return;
    TBindingUnitLists& lists = ModuleBindingLists();
    RegisterInterfaceType(cIID_IDocHostUIHandler, QStringLiteral("IDocHostUIHandler"), QUuid());
    RegisterInterfaceType(cIID_IXPPanelCollapse, QStringLiteral("IXPPanelCollapse"), QUuid());

    TBindingList& records = lists.Add(QStringLiteral("XPExtCtrls_imp.Records"));
    records.push_back(BindRecordType<TDocHostInfoRecord>(&TDocHostInfo_Class, "TDocHostInfo"));
    BindRecordField(&TDocHostInfo_Class, "cbSize", &TDocHostInfoRecord::cbSize);
    BindRecordField(&TDocHostInfo_Class, "dwFlags", &TDocHostInfoRecord::dwFlags);
    BindRecordField(&TDocHostInfo_Class, "dwDoubleClick", &TDocHostInfoRecord::dwDoubleClick);
    records.push_back(BindRecordType<TDocHostUIInfoRecord>(&TDocHostUIInfo_Class, "TDocHostUIInfo"));
    BindRecordField(&TDocHostUIInfo_Class, "cbSize", &TDocHostUIInfoRecord::cbSize);
    BindRecordField(&TDocHostUIInfo_Class, "dwFlags", &TDocHostUIInfoRecord::dwFlags);
    BindRecordField(&TDocHostUIInfo_Class, "dwDoubleClick", &TDocHostUIInfoRecord::dwDoubleClick);
    BindHostHandler();
    BindPanelCollapse();
    BindSpeedButton();
    // A splitter's OnPaint draws on its Canvas.
    BindCanvasProperty(&TXPSplitter_Class);

    RegisterScriptClasses({&TXPCustomSpeedButton_Class, &TXPDoubleRect_Class, &TXPHotLink_Class,
                           &TXPSpeedButton_Class, &TXPSpeedButtonActionLink_Class, &TXPSplitter_Class,
                           &TXPTransButton_Class, &TXPUnicodeLabel_Class, &TXPUpDown_Class,
                           &TXPURLLabel_Class, &TxpWebBrowser_Class});
    BindConstants(lists.Add(QStringLiteral("XPExtCtrls_imp.Constants")));
    // The interface property first: Expanded through the collapse interface's accessors.
    RegisterProperty(
        &TWinControl_Class, QStringLiteral("Expanded"),
        [](TScriptable* self, TClass, TScriptArgs) {
            return TScriptValue(Face<IXPPanelCollapse>(self)->GetExpanded());
        },
        [](TScriptable* self, TClass, TScriptArgs args) {
            Face<IXPPanelCollapse>(self)->SetExpanded(args[0].Deref().AsBoolean());
            return TScriptValue();
        },
        QStringLiteral("Boolean"));
    BindProperties();
    RegisterVariable(
        QStringLiteral("G_SPEEDBUTTON"), [](TScriptable*, TClass, TScriptArgs) { return SpeedButtonGlyph(); },
        [](TScriptable*, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 1);
            SpeedButtonGlyph() = args[0].Deref();
            return TScriptValue();
        });
}

} // namespace script_bindings
