// The footprint library document (kind "PCBLIB"): no connectivity, one part per footprint
// with a pin per pad, read from the library the PCB editor holds open.
#pragma once

#include <memory>

#include "atlasdesk/documents/SourceDocument.h"
#include "rtl/pcb/RT_PCBApiProcs.h"

namespace atlasdesk {

class TDocumentPCBLIB : public TSourceDocument {
    ATLASDESK_MODEL_CLASS(TDocumentPCBLIB, TSourceDocument)
public:
    TDocumentPCBLIB(TProject* AProject, const QString& AFullPath);
    std::unique_ptr<TSourceDocument> CreateSameKind() override;
    // Reads the open library through a TReaderPCBLIB.
    void ReadModel() override;
    // The editor holds the library (a board of its footprints) for the document's path.
    bool DocumentIsLoaded() override;
    // The item lists and the components; no checks.
    void CompileModel() override;
    void CheckDuplicateUniqueIds() override {}
};

class TReaderPCBLIB : public TAbstractObject {
    ATLASDESK_MODEL_CLASS(TReaderPCBLIB, TAbstractObject)
public:
    explicit TReaderPCBLIB(TDocumentPCBLIB* ADocument);
    // False when the editor holds no library for the document: "Document not loaded:" shown
    // for a path with no file, the reason the editor gives for one it could not read.
    bool Read();

    TDocumentPCBLIB* Document; // not owned
    TPcbHandle BoardHandle = 0;

private:
    QString NotReadMessage() const;
    void ReadComponents();
};

// Enters the kind in the document class table (once).
void RegisterPcbLibDocumentClasses();

} // namespace atlasdesk
