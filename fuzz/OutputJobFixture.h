// What the output job targets share: the outputs of the stored types their corpora name, quiet
// boxes, a job document read from a file, and the check that a job holds together.
#pragma once

#include <algorithm>
#include <tuple>
#include <vector>

#include "atlasdesk/outputs/JobManagerDocument.h"
#include "atlasdesk/projects/OutputConfigurations.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Exception.h"
#include "rtl/binding/Rt_Dialogs.h"

namespace fuzz_jobs {

using namespace atlasdesk;

// Outputs for the stored types the corpus names, and quiet boxes.
inline bool SetUpOnce() {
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

inline TJobManagerDocument* Read(const QString& Path, InterfacePtr<IServerDocument>& Held, bool& Loaded) {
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

// Each output's numbers on a medium are distinct and from 1.
inline void CheckPositions(const TOutputGroup& Group) {
    for (int32_t m = 0; m < Group.MediumCount(); ++m) {
        const QString medium = Group.Medium(m)->Name;
        std::vector<int32_t> numbers;
        for (int32_t i = 0; i < Group.OutputerCount(); ++i)
            if (const int32_t n = Group.Outputer(i)->GetMediumPosition(medium)) numbers.push_back(n);
        std::sort(numbers.begin(), numbers.end());
        fuzz::Check(std::adjacent_find(numbers.begin(), numbers.end()) == numbers.end());
        fuzz::Check(numbers.empty() || numbers.front() >= 1);
    }
}

} // namespace fuzz_jobs
