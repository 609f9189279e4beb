// The symbol generator as ISymbolGenerator: it owns its options and the generator on them
// for as long as the interface is held.
#pragma once

#include <memory>

#include "atlasdesk/netlist/SymbolGenerator.h"
#include "rtl/idl/WorkspaceInterfaces.h"

namespace atlasdesk {

class TSymbolGeneratorAdapter : public TInterfacedObject<ISymbolGeneratorImpl> {
public:
    explicit TSymbolGeneratorAdapter(std::unique_ptr<TSymbolOptions> AOptions);
    void DM_ClearParameters() override;
    void DM_AddParameter(const QString& Name, const QString& Value) override;
    // The library's path is not returned through this interface.
    void DM_GenerateComponent() override;
    void DM_GenerateComponentFromUser() override;
    TSymbolOptions& Options() { return *FOptions; }

private:
    std::unique_ptr<TSymbolOptions> FOptions;
    TSymbolGenerator FGenerator;
};

// A generator for a core project's top-level document, the component named after the
// project file (up to its first full stop); nil without a top-level document.
InterfacePtr<ISymbolGenerator> CreateProjectSymbolGenerator(const QString& ProjectFileName,
                                                            const QString& TopLevelDocumentPath);

} // namespace atlasdesk
