/*
 * Shows a tree of projects, script modules and procedures and turns the chosen node into names for
 * the caller. The collecting methods read the scripts into FItems, which maps a project path to
 * its modules and each module to its procedure names; AddProjectNodes then builds nodes from
 * FItems. Prepare has to run before the dialog is shown, since it sets the mode and whether a
 * project was given, and both decide what is offered and when OK is enabled. Browsing later adds
 * to the same lists and tree. Each node carries its kind and path as item data, from which the
 * button state and the result are worked out.
 */
#include "quillrun/Form_RunScriptParameters.h"

#include <QFileInfo>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "quillrun/QuillrunSettings.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/util/RT_ImageList.h"
#include "rtl/workspace/RT_Workspace.h"

namespace quillrun {

namespace {

// Data kept on each node: its kind, its path and its picture's index. Qt::UserRole is the first
// role Qt leaves to applications, so these do not collide with text, font or icon.
constexpr int cKindRole = Qt::UserRole;
constexpr int cPathRole = Qt::UserRole + 1;
constexpr int cImageRole = Qt::UserRole + 2;

bool SameText(const QString& A, const QString& B) {
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

// A Tcl script has no procedures to choose from: it runs from its first line to its last.
bool RunsWhole(const QString& Module) {
    return IsTclExt(FileExtOf(Module));
}

QString NameWithoutFolder(const QString& Path) {
    // "/work/Tools.PrjScr" gives "Tools.PrjScr"; a text without a slash comes back whole.
    return Path.section(u'/', -1);
}

QImage BlankImage() {
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it must be filled before anything is drawn on it.
    image.fill(Qt::transparent);
    return image;
}

// A sheet of text with its corner turned down: a script module.
void DrawPage(QPainter& P) {
    // Coordinates ending in .5 are pixel centres, so the one-pixel outline falls on single rows
    // and columns.
    QPainterPath sheet;
    sheet.moveTo(3.5, 1.5);
    sheet.lineTo(9.5, 1.5);
    sheet.lineTo(12.5, 4.5);
    sheet.lineTo(12.5, 14.5);
    sheet.lineTo(3.5, 14.5);
    sheet.closeSubpath();
    P.setPen(QPen(QColor(70, 70, 70), 1));
    P.setBrush(Qt::white);
    P.drawPath(sheet);
    P.drawLine(QPointF(9.5, 1.5), QPointF(9.5, 4.5));
    P.drawLine(QPointF(9.5, 4.5), QPointF(12.5, 4.5));
    P.setPen(QPen(QColor(40, 90, 180), 1));
    // Runs for y = 7, 9 and 11, which makes three lines of text.
    for (int y = 7; y <= 12; y += 2)
        P.drawLine(QPointF(5, y + 0.5), QPointF(11, y + 0.5));
}

// The pictures are drawn rather than shipped: project (a folder), module, procedure (a
// green arrow, what runs) and module with a form (the module with a window over it).
void FillImages(TImageList& List) {
    QImage project = BlankImage();
    {
        // The block ends the painter's life, so drawing on the image is finished before it is
        // copied into the list below.
        QPainter p(&project);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(150, 110, 20), 1));
        p.setBrush(QColor(240, 200, 80));
        p.drawRect(QRectF(1.5, 4.5, 13, 9));
        p.drawRect(QRectF(1.5, 2.5, 5, 2));
    }
    QImage module = BlankImage();
    {
        QPainter p(&module);
        DrawPage(p);
    }
    QImage procedure = BlankImage();
    {
        QPainter p(&procedure);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(20, 110, 40), 1));
        p.setBrush(QColor(60, 180, 80));
        p.drawPolygon(QPolygonF({QPointF(4.5, 2.5), QPointF(12.5, 8), QPointF(4.5, 13.5)}));
    }
    QImage formModule = BlankImage();
    {
        QPainter p(&formModule);
        DrawPage(p);
        p.setPen(QPen(QColor(30, 60, 130), 1));
        p.setBrush(QColor(235, 235, 235));
        p.drawRect(QRectF(6.5, 7.5, 8, 7));
        p.fillRect(QRectF(7, 8, 7.5, 2), QColor(40, 90, 180));
    }
    // The adding order fixes the pictures' indexes, and SetImage looks them up by TNodeImage
    // value. A picture added or moved here needs the same change in that enumeration.
    for (const QImage& image : {project, module, procedure, formModule})
        List.Add(image);
}

} // namespace

TForm_RunScriptParameters::TForm_RunScriptParameters(QWidget* Owner)
    : TServerDialog(Owner, true) {
    setObjectName(QStringLiteral("Form_RunScriptParameters"));
    setWindowTitle(QStringLiteral("Select Item To Run"));
    resize(360, 420);
    Label_Text = new QLabel(QStringLiteral("Select script to run"), this);
    Label_Text->setObjectName(QStringLiteral("Label_Text"));
    tvProcedures = new QTreeWidget(this);
    tvProcedures->setObjectName(QStringLiteral("tvProcedures"));
    tvProcedures->setHeaderHidden(true);
    ImageList1 = new TImageList(this);
    ImageList1->setObjectName(QStringLiteral("ImageList1"));
    FillImages(*ImageList1);
    // Taken from the list, so the tree shows the pictures at their own size.
    tvProcedures->setIconSize(QSize(ImageList1->Width(), ImageList1->Height()));
    btnOk = new QPushButton(QStringLiteral("&OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnBrowse = new QPushButton(QStringLiteral("&Browse"), this);
    btnBrowse->setObjectName(QStringLiteral("btnBrowse"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnBrowse);
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label_Text);
    layout->addWidget(tvProcedures, 1);
    layout->addLayout(buttons);

    connect(btnOk, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(btnBrowse, &QPushButton::clicked, this, [this] { btnBrowseClick(); });
    // This also fires while the tree is being filled, whenever AddProjectNodes makes a node
    // current.
    connect(tvProcedures, &QTreeWidget::currentItemChanged, this, [this] { UpdateOkButton(); });
    connect(tvProcedures, &QTreeWidget::itemDoubleClicked, this, [this] { tvProceduresDblClick(); });
}

TForm_RunScriptParameters::TNodeKind TForm_RunScriptParameters::KindOf(const QTreeWidgetItem* Node) {
    return TNodeKind(Node->data(0, cKindRole).toInt());
}

// For a procedure node this is the path of its module; the procedure's name is the node's text.
QString TForm_RunScriptParameters::PathOf(const QTreeWidgetItem* Node) {
    return Node->data(0, cPathRole).toString();
}

int TForm_RunScriptParameters::ImageIndexOf(const QTreeWidgetItem* Node) {
    return Node->data(0, cImageRole).toInt();
}

// The index is stored beside the icon because ImageIndexOf cannot get it back from a QIcon.
void TForm_RunScriptParameters::SetImage(QTreeWidgetItem* Node, TNodeImage Image) const {
    Node->setData(0, cImageRole, int(Image));
    Node->setIcon(0, ImageList1->Icon(Image));
}

// Empty when there is no workspace or no free documents project. Loose scripts are filed in FItems
// under this path, and ReadSelection uses it to recognise them.
QString TForm_RunScriptParameters::FreeDocumentsPath() const {
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    const InterfacePtr<IProject> free = workspace ? workspace->DM_FreeDocumentsProject() : nullptr;
    return free ? free->DM_ProjectFullPath() : QString();
}

// Reads each script of the project and stores its procedure names in FItems, replacing an earlier
// entry for the same path. Returns false, with FItems untouched, when no module could be read.
// Modules without procedures are kept too, as AddProjectNodes decides by mode what to show.
bool TForm_RunScriptParameters::CollectProject(const InterfacePtr<IProject>& Project) {
    auto modules = std::make_unique<TObjectStringList>();
    for (const QString& module : ListScriptDocuments(Project)) {
        auto procedures = std::make_unique<TStringList>();
        try {
            ListObjectProcedures(module, GetScriptText(module), *procedures);
        } catch (const Exception& e) {
            // A script that cannot be read or parsed costs only its own module; the rest of the
            // project is still offered.
            ShowError(e.Message());
            continue;
        }
        modules->AddOwned(module, std::move(procedures));
    }
    if (modules->IsEmpty()) return false;
    const QString path = Project->DM_ProjectFullPath();
    const int index = FItems.IndexOf(path);
    if (index >= 0)
        FItems.PutOwned(index, std::move(modules));
    else
        FItems.AddOwned(path, std::move(modules));
    return true;
}

// Files a single script under the free documents project in FItems. When it returns false the user
// has already seen the reason, and neither FItems nor the tree has changed.
bool TForm_RunScriptParameters::CollectLooseScript(const QString& Path) {
    if (!QFileInfo(Path).isFile()) {
        ShowError(QStringLiteral("%1 cannot be run: there is no such file.").arg(Path));
        return false;
    }
    auto procedures = std::make_unique<TStringList>();
    try {
        ListObjectProcedures(Path, GetScriptText(Path), *procedures);
    } catch (const Exception& e) {
        ShowError(e.Message());
        return false;
    }
    if (procedures->Count() == 0 && !QFileInfo::exists(GetFormFileName(Path))) {
        ShowError(QStringLiteral("%1 has no procedure to run.").arg(Path));
        return false;
    }
    const QString free = FreeDocumentsPath();
    int index = FItems.IndexOf(free);
    if (index < 0) {
        FItems.AddOwned(free, std::make_unique<TObjectStringList>());
        // Looked up again, not assumed to be the last entry.
        index = FItems.IndexOf(free);
    }
    // The cast holds because both places that add to FItems store a TObjectStringList under the
    // project path. AddProjectNodes relies on the same rule.
    auto* modules = static_cast<TObjectStringList*>(FItems.Owned(index));
    if (const int module = modules->IndexOf(Path); module >= 0)
        modules->PutOwned(module, std::move(procedures));
    else
        modules->AddOwned(Path, std::move(procedures));
    // The node is made anew with the script in it.
    for (int i = tvProcedures->topLevelItemCount() - 1; i >= 0; --i)
        if (SameText(PathOf(tvProcedures->topLevelItem(i)), free)) delete tvProcedures->takeTopLevelItem(i);
    return true;
}

// Builds one project's branch from FItems, so the project must have been collected first; an
// unknown path adds nothing. ModuleName and ProcName name the node to make current, and when they
// are empty the selection is left alone.
void TForm_RunScriptParameters::AddProjectNodes(const QString& ProjectPath, const QString& ModuleName,
                                                const QString& ProcName) {
    const int index = FItems.IndexOf(ProjectPath);
    if (index < 0) return;
    const auto* modules = static_cast<const TObjectStringList*>(FItems.Owned(index));
    auto* projectNode = new QTreeWidgetItem(tvProcedures, {NameWithoutFolder(ProjectPath)});
    projectNode->setData(0, cKindRole, nkProject);
    projectNode->setData(0, cPathRole, ProjectPath);
    SetImage(projectNode, niProject);
    for (int m = 0; m < modules->Count(); ++m) {
        const QString module = modules->Get(m);
        const TStringList* procedures = modules->Owned(m);
        const bool hasForm = QFileInfo::exists(GetFormFileName(module));
        // A module is shown only if it has something to run in this mode. Where only forms are
        // offered, a module with ten procedures and no form is left out; where procedures are
        // offered, a Tcl script is shown even with none listed.
        if (!((OffersForms() && hasForm) ||
              (OffersProcedures() && (procedures->Count() > 0 || RunsWhole(module)))))
            continue;
        auto* moduleNode = new QTreeWidgetItem(projectNode, {NameWithoutFolder(module)});
        moduleNode->setData(0, cKindRole, nkModule);
        moduleNode->setData(0, cPathRole, module);
        SetImage(moduleNode, hasForm ? niFormModule : niModule);
        const bool selected = !ModuleName.isEmpty() && SameText(module, ModuleName);
        // The module is made current first, as a fallback: if ProcName is empty or not among its
        // procedures, the module stays selected.
        if (selected) tvProcedures->setCurrentItem(moduleNode);
        if (!OffersProcedures()) continue;
        for (int p = 0; p < procedures->Count(); ++p) {
            auto* procNode = new QTreeWidgetItem(moduleNode, {procedures->Get(p)});
            procNode->setData(0, cKindRole, nkProcedure);
            // The module's path again, since the procedure's own name is already the node's text.
            procNode->setData(0, cPathRole, module);
            SetImage(procNode, niProcedure);
            if (selected && !ProcName.isEmpty() && SameText(procedures->Get(p), ProcName))
                tvProcedures->setCurrentItem(procNode);
        }
    }
    // A project with nothing to run in this mode is not offered.
    if (projectNode->childCount() == 0) {
        // Deleting the item also removes it from the tree widget.
        delete projectNode;
        return;
    }
    projectNode->setExpanded(true);
}

// Fills the dialog before it is shown. A given ProjectName limits it to that project: Browse is
// hidden, start procedures are not put first and a project node cannot be run.
void TForm_RunScriptParameters::Prepare(const QString& ProjectName, const QString& ModuleName,
                                        const QString& ProcName, uint8_t Mode) {
    FProjectGiven = !ProjectName.isEmpty();
    FMode = Mode;
    btnBrowse->setVisible(!FProjectGiven);
    if (FProjectGiven) {
        if (Mode == 1) Label_Text->setText(QStringLiteral("Select form to show"));
        if (Mode == 2) Label_Text->setText(QStringLiteral("Select procedure to run"));
        if (Mode == 3) Label_Text->setText(QStringLiteral("Select form to show or procedure to run"));
    }
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    std::vector<InterfacePtr<IProject>> projects;
    QStringList seen;
    // Lets a project in once and, when one was given, only that one. Paths are compared without
    // case, so an open "/p/Tools.PrjScr" and an installed "/p/tools.prjscr" make one entry.
    auto take = [&](const InterfacePtr<IProject>& project) {
        if (!project) return;
        const QString path = project->DM_ProjectFullPath();
        if (seen.contains(path, Qt::CaseInsensitive)) return;
        if (FProjectGiven && !SameText(path, ProjectName)) return;
        seen << path;
        projects.push_back(project);
    };
    if (workspace) {
        // The loaded project is not taken here but by the walk over the workspace's projects, so
        // the load has to come before it.
        if (FProjectGiven && !workspace->DM_GetProjectFromPath(ProjectName))
            workspace->DM_LoadProjectHidden(ProjectName);
        for (int32_t i = 0, n = workspace->DM_ProjectCount(); i < n; ++i)
            take(workspace->DM_Projects(i));
        if (TGlobalProjectsSettings* global = GlobalProjects()) {
            global->Load();
            for (int i = 0; i < global->Projects.Count(); ++i) {
                const QString path = LocalPath(global->Projects[i]);
                // These tests repeat those in take, but before the load, so a project that would
                // be dropped is not loaded at all.
                if (seen.contains(path, Qt::CaseInsensitive)) continue;
                if (FProjectGiven && !SameText(path, ProjectName)) continue;
                take(workspace->DM_LoadProjectHidden(path));
            }
        }
    }
    for (const auto& project : projects)
        if (CollectProject(project)) AddProjectNodes(project->DM_ProjectFullPath(), ModuleName, ProcName);
    // Sorting has to come before the start procedures are put first, because it would undo that
    // order.
    tvProcedures->sortItems(0, Qt::AscendingOrder);
    // A start procedure is selected only if the caller named neither a module nor a procedure;
    // otherwise it would replace the caller's choice.
    if (!FProjectGiven) OfferStartProceduresFirst(ModuleName.isEmpty() && ProcName.isEmpty());
    // Needed even if nothing was selected: with no current node there may have been no signal, and
    // OK must then be disabled.
    UpdateOkButton();
}

// Finds each project's remembered start procedure in the tree, marks it bold and moves its project
// to the top. It expects a sorted tree, as the moved projects keep the order they are found in.
void TForm_RunScriptParameters::OfferStartProceduresFirst(bool SelectFirst) {
    std::vector<QTreeWidgetItem*> first;
    for (int i = 0; i < tvProcedures->topLevelItemCount(); ++i) {
        QTreeWidgetItem* project = tvProcedures->topLevelItem(i);
        QString module, proc;
        if (!GetProjectStartProcedure(PathOf(project), module, proc)) continue;
        QTreeWidgetItem* start = nullptr;
        for (int m = 0; m < project->childCount() && !start; ++m) {
            QTreeWidgetItem* moduleNode = project->child(m);
            if (!SameText(PathOf(moduleNode), module)) continue;
            for (int p = 0; p < moduleNode->childCount() && !start; ++p)
                if (SameText(moduleNode->child(p)->text(0), proc)) start = moduleNode->child(p);
        }
        // The remembered procedure may not be in the tree, for instance when it was renamed; the
        // project then keeps its sorted place.
        if (!start) continue;
        QFont bold = start->font(0);
        bold.setBold(true);
        start->setFont(0, bold);
        start->setToolTip(0, QStringLiteral("Run last time"));
        first.push_back(project);
        FStartNodes.push_back(start);
    }
    // In their sorted order, ahead of the others; takeTopLevelItem drops the expansion.
    for (auto it = first.rbegin(); it != first.rend(); ++it) {
        // Going backwards keeps the order, since each project is inserted at index 0: with B and D
        // to move in A, B, C, D, first D and then B goes to the top, giving B, D, A, C.
        tvProcedures->takeTopLevelItem(tvProcedures->indexOfTopLevelItem(*it));
        tvProcedures->insertTopLevelItem(0, *it);
        (*it)->setExpanded(true);
    }
    if (SelectFirst && !FStartNodes.empty()) tvProcedures->setCurrentItem(FStartNodes.front());
}

// OK needs a node that can run as it is. A project qualifies through its remembered start
// procedure, and only if the caller gave no project; a module through its form or by running
// whole; a procedure wherever procedures are offered. For any other module the user has to pick
// one of its procedures.
void TForm_RunScriptParameters::UpdateOkButton() {
    const QTreeWidgetItem* node = tvProcedures->currentItem();
    bool enabled = false;
    if (node) {
        switch (KindOf(node)) {
        case nkProject: {
            QString module, proc;
            enabled = !FProjectGiven && GetProjectStartProcedure(PathOf(node), module, proc);
            break;
        }
        case nkModule:
            enabled = (OffersForms() && QFileInfo::exists(GetFormFileName(PathOf(node)))) ||
                      (OffersProcedures() && RunsWhole(PathOf(node)));
            break;
        case nkProcedure:
            enabled = OffersProcedures();
            break;
        }
    }
    btnOk->setEnabled(enabled);
}

void TForm_RunScriptParameters::tvProceduresDblClick() {
    // Double-clicking a node that cannot run, such as a project without a start procedure, does
    // not close the dialog.
    if (btnOk->isEnabled()) done(mrOk);
}

void TForm_RunScriptParameters::btnBrowseClick() {
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    if (!workspace) return;
    QString path;
    InterfacePtr<IStrings> files;
    if (!workspace->DM_RunOpenDocumentDialog(QStringLiteral("Select project to open"), -1, path,
                                             eFilter_Projects, 0, files) ||
        !files)
        return;
    for (int32_t i = 0, n = files->GetCount(); i < n; ++i) {
        // A script named by itself (typed, or of a kind the filter does not list) runs alone.
        if (const QString file = files->GetItem(i); IsScriptFile(file)) {
            // Collecting has removed the old free documents node, so the one made here replaces it
            // and also holds the loose scripts added earlier. Passing the file as module name
            // makes the new script current.
            if (CollectLooseScript(file)) AddProjectNodes(FreeDocumentsPath(), file, QString());
            continue;
        }
        const InterfacePtr<IProject> project = workspace->DM_LoadProjectHidden(files->GetItem(i));
        if (!project) continue;
        // A project without script modules ends the walk; the tree then stays as it is.
        if (!CollectProject(project)) return;
        // Empty names, so an added project does not ask for a selection of its own.
        AddProjectNodes(project->DM_ProjectFullPath(), QString(), QString());
    }
    tvProcedures->sortItems(0, Qt::AscendingOrder);
    // Collecting a loose script may have deleted nodes this list points to, and the next call
    // appends again, so it has to be emptied first.
    FStartNodes.clear();
    OfferStartProceduresFirst(false);
    UpdateOkButton();
}

// Turns the current node into the three names; with no current node they stay as they were. For a
// project they come from its remembered start procedure, which UpdateOkButton required before
// enabling OK.
void TForm_RunScriptParameters::ReadSelection(QString& ProjectName, QString& ModuleName,
                                              QString& ProcName) const {
    const QTreeWidgetItem* node = tvProcedures->currentItem();
    if (!node) return;
    if (KindOf(node) == nkProject) {
        ProjectName = PathOf(node);
        GetProjectStartProcedure(ProjectName, ModuleName, ProcName);
        return;
    }
    // The tree is three levels deep: a procedure's parent is its module, and a module's parent is
    // its project.
    const QTreeWidgetItem* moduleNode = KindOf(node) == nkModule ? node : node->parent();
    ProjectName = PathOf(moduleNode->parent());
    // A loose script is returned without a project, so the caller gets only its own path as the
    // module.
    if (SameText(ProjectName, FreeDocumentsPath())) ProjectName.clear();
    ModuleName = PathOf(moduleNode);
    // An empty procedure name means the module itself was chosen, to show its form or to run it
    // whole.
    ProcName = KindOf(node) == nkProcedure ? node->text(0) : QString();
}

// The three names serve both ways: on entry they limit the tree and preselect a node, and after OK
// they hold the choice. On any other result they keep the caller's values.
bool SelectItemToRun(QString& ProjectName, QString& ModuleName, QString& ProcName, uint8_t Mode) {
    TForm_RunScriptParameters form;
    form.Prepare(ProjectName, ModuleName, ProcName, Mode);
    if (form.ShowModal() != mrOk) return false;
    form.ReadSelection(ProjectName, ModuleName, ProcName);
    return true;
}

} // namespace quillrun
