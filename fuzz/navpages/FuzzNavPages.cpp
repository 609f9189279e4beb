// The home page's scenes and task pages from outside: a navigation file (System/NavPages/
// *.Nav) read into a scene's panels, and the task pages' table of document kinds and pages.
// Any text reads into panels and entries, or is refused with a box.
#include <cstdlib>

#include <QApplication>

#include "atlasdesk/scenes/Form_GenericScene.h"
#include "atlasdesk/scenes/Form_Navigation.h"
#include "fuzz/FuzzSupport.h"
#include "rtl/binding/Rt_Dialogs.h"

namespace {
QApplication* Application = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_navpages";
    static char* argv[] = {name, nullptr};
    Application = new QApplication(argc, argv);
    SetDialogHook([](TDialogRequest&) { return int32_t(mrOk); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    using namespace atlasdesk;
    const QString text = fuzz::Text(Data, Size);
    const std::vector<TTaskContextItem> items = TTasksPagesList::Parse(text);
    fuzz::Check(qsizetype(items.size()) <= text.count(u'='));
    const QString path = fuzz::WriteScratchFile(QStringLiteral("Fuzz.Nav"), fuzz::Bytes(Data, Size));
    TGenericSceneForm scene;
    scene.SetNavigationFile(path);
    scene.LoadNavigationFile();
    // The first page's fonts are cached in thread storage made after the application, which
    // is gone by the time a static application would be destroyed: the application goes at
    // exit before that storage, so its clean-up frees the caches.
    static const bool atExit = std::atexit([] { delete Application; }) == 0;
    (void)atExit;
    return 0;
}
