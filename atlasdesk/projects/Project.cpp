#include "atlasdesk/projects/Project.h"

#include <algorithm>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/ErrorLevels.h"
#include "atlasdesk/model/Violations.h"
#include "rtl/workspace/RT_Workspace.h"

namespace atlasdesk {

TProject::TProject(int32_t AObjectId)
    : TConnective(nullptr) {
    ObjectId = AObjectId;
    for (int32_t kind = 0; kind < cErrorKindCount; ++kind)
        ErrorLevels[size_t(kind)] = GetViolationTypeDefaultLevel(TErrorKind(kind));
    LoadDefaultConnectionMatrix(ConnectionMatrix);
    FViolationManager = std::make_unique<TViolationManager>(this);
}

TProject::~TProject() {
    // The violations may name the project's documents: they go first.
    FViolationManager.reset();
    DetachAdapter();
}

TErrorLevel TProject::ErrorLevel(int32_t ErrorKind) const {
    if (ErrorKind < 0 || ErrorKind >= cErrorKindCount)
        return GetViolationTypeDefaultLevel(TErrorKind(ErrorKind));
    return ErrorLevels[size_t(ErrorKind)];
}

void TProject::AddLogicalDocument(TSourceDocument* Document) {
    if (!Document) return;
    const int64_t id = Document->SerialId();
    if (std::find(FLogicalDocumentIds.begin(), FLogicalDocumentIds.end(), id) == FLogicalDocumentIds.end())
        FLogicalDocumentIds.push_back(id);
}

std::vector<TSourceDocument*> TProject::LogicalDocuments() const {
    std::vector<TSourceDocument*> documents;
    for (const int64_t id : FLogicalDocumentIds) {
        TAbstractObject* object = FindLiveObject(id);
        if (object && object->InheritsFrom(TSourceDocument::StaticClass()))
            documents.push_back(static_cast<TSourceDocument*>(object));
    }
    return documents;
}

int32_t TProject::MaxSheetIndent() const {
    int32_t deepest = 0;
    for (const TSourceDocument* document : LogicalDocuments())
        deepest = std::max(deepest, document->IndentLevel);
    return deepest;
}

} // namespace atlasdesk
