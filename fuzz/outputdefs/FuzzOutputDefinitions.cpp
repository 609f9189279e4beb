// Output definition files and output group sections: the bytes read as a definition file
// (every output has a name, at most 255 per module, no library outside the file's folder)
// and as the section "OutputGroup1" of a job file (every medium has a name, positions in a
// medium are distinct and positive, and a group written and read again keeps its media
// and outputs).
#include <set>

#include <QFileInfo>

#include "atlasdesk/outputs/OutputManager.h"
#include "atlasdesk/projects/OutputConfigurations.h"
#include "fuzz/FuzzSupport.h"
#include "platform/IniFiles.h"

namespace {

void CheckPositions(const atlasdesk::TOutputGroup& Group) {
    for (int32_t m = 0; m < Group.MediumCount(); ++m) {
        std::set<int32_t> held;
        for (int32_t i = 0; i < Group.OutputerCount(); ++i)
            if (const int32_t p = Group.Outputer(i)->GetMediumPosition(Group.Medium(m)->Name)) {
                fuzz::Check(p > 0);
                fuzz::Check(held.insert(p).second);
            }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    using namespace atlasdesk;
    const QString folder = fuzz::ScratchFolder();
    const QString path = folder + QStringLiteral("/Case.OUT");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
        file.write(fuzz::Bytes(Data, Size));
    }
    TOutputManager manager;
    manager.LoadDefinitionFile(path);
    for (int32_t i = 0; i < manager.OutputModuleCount(); ++i) {
        const TOutputModule* module = manager.GetOutputModule(i);
        fuzz::Check(module->Outputs().size() <= 255);
        fuzz::Check(module->ModulePath.isEmpty() ||
                    module->ModulePath.startsWith(QFileInfo(path).absolutePath() + u'/'));
        for (const auto& output : module->Outputs())
            fuzz::Check(!output->Name.isEmpty() && output->Category < cOutputCategoryCount);
    }

    // The same bytes as a group section, its outputs those of the definitions just read.
    TOutputManager* previous = SetOutputManager(&manager);
    TMemIniFile ini(QString{});
    ini.SetText(fuzz::Text(Data, Size));
    TOutputGroup group(nullptr);
    group.ReadFromIni(1, ini);
    fuzz::Check(group.MediumCount() > 0);
    for (int32_t m = 0; m < group.MediumCount(); ++m)
        fuzz::Check(!group.Medium(m)->Name.isEmpty());
    CheckPositions(group);
    TMemIniFile written(QString{});
    group.WriteToIni(1, written);
    TOutputGroup again(nullptr);
    again.ReadFromIni(1, written);
    fuzz::Check(again.MediumCount() == group.MediumCount());
    fuzz::Check(again.OutputerCount() == group.OutputerCount());
    CheckPositions(again);
    SetOutputManager(previous);
    return 0;
}
