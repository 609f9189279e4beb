// The readers of documents as drawn: the design model holds no primitives, so these fetch
// them from the open editors through the schematic and PCB servers' interfaces. The sheet
// and board readers give one external object per primitive; the library readers give one
// tree of hashed objects per library part.
//
// A read appends to the caller's list, which refers to the objects, and hands each object
// it makes to the caller's store, which owns them: differences point to them, so the store
// must live as long as those differences. A read that raises keeps in the store what it
// made so far; the library readers then still give the primitives back to the editor.
//
// Nothing is read (the list stays as it was) when the document cannot be opened in its
// editor, the editor's server is missing, or the document is not of the reader's kind.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "atlasdesk/model/ModelObjects.h"

class IPCB_Primitive;
class ISch_Document;
class ISch_Preferences;

namespace atlasdesk {

class TConnectiveList;
class TExternalObject;
class TSourceDocument;

// The objects of a read, owned; the lists that refer to them do not own them.
using TPhysicalObjectStore = std::vector<std::unique_ptr<TConnective>>;

// The hash of a PCB primitive: a sum of 32-bit products (each wrapping), kept as its low
// 32 bits: object id x 33453646, each of left, right, top, bottom x 1203674, layer x
// 854656, and for each character at position i (from 1) i x 63445 x its code in the
// identifier and i x 4955 x its code in the descriptor.
int32_t PcbPrimitiveHash(int32_t ObjectId, const std::array<int32_t, 4>& Bounds, int32_t Layer,
                         const QString& Identifier, const QString& Descriptor);

// The sheet size of a schematic document into the model document: the custom size when
// the sheet uses one, else the style's from the preferences; landscape (orientation 1)
// swaps X and Y.
void ReadSheetSize(TSourceDocument& Target, ISch_Document& Sheet, ISch_Preferences* Preferences);

class TPhysicalReader : public TAbstractObject {
    ATLASDESK_MODEL_CLASS(TPhysicalReader, TAbstractObject)
public:
    explicit TPhysicalReader(TSourceDocument* ADocument);
    virtual void Read(TConnectiveList& List, TPhysicalObjectStore& Store) = 0;

    TSourceDocument& Document() const { return *OwnerDocument; }

protected:
    // Opens the document in its editor through the client (without the PCB editor's flat
    // interface, which the physical readers do not use); true when it is open then.
    bool OpenInEditor();
    // Hands the object to the store and the list.
    template <class T> T* Keep(std::unique_ptr<T> Object, TConnectiveList& List, TPhysicalObjectStore& Store);
};

// One external object per object of the sheet, the special-string parameters left out.
class TReaderPhysicalSchematic : public TPhysicalReader {
    ATLASDESK_MODEL_CLASS(TReaderPhysicalSchematic, TPhysicalReader)
public:
    explicit TReaderPhysicalSchematic(TSourceDocument* ADocument);
    void Read(TConnectiveList& List, TPhysicalObjectStore& Store) override;
};

// One external object per primitive of the board that belongs to no group (a net's
// tracks, arcs and vias, a component's pads and texts are in the group's hash).
class TReaderPhysicalPcb : public TPhysicalReader {
    ATLASDESK_MODEL_CLASS(TReaderPhysicalPcb, TPhysicalReader)
public:
    explicit TReaderPhysicalPcb(TSourceDocument* ADocument);
    void Read(TConnectiveList& List, TPhysicalObjectStore& Store) override;
    // The same objects, appended in hash order (signed; equal hashes in reading order) and
    // made in that order, so that a list sorted by hash lies in memory as it is walked.
    // List may be one sorted by hash: the objects go to its end unsorted.
    void ReadInHashOrder(TConnectiveList& List, TPhysicalObjectStore& Store);
    // Whether the board reader reads the primitive as an object of its own.
    static bool IsReadAlone(IPCB_Primitive& Primitive);
    // Fills the external object from the primitive and hashes it (with a group's members).
    static void ReadPrimitive(TExternalObject& Object, IPCB_Primitive& Primitive);

private:
    // Every primitive of the board that is read alone, in the board's order.
    void ForEachPrimitive(const std::function<void(IPCB_Primitive& Primitive)>& Visit);
};

// One hashed tree per component of the library.
class TReaderPhysicalSchLib : public TPhysicalReader {
    ATLASDESK_MODEL_CLASS(TReaderPhysicalSchLib, TPhysicalReader)
public:
    explicit TReaderPhysicalSchLib(TSourceDocument* ADocument);
    void Read(TConnectiveList& List, TPhysicalObjectStore& Store) override;
};

// One hashed tree per footprint of the library, the footprint open in the editor with
// its latest primitives.
class TReaderPhysicalPCBLIB : public TPhysicalReader {
    ATLASDESK_MODEL_CLASS(TReaderPhysicalPCBLIB, TPhysicalReader)
public:
    explicit TReaderPhysicalPCBLIB(TSourceDocument* ADocument);
    void Read(TConnectiveList& List, TPhysicalObjectStore& Store) override;
};

// Whether a schematic parameter of this name holds a value that changes by itself (the
// time, the date, the document's name and path), so that a read leaves it out.
bool IsVolatileSpecialString(const QString& ParameterName);

} // namespace atlasdesk
