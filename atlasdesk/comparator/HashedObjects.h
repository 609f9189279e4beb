// Library parts as trees of hashed objects: a schematic library component or a PCB library
// footprint is a hashed object whose children are its primitives (and the members of its
// groups), each keeping a hash of itself (Own), the sum of its children's totals
// (ChildrenTotal) and their sum (Total), so two trees compare cheaply top down.
//
// A hashed object owns its children. It refers to its editor object by the editor's own
// means: a PCB primitive by its address, which only the PCB server resolves (a primitive
// the editor freed since resolves to nil), a schematic object by a counted reference.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "atlasdesk/model/ModelObjects.h"

class IPCB_LibComponent;
class IPCB_Primitive;
class ISch_BasicContainer;
// The runtime's parameter list (rtl/util/Rt_Param.h), kept out of this header: its entry
// class shares its name with the model's parameter.
class TParameterList;

namespace atlasdesk {

class THashedObject : public TConnective {
    ATLASDESK_MODEL_CLASS(THashedObject, TConnective)
public:
    explicit THashedObject(TSourceDocument* AOwner);
    ~THashedObject() override;

    // The hash of the object alone; 0 in the base.
    virtual int32_t OwnHash() { return 0; }
    // Takes the child, sets its parent and appends it; returns it.
    THashedObject* AddChild(std::unique_ptr<THashedObject> Child);
    // Own of every object of the tree, then bottom up ChildrenTotal and Total (32-bit sums).
    void ComputeHashes();

    int32_t ChildCount() const { return int32_t(FChildren.size()); }
    THashedObject* Child(int32_t Index) const { return FChildren.at(size_t(Index)).get(); }

    // The object's name in trees and differences is its descriptor.
    QString GetLongDescriptor() override { return Descriptor; }
    QString GetShortDescriptor() override { return Descriptor; }

    THashedObject* Parent = nullptr; // nil for a library part
    int32_t Own = 0;
    int32_t ChildrenTotal = 0;
    int32_t Total = 0;
    QString Identifier;
    QString Descriptor;
    int32_t EditorObjectId = 0;
    // Left, top, right, bottom, as the editor reports them.
    std::array<int32_t, 4> Bounds{};

private:
    void ComputeOwnHashes();
    void ComputeTotals();
    std::vector<std::unique_ptr<THashedObject>> FChildren;
};

class THashedPCBObject : public THashedObject {
    ATLASDESK_MODEL_CLASS(THashedPCBObject, THashedObject)
public:
    THashedPCBObject(TSourceDocument* AOwner, IPCB_Primitive* Primitive);
    ~THashedPCBObject() override;

    // The primitive behind the handle, asked of the PCB server; nil when it is gone or
    // there is no server.
    InterfacePtr<IPCB_Primitive> GetPcbPrimitive() const;
    // The positional checksum (GetHashID_ForString) of the primitive's ParameterText.
    int32_t OwnHash() override;
    // Parses ParameterText into the object's parameter entries (done only before a partial
    // match); until then there are none.
    void FillParameters();
    int32_t ParameterEntryCount() const;
    QString ParameterEntryName(int32_t Index) const;
    QString ParameterEntryValue(int32_t Index) const;
    // The first entry of the name (letter case ignored); false and empty when none.
    bool FindParameterEntry(const QString& Name, QString& Value) const;
    int32_t GetImageIndex() override;
    // A primitive of a library footprint first shows its footprint: the library's document
    // comes up and the PCB editor goes to the footprint; then the model's own navigation.
    void NavigateTo() override;
    // The footprint the object is (or lies in), nil when none.
    InterfacePtr<IPCB_LibComponent> OwningFootprint() const;
    THashedPCBObject* AddPCBChild(TSourceDocument* AOwner, IPCB_Primitive* Primitive);

    // The primitive's full parameter text without the entries that change with no change
    // of the design ("Selection", "UnionIndex", and a text's "InvertedTTTextBorder"); empty
    // when the primitive cannot be reached. A text that does not fit the space the
    // primitive asked for raises.
    QString ParameterText() const;

    void* PCBHandle = nullptr; // the editor's address: resolved through the server only

private:
    std::unique_ptr<::TParameterList> FParameters;
};

class THashedSCHObject : public THashedObject {
    ATLASDESK_MODEL_CLASS(THashedSCHObject, THashedObject)
public:
    THashedSCHObject(TSourceDocument* AOwner, ISch_BasicContainer* Object);

    // The positional checksum of the object's exported parameters without "OwnerIndex"
    // (the object's place in its owner); 0 for an empty text.
    int32_t OwnHash() override;
    int32_t GetImageIndex() override;
    THashedSCHObject* AddSCHChild(TSourceDocument* AOwner, ISch_BasicContainer* Object);

    InterfacePtr<ISch_BasicContainer> SchObject() const;
};

// The order of two hashed objects: editor object id, identifier, descriptor (natural
// order), number of children, rectangle left, top, right, bottom, total hash; the first
// difference decides. 0 when either is nil or not a hashed object.
int CompareHashedObjects(TAbstractObject* A, TAbstractObject* B);

} // namespace atlasdesk
