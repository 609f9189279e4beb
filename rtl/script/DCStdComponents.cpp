/*
 * Connects the script runtime's standard component classes to Qt. Registration gives a class a
 * factory, an optional hook-up that turns Qt signals into script events, and properties that act
 * on the widget or keep a value on its adapter. RegisterStandardComponents runs these steps once
 * per process, shared bases ahead of the classes built on them. The functions after it serve live
 * controls: a size written by a script passes through the resize events before alignment, closing
 * a form asks its handlers, and key presses can be changed by a script. Stored values such as
 * ModalResult, ShowHint and TabOrder link these parts.
 */
#include "rtl/script/DCStdComponents.h"

#include <mutex>

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "rtl/script/DCActions.h"
#include "rtl/script/DCControlAlign.h"
#include "rtl/script/DCWrappers.h"

// The second argument links a class to its parent. Labels hang directly under TControl, the
// focusable controls and containers under TWinControl. Data modules, timers and menu classes sit
// directly under TComponent, outside the branch on which the control properties are published.
const TMetaClass TControl_Class("TControl", &TComponent_Class);
const TMetaClass TWinControl_Class("TWinControl", &TControl_Class);
const TMetaClass TCustomForm_Class("TCustomForm", &TWinControl_Class);
const TMetaClass TForm_Class("TForm", &TCustomForm_Class);
const TMetaClass TDataModule_Class("TDataModule", &TComponent_Class);
const TMetaClass TButton_Class("TButton", &TWinControl_Class);
const TMetaClass TLabel_Class("TLabel", &TControl_Class);
const TMetaClass TEdit_Class("TEdit", &TWinControl_Class);
const TMetaClass TMemo_Class("TMemo", &TWinControl_Class);
const TMetaClass TCheckBox_Class("TCheckBox", &TWinControl_Class);
const TMetaClass TRadioButton_Class("TRadioButton", &TWinControl_Class);
const TMetaClass TListBox_Class("TListBox", &TWinControl_Class);
const TMetaClass TComboBox_Class("TComboBox", &TWinControl_Class);
const TMetaClass TPanel_Class("TPanel", &TWinControl_Class);
const TMetaClass TGroupBox_Class("TGroupBox", &TWinControl_Class);
const TMetaClass TTimer_Class("TTimer", &TComponent_Class);
const TMetaClass TMenuItem_Class("TMenuItem", &TComponent_Class);
const TMetaClass TPopupMenu_Class("TPopupMenu", &TComponent_Class);

namespace {

// Lets a lambda act as a Qt event filter. The parent owns it, and the hook-ups below pass the
// adapter as parent, so the filter goes when the adapter goes and Qt drops it from the watched
// widget.
class TEventFilter final : public QObject {
public:
    TEventFilter(QObject* parent, std::function<bool(QObject*, QEvent*)> filter)
        : QObject(parent)
        , FFilter(std::move(filter)) {}
    // A result of true stops the event before the widget sees it; false lets normal handling go
    // on.
    bool eventFilter(QObject* watched, QEvent* event) override { return FFilter(watched, event); }

private:
    std::function<bool(QObject*, QEvent*)> FFilter;
};

template <class W> using TGet = std::function<QString(W*)>;

// Caption / Text of a widget with a text property.
template <class W>
void TextProperty(TClass cls, const QString& name, QString (W::*get)() const,
                  void (W::*set)(const QString&)) {
    // The member pointers are captured by value because the accessors run long after registration.
    // W may be a base of the real widget: one QAbstractButton pair serves push buttons, check
    // boxes and radio buttons.
    PublishProperty<W, QString>(
        cls, name, u"TCaption"_qs, [get](W* w) { return (w->*get)(); },
        [set](W* w, QString v) { (w->*set)(v); });
}

template <class W>
void BoolProperty(TClass cls, const QString& name, bool (W::*get)() const, void (W::*set)(bool)) {
    PublishProperty<W, bool>(
        cls, name, u"Boolean"_qs, [get](W* w) { return (w->*get)(); }, [set](W* w, bool v) { (w->*set)(v); });
}

// Accepts -32768 to 32767, both ends included: 32767 passes and 32768 raises EScriptError naming
// the property. Negative numbers pass because Left and Top may be negative; a negative width or
// height becomes 0 later in ResizeScriptControl.
int32_t CheckedSize(int64_t v, const char* what) {
    if (v < -32768 || v > 32767) throw EScriptError(QStringLiteral("%1 %2 is out of range").arg(what).arg(v));
    return static_cast<int32_t>(v);
}

// A button with a modal result ends the modal form it is on with that result.
void CloseModalWith(TComponentAdapter& button) {
    // The result lives on the button's adapter, not in the Qt widget. An empty value means nothing
    // was stored, and a stored 0 is ignored by EndModalScriptForm, so an ordinary button leaves
    // its form open.
    const TScriptValue result = button.StoredValue(u"ModalResult"_qs);
    if (!result.IsEmpty()) EndModalScriptForm(button.ObjectAs<QWidget>(), result.AsInteger());
}

void RegisterEventTypes() {
    // Builds one parameter description. The byRef flag marks the parameters a handler may assign
    // to; the code that fires the event reads the answer back from the same argument slot, as
    // HandleScriptFormClose does with the close action.
    auto param = [](const char* type, bool byRef = false) {
        return TParamDesc{QString::fromLatin1(type), 4, byRef, false};
    };
    RegisterEventType(u"TNotifyEvent"_qs, TScriptSignature{{param("TObject")}, {}, mkMethod, {}});
    RegisterEventType(u"TKeyPressEvent"_qs,
                      TScriptSignature{{param("TObject"), param("Char", true)}, {}, mkMethod, {}});
    RegisterEventType(
        u"TKeyEvent"_qs,
        TScriptSignature{{param("TObject"), param("Word", true), param("TShiftState")}, {}, mkMethod, {}});
    RegisterEventType(u"TCloseEvent"_qs,
                      TScriptSignature{{param("TObject"), param("TCloseAction", true)}, {}, mkMethod, {}});
    RegisterEventType(u"TCloseQueryEvent"_qs,
                      TScriptSignature{{param("TObject"), param("Boolean", true)}, {}, mkMethod, {}});
    // This is the one event type here with a result of its own: the handler returns a Boolean
    // besides the by-reference Boolean parameter.
    RegisterEventType(
        u"THelpEvent"_qs,
        TScriptSignature{
            {param("Word"), param("Integer"), param("Boolean", true)}, u"Boolean"_qs, mkMethod, {}});
}

void RegisterEnumsAndColours() {
    // The position of a name in its list is its number, and code below uses those numbers
    // directly: BorderStyle starts at 2 for bsSizeable, and check box state 2 is cbGrayed.
    // Inserting or reordering names would change what the defaults, getters and setters mean.
    RegisterEnumType(u"TAlign"_qs, {u"alNone"_qs, u"alTop"_qs, u"alBottom"_qs, u"alLeft"_qs, u"alRight"_qs,
                                    u"alClient"_qs, u"alCustom"_qs});
    RegisterEnumType(u"TAnchorKind"_qs, {u"akLeft"_qs, u"akTop"_qs, u"akRight"_qs, u"akBottom"_qs});
    RegisterSetType(u"TAnchors"_qs, u"TAnchorKind"_qs);
    RegisterEnumType(u"TBevelCut"_qs, {u"bvNone"_qs, u"bvLowered"_qs, u"bvRaised"_qs, u"bvSpace"_qs});
    RegisterEnumType(u"TPosition"_qs, {u"poDesigned"_qs, u"poDefault"_qs, u"poDefaultPosOnly"_qs,
                                       u"poDefaultSizeOnly"_qs, u"poScreenCenter"_qs, u"poDesktopCenter"_qs,
                                       u"poMainFormCenter"_qs, u"poOwnerFormCenter"_qs});
    RegisterEnumType(u"TFormBorderStyle"_qs, {u"bsNone"_qs, u"bsSingle"_qs, u"bsSizeable"_qs, u"bsDialog"_qs,
                                              u"bsToolWindow"_qs, u"bsSizeToolWin"_qs});
    RegisterEnumType(u"TComboBoxStyle"_qs, {u"csDropDown"_qs, u"csSimple"_qs, u"csDropDownList"_qs,
                                            u"csOwnerDrawFixed"_qs, u"csOwnerDrawVariable"_qs});
    RegisterEnumType(u"TScrollStyle"_qs, {u"ssNone"_qs, u"ssHorizontal"_qs, u"ssVertical"_qs, u"ssBoth"_qs});
    RegisterEnumType(u"TCloseAction"_qs, {u"caNone"_qs, u"caHide"_qs, u"caFree"_qs, u"caMinimize"_qs});
    RegisterEnumType(u"TCheckBoxState"_qs, {u"cbUnchecked"_qs, u"cbChecked"_qs, u"cbGrayed"_qs});
    RegisterEnumType(u"TAlignment"_qs, {u"taLeftJustify"_qs, u"taRightJustify"_qs, u"taCenter"_qs});
    // Plain colours hold red in the low byte and blue in the high one, so clRed is 0x0000FF and
    // clBlue 0xFF0000. System colours are negative because the top byte is FF: clBtnFace,
    // -16777201, is FF00000F as 32 bits, which is colour index 15.
    const std::pair<const char*, int64_t> colours[] = {
        {"clBlack", 0x000000},      {"clMaroon", 0x000080},         {"clGreen", 0x008000},
        {"clOlive", 0x008080},      {"clNavy", 0x800000},           {"clPurple", 0x800080},
        {"clTeal", 0x808000},       {"clGray", 0x808080},           {"clSilver", 0xC0C0C0},
        {"clRed", 0x0000FF},        {"clLime", 0x00FF00},           {"clYellow", 0x00FFFF},
        {"clBlue", 0xFF0000},       {"clFuchsia", 0xFF00FF},        {"clAqua", 0xFFFF00},
        {"clWhite", 0xFFFFFF},      {"clNone", 0x1FFFFFFF},         {"clDefault", 0x20000000},
        {"clBtnFace", -16777201},   {"clWindow", -16777211},        {"clWindowText", -16777208},
        {"clHighlight", -16777203}, {"clHighlightText", -16777202}, {"clBtnText", -16777198},
        {"clInfoBk", -16777192},    {"clGrayText", -16777199},
        // The other system colours ($FF0000 and the system's colour index) and the named extras.
        {"clScrollBar", -16777216}, {"clBackground", -16777215},    {"clActiveCaption", -16777214},
        {"clInactiveCaption", -16777213}, {"clMenu", -16777212},    {"clWindowFrame", -16777210},
        {"clMenuText", -16777209},  {"clCaptionText", -16777207},   {"clActiveBorder", -16777206},
        {"clInactiveBorder", -16777205}, {"clAppWorkSpace", -16777204}, {"clBtnShadow", -16777200},
        {"clInactiveCaptionText", -16777197}, {"clBtnHighlight", -16777196}, {"cl3DDkShadow", -16777195},
        {"cl3DLight", -16777194},   {"clInfoText", -16777193},      {"clHotLight", -16777190},
        {"clGradientActiveCaption", -16777189}, {"clGradientInactiveCaption", -16777188},
        {"clMenuHighlight", -16777187}, {"clMenuBar", -16777186},   {"clMoneyGreen", 0xC0DCC0},
        {"clSkyBlue", 0xF0CAA6},    {"clCream", 0xF0FBFF},          {"clMedGray", 0xA4A0A0},
        {"clLtGray", 0xC0C0C0},     {"clDkGray", 0x808080}};
    for (const auto& [name, value] : colours)
        RegisterConstant(QString::fromLatin1(name), TScriptValue(value));
    // The modal results a button gives and ShowModal answers.
    const char* const results[] = {"mrNone", "mrOk",  "mrCancel", "mrAbort",    "mrRetry",   "mrIgnore",
                                   "mrYes",  "mrNo",  "mrAll",    "mrNoToAll",  "mrYesToAll"};
    // The array index is the constant's value, so mrOk is 1 and mrCancel is 2. mrNone must stay
    // first, since EndModalScriptForm takes 0 as no result.
    for (int64_t i = 0; i < int64_t(std::size(results)); ++i)
        RegisterConstant(QString::fromLatin1(results[i]), TScriptValue(i));
}

void RegisterControl() {
    // These two bases get no factory; they carry the flag and the members their descendants share.
    // Publishing geometry, alignment and OnClick here saves repeating them for the concrete
    // controls.
    RegisterComponentClass(&TControl_Class).IsControl = true;
    RegisterComponentClass(&TWinControl_Class).IsControl = true;
    PublishControlProperties(&TControl_Class);
    PublishAlignProperties(&TControl_Class, &TWinControl_Class);
    PublishEvent(&TControl_Class, u"OnClick"_qs, u"TNotifyEvent"_qs);
}

void RegisterForms() {
    // A parent that is not a widget casts to nullptr, which makes a form without a Qt parent, so
    // Qt will not delete it along with that object. The hook-up is empty because the form fires
    // its show and close events from its own overrides.
    TComponentClassInfo& form = RegisterComponentClass(
        &TForm_Class,
        [](QObject* parent) -> QObject* { return new TScriptFormWidget(qobject_cast<QWidget*>(parent)); }, {},
        &TScriptFormWidget::staticMetaObject);
    form.IsControl = true;
    form.IsContainer = true;
    RegisterComponentClass(&TCustomForm_Class).IsContainer = true;
    // Caption and the client sizes are published for plain QWidget on TCustomForm rather than for
    // TScriptFormWidget, so they do not depend on one particular window class.
    TextProperty<QWidget>(&TCustomForm_Class, u"Caption"_qs, &QWidget::windowTitle, &QWidget::setWindowTitle);
    // Qt's width and height of a window leave out its frame, so they already are the client size.
    // Writing one passes the other unchanged through ResizeScriptControl, so the resize events and
    // alignment apply here too.
    PublishProperty<QWidget, int32_t>(
        &TCustomForm_Class, u"ClientWidth"_qs, u"Integer"_qs, [](QWidget* w) { return w->width(); },
        [](QWidget* w, int32_t v) { ResizeScriptControl(w, CheckedSize(v, "ClientWidth"), w->height()); });
    PublishProperty<QWidget, int32_t>(
        &TCustomForm_Class, u"ClientHeight"_qs, u"Integer"_qs, [](QWidget* w) { return w->height(); },
        [](QWidget* w, int32_t v) { ResizeScriptControl(w, w->width(), CheckedSize(v, "ClientHeight")); });
    // Reading a form never shows it: its visibility is kept until the host shows it.
    PublishStoredProperty(&TCustomForm_Class, u"Visible"_qs, u"Boolean"_qs, TScriptValue(false));
    // Stored as its number in TPosition: 0 is poDesigned.
    PublishStoredProperty(&TCustomForm_Class, u"Position"_qs, u"TPosition"_qs, TScriptValue(int64_t{0}));
    // 2 is bsSizeable in TFormBorderStyle.
    PublishStoredProperty(&TCustomForm_Class, u"BorderStyle"_qs, u"TFormBorderStyle"_qs,
                          TScriptValue(int64_t{2}));
    PublishStoredProperty(&TCustomForm_Class, u"ActiveControl"_qs, u"TWinControl"_qs, TScriptValue::Null());
    PublishStoredProperty(&TCustomForm_Class, u"KeyPreview"_qs, u"Boolean"_qs, TScriptValue(false));
    for (const char* e : {"OnCreate", "OnDestroy", "OnShow", "OnActivate"})
        PublishEvent(&TCustomForm_Class, QString::fromLatin1(e), u"TNotifyEvent"_qs);
    // OnClose and OnCloseQuery have by-reference parameters, so their signatures must agree with
    // the argument lists HandleScriptFormClose builds: the sender first, the answer second.
    PublishEvent(&TCustomForm_Class, u"OnClose"_qs, u"TCloseEvent"_qs);
    PublishEvent(&TCustomForm_Class, u"OnCloseQuery"_qs, u"TCloseQueryEvent"_qs);
    PublishEvent(&TCustomForm_Class, u"OnHelp"_qs, u"THelpEvent"_qs);
    PublishEvent(&TCustomForm_Class, u"OnKeyPress"_qs, u"TKeyPressEvent"_qs);

    RegisterComponentClass(
        &TDataModule_Class, [](QObject* parent) -> QObject* { return new TScriptDataModule(parent); }, {},
        &TScriptDataModule::staticMetaObject)
        .IsContainer = true;
    // A data module has no widget geometry, so these four are plain numbers kept on its adapter.
    for (const char* p : {"Left", "Top", "Height", "Width"})
        PublishStoredProperty(&TDataModule_Class, QString::fromLatin1(p), u"Integer"_qs,
                              TScriptValue(int64_t{0}));
    PublishEvent(&TDataModule_Class, u"OnCreate"_qs, u"TNotifyEvent"_qs);
    PublishEvent(&TDataModule_Class, u"OnDestroy"_qs, u"TNotifyEvent"_qs);
}

void RegisterButtons() {
    RegisterComponentClass(
        &TButton_Class,
        [](QObject* parent) -> QObject* { return new QPushButton(qobject_cast<QWidget*>(parent)); },
        [](TComponentAdapter& a, QObject* o) {
            // The adapter is the context object of the connection, so Qt drops the connection when
            // the adapter is destroyed and the captured reference is not used afterwards.
            QObject::connect(static_cast<QPushButton*>(o), &QPushButton::clicked, &a, [&a] {
                // The OnClick handler may free the form and with it this adapter. The guarded
                // pointer notices that, and the modal result is then left alone.
                QPointer<TComponentAdapter> alive = &a;
                a.FireNotify(u"OnClick"_qs);
                // The modal result is read after OnClick, so a handler can still decide: setting
                // ModalResult to 0 keeps the form open, setting it to 1 ends it with mrOk.
                if (alive) CloseModalWith(*alive);
            });
        },
        &QPushButton::staticMetaObject);
    TextProperty<QAbstractButton>(&TButton_Class, u"Caption"_qs, &QAbstractButton::text,
                                  &QAbstractButton::setText);
    BoolProperty<QPushButton>(&TButton_Class, u"Default"_qs, &QPushButton::isDefault,
                              &QPushButton::setDefault);
    PublishStoredProperty(&TButton_Class, u"Cancel"_qs, u"Boolean"_qs, TScriptValue(false));
    PublishStoredProperty(&TButton_Class, u"ModalResult"_qs, u"TModalResult"_qs, TScriptValue(int64_t{0}));

    // Listens to toggled rather than clicked, so OnClick also runs when a script changes Checked.
    // In a group of radio buttons, the one that loses its mark toggles too and fires its own
    // OnClick.
    auto checkHookup = [](TComponentAdapter& a, QObject* o) {
        QObject::connect(static_cast<QAbstractButton*>(o), &QAbstractButton::toggled, &a,
                         [&a](bool) { a.FireNotify(u"OnClick"_qs); });
    };
    RegisterComponentClass(
        &TCheckBox_Class,
        [](QObject* parent) -> QObject* { return new QCheckBox(qobject_cast<QWidget*>(parent)); },
        checkHookup, &QCheckBox::staticMetaObject);
    RegisterComponentClass(
        &TRadioButton_Class,
        [](QObject* parent) -> QObject* { return new QRadioButton(qobject_cast<QWidget*>(parent)); },
        checkHookup, &QRadioButton::staticMetaObject);
    for (TClass cls : {&TCheckBox_Class, &TRadioButton_Class}) {
        TextProperty<QAbstractButton>(cls, u"Caption"_qs, &QAbstractButton::text, &QAbstractButton::setText);
        BoolProperty<QAbstractButton>(cls, u"Checked"_qs, &QAbstractButton::isChecked,
                                      &QAbstractButton::setChecked);
    }
    // Maps Qt's three check states to the numbers of TCheckBoxState: 0 unchecked, 1 checked, 2
    // grayed.
    PublishProperty<QCheckBox, int32_t>(
        &TCheckBox_Class, u"State"_qs, u"TCheckBoxState"_qs,
        [](QCheckBox* w) {
            // The grayed state has to be tested first, because Qt's isChecked is also true for a
            // partially checked box and would report 1 for it.
            return static_cast<int32_t>(w->checkState() == Qt::PartiallyChecked ? 2 : w->isChecked() ? 1 : 0);
        },
        [](QCheckBox* w, int32_t v) {
            // Other numbers raise an error before the widget is touched. Setting 2 also makes Qt
            // turn the box tristate, so AllowGrayed reads True afterwards.
            if (v < 0 || v > 2) throw EScriptError(QStringLiteral("Invalid check box state %1").arg(v));
            w->setCheckState(v == 2 ? Qt::PartiallyChecked : v == 1 ? Qt::Checked : Qt::Unchecked);
        });
    PublishProperty<QCheckBox, bool>(
        &TCheckBox_Class, u"AllowGrayed"_qs, u"Boolean"_qs, [](QCheckBox* w) { return w->isTristate(); },
        [](QCheckBox* w, bool v) { w->setTristate(v); });
}

void RegisterTexts() {
    // QLabel has no clicked signal, so OnClick comes from the mouse filter that HookMouseClick
    // installs.
    RegisterComponentClass(
        &TLabel_Class, [](QObject* parent) -> QObject* { return new QLabel(qobject_cast<QWidget*>(parent)); },
        [](TComponentAdapter& a, QObject* o) { HookMouseClick(a, static_cast<QWidget*>(o)); },
        &QLabel::staticMetaObject);
    TextProperty<QLabel>(&TLabel_Class, u"Caption"_qs, &QLabel::text, &QLabel::setText);
    PublishStoredProperty(&TLabel_Class, u"AutoSize"_qs, u"Boolean"_qs, TScriptValue(true));
    PublishStoredProperty(&TLabel_Class, u"Transparent"_qs, u"Boolean"_qs, TScriptValue(false));
    PublishProperty<QLabel, bool>(
        &TLabel_Class, u"WordWrap"_qs, u"Boolean"_qs, [](QLabel* w) { return w->wordWrap(); },
        [](QLabel* w, bool v) { w->setWordWrap(v); });

    RegisterComponentClass(
        &TEdit_Class,
        [](QObject* parent) -> QObject* { return new QLineEdit(qobject_cast<QWidget*>(parent)); },
        [](TComponentAdapter& a, QObject* o) {
            auto* edit = static_cast<QLineEdit*>(o);
            // textChanged reports typing and assignments alike, so a script that sets Text inside
            // its OnChange handler enters that handler again when the new text differs.
            QObject::connect(edit, &QLineEdit::textChanged, &a, [&a] { a.FireNotify(u"OnChange"_qs); });
            HookKeyPress(a, edit);
        },
        &QLineEdit::staticMetaObject);
    TextProperty<QLineEdit>(&TEdit_Class, u"Text"_qs, &QLineEdit::text, &QLineEdit::setText);
    BoolProperty<QLineEdit>(&TEdit_Class, u"ReadOnly"_qs, &QLineEdit::isReadOnly, &QLineEdit::setReadOnly);
    // A script sees 0 where Qt has its default limit of 32767. Writing 0 or a negative number sets
    // 32767, which reads back as 0; writing 10 sets 10 and reads 10.
    PublishProperty<QLineEdit, int32_t>(
        &TEdit_Class, u"MaxLength"_qs, u"Integer"_qs,
        [](QLineEdit* w) { return w->maxLength() == 32767 ? 0 : w->maxLength(); },
        [](QLineEdit* w, int32_t v) { w->setMaxLength(v <= 0 ? 32767 : v); });

    RegisterComponentClass(
        &TMemo_Class,
        [](QObject* parent) -> QObject* { return new QPlainTextEdit(qobject_cast<QWidget*>(parent)); },
        [](TComponentAdapter& a, QObject* o) {
            auto* memo = static_cast<QPlainTextEdit*>(o);
            QObject::connect(memo, &QPlainTextEdit::textChanged, &a, [&a] { a.FireNotify(u"OnChange"_qs); });
            HookKeyPress(a, memo);
        },
        &QPlainTextEdit::staticMetaObject);
    // Reading Lines makes a string-list object whose two callbacks work on the live memo. They
    // hold a guarded pointer, so a list the script keeps after the memo is destroyed reads as
    // empty and ignores writes.
    PublishObjectProperty(&TMemo_Class, u"Lines"_qs, u"TStrings"_qs, [](TComponentAdapter& a) {
        QPointer<QPlainTextEdit> memo = a.ObjectAs<QPlainTextEdit>();
        return std::make_unique<TScriptStrings>(
            [memo] {
                // Splitting an empty text would give one empty line, so an empty memo is answered
                // with no lines at all. The text "a", a line break and "b" gives two.
                if (!memo || memo->toPlainText().isEmpty()) return QStringList();
                return memo->toPlainText().split(QLatin1Char('\n'));
            },
            [memo](const QStringList& lines) {
                // The whole document is replaced even when one line changed. Qt resets the undo
                // history with it and reports textChanged, so OnChange runs.
                if (memo) memo->setPlainText(lines.join(QLatin1Char('\n')));
            });
    });
    BoolProperty<QPlainTextEdit>(&TMemo_Class, u"ReadOnly"_qs, &QPlainTextEdit::isReadOnly,
                                 &QPlainTextEdit::setReadOnly);
    // ScrollBars and WordWrap are values kept on the adapter; 0 is ssNone.
    PublishStoredProperty(&TMemo_Class, u"ScrollBars"_qs, u"TScrollStyle"_qs, TScriptValue(int64_t{0}));
    PublishStoredProperty(&TMemo_Class, u"WordWrap"_qs, u"Boolean"_qs, TScriptValue(true));
    for (TClass cls : {&TEdit_Class, &TMemo_Class}) {
        PublishEvent(cls, u"OnChange"_qs, u"TNotifyEvent"_qs);
        PublishEvent(cls, u"OnKeyPress"_qs, u"TKeyPressEvent"_qs);
    }
}

// Items of a list box or combo box as a string list.
template <class W> std::unique_ptr<TScriptable> ItemsOf(TComponentAdapter& a) {
    // Serves list and combo boxes alike. The guarded pointer lets the returned list outlive its
    // widget: reads then give an empty list and writes do nothing.
    QPointer<W> w = a.ObjectAs<W>();
    return std::make_unique<TScriptStrings>(
        [w] {
            QStringList items;
            if (w)
                for (int i = 0; i < w->count(); ++i) {
                    // The choice must be made at compile time: QComboBox has no item function and
                    // QListWidget no itemText, so an ordinary if would not compile for either
                    // type.
                    if constexpr (std::is_same_v<W, QListWidget>)
                        items.append(w->item(i)->text());
                    else
                        items.append(w->itemText(i));
                }
            return items;
        },
        [w](const QStringList& items) {
            // Writing replaces the complete content. Clearing also drops the current row, so a
            // script that changes Items has to set ItemIndex afterwards.
            if (!w) return;
            w->clear();
            w->addItems(items);
        });
}

void RegisterLists() {
    RegisterComponentClass(
        &TListBox_Class,
        [](QObject* parent) -> QObject* { return new QListWidget(qobject_cast<QWidget*>(parent)); },
        [](TComponentAdapter& a, QObject* o) {
            auto* list = static_cast<QListWidget*>(o);
            // itemClicked and itemDoubleClicked come for clicks on an item, so a click in the
            // empty area below the items fires neither event through these connections.
            QObject::connect(list, &QListWidget::itemClicked, &a, [&a] { a.FireNotify(u"OnClick"_qs); });
            QObject::connect(list, &QListWidget::itemDoubleClicked, &a,
                             [&a] { a.FireNotify(u"OnDblClick"_qs); });
            // Records on the widget that the list fires OnDblClick through its own connection.
            KeepOwnScriptEvents(list, {u"OnDblClick"_qs});
        },
        &QListWidget::staticMetaObject);
    PublishObjectProperty(&TListBox_Class, u"Items"_qs, u"TStrings"_qs, &ItemsOf<QListWidget>);
    // Qt and the script agree on the numbering: rows start at 0, and -1 means no current row when
    // read and clears it when written.
    PublishProperty<QListWidget, int32_t>(
        &TListBox_Class, u"ItemIndex"_qs, u"Integer"_qs, [](QListWidget* w) { return w->currentRow(); },
        [](QListWidget* w, int32_t v) { w->setCurrentRow(v); });
    PublishProperty<QListWidget, bool>(
        &TListBox_Class, u"Sorted"_qs, u"Boolean"_qs, [](QListWidget* w) { return w->isSortingEnabled(); },
        [](QListWidget* w, bool v) {
            // Switching sorting on puts the present items in order as well as later ones.
            // Switching it off leaves them as they stand; the earlier order is not restored.
            w->setSortingEnabled(v);
            if (v) w->sortItems();
        });
    // The height follows the font when read. The empty setter accepts a written value without
    // effect, so an assignment to ItemHeight raises no error.
    PublishProperty<QListWidget, int32_t>(
        &TListBox_Class, u"ItemHeight"_qs, u"Integer"_qs,
        [](QListWidget* w) { return w->fontMetrics().height(); }, [](QListWidget*, int32_t) {});
    PublishEvent(&TListBox_Class, u"OnDblClick"_qs, u"TNotifyEvent"_qs);

    RegisterComponentClass(
        &TComboBox_Class,
        [](QObject* parent) -> QObject* { return new QComboBox(qobject_cast<QWidget*>(parent)); },
        [](TComponentAdapter& a, QObject* o) {
            auto* combo = static_cast<QComboBox*>(o);
            // The signal also comes when a script changes the index, so assigning a different
            // ItemIndex runs OnChange just as a choice by the user does.
            QObject::connect(combo, &QComboBox::currentIndexChanged, &a,
                             [&a] { a.FireNotify(u"OnChange"_qs); });
        },
        &QComboBox::staticMetaObject);
    PublishObjectProperty(&TComboBox_Class, u"Items"_qs, u"TStrings"_qs, &ItemsOf<QComboBox>);
    PublishProperty<QComboBox, int32_t>(
        &TComboBox_Class, u"ItemIndex"_qs, u"Integer"_qs, [](QComboBox* w) { return w->currentIndex(); },
        [](QComboBox* w, int32_t v) { w->setCurrentIndex(v); });
    PublishProperty<QComboBox, QString>(
        &TComboBox_Class, u"Text"_qs, u"TCaption"_qs, [](QComboBox* w) { return w->currentText(); },
        [](QComboBox* w, QString v) {
            // An editable box takes the text as it is. A fixed list can only show one of its
            // items: findText gives -1 for a text it does not hold, and index -1 leaves the box
            // without a selection.
            if (w->isEditable())
                w->setEditText(v);
            else
                w->setCurrentIndex(w->findText(v));
        });
    // Five styles are reduced to Qt's editable flag. 0 and 1 make the box editable and read back
    // as 0 (csDropDown); the others make it a fixed list and read back as 2 (csDropDownList).
    // Style 3, for example, reads as 2 after it is set.
    PublishProperty<QComboBox, int32_t>(
        &TComboBox_Class, u"Style"_qs, u"TComboBoxStyle"_qs,
        [](QComboBox* w) { return w->isEditable() ? 0 : 2; },
        [](QComboBox* w, int32_t v) { w->setEditable(v == 0 || v == 1); });
    PublishEvent(&TComboBox_Class, u"OnChange"_qs, u"TNotifyEvent"_qs);
}

void RegisterContainers() {
    TComponentClassInfo& panel = RegisterComponentClass(
        &TPanel_Class,
        [](QObject* parent) -> QObject* { return new TScriptPanel(qobject_cast<QWidget*>(parent)); },
        [](TComponentAdapter& a, QObject* o) { HookMouseClick(a, static_cast<QWidget*>(o)); },
        &TScriptPanel::staticMetaObject);
    panel.IsContainer = true;
    PublishProperty<TScriptPanel, QString>(
        &TPanel_Class, u"Caption"_qs, u"TCaption"_qs, [](TScriptPanel* w) { return w->Caption; },
        [](TScriptPanel* w, QString v) {
            // Caption is a plain field that paintEvent draws, so the panel has to be asked for a
            // repaint; nothing else would notice the change.
            w->Caption = v;
            w->update();
        });
    // The bevel is held in the frame's shape and shadow. bvNone removes the frame, bvLowered sinks
    // it, and the remaining values raise it, so bvSpace (3) reads back as bvRaised (2).
    PublishProperty<TScriptPanel, int32_t>(
        &TPanel_Class, u"BevelOuter"_qs, u"TBevelCut"_qs,
        [](TScriptPanel* w) {
            // The shadow is tested before the shape. This works because the setter puts the shadow
            // back to Raised for 0: going from 1 to 0 would otherwise leave it Sunken and still
            // read as 1.
            return w->frameShadow() == QFrame::Sunken ? 1 : w->frameShape() == QFrame::NoFrame ? 0 : 2;
        },
        [](TScriptPanel* w, int32_t v) {
            w->setFrameShape(v == 0 ? QFrame::NoFrame : QFrame::Panel);
            w->setFrameShadow(v == 1 ? QFrame::Sunken : QFrame::Raised);
        });
    PublishStoredProperty(&TPanel_Class, u"BevelInner"_qs, u"TBevelCut"_qs, TScriptValue(int64_t{0}));

    RegisterComponentClass(
        &TGroupBox_Class,
        [](QObject* parent) -> QObject* { return new QGroupBox(qobject_cast<QWidget*>(parent)); }, {},
        &QGroupBox::staticMetaObject)
        .IsContainer = true;
    TextProperty<QGroupBox>(&TGroupBox_Class, u"Caption"_qs, &QGroupBox::title, &QGroupBox::setTitle);

    RegisterComponentClass(
        &TTimer_Class,
        [](QObject* parent) -> QObject* {
            // The timer is made but not started. Qt's own default interval of 0 would fire on each
            // idle pass of the event loop, so a new timer gets one second, 1000 ms.
            auto* timer = new QTimer(parent);
            timer->setInterval(1000);
            return timer;
        },
        [](TComponentAdapter& a, QObject* o) {
            QObject::connect(static_cast<QTimer*>(o), &QTimer::timeout, &a,
                             [&a] { a.FireNotify(u"OnTimer"_qs); });
        },
        &QTimer::staticMetaObject);
    PublishProperty<QTimer, int32_t>(
        &TTimer_Class, u"Interval"_qs, u"Cardinal"_qs, [](QTimer* t) { return t->interval(); },
        [](QTimer* t, int32_t v) {
            // Negative intervals are refused. 0 is accepted, and Qt then fires a running timer as
            // soon as the pending events are done.
            if (v < 0) throw EScriptError(QStringLiteral("Invalid timer interval %1").arg(v));
            t->setInterval(v);
        });
    // A timer read from a form file starts only when its form is shown; Enabled is kept.
    PublishStoredProperty(&TTimer_Class, u"Enabled"_qs, u"Boolean"_qs, TScriptValue(true));
    PublishEvent(&TTimer_Class, u"OnTimer"_qs, u"TNotifyEvent"_qs);
}

// Returns the live menu item behind a script value and never a null pointer: a value that is no
// component, or a component whose object is not a menu item, raises an error instead.
TScriptMenuItem* MenuItemOf(const TScriptValue& value) {
    TComponentAdapter* adapter = VariantToComponent(value.Deref());
    auto* item = adapter ? adapter->ObjectAs<TScriptMenuItem>() : nullptr;
    if (!item) throw EScriptError(QStringLiteral("A menu item is needed"));
    return item;
}

// Create (AOwner) of a menu or an item: an item made so is in no menu until an item adds it.
void MenuConstructor(TClass cls) {
    // Registered for menu items and pop-up menus alike; the captured class decides what is made
    // and is also the declared result type.
    RegisterMethodAs(cls, u"Create"_qs,
                     TScriptSignature{{TParamDesc{u"TComponent"_qs, 4}},
                                      cls->ClassName(),
                                      mkConstructor,
                                      [cls](TScriptable*, TClass, TScriptArgs args) {
                                          ScriptMarshalDetail::CheckCount(args, 1);
                                          const TScriptValue& value = args[0].Deref();
                                          // A null owner pointer can mean two things: nil or an
                                          // empty value was passed, which is allowed, or the value
                                          // was not a component. The next test tells them apart
                                          // and raises an error for the second.
                                          TComponentAdapter* owner =
                                              value.IsNull() || value.IsEmpty() ? nullptr : VariantToComponent(value);
                                          if (!owner && !(value.IsNull() || value.IsEmpty()))
                                              throw EScriptError(QStringLiteral("The owner must be a component"));
                                          // The owner is used twice: its adapter as the
                                          // script-side owner and its Qt object as the parent.
                                          // Without an owner both are null.
                                          return ObjectToVariant(
                                              CreateComponent(cls, owner, owner ? owner->Object() : nullptr));
                                      }});
}

void RegisterMenus() {
    TComponentClassInfo& item = RegisterComponentClass(
        &TMenuItem_Class, [](QObject* parent) -> QObject* { return new TScriptMenuItem(parent); },
        [](TComponentAdapter& a, QObject* o) {
            QObject::connect(static_cast<TScriptMenuItem*>(o), &QAction::triggered, &a,
                             [&a] { a.FireNotify(u"OnClick"_qs); });
        },
        &TScriptMenuItem::staticMetaObject);
    // A form file's items nested in an item are its submenu.
    item.ItemParent = [](QObject* o) { return o; };
    PublishProperty<TScriptMenuItem, QString>(
        &TMenuItem_Class, u"Caption"_qs, u"TCaption"_qs, [](TScriptMenuItem* i) { return i->Caption(); },
        [](TScriptMenuItem* i, QString v) { i->SetCaption(v); });
    PublishProperty<TScriptMenuItem, bool>(
        &TMenuItem_Class, u"Enabled"_qs, u"Boolean"_qs, [](TScriptMenuItem* i) { return i->isEnabled(); },
        [](TScriptMenuItem* i, bool v) { i->setEnabled(v); });
    PublishProperty<TScriptMenuItem, bool>(
        &TMenuItem_Class, u"Checked"_qs, u"Boolean"_qs, [](TScriptMenuItem* i) { return i->Checked(); },
        [](TScriptMenuItem* i, bool v) { i->SetChecked(v); });
    // The empty setter leaves Count read-only. It counts the same list that Items indexes, so 0 to
    // Count - 1 are the valid indexes.
    PublishProperty<TScriptMenuItem, int32_t>(
        &TMenuItem_Class, u"Count"_qs, u"Integer"_qs,
        [](TScriptMenuItem* i) { return int32_t(i->Items().size()); }, {});
    RegisterPropertyEx(
        &TMenuItem_Class, u"Items"_qs, 1, true,
        [](TScriptable* self, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 1);
            auto* i = AdapterOf(self).ObjectAs<TScriptMenuItem>();
            // When the object is gone the list is empty, so any index ends in the bounds error
            // below instead of a read through a null pointer.
            const QList<TScriptMenuItem*> items = i ? i->Items() : QList<TScriptMenuItem*>();
            const int64_t index = args[0].AsInteger();
            // The index is tested as a 64-bit number before it is narrowed, so a huge value cannot
            // wrap into the valid range. With three items, 2 passes, while 3 and -1 raise.
            if (index < 0 || index >= items.size())
                throw EScriptError(QStringLiteral("Menu index %1 out of bounds").arg(index));
            return ObjectToVariant(ScriptableOf(items[qsizetype(index)], &TMenuItem_Class));
        },
        {}, u"TMenuItem"_qs);
    RegisterMethodAs(&TMenuItem_Class, u"Add"_qs,
                     TScriptSignature{{TParamDesc{u"TMenuItem"_qs, 0}},
                                      QString(),
                                      mkMethod,
                                      [](TScriptable* self, TClass, TScriptArgs args) {
                                          ScriptMarshalDetail::CheckCount(args, 1);
                                          auto* i = AdapterOf(self).ObjectAs<TScriptMenuItem>();
                                          if (!i) throw EScriptError(QStringLiteral("The component has no live object"));
                                          // The argument is turned into a menu item first, so a
                                          // wrong value raises before either menu is changed. Add
                                          // then takes over the item.
                                          i->Add(MenuItemOf(args[0]));
                                          return TScriptValue();
                                      }});
    PublishEvent(&TMenuItem_Class, u"OnClick"_qs, u"TNotifyEvent"_qs);
    MenuConstructor(&TMenuItem_Class);

    TComponentClassInfo& popup = RegisterComponentClass(
        &TPopupMenu_Class,
        [](QObject* parent) -> QObject* {
            auto* window = qobject_cast<QWidget*>(parent);
            // With a parent that is no widget, the menu is made without a Qt parent and needs the
            // connection below to be deleted with that object.
            auto* menu = new TScriptPopupMenu(window);
            // A data module holds no widgets: the menu goes with it.
            if (parent && !window) QObject::connect(parent, &QObject::destroyed, menu, &QObject::deleteLater);
            return menu;
        },
        {}, &TScriptPopupMenu::staticMetaObject);
    // Items nested in a pop-up menu in a form file go to its root item, not to the menu itself, so
    // the menu and submenus take children the same way.
    popup.ItemParent = [](QObject* o) -> QObject* {
        auto* menu = qobject_cast<TScriptPopupMenu*>(o);
        return menu ? menu->Items() : nullptr;
    };
    // Gives the root item, through which a script writes Items.Add or Items.Count on a pop-up menu
    // with the members published for menu items. There is no setter, so the root cannot be
    // replaced.
    PublishProperty<TScriptPopupMenu, TScriptValue>(
        &TPopupMenu_Class, u"Items"_qs, u"TMenuItem"_qs,
        [](TScriptPopupMenu* m) { return ObjectToVariant(ScriptableOf(m->Items(), &TMenuItem_Class)); }, {});
    MenuConstructor(&TPopupMenu_Class);
    // Where the designer placed the icon of the component.
    PublishStoredProperty(&TPopupMenu_Class, u"Left"_qs, u"Integer"_qs, TScriptValue(int64_t{0}));
    PublishStoredProperty(&TPopupMenu_Class, u"Top"_qs, u"Integer"_qs, TScriptValue(int64_t{0}));
}

} // namespace

// Qt flips a checkable action before it reports triggered, and this connection puts the mark back.
// Being made in the constructor, it runs ahead of the one that fires OnClick, so a handler already
// sees the restored mark.
TScriptMenuItem::TScriptMenuItem(QObject* parent)
    : QAction(parent) {
    // The mark follows Checked alone, not the click.
    connect(this, &QAction::triggered, this, [this] { setChecked(FChecked); });
    // An item whose parent is another item joins that item's submenu at once. A parent of another
    // kind, such as the pop-up menu that holds a root item, leaves it unattached.
    if (auto* holder = qobject_cast<TScriptMenuItem*>(parent)) holder->Menu()->addAction(this);
}

TScriptMenuItem::~TScriptMenuItem() {
    // The submenu is made without a parent, and QAction's setMenu does not take ownership, so this
    // item has to delete it. Deleting null is harmless for an item that had no submenu.
    delete FSubMenu;
}

// The caption is kept apart from Qt's text because a separator shows none: after "-" the property
// still reads "-" while the action's text is empty. Another caption turns the separator back into
// an ordinary item.
void TScriptMenuItem::SetCaption(const QString& caption) {
    FCaption = caption;
    // A separator shows its line alone.
    setSeparator(caption == u"-"_qs);
    setText(isSeparator() ? QString() : caption);
}

// The action is checkable only while it is checked, so a click on an unmarked item cannot put a
// mark on it. FChecked is set first, since the triggered connection restores the mark from it.
void TScriptMenuItem::SetChecked(bool checked) {
    FChecked = checked;
    setCheckable(checked);
    setChecked(checked);
}

// The menu's own action list is the source, so the items come in the order shown. Actions of other
// kinds are skipped. Unlike Menu, this makes no submenu: a leaf item stays a leaf when its items
// are read.
QList<TScriptMenuItem*> TScriptMenuItem::Items() const {
    QList<TScriptMenuItem*> items;
    if (QMenu* menu = FRootOf ? FRootOf.data() : FSubMenu)
        for (QAction* action : menu->actions())
            if (auto* i = qobject_cast<TScriptMenuItem*>(action)) items << i;
    return items;
}

void TScriptMenuItem::Add(TScriptMenuItem* item) {
    // The walk starts at this item and goes up its parents, so it refuses both the item itself and
    // anything that holds it. If A holds B, then B.Add(A) meets A on the second step and raises
    // before anything has moved.
    for (QObject* up = this; up; up = up->parent())
        if (up == item) throw EScriptError(QStringLiteral("A menu item cannot hold itself"));
    // One QAction can be shown in several menus, so the item is taken out of its former ones
    // first; otherwise it would appear in both. Adding an item again to the same menu moves it to
    // the end.
    for (QObject* shown : item->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(shown)) menu->removeAction(item);
    // The new parent makes this item the owner, so the added item is destroyed together with it.
    item->setParent(this);
    Menu()->addAction(item);
}

// Gives the menu that shows this item's children. A root item answers with the pop-up menu it
// stands for; another item gets a submenu on first need, because attaching one already turns it
// into a submenu entry.
QMenu* TScriptMenuItem::Menu() {
    if (FRootOf) return FRootOf;
    if (!FSubMenu) {
        FSubMenu = new QMenu();
        setMenu(FSubMenu);
    }
    return FSubMenu;
}

// The root item is a child of the menu but is not shown in it. SetRootOf makes its Menu function
// answer with this pop-up, so items added to the root appear directly in the pop-up.
TScriptPopupMenu::TScriptPopupMenu(QWidget* parent)
    : QMenu(parent)
    , FItems(new TScriptMenuItem(this)) {
    FItems->SetRootOf(this);
}

// The window flag keeps the form a separate window even with a parent; the parent still owns it.
TScriptFormWidget::TScriptFormWidget(QWidget* parent)
    : QWidget(parent, Qt::Window) {
    setAutoFillBackground(true);
}

// Ends a modal form from a control on it. A result of 0, a null control or a window that is not
// modal does nothing, so a button with a modal result has no closing effect on a form shown
// normally.
void EndModalScriptForm(QWidget* Control, int64_t Result) {
    QWidget* window = Control ? Control->window() : nullptr;
    if (Result == 0 || !window || !window->isModal()) return;
    // The result is stored before the window is hidden, so code that reacts to the hiding finds it
    // in place. Hiding sends no close event, so OnCloseQuery and OnClose do not run on this path.
    if (TComponentAdapter* form = ScriptableOf(window)) form->SetStoredValue(u"ModalResult"_qs, TScriptValue(Result));
    window->hide();
}

void FireScriptFormShow(QWidget* form) {
    if (TComponentAdapter* a = ScriptableOf(form)) a->FireNotify(u"OnShow"_qs);
}

// Decides whether a form closes: OnCloseQuery may refuse, then OnClose chooses the action. Each
// handler answers by changing argument 1 of its list. A form that has no adapter closes without
// questions.
void HandleScriptFormClose(QWidget* form, QCloseEvent* event) {
    TComponentAdapter* a = ScriptableOf(form);
    if (!a) return event->accept();
    // The preset True is the answer when no handler is assigned, so such a form closes. A handler
    // that sets it to False keeps the form open, and OnClose is not asked.
    std::vector<TScriptValue> query{ObjectToVariant(a), TScriptValue(true)};
    a->FireEvent(u"OnCloseQuery"_qs, query);
    if (!query[1].Deref().AsBoolean()) return event->ignore();
    // Without an OnClose handler the preset caHide stands: the event is accepted, and Qt hides the
    // window but keeps the object. caNone keeps the form open.
    std::vector<TScriptValue> close{ObjectToVariant(a), TScriptValue(int64_t{caHide})};
    a->FireEvent(u"OnClose"_qs, close);
    const int64_t action = close[1].Deref().AsInteger();
    if (action == caNone) return event->ignore();
    event->accept();
    // The form is still inside its own close event here, so deletion waits until control is back
    // in the event loop.
    if (action == caFree) form->deleteLater();
}

// Show events come each time the form is shown, so OnShow runs again after a hide and a new show.
// The base class handles the event first.
void TScriptFormWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FireScriptFormShow(this);
}

void TScriptFormWidget::closeEvent(QCloseEvent* event) {
    HandleScriptFormClose(this, event);
}

// A new panel starts raised, which BevelOuter reads as 2 (bvRaised).
TScriptPanel::TScriptPanel(QWidget* parent)
    : QFrame(parent) {
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
}

// The frame is drawn first and the caption on top, centred in the area inside the frame.
void TScriptPanel::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (Caption.isEmpty()) return;
    QPainter painter(this);
    painter.drawText(contentsRect(), Qt::AlignCenter, Caption);
}

// The pop-up menu a control opens on a right click: held by a child of the control, so a
// menu that goes leaves no stale pointer behind.
class TPopupMenuLink final : public QObject {
public:
    // The custom policy makes Qt send a request signal on a right click instead of opening the
    // widget's own menu. The link is a child of the control, so the captured pointer does not
    // outlive it. The point arrives in the control's coordinates and is mapped to the screen for
    // popup.
    explicit TPopupMenuLink(QWidget* control)
        : QObject(control) {
        setObjectName(u"PopupMenuLink"_qs);
        control->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(control, &QWidget::customContextMenuRequested, this, [this, control](const QPoint& at) {
            if (Menu) Menu->popup(control->mapToGlobal(at));
        });
    }
    // Turns null by itself when the menu is destroyed; a right click then opens nothing.
    QPointer<QMenu> Menu;
};

// Finds the link by its object name among the direct children, so the link of a control nested
// inside is not mistaken for this one. With make false a missing link gives nullptr and the
// control stays unchanged.
TPopupMenuLink* PopupMenuLinkOf(QWidget* control, bool make) {
    auto* link = control->findChild<TPopupMenuLink*>(u"PopupMenuLink"_qs, Qt::FindDirectChildrenOnly);
    return link || !make ? link : new TPopupMenuLink(control);
}

void PublishControlProperties(TClass cls) {
    // Publishes one geometry property with a range check on writing. The setter keeps the name as
    // a bare pointer and uses it in later error messages, so callers must pass string literals or
    // other text that lives as long as the program.
    auto geometry = [cls](const char* name, int (QWidget::*get)() const, auto apply) {
        PublishProperty<QWidget, int32_t>(
            cls, QString::fromLatin1(name), u"Integer"_qs, [get](QWidget* w) { return (w->*get)(); },
            [apply, name](QWidget* w, int32_t v) { apply(w, CheckedSize(v, name)); });
    };
    geometry("Left", &QWidget::x, [](QWidget* w, int v) { w->move(v, w->y()); });
    geometry("Top", &QWidget::y, [](QWidget* w, int v) { w->move(w->x(), v); });
    // Width and Height go through ResizeScriptControl, unlike Left and Top, which just move the
    // widget: a change of size may be refused by a script and can shift aligned controls.
    geometry("Width", &QWidget::width, [](QWidget* w, int v) { ResizeScriptControl(w, v, w->height()); });
    geometry("Height", &QWidget::height, [](QWidget* w, int v) { ResizeScriptControl(w, w->width(), v); });
    // Tests isHidden rather than isVisible: a control on a form that is not yet shown is not
    // visible to Qt, but it reads True here unless it was hidden itself.
    PublishProperty<QWidget, bool>(
        cls, u"Visible"_qs, u"Boolean"_qs, [](QWidget* w) { return !w->isHidden(); },
        [](QWidget* w, bool v) { w->setVisible(v); });
    BoolProperty<QWidget>(cls, u"Enabled"_qs, &QWidget::isEnabled, &QWidget::setEnabled);
    TextProperty<QWidget>(cls, u"Hint"_qs, &QWidget::toolTip, &QWidget::setToolTip);
    // The number the script wrote is kept beside the palette, since a palette holds a plain colour
    // and could not give back a system colour such as clWindow. Before a first write the answer is
    // clBtnFace.
    PublishProperty<QWidget, int64_t>(
        cls, u"Color"_qs, u"TColor"_qs,
        [](QWidget* w) {
            const TScriptValue v = AdapterOf(ScriptableOf(w)).StoredValue(u"Color"_qs);
            return v.IsEmpty() ? int64_t{-16777201} : v.AsInteger();
        },
        [](QWidget* w, int64_t v) {
            ScriptableOf(w)->SetStoredValue(u"Color"_qs, TScriptValue(v));
            QPalette p = w->palette();
            p.setColor(QPalette::Window, ColourOf(v));
            w->setPalette(p);
        });
    PublishObjectProperty(cls, u"Font"_qs, u"TFont"_qs,
                          [](TComponentAdapter& a) { return MakeScriptFont(a.ObjectAs<QWidget>()); });
    // The control it stands on: the nearest holder scripts know (a page, a panel, the form);
    // set, it moves there with its place and look, as a control a script made is put on a form.
    PublishProperty<QWidget, TScriptValue>(
        cls, u"Parent"_qs, u"TWinControl"_qs,
        [](QWidget* w) {
            for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
                if (TComponentAdapter* holder = FindScriptable(p)) return ObjectToVariant(holder);
            return TScriptValue::Null();
        },
        [](QWidget* w, TScriptValue v) {
            const TScriptValue& given = v.Deref();
            if (given.IsNil())
                throw EScriptError(QStringLiteral(
                    "Parent: a control of a script form stays on the form; hide it with Visible := False"));
            TComponentAdapter* holder = VariantToComponent(given);
            QWidget* target = holder ? ControlParentOf(holder) : nullptr;
            if (!target) throw EScriptError(QStringLiteral("Parent takes a control that holds controls"));
            // Refuses a loop of parents: a panel cannot be put on itself or on a control that
            // stands somewhere inside it.
            if (target == w || w->isAncestorOf(target))
                throw EScriptError(QStringLiteral("Parent: a control cannot stand on itself or on one of its own"));
            // Leaves early because setting a parent in Qt hides the widget and changes its place
            // even when the parent is the same.
            if (target == w->parentWidget()) return;
            // Visibility and position must be read before the move, as Qt hides a widget that gets
            // a new parent and puts it at 0,0. The position is relative to the parent: a control
            // at 10,20 on one panel lands at 10,20 on the other.
            const bool shown = !w->isHidden();
            const QPoint at = w->pos();
            w->setParent(target);
            w->move(at);
            if (shown) w->show();
        });
    PublishProperty<QWidget, TScriptValue>(
        cls, u"PopupMenu"_qs, u"TPopupMenu"_qs,
        [](QWidget* w) {
            // Reading asks for an existing link only, so it leaves the control's own context menu
            // alone. No link, or a link whose menu has gone, reads as Null.
            TPopupMenuLink* link = PopupMenuLinkOf(w, false);
            TComponentAdapter* menu = link && link->Menu ? ScriptableOf(link->Menu.data()) : nullptr;
            return menu ? ObjectToVariant(menu) : TScriptValue::Null();
        },
        [](QWidget* w, TScriptValue v) {
            const TScriptValue& given = v.Deref();
            QMenu* menu = nullptr;
            if (!given.IsNull() && !given.IsEmpty()) {
                TComponentAdapter* adapter = VariantToComponent(given);
                // The component must really be a pop-up menu; a menu item or a button ends in the
                // error below.
                menu = adapter ? qobject_cast<TScriptPopupMenu*>(adapter->ObjectAs<QObject>()) : nullptr;
                if (!menu) throw EScriptError(QStringLiteral("PopupMenu takes a pop-up menu"));
            }
            // A link is made only to hold a menu. Writing nil to a control without a link changes
            // nothing; with a link it clears the menu, while the custom right-click policy stays.
            if (TPopupMenuLink* link = PopupMenuLinkOf(w, menu != nullptr)) link->Menu = menu;
        });
    for (const char* flag : {"ParentFont", "ParentColor"})
        PublishStoredProperty(cls, QString::fromLatin1(flag), u"Boolean"_qs, TScriptValue(false));
    // A control shows its hint when its ShowHint is on; with ParentShowHint (the default) it
    // takes its container's, and a ShowHint of its own turns ParentShowHint off.
    PublishStoredProperty(cls, u"ParentShowHint"_qs, u"Boolean"_qs, TScriptValue(true));
    PublishProperty<QWidget, bool>(
        cls, u"ShowHint"_qs, u"Boolean"_qs, [](QWidget* w) { return ShowsHint(w); },
        [](QWidget* w, bool v) {
            if (TComponentAdapter* a = FindScriptable(w)) {
                a->SetStoredValue(u"ShowHint"_qs, TScriptValue(v));
                a->SetStoredValue(u"ParentShowHint"_qs, TScriptValue(false));
            }
        });
    // Every widget paints through a back buffer here, whatever a form file asks: the flag is kept.
    PublishStoredProperty(cls, u"DoubleBuffered"_qs, u"Boolean"_qs, TScriptValue(true));
    // A control is a tab stop when Tab moves the focus to it: each class's own default.
    PublishProperty<QWidget, bool>(
        cls, u"TabStop"_qs, u"Boolean"_qs, [](QWidget* w) { return (w->focusPolicy() & Qt::TabFocus) != 0; },
        [](QWidget* w, bool v) {
            // Switching on adds the Tab bit to what the widget has, except that a widget without
            // any focus gets StrongFocus, Tab and click together. Switching off removes the Tab
            // bit alone, so Qt's StrongFocus, 11, becomes 10 and a click still moves the focus.
            const int policy = w->focusPolicy();
            if (v)
                w->setFocusPolicy(
                    Qt::FocusPolicy(policy == Qt::NoFocus ? Qt::StrongFocus : policy | Qt::TabFocus));
            else
                w->setFocusPolicy(Qt::FocusPolicy(policy & ~Qt::TabFocus));
        });
    // Tab moves the focus through a container's controls by their TabOrder (those without
    // one after, in the order they were made).
    PublishProperty<QWidget, int32_t>(
        cls, u"TabOrder"_qs, u"TTabOrder"_qs,
        [](QWidget* w) {
            // Reads -1 while no order was stored or when scripts do not know the widget.
            const TComponentAdapter* a = FindScriptable(w);
            const TScriptValue v = a ? a->StoredValue(u"TabOrder"_qs) : TScriptValue();
            return v.IsEmpty() ? -1 : int32_t(v.AsInteger());
        },
        [](QWidget* w, int32_t v) {
            TComponentAdapter* a = FindScriptable(w);
            if (!a) return;
            a->SetStoredValue(u"TabOrder"_qs, TScriptValue(int64_t{v}));
            // The whole container is chained again after a write, since one changed number can
            // move the control past several others. Windows have a tab chain of their own and are
            // left out.
            if (w->parentWidget() && !w->isWindow()) ChainTabOrder(w->parentWidget());
        });
}

// Rebuilds the focus chain of one container from the stored TabOrder values. It takes the direct
// children that scripts know and skips child windows and Qt's internal widgets.
void ChainTabOrder(QWidget* container) {
    std::vector<std::pair<int64_t, QWidget*>> ordered;
    for (QObject* child : container->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        const TComponentAdapter* a = w && !w->isWindow() ? FindScriptable(w) : nullptr;
        if (!a) continue;
        const TScriptValue v = a->StoredValue(u"TabOrder"_qs);
        // Missing and negative orders sort last. The stable sort keeps equal values in child
        // order: A with 2, B with none and C with 0 give C, A, B.
        const int64_t order = v.IsEmpty() || v.AsInteger() < 0 ? INT64_MAX : v.AsInteger();
        ordered.emplace_back(order, w);
    }
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    // The pairs are linked from first to last, as Qt needs them: C to A, then A to B. With fewer
    // than two controls the loop does not run.
    for (size_t i = 1; i < ordered.size(); ++i)
        QWidget::setTabOrder(ordered[i - 1].second, ordered[i].second);
}

// Walks up to the first widget with a say of its own. A button that follows its parent on a panel
// with ParentShowHint off and ShowHint on gives true. Widgets without an adapter are passed over;
// the walk ends at the window, and without an answer the result is false.
bool ShowsHint(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        const TComponentAdapter* a = FindScriptable(w);
        if (!a) continue;
        const TScriptValue parent = a->StoredValue(u"ParentShowHint"_qs);
        // At the window ParentShowHint no longer counts, because there is no container left to
        // ask; its own ShowHint decides.
        if (!w->isWindow() && (parent.IsEmpty() || parent.AsBoolean())) continue;
        const TScriptValue own = a->StoredValue(u"ShowHint"_qs);
        return !own.IsEmpty() && own.AsBoolean();
    }
    return false;
}

// The names are added to a dynamic property of the widget, so several hook-ups can each record
// theirs. ResizeScriptControl reads the list to leave out OnCanResize.
void KeepOwnScriptEvents(QWidget* widget, const QStringList& events) {
    widget->setProperty("scriptOwnEvents", widget->property("scriptOwnEvents").toStringList() + events);
}

// The common path for size changes by scripts: OnCanResize may refuse or alter the size,
// OnConstrainedResize may limit it, then the widget is resized and alignment follows. The order
// matters, since the limits must apply to the size the first handler settled on.
void ResizeScriptControl(QWidget* control, int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    TComponentAdapter* a = ScriptableOf(control);
    // An event counts as handled when a routine is assigned and the component is not being loaded,
    // so sizes read from a form file are applied without asking the script.
    const auto handled = [a](const QString& event) {
        const TMethodPointer* slot = a && !a->Loading ? a->FindEventSlot(event) : nullptr;
        return slot && slot->Assigned();
    };
    // A splitter's OnCanResize asks about the size it drags, not its own.
    const bool ownCanResize = control->property("scriptOwnEvents").toStringList().contains(u"OnCanResize"_qs);
    if (!ownCanResize && handled(u"OnCanResize"_qs)) {
        std::vector<TScriptValue> args{ObjectToVariant(a), TScriptValue(int32_t(width)),
                                       TScriptValue(int32_t(height)), TScriptValue(true)};
        a->FireEvent(u"OnCanResize"_qs, args);
        // A refusal ends the whole change: neither the resize nor the alignment below happens.
        if (!args[3].Deref().AsBoolean()) return;
        // The handler may have written any number, so the size is read back and kept from going
        // below 0 again. Asked with 300 and changed to 200, the control goes on with 200.
        width = std::max(int(args[1].Deref().AsInteger()), 0);
        height = std::max(int(args[2].Deref().AsInteger()), 0);
    }
    if (handled(u"OnConstrainedResize"_qs)) {
        // Qt expresses no maximum as a very large constant; the script gets 0 for it, the same 0
        // that means no limit when the values are read back.
        const auto limit = [](int v) { return v >= QWIDGETSIZE_MAX ? 0 : v; };
        std::vector<TScriptValue> args{ObjectToVariant(a), TScriptValue(int32_t(control->minimumWidth())),
                                       TScriptValue(int32_t(control->minimumHeight())),
                                       TScriptValue(int32_t(limit(control->maximumWidth()))),
                                       TScriptValue(int32_t(limit(control->maximumHeight())))};
        a->FireEvent(u"OnConstrainedResize"_qs, args);
        // Limits for this change only, 0 for none.
        const auto bound = [&args](int v, int min, int max) {
            // The maximum is applied before the minimum, so the minimum wins when they conflict:
            // 90 with a minimum of 100 and a maximum of 80 first becomes 80, then 100.
            const int64_t lo = args[min].Deref().AsInteger(), hi = args[max].Deref().AsInteger();
            if (hi > 0) v = std::min<int64_t>(v, hi);
            return int(std::max<int64_t>(v, lo));
        };
        // Arguments 1 and 2 are the minimum width and height, 3 and 4 the maximum ones, hence the
        // pairs 1, 3 and 2, 4.
        width = bound(width, 1, 3);
        height = bound(height, 2, 4);
    }
    // The control's own minimum and maximum (its Constraints) hold in resize.
    control->resize(width, height);
    // The aligned controls follow at once, shown or not.
    AlignScriptControls(control);
    // An aligned control shares its container's space with its neighbours, so the container is
    // laid out again as well.
    if (a && a->StoredValue(u"Align"_qs).AsInteger() != alNone) AlignScriptControls(control->parentWidget());
}

// Lets a script's OnKeyPress see a typed character before the widget does and keep, replace or
// swallow it.
void HookKeyPress(TComponentAdapter& adapter, QWidget* widget) {
    // Once a control: its class and every control's own hook-up both ask.
    if (widget->property("scriptKeyPress").toBool()) return;
    widget->setProperty("scriptKeyPress", true);
    QPointer<TComponentAdapter> a = &adapter;
    widget->installEventFilter(new TEventFilter(&adapter, [a](QObject* watched, QEvent* event) {
        if (event->type() != QEvent::KeyPress || !a) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Keys that give no single character, such as the arrows, go straight to the widget, as
        // does everything while no OnKeyPress slot is found.
        if (text.size() != 1 || !a->FindEventSlot(u"OnKeyPress"_qs)) return false;
        std::vector<TScriptValue> args{ObjectToVariant(a), TScriptValue(text)};
        a->FireEvent(u"OnKeyPress"_qs, args);
        // A handler may leave a text or a number in the by-reference argument; a number is taken
        // as a character code, so 65 becomes "A".
        const QString answer = args[1].Deref().Kind() == TScriptValue::vkText
                                   ? args[1].Deref().AsText()
                                   : QString(QChar(static_cast<char16_t>(args[1].Deref().AsInteger())));
        if (answer == text) return false;
        // #0 swallows the key; another character is typed in its place.
        if (answer.isEmpty() || answer[0] == QChar(0)) return true;
        // The replacement is inserted directly instead of being sent as a new key event, which
        // would call OnKeyPress again for it. Only its first character counts.
        if (auto* edit = qobject_cast<QLineEdit*>(watched))
            edit->insert(answer.left(1));
        else if (auto* memo = qobject_cast<QPlainTextEdit*>(watched))
            memo->insertPlainText(answer.left(1));
        // Stops the original key; otherwise both it and its replacement would be typed.
        return true;
    }));
}

// Gives OnClick to widgets without a click signal. The mouse must be released inside the widget,
// so pressing on it and dragging off fires nothing. The event still goes on to the widget.
void HookMouseClick(TComponentAdapter& adapter, QWidget* widget) {
    QPointer<TComponentAdapter> a = &adapter;
    widget->installEventFilter(new TEventFilter(&adapter, [a](QObject* watched, QEvent* event) {
        if (event->type() != QEvent::MouseButtonRelease || !a) return false;
        auto* w = static_cast<QWidget*>(watched);
        if (w->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
            a->FireNotify(u"OnClick"_qs);
        return false;
    }));
}

void RegisterStandardComponents() {
    static std::once_flag once;
    // Queued registrations that may come back here go first (the listed binding units never
    // do: they stay queued until a script names what they hold).
    MakeUnlistedScriptRegistrations();
    // The queued registrations above stay outside this block because call_once on the same flag
    // from within itself would deadlock. Types and constants come before the classes that name
    // them. Should a step throw, the flag stays unset and the next call starts again from the
    // first step.
    std::call_once(once, [] {
        RegisterComponentModel();
        RegisterEventTypes();
        RegisterEnumsAndColours();
        RegisterControl();
        RegisterForms();
        RegisterButtons();
        RegisterTexts();
        RegisterLists();
        RegisterContainers();
        RegisterMenus();
        RegisterActions();
    });
}
