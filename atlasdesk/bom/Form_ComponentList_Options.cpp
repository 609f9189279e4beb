/*
 * Lets the user pick one PCB document from a project's candidates in a modal dialog.
 * ChooseBomPcbDocument gathers the candidates and settles the answer by itself for none or one;
 * with two or more it fills the form, shows it and reads the choice back. Each node carries its
 * document pointer and full path as item data, while the visible text is a shortened copy, rebuilt
 * whenever the available width changes. The form keeps plain pointers and doesn't own the
 * documents, so they must outlive it.
 */
#include "atlasdesk/bom/Form_ComponentList_Options.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/projects/Project.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/plugin/images/RT_Images.h"
#include "rtl/util/RT_ImageList.h"

namespace atlasdesk {

namespace {
// Shown for an empty path, which a nil document has as well as one whose path is empty.
const QString cNone = QStringLiteral("(None)");
}

TBOMOptionForm::TBOMOptionForm(QWidget* Owner)
    : TServerDialog(Owner) {
    setObjectName(QStringLiteral("BOMOptionForm"));
    setWindowTitle(QStringLiteral("BOM Report Options"));
    auto* layout = new QVBoxLayout(this);
    auto* text =
        new QLabel(QStringLiteral("The BOM report generator can use the PCB files listed below to generate "
                                  "PCB-related information. Choose the PCB to include in the BOM report."),
                   this);
    text->setObjectName(QStringLiteral("Label_Text"));
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel_Files"));
    panel->setFrameShape(QFrame::StyledPanel);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(1, 1, 1, 1);
    FFiles = new QTreeWidget(panel);
    FFiles->setObjectName(QStringLiteral("TreeList_Files"));
    FFiles->setHeaderLabels({QStringLiteral("PCB Files")});
    FFiles->setRootIsDecorated(false);
    FFiles->setMouseTracking(true);
    // Mouse moves are delivered to the viewport, not to the tree itself, so the filter has to sit
    // there. Tracking makes moves arrive with no button pressed.
    FFiles->viewport()->installEventFilter(this);
    connect(FFiles->header(), &QHeaderView::sectionResized, this, [this] { ShortenPaths(); });
    panelLayout->addWidget(FFiles);
    layout->addWidget(panel, 1);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("&Ok"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("Button_Ok"));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("Button_Cancel"));
    // ChooseBomPcbDocument compares the modal result with mrOk, so both buttons end the dialog
    // with these codes directly.
    connect(ok, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(cancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    layout->addWidget(buttons);
    resize(420, 260);
}

void TBOMOptionForm::Fill(const std::vector<TSourceDocument*>& Documents, TSourceDocument* Current) {
    FFiles->clear();
    QTreeWidgetItem* selected = nullptr;
    for (TSourceDocument* document : Documents) {
        auto* node = new QTreeWidgetItem(FFiles);
        // ChosenDocument reads this back as void*, and both sides must use that same type or the
        // QVariant yields nil.
        node->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(document)));
        const QString path = document ? document->FullPath() : QString();
        // The full path is kept apart from the node's text because the text loses its middle part
        // when shortened. It must be stored before FullPath reads it for the tooltip.
        node->setData(0, Qt::UserRole + 1, path);
        node->setToolTip(0, FullPath(node));
        if (document)
            if (TImageList* images = MainImageList())
                node->setIcon(0, images->Icon(GetImageIndexForPathAndKind(path, QStringLiteral("PCB"))));
        // The first match wins when a document is listed twice, and a nil Current matches a nil
        // entry.
        if (document == Current && !selected) selected = node;
    }
    // In an empty tree this is still nil, and nothing gets selected.
    if (!selected) selected = FFiles->topLevelItem(0);
    if (selected) {
        FFiles->setCurrentItem(selected);
        selected->setSelected(true);
        FFiles->scrollToItem(selected);
    }
    // The nodes have no text before this call.
    ShortenPaths();
}

QString TBOMOptionForm::FullPath(const QTreeWidgetItem* Node) {
    const QString path = Node->data(0, Qt::UserRole + 1).toString();
    return path.isEmpty() ? cNone : path;
}

void TBOMOptionForm::ShortenPaths() {
    // Text width is what the icon and 12 further pixels leave: a section of 300 with 16 pixel
    // icons gives 272. A very narrow column makes it negative, hence the clamp to 0 below.
    const int width = FFiles->header()->sectionSize(0) - FFiles->iconSize().width() - 12;
    const QFontMetrics metrics(FFiles->font());
    for (int i = 0; i < FFiles->topLevelItemCount(); ++i) {
        QTreeWidgetItem* node = FFiles->topLevelItem(i);
        // Shortening starts from the stored path, not the current text, so widening the column
        // brings characters back. Eliding in the middle keeps the file name at the end visible.
        node->setText(0, metrics.elidedText(FullPath(node), Qt::ElideMiddle, std::max(width, 0)));
    }
}

TSourceDocument* TBOMOptionForm::ChosenDocument() const {
    const QList<QTreeWidgetItem*> selected = FFiles->selectedItems();
    const QTreeWidgetItem* node = !selected.isEmpty() ? selected.first() : FFiles->currentItem();
    // Nil means either that no node exists or that the node stands for no document.
    return node ? static_cast<TSourceDocument*>(node->data(0, Qt::UserRole).value<void*>()) : nullptr;
}

void TBOMOptionForm::resizeEvent(QResizeEvent* Event) {
    TServerDialog::resizeEvent(Event);
    ShortenPaths();
}

bool TBOMOptionForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == FFiles->viewport() && Event->type() == QEvent::MouseMove) {
        const QPoint at = static_cast<QMouseEvent*>(Event)->position().toPoint();
        // A move event at an unchanged position is ignored, since hiding and showing the tip again
        // would make it flicker.
        if (at != FLastMouse) {
            FLastMouse = at;
            QToolTip::hideText();
            const QTreeWidgetItem* node = FFiles->itemAt(at);
            FFiles->setToolTip(node ? FullPath(node) : QString());
            if (node)
                QToolTip::showText(FFiles->viewport()->mapToGlobal(at), FullPath(node), FFiles->viewport());
        }
    }
    // The move is passed on, so the tree still does its own handling.
    return TServerDialog::eventFilter(Watched, Event);
}

bool ChooseBomPcbDocument(TProject* Project, TSourceDocument*& PCBDocument) {
    std::vector<TSourceDocument*> candidates;
    if (Project)
        for (TSourceDocument* document : Project->LogicalDocuments())
            if (document && document->ObjectId == eIdDocumentPCB) candidates.push_back(document);
    // A single candidate replaces whatever PCBDocument held before, without asking.
    if (candidates.size() <= 1) {
        PCBDocument = candidates.empty() ? nullptr : candidates.front();
        return true;
    }
    TBOMOptionForm form;
    form.Fill(candidates, PCBDocument);
    const bool ok = form.ShowModal() == mrOk;
    // Written on cancel as well, so a caller must test the result before adopting the value.
    PCBDocument = form.ChosenDocument();
    return ok;
}

} // namespace atlasdesk
