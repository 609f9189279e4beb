// A reusable core: an HDL or schematic design compiled on its own and turned into a
// component for other designs. It compiles schematics, VHDL, Verilog and C (no CUPL or
// Corvane), keeps whether its models go into the core's archive, and makes the symbol
// generator of its top-level document.
#pragma once

#include "atlasdesk/projects/AbstractVHDLProject.h"

class ISymbolGenerator;

namespace atlasdesk {

class TCoreProject : public TAbstractVHDLProject {
    ATLASDESK_MODEL_CLASS(TCoreProject, TAbstractVHDLProject)
public:
    TCoreProject();
    const TStringList& GetCompileSourceKinds() override;
    bool IsCompileSourceKind(const QString& Kind) override;
    // Over the top-level logical document, named after the project file cut before its
    // first "."; nil without a top-level document.
    InterfacePtr<ISymbolGenerator> CreateSymbolGenerator();

private:
    TStringList FCoreKinds;
};

} // namespace atlasdesk
