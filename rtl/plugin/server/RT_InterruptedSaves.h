// What a save killed before its rename leaves beside a file (documents, workspaces, archives).
#pragma once

#include <QString>

// The temporary files of saves of Path whose writer died are removed, and the user is told
// in the Messages panel (and the log); the file itself holds what was saved before.
void RemoveInterruptedSaves(const QString& Path);
