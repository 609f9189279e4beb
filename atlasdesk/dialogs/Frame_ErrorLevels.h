// "Error Reporting": the report level of each violation kind of a project, by group. The
// page edits its rows; the project takes them when the dialog is confirmed.
#pragma once

#include <array>

#include "atlasdesk/projects/Project.h"
#include "rtl/plugin/forms/Form_Abstract.h"

class QTreeWidgetItem;

namespace atlasdesk {

class TOptionLevelTree;

class TProjectPropertiesPage_ErrorLevels : public TDialogFrame {
public:
    TProjectPropertiesPage_ErrorLevels(QWidget* Owner, TProject& AProject);

    void LoadOptions() override;
    void SaveOptions() override;
    // The rows take the levels a new project of this kind starts with; the project is
    // changed only when the dialog is confirmed.
    void SetToDefaults() override;
    void GetPageName(QString& Text) override { Text = QStringLiteral("Violations"); }
    void GetPageCaption(QString& Text) override { Text = QStringLiteral("Error Reporting"); }
    bool CanSetToDefaults() override { return true; }

    // The context menu's commands.
    void SetAllLevels(TErrorLevel Level) { SetLevels(Level, false); }
    void SetSelectedLevels(TErrorLevel Level) { SetLevels(Level, true); }

    TOptionLevelTree* Grid_ErrorLevels;
    std::array<QTreeWidgetItem*, cErrorKindCount> LevelRows{};

private:
    void FillRows(const TErrorLevels& Levels);
    void SetLevels(TErrorLevel Level, bool SelectedOnly);
    TProject& FProject;
};

// The level images of the report levels 0 to 3.
QIcon ErrorLevelImage(int32_t Level);
// "No Report", "Warning", "Error", "Fatal Error".
QStringList ErrorLevelTexts();

} // namespace atlasdesk
