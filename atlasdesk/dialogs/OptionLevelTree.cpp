/*
 * Builds a two-column tree of group rows and kind rows and lets the user pick a kind's mode from a
 * drop-down in its cell. The tree items themselves hold the data: the kind number sits on column
 * 0, the mode value on column 1. The delegate knows nothing of modes; it asks its three callbacks
 * for the texts, the current position and the effect of a choice, and the tree supplies them.
 * Choices in the drop-down, AddKind and SetAll alike go through SetValue, which keeps stored
 * value, shown text and icon in step.
 */
#include "atlasdesk/dialogs/OptionLevelTree.h"

#include <QComboBox>
#include <QHeaderView>
#include <QPainter>
#include <QPixmap>
#include <QStyledItemDelegate>

#include "atlasdesk/dialogs/GroupRows.h"

namespace atlasdesk {

TChoiceDelegate::TChoiceDelegate(QTreeWidget& Tree, TTexts Texts, TCurrent Current, TChoose Choose)
    : QStyledItemDelegate(&Tree)
    , FTree(Tree)
    , FTexts(std::move(Texts))
    , FCurrent(std::move(Current))
    , FChoose(std::move(Choose)) {}

QTreeWidgetItem* TChoiceDelegate::Row(const QModelIndex& Index) const {
    return FTree.itemFromIndex(Index);
}

// A null result opens no editor, so a cell with no texts to offer, such as one on a group row,
// stays without a drop-down.
QWidget* TChoiceDelegate::createEditor(QWidget* Parent, const QStyleOptionViewItem&,
                                       const QModelIndex& Index) const {
    QTreeWidgetItem* row = Row(Index);
    if (!row) return nullptr;
    const QStringList texts = FTexts(*row, Index.column());
    if (texts.isEmpty()) return nullptr;
    auto* editor = new QComboBox(Parent);
    editor->setObjectName(QStringLiteral("ChoiceEditor"));
    editor->addItems(texts);
    return editor;
}

// A position outside the offered texts selects nothing: 5 among three texts leaves the combo at
// -1, and setModelData then skips the write, so the stored 5 survives unless the user picks
// something.
void TChoiceDelegate::setEditorData(QWidget* Editor, const QModelIndex& Index) const {
    if (auto* combo = qobject_cast<QComboBox*>(Editor))
        if (QTreeWidgetItem* row = Row(Index)) combo->setCurrentIndex(FCurrent(*row, Index.column()));
}

void TChoiceDelegate::setModelData(QWidget* Editor, QAbstractItemModel*, const QModelIndex& Index) const {
    auto* combo = qobject_cast<QComboBox*>(Editor);
    QTreeWidgetItem* row = Row(Index);
    if (combo && row && combo->currentIndex() >= 0) FChoose(*row, Index.column(), combo->currentIndex());
}

namespace {

// The value is kept on column 1 and the kind on column 0; reading either role from the other
// column finds nothing.
constexpr int cValueRole = Qt::UserRole;
constexpr int cKindRole = Qt::UserRole + 1;

} // namespace

TOptionLevelTree::TOptionLevelTree(QWidget* Parent, const QString& DescriptionCaption,
                                   const QString& ModeCaption, TModeTexts Texts, TModeImage Image)
    : QTreeWidget(Parent)
    , FTexts(std::move(Texts))
    , FImage(std::move(Image)) {
    setColumnCount(2);
    setHeaderLabels({DescriptionCaption, ModeCaption});
    setColumnWidth(0, 360);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::EditKeyPressed);
    // Only the mode cell of a kind row opens the drop-down.
    setItemDelegateForColumn(
        1,
        new TChoiceDelegate(
            *this, [this](QTreeWidgetItem& Row, int) { return IsKindRow(Row) ? FTexts(Row) : QStringList(); },
            [](QTreeWidgetItem& Row, int) { return int(Value(Row)); },
            [this](QTreeWidgetItem& Row, int, int Chosen) { SetValue(Row, Chosen); }));
    setSortingEnabled(true);
    sortByColumn(0, Qt::AscendingOrder);
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

QTreeWidgetItem* TOptionLevelTree::AddGroup(const QString& Caption) {
    auto* group = new QTreeWidgetItem(this, {Caption});
    // Kind -1 makes IsKindRow answer false; without the selectable flag below, the row also stays
    // out of the user's selection.
    group->setData(0, cKindRole, -1);
    group->setFlags(Qt::ItemIsEnabled);
    group->setFirstColumnSpanned(false);
    ShowAsGroupRow(*group);
    return group;
}

QTreeWidgetItem* TOptionLevelTree::AddKind(QTreeWidgetItem* Group, const QString& Caption, int32_t Kind,
                                           int32_t Value) {
    auto* row = new QTreeWidgetItem(Group, {Caption});
    row->setData(0, cKindRole, Kind);
    row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    // The kind has to be stored before this call, as SetValue runs the page's text callback, which
    // may read it to choose the texts.
    SetValue(*row, Value);
    return row;
}

int32_t TOptionLevelTree::Value(const QTreeWidgetItem& Row) {
    bool ok = false;
    const int32_t value = Row.data(1, cValueRole).toString().toInt(&ok);
    return ok ? value : 0;
}

int32_t TOptionLevelTree::Kind(const QTreeWidgetItem& Row) {
    return Row.data(0, cKindRole).toInt();
}

// A row without a stored kind reads as 0, so the parent test is what keeps such a top-level row
// out.
bool TOptionLevelTree::IsKindRow(const QTreeWidgetItem& Row) {
    return Row.data(0, cKindRole).toInt() >= 0 && Row.parent();
}

// A value with no text is still stored: 3 with three texts (0 to 2) leaves the mode cell blank,
// yet Value returns 3. The image callback may be unset; when set, it is handed such values too.
void TOptionLevelTree::SetValue(QTreeWidgetItem& Row, int32_t Value) {
    Row.setData(1, cValueRole, QString::number(Value));
    const QStringList texts = FTexts(Row);
    Row.setText(1, Value >= 0 && Value < texts.size() ? texts.at(Value) : QString());
    if (FImage) Row.setIcon(1, FImage(Value));
}

void TOptionLevelTree::SetAll(int32_t Value, bool SelectedOnly) {
    for (int g = 0; g < topLevelItemCount(); ++g) {
        QTreeWidgetItem* group = topLevelItem(g);
        for (int k = 0; k < group->childCount(); ++k) {
            QTreeWidgetItem* row = group->child(k);
            if (!SelectedOnly || row->isSelected()) SetValue(*row, Value);
        }
    }
}

QStringList TOptionLevelTree::Lines() const {
    QStringList lines;
    for (int g = 0; g < topLevelItemCount(); ++g) {
        const QTreeWidgetItem* group = topLevelItem(g);
        lines << group->text(0);
        for (int k = 0; k < group->childCount(); ++k)
            lines << QStringLiteral("  ") + group->child(k)->text(0) + QStringLiteral(" | ") +
                         group->child(k)->text(1);
    }
    return lines;
}

QIcon LevelImage(const QColor& Color) {
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    // darker(150) divides the brightness by 1.5, so the border stands out from the fill.
    painter.setPen(Color.darker(150));
    painter.setBrush(Color);
    painter.drawRect(1, 1, 10, 10);
    return QIcon(pixmap);
}

} // namespace atlasdesk
