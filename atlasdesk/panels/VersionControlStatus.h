// The version-control state of the documents that the panels list: a document in a
// Subversion working copy is asked about through the version-control module, and its state
// is reported (TVersionControlReporter) in the texts of the status table of the shared
// image list ("Modified", "No modification", "Locked by me", ...), each with its icon.
#pragma once

#include <QString>

namespace atlasdesk {

// The status table's text for a state as the version-control module words it ("Normal",
// "Modified", "Not Under Version Control", with " (Locked)" when this working copy holds the
// file's lock); empty for a word the table has no text for.
QString VersionControlStatusText(const QString& ModuleState);

// Asks, once the program is idle, for the state of the document at Path when it lies in a
// working copy, and reports it; nothing for a document outside one, or when no
// version-control module is installed. Asks made again before the answer come as one.
void AskVersionControlStatus(const QString& Path);

} // namespace atlasdesk
