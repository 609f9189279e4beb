/*
 * Shows, in a modal grid, each logical component beside the physical components compiled from it.
 * Fill reads the project's logical and physical documents, rebuilds the columns for the current
 * channel count and adds a top row per non-empty sheet with its component rows beneath. Rows carry
 * serial ids instead of pointers, and ObjectOfRow turns an id back into a live object when a row
 * is double-clicked. The delegate asks the form for cell colours, which depend on whether a row
 * has a parent. The form starts without columns or rows, so Fill has to run before ShowModal.
 */
#include "atlasdesk/comparator/Form_ChannelView.h"

#include <algorithm>

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPainter>
#include <QStandardItem>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "atlasdesk/comparator/ComparatorGridBands.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/printing/TreeListReport.h"
#include "atlasdesk/projects/Project.h"
#include "platform/Color.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/controls/widgets/XPTreeList.h"
#include "rtl/util/RT_Colors.h"
#include "rtl/util/RT_ImageList.h"

namespace atlasdesk {

namespace {

// Columns 0 and 1 hold the logical designator and the comment, so physical component p goes to
// column 2 + p: the third one (p = 2) lands in column 4. Keep this in step with the two fixed
// columns Fill creates and with the {0, 1} it gives the first band.
constexpr int cSourceColumns = 2;
const QColor cGray(128, 128, 128);

// Draws ordinary cells itself and leaves focused and selected rows to the base delegate. It holds
// a reference to the form, so it must not outlive it.
class TChannelGridDelegate : public QStyledItemDelegate {
public:
    // The grid becomes the Qt parent and frees the delegate; setItemDelegate alone takes no
    // ownership.
    explicit TChannelGridDelegate(TChannelViewerForm& Form)
        : QStyledItemDelegate(Form.MainGrid())
        , FForm(Form) {}

    // The width stays the base class's. The fixed height of 19 leaves room for the 16 pixel icon
    // drawn one pixel down and for the line along the bottom.
    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
        return QSize(QStyledItemDelegate::sizeHint(Option, Index).width(), 19);
    }

    void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override {
        TXPTreeList* grid = FForm.MainGrid();
        TdxTreeListNode* node = grid->NodeOf(Index);
        // Focused and selected rows in the grid's highlight colours.
        if (!node || (Option.state & QStyle::State_Selected) || grid->FocusedNode() == node) {
            // A null node also ends here, because CellBackground and CellText below need a real
            // one. Forcing both state flags makes a row that is focused but not selected look
            // selected, even while the window is inactive.
            QStyleOptionViewItem option(Option);
            option.state |= QStyle::State_Selected | QStyle::State_Active;
            return QStyledItemDelegate::paint(Painter, option, Index);
        }
        const QRect r = Option.rect;
        // The view uses one painter for many cells, so the pen set here must not leak into the
        // next cell.
        Painter->save();
        Painter->fillRect(r, FForm.CellBackground(node, Index.column()));
        // Text starts 3 pixels in, or at 3 + 19 = 22 when an icon is drawn; the icon covers pixels
        // 2 to 17 of the cell.
        int left = r.left() + 3;
        if (Index.column() == 0) {
            const QVariant icon = Index.data(Qt::DecorationRole);
            if (icon.canConvert<QIcon>()) {
                icon.value<QIcon>().paint(Painter, QRect(r.left() + 2, r.top() + 1, 16, 16));
                left += 19;
            }
        }
        Painter->setPen(FForm.CellText(node));
        Painter->drawText(QRect(left, r.top() + 2, r.right() - left, r.height() - 2),
                          Qt::AlignLeft | Qt::AlignTop, Index.data().toString());
        Painter->setPen(cGray);
        // Only the left and bottom edges are drawn; the neighbouring cell's left edge closes the
        // right side.
        Painter->drawLine(r.topLeft(), r.bottomLeft());
        Painter->drawLine(r.bottomLeft(), r.bottomRight());
        Painter->restore();
    }

private:
    TChannelViewerForm& FForm;
};

} // namespace

// Takes the largest count, not the sum: sheets placed 1, 3 and 2 times give 3.
int32_t ProjectChannelCount(const TProject& Project) {
    int32_t count = 0;
    for (TSourceDocument* document : Project.LogicalDocuments())
        count = std::max(count, document->PhysicalDocumentCount);
    return count;
}

// Counts of 0 and 1 both give one caption, so the list is never empty and Fill makes at least one
// physical column.
QStringList ChannelColumnCaptions(int32_t ChannelCount) {
    if (ChannelCount < 2) return {QStringLiteral("Single Channel")};
    QStringList captions;
    for (int32_t i = 1; i <= ChannelCount; ++i)
        captions << QStringLiteral("Channel ") + QString::number(i);
    return captions;
}

TChannelViewerForm::TChannelViewerForm(TProject& Project, QWidget* Owner)
    : TDialog(Owner, true)
    , FProject(Project)
    , FGrid(new TXPTreeList(this)) {
    setObjectName(QStringLiteral("ChannelViewerForm"));
    setWindowTitle(QStringLiteral("Project Components"));
    resize(720, 480);
    // Read once, here: cells keep these two colours for the life of the dialog. The alternate
    // colour is derived from the window colour, so the order of the two lines matters.
    FWindowColour = QApplication::palette().color(QPalette::Base);
    FAlternateColour = ColorToQColor(ApplyDark(QColorToColor(FWindowColour), 10));
    FGrid->setObjectName(QStringLiteral("MainGrid"));
    FGrid->setItemDelegate(new TChannelGridDelegate(*this));
    FGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The order of the AddBand calls fixes the band numbers Fill uses: 0 for the source columns, 1
    // for the physical ones.
    FBands = new TGridBands(FGrid, this);
    FBands->AddBand(QStringLiteral("Source Components"));
    FBands->AddBand(QStringLiteral("Physical Components"));
    connect(FGrid, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& Index) { Grid_Editing(FGrid->NodeOf(Index)); });

    auto* buttons = new QWidget(this);
    buttons->setObjectName(QStringLiteral("Panel_BottomButtons"));
    auto* report = CreateDialogButton(this, buttons, QStringLiteral("Button_CreateReport"),
                                      QStringLiteral("Component &Report..."));
    connect(report, &QPushButton::clicked, this, [this] { CreateReportClick(); });
    auto* ok = CreateDialogButton(this, buttons, QStringLiteral("Button_OK"), QStringLiteral("OK"), mrOk);
    ok->setDefault(true);
    auto* cancel = CreateDialogButton(this, buttons, QStringLiteral("Button_Cancel"),
                                      QStringLiteral("Cancel"), mrCancel);
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(report);
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->addWidget(FBands);
    layout->addWidget(FGrid, 1);
    layout->addSpacing(8);
    layout->addWidget(buttons);
    Loaded();
}

// Can run again, since it drops the old rows and columns first. It also changes the model: the
// PhysicalComponents list of each component shown is cleared and rebuilt here.
void TChannelViewerForm::Fill() {
    const int32_t channels = ProjectChannelCount(FProject);
    FGrid->BeginUpdate();
    FGrid->ClearNodes();
    while (FGrid->ColumnCount() > 0)
        FGrid->RemoveColumn(FGrid->Columns(FGrid->ColumnCount() - 1));
    FGrid->CreateColumn(QStringLiteral("Column_LogicalDesignator"), QStringLiteral("Logical Designator"), 0)
        ->SetWidth(100);
    FGrid->CreateColumn(QStringLiteral("Column_Comment"), QStringLiteral("Comment"), 0)->SetWidth(100);
    const QStringList captions = ChannelColumnCaptions(channels);
    // Collects the indexes of the channel columns for the second band; three channels give 2, 3
    // and 4.
    std::vector<int> physical;
    for (const QString& caption : captions) {
        physical.push_back(FGrid->ColumnCount());
        FGrid->CreateColumn(QStringLiteral("Column_Channel%1").arg(physical.size()), caption, 1)
            ->SetWidth(captions.size() == 1 ? 150 : 90);
    }
    FBands->SetColumns(0, {0, 1});
    FBands->SetColumns(1, physical);

    for (TSourceDocument* document : FProject.LogicalDocuments()) {
        if (document->Components.GetCount() == 0) continue;
        QStringList values(FGrid->ColumnCount());
        values[0] = document->FileName();
        TdxTreeListNode* documentRow = FGrid->AddNode(nullptr, values);
        // The file name reads across the grid.
        FGrid->setFirstColumnSpanned(FGrid->TopCount() - 1, QModelIndex(), true);
        // The id, unlike a pointer, can still be checked after the document has been freed.
        FGrid->SetNodeData(documentRow, document->SerialId());
        if (const int32_t image = document->GetImageIndex(); image >= 0)
            documentRow->setIcon(MainImageList()->Icon(image));
        for (int32_t c = 0; c < document->Components.GetCount(); ++c) {
            auto* component = static_cast<TFullComponent*>(document->Components.GetItem(c));
            // The component's physical components: those of its sheet's channels that
            // carry its unique id (the path part names the channel), channels and
            // components in their list order.
            component->PhysicalComponents.Clear();
            const QString& uniqueId = component->UniqueIdName;
            for (TSourceDocument* instance : FProject.PhysicalDocuments) {
                // Skips sheets compiled from another logical document, so a matching unique id
                // elsewhere in the project does not count.
                if (instance->LogicalDocument != document) continue;
                for (int32_t p = 0; p < instance->Components.GetCount(); ++p) {
                    auto* candidate = static_cast<TFullComponent*>(instance->Components.GetItem(p));
                    if (candidate->UniqueIdName.compare(uniqueId, Qt::CaseInsensitive) == 0)
                        component->PhysicalComponents.Add(candidate);
                }
            }
            QStringList cells(FGrid->ColumnCount());
            cells[0] = component->LogicalDesignator;
            cells[1] = component->GetComment();
            // The second test stops at the last column. With five columns, p runs from 0 to 2; a
            // fourth match would need index 5, so it stays in PhysicalComponents but gets no cell.
            for (int32_t p = 0;
                 p < component->PhysicalComponents.GetCount() && cSourceColumns + p < cells.size(); ++p)
                cells[cSourceColumns + p] =
                    static_cast<TPart*>(component->PhysicalComponents.GetItem(p))->GetPhysicalDesignator();
            TdxTreeListNode* row = FGrid->AddNode(documentRow, cells);
            FGrid->SetNodeData(row, component->SerialId());
            if (const int32_t image = component->GetImageIndex(); image >= 0)
                row->setIcon(MainImageList()->Icon(image));
        }
        FGrid->SetExpanded(documentRow, true);
    }
    FGrid->EndUpdate();
    FGrid->expandAll();
}

TConnective* TChannelViewerForm::ObjectOfRow(const TdxTreeListNode* Node) const {
    if (!Node) return nullptr;
    // By serial id: a compile since the fill may have freed the object.
    TAbstractObject* object = TAbstractObject::FindLiveObject(FGrid->NodeData(Node));
    // The class test must come before the cast. A live object of another class gives nil, just as
    // a freed one does.
    return object && object->InheritsFrom(TConnective::StaticClass()) ? static_cast<TConnective*>(object)
                                                                      : nullptr;
}

QString TChannelViewerForm::ReportTitle() const {
    return QStringLiteral("Design Channels For ") + FProject.GetProjectFileName();
}

QString TChannelViewerForm::ReportPath() const {
    return ReportPathOf(FProject.GetFullPath());
}

// Passes the grid itself, not the model, so the report is made from the rows of the last Fill.
void TChannelViewerForm::CreateReportClick() {
    RunTreeListReport(*FGrid, ReportPath(), QString(), ReportTitle());
}

// Sheet rows have no parent and are ignored, although ObjectOfRow could resolve them. A component
// that has since been freed is skipped too.
void TChannelViewerForm::Grid_Editing(TdxTreeListNode* Node) {
    if (!Node || !FGrid->NodeParent(Node)) return;
    if (TConnective* component = ObjectOfRow(Node)) component->NavigateTo();
}

// Node must not be null. Sheet rows are gray in every column; in component rows only column 0 has
// the window colour, so the comment column shares the alternate colour with the channels.
QColor TChannelViewerForm::CellBackground(const TdxTreeListNode* Node, int Column) const {
    if (!FGrid->NodeParent(Node)) return cGray;
    return Column == 0 ? FWindowColour : FAlternateColour;
}

// White goes with the gray that CellBackground gives sheet rows; change the two together.
QColor TChannelViewerForm::CellText(const TdxTreeListNode* Node) const {
    return FGrid->NodeParent(Node) ? QColor(Qt::black) : QColor(Qt::white);
}

// The form is a local object, so its grid and rows are gone once this returns.
bool ShowChannelViewer(TProject& Project) {
    TChannelViewerForm form(Project);
    form.Fill();
    return form.ShowModal() == mrOk;
}

} // namespace atlasdesk
