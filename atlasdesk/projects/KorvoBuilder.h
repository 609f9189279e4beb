// The on-chip debug chain of an FPGA design, added to the compiled model between reading
// the documents and flattening them. Cores are parts with "KORVO_CORE"; those with
// "KORVO_JTAG_DEVICE" = "True" sit on the soft JTAG chain in "KORVO_JTAG_ORDER" order
// (then by designator in natural order, then part id). The builder links each document's
// devices into one daisy chain (TDI through every device to TDO, TCK, TMS and TRST
// shared), carries the chain up through ports and sheet entries to the top sheet, puts
// hard processors ("PPC405A") in front, joins it to the top sheet's
// "KORVO_JTAG_CONNECTOR" part or exposes it as top-level ports, carries instrument probe
// nets up, writes one "KORVO_CORE" structure item per core instance numbered by its chain
// position ("KORVO_JTAG_INDEX") and tells configurable instruments their position.
// Nothing on disk changes; every walk of the hierarchy keeps its path, so a sheet that
// places itself through other sheets ends the walk there.
#pragma once

#include <memory>
#include <set>
#include <utility>
#include <vector>

#include <QString>

namespace atlasdesk {

class TNet;
class TNetItem;
class TPart;
class TProject;
class TSheetSymbol;
class TSourceDocument;

// A core reached along one path of sheet symbols: its instance name is the path's
// designators joined by "_", then "_" and the part's designator.
struct TPartInstance {
    TPart* Part = nullptr;
    QString Prefix;
    QString InstanceName() const;
};

class TKorvoBuilder {
public:
    explicit TKorvoBuilder(TProject& AProject);
    ~TKorvoBuilder();
    TKorvoBuilder(const TKorvoBuilder&) = delete;
    TKorvoBuilder& operator=(const TKorvoBuilder&) = delete;

    void Build();

    TSourceDocument* TopDocument() const { return FTopDocument; }
    const std::vector<TPartInstance>& ChainInstances() const { return FChainInstances; }
    const std::vector<TPartInstance>& OtherCoreInstances() const { return FOtherCoreInstances; }

    // Widest bus whose depth (2 to the power of its width) still fits a parameter value.
    static constexpr int32_t cMaxDepthWidth = 62;

private:
    void CollectDocuments();
    void ClearMarks();
    void MarkCores();
    bool MarkSheetSymbols(TSourceDocument* Doc, bool Devices, std::vector<TSourceDocument*>& Path);
    void AdjustMemorySizes();
    void BuildDocument(TSourceDocument* Doc, const QString& Prefix, std::vector<TSourceDocument*>& Path);
    void BuildChain(TSourceDocument* Doc, const QString& Prefix);
    void WireChain(TSourceDocument* Doc, const std::vector<TPart*>& Devices,
                   const std::vector<TSheetSymbol*>& Symbols);
    void ListHardProcessors();
    void WireHardProcessors();
    void LinkHardProcessors();
    void ConnectToJtagConnector();
    void RemoveConnectorFromModel();
    void AddTopLevelPorts();
    void RouteProbes();
    void WriteCoreRecords();
    void SetInstrumentIds();

    // Carries a net named Name one level up from Symbol's child, and on to the top; each
    // document is climbed out of once per name.
    void RouteUp(const QString& Name, int32_t Code, TSheetSymbol* Symbol,
                 std::vector<TSourceDocument*>& Path);
    void RouteProbeUp(const QString& Probe, TSheetSymbol* Symbol, TNet* ProbeNet,
                      std::vector<TSourceDocument*>& Path);
    void ReportUnconnectedProbe(const QString& Probe, TNet* ProbeNet);

    TProject& FProject;
    std::vector<TSourceDocument*> FDocuments;
    TPart* FConnector = nullptr;
    bool FConnectorRemoved = false;
    TSourceDocument* FTopDocument = nullptr;
    std::vector<TPart*> FHardProcessors;
    std::vector<TPartInstance> FChainInstances;
    std::vector<TPartInstance> FOtherCoreInstances;
    // Documents whose chain is wired: a sheet placed by several symbols gets its nets once.
    std::set<TSourceDocument*> FWired;
    // Documents already carried up, by name.
    std::set<std::pair<TSourceDocument*, QString>> FRoutedUp;
    // The connector once it has left the top sheet's lists; freed with the builder.
    std::unique_ptr<TPart> FRemovedConnector;
};

// Runs the builder for the project when its top-level document is a schematic. Always
// false: the compile does not look at the result.
bool BuildKorvoJtagChain(TProject& Project);

} // namespace atlasdesk
