// The databases that can give a project's components their parameters: the project's
// database-link document and the database libraries the library module makes available,
// and which of them matches a component.
#pragma once

#include <vector>

#include "platform/Interfaces.h"
#include "rtl/idl/ClientServerInterfaces.h"

namespace atlasdesk {

class TDatabaseLinkDocument;
class TMessageLogManager;
class TPart;
class TProject;
class TTableLink;

class TDatabaseUpdateManager {
public:
    // The sources are found once, here; documents opened or closed later are not seen.
    explicit TDatabaseUpdateManager(TProject* Project);
    ~TDatabaseUpdateManager();
    TDatabaseUpdateManager(const TDatabaseUpdateManager&) = delete;
    TDatabaseUpdateManager& operator=(const TDatabaseUpdateManager&) = delete;

    bool HasDatabases() const { return FLinkDocument || !FLibraries.empty(); }
    // The table link of the first document that matches the part, nil for none. Log and
    // Error go to the document's matching unchanged: Error set means the user chose to
    // stop after a failed look-up.
    TTableLink* FindTableLink(const TPart& Part, TMessageLogManager* Log, bool& Error);

    TDatabaseLinkDocument* LinkDocument() const;
    std::vector<TDatabaseLinkDocument*> Libraries() const;

private:
    void FindLinkDocument(TProject* Project);
    void FindLibraries();
    // The host owns the documents; the references keep them while the manager asks them.
    InterfacePtr<IServerDocument> FLinkDocument;
    std::vector<InterfacePtr<IServerDocument>> FLibraries;
};

} // namespace atlasdesk
