// The preferences dialog of the tray menu: start with the desktop session (an XDG
// autostart entry) and go live when started (a preference of the devices view).
#pragma once

#include <cstdint>
#include <functional>

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace rackmere {

class TOptionsForm : public QDialog {
public:
    explicit TOptionsForm(QWidget* AParent = nullptr);

    QPushButton* ButtonOK;
    QPushButton* ButtonCancel;
    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QCheckBox* CheckBox_Startup;
    QCheckBox* CheckBox_Live;
    // Says why "Go live when started" cannot be changed, when it cannot.
    QLabel* Label_LiveUnavailable;
};

// Runs the dialog; true when OK was chosen (and the settings were saved).
bool RunPreferences();
void LoadPreferences(TOptionsForm& ADialog);
void SavePreferences(TOptionsForm& ADialog);

// The desktop session's autostart entry of the program:
// $XDG_CONFIG_HOME/autostart/VarnoxRackmere.desktop (~/.config when unset), whatever
// settings root the program uses.
QString AutostartFileName();
bool IsStartWithWindows();
void SetStartWithWindows(bool AValue);
// The program's path as the entry names it: kept when already in double quotes, else
// put in double quotes; an empty path gives two double quotes.
QString QuotedProgramPath(const QString& APath);

// Modal forms of the host: a test answers them through the hook (a modal result of
// client/Rt_Dialogs.h) after changing the form as a user would; in test mode they are
// cancelled; otherwise they run modally. Returns the previous hook.
using TModalFormHook = std::function<int32_t(QDialog& AForm)>;
TModalFormHook SetModalFormHook(TModalFormHook AHook);
int32_t ExecuteModalForm(QDialog& AForm);

} // namespace rackmere
