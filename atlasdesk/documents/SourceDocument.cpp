#include "atlasdesk/documents/SourceDocument.h"

#include <QFileInfo>

#include "rtl/plugin/Rt_ExpressionEngine.h"

namespace atlasdesk {

TSourceDocument::TSourceDocument(TProject* AProject, const QString& AFullPath)
    : TConnective(nullptr)
    , FProject(AProject)
    , FFullPath(AFullPath) {
    ObjectId = eIdSourceDocument;
    // A document owns itself: its objects' formulas and its own look it up alike.
    OwnerDocument = this;
}

TSourceDocument::~TSourceDocument() {
    DetachAdapter();
}

QString TSourceDocument::FileName() const {
    return QFileInfo(FFullPath).fileName();
}

void TSourceDocument::NavigateToObject(TConnective*) {}

TDCExpressionEngine* TSourceDocument::ExpressionEngine() {
    if (!FExpressionEngine) FExpressionEngine = std::make_unique<TDCExpressionEngine>();
    return FExpressionEngine.get();
}

TDocumentFlattened::TDocumentFlattened(TProject* AProject, const QString& AFullPath)
    : TSourceDocument(AProject, AFullPath) {
    ObjectId = eIdDocumentFlattened;
}

} // namespace atlasdesk
