// The schematic reader: turns one sheet that the schematic editor holds open into the
// model objects of its document (parts with pins, net labels, power objects, ports,
// cross-sheet connectors, directives, blankets, compile masks, text frames) and, from the
// drawn wires and buses, the sheet's nets. It sees the sheet only through the editor's
// interfaces, and writes back what the editor shows: error marks cleared, masked objects
// and segments, the connected ends of ports, harness membership and manual junctions.
//
// One reader serves the program: attach a document, read it, reset. Objects it hands to
// the document belong to the document; what a failed read made is freed by Reset.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "atlasdesk/documents/CorvaneSignalWirer.h"
#include "atlasdesk/documents/HarnessExpansion.h"
#include "atlasdesk/documents/SpatialAnalyser.h"
#include "atlasdesk/documents/SpatialMasks.h"
#include "atlasdesk/model/ModelLists.h"
#include "rtl/idl/SchServerInterfaces.h"

namespace atlasdesk {

class TDocumentSCH;
class TNetItem;
class TPart;
class TProject;
class TSheetSymbol;

// The electrical type of a port's or sheet entry's direction.
int32_t PortElectrical(sch::TPortIO IO);

class TReaderSCH : public TAbstractObject {
    ATLASDESK_MODEL_CLASS(TReaderSCH, TAbstractObject)
public:
    TReaderSCH();
    ~TReaderSCH() override;

    // The module's reader, made on first use. The workspace module frees it when it stops;
    // the exit handlers never do, since at exit its reset would touch model objects whose
    // statics may be gone, and nothing reads then.
    static TReaderSCH& Shared();
    static void FreeShared();

    // The level of a net item: wire (1), bus (2, its name holds ".."), harness (3).
    enum ELevel : int32_t { cWireLevel = 1, cBusLevel = 2, cHarnessLevel = 3 };

    TProject* Project = nullptr;
    int32_t JoinerCounter = 0;
    TDocumentSCH* Document = nullptr;
    // Not owned: they go to the document.
    TConnectiveList Blankets;
    // Owned: freed by Reset.
    TConnectiveList CompileMasks;
    TConnectiveList TextFrames;
    // By physical designator, duplicates accepted.
    TConnectiveList Parts;
    TConnectiveList SheetSymbols;
    TConnectiveList HarnessConnectors;
    TSpatialAnalyser WireAnalyser{QStringLiteral("Wire")};
    TSpatialAnalyser BusAnalyser{QStringLiteral("Bus")};
    THarnessExpansion Harnesses{WireAnalyser, BusAnalyser};
    TCorvaneSignalWirer Corvane{*this};
    int32_t GndBusCounter = 0;
    int32_t VccBusCounter = 0;
    // The junctions read from the sheet, at their locations.
    std::vector<TSpatialPoint> Junctions;
    // The editor's symbol type (normal, device sheet, design item) of each sheet symbol.
    std::map<const TSheetSymbol*, int32_t> SymbolTypes;
    TPinLocationOffset PinLocationOffsets;

    void AttachDocument(TDocumentSCH* ADocument);
    void ReadDocument(bool PartsOnly);
    // The sheet's geometry and the wire nets only, with the editor's connection display.
    void ReadSpatialOnly(ISch_Sheet* Sheet);
    void Reset();

    // ---- components, pins and ports from components
    void ReadComponent(ISch_Component* Component);
    // The pin made, or nil for an object that is no pin or lies under a compile mask.
    TNetItem* ReadComponentPin(TPart& Part, ISch_Component* Component, ISch_Pin* Pin);
    TNetItem* CreatePortFromPin(ISch_Component* Component, ISch_Pin* Pin, const QString& Name,
                                const QString& ParentId);
    static TSpatialPoint PinHotSpot(ISch_Pin* Pin);
    // The first-level objects of a container that pass the kinds, collected before any is
    // read so that the write-backs never run under the editor's iterator.
    static std::vector<InterfacePtr<ISch_GraphicalObject>> FirstLevel(ISch_BasicContainer* Container,
                                                                      const sch::TSchObjectSet& Kinds,
                                                                      bool CurrentPartAndModeOnly = false);

    // ---- sheet symbols, sheet entries, harness connectors and repeated channels
    void ReadSheetSymbol(ISch_GraphicalObject* Object);
    // The project's documents that a masked sheet symbol places are masked with it.
    void MarkMaskedSymbolDocuments(ISch_GraphicalObject* Object);
    void ReadSheetEntry(TSheetSymbol& Symbol, ISch_GraphicalObject* Object, bool KeepCase);
    void ReadHarnessConnector(ISch_GraphicalObject* Object);
    void ReadHarnessEntries();
    void BuildHarnessDefinitions();
    void ExpandRepeatedSheetSymbols();
    // A "SheetSymbol" item of the project's structure for the symbol.
    void EnterInStructure(const TSheetSymbol& Symbol, const QString& SchDesignator);

    // ---- the steps of a read (ReadDocument runs them in this order)
    void ReadSheet(ISch_Sheet* Sheet, bool PartsOnly);
    void BuildSheetNets(ISch_Sheet* Sheet);
    void TransferToDocument(bool PartsOnly);

    TdxTreeListNode* AddToTree(TXPTreeList* Tree, TdxTreeListNode* ParentNode) override;
    void AddPropertiesToTree(TXPTreeList* Tree) override;

private:
    friend class TCorvaneSignalWirer;
    bool Interrupted() const;
    bool CompilingAlone() const;
    bool IsMasked(ISch_GraphicalObject* Object);
    void ReadPass(ISch_Sheet* Sheet, const sch::TSchObjectSet& Filter,
                  void (TReaderSCH::*Read)(ISch_GraphicalObject*));
    void ReadMaskOrBlanket(ISch_GraphicalObject* Object);
    void ReadLines(ISch_GraphicalObject* Object);
    void ReadPolyline(ISch_GraphicalObject* Object);
    void ReadMainObject(ISch_GraphicalObject* Object);
    void ReadDirectiveObject(ISch_GraphicalObject* Object);
    void ReadTextFrame(ISch_GraphicalObject* Object);
    void ReadNetLabel(ISch_GraphicalObject* Object);
    void ReadPowerObject(ISch_GraphicalObject* Object);
    void ReadCrossSheetConnector(ISch_GraphicalObject* Object);
    // A power object or cross-sheet connector: an item that also cuts the wires it sits on.
    void PlaceCuttingItem(int32_t Kind, ISch_GraphicalObject* Object, const QString& Text,
                          int32_t Electrical);
    void ReadPort(ISch_GraphicalObject* Object);
    void ReadSchComponent(ISch_GraphicalObject* Object);
    void ReadSheetSize(ISch_Sheet* Sheet);
    void PlaceDirective(TNetItem* Directive);

    // A new item of the document, owned by it, with the object's handle and selection.
    TNetItem* NewItem(int32_t Kind, ISch_GraphicalObject* Object);
    int32_t LevelOf(const TNetItem& Item, const TSpatialPoint* FarEnd = nullptr) const;
    // Where a harness connector's harness attaches.
    bool OnHarnessConnectorEntry(const TSpatialPoint& P) const;
    // Every ranged net split into its element nets, which join the wire nets.
    void ExpandSheetBusNets();
    TSpatialAnalyser& AnalyserOf(int32_t Level) { return Level == cWireLevel ? WireAnalyser : BusAnalyser; }
    // Enters a net label, power object, cross-sheet connector or port.
    void RegisterItem(TNetItem* Item, ISch_GraphicalObject* Object, const TSpatialPoint* FarEnd = nullptr);
    void RegisterPin(TNetItem* Pin, const QString& HiddenNetName);
    void OfferToBlankets(TNetItem* Item, int32_t Level, const TSpatialPoint* FarEnd);
    void CheckLinesAt(TNetItem* Item, int32_t Level, const TSpatialPoint& P);
    void UpdateHarnessFlag(ISch_GraphicalObject* Object, int32_t Level);
    void MarkManualJunctions(ISch_Sheet* Sheet);
    void AddPart(TPart* Part);
    void ApplyBusJoinerRanges(TPart& Part);
    void AddParametersOf(TConnective& Target, ISch_BasicContainer* Object, const QString& Except = {});

    // Set once the parts, text frames and blankets went to the document.
    bool FHandedOver = false;
    ISch_Sheet* FSheet = nullptr;
};

} // namespace atlasdesk
