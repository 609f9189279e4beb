// What another instance put on the desktop's clipboard for the output jobs (the group section's
// text under the jobs' own type), pasted into a job as outputs and as a medium: any text pastes
// or is left out, and the job it went into still holds together and is saved and read again.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include "atlasdesk/outputs/JobManagerClipboard.h"
#include "fuzz/OutputJobFixture.h"

using namespace fuzz_jobs;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_jobclipboard";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    static const bool ready = SetUpOnce();
    fuzz::Check(ready);
    const QString path = fuzz::WriteScratchFile(
        QStringLiteral("Paste.OutJob"), "[OutputJobFile]\nVersion=1.0\n[OutputGroup1]\nName=Job Group\n");
    InterfacePtr<IServerDocument> held;
    bool loaded = false;
    TJobManagerDocument* job = Read(path, held, loaded);
    fuzz::Check(loaded);
    auto* data = new QMimeData;
    data->setData(QLatin1String(cJobClipboardMimeType), fuzz::Bytes(Data, Size));
    QGuiApplication::clipboard()->setMimeData(data);
    TJobManagerClipboard& clipboard = JobManagerClipboard();
    for (const QString& parameters :
         {QStringLiteral("ObjectKind=Output"), QStringLiteral("ObjectKind=OutputMedium"),
          QStringLiteral("ObjectKind=OutputMedium|PasteMode=PublishToPDF")}) {
        if (clipboard.CanPasteIntoJob(*job, parameters)) clipboard.PasteIntoJob(*job, parameters);
        CheckPositions(job->Group());
    }
    const QString again = fuzz::ScratchFolder() + QStringLiteral("/PastedAgain.OutJob");
    QFile::remove(again);
    held->SetFileName(again);
    fuzz::Check(held->DoFileSave(QString()) != 0);
    InterfacePtr<IServerDocument> heldAgain;
    bool reloaded = false;
    TJobManagerDocument* reread = Read(again, heldAgain, reloaded);
    fuzz::Check(reloaded && reread->Group().OutputerCount() == job->Group().OutputerCount());
    FreeJobManagerClipboard();
    return 0;
}
