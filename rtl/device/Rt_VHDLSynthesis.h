// The outside synthesizers: the VHDL synthesizer Smeltry and the HDL synthesizer Crucibel,
// loaded and unloaded on request, and the HDL editor module Pennant's synthesizer and
// preferences; also the fixed lists of processor core names.
#pragma once

#include <QString>

#include "platform/StringList.h"
#include "rtl/idl/VHDLSynthesisInterfaces.h"

inline constexpr char cSmeltryFileName[] = "Smeltry.so";
inline constexpr char cCrucibelFileName[] = "Crucibel.so";
inline constexpr char cPennantFileName[] = "Pennant.so";

// The nineteen exports bound in each synthesizer module; the synthesis flows call them
// through the pointers with the signatures they define.
inline constexpr int cSynthesisExportCount = 19;
extern const char* const cSynthesisExportNames[cSynthesisExportCount];

// True when the module is loaded (the one already in the process, else loaded by bare file
// name through the loader's search order); a missing export leaves its pointer empty.
bool LoadVHDLSynthesis();
bool LoadHDLSynthesis();
// Free the module and forget its exports; nothing when it is not loaded.
void UnLoadVHDLSynthesis();
void UnLoadHDLSynthesis();
// The bound export of that name (one of cSynthesisExportNames); nullptr when not bound.
void* VHDLSynthesisProc(const char* AName);
void* HDLSynthesisProc(const char* AName);

// Export shapes of Pennant: status 0 for success.
using TPennant_GetPennantSynthesizer = HRESULT (*)(ISmeltry** Synthesizer);
using TPennant_GetPennantPreferences = HRESULT (*)(IVHDLPreferences** Preferences);

// Pennant's synthesizer and preferences. Pennant is never loaded by file name: while it is
// not in the process, the client (when there is one) is asked to start the server
// "PENNANT", which loads it. None when the module or its export is missing; a failed
// server start or a failing status of the export is raised.
InterfacePtr<ISmeltry> GetSmeltry();
InterfacePtr<IVHDLPreferences> GetVHDLPreferences();

namespace rt_device_testing {
// While set, GetSmeltry answers this synthesizer without looking for Pennant; nil restores
// the lookup.
void SetSmeltryOverride(const InterfacePtr<ISmeltry>& ASynthesizer);
} // namespace rt_device_testing

// Core names of the processor families, each list built on first use and kept by the
// runtime: callers read them and never free them.
const TStringList* ProcessorCores_MRW165();
const TStringList* ProcessorCores_MRW51();
const TStringList* ProcessorCores_MRW52();
const TStringList* ProcessorCores_MRW80();
const TStringList* ProcessorCores_MRW3000();
const TStringList* ProcessorCores_PPC405();
const TStringList* ProcessorCores_Microblaze();
const TStringList* ProcessorCores_Nios();
const TStringList* ProcessorCores_CoreMP7();
const TStringList* ProcessorCores_ARM();
// "MRW3000A", then the PPC405, MicroBlaze, Nios, CoreMP7 and ARM names.
const TStringList* ProcessorCores_Wishbone32();
