// Ulko netlists (kind "ULKO16_NETLIST"): the outside board loader "LoadULKOPCB" parses the
// text; the reader turns the loader's design into parts with pins, nets and net classes.
// Every object is located at X 1, Y the loader's line number plus one (line 1 for a number
// below 0; the largest number stays the last line).
//
// A loader that cannot be reached, or one that reads nothing from the file, is a warning
// with the file; a loader operation that fails ends the read with an error, and the
// document keeps nothing of it.
#pragma once

#include <memory>
#include <vector>

#include <QHash>

#include "atlasdesk/documents/SourceDocument.h"

class IUlkoDesign;

namespace atlasdesk {

class TNet;
class TNetItem;
class TPart;

class TDocumentULKONetlist : public TSourceDocument {
    ATLASDESK_MODEL_CLASS(TDocumentULKONetlist, TSourceDocument)
public:
    TDocumentULKONetlist(TProject* AProject, const QString& AFullPath);
    std::unique_ptr<TSourceDocument> CreateSameKind() override;
    // The reader on this document (ReadContents).
    void ReadModel() override;
};

class TReader_ULKONetlist : public TAbstractObject {
    ATLASDESK_MODEL_CLASS(TReader_ULKONetlist, TAbstractObject)
public:
    // A part and its pins by pin text, for one read.
    struct TNetlistPart {
        TPart* Part = nullptr;
        QHash<QString, TNetItem*> Pins;
    };

    explicit TReader_ULKONetlist(TSourceDocument* ADocument);
    ~TReader_ULKONetlist() override;

    // True when the loader's design reached the document.
    bool Read();

    TSourceDocument* Document;

private:
    void ReadDesign(IUlkoDesign& Design);
    void ReadComponents(IUlkoDesign& Design);
    void ReadNets(IUlkoDesign& Design);
    void ReadNetClasses(IUlkoDesign& Design);
    void TransferToDocument();

    std::vector<std::unique_ptr<TPart>> FParts;
    std::vector<std::unique_ptr<TNet>> FNets;
    std::vector<std::unique_ptr<TConnective>> FNetClasses;
    std::vector<std::unique_ptr<TNetlistPart>> FPartEntries;
    // Designators and net names without regard to case.
    QHash<QString, TNetlistPart*> FPartsByDesignator;
    QHash<QString, TNet*> FNetsByName;
};

// Enters the kind in the document class table (once).
void RegisterUlkoNetlistDocumentClass();

} // namespace atlasdesk
