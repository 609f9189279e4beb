/*
 * Provides the base behaviour of plug-in forms: host fonts, translation, help on F1, modal
 * display, tab order and the passing of keys to the host. A form is constructed, filled with
 * controls and then finished by Loaded, which names, translates and fonts it; controls added later
 * get their fonts through the ChildAdded event. A dialog's frame, position and stored bounds are
 * prepared once by CreateWindow, just before it is first shown. View forms sit inside an owner and
 * send the keys they receive on to the host.
 */
#include "rtl/plugin/forms/RT_FormWithHelp.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/controls/containers/XPThemeForm.h"
#include "rtl/controls/hosting/ExternalFormComponent.h"
#include "rtl/plugin/forms/RT_ExceptionReport.h"
#include "rtl/plugin/forms/RT_FormTranslation.h"
#include "rtl/plugin/forms/RT_FormUtils.h"

namespace {

// When set, it runs modal forms in place of exec and its return value becomes the modal result.
TModalFormHook gModalHook;

// Its address marks the forms of this module.
const char gModuleMarker = 0;
// The name may be the same in several modules, but the value stored under it is an address inside
// this one, so forms of other modules can be told apart.
const char* const cModuleMarkerProperty = "rackmerePluginFormModule";

bool SystemFont(QString& Name, int32_t& Size, TFontStyles& Style) {
    InterfacePtr<IClient> client = Client();
    // Without a host the answer is that no system font is used, and the output arguments keep the
    // caller's values.
    if (!client) return false;
    bool use = false;
    TColor color = 0;
    TFontCharset charset = 0;
    // The host fills in everything, but colour and character set are dropped here; the returned
    // flag decides whether the rest is to be used.
    client->QuerySystemFont(eGetFont, use, Name, Size, Style, color, charset);
    return use;
}

QWidget* HostMainWindow() {
    InterfacePtr<IClient> client = Client();
    const int32_t handle = client ? client->GetMainWindowHandle() : 0;
    // The handle goes through an unsigned type so that one with its top bit set is not
    // sign-extended in the wider WId. find gives null for a window that is no widget of this
    // process.
    return handle ? QWidget::find(static_cast<WId>(static_cast<uint32_t>(handle))) : nullptr;
}

} // namespace

TModalFormHook SetModalFormHook(TModalFormHook Hook) {
    // After the swap the parameter holds the earlier hook, which is returned so that the caller
    // can put it back.
    std::swap(gModalHook, Hook);
    return Hook;
}

int32_t VirtualKeyOf(int QtKey) {
    // Both numberings run without gaps, so F3 becomes cVirtualKey_F1 + 2.
    if (QtKey >= Qt::Key_F1 && QtKey <= Qt::Key_F24) return cVirtualKey_F1 + (QtKey - Qt::Key_F1);
    // Qt numbers letters and digits by their character codes, which are also the virtual key
    // codes: A is 0x41 in both.
    if ((QtKey >= Qt::Key_A && QtKey <= Qt::Key_Z) || (QtKey >= Qt::Key_0 && QtKey <= Qt::Key_9))
        return QtKey;
    switch (QtKey) {
    case Qt::Key_Backspace:
        return 0x08;
    case Qt::Key_Tab:
        return 0x09;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 0x0D;
    case Qt::Key_Escape:
        return 0x1B;
    case Qt::Key_Space:
        return 0x20;
    case Qt::Key_PageUp:
        return 0x21;
    case Qt::Key_PageDown:
        return 0x22;
    case Qt::Key_End:
        return 0x23;
    case Qt::Key_Home:
        return 0x24;
    case Qt::Key_Left:
        return 0x25;
    case Qt::Key_Up:
        return 0x26;
    case Qt::Key_Right:
        return 0x27;
    case Qt::Key_Down:
        return 0x28;
    case Qt::Key_Insert:
        return 0x2D;
    case Qt::Key_Delete:
        return 0x2E;
    default:
        // Zero stands for a key without a counterpart, and ForwardKeyToHost drops it.
        return 0;
    }
}

void ForwardKeyToHost(int32_t VirtualKey, Qt::KeyboardModifiers Modifiers) {
    InterfacePtr<IClient> client = Client();
    if (!client || VirtualKey == 0) return;
    InterfacePtr<IGUIManager> manager = client->GetGUIManager();
    if (!manager) return;
    // True is passed as -1, all bits set, the form a LongBool has on the host's side of the
    // interface.
    const auto flag = [&](Qt::KeyboardModifier m) { return LongBool(Modifiers.testFlag(m) ? -1 : 0); };
    // The buffer can hold a key sequence, so the hotkey is launched only when the host answers
    // that this key was accepted.
    if (manager->AddKeyToBuffer(VirtualKey, flag(Qt::AltModifier), flag(Qt::ShiftModifier),
                                flag(Qt::ControlModifier)))
        manager->LaunchCurrentHotkey();
}

void ForwardKeyToHost(int32_t VirtualKey) {
    ForwardKeyToHost(VirtualKey, QGuiApplication::keyboardModifiers());
}

// TFormWithHelp

TFormWithHelp* FormOfThisModule(QWidget* Widget) {
    // A widget without the property yields 0, which does not match the marker. The static cast
    // below depends on this test, since the property is set by the TFormWithHelp constructor.
    if (!Widget || Widget->property(cModuleMarkerProperty).value<quintptr>() != quintptr(&gModuleMarker))
        return nullptr;
    return static_cast<TFormWithHelp*>(Widget);
}

TFormWithHelp::TFormWithHelp(QWidget* Owner)
    : QDialog(Owner) {
    // Set first, so that FormOfThisModule recognises the form from the start.
    setProperty(cModuleMarkerProperty, QVariant::fromValue(quintptr(&gModuleMarker)));
    // Called from a constructor, these run this class's own versions whatever a derived class
    // declares. The answers are kept, so a later change in the host does not affect a form that
    // exists already.
    FUsesSystemFont = UsesSystemFont();
    FUsesSystemLocale = UsesSystemLocaleLanguage();
    if (FUsesSystemFont) {
        QFont font = QApplication::font();
        ApplySystemFont(font);
        // Stays unset when the host's font is not used, and AssignFormFontTo then does nothing.
        FFormFont = font;
    }
}

TFormWithHelp::~TFormWithHelp() = default;

QString TFormWithHelp::ClassName() const {
    // Gives the most derived class only after construction has finished; inside a base constructor
    // it would name the base. Loaded relies on it and so belongs after the constructors.
    return DemangledClassName(typeid(*this));
}

void TFormWithHelp::Loaded() {
    // A form of class TOptionsForm is named OptionsForm unless it was named already. The name is
    // used again for its help topic and its stored bounds.
    if (objectName().isEmpty()) setObjectName(ClassName().mid(1));
    TranslateFormTexts(this);
    if (FUsesSystemFont) AssignFormFontTo(this);
    // Cleared last, so that controls created during the build are not given fonts one by one in
    // the ChildAdded event.
    FLoading = false;
}

int32_t TFormWithHelp::GetHelpContext(QWidget* Control, QString& Topic, QString& HelpFile) {
    Topic.clear();
    // Without a control the topic is empty, the result is 0 and HelpFile keeps the caller's value.
    if (!Control) return 0;
    // Forms and frames have topics in the help file, other controls pop-ups.
    const bool container = Control == this || Control->property("helpFrame").toBool();
    HelpFile = container ? GetFormHelpFileName() : GetControlHelpFileName();
    // Each kind has its own lookup tables because the two kinds may use different help files. A
    // form named OptionsForm is looked up as Dlg_OptionsForm.
    THelpTables& tables = container ? FFormHelp : FControlHelp;
    return LookupHelpContext(QStringLiteral("Dlg_") + GetHelpName(Control), QString(), Topic, tables,
                             HelpFile);
}

QString TFormWithHelp::GetHelpName(QWidget* Control) {
    return Control ? Control->objectName() : QString();
}

bool TFormWithHelp::UsesSystemFont() {
    QString name;
    int32_t size = 0;
    TFontStyles style;
    return SystemFont(name, size, style);
}

bool TFormWithHelp::UsesSystemLocaleLanguage() {
    return ClientAPI_GetUseSystemLocaleLanguage();
}

bool ApplyHostSystemFont(QFont& Font) {
    QString name;
    int32_t size = 0;
    TFontStyles style;
    // Returning before the first change leaves Font untouched when the host asks for no system
    // font.
    if (!SystemFont(name, size, style)) return false;
    Font.setFamily(name);
    // Qt accepts only positive point sizes, so a size of 0 keeps the one the font had.
    if (size > 0) Font.setPointSize(size);
    Font.setBold(style.Contains(fsBold));
    Font.setItalic(style.Contains(fsItalic));
    Font.setUnderline(style.Contains(fsUnderline));
    Font.setStrikeOut(style.Contains(fsStrikeOut));
    return true;
}

void TFormWithHelp::ApplySystemFont(QFont& Font) {
    ApplyHostSystemFont(Font);
}

void TBasicServerFrame::Loaded() {
    // Starts from the frame's present font, so properties that the host does not supply are kept.
    QFont font = this->font();
    if (ApplyHostSystemFont(font)) setFont(font);
}

void TServerFrame::paintEvent(QPaintEvent*) {
    // A frame without a parent has no background to borrow and paints nothing.
    if (!parentWidget()) return;
    QPainter painter(this);
    DrawParentBackground(*this, painter);
}

int32_t TFormWithHelp::ShowModal() {
    // A modal dialog would make an unattended run wait for an answer. The dialog is named on the
    // output and the run ends with exit code 1 before any window is made.
    if (InTestMode()) {
        const QByteArray line =
            (QStringLiteral("Running modal dialog ") + ClassName() + u' ' + windowTitle()).toUtf8() + '\n';
        std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
        TerminateWithExitCode(1);
    }
    // Done here so that a hook also receives a finished window. When exec shows the dialog later,
    // setVisible calls CreateWindow again and that call returns at once.
    if (auto* dialog = dynamic_cast<TServerDialog*>(this)) dialog->CreateWindow();
    if (gModalHook) return gModalHook(*this);
    return exec();
}

void TFormWithHelp::SetF1Handled(bool Value) {
    // While this is true the next WhatsThis event is swallowed, so one press of F1 does not open
    // help twice.
    FF1Handled = Value;
    // A request that F1 brings comes at once, if at all (the desktop here sends none): a
    // later click of the caption's help button is answered.
    if (Value) QTimer::singleShot(0, this, [this] { FF1Handled = false; });
}

bool TFormWithHelp::HandleHelpKey(int Key, Qt::KeyboardModifiers Modifiers, QWidget* Control) {
    // With help switched off F1 counts as an ordinary key and the caller goes on with it.
    if (!FHelpEnabled || Key != Qt::Key_F1) return false;
    SetF1Handled(true);
    // F1 with a modifier is a host hotkey and not a request for help, yet it counts as handled
    // here too.
    if (Modifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier))
        ForwardKeyToHost(cVirtualKey_F1, Modifiers);
    else
        ShowHelpForControl(Control ? Control : this);
    return true;
}

void TFormWithHelp::AssignFormFontTo(QWidget* Control) {
    if (Control && FFormFont) Control->setFont(*FFormFont);
}

void TFormWithHelp::ApplyFontsToTree(QWidget* Control) {
    if (!Control) return;
    // Sets the font on each widget separately, so a control that was given a font of its own is
    // changed as well.
    if (FUsesSystemFont) AssignFormFontTo(Control);
    for (QObject* child : Control->children())
        if (auto* w = qobject_cast<QWidget*>(child)) ApplyFontsToTree(w);
}

void TFormWithHelp::ApplySystemFontToComponents(QWidget* Control) {
    if (TranslationFlag() && FUsesSystemLocale && !FUsesSystemFont && !FLoading) AdaptFontsToLocale(Control);
}

bool TFormWithHelp::event(QEvent* Event) {
    switch (Event->type()) {
    case QEvent::KeyPress: {
        // Keys that the focused control leaves alone come here.
        auto* key = static_cast<QKeyEvent*>(Event);
        // The focused widget is used only if it lies inside this form; otherwise help is shown for
        // the form itself.
        QWidget* focus = QApplication::focusWidget();
        if (HandleHelpKey(key->key(), key->modifiers(), focus && isAncestorOf(focus) ? focus : this)) {
            Event->accept();
            return true;
        }
        break;
    }
    case QEvent::WhatsThis: {
        if (!FHelpEnabled) break;
        auto* help = static_cast<QHelpEvent*>(Event);
        if (!FF1Handled) {
            QWidget* control = childAt(help->pos());
            ShowWhatsThisHelp(control ? control : this, help->globalPos());
        }
        // The mark is good for one event, so the next click of the help button is answered even if
        // the timer has not run yet.
        FF1Handled = false;
        return true;
    }
    case QEvent::ChildAdded:
        // The two font steps exclude each other: the first needs the host's system font in use,
        // the second needs it not in use.
        if (!FLoading)
            if (auto* control = qobject_cast<QWidget*>(static_cast<QChildEvent*>(Event)->child())) {
                ApplyFontsToTree(control);
                ApplySystemFontToComponents(control);
            }
        break;
    default:
        break;
    }
    return QDialog::event(Event);
}

QWidget* CreateClientArea(QDialog* Form) {
    auto* client = new QWidget(Form);
    client->setObjectName(QStringLiteral("ClientArea"));
    // Equal minimum and maximum sizes are what setFixedSize leaves behind, so the form's size
    // limits must be set before this is called.
    if (Form->minimumSize() == Form->maximumSize())
        client->setFixedSize(Form->size());
    else
        client->setMinimumSize(Form->minimumSize());
    auto* layout = new QVBoxLayout(Form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(client);
    return client;
}

// TServerDialog

TServerDialog::TServerDialog(QWidget* Owner, bool Sizeable)
    : TFormWithHelp(Owner)
    , FResizable(Sizeable) {}

Qt::WindowFlags TServerDialog::GetDialogBorderIcons() {
    return Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
}

void TServerDialog::Loaded() {
    TFormWithHelp::Loaded();
    // The base class gives the font to the dialog alone; this extends it to the controls already
    // built.
    ApplyFontsToTree(this);
}

void TServerDialog::CreateWindow() {
    if (FWindowCreated) return;
    // Set before the steps below, so that a nested call made while they run returns at once.
    FWindowCreated = true;
    // Only a dialog without a parent is moved under the host's main window. The flags are passed
    // along because setParent would otherwise reset them and turn the dialog into a plain child
    // widget.
    if (OwnedByHostWindow() && !parentWidget())
        if (QWidget* main = HostMainWindow()) setParent(main, windowFlags());
    ApplyBorderIcons();
    // The library's own XP look draws the frame itself, keeping the sizing border of a
    // sizeable dialog.
    ApplyThemeForm(this, FResizable ? bsSizeable : bsDialog);
    // That frame's own border sizes the dialog; the size grip would lie under its corner.
    if (FindThemeForm(this)) setSizeGripEnabled(false);
    // The order matters: centring needs the final size, and stored bounds come last so that they
    // win over the centred position.
    CenterOnActiveMonitor();
    RestoreBoundsIfResizable();
}

void TServerDialog::ApplyBorderIcons() {
    // A dialog that was given no size takes the size its contents ask for.
    if (!testAttribute(Qt::WA_Resized)) adjustSize();
    // Taken before the flags change, so the same size can be applied again afterwards.
    const QSize client = size();
    // CustomizeWindowHint switches off the default title-bar buttons, leaving just those named
    // here and by GetDialogBorderIcons.
    Qt::WindowFlags flags =
        Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | GetDialogBorderIcons();
    if (HasContextHelpButton())
        flags |= Qt::WindowContextHelpButtonHint;
    else
        flags &= ~Qt::WindowContextHelpButtonHint;
    setWindowFlags(flags);
    if (FResizable) {
        setSizeGripEnabled(true);
        resize(client);
    } else {
        // Fixes minimum and maximum together, so the user cannot size the dialog.
        setFixedSize(client);
    }
}

void TServerDialog::CenterOnActiveMonitor() {
    QWidget* active = QApplication::activeWindow();
    // Prefers the screen of the active window, then the one under the mouse, then the primary one.
    // If the dialog itself is active it says nothing about where the user works, so it is skipped.
    QScreen* screen = active && active != this ? active->screen() : QGuiApplication::screenAt(QCursor::pos());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect monitor = screen->geometry();
    // Computed from the width because QRect::right() is one less. On a screen from 1920 to 3840 a
    // dialog 400 wide goes to (1920 + 3840 - 400) / 2 = 2680, with 760 free on both sides.
    const int right = monitor.left() + monitor.width();
    const int bottom = monitor.top() + monitor.height();
    move((monitor.left() + right - width()) / 2, (monitor.top() + bottom - height()) / 2);
}

void TServerDialog::RestoreBoundsIfResizable() {
    // A dialog of fixed size is neither saved nor restored and therefore opens centred.
    if (PersistsBounds() && FResizable) RestoreDialogBounds(*this, true, true);
}

void TServerDialog::SaveBoundsIfResizable() {
    if (PersistsBounds() && FResizable) SaveDialogBounds(*this, true, true);
}

void TServerDialog::setVisible(bool Visible) {
    // Covers show and exec alike, since both arrive here. Hiding must not build a window that was
    // never shown.
    if (Visible) CreateWindow();
    TFormWithHelp::setVisible(Visible);
}

void TServerDialog::done(int Result) {
    // Saved before the base class hides the dialog, and for each result, so cancelling keeps the
    // new bounds too.
    SaveBoundsIfResizable();
    TFormWithHelp::done(Result);
}

void TServerDialog::showEvent(QShowEvent* Event) {
    TFormWithHelp::showEvent(Event);
    // The dialog is shown anyway; an error of the show handler goes to the error event.
    try {
        // An exception must not travel through Qt's event dispatch, which is not built to pass one
        // on.
        DoShow();
    } catch (...) {
        ReportApplicationException(std::current_exception());
    }
}

void TServerDialog::DoShow() {
    ShowFormHelp(this, this);
}

bool TServerDialog::focusNextPrevChild(bool Next) {
    return FocusNextTabStop(this, Next);
}

TXPBitBtn* CreateDialogButton(TFormWithHelp* Form, QWidget* Parent, const QString& Name,
                              const QString& Caption, int32_t ModalResult) {
    auto* button = new TXPBitBtn(Parent);
    button->setObjectName(Name);
    button->setText(Caption);
    button->SetModalResult(ModalResult);
    // A button with result 0 does not close the dialog; its owner connects its own action. Form is
    // also the connection's context, so the connection ends with the form.
    if (ModalResult != 0)
        QObject::connect(button, &QPushButton::clicked, Form,
                         [Form, ModalResult] { Form->done(ModalResult); });
    return button;
}

QWidget* NextTabStop(QWidget* Container, bool Next) {
    QWidget* start = QApplication::focusWidget();
    // When the focus is outside the container, the search begins at the container itself.
    if (!start || !Container->isAncestorOf(start)) start = Container;
    // The focus chain is a ring through the whole window, so coming back to the start means that
    // no other stop exists and null is returned.
    for (QWidget* w = Next ? start->nextInFocusChain() : start->previousInFocusChain(); w && w != start;
         w = Next ? w->nextInFocusChain() : w->previousInFocusChain()) {
        // isVisibleTo asks whether the widget would show if the container did, so the search also
        // works before the dialog is visible.
        if (w != Container && Container->isAncestorOf(w) && w->isVisibleTo(Container) && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus))
            return w;
    }
    return nullptr;
}

bool FocusNextTabStop(QWidget* Dialog, bool Next) {
    if (QWidget* w = NextTabStop(Dialog, Next)) {
        auto* component = dynamic_cast<TExternalFormComponent*>(w);
        // A control that hosts another form passes the focus on to the first tab stop in that
        // form, since the focus chain here does not choose among the controls inside it.
        if (component && component->Form())
            component->Form()->FocusFirstTabStop();
        else
            w->setFocus(Next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    }
    return true; // the key is the dialog's even when no control takes the focus
}

// TServerViewForm

TServerViewForm::TServerViewForm(QWidget* Owner)
    : TFormWithHelp(Owner) {
    // QDialog makes itself a separate window; the plain widget flag turns the form back into a
    // child that can be placed inside its owner.
    setWindowFlags(Qt::Widget);
}

void TServerViewForm::keyPressEvent(QKeyEvent* Event) {
    // The base class is not called, so Escape goes to the host as 0x1B and does not close the view
    // as it would a dialog. With help switched off F1 is forwarded in the same way.
    if (HandleHelpKey(Event->key(), Event->modifiers(), this)) return;
    ForwardKeyToHost(VirtualKeyOf(Event->key()), Event->modifiers());
}
