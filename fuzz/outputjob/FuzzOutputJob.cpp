// Output job file bytes: any of them give a job or an error, never a crash. A job read holds
// together (each output's numbers on a medium are distinct and within the medium's outputs),
// a file of another version is read-only and empty, and a job written to another file and
// read again has the same outputs and media.
#include "atlasdesk/outputs/JobManagerDocument.h"
#include "atlasdesk/projects/OutputConfigurations.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Exception.h"
#include "rtl/binding/Rt_Dialogs.h"

namespace {

using namespace atlasdesk;

// Outputs for the stored types the corpus names, and quiet boxes.
bool SetUpOnce() {
    static TOutputManager manager;
    for (const auto& [module, output, category] :
         {std::tuple{"Schematic Prints", "Schematic Print", eOutputCategory_Documentation},
          std::tuple{"Gerber", "Gerber", eOutputCategory_Fabrication},
          std::tuple{"BOM", "Bill of Materials", eOutputCategory_Report}}) {
        auto made = std::make_unique<TOutputModule>();
        made->Name = QLatin1String(module);
        made->DocumentKind = QStringLiteral("SCH");
        made->Capabilities =
            uint16_t(1u << eOutputCanGenerateMetaPages) | uint16_t(1u << eOutputCanGenerateOutputFiles);
        TPredefinedOutput& predefined = made->AddOutput();
        predefined.Name = QLatin1String(output);
        predefined.Category = category;
        manager.AddModule(std::move(made));
    }
    SetOutputManager(&manager);
    SetOutputJobViewsEnabled(false);
    SetDialogHook([](TDialogRequest&) { return int32_t(mrOk); });
    return true;
}

TJobManagerDocument* Read(const QString& Path, InterfacePtr<IServerDocument>& Held, bool& Loaded) {
    Held = TServerDocument::Make<TJobManagerDocument>(nullptr, Path, QLatin1String(cOutputJobKind));
    TJobManagerDocument* job = TJobManagerDocument::FromDocument(Held.Get());
    fuzz::Check(job != nullptr);
    try {
        Loaded = Held->DoFileLoad() != 0;
    } catch (const Exception& e) {
        // The reader's error is the answer; it says what.
        fuzz::Check(!e.Message().isEmpty());
        Loaded = false;
    }
    return job;
}

} // namespace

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
    for (int32_t m = 0; m < group.MediumCount(); ++m) {
        const QString medium = group.Medium(m)->Name;
        std::vector<int32_t> numbers;
        for (int32_t i = 0; i < group.OutputerCount(); ++i)
            if (const int32_t n = group.Outputer(i)->GetMediumPosition(medium)) numbers.push_back(n);
        std::sort(numbers.begin(), numbers.end());
        fuzz::Check(std::adjacent_find(numbers.begin(), numbers.end()) == numbers.end());
        fuzz::Check(numbers.empty() || numbers.front() >= 1);
    }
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
