// The compiled model of one source document, as far as the model base reads it: its
// names, its project, the sheet symbols that place it, the sheet instance being compiled,
// navigation and the expression engine its formulas run on. The document's lists and its
// compile grow here.
#pragma once

#include <memory>
#include <vector>

#include <QStringList>

#include "atlasdesk/model/ModelObjects.h"

class TDCExpressionEngine;

namespace atlasdesk {

class TProject;

class TSourceDocument : public TConnective {
    ATLASDESK_MODEL_CLASS(TSourceDocument, TConnective)
public:
    TSourceDocument(TProject* AProject, const QString& AFullPath);
    ~TSourceDocument() override;

    TProject* Project() const { return FProject; }
    const QString& FullPath() const { return FFullPath; }
    QString FileName() const;
    int32_t CurrentSheetInstanceNumber = 0;
    // The sheet symbols (of other documents) that place this document, first first.
    std::vector<TConnective*> ParentSheetSymbols;

    QString GetOwnerDocumentName() override { return FileName(); }
    QString GetOwnerDocumentFullPath() override { return FFullPath; }
    QString GetLongDescriptor() override { return FileName(); }
    QString GetShortDescriptor() override { return FileName(); }
    QString GetContextMenuName() override { return QStringLiteral("MNAtlasdeskMenu_Document"); }
    // Navigation to an object of this document; the editors' part comes with them.
    virtual void NavigateToObject(TConnective* Object);

    // The document's formula engine, made on first use and freed with the document.
    TDCExpressionEngine* ExpressionEngine();
    // Formulas running on the engine now (nested lookups take engines of their own).
    int32_t EngineDepth = 0;
    // Set while a scrap compile or an update from the editor runs: violations then mark
    // the editor's objects but are not kept.
    bool ScrapCompiling = false;
    bool UpdatingFromEditor = false;
    // The bus prefixes the document's bus ranges define: a label A5 is a bus element only
    // when A is one of them.
    QStringList BusPrefixes;
    // The sheet's size in its own units; 0 while unknown (no sheet check then).
    int32_t SheetWidth = 0;
    int32_t SheetHeight = 0;

private:
    TProject* FProject;
    QString FFullPath;
    std::unique_ptr<TDCExpressionEngine> FExpressionEngine;
};

// The parameters of a flattened document belong to the source documents: its list is
// freed, not its items.
class TDocumentFlattened : public TSourceDocument {
    ATLASDESK_MODEL_CLASS(TDocumentFlattened, TSourceDocument)
public:
    TDocumentFlattened(TProject* AProject, const QString& AFullPath);
};

} // namespace atlasdesk
