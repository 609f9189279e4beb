// The schematic library document (kind "SCHLIB"): no connectivity, one part per library
// component with its aliases, parameters, models and the pins of all its parts and display
// modes, read from the library the schematic editor holds open.
#pragma once

#include <memory>

#include <QHash>

#include "atlasdesk/documents/SourceDocument.h"
#include "rtl/idl/SchServerInterfaces.h"

namespace atlasdesk {

class TPart;

class TDocumentSCHLIB : public TSourceDocument {
    ATLASDESK_MODEL_CLASS(TDocumentSCHLIB, TSourceDocument)
public:
    TDocumentSCHLIB(TProject* AProject, const QString& AFullPath);
    std::unique_ptr<TSourceDocument> CreateSameKind() override;
    // Reads the open library through a TReaderSCHLIB.
    void ReadModel() override;
    // The schematic editor holds a document for the full path.
    bool DocumentIsLoaded() override;
    // Opens it through the client when it is not open; whether it is open then.
    bool LoadDocument() override;
    void CheckDuplicateUniqueIds() override {}

    // The net each hidden pin of the library joins, as its component draws it; pins without
    // one are absent. Kept here rather than on every net item, where only library pins
    // would use it.
    QHash<const TNetItem*, QString> HiddenNetNames;
};

class TReaderSCHLIB : public TAbstractObject {
    ATLASDESK_MODEL_CLASS(TReaderSCHLIB, TAbstractObject)
public:
    explicit TReaderSCHLIB(TDocumentSCHLIB* ADocument);
    // False when the editor holds no library for the path ("Schematic Library not loaded:"
    // shown); the document then stays empty.
    bool Read();

    TDocumentSCHLIB* Document; // not owned
    InterfacePtr<ISch_Lib> Library;

private:
    void ReadComponents();
    void ReadPart(ISch_Component* Component);
    void ReadPin(TPart& Part, ISch_Pin* Pin);
};

// Enters the kind in the document class table (once).
void RegisterSchLibDocumentClasses();

} // namespace atlasdesk
