// The workspace's processes "CloseObject" and "SaveObject" and what every process of the
// module shares: the object kind of a request, its target document and project, and the
// collector of the file paths a close or a save walks.
#pragma once

#include <QString>
#include <QStringList>

#include "rtl/binding/ClientServer.h"

class TParameterList;
class TProcessCall;

namespace atlasdesk {

class TProject;
class TSourceDocument;

// The 42 object kinds in their order; an absent or unknown "ObjectKind" is "Document".
QString GetObjectKindFromParameters(const QString& Parameters);

// The paths a request of that kind acts on: sorted ignoring case, without duplicates.
QStringList CollectObjectPaths(const QString& Kind, const QString& Parameters, bool ModifiedOnly);

// What a menu shows for "CloseObject" with these parameters: a caption only for a project
// tree ("Close Project Tree" when the project owns sub-projects or another project owns
// it, else "Close Project").
struct TCloseObjectState {
    bool Enabled = true;
    bool Visible = true;
    QString Caption;
    QString Reason; // why there is nothing to close, while the entry is off
};
TCloseObjectState GetCloseObjectState(const QString& Parameters);

// The close: true when nothing refused or cancelled and the paths were closed.
bool CloseObjects(const InterfacePtr<IServerDocumentView>& Context, const QString& Parameters);
// The same for an object kind as GetObjectKindFromParameters names it, without parameters of
// its own (no document list, no quit).
bool CloseObjectsOfKind(const QString& Kind);
// The save of the paths of a kind in three passes; false at the first failed or cancelled
// save, after which nothing more is saved.
bool SaveObjects(const InterfacePtr<IServerDocumentView>& Context, const QString& Parameters);

// The run and state routines of the processes, as the module's process table binds them.
void Process_CloseObject(const InterfacePtr<IServerDocumentView>& Context, TProcessCall& Call);
void State_CloseObject(const InterfacePtr<IServerDocumentView>& Context, const TParameterList& Parameters,
                       LongBool& Enabled, LongBool& Checked, LongBool& Visible, char* Caption,
                       char* ImageFile);
void Process_SaveObject(const InterfacePtr<IServerDocumentView>& Context, TProcessCall& Call);
void State_SaveObject(const InterfacePtr<IServerDocumentView>& Context, const TParameterList& Parameters,
                      LongBool& Enabled, LongBool& Checked, LongBool& Visible, char* Caption,
                      char* ImageFile);

} // namespace atlasdesk
