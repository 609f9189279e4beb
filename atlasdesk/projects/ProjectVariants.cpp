/*
 * Keeps a variant as an ownership tree: the variant owns component variations and these own
 * parameter variations, so a pointer handed out stays valid until its entry is erased. Component
 * and parameter variations convert to and from parameter strings, and copying runs top down,
 * making new entries for the new owner. An alternate part has no field of its own but lives in the
 * "Comment" parameter variation, which also affects the effective kind. The variant's document is
 * looked up in the project at each call, and the tree display and opening build on that lookup.
 */
#include "atlasdesk/projects/ProjectVariants.h"

#include <algorithm>

#include "atlasdesk/dialogs/Form_Implementation.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/DocumentKinds.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/projects/Project.h"
#include "rtl/binding/ClientServer.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/widgets/XPTreeList.h"
#include "rtl/util/Rt_Param.h"

namespace atlasdesk {

namespace {

const QString cComment = QStringLiteral("Comment");

bool SameName(const QString& A, const QString& B) {
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

// A record's value, whole however long.
bool ReadField(const QString& Text, const QString& Name, QString& Value) {
    // Reads into a local, so Value keeps its old content when the name is absent; the FromText
    // methods rely on this.
    QString value;
    if (!GetState_ParameterFromString(Text, Name, value)) return false;
    Value = value;
    return true;
}

QString BaseName(const QString& FileName) {
    // Only the last dot counts: "Amp.v2.prj" gives "Amp.v2", and a name without a dot comes back
    // whole.
    const qsizetype dot = FileName.lastIndexOf(u'.');
    return dot < 0 ? FileName : FileName.left(dot);
}

} // namespace

// ---- parameter variations

QString TParameterVariation::ToText() const {
    return QStringLiteral("ParameterName=") + ParameterName + QStringLiteral("|VariantValue=") + VariedValue;
}

void TParameterVariation::FromText(const QString& Text) {
    ReadField(Text, QStringLiteral("ParameterName"), ParameterName);
    ReadField(Text, QStringLiteral("VariantValue"), VariedValue);
}

void TParameterVariation::Assign(TParameterVariation& Target) const {
    Target.ParameterName = ParameterName;
    Target.VariedValue = VariedValue;
}

std::unique_ptr<TParameterVariation> TParameterVariation::Clone() const {
    auto copy = std::make_unique<TParameterVariation>(OwnerDocument);
    Assign(*copy);
    return copy;
}

// ---- component variations

TComponentVariation::TComponentVariation(TProjectVariant* AProjectVariant)
    : TConnective(AProjectVariant ? AProjectVariant->OwnerDocument : nullptr)
    , ProjectVariant(AProjectVariant) {}

TComponentVariation::~TComponentVariation() = default;

int32_t TComponentVariation::GetVariationKind() const {
    // A stored 0 with a "Comment" value of "10k" reports 2, while a stored 1 stays 1 whatever the
    // comment says; FKind itself is not changed.
    if (FKind == cVariation_None && !GetAlternatePart().isEmpty()) return cVariation_Alternate;
    return FKind;
}

QString TComponentVariation::GetAlternatePart() const {
    const TParameterVariation* comment = FindParameterVariation(cComment);
    return comment ? comment->VariedValue : QString();
}

// FKind is left alone: setting "10k" on a stored 0 makes the effective kind 2, and clearing the
// text brings it back to 0.
void TComponentVariation::SetAlternatePart(const QString& Text) {
    if (TParameterVariation* comment = FindParameterVariation(cComment)) {
        if (Text.isEmpty())
            RemoveParameterVariations(cComment);
        else
            comment->VariedValue = Text;
        // After a removal the pointer found above is dangling, so nothing may use it from here on.
        return;
    }
    if (!Text.isEmpty()) AddParameterVariation(cComment, Text);
}

TParameterVariation* TComponentVariation::ParameterVariation(int32_t Index) const {
    return Index >= 0 && Index < ParameterVariationCount() ? FParameterVariations[size_t(Index)].get()
                                                           : nullptr;
}

TParameterVariation* TComponentVariation::AddEmptyParameterVariation() {
    FParameterVariations.push_back(std::make_unique<TParameterVariation>(OwnerDocument));
    // Later removals leave this mark set, so it does not tell whether entries remain.
    FParameterListUsed = true;
    return FParameterVariations.back().get();
}

TParameterVariation* TComponentVariation::AddParameterVariation(const QString& Name, const QString& Value) {
    // AddEmptyParameterVariation has no such check, so entries filled in through it can share a
    // name; removal by name therefore takes out every match.
    if (FindParameterVariation(Name)) return nullptr;
    TParameterVariation* variation = AddEmptyParameterVariation();
    variation->ParameterName = Name;
    variation->VariedValue = Value;
    return variation;
}

bool TComponentVariation::DeleteParameterVariation(int32_t Index) {
    if (Index < 0 || Index >= ParameterVariationCount()) return false;
    // Later entries move down by one, so a loop that deletes several by index has to run from the
    // highest.
    FParameterVariations.erase(FParameterVariations.begin() + Index);
    return true;
}

void TComponentVariation::RemoveParameterVariations(const QString& Name) {
    std::erase_if(FParameterVariations, [&](const auto& v) { return SameName(v->ParameterName, Name); });
}

TParameterVariation* TComponentVariation::FindParameterVariation(const QString& Name) const {
    for (const auto& variation : FParameterVariations)
        if (SameName(variation->ParameterName, Name)) return variation.get();
    return nullptr;
}

QString TComponentVariation::ToText() const {
    // The effective kind is written, so a stored 0 with an alternate part goes out as Kind=2 and
    // is stored as 2 when read back. The four-argument arg fills all places in one pass, so a
    // designator containing "%2" is not expanded again.
    return QStringLiteral("Designator=%1|UniqueId=%2|Kind=%3|AlternatePart=%4")
        .arg(PhysicalDesignator, UniqueId, QString::number(GetVariationKind()), GetAlternatePart());
}

void TComponentVariation::FromText(const QString& Text) {
    ReadField(Text, QStringLiteral("Designator"), PhysicalDesignator);
    ReadField(Text, QStringLiteral("UniqueId"), UniqueId);
    QString value;
    // Kind has to be read before AlternatePart, because the stored kind decides below whether that
    // field is taken: Kind=2|AlternatePart=10k sets the "Comment" variation to 10k, while Kind=1
    // ignores the field.
    if (ReadField(Text, QStringLiteral("Kind"), value)) {
        bool ok = false;
        const int32_t kind = value.toInt(&ok);
        // Text that is no number leaves the kind as it was, instead of storing the 0 that toInt
        // returns.
        if (ok) FKind = kind;
    }
    if (FKind == cVariation_Alternate && ReadField(Text, QStringLiteral("AlternatePart"), value))
        SetAlternatePart(value);
}

void TComponentVariation::Assign(TComponentVariation& Target) const {
    // If both were the same object, clearing the target's list below would destroy the entries to
    // be copied.
    if (&Target == this) return;
    Target.PhysicalDesignator = PhysicalDesignator;
    Target.UniqueId = UniqueId;
    Target.FKind = FKind;
    Target.FParameterVariations.clear();
    // Uses the add without a name check, so duplicates and order survive, and each copy gets the
    // target's OwnerDocument.
    for (const auto& variation : FParameterVariations)
        variation->Assign(*Target.AddEmptyParameterVariation());
}

std::unique_ptr<TComponentVariation> TComponentVariation::Clone(TProjectVariant* Variant) const {
    auto copy = std::make_unique<TComponentVariation>(Variant);
    Assign(*copy);
    return copy;
}

// ---- project variants

TProjectVariant::TProjectVariant(TProject* AProject)
    : TConnective(nullptr)
    , Project(AProject) {
    ObjectId = eIdImplementation;
    // A project file "Amp.prj" gives "Variant of Amp"; without a project the description stays
    // empty.
    if (Project) Description = QStringLiteral("Variant of ") + BaseName(Project->GetProjectFileName());
}

TProjectVariant::~TProjectVariant() = default;

TComponentVariation* TProjectVariant::ComponentVariation(int32_t Index) const {
    return Index >= 0 && Index < ComponentVariationCount() ? FComponentVariations[size_t(Index)].get()
                                                           : nullptr;
}

TComponentVariation* TProjectVariant::AddComponentVariation() {
    FComponentVariations.push_back(std::make_unique<TComponentVariation>(this));
    FVariationListUsed = true;
    return FComponentVariations.back().get();
}

bool TProjectVariant::DeleteComponentVariation(int32_t Index) {
    if (Index < 0 || Index >= ComponentVariationCount()) return false;
    FComponentVariations.erase(FComponentVariations.begin() + Index);
    return true;
}

TComponentVariation* TProjectVariant::FindComponentVariationByUniqueId(const QString& Id) const {
    // Entries without an id are passed over, so an empty Id finds nothing rather than the first
    // component that has none.
    for (const auto& variation : FComponentVariations)
        if (!variation->UniqueId.isEmpty() && variation->UniqueId == Id) return variation.get();
    return nullptr;
}

TComponentVariation* TProjectVariant::FindComponentVariationByDesignator(const QString& Designator) const {
    for (const auto& variation : FComponentVariations)
        if (variation->PhysicalDesignator == Designator) return variation.get();
    return nullptr;
}

// Does not look for an existing variation of the part, so two calls give two entries; a caller
// that wants one per part has to use the find methods first.
TComponentVariation* TProjectVariant::AddComponentVariationFor(const TPart& Component) {
    TComponentVariation* variation = AddComponentVariation();
    const QString physical = Component.GetPhysicalDesignator();
    variation->PhysicalDesignator = physical.isEmpty() ? Component.LogicalDesignator : physical;
    variation->UniqueId = Component.GetUniqueId();
    return variation;
}

void TProjectVariant::Assign(TProjectVariant& Target) const {
    if (&Target == this) return;
    Target.Name = Name;
    Target.Description = Description;
    Target.Project = Project;
    Target.FComponentVariations.clear();
    for (const auto& variation : FComponentVariations) {
        // The clone is made for Target, so its ProjectVariant points to the variant that now owns
        // it and not to this one, which may be freed earlier.
        Target.FComponentVariations.push_back(variation->Clone(&Target));
        Target.FVariationListUsed = true;
    }
    Target.Parameters = Parameters;
}

std::unique_ptr<TProjectVariant> TProjectVariant::Clone() const {
    auto copy = std::make_unique<TProjectVariant>(Project);
    Assign(*copy);
    return copy;
}

QString TProjectVariant::GetProjectName() const {
    return Project ? BaseName(Project->GetProjectFileName()) : QString();
}

TSourceDocument* TProjectVariant::GetVariantDocument() const {
    if (!Project) return nullptr;
    // The list is searched twice so that a PCB document wins even when an implementation document
    // stands before it; one combined loop would return whichever came first.
    const std::vector<TSourceDocument*> documents = Project->LogicalDocuments();
    for (TSourceDocument* document : documents)
        if (document->ObjectId == eIdDocumentPCB) return document;
    for (TSourceDocument* document : documents)
        if (Project->IsImplementationDocument(document)) return document;
    return nullptr;
}

QString TProjectVariant::GetDocumentKind() const {
    const TSourceDocument* document = GetVariantDocument();
    return document ? GetDocumentKindOfFile(document->FullPath()) : QString();
}

// The id is derived from the file's path, not read from the document's ObjectId; eIdAbstractObject
// stands for no document.
int32_t TProjectVariant::GetDocumentObjectKind() const {
    const TSourceDocument* document = GetVariantDocument();
    return document ? GetObjectIdOfFile(document->FullPath()) : eIdAbstractObject;
}

QString TProjectVariant::GetDocumentPath() const {
    const TSourceDocument* document = GetVariantDocument();
    return document ? document->FullPath() : QString();
}

QString TProjectVariant::GetDisplayName() const {
    return QStringLiteral("Variant ") + GetProjectName() + u'(' + GetDocumentKind() + u')';
}

void TProjectVariant::AddPropertiesToTree(TXPTreeList* Tree) {
    AddTreeNameValue(Tree, QStringLiteral("DocumentName"), GetProjectName());
    AddTreeNameValue(Tree, QStringLiteral("Description"), Description);
    AddTreeNameValue(Tree, QStringLiteral("DocumentType"), GetDocumentKind());
    AddTreeNameValue(Tree, QStringLiteral("Document Location"), GetDocumentPath());
}

TdxTreeListNode* TProjectVariant::AddToTree(TXPTreeList* Tree, TdxTreeListNode* ParentNode) {
    // The inherited call has to come first, as the node it returns is the parent of the document's
    // node.
    TdxTreeListNode* node = TConnective::AddToTree(Tree, ParentNode);
    if (TSourceDocument* document = GetVariantDocument()) document->AddToTree(Tree, node);
    return node;
}

void TProjectVariant::FillTreeNode(TXPTreeList* Tree, TdxTreeListNode* Node) {
    Tree->SetValues(Node, 0, Description);
    SetTreeNodeImageIndex(Node, GetImageIndex());
    // The node carries the serial id rather than a pointer, so a node that outlives the variant
    // holds no dangling address.
    Tree->SetNodeData(Node, SerialId());
}

bool TProjectVariant::EditProperties(const QStringList& OtherDescriptions) {
    if (!ShowVariantProperties(*this, OtherDescriptions)) return false;
    if (Project) Project->RefreshInProjectsPanel();
    return true;
}

bool TProjectVariant::EditProperties() {
    // The variant itself is left out; otherwise its own unchanged description would be among those
    // refused.
    QStringList others;
    if (Project)
        for (int32_t i = 0; i < Project->GetVariantCount(); ++i)
            if (const TProjectVariant* variant = Project->GetVariant(i); variant && variant != this)
                others << variant->Description;
    return EditProperties(others);
}

void TProjectVariant::Open() {
    const TSourceDocument* document = GetVariantDocument();
    const InterfacePtr<IClient> client = Client();
    if (!document || !client) {
        ShowError(QStringLiteral("Failed to open Project Variant document : ") + GetProjectName(),
                  QStringLiteral("Error"));
        return;
    }
    if (const InterfacePtr<IServerDocument> opened =
            client->OpenDocument(GetDocumentKind(), document->FullPath()))
        client->ShowDocument(opened);
}

} // namespace atlasdesk
