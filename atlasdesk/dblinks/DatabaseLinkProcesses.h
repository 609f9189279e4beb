// The workspace's document processes on a database link or library document: each run
// and state entry goes to the document's IDatabaseLinkCommands operation of that name with
// the process's parameter text.
#pragma once

#include "atlasdesk/model/InterfaceTypes.h"
#include "rtl/binding/ClientServer.h"
#include "rtl/idl/AtlasdeskServiceInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"

namespace atlasdesk {

class TDatabaseLinkProcesses : public TInterfacedObjectNoRef<IDocumentProcesses> {
public:
    // The commands' owner (the document) owns this object.
    explicit TDatabaseLinkProcesses(IDatabaseLinkCommands* Commands)
        : FCommands(Commands) {}
    // Processes without an operation of their name do nothing; their states stay as given.
    void Run(const QString& Process, TProcessCall& Call) override;
    void State(const QString& Process, const QString& Parameters, TProcessState& State) override;

private:
    IDatabaseLinkCommands* FCommands;
};

// The importers' service of the workspace processes: the process entries of the database
// link documents. The import wizards are not part of this module yet; asked for, they do
// nothing, as without a service.
void InstallImportService();
void RemoveImportService();

} // namespace atlasdesk
