/*
 * Edits how the project compares documents: a tree with a mode for each kind of difference, a grid
 * of matching criteria for each object type, and a check box for rules. LoadOptions copies the
 * project's values into the widgets and SaveOptions copies them back; edits and SetToDefaults in
 * between change the widgets only. DifferenceRows links each kind to its tree row, while each
 * criteria row carries the index of its option set, so saving does not depend on displayed names.
 */
#include "atlasdesk/dialogs/Frame_DifferenceLevels.h"

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

#include "atlasdesk/comparator/Differences.h"
#include "atlasdesk/dialogs/OptionLevelTree.h"
#include "atlasdesk/model/ModelObjects.h"

namespace atlasdesk {

namespace {

// The first role holds the index of the option set, on the type column; the second holds the
// chosen entry, on the two choice columns.
constexpr int cCriteriaOption = Qt::UserRole;
constexpr int cCriteriaChoice = Qt::UserRole + 1;
// The order must match the header labels of the criteria grid.
enum : int { cColType, cColMinPercent, cColMinMatch, cColUseName, cColShowMatch };

// Entry 0 means off and entry 1 on, which SetCriteria and SaveOptions rely on. Other columns have
// no choices and give an empty list.
QStringList CriteriaTexts(int Column) {
    if (Column == cColUseName) return {QStringLiteral("Never"), QStringLiteral("After member matching")};
    if (Column == cColShowMatch) return {QStringLiteral("Never"), QStringLiteral("For unmatched objects")};
    return {};
}

// Number and text are set together, because SaveOptions reads the number while the user sees the
// text. A value outside the list leaves the cell's text empty.
void SetChoice(QTreeWidgetItem& Row, int Column, int Value) {
    Row.setData(Column, cCriteriaChoice, Value);
    const QStringList texts = CriteriaTexts(Column);
    Row.setText(Column, texts.value(Value));
}

// Spaces around the number are accepted, so " 80 " gives 80, while "80%" or an empty cell gives
// Fallback. The range is not checked.
int32_t CellInteger(const QTreeWidgetItem& Row, int Column, int32_t Fallback) {
    bool ok = false;
    const int32_t value = Row.text(Column).trimmed().toInt(&ok);
    return ok ? value : Fallback;
}

} // namespace

// Grey stands for 0 and green for the other values, so the case-sensitive and case-insensitive
// modes are told apart by their text, not by the image.
QIcon ModeImage(int32_t Value) {
    return LevelImage(Value == 0 ? QColor(160, 160, 160) : QColor(0, 160, 0));
}

// Changes to these component texts can be compared with or without regard to case, so their kinds
// offer three modes; other kinds offer two.
bool TProjectPropertiesPage_DifferenceLevels::IsThreeModeKind(int32_t Kind) {
    switch (DifferenceKindInfo(Kind).Modification) {
    case eModification_ChangeComponentFootPrint:
    case eModification_ChangeComponentComment:
    case eModification_ChangeComponentDesignator:
    case eModification_ChangeComponentDescription:
    case eModification_ChangeComponentLibrary:
        return Kind > 0;
    default:
        return false;
    }
}

QStringList TProjectPropertiesPage_DifferenceLevels::ModeTexts(int32_t Kind) {
    if (IsThreeModeKind(Kind))
        return {QStringLiteral("Ignore Differences"), QStringLiteral("Find Differences (Case Insensitive)"),
                QStringLiteral("Find Differences (Case Sensitive)")};
    return {QStringLiteral("Ignore Differences"), QStringLiteral("Find Differences")};
}

TProjectPropertiesPage_DifferenceLevels::TProjectPropertiesPage_DifferenceLevels(QWidget* Owner,
                                                                                 TProject& AProject)
    : TDialogFrame(Owner)
    , FProject(AProject) {
    setObjectName(QStringLiteral("ProjectPropertiesPage_DifferenceLevels"));
    Grid_DifferenceLevels = new TOptionLevelTree(
        this, QStringLiteral("Description"), QStringLiteral("Mode"),
        [](const QTreeWidgetItem& Row) { return ModeTexts(TOptionLevelTree::Kind(Row)); }, ModeImage);
    Grid_DifferenceLevels->setObjectName(QStringLiteral("Grid_DifferenceLevels"));
    auto* defaults = new QAction(QStringLiteral("Default"), Grid_DifferenceLevels);
    defaults->setObjectName(QStringLiteral("Default"));
    connect(defaults, &QAction::triggered, this, [this] { SetToDefaults(); });
    Grid_DifferenceLevels->addAction(defaults);

    Grid_MatchingCriteria = new QTreeWidget(this);
    Grid_MatchingCriteria->setObjectName(QStringLiteral("Grid_MatchingCriteria"));
    Grid_MatchingCriteria->setRootIsDecorated(false);
    Grid_MatchingCriteria->setHeaderLabels(
        {QStringLiteral("Object Type"), QStringLiteral("Min Match %"), QStringLiteral("Min Matched Members"),
         QStringLiteral("Use Name Matching"), QStringLiteral("Show Manual Matching Dialog")});
    Grid_MatchingCriteria->setColumnWidth(0, 140);
    Grid_MatchingCriteria->setEditTriggers(QAbstractItemView::DoubleClicked |
                                           QAbstractItemView::EditKeyPressed);
    // The two choice columns get a delegate with three callbacks: the texts to offer, the current
    // entry, and the storing of a new one. The number columns keep the ordinary text editor, so
    // they may end up holding text that is no number.
    for (const int column : {cColUseName, cColShowMatch})
        Grid_MatchingCriteria->setItemDelegateForColumn(
            column,
            new TChoiceDelegate(
                *Grid_MatchingCriteria, [](QTreeWidgetItem&, int Column) { return CriteriaTexts(Column); },
                [](QTreeWidgetItem& Row, int Column) { return Row.data(Column, cCriteriaChoice).toInt(); },
                [](QTreeWidgetItem& Row, int Column, int Chosen) { SetChoice(Row, Column, Chosen); }));
    CB_IgnorePCBOnlyRules = new QCheckBox(QStringLiteral("Ignore Rules Defined in PCB Only"), this);
    CB_IgnorePCBOnlyRules->setObjectName(QStringLiteral("CB_IgnorePCBOnlyRules"));
    // This state stands if the project has no option set for rules, since LoadOptions then leaves
    // the box alone.
    CB_IgnorePCBOnlyRules->setChecked(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Grid_DifferenceLevels, 3);
    layout->addWidget(new QLabel(QStringLiteral("Object Matching Criteria"), this));
    layout->addWidget(Grid_MatchingCriteria, 1);
    layout->addWidget(CB_IgnorePCBOnlyRules);
}

void TProjectPropertiesPage_DifferenceLevels::FillRows(
    const std::array<uint8_t, cDifferenceKindCount>& Levels) {
    // Clearing the tree deletes its items, so the old row pointers are dropped along with them.
    DifferenceRows.fill(nullptr);
    Grid_DifferenceLevels->setUpdatesEnabled(false);
    Grid_DifferenceLevels->clear();
    static const char* const groups[] = {"Components", "Nets", "Parameters", "Physical"};
    // The group number doubles as the index into the names. A kind whose group is not 0 to 3 gets
    // no row, and its entry in DifferenceRows stays null.
    for (uint8_t group = 0; group < 4; ++group) {
        QTreeWidgetItem* groupRow = Grid_DifferenceLevels->AddGroup(
            QStringLiteral("Differences Associated with ") + QLatin1String(groups[group]));
        // Kind 0 is left out and so never has a row.
        for (int32_t kind = 1; kind < cDifferenceKindCount; ++kind)
            if (DifferenceKindInfo(kind).Group == group)
                DifferenceRows[size_t(kind)] =
                    Grid_DifferenceLevels->AddKind(groupRow, KindTitleOf(kind), kind, Levels[size_t(kind)]);
        groupRow->setExpanded(true);
    }
    Grid_DifferenceLevels->setUpdatesEnabled(true);
}

void TProjectPropertiesPage_DifferenceLevels::SetCriteria(QTreeWidgetItem& Row, int32_t MinPercent,
                                                          int32_t MinMatch, bool UseName, bool ShowMatch) {
    Row.setText(cColMinPercent, QString::number(MinPercent));
    Row.setText(cColMinMatch, QString::number(MinMatch));
    SetChoice(Row, cColUseName, UseName ? 1 : 0);
    SetChoice(Row, cColShowMatch, ShowMatch ? 1 : 0);
}

void TProjectPropertiesPage_DifferenceLevels::LoadOptions() {
    FillRows(FProject.DifferenceLevels);
    Grid_MatchingCriteria->clear();
    for (size_t i = 0; i < FProject.ComparisonOptionSets.size(); ++i) {
        const TComparisonOptionSet& option = FProject.ComparisonOptionSets[i];
        // The option set for rules is shown by the check box instead of a row. The box says
        // "ignore", the field "include", hence the negation here and in SaveOptions.
        if (option.Kind == eIdRule) {
            CB_IgnorePCBOnlyRules->setChecked(!option.InclAllRules);
            continue;
        }
        auto* row = new QTreeWidgetItem(Grid_MatchingCriteria, {GetObjectKindName(option.Kind)});
        // Tree items are not editable by default, and the edit triggers have no effect without
        // this flag.
        row->setFlags(row->flags() | Qt::ItemIsEditable);
        // The row number would not do as the index, because the rules set is skipped: if it is the
        // second of three sets, rows 0 and 1 carry the indexes 0 and 2.
        row->setData(cColType, cCriteriaOption, qulonglong(i));
        SetCriteria(*row, option.MinPercent, option.MinMatch, option.UseName, option.ShowMatch);
    }
}

void TProjectPropertiesPage_DifferenceLevels::SaveOptions() {
    for (int32_t kind = 0; kind < cDifferenceKindCount; ++kind)
        if (const QTreeWidgetItem* row = DifferenceRows[size_t(kind)])
            FProject.DifferenceLevels[size_t(kind)] = uint8_t(TOptionLevelTree::Value(*row));
    for (int i = 0; i < Grid_MatchingCriteria->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = Grid_MatchingCriteria->topLevelItem(i);
        const size_t index = size_t(row->data(cColType, cCriteriaOption).toULongLong());
        // Guards against an option set list that has become shorter since the rows were filled.
        if (index >= FProject.ComparisonOptionSets.size()) continue;
        TComparisonOptionSet& option = FProject.ComparisonOptionSets[index];
        // A cell that is no number keeps the option's value.
        option.MinPercent = CellInteger(*row, cColMinPercent, option.MinPercent);
        option.MinMatch = CellInteger(*row, cColMinMatch, option.MinMatch);
        option.UseName = row->data(cColUseName, cCriteriaChoice).toInt() == 1;
        option.ShowMatch = row->data(cColShowMatch, cCriteriaChoice).toInt() == 1;
    }
    if (TComparisonOptionSet* rules = FProject.FindComparisonOption(eIdRule))
        rules->InclAllRules = !CB_IgnorePCBOnlyRules->isChecked();
}

void TProjectPropertiesPage_DifferenceLevels::SetToDefaults() {
    std::array<uint8_t, cDifferenceKindCount> defaults{};
    // Mode 1 finds differences; for kinds with three modes it is the case-insensitive one.
    defaults.fill(1);
    FillRows(defaults);
    // The criteria rows are kept and only refilled, because they hold the indexes SaveOptions
    // needs. Each gets 75 percent, 3 members and both choices switched on.
    for (int i = 0; i < Grid_MatchingCriteria->topLevelItemCount(); ++i)
        SetCriteria(*Grid_MatchingCriteria->topLevelItem(i), 75, 3, true, true);
}

} // namespace atlasdesk
