// The message boxes, confirmations and file dialogs of every module. Each goes through
// one routine that honours the machine's test mode (the text goes to standard output and
// the process ends with exit code 1) and a hook through which tests answer dialogs, so
// that nothing waits for a user in an automated run.
#pragma once

#include <cstdint>
#include <functional>

#include <QString>
#include <QStringList>

#include "platform/Color.h"
#include "platform/Set.h"
#include "platform/WinTypes.h"

class TStringList;

enum TMsgDlgType : uint8_t { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn : int {
    mbYes,
    mbNo,
    mbOK,
    mbCancel,
    mbAbort,
    mbRetry,
    mbIgnore,
    mbAll,
    mbNoToAll,
    mbYesToAll,
    mbHelp
};
using TMsgDlgButtons = TSet<TMsgDlgBtn>;
enum TModalResult : int32_t { mrNone, mrOk, mrCancel, mrAbort, mrRetry, mrIgnore, mrYes, mrNo };

// A dialog a test is asked to answer.
struct TDialogRequest {
    QString Caption;
    QString Msg;
    TMsgDlgType Kind = mtCustom;
    TMsgDlgButtons Buttons;
    // A check box under the text (empty: none) and its state, which the hook may change.
    QString CheckBox{};
    bool Checked = false;
    int32_t FilterIndex = 0; // file dialogs: the filter entry preselected, from 1
    // Blocks the whole application and stays on top of its windows.
    bool SystemModal = false;
    // Input boxes: the text shown in the entry field, which the hook may change to what is
    // entered.
    QString Text{};
};
// While a hook is set, dialogs are not shown: the hook answers them (a modal result; for
// file dialogs the chosen file in Msg, or empty for cancel). Returns the previous hook.
using TDialogHook = std::function<int32_t(TDialogRequest& Request)>;
TDialogHook SetDialogHook(TDialogHook Hook);
// For a unit that shows a dialog form of its own: the hook's answer to Request when a hook
// is set (true), else false and the form is to be shown.
bool AnswerByDialogHook(TDialogRequest& Request, int32_t& Answer);

int32_t ShowDialogWithCaption(const QString& Caption, const QString& Msg, TMsgDlgType Kind,
                              TMsgDlgButtons Buttons);
// The same with a check box captioned CheckBox, shown in the state Checked; Checked
// answers its state when the dialog closed.
int32_t ShowDialogWithCheckBox(const QString& Caption, const QString& Msg, TMsgDlgType Kind,
                               TMsgDlgButtons Buttons, const QString& CheckBox, bool& Checked);
// The standard dialog, whose caption follows the kind ("Warning", "Error", "Information",
// "Confirm"); in test mode it is answered as ShowDialogWithCaption answers.
int32_t MessageDlg(const QString& Msg, TMsgDlgType Kind, TMsgDlgButtons Buttons);
void ShowError(const QString& S, const QString& Caption = QString());
void ShowInfo(const QString& S, const QString& Caption = QString());
void ShowWarning(const QString& S, const QString& Caption = QString());
void ShowInfoWithCaption(const QString& Caption, const QString& S);
// Without an owner, application-modal and on top of every window of the application.
int32_t ShowError_SystemModal(const QString& S);
void DisplayNotImplementedMessage(const QString& ProcessId, const QString& ProcessDescription);

// A box asking for one line of text with Prompt above the entry field, which starts with
// Text; true, Text what was entered, when it is answered OK, false when cancelled. A hook
// gets Prompt in Msg and the text in Text, and answers mrOk or mrCancel.
bool RunInputBox(const QString& Caption, const QString& Prompt, QString& Text);
// The colour dialog on Color; true with the chosen colour in Color. A hook gets the request
// "Color" with the colour in decimal in Text, and answers mrOk with the chosen one there.
bool RunColorDialog(TColor& Color);
bool ConfirmNoYes(const QString& S);
bool ConfirmOKCancel(const QString& S);
int32_t ConfirmNoYesCancel(const QString& S);
bool ConfirmOKCancelWithCaption(const QString& Caption, const QString& S);
bool ConfirmNoYesWithCaption(const QString& Caption, const QString& S);
bool ConfirmNoYesWithCaptionEx(const QString& Caption, const QString& S, TMsgDlgType DlgType);
int32_t ConfirmNoYesCancelWithCaption(const QString& Caption, const QString& S);

// The host's colour dialog through the process "Client:RunCommonDialog" ("Dialog=Color"),
// or RunColorDialog without a client; true with the chosen colour in Color when the user chose
// (a colour answered that is no number leaves Color as it was).
bool RunHostColorDialog(TColor& Color);

// The host's shared file dialog, run through the process "Client:RunCommonDialog"; true
// when the host answered Result "True", and only then are the var arguments changed.
bool RunOpenDocumentDialog(const QString& Caption, bool MultiSelect, QString& Path, QString& SelectedType,
                           QString& Editor, const TStringList* FileTypes, TStringList* Files);
// The desktop's open-file dialog for one existing file; Filter as "Description|pattern".
// FilterIndex (from 1) preselects an entry; the dialog starts in InitialDir when one is
// given. Answers the chosen file, empty when cancelled.
// A filter of the "Description|patterns|Description|patterns" form as the file dialog's
// "Description (patterns)" lines, patterns blank-separated as the dialog reads them; a
// filter without "|" is taken as one line of that kind already.
QStringList DialogNameFilters(const QString& Filter);
QString RunOpenFileDialog(const QString& Title, const QString& Filter, int32_t FilterIndex = 1,
                          const QString& InitialDir = QString());
// The desktop's open-file dialog for several existing files, with DefaultExt (without the
// dot) and FileName preselected as the dialog's file name. A test hook gets the filter in
// Msg and answers the chosen files there, one a line. Answers the files in the order the
// dialog lists them, none when cancelled.
QStringList RunOpenFilesDialog(const QString& Title, const QString& Filter, const QString& DefaultExt,
                               const QString& FileName = QString(), int32_t FilterIndex = 1,
                               const QString& InitialDir = QString());
// The desktop's folder browser starting at StartFolder. A test hook gets StartFolder in
// Msg and answers the chosen folder there. Answers the folder, empty when cancelled.
QString RunBrowseForFolderDialog(const QString& Title, const QString& StartFolder);
// The desktop's save-file dialog, starting in InitialDir with FileName. DefaultExt (without
// the dot) is added to a name without an extension, and an existing file is chosen only
// after "Confirm Save As" is answered Yes. A test hook gets the filter in Msg and answers
// the file there. Answers the chosen file, empty when cancelled.
QString RunSaveFileDialog(const QString& Title, const QString& Filter, const QString& DefaultExt,
                          const QString& FileName = QString(), const QString& InitialDir = QString(),
                          int32_t FilterIndex = 1);

bool ControlKeyDown();
bool ShiftKeyDown();
bool AltKeyDown();
// Whether Escape is held now, from the key presses and releases the application has seen
// (Qt tells the state of the modifier keys only); forgotten when the application is no
// longer active, since the release then goes elsewhere.
bool EscKeyDown();
enum TAltCtrlShift : int { acsShift, acsAlt, acsCtrl };
TSet<TAltCtrlShift> GetAltCtrlShift(bool IsShifted, bool IsCtrled, bool IsAlted);
// While a hook is set, ControlKeyDown, ShiftKeyDown and AltKeyDown answer the keys it gives
// instead of the keyboard's, so that tests can hold keys. Returns the previous hook.
using TModifierKeysHook = std::function<TSet<TAltCtrlShift>()>;
TModifierKeysHook SetModifierKeysHook(TModifierKeysHook Hook);
// The wait cursor on and off; InitProcess answers the cursor shape it replaced.
int32_t InitProcess();
void ResetProcess();
void HardResetProcess();

struct TMsg;
// A key going down or up (messages 256, 257) while some widget holds the mouse: that
// widget gets a mouse move at the cursor's place, so that a drag in progress shows the
// cursor for the new modifier keys. Answers whether a move was posted.
bool DDB_DragNDropUpdateCursor(const TMsg& Msg);
// The legacy network connection and printer dialogs do not exist on this system: nothing
// is shown and the answer is 0.
int32_t RunNetWorkConnectionDialog(HWND HWindow);
int32_t RunNetWorkPrintersDialog(HWND HWindow);
