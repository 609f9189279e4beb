/*
 * Finds the compiled board component behind a schematic designator, shows how the naming scheme
 * composes its board-level name, and records either that name or a locked one. Setup must run
 * first: it binds the component that the calculating, filling and applying steps share through the
 * frame's annotator. Changes of mode or scheme options recompute the preview, and resizing lays
 * the fields out again. Apply then writes the choice to the component's parts, the annotation file
 * and, if the preferences ask for it, the open sheet. The free functions at the end are separate:
 * they resolve fitting and parameter values per project variant and tell whether variants differ.
 */
#include "atlasdesk/annotation/Frame_DesignatorAnnotation.h"

#include <algorithm>

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "atlasdesk/annotation/AnnotationGrid.h"
#include "atlasdesk/annotation/AnnotationManager.h"
#include "atlasdesk/annotation/Manage_Annotation_PhysicalOption.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/model/ModelSchServer.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/model/PhysicalHierarchy.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectAnnotation.h"
#include "atlasdesk/projects/ProjectVariants.h"
#include "rtl/binding/Rt_Dialogs.h"

namespace atlasdesk {

using board_annotation::TPhysicalComponent;

namespace {

// The fields in the order they are made, with the token that places each.
struct TFieldToken {
    // Also the key of the field in the frame's map, so a caption changed here must change wherever
    // Field is called with it.
    const char* Caption;
    const char* Token;
};
// Table order does not decide the order on screen; LayoutFields sorts by where each token stands
// in the format. The physical designator has no token and is made separately.
constexpr TFieldToken cFields[] = {{"Component", "$Component"},
                                   {"Prefix", "$ComponentPrefix"},
                                   {"Local Index", "$ComponentIndex"},
                                   {"Global Index", "$GlobalIndex"},
                                   {"Sheet Designator", "$SheetDesignator"},
                                   {"Room Name", "$RoomName"},
                                   {"Channel Alpha Index", "$ChannelAlpha"},
                                   {"Channel Prefix", "$ChannelPrefix"},
                                   {"Channel Index", "$ChannelIndex"},
                                   {"Sheet Number", "$SheetNumber"},
                                   {"Document Number", "$DocumentNumber"}};

// One element of the layout: an edit (nil for ">>"), its place in the format, its label.
struct TNamingSchemeElement {
    QWidget* Edit = nullptr;
    // One-based position of the token in the format; 0 means absent, and LayoutFields hides the
    // element.
    int32_t Position = 0;
    QLabel* Label = nullptr;
};

// Shifts the zero-based index by one so that a missing token, -1, becomes 0. In
// "$RoomName_$ComponentPrefix" the room token gives 1 and the prefix token 11.
int32_t TokenPosition(const QString& Format, const QString& Token) {
    return int32_t(Format.indexOf(Token)) + 1;
}

} // namespace

TDesignatorAnnotationFrame::TDesignatorAnnotationFrame(QWidget* Parent)
    : TServerFrame(Parent) {
    setObjectName(QStringLiteral("DesignatorAnnotationFrame"));
    CheckBox_Annotate = new QCheckBox(QStringLiteral("Annotate"), this);
    CheckBox_Annotate->setObjectName(QStringLiteral("CheckBox_Annotate"));
    Radio_ApplyNamingScheme = new QRadioButton(QStringLiteral("Apply Naming Scheme"), this);
    Radio_ApplyNamingScheme->setObjectName(QStringLiteral("Radio_ApplyNamingScheme"));
    Radio_LockPhysicalDesignator = new QRadioButton(QStringLiteral("Lock Physical Designator"), this);
    Radio_LockPhysicalDesignator->setObjectName(QStringLiteral("Radio_LockPhysicalDesignator"));
    // The two radio buttons share a parent, so Qt keeps them exclusive. Checking one here means a
    // mode is chosen even before Setup picks it from the component.
    Radio_LockPhysicalDesignator->setChecked(true);
    Edit_LockedDesignator = new QLineEdit(this);
    Edit_LockedDesignator->setObjectName(QStringLiteral("Edit_LockedDesignator"));
    Button_AnnotateOptions = new QPushButton(QStringLiteral("Annotate Options"), this);
    Button_AnnotateOptions->setObjectName(QStringLiteral("Button_AnnotateOptions"));
    FFieldsArea = new QWidget(this);
    FFieldsArea->setObjectName(QStringLiteral("Panel_NamingFields"));
    FFieldsArea->setMinimumHeight(48);
    // Makes a read-only edit with its label and registers the pair under the caption, which is how
    // Field, LayoutFields and LaidOutCaptions reach them later.
    const auto field = [this](const QString& Caption, const QString& Name) {
        auto* label = new QLabel(Caption, FFieldsArea);
        auto* edit = new QLineEdit(FFieldsArea);
        edit->setObjectName(Name);
        edit->setReadOnly(true);
        edit->setFixedWidth(80);
        FFields[Caption] = {edit, label};
        return std::pair{edit, label};
    };
    // The object name is the caption without spaces: "Sheet Number" becomes Edit_SheetNumber.
    for (const TFieldToken& f : cFields)
        field(QLatin1String(f.Caption),
              QStringLiteral("Edit_") + QString(QLatin1String(f.Caption)).remove(u' '));
    Label_Arrow = new QLabel(QStringLiteral(">>"), FFieldsArea);
    Label_Arrow->setObjectName(QStringLiteral("Label_Arrow"));
    std::tie(Edit_PhysicalDesignator, Label_PhysicalDesignator) =
        field(QStringLiteral("Physical Designator"), QStringLiteral("Edit_PhysicalDesignator"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(CheckBox_Annotate, 0, 0);
    layout->addWidget(Radio_ApplyNamingScheme, 1, 0);
    layout->addWidget(Button_AnnotateOptions, 1, 1);
    layout->addWidget(FFieldsArea, 2, 0, 1, 3);
    layout->addWidget(Radio_LockPhysicalDesignator, 3, 0);
    layout->addWidget(Edit_LockedDesignator, 3, 1);
    layout->setColumnStretch(2, 1);

    // The clicked signal comes from the user and not from setChecked, so code that sets these
    // buttons, as Setup does, must call UpdateEnabled itself.
    connect(CheckBox_Annotate, &QCheckBox::clicked, this, [this] { UpdateEnabled(); });
    for (QRadioButton* radio : {Radio_ApplyNamingScheme, Radio_LockPhysicalDesignator})
        connect(radio, &QRadioButton::clicked, this, [this] {
            UpdateEnabled();
            CalculateDesignator();
        });
    connect(Button_AnnotateOptions, &QPushButton::clicked, this, [this] { AnnotateOptionsClick(); });
    UpdateEnabled();
}

// Null for a caption that was never registered. The callers in this frame use the result without a
// check, so they must pass captions from cFields.
QLineEdit* TDesignatorAnnotationFrame::Field(const QString& Caption) const {
    const auto found = FFields.find(Caption);
    return found == FFields.end() ? nullptr : found->second.first;
}

namespace {

// The annotator's component with a part drawn by the sheet's object; nil.
board_annotation::TPhysicalComponent* ComponentDrawnBy(board_annotation::TAnnotator& Annotator,
                                                       const InterfacePtr<ISch_BasicContainer>& Object) {
    if (!Object) return nullptr;
    // Parts and designator may reach the same sheet object through different interfaces, so the
    // object addresses are compared instead of the interface pointers.
    const uintptr_t address = Object->I_ObjectAddress();
    for (int32_t c = 0; c < Annotator.ComponentCount(); ++c) {
        board_annotation::TPhysicalComponent* component = Annotator.Components(c);
        for (int32_t p = 0; component && p < component->PartCount(); ++p) {
            // A component slot, a physical part or its drawing handle may be missing; such entries
            // are passed over and the search goes on.
            const TPart* part = component->Parts(p) ? component->Parts(p)->Part() : nullptr;
            InterfacePtr<ISch_BasicContainer> drawn;
            if (part && part->SCHObjectHandle && Supports(part->SCHObjectHandle, drawn) &&
                drawn->I_ObjectAddress() == address)
                return component;
        }
    }
    return nullptr;
}

} // namespace

void TDesignatorAnnotationFrame::Setup(TProject& Project, const InterfacePtr<ISch_Designator>& Designator,
                                       const QString& Text) {
    // State from an earlier call is dropped before the first return, so a null designator leaves
    // no component behind and Apply has nothing to record.
    FProject = &Project;
    FDesignator = Designator;
    FText = Text;
    FComponent = nullptr;
    FCaptionText.clear();
    if (!FDesignator) return;
    const InterfacePtr<ISch_Document> sheet = FDesignator->GetState_OwnerSchDocument();
    const QString path = sheet ? sheet->GetState_DocumentName() : QString();
    const QString designator = FDesignator->GetState_PhysicalDesignator();
    const InterfacePtr<ISch_BasicContainer> owner = FDesignator->GetState_SchBasicContainer();
    // At most two tries: the first uses the project as already compiled, the second compiles it
    // again. A component found at once therefore costs no compile.
    for (int attempt = 0; attempt < 2 && !FComponent; ++attempt) {
        // The component may be new since the last compile.
        if (attempt == 1) Project.StartCompile(3, nullptr);
        // A sheet the annotator cannot initialize for counts as a failed try, so the first failure
        // leads to the recompile and the second leaves the component null.
        if (!FAnnotator.InitializeForDocument(Project, path)) continue;
        FAnnotator.BuildComponents();
        FComponent = FAnnotator.FindComponentByDesignator(designator);
        // A sheet whose editor keeps no physical designators on its objects (a KiCad sheet
        // shows its own names) is matched by the object that draws the part, which also
        // finds a component after annotation renamed it.
        if (!FComponent) FComponent = ComponentDrawnBy(FAnnotator, owner);
    }
    // Nothing to record an annotation against: the frame says why and takes no edit, rather
    // than accept one that OK would drop.
    setEnabled(FComponent != nullptr);
    if (!FComponent) {
        FCaptionText = QStringLiteral("&Annotation (not available: %1 is not a component of the compiled "
                                      "project %2)")
                           .arg(designator.isEmpty() ? QStringLiteral("the part") : designator,
                                QFileInfo(Project.GetFullPath()).fileName());
        return;
    }
    FCaptionText = QStringLiteral("&Annotation (will be saved in ") +
                   QFileInfo(TAnnotationManager::GetAnnotationFileName(Project.GetFullPath())).fileName() +
                   u')';
    // Taken before CalculateDesignator has the component compute its designator from the scheme
    // and reads the same member again; afterwards the name it had on entry could be lost to the
    // lock edit.
    Edit_LockedDesignator->setText(FComponent->PhysicalDesignator);
    CheckBox_Annotate->setChecked(FComponent->AnyAnnotated());
    (FComponent->AllApplyNamingScheme() ? Radio_ApplyNamingScheme : Radio_LockPhysicalDesignator)
        ->setChecked(true);
    UpdateEnabled();
    CalculateDesignator();
    ResetAndIndex();
    FillFields();
    LayoutFields();
}

// Global indices are computed by the annotator as a whole, not by one component, so the component
// is reset first and its own index read afterwards. This is the one place that fills the Global
// Index field.
void TDesignatorAnnotationFrame::ResetAndIndex() {
    if (!FComponent) return;
    FComponent->Reset();
    FAnnotator.ComputeGlobalIndices();
    Field(QStringLiteral("Global Index"))->setText(FComponent->GlobalIndex());
}

// Needs a component; Setup and AnnotateOptionsClick both check for one before they get here.
void TDesignatorAnnotationFrame::FillFields() {
    QString prefix, index;
    board_annotation::SplitDesignator(FComponent->LogicalDesignator, prefix, index);
    TSourceDocument* instance = FComponent->Document();
    QString room, alpha, channelPrefix, channelIndex;
    // Outside a channel instance the four strings stay empty, which also clears room and channel
    // values left in the edits by an earlier fill.
    if (IsChannelInstance(instance)) {
        room = FComponent->RoomName();
        GetChannelValues(*instance, FAnnotator.NamingScheme().Format, channelIndex, channelPrefix, alpha);
    }
    // Global Index is left out because ResetAndIndex sets it. Each caption must match one in
    // cFields, since the loop below writes through Field's result unchecked.
    const std::pair<const char*, QString> values[] = {
        {"Component", FDesignator->GetState_Text()},
        {"Prefix", prefix},
        {"Local Index", index},
        {"Sheet Designator", FComponent->SheetDesignator()},
        {"Room Name", room},
        {"Channel Alpha Index", alpha},
        {"Channel Prefix", channelPrefix},
        {"Channel Index", channelIndex},
        {"Sheet Number", instance ? GetSheetNumber(*instance) : QString()},
        {"Document Number", instance ? GetDocumentNumber(*instance) : QString()}};
    for (const auto& [caption, value] : values)
        Field(QLatin1String(caption))->setText(value);
}

// Computes the scheme's name whichever radio button is checked. In lock mode the result is only
// displayed, and Apply takes the text of the lock edit instead.
void TDesignatorAnnotationFrame::CalculateDesignator() {
    if (!FComponent) return;
    FComponent->ComputeComponentDesignator(FAnnotator.NamingScheme().Format);
    Edit_PhysicalDesignator->setText(FComponent->PhysicalDesignator);
}

// Annotate governs everything else: when it is off, both modes and their controls are disabled.
// When it is on, the lock mode enables only its edit, and the scheme mode enables the options
// button and the naming fields.
void TDesignatorAnnotationFrame::UpdateEnabled() {
    const bool annotate = CheckBox_Annotate->isChecked();
    const bool scheme = annotate && Radio_ApplyNamingScheme->isChecked();
    Radio_ApplyNamingScheme->setEnabled(annotate);
    Radio_LockPhysicalDesignator->setEnabled(annotate);
    Edit_LockedDesignator->setEnabled(annotate && Radio_LockPhysicalDesignator->isChecked());
    Button_AnnotateOptions->setEnabled(scheme);
    FFieldsArea->setEnabled(scheme);
}

void TDesignatorAnnotationFrame::AnnotateOptionsClick() {
    // A false result from the options dialog leaves the frame as it is. Otherwise the format may
    // have changed, so index, calculated name, field values and layout are all refreshed.
    if (!FComponent || !RunBoardLevelAnnotationOptions(FAnnotator)) return;
    ResetAndIndex();
    CalculateDesignator();
    FillFields();
    LayoutFields();
}

void TDesignatorAnnotationFrame::LayoutFields() {
    // A resize can arrive before Setup has given the annotator a project. The format is then
    // empty, all tokens get position 0, and just the arrow and the physical designator are shown.
    const QString format = FAnnotator.Project() ? FAnnotator.NamingScheme().Format : QString();
    if (FAnnotator.Project()) FAnnotator.ComputeGlobalIndices();
    std::vector<TNamingSchemeElement> elements;
    const int32_t prefixAt = TokenPosition(format, QStringLiteral("$ComponentPrefix"));
    const int32_t indexAt = TokenPosition(format, QStringLiteral("$ComponentIndex"));
    for (const TFieldToken& f : cFields) {
        // For "$ComponentPrefix$ComponentIndex" the prefix is at 1 and the index at 17. A search
        // for "$Component" also finds 1, which equals the prefix position, so the Component field
        // is set to 0 and hidden.
        int32_t position = TokenPosition(format, QLatin1String(f.Token));
        // "$Component" found at the start of one of the longer tokens is none of its own.
        if (qstrcmp(f.Caption, "Component") == 0 && (position == prefixAt || position == indexAt))
            position = 0;
        const auto& [edit, label] = FFields.at(QLatin1String(f.Caption));
        elements.push_back({edit, position, label});
    }
    // These two have no token; their huge positions sort them behind any token of the format, the
    // arrow directly before the result.
    elements.push_back({nullptr, 99999998, Label_Arrow});
    elements.push_back({Edit_PhysicalDesignator, 99999999, Label_PhysicalDesignator});
    std::stable_sort(
        elements.begin(), elements.end(),
        [](const TNamingSchemeElement& A, const TNamingSchemeElement& B) { return A.Position < B.Position; });
    // Each shown element takes a column: label on top, edit below, as wide as the wider of the
    // two, then a gap of 4. With labels narrower than the 80 wide edits, a prefix and index format
    // puts the prefix at 0, the index at 84 and the arrow at 168.
    int x = 0;
    for (const TNamingSchemeElement& element : elements) {
        const bool shown = element.Position > 0;
        element.Label->setVisible(shown);
        if (element.Edit) element.Edit->setVisible(shown);
        if (!shown) continue;
        element.Label->adjustSize();
        element.Label->move(x, 0);
        int width = element.Label->width();
        if (element.Edit) {
            element.Edit->move(x, element.Label->height() + 2);
            width = std::max(width, element.Edit->width());
        }
        x += width + 4;
    }
    // The calculated designator reaches the right edge.
    const int left = Edit_PhysicalDesignator->x();
    // The result is the last element, so stretching it moves nothing else. In an area 600 wide
    // with the edit at 190 it becomes 410 wide; it never falls below 80, even if it then runs past
    // the edge.
    Edit_PhysicalDesignator->setFixedWidth(std::max(80, FFieldsArea->width() - left));
}

QStringList TDesignatorAnnotationFrame::LaidOutCaptions() const {
    std::vector<std::pair<int, QString>> shown;
    // The isHidden test asks whether a control was hidden explicitly, so the answer is right even
    // while the frame itself is not on screen, when isVisible would be false for all.
    for (const auto& [caption, controls] : FFields)
        if (!controls.second->isHidden()) shown.emplace_back(controls.second->x(), caption);
    if (!Label_Arrow->isHidden()) shown.emplace_back(Label_Arrow->x(), Label_Arrow->text());
    // Pairs compare by x first, which turns the map's order into the left-to-right order of the
    // layout.
    std::sort(shown.begin(), shown.end());
    QStringList captions;
    for (const auto& entry : shown)
        captions << entry.second;
    return captions;
}

void TDesignatorAnnotationFrame::resizeEvent(QResizeEvent* Event) {
    TServerFrame::resizeEvent(Event);
    LayoutFields();
}

void TDesignatorAnnotationFrame::Apply() {
    // Without a component there is nothing to record; this covers a frame that was never set up
    // and one that Setup disabled.
    if (!FComponent || !FAnnotator.Document() || !FProject) return;
    const InterfacePtr<ISch_BasicContainer> owner = FDesignator->GetState_SchBasicContainer();
    InterfacePtr<ISch_Component> schComponent;
    // The designator must belong to a schematic component; the interface obtained here also
    // supplies the current part number further down.
    if (!owner || !Supports(owner, schComponent)) return;
    const uintptr_t address = owner->I_ObjectAddress();
    // The designator's component must be one of the sheet's.
    if (!PartOfSchObject(*FAnnotator.Document(), address)) return;
    const bool annotate = CheckBox_Annotate->isChecked();
    const bool lock = annotate && Radio_LockPhysicalDesignator->isChecked();
    TAnnotationManager& records = FProject->AnnotationManager();
    bool touched = false;
    // All parts of the component get the same mode, so a multi-part component cannot end up
    // annotated in one part and not in another.
    for (int32_t i = 0; i < FComponent->PartCount(); ++i) {
        TPart& part = *FComponent->Parts(i)->Part();
        // With Annotate off, only a part that carries a record in either flag has something to
        // take back. A component that was never annotated is left alone and causes no file write.
        if (!annotate && !part.NewHasDesignatorRecord && !part.HasDesignatorRecord) continue;
        // With Annotate off, lock is false, so this starts from the calculated name. The default
        // designator computed below replaces it when the part has an owner document.
        QString designator = lock ? Edit_LockedDesignator->text() : Edit_PhysicalDesignator->text();
        if (!annotate && part.OwnerDocument)
            designator = ComputeDefaultPhysicalDesignator(*part.OwnerDocument, part, QString());
        // The New fields must be set before the record call, because the part is all that is
        // passed to it.
        part.NewHasDesignatorRecord = annotate;
        part.NewDesignatorLocked = lock;
        part.NewPhysicalDesignator = designator;
        records.RecordPartPhysicalDesignator(part);
        // The open design shows the name before the next compile.
        part.HasDesignatorRecord = annotate;
        part.DesignatorLocked = lock;
        part.AssignedDesignator = designator;
        touched = true;
    }
    if (!touched) return;
    QString error;
    // A failed write is reported but does not stop the method: the parts already hold the new
    // designator, and the sheet display is still updated to match.
    if (!records.WriteAnnotationFile(FProject->GetFullPath(), &error)) ShowError(error);
    const InterfacePtr<ISch_ServerInterface> server = SchServer();
    const InterfacePtr<ISch_Preferences> preferences = server ? server->GetState_SchPreferences() : nullptr;
    if (!preferences || !preferences->Get_ExpandComponentDesignators()) return;
    // The part ID counts from 1 and the parts from 0: ID 2 gives index 1, and ID 0 is raised to
    // index 0. The upper bound cannot be negative, because a touched part proves that there is at
    // least one.
    const int32_t index =
        std::clamp(schComponent->GetState_CurrentPartID() - 1, 0, FComponent->PartCount() - 1);
    TPart& shown = *FComponent->Parts(index)->Part();
    FDesignator->SetState_PhysicalDesignator(shown.GetPhysicalDesignator());
    FDesignator->SetState_OverrideDisplayString(shown.GetFullPhysicalDesignatorForDisplay());
    if (const InterfacePtr<ISch_Document> document = FDesignator->GetState_OwnerSchDocument())
        document->UpdateDisplayForCurrentSheet();
}

// The unique ID is tried first, since it still matches after a component is renamed; the physical
// designator is the fallback. Null means the variant holds no variation for this component.
TComponentVariation* FindComponentVariationOfComponent(const TProjectVariant& Variant,
                                                       TFullComponent& Component) {
    if (TComponentVariation* byId = Variant.FindComponentVariationByUniqueId(Component.GetUniqueId()))
        return byId;
    return Variant.FindComponentVariationByDesignator(Component.GetPhysicalDesignator());
}

// Special-string names are excluded, except Description and Comment in any letter case. This test
// needs just a name; IsVariableParameter makes the same exceptions but starts from the parameter's
// own system flag.
bool IsVariableParameterName(const QString& Name) {
    return !IsSpecialStringParameterName(Name) ||
           Name.compare(QLatin1String("Description"), Qt::CaseInsensitive) == 0 ||
           Name.compare(QLatin1String("Comment"), Qt::CaseInsensitive) == 0;
}

bool IsVariableParameter(const TParameter& Parameter) {
    return !Parameter.IsSystemParameter() ||
           Parameter.Name.compare(QLatin1String("Description"), Qt::CaseInsensitive) == 0 ||
           Parameter.Name.compare(QLatin1String("Comment"), Qt::CaseInsensitive) == 0;
}

// A component without a variation counts as fitted, so a variant has to say explicitly that it
// leaves the component out.
bool VariantFitsComponent(const TProjectVariant& Variant, TFullComponent& Component) {
    const TComponentVariation* variation = FindComponentVariationOfComponent(Variant, Component);
    return !variation || variation->GetVariationKind() != cVariation_NotFitted;
}

// Three outcomes: the parameter's own value when the variant says nothing about the component or
// the parameter, an empty string when the component is not fitted, and the varied value otherwise.
QString EffectiveParameterValue(const TProjectVariant& Variant, TFullComponent& Component,
                                const TParameter& Parameter) {
    const TComponentVariation* variation = FindComponentVariationOfComponent(Variant, Component);
    if (!variation) return Parameter.Value;
    if (variation->GetVariationKind() == cVariation_NotFitted) return QString();
    const TParameterVariation* varied = variation->FindParameterVariation(Parameter.Name);
    return varied ? varied->VariedValue : Parameter.Value;
}

// Comparing each variant with the first is enough, because any difference among them shows up as a
// difference from it. An empty list or a single variant gives false.
bool ParameterDiffersAcrossVariants(TFullComponent& Component, const TParameter& Parameter,
                                    const std::vector<TProjectVariant*>& Variants) {
    if (Variants.empty()) return false;
    const bool firstFits = VariantFitsComponent(*Variants[0], Component);
    const QString firstValue = EffectiveParameterValue(*Variants[0], Component, Parameter);
    for (size_t i = 1; i < Variants.size(); ++i) {
        const bool fits = VariantFitsComponent(*Variants[i], Component);
        if (fits != firstFits) return true;
        // Values count only where the component is fitted, and letter case is ignored: "10k" and
        // "10K" are the same. Two variants that both leave the component out do not differ,
        // whatever value they give the parameter.
        if (fits && EffectiveParameterValue(*Variants[i], Component, Parameter)
                            .compare(firstValue, Qt::CaseInsensitive) != 0)
            return true;
    }
    return false;
}

bool ComponentDiffersAcrossVariants(TFullComponent& Component,
                                    const std::vector<TProjectVariant*>& Variants) {
    if (Variants.empty()) return false;
    const bool firstFits = VariantFitsComponent(*Variants[0], Component);
    // Fitting is compared first, since one mismatch settles the answer without a look at the
    // parameters. Past this loop the variants agree on fitting, so only parameter values can still
    // differ.
    for (size_t i = 1; i < Variants.size(); ++i)
        if (VariantFitsComponent(*Variants[i], Component) != firstFits) return true;
    for (int32_t p = 0; p < Component.ParameterCount(); ++p)
        if (const TParameter* parameter = Component.Parameter(p);
            parameter && ParameterDiffersAcrossVariants(Component, *parameter, Variants))
            return true;
    return false;
}

} // namespace atlasdesk
