// The bases of every window a plug-in shows. TFormWithHelp gives context help on F1 and
// on the caption's help button, the host's substituted system font and the modal run that
// test mode and tests can answer; TServerDialog opens centred on the monitor of the
// active window, remembers its bounds when it can be resized, belongs to the host's main
// window and keeps Tab inside itself; TServerDialogEx keeps its designed caption buttons,
// TWizardDialog has no help button; TServerViewForm is docked in the host and passes the
// keys it does not use on to the host's shortcuts.
//
// Descendants build their controls in their constructor and then call Loaded(). What
// depends on their overrides (caption buttons, owner, placement) is settled when the
// window is first shown, or earlier through CreateWindow().
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include <QDialog>
#include <QFont>
#include <QFrame>

#include "rtl/plugin/forms/RT_ContextHelp.h"

class QKeyEvent;

// The modal run of plug-in forms goes to the hook while one is set (tests): it answers
// the modal result, having changed the form's controls as a user would. Returns the
// previous hook.
using TModalFormHook = std::function<int32_t(TFormWithHelp& Form)>;
TModalFormHook SetModalFormHook(TModalFormHook Hook);

// The virtual-key code the host's shortcuts use for a Qt key (F1 is 0x70); 0 for keys
// without one.
int32_t VirtualKeyOf(int QtKey);
// Hands the key to the host's shortcut handling (IGUIManager AddKeyToBuffer, then
// LaunchCurrentHotkey for a complete shortcut); nothing without a client.
void ForwardKeyToHost(int32_t VirtualKey, Qt::KeyboardModifiers Modifiers);
void ForwardKeyToHost(int32_t VirtualKey);

constexpr int32_t cVirtualKey_F1 = 0x70;

class TFormWithHelp : public QDialog {
public:
    explicit TFormWithHelp(QWidget* Owner = nullptr);
    ~TFormWithHelp() override;

    // The form's class name as the host and test mode name it.
    QString ClassName() const;

    // Help context of a control (0: none), with its topic and help file.
    virtual int32_t GetHelpContext(QWidget* Control, QString& Topic, QString& HelpFile);
    // The control's object name; descendants share entries by overriding it.
    virtual QString GetHelpName(QWidget* Control);
    // The F1 action.
    virtual void ShowHelpForControl(QWidget* Control);
    virtual bool UsesSystemFont();
    virtual bool UsesSystemLocaleLanguage();
    // Copies the host's substituted font into Font when one is active.
    virtual void ApplySystemFont(QFont& Font);

    // Runs the form modally: in test mode prints "Running modal dialog <class> <caption>"
    // and ends the process with exit code 1; with a hook set the hook answers.
    int32_t ShowModal();
    // F1 while help is enabled: with Ctrl, Shift or Alt to the host's shortcuts, else help
    // for Control; true when the key was taken.
    bool HandleHelpKey(int Key, Qt::KeyboardModifiers Modifiers, QWidget* Control);

    void AssignFormFontTo(QWidget* Control);
    void ApplyFontsToTree(QWidget* Control);
    void ApplySystemFontToComponents(QWidget* Control);

    THelpTables& FormHelpTables() { return FFormHelp; }
    THelpTables& ControlHelpTables() { return FControlHelp; }
    bool HelpEnabled() const { return FHelpEnabled; }
    void SetHelpEnabled(bool Value) { FHelpEnabled = Value; }
    bool F1Handled() const { return FF1Handled; }
    // Marks that F1 was answered, so that a help request F1 itself brings is not answered
    // twice; the mark lasts until the program next turns to its events.
    void SetF1Handled(bool Value);
    const std::optional<QFont>& FormFont() const { return FFormFont; }

protected:
    // After the form's controls are built: the substituted font and hints.
    virtual void Loaded();
    bool event(QEvent* Event) override;

    THelpTables FFormHelp;
    THelpTables FControlHelp;
    bool FF1Handled = false;
    bool FHelpEnabled = true;
    bool FUsesSystemFont = false;
    bool FUsesSystemLocale = false;
    std::optional<QFont> FFormFont; // set while a substituted system font is in use
    bool FLoading = true;
};

// Copies the host's substituted system font into Font; false (Font unchanged) when none is
// in use or there is no client.
bool ApplyHostSystemFont(QFont& Font);

// A frame of a module's forms: takes the host's substituted font once its controls are
// built (Loaded).
class TBasicServerFrame : public QFrame {
public:
    // Holds help of its own, as forms do.
    explicit TBasicServerFrame(QWidget* Parent = nullptr)
        : QFrame(Parent) {
        setProperty("helpFrame", true);
    }

protected:
    virtual void Loaded();
};

// A frame whose background is its parent's.
class TServerFrame : public TBasicServerFrame {
public:
    using TBasicServerFrame::TBasicServerFrame;

protected:
    void paintEvent(QPaintEvent* Event) override;
};

// The form when Widget is a TFormWithHelp of this module; nil for other widgets and for
// the forms of other modules, whose classes are theirs.
TFormWithHelp* FormOfThisModule(QWidget* Widget);

class TServerDialog : public TFormWithHelp {
public:
    // Sizeable: the dialog was designed with a sizing border.
    explicit TServerDialog(QWidget* Owner = nullptr, bool Sizeable = false);

    virtual int32_t DialogKindValue() { return 0; }
    // The caption buttons: system menu and help.
    virtual Qt::WindowFlags GetDialogBorderIcons();
    virtual bool PersistsBounds() { return true; }
    virtual bool OwnedByHostWindow() { return true; }
    virtual bool HasContextHelpButton() { return true; }
    virtual bool DialogAllowsOutput() { return true; }

    bool Resizable() const { return FResizable; }
    // Caption buttons, owner, centring and restored bounds; done once, at the latest when
    // the dialog is first shown.
    void CreateWindow();
    void ApplyBorderIcons();
    void CenterOnActiveMonitor();
    void RestoreBoundsIfResizable();
    void SaveBoundsIfResizable();

    void setVisible(bool Visible) override;
    void done(int Result) override;

protected:
    void Loaded() override;
    void showEvent(QShowEvent* Event) override;
    bool focusNextPrevChild(bool Next) override;
    virtual void DoShow();

    bool FResizable;
    bool FWindowCreated = false;
};

// Keeps the caption buttons it was designed with (DesignedBorderIcons).
class TServerDialogEx : public TServerDialog {
public:
    explicit TServerDialogEx(QWidget* Owner = nullptr, bool Sizeable = false)
        : TServerDialog(Owner, Sizeable) {}
    Qt::WindowFlags GetDialogBorderIcons() override { return DesignedBorderIcons; }
    Qt::WindowFlags DesignedBorderIcons = Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
};

class TWizardDialog : public TServerDialogEx {
public:
    explicit TWizardDialog(QWidget* Owner = nullptr, bool Sizeable = false)
        : TServerDialogEx(Owner, Sizeable) {}
    bool HasContextHelpButton() override { return false; }
};

// A form docked in the host: panels and editors.
class TServerViewForm : public TFormWithHelp {
public:
    explicit TServerViewForm(QWidget* Owner = nullptr);
    virtual void SetFormViewState(const QString&) {}
    virtual void GetFormViewState(QString& State) { State.clear(); }

protected:
    void keyPressEvent(QKeyEvent* Event) override;
};

// The widget a dialog's controls are placed on, as large as the dialog's client area when
// it is made (fixed for a fixed-size dialog), under a layout of the dialog: a frame the
// dialog draws itself where no window manager draws one then keeps its caption bar and edges
// clear of the controls.
QWidget* CreateClientArea(QDialog* Form);

class TXPBitBtn;
// A themed button of a form; one with a modal result ends the form's modal run with it.
TXPBitBtn* CreateDialogButton(TFormWithHelp* Form, QWidget* Parent, const QString& Name,
                              const QString& Caption, int32_t ModalResult = 0);

// The tab stop after (or before) the focused control inside Container, wrapping round;
// nil when Container has none.
QWidget* NextTabStop(QWidget* Container, bool Next);
// The dialog bases' behaviour for a dialog's Tab key: the next tab stop inside Dialog;
// an external form component hands the focus to its form's first tab stop.
bool FocusNextTabStop(QWidget* Dialog, bool Next);
