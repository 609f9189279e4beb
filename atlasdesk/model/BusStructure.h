// Buses of a document: the bus structure creator groups the document's bus section nets
// into buses by name (or, in an FPGA project, by the qualified prefix of their labels) and
// attaches the element nets (D5 to bus D), reporting element indexes outside the range.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "atlasdesk/model/Nets.h"

namespace atlasdesk {

class TBus : public TConnective {
    ATLASDESK_MODEL_CLASS(TBus, TConnective)
public:
    explicit TBus(TSourceDocument* AOwnerDocument);
    ~TBus() override;

    int32_t Scope = eScopeLocal;
    // Not owned; a section net is listed once for each of its bus labels.
    std::vector<TNet*> Wires;
    std::vector<TNet*> Sections;
    int32_t Electrical = eElectricPassive;
    QString SignalType;
    QString BusName;
    QString BusRange1;
    QString BusRange2;
    int32_t BusRangeValue1 = -1;
    int32_t BusRangeValue2 = -1;
    int32_t BusWidth = -1;
    int32_t BusKind = eBusKindUndefined;

    void ResetRange();
    // Widens the range by the item's (both values of the item must be set).
    void MergeItemRange(const TNetItem& Item);
    void DetermineElectricalAndScope();
    QString GetFullBusName() const;
    bool IsLocal() const { return Scope == eScopeLocal; }
    bool GetRangeDefinedByValue() const { return BusRangeValue1 >= 0 && BusRangeValue2 >= 0; }
    // Whether a net of the bus lies on the document.
    bool IsOnDocument(const TAbstractObject* Document) const;
    QString GetLongDescriptor() override { return QStringLiteral("Bus ") + GetFullBusName(); }
    QString GetShortDescriptor() override { return GetFullBusName(); }
    QString GetPrimaryCrossProbeString() override { return GetFullBusName(); }
};

class TBusStructureCreator {
public:
    // Nets: the document's nets in list order, analysed. Buses: the document's bus list,
    // empty at the start; the creator adds the buses it makes.
    TBusStructureCreator(TSourceDocument* ADocument, const std::vector<TNet*>& ANets,
                         std::vector<std::unique_ptr<TBus>>& ABuses);

    void Execute();
    TBus* FindBus(const QString& Key) const;
    TBus* FindOrCreateBus(const QString& Key);
    TBus* FindOrCreateBusNamed(const QString& Key, const QString& Name);
    QString GetBusKey(const TNetItem& Item) const;

    void CreateBusesFromSections();
    void DetermineBusElectrical();
    void AttachBusElements();
    void AttachElement(TNet& Net, TBus& Bus);
    bool AttachElementByName(TNet& Net);

private:
    bool IsFPGAProject() const;
    void CheckIndex(TNet& Net, TBus& Bus, TNetItem& Label);

    TSourceDocument* FDocument;
    const std::vector<TNet*>& FNets;
    std::vector<std::unique_ptr<TBus>>& FBuses;
    std::map<QString, TBus*> FKeys;
};

} // namespace atlasdesk
