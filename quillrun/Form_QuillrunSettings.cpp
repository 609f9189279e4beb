/*
 * Lets the user edit an ordered list of script project files, with the tree list's rows as the
 * working copy. DoSetStateControls fills the rows from the global projects settings, the button
 * handlers change only the rows, and GetStateControls writes them back and saves. Move and Remove
 * act on the focused row, so code that adds or moves rows hands the focus on through FocusRow.
 * After a change the handlers refresh the buttons and mark the page as modified.
 */
#include "quillrun/Form_QuillrunSettings.h"

#include <QHBoxLayout>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "quillrun/QuillrunSettings.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/buttons/XPButton.h"

namespace quillrun {

namespace {

TXPButton* MakeButton(QWidget* Parent, const char* Name, const QString& Caption) {
    auto* button = new TXPButton(Parent);
    button->setObjectName(QLatin1String(Name));
    button->setText(Caption);
    button->setFixedSize(90, 24);
    return button;
}

// The open dialog for several project files. Its stored initial name is at a drive root,
// which has no place here: only the name is offered.
QStringList ChooseProjectFiles() {
    return RunOpenFilesDialog(QStringLiteral("Select Script Project File"),
                              QStringLiteral("Script Project Files (*.PrjScr)|*.PrjScr|All Files (*.*)|*.*"),
                              QStringLiteral("PrjScr"), QStringLiteral("Script Project1.PrjScr"));
}

} // namespace

TForm_QuillrunSettings::TForm_QuillrunSettings(QWidget* Owner)
    : TOptionsForm(Owner) {
    setObjectName(QStringLiteral("Form_QuillrunSettings"));
    setWindowTitle(QStringLiteral("Scripting System Settings"));
    resize(460, 320);
    PanelFrame2 = new TXPPanel(this);
    PanelFrame2->setObjectName(QStringLiteral("PanelFrame2"));
    // A plain frame around the list: no caption, so no caption tab either.
    PanelFrame2->SetShowTab(false);
    dxlInstalled = new TXPTreeList(PanelFrame2);
    dxlInstalled->setObjectName(QStringLiteral("dxlInstalled"));
    dxlInstalled->CreateColumn(QStringLiteral("colInstalledName"), QStringLiteral("Installed Projects"));
    btnInstalledMoveUp = MakeButton(this, "btnInstalledMoveUp", QStringLiteral("Move &Up"));
    btnInstalledMoveDown = MakeButton(this, "btnInstalledMoveDown", QStringLiteral("Move &Down"));
    btnInstalledAdd = MakeButton(this, "btnInstalledAdd", QStringLiteral("&Install..."));
    btnInstalledRemove = MakeButton(this, "btnInstalledRemove", QStringLiteral("&Remove"));

    auto* panelLayout = new QVBoxLayout(PanelFrame2);
    panelLayout->setContentsMargins(1, 1, 1, 1);
    panelLayout->addWidget(dxlInstalled);
    auto* buttons = new QVBoxLayout;
    for (TXPButton* button : {btnInstalledAdd, btnInstalledRemove, btnInstalledMoveUp, btnInstalledMoveDown})
        buttons->addWidget(button);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(PanelFrame2, 1);
    layout->addLayout(buttons);

    connect(btnInstalledMoveUp, &QPushButton::clicked, this, [this] { btnInstalledMoveUpClick(); });
    connect(btnInstalledMoveDown, &QPushButton::clicked, this, [this] { btnInstalledMoveDownClick(); });
    connect(btnInstalledAdd, &QPushButton::clicked, this, [this] { btnInstalledAddClick(); });
    connect(btnInstalledRemove, &QPushButton::clicked, this, [this] { btnInstalledRemoveClick(); });
    // This is tied to the selection model the list has now. Qt gives a view a new one when its
    // model is replaced, so a later change of model would need this connection made again.
    connect(dxlInstalled->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { dxlInstalledChangeNode(); });
    // The list is still empty, so Move Up, Move Down and Remove start disabled; Install is never
    // disabled here.
    UpdateButtons();
}

// Adds a top-level row and focuses it. It does not mark the page as modified, because
// DoSetStateControls also uses it to load the stored list.
TdxTreeListNode* TForm_QuillrunSettings::AppendRow(const QString& Text) {
    TdxTreeListNode* node = dxlInstalled->AddNode(nullptr, {Text});
    FocusRow(node);
    return node;
}

void TForm_QuillrunSettings::FocusRow(TdxTreeListNode* Node) {
    // The focus must move first: the selection below is made at the current index.
    dxlInstalled->SetFocusedNode(Node);
    // The focused row shows highlighted also while the list has no focus, so the user sees
    // which row Move and Remove act on.
    dxlInstalled->selectionModel()->select(dxlInstalled->currentIndex(),
                                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

int TForm_QuillrunSettings::FocusedRow() const {
    const TdxTreeListNode* node = dxlInstalled->FocusedNode();
    return node ? TXPTreeList::RowIndex(node) : -1;
}

QStringList TForm_QuillrunSettings::Rows() const {
    QStringList rows;
    // Top to bottom is also the stored order, since GetStateControls assigns this list as it is.
    for (int i = 0; i < dxlInstalled->TopCount(); ++i)
        rows << dxlInstalled->Values(dxlInstalled->TopNodes(i), 0);
    return rows;
}

void TForm_QuillrunSettings::DoSetStateControls() {
    dxlInstalled->ClearNodes();
    if (TGlobalProjectsSettings* settings = GlobalProjects())
        for (int i = 0; i < settings->Projects.Count(); ++i)
            AppendRow(settings->Projects[i]);
    // Called directly because an empty list may bring no change of focus to trigger it.
    UpdateButtons();
}

void TForm_QuillrunSettings::GetStateControls() {
    TGlobalProjectsSettings* settings = GlobalProjects();
    if (!settings) return;
    settings->Projects.Assign(Rows());
    settings->Save();
}

// With three rows and row 0 focused, Up is off and Down is on, since 0 < 2; on row 2 it is the
// reverse. A single row leaves only Remove, and no focus (-1) turns all three off.
void TForm_QuillrunSettings::UpdateButtons() {
    const int count = dxlInstalled->TopCount();
    const int row = FocusedRow();
    btnInstalledMoveUp->setEnabled(count > 0 && row > 0);
    btnInstalledMoveDown->setEnabled(row >= 0 && row < count - 1);
    btnInstalledRemove->setEnabled(row >= 0);
}

// Both are row indexes, and To counts after the row has been taken out: moving B down in A, B, C
// is MoveRow(1, 2), where taking B leaves A, C and inserting at 2 gives A, C, B. From must be an
// existing row, or items would be empty and first() invalid.
void TForm_QuillrunSettings::MoveRow(int From, int To) {
    QStandardItemModel* model = dxlInstalled->Model();
    // takeRow hands the items over without deleting them and insertRow gives them back to the
    // model, so the node stays the same object and can be focused again.
    const QList<QStandardItem*> items = model->takeRow(From);
    model->insertRow(To, items);
    FocusRow(items.first());
    UpdateButtons();
    SetModified(true);
}

void TForm_QuillrunSettings::btnInstalledMoveUpClick() {
    const int row = FocusedRow();
    // The test repeats the button's condition because the handler is public and can be called
    // without the button.
    if (row > 0) MoveRow(row, row - 1);
}

void TForm_QuillrunSettings::btnInstalledMoveDownClick() {
    const int row = FocusedRow();
    if (row >= 0 && row < dxlInstalled->TopCount() - 1) MoveRow(row, row + 1);
}

void TForm_QuillrunSettings::btnInstalledAddClick() {
    const QStringList files = ChooseProjectFiles();
    // With nothing chosen, the rows and the modified mark stay as they are.
    if (files.isEmpty()) return;
    // Last chosen first, so the first chosen ends up focused at the bottom.
    for (qsizetype i = files.size() - 1; i >= 0; --i)
        AppendRow(files[i]);
    UpdateButtons();
    SetModified(true);
}

void TForm_QuillrunSettings::btnInstalledRemoveClick() {
    if (TdxTreeListNode* node = dxlInstalled->FocusedNode()) dxlInstalled->DeleteNode(node);
    // The deleted node's pointer is dead, so the focus is asked for again. If the list has moved
    // it to another row, that row gets the highlight; after the last row there is none.
    if (TdxTreeListNode* next = dxlInstalled->FocusedNode()) FocusRow(next);
    UpdateButtons();
    SetModified(true);
}

} // namespace quillrun
