// SPICE model and subcircuit libraries: ".MODEL" statements (kind "MDL") and ".SUBCKT" ...
// ".ENDS" blocks (kind "CKT") become parts with pins, so that they take part in comparisons
// and library views. A model's pins come from its type, a subcircuit's from its nodes.
// Lines beginning with "+" continue the line before them; "*" lines are comments.
#pragma once

#include <cstdint>
#include <memory>

#include <QStringList>

#include "atlasdesk/documents/SourceDocument.h"
#include "platform/StringList.h"

namespace atlasdesk {

class TPart;

enum TFerrowenReadMode : uint8_t {
    eFerrowenRead_Models = 0,
    eFerrowenRead_Subcircuits = 1,
    eFerrowenRead_Both = 2
};

// What both simulation documents share: the model kind "SIM", the read through the
// library reader in the class's mode, and a compile of the item lists and components only.
class TDocumentFerrowenLib : public TSourceDocument {
    ATLASDESK_MODEL_CLASS(TDocumentFerrowenLib, TSourceDocument)
public:
    TDocumentFerrowenLib(TProject* AProject, const QString& AFullPath, int32_t AObjectId, uint8_t AMode);
    QString ModelKind() override { return QStringLiteral("SIM"); }
    void ReadModel() override;
    void BuildConnectivity();
    void CompileModel() override { BuildConnectivity(); }
    uint8_t Mode() const { return FMode; }

private:
    uint8_t FMode;
};

class TDocumentFerrowenModel : public TDocumentFerrowenLib {
    ATLASDESK_MODEL_CLASS(TDocumentFerrowenModel, TDocumentFerrowenLib)
public:
    TDocumentFerrowenModel(TProject* AProject, const QString& AFullPath);
    std::unique_ptr<TSourceDocument> CreateSameKind() override;
};

class TDocumentFerrowenSubckt : public TDocumentFerrowenLib {
    ATLASDESK_MODEL_CLASS(TDocumentFerrowenSubckt, TDocumentFerrowenLib)
public:
    TDocumentFerrowenSubckt(TProject* AProject, const QString& AFullPath);
    std::unique_ptr<TSourceDocument> CreateSameKind() override;
};

class TReaderFerrowenLib : public TAbstractObject {
    ATLASDESK_MODEL_CLASS(TReaderFerrowenLib, TAbstractObject)
public:
    TReaderFerrowenLib(TSourceDocument* ADocument, uint8_t AMode);
    ~TReaderFerrowenLib() override;

    // Loads the document's lines (the open editor's text, else the file), then ReadLines.
    void Read();
    // Reads Lines, already loaded, into the document.
    void ReadLines();
    // Joins every run of "+" lines to the line before them.
    static void JoinContinuationLines(TStringList& Lines);
    // The next token of Rest, which keeps what follows it.
    static QString NextToken(QString& Rest);
    // The pins a model of the type has, in order; none for an unknown type.
    static QStringList ModelPins(const QString& ModelType);

    TSourceDocument* Document;
    uint8_t Mode;
    TStringList Lines;

private:
    TPart* MakePart(const QString& Name, const QStringList& Pins, const QString& ModelType,
                    const QString& Parameters);
    void ReadModelLine(QString Rest);
    // Reads the subcircuit's header; answers the line index of its ".ENDS".
    int ReadSubcircuit(int Index, QString Rest);
};

// Enters the two kinds in the document class table (once).
void RegisterFerrowenDocumentClasses();

} // namespace atlasdesk
