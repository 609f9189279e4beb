#include "atlasdesk/dialogs/Frame_ErrorLevels.h"

#include <QAction>
#include <QVBoxLayout>

#include "atlasdesk/dialogs/OptionLevelTree.h"
#include "atlasdesk/model/ErrorLevels.h"
#include "rtl/workspace/RT_Workspace.h"

namespace atlasdesk {

QIcon ErrorLevelImage(int32_t Level) {
    static const QColor colors[] = {QColor(0, 160, 0), QColor(240, 200, 0), QColor(240, 120, 0),
                                    QColor(220, 0, 0)};
    return Level >= 0 && Level < 4 ? LevelImage(colors[Level]) : QIcon();
}

QStringList ErrorLevelTexts() {
    QStringList texts;
    for (int32_t level = 0; level < 4; ++level)
        texts << ErrorLevelName(level);
    return texts;
}

TProjectPropertiesPage_ErrorLevels::TProjectPropertiesPage_ErrorLevels(QWidget* Owner, TProject& AProject)
    : TDialogFrame(Owner)
    , FProject(AProject) {
    setObjectName(QStringLiteral("ProjectPropertiesPage_ErrorLevels"));
    Grid_ErrorLevels = new TOptionLevelTree(
        this, QStringLiteral("Violation Type Description"), QStringLiteral("Report Mode"),
        [](const QTreeWidgetItem&) { return ErrorLevelTexts(); }, ErrorLevelImage);
    Grid_ErrorLevels->setObjectName(QStringLiteral("Grid_ErrorLevels"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Grid_ErrorLevels);
    const auto add = [this](const char* Caption, const char* Name, std::function<void()> Run) {
        auto* action = new QAction(QLatin1String(Caption), Grid_ErrorLevels);
        action->setObjectName(QLatin1String(Name));
        connect(action, &QAction::triggered, this, std::move(Run));
        Grid_ErrorLevels->addAction(action);
    };
    static const char* const all[] = {"All Off", "All Warning", "All Error", "All Fatal"};
    static const char* const selected[] = {"Selected Off", "Selected To Warning", "Selected To Error",
                                           "Selected To Fatal"};
    for (int level = 0; level < 4; ++level)
        add(all[level], all[level], [this, level] { SetAllLevels(TErrorLevel(level)); });
    for (int level = 0; level < 4; ++level)
        add(selected[level], selected[level], [this, level] { SetSelectedLevels(TErrorLevel(level)); });
    add("Default", "Default", [this] { SetToDefaults(); });
}

void TProjectPropertiesPage_ErrorLevels::LoadOptions() {
    FillRows(FProject.ErrorLevels);
}

void TProjectPropertiesPage_ErrorLevels::FillRows(const TErrorLevels& Levels) {
    LevelRows.fill(nullptr);
    Grid_ErrorLevels->setUpdatesEnabled(false);
    Grid_ErrorLevels->clear();
    const bool library = FProject.ObjectId == eIdProjectLibrary;
    for (int32_t group = eErrorGroupDocument; group <= eErrorGroupHighLevelCodeSymbols; ++group) {
        if (library && !IsIntegratedLibraryErrorGroup(group)) continue;
        QTreeWidgetItem* groupRow =
            Grid_ErrorLevels->AddGroup(QStringLiteral("Violations Associated with ") + ErrorGroupName(group));
        for (int32_t kind = 0; kind < cErrorKindCount; ++kind) {
            if (kind == eError_NoError || GetViolationTypeGroup(TErrorKind(kind)) != group) continue;
            LevelRows[size_t(kind)] = Grid_ErrorLevels->AddKind(
                groupRow, GetViolationTypeDescription(TErrorKind(kind)), kind, Levels[size_t(kind)]);
        }
        groupRow->setExpanded(true);
    }
    Grid_ErrorLevels->setUpdatesEnabled(true);
}

void TProjectPropertiesPage_ErrorLevels::SaveOptions() {
    for (int32_t kind = 0; kind < cErrorKindCount; ++kind)
        if (const QTreeWidgetItem* row = LevelRows[size_t(kind)])
            FProject.ErrorLevels[size_t(kind)] = TErrorLevel(TOptionLevelTree::Value(*row));
}

void TProjectPropertiesPage_ErrorLevels::SetToDefaults() {
    // The levels a project of this kind is reset to, learnt on a project of its own.
    const std::unique_ptr<TProject> fresh = CreateProjectOfKind(FProject.ObjectId);
    fresh->ResetErrorLevels();
    FillRows(fresh->ErrorLevels);
}

void TProjectPropertiesPage_ErrorLevels::SetLevels(TErrorLevel Level, bool SelectedOnly) {
    Grid_ErrorLevels->SetAll(Level, SelectedOnly);
}

} // namespace atlasdesk
