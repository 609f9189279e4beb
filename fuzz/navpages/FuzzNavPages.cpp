// The home page's scenes and task pages from outside: a navigation file (System/NavPages/
// *.Nav) read into a scene's panels, and the task pages' table of document kinds and pages.
// Any text reads into panels and entries, or is refused with a box.
#include <QApplication>

#include "atlasdesk/scenes/Form_GenericScene.h"
#include "atlasdesk/scenes/Form_Navigation.h"
#include "fuzz/FuzzSupport.h"
#include "rtl/binding/Rt_Dialogs.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_navpages";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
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
    return 0;
}
