// The application object of targets that make widgets, on the offscreen platform; made once,
// from LLVMFuzzerInitialize, before any input.
#pragma once

#include <QApplication>

namespace fuzz {

inline void MakeApplication() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
}

} // namespace fuzz
