// The workspace's server module: what the host starts under the name "Atlasdesk".
#pragma once

#include "rtl/plugin/RT_ServerImplementation.h"

namespace atlasdesk {

class TAtlasdeskServerModule : public TServerModule {
public:
    explicit TAtlasdeskServerModule(const InterfacePtr<IClient>& AClient)
        : TServerModule(AClient, QStringLiteral("Atlasdesk")) {}

protected:
    // Project files ("PCBPROJECT", "SCRIPTPROJECT" ...) become project documents.
    InterfacePtr<IServerDocument> DoCreateDocument(const QString& Kind, const QString& FileName) override;
};

} // namespace atlasdesk
