// Project members that add no connectivity: CUPL sources, integrated libraries, waves,
// logic-analyser captures and any file whose kind has no class of its own.
#pragma once

#include <memory>

#include "atlasdesk/documents/SourceDocument.h"
#include "platform/StringList.h"

namespace atlasdesk {

class TDocumentCUPL : public TSourceDocument {
    ATLASDESK_MODEL_CLASS(TDocumentCUPL, TSourceDocument)
public:
    TDocumentCUPL(TProject* AProject, const QString& AFullPath);
    std::unique_ptr<TSourceDocument> CreateSameKind() override;
    // Reads the lines; a CUPL source makes no model objects.
    void ReadModel() override;
};

// Loads a CUPL document's lines; its parsing step makes nothing.
class TReaderCUPL : public TAbstractObject {
    ATLASDESK_MODEL_CLASS(TReaderCUPL, TAbstractObject)
public:
    explicit TReaderCUPL(TSourceDocument* ADocument);
    void Read();
    TStringList Lines;

private:
    TSourceDocument* FDocument; // not owned
};

class TDocumentGeneric : public TSourceDocument {
    ATLASDESK_MODEL_CLASS(TDocumentGeneric, TSourceDocument)
public:
    TDocumentGeneric(TProject* AProject, const QString& AFullPath);
    // A copy of the object's own class, made by its virtual constructor.
    std::unique_ptr<TSourceDocument> CreateSameKind() override;
    void ReadModel() override {}
    // The description of the document's kind ("Document" when the host knows none).
    QString GetObjectKindString() override;
    // The picture of the document's kind, not the one of the generic object kind.
    int32_t GetImageIndex() override;

protected:
    virtual std::unique_ptr<TDocumentGeneric> Construct(TProject* AProject, const QString& AFullPath);
};

class TDocumentWave : public TDocumentGeneric {
    ATLASDESK_MODEL_CLASS(TDocumentWave, TDocumentGeneric)
public:
    TDocumentWave(TProject* AProject, const QString& AFullPath);

protected:
    std::unique_ptr<TDocumentGeneric> Construct(TProject* AProject, const QString& AFullPath) override;
};

class TDocumentLogicAnalyser : public TDocumentGeneric {
    ATLASDESK_MODEL_CLASS(TDocumentLogicAnalyser, TDocumentGeneric)
public:
    TDocumentLogicAnalyser(TProject* AProject, const QString& AFullPath);

protected:
    std::unique_ptr<TDocumentGeneric> Construct(TProject* AProject, const QString& AFullPath) override;
};

class TDocumentIntLib : public TSourceDocument {
    ATLASDESK_MODEL_CLASS(TDocumentIntLib, TSourceDocument)
public:
    TDocumentIntLib(TProject* AProject, const QString& AFullPath);
    std::unique_ptr<TSourceDocument> CreateSameKind() override;
    void ReadModel() override {}
    // Asks "Extract source libraries of this integrated library?"; OK extracts them.
    bool EditProperties() override;
    // Extracts the library's sources through the library module; true.
    bool OpenLibraryInEditor();
};

// Enters the rows of these classes in the document class table (once).
void RegisterPassiveDocumentClasses();

} // namespace atlasdesk
