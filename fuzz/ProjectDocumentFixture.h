// The project's own file as the editor host would hold it, for the targets that load
// project files.
#pragma once

#include "rtl/idl/DocumentInterfacesStubs.h"

namespace fuzz {

class TFuzzProjectDocument : public TInterfacedObject<IServerDocumentStub> {
public:
    explicit TFuzzProjectDocument(const QString& APath)
        : FPath(APath) {}
    QString GetFileName() override { return FPath; }
    void SetModified(LongBool) override {}
    LongBool GetModified() override { return 0; }

private:
    QString FPath;
};

} // namespace fuzz
