// The HDL reader: builds the model objects of an HDL source document from the units that
// the HDL analyser elaborated into library "work" (an entity per unit declared in this
// document, its signal nets, ports and port buses, one part per component instance with its
// pins, the net labels that tie them together, and one project-structure entry per child
// instance).
//
// Names: a bit net s[3] of a bus is keyed s3 (s1[3] gives s1_3); a port bus d from 7 to 0
// is the port d[7..0] on the net d_PortNet[7..0]; each bit of it whose net exists gets an
// auxiliary label d_PortNet3 on that net, which joins the bit to its element of the bus
// net. A pin bus makes a net per instance, named after the instance (U1_d_PinNet[7..0]),
// so that two instances' buses of one name stay apart; its bits are labelled likewise.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include <QString>

#include "atlasdesk/model/ModelObjects.h"
#include "platform/Interfaces.h"
#include "rtl/idl/HdlAnalyserInterfaces.h"

namespace atlasdesk {

class TSourceDocument;
class TNet;
class TNetItem;
class TPart;

// Naming routines over analyser objects.
QString UnitEntityName(IHdlUnit* Unit);
QString SignalNetKey(IHdlNet* Net);
QString BusItemName(const QString& Name, int32_t Left, int32_t Right);
QString PortBusNetName(IHdlPortBus* Bus);
// The name of an instance's pin-bus net before its range: U1_d_PinNet.
QString PinBusPrefix(const QString& InstanceName, const QString& BusName);
// The label of bit Bit (d[3]) of a bus whose net is named by Prefix (d_PortNet): d_PortNet3.
QString BusBitLabel(const QString& BitName, const QString& NetPrefix);
int32_t DirectionToElectrical(int32_t Direction);

class TReaderVerific : public TAbstractObject {
    ATLASDESK_MODEL_CLASS(TReaderVerific, TAbstractObject)
public:
    explicit TReaderVerific(TSourceDocument* ADocument);
    ~TReaderVerific() override;

    // Every unit of "work" declared in the document.
    void ReadDocument();
    // Just the unit found for the two names (see EntityAvailable); the document's full path
    // becomes the file that declares it.
    void ReadEntity(const QString& EntityName, const QString& SecondName);
    // A unit of "work" for the two names with a source position and an elaborated netlist.
    static bool EntityAvailable(const QString& EntityName, const QString& SecondName);

private:
    void ReadLibrary();
    void ReadNamedUnit(const QString& EntityName, const QString& SecondName);
    void ReadUnit(IHdlUnit* Unit);
    void ReadNet(IHdlNet* Net);
    void ReadPort(IHdlPort* Port);
    void ReadPortBus(IHdlPortBus* Bus);
    void ReadInstance(IHdlInstance* Instance);
    std::unique_ptr<TNetItem> ReadPin(IHdlPort* Port, const QString& InstanceName);
    std::unique_ptr<TNetItem> ReadPinBus(IHdlPortBus* Bus, const QString& InstanceName);
    void RecordChildInstance(IHdlInstance* Instance);
    TNet* FindSignalNet(IHdlNet* Net) const;
    TNet* NewNet(const QString& Name);
    void AddBusPrefix(const QString& Prefix);
    std::unique_ptr<TNetItem> NewItem(int32_t Kind, const QString& Id, int32_t Electrical,
                                      IHdlLineFile* Where);
    void AddAuxiliaryLabel(TNet* Net, const QString& Text);
    // Completes the nets made for the entity and hands them to the document.
    void CommitNets();

    TSourceDocument* FDocument; // not owned
    TVHDLEntity* FEntity = nullptr;
    // By lower-case name; the first entry of a name stays. The nets are the reader's until
    // the entity is complete.
    std::map<QString, TNet*> FSignalNets, FPortBusNets, FPinBusNets;
    std::map<QString, TNetItem*> FPortBuses, FPinBuses;
    std::map<QString, TVHDLEntity*> FEntities;
    std::vector<std::unique_ptr<TNet>> FPendingNets;
    bool FSingleEntity = false;
};

} // namespace atlasdesk
