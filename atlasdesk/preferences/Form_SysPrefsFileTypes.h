// The "FileTypes" preference page: which of the program's file types the desktop opens
// with it. The desktop's own associations are the page's only state (TDesktopAssociations);
// applying changes only the types whose state the user changed.
#pragma once

#include <vector>

#include "rtl/plugin/forms/RT_OptionsForms.h"

class QTreeWidget;
class QTreeWidgetItem;
class TXPButton;
class TDesktopAssociations;

namespace atlasdesk {

class TSysPrefsForm_FileTypes : public TOptionsForm {
public:
    explicit TSysPrefsForm_FileTypes(QWidget* Owner = nullptr);
    ~TSysPrefsForm_FileTypes() override;

    void DoSetStateControls() override;
    void GetStateControls() override;
    void SetDefaultState() override;
    bool GetModified() override;
    void ClearControlsModified() override;

    // The row of the table's record, and its state.
    QTreeWidgetItem* RowOf(size_t Record) const { return FRows.at(Record); }
    bool RowOn(const QTreeWidgetItem* Row) const;
    void SetRowOn(QTreeWidgetItem* Row, bool On);
    // The extension rows of a group row, or of the group of an extension row.
    std::vector<QTreeWidgetItem*> GroupRows(QTreeWidgetItem* Row) const;
    void AllOn() { SetAll(true); }
    void AllOff() { SetAll(false); }
    void GroupOn();
    void GroupOff();
    void SelectedOn();
    void SelectedOff();

    // The program the desktop starts with a file; the running one unless a test sets it.
    QString ProgramPath;
    TDesktopAssociations Associations() const;

    QTreeWidget* TreeList_Extensions;
    TXPButton* Button_AllOn;
    TXPButton* Button_AllOff;
    TXPButton* Button_GroupOn;
    TXPButton* Button_GroupOff;
    TXPButton* Button_SelectedOn;
    TXPButton* Button_SelectedOff;

private:
    void SetAll(bool On);
    void SetGroup(bool On);
    void SetSelected(bool On);

    std::vector<QTreeWidgetItem*> FRows; // by record
    std::vector<bool> FRemembered;       // by record: the state last shown or applied
};

} // namespace atlasdesk
