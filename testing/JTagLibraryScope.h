// The JTAG library's BSDL library folder and its device manager, set for as long as the
// object lives, for tests that run the library's own device and BSDL file handling.
#pragma once

#include <QString>

#include "chainwarden/BSDLObjects.h"
#include "chainwarden/JTagObjects.h"

namespace testing_support {

class TJTagLibraryScope {
public:
    TJTagLibraryScope(const QString& ALibraryFolder, IDeviceManager* AManager) {
        chainwarden::SetBSDLLibraryFolder(ALibraryFolder);
        chainwarden::SetJTagDeviceManager(AManager);
    }
    ~TJTagLibraryScope() {
        chainwarden::SetJTagDeviceManager(nullptr);
        chainwarden::SetBSDLLibraryFolder(QString());
    }
    TJTagLibraryScope(const TJTagLibraryScope&) = delete;
    TJTagLibraryScope& operator=(const TJTagLibraryScope&) = delete;
};

} // namespace testing_support
