// The first page of an update from libraries and the body of the database update: the
// schematic documents and component groups that take part, and in library mode what is
// updated; "&Advanced..." opens "Library Update Settings" on how differences are resolved.
// The page edits the project's update options in place.
#pragma once

#include <vector>

#include "rtl/plugin/forms/RT_FormWithHelp.h"
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace atlasdesk {

class TLibraryUpdateProjectOptions;
class TProject;
class TSourceDocument;
class TUpdateProjectOptions;

class TSetupLibrarySynchFrame : public QWidget {
public:
    TSetupLibrarySynchFrame(QWidget* Owner, std::vector<TSourceDocument*> Documents, bool LibraryMode,
                            TProject* Project);
    void Load();
    bool Modified = false;
    TUpdateProjectOptions& Options() const { return *FOptions; }

    QTreeWidget* Grid_Sheets;
    QTreeWidget* Grid_Components;
    QCheckBox *Check_FullReplace, *Check_UpdateDesignatorLock, *Check_UpdatePartIDLock, *Check_Graphical,
        *Check_Parameters, *Check_Models, *Check_Selected;
    QComboBox* Combo_PartTypes;
    QPushButton* Button_Settings;

    // The popups' entries.
    void SheetsAll(bool On);
    void ComponentsAll(bool On);

private:
    void LoadSheets();
    void LoadComponents();
    void ApplyEnablingRules();
    void LibraryCheckClick();
    void FilterChanged();
    void SheetItemChanged(QTreeWidgetItem* Item);
    void ComponentItemChanged(QTreeWidgetItem* Item);

    TUpdateProjectOptions* FOptions;
    TLibraryUpdateProjectOptions* FLibraryOptions;
    std::vector<TSourceDocument*> FDocuments;
    TProject* FProject;
    bool FLoading = false;
};

class TLibUpdateSettingsForm : public TServerDialog {
public:
    explicit TLibUpdateSettingsForm(TLibraryUpdateProjectOptions& Options, QWidget* Owner = nullptr);
    // The window's values into the options (the enabled groups only).
    void Apply();

    QTreeWidget* Grid_Parameter;
    QTreeWidget* Grid_Model;
    QComboBox *Combo_AddParameter, *Combo_RemoveParameter;
    QCheckBox *Check_AddModels, *Check_RemoveModels, *Check_UpdateCurrent;

private:
    void ModelItemChanged(QTreeWidgetItem* Item);
    TLibraryUpdateProjectOptions& FOptions;
};

// "Library Update Settings" on the options; true (the options changed) on "&OK".
bool EditLibraryUpdateSettings(TLibraryUpdateProjectOptions& Options);

// Sheets that an update lists: schematic library documents of an integrated library project,
// else schematic documents.
bool IsUpdateSheet(TProject* Project, const TSourceDocument& Document);

} // namespace atlasdesk
