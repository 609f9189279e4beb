// Port-to-pin maps: the top-level ports of an FPGA project's configuration beside the pins
// of the FPGA's component on a PCB project's sheet, paired by net name. The map keeps what
// could not be paired (ports without a net, differential ports that cannot be mapped, nets
// no port uses, unused differential pairs, nets used twice), reads a port's constraint
// values, writes them back as one change order (creating constraint groups, and a
// constraint document when the project has none), and brings either side in line with the
// other: the FPGA project's pin numbers from the PCB pins, or the PCB pins from the FPGA
// pin numbers by pin swaps.
//
// A map is built once, from the compiled models as they stand; after any change the caller
// compiles again and makes a new map. Nothing but the map's own lists, mappings and the
// objects of a change order under way is owned.
#pragma once

#include <memory>
#include <vector>

#include <QHash>
#include <QString>

#include "atlasdesk/model/ModelLists.h"
#include "atlasdesk/model/ModelObjects.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"

namespace atlasdesk {

class TChangeManager;
class TConfiguration;
class TDifferentialPair;
class TNet;
class TNetItem;
class TPart;
class TPortPinMappings;
class TProject;
class TSourceDocument;

inline const QString cFPGA_PINNUM = QStringLiteral("FPGA_PINNUM");
inline const QString cFPGA_IOSTANDARD = QStringLiteral("FPGA_IOSTANDARD");
inline const QString cFPGA_SLEW = QStringLiteral("FPGA_SLEW");
inline const QString cFPGA_DRIVE = QStringLiteral("FPGA_DRIVE");
inline const QString cGENERATED_NET_NAME = QStringLiteral("GENERATED_NET_NAME");
// What an update that finds nothing to change tells.
inline const QString cNoChangesRequired = QStringLiteral("No changes required.");

// One valid pairing of a port with the component pin on its net (and for a differential
// port the negative pin of the pair).
class TPortToPinMap {
public:
    TPortToPinMap(TPortPinMappings* AOwner, TNetItem* APort)
        : Owner(AOwner)
        , Port(APort) {}

    TPortPinMappings* Owner;
    TNetItem* Port;
    TNetItem* PositivePin = nullptr;
    TNetItem* NegativePin = nullptr;
    bool IsDifferential = false;
    bool IsValid = true;
    bool HasDuplicateNet = false;

    // The vendor pin number of the positive pin; the port's "FPGA_PINNUM".
    QString GetPCBPinNumber() const;
    QString GetConstraintPinNumber() const;
    // Pin numbers agree (ignoring case) and the port's electrical type is the pins'.
    bool IsInSync() const;
    void SetNegativePin(TNetItem* Pin) {
        NegativePin = Pin;
        IsDifferential = true;
    }
};

// A constraint recorded for a port and not yet committed: one value per bus bit (index =
// bit position), or one value for a port that is no bus.
class TPortParam {
public:
    QString PortName;
    QString Key;
    QStringList Values;
    // The comma text of the values when any is not empty, else empty.
    QString GetValueText() const;
};

class TPortPinMappings : public TConnective {
    ATLASDESK_MODEL_CLASS(TPortPinMappings, TConnective)
public:
    // Any argument may be nil. Without a configuration one compatible with the component's
    // device is taken (the user chooses among several).
    TPortPinMappings(TProject* Project, TConfiguration* AConfiguration, TPart* AComponent);
    ~TPortPinMappings() override;

    int32_t GetMappingCount() const { return Mappings.Count(); }
    TPortToPinMap* GetMapping(int32_t Index) const;
    int32_t GetUnmatchedPortCount() const { return UnmatchedPorts.Count(); }
    TNetItem* GetUnmatchedPort(int32_t Index) const;
    int32_t GetRejectedPortCount() const { return RejectedPorts.Count(); }
    TNetItem* GetRejectedPort(int32_t Index) const;
    int32_t GetUnmatchedNetCount() const { return PinNets.Count(); }
    TNetItem* GetUnmatchedNetPin(int32_t Index) const;
    int32_t GetUnmatchedDifferentialPairCount() const { return DifferentialPairs.Count(); }
    TDifferentialPair* GetUnmatchedDifferentialPair(int32_t Index) const;
    // The first component pin on the net of the index-th unmatched pair's key; nil when none.
    TNetItem* GetDifferentialPairPin(int32_t Index) const;
    IDeviceInformation* GetDeviceInformation() const { return DeviceInformation.Get(); }
    TChangeManager* GetChangeManager() const { return ChangeManager.get(); }
    TSourceDocument* GetFPGADocument() const { return FPGADocument; }
    TSourceDocument* GetComponentDocument() const { return ComponentDocument; }
    TConfiguration* GetConfiguration() const { return Configuration; }
    TPart* GetComponent() const { return Component; }
    int32_t GetDuplicateNetCount() const { return DuplicateNets.Count(); }
    QString GetDuplicateNet(int32_t Index) const { return DuplicateNets.Get(Index); }

    bool IsDifferentialPort(TNetItem* Port);
    static TNetItem* FindVisiblePort(TSourceDocument* Document, TNetItem* Port);
    static int32_t GetBusBitIndex(const TNetItem* Item, const TNetItem* BusPort);
    TNetItem* FindNegativePin(TNetItem* Pin) const;
    TNetItem* FindDifferentialPartner(TNetItem* PositivePin) const;
    TNetItem* FindNegativePinForPort(TNetItem* Port);
    bool NeedsUpdate();

    // Configuration first, the port's own parameters second.
    QString GetPortParameter(TNetItem* Port, const QString& Key);
    QString GetPortConfigurationParameter(TNetItem* Port, const QString& Key) const;
    QString GetPortOwnParameter(TNetItem* Port, const QString& Key);

    // BeginChanges, any number of recording calls, CommitChanges.
    void BeginChanges();
    void SetPortConstraint(TNetItem* Port, const QString& Key, const QString& Value);
    void SetNewPortConstraint(TNetItem* Item, TNetItem* BusPort, const QString& Value, const QString& Key);
    void RemovePortConstraints(TNetItem* Port);
    // True when there were changes (and, executed, when the change order succeeded).
    bool CommitChanges(bool Silent, bool Execute);
    TPortParam* FindPortParam(const QString& PortName, const QString& Key) const;

    // The FPGA project takes the PCB's pin numbers and electrical types.
    bool UpdateFPGAProject(bool Silent, bool Execute);
    // The PCB schematic takes the FPGA's pin numbers by pin swaps; Swapped tells whether a
    // positive pin had to move.
    bool UpdatePCBPins(bool Silent, bool Execute, bool& Swapped);
    // Differential mappings whose negative pin had no partner at the target pin in the
    // last UpdatePCBPins: "<port> (<pin number>)", in mapping order.
    QStringList UnpairedNegativePins;

private:
    void ChooseConfiguration(TProject* Project, TPart* AComponent);
    void BuildLists();
    void MatchPorts();
    void RemoveMatchedNets();
    void RecordValue(const QString& PortName, int32_t BitIndex, const QString& Value, const QString& Key);
    void ApplyPortConstraint(const QString& PortName, const QString& Key, const QString& NewValue);
    void OpenDocumentForChange(TSourceDocument* Document);
    TSourceDocument* FindConstraintDocument();
    TSourceDocument* CreateConstraintDocument(const QString& Name);
    TNetItem* ComponentPinByNumber(const QString& PinNumber) const;
    template <class T> T* Keep(std::unique_ptr<T> Object);

    TSortedStringList UnmatchedPorts;
    TSortedStringList RejectedPorts;
    TSortedStringList PinNets;
    TSortedStringList UsedNets;
    TSortedStringList DuplicateNets;
    // Owns its TPortToPinMap objects.
    TSortedStringList Mappings;
    TSortedStringList DifferentialPairs;
    TSortedStringList DevicePins;
    TSourceDocument* FPGADocument = nullptr;
    TSourceDocument* ComponentDocument = nullptr;
    TConfiguration* Configuration = nullptr;
    TPart* Component = nullptr;
    std::unique_ptr<TChangeManager> ChangeManager;
    std::vector<std::unique_ptr<TPortParam>> PendingParams;
    std::vector<std::unique_ptr<TConnective>> CreatedObjects;
    InterfacePtr<IDeviceInformation> DeviceInformation;
    // Keeps the device pins alive for the map's life.
    std::vector<InterfacePtr<IDevicePin>> FDevicePinRefs;
    // What the matching asks of each device pin, asked once: whether it is an I/O pin, and
    // the first negative pin (in DevicePins order) of each differential id, by lower-case id.
    struct TDevicePinFacts {
        bool IsIOPin = false;
        QString DifferentialId;
    };
    QHash<QString, TDevicePinFacts> FPinFacts;
    QHash<QString, QString> FNegativeByDifferentialId;
    // The first component pin of each pin number.
    QHash<QString, TNetItem*> FComponentPins;
};

// The name without a final "_P" (case-sensitive).
QString RemovePositiveSuffix(const QString& Name);
// The value of the object's parameter of that name; empty when none.
QString GetParameterValue(const TConnective* Object, const QString& Name);
// The index 0-7 of the electrical-type name ("Input", "I/O", ...), ignoring case; 0 when none.
int32_t PinElectricalFromName(const QString& Name);
// The net's full name when it has a net label, else empty.
QString GetLabelledNetName(const TNet* Net);
// The pin is on a labelled net that is not the one generated for it.
bool IsPinOnUserNet(const TNetItem* Pin);

} // namespace atlasdesk
