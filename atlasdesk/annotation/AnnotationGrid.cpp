/*
 * Builds the cells, menus and delegates of annotation grids and answers a few questions about
 * sheets and parts. A grid made by CreateAnnotationGrid sorts on a private data role rather than
 * on the displayed text, so the cell setters write a key under that role beside what they show.
 * The setters reach their cell through GridCell and do nothing when there is none. Menu entries
 * are plain actions attached to the widget, which its context menu policy turns into a menu. The
 * sheet helpers first step from a compiled instance to its logical document where the answer
 * belongs to the latter.
 */
#include "atlasdesk/annotation/AnnotationGrid.h"

#include <algorithm>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QStandardItemModel>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/AnnotationOptions.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/model/PhysicalHierarchy.h"
#include "atlasdesk/projects/LogicalDocumentList.h"
#include "atlasdesk/projects/Project.h"
#include "rtl/idl/SchServerInterfaces.h"
#include "rtl/util/RT_ImageList.h"
#include "rtl/workspace/Rt_StrUtils.h"

namespace atlasdesk {

namespace {

// The role under which sort keys are stored. The grid's model is told to sort by it, so a text put
// into a cell without SetGridText leaves the sort position unchanged.
constexpr int cNaturalKeyRole = Qt::UserRole + 7;

// Where NaturalSortKey yields no key, the case-folded text serves instead, so such cells still
// sort without regard to case.
QString NaturalKeyOf(const QString& Text) {
    std::u16string key;
    if (!NaturalSortKey(Text, false, key)) return Text.toCaseFolded();
    return QString::fromStdU16String(key);
}

} // namespace

const QStringList& AnnotationOrderTexts() {
    static const QStringList texts{QStringLiteral("Up Then Across"), QStringLiteral("Down Then Across"),
                                   QStringLiteral("Across Then Up"), QStringLiteral("Across Then Down")};
    return texts;
}

// Columns bottom up or top down, or rows left to right from the bottom or the top.
QPixmap AnnotationOrderPicture(int Order) {
    // Three points a side, 24 pixels apart from 12 on, give coordinates 12, 36 and 60, centred in
    // the 72-pixel square.
    QPixmap picture(72, 72);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QPolygonF path;
    // The points are gathered in processing order, since the polyline joins them as they come: the
    // end of one line is tied to the start of the next by a slanting stroke.
    for (int line = 0; line < 3; ++line)
        for (int step = 0; step < 3; ++step) {
            const int along = step, across = line;
            int x = 0, y = 0;
            switch (Order) {
            case 0:
                // Picture rows count downwards, so 2 - along starts at the bottom: order 0 begins
                // at (12, 60), climbs to (12, 12), then goes on at (36, 60).
                x = across, y = 2 - along;
                break;
            case 1:
                x = across, y = along;
                break;
            case 2:
                x = along, y = 2 - across;
                break;
            default:
                x = along, y = across;
                break;
            }
            path << QPointF(12 + 24 * x, 12 + 24 * y);
        }
    painter.setPen(QPen(QColor(0, 0, 160), 2));
    painter.drawPolyline(path);
    painter.setBrush(QColor(200, 0, 0));
    // Without a pen the dots have no outline; they are drawn after the path and so lie on top of
    // it.
    painter.setPen(Qt::NoPen);
    for (const QPointF& point : path)
        painter.drawEllipse(point, 4, 4);
    return picture;
}

QStackedWidget* CreateOrderPictures(QWidget* Owner) {
    auto* pictures = new QStackedWidget(Owner);
    pictures->setObjectName(QStringLiteral("Pictures_OrderOfProcessing"));
    // Pages are added in order, so the page index equals the order's index and can be passed
    // straight to setCurrentIndex.
    for (int order = 0; order < 4; ++order) {
        auto* picture = new QLabel(pictures);
        picture->setObjectName(QStringLiteral("Image_Order%1").arg(order));
        picture->setPixmap(AnnotationOrderPicture(order));
        picture->setAlignment(Qt::AlignCenter);
        pictures->addWidget(picture);
    }
    return pictures;
}

QStringList AnnotationScopeTexts() {
    return {AnnotationScopeName(eAnnotateAll), AnnotationScopeName(eAnnotateIgnoreSelected),
            AnnotationScopeName(eAnnotateOnlySelected)};
}

uint8_t AnnotationScopeOfText(const QString& Text) {
    return uint8_t(AnnotationSelectionScopeFromName(Text, eAnnotateAll));
}

QWidget* TScopeDelegate::createEditor(QWidget* Parent, const QStyleOptionViewItem&,
                                      const QModelIndex&) const {
    auto* box = new QComboBox(Parent);
    box->addItems(AnnotationScopeTexts());
    return box;
}

void TScopeDelegate::setEditorData(QWidget* Editor, const QModelIndex& Index) const {
    auto* box = static_cast<QComboBox*>(Editor);
    // findText gives -1 for a text that is not in the list, which would leave the box blank; the
    // first scope is shown instead.
    box->setCurrentIndex(std::max(0, box->findText(Index.data().toString())));
}

void TScopeDelegate::setModelData(QWidget* Editor, QAbstractItemModel* Model,
                                  const QModelIndex& Index) const {
    // The cell keeps the scope's text, not its position; AnnotationScopeOfText turns it back into
    // a number.
    Model->setData(Index, static_cast<QComboBox*>(Editor)->currentText());
}

// The owner is both parent of the action and context of the connection, so both end with it.
// Whatever Run captures by pointer must live as long as the owner. Actions appear in the menu in
// the order they are added.
QAction* AddMenuAction(QWidget* Owner, const QString& Caption, const std::function<void()>& Run) {
    auto* action = new QAction(Caption, Owner);
    QObject::connect(action, &QAction::triggered, Owner, Run);
    Owner->addAction(action);
    return action;
}

void AddMenuSeparator(QWidget* Owner) {
    auto* separator = new QAction(Owner);
    separator->setSeparator(true);
    Owner->addAction(separator);
}

// Surrounding blanks are ignored: " 12 " gives 12, while an empty text, "1.5" or a number beyond
// 32 bits gives Default.
int32_t IntegerOfCell(const QString& Text, int32_t Default) {
    bool ok = false;
    const int32_t value = Text.trimmed().toInt(&ok);
    return ok ? value : Default;
}

TXPTreeList* CreateAnnotationGrid(QWidget* Parent, const char* Name) {
    auto* grid = new TXPTreeList(Parent);
    grid->setObjectName(QLatin1String(Name));
    grid->SelectionDrawStyle = sdsDefault;
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Makes the widget's own actions its context menu, which is what AddMenuAction and
    // AddMenuSeparator rely on.
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    grid->setIconSize(QSize(16, 16));
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::SelectedClicked);
    grid->Model()->setSortRole(cNaturalKeyRole);
    return grid;
}

// The result is null when the node and column give no valid index, so callers test it before use.
QStandardItem* GridCell(const TXPTreeList& Grid, TdxTreeListNode* Node, int Column) {
    return Grid.Model()->itemFromIndex(Grid.IndexOf(Node, Column));
}

void SetGridText(TXPTreeList& Grid, TdxTreeListNode* Node, int Column, const QString& Text) {
    if (QStandardItem* cell = GridCell(Grid, Node, Column)) {
        cell->setText(Text);
        cell->setData(NaturalKeyOf(Text), cNaturalKeyRole);
    }
}

// The cell is made uneditable so that the grid's edit triggers open no text editor over the check
// box. The keys "False" and "True" put unchecked rows first in ascending order.
void SetGridCheck(TXPTreeList& Grid, TdxTreeListNode* Node, int Column, bool Checked) {
    if (QStandardItem* cell = GridCell(Grid, Node, Column)) {
        cell->setCheckable(true);
        cell->setEditable(false);
        cell->setCheckState(Checked ? Qt::Checked : Qt::Unchecked);
        cell->setData(Checked ? QStringLiteral("True") : QStringLiteral("False"), cNaturalKeyRole);
    }
}

// A missing cell counts as unchecked, and so does a partially checked one.
bool GridCheck(const TXPTreeList& Grid, TdxTreeListNode* Node, int Column) {
    const QStandardItem* cell = GridCell(Grid, Node, Column);
    return cell && cell->checkState() == Qt::Checked;
}

void SetGridImage(TXPTreeList& Grid, TdxTreeListNode* Node, int Column, const QPixmap& Image) {
    if (QStandardItem* cell = GridCell(Grid, Node, Column)) cell->setIcon(QIcon(Image));
}

// Takes top-level nodes only; child nodes are not visited. The vector is a copy of the node
// pointers, which stay owned by the grid.
std::vector<TdxTreeListNode*> GridRows(const TXPTreeList& Grid) {
    std::vector<TdxTreeListNode*> rows;
    for (int i = 0; i < Grid.TopCount(); ++i)
        rows.push_back(Grid.TopNodes(i));
    return rows;
}

// Select is asked about a row immediately before that row is changed, so it may read the row's own
// selection state. A test that looks at other rows would see those above already changed.
void SelectGridRows(TXPTreeList& Grid, const std::function<bool(TdxTreeListNode*)>& Select) {
    for (TdxTreeListNode* row : GridRows(Grid))
        Grid.SetSelected(row, Select(row));
}

void AddGridSelectionActions(TXPTreeList* Grid, const QString& DeselectCaption) {
    AddMenuAction(Grid, QStringLiteral("Select All"), [Grid] { Grid->SelectAll(); });
    AddMenuAction(Grid, DeselectCaption, [Grid] { Grid->ClearSelection(); });
    // Works in one pass because each row's old state is read before its new one is set.
    AddMenuAction(Grid, QStringLiteral("Invert Selection"), [Grid] {
        SelectGridRows(*Grid, [Grid](TdxTreeListNode* Row) { return !Grid->IsSelected(Row); });
    });
}

// Goes one step at most, and null gives null.
const TSourceDocument* LogicalSheetOf(const TSourceDocument* Instance) {
    return Instance && Instance->LogicalDocument ? Instance->LogicalDocument : Instance;
}

TSourceDocument* LogicalSheetOf(TSourceDocument* Instance) {
    return Instance && Instance->LogicalDocument ? Instance->LogicalDocument : Instance;
}

// Both conditions are needed: an instance with a channel path but number 0 is not taken for a
// channel.
bool IsChannelInstance(TSourceDocument* Instance) {
    return Instance && !GetChannelInstancePath(*Instance).isEmpty() && Instance->InstanceNumber > 0;
}

// Walks the parts in order and returns the first match. Parts without a schematic handle, or whose
// handle does not offer the container interface, are passed over.
TPart* PartOfSchObject(TSourceDocument& Sheet, uintptr_t Address) {
    for (int32_t i = 0; i < Sheet.Parts.GetCount(); ++i) {
        auto* part = static_cast<TPart*>(Sheet.Parts.GetItem(i));
        InterfacePtr<ISch_BasicContainer> object;
        if (part && part->SCHObjectHandle && Supports(part->SCHObjectHandle, object) &&
            object->I_ObjectAddress() == Address)
            return part;
    }
    return nullptr;
}

int32_t SheetRowImage(TProject& Project, TSourceDocument& Instance) {
    // Never null here, since it starts from a reference. The implicit-document test has to be put
    // to the logical sheet, not to the instance.
    TSourceDocument* logical = LogicalSheetOf(&Instance);
    if (logical->ObjectId == eIdDocumentSCH && Project.LogicalDocumentList().IsImplicitDocument(logical))
        return cImageIndex_DeviceSheet;
    return logical->GetImageIndex();
}

// Gives a null pixmap when there is no main image list.
QPixmap SharedImage(int32_t Index) {
    TImageList* images = MainImageList();
    return images ? images->Pixmap(Index) : QPixmap();
}

} // namespace atlasdesk
