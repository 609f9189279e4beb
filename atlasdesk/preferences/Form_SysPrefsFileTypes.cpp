/*
 * Lists the program's file types in a tree, grouped and with a check box each, and brings the
 * desktop's associations in line with the boxes. FRows and FRemembered are indexed by the position
 * of a record in FileAssociationTable, not by the order on screen, so each loop can walk the table
 * and the rows together. DoSetStateControls reads the desktop into the boxes, the buttons change
 * boxes only, and GetStateControls applies the differences. FRemembered holds the state that
 * GetModified compares against.
 */
#include "atlasdesk/preferences/Form_SysPrefsFileTypes.h"

#include <algorithm>
#include <map>

#include <QCoreApplication>
#include <QHeaderView>
#include <QTreeWidget>

#include "atlasdesk/preferences/FileAssociationTable.h"
#include "atlasdesk/preferences/SysPrefsLayout.h"
#include "platform/DesktopAssociations.h"
#include "rtl/controls/buttons/XPButton.h"

namespace atlasdesk {

using namespace prefs;

namespace {

constexpr int cRegister = 0, cExtension = 1, cDescription = 2;
constexpr int cRecordRole = Qt::UserRole + 1;

// A strict ordering, as std::map and std::sort require: equal strings must give false. Names that
// differ only in letter case count as the same.
bool LessIgnoringCase(const QString& A, const QString& B) {
    return A.compare(B, Qt::CaseInsensitive) < 0;
}

} // namespace

TSysPrefsForm_FileTypes::TSysPrefsForm_FileTypes(QWidget* Owner)
    : TOptionsForm(Owner)
    , ProgramPath(QCoreApplication::applicationFilePath()) {
    setObjectName(QStringLiteral("SysPrefsForm_FileTypes"));
    setWindowTitle(QStringLiteral("File Types"));
    resize(540, 520);
    TreeList_Extensions = new QTreeWidget(this);
    TreeList_Extensions->setObjectName(QStringLiteral("TreeList_Extensions"));
    TreeList_Extensions->setGeometry(8, 8, 524, 466);
    TreeList_Extensions->setColumnCount(3);
    TreeList_Extensions->setHeaderLabels(
        {QStringLiteral("Register"), QStringLiteral("Extension"), QStringLiteral("Description")});
    TreeList_Extensions->setSelectionMode(QAbstractItemView::ExtendedSelection);
    TreeList_Extensions->header()->resizeSection(cRegister, 120);
    TreeList_Extensions->header()->resizeSection(cExtension, 120);
    Button_AllOn = Button(this, "Button_AllOn", QStringLiteral("All On"), 8, 484, 80);
    Button_AllOff = Button(this, "Button_AllOff", QStringLiteral("All Off"), 94, 484, 80);
    Button_GroupOn = Button(this, "Button_GroupOn", QStringLiteral("Group On"), 180, 484, 80);
    Button_GroupOff = Button(this, "Button_GroupOff", QStringLiteral("Group Off"), 266, 484, 80);
    Button_SelectedOn = Button(this, "Button_SelectedOn", QStringLiteral("Selected On"), 352, 484, 88);
    Button_SelectedOff = Button(this, "Button_SelectedOff", QStringLiteral("Selected Off"), 444, 484, 88);
    connect(Button_AllOn, &QPushButton::clicked, this, [this] { AllOn(); });
    connect(Button_AllOff, &QPushButton::clicked, this, [this] { AllOff(); });
    connect(Button_GroupOn, &QPushButton::clicked, this, [this] { GroupOn(); });
    connect(Button_GroupOff, &QPushButton::clicked, this, [this] { GroupOff(); });
    connect(Button_SelectedOn, &QPushButton::clicked, this, [this] { SelectedOn(); });
    connect(Button_SelectedOff, &QPushButton::clicked, this, [this] { SelectedOff(); });

    // Groups and their extensions sorted by name, ignoring case; "Gerber" collapsed.
    const std::vector<TFileAssocRec>& table = FileAssociationTable();
    // With this ordering, groups spelled "Cam" and "CAM" would share one entry under the spelling
    // met first.
    std::map<QString, std::vector<size_t>, decltype(&LessIgnoringCase)> groups(&LessIgnoringCase);
    // Records without a group are gathered under "Other", together with any that name that group
    // themselves.
    for (size_t i = 0; i < table.size(); ++i)
        groups[table[i].Group.isEmpty() ? QStringLiteral("Other") : table[i].Group].push_back(i);
    FRows.assign(table.size(), nullptr);
    // Matches the rows, which are all made checked below, so the page does not count as modified
    // before DoSetStateControls has run.
    FRemembered.assign(table.size(), true);
    for (auto& [group, records] : groups) {
        auto* groupRow = new QTreeWidgetItem(TreeList_Extensions);
        groupRow->setText(cExtension, group);
        QFont bold = groupRow->font(cExtension);
        bold.setBold(true);
        for (int column = 0; column < 3; ++column)
            groupRow->setFont(column, bold);
        // Sorts record numbers, not the table, so the numbers stay valid as indexes into FRows.
        std::sort(records.begin(), records.end(), [&](size_t a, size_t b) {
            return LessIgnoringCase(table[a].Extension, table[b].Extension);
        });
        for (const size_t record : records) {
            auto* row = new QTreeWidgetItem(groupRow);
            row->setText(cExtension, table[record].Extension);
            row->setText(cDescription, table[record].Description);
            row->setData(cExtension, cRecordRole, qulonglong(record));
            row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
            SetRowOn(row, true);
            FRows[record] = row;
        }
    }
    // Everything is expanded first, then the one group is closed; the other way round expandAll
    // would open it again.
    TreeList_Extensions->expandAll();
    for (int i = 0; i < TreeList_Extensions->topLevelItemCount(); ++i)
        if (TreeList_Extensions->topLevelItem(i)->text(cExtension) == QLatin1String("Gerber"))
            TreeList_Extensions->topLevelItem(i)->setExpanded(false);
    // The check box's text follows its state.
    connect(TreeList_Extensions, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* Row, int Column) {
        // Group rows have no parent and no check box, and changes in the other columns do not
        // affect the text.
        if (Column != cRegister || !Row->parent()) return;
        const QString text =
            Row->checkState(cRegister) == Qt::Checked ? QStringLiteral("True") : QStringLiteral("False");
        // Setting the text raises itemChanged for this same column again; that second pass finds
        // the text equal and stops.
        if (Row->text(cRegister) != text) Row->setText(cRegister, text);
    });
}

TSysPrefsForm_FileTypes::~TSysPrefsForm_FileTypes() = default;

// Made afresh at each call, so a change of ProgramPath takes effect with the next read or apply.
TDesktopAssociations TSysPrefsForm_FileTypes::Associations() const {
    return TDesktopAssociations(QStringLiteral("varnox-rackmere.desktop"), QStringLiteral("Rackmere"),
                                ProgramPath);
}

bool TSysPrefsForm_FileTypes::RowOn(const QTreeWidgetItem* Row) const {
    return Row->checkState(cRegister) == Qt::Checked;
}

// Sets the text as well as the box, because the constructor calls this before the handler that
// keeps them in step is connected.
void TSysPrefsForm_FileTypes::SetRowOn(QTreeWidgetItem* Row, bool On) {
    // SetSelected relies on this: a selection may include group rows, and they are passed over.
    if (!Row->parent()) return; // group rows have no state
    Row->setCheckState(cRegister, On ? Qt::Checked : Qt::Unchecked);
    Row->setText(cRegister, On ? QStringLiteral("True") : QStringLiteral("False"));
}

// An extension row stands for its group, so it returns its siblings and itself. With no current
// row Row is null and the result is empty.
std::vector<QTreeWidgetItem*> TSysPrefsForm_FileTypes::GroupRows(QTreeWidgetItem* Row) const {
    std::vector<QTreeWidgetItem*> rows;
    QTreeWidgetItem* group = Row && Row->parent() ? Row->parent() : Row;
    for (int i = 0; group && i < group->childCount(); ++i)
        rows.push_back(group->child(i));
    return rows;
}

void TSysPrefsForm_FileTypes::SetAll(bool On) {
    for (QTreeWidgetItem* row : FRows)
        SetRowOn(row, On);
}

void TSysPrefsForm_FileTypes::SetGroup(bool On) {
    for (QTreeWidgetItem* row : GroupRows(TreeList_Extensions->currentItem()))
        SetRowOn(row, On);
}

// Only the selected rows change; selecting a group row does not reach the extensions below it.
void TSysPrefsForm_FileTypes::SetSelected(bool On) {
    for (QTreeWidgetItem* row : TreeList_Extensions->selectedItems())
        SetRowOn(row, On);
}

void TSysPrefsForm_FileTypes::GroupOn() {
    SetGroup(true);
}
void TSysPrefsForm_FileTypes::GroupOff() {
    SetGroup(false);
}
void TSysPrefsForm_FileTypes::SelectedOn() {
    SetSelected(true);
}
void TSysPrefsForm_FileTypes::SelectedOff() {
    SetSelected(false);
}

// Box and remembered state are set from the same answer, so no row counts as changed afterwards.
void TSysPrefsForm_FileTypes::DoSetStateControls() {
    const TDesktopAssociations associations = Associations();
    const std::vector<TFileAssocRec>& table = FileAssociationTable();
    for (size_t i = 0; i < table.size(); ++i) {
        const bool on = associations.IsRegistered(DesktopFileTypeOf(table[i]));
        SetRowOn(FRows[i], on);
        FRemembered[i] = on;
    }
}

// Compares each box with what the desktop reports now, not with FRemembered. A type whose
// association changed elsewhere while the page was open is therefore set to what its box shows.
void TSysPrefsForm_FileTypes::GetStateControls() {
    const TDesktopAssociations associations = Associations();
    const std::vector<TFileAssocRec>& table = FileAssociationTable();
    std::vector<TDesktopAssociationChange> changes;
    for (size_t i = 0; i < table.size(); ++i) {
        const TDesktopFileType type = DesktopFileTypeOf(table[i]);
        const bool on = RowOn(FRows[i]);
        if (on != associations.IsRegistered(type)) changes.push_back({type, on});
    }
    // All differences go in one call, and with none the desktop is not touched.
    if (!changes.empty()) associations.Apply(changes);
    for (size_t i = 0; i < table.size(); ++i)
        FRemembered[i] = RowOn(FRows[i]);
}

void TSysPrefsForm_FileTypes::SetDefaultState() {
    // Every type on, except extensions that other kinds of files have on this system: taking
    // those over would change how the desktop opens files that are not ours.
    const std::vector<TFileAssocRec>& table = FileAssociationTable();
    // Only the boxes change here; the desktop follows in GetStateControls. An extension for which
    // SystemTypesOf returns anything is switched off, even if it was on before.
    for (size_t i = 0; i < table.size(); ++i)
        SetRowOn(FRows[i], TDesktopAssociations::SystemTypesOf(table[i].Extension).isEmpty());
    TOptionsForm::SetDefaultState();
}

// The rows are compared by state, so a box switched off and on again does not count as a change.
bool TSysPrefsForm_FileTypes::GetModified() {
    if (TOptionsForm::GetModified()) return true;
    for (size_t i = 0; i < FRows.size(); ++i)
        if (RowOn(FRows[i]) != FRemembered[i]) return true;
    return false;
}

// Takes the boxes as they stand as the new basis. Without this GetModified would go on reporting
// rows that differ from the old one.
void TSysPrefsForm_FileTypes::ClearControlsModified() {
    TOptionsForm::ClearControlsModified();
    for (size_t i = 0; i < FRows.size(); ++i)
        FRemembered[i] = RowOn(FRows[i]);
}

} // namespace atlasdesk
