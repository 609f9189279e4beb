// The data behind the hard device viewer: one link per boundary-scan pin of a device's BSDL
// entity, tying it to the package pin, to the FPGA port that carries it, to the nets that
// carry its value and to the documents that hold those nets; the PCB components that may
// be this device; and the writing of live pin values into the linked schematic and PCB
// documents.
//
// Lookups by pin number, port name and document path ignore letter case, and the first
// object filed under a key keeps it. Without a schematic or PCB server the writes to that
// kind of document do nothing; a project or document that cannot be found leaves its
// reference nil, and every step that needs it passes over.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "rtl/idl/KorvoDeviceInterfaces.h"
#include "rtl/idl/PCBServerInterfaces.h"
#include "rtl/idl/SchServerInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"

class TScanPinLink;
class THardDevicePinModel;

// One net that carries a pin's value; a bus net shows the bits of its linked element pins.
class TNetLink {
public:
    TNetLink(TScanPinLink* AOwner, const InterfacePtr<INet>& ANet, int32_t AIndex, bool ABus)
        : Owner(AOwner)
        , Net(ANet)
        , Index(AIndex)
        , Bus(ABus) {}
    TScanPinLink* Owner;
    InterfacePtr<INet> Net;
    int32_t Index; // the bit of the bus this net is; -1 for none
    bool Bus;
};

// One document that holds at least one object of a linked net.
class TDocumentLink {
public:
    explicit TDocumentLink(const InterfacePtr<IDocument>& ADocument)
        : Document(ADocument) {}
    InterfacePtr<IDocument> Document;
};

// A boundary cell a grid row carries.
class TCellWrapper {
public:
    explicit TCellWrapper(IBoundaryCell* ACell)
        : Cell(ACell) {}
    IBoundaryCell* Cell;
};

// One pin of the entity and what it is linked to.
class TScanPinLink {
public:
    TScanPinLink(IScanPin* AScanPin, IDevicePin* ADevicePin, bool AKeepPrefix)
        : ScanPin(AScanPin)
        , DevicePin(ADevicePin)
        , KeepPrefix(AKeepPrefix) {}
    // Switched through THardDevicePinModel::SetLiveUpdate, which clears the pin's values from
    // the documents when it goes off.
    bool LiveUpdate() const { return FLiveUpdate; }
    // The pin number as the BSDL gives it, and the form filed in the normalised table.
    QString PinNumber() const;
    QString NormalisedPinNumber() const;

    IScanPin* ScanPin;     // lives as long as the entity
    IDevicePin* DevicePin; // nil when no device pin has the number
    bool KeepPrefix;
    int32_t LastValue = -1; // the value last written to the documents; -1 unknown
    int Row = -1;           // the grid row that shows the pin; -1 while hidden
    QString PortName;
    QString PortDirection;
    QString IOStandard;
    QString SlewRate;
    QString DriveStrength;
    std::vector<std::unique_ptr<TNetLink>> NetLinks;

private:
    friend class THardDevicePinModel;
    bool FLiveUpdate = true;
};

// Objects filed by a text key, compared without regard to case; the first object filed
// under a key keeps it. Not owning unless T is a unique_ptr.
struct TCaseInsensitiveLess {
    bool operator()(const QString& A, const QString& B) const {
        return A.compare(B, Qt::CaseInsensitive) < 0;
    }
};
template <class T> using TSortedList = std::map<QString, T, TCaseInsensitiveLess>;

// "P12" loses its "P"; a lone "P" becomes empty; any other number stays as it is.
QString StripPinPrefix(const QString& APinNumber);

// A PCB component that may be this device.
struct TPCBComponentInfo {
    QString ProjectPath;
    QString Designator;
    // The project's file name, " / " and the designator.
    QString DisplayText() const;
};

// The candidates of the PCB component box, the preferred one first.
class TPCBComponentInfoManager {
public:
    // Every PCB project of the workspace (compiled when it has no flattened design yet),
    // each component whose library reference is, or is pin-compatible with, the device
    // name; nothing while the device name is empty.
    void Rebuild();
    // The candidate of that display text (letter case ignored), else nil.
    const TPCBComponentInfo* Find(const QString& ADisplayText) const;
    void FillStrings(QStringList* AStrings) const;
    void Clear() { FCandidates.clear(); }
    int Count() const { return int(FCandidates.size()); }

    QString DeviceName;
    QString FPGAProjectPath;

private:
    std::vector<std::unique_ptr<TPCBComponentInfo>> FCandidates;
};

class THardDevicePinModel {
public:
    THardDevicePinModel() = default;
    THardDevicePinModel(const THardDevicePinModel&) = delete;
    THardDevicePinModel& operator=(const THardDevicePinModel&) = delete;

    // One link per entity pin, in entity order; the document links stay.
    void BuildScanPinLinks(IJTagDevice* AJTagDevice, IBSDLEntity* AEntity);
    // Links pins to the FPGA design's ports and their nets, reads the ports' IO standard,
    // slew rate and drive strength, then links the pins of both chosen PCB components.
    void BuildPortLinks();
    void LinkComponentPins(IPart* AComponent);
    // The PCB project, board document, flattened design and component of the candidate.
    void LinkPCBComponent(const QString& ADisplayText);
    TNetLink* AddNetLink(TScanPinLink* ALink, const InterfacePtr<INet>& ANet, bool ABus, int32_t AIndex);
    TDocumentLink* AddDocumentLink(const InterfacePtr<IDocument>& ADocument);

    TScanPinLink* FindLinkByPinNumber(const QString& APinNumber) const;
    TScanPinLink* FindLinkByPortName(const QString& APortName) const;
    TDocumentLink* FindDocumentLink(IDocument* ADocument) const;
    bool IsNetWorthLinking(TScanPinLink* ALink, INet* ANet) const;

    // One live-update step's writes: the pins whose value changed, into every linked
    // document; then the board's view is redrawn.
    void PushPinStates();
    void ApplyPinStateToDocument(TNetLink* ANetLink, TDocumentLink* ADocumentLink, int32_t AValue);
    // Takes the pin's values off every object of its nets, lines and bus parents included.
    void ClearPinHighlights(TScanPinLink* ALink);
    void ClearAllHighlights();
    void ResetLastValues();
    // Drops every net and document link and every project reference; the model is stale
    // until the next rebuild.
    void DropLinks(bool ALiveUpdate);
    // Going off clears the pin's values from the documents.
    void SetLiveUpdate(TScanPinLink* ALink, bool AValue);

    // The pin links, in entity order.
    std::vector<std::unique_ptr<TScanPinLink>> PinLinks;
    TSortedList<TScanPinLink*> ByPinNumber;
    TSortedList<TScanPinLink*> ByNormalisedPinNumber;
    TSortedList<TScanPinLink*> ByPortName;
    TSortedList<std::unique_ptr<TDocumentLink>> DocumentLinks;

    InterfacePtr<IProject> FPGAProject;
    InterfacePtr<IDocument> FPGADesign;
    InterfacePtr<IProject> PCBProject;
    InterfacePtr<IDocument> PCBDesign;
    InterfacePtr<IDocument> PCBDocument;
    InterfacePtr<IPart> ComponentInDesign;
    InterfacePtr<IPart> ComponentOnBoard;
    // One blank each, so that the first project details given always count as a change.
    QString ProjectPath = QStringLiteral(" ");
    QString Configuration = QStringLiteral(" ");
    QString DefaultIOStandard = QStringLiteral("LVTTL 3.3V");
    bool Stale = false;
    TPCBComponentInfoManager Candidates;

private:
    // The editor servers while a step pushes its values.
    InterfacePtr<ISch_ServerInterface> FStepSchServer;
    InterfacePtr<IPCB_ServerInterface> FStepPCBServer;
};

// Kinds asked of the client by path: a "PCBPROJECT" project, a "PCB" document.
bool IsPCBProject(IProject* AProject);
bool IsPCBDocument(IDocument* ADocument);
