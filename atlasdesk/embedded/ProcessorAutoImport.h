// Whether a processor's memories and peripherals are imported from the FPGA design
// automatically: the "AUTOIMPORT" record of a memory-configuration text (a processor
// component's parameter) and the "AutomaticallyImportFromFPGA_<kind name>" options of an
// embedded project; and the memory sizes that bus memories' options give.
#pragma once

#include <cstdint>
#include <optional>

#include <QString>

#include "platform/Interfaces.h"

class IProject;
class ISch_Component;

namespace atlasdesk {

// The first "AUTOIMPORT" line's "AutoImport_Memory" (kind 3) or "AutoImport_Peripherals"
// (kind 6); false for other kinds and without the line or key.
bool GetAutoImportRecordFlag(const QString& Text, uint8_t Kind);
// Sets the key in the first such line ("True" or "False"), appending a line without one.
QString SetAutoImportRecordFlag(const QString& Text, uint8_t Kind, bool Value);

// Section "EDE"; true when the option is absent.
bool GetAutoImportFromFPGA(const InterfacePtr<IProject>& Project, uint8_t Kind);
// "-1" for true, "0" for false.
void SetAutoImportFromFPGA(const InterfacePtr<IProject>& Project, uint8_t Kind, bool Value);

// The size a bus memory's unescaped options give for the caption of the processor port
// leading to it ("S" SRAM, "SD" SDRAM, "F" FLASH, "U" USB, else the text sizes); none for
// a missing key, a value out of range or an unknown text.
std::optional<int64_t> BusMemorySize(const QString& PortCaption, const QString& Options);

// The interrupt list a bus peripheral's pins give the processor of that designator: per
// wired processor pin (its trailing digits are the number) "E" for an edge interrupt, none
// for a level one ("IntKind" "Level"), after "-" for a negative edge or low level
// ("IntPolarity" "Negative"); a bused pin ("NAME[0..1]") is wired bit by bit through
// "Proc::<designator>~<bit>", a single pin through "Proc::<designator>". Items are joined
// by ",".
QString InterruptsFromPeripheralPins(ISch_Component* Peripheral, const QString& ProcessorDesignator);

} // namespace atlasdesk
