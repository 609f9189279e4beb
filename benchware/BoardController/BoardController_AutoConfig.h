// The boards' descriptions in the workspace, and an FPGA project configured from the
// boards actually fitted.
//
// Each board class has a constraint file in the board library (<ClassId>.Constraint):
// the main board's file names its plug-in sites ("PlugIn" groups with "IdIndex") and its
// connectors ("Connector" groups whose constraints name the sites they serve, with
// "Index"); a plug-in board's file names its own connectors. They are read through
// temporary configurations of the workspace's free-documents project, which are removed
// again after each query. Configuring a project adds one configuration to it that holds
// the library files of every fitted board and a generated board-mapping file that
// places each plug-in and joins its connectors to the main board's.
#pragma once

#include <QStringList>

#include "benchware/BoardController/Korvo_Tessaplex_Object.h"
#include "rtl/idl/WorkspaceInterfaces.h"

namespace benchware {

// ---- Board descriptions ----
QString ConstraintFileHeader();
QString PCBInstanceRecord(const QString& ClassId);
// The instance name of a board: every "." replaced by "_".
QString MakeInstanceName(const QString& Text);
// Field N (from 0) of a "|"-separated text; past the last separator, the text after it.
QString GetField(const QString& Text, int32_t N);
QString LibraryConstraintFilePath(const QString& ClassId);
// Adds the board's library file to Configuration (and, opening it through the host when
// OpenIfNeeded, to the project's documents); false, and nothing changed, without a file.
bool AddLibraryConstraintFile(IProject& Project, IConfiguration& Configuration, bool OpenIfNeeded,
                              const QString& ClassId);
// The instance file of the main board, beside the project (or in the temporary folder for
// the free-documents project): written when it does not exist or holds something else,
// left alone when it already holds the instance record. Added to Configuration; answers
// its path.
QString WriteInstanceConstraintFile(IProject& Project, IConfiguration& Configuration, const QString& ClassId);
// A configuration of Project holding the main board's and board Index's library files and
// the main board's instance file, its constraints read.
InterfacePtr<IConfiguration> CreateLookupConfiguration(const TBoardId_CachedInfo& Info, int32_t Index,
                                                       IProject& Project);
// Removes the configuration's constraint files from the project's documents.
void RemoveConfigurationFiles(IProject& Project, IConfiguration& Configuration);
// One "<IdIndex>|<site>" per record: 0|TP for the main board, the sites of its
// description, then "<n>|Blank<k>" for records beyond them. False without records. Without
// a workspace there is no description to read: every plug-in gets a Blank name.
bool ResolvePlugInSites(const TBoardId_CachedInfo& Info, QStringList& Sites);

// The parameter strings "TessaplexConfiguration" (the boards' identities by site: keys
// UniqueId_, ClassId_, BatchId_, VendorId_ followed by the site, PlugIn<n> naming the
// n-th plug-in's site, PlugInCount the plug-ins) and "ConfiguredBoardInfo" (pictures,
// positions and descriptions for drawing the assembled board); empty without identities.
QString TessaplexConfigurationText(const TBoardId_CachedInfo& Info);
QString ConfiguredBoardInfoText(const TBoardId_CachedInfo& Info);

// ---- Project configuration ----
// "<Name>", or "<Name>_1", "_2", ... when taken: the first name Project does not hold.
QString FreeConfigurationName(IProject& Project, const QString& Name);
InterfacePtr<IConfiguration> CreateTargetConfiguration(IProject& Project, const QString& MainClassId,
                                                       const QString& SecondClassId);
// The name of the last connector whose index is Index; empty when there is none.
QString FindPlugInConnector(const QStringList& PlugInConnectors, const QString& Index);
QString ConnectorMapRecord(const QString& MainClassId, const QString& PlugInClassId,
                           const QString& MainConnector, const QString& PlugInConnector);
// Appends the connector maps of the plug-in on Site.
void MapPlugInConnectors(QStringList& Lines, const QString& Site, const QString& PlugInClassId,
                         const TBoardId_CachedInfo& Info);
// Adds the configuration of the fitted boards Info to Project; false, and Project left
// alone, without identities.
bool ConfigureFpgaProjectFromInfo(const TBoardId_CachedInfo& Info, IProject& Project);
// The same with the identities read from the board.
bool ConfigureFpgaProjectFromBoards(TTessacommController& Controller, IProject& Project);

} // namespace benchware
