#include "rtl/binding/Rt_Dialogs.h"

#include <utility>

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScreen>

#include <cstdio>
#include <memory>

#include "platform/StringList.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/binding/Rt_ProcessLauncher.h"
#include "rtl/util/RT_Colors.h"
#include "rtl/util/Rt_Param.h"
#include "rtl/util/RT_Strings.h"

namespace {

TDialogHook gHook;

QMessageBox::Icon IconOf(TMsgDlgType kind) {
    switch (kind) {
    case mtWarning:
        return QMessageBox::Warning;
    case mtError:
        return QMessageBox::Critical;
    case mtInformation:
        return QMessageBox::Information;
    case mtConfirmation:
        return QMessageBox::Question;
    default:
        return QMessageBox::NoIcon;
    }
}

QString KindCaption(TMsgDlgType kind) {
    switch (kind) {
    case mtWarning:
        return QStringLiteral("Warning");
    case mtError:
        return QStringLiteral("Error");
    case mtInformation:
        return QStringLiteral("Information");
    case mtConfirmation:
        return QStringLiteral("Confirm");
    default:
        return QApplication::applicationName();
    }
}

struct TButtonMap {
    TMsgDlgBtn button;
    QMessageBox::StandardButton standard;
    int32_t result;
};
constexpr TButtonMap cButtons[] = {
    {mbYes, QMessageBox::Yes, mrYes},
    {mbNo, QMessageBox::No, mrNo},
    {mbOK, QMessageBox::Ok, mrOk},
    {mbCancel, QMessageBox::Cancel, mrCancel},
    {mbAbort, QMessageBox::Abort, mrAbort},
    {mbRetry, QMessageBox::Retry, mrRetry},
    {mbIgnore, QMessageBox::Ignore, mrIgnore},
    {mbAll, QMessageBox::YesToAll, mrYes},
    {mbNoToAll, QMessageBox::NoToAll, mrNo},
    {mbYesToAll, QMessageBox::YesToAll, mrYes},
    {mbHelp, QMessageBox::Help, mrNone},
};

// The text, on one line, and the end of the process: test mode answers every dialog so.
[[noreturn]] void AnswerInTestMode(const QString& Caption, const QString& Msg) {
    const QByteArray line = (QStringLiteral("ShowDialogWithCaption with") + Caption + u' ' + Msg).toUtf8();
    std::fwrite(line.constData(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    TerminateWithExitCode(1);
}

int32_t RunDialog(const QString& Caption, const QString& Msg, TMsgDlgType Kind, TMsgDlgButtons Buttons,
                  const QString& CheckBox = QString(), bool* Checked = nullptr, bool SystemModal = false) {
    if (InTestMode()) AnswerInTestMode(Caption, Msg);
    if (gHook) {
        TDialogRequest request{Caption, Msg, Kind, Buttons, CheckBox, Checked && *Checked};
        request.SystemModal = SystemModal;
        const int32_t answer = gHook(request);
        if (Checked) *Checked = request.Checked;
        return answer;
    }
    QMessageBox box(IconOf(Kind), Caption, Msg);
    QCheckBox* check = nullptr;
    if (Checked) {
        check = new QCheckBox(CheckBox, &box);
        check->setChecked(*Checked);
        box.setCheckBox(check);
    }
    QMessageBox::StandardButtons standard;
    for (const TButtonMap& b : cButtons)
        if (Buttons.Contains(b.button)) standard |= b.standard;
    box.setStandardButtons(standard);
    if (SystemModal) {
        box.setWindowModality(Qt::ApplicationModal);
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    }
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        box.adjustSize();
        box.move(screen->geometry().center() - box.rect().center());
    }
    const int answer = box.exec();
    if (check) *Checked = check->isChecked();
    for (const TButtonMap& b : cButtons)
        if (answer == b.standard) return b.result;
    // Closed without a button: as Cancel where there is one.
    return Buttons.Contains(mbCancel) ? mrCancel : mrNone;
}

TMsgDlgButtons ButtonsOf(std::initializer_list<TMsgDlgBtn> buttons) {
    TMsgDlgButtons set;
    for (TMsgDlgBtn b : buttons)
        set.Include(b);
    return set;
}

} // namespace

bool RunInputBox(const QString& Caption, const QString& Prompt, QString& Text) {
    if (InTestMode()) AnswerInTestMode(Caption, Prompt);
    if (gHook) {
        TDialogRequest request{Caption, Prompt, mtCustom, ButtonsOf({mbOK, mbCancel})};
        request.Text = Text;
        if (gHook(request) != mrOk) return false;
        Text = request.Text;
        return true;
    }
    bool ok = false;
    const QString entered = QInputDialog::getText(nullptr, Caption, Prompt, QLineEdit::Normal, Text, &ok);
    if (ok) Text = entered;
    return ok;
}

bool RunColorDialog(TColor& Color) {
    const QString caption = QStringLiteral("Color");
    if (InTestMode()) AnswerInTestMode(caption, QString::number(Color));
    if (gHook) {
        TDialogRequest request{caption, QStringLiteral("Choose a color"), mtCustom,
                               ButtonsOf({mbOK, mbCancel})};
        request.Text = QString::number(Color);
        if (gHook(request) != mrOk) return false;
        bool ok = false;
        const qlonglong chosen = request.Text.trimmed().toLongLong(&ok);
        if (!ok) return false;
        Color = static_cast<TColor>(chosen);
        return true;
    }
    QColorDialog dialog(ColorToQColor(ColorToRGB(Color)));
    dialog.setWindowTitle(caption);
    if (dialog.exec() != QDialog::Accepted) return false;
    Color = QColorToColor(dialog.selectedColor());
    return true;
}

TDialogHook SetDialogHook(TDialogHook Hook) {
    return std::exchange(gHook, std::move(Hook));
}

bool AnswerByDialogHook(TDialogRequest& Request, int32_t& Answer) {
    if (!gHook) return false;
    Answer = gHook(Request);
    return true;
}

int32_t ShowDialogWithCaption(const QString& Caption, const QString& Msg, TMsgDlgType Kind,
                              TMsgDlgButtons Buttons) {
    return RunDialog(Caption, Msg, Kind, Buttons);
}

int32_t ShowDialogWithCheckBox(const QString& Caption, const QString& Msg, TMsgDlgType Kind,
                               TMsgDlgButtons Buttons, const QString& CheckBox, bool& Checked) {
    return RunDialog(Caption, Msg, Kind, Buttons, CheckBox, &Checked);
}

int32_t MessageDlg(const QString& Msg, TMsgDlgType Kind, TMsgDlgButtons Buttons) {
    return RunDialog(KindCaption(Kind), Msg, Kind, Buttons);
}

void ShowError(const QString& S, const QString& Caption) {
    ShowDialogWithCaption(Caption.isEmpty() ? QStringLiteral("Error") : Caption, S, mtError,
                          ButtonsOf({mbOK}));
}

void ShowInfo(const QString& S, const QString& Caption) {
    ShowDialogWithCaption(Caption.isEmpty() ? QStringLiteral("Information") : Caption, S, mtInformation,
                          ButtonsOf({mbOK}));
}

void ShowWarning(const QString& S, const QString& Caption) {
    ShowDialogWithCaption(Caption.isEmpty() ? QStringLiteral("Warning") : Caption, S, mtWarning,
                          ButtonsOf({mbOK}));
}

void ShowInfoWithCaption(const QString& Caption, const QString& S) {
    ShowDialogWithCaption(Caption, S, mtInformation, ButtonsOf({mbOK}));
}

int32_t ShowError_SystemModal(const QString& S) {
    return RunDialog(QStringLiteral("Varnox Designer"), S, mtError, ButtonsOf({mbOK}), QString(), nullptr,
                     true);
}

void DisplayNotImplementedMessage(const QString& ProcessId, const QString& ProcessDescription) {
    ShowInfo(QStringLiteral("Feature Not Implemented in this version\r\r") + ProcessId + u'\r' +
             ProcessDescription);
}

bool ConfirmNoYes(const QString& S) {
    return MessageDlg(S, mtConfirmation, ButtonsOf({mbYes, mbNo})) == mrYes;
}
bool ConfirmOKCancel(const QString& S) {
    return MessageDlg(S, mtConfirmation, ButtonsOf({mbOK, mbCancel})) == mrOk;
}
int32_t ConfirmNoYesCancel(const QString& S) {
    return MessageDlg(S, mtConfirmation, ButtonsOf({mbYes, mbNo, mbCancel}));
}

bool ConfirmOKCancelWithCaption(const QString& Caption, const QString& S) {
    return ShowDialogWithCaption(Caption, S, mtConfirmation, ButtonsOf({mbOK, mbCancel})) == mrOk;
}

bool ConfirmNoYesWithCaption(const QString& Caption, const QString& S) {
    return ShowDialogWithCaption(Caption, S, mtConfirmation, ButtonsOf({mbYes, mbNo})) == mrYes;
}

bool ConfirmNoYesWithCaptionEx(const QString& Caption, const QString& S, TMsgDlgType DlgType) {
    return ShowDialogWithCaption(Caption, S, DlgType, ButtonsOf({mbYes, mbNo})) == mrYes;
}

int32_t ConfirmNoYesCancelWithCaption(const QString& Caption, const QString& S) {
    return ShowDialogWithCaption(Caption, S, mtConfirmation, ButtonsOf({mbYes, mbNo, mbCancel}));
}

bool RunHostColorDialog(TColor& Color) {
    if (!Client()) return RunColorDialog(Color);
    char buffer[257] = {};
    SetState_Parameter(buffer, sizeof buffer, QStringLiteral("Dialog"), QStringLiteral("Color"));
    SetState_Parameter(buffer, sizeof buffer, QStringLiteral("Color"), QString::number(Color));
    SendProcessMessage(QStringLiteral("Client:RunCommonDialog"), buffer, sizeof buffer, nullptr);
    QString result, chosen;
    if (!GetState_ParameterValue(buffer, QStringLiteral("Result"), result) ||
        result.compare(QLatin1String("True"), Qt::CaseInsensitive) != 0 ||
        !GetState_ParameterValue(buffer, QStringLiteral("Color"), chosen))
        return false;
    bool ok = false;
    const qlonglong value = chosen.trimmed().toLongLong(&ok);
    if (ok) Color = static_cast<TColor>(value);
    return true;
}

bool RunOpenDocumentDialog(const QString& Caption, bool MultiSelect, QString& Path, QString& SelectedType,
                           QString& Editor, const TStringList* FileTypes, TStringList* Files) {
    constexpr int32_t cSize = 64000;
    auto buffer = std::make_unique<char[]>(cSize);
    char* p = buffer.get();
    SetState_Parameter(p, cSize, QStringLiteral("Dialog"), QStringLiteral("FileOpenSave"));
    SetState_Parameter(p, cSize, QStringLiteral("Prompt"), Caption);
    SetState_Parameter(p, cSize, QStringLiteral("SelectedType"), SelectedType);
    SetState_Parameter(p, cSize, QStringLiteral("Path"), Path);
    SetState_Parameter(p, cSize, QStringLiteral("DocumentType"), Editor);
    SetState_Parameter(p, cSize, QStringLiteral("Mode"),
                       MultiSelect ? QStringLiteral("2") : QStringLiteral("0"));
    if (FileTypes)
        for (int i = 0; i < FileTypes->Count(); ++i)
            SetState_Parameter(p, cSize, QStringLiteral("FileType%1").arg(i + 1), FileTypes->Strings(i));
    SendProcessMessage(QStringLiteral("Client:RunCommonDialog"), p, cSize, nullptr);
    QString result;
    if (!GetState_ParameterValue(p, QStringLiteral("Result"), result) ||
        !StringsEqual(result, QStringLiteral("True")))
        return false;
    GetState_ParameterValue(p, QStringLiteral("Path"), Path);
    GetState_ParameterValue(p, QStringLiteral("SelectedType"), SelectedType);
    GetState_ParameterValue(p, QStringLiteral("DocumentType"), Editor);
    if (Files) {
        Files->Clear();
        QString file;
        for (int n = 1; GetState_ParameterValue(p, QStringLiteral("File%1").arg(n), file); ++n)
            Files->Add(file);
    }
    return true;
}

// The dialog reads blank-separated patterns: those of the mask, whose "; " separators would
// otherwise make every pattern but the last one match nothing.
QStringList DialogNameFilters(const QString& Filter) {
    if (!Filter.contains(u'|')) return Filter.isEmpty() ? QStringList() : QStringList{Filter};
    const QStringList parts = Filter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        // A description's own pattern list at its end gives way to the mask's.
        const QString text = parts[i].trimmed();
        const qsizetype open = text.lastIndexOf(u'(');
        const bool listed = open >= 0 && text.endsWith(u')') && text.indexOf(u'*', open) > open;
        const QString description = listed ? text.left(open).trimmed() : text;
        QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        for (QString& pattern : patterns)
            pattern = pattern.trimmed();
        patterns.removeAll(QString());
        filters << description + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return filters;
}

namespace {

// The hook's answer to a file dialog: the chosen file, or empty.
bool HookFileDialog(const QString& Title, const QString& Filter, int32_t FilterIndex, QString& Answer) {
    if (InTestMode()) AnswerInTestMode(Title, Filter);
    if (!gHook) return false;
    TDialogRequest request{Title, Filter, mtCustom, TMsgDlgButtons{}};
    request.FilterIndex = FilterIndex;
    Answer = gHook(request) == mrOk ? request.Msg : QString();
    return true;
}

} // namespace

QString RunOpenFileDialog(const QString& Title, const QString& Filter, int32_t FilterIndex,
                          const QString& InitialDir) {
    QString answer;
    if (HookFileDialog(Title, Filter, FilterIndex, answer)) return answer;
    const QStringList filters = DialogNameFilters(Filter);
    QString selected =
        FilterIndex >= 1 && FilterIndex <= filters.size() ? filters[FilterIndex - 1] : QString();
    return QFileDialog::getOpenFileName(nullptr, Title, InitialDir, filters.join(QStringLiteral(";;")),
                                        &selected);
}

QString RunBrowseForFolderDialog(const QString& Title, const QString& StartFolder) {
    QString answer;
    if (HookFileDialog(Title, StartFolder, 1, answer)) return answer;
    return QFileDialog::getExistingDirectory(nullptr, Title, StartFolder);
}

QStringList RunOpenFilesDialog(const QString& Title, const QString& Filter, const QString& DefaultExt,
                               const QString& FileName, int32_t FilterIndex, const QString& InitialDir) {
    QString answer;
    if (HookFileDialog(Title, Filter, FilterIndex, answer)) return answer.split(u'\n', Qt::SkipEmptyParts);
    const QStringList filters = DialogNameFilters(Filter);
    QFileDialog dialog(nullptr, Title, InitialDir, filters.join(QStringLiteral(";;")));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setDefaultSuffix(DefaultExt);
    if (FilterIndex >= 1 && FilterIndex <= filters.size()) dialog.selectNameFilter(filters[FilterIndex - 1]);
    if (!FileName.isEmpty()) dialog.selectFile(FileName);
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
}

QString RunSaveFileDialog(const QString& Title, const QString& Filter, const QString& DefaultExt,
                          const QString& FileName, const QString& InitialDir, int32_t FilterIndex) {
    QString file;
    if (!HookFileDialog(Title, Filter, FilterIndex, file)) {
        const QStringList filters = DialogNameFilters(Filter);
        QFileDialog dialog(nullptr, Title, InitialDir, filters.join(QStringLiteral(";;")));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // The overwrite question is asked below, once the extension is known.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        if (FilterIndex >= 1 && FilterIndex <= filters.size())
            dialog.selectNameFilter(filters[FilterIndex - 1]);
        if (!FileName.isEmpty()) dialog.selectFile(FileName);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            file = dialog.selectedFiles().first();
    }
    if (file.isEmpty()) return QString();
    if (!DefaultExt.isEmpty() && QFileInfo(file).suffix().isEmpty()) file += u'.' + DefaultExt;
    if (QFileInfo::exists(file) &&
        !ConfirmNoYesWithCaption(QStringLiteral("Confirm Save As"),
                                 file + QStringLiteral(" already exists.\nDo you want to replace it?")))
        return QString();
    return file;
}

namespace {

TModifierKeysHook& ModifierKeysHook() {
    static TModifierKeysHook hook;
    return hook;
}

bool ModifierKeyDown(TAltCtrlShift Key, Qt::KeyboardModifier Modifier) {
    if (ModifierKeysHook()) return ModifierKeysHook()().Contains(Key);
    return QGuiApplication::queryKeyboardModifiers().testFlag(Modifier);
}

} // namespace

TModifierKeysHook SetModifierKeysHook(TModifierKeysHook Hook) {
    return std::exchange(ModifierKeysHook(), std::move(Hook));
}

bool ControlKeyDown() {
    return ModifierKeyDown(acsCtrl, Qt::ControlModifier);
}
bool ShiftKeyDown() {
    return ModifierKeyDown(acsShift, Qt::ShiftModifier);
}
bool AltKeyDown() {
    return ModifierKeyDown(acsAlt, Qt::AltModifier);
}
namespace {

// Follows Escape through the application's key events.
class TKeyStateTracker : public QObject {
public:
    bool EscDown = false;

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
        switch (AEvent->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            auto* key = static_cast<QKeyEvent*>(AEvent);
            // A key event passed on to a parent is the same key again; the auto-repeat's
            // releases come with the key still held.
            if (key->key() == Qt::Key_Escape && !key->isAutoRepeat())
                EscDown = AEvent->type() == QEvent::KeyPress;
            break;
        }
        case QEvent::ApplicationDeactivate:
            EscDown = false;
            break;
        default:
            break;
        }
        return QObject::eventFilter(AWatched, AEvent);
    }
};

TKeyStateTracker& KeyStateTracker() {
    // Goes with the module that holds it: a destroyed filter is dropped by the
    // application, so a module unloaded before the application leaves nothing behind.
    static TKeyStateTracker tracker;
    return tracker;
}

void InstallKeyStateTracker() {
    QCoreApplication::instance()->installEventFilter(&KeyStateTracker());
}

} // namespace

// Runs when the application is made, or at once in a module loaded into a running one.
Q_COREAPP_STARTUP_FUNCTION(InstallKeyStateTracker)

bool EscKeyDown() {
    return KeyStateTracker().EscDown;
}

TSet<TAltCtrlShift> GetAltCtrlShift(bool IsShifted, bool IsCtrled, bool IsAlted) {
    TSet<TAltCtrlShift> result;
    if (IsShifted) result.Include(acsShift);
    if (IsCtrled) result.Include(acsCtrl);
    if (IsAlted) result.Include(acsAlt);
    return result;
}

int32_t InitProcess() {
    const QCursor* current = QApplication::overrideCursor();
    const int32_t previous = current ? current->shape() : Qt::ArrowCursor;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    return previous;
}

void ResetProcess() {
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void HardResetProcess() {
    ResetProcess();
}

bool DDB_DragNDropUpdateCursor(const TMsg& Msg) {
    constexpr uint32_t cKeyDown = 256, cKeyUp = 257;
    if (Msg.Message != cKeyDown && Msg.Message != cKeyUp) return false;
    QWidget* capture = QWidget::mouseGrabber();
    if (!capture) return false;
    const QPointF global = QCursor::pos();
    QCoreApplication::postEvent(
        capture, new QMouseEvent(QEvent::MouseMove, capture->mapFromGlobal(global), global, Qt::NoButton,
                                 QGuiApplication::mouseButtons(), QGuiApplication::queryKeyboardModifiers()));
    return true;
}

int32_t RunNetWorkConnectionDialog(HWND) {
    return 0;
}

int32_t RunNetWorkPrintersDialog(HWND) {
    return 0;
}
