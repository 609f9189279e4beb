/*
 * Shows release journals as a tree of rows and keeps those rows current while a release runs. Fill
 * builds the rows from release down to output and stores in each the address of the object it
 * shows. The Begin and End calls find a row again by that address, rewrite it through Show and
 * move the Current pointers, which the delegate reads to emphasise the rows in progress. A journal
 * therefore has to be filled before its Begin and End calls can have an effect, and its entries
 * must stay at the same address while their rows are in use.
 */
#include "atlasdesk/outputs/JournalGridProxy.h"

#include <algorithm>
#include <utility>

#include <QPainter>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include "atlasdesk/outputs/OutputManager.h"
#include "rtl/util/RT_ImageList.h"

namespace atlasdesk {

namespace {

constexpr int32_t cReleaseImage = 11;
constexpr int32_t cMainEntryImage = 69;
constexpr int32_t cOutputJobImage = 67;
constexpr int32_t cNoModuleImage = 53;

// The address comes back untyped: a top-level row holds a TReleaseJournal, a lower row a
// TJournalEntry, so the caller must choose the cast by the row's depth. A row without the role
// reads as null.
const void* DataOf(const QTreeWidgetItem* Node) {
    return Node ? reinterpret_cast<const void*>(Node->data(0, cJournalEntryRole).value<quintptr>()) : nullptr;
}

// Depth first, the node itself before its children. A null Object would match the first row that
// carries no address.
QTreeWidgetItem* FindBelow(QTreeWidgetItem* Node, const void* Object) {
    if (DataOf(Node) == Object) return Node;
    for (int i = 0; i < Node->childCount(); ++i)
        if (QTreeWidgetItem* found = FindBelow(Node->child(i), Object)) return found;
    return nullptr;
}

void ExpandAll(QTreeWidgetItem* Node) {
    Node->setExpanded(true);
    for (int i = 0; i < Node->childCount(); ++i)
        ExpandAll(Node->child(i));
}

// Each channel stops at 0, so (200, 30, 90) darkened by 40 gives (160, 0, 50).
QColor Darkened(const QColor& Colour, int32_t By) {
    return QColor(std::max(Colour.red() - By, 0), std::max(Colour.green() - By, 0),
                  std::max(Colour.blue() - By, 0));
}

// Draws a journal tree's rows as its proxy's look says; the status column as its image.
class TJournalGridDelegate : public QStyledItemDelegate {
public:
    // The proxy is held by reference, so a change to its Look or Columns takes effect at the next
    // paint, and the delegate must not outlive it.
    TJournalGridDelegate(const TJournalGridProxy& AProxy, QTreeWidget* Tree)
        : QStyledItemDelegate(Tree)
        , FProxy(AProxy)
        , FTree(Tree) {}

    void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override {
        QStyleOptionViewItem option(Option);
        initStyleOption(&option, Index);
        const TJournalRowLook& look = FProxy.Look;
        int32_t depth = 0;
        // Counts the ancestors: 0 for a release, 1 for its main entry and jobs, 2 for media, 3 for
        // outputs. The last two share the palette's base colour.
        for (QModelIndex up = Index.parent(); up.isValid(); up = up.parent())
            ++depth;
        QColor back = depth == 0   ? look.TopRow
                      : depth == 1 ? look.SecondRow
                                   : option.palette.color(QPalette::Base);
        if (option.state & QStyle::State_Selected) back = Darkened(back, look.SelectedDarkening);
        Painter->fillRect(option.rect, back);
        // With the flag left on, the style would paint its own highlight over the darkened row
        // colour.
        option.state &= ~QStyle::State_Selected;
        option.backgroundBrush = back;
        if (FProxy.IsCurrentNode(FTree->itemFromIndex(Index))) {
            if (look.ActiveBold) option.font.setBold(true);
            if (look.ActiveText.isValid()) option.palette.setColor(QPalette::Text, look.ActiveText);
        }
        // The cell's text is only a digit code, so this branch returns before the style could draw
        // it. An unknown code leaves the plain background.
        if (Index.column() == FProxy.Columns.Status) {
            const int32_t image = JournalStatusImage(Index.data().toString());
            TImageList* images = MainImageList();
            if (image >= 0 && images)
                images->Draw(*Painter, option.rect.center().x() - images->Width() / 2,
                             option.rect.center().y() - images->Height() / 2, image);
            return;
        }
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : nullptr;
        if (style) style->drawControl(QStyle::CE_ItemViewItem, &option, Painter, widget);
    }

private:
    const TJournalGridProxy& FProxy;
    QTreeWidget* FTree;
};

} // namespace

// Maps columns by their exact header text, so the tree's header must be set up first and a changed
// caption loses its column. A caption that is not found leaves the member at its default; of two
// equal captions the later column wins.
TJournalColumns TJournalColumns::FromCaptions(const QTreeWidget& Tree) {
    TJournalColumns columns;
    const std::pair<const char*, int32_t TJournalColumns::*> captions[] = {
        {"Name", &TJournalColumns::Name},         {"Path", &TJournalColumns::Path},
        {"Start", &TJournalColumns::Start},       {"Completed at", &TJournalColumns::CompletedAt},
        {"Type", &TJournalColumns::Type},         {"Status", &TJournalColumns::Status},
        {"Comments", &TJournalColumns::Comments}, {"Varnox Designer Build", &TJournalColumns::Build}};
    for (int column = 0; column < Tree.columnCount(); ++column)
        for (const auto& caption : captions)
            if (Tree.headerItem()->text(column) == QLatin1String(caption.first))
                columns.*caption.second = column;
    return columns;
}

// These digits are a private code between Show and JournalStatusImage, and both functions must
// change together. RSL_Error, for instance, becomes "2", which is drawn as the warning image,
// while RSL_Failure becomes "0" and gets the error image.
QString JournalLevelImageText(TReleaseSuccessLevel Level) {
    switch (Level) {
    case RSL_Failure:
        return QStringLiteral("0");
    case RSL_Error:
        return QStringLiteral("2");
    case RSL_Success:
        return QStringLiteral("1");
    default:
        return QStringLiteral("3");
    }
}

int32_t JournalStatusImage(const QString& ImageText) {
    if (ImageText == QLatin1String("0")) return cImageIndex_Error;
    if (ImageText == QLatin1String("1")) return cImageIndex_Passed;
    if (ImageText == QLatin1String("2")) return cImageIndex_Warning;
    if (ImageText == QLatin1String("3")) return cImageIndex_Info;
    return -1;
}

QString JournalStatusHint(TReleaseSuccessLevel Level) {
    return Level == RSL_Undefined ? QString() : SuccessLevelDisplayName(Level);
}

// Names are compared without regard to case, and for "Web" a prefix is enough. An unknown type
// returns Current, so the row keeps the image it had.
int32_t JournalMediumImage(const QString& Type, int32_t Current) {
    if (Type.compare(QStringLiteral("PDF"), Qt::CaseInsensitive) == 0) return 154;
    if (Type.compare(QStringLiteral("Generate Files"), Qt::CaseInsensitive) == 0) return 42;
    if (Type.startsWith(QStringLiteral("Web"), Qt::CaseInsensitive)) return 156;
    if (Type.compare(QStringLiteral("Print"), Qt::CaseInsensitive) == 0) return 49;
    return Current;
}

int32_t JournalOutputImage(const QString& Type) {
    if (const TOutputModule* module = GetOutputManager().FindOutputModule(Type)) return module->ImageIndex();
    return cNoModuleImage;
}

TJournalGridProxy::TJournalGridProxy(QTreeWidget* ATree, const TJournalColumns& AColumns)
    : Tree(ATree)
    , Columns(AColumns) {
    // The tree is the delegate's parent, but setItemDelegate takes no ownership; the destructor
    // removes the delegate when the proxy goes first.
    auto* delegate = new TJournalGridDelegate(*this, Tree);
    Tree->setItemDelegate(delegate);
    FDelegate = delegate;
}

TJournalGridProxy::~TJournalGridProxy() {
    // The tree may outlive the proxy: its rows are drawn plainly again.
    if (FDelegate) {
        // A delegate that someone else has installed since then stays in place.
        if (Tree->itemDelegate() == FDelegate) Tree->setItemDelegate(nullptr);
        delete FDelegate;
    }
}

// A negative column stands for one the tree does not have, and its text is dropped.
void TJournalGridProxy::SetText(QTreeWidgetItem* Node, int32_t Column, const QString& Text) {
    if (Column >= 0) Node->setText(Column, Text);
}

// Rewrites the whole row from the entry, so it serves both the first fill and every later update.
// Data must be the journal itself for a release row and the entry for all others, as JournalOf and
// EntryOf cast it back that way.
void TJournalGridProxy::Show(QTreeWidgetItem* Node, const void* Data, const TJournalEntry& Entry,
                             TLevel Level, const QString& Build) {
    // FindNode answers null for an entry without a row, and this lets the Begin and End calls pass
    // its result on unchecked.
    if (!Node) return;
    Node->setData(0, cJournalEntryRole, QVariant::fromValue(reinterpret_cast<quintptr>(Data)));
    // The image set earlier is the fallback for a medium of unknown type; -1 means there was none,
    // and then the icon is left alone.
    int32_t image = Node->data(0, cImageIndexRole).isValid() ? Node->data(0, cImageIndexRole).toInt() : -1;
    switch (Level) {
    case eRelease:
        image = cReleaseImage;
        break;
    case eMain:
        image = cMainEntryImage;
        break;
    case eJob:
        image = cOutputJobImage;
        break;
    case eMedium:
        image = JournalMediumImage(Entry.FType, image);
        break;
    case eOutput:
        image = JournalOutputImage(Entry.FType);
        break;
    }
    if (image >= 0) {
        Node->setData(0, cImageIndexRole, image);
        if (TImageList* images = MainImageList(); images && image < images->Count())
            Node->setIcon(0, images->Icon(image));
    }
    SetText(Node, Columns.Name, Entry.FName);
    SetText(Node, Columns.Type, Level == eJob ? QStringLiteral("Output job") : Entry.FType);
    SetText(Node, Columns.Start, Entry.FStartTimeStamp);
    SetText(Node, Columns.CompletedAt, Entry.FStopTimeStamp);
    SetText(Node, Columns.Path, Entry.FTargetPath);
    // A comment's lines on one row; the hint holds them as they are.
    SetText(Node, Columns.Comments,
            QString(Entry.FDescription).replace(cJournalLineBreak, QStringLiteral(" ")));
    if (Columns.Comments >= 0)
        Node->setToolTip(Columns.Comments,
                         QString(Entry.FDescription).replace(cJournalLineBreak, QStringLiteral("\n")));
    if (Level == eRelease) SetText(Node, Columns.Build, Build);
    SetText(Node, Columns.Status, JournalLevelImageText(Entry.FSuccessLevel));
    if (Columns.Status >= 0) Node->setToolTip(Columns.Status, JournalStatusHint(Entry.FSuccessLevel));
}

// Appends a new top-level row and clears nothing. Filling the same journal twice would give two
// sets of rows, of which FindNode reaches only the first.
void TJournalGridProxy::Fill(TReleaseJournal& Journal, bool Expand) {
    auto* top = new QTreeWidgetItem(Tree);
    TJournalEntry_Release& release = Journal.Release();
    Show(top, &Journal, release, eRelease, release.SoftwareVersion);
    if (release.Snapshot) Show(new QTreeWidgetItem(top), release.Snapshot.get(), *release.Snapshot, eMain);
    for (int32_t j = 0; j < release.ChildCount(); ++j) {
        TJournalEntry* job = release.Child(j);
        auto* jobNode = new QTreeWidgetItem(top);
        Show(jobNode, job, *job, eJob);
        for (int32_t m = 0; m < job->ChildCount(); ++m) {
            TJournalEntry* medium = job->Child(m);
            auto* mediumNode = new QTreeWidgetItem(jobNode);
            Show(mediumNode, medium, *medium, eMedium);
            for (int32_t o = 0; o < medium->ChildCount(); ++o) {
                TJournalEntry* output = medium->Child(o);
                Show(new QTreeWidgetItem(mediumNode), output, *output, eOutput);
            }
        }
    }
    if (Expand) ExpandAll(top);
}

bool TJournalGridProxy::IsCurrentNode(const QTreeWidgetItem* Node) const {
    // The null test matters because the Current pointers are null when nothing runs, and a null
    // Node would equal them.
    return Node && (Node == CurrentRelease || Node == CurrentMainEntry || Node == CurrentOutputJob ||
                    Node == CurrentMedium || Node == CurrentOutput);
}

QTreeWidgetItem* TJournalGridProxy::FindNode(const void* Object) const {
    for (int i = 0; i < Tree->topLevelItemCount(); ++i)
        if (QTreeWidgetItem* found = FindBelow(Tree->topLevelItem(i), Object)) return found;
    return nullptr;
}

TReleaseJournal* TJournalGridProxy::JournalOf(const QTreeWidgetItem* Node) const {
    // Only a top-level row holds a journal; casting a lower row's address to one would be invalid.
    if (!Node || Node->parent() || !DataOf(Node)) return nullptr;
    return static_cast<TReleaseJournal*>(const_cast<void*>(DataOf(Node)));
}

// A release row goes through its journal to the release entry, since the address it stores is not
// that of an entry.
TJournalEntry* TJournalGridProxy::EntryOf(const QTreeWidgetItem* Node) const {
    if (TReleaseJournal* journal = JournalOf(Node)) return &journal->Release();
    if (!Node || !Node->parent()) return nullptr;
    return static_cast<TJournalEntry*>(const_cast<void*>(DataOf(Node)));
}

// Moving a Current pointer changes no item data, so the view would not redraw the emphasis by
// itself.
void TJournalGridProxy::Repaint() {
    Tree->viewport()->update();
}

// The caller has only the release's entry while the row stores the journal, so the journal is
// found by comparing the address of its Release(). Without a match nothing happens.
void TJournalGridProxy::ReleaseBegun(TJournalEntry& Entry) {
    for (int i = 0; i < Tree->topLevelItemCount(); ++i)
        if (TReleaseJournal* journal = JournalOf(Tree->topLevelItem(i));
            journal && &journal->Release() == &Entry)
            return BeginRelease(*journal);
}

void TJournalGridProxy::BeginRelease(TReleaseJournal& Journal) {
    CurrentRelease = FindNode(&Journal);
    Show(CurrentRelease, &Journal, Journal.Release(), eRelease, Journal.Release().SoftwareVersion);
    if (CurrentRelease) CurrentRelease->setExpanded(true);
    Repaint();
}

void TJournalGridProxy::EndRelease(TReleaseJournal& Journal) {
    Show(FindNode(&Journal), &Journal, Journal.Release(), eRelease, Journal.Release().SoftwareVersion);
    // Clears all five levels, so no row stays emphasised even if an inner End call never came.
    CurrentRelease = CurrentMainEntry = CurrentOutputJob = CurrentMedium = CurrentOutput = nullptr;
    Repaint();
}

// Show runs on Begin too, so the row picks up what the entry holds by now, such as its start time.
// The release is expanded to bring the row into view.
void TJournalGridProxy::BeginMainEntry(TJournalEntry& Entry) {
    CurrentMainEntry = FindNode(&Entry);
    Show(CurrentMainEntry, &Entry, Entry, eMain);
    if (CurrentRelease) CurrentRelease->setExpanded(true);
    Repaint();
}

void TJournalGridProxy::EndMainEntry(TJournalEntry& Entry) {
    QTreeWidgetItem* node = FindNode(&Entry);
    Show(node, &Entry, Entry, eMain);
    if (node) Tree->scrollToItem(node);
    CurrentMainEntry = nullptr;
    Repaint();
}

void TJournalGridProxy::BeginOutputJob(TJournalEntry& Entry) {
    CurrentOutputJob = FindNode(&Entry);
    Show(CurrentOutputJob, &Entry, Entry, eJob);
    if (CurrentRelease) CurrentRelease->setExpanded(true);
    Repaint();
}

// Only the job's own pointer is cleared; a medium or output still marked current stays so until
// its own End call or EndRelease.
void TJournalGridProxy::EndOutputJob(TJournalEntry& Entry) {
    Show(FindNode(&Entry), &Entry, Entry, eJob);
    CurrentOutputJob = nullptr;
    Repaint();
}

void TJournalGridProxy::BeginMedium(TJournalEntry& Entry) {
    CurrentMedium = FindNode(&Entry);
    Show(CurrentMedium, &Entry, Entry, eMedium);
    // Relies on BeginOutputJob having come first; without a current job the row is updated but its
    // parent is not opened.
    if (CurrentOutputJob) CurrentOutputJob->setExpanded(true);
    Repaint();
}

void TJournalGridProxy::EndMedium(TJournalEntry& Entry) {
    Show(FindNode(&Entry), &Entry, Entry, eMedium);
    CurrentMedium = nullptr;
    Repaint();
}

void TJournalGridProxy::BeginOutput(TJournalEntry& Entry) {
    CurrentOutput = FindNode(&Entry);
    Show(CurrentOutput, &Entry, Entry, eOutput);
    if (CurrentMedium) CurrentMedium->setExpanded(true);
    // Follows the run, so that in a long journal the output being generated stays visible.
    if (CurrentOutput) Tree->scrollToItem(CurrentOutput);
    Repaint();
}

void TJournalGridProxy::EndOutput(TJournalEntry& Entry) {
    // The row is looked up afresh instead of taken from CurrentOutput, so the right one is updated
    // even when no matching Begin call was made.
    QTreeWidgetItem* node = FindNode(&Entry);
    Show(node, &Entry, Entry, eOutput);
    if (node) Tree->scrollToItem(node);
    CurrentOutput = nullptr;
    Repaint();
}

} // namespace atlasdesk
