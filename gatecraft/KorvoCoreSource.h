// Where the project links and ports get their cores: a core read from one structure-file
// line, and the core that stands for a soft device the design does not know. The cores
// unit installs its makers at start; until then neither makes a core.
#pragma once

#include <functional>

#include <QString>

#include "platform/Interfaces.h"
#include "rtl/idl/KorvoWorkspaceInterfaces.h"

namespace gatecraft {

using TCoreFromParameters = std::function<InterfacePtr<IKorvoCore>(const QString& AParameters)>;
using TCoreForDeviceName = std::function<InterfacePtr<IKorvoCore>(const QString& ADeviceName)>;

// Installs the makers (an empty function removes one).
void SetKorvoCoreSource(TCoreFromParameters AFromParameters, TCoreForDeviceName AForDeviceName);
// Nil when no maker is installed or the line describes no core.
InterfacePtr<IKorvoCore> MakeCoreFromParameters(const QString& AParameters);
InterfacePtr<IKorvoCore> MakeCoreForDeviceName(const QString& ADeviceName);

} // namespace gatecraft
