/*
 * Keeps the kinds a core project compiles in one table, which both the kind list and the
 * membership test read, so the two agree; letter case is ignored in the test.
 */
#include "atlasdesk/projects/CoreProject.h"

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/TextCompare.h"
#include "atlasdesk/netlist/SymbolGeneratorAdapter.h"

namespace atlasdesk {

namespace {
constexpr const char* cCoreKinds[] = {"SCH", "VHDL", "VERILOG", "C"};
}

TCoreProject::TCoreProject()
    : TAbstractVHDLProject(eIdProjectCore) {
    IncludeModelsInArchive = true;
}

const TStringList& TCoreProject::GetCompileSourceKinds() {
    // The member is emptied and refilled on each call, so repeated calls add no duplicates and the
    // returned reference lives as long as the project.
    FCoreKinds.Clear();
    for (const char* kind : cCoreKinds)
        FCoreKinds.Add(QLatin1String(kind));
    return FCoreKinds;
}

bool TCoreProject::IsCompileSourceKind(const QString& Kind) {
    for (const char* kind : cCoreKinds)
        if (SameText(Kind, QLatin1String(kind))) return true;
    return false;
}

InterfacePtr<ISymbolGenerator> TCoreProject::CreateSymbolGenerator() {
    const TSourceDocument* top = TopLevelLogicalDocument;
    return top ? CreateProjectSymbolGenerator(GetProjectFileName(), top->FullPath()) : nullptr;
}

} // namespace atlasdesk
