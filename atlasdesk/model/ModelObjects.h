// The base of every object of the design model: TAbstractObject (owner document, object
// kind, the interface adapter) and TConnective (parameters, location, editor handles,
// compiler indexes and the descriptors panels and interfaces read), the table of object
// kinds, and the routines that fill the model's debugging tree list.
//
// Model objects are plain owned objects: whoever creates one frees it. Other modules see
// them only through their adapters (atlasdesk/adapters). Objects are never identified by
// address: each gets a serial id at construction, and the live-object table answers the
// object of an id while it lives.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QString>

#include "atlasdesk/model/ModelPool.h"
#include "platform/Interfaces.h"
#include "rtl/controls/widgets/XPTreeList.h"
#include "rtl/idl/WorkspaceInterfaces.h"

class ISch_Parameter;

namespace atlasdesk {

class TSourceDocument;
class TParametersList;
class TParameterChanges;
class TParameter;
class TVHDLEntity;
class TConnectiveList;

// The class of a model object as the adapter factory walks it: its name and its base.
struct TModelClass {
    const char* Name;
    const TModelClass* Parent;
};

#define ATLASDESK_MODEL_CLASS(Class, Base)                                                                   \
public:                                                                                                      \
    static const TModelClass& StaticClass() {                                                                \
        static const TModelClass c{#Class, &Base::StaticClass()};                                            \
        return c;                                                                                            \
    }                                                                                                        \
    const TModelClass& ModelClass() const override {                                                         \
        return StaticClass();                                                                                \
    }

// The kind name and tree image of each TWorkspaceObjectId.
QString GetObjectKindName(int32_t ObjectId);
int32_t GetObjectKindImageIndex(int32_t ObjectId);
inline constexpr int32_t cObjectKindCount = 114;

class TAbstractObject {
public:
    explicit TAbstractObject(TSourceDocument* AOwnerDocument);
    virtual ~TAbstractObject();
    TAbstractObject(const TAbstractObject&) = delete;
    TAbstractObject& operator=(const TAbstractObject&) = delete;

    // Model objects come from the model's slabs (ModelPool.h), in creation order.
    static void* operator new(std::size_t Size) { return AllocateModelObject(Size); }
    static void operator delete(void* Object, std::size_t Size) noexcept { FreeModelObject(Object, Size); }

    static const TModelClass& StaticClass() {
        static const TModelClass c{"TAbstractObject", nullptr};
        return c;
    }
    virtual const TModelClass& ModelClass() const { return StaticClass(); }
    bool InheritsFrom(const TModelClass& Class) const;

    // The object's identity: a serial number never reused in the process. The object enters
    // the table of live objects when its number is first asked for: only a number handed out
    // can be looked up, and most objects (a document's many lists) are never asked.
    int64_t SerialId() const {
        if (FSerialId < 0) Enlist();
        return FSerialId;
    }
    // The live object of a serial id, nil once it is freed or for an unknown id.
    static TAbstractObject* FindLiveObject(int64_t SerialId);

    // The model holds millions of objects: the fields of these classes are ordered so that
    // they pack without holes. The kind and the adapter mark come last, so that a derived
    // class's first small fields take the bytes after them.
    TSourceDocument* OwnerDocument = nullptr;

private:
    void Enlist() const;

    // Negated until the object is in the table of live objects.
    mutable int64_t FSerialId;
    InterfacePtr<IAdapter> FAdapter;

public:
    int32_t ObjectId = eIdAbstractObject;

    // The adapter, made on the first request (atlasdesk/adapters); true when there is one
    // or when one was asked for before.
    bool GetAdapter();
    bool AdapterTried() const { return FAdapterTried; }
    IAdapter* Adapter() const { return FAdapter.Get(); }

    virtual TdxTreeListNode* AddToTree(TXPTreeList* Tree, TdxTreeListNode* ParentNode);
    virtual void AddPropertiesToTree(TXPTreeList* Tree);
    virtual QString GetLongDescriptor();
    virtual QString GetShortDescriptor();
    virtual QString GetAlternateDescriptor();
    virtual QString GetObjectKindString();
    virtual QString GetObjectKindStringForCrossProbe();
    virtual void NavigateTo();
    virtual QString GetPrimaryCrossProbeString();
    virtual QString GetSecondaryCrossProbeString();
    virtual int32_t GetImageIndex();
    virtual bool EditProperties();
    virtual QString GetOwnerDocumentName();
    virtual QString GetOwnerDocumentFullPath();

protected:
    // Derived destructors that free what the adapter may read call this first.
    void DetachAdapter();

private:
    bool FAdapterTried = false;
};

// Made by the adapter factory (atlasdesk/adapters): nil when no class in the object's
// chain has an adapter.
InterfacePtr<IAdapter> CreateAdapterForObject(TAbstractObject* ModelObject);

class TConnective : public TAbstractObject {
    ATLASDESK_MODEL_CLASS(TConnective, TAbstractObject)
public:
    explicit TConnective(TSourceDocument* AOwnerDocument);
    ~TConnective() override;

    // In the bytes the base leaves after its kind: the flag the passes read most beside it.
    bool Inferred = false;
    bool Selected = false;
    bool SpatialMark = false;
    int32_t PCBObjectHandle = 0;
    int32_t LocationX = -9999;
    int32_t LocationY = -9999;
    int32_t NetIndex_Flat = -1;
    int32_t NetIndex_Sheet = -1;
    int32_t NetIndex_SubNet = -1;
    int32_t SheetIndex_Logical = -1;
    int32_t SheetIndex_Physical = -1;
    // The schematic editor's object behind this one, nil when none.
    InterfacePtr<IInterface> SCHObjectHandle;
    TVHDLEntity* VHDLEntity = nullptr;
    intptr_t GeneralField = 0;

    bool HasLocation() const { return LocationX != -9999 && LocationY != -9999; }

    TdxTreeListNode* AddToTree(TXPTreeList* Tree, TdxTreeListNode* ParentNode) override;
    void AddPropertiesToTree(TXPTreeList* Tree) override;
    QString GetLongDescriptor() override;
    QString GetShortDescriptor() override;
    QString GetObjectKindString() override;
    QString GetObjectKindStringForCrossProbe() override;
    void NavigateTo() override;
    QString GetPrimaryCrossProbeString() override;
    QString GetSecondaryCrossProbeString() override;
    int32_t GetImageIndex() override;
    QString GetOwnerDocumentName() override;
    QString GetOwnerDocumentFullPath() override;

    virtual void FillTreeNode(TXPTreeList* Tree, TdxTreeListNode* Node);
    virtual void ReservedHook() {}
    virtual QString GetScopeExpression();
    virtual InterfacePtr<IServerDocument> GetServerDocument();
    virtual bool IsMatchable();
    virtual TConnective* GetMember(int32_t Index);
    virtual int32_t GetMemberCount();
    virtual int32_t GetCurrentSheetInstanceNumber();
    virtual TConnective* MarkMatched();
    virtual TConnective* ClearMatched();
    virtual void ClearEditorHandles();
    virtual QString GetContextMenuName();

    // The parameter list, made on the first call (so asking for the count makes it).
    TParametersList* GetParameters();
    bool HasParameterList() const { return FParameters != nullptr; }
    TParameterChanges* GetParameterChanges();
    int32_t ParameterCount();
    TParameter* Parameter(int32_t Index);

    // Parameters (ModelParameters.cpp).
    TParameter* AddParameterWithFields(const QString& Name, const QString& ConfigurationName,
                                       const QString& Value, const QString& RawText, const QString& UniqueId,
                                       const QString& Description, int32_t Kind, bool AllowLibrarySynchronize,
                                       bool AllowDatabaseSynchronize, bool Autoposition, bool Visible);
    TParameter* AddParameterOfKind(const QString& Name, const QString& Value, int32_t Kind);
    TParameter* AddParameter(const QString& Name, const QString& Value);
    TParameter* AddParameterWithRawText(const QString& Name, const QString& Value, const QString& RawText);
    TParameter* AddEmptyParameter();
    TParameter* AddParameterCopy(const TParameter& Source);
    // A parameter of the schematic editor: "Name:Configuration" splits in two, its
    // calculated value, text, flags and object are taken over.
    TParameter* AddParameterFromInterface(ISch_Parameter* P);
    void CopyParametersFrom(TConnective& Other);
    TParameter* FindParameter(const QString& Name) const;
    bool IsParameterTrue(const QString& Name) const;
    // A new sorted list of clones; the caller owns the list and the clones.
    std::unique_ptr<TParametersList> CloneParameters();
    // Frees the own parameters and takes over those of the list.
    void ReplaceParameters(TConnectiveList& List);
    void RemoveExactDuplicateParameters();
    void CheckDuplicateParameters();
    static bool IsFormulaString(const QString& Text);
    QString CalculateParameterValue(TParameter& Parameter);
    // The text with a formula evaluated for this object.
    QString EvaluateText(const QString& Text);
    // The value of a formula's free name for this object (own, document, parent sheet
    // symbols, project; else the name itself).
    QString LookupVariable(const QString& Name);

    QString GetLocationString();
    QString GetFullCrossProbeString();
    void AddParametersToTree(TXPTreeList* Tree, TdxTreeListNode* Node);

private:
    // Keeps a parameter CheckDuplicateParameters took out of the list: a violation may
    // still name it.
    void KeepDroppedParameter(TParameter* Parameter);

    std::unique_ptr<TParametersList> FParameters;
    // What few objects ever have, behind one pointer (there is an object per pin): the
    // parameter changes and the dropped parameters. Made by the first of them.
    struct TSeldomUsed;
    std::unique_ptr<TSeldomUsed> FSeldomUsed;

public:
    // Last, so that a derived class's first small fields take the bytes after them.
    bool Matched = false;
    bool ValidForNavigation = true;
    // The parameter list only refers to parameters of other objects (what a component
    // gathers from its sub-parts): they are never freed through it.
    bool ParametersBorrowed = false;
};

// ---- tree-list routines over the model's debugging tree
// The serial id of the node's data object (0 = none) and its image index.
int64_t TreeNodeDataId(TXPTreeList* Tree, const TdxTreeListNode* Node);
int32_t TreeNodeImageIndex(const TdxTreeListNode* Node);
void SetTreeNodeImageIndex(TdxTreeListNode* Node, int32_t ImageIndex);
TdxTreeListNode* AddTreeChildNode(TdxTreeListNode* Node, int32_t ImageIndex, const QString& Caption);
TdxTreeListNode* AddTreeTopNode(TXPTreeList* Tree, int32_t ImageIndex, const QString& Caption);
TdxTreeListNode* AddTreeObjectNode(TXPTreeList* Tree, TdxTreeListNode* ParentNode, const QString& Caption,
                                   TAbstractObject* Data, int32_t ImageIndex);
TdxTreeListNode* AddTreeNameValueNode(TXPTreeList* Tree, const QString& Name, const QString& Value);
TdxTreeListNode* AddTreeNameValue(TXPTreeList* Tree, const QString& Name, const QString& Value);
using TTreeNodePredicate = std::function<bool(TXPTreeList* Tree, TdxTreeListNode* Node, const void* Data)>;
TdxTreeListNode* FindTreeNode(TXPTreeList* Tree, const TTreeNodePredicate& Predicate, const void* Data,
                              bool Recursive, TdxTreeListNode* StartNode);
TdxTreeListNode* FindTreeNodeByCaption(TXPTreeList* Tree, const QString& Caption, TdxTreeListNode* StartNode,
                                       bool Recursive);
TdxTreeListNode* FindTreeNodeByData(TXPTreeList* Tree, const TAbstractObject* Data,
                                    TdxTreeListNode* StartNode, bool Recursive);
int32_t CollectTreeNodes(TXPTreeList* Tree, std::vector<TdxTreeListNode*>& Result,
                         const TTreeNodePredicate& Predicate, bool Recursive, TdxTreeListNode* StartNode,
                         const void* Data);
int32_t CollectTreeNodesByData(TXPTreeList* Tree, std::vector<TdxTreeListNode*>& Result,
                               const TAbstractObject* Data, bool Recursive, TdxTreeListNode* StartNode);
// Our tree list has no check-box column; nil.
TXPTreeListColumn* GetTreeListCheckColumn(TXPTreeList* Tree);
// Inverts the check state of every checkable node at every depth.
void InvertTreeChecks(TXPTreeList* Tree);

} // namespace atlasdesk
