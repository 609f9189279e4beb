/*
 * Modal choosers that let the user pick one object from a list, or decide how to supply a missing
 * FPGA project. The list form is filled by one of two Fill overloads, which set the title and
 * columns and add a row per candidate with the object's address stored in it. RunChooser shows the
 * form and turns the focused row's address back into a typed pointer, so Fill has to run before
 * the form is shown. The candidates stay the caller's; the form only borrows their pointers.
 */
#include "atlasdesk/dialogs/ChooseConnective.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "atlasdesk/dialogs/NamedControls.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/projects/Configurations.h"
#include "atlasdesk/projects/Project.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/util/RT_ImageList.h"

namespace atlasdesk {

namespace {

// Buttons appear in the order of the calls, after whatever the layout already holds; both forms
// add a stretch first, which pushes them to the right.
QPushButton* AddChooserButton(QWidget* Parent, QHBoxLayout* Layout, const char* Name,
                              const QString& Caption) {
    auto* button = NamedControl<QPushButton>(Parent, Name, Caption);
    Layout->addWidget(button);
    return button;
}

} // namespace

// Builds the form with a neutral title and no columns; kind, headers and rows come later from
// Fill.
TSelectConnectiveForm::TSelectConnectiveForm(QWidget* Owner)
    : TServerDialog(Owner, true) {
    setObjectName(QStringLiteral("SelectConnectiveForm"));
    setWindowTitle(QStringLiteral("Select"));
    resize(420, 300);
    auto* layout = new QVBoxLayout(this);
    Group_Select = new QGroupBox(QStringLiteral(" Select "), this);
    Group_Select->setObjectName(QStringLiteral("Group_Select"));
    auto* groupLayout = new QVBoxLayout(Group_Select);
    List_Connectives = new QTreeWidget(Group_Select);
    List_Connectives->setObjectName(QStringLiteral("List_Connectives"));
    List_Connectives->setRootIsDecorated(false);
    List_Connectives->setSelectionBehavior(QAbstractItemView::SelectRows);
    List_Connectives->setSortingEnabled(true);
    List_Connectives->setColumnCount(0);
    List_Connectives->setHeaderHidden(false);
    groupLayout->addWidget(List_Connectives);
    layout->addWidget(Group_Select);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    Button_OK = AddChooserButton(this, buttons, "Button_OK", QStringLiteral("OK"));
    Button_Cancel = AddChooserButton(this, buttons, "Button_Cancel", QStringLiteral("Cancel"));
    Button_OK->setDefault(true);
    layout->addLayout(buttons);
    connect(Button_OK, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(Button_Cancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(List_Connectives, &QTreeWidget::itemDoubleClicked, this, [this] { List_ConnectivesDblClick(); });
}

// The kind name goes into both the window title and the group title, so a kind of Configuration
// reads "Select Configuration" in both.
void TSelectConnectiveForm::SetKind(const QString& KindName) {
    setWindowTitle(QStringLiteral("Select ") + KindName);
    Group_Select->setTitle(QStringLiteral("Select ") + KindName);
}

void TSelectConnectiveForm::SetColumns(const QStringList& Columns) {
    List_Connectives->setColumnCount(int(Columns.size()));
    List_Connectives->setHeaderLabels(Columns);
}

// Constructing the item with the tree as parent inserts it and gives the tree ownership. Object is
// only remembered, never owned. Without a main image list the row simply has no icon.
void TSelectConnectiveForm::AddRow(const QStringList& Cells, int32_t ImageIndex, void* Object) {
    auto* row = new QTreeWidgetItem(List_Connectives, Cells);
    if (TImageList* images = MainImageList()) row->setIcon(0, images->Icon(ImageIndex));
    // The address travels as an integer in column 0's user data, which FocusedObject reads back.
    row->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(Object)));
    // The first row added becomes current, so pressing OK without clicking anything returns the
    // first candidate.
    if (!List_Connectives->currentItem()) List_Connectives->setCurrentItem(row);
}

// The first candidate's type decides the columns and the casts for the whole list, so all
// candidates must be of the same kind. An empty list leaves the form as constructed, and a first
// candidate of some other type adds no rows; in both cases nothing can be chosen.
void TSelectConnectiveForm::Fill(const TConnectiveList& Candidates) {
    if (Candidates.GetCount() == 0) return;
    auto* first = static_cast<TConnective*>(Candidates.GetItem(0));
    SetKind(first->GetObjectKindString());
    // Sorting is off while rows are added, so the tree doesn't reorder them on every insertion; it
    // is sorted once when switched back on.
    List_Connectives->setSortingEnabled(false);
    for (int32_t i = 0; i < Candidates.GetCount(); ++i) {
        auto* candidate = static_cast<TConnective*>(Candidates.GetItem(i));
        if (dynamic_cast<TProject*>(first)) {
            if (i == 0) SetColumns({QStringLiteral("Project")});
            // The base pointer candidate is stored here and in the other branches, not the derived
            // one. RunChooser casts the void pointer straight back to TConnective, which is valid
            // only if that same pointer type went in.
            AddRow({static_cast<TProject*>(candidate)->GetFullPath()}, candidate->GetImageIndex(), candidate);
        } else if (dynamic_cast<TSourceDocument*>(first)) {
            if (i == 0) SetColumns({QStringLiteral("Document"), QStringLiteral("Project")});
            auto* document = static_cast<TSourceDocument*>(candidate);
            AddRow({document->FileName(),
                    document->Project() ? document->Project()->GetProjectFileName() : QString()},
                   candidate->GetImageIndex(), candidate);
        } else if (dynamic_cast<TFullComponent*>(first)) {
            if (i == 0)
                SetColumns({QStringLiteral("Component"), QStringLiteral("Design Item ID"),
                            QStringLiteral("Document")});
            auto* component = static_cast<TFullComponent*>(candidate);
            // The document is taken from the first sub-part, or from the component itself when it
            // has none; the cell stays empty if that part has no owner document.
            TPart* part = component->SubPart(0) ? component->SubPart(0) : component;
            AddRow({component->LogicalDesignator, component->DesignItemID,
                    part->OwnerDocument ? part->OwnerDocument->FileName() : QString()},
                   candidate->GetImageIndex(), candidate);
        }
    }
    // Sized after filling, because the widths depend on the cells' contents.
    List_Connectives->header()->resizeSections(QHeaderView::ResizeToContents);
    List_Connectives->setSortingEnabled(true);
}

// Same steps for configurations, which have a single column and share the folder icon. An empty
// list again leaves the form untouched.
void TSelectConnectiveForm::Fill(const std::vector<TConfiguration*>& Candidates) {
    if (Candidates.empty()) return;
    SetKind(QStringLiteral("Configuration"));
    SetColumns({QStringLiteral("Configuration")});
    List_Connectives->setSortingEnabled(false);
    for (TConfiguration* configuration : Candidates)
        AddRow({configuration->Name}, cImageIndex_Folder, configuration);
    List_Connectives->setSortingEnabled(true);
}

// Returns null when no row is current. The caller must know the real type, as the address carries
// none.
void* TSelectConnectiveForm::FocusedObject() const {
    QTreeWidgetItem* row = List_Connectives->currentItem();
    return row ? reinterpret_cast<void*>(row->data(0, Qt::UserRole).value<quintptr>()) : nullptr;
}

// Closes with the same result as OK; the double-clicked row is the current one by then, so it is
// what gets returned.
void TSelectConnectiveForm::List_ConnectivesDblClick() {
    done(mrOk);
}

namespace {
// T must be the pointer type that the matching Fill stored. Null means cancelled or no current
// row; otherwise the result is one of the candidates and lives as long as the caller keeps it.
template <class T, class List> T* RunChooser(QWidget* Owner, const List& Candidates) {
    TSelectConnectiveForm form(Owner);
    form.Fill(Candidates);
    if (form.ShowModal() != mrOk) return nullptr;
    // Read while the form still exists, since the rows go with it when this function returns.
    form.Selected = form.FocusedObject();
    return static_cast<T*>(form.Selected);
}
} // namespace

TConnective* ChooseConnective(QWidget* Owner, const TConnectiveList& Candidates) {
    return RunChooser<TConnective>(Owner, Candidates);
}

// Runs without an owner window, unlike ChooseConnective, which passes its own on.
TConfiguration* ChooseConfigurationOf(const std::vector<TConfiguration*>& Candidates) {
    return RunChooser<TConfiguration>(nullptr, Candidates);
}

TMissingFPGAProjectForm::TMissingFPGAProjectForm(QWidget* Owner)
    : TServerDialog(Owner, false) {
    setObjectName(QStringLiteral("MissingFPGAProjectForm"));
    setWindowTitle(QStringLiteral("No Linked FPGA Project"));
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("A linked FPGA project is required.\nDo you wish to : "), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    radioCreateNew = new QRadioButton(QStringLiteral("Create a new FPGA project"), this);
    radioCreateNew->setObjectName(QStringLiteral("radioCreateNew"));
    radioLink = new QRadioButton(QStringLiteral("Link to an existing FPGA project"), this);
    radioLink->setObjectName(QStringLiteral("radioLink"));
    // Radio buttons under one parent exclude each other, so with this one checked at the start
    // exactly one choice is always set.
    radioLink->setChecked(true);
    layout->addWidget(Label1);
    layout->addWidget(radioCreateNew);
    layout->addWidget(radioLink);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOK = AddChooserButton(this, buttons, "btnOK", QStringLiteral("OK"));
    btnCancel = AddChooserButton(this, buttons, "btnCancel", QStringLiteral("Cancel"));
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

// Returns 0 to create a new project, 1 to link an existing one and 2 when the dialog is not
// confirmed. Callers have to test for 2 separately, as it is nonzero like the link answer.
uint8_t ShowMissingFPGAProject(const QString& Designator) {
    TMissingFPGAProjectForm form;
    // The designator is added to the title set by the constructor: U1 gives "No Linked FPGA
    // Project - U1".
    form.setWindowTitle(form.windowTitle() + QStringLiteral(" - ") + Designator);
    if (form.ShowModal() != mrOk) return 2;
    return form.radioLink->isChecked() ? 1 : 0;
}

} // namespace atlasdesk
