/*
 * Edits two lists of filter expressions, recent and favorite, on working copies.
 * DoSetStateControls copies the workspace's lists into Entries, the editing methods change Entries
 * and have Fill rebuild the grid, and GetStateControls writes the entries back. Row numbers in a
 * grid equal indexes into Entries, so a grid must be refilled after every change. Fixed entries
 * come first in each list, and FixedCount is the lower bound for whatever may be moved or deleted.
 * FLastUsed tells the buttons which list they act on.
 */
#include "atlasdesk/preferences/Form_SysPrefsFilterExpressions.h"

#include <algorithm>
#include <utility>

#include <QHeaderView>
#include <QTreeWidget>

#include "atlasdesk/preferences/SysPrefsLayout.h"
#include "rtl/controls/buttons/XPButton.h"

namespace atlasdesk {

using namespace prefs;

namespace {

// One line a row: the lines of an expression are shown joined by a return sign.
QString ShownExpression(const QString& Expression) {
    QString text = Expression;
    // Only the CR LF pair is replaced; a lone line feed stays. The result is for display, and what
    // is written back is the entry's own Expression.
    return text.replace(QStringLiteral("\r\n"), QStringLiteral(" \u21B5 "));
}

QTreeWidget* Grid(QWidget* Parent, const char* Name, int X, int Y, int W, int H) {
    auto* grid = new QTreeWidget(Parent);
    grid->setObjectName(QLatin1String(Name));
    grid->setGeometry(X, Y, W, H);
    grid->setColumnCount(2);
    grid->setHeaderLabels({QStringLiteral("Expression"), QStringLiteral("Description")});
    // With the width of 404 used below, the first column gets 269 pixels.
    grid->header()->resizeSection(0, W * 2 / 3);
    grid->setRootIsDecorated(false);
    return grid;
}

} // namespace

TSysPrefsForm_FilterExpressions::TSysPrefsForm_FilterExpressions(QWidget* Owner)
    : TOptionsForm(Owner) {
    setObjectName(QStringLiteral("SysPrefsForm_FilterExpressions"));
    setWindowTitle(QStringLiteral("Filter Expressions"));
    resize(540, 470);
    Label(this, QStringLiteral("Recent expressions"), 8, 6, 300);
    List_Recent = Grid(this, "List_Recent", 8, 24, 404, 190);
    Label(this, QStringLiteral("Favorite expressions"), 8, 222, 300);
    List_Favorites = Grid(this, "List_Favorites", 8, 240, 404, 190);
    Button_AddToFavorites =
        Button(this, "Button_AddToFavorites", QStringLiteral("Add To Favorites"), 420, 24, 116);
    Button_Delete = Button(this, "Button_Delete", QStringLiteral("Delete"), 420, 56, 116);
    Button_MoveUp = Button(this, "Button_MoveUp", QStringLiteral("Move Up"), 420, 88, 116);
    Button_MoveDown = Button(this, "Button_MoveDown", QStringLiteral("Move Down"), 420, 120, 116);
    Note(this,
         QStringLiteral("The lists are kept with the workspace's options. No panel of this installation "
                        "applies filter expressions, so new ones come only from older installations' "
                        "lists."),
         8, 436, 528, 32);
    // The grids must be set before the loop below, which connects through list->Grid.
    FRecent.Grid = List_Recent;
    FFavorites.Grid = List_Favorites;
    for (TList* list : {&FRecent, &FFavorites})
        connect(list->Grid, &QTreeWidget::currentItemChanged, this, [this, list] {
            // Remembers the list by its last change of current row, since clicking a button can
            // take the keyboard focus away from the grid.
            FLastUsed = list;
            UpdateButtons();
        });
    connect(Button_AddToFavorites, &QPushButton::clicked, this, [this] { AddToFavorites(); });
    connect(Button_Delete, &QPushButton::clicked, this, [this] { DeleteCurrent(); });
    connect(Button_MoveUp, &QPushButton::clicked, this, [this] { MoveCurrent(-1); });
    connect(Button_MoveDown, &QPushButton::clicked, this, [this] { MoveCurrent(1); });
    UpdateButtons();
}

TSysPrefsForm_FilterExpressions::TList& TSysPrefsForm_FilterExpressions::FocusedList() {
    return *FLastUsed;
}

// Rebuilds the grid from Entries and keeps the current position, not the current entry. With five
// rows and the last one (4) deleted, min(4, 3) makes row 3 current.
void TSysPrefsForm_FilterExpressions::Fill(TList& List) {
    // Must be read before the clear, which destroys the items.
    const int current =
        List.Grid->currentItem() ? List.Grid->indexOfTopLevelItem(List.Grid->currentItem()) : -1;
    List.Grid->clear();
    // A fixed entry ("(All)") has no expression: its description stands in its place.
    for (const TRecentExpression& entry : List.Entries)
        new QTreeWidgetItem(List.Grid,
                            entry.Fixed ? QStringList{entry.Description}
                                        : QStringList{ShownExpression(entry.Expression), entry.Description});
    if (current >= 0 && List.Grid->topLevelItemCount() > 0)
        List.Grid->setCurrentItem(
            List.Grid->topLevelItem(std::min(current, List.Grid->topLevelItemCount() - 1)));
}

void TSysPrefsForm_FilterExpressions::DoSetStateControls() {
    // Copies the entries, so edits leave the source alone until GetStateControls. A null Source
    // gives an empty list with no fixed entries.
    const auto take = [](TList& List, TRecentExpressionList* Source) {
        List.Source = Source;
        List.Entries.clear();
        List.FixedCount = Source ? Source->GetFixedCount() : 0;
        for (int i = 0; Source && i < Source->Count(); ++i)
            List.Entries.push_back(*Source->Items(i));
    };
    take(FRecent, RecentExpressions());
    take(FFavorites, FavoriteExpressions());
    Fill(FRecent);
    Fill(FFavorites);
    UpdateButtons();
}

void TSysPrefsForm_FilterExpressions::GetStateControls() {
    for (TList* list : {&FRecent, &FFavorites}) {
        if (!list->Source) continue;
        TRecentExpressionList& source = *list->Source;
        // Runs from the end so that the remaining indexes stay valid. With five entries, two of
        // them fixed, it deletes 4, 3 and 2.
        for (int i = source.Count() - 1; i >= source.GetFixedCount(); --i)
            source.Delete(i);
        // Starts after the fixed entries, which were left in the source; adding them again would
        // double them.
        for (size_t i = size_t(list->FixedCount); i < list->Entries.size(); ++i) {
            const TRecentExpression& entry = list->Entries[i];
            source.Add(entry.Expression, entry.Description, entry.Highlight, entry.ClearExisting);
        }
    }
}

void TSysPrefsForm_FilterExpressions::SetDefaultState() {
    for (TList* list : {&FRecent, &FFavorites}) {
        // Cuts each list down to its fixed entries. The workspace's lists keep theirs until
        // GetStateControls runs.
        list->Entries.resize(size_t(list->FixedCount));
        Fill(*list);
    }
    UpdateButtons();
    SetModified(true);
}

void TSysPrefsForm_FilterExpressions::AddToFavorites() {
    QTreeWidgetItem* row = List_Recent->currentItem();
    const int index = row ? List_Recent->indexOfTopLevelItem(row) : -1;
    // Without a current row index is -1, which is below any fixed count, so this also covers an
    // empty selection.
    if (index < FRecent.FixedCount || !FFavorites.Source) return;
    // The limit counts fixed entries too. A full list is left as it is rather than losing an older
    // favorite.
    if (int(FFavorites.Entries.size()) >= TRecentExpressionList::cMaxCount) return;
    TRecentExpression entry = FRecent.Entries[size_t(index)];
    // If the flag stayed set, Fill would show the description in place of the expression.
    entry.Fixed = false;
    FFavorites.Entries.push_back(entry);
    Fill(FFavorites);
    // Making the new row current also makes the favorites the last used list, so Delete and the
    // move buttons now act on the new entry.
    List_Favorites->setCurrentItem(List_Favorites->topLevelItem(List_Favorites->topLevelItemCount() - 1));
    SetModified(true);
}

void TSysPrefsForm_FilterExpressions::DeleteCurrent() {
    TList& list = FocusedList();
    QTreeWidgetItem* row = list.Grid->currentItem();
    const int index = row ? list.Grid->indexOfTopLevelItem(row) : -1;
    if (index < list.FixedCount) return;
    list.Entries.erase(list.Entries.begin() + index);
    // The entry after the deleted one takes its place and becomes current, so repeated clicks
    // delete downwards.
    Fill(list);
    UpdateButtons();
    SetModified(true);
}

void TSysPrefsForm_FilterExpressions::MoveCurrent(int Step) {
    TList& list = FocusedList();
    QTreeWidgetItem* row = list.Grid->currentItem();
    const int index = row ? list.Grid->indexOfTopLevelItem(row) : -1;
    // With one fixed entry out of four, rows 1 to 3 can move: row 1 up gives target 0 and row 3
    // down gives target 4, and both are refused below.
    const int target = index + Step;
    // The fixed entries keep their places at the top.
    if (index < list.FixedCount || target < list.FixedCount || target >= int(list.Entries.size())) return;
    std::swap(list.Entries[size_t(index)], list.Entries[size_t(target)]);
    Fill(list);
    // Fill leaves the old position current, which now holds the neighbour. Selecting the target
    // lets repeated clicks carry the same entry on.
    list.Grid->setCurrentItem(list.Grid->topLevelItem(target));
    SetModified(true);
}

// Uses the same bounds as the editing methods. With one fixed entry out of four, row 1 can be
// deleted and moved down but not up, since 0 is below the fixed count.
void TSysPrefsForm_FilterExpressions::UpdateButtons() {
    TList& list = *FLastUsed;
    QTreeWidgetItem* row = list.Grid->currentItem();
    const int index = row ? list.Grid->indexOfTopLevelItem(row) : -1;
    const bool movable = index >= list.FixedCount;
    Button_AddToFavorites->setEnabled(&list == &FRecent && movable && FFavorites.Source);
    Button_Delete->setEnabled(movable);
    Button_MoveUp->setEnabled(movable && index - 1 >= list.FixedCount);
    Button_MoveDown->setEnabled(movable && index + 1 < int(list.Entries.size()));
}

} // namespace atlasdesk
