// The on-FPGA bus objects of a schematic: texts of the bus enumerations, the kind of a
// port, the port across a link and the terminal port reached through arbiters and
// connectors, the harness-entry name of a pin, the names of pin groups, and the builder of
// the exported-interrupt settings with their masks.
//
// The walk to the terminal port remembers the ports it has passed, so a loop in the bus
// wiring ends with nil instead of running for ever; a nil port gives nil.
#pragma once

#include <cstdint>

#include <QString>

#include "rtl/idl/SchServerInterfaces.h"
#include "rtl/schematic/Rt_SchematicTypes.h"

namespace sch {

inline const QString cCorvaneHarnessEntryParameter = QStringLiteral("CORVANE~HarnessEntry");

QString CorvanePortTypeToString(TCorvanePortType AValue);
QString CorvaneComponentKindToString(TCorvaneComponentKind AValue);
QString CorvaneComponentInterfaceTypeToString(TCorvaneComponentInterfaceType AValue);
// The member whose text equals the value without regard to case; the first member else.
TCorvanePortType StringToCorvanePortType(const QString& AValue);
TCorvaneComponentKind StringToCorvaneComponentKind(const QString& AValue);
TCorvaneComponentInterfaceType StringToCorvaneComponentInterfaceType(const QString& AValue);

// A port whose owner is not a bus component raises EIntfCastError.
TCorvanePortKind GetCorvanePortKind(ICorvane_Port* APort);
InterfacePtr<ICorvane_Port> GetLinkedCorvanePort(ICorvane_Port* APort);
InterfacePtr<ICorvane_Port> GetFinalLinkedCorvanePort(ICorvane_Port* APort, TCorvaneFindPortOptions AOptions);
InterfacePtr<ICorvane_Component> GetFinalLinkedCorvaneComponent(ICorvane_Port* APort,
                                                                TCorvaneFindPortOptions AOptions);

// The pin's hidden harness-entry parameter when it has a text, else its designator.
QString GetState_CorvanePin_HarnessEntry(ISch_Pin* APin);
// Sets the parameter, creating it through the server when missing (nothing happens when no
// server can make it).
void SetState_CorvanePin_HarnessEntry(ISch_Pin* APin, const QString& AHarnessEntryName);
QString GetCorvanePinGroup_PortName(ICorvane_PinGroup* APinGroup);
QString GetCorvanePinGroup_HarnessType(ICorvane_PinGroup* APinGroup);

QString CorvaneInterruptKindToString(TCorvaneInterruptKind AValue);
QString CorvaneInterruptPolarityToString(TCorvaneInterruptPolarity AValue);

// The export settings of the 32 interrupt lines as one encoded text
// ("<16 hex digits>,<8 hex digits>,<8 hex digits>": export types, kinds, polarities).
// Interrupt numbers outside 0..31 are refused with EListError.
class TCorvaneExportedInterruptsBuilder {
public:
    static constexpr int cInterruptCount = 32;
    // A text of fewer than three items, or items that are not hexadecimal, give zeros.
    explicit TCorvaneExportedInterruptsBuilder(const QString& AEncodedString);
    QString GetEncodedString() const;

    TCorvaneInterruptExportType InterruptExportType(int AIndex) const;
    void SetInterruptExportType(int AIndex, TCorvaneInterruptExportType AValue);
    TCorvaneInterruptKind InterruptKind(int AIndex) const;
    void SetInterruptKind(int AIndex, TCorvaneInterruptKind AValue);
    TCorvaneInterruptPolarity InterruptPolarity(int AIndex) const;
    void SetInterruptPolarity(int AIndex, TCorvaneInterruptPolarity AValue);

    // Bit n set when interrupt n is exported.
    uint32_t GetMask_Control() const;
    uint32_t GetMask_Kinds() const;
    uint32_t GetMask_EdgeKinds() const;
    uint32_t GetMask_LevelKinds() const;

private:
    uint64_t FExportTypes = 0;
    uint32_t FKinds = 0;
    uint32_t FPolarities = 0;
};

} // namespace sch
