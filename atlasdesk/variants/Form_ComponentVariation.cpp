/*
 * Shows a placed schematic component and edits what the project's current variant changes on it:
 * whether it is fitted, its comment, its description and its parameters. LoadFromComponent has to
 * run before the dialog is shown, as it finds the variant and the design component that
 * StoreToComponent writes to. Choosing values from a library changes only the controls, so the
 * variant is untouched until OK. Without a variant or a matching design component, only the
 * designator annotation is stored.
 */
#include "atlasdesk/variants/Form_ComponentVariation.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "atlasdesk/annotation/Frame_DesignatorAnnotation.h"
#include "atlasdesk/dialogs/NamedControls.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/ModelSchServer.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectVariants.h"
#include "atlasdesk/variants/Manage_Variants_LibraryUpdate.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/widgets/XPTreeList.h"
#include "rtl/schematic/Rt_Schematic.h"

namespace atlasdesk {

namespace {

// The grid holds text, so a tick is one of these two words. They fill the pick list and the rows,
// and IsCheckTrue reads them back.
const QString cCheckTrue = QStringLiteral("True");
const QString cCheckFalse = QStringLiteral("False");

// Any text other than "True", an empty cell included, counts as not ticked.
bool IsCheckTrue(const QString& Text) {
    return Text.compare(cCheckTrue, Qt::CaseInsensitive) == 0;
}
// Used for names and paths and also for values: in UpdateFromLibrary "10K" and "10k" are the same
// value.
bool SameName(const QString& A, const QString& B) {
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

QLineEdit* NamedEdit(QWidget* Owner, const char* Name, bool ReadOnly) {
    auto* edit = new QLineEdit(Owner);
    edit->setObjectName(QLatin1String(Name));
    edit->setReadOnly(ReadOnly);
    return edit;
}

// The parameters of an editor object, each as its interface.
std::vector<InterfacePtr<ISch_Parameter>> SchParameters(ISch_BasicContainer* Object) {
    std::vector<InterfacePtr<ISch_Parameter>> parameters;
    // Only the first level is walked, so parameters of objects nested deeper are left out.
    for (const InterfacePtr<ISch_BasicContainer>& child :
         sch::ChildObjects(Object, sch::eParameter, sch::eIterateFirstLevel, ISch_Parameter::IID)) {
        InterfacePtr<ISch_Parameter> parameter;
        if (Supports(child.Get(), parameter)) parameters.push_back(parameter);
    }
    return parameters;
}

} // namespace

// Makes the variation agree with one tick and its value. A null variation is accepted and ignored;
// StoreToComponent counts on that when a component has nothing varied.
void SetParameterVariation(TComponentVariation* Variation, const QString& Name, bool Varied,
                           const QString& Value) {
    if (!Variation) return;
    if (!Varied) {
        Variation->RemoveParameterVariations(Name);
        return;
    }
    // An existing entry is changed in place, so repeated calls leave a single entry for the name.
    if (TParameterVariation* existing = Variation->FindParameterVariation(Name))
        existing->VariedValue = Value;
    else
        Variation->AddParameterVariation(Name, Value);
}

// For a project stored as /work/board.prj this gives "&Variation (will be saved in board.prj)";
// the ampersand marks the shortcut letter.
QString VariationGroupCaption(TProject& Project) {
    return QStringLiteral("&Variation (will be saved in ") + QFileInfo(Project.GetFullPath()).fileName() +
           u')';
}

// Finds the compiled component that an editor object belongs to: first the physical document by
// sheet path and room name, then the part by the object's address. The room is needed because one
// sheet can stand for several physical documents. The result belongs to the project; null means
// there is no match.
TFullComponent* DesignComponentOfSchComponent(TProject& Project, ISch_Component* Component,
                                              const QString& RoomName) {
    if (!Component) return nullptr;
    const InterfacePtr<ISch_Document> sheet = Component->GetState_OwnerSchDocument();
    if (!sheet) return nullptr;
    const QString path = sheet->GetState_DocumentName();
    // The same object can be reached through different interface pointers, so its identity is
    // compared by address.
    const uintptr_t address = Component->I_ObjectAddress();
    for (TSourceDocument* document : Project.PhysicalDocuments) {
        if (!document || !SameName(document->FullPath(), path) ||
            !SameName(document->PhysicalRoomName, RoomName))
            continue;
        for (int32_t i = 0; i < document->Components.GetCount(); ++i) {
            auto* component = dynamic_cast<TFullComponent*>(document->Components.GetItem(i));
            if (!component) continue;
            // A component can have several parts, each with its own editor object; a match on one
            // of them gives the whole component.
            for (int32_t p = 0; p < component->SubParts.GetCount(); ++p) {
                TPart* part = component->SubPart(p);
                InterfacePtr<ISch_BasicContainer> object;
                if (part && part->SCHObjectHandle && Supports(part->SCHObjectHandle, object) &&
                    object->I_ObjectAddress() == address)
                    return component;
            }
        }
        // The first document with the right path and room decides. If the object is not in it, the
        // later ones are not tried.
        return nullptr;
    }
    return nullptr;
}

// ---- TComponentVariationForm

TComponentVariationForm::TComponentVariationForm(TProject& AProject,
                                                 const InterfacePtr<ISch_Component>& AComponent,
                                                 const QString& ARoomName, QWidget* Owner)
    : TServerDialog(Owner, true)
    , FProject(AProject)
    , FComponent(AComponent)
    , FRoomName(ARoomName) {
    setObjectName(QStringLiteral("ComponentVariationForm"));
    setWindowTitle(QStringLiteral("Physical Component Properties"));
    resize(640, 620);
    Edit_LogicalDesignator = NamedEdit(this, "Edit_LogicalDesignator", true);
    CheckBox_DesignatorVisible =
        NamedControl<QCheckBox>(this, "CheckBox_DesignatorVisible", QStringLiteral("Visible"));
    // The three "Visible" boxes only show the component's state, so they stay disabled.
    CheckBox_DesignatorVisible->setEnabled(false);
    Group_Annotation = new QGroupBox(this);
    Group_Annotation->setObjectName(QStringLiteral("Group_Annotation"));
    DesignatorAnnotationFrame = new TDesignatorAnnotationFrame(Group_Annotation);
    (new QVBoxLayout(Group_Annotation))->addWidget(DesignatorAnnotationFrame);
    Group_Variation = new QGroupBox(this);
    Group_Variation->setObjectName(QStringLiteral("Group_Variation"));
    CheckBox_Fitted = NamedControl<QCheckBox>(Group_Variation, "CheckBox_Fitted", QStringLiteral("Fitted"));
    // The state for a component without a variation; LoadFromComponent changes it only when it
    // finds one.
    CheckBox_Fitted->setChecked(true);
    Edit_Comment = NamedEdit(Group_Variation, "Edit_Comment", true);
    CheckBox_CommentVisible =
        NamedControl<QCheckBox>(Group_Variation, "CheckBox_CommentVisible", QStringLiteral("Visible"));
    CheckBox_CommentVisible->setEnabled(false);
    CheckBox_CommentVariation =
        NamedControl<QCheckBox>(Group_Variation, "CheckBox_CommentVariation", QStringLiteral("New Value"));
    Edit_CommentVariation = NamedEdit(Group_Variation, "Edit_CommentVariation", false);
    // Has to be disabled by hand: the box starts unticked, and its toggled signal, which later
    // switches this edit, comes only with a change. The description's edit below is the same.
    Edit_CommentVariation->setEnabled(false);
    Edit_Description = NamedEdit(Group_Variation, "Edit_Description", true);
    CheckBox_DescriptionVariation = NamedControl<QCheckBox>(Group_Variation, "CheckBox_DescriptionVariation",
                                                            QStringLiteral("New Value"));
    Edit_DescriptionVariation = NamedEdit(Group_Variation, "Edit_DescriptionVariation", false);
    Edit_DescriptionVariation->setEnabled(false);
    Grid_Parameters = new TXPTreeList(Group_Variation);
    Grid_Parameters->setObjectName(QStringLiteral("Grid_Parameters"));
    Grid_Parameters->setRootIsDecorated(false);
    Grid_Parameters->SetOptions(TdxTreeListOptions{aoColumnSizing, aoEditing});
    // The order of the columns is fixed by their use elsewhere: 0 is the name, 1 the original
    // value, 2 the tick and 3 the new value.
    for (const auto& [caption, width, readOnly] :
         {std::tuple{"Parameter Name", 150, true}, std::tuple{"Original Value", 170, true},
          std::tuple{"", 40, false}, std::tuple{"New Value", 170, false}}) {
        TXPTreeListColumn* column =
            Grid_Parameters->CreateColumn(QString(), QLatin1String(caption), caption[0] ? 0 : 1);
        column->SetWidth(width);
        column->ReadOnly = readOnly;
    }
    // This column has no caption, so the name is what identifies it. The pick list limits its
    // cells to the two words that IsCheckTrue tells apart.
    Grid_Parameters->Columns(2)->Name = QStringLiteral("Column_Check");
    Grid_Parameters->Columns(2)->PickList = QStringList{cCheckTrue, cCheckFalse};
    Grid_Parameters->Columns(2)->PickListOnly = true;
    // The tick can be changed at any time, the new value only while its row is ticked. Name and
    // original value stay fixed.
    Grid_Parameters->OnCanChangeCellContents = [this](TXPTreeList*, TdxTreeListNode* Node,
                                                      TXPTreeListColumn* Column, bool& Allow) {
        Allow = Column && (Column->Index() == 2 ||
                           (Column->Index() == 3 && IsCheckTrue(Grid_Parameters->Values(Node, 2))));
    };
    // Greys a new value that is not in force, by the same test that blocks its editing, so look
    // and behaviour agree.
    Grid_Parameters->OnCustomDrawCell = [](const TXPTreeList* Grid, const TdxTreeListNode* Node,
                                           const TXPTreeListColumn* Column,
                                           TXPTreeList::TCellColors& Colors) {
        if (Column && Column->Index() == 3 && !IsCheckTrue(Grid->Values(Node, 2))) {
            Colors.Font = QColor(128, 128, 128);
            Colors.OwnFont = true;
        }
    };
    Button_UpdateFromLibrary = NamedControl<QPushButton>(Group_Variation, "Button_UpdateFromLibrary",
                                                         QStringLiteral("Choose Values..."));
    Button_OK = NamedControl<QPushButton>(this, "Button_OK", QStringLiteral("OK"));
    Button_OK->setDefault(true);
    Button_Cancel = NamedControl<QPushButton>(this, "Button_Cancel", QStringLiteral("Cancel"));

    // The labels are made without a parent; they get one when their layout becomes part of the
    // dialog's or the group's layout, which then owns them.
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Designator")));
    top->addWidget(Edit_LogicalDesignator, 1);
    top->addWidget(CheckBox_DesignatorVisible);
    auto* variation = new QGridLayout(Group_Variation);
    variation->addWidget(CheckBox_Fitted, 0, 0, 1, 4);
    variation->addWidget(new QLabel(QStringLiteral("Comment")), 1, 0);
    variation->addWidget(Edit_Comment, 1, 1);
    variation->addWidget(CheckBox_CommentVisible, 1, 2);
    variation->addWidget(CheckBox_CommentVariation, 2, 0);
    variation->addWidget(Edit_CommentVariation, 2, 1, 1, 2);
    variation->addWidget(new QLabel(QStringLiteral("Description")), 3, 0);
    variation->addWidget(Edit_Description, 3, 1, 1, 2);
    variation->addWidget(CheckBox_DescriptionVariation, 4, 0);
    variation->addWidget(Edit_DescriptionVariation, 4, 1, 1, 2);
    variation->addWidget(Grid_Parameters, 5, 0, 1, 3);
    variation->addWidget(Button_UpdateFromLibrary, 6, 0);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button_OK);
    buttons->addWidget(Button_Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Group_Annotation);
    layout->addWidget(Group_Variation, 1);
    layout->addLayout(buttons);
    // A new value can be typed only while its box is ticked. LoadFromComponent ticks the boxes
    // through setChecked, so these connections also enable the edits for a variation already
    // stored.
    connect(CheckBox_CommentVariation, &QCheckBox::toggled, Edit_CommentVariation, &QWidget::setEnabled);
    connect(CheckBox_DescriptionVariation, &QCheckBox::toggled, Edit_DescriptionVariation,
            &QWidget::setEnabled);
    connect(Button_UpdateFromLibrary, &QPushButton::clicked, this, [this] { UpdateFromLibrary(); });
    // done ends ShowModal with this result, which RunComponentVariationForm compares with mrOk.
    connect(Button_OK, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(Button_Cancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    Loaded();
}

// Fills the controls in order of what is available: the component's own texts first, then the
// variant's changes over them. Each early return leaves FVariant or FDesignComponent unset, and
// StoreToComponent checks both.
void TComponentVariationForm::LoadFromComponent() {
    if (!FComponent) return;
    const InterfacePtr<ISch_Designator> designator = FComponent->GetState_SchDesignator();
    if (designator) {
        Edit_LogicalDesignator->setText(designator->GetState_Text());
        CheckBox_DesignatorVisible->setChecked(!designator->GetState_IsHidden());
    }
    if (const InterfacePtr<ISch_Parameter> comment = FComponent->GetState_SchComment()) {
        Edit_Comment->setText(comment->GetState_Text());
        // The new value starts as the original text, so ticking the box gives something to edit. A
        // stored variation replaces it further down.
        Edit_CommentVariation->setText(comment->GetState_Text());
        CheckBox_CommentVisible->setChecked(!comment->GetState_IsHidden());
    }
    Edit_Description->setText(FComponent->GetState_ComponentDescription());
    Edit_DescriptionVariation->setText(FComponent->GetState_ComponentDescription());
    // Called before the variant is looked at, since annotation does not depend on one.
    DesignatorAnnotationFrame->Setup(FProject, designator, FRoomName);
    Group_Annotation->setTitle(DesignatorAnnotationFrame->CaptionText());

    FVariant = FProject.CurrentVariant();
    if (!FVariant) {
        // Without a current variant there is nothing to vary.
        const int height = Group_Variation->sizeHint().height();
        Group_Variation->hide();
        resize(width(), std::max(200, this->height() - height));
        return;
    }
    Group_Variation->setTitle(VariationGroupCaption(FProject));
    FDesignComponent = DesignComponentOfSchComponent(FProject, FComponent.Get(), FRoomName);
    if (!FDesignComponent) return;
    // Null when the variant does not change this component; each use of v below allows for that.
    TComponentVariation* v = FindComponentVariationOfComponent(*FVariant, *FDesignComponent);
    if (v) {
        // Every kind except not fitted shows as fitted.
        CheckBox_Fitted->setChecked(v->GetVariationKind() != cVariation_NotFitted);
        if (const TParameterVariation* description =
                v->FindParameterVariation(QStringLiteral("Description"))) {
            CheckBox_DescriptionVariation->setChecked(true);
            Edit_DescriptionVariation->setText(description->VariedValue);
        }
    }
    // The rows are added within one update, so the grid need not refresh for each of them.
    Grid_Parameters->BeginUpdate();
    for (const InterfacePtr<ISch_Parameter>& parameter : SchParameters(FComponent.Get())) {
        if (parameter->GetState_IsConfigurable()) continue;
        const QString name = parameter->GetState_Name();
        const TParameterVariation* pv = v ? v->FindParameterVariation(name) : nullptr;
        // The comment comes among the parameters but has its own controls, so it fills those and
        // gets no row.
        if (SameName(name, QStringLiteral("Comment"))) {
            if (pv) {
                CheckBox_CommentVariation->setChecked(true);
                Edit_CommentVariation->setText(pv->VariedValue);
            }
            continue;
        }
        const QString text = parameter->GetState_Text();
        // A parameter of 10k without a variation gives the row name, 10k, False, 10k; varied to
        // 22k it gives name, 10k, True, 22k.
        Grid_Parameters->AddNode(nullptr,
                                 {name, text, pv ? cCheckTrue : cCheckFalse, pv ? pv->VariedValue : text});
    }
    Grid_Parameters->EndUpdate();
    Grid_Parameters->SetColumnSorted(Grid_Parameters->Columns(0), csUp, false);
}

// Copies the values of a chosen library component into the new value fields and ticks those that
// differ from the original. Leaving the choice, a missing server or a failed load changes nothing.
void TComponentVariationForm::UpdateFromLibrary() {
    QString path, name;
    if (!ChooseLibraryComponent(path, name)) return;
    const InterfacePtr<ISch_ServerInterface> server = SchServer();
    InterfacePtr<ISch_Component> library =
        server ? server->LoadComponent(eLibIdentifierKind_FullPath, path, name) : nullptr;
    if (!library) return;
    bool hasDescription = false;
    QString description;
    for (const InterfacePtr<ISch_Parameter>& parameter : SchParameters(library.Get())) {
        const QString parameterName = parameter->GetState_Name();
        // Parameters whose names may not be varied are passed over.
        if (!IsVariableParameterName(parameterName)) continue;
        const QString text = parameter->GetState_Text();
        if (SameName(parameterName, QStringLiteral("Comment"))) {
            Edit_CommentVariation->setText(text);
            // A box is only ever ticked here, not cleared: a value equal to the original leaves an
            // earlier tick standing.
            if (!SameName(text, Edit_Comment->text())) CheckBox_CommentVariation->setChecked(true);
        } else if (SameName(parameterName, QStringLiteral("Description"))) {
            // Only remembered for now, because a parameter of this name takes precedence over the
            // component's own description, and that is known only after the loop.
            hasDescription = true;
            description = text;
        } else {
            // Only rows already in the grid are filled; a library parameter that the placed
            // component lacks adds none.
            for (int i = 0; i < Grid_Parameters->TopCount(); ++i) {
                TdxTreeListNode* row = Grid_Parameters->TopNodes(i);
                if (!SameName(Grid_Parameters->Values(row, 0), parameterName)) continue;
                Grid_Parameters->SetValues(row, 3, text);
                if (!SameName(text, Grid_Parameters->Values(row, 1)))
                    Grid_Parameters->SetValues(row, 2, cCheckTrue);
            }
        }
    }
    // The library component has no description parameter, so its own description is used.
    if (!hasDescription) description = library->GetState_ComponentDescription();
    Edit_DescriptionVariation->setText(description);
    if (!SameName(description, Edit_Description->text())) CheckBox_DescriptionVariation->setChecked(true);
    // The component was loaded for this call alone. It is destroyed only now because the
    // description may still be read from it above.
    sch::DestroySchComponent(library);
    // The colour of a new value depends on the tick beside it, so the whole visible grid is
    // repainted.
    Grid_Parameters->viewport()->update();
}

// Writes the controls to the current variant. The annotation goes first, ahead of the check, so
// that it is stored even when there is no variant.
void TComponentVariationForm::StoreToComponent() {
    DesignatorAnnotationFrame->Apply();
    if (!FVariant || !FDesignComponent) return;
    TComponentVariation* v = FindComponentVariationOfComponent(*FVariant, *FDesignComponent);
    // True as soon as one thing differs: not fitted, a ticked comment or description, or a ticked
    // row in the loop below.
    bool varied = !CheckBox_Fitted->isChecked() || CheckBox_CommentVariation->isChecked() ||
                  CheckBox_DescriptionVariation->isChecked();
    for (int i = 0; i < Grid_Parameters->TopCount(); ++i)
        varied = varied || IsCheckTrue(Grid_Parameters->Values(Grid_Parameters->TopNodes(i), 2));
    // An unvaried component gets no empty variation.
    if (varied && !v) v = FVariant->AddComponentVariationFor(*FDesignComponent);
    // An unticked box has made varied true, so a missing variation was added just above and v can
    // be used without a test. When the box is ticked, v may still be null.
    if (!CheckBox_Fitted->isChecked())
        v->SetVariationKind(cVariation_NotFitted);
    else if (v)
        v->SetVariationKind(cVariation_None);
    // An unticked box removes a variation stored earlier, so the text in its edit is then ignored.
    SetParameterVariation(v, QStringLiteral("Comment"), CheckBox_CommentVariation->isChecked(),
                          Edit_CommentVariation->text());
    SetParameterVariation(v, QStringLiteral("Description"), CheckBox_DescriptionVariation->isChecked(),
                          Edit_DescriptionVariation->text());
    // Every row is written, the unticked ones too, since that is what takes back a variation the
    // user has switched off.
    for (int i = 0; i < Grid_Parameters->TopCount(); ++i) {
        TdxTreeListNode* row = Grid_Parameters->TopNodes(i);
        SetParameterVariation(v, Grid_Parameters->Values(row, 0),
                              IsCheckTrue(Grid_Parameters->Values(row, 2)), Grid_Parameters->Values(row, 3));
    }
}

// Returns true only after OK, when the changes have been stored; any other way of closing leaves
// project and variant as they were. The form keeps a reference to the project, which has to live
// until the call returns.
bool RunComponentVariationForm(TProject& Project, const InterfacePtr<ISch_Component>& Component,
                               const QString& RoomName) {
    TComponentVariationForm form(Project, Component, RoomName);
    form.LoadFromComponent();
    if (form.ShowModal() != mrOk) return false;
    form.StoreToComponent();
    return true;
}

} // namespace atlasdesk
