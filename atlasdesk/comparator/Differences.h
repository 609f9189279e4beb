// The differences of one comparison: what differs between two documents (an object on one
// side only, a matched object with one differing property, a member missing from a
// container on one side), the user's decision (leave it, update document 1, update document
// 2), the action the decision gives, the texts the grid, the message list and the report
// show, the editor's answer whether it can make the change, and the change order's
// modifications the decided difference adds.
//
// The 36 kinds are one table (DifferenceKindInfo): each kind's title, group, family, the
// modification an update of a changed kind makes, how it shows its objects and whether it
// has an equality test that ignores case. The four families are classes; what a single
// kind does differently is read from its row of the table.
//
// A difference owns nothing of the model: the documents, objects and containers belong to
// the compared models and must outlive it. A hierarchical difference owns its children.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "atlasdesk/model/ModelObjects.h"
#include "platform/Set.h"
#include "rtl/idl/WorkspaceTypes.h"

namespace atlasdesk {

class TChangeManager;
class TSourceDocument;

enum TDifferenceKind : uint8_t {
    eDifference_None,
    eDifference_ExtraComponent,
    eDifference_ExtraNet,
    eDifference_ExtraNode,
    eDifference_ExtraComponentClass,
    eDifference_ExtraNetClass,
    eDifference_ExtraChannelClass,
    eDifference_ExtraComponentClassMember,
    eDifference_ExtraNetClassMember,
    eDifference_ExtraChannelClassMember,
    eDifference_ExtraRule,
    eDifference_ExtraRoomDefinition,
    eDifference_ExtraParameter,
    eDifference_ComponentDesignator,
    eDifference_ComponentFootprint,
    eDifference_ComponentComment,
    eDifference_ComponentKind,
    eDifference_NetName,
    eDifference_ComponentClassName,
    eDifference_NetClassName,
    eDifference_ChannelClassName,
    eDifference_RoomDefinition,
    eDifference_ParameterValue,
    eDifference_ParameterType,
    eDifference_Rule,
    eDifference_ComponentDesignItemID,
    eDifference_ExtraSchematicObject,
    eDifference_ExtraPcbObject,
    eDifference_SchematicObject,
    eDifference_PcbObject,
    eDifference_Pin,
    eDifference_ExtraDifferentialPair,
    eDifference_DifferentialPairPositiveNet,
    eDifference_DifferentialPairNegativeNet,
    eDifference_ComponentDescription,
    eDifference_ComponentLibrary,
};
inline constexpr int32_t cDifferenceKinds = 36;

enum TDifferenceDecision : uint8_t {
    eDifferenceDecision_NoAction,
    eDifferenceDecision_UpdateDocument1,
    eDifferenceDecision_UpdateDocument2,
};

enum TDifferenceAction : uint8_t {
    eDifferenceAction_None = 0,
    // 1 stands for "not supported" and is never derived.
    eDifferenceAction_Add = 2,
    eDifferenceAction_Remove = 3,
    eDifferenceAction_UpdateDocument1 = 4,
    eDifferenceAction_UpdateDocument2 = 5,
    eDifferenceAction_AddMember = 6,
    eDifferenceAction_RemoveMember = 7,
};
using TDifferenceActions = TSet<TDifferenceAction>;

enum TDifferenceFamily : uint8_t {
    eDifferenceFamily_None,
    eDifferenceFamily_ExtraObject,
    eDifferenceFamily_ChangedObject,
    eDifferenceFamily_ExtraMember,
};

// How a kind shows each of its objects; eObjectText_Base is "[" + short name + "]".
enum TDifferenceObjectText : uint8_t {
    eObjectText_Base,
    eObjectText_ExtraNode,      // base, + " in " + the net when the side's container is a net
    eObjectText_DesignItemID,   // the part's design item id + " [" + name + "]"
    eObjectText_Description,    // the part's description + " [" + name + "]"
    eObjectText_Library,        // the part's source library + " [" + name + "]"
    eObjectText_Footprint,      // the part's footprint + " [" + name + "]"
    eObjectText_Comment,        // the part's comment + " [" + name + "]"
    eObjectText_Pin,            // the pin's id + " [" + name + "]"
    eObjectText_ExtraPcbObject, // the PCB object's kind; "Library Component" on side 2
    eObjectText_PcbObject,      // the PCB object's kind and its identifier
    eObjectText_SchematicObject,
};

// What the kind compares without regard to case at level 1; eEqualTest_None keeps every
// difference of the kind.
enum TDifferenceEqualTest : uint8_t {
    eEqualTest_None,
    eEqualTest_Description,
    eEqualTest_Library,
    eEqualTest_Footprint,
    eEqualTest_Comment,
    eEqualTest_PhysicalDesignator,
};

struct TDifferenceKindInfo {
    TDifferenceKind Kind;
    const char* Title;
    // The group of the project's difference-level page: 0 Components, 1 Nets, 2 Parameters,
    // 3 Physical.
    uint8_t Group;
    TDifferenceFamily Family;
    // What an update of a changed kind makes; eModification_Unknown for the others.
    TModificationKind Modification;
    TDifferenceObjectText ObjectText;
    TDifferenceEqualTest EqualTest;
    // The objects' image index; -1 takes the object's own.
    int32_t ImageIndex;
};

// The row of a kind; a value outside 0 to 35 answers the row of eDifference_None.
const TDifferenceKindInfo& DifferenceKindInfo(int32_t Kind);
// The kind's title; empty for 0 and for any value that is no kind.
QString KindTitleOf(int32_t Kind);
// The kind an extra object of the object id makes (eIdRule included: the rule's own
// condition is the manager's); eDifference_None for every other id.
TDifferenceKind ExtraObjectKindOf(int32_t ObjectId);
// The kind an extra member of the object id makes; eDifference_None for every other id.
TDifferenceKind ExtraMemberKindOf(int32_t ObjectId);

// "No Action", "Update Document1", "Update Document2"; empty for another value.
QString DecisionTextOf(int32_t Decision);

// One node of a differences tree, without widgets: what the Explore view and the form show.
struct TDifferenceTreeNode {
    QString Caption;
    int32_t ImageIndex = -1;
    // The difference, the involved object, or nil for a group node.
    TAbstractObject* Data = nullptr;
    // Shown expanded one level.
    bool Expanded = false;
    std::vector<TDifferenceTreeNode> Children;
};
// Adds the nodes under Parent of Tree (its top level when nil), each with its data's serial
// id; the first node added.
TdxTreeListNode* AddDifferenceTreeNodes(TXPTreeList* Tree, TdxTreeListNode* Parent,
                                        const TDifferenceTreeNode& Node);

class TDifference : public TConnective {
    ATLASDESK_MODEL_CLASS(TDifference, TConnective)
public:
    TDifference(TSourceDocument* AOwner, TDifferenceKind AKind, TSourceDocument* ADocument1,
                TSourceDocument* ADocument2, TConnective* AObject1, TConnective* AObject2,
                TConnective* AContainer1 = nullptr, TConnective* AContainer2 = nullptr);
    ~TDifference() override;

    TDifferenceKind Kind() const { return FKind; }
    const TDifferenceKindInfo& Info() const { return DifferenceKindInfo(FKind); }
    TDifferenceDecision Decision = eDifferenceDecision_NoAction;
    TSourceDocument* const Document1;
    TSourceDocument* const Document2;
    TConnective* const Object1;
    TConnective* const Object2;
    TConnective* const Container1;
    TConnective* const Container2;
    // The involved objects (not owned): the existing object of an extra object; Object1 and
    // Object2 of a changed object; the member, its container and the other side's container
    // of an extra member.
    const std::vector<TConnective*>& Objects() const { return FObjects; }
    // The Differences form's row that shows the difference now, or nil.
    TdxTreeListNode* GridNode = nullptr;

    virtual TDifferenceActions SupportedActions() const { return {eDifferenceAction_None}; }
    QString Object1Text() { return ObjectText(1); }
    QString Object2Text() { return ObjectText(2); }
    virtual QString Container1Text() { return QString(); }
    virtual QString Container2Text() { return QString(); }
    // The file name of the side's object's document when the object is set, else that of
    // the side's document.
    QString Document1Name() const;
    QString Document2Name() const;
    virtual QString Description() { return QString(); }
    QString KindTitle() const { return KindTitleOf(FKind); }
    int32_t Object1ImageIndex() { return ObjectImageIndex(1); }
    int32_t Object2ImageIndex() { return ObjectImageIndex(2); }
    // The action of the current decision.
    virtual TDifferenceAction Action() const { return eDifferenceAction_None; }
    // Runs, validates or checks the action in the target document's editor (IECO); false
    // for no action and for a document without such an editor.
    bool ProcessAction(TECO_Mode Mode);
    virtual void CreateModifications(TChangeManager& Manager) = 0;
    virtual bool ValuesEqualIgnoringCase();

    // Whether the project of the owner document keeps a difference of this kind.
    bool IsReportable();
    // Decision 0 always; another when the target editor supports its action.
    bool CanApplyDecision(TDifferenceDecision ADecision);
    QString VerbText() const;
    QString DirectionText() const;
    QString AffectedObjectText();
    QString AffectedDocumentText() const;
    QString DecisionText() const { return DecisionTextOf(Decision); }
    QString FullActionText();
    // Thirteen fields joined by "|": the documents' file names and kind descriptions, the
    // kind's title, the objects' texts, decision, verb, affected object, direction,
    // affected document and the full action.
    QString ReportLine();

    // The Differences grid's row: columns 0 to 7 (0 is the tree column, empty).
    QStringList GridRow();
    // Fills the grid row from GridRow, keeps this difference as the row's data and
    // remembers the node.
    void FillGridRow(TXPTreeList* Grid, TdxTreeListNode* Node);
    // The difference's node with one child per involved object.
    virtual TDifferenceTreeNode TreeNode();
    TdxTreeListNode* AddToTree(TXPTreeList* Tree, TdxTreeListNode* ParentNode) override;
    // Highlights the two objects in their editors.
    void CrossProbe();
    void HighlightInDocument(TSourceDocument* Document, TConnective* ThisObject, TConnective* OtherObject);

    // The caption of a difference is its kind's title.
    QString GetLongDescriptor() override { return KindTitle(); }
    QString GetShortDescriptor() override { return KindTitle(); }
    QString GetObjectKindString() override { return QStringLiteral("Difference"); }

protected:
    virtual QString ObjectText(int32_t Side);
    virtual int32_t ObjectImageIndex(int32_t Side);
    TConnective* ObjectOf(int32_t Side) const { return Side == 1 ? Object1 : Object2; }
    TConnective* ContainerOf(int32_t Side) const { return Side == 1 ? Container1 : Container2; }
    TSourceDocument* DocumentOf(int32_t Side) const { return Side == 1 ? Document1 : Document2; }
    // The file name of the object's owner document; empty without one.
    static QString OwnerFileName(TConnective* Object);
    std::vector<TConnective*> FObjects;

private:
    TDifferenceKind FKind;
};

// An object present in one document only.
class TExtraObjectDifference : public TDifference {
    ATLASDESK_MODEL_CLASS(TExtraObjectDifference, TDifference)
public:
    TExtraObjectDifference(TSourceDocument* AOwner, TDifferenceKind AKind, TSourceDocument* ADocument1,
                           TSourceDocument* ADocument2, TConnective* AObject1, TConnective* AObject2);
    TDifferenceActions SupportedActions() const override {
        return {eDifferenceAction_None, eDifferenceAction_Add, eDifferenceAction_Remove};
    }
    QString Description() override;
    TDifferenceAction Action() const override;
    void CreateModifications(TChangeManager& Manager) override;
};

// Matched objects that differ in one property.
class TChangedObjectDifference : public TDifference {
    ATLASDESK_MODEL_CLASS(TChangedObjectDifference, TDifference)
public:
    TChangedObjectDifference(TSourceDocument* AOwner, TDifferenceKind AKind, TSourceDocument* ADocument1,
                             TSourceDocument* ADocument2, TConnective* AObject1, TConnective* AObject2);
    TDifferenceActions SupportedActions() const override {
        return {eDifferenceAction_None, eDifferenceAction_UpdateDocument1, eDifferenceAction_UpdateDocument2};
    }
    QString Description() override;
    TDifferenceAction Action() const override;
    void CreateModifications(TChangeManager& Manager) override;
    bool ValuesEqualIgnoringCase() override;

    // The document a designator update goes to: the project's annotation document instead
    // of its flattened document, when the project pushes change orders there.
    TSourceDocument* DesignatorTarget(TSourceDocument* Target);
};

// A changed schematic or PCB object that holds the differences of its sub-objects.
class TDifference_HierarchicalObject : public TChangedObjectDifference {
    ATLASDESK_MODEL_CLASS(TDifference_HierarchicalObject, TChangedObjectDifference)
public:
    using TChangedObjectDifference::TChangedObjectDifference;
    ~TDifference_HierarchicalObject() override;
    int32_t ChildCount() const { return int32_t(FChildren.size()); }
    TDifference* Child(int32_t Index) const;
    int32_t ChildCountOfKind(int32_t AKind) const;
    // Takes the child; returns it.
    TDifference* AddChild(std::unique_ptr<TDifference> Child);
    TDifferenceTreeNode TreeNode() override;

protected:
    // A hashed object shows its stored name (its short descriptor).
    QString ObjectText(int32_t Side) override;

private:
    std::vector<std::unique_ptr<TDifference>> FChildren;
};

class TDifference_HierarchicalSCHObject : public TDifference_HierarchicalObject {
    ATLASDESK_MODEL_CLASS(TDifference_HierarchicalSCHObject, TDifference_HierarchicalObject)
public:
    TDifference_HierarchicalSCHObject(TSourceDocument* AOwner, TSourceDocument* ADocument1,
                                      TSourceDocument* ADocument2, TConnective* AObject1,
                                      TConnective* AObject2)
        : TDifference_HierarchicalObject(AOwner, eDifference_SchematicObject, ADocument1, ADocument2,
                                         AObject1, AObject2) {}
};

class TDifference_HierarchicalPCBObject : public TDifference_HierarchicalObject {
    ATLASDESK_MODEL_CLASS(TDifference_HierarchicalPCBObject, TDifference_HierarchicalObject)
public:
    TDifference_HierarchicalPCBObject(TSourceDocument* AOwner, TSourceDocument* ADocument1,
                                      TSourceDocument* ADocument2, TConnective* AObject1,
                                      TConnective* AObject2)
        : TDifference_HierarchicalObject(AOwner, eDifference_PcbObject, ADocument1, ADocument2, AObject1,
                                         AObject2) {}
};

// A member present in a container on one side only.
class TExtraMemberDifference : public TDifference {
    ATLASDESK_MODEL_CLASS(TExtraMemberDifference, TDifference)
public:
    TExtraMemberDifference(TSourceDocument* AOwner, TDifferenceKind AKind, TSourceDocument* ADocument1,
                           TSourceDocument* ADocument2, TConnective* AObject1, TConnective* AObject2,
                           TConnective* AContainer1, TConnective* AContainer2);
    TDifferenceActions SupportedActions() const override {
        return {eDifferenceAction_None, eDifferenceAction_AddMember, eDifferenceAction_RemoveMember};
    }
    // The container's kind name, a blank and its name; empty without a container.
    QString Container1Text() override { return ContainerText(Container1); }
    QString Container2Text() override { return ContainerText(Container2); }
    QString Description() override;
    TDifferenceAction Action() const override;
    void CreateModifications(TChangeManager& Manager) override;

private:
    static QString ContainerText(TConnective* Container);
};

// A new difference of the kind's family (a hierarchical one for kinds 28 and 29 when asked);
// nil for eDifference_None. Extra kinds take no containers.
std::unique_ptr<TDifference> CreateDifference(TSourceDocument* Owner, TDifferenceKind Kind,
                                              TSourceDocument* Document1, TSourceDocument* Document2,
                                              TConnective* Object1, TConnective* Object2,
                                              TConnective* Container1 = nullptr,
                                              TConnective* Container2 = nullptr, bool Hierarchical = false);

} // namespace atlasdesk
