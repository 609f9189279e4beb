// The application that benchmarks of widgets and of code that shows progress need: made
// once, on the offscreen platform.
#pragma once

#include <memory>

#include <QApplication>

inline QApplication& OffscreenApplication() {
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<QApplication> app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return std::make_unique<QApplication>(argc, argv);
    }();
    return *app;
}
