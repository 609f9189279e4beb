// The "View" preference page: the host's desktop, panel, navigation, thumbnail and
// documents-bar preferences.
#pragma once

#include <cstdint>

#include <QStringList>

#include "rtl/plugin/forms/RT_OptionsForms.h"

class TXPButtonEdit;
class TXPCheckBox;
class TXPLabel;
class TXPRadioButton;
template <typename TInt> class TXPSpinEditT;
using TXPSpinEdit = TXPSpinEditT<int32_t>;
class TXPTrackBar;

namespace atlasdesk {

// The no-restore kinds of the exclusions text: every piece before a comma, trimmed (an
// empty one too), and the trimmed rest when it is not empty.
QStringList ExclusionKinds(const QString& Text);

class TSysPrefsForm_View : public TOptionsForm {
public:
    explicit TSysPrefsForm_View(QWidget* Owner = nullptr);

    void DoSetStateControls() override;
    void GetStateControls() override;
    void SetDefaultState() override;
    int32_t GetNotificationCode() override { return 1; } // cSystemPreferencesChanged

    // The thumbnail size and the grouping in their controls and back.
    void ShowThumbnailSize(int32_t X, int32_t Y);
    void ShowGrouping(int32_t Grouping);
    int32_t GroupingFromControls() const;
    void UpdateEnabledStates();

    TXPCheckBox* Check_SaveDesktop;
    TXPCheckBox* Check_RestoreDocuments;
    TXPLabel* Label_Exclusions;
    TXPButtonEdit* Edit_Exclusions;
    TXPCheckBox* Check_AnimatedPanels;
    TXPTrackBar* Track_PopupDelay;
    TXPTrackBar* Track_AnimationSpeed;
    TXPTrackBar* Track_HideDelay;
    TXPRadioButton* xrbAsToolbar;
    TXPRadioButton* xrbBuiltIn;
    TXPCheckBox* xcbAlwaysInTasks;
    TXPSpinEdit* xseThumbSizeX;
    TXPSpinEdit* xseThumbSizeY;
    TXPCheckBox* xcbKeepAspect;
    TXPCheckBox* Check_PathInTitle;
    TXPCheckBox* Check_UseShadows;
    TXPCheckBox* Check_UseLuna;
    TXPCheckBox* Check_HideFloating;
    TXPCheckBox* Check_RememberForm;
    TXPCheckBox* Check_AutoDisplaySymbols;
    TXPCheckBox* Check_ExternalWebBrowser;
    TXPCheckBox* Check_GroupingInDocumentsBar;
    TXPRadioButton* Radio_GroupByDocKind;
    TXPRadioButton* Radio_GroupByProject;
    TXPCheckBox* Check_EqualButtonsInDocumentsBar;
    TXPCheckBox* Check_AutoHideDocBar;
    TXPCheckBox* Check_MultilineDocBar;
    TXPCheckBox* Check_VSStyleCtrlTab;
    TXPCheckBox* Check_ActivateLastActiveOnClose;
    TXPCheckBox* Check_MiddleClickClosesDocTab;

private:
    void KeepAspect();
    QString HostExclusions() const;
};

} // namespace atlasdesk
