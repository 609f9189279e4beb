#include "atlasdesk/dialogs/Frame_ModificationLevels.h"

#include <QAction>
#include <QCheckBox>
#include <QVBoxLayout>

#include "atlasdesk/dialogs/Frame_DifferenceLevels.h"
#include "atlasdesk/dialogs/OptionLevelTree.h"
#include "atlasdesk/eco/ECOKinds.h"
#include "atlasdesk/printing/TreeListReport.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/controls/widgets/XPTreeList.h"
#include "rtl/idl/ClientServerInterfaces.h"

namespace atlasdesk {

namespace {

struct TModificationGroup {
    const char* Name;
    std::vector<TModificationKind> Kinds;
};

const std::vector<TModificationGroup>& ModificationGroups() {
    static const std::vector<TModificationGroup> groups = {
        {"Components",
         {eModification_RemoveComponentClassMember,
          eModification_RemoveChannelClassMember,
          eModification_RemoveComponent,
          eModification_ChangeComponentFootPrint,
          eModification_ChangeComponentComment,
          eModification_ChangeComponentDesignator,
          eModification_ChangeComponentKind,
          eModification_AnnotateComponent,
          eModification_AddComponent,
          eModification_RemoveComponentClass,
          eModification_RemoveChannelClass,
          eModification_ChangeComponentClassName,
          eModification_ChangeChannelClassName,
          eModification_AddComponentClass,
          eModification_AddChannelClass,
          eModification_AddComponentClassMember,
          eModification_AddChannelClassMember,
          eModification_RemoveRoom,
          eModification_ChangeRoom,
          eModification_AddRoom,
          eModification_FullPartUpdate,
          eModification_UpdatePartSymbol,
          eModification_UpdateImplementationValues,
          eModification_AddImplementation,
          eModification_RemoveImplementation,
          eModification_UpdateCurrentImplementation,
          eModification_ChangePinName,
          eModification_ChangePinElectrical,
          eModification_SwapPin,
          eModification_ChangePinSwapId_Pin,
          eModification_ChangeComponentLibRef,
          eModification_ChangePin,
          eModification_ChangePhysicalFootPrint,
          eModification_ChangeSubPartID,
          eModification_ChangeLibraryReference,
          eModification_AnnotatePhysicalComponent,
          eModification_FullDeviceSheetUpdate,
          eModification_ChangeComponentDescription,
          eModification_ChangeComponentLibrary}},
        {"Nets",
         {eModification_RemoveNode, eModification_RemoveNetClassMember, eModification_RemoveNet,
          eModification_ChangeNetName, eModification_AddNet, eModification_AddNode,
          eModification_RemoveNetClass, eModification_RemoveDifferentialPair,
          eModification_ChangeNetClassName, eModification_ChangeDifferentialPairPositiveNetName,
          eModification_ChangeDifferentialPairNegativeNetName, eModification_AddNetClass,
          eModification_AddDifferentialPair, eModification_AddNetClassMember,
          eModification_ChangePortElectrical, eModification_AddPort, eModification_RemovePort,
          eModification_ChangePortName}},
        {"Parameters",
         {eModification_RemoveRule, eModification_AddParameter, eModification_RemoveParameter,
          eModification_ChangeParameterName, eModification_ChangeParameterValue,
          eModification_ChangeParameterType, eModification_AddRule, eModification_ChangeRule,
          eModification_AddConstraintGroup, eModification_RemoveConstraintGroup}},
    };
    return groups;
}

bool FeaturesInDevelopment() {
    const InterfacePtr<IClient> client = Client();
    return client && client->GetState_AccessFeaturesInDevelopment();
}

} // namespace

TProjectPropertiesPage_ModificationLevels::TProjectPropertiesPage_ModificationLevels(QWidget* Owner,
                                                                                     TProject& AProject)
    : TDialogFrame(Owner)
    , FProject(AProject) {
    setObjectName(QStringLiteral("ProjectPropertiesPage_ModificationLevels"));
    Grid_ModificationLevels = new TOptionLevelTree(
        this, QStringLiteral("Description"), QStringLiteral("Mode"),
        [](const QTreeWidgetItem&) {
            return QStringList{QStringLiteral("Ignore Differences"),
                               QStringLiteral("Generate Change Orders")};
        },
        ModeImage);
    Grid_ModificationLevels->setObjectName(QStringLiteral("Grid_ModificationLevels"));
    auto* defaults = new QAction(QStringLiteral("Default"), Grid_ModificationLevels);
    defaults->setObjectName(QStringLiteral("Default"));
    connect(defaults, &QAction::triggered, this, [this] { SetToDefaults(); });
    Grid_ModificationLevels->addAction(defaults);
    auto* report = new QAction(QStringLiteral("Report..."), Grid_ModificationLevels);
    report->setObjectName(QStringLiteral("Report"));
    connect(report, &QAction::triggered, this, [this] { ReportClick(); });
    Grid_ModificationLevels->addAction(report);
    Check_PushECOToAnnotationFile =
        new QCheckBox(QStringLiteral("Push Component Designator Changes to Annotation File (if any)"), this);
    Check_PushECOToAnnotationFile->setObjectName(QStringLiteral("Check_PushECOToAnnotationFile"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Grid_ModificationLevels, 1);
    layout->addWidget(Check_PushECOToAnnotationFile);
}

void TProjectPropertiesPage_ModificationLevels::FillRows(
    const std::array<uint8_t, cModificationKindCount>& Levels) {
    ModificationRows.fill(nullptr);
    Grid_ModificationLevels->setUpdatesEnabled(false);
    Grid_ModificationLevels->clear();
    const bool inDevelopment = FeaturesInDevelopment();
    for (const TModificationGroup& group : ModificationGroups()) {
        QTreeWidgetItem* groupRow = Grid_ModificationLevels->AddGroup(
            QStringLiteral("Modifications Associated with ") + QLatin1String(group.Name));
        for (const TModificationKind kind : group.Kinds) {
            if (kind == eModification_FullDeviceSheetUpdate && !inDevelopment) continue;
            ModificationRows[size_t(kind)] = Grid_ModificationLevels->AddKind(
                groupRow, ModificationKindCaption(kind), kind, Levels[size_t(kind)]);
        }
        groupRow->setExpanded(true);
    }
    Grid_ModificationLevels->setUpdatesEnabled(true);
}

void TProjectPropertiesPage_ModificationLevels::LoadOptions() {
    FillRows(FProject.ModificationLevels);
    Check_PushECOToAnnotationFile->setChecked(FProject.PushECOToAnnotationFile);
}

void TProjectPropertiesPage_ModificationLevels::SaveOptions() {
    for (int32_t kind = 0; kind < cModificationKindCount; ++kind)
        if (const QTreeWidgetItem* row = ModificationRows[size_t(kind)])
            FProject.ModificationLevels[size_t(kind)] = uint8_t(TOptionLevelTree::Value(*row));
    FProject.PushECOToAnnotationFile = Check_PushECOToAnnotationFile->isChecked();
}

void TProjectPropertiesPage_ModificationLevels::FillReportGrid(TXPTreeList& Grid) const {
    const QTreeWidgetItem* header = Grid_ModificationLevels->headerItem();
    for (int column = 0; column < 2; ++column)
        Grid.CreateColumn(QStringLiteral("Column%1").arg(column), header->text(column))
            ->SetWidth(Grid_ModificationLevels->columnWidth(column));
    for (int g = 0; g < Grid_ModificationLevels->topLevelItemCount(); ++g) {
        const QTreeWidgetItem* group = Grid_ModificationLevels->topLevelItem(g);
        TdxTreeListNode* node = Grid.AddNode(nullptr, {group->text(0), QString()});
        for (int k = 0; k < group->childCount(); ++k)
            Grid.AddNode(node, {group->child(k)->text(0), group->child(k)->text(1)});
    }
}

void TProjectPropertiesPage_ModificationLevels::ReportClick() {
    TXPTreeList grid;
    FillReportGrid(grid);
    RunTreeListReport(grid, FProject.GetFullPath(), QString(), QStringLiteral("Modification Levels"));
}

void TProjectPropertiesPage_ModificationLevels::SetToDefaults() {
    std::array<uint8_t, cModificationKindCount> defaults{};
    defaults.fill(1);
    FillRows(defaults);
}

} // namespace atlasdesk
