/*
 * Checks that the update status dialog disables the other windows while it is shown and gives them
 * back afterwards, first with dialogs the test makes itself and then through a real cache rebuild.
 * In the rebuild, a timer looks at the windows from inside the running work, because the dialog is
 * gone again by the time the cache constructor returns.
 */
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>

#include "chainwarden/forms/Form_KorvoUpdateStatus.h"
#include "chainwarden/forms/KorvoDeviceForms.h"
#include "chainwarden/forms/tests/DeviceFormsFixture.h"
#include "chainwarden/KorvoCache.h"
#include "rtl/controls/widgets/XPProgress.h"

using namespace chainwarden;
using namespace devforms_test;

namespace {

using UpdateStatusTest = DeviceFormsTest;

TEST_F(UpdateStatusTest, CannotBeClosedAndHoldsTheOtherWindows) {
    // The picture has to be on disk before ShowFamilyImage asks for the family XF2.
    WritePicture(QStringLiteral("XF2_About.bmp"), QColor(0x40, 0x90, 0xD0), QSize(367, 231));
    // Declared ahead of both dialogs, so it outlives them and can still be enabled when they go.
    QWidget main;
    main.show();
    {
        TKorvoUpdateStatusDialog dialog(3);
        dialog.show();
        EXPECT_FALSE(main.isEnabled());
        EXPECT_TRUE(UpdateStatusHoldsWindows());
        // A close request and the Escape key are tried separately, because in a Qt dialog Escape
        // normally leads to reject() and not to a close event.
        dialog.close();
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&dialog, &escape);
        EXPECT_TRUE(dialog.isVisible()) << "neither closing nor Escape ends it";

        dialog.StepProgress();
        dialog.SetFileName(QStringLiteral("Catalog1.kvo"));
        dialog.ShowFamilyImage(QStringLiteral("XF2"));
        dialog.ShowFamilyImage(QStringLiteral("XF2"));
        EXPECT_EQ(dialog.ImageLoads(), 1) << "one family in a row loads its picture once";
        EXPECT_FALSE(dialog.DeviceImage->pixmap().isNull());
        EXPECT_EQ(dialog.FilenameLabel->text(), "File: Catalog1.kvo");
        EXPECT_EQ(dialog.FilesProcessedProgressBar->Position(), 1);
        EXPECT_EQ(dialog.FilesProcessedProgressBar->Max(), 3);
        SaveScreenshot(dialog, QStringLiteral("KorvoUpdateStatusDialog"));
        dialog.ShowFamilyImage(QStringLiteral("AC2"));
        EXPECT_TRUE(dialog.DeviceImage->pixmap().isNull()) << "a family without a picture clears it";
    }
    // The end of the block destroyed the dialog, and that alone has to enable the window again.
    EXPECT_TRUE(main.isEnabled());
    EXPECT_FALSE(UpdateStatusHoldsWindows());

    // The library's unloading gives the windows back while a dialog is still there.
    TKorvoUpdateStatusDialog dialog(1);
    dialog.show();
    EXPECT_FALSE(main.isEnabled());
    ReleaseUpdateStatusWindows();
    EXPECT_TRUE(main.isEnabled());
}

TEST_F(UpdateStatusTest, RebuildShowsProgressWhileTheApplicationRuns) {
    QWidget main;
    main.show();
    int ticks = 0;
    bool dialogSeen = false;
    bool mainDisabledMeanwhile = false;
    QTimer timer;
    // With an interval of 0 the timer fires whenever events are processed, so any tick during the
    // rebuild shows that the work lets the event loop run.
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* dialog = dynamic_cast<TKorvoUpdateStatusDialog*>(window);
                dialog && dialog->isVisible()) {
                dialogSeen = true;
                // A close request is refused while the cache rebuilds.
                dialog->close();
                // If close() had hidden the dialog, this would turn the flag back to false, and
                // later ticks would skip the hidden dialog and leave it so.
                dialogSeen = dialogSeen && dialog->isVisible();
            }
        mainDisabledMeanwhile = mainDisabledMeanwhile || !main.isEnabled();
    });
    timer.start();
    int32_t planned = 0;
    TKorvoCacheSettings settings = Installation.Settings;
    // A database path in a new temporary folder means there is no cache yet, so all three modules
    // must be rebuilt.
    settings.WorkingDatabase = QDir(testing_support::MakeTempDir()).filePath(QStringLiteral("KorvoCache.db"));
    const TKorvoCacheProgressFactory dialog = UpdateStatusProgressFactory();
    // Wraps the real factory to note the announced module count before passing it on.
    settings.Progress = [&](int32_t ModuleCount) {
        planned = ModuleCount;
        return dialog(ModuleCount);
    };
    // The constructor does the whole rebuild, and the checks below rely on it being finished here.
    TModulePathLookupCache cache(settings);
    EXPECT_EQ(planned, 3);
    EXPECT_EQ(cache.RebuiltModules().size(), 3);
    EXPECT_GT(ticks, 0) << "the application kept running its timers";
    EXPECT_TRUE(dialogSeen);
    EXPECT_TRUE(mainDisabledMeanwhile);
    EXPECT_TRUE(main.isEnabled());
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_EQ(dynamic_cast<TKorvoUpdateStatusDialog*>(window), nullptr)
            << "the dialog went with the rebuild";
}

} // namespace
