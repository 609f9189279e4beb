/*
 * Asks the user which modified documents to save or reload, and closes documents in a set order.
 * TChangedDocumentsForm shows the paths as a grid grouped by document kind and keeps each yes or
 * no as text in the grid itself. Its two derived forms add their own captions and act on the
 * answers: one saves or discards when OK is clicked, the other copies the answers into Marks. The
 * free functions are the way in: they settle test mode, empty lists and single documents without
 * the grid. Saving and closing both run in three passes: plain documents, then projects, then the
 * project group.
 */
#include "atlasdesk/workspace/DocumentDialogs.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStandardItem>
#include <QVBoxLayout>

#include "atlasdesk/documents/DocumentSave.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/DocumentKinds.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/workspace/Workspace.h"
#include "atlasdesk/workspace/WorkspaceCommands.h"
#include "atlasdesk/workspace/WorkspaceDocument.h"
#include "atlasdesk/workspace/WorkspacePreferences.h"
#include "rtl/binding/ClientServer.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/controls/widgets/XPTreeList.h"
#include "rtl/files/Rt_Files.h"

namespace atlasdesk {

namespace {

// These indices must match the order of the CreateColumn calls in the constructor and of the
// values handed to AddNode.
constexpr int cNameColumn = 0;
constexpr int cPathColumn = 1;
constexpr int cDecisionColumn = 2;

// The project group test comes first, so a path that passes both tests still lands in pass 3.
// Whatever is neither group nor project is handled in pass 1.
int PassOf(const QString& Path) {
    return IsProjectGroupFile(Path) ? 3 : IsProjectFile(Path) ? 2 : 1;
}

// Null means either that there is no client or that the path is not open; callers treat both as
// "not open".
InterfacePtr<IServerDocument> OpenDocumentOf(const QString& Path) {
    InterfacePtr<IClient> client = Client();
    return client ? client->GetDocumentByPath(Path) : nullptr;
}

// The path column names only the container a document lives in ("[" container "] " inner
// path); an ordinary file's row leaves it empty, its name saying which document it is.
QString ContainerDisplayPath(const QString& Path) {
    // An unchanged path means an ordinary file, and the empty result tells BeforeExecute to work
    // out the text itself.
    const QString shown = GetVfsDisplayPath(Path);
    return shown == Path ? QString() : shown;
}

} // namespace

// The button is returned unconnected; the caller wires up its click. Form owns it as parent, so
// nobody has to delete it.
QPushButton* AddDialogButton(QWidget* Form, QBoxLayout* Row, const QString& Caption, const char* Name) {
    auto* button = new QPushButton(Caption, Form);
    button->setObjectName(QLatin1String(Name));
    Row->addWidget(button);
    return button;
}

void AddOkCancelButtons(QDialog* Form, QBoxLayout* Row) {
    QPushButton* ok = AddDialogButton(Form, Row, QStringLiteral("&OK"), "Button_OK");
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, Form, &QDialog::accept);
    QObject::connect(AddDialogButton(Form, Row, QStringLiteral("&Cancel"), "Button_Cancel"),
                     &QPushButton::clicked, Form, &QDialog::reject);
}

// ---------------------------------------------------------------------------------------
// The modified-documents dialog

TChangedDocumentsForm::TChangedDocumentsForm(const QStringList& Paths, QWidget* Owner)
    : TDialog(Owner, true)
    , FPaths(Paths) {
    setObjectName(QStringLiteral("ChangedDocumentsForm"));
    setWindowTitle(QStringLiteral("Modified Documents"));
    resize(620, 340);
    auto* layout = new QVBoxLayout(this);
    FGrid = new TXPTreeList(this);
    FGrid->setObjectName(QStringLiteral("MainGrid"));
    FGrid->CreateColumn(QStringLiteral("Name"), QStringLiteral("Document Name"));
    FGrid->CreateColumn(QStringLiteral("Path"), QStringLiteral("Document Path"));
    FGrid->CreateColumn(QStringLiteral("Decision"), QStringLiteral("Decision"));
    FGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FGrid->Columns(cNameColumn)->SetWidth(220);
    FGrid->Columns(cPathColumn)->SetWidth(220);
    // A group's header reads white on grey across the grid, apart from its documents.
    FGrid->OnCustomDrawCell = [](const TXPTreeList*, const TdxTreeListNode* Node, const TXPTreeListColumn*,
                                 TXPTreeList::TCellColors& Colors) {
        // Nodes without a parent are the kind headers; document rows hang below one and keep their
        // normal colours.
        if (!Node || Node->parent()) return;
        Colors.Background = QColor(128, 128, 128);
        Colors.Font = QColor(Qt::white);
        Colors.OwnFont = true;
    };
    layout->addWidget(FGrid);
    // FOk is neither laid out nor connected here. A derived constructor has to call BuildButtons
    // to place it and connect its click itself, because saving and reloading need different
    // handlers.
    FOk = new QPushButton(QStringLiteral("OK"), this);
    FOk->setObjectName(QStringLiteral("Button_OK"));
    FOk->setDefault(true);
}

void TChangedDocumentsForm::BuildButtons(const QString& All, const QString& None, const QString& Selected) {
    auto* row = new QHBoxLayout;
    // The lambda is used only during this call, so capturing by reference is fine. The actions
    // passed to it outlive the call inside the connections, which is why they capture just this.
    const auto add = [&](const QString& caption, const char* name, auto action) {
        auto* button = new QPushButton(caption, this);
        button->setObjectName(QLatin1String(name));
        connect(button, &QPushButton::clicked, this, action);
        row->addWidget(button);
    };
    add(All, "Button_All", [this] { SetAll(QStringLiteral("1")); });
    add(None, "Button_None", [this] { SetAll(QStringLiteral("0")); });
    add(Selected, "Button_Selected", [this] { SetSelected(); });
    row->addStretch();
    row->addWidget(FOk);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("Button_Cancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(cancel);
    // The cast relies on the constructor having installed a QVBoxLayout; changing that layout's
    // type means changing this line too.
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
}

// Rebuilds the grid from FPaths. Rows follow the sorted kinds, not the order of FPaths: with paths
// of kinds B, A, B, row 0 is path 1, row 1 is path 0 and row 2 is path 2. FRows holds the nodes in
// row order, and the node data holds the index back into FPaths.
void TChangedDocumentsForm::BeforeExecute() {
    FGrid->BeginUpdate();
    FGrid->ClearNodes();
    FRows.clear();
    QStringList kinds;
    for (const QString& path : FPaths) {
        const QString kind = GetDocumentKindOfFile(path);
        if (!kinds.contains(kind, Qt::CaseInsensitive)) kinds << kind;
    }
    std::sort(kinds.begin(), kinds.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    for (const QString& kind : kinds) {
        // The header must exist before its documents, since they are added as its children. It is
        // removed again below if none of its documents turns out to be open.
        TdxTreeListNode* group =
            FGrid->AddNode(nullptr, {PluralizeWord(GetDocumentKindDescription(kind)), QString(), QString()});
        int rows = 0;
        for (const QString& path : FPaths) {
            if (GetDocumentKindOfFile(path) != kind || !OpenDocumentOf(path)) continue;
            // An ordinary file shows its whole path, a file inside a container the container's
            // form of it; a document never saved has no path yet.
            QString shownPath = ContainerDisplayPath(path);
            if (shownPath.isEmpty())
                shownPath = QFileInfo(path).isAbsolute() ? QDir::toNativeSeparators(path)
                                                         : QStringLiteral("(not saved yet)");
            TdxTreeListNode* node =
                FGrid->AddNode(group, {QFileInfo(path).fileName(), shownPath, DecisionText(true)});
            // This index is the sole link from a row to its path; RowPath and ApplyDialog depend
            // on it.
            FGrid->SetNodeData(node, FPaths.indexOf(path));
            FRows.push_back(node);
            ++rows;
        }
        if (rows == 0) FGrid->DeleteNode(group);
    }
    FGrid->EndUpdate();
    FGrid->expandAll();
    RefreshCaption();
}

// The cell text is the stored answer. Text other than the yes wording reads as "0", so reading and
// writing must both go through DecisionText.
QString TChangedDocumentsForm::Decision(int Row) const {
    return FGrid->Values(FRows.at(size_t(Row)), cDecisionColumn) == DecisionText(true) ? QStringLiteral("1")
                                                                                       : QStringLiteral("0");
}

// Values other than "1" are written as no. The caption is left alone, so callers refresh it once
// after their loop.
void TChangedDocumentsForm::SetDecision(int Row, const QString& Decision) {
    FGrid->SetValues(FRows.at(size_t(Row)), cDecisionColumn, DecisionText(Decision == QStringLiteral("1")));
}

// QStringList::value gives an empty string for an index outside FPaths instead of failing.
QString TChangedDocumentsForm::RowPath(int Row) const {
    return FPaths.value(int(FGrid->NodeData(FRows.at(size_t(Row)))));
}

void TChangedDocumentsForm::SetAll(const QString& Decision) {
    for (int i = 0; i < DocumentRowCount(); ++i)
        SetDecision(i, Decision);
    RefreshCaption();
    FGrid->setFocus();
}

// Only turns answers to yes; unselected rows keep what they had. As rows start at yes, choosing
// just a few means pressing the None button first, then selecting them and pressing this one. A
// selected header does not count for its documents, because the loop visits document rows alone.
void TChangedDocumentsForm::SetSelected() {
    for (int i = 0; i < DocumentRowCount(); ++i)
        if (FGrid->IsSelected(FRows[size_t(i)])) SetDecision(i, QStringLiteral("1"));
    RefreshCaption();
    FGrid->setFocus();
}

void TChangedDocumentsForm::RefreshCaption() {
    int chosen = 0;
    for (int i = 0; i < DocumentRowCount(); ++i)
        if (Decision(i) == QStringLiteral("1")) ++chosen;
    // The total comes from FPaths, so a path that got no row counts as not chosen. With 5 paths
    // and 3 rows at yes the caption reads (3) and Not (2); with all 5 at yes the second part is
    // dropped.
    const int all = int(FPaths.size());
    QString caption = QStringLiteral("Confirm %1 for (%2) Modified Documents").arg(Verb()).arg(chosen);
    if (chosen != all)
        caption += QStringLiteral(",   Not %1 (%2) Modified Documents").arg(VerbIng()).arg(all - chosen);
    setWindowTitle(caption);
}

// ---------------------------------------------------------------------------------------
// Documents to save

TDocumentsToSaveForm::TDocumentsToSaveForm(const QStringList& Paths, QWidget* Owner)
    : TChangedDocumentsForm(Paths, Owner) {
    setObjectName(QStringLiteral("DocumentsToSaveForm"));
    BuildButtons(QStringLiteral("Save &All"), QStringLiteral("Save &None"), QStringLiteral("Save &Selected"));
    // OK goes to OkClick and not straight to accept, since a failed save must end the dialog as
    // rejected.
    connect(FOk, &QPushButton::clicked, this, &TDocumentsToSaveForm::OkClick);
}

void TDocumentsToSaveForm::OkClick() {
    // One sweep over all rows per pass, so documents are saved before the projects and projects
    // before the group, whatever order the grid shows. Row numbers stay valid throughout because
    // nothing here changes the grid.
    for (int pass = 1; pass <= 3; ++pass)
        for (int row = 0; row < DocumentRowCount(); ++row) {
            const QString path = RowPath(row);
            if (PassOf(path) != pass) continue;
            if (Decision(row) == QStringLiteral("1")) {
                if (!SaveDocumentByPath(path, eSaveMode_Standard, QString())) {
                    // The first failed save stops everything. Documents already saved or discarded
                    // by then stay so; nothing is rolled back.
                    reject();
                    return;
                }
            } else if (pass == 1 && !IsFullPathToExistingFile(path)) {
                // A document never saved and not to be saved is thrown away.
                CloseOrDiscardDocument(path);
            }
        }
    accept();
}

// ---------------------------------------------------------------------------------------
// Documents to reload

TDocumentsToReloadForm::TDocumentsToReloadForm(const QStringList& Paths, QWidget* Owner)
    : TChangedDocumentsForm(Paths, Owner) {
    setObjectName(QStringLiteral("DocumentsToReloadForm"));
    auto* label = new QLabel(
        QStringLiteral("The following documents have been modified outside of Varnox Designer."), this);
    label->setObjectName(QStringLiteral("Label_Top"));
    // Position 0 puts the label above the grid, which the base constructor has already added.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, label);
    BuildButtons(QStringLiteral("Reload &All"), QStringLiteral("Reload &None"),
                 QStringLiteral("Reload &Selected"));
    connect(FOk, &QPushButton::clicked, this, &QDialog::accept);
    // One mark per path, in the order of Paths. A path without a row keeps 0, meaning no reload.
    Marks.assign(size_t(Paths.size()), 0);
}

// Translates answers from row order back to path order: if row 0 carries index 2, its answer goes
// to Marks[2].
void TDocumentsToReloadForm::ApplyDialog() {
    for (int row = 0; row < DocumentRowCount(); ++row) {
        const int index = int(FGrid->NodeData(FRows[size_t(row)]));
        if (index >= 0 && size_t(index) < Marks.size()) Marks[size_t(index)] = Decision(row) == "1" ? 1 : 0;
    }
}

// ---------------------------------------------------------------------------------------
// Questions

bool ConfirmSaveModifiedDocuments(const QStringList& Paths) {
    // True tells the caller to go on, false to stop. In test mode this returns true without asking
    // or saving.
    if (InTestMode() || Paths.isEmpty()) return true;
    if (Paths.size() == 1) {
        const int32_t answer =
            ConfirmNoYesCancel(QStringLiteral("Save changes to %1?").arg(QFileInfo(Paths[0]).fileName()));
        if (answer == mrNo) return true;
        // An answer that is neither yes nor no counts as cancel. A failed save below gives false
        // as well.
        if (answer != mrYes) return false;
        return SaveDocumentByPath(Paths[0], eSaveMode_Standard, QString());
    }
    TDocumentsToSaveForm form(Paths);
    // The saving itself happens in OkClick while the dialog runs, so there is nothing left to do
    // here.
    return form.Execute();
}

bool ConfirmDiscardFilesOwnedByOthers(const QStringList& Paths) {
    if (Paths.isEmpty()) return true;
    QStringList lines;
    for (const QString& path : Paths) {
        QString computer, user;
        IsFileLockedByOther(path, computer, user);
        // The placeholders take path, user, computer, though the call above fills computer first.
        // The three-argument form of arg replaces all of them at once, so a "%1" inside a path is
        // not replaced again.
        lines << QStringLiteral("%1 (used by %2 on %3)").arg(path, user, computer);
    }
    return ConfirmNoYes(QStringLiteral("These modified documents cannot be saved: another user holds them.\r"
                                       "%1\r\rClose them and lose their changes?")
                            .arg(lines.join(u'\r')));
}

bool AskDocumentsToReload(const QStringList& Paths, std::vector<int>& Marks) {
    // Sized before the early returns, so the caller can index Marks by path whatever the result.
    // In test mode the result is true with every mark 0.
    Marks.assign(size_t(Paths.size()), 0);
    if (InTestMode()) return true;
    if (Paths.isEmpty()) return false;
    if (Paths.size() == 1) {
        const QFileInfo info(Paths[0]);
        // A file that is gone has no modification time, so the start of the Unix epoch is shown
        // instead.
        const QString time = info.exists() ? info.lastModified().toString(Qt::TextDate)
                                           : QDateTime::fromMSecsSinceEpoch(0).toString(Qt::TextDate);
        const bool yes =
            ConfirmNoYes(QStringLiteral("Document %1 has been modified at %2. Reload?").arg(Paths[0], time));
        Marks[0] = yes ? 1 : 0;
        return yes;
    }
    TDocumentsToReloadForm form(Paths);
    // On cancel the marks remain all 0. On OK the result is true even if every answer was no, so
    // callers have to look at Marks.
    if (!form.Execute()) return false;
    Marks = form.Marks;
    return true;
}

// ---------------------------------------------------------------------------------------
// Closing

void CloseOrDiscardDocument(const QString& Path) {
    // Three cases: a path with no open document is taken out of the free documents if it is there,
    // the workspace's own document is renamed and kept, and the rest are closed through the
    // client.
    TWorkspace* workspace = GetCurrentWorkspace();
    InterfacePtr<IClient> client = Client();
    const InterfacePtr<IServerDocument> document = OpenDocumentOf(Path);
    if (!document) {
        if (!workspace) return;
        // Only a free document is taken out here: a path the free documents do not hold needs
        // no look through every project (closing many would cost each the others).
        const TProject* freeDocuments = workspace->FreeDocumentsProject();
        if (!freeDocuments || !freeDocuments->FindDocumentByPath(Path)) return;
        TSourceDocument* free = workspace->FindDocumentByPath(Path);
        // The workspace lookup is not limited to free documents, so the owner is checked before
        // anything is removed.
        if (free && free->Project() == workspace->FreeDocumentsProject()) {
            // The project is fetched first because free must not be used once its ownership is
            // released. It is taken out of the project before its owner lets go of it.
            TProject* project = free->Project();
            project->RemoveDocumentWithHarness(free);
            project->ReleaseOwnership(free).reset();
        }
        return;
    }
    // The workspace's document is not closed but goes back to the default name, unmodified and not
    // new. Path is put among the recent workspaces under its real name.
    if (IsProjectGroupFile(Path) || (workspace && document.Get() == workspace->GetServerDocument().Get())) {
        AddRecentDocument(eRecentWorkspaces, Path);
        document->SetFileName(QString::fromLatin1(TWorkspaceDocument::cDefaultName));
        if (workspace) {
            workspace->MarkUnmodified();
            workspace->SetNewWorkspace(false);
        }
        return;
    }
    if (client) client->CloseDocument(document);
}

void CloseDocumentPaths(const QStringList& Paths, bool Quitting) {
    TWorkspace* workspace = GetCurrentWorkspace();
    const bool hasWorkspace =
        std::any_of(Paths.begin(), Paths.end(), [](const QString& p) { return IsProjectGroupFile(p); }) ||
        (workspace && Paths.contains(workspace->GetFullPath(), Qt::CaseInsensitive));
    // Decided before the passes, because closing the workspace's document gives it the default
    // name.
    if (Quitting && workspace) {
        if (hasWorkspace) {
            workspace->SaveLastWorkspace();
        } else {
            WorkspacePreferences().SetLastWorkspace(QString());
            workspace->LastWorkspaceDecided = true;
        }
    }
    // The workspace's document is kept open under another name and does not reach CloseDocument,
    // so its hold on the file is given up here.
    if (hasWorkspace && workspace)
        if (InterfacePtr<IServerDocument> document = workspace->GetServerDocument())
            document->ReleaseFileOwnership();
    InterfacePtr<IClient> client = Client();
    // Documents, then projects, then the workspace file; the panels are rebuilt once after
    // the projects (the hold ends before the workspace file closes).
    std::optional<TPanelHold> panels;
    // Without a workspace the optional stays empty, and resetting it in pass 3 does nothing.
    if (workspace) panels.emplace(*workspace);
    for (int pass = 1; pass <= 3; ++pass) {
        if (pass == 3) panels.reset();
        for (const QString& path : Paths) {
            if (path.isEmpty()) continue;
            // Unlike PassOf, this also sends the current workspace's own path to pass 3 when it is
            // not a project group file.
            const bool isWorkspace =
                IsProjectGroupFile(path) || (workspace && path == workspace->GetFullPath());
            const int of = isWorkspace ? 3 : IsProjectFile(path) ? 2 : 1;
            if (of != pass) continue;
            // Sent before the project closes, so listeners can still reach its document; the
            // notification carries null if the project has no open document.
            if (pass == 2 && client)
                client->BroadcastNotification(InterfacePtr<IDocumentNotification>(
                    new TDocumentNotification(cProjectClosing, OpenDocumentOf(path))));
            CloseOrDiscardDocument(path);
        }
    }
}

} // namespace atlasdesk
