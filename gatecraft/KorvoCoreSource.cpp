/*
 * Keeps two replaceable maker functions in file-level variables and passes each request to its
 * maker, with nil as the answer while that maker is empty.
 */
#include "gatecraft/KorvoCoreSource.h"

namespace gatecraft {

namespace {
TCoreFromParameters GFromParameters;
TCoreForDeviceName GForDeviceName;
} // namespace

// Both makers are replaced together, so a caller that changes one has to hand over the other
// again.
void SetKorvoCoreSource(TCoreFromParameters AFromParameters, TCoreForDeviceName AForDeviceName) {
    GFromParameters = std::move(AFromParameters);
    GForDeviceName = std::move(AForDeviceName);
}

InterfacePtr<IKorvoCore> MakeCoreFromParameters(const QString& AParameters) {
    return GFromParameters ? GFromParameters(AParameters) : nullptr;
}

InterfacePtr<IKorvoCore> MakeCoreForDeviceName(const QString& ADeviceName) {
    return GForDeviceName ? GForDeviceName(ADeviceName) : nullptr;
}

} // namespace gatecraft
