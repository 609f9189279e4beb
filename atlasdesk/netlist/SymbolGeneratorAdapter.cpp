/*
 * Forwards the calls of the symbol generator interface to one generator and builds such an adapter
 * for a project's top-level document.
 */
#include "atlasdesk/netlist/SymbolGeneratorAdapter.h"

namespace atlasdesk {

// FOptions is declared before FGenerator, so it takes the pointer first and FOptions.get() is
// already valid here. With the members in the opposite order the generator would be given a null
// pointer.
TSymbolGeneratorAdapter::TSymbolGeneratorAdapter(std::unique_ptr<TSymbolOptions> AOptions)
    : FOptions(std::move(AOptions))
    , FGenerator(FOptions.get()) {}

void TSymbolGeneratorAdapter::DM_ClearParameters() {
    FGenerator.ClearParameters();
}

void TSymbolGeneratorAdapter::DM_AddParameter(const QString& Name, const QString& Value) {
    FGenerator.AddParameter(Name, Value);
}

void TSymbolGeneratorAdapter::DM_GenerateComponent() {
    FGenerator.GenerateComponent();
}

void TSymbolGeneratorAdapter::DM_GenerateComponentFromUser() {
    FGenerator.GenerateComponentFromUser();
}

InterfacePtr<ISymbolGenerator> CreateProjectSymbolGenerator(const QString& ProjectFileName,
                                                            const QString& TopLevelDocumentPath) {
    if (TopLevelDocumentPath.isEmpty()) return nullptr;
    auto options = std::make_unique<TSymbolOptions>();
    options->ComponentName = FileNameUpToFirstPoint(ProjectFileName);
    options->DocumentPath = TopLevelDocumentPath;
    return InterfacePtr<ISymbolGenerator>(new TSymbolGeneratorAdapter(std::move(options)));
}

} // namespace atlasdesk
