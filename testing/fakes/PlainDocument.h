// A document of a test editor module that shows no views: the host opens, holds and closes
// it, and the module answers its editor interfaces beside it.
#pragma once

#include "rtl/plugin/server/RT_ServerDocument.h"

namespace fake_module {

class TPlainDocument : public TServerDocument {
public:
    TPlainDocument(const InterfacePtr<IServerModule>& AModule, const QString& AKind, const QString& AFileName)
        : TServerDocument(AModule, AKind, AFileName) {}

protected:
    void CreateViews() override {}
};

} // namespace fake_module
