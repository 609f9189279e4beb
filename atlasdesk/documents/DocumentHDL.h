// The HDL source documents (kinds "VHDL" and "VERILOG"). An HDL document does not parse its
// file itself: the HDL analyser analyses and elaborates it into library "work" and the HDL
// reader fills the document from there. HDL documents raise no connectivity messages of
// their own. A component instance inside an HDL document, and a sheet symbol whose child is
// one, get physical documents made by reading just the elaborated unit they stand for.
#pragma once

#include <memory>
#include <vector>

#include "atlasdesk/documents/SourceDocument.h"

namespace atlasdesk {

class TSheetSymbol;
class TVHDLEntity;

class TDocumentAbstractHDL : public TSourceDocument {
    ATLASDESK_MODEL_CLASS(TDocumentAbstractHDL, TSourceDocument)
public:
    using TSourceDocument::TSourceDocument;

    // The reader over the analyser's library "work".
    void ReadModel() override;
    // The connectivity steps only: item lists, bus base names, nets, ports, bus structures,
    // auxiliary labels removed, label-only nets stripped, components; no checks.
    void CompileModel() override;

    // The physical document for sheet symbol Symbol of Parent whose child this document is:
    // the unit that the analyser elaborated for Parent's file name (as an HDL identifier)
    // and the symbol's designator; nil when there is none.
    std::unique_ptr<TSourceDocument> CreateChildForSheetSymbol(TSourceDocument* Parent, TSheetSymbol* Symbol);
    // The same for a component instance Part declared by Entity of this document.
    std::unique_ptr<TSourceDocument> CreateChildForPart(TVHDLEntity* Entity, TPart* Part);
    // Appends this document to List, then, depth first, the physical child of each of its
    // parts that has one (Made owns the children made).
    void InstantiateChildren(std::vector<TSourceDocument*>& List,
                             std::vector<std::unique_ptr<TSourceDocument>>& Made);

    // Checks that report nothing in an HDL document.
    void CheckNetBuses() override {}
    void CheckPartDesignators() override {}
    void CheckSheetSymbolDesignators() override {}
    void CheckDuplicatePorts() override {}
    void CheckConnectionCodes() override {}
    void CheckMultipleNetNames() override {}
    void CheckDrivingSources() override {}
    void CheckSinglePinNets() override {}
    void CheckDuplicateNets() override {}
    void CheckDifferentialPairs() override {}
    void CheckDuplicateUniqueIds() override {}

protected:
    // The copy that a physical child starts from: same class, project and path.
    virtual std::unique_ptr<TDocumentAbstractHDL> CreateCopy() = 0;

private:
    std::unique_ptr<TSourceDocument> MakeChild(const QString& FirstName, const QString& SecondName,
                                               TSourceDocument* Parent, const QString& UniqueId,
                                               const QString& InstanceName);
};

class TDocumentVHDL : public TDocumentAbstractHDL {
    ATLASDESK_MODEL_CLASS(TDocumentVHDL, TDocumentAbstractHDL)
public:
    TDocumentVHDL(TProject* AProject, const QString& AFullPath);
    std::unique_ptr<TSourceDocument> CreateSameKind() override { return CreateCopy(); }
    // Resets the analyser, analyses this file and elaborates "work", reporting messages.
    void BeforeReadModel() override;

protected:
    std::unique_ptr<TDocumentAbstractHDL> CreateCopy() override;
};

class TDocumentVerilog : public TDocumentAbstractHDL {
    ATLASDESK_MODEL_CLASS(TDocumentVerilog, TDocumentAbstractHDL)
public:
    TDocumentVerilog(TProject* AProject, const QString& AFullPath);
    std::unique_ptr<TSourceDocument> CreateSameKind() override { return CreateCopy(); }
    void BeforeReadModel() override;

protected:
    std::unique_ptr<TDocumentAbstractHDL> CreateCopy() override;
};

// Enters the two kinds in the document class table (once).
void RegisterHdlDocumentClasses();

} // namespace atlasdesk
