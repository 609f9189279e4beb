// The logical documents of a project: the project-file list (documents the project file
// names, in project order) followed by the implicit list (device sheets and their harness
// companions found by the compile). Neither list owns its documents; both hold them by
// serial id, so a document freed elsewhere drops out. Lookups by full path and by file
// name go through indexes (ASCII case ignored), so a project of many documents finds one
// in constant time; a project of a few walks its lists instead.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <QHash>
#include <QString>

#include "platform/TextCase.h"

namespace atlasdesk {

class TSourceDocument;
class TConnectiveList;

class TLogicalDocumentList {
public:
    int32_t GetCount() const;
    int32_t ProjectFileCount() const;
    int32_t ImplicitCount() const;
    // Below the project-file count from that list, else from the implicit list; nil out of
    // range or for a document freed meanwhile.
    TSourceDocument* GetItem(int32_t Index) const;
    int32_t IndexOf(const TSourceDocument* Document) const;
    bool IsImplicitDocument(const TSourceDocument* Document) const;
    void AddProjectFileDocument(TSourceDocument* Document);
    void AddImplicitDocument(TSourceDocument* Document);
    // From the project-file list, else from the implicit list; true when found.
    bool Remove(const TSourceDocument* Document);
    // A project-file document to a new index (clamped); ignored for an implicit one.
    void MoveTo(const TSourceDocument* Document, int32_t Index);
    // The project-file list in the order of Order; documents not in it go last.
    void SortByOrder(const std::vector<TSourceDocument*>& Order);
    void CopyTo(TConnectiveList& List) const;
    void ForEach(const std::function<void(TSourceDocument*)>& Procedure) const;
    std::vector<TSourceDocument*> Documents() const;
    std::vector<TSourceDocument*> ImplicitDocuments() const;

    // The first document (combined order) whose full path, or file name, equals the text.
    TSourceDocument* FindByPath(const QString& Path) const;
    TSourceDocument* FindByFileName(const QString& FileName) const;
    // After a document's path changed from OldPath.
    void PathChanged(TSourceDocument* Document, const QString& OldPath);

private:
    void Index(TSourceDocument* Document);
    void Unindex(const TSourceDocument* Document, const QString& Path);
    TSourceDocument* FirstListed(const QList<int64_t>& Ids,
                                 const std::function<bool(TSourceDocument*)>& Matches) const;
    // The first live document of both lists, in their order, that matches.
    TSourceDocument* FirstWalked(const std::function<bool(TSourceDocument*)>& Matches) const;

    static constexpr int32_t cUnindexedDocuments = 8;

    std::vector<int64_t> FProjectFile;
    std::vector<int64_t> FImplicit;
    QHash<TNameKey, QList<int64_t>> FByPath;
    QHash<TNameKey, QList<int64_t>> FByFileName;
    // Whether the two indexes are kept: only once the lists have held more than a few.
    bool FIndexed = false;
};

} // namespace atlasdesk
