// The document class of each object kind: a table the readers of each kind add their row
// to. A kind without a row gets a TDocumentGeneric.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <QString>

namespace atlasdesk {

class TProject;
class TSourceDocument;

using TDocumentFactory =
    std::function<std::unique_ptr<TSourceDocument>(TProject* Project, const QString& Path)>;

// Replaces the row of the kind; an empty factory removes it.
void RegisterDocumentClass(int32_t ObjectKind, TDocumentFactory Factory);
// A new document of the kind's class with the project and path.
std::unique_ptr<TSourceDocument> CreateDocumentOfKind(int32_t ObjectKind, TProject* Project,
                                                      const QString& Path);

} // namespace atlasdesk
