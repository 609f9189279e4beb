#include "rtl/output/Pcbclass.h"

#include <QStringList>

#include "platform/Exception.h"

const TMetaClass TPcbBoard_Class("TPcbBoard", nullptr);

namespace {

std::shared_ptr<IPcbEditorApi>& CurrentApi() {
    static std::shared_ptr<IPcbEditorApi> api;
    return api;
}

} // namespace

IPcbEditorApi* PcbEditorApi() {
    return CurrentApi().get();
}

std::shared_ptr<IPcbEditorApi> SetPcbEditorApi(std::shared_ptr<IPcbEditorApi> Api) {
    return std::exchange(CurrentApi(), std::move(Api));
}

void BindPcbEditorApi() {
    // No PCB editor module ships with this system, so there is nothing to bind from; the
    // functions installed through SetPcbEditorApi stay in force.
}

void TPcbBoard::Exchange(int32_t Direction) {
    if (Direction != 1) return;
    IPcbEditorApi* api = PcbEditorApi();
    if (!api)
        throw Exception(QStringLiteral("The PCB editor is not available to read board %1").arg(FHandle));
    api->ExchangeBoard(FHandle, *this);
}
