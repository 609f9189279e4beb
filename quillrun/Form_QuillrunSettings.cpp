#include "quillrun/Form_QuillrunSettings.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "quillrun/QuillrunSettings.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/XPButton.h"

namespace quillrun {

namespace {

TXPButton* MakeButton(QWidget* Parent, const char* Name, const QString& Caption) {
    auto* button = new TXPButton(Parent);
    button->setObjectName(QLatin1String(Name));
    button->setText(Caption);
    button->setFixedSize(90, 24);
    return button;
}

// The open dialog for several project files. A test hook gets the filter in Msg and answers
// the chosen files there, one a line, with mrOk.
QStringList ChooseProjectFiles() {
    TDialogRequest request;
    request.Caption = QStringLiteral("Select Script Project File");
    request.Msg = QStringLiteral("Script Project Files (*.PrjScr)|*.PrjScr|All Files (*.*)|*.*");
    int32_t answer = mrCancel;
    if (AnswerByDialogHook(request, answer))
        return answer == mrOk ? request.Msg.split(u'\n', Qt::SkipEmptyParts) : QStringList();
    QFileDialog dialog(nullptr, request.Caption, QString(),
                       QStringLiteral("Script Project Files (*.PrjScr);;All Files (*)"));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setDefaultSuffix(QStringLiteral("PrjScr"));
    dialog.selectFile(QStringLiteral("Script Project1.PrjScr"));
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
}

} // namespace

TForm_QuillrunSettings::TForm_QuillrunSettings(QWidget* Owner)
    : TOptionsForm(Owner) {
    setObjectName(QStringLiteral("Form_QuillrunSettings"));
    setWindowTitle(QStringLiteral("Scripting System Settings"));
    resize(460, 320);
    PanelFrame2 = new TXPPanel(this);
    PanelFrame2->setObjectName(QStringLiteral("PanelFrame2"));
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
    connect(dxlInstalled->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { dxlInstalledChangeNode(); });
    UpdateButtons();
}

TdxTreeListNode* TForm_QuillrunSettings::AppendRow(const QString& Text) {
    TdxTreeListNode* node = dxlInstalled->AddNode(nullptr, {Text});
    dxlInstalled->SetFocusedNode(node);
    return node;
}

int TForm_QuillrunSettings::FocusedRow() const {
    const TdxTreeListNode* node = dxlInstalled->FocusedNode();
    return node ? TXPTreeList::RowIndex(node) : -1;
}

QStringList TForm_QuillrunSettings::Rows() const {
    QStringList rows;
    for (int i = 0; i < dxlInstalled->TopCount(); ++i)
        rows << dxlInstalled->Values(dxlInstalled->TopNodes(i), 0);
    return rows;
}

void TForm_QuillrunSettings::DoSetStateControls() {
    dxlInstalled->ClearNodes();
    if (TGlobalProjectsSettings* settings = GlobalProjects())
        for (int i = 0; i < settings->Projects.Count(); ++i)
            AppendRow(settings->Projects[i]);
    UpdateButtons();
}

void TForm_QuillrunSettings::GetStateControls() {
    TGlobalProjectsSettings* settings = GlobalProjects();
    if (!settings) return;
    settings->Projects.Assign(Rows());
    settings->Save();
}

void TForm_QuillrunSettings::UpdateButtons() {
    const int count = dxlInstalled->TopCount();
    const int row = FocusedRow();
    btnInstalledMoveUp->setEnabled(count > 0 && row > 0);
    btnInstalledMoveDown->setEnabled(row >= 0 && row < count - 1);
    btnInstalledRemove->setEnabled(row >= 0);
}

void TForm_QuillrunSettings::MoveRow(int From, int To) {
    QStandardItemModel* model = dxlInstalled->Model();
    const QList<QStandardItem*> items = model->takeRow(From);
    model->insertRow(To, items);
    dxlInstalled->SetFocusedNode(items.first());
    UpdateButtons();
    SetModified(true);
}

void TForm_QuillrunSettings::btnInstalledMoveUpClick() {
    const int row = FocusedRow();
    if (row > 0) MoveRow(row, row - 1);
}

void TForm_QuillrunSettings::btnInstalledMoveDownClick() {
    const int row = FocusedRow();
    if (row >= 0 && row < dxlInstalled->TopCount() - 1) MoveRow(row, row + 1);
}

void TForm_QuillrunSettings::btnInstalledAddClick() {
    const QStringList files = ChooseProjectFiles();
    if (files.isEmpty()) return;
    // Last chosen first, so the first chosen ends up focused at the bottom.
    for (qsizetype i = files.size() - 1; i >= 0; --i)
        AppendRow(files[i]);
    UpdateButtons();
    SetModified(true);
}

void TForm_QuillrunSettings::btnInstalledRemoveClick() {
    if (TdxTreeListNode* node = dxlInstalled->FocusedNode()) dxlInstalled->DeleteNode(node);
    UpdateButtons();
    SetModified(true);
}

} // namespace quillrun
