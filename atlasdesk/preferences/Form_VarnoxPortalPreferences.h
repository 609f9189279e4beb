// The "AccountManagement" preference page: sign-in data of the maker's account service,
// its three server addresses and whether the program may connect at all. The password goes
// to the keyring only; the page says so when there is none to take it.
#pragma once

#include "rtl/plugin/forms/RT_OptionsForms.h"

class QLabel;
class TXPButton;
class TXPCheckBox;
class TXPEdit;
class TXPGroupBox;
class TXPHistoryEdit;
class TXPLabel;
class TXPRadioButton;
class TXPURLLabel;

namespace atlasdesk {

class TVarnoxPortalPreferencesForm : public TOptionsForm {
public:
    explicit TVarnoxPortalPreferencesForm(QWidget* Owner = nullptr);

    void DoSetStateControls() override;
    void GetStateControls() override;
    void SetDefaultState() override;
    int32_t GetNotificationCode() override { return -1; }
    void UpdateEnabledStates();

    TXPGroupBox* Group_Login;
    TXPHistoryEdit* Edit_UserName;
    TXPEdit* Edit_Password;
    TXPCheckBox* CheckBox_SigninAtStartup;
    TXPLabel* Label_PasswordNotRemembered;
    TXPGroupBox* Group_PortalAddress;
    TXPHistoryEdit* Edit_PortalAddress1;
    TXPHistoryEdit* Edit_PortalAddress2;
    TXPHistoryEdit* Edit_PortalAddress3;
    TXPLabel* Label_Question;
    TXPRadioButton* RBtn_Connect;
    TXPRadioButton* RBtn_DoNotConnect;
    TXPLabel* Link_InformationGathered;
    QLabel* Image_Connected;
    QLabel* Image_DoNotConnect;
    // The user's own exchange rates for bills of materials without the portal's.
    TXPGroupBox* Group_ExchangeRates;
    TXPEdit* Edit_ExchangeRatesFile;
    TXPButton* Button_BrowseExchangeRates;
    TXPLabel* Label_ExchangeRatesFormat;
    // Without the portal's module nothing of this page reaches the portal: the page says so.
    QLabel* Label_PortalAbsent;

private:
    TXPHistoryEdit* HistoryEdit(QWidget* Parent, const char* Name, int X, int Y, int W);
    TXPHistoryEdit* Address(int Index) const;
};

} // namespace atlasdesk
