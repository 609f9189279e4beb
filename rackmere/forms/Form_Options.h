// The preferences dialog of the tray menu: start with the desktop session (an XDG
// autostart entry) and go live when started (a preference of the devices view), then the
// preference pages of the running modules, one entry per page in the tree at the left.
// OK applies every page that was shown, asks each module whose page was applied to store
// its options, and broadcasts each applied page's notification code once.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <QDialog>
#include <QString>

#include "rtl/idl/ClientServerInterfaces.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTreeWidget;
class TServerExternalFormComponent;

namespace rackmere {

// A module's preference page as the dialog lists it: the server, the page's name that the
// module creates it by, and its caption in the tree.
struct TPreferencePageRecord {
    const char* Server;
    const char* PageName;
    const char* Caption;
};
// The pages of the modules this host runs, in the order the tree lists them.
const std::vector<TPreferencePageRecord>& PreferencePageRecords();

class TOptionsForm : public QDialog {
public:
    explicit TOptionsForm(QWidget* AParent = nullptr);
    ~TOptionsForm() override;

    // Adds the pages of every running module that creates them.
    void AddModulePages(IClient& AClient);
    // Shows the page of that server and name (ignoring case); false when it is not listed.
    bool SelectPage(const QString& AServer, const QString& APageName);
    // Applies the pages that were shown; answers the notification codes broadcast.
    std::vector<int32_t> ApplyModulePages(IClient& AClient);
    // The module page shown now, or none (the host's own page).
    InterfacePtr<IOptionsPage> CurrentModulePage() const;

    struct TModulePage {
        QString Server;
        QString PageName;
        InterfacePtr<IServerOptions> Options;
        InterfacePtr<IOptionsPage> Page;
        TServerExternalFormComponent* Holder = nullptr;
        bool Shown = false;
    };
    std::vector<TModulePage> ModulePages;
    QTreeWidget* TreeView_Pages;
    QStackedWidget* Stack_Pages;
    // The page's "Set To Defaults" for the page shown.
    QPushButton* ButtonDefaults;

    QPushButton* ButtonOK;
    QPushButton* ButtonCancel;
    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QCheckBox* CheckBox_Startup;
    QCheckBox* CheckBox_Live;
    // Says why "Go live when started" cannot be changed, when it cannot.
    QLabel* Label_LiveUnavailable;
};

// Runs the dialog, open at that server's page when one is named; true when OK was chosen
// (and the settings were saved).
bool RunPreferences(const QString& AServer = QString(), const QString& APageName = QString());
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
