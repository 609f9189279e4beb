/*
 * Shows and stores account sign-in data, three server addresses, the choice to connect and the
 * path of a local exchange rates file. DoSetStateControls loads these from the account settings
 * and GetStateControls stores them, ending the portal session when the user name really changes.
 * SetDefaultState works on the stored settings first and then reloads the controls. The connect
 * choice governs which controls can be used, through UpdateEnabledStates. The page also works
 * without a client or portal module and then shows a notice.
 */
#include "atlasdesk/preferences/Form_VarnoxPortalPreferences.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QUrl>

#include "atlasdesk/bom/ExchangeRatesFile.h"
#include "atlasdesk/preferences/AccountSettings.h"
#include "atlasdesk/preferences/SysPrefsLayout.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/controls/buttons/XPButton.h"
#include "rtl/controls/containers/XPGroups.h"
#include "rtl/controls/edits/XPButtonEdits.h"
#include "rtl/controls/edits/XPEdits.h"
#include "rtl/controls/widgets/XPLabels.h"
#include "rtl/idl/HostServiceInterfaces.h"
#include "rtl/plugin/server/RT_AbsentModules.h"

namespace atlasdesk {

using namespace prefs;

// Creates the controls and their handlers without reading a setting. The two notice labels start
// empty and get their text in DoSetStateControls, since it depends on the keyring and on the
// portal module.
TVarnoxPortalPreferencesForm::TVarnoxPortalPreferencesForm(QWidget* Owner)
    : TOptionsForm(Owner) {
    setObjectName(QStringLiteral("VarnoxPortalPreferencesForm"));
    setWindowTitle(QStringLiteral("Account Management"));
    resize(500, 420);
    Label_Question =
        Label(this, QStringLiteral("Would you like to connect with Varnox?"), 8, 8, 400, "Label_Question");
    RBtn_Connect = Radio(
        this, "RBtn_Connect",
        QStringLiteral("Yes, I would like to allow connections to Varnox's on-demand services"), 20, 30, 440);
    RBtn_DoNotConnect = Radio(this, "RBtn_DoNotConnect",
                              QStringLiteral("No, I wish to remain disconnected from Varnox"), 20, 50, 440);
    // The tick and the cross are plain text labels, each beside its radio button.
    // UpdateEnabledStates shows exactly one of them.
    Image_Connected = new QLabel(QStringLiteral("\u2714"), this);
    Image_Connected->setObjectName(QStringLiteral("Image_Connected"));
    Image_Connected->setGeometry(466, 30, 24, 20);
    Image_DoNotConnect = new QLabel(QStringLiteral("\u2716"), this);
    Image_DoNotConnect->setObjectName(QStringLiteral("Image_DoNotConnect"));
    Image_DoNotConnect->setGeometry(466, 50, 24, 20);
    Link_InformationGathered = Label(this, QStringLiteral("More..."), 20, 72, 80, "Link_InformationGathered");
    Link_InformationGathered->setCursor(Qt::PointingHandCursor);

    Group_Login = Group(this, QStringLiteral("Account Sign in"), 8, 98, 484, 140);
    Label(Group_Login, QStringLiteral("User Name"), 12, 24, 90);
    Edit_UserName = HistoryEdit(Group_Login, "Edit_UserName", 110, 20, 250);
    Label(Group_Login, QStringLiteral("Password"), 12, 54, 90);
    Edit_Password = Edit(Group_Login, "Edit_Password", 110, 50, 250);
    Edit_Password->setEchoMode(QLineEdit::Password);
    CheckBox_SigninAtStartup = Check(Group_Login, "CheckBox_SigninAtStartup",
                                     QStringLiteral("Sign me in when I start Varnox Designer"), 12, 82, 400);
    Label_PasswordNotRemembered = Label(Group_Login, QString(), 12, 108, 460, "Label_PasswordNotRemembered");

    Group_PortalAddress = Group(this, QStringLiteral("Varnox Account Management Servers"), 8, 246, 484, 110);
    Label(Group_PortalAddress, QStringLiteral("Primary"), 12, 24, 90);
    Edit_PortalAddress1 = HistoryEdit(Group_PortalAddress, "Edit_PortalAddress1", 110, 20, 360);
    Label(Group_PortalAddress, QStringLiteral("Backup 1"), 12, 52, 90);
    Edit_PortalAddress2 = HistoryEdit(Group_PortalAddress, "Edit_PortalAddress2", 110, 48, 360);
    Label(Group_PortalAddress, QStringLiteral("Backup 2"), 12, 80, 90);
    Edit_PortalAddress3 = HistoryEdit(Group_PortalAddress, "Edit_PortalAddress3", 110, 76, 360);

    Group_ExchangeRates = Group(this, QStringLiteral("Exchange Rates"), 8, 364, 484, 76);
    Label(Group_ExchangeRates, QStringLiteral("Rates File"), 12, 24, 90);
    Edit_ExchangeRatesFile = Edit(Group_ExchangeRates, "Edit_ExchangeRatesFile", 110, 20, 270);
    Button_BrowseExchangeRates =
        Button(Group_ExchangeRates, "Button_BrowseExchangeRates", QStringLiteral("Browse..."), 388, 19, 84);
    Label_ExchangeRatesFormat = Label(
        Group_ExchangeRates,
        QStringLiteral("Used without the portal's rates: CSV lines \"EUR,0.92,2026-12-01\" or XML <Rate "
                       "Currency= Rate= Date=/>"),
        12, 50, 460, "Label_ExchangeRatesFormat");
    Label_PortalAbsent = new QLabel(this);
    Label_PortalAbsent->setObjectName(QStringLiteral("Label_PortalAbsent"));
    Label_PortalAbsent->setWordWrap(true);
    Label_PortalAbsent->setGeometry(8, 446, 484, 48);
    // QLineEdit emits textEdited for typing but not for text set by the program, so loading the
    // path does not mark the page as modified through this connection. The browse handler
    // therefore sets the mark itself.
    connect(Edit_ExchangeRatesFile, &QLineEdit::textEdited, this, [this] { SetModified(true); });
    // The dialog starts in the folder of the file now entered. An empty result means nothing was
    // chosen and leaves both the path and the modified mark alone.
    connect(Button_BrowseExchangeRates, &QPushButton::clicked, this, [this] {
        const QString chosen = RunOpenFileDialog(QStringLiteral("Exchange Rates File"),
                                                 QStringLiteral("Exchange Rates (*.csv *.xml)|*.csv;*.xml"),
                                                 1, QFileInfo(Edit_ExchangeRatesFile->text()).path());
        if (chosen.isEmpty()) return;
        Edit_ExchangeRatesFile->SetText(chosen);
        SetModified(true);
    });
    // Replaces the height set at the top: the rates group ends at 364 + 76 = 440 and the portal
    // notice at 446 + 48 = 494, so 420 would cut them off.
    resize(500, 500);

    for (TXPRadioButton* radio : {RBtn_Connect, RBtn_DoNotConnect})
        radio->OnClick = [this] { UpdateEnabledStates(); };
    // In test mode the click does nothing, so a test run does not open a browser.
    Link_InformationGathered->OnClick = [] {
        if (!InTestMode()) QDesktopServices::openUrl(QUrl(AccountInformationAddress()));
    };
}

// Makes a combo box that accepts free text. It has to be editable, because the page fills it with
// setEditText and reads it with currentText, neither of which would carry typed text otherwise.
TXPHistoryEdit* TVarnoxPortalPreferencesForm::HistoryEdit(QWidget* Parent, const char* Name, int X, int Y,
                                                          int W) {
    auto* edit = new TXPHistoryEdit(Parent);
    edit->setObjectName(QString::fromLatin1(Name));
    edit->setGeometry(X, Y, W, 22);
    edit->setEditable(true);
    // History edits are no themed controls: a typed change marks the page itself.
    connect(edit, &QComboBox::editTextChanged, this, [this] { SetModified(true); });
    return edit;
}

// Lets the loops treat the three edits as an array: 0 is the primary, 1 the first backup. Any
// other index gives the second backup, so callers must stay within 0 to 2.
TXPHistoryEdit* TVarnoxPortalPreferencesForm::Address(int Index) const {
    return Index == 0 ? Edit_PortalAddress1 : Index == 1 ? Edit_PortalAddress2 : Edit_PortalAddress3;
}

// Follows the connect radio alone. The rates group is left out on purpose of the list: its file
// serves when the portal's rates are not available, so it stays usable when disconnected.
void TVarnoxPortalPreferencesForm::UpdateEnabledStates() {
    const bool connect = RBtn_Connect->Checked();
    for (QWidget* control : std::initializer_list<QWidget*>{
             Group_Login, Group_PortalAddress, Edit_PortalAddress1, Edit_PortalAddress2, Edit_PortalAddress3,
             Edit_UserName, Edit_Password, CheckBox_SigninAtStartup})
        control->setEnabled(connect);
    Image_Connected->setVisible(connect);
    Image_DoNotConnect->setVisible(!connect);
}

void TVarnoxPortalPreferencesForm::DoSetStateControls() {
    // Offers all three default addresses in each drop-down list. The findText test keeps a second
    // load from adding them again, and equal defaults appear once.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (Address(i)->findText(GetDefaultAccountServerAddress(j)) < 0)
                Address(i)->addItem(GetDefaultAccountServerAddress(j));
    // Comes after the items are added, because Qt makes the first item put into an empty combo box
    // the current one, which would replace the stored address in the edit.
    for (int i = 0; i < 3; ++i)
        Address(i)->setEditText(GetAccountServerAddress(i));
    Edit_Password->SetText(GetAccountPassword());
    Edit_UserName->setEditText(GetAccountUserName());
    CheckBox_SigninAtStartup->SetChecked(GetSignInAtStartup());
    Edit_ExchangeRatesFile->SetText(GetExchangeRatesFile());
    (GetConnectChoice() == eDoNotConnect ? RBtn_DoNotConnect : RBtn_Connect)->SetChecked(true);
    // Receives the explanation for the tooltip; the caption itself stays short. Both are emptied
    // when the password can be remembered, so an earlier notice does not linger after a reload.
    QString reason;
    const bool remembered = PasswordCanBeRemembered(&reason);
    Label_PasswordNotRemembered->SetCaption(
        remembered ? QString() : QStringLiteral("No keyring is available: the password is not remembered."));
    Label_PasswordNotRemembered->setToolTip(remembered ? QString() : reason);
    // A missing client and a client without a portal count as the same case and both bring up the
    // notice.
    const InterfacePtr<IClient> client = Client();
    const bool portal = client && client->GetJKWVarnoxPortal();
    Label_PortalAbsent->setText(
        portal ? QString()
               : AbsentModuleMessage(QStringLiteral("VarnoxPortalCache"),
                                     QStringLiteral("Signing in to the portal")) +
                     QStringLiteral(" The exchange rates file above stands in for the portal's rates."));
    Label_PortalAbsent->setVisible(!portal);
    // Needs the radio buttons already set, since it reads RBtn_Connect.
    UpdateEnabledStates();
}

// Stores the whole page. A failed password or an unreadable rates file only brings a warning; the
// remaining settings are stored all the same.
void TVarnoxPortalPreferencesForm::GetStateControls() {
    // Outer blanks go first, then at most 255 characters are kept.
    const QString password = Edit_Password->text().trimmed().left(255);
    // An empty password turns remembering off but is still passed on below, so clearing the edit
    // replaces the old password. If storing fails, the flag is taken back so that it does not
    // claim a remembered password.
    SetRememberPassword(!password.isEmpty());
    if (!SetAccountPassword(password)) {
        SetRememberPassword(false);
        ShowWarning(QStringLiteral("No keyring is available: the password is not remembered."));
    }
    for (int i = 0; i < 3; ++i)
        SetAccountServerAddress(i, Address(i)->currentText().trimmed());
    const QString name = Edit_UserName->currentText().trimmed();
    // Compares with the name still stored, so it must run before SetAccountUserName. Changing
    // "user1" to "User1" compares equal and keeps the session; another name, or an emptied one,
    // ends it if the portal is logged in.
    if (name.compare(GetAccountUserName(), Qt::CaseInsensitive) != 0) {
        const InterfacePtr<IClient> client = Client();
        const InterfacePtr<IJKWVarnoxPortal> portal = client ? client->GetJKWVarnoxPortal() : nullptr;
        if (portal && portal->LoggedIn()) {
            ShowInfo(QStringLiteral("You will be signed out of your current session."));
            portal->Logout();
        }
    }
    // A change of case only is stored too, without signing out.
    SetRememberUserName(!name.isEmpty());
    SetAccountUserName(name);
    SetSignInAtStartup(CheckBox_SigninAtStartup->Checked());
    // Anything but the "No" radio counts as connect, which mirrors the load, where any choice
    // other than eDoNotConnect selects "Yes".
    SetConnectChoice(RBtn_DoNotConnect->Checked() ? eDoNotConnect : eConnect);
    // Kept as typed; a file that cannot be used is said at once, not when a price is wrong.
    const QString rates = Edit_ExchangeRatesFile->text().trimmed();
    // Stored before the trial read, so a path whose file is missing or faulty is kept and can be
    // corrected later.
    SetExchangeRatesFile(rates);
    if (!rates.isEmpty()) try {
            // The result is dropped; the call only tests whether the file can be read. An empty
            // path means no file and skips the test.
            ReadExchangeRatesFile(rates);
        } catch (const Exception& error) {
            ShowWarning(error.Message());
        }
}

// Writes the default addresses and the sign-in flag straight to the settings, so the reload must
// follow for the controls to show them. User name, password, connect choice and rates file are not
// reset here.
void TVarnoxPortalPreferencesForm::SetDefaultState() {
    for (int i = 0; i < 3; ++i)
        SetAccountServerAddress(i, GetDefaultAccountServerAddress(i));
    SetSignInAtStartup(false);
    SetStateControls();
    TOptionsForm::SetDefaultState();
}

} // namespace atlasdesk
