/*
 * Builds the modal list of recent files and opens the chosen ones. ShowRecentDocuments makes the
 * form, Fill turns the three stored lists into group rows with file rows below them, and
 * OpenSelected turns the selected rows back into paths and sends one message per file. A row does
 * not store its path: SelectedPaths joins the texts of the Location and Document Name columns, so
 * those two must keep the exact folder and file name. Sorting uses a separate key set beside each
 * cell's text. Fill restores the grid's layout and the destructor saves it.
 */
#include "atlasdesk/workspace/Form_RecentDocuments.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLocale>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "atlasdesk/model/DocumentKinds.h"
#include "atlasdesk/workspace/DocumentDialogs.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_ProcessLauncher.h"

namespace atlasdesk {

namespace {

// Rows sort by this role: group rows all carry an empty key, so the model's stable sort
// keeps them in their fixed order whichever way a column sorts.
constexpr int cSortKeyRole = Qt::UserRole + 20;
constexpr int cRecentListLimit = 20;

// The values are column positions: they must keep the order of the CreateColumn calls in the
// constructor and of the texts given to AddNode in Fill.
enum TRecentColumn : int { eColumnName, eColumnType, eColumnLocation, eColumnModified };

// FGroups is filled and searched by this table's index, and the loops over it run to a literal 3.
// A new group needs a change to the table, to FGroups and to those loops together.
const struct {
    TRecentKind Kind;
    const char* Caption;
} cGroups[] = {
    {eRecentDocuments, "Recent Documents"},
    {eRecentProjects, "Recent Projects"},
    {eRecentWorkspaces, "Recent Design Workspaces"},
};

// The folder as the "Location" column shows it: without a closing "/" (the root stays "/").
QString FolderOf(const QString& Path) {
    return QDir::cleanPath(QFileInfo(Path).absolutePath());
}

QString DateText(const QDateTime& Modified) {
    const QLocale locale = QLocale::system();
    return locale.toString(Modified.date(), QLocale::ShortFormat) + u' ' +
           locale.toString(Modified.time(), QLocale::LongFormat);
}

void SetSortKey(TXPTreeList* Grid, TdxTreeListNode* Node, int Column, const QString& Key) {
    Grid->Model()->setData(Grid->IndexOf(Node, Column), Key, cSortKeyRole);
}

} // namespace

// Builds the key one run at a time: "P9" gives "p", 19 zeros and "9", while "p10" gives "p", 18
// zeros and "10", so plain text comparison puts "P9" first.
QString RecentSortKey(const QString& Text) {
    // Digit runs padded to one width compare by value; the rest by its folded case.
    QString key;
    key.reserve(Text.size() + 16);
    for (qsizetype i = 0; i < Text.size();) {
        if (Text[i].isDigit()) {
            qsizetype end = i;
            while (end < Text.size() && Text[end].isDigit())
                ++end;
            QString digits = Text.mid(i, end - i);
            // Leading zeros go, down to one digit, so "007" and "7" give the same key and "000"
            // counts as "0".
            while (digits.size() > 1 && digits.startsWith(u'0'))
                digits.remove(0, 1);
            // A run of more than 20 digits gets no padding, so such runs compare as text, not by
            // value.
            key += QString(20 - std::min<qsizetype>(digits.size(), 20), u'0') + digits;
            i = end;
        } else {
            key += Text[i].toCaseFolded();
            ++i;
        }
    }
    return key;
}

TRecentDocumentsForm::TRecentDocumentsForm(QWidget* Owner)
    : TServerDialog(Owner, true) {
    setObjectName(QStringLiteral("RecentDocumentsForm"));
    setWindowTitle(QStringLiteral("Recent Documents, Projects and Workspaces"));
    resize(760, 420);
    auto* layout = new QVBoxLayout(this);
    FGrid = new TXPTreeList(this);
    FGrid->setObjectName(QStringLiteral("Grid_Recent"));
    FGrid->CreateColumn(QStringLiteral("DocumentName"), QStringLiteral("Document Name"))->SetWidth(200);
    FGrid->CreateColumn(QStringLiteral("DocumentType"), QStringLiteral("Document Type"))->SetWidth(160);
    FGrid->CreateColumn(QStringLiteral("Location"), QStringLiteral("Location"))->SetWidth(200);
    FGrid->CreateColumn(QStringLiteral("Modified"), QStringLiteral("Modified"))->SetWidth(200);
    FGrid->ReadOnly = true;
    FGrid->SetShowGrid(false);
    FGrid->setRootIsDecorated(true);
    FGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FGrid->Model()->setSortRole(cSortKeyRole);
    layout->addWidget(FGrid);

    auto* buttons = new QHBoxLayout;
    connect(AddDialogButton(this, buttons, QStringLiteral("Open Selected &Documents"), "Button_OpenSelected"),
            &QPushButton::clicked, this, &TRecentDocumentsForm::OpenSelected);
    buttons->addStretch();
    AddOkCancelButtons(this, buttons);
    layout->addLayout(buttons);
    connect(FGrid, &QTreeView::doubleClicked, this, [this] { OpenSelected(); });
}

TRecentDocumentsForm::~TRecentDocumentsForm() {
    // An exception that left a destructor would end the program, so a failed save stops here.
    try {
        SaveTreeListLayout(FGrid);
    } catch (const std::exception&) {
        // Without a preferences store the layout is not kept.
    }
}

// Rows, sort keys and the restored layout are set while the grid's updates are held; expanding,
// focusing and scrolling follow once the inner block has released the hold.
void TRecentDocumentsForm::Fill(int Kind) {
    bool restored = false;
    {
        // The hold is released also when a row fails.
        struct THold {
            TXPTreeList* Grid;
            ~THold() { Grid->EndUpdate(); }
        } hold{FGrid};
        FGrid->BeginUpdate();
        FGrid->ClearNodes();
        for (int g = 0; g < 3; ++g) {
            TdxTreeListNode* group = FGrid->AddNode(nullptr, {QString::fromLatin1(cGroups[g].Caption)});
            QFont bold = FGrid->font();
            bold.setBold(true);
            for (int column = 0; column < 4; ++column)
                if (QStandardItem* cell = FGrid->Model()->itemFromIndex(FGrid->IndexOf(group, column)))
                    cell->setFont(bold);
            for (int column = 0; column < 4; ++column)
                SetSortKey(FGrid, group, column, QString());
            FGroups[g] = group;
            int listed = 0;
            for (const QString& path : RecentDocuments(cGroups[g].Kind)) {
                if (listed == cRecentListLimit) break;
                const QFileInfo file(path);
                // Skipped entries do not count towards the limit: of 20 entries with 3 files gone,
                // 17 rows are shown. A path that exists just in the host's file system gets no
                // row, since this looks on disk.
                if (!file.isFile()) continue;
                const QDateTime modified = file.lastModified();
                TdxTreeListNode* row =
                    FGrid->AddNode(group, {file.fileName(), GetDocumentKindDescriptionOfFile(path),
                                           FolderOf(path), DateText(modified)});
                SetSortKey(FGrid, row, eColumnName, RecentSortKey(file.fileName()));
                SetSortKey(FGrid, row, eColumnType, RecentSortKey(GetDocumentKindDescriptionOfFile(path)));
                SetSortKey(FGrid, row, eColumnLocation, RecentSortKey(FolderOf(path)));
                // Fixed-width digits from the year down to the second make text order the same as
                // time order; the displayed date follows the system locale and would not sort that
                // way.
                SetSortKey(FGrid, row, eColumnModified, modified.toString(QStringLiteral("yyyyMMddHHmmss")));
                ++listed;
            }
        }
        try {
            restored = LoadTreeListLayoutParts(FGrid, QString(), QString(), QString());
        } catch (const std::exception&) {
            restored = false;
        }
        // Without a restored layout the rows sort by document type and, below, all groups are
        // expanded. With one, the stored sorting stays and just the group of Kind is expanded
        // here.
        if (!restored) FGrid->SetColumnSorted(FGrid->Columns(eColumnType), csUp, false);
    }
    if (!restored) FGrid->expandAll();
    if (TdxTreeListNode* group = GroupRow(TRecentKind(Kind))) {
        FGrid->SetFocusedNode(group);
        FGrid->SetExpanded(group, true);
        FGrid->scrollTo(FGrid->IndexOf(group, 0));
    }
}

TdxTreeListNode* TRecentDocumentsForm::GroupRow(TRecentKind Kind) const {
    for (int g = 0; g < 3; ++g)
        if (cGroups[g].Kind == Kind) return FGroups[g];
    return nullptr;
}

QStringList TRecentDocumentsForm::SelectedPaths() const {
    QStringList paths;
    for (int g = 0; g < 3; ++g) {
        TdxTreeListNode* group = FGroups[g];
        if (!group) continue;
        for (int i = 0; i < FGrid->ChildCount(group); ++i) {
            TdxTreeListNode* row = FGrid->Child(group, i);
            if (!FGrid->IsSelected(row)) continue;
            QString folder = FGrid->Values(row, eColumnLocation);
            // FolderOf leaves no closing "/" except for the root: "/work" becomes "/work/", while
            // "/" stays, so a file there does not get "//" in front.
            if (!folder.endsWith(u'/')) folder += u'/';
            const QString path = folder + FGrid->Values(row, eColumnName);
            // A file gone since the list was made is skipped.
            if (QFileInfo(path).isFile()) paths << path;
        }
    }
    return paths;
}

// SelectedPaths has finished before the first message is sent, so whatever opening a file does to
// the grid cannot disturb this loop.
void TRecentDocumentsForm::OpenSelected() {
    for (const QString& path : SelectedPaths()) {
        TParameterList parameters;
        parameters.SetState_AddParameter(QStringLiteral("FileName"), path);
        // The length is counted in UTF-8 bytes, plus one, and not in characters: an "é" counts as
        // two.
        SendProcessMessage(QStringLiteral("Atlasdesk:OpenObject"), parameters,
                           int32_t(parameters.GetState_ToString().toUtf8().size()) + 1, nullptr);
    }
}

void ShowRecentDocuments(int Kind) {
    TRecentDocumentsForm form;
    form.Fill(Kind);
    // The modal loop has ended here but the form still exists, so its selected rows can be read.
    if (form.ShowModal() == mrOk) form.OpenSelected();
}

} // namespace atlasdesk
