// What the annotation dialogs share: the texts and pictures of the orders of processing,
// the scope pick list, menu actions on a grid, integer cells, and the check, image and
// sort-key cells of the board-level grids (tree lists shown with the platform's look).
#pragma once

#include <cstdint>
#include <functional>

#include <QPixmap>
#include <QStringList>
#include <QStyledItemDelegate>

#include "rtl/controls/widgets/XPTreeList.h"

class QAction;
class QStackedWidget;
class QStandardItem;

namespace atlasdesk {

class TPart;
class TProject;
class TSourceDocument;

// "Up Then Across", "Down Then Across", "Across Then Up", "Across Then Down".
const QStringList& AnnotationOrderTexts();
// The path the order takes over a three-by-three field of parts.
QPixmap AnnotationOrderPicture(int Order);
// The four pictures of the orders, the one at the order's index shown.
QStackedWidget* CreateOrderPictures(QWidget* Owner);
// "All", "Ignore Selected Parts", "Only Selected Parts".
QStringList AnnotationScopeTexts();
// The position of the text among the scope texts (any case); 0 when none.
uint8_t AnnotationScopeOfText(const QString& Text);

// A cell that picks from the three scope texts.
class TScopeDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem&, const QModelIndex&) const override;
    void setEditorData(QWidget* Editor, const QModelIndex& Index) const override;
    void setModelData(QWidget* Editor, QAbstractItemModel* Model, const QModelIndex& Index) const override;
};

// An action of the owner's context menu (Qt::ActionsContextMenu), and a separator.
QAction* AddMenuAction(QWidget* Owner, const QString& Caption, const std::function<void()>& Run);
void AddMenuSeparator(QWidget* Owner);

// The cell as an integer; Default when it is none.
int32_t IntegerOfCell(const QString& Text, int32_t Default);

// ---- the board-level grids

// A tree list for the annotation frames: rows selected whole, several at once, drawn with
// the platform's look (check boxes and images), sorted by the cells' natural keys.
TXPTreeList* CreateAnnotationGrid(QWidget* Parent, const char* Name);
QStandardItem* GridCell(const TXPTreeList& Grid, TdxTreeListNode* Node, int Column);
// The cell's text and its natural sort key.
void SetGridText(TXPTreeList& Grid, TdxTreeListNode* Node, int Column, const QString& Text);
void SetGridCheck(TXPTreeList& Grid, TdxTreeListNode* Node, int Column, bool Checked);
bool GridCheck(const TXPTreeList& Grid, TdxTreeListNode* Node, int Column);
void SetGridImage(TXPTreeList& Grid, TdxTreeListNode* Node, int Column, const QPixmap& Image);
// The rows in grid order.
std::vector<TdxTreeListNode*> GridRows(const TXPTreeList& Grid);
// Selects exactly the rows for which Select holds.
void SelectGridRows(TXPTreeList& Grid, const std::function<bool(TdxTreeListNode*)>& Select);
// "Select All", "Deselect All" (Clear), "Invert Selection" of a grid's menu.
void AddGridSelectionActions(TXPTreeList* Grid, const QString& DeselectCaption);

// The sheet a compiled instance places (a sheet that is no instance is its own).
const TSourceDocument* LogicalSheetOf(const TSourceDocument* Instance);
TSourceDocument* LogicalSheetOf(TSourceDocument* Instance);
// The instance is a channel: it has a channel instance path and an instance number.
bool IsChannelInstance(TSourceDocument* Instance);
// The part of the sheet drawn by the schematic object at that address; nil when none is.
TPart* PartOfSchObject(TSourceDocument& Sheet, uintptr_t Address);
// The image of a sheet instance's row: the device sheet's (151) for an implicit schematic
// document of the project, else the document's own.
int32_t SheetRowImage(TProject& Project, TSourceDocument& Instance);
QPixmap SharedImage(int32_t Index);

} // namespace atlasdesk
