// The "Configuration Manager" of an FPGA project: one row per constraint file, one check
// column per configuration (a check: the configuration lists the file). Configurations are
// added, renamed, deleted and checked in the dialog and reach the project only with OK;
// constraint files added or removed change the project at once.
#pragma once

#include <vector>

#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace atlasdesk {

class TConfiguration;
class TProject;
class TSourceDocument;

class TConstraintsForm : public TServerDialog {
public:
    explicit TConstraintsForm(TProject& Project, QWidget* Owner = nullptr);
    ~TConstraintsForm() override;

    QTreeWidget* MainGrid() const { return FMainGrid; }
    // The configuration columns, left to right: the configuration each stands for (nil
    // for one added in the dialog) and its caption.
    struct TColumn {
        TConfiguration* Configuration;
        QString Caption;
    };
    std::vector<TColumn> Columns() const;
    bool Modified = false;

    // The edits of the buttons, without their questions (the buttons ask them).
    void AddConfiguration(const QString& Name);
    void RenameConfiguration(int Column, const QString& Name);
    void DeleteConfiguration(int Column);
    // Whether the column's configuration lists the row's file; toggling it is an edit.
    bool IsChecked(int Row, int Column) const;
    void SetChecked(int Row, int Column, bool Checked);
    int RowOf(const QString& FileName) const;
    void AddConstraintFiles(const QStringList& Paths);
    void RemoveConstraintFiles(const std::vector<TSourceDocument*>& Documents);

    // OK: the columns become the project's configurations.
    void ApplyChanges();

    void Button_AddConfigurationClick();
    void Button_DeleteClick();
    void Button_EditClick();
    void Button_CancelClick();
    void Button_AddConstraintFileClick();
    void Button_RemoveConstraintFileClick();

private:
    void Fill();
    void AddRow(TSourceDocument* Document);
    void AddColumn(TConfiguration* Configuration, const QString& Caption);
    void UpdateButtons();
    int FocusedConfigurationColumn() const;
    // Whether another column than Column has that name (said when it has).
    bool NameTaken(const QString& Name, int Column) const;
    TSourceDocument* DocumentOfRow(QTreeWidgetItem* Row) const;

    TProject& FProject;
    QTreeWidget* FMainGrid;
    QPushButton* FDelete;
    QPushButton* FEdit;
    QPushButton* FRemoveFile;
    // Per grid column after the first: its configuration (nil: added here).
    std::vector<TConfiguration*> FColumnConfigurations;
};

// The dialog for the project; true when it closed with OK and the changes were applied.
bool ShowConfigurationManager(TProject* Project);

// The text the Ulko saver module gets for a project file and the file it writes.
QString UlkoSaverParameters(const QString& ProjectFileName, const QString& FileName);
// The saver module of the program's System/ folder, never one found in the current folder
// or along the search path; empty when it is not installed.
QString UlkoSaverModulePath();
// Saves the project in the Ulko format through the saver module's "Fenda16Saver": true
// only when the module is installed, loads and has that export (then it has been called).
bool SaveProjectInUlkoFormat(const QString& ProjectFileName, const QString& FileName);
// The same through the module at that path.
bool RunUlkoSaver(const QString& ModulePath, const QString& Parameters);

// A one-line question for a name ("New Configuration", "Rename Configuration"); true with
// the answer in Name when accepted.
bool AskConfigurationName(const QString& Caption, const QString& Prompt, QString& Name);

} // namespace atlasdesk
