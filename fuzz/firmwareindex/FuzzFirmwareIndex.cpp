// The firmware catalogue's "index.xml" from a provider: any bytes read as classes or are
// refused (not well-formed, or nested deeper than an index can be) with a located reason.
// Firmware locations that are addresses would be asked over the network: every request
// goes to a proxy that nobody answers, so none leaves this machine.
#include <cstdlib>

#include "fuzz/FuzzSupport.h"
#include "gatecraft/firmware/Manage_FirmwareVersions.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"})
        setenv(name, "http://127.0.0.1:9", 1);
    unsetenv("no_proxy");
    unsetenv("NO_PROXY");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    using namespace gatecraft;
    TDeviceClasses classes;
    QString error;
    if (!ReadIndex(fuzz::Bytes(Data, Size), classes, &error)) {
        fuzz::Check(error.startsWith(QStringLiteral("line ")));
        return 0;
    }
    for (const auto& [id, deviceClass] : classes) {
        fuzz::Check(deviceClass != nullptr);
        for (int32_t i = 1; i < deviceClass->Count(); ++i)
            fuzz::Check(deviceClass->Items(i - 1).Version < deviceClass->Items(i).Version);
    }
    return 0;
}
