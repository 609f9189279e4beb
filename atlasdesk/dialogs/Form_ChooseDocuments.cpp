/*
 * Collects document paths by mode and kind, lets the user pick one from a tree grouped by kind,
 * and runs callbacks over the open documents of a project. CollectDocuments feeds both uses. The
 * dialog's constructor stores the paths in Documents, and Fill must then turn them into rows
 * before the dialog is shown. From there the current row decides everything: GetSelectedPath
 * rebuilds the path from its two columns, and both the OK button and a double click depend on that
 * path being non-empty.
 */
#include "atlasdesk/dialogs/Form_ChooseDocuments.h"
#include "atlasdesk/dialogs/GroupRows.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSet>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "atlasdesk/model/TextCompare.h"
#include "atlasdesk/projects/StoredPaths.h"
#include "rtl/binding/ClientServer.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/plugin/images/RT_Images.h"
#include "rtl/util/RT_BusNames.h"
#include "rtl/workspace/RT_Workspace.h"

namespace atlasdesk {

namespace {

constexpr int cGroupImage = 6;
constexpr int cDeviceSheetImage = 151;

// Path may name a document or a project file. A known document is tried first and its project is
// the answer, even if that is null; only a path that is no known document is looked up as a
// project.
InterfacePtr<IProject> ProjectOfPath(const QString& Path) {
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    if (!workspace || Path.isEmpty()) return nullptr;
    if (const InterfacePtr<IDocument> document = workspace->DM_GetDocumentFromPath(Path))
        return document->DM_Project();
    return workspace->DM_GetProjectFromPath(Path);
}

// Without a client every kind is empty, so a non-empty filter then matches nothing.
QString KindOfPath(const QString& Path) {
    const InterfacePtr<IClient> client = Client();
    return client ? client->GetDocumentKindFromDocumentPath(Path) : QString();
}

// An empty filter lets every kind through.
bool KindMatches(const QString& Filter, const QString& Kind) {
    return Filter.isEmpty() || SameText(Filter, Kind);
}

// Accepts both separators: "C:\Work/Main.SchDoc" gives "Main.SchDoc". A path without any separator
// comes back whole, and one that ends in a separator gives an empty name.
QString FileNameOf(const QString& Path) {
    return QString(Path).replace(u'\\', u'/').section(u'/', -1);
}

// Falls back to the kind's own name when there is no client, no such window kind or an empty
// description, so a group caption is blank only for a blank kind.
QString KindDescription(const QString& Kind) {
    const InterfacePtr<IClient> client = Client();
    const InterfacePtr<IServerWindowKind> windowKind = client ? client->GetWindowKindByName(Kind) : nullptr;
    const QString description = windowKind ? windowKind->GetWindowKindDescription() : QString();
    return description.isEmpty() ? Kind : description;
}

// Appends to List without clearing it and adds nothing when the client or the project can't be
// found. Path only serves to find the project, so the open documents mode ignores it.
void CollectDocuments(int32_t Mode, const QString& KindFilter, const QString& Path, TStringList& List) {
    if (Mode == eChooseFromOpenDocuments) {
        const InterfacePtr<IClient> client = Client();
        if (!client) return;
        for (int32_t m = 0, modules = client->GetCount(); m < modules; ++m) {
            const InterfacePtr<IServerModule> module = client->GetServerModule(m);
            if (!module) continue;
            for (int32_t d = 0, count = module->GetDocumentCount(); d < count; ++d)
                if (const InterfacePtr<IServerDocument> document = module->GetDocuments(d))
                    if (KindMatches(KindFilter, document->GetKind())) List.Add(document->GetFileName());
        }
        return;
    }
    // The two remaining modes both need the project that Path belongs to.
    const InterfacePtr<IProject> project = ProjectOfPath(Path);
    if (!project) return;
    if (Mode == eChooseFromProjectDocuments) {
        InterfacePtr<IProjectProperties> properties;
        if (!Supports(project.Get(), properties)) return;
        for (int32_t i = 0, count = properties->DM_ProjectDocumentCount(); i < count; ++i)
            if (const InterfacePtr<IDocument> document = properties->DM_ProjectDocuments(i))
                if (KindMatches(KindFilter, KindOfPath(document->DM_FullPath())))
                    List.Add(document->DM_FullPath());
        return;
    }
    // Any mode other than the two handled above ends up here, with the logical documents.
    for (int32_t i = 0, count = project->DM_LogicalDocumentCount(); i < count; ++i)
        if (const InterfacePtr<IDocument> document = project->DM_LogicalDocuments(i))
            if (KindMatches(KindFilter, KindOfPath(document->DM_FullPath())))
                List.Add(document->DM_FullPath());
}

} // namespace

// Gathers the documents but leaves the grid empty until Fill is called. Path has two roles: it
// locates the project, and with ExcludePath it is also the entry to leave out, compared as a whole
// path.
TChooseDocuments::TChooseDocuments(const QString& KindFilter, const QString& Caption, int32_t Mode,
                                   bool ExcludePath, const QString& Path, QWidget* Owner)
    : TServerDialog(Owner, true) {
    setObjectName(QStringLiteral("ChooseDocuments"));
    setWindowTitle(Caption);
    MainGrid = new QTreeWidget(this);
    MainGrid->setObjectName(QStringLiteral("MainGrid"));
    MainGrid->setHeaderLabels({QStringLiteral("Document Name"), QStringLiteral("Document Path")});
    MainGrid->setColumnWidth(0, 220);
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel_Buttons"));
    Button_Ok = new QPushButton(QStringLiteral("OK"), panel);
    Button_Ok->setObjectName(QStringLiteral("Button_Ok"));
    Button_Ok->setDefault(true);
    Button_Cancel = new QPushButton(QStringLiteral("Cancel"), panel);
    Button_Cancel->setObjectName(QStringLiteral("Button_Cancel"));
    auto* buttons = new QHBoxLayout(panel);
    buttons->addStretch();
    buttons->addWidget(Button_Ok);
    buttons->addWidget(Button_Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MainGrid);
    layout->addWidget(panel);
    resize(560, 360);

    connect(MainGrid, &QTreeWidget::itemDoubleClicked, this, [this] { MainGridDblClick(); });
    connect(MainGrid, &QTreeWidget::currentItemChanged, this, [this] { MainGridChangeNode(); });
    connect(Button_Ok, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(Button_Cancel, &QPushButton::clicked, this, [this] { done(mrCancel); });

    CollectDocuments(Mode, KindFilter, Path, Documents);
    // Runs from the end because Delete moves the later entries down; the indexes still to be
    // visited stay valid.
    if (ExcludePath)
        for (int i = Documents.Count() - 1; i >= 0; --i)
            if (SameText(Documents[i], Path)) Documents.Delete(i);
}

// Rebuilds the grid from Documents, so it can be called again after that list changes.
void TChooseDocuments::Fill() {
    MainGrid->clear();
    QStringList kinds;
    for (int i = 0; i < Documents.Count(); ++i) {
        const QString kind = KindOfPath(Documents[i]);
        // Kinds that differ only in case share one group, under the spelling met first. The
        // comparison with SameText below has to ignore case as well, or such documents would drop
        // out of the grid.
        if (!kinds.contains(kind, Qt::CaseInsensitive)) kinds << kind;
    }
    // Groups are ordered by kind name, not by the caption shown; inside a group the documents keep
    // their order in Documents.
    kinds.sort(Qt::CaseInsensitive);
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    for (const QString& kind : kinds) {
        auto* group = new QTreeWidgetItem(MainGrid);
        group->setText(0, GetPluralString(KindDescription(kind)));
        group->setData(0, Qt::UserRole, cGroupImage);
        ShowAsGroupRow(*group);
        for (int i = 0; i < Documents.Count(); ++i) {
            const QString path = Documents[i];
            if (!SameText(KindOfPath(path), kind)) continue;
            auto* item = new QTreeWidgetItem(group);
            item->setText(0, FileNameOf(path));
            item->setText(1, StoredPathFolder(path));
            // Only schematic documents are asked about device sheet use; all others take the image
            // that belongs to their path.
            const bool deviceSheet = SameText(kind, QStringLiteral("SCH")) && workspace &&
                                     workspace->DM_IsReferencedAsDeviceSheet(path);
            item->setData(0, Qt::UserRole, deviceSheet ? cDeviceSheetImage : GetImageIndexForDocument(path));
        }
    }
    MainGrid->expandAll();
    // The first top-level row is a group, so the dialog starts with no document selected and OK
    // disabled.
    if (QTreeWidgetItem* first = MainGrid->topLevelItem(0)) {
        MainGrid->setCurrentItem(first);
        first->setSelected(true);
    }
    // Needed for an empty grid, where no change of the current row would disable the button.
    UpdateOkButton();
}

QString TChooseDocuments::GetSelectedPath() const {
    const QTreeWidgetItem* item = MainGrid->currentItem();
    // Group rows are the ones without a parent.
    if (!item || !item->parent()) return QString();
    // Joins folder and name with nothing between them: "C:\Work\" and "Main.SchDoc" give
    // "C:\Work\Main.SchDoc". The folder column must therefore keep its trailing separator, and
    // changing either column's text changes the returned path.
    return item->text(1) + item->text(0);
}

void TChooseDocuments::UpdateOkButton() {
    Button_Ok->setEnabled(!GetSelectedPath().isEmpty());
}

void TChooseDocuments::MainGridChangeNode() {
    UpdateOkButton();
}

// A double click on a group leaves the dialog open.
void TChooseDocuments::MainGridDblClick() {
    if (!GetSelectedPath().isEmpty()) done(mrOk);
}

QString ChooseDocument(const QString& KindFilter, const QString& Path, bool ExcludePath,
                       const QString& Caption, int32_t Mode, QWidget* Owner) {
    TChooseDocuments dialog(KindFilter, Caption, Mode, ExcludePath, Path, Owner);
    dialog.Fill();
    return dialog.ShowModal() == mrOk ? dialog.GetSelectedPath() : QString();
}

// Document may also be the path of the project itself. The paths are gathered before the first
// callback, while each document is looked up just before its own turn, so one that has been closed
// by then is skipped.
void ForEachProjectDocumentOfKind(const QString& KindFilter, const QString& Document,
                                  const std::function<void(const InterfacePtr<IServerDocument>&)>& CallBack) {
    TStringList paths;
    CollectDocuments(eChooseFromLogicalDocuments, KindFilter, Document, paths);
    const InterfacePtr<IClient> client = Client();
    if (!client) return;
    for (int i = 0; i < paths.Count(); ++i)
        if (const InterfacePtr<IServerDocument> open = client->GetDocumentByPath(paths[i])) CallBack(open);
}

} // namespace atlasdesk
