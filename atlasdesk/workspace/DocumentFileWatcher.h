// The files of the open documents, watched while they are open: a file another program
// changes (KiCad saving the sheet or board the user has open here, an editor, a version
// control update) is reloaded or asked about as the preference "Reload Documents Modified
// Outside" says. A change is told from this program's own writes by the file's content,
// which every load and save of a document remembers.
#pragma once

#include <cstdint>

#include "rtl/binding/ClientServer.h"

namespace atlasdesk {

// A document notification's part in the watching: an opened, loaded, saved or renamed
// document's file is watched, a closing one's no longer.
void WatchDocumentFileOf(int32_t Code, const InterfacePtr<IServerDocument>& Document);

// Ends the watching (the workspace goes).
void StopWatchingDocumentFiles();

} // namespace atlasdesk
