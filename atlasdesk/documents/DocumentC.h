// A C source document (kind "C") and a C header (kind "H"). A C file holds the routine
// that a code symbol of a schematic stands for: the document checks each such symbol
// against the parsed source, models it as one entity with a port and a net per code
// entry, and compiles it to hardware (THDLGenerator_DocumentC).
#pragma once

#include <memory>
#include <vector>

#include "atlasdesk/documents/PassiveDocuments.h"
#include "atlasdesk/documents/SourceDocument.h"

class IModuleInfo;

namespace atlasdesk {

class THighLevelCodeSymbol;
class TSheetSymbol;
class TPart;
class TVHDLEntity;

class TDocumentC : public TSourceDocument {
    ATLASDESK_MODEL_CLASS(TDocumentC, TSourceDocument)
public:
    TDocumentC(TProject* AProject, const QString& AFullPath);
    std::unique_ptr<TSourceDocument> CreateSameKind() override { return CreateCopy(); }
    std::unique_ptr<TDocumentC> CreateCopy() const;

    // The code symbols of the project's schematics whose file is this one: placed in the
    // editor and not compile-masked.
    std::vector<THighLevelCodeSymbol*> CollectCodeSymbols() const;
    // Whether the symbol matches the parsed source: its entries named once each, an
    // exported routine other than "main", and the routine's parameters and the I/O
    // variables spelled as the entries are. Each fault is a violation of the symbol's
    // document.
    bool CheckCodeSymbol(THighLevelCodeSymbol& Symbol, IModuleInfo* Parsed) const;
    // The source parsed when there are symbols to check; nil (said in the message list)
    // without a parse.
    InterfacePtr<IModuleInfo> ParseForSymbols(const std::vector<THighLevelCodeSymbol*>& Symbols) const;
    // One entity named as the symbol's, with a port and a net per code entry.
    TVHDLEntity* BuildSymbolEntity(THighLevelCodeSymbol& Symbol);

    // The source parsed, and an entity for each valid code symbol.
    void ReadModel() override;
    // The connectivity steps without components and without checks.
    void CompileModel() override;
    // A C document raises no connectivity violations.
    void CheckNetBuses() override {}
    void CheckSheetSymbolEntries() override {}
    void CheckPartDesignators() override {}
    void CheckSheetSymbolDesignators() override {}
    void CheckDuplicatePorts() override {}
    void CheckConnectionCodes() override {}
    void CheckMultipleNetNames() override {}
    void CheckHarnessNetTypes() override {}
    void CheckDrivingSources() override {}
    void CheckSinglePinNets() override {}
    void CheckDuplicateNets() override {}
    void CheckDifferentialPairs() override {}
    void CheckDuplicateUniqueIds() override {}

    bool CanGenerateHdl() const { return true; }
    // Compiles each valid code symbol to hardware for the "Configuration" of the
    // parameter string, adding the HDL files made to the project's generated documents.
    // False without a configuration, and when any symbol failed (the others still run).
    // Generated, each file made is added to Generated when given.
    bool GenerateHdl(const QString& Parameters, QStringList* Generated = nullptr);

    // The document placed by the code symbol: a copy with the symbol's entity; nil
    // without a parent or a symbol.
    std::unique_ptr<TSourceDocument> CreateChildForSheetSymbol(TSourceDocument* Parent, TSheetSymbol* Symbol);
    std::unique_ptr<TSourceDocument> CreateChildForPart(TVHDLEntity*, TPart*) { return nullptr; }
    // Only the document itself: a C document places nothing.
    void InstantiateChildren(std::vector<TSourceDocument*>& List) { List.push_back(this); }
};

class TDocumentH : public TDocumentGeneric {
    ATLASDESK_MODEL_CLASS(TDocumentH, TDocumentGeneric)
public:
    TDocumentH(TProject* AProject, const QString& AFullPath);

protected:
    std::unique_ptr<TDocumentGeneric> Construct(TProject* AProject, const QString& AFullPath) override;
};

// Enters the two kinds in the document class table (once).
void RegisterCDocumentClasses();

} // namespace atlasdesk
