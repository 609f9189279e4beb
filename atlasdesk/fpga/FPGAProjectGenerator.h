// Builds the FPGA project that a board's FPGA component runs, from the board project: the
// FPGA project and its top sheet with one port (wire and net label) per bus and per used
// I/O net of the component, a constraint record per port fixing its pins and copying the
// pins' electrical constraints, the configuration, and optionally the component's link to
// the new project. The choices come from the PCB To FPGA Project Wizard.
#pragma once

#include <functional>
#include <vector>

#include "atlasdesk/fpga/GeneratedSheet.h"
#include "atlasdesk/fpga/ProjectGenerator.h"
#include "platform/StringList.h"

namespace atlasdesk {

class TFullComponent;
class TNetItem;
class TPCBToFPGAWizardForm;
class TSourceDocument;

class TFPGAProjectGenerator : public TProjectGenerator {
public:
    explicit TFPGAProjectGenerator(TProject* APCBProject);
    ~TFPGAProjectGenerator();

    void Execute();

    TProject* PCBProject;
    // The device's pins by pin number (not owned: held by DevicePinRefs).
    TStringList DevicePins;
    TFullComponent* Component = nullptr;
    QString FPGAProjectFileName;
    QString TopSheetFileName;
    bool LinkComponent = false;
    TGeneratedSheet Drawn;

    // The name of the first net label of the pin's net on the pin's sheet; empty for none.
    static QString PinNetName(TNetItem* Pin);
    // Whether the pin's device pin is an I/O pin.
    bool IsIOPin(TNetItem* Pin) const;
    // +1 for the positive side of a differential pair, -1 for the negative, 0 for neither.
    int DifferentialSide(TNetItem* Pin) const;

    bool RunWizard();
    bool LoadDevice();
    bool OpenOrCreateFPGAProject();
    void PlaceTopSheetPorts();
    void PlaceTopSheetPort(const QString& Name, bool IsBus, int32_t Kind, bool PositiveSide);
    void WriteComponentConstraints();
    void LinkComponentToProject();
    // The records WriteComponentConstraints writes after the "Part" record: target id and
    // values; one per port, the first pin's.
    struct TPortRecord {
        QString Port;
        std::vector<TConstraintValue> Values;
    };
    std::vector<TPortRecord> PortRecords(QStringList& Warnings) const;

    // Asks the wizard; replaceable so that tests answer it.
    std::function<bool(TPCBToFPGAWizardForm&)> ShowWizard;

private:
    struct TBus {
        QString FullName, Prefix;
        int32_t First = 0, Last = 0;
    };
    std::vector<TBus> Buses() const;
    std::vector<TNetItem*> ComponentPins() const;
    int32_t FX = 0, FY = 0, FFirstY = 0;
    QStringList FPlaced;
    std::vector<InterfacePtr<IDevicePin>> FDevicePinRefs;
};

// The run started from the "FPGAPins" process on a board project; the component is chosen
// in the wizard, the document is not used.
void GenerateFPGAProject(TProject* PCBProject, TSourceDocument* Document = nullptr);

} // namespace atlasdesk
