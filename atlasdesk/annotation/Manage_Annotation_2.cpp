/*
 * Runs board-level annotation as a dialog around an annotator that the caller owns. TakeAnnotator
 * loads the annotator into both frames; from then on a change in the filter frame comes back
 * through FilterChanged, which stores the cells, recomputes the indices and reloads the change
 * list. Closing stores the options in the project, while accepting also applies the changes and
 * loads the frames anew. The methods that act on user input do nothing until an annotator has been
 * taken.
 */
#include "atlasdesk/annotation/Manage_Annotation_2.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include "atlasdesk/annotation/BoardAnnotator.h"
#include "atlasdesk/annotation/Manage_Annotation_Physical_2.h"
#include "atlasdesk/dialogs/NamedControls.h"
#include "atlasdesk/projects/Project.h"

namespace atlasdesk {

TAnnotationForm_2::TAnnotationForm_2(QWidget* Owner)
    : TDialog(Owner, true) {
    setObjectName(QStringLiteral("AnnotationForm_2"));
    setWindowTitle(QStringLiteral("Board Level Annotate"));
    resize(1200, 640);
    Label_Status = new QLabel(this);
    Label_Status->setObjectName(QStringLiteral("Label_Status"));
    FilterFrame = new TPhysicalAnnotationFilterFrame(this);
    ChangeListFrame = new TPhysicalAnnotationFrame_2(this);
    Button_Cancel = NamedControl<QPushButton>(this, "Button_Cancel", QStringLiteral("Cancel"));
    Button_Close = NamedControl<QPushButton>(this, "Button_Close", QStringLiteral("Close"));
    Button_Close->setDefault(true);
    Button_AcceptChanges = NamedControl<QPushButton>(this, "Button_AcceptChanges",
                                                     QStringLiteral("Accept Changes (Create ECO)"));

    auto* filter = new QGroupBox(QStringLiteral("Filter Options"), this);
    (new QVBoxLayout(filter))->addWidget(FilterFrame);
    auto* changes = new QGroupBox(QStringLiteral("Proposed Change List"), this);
    (new QVBoxLayout(changes))->addWidget(ChangeListFrame);
    auto* splitter = new QSplitter(this);
    splitter->addWidget(filter);
    splitter->addWidget(changes);
    splitter->setSizes({380, 820});
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Label_Status, 1);
    buttons->addWidget(Button_AcceptChanges);
    buttons->addWidget(Button_Close);
    buttons->addWidget(Button_Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);

    connect(Button_Close, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button_AcceptChanges, &QPushButton::clicked, this, [this] { AcceptChangesClick(); });
    Label_Status->clear();
    // Registered last, when both frames exist, since FilterChanged uses them both.
    FilterFrame->AddListener(this);
}

TAnnotationForm_2::~TAnnotationForm_2() {
    // The filter frame holds the dialog as its listener: it goes while the dialog is whole.
    delete FilterFrame;
}

// Keeps only a pointer, so the annotator must outlive the dialog's use of it. The document options
// are loaded first because the filter frame fills its cells from them.
void TAnnotationForm_2::TakeAnnotator(board_annotation::TAnnotator& Annotator) {
    FAnnotator = &Annotator;
    Annotator.LoadDocumentOptions();
    FilterFrame->Load(Annotator);
    ChangeListFrame->Load(Annotator);
}

// The order matters: edits in the change list are saved before Load rebuilds it, and the filter
// cells must reach the instances before the indices are computed from them.
void TAnnotationForm_2::FilterChanged() {
    if (!FAnnotator) return;
    ChangeListFrame->StoreEdits();
    FilterFrame->StoreToInstances();
    FAnnotator->ComputeGlobalIndices();
    ChangeListFrame->Load(*FAnnotator);
}

// Moves the filter cells into the instances before SaveDocumentOptions runs, then marks the
// project modified.
void TAnnotationForm_2::StoreSettings() {
    if (!FAnnotator) return;
    FilterFrame->StoreToInstances();
    FAnnotator->SaveDocumentOptions();
    FAnnotator->Project()->SetModified();
}

// Settings and list edits are stored before ApplyChanges, so they are kept even when it returns
// false and the dialog stays as it is. After a successful run TakeAnnotator reloads both frames,
// so that no row still points to a replaced instance.
void TAnnotationForm_2::AcceptChangesClick() {
    if (!FAnnotator) return;
    StoreSettings();
    ChangeListFrame->StoreEdits();
    if (!FAnnotator->ApplyChanges(false)) return;
    // The compile that follows replaces the instances and parts the frames show.
    if (FAnnotator->Initialize(*FAnnotator->Project(), FAnnotator->Document())) FAnnotator->BuildComponents();
    TakeAnnotator(*FAnnotator);
}

bool RunBoardLevelAnnotateDialog(board_annotation::TAnnotator& Annotator) {
    TAnnotationForm_2 form;
    // The label belongs to the local form, so the pointer is cleared again before the form is
    // destroyed on return.
    Annotator.StatusLabel = form.Label_Status;
    Annotator.BuildComponents();
    form.TakeAnnotator(Annotator);
    const bool closed = form.Execute();
    Annotator.StatusLabel = nullptr;
    return closed;
}

} // namespace atlasdesk
