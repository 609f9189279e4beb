/*
 * Describes single changes to a design document as text, sorts them, and carries them out through
 * the document's editor. The add, remove and member classes derive their kind from the object's
 * id, while a change of an existing object is given its kind. Execute first offers the change to a
 * document that executes its own; otherwise it loads the document, gets its IECO interface and
 * passes the model objects on as IDMObject. BeginECO and EndECO bracket such calls on the editor
 * or, for the annotation document, end with writing the file. Grid rows, tree nodes and the sort
 * order are all built from the same text methods.
 */
#include "atlasdesk/eco/Modifications.h"

#include "atlasdesk/annotation/AnnotationManager.h"

#include "atlasdesk/adapters/BaseAdapter.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/DesignIntent.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/projects/Project.h"
#include "rtl/idl/DocumentInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/workspace/Rt_StrUtils.h"

namespace atlasdesk {

namespace {

// A null object gives empty text, so the captions and details below can be built even when one
// side of a change is absent.
QString Descriptor(TConnective* Object) {
    return Object ? Object->GetShortDescriptor() : QString();
}

QString KindName(TConnective* Object) {
    return Object ? Object->GetObjectKindString() : QString();
}

// The call is qualified with TModification on purpose. The GetImageIndex overrides come through
// here, so a plain virtual call for a null object would land in the same override again and never
// end.
int32_t ImageOr(TConnective* Object, TModification& Self) {
    return Object ? Object->GetImageIndex() : Self.TModification::GetImageIndex();
}

// Null stays null, so an absent container or reference reaches the editor call as a null
// interface.
InterfacePtr<IDMObject> AsDMObject(TConnective* Object) {
    return Object ? ModelObjectInterface<IDMObject>(Object) : nullptr;
}

// A rule shows its description and first scope.
QString RuleText(TConnective* Object) {
    // The cast is unchecked, so callers must have passed the object through IsRule first.
    auto* rule = static_cast<TLogicalRule*>(Object);
    return rule->Description + u' ' + rule->Scope1Expression;
}

// Both the id and the class must match, which is what makes the static_cast to TLogicalRule in
// RuleText and EnabledForRule valid.
bool IsRule(const TConnective* Object) {
    return Object && Object->ObjectId == eIdRule && Object->InheritsFrom(TLogicalRule::StaticClass());
}

// Rules the compiler made up are offered disabled; those a document defines, enabled.
bool EnabledForRule(const TConnective* Object) {
    // Anything that is not a rule, null included, counts as enabled; the flag on the rule is read
    // only after IsRule has confirmed the class.
    return !IsRule(Object) || static_cast<const TLogicalRule*>(Object)->DefinedByLogicalDocument;
}

// A checked downcast: null or an object of another class gives null, so one test at the caller
// covers both cases.
template <class T> T* As(TConnective* Object) {
    return Object && Object->InheritsFrom(T::StaticClass()) ? static_cast<T*>(Object) : nullptr;
}

// The logical net wins when both are set; the physical one is only a fallback, and the result is
// null when the pin has neither.
TNet* NetOf(const TNetItem& Item) {
    return Item.OwnerNetLogical ? Item.OwnerNetLogical : Item.OwnerNetPhysical;
}

QString NetNameOrNone(const TNetItem& Item) {
    const TNet* net = NetOf(Item);
    return net ? net->GetFullNetName() : QStringLiteral("[No Net]");
}

// The pin of Part with the number of Pin, compared without case; nil when none.
TNetItem* PinLike(TPart& Part, const TNetItem& Pin) {
    for (int32_t i = 0; i < Part.Pins.GetCount(); ++i) {
        auto* candidate = static_cast<TNetItem*>(Part.Pins.GetItem(i));
        // Null entries are skipped and the first match in list order is returned, so pin "a1"
        // finds "A1".
        if (candidate && candidate->PinNumber.compare(Pin.PinNumber, Qt::CaseInsensitive) == 0)
            return candidate;
    }
    return nullptr;
}

QString PartIdText(int32_t Id) {
    return QString::number(Id);
}

QString LockStateName(bool Locked) {
    return Locked ? QStringLiteral("Locked") : QStringLiteral("Unlocked");
}

// Old state on the left, pending state on the right, both read from the same part. With designator
// U1, new designator U3, two sub-parts, PartID 1, NewPartId 2 and no record, the text is "U1-1
// (Undesignated) -> U3-2".
QString AnnotatePhysicalText(TPart& Part) {
    QString left = Part.GetPhysicalDesignator();
    QString right = Part.NewPhysicalDesignator;
    // The sub-part number is added only when the component has at least two parts; a single-part
    // component shows the bare designator.
    if (Part.MaxPartCount >= 2) {
        left += u'-' + PartIdText(Part.PartID);
        right += u'-' + PartIdText(Part.NewPartId);
    }
    // A part without a record has no physical designator of its own yet; one whose record
    // goes has it reset; otherwise a change of its lock shows.
    if (!Part.HasDesignatorRecord) {
        // The three notes exclude each other and are tested in this order, so a lock change is
        // mentioned only for a part that has a record and keeps it.
        left += QStringLiteral(" (Undesignated)");
    } else if (!Part.NewHasDesignatorRecord) {
        left += QStringLiteral(" (Reset)");
    } else if (Part.DesignatorLocked != Part.NewDesignatorLocked) {
        // This is the one case that marks both sides, for example "U1 (Locked) -> U1 (Unlocked)".
        left += QStringLiteral(" (") + LockStateName(Part.DesignatorLocked) + u')';
        right += QStringLiteral(" (") + LockStateName(Part.NewDesignatorLocked) + u')';
    }
    return left + QStringLiteral(" -> ") + right;
}

QString Arrow(const QString& Left, const QString& Right) {
    return Left + QStringLiteral(" -> ") + Right;
}

QString WithDesignator(const QString& Text, const TPart& Part) {
    return Text + QStringLiteral(" [") + Part.LogicalDesignator + u']';
}

// A room shows the name of the component class it belongs to, when one of its document's
// classes has it, else its own name.
QString RoomLabel(TRoom& Room) {
    if (const TSourceDocument* document = Room.OwnerDocument)
        for (int32_t i = 0; i < document->ComponentClasses.GetCount(); ++i) {
            // The class is matched by the identity of its room pointer and not by name, so two
            // rooms with equal names are still told apart.
            auto* componentClass = static_cast<TComponentClass*>(document->ComponentClasses.GetItem(i));
            if (componentClass && componentClass->Room == &Room) return componentClass->Name;
        }
    return Room.RoomName;
}

} // namespace

// ---- TModification

TModification::TModification(TSourceDocument* ATargetDocument, TModificationKind AKind)
    : TConnective(ATargetDocument)
    , FTargetDocument(ATargetDocument)
    , FKind(AKind) {
    // Set after the base constructor has run, so the object carries the modification id whatever
    // the base stored there.
    ObjectId = eIdModification;
}

TModification::~TModification() {
    // Done here, while the object is still whole as a TModification; the TConnective part is
    // destroyed afterwards.
    DetachAdapter();
}

// The base version only makes sure the document is loaded and reports false, since it has no
// change of its own to perform. Derived classes replace it and do not call it.
bool TModification::Execute(TECO_Mode Mode) {
    if (Mode != eECO_CheckSupportForAction && FTargetDocument) FTargetDocument->LoadDocument();
    return false;
}

// Null has two causes, no server document or one that does not support IECO. Callers treat both as
// "cannot be done", so they need a single test.
InterfacePtr<IECO> DocumentECO(TSourceDocument& Document) {
    InterfacePtr<IServerDocument> document = Document.GetServerDocument();
    InterfacePtr<IECO> eco;
    if (!document || !Supports(document, eco)) return nullptr;
    return eco;
}

// The project's annotation document takes its change orders here: its records are the
// annotation manager's, written into the file's text document when the order ends.
void TSourceDocument::BeginECO() {
    // The annotation document returns before its editor is asked for, so it gets no DM_Begin;
    // EndECO makes the same test and sends no DM_End, which keeps the pair balanced.
    if (IsProjectAnnotationDocument(*this)) return;
    if (InterfacePtr<IECO> eco = DocumentECO(*this)) eco->DM_Begin();
}

void TSourceDocument::EndECO() {
    if (IsProjectAnnotationDocument(*this)) {
        // A failed write leaves as an exception carrying the manager's message, so the caller of
        // EndECO must expect one here. The editor branch below raises nothing itself when no IECO
        // is found.
        QString error;
        if (!Project()->AnnotationManager().WriteAnnotationFile(Project()->GetFullPath(), &error))
            throw Exception(error);
        return;
    }
    if (InterfacePtr<IECO> eco = DocumentECO(*this)) eco->DM_End();
}

bool TSourceDocument::AddObjectByECO(TECO_Mode Mode, TConnective* Object) {
    // This does not load the document. TModification_AddObject::Execute calls LoadFor beforehand;
    // another caller has to do the same if the editor must be present.
    InterfacePtr<IECO> eco = DocumentECO(*this);
    return eco && eco->DM_AddObject(Mode, AsDMObject(Object));
}

void TModification::LoadFor(TECO_Mode Mode) {
    // What the load answers does not matter: the editor is asked for afterwards.
    if (Mode != eECO_CheckSupportForAction && FTargetDocument) FTargetDocument->LoadDocument();
}

// The load has to come before DocumentECO, which only asks for a server document and does not load
// one. In eECO_CheckSupportForAction nothing is loaded, so the answer depends on what is already
// open.
InterfacePtr<IECO> TModification::EditorFor(TECO_Mode Mode) {
    if (!FTargetDocument) return nullptr;
    LoadFor(Mode);
    return DocumentECO(*FTargetDocument);
}

TProject* TModification::ProjectOf() const {
    return FTargetDocument ? FTargetDocument->Project() : nullptr;
}

bool TModification::IsWanted() const {
    TProject* project = ProjectOf();
    // Without a project there are no levels to consult, so the change is wanted.
    if (!project) return true;
    // The range is checked before the cast to size_t, because a negative kind would turn into a
    // huge index. A kind outside the table is not wanted.
    if (FKind < 0 || FKind >= int32_t(project->ModificationLevels.size())) return false;
    // Only level 1 lets a change through; any other value switches its kind off.
    return project->ModificationLevels[size_t(FKind)] == 1;
}

QString TModification::TargetFileName() const {
    return FTargetDocument ? FTargetDocument->FileName() : QString();
}

QString TModification::DescriptionLine() {
    const QString file = TargetFileName();
    const QString kind = FTargetDocument ? FTargetDocument->GetDocumentKind() : QString();
    // Eight fields joined by a bar, with the file name as both the first and the seventh. A reader
    // that splits the line depends on this order, so absent values stay as empty fields and are
    // not left out.
    return QStringList{
        file, kind,     ModificationKindCaption(FKind), Verb(), AffectedObjectText(), Direction(),
        file, Details()}
        .join(u'|');
}

TdxTreeListNode* TModification::AddToTree(TXPTreeList* Tree, TdxTreeListNode* ParentNode) {
    // The text and image come from virtual calls, so derived classes change their node by
    // overriding Details and GetImageIndex and not this method.
    return AddTreeObjectNode(Tree, ParentNode, Details(), this, GetImageIndex());
}

void TModification::AddPropertiesToTree(TXPTreeList* Tree) {
    // The inherited properties are added first, so the three rows below follow them.
    TConnective::AddPropertiesToTree(Tree);
    AddTreeNameValue(Tree, QStringLiteral("Error Kind"), GetObjectKindString());
    AddTreeNameValue(Tree, QStringLiteral("Error Details"), Details());
    AddTreeNameValue(Tree, QStringLiteral("Document"), TargetFileName());
}

QString TModification::GetObjectKindString() {
    return ModificationKindCaption(FKind);
}

int32_t TModification::GetImageIndex() {
    return GetObjectKindImageIndex(eIdModification);
}

void TModification::FillGridRow(TXPTreeList* Grid, TdxTreeListNode* Node) {
    // Stored before the null test, so passing a null node also clears the link to an earlier row.
    GridNode = Node;
    if (!Grid || !Node) return;
    // The row holds the serial id and not a pointer, so going from a row back to its modification
    // means looking that id up.
    Grid->SetNodeData(Node, SerialId());
    Grid->SetValues(Node, 1, Enabled ? QStringLiteral("True") : QStringLiteral("False"));
    Grid->SetValues(Node, 2, Verb());
    Grid->SetValues(Node, 3, AffectedObjectText());
    Grid->SetValues(Node, 4, Direction());
    Grid->SetValues(Node, 5, TargetFileName());
    // Columns 0, 6 and 7 are not written here, and Message goes to 8; keep the numbers in step
    // with the grid's columns.
    Grid->SetValues(Node, 8, Message);
    SetTreeNodeImageIndex(Node, -1);
}

// The pass decides first and the details only break ties. A change in pass 1 therefore precedes
// one in pass 2 whatever their texts say. A null on either side gives 0.
int CompareModifications(TModification* A, TModification* B) {
    if (!A || !B) return 0;
    const int32_t passA = EcoPass(A->Kind());
    const int32_t passB = EcoPass(B->Kind());
    if (passA != passB) return passA < passB ? -1 : 1;
    return CompareStringsNatural(A->Details(), B->Details(), false);
}

// ---- kinds by object id

TModificationKind AddObjectKind(int32_t ObjectId) {
    // Covers objects that are added as a whole. The same id can mean something else in
    // AddMemberKind: eIdNet is a new net here, but a member of a net class there.
    switch (ObjectId) {
    case eIdNet:
        return eModification_AddNet;
    case eIdConstraintGroup:
        return eModification_AddConstraintGroup;
    case eIdFullComponent:
        return eModification_AddComponent;
    case eIdComponentClass:
        return eModification_AddComponentClass;
    case eIdNetClass:
        return eModification_AddNetClass;
    case eIdDifferentialPair:
        return eModification_AddDifferentialPair;
    case eIdChannelClass:
        return eModification_AddChannelClass;
    case eIdRule:
        return eModification_AddRule;
    case eIdRoom:
        return eModification_AddRoom;
    case eIdPort:
        return eModification_AddPort;
    default:
        return eModification_Unknown;
    }
}

TModificationKind RemoveObjectKind(int32_t ObjectId) {
    // Handles the same ten ids as AddObjectKind; an id added to one switch needs its counterpart
    // in the other, or that direction becomes eModification_Unknown.
    switch (ObjectId) {
    case eIdNet:
        return eModification_RemoveNet;
    case eIdConstraintGroup:
        return eModification_RemoveConstraintGroup;
    case eIdFullComponent:
        return eModification_RemoveComponent;
    case eIdComponentClass:
        return eModification_RemoveComponentClass;
    case eIdNetClass:
        return eModification_RemoveNetClass;
    case eIdDifferentialPair:
        return eModification_RemoveDifferentialPair;
    case eIdChannelClass:
        return eModification_RemoveChannelClass;
    case eIdRule:
        return eModification_RemoveRule;
    case eIdRoom:
        return eModification_RemoveRoom;
    case eIdPort:
        return eModification_RemovePort;
    default:
        return eModification_Unknown;
    }
}

TModificationKind AddMemberKind(int32_t ObjectId) {
    // The member's id alone picks the kind; the container is not looked at. A schematic document
    // thus counts as a channel class member, and a part and a full component give the same kind.
    switch (ObjectId) {
    case eIdDocumentSCH:
        return eModification_AddChannelClassMember;
    case eIdNet:
        return eModification_AddNetClassMember;
    case eIdPart:
    case eIdFullComponent:
        return eModification_AddComponentClassMember;
    case eIdImplementation:
        return eModification_AddImplementation;
    case eIdParameter:
        return eModification_AddParameter;
    case eIdPin:
        return eModification_AddNode;
    default:
        return eModification_Unknown;
    }
}

TModificationKind RemoveMemberKind(int32_t ObjectId) {
    // Mirrors AddMemberKind case by case, so both must be extended together.
    switch (ObjectId) {
    case eIdDocumentSCH:
        return eModification_RemoveChannelClassMember;
    case eIdNet:
        return eModification_RemoveNetClassMember;
    case eIdPart:
    case eIdFullComponent:
        return eModification_RemoveComponentClassMember;
    case eIdImplementation:
        return eModification_RemoveImplementation;
    case eIdParameter:
        return eModification_RemoveParameter;
    case eIdPin:
        return eModification_RemoveNode;
    default:
        return eModification_Unknown;
    }
}

// ---- add and remove an object

TObjectModification::TObjectModification(TSourceDocument* ATargetDocument, TModificationKind AKind,
                                         TConnective* AObject)
    : TModification(ATargetDocument, AKind)
    , Object(AObject) {
    // Only the starting value: a rule that no document defines begins disabled, anything else
    // begins enabled.
    Enabled = EnabledForRule(AObject);
}

QString TObjectModification::AffectedObjectText() {
    // IsRule guards the unchecked cast in RuleText; a null object goes to Descriptor and gives
    // empty text.
    return IsRule(Object) ? RuleText(Object) : Descriptor(Object);
}

int32_t TObjectModification::GetImageIndex() {
    return ImageOr(Object, *this);
}

// The kind is worked out before the base is built, so a null object is handled here by passing -1
// as its id.
TModification_AddObject::TModification_AddObject(TSourceDocument* ATargetDocument, TConnective* AObject)
    : TObjectModification(ATargetDocument, AddObjectKind(AObject ? AObject->ObjectId : -1), AObject) {}

QString TModification_AddObject::Details() {
    return Descriptor(Object) + QStringLiteral(" to ") + TargetFileName();
}

// Through the document, which may keep what is added (a board places added components).
bool TModification_AddObject::Execute(TECO_Mode Mode) {
    // Asked before anything is loaded, because a document that executes its own changes takes over
    // completely, including the answer for a mere support check.
    if (TSourceDocument* own = TargetDocument(); own && own->ExecutesOwnChanges())
        return own->ExecuteOwnChange(*this, Mode);
    if (!TargetDocument()) return false;
    // Needed because AddObjectByECO goes straight to the document's editor; the other Execute
    // methods get this load through EditorFor.
    LoadFor(Mode);
    return TargetDocument()->AddObjectByECO(Mode, Object);
}

QString TModification_AddObject::CrossProbeCaption1() {
    return QStringLiteral("Reference ") + KindName(Object) + QStringLiteral(" To Add");
}

TModification_RemoveObject::TModification_RemoveObject(TSourceDocument* ATargetDocument, TConnective* AObject)
    : TObjectModification(ATargetDocument, RemoveObjectKind(AObject ? AObject->ObjectId : -1), AObject) {}

QString TModification_RemoveObject::Details() {
    return Descriptor(Object) + QStringLiteral(" from ") + TargetFileName();
}

bool TModification_RemoveObject::Execute(TECO_Mode Mode) {
    if (TSourceDocument* own = TargetDocument(); own && own->ExecutesOwnChanges())
        return own->ExecuteOwnChange(*this, Mode);
    // EditorFor covers a null target document as well, so no separate test is needed before the
    // call.
    InterfacePtr<IECO> eco = EditorFor(Mode);
    return eco && eco->DM_RemoveObject(Mode, AsDMObject(Object));
}

QString TModification_RemoveObject::CrossProbeCaption1() {
    return KindName(Object) + QStringLiteral(" To Remove");
}

// ---- add and remove a member

TModification_AddMember::TModification_AddMember(TSourceDocument* ATargetDocument, TConnective* AMember,
                                                 TConnective* ASourceContainer, TConnective* ATargetContainer)
    : TModification(ATargetDocument, AddMemberKind(AMember ? AMember->ObjectId : -1))
    , Member(AMember)
    , SourceContainer(ASourceContainer)
    , TargetContainer(ATargetContainer) {}

QString TModification_AddMember::Details() {
    // Extends the affected text with the file: for member R1, class Top and file a.PcbDoc,
    // descriptors permitting, it reads "R1 to Top in a.PcbDoc".
    return AffectedObjectText() + QStringLiteral(" in ") + TargetFileName();
}

QString TModification_AddMember::AffectedObjectText() {
    return Descriptor(Member) + QStringLiteral(" to ") + Descriptor(TargetContainer);
}

bool TModification_AddMember::Execute(TECO_Mode Mode) {
    if (TSourceDocument* own = TargetDocument(); own && own->ExecutesOwnChanges())
        return own->ExecuteOwnChange(*this, Mode);
    InterfacePtr<IECO> eco = EditorFor(Mode);
    // The source container is where the member sits in the reference design, the target container
    // is what receives it. Both are of the same interface type, so swapping them would still
    // compile.
    return eco && eco->DM_AddMemberToObject(Mode, AsDMObject(Member), AsDMObject(SourceContainer),
                                            AsDMObject(TargetContainer));
}

QString TModification_AddMember::CrossProbeCaption1() {
    return QStringLiteral("Reference ") + KindName(Member) + QStringLiteral(" To Add");
}

QString TModification_AddMember::CrossProbeCaption2() {
    return QStringLiteral("Reference Parent ") + KindName(SourceContainer);
}

QString TModification_AddMember::CrossProbeCaption3() {
    return QStringLiteral("Target ") + KindName(TargetContainer);
}

int32_t TModification_AddMember::GetImageIndex() {
    return ImageOr(Member, *this);
}

TModification_RemoveMember::TModification_RemoveMember(TSourceDocument* ATargetDocument, TConnective* AMember,
                                                       TConnective* AContainer)
    : TModification(ATargetDocument, RemoveMemberKind(AMember ? AMember->ObjectId : -1))
    , Member(AMember)
    , Container(AContainer) {}

QString TModification_RemoveMember::Details() {
    // CompareModifications sorts by this text, so changing its wording or order also changes the
    // order within a pass.
    return AffectedObjectText() + QStringLiteral(" in ") + TargetFileName();
}

QString TModification_RemoveMember::AffectedObjectText() {
    return Descriptor(Member) + QStringLiteral(" from ") + Descriptor(Container);
}

bool TModification_RemoveMember::Execute(TECO_Mode Mode) {
    if (TSourceDocument* own = TargetDocument(); own && own->ExecutesOwnChanges())
        return own->ExecuteOwnChange(*this, Mode);
    InterfacePtr<IECO> eco = EditorFor(Mode);
    // Unlike adding, removing needs one container only, the one that holds the member now.
    return eco && eco->DM_RemoveMemberFromObject(Mode, AsDMObject(Member), AsDMObject(Container));
}

QString TModification_RemoveMember::CrossProbeCaption1() {
    return KindName(Member) + QStringLiteral(" To Remove");
}

QString TModification_RemoveMember::CrossProbeCaption2() {
    return QStringLiteral("Parent ") + KindName(Container);
}

int32_t TModification_RemoveMember::GetImageIndex() {
    return ImageOr(Member, *this);
}

// ---- change an object

TModification_ChangeObject::TModification_ChangeObject(TSourceDocument* ATargetDocument,
                                                       TModificationKind AKind, TConnective* AObject,
                                                       TConnective* AReference)
    : TModification(ATargetDocument, AKind)
    , Object(AObject)
    , Reference(AReference) {
    // The reference decides, since for a rule change it is the rule whose text is shown as the new
    // state. A change without a reference starts enabled.
    Enabled = EnabledForRule(AReference);
}

// What Object and Reference stand for depends on the kind, so each case casts them itself. When
// the classes do not fit, the case breaks out to the plain descriptor at the end.
QString TModification_ChangeObject::AffectedObjectText() {
    TConnective* O = Object;
    TConnective* R = Reference;
    // Looked up once for the many part cases; either is null when its object is missing or is not
    // a part.
    auto* partO = As<TPart>(O);
    auto* partR = As<TPart>(R);
    switch (Kind()) {
    case eModification_ChangeComponentFootPrint:
        if (partO && partR)
            return WithDesignator(Arrow(partO->GetFootprint(), partR->GetFootprint()), *partO);
        break;
    case eModification_ChangeComponentComment:
        if (partO && partR) return WithDesignator(Arrow(partO->Comment, partR->Comment), *partO);
        break;
    case eModification_ChangeComponentDesignator:
        if (partO && partR) return Arrow(partO->GetPhysicalDesignator(), partR->GetPhysicalDesignator());
        break;
    case eModification_ChangeComponentKind:
        if (partO && partR)
            return Arrow(ComponentKindName(partO->ComponentKind), ComponentKindName(partR->ComponentKind));
        break;
    case eModification_AnnotateComponent:
        // Annotation needs no reference: the part carries both its present and its pending
        // designator.
        if (partO) {
            QString left = partO->LogicalDesignator;
            QString right = partO->NewDesignator;
            // With two or more sub-parts the ids follow in brackets, as in "U1(1) -> U2(2)"; with
            // one it is just "U1 -> U2".
            if (partO->MaxPartCount >= 2) {
                left += u'(' + PartIdText(partO->PartID) + u')';
                right += u'(' + PartIdText(partO->NewPartId) + u')';
            }
            return Arrow(left, right);
        }
        break;
    case eModification_ChangeNetName:
        if (As<TNet>(O) && As<TNet>(R))
            return Arrow(As<TNet>(O)->GetFullNetName(), As<TNet>(R)->GetFullNetName());
        break;
    case eModification_ChangeComponentClassName:
    case eModification_ChangeNetClassName:
        if (As<TLogicalClass>(O) && As<TLogicalClass>(R))
            return Arrow(As<TLogicalClass>(O)->Name, As<TLogicalClass>(R)->Name);
        break;
    case eModification_ChangeDifferentialPairPositiveNetName:
    case eModification_ChangeDifferentialPairNegativeNetName:
        // Both pointers are declared in the condition but only the part after the semicolon is
        // tested, so the branch runs when both objects are pairs.
        if (auto* pairO = As<TDifferentialPair>(O), *pairR = As<TDifferentialPair>(R); pairO && pairR) {
            const bool positive = Kind() == eModification_ChangeDifferentialPairPositiveNetName;
            auto name = [positive](TDifferentialPair& Pair) {
                TNet* net = positive ? Pair.GetPositiveNet() : Pair.GetNegativeNet();
                // A pair may lack the net on this side; its name is then empty and the arrow is
                // still shown.
                return net ? net->GetFullNetName() : QString();
            };
            return Arrow(name(*pairO), name(*pairR));
        }
        break;
    case eModification_ChangeRoom:
        if (As<TRoom>(O) && As<TRoom>(R)) return Arrow(RoomLabel(*As<TRoom>(O)), RoomLabel(*As<TRoom>(R)));
        break;
    case eModification_ChangeParameterName:
        // The parameter holds its old and new name itself, so Reference serves only as the prefix
        // and may be null.
        if (auto* p = As<TParameter>(O))
            return Descriptor(R) + QStringLiteral("Name: [") + Arrow(p->Name, p->NewName) + u']';
        break;
    case eModification_ChangeParameterValue:
        // For a reference described as R1 and a parameter Tolerance going from 5% to 1%, the text
        // is "R1:Tolerance [5% -> 1%]".
        if (auto* p = As<TParameter>(O))
            return Descriptor(R) + u':' + p->Name + QStringLiteral(" [") + Arrow(p->Value, p->NewValue) +
                   u']';
        break;
    case eModification_ChangeRule:
        // Both sides are tested because RuleText casts each of them without a check.
        if (IsRule(O) && IsRule(R)) return Arrow(RuleText(O), RuleText(R));
        break;
    case eModification_ChangePinName:
    case eModification_ChangePortName:
        // No class test is needed, as only descriptors are used and these accept null.
        return Arrow(Descriptor(O), Descriptor(R));
    case eModification_ChangePinElectrical:
    case eModification_ChangePinSwapId_Pin:
        if (auto* pinR = As<TNetItem>(R)) {
            // Here Object is the whole part while Reference is a single pin, so the old value has
            // to be found on the part's pin with the same number. Without such a pin only the
            // reference pin is named.
            TNetItem* found = partO ? PinLike(*partO, *pinR) : nullptr;
            if (!found) return Descriptor(R);
            if (Kind() == eModification_ChangePinElectrical)
                return Descriptor(R) + QStringLiteral("  ") +
                       Arrow(ElectricalTypeName(found->Electrical), ElectricalTypeName(pinR->Electrical));
            return Descriptor(R) + u' ' + Arrow(found->PinSwapId, pinR->PinSwapId);
        }
        break;
    case eModification_ChangePortElectrical:
        if (As<TNetItem>(O) && As<TNetItem>(R))
            return Descriptor(O) + QStringLiteral("  ") +
                   Arrow(ElectricalTypeName(As<TNetItem>(O)->Electrical),
                         ElectricalTypeName(As<TNetItem>(R)->Electrical));
        break;
    case eModification_SwapPin:
        if (auto* pin = As<TNetItem>(O)) {
            // The pin's own net is the old state. Pin 3 of U1 on GND with no reference gives "U1-3
            // GND -> [No Net]".
            QString text = (pin->Part ? pin->Part->LogicalDesignator : QString()) + u'-' + pin->Id + u' ' +
                           NetNameOrNone(*pin) + QStringLiteral(" -> ");
            // Reference takes three forms: null for no net, a net by itself, or another pin whose
            // net is taken over. The id test keeps other net items, such as ports, out of the last
            // form.
            if (!R)
                text += QStringLiteral("[No Net]");
            else if (auto* net = As<TNet>(R))
                text += net->GetFullNetName();
            else if (auto* pinR = As<TNetItem>(R); pinR && pinR->ObjectId == eIdPin)
                text += NetNameOrNone(*pinR);
            return text;
        }
        break;
    case eModification_ChangeComponentLibRef:
        if (partO && partR)
            return WithDesignator(Arrow(partO->SymbolReference, partR->SymbolReference), *partO);
        break;
    case eModification_ChangeSubPartID:
        if (partO && partR)
            return Arrow(partO->GetFullLogicalDesignatorForDisplay(),
                         partR->GetFullLogicalDesignatorForDisplay());
        break;
    case eModification_ChangeLibraryReference:
        // The roles differ from ChangeComponentLibRef: Object is the parameter with the new value,
        // and Reference is the part that shows the old one.
        if (auto* p = As<TParameter>(O))
            return Arrow(partR ? partR->SymbolReference : QString(), p->NewValue);
        break;
    case eModification_AnnotatePhysicalComponent:
        if (partO) return AnnotatePhysicalText(*partO);
        break;
    case eModification_ChangeComponentDescription:
        if (partO && partR) return WithDesignator(Arrow(partO->Description, partR->Description), *partO);
        break;
    case eModification_ChangeComponentLibrary:
        if (partO && partR)
            return WithDesignator(Arrow(partO->SourceLibraryName, partR->SourceLibraryName), *partO);
        break;
    default:
        break;
    }
    // Reached by kinds without a case and by cases whose objects had the wrong class; it gives
    // empty text for a null object.
    return Descriptor(O);
}

bool TModification_ChangeObject::Execute(TECO_Mode Mode) {
    if (TSourceDocument* own = TargetDocument(); own && own->ExecutesOwnChanges())
        return own->ExecuteOwnChange(*this, Mode);
    // The annotation document is handled before EditorFor, because its changes go to the
    // annotation manager and not to an editor.
    if (TSourceDocument* target = TargetDocument(); target && IsProjectAnnotationDocument(*target)) {
        auto* part = As<TPart>(Object);
        // Physical annotation of a part is the only change accepted here; any other kind is
        // refused in every mode.
        if (Kind() != eModification_AnnotatePhysicalComponent || !part) return false;
        // Other modes answer true without recording anything, so a support check leaves the
        // manager untouched. Recording alone does not write the file; EndECO must follow.
        if (Mode == eECO_PerformAction)
            target->Project()->AnnotationManager().RecordPartPhysicalDesignator(*part);
        return true;
    }
    InterfacePtr<IECO> eco = EditorFor(Mode);
    // One editor call serves all the change kinds, so the kind is passed along to tell the editor
    // how to read the two objects.
    return eco && eco->DM_ChangeObject(Mode, Kind(), AsDMObject(Object), AsDMObject(Reference));
}

QString TModification_ChangeObject::CrossProbeCaption1() {
    return KindName(Object) + QStringLiteral(" To Change");
}

QString TModification_ChangeObject::CrossProbeCaption2() {
    return QStringLiteral("Reference ") + KindName(Reference);
}

int32_t TModification_ChangeObject::GetImageIndex() {
    return ImageOr(Object, *this);
}

} // namespace atlasdesk
