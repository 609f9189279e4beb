// A device's boundary-scan description and the compiled design around it, as the hard
// device viewer reads them: an entity of scan pins (numbers, kinds, live values) with the
// device information's package pins, and the design model's documents, nets, net items,
// lines, parameters, components and projects (an FPGA project whose flattened design has
// single and bus ports with pin-number and IO parameters on physical nets, and a PCB
// project placing the device on a board). Objects are made and held by TDesign; nets,
// items and documents refer to each other without counting, so the design outlives them.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QStringList>

#include "platform/Exception.h"
#include "rtl/idl/KorvoDeviceInterfacesStubs.h"
#include "rtl/idl/WorkspaceInterfacesStubs.h"
#include "testing/FakeWorkspace.h"

namespace testing_support {

// ---------------------------------------------------------------- boundary scan

class TFakeScanPin : public TInterfacedObject<IScanPinStub> {
public:
    TFakeScanPin(QString ANumber, QString AName, TScanPinKind AKind)
        : Number(std::move(ANumber))
        , Name(std::move(AName))
        , Kind(AKind) {}
    QString GetPinNumber() override { return Number; }
    QString GetPinName() override { return Name; }
    TScanPinKind GetKind() override { return Kind; }
    TPinElectrical GetDirection() override { return eElectricIO; }
    int32_t GetCurrentValue() override { return Value; }
    int32_t GetBoundaryCellCount() override { return 0; }
    QString Number, Name;
    TScanPinKind Kind;
    // Stays 0 until a test writes it, usually from the Sample function of TFakeJTagDevice;
    // GetCurrentValue reads it afresh on each call.
    int32_t Value = 0;
};

// Apart from the pins, the answers are constants. Pins is public and its order is the index order
// of GetPin, so a test can reach a pin by position or keep the pointer Add returned.
class TFakeBSDLEntity : public TInterfacedObject<IBSDLEntityStub> {
public:
    int32_t GetPinCount() override { return int32_t(Pins.size()); }
    InterfacePtr<IScanPin> GetPin(int32_t Index) override { return Pins.at(size_t(Index)).Get(); }
    QString GetName() override { return QStringLiteral("FAKE_FPGA"); }
    // The five test-port pins are answered as null even if a pin with such a role was added to
    // Pins, so a reader of this entity has to cope with a description that names none.
    InterfacePtr<IScanPin> GetPin_TDI() override { return nullptr; }
    InterfacePtr<IScanPin> GetPin_TDO() override { return nullptr; }
    InterfacePtr<IScanPin> GetPin_TMS() override { return nullptr; }
    InterfacePtr<IScanPin> GetPin_TCK() override { return nullptr; }
    InterfacePtr<IScanPin> GetPin_TRST() override { return nullptr; }
    int32_t GetInstructionLength() override { return 5; }
    uint32_t GetInstruction_EXTEST() override { return 0; }
    uint32_t GetInstruction_SAMPLE() override { return 1; }
    uint32_t GetInstruction_IDCODE() override { return 0x1F; }
    // All 32 bits are set here, which no opcode of the 5-bit instruction length can be: the
    // largest one is 0x1F.
    uint32_t GetInstruction_USERCODE() override { return 0xFFFFFFFFu; }
    uint32_t GetInstruction_CLAMP() override { return 0xFFFFFFFFu; }
    uint32_t GetInstruction_HIGHZ() override { return 0xFFFFFFFFu; }
    double GetScanClockMaxSpeed() override { return 10000000.0; }
    TScanClockHaltMode GetScanClockHaltMode() override { return TScanClockHaltMode(0); }
    QString GetConformanceStatement() override { return QStringLiteral("STD_1149_1_2001"); }
    QString GetCompliancePattern() override { return QString(); }
    QString GetFilename() override { return QStringLiteral("/lib/bsdl/FAKE_FPGA.bsd"); }
    int32_t GetBoundaryLength() override { return int32_t(Pins.size()); }
    // The same number as TFakeJTagDevice::GetIdCodeFromDevice answers, so description and device
    // agree when compared; change both together.
    uint32_t GetIdCode() override { return 0x0141C093u; }
    // Derives the pin name from the number: Add("A12") makes a pin named "IO_A12". The entity owns
    // the pin and the returned pointer is borrowed; it survives later calls, since a growing
    // vector moves its pointers and not the pins.
    TFakeScanPin* Add(const QString& ANumber, TScanPinKind AKind = eScanPinKind_Normal) {
        Pins.emplace_back(new TFakeScanPin(ANumber, QStringLiteral("IO_") + ANumber, AKind));
        return Pins.back().Get();
    }
    std::vector<InterfacePtr<TFakeScanPin>> Pins;
};

class TFakeDevicePin : public TInterfacedObject<IDevicePinStub> {
public:
    explicit TFakeDevicePin(QString ANumber)
        : Number(std::move(ANumber)) {}
    QString GetPinNumber() override { return Number; }
    QString GetIOBank() override { return QStringLiteral("1"); }
    QString Number;
};

// Starts without pins and is filled through Pins directly. Nothing ties these package pins to the
// scan pins of TFakeBSDLEntity, so a test that wants both to match adds the same numbers to each.
class TFakeDeviceInformation : public TInterfacedObject<IDeviceInformationStub> {
public:
    int32_t GetDevicePinCount() override { return int32_t(Pins.size()); }
    InterfacePtr<IDevicePin> GetDevicePin(int32_t Index) override { return Pins.at(size_t(Index)).Get(); }
    QString GetFamilyName() override { return QStringLiteral("Fake"); }
    std::vector<InterfacePtr<TFakeDevicePin>> Pins;
};

// Samples by running Sample (which sets the pins' values); a sample fails while Fail is set.
class TFakeJTagDevice : public TInterfacedObject<IJTagDeviceStub> {
public:
    InterfacePtr<IDeviceInformation> GetDeviceInformation() override { return Information.Get(); }
    InterfacePtr<IBSDLEntity> GetBSDL() override { return Entity.Get(); }
    QString GetCurrentDeviceName() override { return QStringLiteral("XC3S400"); }
    QString GetFilename() override { return BSDLFile; }
    uint32_t GetIdCodeFromDevice() override { return 0x0141C093u; }
    int32_t GetIndex() override { return 0; }
    void ReloadBSDL() override { ++Reloads; }
    // Ignores the entity passed in and samples the device's own Entity. The count goes up before
    // the outcome is known, so Samples includes failed attempts: two good samples and one failure
    // leave it at 3.
    LongBool ReadPinStatesFromChain(const InterfacePtr<IBSDLEntity>&) override {
        ++Samples;
        // Thrown before Sample runs, so after a failure the pins still hold the values of the last
        // good sample.
        if (Fail) throw Exception(QStringLiteral("The cable is not connected"));
        // Calling an empty std::function would throw std::bad_function_call, so without a Sample
        // the call succeeds and leaves the values alone.
        if (Sample) Sample(*Entity);
        return -1;
    }
    std::function<void(TFakeBSDLEntity&)> Sample;
    bool Fail = false;
    int Samples = 0;
    int Reloads = 0;
    QString BSDLFile;
    // Each device gets its own information and entity at construction, so a test can add pins at
    // once without making them first.
    InterfacePtr<TFakeDeviceInformation> Information{new TFakeDeviceInformation};
    InterfacePtr<TFakeBSDLEntity> Entity{new TFakeBSDLEntity};
};

// The device record of the pins panel and the viewer.
class TFakeHardDevice : public TNonRefCountedObject<IKorvoDeviceStub> {
public:
    QString GetDeviceName() override { return Name; }
    QString GetFamilyName() override { return Family; }
    QString GetLibraryName() override { return Library; }
    QString GetVendorName() override { return QStringLiteral("Tessa"); }
    int32_t JTagIndex() override { return Index; }
    QString Name = QStringLiteral("XC3S400");
    QString Family = QStringLiteral("Spartan3");
    QString Library = QStringLiteral("Boards.IntLib");
    // Equals the index TFakeJTagDevice::GetIndex answers, so by default this record and that
    // device belong together; any other value separates them.
    int32_t Index = 0;
};

// ---------------------------------------------------------------- the design model

class TFakeDesignNet;

class TFakeDesignParameter : public TInterfacedObject<IParameterStub> {
public:
    TFakeDesignParameter(QString AName, QString AValue)
        : Name(std::move(AName))
        , Value(std::move(AValue)) {}
    QString DM_Name() override { return Name; }
    QString DM_Value() override { return Value; }
    QString Name, Value;
};

class TFakeDesignDocument : public TInterfacedObject<IDocumentStub> {
public:
    TFakeDesignDocument(QString APath, QString AKind)
        : Path(std::move(APath))
        , Kind(std::move(AKind)) {}
    QString DM_FullPath() override { return Path; }
    // Takes what follows the last slash: "/p/Top.SchDoc" gives "Top.SchDoc", and a path without a
    // slash comes back whole.
    QString DM_FileName() override { return Path.section(u'/', -1); }
    QString DM_DocumentKind() override { return Kind; }
    int32_t DM_PortCount() override { return int32_t(Ports.size()); }
    InterfacePtr<INetItem> DM_Ports(int32_t Index) override { return Ports.at(size_t(Index)); }
    int32_t DM_ComponentCount() override { return int32_t(Components.size()); }
    InterfacePtr<IComponent> DM_Components(int32_t Index) override { return Components.at(size_t(Index)); }
    bool DM_ValidForNavigation() override { return true; }
    QString Path, Kind;
    std::vector<InterfacePtr<INetItem>> Ports;
    std::vector<InterfacePtr<IComponent>> Components;
};

// A pin, port or net label: its document, the schematic object that shows it, its nets.
class TFakeNetItem : public TInterfacedObject<INetItemStub> {
public:
    // ADocument is stored as a bare pointer. A document holds counted references to its ports, so
    // a counted one back would form a cycle that never frees either.
    TFakeNetItem(IDocument* ADocument, QString AId)
        : Document(ADocument)
        , Id(std::move(AId)) {}
    InterfacePtr<IDocument> DM_OwnerDocument() override { return Document; }
    void* DM_SCHObjectHandle() override { return SchObject; }
    QString DM_Id() override { return Id; }
    // Pin number, id and bus prefix are all the one Id, so an item that stands for a pin has to be
    // made with its pin number as AId.
    QString DM_PinNumber() override { return Id; }
    bool DM_IsInferredObject() override { return Inferred; }
    InterfacePtr<INet> DM_OwnerNetLogical() override;
    InterfacePtr<INet> DM_OwnerNetPhysical() override;
    int32_t DM_ParameterCount() override { return int32_t(Parameters.size()); }
    InterfacePtr<IParameter> DM_Parameters(int32_t Index) override {
        return Parameters.at(size_t(Index)).Get();
    }
    QString DM_ElectricalString() override { return QStringLiteral("IO"); }
    int32_t DM_BusWidth() override { return BusWidth; }
    int32_t DM_BusRangeValue1() override { return BusFirst; }
    TBusKind DM_BusKind() override { return BusKind; }
    QString DM_BusPrefix() override { return Id; }
    // Appends without looking for AName, so the same name given twice yields two parameters, in
    // the order of the calls.
    void Parameter(const QString& AName, const QString& AValue) {
        Parameters.emplace_back(new TFakeDesignParameter(AName, AValue));
    }

    IDocument* Document;
    QString Id;
    // An opaque handle that is stored and returned but never dereferenced here, so any distinct
    // address will do for telling objects apart.
    void* SchObject = nullptr;
    bool Inferred = false;
    // Uncounted for the same reason as Document: the net counts its items. TDesign::Item sets both
    // to one net; a test that needs different logical and physical nets changes one afterwards.
    TFakeDesignNet* Logical = nullptr;
    TFakeDesignNet* Physical = nullptr;
    std::vector<InterfacePtr<TFakeDesignParameter>> Parameters;
    // Width 1 from value 0 describes a single signal; a test turns the item into a bus by setting
    // these fields after making it.
    int32_t BusWidth = 1;
    int32_t BusFirst = 0;
    TBusKind BusKind = eBusKindHighValueFirst;
};

class TFakeDesignLine : public TInterfacedObject<ILineStub> {
public:
    explicit TFakeDesignLine(void* ASchObject)
        : SchObject(ASchObject) {}
    void* DM_SCHObjectHandle() override { return SchObject; }
    void* SchObject;
};

// Points down with counted references (items, lines, labels, sub-wires) and up with bare ones
// (document, parent). That direction must be kept when fields are added, or nets and items would
// keep each other alive after TDesign let go of them.
class TFakeDesignNet : public TInterfacedObject<INetStub> {
public:
    explicit TFakeDesignNet(IDocument* ADocument)
        : Document(ADocument) {}
    InterfacePtr<IDocument> DM_OwnerDocument() override { return Document; }
    int32_t DM_AllNetItemCount() override { return int32_t(Items.size()); }
    InterfacePtr<INetItem> DM_AllNetItems(int32_t Index) override { return Items.at(size_t(Index)); }
    int32_t DM_LineCount() override { return int32_t(Lines.size()); }
    InterfacePtr<ILine> DM_Lines(int32_t Index) override { return Lines.at(size_t(Index)).Get(); }
    int32_t DM_NetLabelCount() override { return int32_t(Labels.size()); }
    InterfacePtr<INetItem> DM_NetLabels(int32_t Index) override { return Labels.at(size_t(Index)); }
    // A number of its own, not derived from Items: adding pin items leaves it at 0 until the test
    // sets PinCount.
    int32_t DM_PinCount() override { return PinCount; }
    int32_t DM_SubWireCount() override { return int32_t(SubWires.size()); }
    InterfacePtr<INet> DM_SubWires(int32_t Index) override { return SubWires.at(size_t(Index)); }
    InterfacePtr<INet> DM_BusSectionParent() override { return Parent; }
    int32_t DM_BusIndex() override { return BusIndex; }
    int32_t DM_PCBObjectHandle() override { return PCBHandle; }

    IDocument* Document;
    std::vector<InterfacePtr<INetItem>> Items;
    std::vector<InterfacePtr<TFakeDesignLine>> Lines;
    std::vector<InterfacePtr<INetItem>> Labels;
    std::vector<InterfacePtr<INet>> SubWires;
    // Setting Parent does not enter this net in the parent's SubWires, nor the other way round; a
    // test that needs both directions sets both.
    INet* Parent = nullptr;
    // Starts at -1 so that an unset index differs from 0, which is a valid index.
    int32_t BusIndex = -1;
    int32_t PinCount = 0;
    int32_t PCBHandle = 0;
};

// Defined down here because turning a TFakeDesignNet pointer into an INet needs the complete
// class, which is only forward declared above TFakeNetItem. The result is null while no net is
// set.
inline InterfacePtr<INet> TFakeNetItem::DM_OwnerNetLogical() {
    return Logical;
}
inline InterfacePtr<INet> TFakeNetItem::DM_OwnerNetPhysical() {
    return Physical;
}

// SubProject has no constructor argument and stays empty until set. Pins holds counted items,
// normally ones made by TDesign::Item, so that they are on a net as well.
class TFakeDesignComponent : public TInterfacedObject<IComponentStub> {
public:
    TFakeDesignComponent(QString ADesignator, QString ALibraryReference)
        : Designator(std::move(ADesignator))
        , LibraryReference(std::move(ALibraryReference)) {}
    QString DM_PhysicalDesignator() override { return Designator; }
    QString DM_LibraryReference() override { return LibraryReference; }
    QString DM_SubProject() override { return SubProject; }
    int32_t DM_PinCount() override { return int32_t(Pins.size()); }
    InterfacePtr<INetItem> DM_Pins(int32_t Index) override { return Pins.at(size_t(Index)); }
    QString Designator, LibraryReference, SubProject;
    std::vector<InterfacePtr<INetItem>> Pins;
};

// A project with a flattened design (made by the first compile when Compiled is false).
class TFakeDesignProject : public TFakeProject {
public:
    using TFakeProject::TFakeProject;
    // Null before the first compile when Compiled was set to false, and also afterwards if the
    // test never assigned Flattened.
    InterfacePtr<IDocument> DM_DocumentFlattened() override { return Compiled ? Flattened : nullptr; }
    LongBool DM_Compile() override {
        // Set before the base call and whatever that call answers, so the flattened design is
        // there after any attempt to compile.
        Compiled = true;
        return TFakeProject::DM_Compile();
    }
    void DM_AddConfigurationParameters_Physical(const QString& AConfiguration) override {
        PhysicalParameters << AConfiguration;
    }
    InterfacePtr<IComponentMappings> DM_ComponentMappings(const QString& ADocument) override {
        // Notes which document was asked for and answers null, so callers take the path for no
        // mappings.
        Mapped << ADocument;
        return nullptr;
    }
    InterfacePtr<IDocument> Flattened;
    bool Compiled = true;
    QStringList PhysicalParameters;
    QStringList Mapped;
};

// Owns every object of a test's design; nets and items first when it goes.
class TDesign {
public:
    // The body runs before the members are destroyed, so the order is nets, then items, then
    // documents. Items point to nets and both point to documents without counting, so documents
    // have to go last. A port is also held by its document's Ports and lives until that document
    // goes; by then its net is gone and must not be asked for.
    ~TDesign() {
        Nets.clear();
        Items.clear();
    }
    TFakeDesignDocument* Document(const QString& APath, const QString& AKind) {
        Documents.emplace_back(new TFakeDesignDocument(APath, AKind));
        return Documents.back().Get();
    }
    TFakeDesignNet* Net(IDocument* ADocument) {
        Nets.emplace_back(new TFakeDesignNet(ADocument));
        return Nets.back().Get();
    }
    // An item of the net in its document (logical and physical owner), shown by ASchObject.
    TFakeNetItem* Item(TFakeDesignNet* ANet, const QString& AId, void* ASchObject = nullptr) {
        // The document is taken from the net, so item and net cannot disagree about it.
        Items.emplace_back(new TFakeNetItem(ANet->Document, AId));
        TFakeNetItem* item = Items.back().Get();
        item->SchObject = ASchObject;
        item->Logical = item->Physical = ANet;
        // A second counted reference besides the one in Items: the net finds the item here, while
        // Items keeps it after the net is cleared.
        ANet->Items.emplace_back(item);
        return item;
    }
    // Goes into the net's Labels and not its Items, so DM_AllNetItemCount does not include it.
    // Logical and Physical stay null, unlike for an item made by Item.
    TFakeNetItem* Label(TFakeDesignNet* ANet, const QString& AText, bool AInferred = false) {
        Items.emplace_back(new TFakeNetItem(ANet->Document, AText));
        Items.back()->Inferred = AInferred;
        ANet->Labels.emplace_back(Items.back().Get());
        return Items.back().Get();
    }
    // A port of the document on ANet, with its pin-number parameter.
    TFakeNetItem* Port(TFakeDesignDocument* ADocument, TFakeDesignNet* ANet, const QString& AName,
                       const QString& APins) {
        // Made through Item, so the port counts among the net's items as well as the document's
        // ports. Its owner document is the net's, so ANet should have been made for ADocument.
        // Port(doc, net, "CLK", "P80") leaves one item on the net and one port on doc, carrying
        // FPGA_PINNUM with the value P80.
        TFakeNetItem* port = Item(ANet, AName);
        port->Parameter(QStringLiteral("FPGA_PINNUM"), APins);
        ADocument->Ports.emplace_back(port);
        return port;
    }

    std::vector<InterfacePtr<TFakeDesignDocument>> Documents;
    std::vector<InterfacePtr<TFakeDesignNet>> Nets;
    std::vector<InterfacePtr<TFakeNetItem>> Items;
};

} // namespace testing_support
