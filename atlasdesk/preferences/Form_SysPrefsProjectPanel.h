// The "ProjectPanel" preference page: one frame that edits the Projects panel's
// preferences by category (what it shows, how it sorts, groups and expands, and what a
// single click does).
#pragma once

#include <vector>

#include <QWidget>

#include "rtl/plugin/forms/RT_OptionsForms.h"

class TXPCheckBox;
class TXPGroupBox;
class TXPListBox;
class TXPRadioButton;

namespace atlasdesk {

namespace prefs {

// The page's frame, by category; the Projects panel's own drop-down frame of the same name
// is the panel's (atlasdesk/panels), hence the namespace.
class TProjectPanelOptionsFrame : public QWidget {
public:
    explicit TProjectPanelOptionsFrame(QWidget* Parent = nullptr);

    // Shows the panel of the selected category, titled with it.
    void ShowCategory();
    void ShowPreferences();
    void ApplyPreferences();
    void SetDefaults();

    TXPListBox* lbCategories;
    TXPGroupBox* gpSettings;
    TXPCheckBox* Check_PathInformation;
    TXPCheckBox* Check_ShowGrid;
    TXPCheckBox* Check_ShowStatus;
    TXPCheckBox* Check_ShowVCSStatus;
    TXPCheckBox* Check_ShowPosition;
    TXPCheckBox* Check_ProjectStructure;
    TXPCheckBox* Check_DocumentStructure;
    TXPCheckBox* Check_ShowDocuments;
    TXPCheckBox* Check_ShowSheetSymbols;
    TXPCheckBox* Check_ShowKorvoComponents;
    TXPRadioButton* Radio_SortProject;
    TXPRadioButton* Radio_SortAlphabetically;
    TXPRadioButton* Radio_SortStatus;
    TXPRadioButton* Radio_SortVCS;
    TXPCheckBox* Check_Ascending;
    TXPRadioButton* Radio_NoGrouping;
    TXPRadioButton* Radio_GroupByClass;
    TXPRadioButton* Radio_GroupByType;
    TXPRadioButton* Radio_Contracted;
    TXPRadioButton* Radio_ExpandedOneLevel;
    TXPRadioButton* Radio_SourceExpanded;
    TXPRadioButton* Radio_Expanded;
    TXPRadioButton* Radio_SingleClickOpen;
    TXPRadioButton* Radio_SingleClickActivate;
    TXPRadioButton* Radio_SingleClickNothing;

private:
    std::vector<QWidget*> FPanels; // by category, in list order
};

} // namespace prefs

class TSysPrefsForm_ProjectPanel : public TOptionsForm {
public:
    explicit TSysPrefsForm_ProjectPanel(QWidget* Owner = nullptr);

    void DoSetStateControls() override;
    void GetStateControls() override;
    void SetDefaultState() override;
    int32_t GetNotificationCode() override { return 1; } // cSystemPreferencesChanged

    prefs::TProjectPanelOptionsFrame* ProjectPanelOptionsFrame1;
};

} // namespace atlasdesk
