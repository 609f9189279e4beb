/*
 * Builds a modal dialog whose tree lists documents, control panels and panels under three fixed
 * group rows, and shows or hides them through check boxes or buttons. A show event throws away the
 * rows below the groups and rebuilds them from the client's modules and views. The ID column
 * carries a row's identity, a file path for a document or a view name for a panel, and ShowView
 * turns that text back into host calls. Group and category rows leave the column empty, which is
 * how they are told apart. FillGrid and ShowView block the tree's signals while writing, because a
 * user's tick arrives through the same itemChanged signal.
 */
#include "atlasdesk/panels/Form_Views.h"

#include "atlasdesk/panels/PanelViews.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_ProcessCall.h"
#include "rtl/idl/ClientServerInterfaces.h"
#include "rtl/idl/DocumentInterfaces.h"
#include "rtl/idl/HostServiceInterfaces.h"

namespace atlasdesk {

namespace {

// For example "Nets && &Buses" first becomes "Nets \x01 &Buses", then "Nets \x01 Buses", and ends
// as "Nets & Buses".
QString WithoutAccelerators(QString Text) {
    // "&&" stands for one "&".
    Text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    // This must come after the doubled ampersands are parked as \x01, or the literal ones would be
    // removed too.
    Text.remove(u'&');
    return Text.replace(u'\x01', u'&');
}

QString Yes(bool Value) {
    return Value ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace

TViewsForm::TViewsForm(QWidget* Owner)
    : QDialog(Owner) {
    setObjectName(QStringLiteral("ViewsForm"));
    setWindowTitle(QStringLiteral("Draftmere Views"));
    auto* layout = new QVBoxLayout(this);
    FGrid = new QTreeWidget(this);
    FGrid->setObjectName(QStringLiteral("Grid_Views"));
    FGrid->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Visible"), QStringLiteral("Type"),
                            QStringLiteral("Path"), QStringLiteral("ID")});
    FGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(FGrid);
    auto* bottom = new QHBoxLayout;
    FShow = new QPushButton(QStringLiteral("&Show Selected"), this);
    FShow->setObjectName(QStringLiteral("Button_ShowSelected"));
    FHide = new QPushButton(QStringLiteral("&Hide Selected"), this);
    FHide->setObjectName(QStringLiteral("Button_HideSelected"));
    FClose = new QPushButton(QStringLiteral("&Close"), this);
    FClose->setObjectName(QStringLiteral("Button_Close"));
    bottom->addWidget(FShow);
    bottom->addWidget(FHide);
    bottom->addStretch();
    bottom->addWidget(FClose);
    layout->addLayout(bottom);
    // The group rows are made once and kept in members. FillGrid empties them but does not delete
    // them, so the three pointers stay valid as long as the tree does.
    const auto top = [&](const char* Caption) {
        auto* row = new QTreeWidgetItem(FGrid, {QString::fromLatin1(Caption)});
        QFont bold = row->font(0);
        bold.setBold(true);
        row->setFont(0, bold);
        return row;
    };
    FDocuments = top("Documents");
    FControlPanels = top("Control Panels");
    FPanels = top("Panels");
    connect(FShow, &QPushButton::clicked, this, [this] { ShowSelected(true); });
    connect(FHide, &QPushButton::clicked, this, [this] { ShowSelected(false); });
    connect(FClose, &QPushButton::clicked, this, [this] { accept(); });
    connect(FGrid, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    // The signal fires for a change in any column, so the column is tested first. Category rows
    // have no ID and are ignored.
    connect(FGrid, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* Row, int Column) {
        if (Column == eViews_Visible && !Row->text(eViews_FullId).isEmpty())
            ShowView(Row, Row->checkState(eViews_Visible) == Qt::Checked);
    });
    resize(640, 420);
}

// Filling here rather than in the constructor makes the ticks match the host's state at the moment
// of showing.
void TViewsForm::showEvent(QShowEvent* Event) {
    QDialog::showEvent(Event);
    FillGrid();
}

// The comparison ignores case, so categories "System" and "system" share one row, spelled as it
// was first met. A missing category is appended with an empty ID.
QTreeWidgetItem* TViewsForm::CategoryRow(const QString& Name) {
    for (int i = 0; i < FPanels->childCount(); ++i)
        if (FPanels->child(i)->text(eViews_Name).compare(Name, Qt::CaseInsensitive) == 0)
            return FPanels->child(i);
    return new QTreeWidgetItem(FPanels, {Name});
}

// A panel without panel info, or with an empty category, goes under "Other". Without a GUI manager
// it is listed as not visible.
void TViewsForm::AddPanelRow(const QString& ViewName, const QString& Caption) {
    const InterfacePtr<IClient> client = Client();
    const InterfacePtr<IGUIManager> gui = client ? client->GetGUIManager() : nullptr;
    const InterfacePtr<IServerPanelInfo> info = client ? client->GetPanelInfoByName(ViewName) : nullptr;
    const QString category = info ? WithoutAccelerators(info->GetCategory()) : QString();
    QTreeWidgetItem* parent = CategoryRow(category.isEmpty() ? QStringLiteral("Other") : category);
    // The texts follow the order of TViewsColumn. The view name goes last because ShowView hands
    // the ID column to the GUI manager.
    auto* row =
        new QTreeWidgetItem(parent, {Caption, QString(), QStringLiteral("Panel"), QString(), ViewName});
    const bool visible = gui && gui->IsPanelVisibleInCurrentForm(ViewName);
    row->setText(eViews_Visible, Yes(visible));
    row->setCheckState(eViews_Visible, visible ? Qt::Checked : Qt::Unchecked);
}

void TViewsForm::FillGrid() {
    // Without the blocker each setCheckState below would reach ShowView and make the host act on
    // views while they are merely being listed.
    const QSignalBlocker blocker(FGrid);
    // takeChildren detaches the rows and leaves their ownership to the caller, so they are deleted
    // here, category rows together with the panels under them.
    for (QTreeWidgetItem* top : {FDocuments, FControlPanels, FPanels})
        qDeleteAll(top->takeChildren());
    const InterfacePtr<IClient> client = Client();
    if (!client) return;
    const InterfacePtr<IGUIManager> gui = client->GetGUIManager();
    const auto validPanel = [&](const QString& Name) { return gui && gui->IsPanelValidInCurrentForm(Name); };
    for (int32_t m = 0; m < client->GetCount(); ++m) {
        const InterfacePtr<IServerModule> module = client->GetServerModule(m);
        if (!module) continue;
        for (int32_t v = 0; v < module->GetViewCount(); ++v)
            if (const InterfacePtr<IServerView> view = module->GetViews(v);
                view && validPanel(view->GetViewName()))
                AddPanelRow(view->GetViewName(), view->GetCaption());
        for (int32_t d = 0; d < module->GetDocumentCount(); ++d) {
            const InterfacePtr<IServerDocument> document = module->GetDocuments(d);
            if (!document) continue;
            // A document is listed when at least one of its views is not a panel; the loop stops
            // at the first such view.
            bool hasEditor = false;
            for (int32_t i = 0; i < document->GetCount() && !hasEditor; ++i)
                if (const InterfacePtr<IServerDocumentView> view = document->GetView(i))
                    hasEditor = !view->GetIsPanel();
            if (!hasEditor) continue;
            const QString path = document->GetFileName();
            const QFileInfo file(path);
            if (file.suffix().compare(QLatin1String("DsnWrk"), Qt::CaseInsensitive) == 0) continue;
            const InterfacePtr<IServerWindowKind> kind = client->GetWindowKindByName(document->GetKind());
            const bool controlPanel = kind && kind->IsOfWindowKindClass(QStringLiteral("ControlPanel"));
            // A control panel shows its file name up to the first dot, so "Main.Rev2.Ctl" is
            // listed as "Main". Other documents keep the full file name and fall back to the raw
            // kind when the client knows no window kind for it.
            QTreeWidgetItem* row =
                controlPanel ? new QTreeWidgetItem(FControlPanels, {file.fileName().section(u'.', 0, 0)})
                             : new QTreeWidgetItem(
                                   FDocuments, {file.fileName(), QString(),
                                                kind ? kind->GetWindowKindDescription() : document->GetKind(),
                                                file.path()});
            // The full path is the key with which ShowView finds the document again.
            row->setText(eViews_FullId, path);
            const bool shown = document->GetIsShown() != 0;
            row->setText(eViews_Visible, Yes(shown));
            row->setCheckState(eViews_Visible, shown ? Qt::Checked : Qt::Unchecked);
        }
    }
    // The workspace's own panels are the client's views, not a module's.
    QStringList names = WorkspacePanelViewNames();
    names << QStringLiteral("Favorites");
    for (const QString& name : names)
        if (const InterfacePtr<IServerView> view = client->GetServerViewFromName(name);
            view && validPanel(name))
            AddPanelRow(name, view->GetCaption());
    FGrid->expandAll();
    FGrid->resizeColumnToContents(eViews_Name);
    // The selection signal is still blocked here, so the buttons have to be brought up to date by
    // hand.
    UpdateButtons();
}

void TViewsForm::ShowView(QTreeWidgetItem* Row, bool Show) {
    const QString id = Row ? Row->text(eViews_FullId).left(256) : QString();
    const InterfacePtr<IClient> client = Client();
    if (id.isEmpty() || !client) return;
    const QSignalBlocker blocker(FGrid);
    // A panel lies two levels below FPanels, with its category between; a document lies directly
    // below its group, so its grandparent is null.
    const bool panel = Row->parent() && Row->parent()->parent() == FPanels;
    bool shown = Show;
    if (panel) {
        if (const InterfacePtr<IGUIManager> gui = client->GetGUIManager()) {
            gui->SetPanelVisibleInCurrentForm(id, Show ? -1 : 0);
            gui->SetPanelActiveInCurrentForm(id);
            // What the host did, not what was asked.
            shown = gui->IsPanelVisibleInCurrentForm(id) != 0;
        }
    } else if (const InterfacePtr<IServerDocument> document = client->GetDocumentByPath(id)) {
        if (Show)
            client->ShowDocument(document);
        else
            client->HideDocument(document);
    } else {
        return;
    }
    // This runs under the blocker, so correcting the tick does not call ShowView again.
    Row->setText(eViews_Visible, Yes(shown));
    Row->setCheckState(eViews_Visible, shown ? Qt::Checked : Qt::Unchecked);
    raise();
}

// Group and category rows may be part of the selection; ShowView returns at once for them.
void TViewsForm::ShowSelected(bool Show) {
    for (QTreeWidgetItem* row : FGrid->selectedItems())
        ShowView(row, Show);
}

// One selected row with an ID is enough to enable both buttons, whether its view is visible or
// not.
void TViewsForm::UpdateButtons() {
    bool any = false;
    for (QTreeWidgetItem* row : FGrid->selectedItems())
        any = any || !row->text(eViews_FullId).isEmpty();
    FShow->setEnabled(any);
    FHide->setEnabled(any);
}

void ShowViewsForm() {
    TViewsForm form;
    TDialogRequest request{form.windowTitle(), QString(), mtCustom, {}};
    int32_t answer = 0;
    // The hook gets the first chance to answer; the dialog runs only when the hook declines.
    if (!AnswerByDialogHook(request, answer)) form.exec();
}

} // namespace atlasdesk
