// Opening and creating documents: the one road by which the workspace opens a file (or
// hands it to an importer, a viewer or the desktop instead), reuses what is open, brings
// opened projects into the workspace and makes new documents under free, numbered names.
// Also the readers of the parameters that the workspace's processes share.
#pragma once

#include <cstdint>

#include <QString>

#include "rtl/binding/ClientServer.h"

namespace atlasdesk {

class TProject;

enum TOpenMode : int32_t { eOpenMode_Standard, eOpenMode_NewFromExisting, eOpenMode_NewFromTemplate };
enum TSaveMode : int32_t {
    eSaveMode_Standard,
    eSaveMode_SaveAs,
    eSaveMode_SaveCopyAs,
    eSaveMode_SaveToClipboard
};

// The 42 object kinds of "ObjectKind", by position.
constexpr int32_t cProcessObjectKindCount = 42;
constexpr int32_t cProcessObjectKindDocument = 5;
QString ObjectKindName(int32_t Index);

// The position of "ObjectKind" in the object kinds; "Document" (5) when missing or unknown.
int32_t GetObjectKindParameter(const QString& Parameters);
// "NewFromExisting" 1, "NewFromTemplate" 2, anything else 0.
int32_t GetOpenModeParameter(const QString& Parameters);
// "Index" as a number; -1 when missing or not a number.
int32_t GetIndexParameter(const QString& Parameters);
// "SaveAs" 1, "SaveCopyAs" 2, "SaveToClipboard" 3, anything else 0.
int32_t GetSaveModeParameter(const QString& Parameters);

// Runs "<Module>:<Process>" of an outside module with Parameters, which become its answer;
// true when it answered "Result=True". A module that is not there answers false and
// nothing is shown.
bool AskOutsideModule(const QString& Module, const QString& Process, QString& Parameters);

// The document takes its file's date again; a file not written yet has none, and the
// document keeps the one it had.
void RefreshStoredDate(const InterfacePtr<IServerDocument>& Document);

// Why a schematic document of that path opens in no editor here (a file of the older formats,
// bytes of no sheet, a pipe), with what is read instead; empty for a KiCad sheet or a file
// that is not there.
QString SheetNotReadReason(const QString& Path);
// Why a file the user asked to see opened no document: the host's reason when it gave one,
// else what the file holds and the format read instead (boards and libraries of the older
// formats, footprints no editor read), else that no module opens its kind; empty for a file
// that is not there.
QString DocumentNotOpenedReason(const QString& Path, const QString& HostReason);

// Opens with reuse of an open document and special kinds handled.
InterfacePtr<IServerDocument> OpenDocumentByPath(const QString& Path, bool Show);
// Nil when nothing was opened as a document: a special kind went elsewhere, a project in
// a missing folder, a workspace file read into the workspace (the document found open,
// if any). NewName renames the loaded document (a new document from a template).
InterfacePtr<IServerDocument> OpenDocumentByPathEx(const QString& Path, bool Show, bool Reuse,
                                                   const QString& NewName, bool HandleSpecialKinds);
// Opens a document or project without showing it.
InterfacePtr<IServerDocument> OpenDocumentHidden(const QString& Path);
// True when files of Kind are not opened as documents; with Act the file goes where its
// kind goes (an importer, the viewer, the desktop).
bool HandleSpecialDocumentKind(const QString& Path, const QString& Kind, bool Act);
// Opens Path and has the text editor show Line and Column (both from 1).
void CrossProbeTextDocument(const QString& Path, int32_t Line, int32_t Column);

// A new document of a kind: from the preferences' template when there is one (a sheet
// template ".SCHDOT" is not a document), else blank through the kind's server.
InterfacePtr<IServerDocument> CreateNewDocumentOfKind(const QString& Kind, bool CheckFreeDocuments);
// Caption, number and extension of the kind's new window, the first number that no open
// document (and, with CheckFreeDocuments, no document of the current project) uses; empty
// when the host knows no window kind of that name.
QString GetNewDocumentName(const QString& Kind, bool CheckFreeDocuments);

// Moves the workspace's document of that file into Project; the warning text when a
// second ".SwPlatform" was refused, else empty.
QString MoveDocumentToProject(const InterfacePtr<IServerDocument>& Document, TProject* Project);
QString MoveDocumentToCurrentProject(const InterfacePtr<IServerDocument>& Document);

} // namespace atlasdesk
