// "ECO Generation": for each kind of modification whether change orders are generated for
// it, and whether designator changes also go to the annotation file.
#pragma once

#include <array>

#include "atlasdesk/projects/Project.h"
#include "rtl/plugin/forms/Form_Abstract.h"

class QCheckBox;
class QTreeWidgetItem;
class TXPTreeList;

namespace atlasdesk {

class TOptionLevelTree;

class TProjectPropertiesPage_ModificationLevels : public TDialogFrame {
public:
    TProjectPropertiesPage_ModificationLevels(QWidget* Owner, TProject& AProject);

    void LoadOptions() override;
    void SaveOptions() override;
    // Every row generates change orders, on the page; the project on OK.
    void SetToDefaults() override;
    void GetPageName(QString& Text) override { Text = QStringLiteral("Modifications"); }
    void GetPageCaption(QString& Text) override { Text = QStringLiteral("ECO Generation"); }
    bool CanSetToDefaults() override { return true; }

    // "Report...": the rows, as shown, through the report generator.
    void ReportClick();
    // The rows as the report reads them: the two columns, group rows above their kinds.
    void FillReportGrid(TXPTreeList& Grid) const;

    TOptionLevelTree* Grid_ModificationLevels;
    QCheckBox* Check_PushECOToAnnotationFile;
    std::array<QTreeWidgetItem*, cModificationKindCount> ModificationRows{};

private:
    void FillRows(const std::array<uint8_t, cModificationKindCount>& Levels);
    TProject& FProject;
};

} // namespace atlasdesk
