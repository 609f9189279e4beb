// "Comparator": for each kind of difference whether the comparator looks for it (and, for
// the kinds that compare text, with or without case), and the matching criteria of each
// compared object type.
#pragma once

#include <array>

#include "atlasdesk/projects/Project.h"
#include "rtl/plugin/forms/Form_Abstract.h"

class QCheckBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace atlasdesk {

class TOptionLevelTree;

class TProjectPropertiesPage_DifferenceLevels : public TDialogFrame {
public:
    TProjectPropertiesPage_DifferenceLevels(QWidget* Owner, TProject& AProject);

    void LoadOptions() override;
    void SaveOptions() override;
    // Every mode "find" and every criterion its default, on the page; the project on OK.
    void SetToDefaults() override;
    void GetPageName(QString& Text) override { Text = QStringLiteral("Differences"); }
    void GetPageCaption(QString& Text) override { Text = QStringLiteral("Comparator"); }
    bool CanSetToDefaults() override { return true; }

    // Whether the kind also offers "Find Differences (Case Sensitive)".
    static bool IsThreeModeKind(int32_t Kind);
    static QStringList ModeTexts(int32_t Kind);

    TOptionLevelTree* Grid_DifferenceLevels;
    QTreeWidget* Grid_MatchingCriteria;
    QCheckBox* CB_IgnorePCBOnlyRules;
    std::array<QTreeWidgetItem*, cDifferenceKindCount> DifferenceRows{};

private:
    void FillRows(const std::array<uint8_t, cDifferenceKindCount>& Levels);
    void SetCriteria(QTreeWidgetItem& Row, int32_t MinPercent, int32_t MinMatch, bool UseName,
                     bool ShowMatch);
    TProject& FProject;
};

// "Ignore Differences" / "Find Differences" (or "Generate Change Orders") images.
QIcon ModeImage(int32_t Value);

} // namespace atlasdesk
