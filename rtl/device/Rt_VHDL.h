// The outside VHDL tool modules, a VHDL library's list of active units, and VHDL names:
// hierarchical signal names ("/" separated) and legal identifiers.
#pragma once

#include <memory>
#include <vector>

#include <QString>

#include "rtl/idl/VHDLInterfaces.h"

// Export shapes of the tool modules: status 0 for success.
using TVHDL_GetAnalyzerInterface = HRESULT (*)(IAnalyzer** Interface);
using TVHDL_GetElaboratorInterface = HRESULT (*)(IElaborator** Interface);
using TVHDL_GetGeneratorInterface = HRESULT (*)(IGenerator** Interface);
using TVHDL_GetSimulatorInterface = HRESULT (*)(ISimulator** Interface);

// Each loads its module ("Analyzer.so" ...) by bare file name through the loader's search
// order on first use; none when the module or its export is missing; a failing status of
// the export is raised.
InterfacePtr<IAnalyzer> VHDLAnalyzer();
InterfacePtr<IElaborator> VHDLElaborator();
InterfacePtr<IGenerator> VHDLGenerator();
InterfacePtr<ISimulator> VHDLSimulator();
// Free the module when it is loaded.
void UnloadVHDLAnalyzer();
void UnloadVHDLElaborator();
void UnloadVHDLGenerator();
void UnloadVHDLSimulator();

// One active unit of a VHDL library: the four "|"-separated parts of its line.
class TVHDLLibraryUnit {
public:
    QString Column1;
    QString Column2;
    QString Column3;
    QString Column4;
};

// Reads the library's unit list: a 32-bit little-endian unit count in the first four
// bytes, a line break, then one line per unit. Raises EFileError when the file cannot be
// read and EConvertError when it holds fewer lines than it announces.
std::vector<std::unique_ptr<TVHDLLibraryUnit>> VHDLLibrary_GetActiveUnits(const QString& ALibraryFileName);

// Prefix is the text before the first "/", Suffix the rest; without "/" Prefix is AName,
// Suffix empty, and the answer false.
bool SplitSignalNameIntoParts(const QString& AName, QString& Prefix, QString& Suffix);
// Group: text before the last "/" (empty without one); local: the text after it.
void GetGroupAndLocalSignalNameFromSignalName(const QString& AName, QString& AGroupName, QString& ALocalName);
QString GetLocalSignalNameFromSignalName(const QString& AName);
// The text before the last "/", or AName itself when it has none.
QString GetGroupSignalNameFromSignalName(const QString& AName);

// A legal VHDL identifier made from any text: letters and digits kept, "+" and "-" spelt
// out, runs of other characters become one "_", no trailing "_", "X_" before a first
// character that is not a letter, "UNDEFINED" for nothing left.
QString FixVHDLIdentifier(const QString& S);
