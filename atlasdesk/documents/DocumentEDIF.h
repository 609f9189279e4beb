// The EDIF netlist document (kind "EDIF") and its reader. The EDIF parser turns the file
// into a tree of libraries, cells, views, ports, instances and nets; the reader turns the
// top cell of each design into model objects: the top level's ports, a part per instance
// with its pins, a net per EDIF net, and auxiliary labels that carry bus connections by
// name.
//
// Bus names: a port named D(7:0), D<7:0> or D[7:0] is the bus D[7..0] (D(3) is D3). A bus
// port sits on a net of its own with the label PortNet_D[7..0]; a net reaching its bit 4
// carries PortNet_D4, and the expanded bus net's element and that net are joined by the
// equal labels. A bus pin does the same with PinNet_, qualified by its instance
// (PinNet_U1_D[7..0], PinNet_U1_D4) so that two instances of one cell stay apart.
//
// A file the parser rejects leaves the document empty and is an error message on it.
#pragma once

#include <memory>
#include <vector>

#include "atlasdesk/documents/SourceDocument.h"

namespace atlasdesk {

class TEdif;
class TEdifCell;
class TEdifInstance;
class TEdifNet;
class TEdifPort;
class TEdifPortRef;
class TNet;
class TNetItem;
class TPart;

class TDocumentEDIF : public TSourceDocument {
    ATLASDESK_MODEL_CLASS(TDocumentEDIF, TSourceDocument)
public:
    TDocumentEDIF(TProject* AProject, const QString& AFullPath);
    std::unique_ptr<TSourceDocument> CreateSameKind() override;
    // Reads the file through a TReaderEDIF.
    void ReadModel() override;
    // The connectivity steps, without interruption tests and without checks.
    void CompileModel() override { BuildConnectivity(); }
    void BuildConnectivity();

    // No violation checks run for EDIF documents.
    void CheckNetBuses() override {}
    void CheckSheetSymbolEntries() override {}
    void CheckPartDesignators() override {}
    void CheckSheetSymbolDesignators() override {}
    void CheckDuplicatePorts() override {}
    void CheckConnectionCodes() override {}
    void CheckMultipleNetNames() override {}
    void CheckHarnessNetTypes() override {}
    void CheckDrivingSources() override {}
    void CheckSinglePinNets() override {}
    void CheckDuplicateNets() override {}
    void CheckDifferentialPairs() override {}
    void CheckDuplicateUniqueIds() override {}
};

// The EDIF forms of a port name: D(3) gives D3, D(7:0) gives D[7..0]; other names stay.
QString EdifBusName(const QString& PortName);
// The name of member Index of a ranged item (D[7..0], 3 gives D4; D[0..7], 3 gives D3);
// the item's id when it has no numeric range or Index is -1.
QString EdifBitName(const TNetItem& Item, int32_t Index);

class TReaderEDIF : public TAbstractObject {
    ATLASDESK_MODEL_CLASS(TReaderEDIF, TAbstractObject)
public:
    explicit TReaderEDIF(TDocumentEDIF* ADocument);
    ~TReaderEDIF() override;

    // The whole read; false when the parser rejected the file (reported on the document).
    bool Read();

    TDocumentEDIF* Document; // not owned
    std::unique_ptr<TEdif> Root;
    std::vector<TPart*> Parts;
    std::vector<TNetItem*> Ports;

private:
    struct TNetOfEdif {
        const TEdifNet* Edif;
        TNet* Net;
    };
    void ReadDesigns();
    void ReadCell(TEdifCell& Cell);
    void ReadNet(TEdifNet& Net);
    void ReadPort(TEdifPort& Port);
    void ReadInstance(TEdifInstance& Instance);
    void ConnectNet(TEdifNet& Net);
    TNetItem* FindPort(const QString& Name) const;
    TNetItem* FindPin(const QString& InstanceName, const QString& Name) const;
    TNet* FindNet(const TEdifNet* Net) const;
    void MergeLabelledNets();
    // Hands the element pins the bus expander made (owned by the document from index From
    // on) to their parts.
    void AdoptElementPins(size_t From);
    TNet* NewNet(std::vector<std::unique_ptr<TNet>>& List, const TEdifNet* Edif);
    TNetItem* NewItem(int32_t Kind, const QString& Id, int32_t Electrical, int32_t X, int32_t Y);
    void AddLabel(TNet& Net, const QString& Id);

    std::vector<TNetOfEdif> FAllNets;
    // The reader's until the cell is complete.
    std::vector<std::unique_ptr<TNet>> FBusNets, FPlainNets;
};

// Enters the kind in the document class table (once).
void RegisterEdifDocumentClasses();

} // namespace atlasdesk
