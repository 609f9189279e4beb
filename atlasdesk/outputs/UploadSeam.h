// The upload layer of the web publisher: a staged site is checked against its destination
// on the main thread (connect, then the overwrite question when the settings prompt) and
// then sent by an upload thread.
#pragma once

namespace atlasdesk {

struct TWebUpload;

// The publisher's upload seam filled with StartWebUpload; the module's start.
void InstallWebUpload();
// The seam emptied, every running upload cancelled and waited for; the module's end.
void RemoveWebUpload();
void StartWebUpload(TWebUpload Upload);

} // namespace atlasdesk
