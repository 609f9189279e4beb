// The application object of targets that make widgets, on the offscreen platform; made once,
// from LLVMFuzzerInitialize, before any input. A replay ends it before main returns, as a
// test's main does, so that the font caches it holds go with it (they are not freed once
// static objects are being destroyed). Include this header in one unit of a target only.
#pragma once

#include <QApplication>

namespace fuzz {

inline QApplication*& Application() {
    static QApplication* application = nullptr;
    return application;
}

inline void MakeApplication() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    if (!Application()) Application() = new QApplication(argc, argv);
}

} // namespace fuzz

// Called by the replay's main after the last input (fuzz/ReplayMain.cpp).
extern "C" void LLVMFuzzerReplayDone() {
    delete fuzz::Application();
    fuzz::Application() = nullptr;
}
