// The workspace's memory download service: the memory downloader's operations with the
// workspace's memory configurations, the host's status-bar progress and its pauses.
#pragma once

#include "platform/DateTime.h"
#include "platform/Interfaces.h"

class IInterface;
class IKorvoDevice;
struct TMemoryDownloadContext;

namespace atlasdesk {

// The project's application memories come from its stored configuration (with defaults);
// a project whose configuration cannot be loaded has none.
const TMemoryDownloadContext& MemoryDownloadContext();

bool DownloadProjectMemories(const InterfacePtr<IInterface>& Project,
                             const InterfacePtr<IKorvoDevice>& Device);
bool PrepareProcessorMemories(const InterfacePtr<IInterface>& Project,
                              const InterfacePtr<IKorvoDevice>& Device);
TDateTime GetLatestHexFileDate(const InterfacePtr<IInterface>& Project);

} // namespace atlasdesk
