// What a symbol of a sheet links to, kept in fields of its own: the sub-project it stands
// for (the project's path relative to the sheet's folder) and that project's configuration,
// and the swap ids of its pins. Each is written into the file at once: the value token of
// the field when the symbol has it, else a new hidden field after the symbol's last one;
// every other byte stays as read.
#pragma once

#include "editors/sch/SchObjects.h"

namespace sch_editor {

inline constexpr char cSubProjectField[] = "SubProject";
inline constexpr char cSubProjectConfigurationField[] = "SubProjectConfiguration";
// "pin=id" entries joined by "|", in the order the ids were set.
inline constexpr char cPinSwapIdsField[] = "PinSwapIds";

// The value of a field of the component; empty when it has none.
QString ComponentFieldValue(const TSchComponent& Component, const QString& Name);
// Raises EFileError (the file as it was) or EAtomicSaveError.
void SetComponentFieldValue(TSchComponent& Component, const QString& Name, const QString& Value);

// Fields whose values were set through the editor's interface since the file was read, and
// fields added to symbols of the file: the sheet's save writes them (value tokens, new hidden
// fields). Raises EFileError (the file as it was) or EAtomicSaveError.
bool FieldsChangedSinceRead(const TSchSheet& Sheet);
void WriteFieldsChangedSinceRead(TSchSheet& Sheet);
// Labels of the file a script renamed (their Text) since it was read: the save writes their
// names as KiCad escapes them. Raises as the fields' do.
bool LabelsRenamedSinceRead(const TSchSheet& Sheet);
void WriteLabelsRenamedSinceRead(TSchSheet& Sheet);

QString PinSwapIdOf(const TSchPin& Pin);
// An empty id takes the pin out of the list. Raises EFileError for an id holding "|" or "=".
void SetPinSwapId(TSchPin& Pin, const QString& Id);

} // namespace sch_editor
