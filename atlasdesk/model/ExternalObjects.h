// A drawing object of an editor that is no connectivity (graphics, texts, whole components
// as drawn): its kind, bounds, identifier and description, a content hash to compare two
// versions cheaply, and the objects grouped under it.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "atlasdesk/model/ModelObjects.h"

class ISch_BasicContainer;
class ISch_GraphicalObject;
class IPCB_Primitive;

namespace sch {
struct TLocation;
}

namespace atlasdesk {

class TExternalObject : public TConnective {
    ATLASDESK_MODEL_CLASS(TExternalObject, TConnective)
public:
    explicit TExternalObject(TSourceDocument* AOwner);
    ~TExternalObject() override;

    int32_t Hash = 0;
    QString Identifier;
    QString DescriptionText;
    // Left, top, right, bottom.
    std::array<int32_t, 4> Bounds{};
    int32_t EditorObjectKind = 0;
    // The kind of document the object was read from (eIdDocumentPCB for a board's
    // primitive, eIdDocumentSCH for a sheet's object) and, for a PCB primitive, its layer.
    uint8_t ObjectKind = 0;
    int32_t Layer = 0;
    // The PCB editor's primitive the object stands for, when it stands for one.
    InterfacePtr<IPCB_Primitive> PCBPrimitive;

    // Reads the editor object, then hashes it; a component's hash adds its children's.
    void ReadSchObject(ISch_GraphicalObject* Object);
    // Index of the object among the grouped ones; an object is grouped once.
    int32_t AddGroupedObject(TAbstractObject* Object);
    int32_t GroupedObjectCount() const { return int32_t(FGroupedIds.size()); }
    // Nil outside the grouped objects and for one freed since.
    TAbstractObject* GroupedObject(int32_t Index) const;
    void AddComponentChildHashes();

    // The hash of the fields, wrapping in unsigned 32-bit arithmetic.
    static int32_t ComputeHash(int32_t Kind, const std::array<int32_t, 4>& Bounds, const QString& Identifier,
                               const QString& Description);

    QString GetLongDescriptor() override;
    int32_t GetImageIndex() override;
    // The PCB primitive goes with the editor's other handles.
    void ClearEditorHandles() override;

private:
    QString ReadDescription(ISch_GraphicalObject* Object) const;
    // By serial id, in that order.
    std::vector<int64_t> FGroupedIds;
};

// The images of the schematic editor's and the PCB editor's object kinds; 72 for an
// object of any other kind and for none.
int32_t SchObjectImageIndex(ISch_GraphicalObject* Object);
int32_t PcbObjectImageIndex(IPCB_Primitive* Primitive);

// A schematic object's descriptor: a parameter's name, a blank and its description; a
// polygon's description, "|" when it has one and vertices too, then each vertex as
// VertexText writes it; any other object's description.
QString SchObjectDescriptor(ISch_BasicContainer* Object,
                            const std::function<QString(const sch::TLocation& Vertex)>& VertexText);

// The order of the hashed primitives of a board: by the hash each keeps as its first field
// (CompareIntegers); 0 when either is nil or no external object.
int CompareFirstIntegerFields(TAbstractObject* A, TAbstractObject* B);

} // namespace atlasdesk
