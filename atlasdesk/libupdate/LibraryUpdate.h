// The update of a project's schematic parts and device sheet symbols from their libraries,
// without its windows: where each row's library component, symbol and revision are found
// (the life-cycle manager), the library component loaded as a part, the comparison of its
// parameters and models with the sheet part's, and the change orders that carry the
// accepted differences onto the sheets.
//
// Every routine leaves a row as it was when the life-cycle manager or the schematic server
// is missing. Library parts loaded here belong to their rows' records until the row changes
// (LibraryRowChanged) or the update ends (FreeLibraryObjects).
#pragma once

#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "platform/Interfaces.h"
#include "rtl/idl/ClientServerInterfaces.h"

class ILifeCycleManager;

namespace atlasdesk {

class TChangeManager;
class TLibraryUpdateProjectOptions;
class TParameter;
class TPart;
class TSheetSymbol;

// The lookups of rows after their first: the library identifier is a full path.
inline constexpr TLibIdentifierKind cFullPathKind = TLibIdentifierKind(3);

// The life-cycle manager of the loaded design-item module; nil without it.
InterfacePtr<ILifeCycleManager> LibraryLifeCycleManager();

// "Working" for the first name of the revisions, "Effective" for the last, "Superseded" for
// one between; empty for a name not among them.
QString RevisionStateIn(const QStringList& Revisions, const QString& Name);
// The same from the manager's revisions of the component; empty when it lists none.
QString RevisionState(ILifeCycleManager& Manager, TLibIdentifierKind Kind, const QString& Library,
                      const QString& Name);
QStringList ListRevisions(ILifeCycleManager& Manager, TLibIdentifierKind Kind, const QString& Library,
                          const QString& Name);

// Where the row's component, symbol (device sheet) and revision are found now, starting
// from the object's own library data. With SetUpdate a part's update flag becomes whether
// its symbol was found; a sheet symbol's always becomes whether its device sheet was.
// Returns false (nothing changed) without a life-cycle manager.
bool SetLibraryDefaults(TPart& Part, bool SetUpdate);
bool SetLibraryDefaults(TSheetSymbol& SheetSymbol);

// A row's library component, symbol or revision changed: what was loaded or compared for
// it goes.
void LibraryRowChanged(TPart& Part);
void LibraryRowChanged(TSheetSymbol& SheetSymbol);
void FreeLibraryObjects(TLibraryUpdateProjectOptions& Options);

// The row's library component as a part (loaded once); nil when the schematic server is
// missing or the component does not load.
TPart* LoadLibraryPart(TPart& Part);
TSheetSymbol* LoadLibrarySheetSymbol(TSheetSymbol& SheetSymbol);

// The differences of the part and its library part by the options' modes and lists, filed
// once in the part's parameter change log and model change log.
void ComputeParameterChanges(TPart& Part, const TLibraryUpdateProjectOptions& Options);
void ComputeModelChanges(TPart& Part, const TLibraryUpdateProjectOptions& Options);

// The orders of one part whose row takes part (nothing when its library part does not load);
// Count grows by the orders handed over, parameters made for additions go to Created.
void AddPartOrders(TPart& Part, TLibraryUpdateProjectOptions& Options, TChangeManager& Manager,
                   int32_t& Count, std::vector<std::unique_ptr<TParameter>>& Created);
// The orders of every part and device sheet symbol the options accept; the number handed over.
int32_t AddLibraryUpdateOrders(TLibraryUpdateProjectOptions& Options, TChangeManager& Manager,
                               std::vector<std::unique_ptr<TParameter>>& Created);

// The parts the options accept with their update on, full replace off and parameters on
// (WithModels: models on), each with its changes computed.
std::vector<TPart*> PartsWithParameterChanges(TLibraryUpdateProjectOptions& Options);
std::vector<TPart*> PartsWithModelChanges(TLibraryUpdateProjectOptions& Options);

// The remove mode's captions: the third removes a parameter only when its value is empty.
const QStringList& RemoveParameterModeNames();
const QStringList& AddParameterModeNames();

} // namespace atlasdesk
