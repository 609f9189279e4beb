// Output job file bytes: any of them give a job or an error, never a crash. A job read holds
// together (each output's numbers on a medium are distinct and within the medium's outputs),
// a file of another version is read-only and empty, and a job written to another file and
// read again has the same outputs and media.
#include "fuzz/OutputJobFixture.h"

using namespace fuzz_jobs;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    static const bool ready = SetUpOnce();
    fuzz::Check(ready);
    const QString path = fuzz::WriteScratchFile(QStringLiteral("Fuzz.OutJob"), fuzz::Bytes(Data, Size));
    InterfacePtr<IServerDocument> held;
    bool loaded = false;
    TJobManagerDocument* job = Read(path, held, loaded);
    if (!loaded) return 0;
    const TOutputGroup& group = job->Group();
    if (job->IsReadOnly()) fuzz::Check(group.OutputerCount() == 0 && !job->ForeignVersion().isEmpty());
    CheckPositions(group);
    fuzz::Check(job->GetState_Outputer(-1) == nullptr &&
                job->GetState_Outputer(group.OutputerCount()) == nullptr);
    // Written to another file (a read-only job writes only there) and read again.
    const QString again = fuzz::WriteScratchFile(QStringLiteral("Again.OutJob"), QByteArray());
    QFile::remove(again);
    held->SetFileName(again);
    fuzz::Check(held->DoFileSave(QString()) != 0);
    InterfacePtr<IServerDocument> heldAgain;
    bool reloaded = false;
    TJobManagerDocument* reread = Read(again, heldAgain, reloaded);
    fuzz::Check(reloaded && !reread->IsReadOnly());
    fuzz::Check(reread->Group().OutputerCount() == group.OutputerCount());
    fuzz::Check(reread->Group().MediumCount() == group.MediumCount());
    return 0;
}
