// The "VarnoxUpdate", "DesignInsight" and "ReleaseManagement" preference pages: where
// program updates come from and how often they are looked for (host preferences), the
// document, project and connectivity previews (host preferences), and where releases are
// made (workspace preferences).
#pragma once

#include "rtl/plugin/forms/RT_OptionsForms.h"

class QGroupBox;
class QPainter;
class QRect;
class QTreeWidget;
class QTreeWidgetItem;
class TXPButton;
class TXPCheckBox;
class TXPComboBox;
class TXPDirectoryEdit;
class TXPLabel;
class TXPRadioButton;
class TXPTrackBar;

namespace atlasdesk {

class TSysPrefsForm_VarnoxUpdate : public TOptionsForm {
public:
    explicit TSysPrefsForm_VarnoxUpdate(QWidget* Owner = nullptr);
    void DoSetStateControls() override;
    void GetStateControls() override;
    void SetDefaultState() override;
    int32_t GetNotificationCode() override { return 13; } // cWebUpdatePreferencesChanged
    void ShowFrequency(int32_t Frequency);
    // The selected item's number; 2 when none is selected.
    int32_t FrequencyFromControls() const;
    void UpdateEnabledStates();

    TXPRadioButton* rbURL;
    TXPRadioButton* rbNetworkPath;
    TXPDirectoryEdit* deNetworkPath;
    TXPDirectoryEdit* txtPathToDownloadUpdates;
    TXPButton* btnExplore;
    TXPComboBox* cbFrequency;
    TXPLabel* XPURLLabel1;
};

// A check box drawn disabled into Rect, checked or not, in the style's own look: a cell whose
// value is kept but cannot be changed.
void DrawDisabledCheckBox(QPainter& Canvas, const QRect& Rect, bool Checked, const QWidget* Widget);

class TSysPrefsForm_DesignInsight : public TOptionsForm {
public:
    enum TRow { eDocumentTree, eDocumentPreview, eObjectHints };
    enum TColumn { eMouseHover = 1, eAltDoubleClick = 2 };

    explicit TSysPrefsForm_DesignInsight(QWidget* Owner = nullptr);
    void DoSetStateControls() override;
    void GetStateControls() override;
    void SetDefaultState() override;
    bool GetModified() override;
    int32_t GetNotificationCode() override { return -1; }

    bool Cell(TRow Row, TColumn Column) const;
    // As the program sets it; a user's click goes through ToggleCell.
    void SetCell(TRow Row, TColumn Column, bool On);
    // The user's click on a cell: refused where the cell cannot be edited.
    bool ToggleCell(TRow Row, TColumn Column);
    bool CellEditable(TRow Row, TColumn Column) const;
    void ApplyRules();

    TXPCheckBox* Check_EnableDocumentInsight;
    TXPCheckBox* Check_EnableProjectInsight;
    TXPCheckBox* Check_EnableConnectivityInsight;
    QGroupBox* Group_ConnectivityOptions;
    TXPLabel* Label_HoverDelay;
    TXPTrackBar* Track_ConnectivityInsightHoverDelay;
    // The track's ends, "0s" and "4s".
    TXPLabel* Label_HoverDelayMin;
    TXPLabel* Label_HoverDelayMax;
    QTreeWidget* Grid_Insight;

private:
    QTreeWidgetItem* RowItem(TRow Row) const;
};

class TSysPrefsForm_ReleaseManagement : public TOptionsForm {
public:
    explicit TSysPrefsForm_ReleaseManagement(QWidget* Owner = nullptr);
    void DoSetStateControls() override;
    void GetStateControls() override;
    void SetDefaultState() override;
    int32_t GetNotificationCode() override { return 16; } // cReleaseManagementChanged
    void UpdateEnabledStates();

    TXPCheckBox* Check_MarkAllFilesReadOnly;
    TXPRadioButton* RadioButton_ProjectFolder;
    TXPRadioButton* RadioButton_GlobalRepository;
    TXPDirectoryEdit* Edit_GlobalRepository;
};

} // namespace atlasdesk
