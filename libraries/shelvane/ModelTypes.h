// The model types of this installation: footprints ("PCBLIB"), KiCad footprints found by
// "<library>:<name>" in ".pretty" folders. Their editor is the PCB editor module's (it opens
// and draws them), reached through the client when that module runs or can be started;
// without it a footprint type has no editor and shows no preview.
#pragma once

#include "rtl/idl/ShelvaneInterfacesDefaults.h"

namespace shelvane {

InterfacePtr<IModelType> FootprintModelType();

class TModelTypeManager : public TInterfacedObject<IModelTypeManagerDefault> {
public:
    static InterfacePtr<TModelTypeManager> Instance();

    int32_t ModelTypeCount() override { return 1; }
    InterfacePtr<IModelType> ModelTypeAt(int32_t AIndex) override;
    InterfacePtr<IModelType> ModelTypeFromName(const QString& AName) override;
    InterfacePtr<IModelType> ModelTypeFromServerName(const QString& AServerName) override;
    int32_t ModelDatafileTypeCount() override { return 1; }
    InterfacePtr<IModelDatafileType> ModelDatafileTypeAt(int32_t AIndex) override;
    InterfacePtr<IModelDatafileType> ModelDatafileTypeFromKind(const QString& AKind) override;
};

} // namespace shelvane
