/*
 * Turns one mismatch between two compared documents into text, tree and grid rows, and change
 * orders. A constexpr table indexed by difference kind drives most of it: CreateDifference reads
 * the family from the row to pick the class, and the object texts, icons, equality tests and
 * modification kinds come from the same row. The user's Decision is the shared state: the family
 * classes derive Action() from it and from which side holds the object, and the verbs, affected
 * object, editor calls and modifications all switch on that action. A decision can be probed with
 * CanApplyDecision, carried out through ProcessAction, or queued with a change manager through
 * CreateModifications.
 */
#include "atlasdesk/comparator/Differences.h"

#include <QFileInfo>

#include "atlasdesk/adapters/BaseAdapter.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/eco/ChangeManager.h"
#include "atlasdesk/eco/Modifications.h"
#include "atlasdesk/model/DocumentKinds.h"
#include "atlasdesk/model/ExternalObjects.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/navigation/NavigationHighlighter.h"
#include "atlasdesk/projects/Project.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/DocumentInterfaces.h"
#include "rtl/idl/PCBServerInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/pcb/RT_PCBProcs.h"
#include "rtl/schematic/Rt_SchematicTexts.h"

namespace atlasdesk {

// IsReportable indexes the project's DifferenceLevels by kind, so the size of this table and the
// number of kinds known to the project have to grow together.
static_assert(cDifferenceKinds == cDifferenceKindCount, "one difference level per kind");

namespace {

// Short aliases that keep each table row on one line.
constexpr TDifferenceFamily cNone = eDifferenceFamily_None;
constexpr TDifferenceFamily cExtra = eDifferenceFamily_ExtraObject;
constexpr TDifferenceFamily cChanged = eDifferenceFamily_ChangedObject;
constexpr TDifferenceFamily cMember = eDifferenceFamily_ExtraMember;
// Carried by the extra-object and extra-member rows, which are settled by adding or removing, and
// also by the changed schematic and PCB object rows.
constexpr TModificationKind cNoModification = eModification_Unknown;

// clang-format off
constexpr TDifferenceKindInfo cKinds[cDifferenceKinds] = {
    {eDifference_None, "", 0, cNone, cNoModification, eObjectText_Base, eEqualTest_None, -1},
    {eDifference_ExtraComponent, "Extra Components", 0, cExtra, cNoModification, eObjectText_Base, eEqualTest_None, -1},
    {eDifference_ExtraNet, "Extra Nets", 1, cExtra, cNoModification, eObjectText_Base, eEqualTest_None, -1},
    {eDifference_ExtraNode, "Extra Pins in Nets", 1, cMember, cNoModification, eObjectText_ExtraNode, eEqualTest_None, -1},
    {eDifference_ExtraComponentClass, "Extra Component Classes", 0, cExtra, cNoModification, eObjectText_Base, eEqualTest_None, -1},
    {eDifference_ExtraNetClass, "Extra Net Classes", 1, cExtra, cNoModification, eObjectText_Base, eEqualTest_None, -1},
    {eDifference_ExtraChannelClass, "Extra Channel Classes", 0, cExtra, cNoModification, eObjectText_Base, eEqualTest_None, -1},
    {eDifference_ExtraComponentClassMember, "Component Classes With Extra Members", 0, cMember, cNoModification, eObjectText_Base, eEqualTest_None, -1},
    {eDifference_ExtraNetClassMember, "Net Classes With Extra Members", 1, cMember, cNoModification, eObjectText_Base, eEqualTest_None, -1},
    {eDifference_ExtraChannelClassMember, "Channel Classes With Extra Members", 0, cMember, cNoModification, eObjectText_Base, eEqualTest_None, -1},
    {eDifference_ExtraRule, "Extra Rules", 1, cExtra, cNoModification, eObjectText_Base, eEqualTest_None, -1},
    {eDifference_ExtraRoomDefinition, "Extra Room Definitions", 0, cExtra, cNoModification, eObjectText_Base, eEqualTest_None, -1},
    {eDifference_ExtraParameter, "Object With Extra Parameters", 2, cMember, cNoModification, eObjectText_Base, eEqualTest_None, -1},
    {eDifference_ComponentDesignator, "Different Designators", 0, cChanged, eModification_ChangeComponentDesignator, eObjectText_Base, eEqualTest_PhysicalDesignator, -1},
    {eDifference_ComponentFootprint, "Different Footprints", 0, cChanged, eModification_ChangeComponentFootPrint, eObjectText_Footprint, eEqualTest_Footprint, 36},
    {eDifference_ComponentComment, "Different Comments", 0, cChanged, eModification_ChangeComponentComment, eObjectText_Comment, eEqualTest_Comment, -1},
    {eDifference_ComponentKind, "Different Types", 0, cChanged, eModification_ChangeComponentKind, eObjectText_Base, eEqualTest_None, -1},
    {eDifference_NetName, "Changed Net Names", 1, cChanged, eModification_ChangeNetName, eObjectText_Base, eEqualTest_None, -1},
    {eDifference_ComponentClassName, "Changed Component Class Name", 0, cChanged, eModification_ChangeComponentClassName, eObjectText_Base, eEqualTest_None, -1},
    {eDifference_NetClassName, "Changed Net Class Name", 0, cChanged, eModification_ChangeNetClassName, eObjectText_Base, eEqualTest_None, -1},
    {eDifference_ChannelClassName, "Changed Channel Class Name", 0, cChanged, eModification_ChangeChannelClassName, eObjectText_Base, eEqualTest_None, -1},
    {eDifference_RoomDefinition, "Changed Room Definitions", 0, cChanged, eModification_ChangeRoom, eObjectText_Base, eEqualTest_None, -1},
    {eDifference_ParameterValue, "Changed Parameter Values", 2, cChanged, eModification_ChangeParameterValue, eObjectText_Base, eEqualTest_None, -1},
    {eDifference_ParameterType, "Changed Parameter Types", 2, cChanged, eModification_ChangeParameterType, eObjectText_Base, eEqualTest_None, -1},
    {eDifference_Rule, "Changed Rule", 0, cChanged, eModification_ChangeRule, eObjectText_Base, eEqualTest_None, -1},
    {eDifference_ComponentDesignItemID, "Different Design Item IDs", 0, cChanged, eModification_ChangeComponentLibRef, eObjectText_DesignItemID, eEqualTest_None, -1},
    {eDifference_ExtraSchematicObject, "Extra Schematic Objects", 3, cExtra, cNoModification, eObjectText_Base, eEqualTest_None, -1},
    {eDifference_ExtraPcbObject, "Extra PCB Objects", 3, cExtra, cNoModification, eObjectText_ExtraPcbObject, eEqualTest_None, -1},
    {eDifference_SchematicObject, "Changed Schematic Objects", 3, cChanged, cNoModification, eObjectText_SchematicObject, eEqualTest_None, -1},
    {eDifference_PcbObject, "Changed PCB Objects", 3, cChanged, cNoModification, eObjectText_PcbObject, eEqualTest_None, -1},
    {eDifference_Pin, "Changed Pin Properties", 0, cChanged, eModification_ChangePin, eObjectText_Pin, eEqualTest_None, -1},
    {eDifference_ExtraDifferentialPair, "Extra Differential Pairs", 1, cExtra, cNoModification, eObjectText_Base, eEqualTest_None, -1},
    {eDifference_DifferentialPairPositiveNet, "Different Differential Pair Positive Net Names", 1, cChanged, eModification_ChangeDifferentialPairPositiveNetName, eObjectText_Base, eEqualTest_None, -1},
    {eDifference_DifferentialPairNegativeNet, "Different Differential Pair Negative Net Names", 1, cChanged, eModification_ChangeDifferentialPairNegativeNetName, eObjectText_Base, eEqualTest_None, -1},
    {eDifference_ComponentDescription, "Different Descriptions", 0, cChanged, eModification_ChangeComponentDescription, eObjectText_Description, eEqualTest_Description, -1},
    {eDifference_ComponentLibrary, "Different Component Libraries", 0, cChanged, eModification_ChangeComponentLibrary, eObjectText_Library, eEqualTest_Library, -1},
};
// clang-format on

constexpr bool KindsInOrder() {
    // Compares each row's Kind with its position. A row left out at the end would be zero-filled,
    // read as kind 0 and fail here too, so adding a kind without its row stops the build.
    for (int32_t i = 0; i < cDifferenceKinds; ++i)
        if (cKinds[i].Kind != i) return false;
    return true;
}
// DifferenceKindInfo uses the kind directly as an array index; a swapped pair of rows would
// otherwise give both kinds the wrong title, family and modification without any error.
static_assert(KindsInOrder(), "the table's rows are indexed by kind");

template <class T> T* As(TAbstractObject* Object) {
    // The class test comes before the static_cast, so an object of another class gives null
    // instead of a bad pointer. Null input gives null as well, which lets callers pass Object1 or
    // Object2 unchecked.
    return Object && Object->InheritsFrom(T::StaticClass()) ? static_cast<T*>(Object) : nullptr;
}

QString FileNameOf(const TSourceDocument* Document) {
    return Document ? Document->FileName() : QString();
}

QString KindDescriptionOf(TSourceDocument* Document) {
    return Document ? GetDocumentKindDescription(Document->GetDocumentKind()) : QString();
}

// An object whose short descriptor is R5 becomes "[R5]". This is the fallback form for object
// texts throughout.
QString Bracketed(TConnective* Object) {
    return QStringLiteral("[") + Object->GetShortDescriptor() + u']';
}

// A part's property + " [" + name + "]"; the base text for an object that is no part.
QString PartText(TConnective* Object, QString (*Property)(const TPart&)) {
    // For a part described as "Resistor" with the descriptor R5 the result is "Resistor [R5]". The
    // property is a plain function pointer, so only lambdas without captures can be passed.
    if (auto* part = As<TPart>(Object)) return Property(*part) + QStringLiteral(" ") + Bracketed(Object);
    return Bracketed(Object);
}

// The raw pointer is borrowed from the reference held by the external object, so it should not be
// kept beyond that object. Null means either another class of object or an external object without
// a primitive.
IPCB_Primitive* PcbPrimitiveOf(TConnective* Object) {
    auto* external = As<TExternalObject>(Object);
    return external ? external->PCBPrimitive.Get() : nullptr;
}

// Dereferences the primitive at once; callers have to rule out null first.
QString PcbKindName(IPCB_Primitive* Primitive) {
    return GetStateString_PcbObjectId(int(Primitive->GetState_ObjectID()));
}

// A missing side passes through as a null interface, so the editor calls can be written without
// testing every argument.
InterfacePtr<IDMObject> AsDMObject(TConnective* Object) {
    return Object ? ModelObjectInterface<IDMObject>(Object) : nullptr;
}

// The editor of the document that takes change orders; nil without one.
InterfacePtr<IECO> EcoOf(TSourceDocument* Document) {
    return Document ? DocumentECO(*Document) : nullptr;
}

} // namespace

const TDifferenceKindInfo& DifferenceKindInfo(int32_t Kind) {
    // A kind outside the table gets row 0, whose title is empty and whose family is None. Callers
    // therefore need no range check of their own, and CreateDifference answers null for such a
    // kind.
    return Kind >= 0 && Kind < cDifferenceKinds ? cKinds[Kind] : cKinds[0];
}

QString KindTitleOf(int32_t Kind) {
    return QString::fromLatin1(DifferenceKindInfo(Kind).Title);
}

// Chooses the kind for an object found in only one document. Several ids can share a kind: a whole
// PCB document and a hashed PCB object both count as an extra PCB object. An id without a kind
// gives eDifference_None, for which CreateDifference builds nothing.
TDifferenceKind ExtraObjectKindOf(int32_t ObjectId) {
    switch (ObjectId) {
    case eIdFullComponent:
        return eDifference_ExtraComponent;
    case eIdNet:
        return eDifference_ExtraNet;
    case eIdComponentClass:
        return eDifference_ExtraComponentClass;
    case eIdNetClass:
        return eDifference_ExtraNetClass;
    case eIdChannelClass:
        return eDifference_ExtraChannelClass;
    case eIdRule:
        return eDifference_ExtraRule;
    case eIdRoom:
        return eDifference_ExtraRoomDefinition;
    case eIdExternalObject:
    case eIdHashedSCHObject:
        return eDifference_ExtraSchematicObject;
    case eIdDocumentPCB:
    case eIdHashedPCBObject:
        return eDifference_ExtraPcbObject;
    case eIdDifferentialPair:
        return eDifference_ExtraDifferentialPair;
    default:
        return eDifference_None;
    }
}

// Classifies by the member, not by its container: a net implies a net class, a part or full
// component implies a component class, a schematic document implies a channel class, and a pin
// implies a net. The container itself is not consulted.
TDifferenceKind ExtraMemberKindOf(int32_t ObjectId) {
    switch (ObjectId) {
    case eIdDocumentSCH:
        return eDifference_ExtraChannelClassMember;
    case eIdNet:
        return eDifference_ExtraNetClassMember;
    case eIdPart:
    case eIdFullComponent:
        return eDifference_ExtraComponentClassMember;
    case eIdParameter:
        return eDifference_ExtraParameter;
    case eIdPin:
        return eDifference_ExtraNode;
    default:
        return eDifference_None;
    }
}

QString DecisionTextOf(int32_t Decision) {
    switch (Decision) {
    case eDifferenceDecision_NoAction:
        return QStringLiteral("No Action");
    case eDifferenceDecision_UpdateDocument1:
        return QStringLiteral("Update Document1");
    case eDifferenceDecision_UpdateDocument2:
        return QStringLiteral("Update Document2");
    default:
        return QString();
    }
}

// Builds the visible nodes depth first from the plain description tree and returns the node made
// for the root, or null when there is no tree. Node.Data is handed over as a raw pointer, so the
// object behind it has to outlive any use made of it through the tree.
TdxTreeListNode* AddDifferenceTreeNodes(TXPTreeList* Tree, TdxTreeListNode* Parent,
                                        const TDifferenceTreeNode& Node) {
    if (!Tree) return nullptr;
    TdxTreeListNode* node = AddTreeObjectNode(Tree, Parent, Node.Caption, Node.Data, Node.ImageIndex);
    for (const TDifferenceTreeNode& child : Node.Children)
        AddDifferenceTreeNodes(Tree, node, child);
    // Expanded after the recursion, when the children it is meant to reveal have been added.
    if (Node.Expanded) Tree->SetExpanded(node, true);
    return node;
}

// ---- TDifference

TDifference::TDifference(TSourceDocument* AOwner, TDifferenceKind AKind, TSourceDocument* ADocument1,
                         TSourceDocument* ADocument2, TConnective* AObject1, TConnective* AObject2,
                         TConnective* AContainer1, TConnective* AContainer2)
    : TConnective(AOwner)
    , Document1(ADocument1)
    , Document2(ADocument2)
    , Object1(AObject1)
    , Object2(AObject2)
    , Container1(AContainer1)
    , Container2(AContainer2)
    , FKind(AKind) {
    // Set in the body because ObjectId belongs to the base class and cannot appear in this
    // initializer list.
    ObjectId = eIdDifference;
}

// Detaches while the members of TDifference still exist; the base destructor runs only after they
// are gone.
TDifference::~TDifference() {
    DetachAdapter();
}

QString TDifference::OwnerFileName(TConnective* Object) {
    return Object && Object->OwnerDocument ? Object->OwnerDocument->FileName() : QString();
}

// The object's own document takes precedence over the compared one, since the two can differ. The
// compared document's name is used only when this side has no object; an object without an owner
// document gives an empty name, not that fallback.
QString TDifference::Document1Name() const {
    return Object1 ? OwnerFileName(Object1) : FileNameOf(Document1);
}

QString TDifference::Document2Name() const {
    return Object2 ? OwnerFileName(Object2) : FileNameOf(Document2);
}

// The table row chooses the wording. Cases that break out of the switch, and cases whose special
// form does not apply, end in the bracketed descriptor at the bottom; a side without an object
// gives an empty text.
QString TDifference::ObjectText(int32_t Side) {
    TConnective* object = ObjectOf(Side);
    if (!object) return QString();
    switch (Info().ObjectText) {
    case eObjectText_Base:
        break;
    case eObjectText_ExtraNode: {
        // Both the class and the id are tested, so an object that derives from TNet but carries
        // another id is not named as the net. A pin described as U1-3 in net GND reads "[U1-3] in
        // GND".
        auto* net = As<TNet>(ContainerOf(Side));
        return net && net->ObjectId == eIdNet
                   ? Bracketed(object) + QStringLiteral(" in ") + net->GetFullNetName()
                   : Bracketed(object);
    }
    case eObjectText_DesignItemID:
        return PartText(object, [](const TPart& P) { return P.DesignItemID; });
    case eObjectText_Description:
        return PartText(object, [](const TPart& P) { return P.Description; });
    case eObjectText_Library:
        return PartText(object, [](const TPart& P) { return P.SourceLibraryName; });
    case eObjectText_Footprint:
        return PartText(object, [](const TPart& P) { return P.GetFootprint(); });
    case eObjectText_Comment:
        return PartText(object, [](const TPart& P) { return P.GetComment(); });
    case eObjectText_Pin:
        // Puts the pin's own Id in front of the descriptor, as in "3 [U1-3]".
        if (auto* pin = As<TNetItem>(object)) return pin->Id + QStringLiteral(" ") + Bracketed(object);
        break;
    case eObjectText_ExtraPcbObject: {
        IPCB_Primitive* primitive = PcbPrimitiveOf(object);
        if (!primitive) return QString();
        // Only side 2 is given this wording; on side 1 a library component is named by its object
        // kind like any other primitive.
        if (Side == 2 && Supports<IPCB_LibComponent>(primitive)) return QStringLiteral("Library Component");
        return PcbKindName(primitive);
    }
    case eObjectText_PcbObject: {
        IPCB_Primitive* primitive = PcbPrimitiveOf(object);
        if (!primitive) return QString();
        const QString identifier = primitive->GetState_Identifier();
        // The identifier is added only when there is one, so no trailing space is left after the
        // kind name.
        return identifier.isEmpty() ? PcbKindName(primitive) : PcbKindName(primitive) + u' ' + identifier;
    }
    case eObjectText_SchematicObject: {
        auto* external = As<TExternalObject>(object);
        // An object with an editor handle is named by its schematic kind. Without a handle an
        // external object stands for a group and is described by its size: four grouped objects
        // give "4 Moved Objects".
        if (object->SCHObjectHandle)
            return sch::GetStateString_ObjectId(external ? external->EditorObjectKind : 0);
        if (external)
            return QString::number(external->GroupedObjectCount()) + QStringLiteral(" Moved Objects");
        break;
    }
    }
    return Bracketed(object);
}

int32_t TDifference::ObjectImageIndex(int32_t Side) {
    TConnective* object = ObjectOf(Side);
    if (!object) return -1;
    // An index of zero or more in the table wins over everything else; -1 in a row means that the
    // icon depends on the object.
    if (Info().ImageIndex >= 0) return Info().ImageIndex;
    switch (Info().ObjectText) {
    case eObjectText_ExtraPcbObject:
    case eObjectText_PcbObject:
        // Only side 1 gets the editor's icon for the primitive; side 2 goes on to the object's own
        // image index.
        if (Side == 1) return PcbObjectImageIndex(PcbPrimitiveOf(object));
        break;
    case eObjectText_SchematicObject:
        if (Side == 1) {
            if (auto* schematic = As<TExternalObject>(object); schematic && object->SCHObjectHandle) {
                InterfacePtr<ISch_GraphicalObject> graphical;
                // Reached only if the handle supports the graphical interface. Otherwise control
                // goes on to the group test and then to the object's own icon.
                if (Supports(object->SCHObjectHandle, graphical)) return SchObjectImageIndex(graphical.Get());
            }
            if (auto* external = As<TExternalObject>(object); external && external->GroupedObjectCount() > 0)
                return 32;
        }
        break;
    default:
        break;
    }
    return object->GetImageIndex();
}

// Base answer for differences with no pair of values to compare. At level 1 it keeps them
// reportable.
bool TDifference::ValuesEqualIgnoringCase() {
    return false;
}

bool TDifference::IsReportable() {
    TProject* project = OwnerDocument ? OwnerDocument->Project() : nullptr;
    if (!project) return true;
    // Level 0 hides the kind, level 1 hides it when the values differ only in letter case, and any
    // other level shows it. With comments "10K" and "10k", level 1 suppresses the difference while
    // level 2 reports it. Without a project everything is reported.
    switch (project->DifferenceLevels[FKind]) {
    case 0:
        return false;
    case 1:
        return !ValuesEqualIgnoringCase();
    default:
        return true;
    }
}

// Asks the editor whether it supports the decision without carrying it out. Action() depends on
// Decision, so the candidate is stored there for the length of the call and the former value is
// put back on both the normal and the failing path. NoAction needs no editor and is accepted at
// once.
bool TDifference::CanApplyDecision(TDifferenceDecision ADecision) {
    if (ADecision == eDifferenceDecision_NoAction) return true;
    const TDifferenceDecision former = Decision;
    Decision = ADecision;
    bool supported = false;
    try {
        supported = ProcessAction(eECO_CheckSupportForAction);
    } catch (...) {
        // Without this a throwing editor call would leave the trial decision in place, and later
        // texts and modifications would follow a choice that was not made.
        Decision = former;
        throw;
    }
    Decision = former;
    return supported;
}

// Sends the current action to the editor of the document to be altered. The result is the editor's
// answer, or false when the decision gives no action or the target document offers no change order
// interface.
bool TDifference::ProcessAction(TECO_Mode Mode) {
    // A support check runs without loading either document here; every other mode loads both
    // first, because an order can refer to objects on both sides.
    if (Mode != eECO_CheckSupportForAction)
        for (TSourceDocument* document : {Document1, Document2})
            if (document) document->LoadDocument();
    // Holds the interface in a local for the whole call and turns a missing document or editor
    // into false.
    const auto ask = [](TSourceDocument* Document, const auto& Call) {
        InterfacePtr<IECO> eco = EcoOf(Document);
        return eco && Call(*eco);
    };
    switch (Action()) {
    // An object is added to the side that lacks it: with Object1 set the order goes to Document2,
    // otherwise Object2 goes to Document1. Removal is the mirror image and goes to the side that
    // has it.
    case eDifferenceAction_Add:
        if (Object1)
            return ask(Document2, [&](IECO& E) { return E.DM_AddObject(Mode, AsDMObject(Object1)); });
        return ask(Document1, [&](IECO& E) { return E.DM_AddObject(Mode, AsDMObject(Object2)); });
    case eDifferenceAction_Remove:
        if (Object1)
            return ask(Document1, [&](IECO& E) { return E.DM_RemoveObject(Mode, AsDMObject(Object1)); });
        return ask(Document2, [&](IECO& E) { return E.DM_RemoveObject(Mode, AsDMObject(Object2)); });
    case eDifferenceAction_UpdateDocument1:
        // The object to be altered comes first and the one supplying the new value second.
        // Swapping the two would ask the editor to change the object of the other document.
        return ask(Document1, [&](IECO& E) {
            return E.DM_ChangeObject(Mode, Info().Modification, AsDMObject(Object1), AsDMObject(Object2));
        });
    case eDifferenceAction_UpdateDocument2:
        return ask(Document2, [&](IECO& E) {
            return E.DM_ChangeObject(Mode, Info().Modification, AsDMObject(Object2), AsDMObject(Object1));
        });
    // The container that already holds the member is passed before the one that is to receive it,
    // and the order goes to the receiver's document.
    case eDifferenceAction_AddMember:
        if (Object1)
            return ask(Document2, [&](IECO& E) {
                return E.DM_AddMemberToObject(Mode, AsDMObject(Object1), AsDMObject(Container1),
                                              AsDMObject(Container2));
            });
        return ask(Document1, [&](IECO& E) {
            return E.DM_AddMemberToObject(Mode, AsDMObject(Object2), AsDMObject(Container2),
                                          AsDMObject(Container1));
        });
    // Removal needs only the container on the member's own side, and goes to that side's document.
    case eDifferenceAction_RemoveMember:
        if (Object1)
            return ask(Document1, [&](IECO& E) {
                return E.DM_RemoveMemberFromObject(Mode, AsDMObject(Object1), AsDMObject(Container1));
            });
        return ask(Document2, [&](IECO& E) {
            return E.DM_RemoveMemberFromObject(Mode, AsDMObject(Object2), AsDMObject(Container2));
        });
    case eDifferenceAction_None:
        break;
    }
    return false;
}

QString TDifference::VerbText() const {
    switch (Action()) {
    case eDifferenceAction_Add:
    case eDifferenceAction_AddMember:
        return QStringLiteral("Add");
    case eDifferenceAction_Remove:
    case eDifferenceAction_RemoveMember:
        return QStringLiteral("Remove");
    case eDifferenceAction_UpdateDocument1:
    case eDifferenceAction_UpdateDocument2:
        return QStringLiteral("Update");
    case eDifferenceAction_None:
        break;
    }
    return QStringLiteral("No Action");
}

// Member actions say "In" because AffectedObjectText already contains "To" or "From" between
// member and container. This word then introduces the document.
QString TDifference::DirectionText() const {
    switch (Action()) {
    case eDifferenceAction_Add:
        return QStringLiteral("To");
    case eDifferenceAction_Remove:
        return QStringLiteral("From");
    case eDifferenceAction_UpdateDocument1:
    case eDifferenceAction_UpdateDocument2:
    case eDifferenceAction_AddMember:
    case eDifferenceAction_RemoveMember:
        return QStringLiteral("In");
    case eDifferenceAction_None:
        break;
    }
    return QString();
}

// For add and remove it names the one object that exists; for updates it names the object on the
// side being altered, not the one supplying the value.
QString TDifference::AffectedObjectText() {
    switch (Action()) {
    case eDifferenceAction_Add:
    case eDifferenceAction_Remove:
        return Object1 ? Object1Text() : Object2Text();
    case eDifferenceAction_UpdateDocument1:
        return Object1Text();
    case eDifferenceAction_UpdateDocument2:
        return Object2Text();
    case eDifferenceAction_AddMember:
        // The member's text comes from the side that has it and the container's from the side that
        // lacks it. A removal takes both from the same side.
        return Object1 ? Object1Text() + QStringLiteral(" To ") + Container2Text()
                       : Object2Text() + QStringLiteral(" To ") + Container1Text();
    case eDifferenceAction_RemoveMember:
        return Object1 ? Object1Text() + QStringLiteral(" From ") + Container1Text()
                       : Object2Text() + QStringLiteral(" From ") + Container2Text();
    case eDifferenceAction_None:
        break;
    }
    return QString();
}

// The decision alone identifies the altered document, whether the action adds, removes or updates.
// The first test keeps the name empty when no action results.
QString TDifference::AffectedDocumentText() const {
    if (Action() == eDifferenceAction_None) return QString();
    if (Decision == eDifferenceDecision_UpdateDocument1) return Document1Name();
    if (Decision == eDifferenceDecision_UpdateDocument2) return Document2Name();
    return QString();
}

QString TDifference::FullActionText() {
    // Adding R5 to Board.PcbDoc reads "Add [R5] To Board.PcbDoc". The separators are fixed, so
    // without an action the text is "No Action" followed by three spaces.
    return VerbText() + u' ' + AffectedObjectText() + u' ' + DirectionText() + u' ' + AffectedDocumentText();
}

QString TDifference::ReportLine() {
    // The position of a field is its meaning, since no names are written. Empty texts keep their
    // place between two bars, so the number of fields stays the same when one side has no object
    // or no document.
    const QStringList fields{FileNameOf(Document1),
                             FileNameOf(Document2),
                             KindDescriptionOf(Document1),
                             KindDescriptionOf(Document2),
                             KindTitle(),
                             Object1Text(),
                             Object2Text(),
                             DecisionText(),
                             VerbText(),
                             AffectedObjectText(),
                             DirectionText(),
                             AffectedDocumentText(),
                             FullActionText()};
    // Thirteen fields are joined by twelve bars.
    return fields.join(u'|');
}

// The order matches the grid's columns. The first entry is a blank placeholder for column 0, and
// the decision is given as its number, not its text.
QStringList TDifference::GridRow() {
    return {QString(),  Object1Text(),        Object2Text(),   QString::number(int(Decision)),
            VerbText(), AffectedObjectText(), DirectionText(), AffectedDocumentText()};
}

void TDifference::FillGridRow(TXPTreeList* Grid, TdxTreeListNode* Node) {
    // Stored before the null test, so a call with a null node also clears the link to an earlier
    // row.
    GridNode = Node;
    if (!Grid || !Node) return;
    // The row carries the serial id, not a pointer to the difference.
    Grid->SetNodeData(Node, SerialId());
    const QStringList row = GridRow();
    // Starts at 1, so the blank placeholder of GridRow is not written and column 0 keeps what it
    // has.
    for (int column = 1; column < row.size(); ++column)
        Grid->SetValues(Node, column, row[column]);
    SetTreeNodeImageIndex(Node, -1);
}

// The difference itself is the root, with one child for each object it refers to. Null entries are
// skipped, as a family may list a side or container that is absent. The nodes hold raw pointers to
// this difference and its objects.
TDifferenceTreeNode TDifference::TreeNode() {
    TDifferenceTreeNode node{Description(), GetImageIndex(), this, false, {}};
    for (TConnective* object : FObjects)
        if (object)
            node.Children.push_back(
                {object->GetShortDescriptor(), object->GetImageIndex(), object, false, {}});
    return node;
}

TdxTreeListNode* TDifference::AddToTree(TXPTreeList* Tree, TdxTreeListNode* ParentNode) {
    return AddDifferenceTreeNodes(Tree, ParentNode, TreeNode());
}

// Shows the pair in both editors when each side has a schematic or PCB handle. Failing that, two
// external objects that both stand for groups are navigated to one after the other. A difference
// with an object on one side only does nothing here.
void TDifference::CrossProbe() {
    const auto hasHandle = [](TConnective* O) {
        return O && (O->SCHObjectHandle || O->PCBObjectHandle != 0);
    };
    // The arguments are mirrored: each call gets its own document, the object in it, and the
    // counterpart from the other side.
    if (hasHandle(Object1) && hasHandle(Object2)) {
        HighlightInDocument(Document1, Object1, Object2);
        HighlightInDocument(Document2, Object2, Object1);
        return;
    }
    auto* external1 = As<TExternalObject>(Object1);
    auto* external2 = As<TExternalObject>(Object2);
    if (external1 && external2 && external1->GroupedObjectCount() > 0 &&
        external2->GroupedObjectCount() > 0) {
        Object1->NavigateTo();
        Object2->NavigateTo();
    }
}

void TDifference::HighlightInDocument(TSourceDocument* Document, TConnective* ThisObject,
                                      TConnective* OtherObject) {
    // The counterpart decides the method: only when it is an external object is an area
    // highlighted through the editor; otherwise normal navigation to this side's object is enough.
    auto* external = As<TExternalObject>(OtherObject);
    if (!external) {
        if (ThisObject) ThisObject->NavigateTo();
        return;
    }
    const InterfacePtr<IClient> client = Client();
    InterfacePtr<IHighlightedDocument> editor;
    // The editor is found by the document's full path. No client, no document, or an editor
    // without the highlighting interface ends the attempt quietly, before any highlighting has
    // begun.
    if (!client || !Document || !Supports(client->GetDocumentByPath(Document->FullPath()), editor)) return;
    editor->HL_Begin();
    // Pairs HL_End with the HL_Begin above on every way out of the function, including an
    // exception from one of the calls in between. It is declared after the editor reference and so
    // runs before that is released.
    struct TEnd {
        IHighlightedDocument& Editor;
        ~TEnd() { Editor.HL_End(); }
    } end{*editor};
    const uint8_t methods = TNavigationHighlighter::GetHighlightMethods();
    // Each method's enum value is its bit position in the mask. A mask of 5, binary 101, selects
    // the methods valued 0 and 2 as far as they lie within the loop's range.
    for (int32_t method = eHighlight_Filter; method <= eHighlight_ZoomCursor; ++method)
        if (methods & (1u << method)) editor->HL_HighlightMethod_Add(THighlightMethod(method));
    const auto& b = external->Bounds;
    editor->HL_Register_Area(Rect(b[0], b[1], b[2], b[3]));
    if (ThisObject) editor->HL_Register_DMObject(AsDMObject(ThisObject));
}

// ---- the extra-object family

TExtraObjectDifference::TExtraObjectDifference(TSourceDocument* AOwner, TDifferenceKind AKind,
                                               TSourceDocument* ADocument1, TSourceDocument* ADocument2,
                                               TConnective* AObject1, TConnective* AObject2)
    : TDifference(AOwner, AKind, ADocument1, ADocument2, AObject1, AObject2) {
    // Only one side normally has an object, and that one becomes the single child in the tree;
    // with no object at all the list stays empty.
    if (TConnective* object = Object1 ? Object1 : Object2) FObjects.push_back(object);
}

QString TExtraObjectDifference::Description() {
    if (Object1) return Object1Text() + QStringLiteral(" in ") + OwnerFileName(Object1);
    return Object2Text() + QStringLiteral(" in ") + OwnerFileName(Object2);
}

// Making a document match means removing the object if that document has it and adding it if it
// does not. With Object1 set, UpdateDocument1 removes and UpdateDocument2 adds; with only Object2
// set the two are reversed.
TDifferenceAction TExtraObjectDifference::Action() const {
    switch (Decision) {
    case eDifferenceDecision_UpdateDocument1:
        return Object1 ? eDifferenceAction_Remove : eDifferenceAction_Add;
    case eDifferenceDecision_UpdateDocument2:
        return Object1 ? eDifferenceAction_Add : eDifferenceAction_Remove;
    default:
        return eDifferenceAction_None;
    }
}

// Queues the same document and object pairing that ProcessAction sends directly, so the two have
// to be kept in step.
void TExtraObjectDifference::CreateModifications(TChangeManager& Manager) {
    switch (Action()) {
    case eDifferenceAction_Add:
        if (Object1)
            Manager.AddObjectModification(Document2, Object1);
        else
            Manager.AddObjectModification(Document1, Object2);
        break;
    case eDifferenceAction_Remove:
        if (Object1)
            Manager.RemoveObjectModification(Document1, Object1);
        else
            Manager.RemoveObjectModification(Document2, Object2);
        break;
    default:
        break;
    }
}

// ---- the changed-object family

TChangedObjectDifference::TChangedObjectDifference(TSourceDocument* AOwner, TDifferenceKind AKind,
                                                   TSourceDocument* ADocument1, TSourceDocument* ADocument2,
                                                   TConnective* AObject1, TConnective* AObject2)
    : TDifference(AOwner, AKind, ADocument1, ADocument2, AObject1, AObject2) {
    // Either entry may be null; the tree builders skip those, so the list can be filled without a
    // test.
    FObjects = {Object1, Object2};
}

// Names both sides, for example "[R5] in Main.SchDoc <=> [R6] in Board.PcbDoc".
QString TChangedObjectDifference::Description() {
    return Object1Text() + QStringLiteral(" in ") + OwnerFileName(Object1) + QStringLiteral(" <=> ") +
           Object2Text() + QStringLiteral(" in ") + OwnerFileName(Object2);
}

// Both sides have the object, so the decision alone fixes the direction and nothing depends on
// which side is set.
TDifferenceAction TChangedObjectDifference::Action() const {
    switch (Decision) {
    case eDifferenceDecision_UpdateDocument1:
        return eDifferenceAction_UpdateDocument1;
    case eDifferenceDecision_UpdateDocument2:
        return eDifferenceAction_UpdateDocument2;
    default:
        return eDifferenceAction_None;
    }
}

// Applies to parts only; if either side is something else the values count as different. The table
// chooses the property to compare, and kinds without a test return false, so level 1 does not hide
// them.
bool TChangedObjectDifference::ValuesEqualIgnoringCase() {
    auto* part1 = As<TPart>(Object1);
    auto* part2 = As<TPart>(Object2);
    if (!part1 || !part2) return false;
    const auto same = [](const QString& A, const QString& B) {
        return A.compare(B, Qt::CaseInsensitive) == 0;
    };
    switch (Info().EqualTest) {
    case eEqualTest_Description:
        return same(part1->Description, part2->Description);
    case eEqualTest_Library:
        return same(part1->SourceLibraryName, part2->SourceLibraryName);
    case eEqualTest_Footprint:
        return same(part1->GetFootprint(), part2->GetFootprint());
    case eEqualTest_Comment:
        return same(part1->GetComment(), part2->GetComment());
    case eEqualTest_PhysicalDesignator:
        return same(part1->GetPhysicalDesignator(), part2->GetPhysicalDesignator());
    case eEqualTest_None:
        break;
    }
    return false;
}

// Picks the document that receives a designator change. A change aimed at the project's flattened
// document may be sent to the annotation file instead; each condition that is not met returns
// Target as it came in.
TSourceDocument* TChangedObjectDifference::DesignatorTarget(TSourceDocument* Target) {
    if (Info().Modification != eModification_ChangeComponentDesignator || !Document1 || !Document2)
        return Target;
    const auto flattened = [](const TSourceDocument* D) { return D->ObjectId == eIdDocumentFlattened; };
    const auto pcbOrFlattened = [&](const TSourceDocument* D) {
        return D->ObjectId == eIdDocumentPCB || flattened(D);
    };
    const TDifferenceAction action = Action();
    // The altered side must be flattened and the other a PCB or flattened document. A PCB that is
    // itself being updated does not qualify and keeps its own change order.
    const bool towardsFlattened =
        (action == eDifferenceAction_UpdateDocument1 && flattened(Document1) && pcbOrFlattened(Document2)) ||
        (action == eDifferenceAction_UpdateDocument2 && pcbOrFlattened(Document1) && flattened(Document2));
    TProject* project = Target ? Target->Project() : nullptr;
    // Being flattened is not enough: Target has to be the flattened document of its own project,
    // since the annotation path below is derived from that project.
    if (!towardsFlattened || !project ||
        project->FlattenedDocument() != static_cast<TSourceDocument*>(Target))
        return Target;
    // Needs both the project option and a document of kind Annotation already in the project.
    if (!project->PushECOToAnnotationFile || !project->HasDocumentOfKind(QStringLiteral("Annotation")))
        return Target;
    // Only the last suffix is replaced and the folder stays the same: /work/Amp.v2.PrjPcb gives
    // /work/Amp.v2.Annotation.
    const QFileInfo projectFile(project->GetFullPath());
    const QString annotationPath =
        projectFile.dir().filePath(projectFile.completeBaseName() + QStringLiteral(".Annotation"));
    TSourceDocument* annotation = project->EnsureSourceDocument(annotationPath);
    if (!annotation) return Target;
    // Loaded before it is returned, because the caller passes it straight on as the target of a
    // modification.
    annotation->LoadDocument();
    return annotation;
}

// The document passed first belongs to the object passed first: the one to be altered, followed by
// the source of the new value. Only the document goes through DesignatorTarget; the objects stay
// the same even when the change is redirected.
void TChangedObjectDifference::CreateModifications(TChangeManager& Manager) {
    const TModificationKind kind = Info().Modification;
    switch (Action()) {
    case eDifferenceAction_UpdateDocument1:
        Manager.ChangeObjectModification(DesignatorTarget(Document1), kind, Object1, Object2);
        break;
    case eDifferenceAction_UpdateDocument2:
        Manager.ChangeObjectModification(DesignatorTarget(Document2), kind, Object2, Object1);
        break;
    default:
        break;
    }
}

// ---- hierarchical differences

TDifference_HierarchicalObject::~TDifference_HierarchicalObject() = default;

// An index out of range gives null. The pointer stays owned by this difference.
TDifference* TDifference_HierarchicalObject::Child(int32_t Index) const {
    return Index >= 0 && Index < ChildCount() ? FChildren[size_t(Index)].get() : nullptr;
}

int32_t TDifference_HierarchicalObject::ChildCountOfKind(int32_t AKind) const {
    int32_t count = 0;
    for (const auto& child : FChildren)
        if (child->Kind() == AKind) ++count;
    return count;
}

// Takes ownership and returns a plain pointer for further use. The child lives on the heap, so
// that pointer stays valid when later additions make the list grow. A null child is ignored and
// leaves the count unchanged.
TDifference* TDifference_HierarchicalObject::AddChild(std::unique_ptr<TDifference> Child) {
    if (!Child) return nullptr;
    FChildren.push_back(std::move(Child));
    return FChildren.back().get();
}

// Replaces the table's wording: hashed schematic and PCB objects show their bare descriptor,
// others the bracketed form.
QString TDifference_HierarchicalObject::ObjectText(int32_t Side) {
    TConnective* object = ObjectOf(Side);
    if (object && (object->ObjectId == eIdHashedSCHObject || object->ObjectId == eIdHashedPCBObject))
        return object->GetShortDescriptor();
    return object ? Bracketed(object) : QString();
}

// Lists the compared objects first, each with the file it belongs to, and then the child
// differences grouped by kind.
TDifferenceTreeNode TDifference_HierarchicalObject::TreeNode() {
    TDifferenceTreeNode node{Description(), GetImageIndex(), this, false, {}};
    for (TConnective* object : FObjects)
        if (object)
            node.Children.push_back(
                {object->GetShortDescriptor() + QStringLiteral(" in ") + OwnerFileName(object),
                 object->GetImageIndex(),
                 object,
                 false,
                 {}});
    // Walking the kinds in table order gives the groups a fixed sequence whatever the order in
    // which children were added. Kinds without children produce no group.
    for (int32_t kind = 0; kind < cDifferenceKinds; ++kind) {
        const int32_t count = ChildCountOfKind(kind);
        if (count == 0) continue;
        // The caption holds title and count, so three pin differences read "Changed Pin
        // Properties(3)". A group has no object behind it, hence the null data that users of the
        // tree must expect, and it starts out expanded.
        TDifferenceTreeNode group{
            KindTitleOf(kind) + u'(' + QString::number(count) + u')', 8, nullptr, true, {}};
        // Children keep their order of insertion within the group. Each builds its own subtree, so
        // a hierarchical child brings its nested groups along.
        for (const auto& child : FChildren)
            if (child->Kind() == kind) group.Children.push_back(child->TreeNode());
        node.Children.push_back(std::move(group));
    }
    return node;
}

// ---- the extra-member family

TExtraMemberDifference::TExtraMemberDifference(TSourceDocument* AOwner, TDifferenceKind AKind,
                                               TSourceDocument* ADocument1, TSourceDocument* ADocument2,
                                               TConnective* AObject1, TConnective* AObject2,
                                               TConnective* AContainer1, TConnective* AContainer2)
    : TDifference(AOwner, AKind, ADocument1, ADocument2, AObject1, AObject2, AContainer1, AContainer2) {
    // The order is the same for either side: the extra member, the container that has it, then the
    // container that lacks it.
    if (Object1)
        FObjects = {Object1, Container1, Container2};
    else
        FObjects = {Object2, Container2, Container1};
}

// Puts the kind of object before its descriptor, so that a net and a net class of the same name
// can be told apart. A missing container gives an empty text.
QString TExtraMemberDifference::ContainerText(TConnective* Container) {
    return Container ? GetObjectKindName(Container->ObjectId) + u' ' + Container->GetShortDescriptor()
                     : QString();
}

QString TExtraMemberDifference::Description() {
    if (Object1)
        return Object1Text() + QStringLiteral(" in ") + Container1Text() + QStringLiteral(" missing in ") +
               Container2Text();
    return Object2Text() + QStringLiteral(" in ") + Container2Text() + QStringLiteral(" missing in ") +
           Container1Text();
}

// As with extra objects, the side to be updated loses the member if it has it and gains it if it
// does not; only the container's contents change, not the container's existence.
TDifferenceAction TExtraMemberDifference::Action() const {
    switch (Decision) {
    case eDifferenceDecision_UpdateDocument1:
        return Object1 ? eDifferenceAction_RemoveMember : eDifferenceAction_AddMember;
    case eDifferenceDecision_UpdateDocument2:
        return Object1 ? eDifferenceAction_AddMember : eDifferenceAction_RemoveMember;
    default:
        return eDifferenceAction_None;
    }
}

// An addition names the holding container and then the receiving one, while a removal names only
// the holder. The pairing mirrors the member cases of ProcessAction.
void TExtraMemberDifference::CreateModifications(TChangeManager& Manager) {
    switch (Action()) {
    case eDifferenceAction_AddMember:
        if (Object1)
            Manager.AddMemberModification(Document2, Object1, Container1, Container2);
        else
            Manager.AddMemberModification(Document1, Object2, Container2, Container1);
        break;
    case eDifferenceAction_RemoveMember:
        if (Object1)
            Manager.RemoveMemberModification(Document1, Object1, Container1);
        else
            Manager.RemoveMemberModification(Document2, Object2, Container2);
        break;
    default:
        break;
    }
}

// Builds the class that fits the kind and hands ownership to the caller. Null comes back for a
// kind without a family, including one outside the table, so the result has to be tested before
// use.
std::unique_ptr<TDifference> CreateDifference(TSourceDocument* Owner, TDifferenceKind Kind,
                                              TSourceDocument* Document1, TSourceDocument* Document2,
                                              TConnective* Object1, TConnective* Object2,
                                              TConnective* Container1, TConnective* Container2,
                                              bool Hierarchical) {
    // Tested before the family lookup, because the table lists both hierarchical kinds under the
    // changed-object family and they would otherwise become flat differences. For other kinds the
    // flag has no effect.
    if (Hierarchical && Kind == eDifference_SchematicObject)
        return std::make_unique<TDifference_HierarchicalSCHObject>(Owner, Document1, Document2, Object1,
                                                                   Object2);
    if (Hierarchical && Kind == eDifference_PcbObject)
        return std::make_unique<TDifference_HierarchicalPCBObject>(Owner, Document1, Document2, Object1,
                                                                   Object2);
    switch (DifferenceKindInfo(Kind).Family) {
    case eDifferenceFamily_ExtraObject:
        return std::make_unique<TExtraObjectDifference>(Owner, Kind, Document1, Document2, Object1, Object2);
    case eDifferenceFamily_ChangedObject:
        return std::make_unique<TChangedObjectDifference>(Owner, Kind, Document1, Document2, Object1,
                                                          Object2);
    // The only family that is given the containers; for the others any containers passed in are
    // dropped.
    case eDifferenceFamily_ExtraMember:
        return std::make_unique<TExtraMemberDifference>(Owner, Kind, Document1, Document2, Object1, Object2,
                                                        Container1, Container2);
    case eDifferenceFamily_None:
        break;
    }
    return nullptr;
}

} // namespace atlasdesk
