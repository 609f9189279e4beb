/*
 * Turns a Korvo device and a linked project into a tree of process stages under three categories
 * that live as long as the object. SetKorvoDevice and SetProjectLink store their input and call
 * RebuildFlows, which empties the categories, refills them for an embedded or an FPGA project,
 * sets the base paths and then refreshes the states. The FPGA compile and synthesis stages are
 * kept across rebuilds while project path and configuration stay the same; the stages for single
 * cores are made anew. ProcessFlow and DownloadFlow choose what callers get to see and can return
 * null, so users of either test the result first.
 */
#include "gatecraft/flows/HardDeviceFlows.h"

#include <algorithm>
#include <vector>

#include <QFileInfo>

#include "gatecraft/model/KorvoDesignServices.h"
#include "gatecraft/flows/Manage_DownloadFlows.h"
#include "gatecraft/model/Manage_KorvoCores.h"
#include "gatecraft/flows/Manage_SynthFlows.h"
#include "rtl/idl/VHDLSynthesisInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"

namespace gatecraft {

namespace {

using TCores = std::vector<InterfacePtr<IKorvoCore>>;

// Two cores match when they are the same object or when both exist and carry the same component
// designator. The same core can thus be recognised through different objects; two null pointers
// also match.
bool SameCore(const InterfacePtr<IKorvoCore>& A, const InterfacePtr<IKorvoCore>& B) {
    return A.Get() == B.Get() ||
           (A && B && SameText(A->GetComponentDesignator(), B->GetComponentDesignator()));
}

void Remove(TCores& Cores, const InterfacePtr<IKorvoCore>& Core) {
    std::erase_if(Cores, [&](const InterfacePtr<IKorvoCore>& Listed) { return SameCore(Listed, Core); });
}

} // namespace

// The categories are created once and only their children change later, which is why the methods
// use them without a null test.
THardDeviceFlows::THardDeviceFlows()
    : FProcessAll(new TProcessFlowCategory(QStringLiteral("Process All"), QStringLiteral("&Process All"),
                                           QStringLiteral("Create Programming File"), QString(), QString()))
    , FCompile(new TFlowCategory_Compile)
    , FSynthesize(new TProcessFlowCategory(QStringLiteral("Synthesize"), QStringLiteral("&Synthesize"),
                                           QStringLiteral("Synthesize EDIF"), QString(), QString())) {}

THardDeviceFlows::~THardDeviceFlows() {
    // Children hold their category as parent: clearing them lets the categories go.
    for (const InterfacePtr<IProcessFlow>& category : {FProcessAll, FCompile, FSynthesize}) {
        // Dependencies are references too: after an FPGA rebuild Synthesize depends on Compile, so
        // clearing the children alone would leave that link in place.
        category->ClearDependencies();
        category->ClearChildren();
    }
    // The build stage comes from the device and may outlive this object, so its dependency on
    // Synthesize is taken away here.
    if (FBuildStage) FBuildStage->ClearDependencies();
    if (FSynthFPGA) FSynthFPGA->ClearDependencies();
}

void THardDeviceFlows::SetKorvoDevice(const InterfacePtr<IKorvoDevice>& Device) {
    FKorvoDevice = Device;
    RebuildFlows();
}

void THardDeviceFlows::SetProjectLink(const InterfacePtr<IProjectLink>& ProjectLink,
                                      const QString& Configuration) {
    // Link and configuration are both stored before the rebuild, so the new stages never combine a
    // new project with the previous configuration.
    FProjectLink = ProjectLink;
    FConfiguration = Configuration;
    RebuildFlows();
}

InterfacePtr<IProject> THardDeviceFlows::EmbeddedProject() {
    return FProjectLink ? InterfacePtr<IProject>(FProjectLink->GetEmbeddedProject().Get()) : nullptr;
}

InterfacePtr<IProject> THardDeviceFlows::FPGAProject() {
    return FProjectLink ? InterfacePtr<IProject>(FProjectLink->GetFPGAProject().Get()) : nullptr;
}

InterfacePtr<IProcessFlow> THardDeviceFlows::ProcessFlow() {
    if (!FKorvoDevice) return nullptr;
    // The whole "or" is the condition: Process All is offered when the device has a build stage or
    // an embedded project is linked, and null is returned when neither holds.
    return FKorvoDevice->FlowStage_Build() || EmbeddedProject() ? FProcessAll : nullptr;
}

InterfacePtr<IProcessFlow> THardDeviceFlows::DownloadFlow() {
    if (!FKorvoDevice) return nullptr;
    const InterfacePtr<IProject> embedded = EmbeddedProject();
    if (!embedded) return FKorvoDevice->FlowStage_Download();
    // The stage is made on first use and then kept, because it remembers its last download; a
    // fresh stage on each call would look as if nothing had been downloaded.
    if (!FDownloadEmbedded)
        FDownloadEmbedded =
            InterfacePtr<IProcessFlow>(new TFlowStage_DownloadEmbeddedProject(embedded, FKorvoDevice));
    // Lets the kept stage follow a newly linked project. The stage compares paths itself, so
    // calling this with an unchanged path keeps its name and download time.
    FDownloadEmbedded->ProjectChanged(embedded->DM_ProjectFullPath());
    return FDownloadEmbedded;
}

bool THardDeviceFlows::AnyFlowsRunning() {
    const InterfacePtr<IProcessFlow> process = ProcessFlow();
    const InterfacePtr<IProcessFlow> download = DownloadFlow();
    return (process && process->IsRunning()) || (download && download->IsRunning());
}

// Also forgets the path and configuration that RebuildFlows compares, so the next rebuild for an
// FPGA project has to create new stages.
void THardDeviceFlows::DropFPGAStages() {
    if (FSynthFPGA) FSynthFPGA->ClearDependencies();
    FCompileFPGA = nullptr;
    FSynthFPGA = nullptr;
    FStagesProjectPath.clear();
    FStagesConfiguration.clear();
}

void THardDeviceFlows::RebuildFlows() {
    // While Process All runs, the tree is replaced only if Compile is the part that is running.
    // During synthesis or the build stage the call does nothing, and the stored device and link
    // take effect with the next rebuild.
    if (FProcessAll->IsRunning() && !FCompile->IsRunning()) return;
    FProcessAll->ClearChildren();
    FCompile->ClearChildren();
    FProcessAll->AddChildStage(FCompile);
    // Synthesize is emptied here but goes back under Process All only in the FPGA branch, so an
    // embedded project gets a tree without synthesis.
    FSynthesize->ClearDependencies();
    FSynthesize->ClearChildren();

    const InterfacePtr<IProject> fpga = FPGAProject();
    // An embedded project takes precedence over an FPGA project: its tree has one compile stage
    // and neither synthesis nor build stage.
    if (const InterfacePtr<IProject> embedded = EmbeddedProject()) {
        DropFPGAStages();
        if (FBuildStage) FBuildStage->ClearDependencies();
        FBuildStage = nullptr;
        FCompile->AddChildStage(InterfacePtr<IProcessFlow>(new TFlowStage_CompileEmbedded(embedded)));
    } else if (fpga) {
        FSynthesize->AddDependency(FCompile);
        FProcessAll->AddChildStage(FSynthesize);
        // Reuse needs both stages and an equal path and configuration; changing only the
        // configuration already makes new ones. Reused stages lose their old dependencies, since
        // AddDesignStages adds them again for the current cores.
        if (FCompileFPGA && FSynthFPGA && SameText(fpga->DM_ProjectFullPath(), FStagesProjectPath) &&
            SameText(FConfiguration, FStagesConfiguration)) {
            FCompileFPGA->ClearDependencies();
            FSynthFPGA->ClearDependencies();
        } else {
            DropFPGAStages();
            FCompileFPGA =
                InterfacePtr<IProcessFlow>(new TFlowStage_CompileFPGAProject(fpga, FConfiguration));
            FSynthFPGA = InterfacePtr<IProcessFlow>(
                new TFlowStage_SynthFPGAProject(fpga, FConfiguration, FKorvoDevice));
            FStagesProjectPath = fpga->DM_ProjectFullPath();
            FStagesConfiguration = FConfiguration;
        }
        // Both stages must exist and be in place before AddDesignStages, which hangs further
        // stages and dependencies on them.
        FCompile->AddChildStage(FCompileFPGA);
        FSynthesize->AddChildStage(FSynthFPGA);
        if (FKorvoDevice) {
            AddDesignStages(fpga);
            if (FBuildStage) FBuildStage->ClearDependencies();
            FBuildStage = FKorvoDevice->FlowStage_Build();
            if (FBuildStage) {
                // The device may hand out a stage that was already linked into an earlier tree.
                // Clearing first leaves Synthesize as its one dependency instead of adding up with
                // each rebuild.
                FBuildStage->ClearDependencies();
                FBuildStage->AddDependency(FSynthesize);
                FProcessAll->AddChildStage(FBuildStage);
            }
        }
    } else {
        DropFPGAStages();
    }

    // Stages derive their output file names from the base path, so it has to be set before the
    // states are updated.
    UpdateBasePaths();
    FProcessAll->UpdateFlowState();
    if (const InterfacePtr<IProcessFlow> download = DownloadFlow()) download->UpdateFlowState();
}

// Needs a project link and both FPGA stages, which RebuildFlows guarantees at its call. It first
// sorts the cores into processors, memories, clocks and one script core, then makes the stages for
// each group.
void THardDeviceFlows::AddDesignStages(const InterfacePtr<IProject>& FPGAProject) {
    TCores processors, memories, clocks;
    InterfacePtr<IKorvoCore> scriptCore;
    for (int32_t i = 0; i < FProjectLink->GetKorvoCoreCount_Instrument(); ++i) {
        const InterfacePtr<IKorvoCore> core = FProjectLink->GetKorvoCore_Instrument(i);
        if (!core) continue;
        InterfacePtr<IKorvoCore_Internal> internal;
        if (core->GetEmbeddedProject())
            processors.push_back(core);
        else if (Supports(core, internal) && internal->GetOpenSubProject())
            scriptCore = core;
    }
    for (int32_t i = 0; i < FProjectLink->GetKorvoCoreCount_All(); ++i) {
        const InterfacePtr<IKorvoCore> core = FProjectLink->GetKorvoCore_All(i);
        if (!core) continue;
        switch (core->GetCoreKind()) {
        case eKorvoCoreKind_Processor_Hard:
            if (core->GetEmbeddedProject()) processors.push_back(core);
            break;
        case eKorvoCoreKind_Memory_Program:
        case eKorvoCoreKind_Memory_Data:
            memories.push_back(core);
            break;
        case eKorvoCoreKind_ClockManager:
            clocks.push_back(core);
            break;
        default:
            break;
        }
    }

    // The dependency, not the child order, puts the core netlists ahead of the FPGA synthesis:
    // FSynthFPGA is already the first child of Synthesize at this point.
    const auto addSynthesis = [&](const InterfacePtr<IProcessFlow>& Stage) {
        FSynthFPGA->AddDependency(Stage);
        FSynthesize->AddChildStage(Stage);
    };

    // Each round serves one embedded project, so processors that share it share one compile stage.
    // With project paths a, b, a the first round takes both a entries and the second takes b. The
    // first processor matches its own path, so the list shrinks every round.
    while (!processors.empty()) {
        const InterfacePtr<IKorvoCore> first = processors.front();
        const InterfacePtr<IProject> embedded = first->GetEmbeddedProject();
        const InterfacePtr<IProcessFlow> compile(new TFlowStage_CompileEmbedded(embedded));
        compile->AddDependency(FCompileFPGA);
        FCompile->AddChildStage(compile);
        const QString asp = first->GetAspComponentDesignator();
        if (!asp.isEmpty()) {
            const InterfacePtr<IProcessFlow> aspStage(
                new TFlowStage_CompileAsp(embedded, FConfiguration, asp));
            aspStage->AddDependency(compile);
            FCompile->AddChildStage(aspStage);
        }
        const QString path = first->GetEmbeddedProjectPath();
        QStringList handled;
        // Counting down lets the erase below remove entry i without moving entries still to be
        // visited. The core is held by value because the erase destroys its slot in the vector.
        for (int i = int(processors.size()) - 1; i >= 0; --i) {
            const InterfacePtr<IKorvoCore> core = processors[size_t(i)];
            if (!path.isEmpty() && !SameText(core->GetEmbeddedProjectPath(), path)) continue;
            const QString designator = core->GetBaseComponentDesignator();
            // A processor can be listed more than once, for instance by both passes above; its
            // program memories get their stages only once.
            if (!handled.contains(designator, Qt::CaseInsensitive)) {
                handled << designator;
                for (int32_t m = 0; m < core->GetChildProgramMemoryCoreCount(); ++m) {
                    const InterfacePtr<IKorvoCore> memory = core->GetChildProgramMemoryCore(m);
                    if (!memory) continue;
                    addSynthesis(InterfacePtr<IProcessFlow>(
                        new TFlowStage_SynthesizeMemory(core, memory, FKorvoDevice)));
                    // This memory now has a stage fed by its processor's project. Left in the
                    // list, it would get a second one from the loop over the remaining memories.
                    Remove(memories, memory);
                }
            }
            processors.erase(processors.begin() + i);
        }
    }

    if (scriptCore) {
        // The interface is queried again because the first loop kept only the core; that loop
        // chose it for supporting this interface.
        InterfacePtr<IKorvoCore_Internal> internal;
        Supports(scriptCore, internal);
        const InterfacePtr<IProcessFlow> compile(new TFlowStage_CompileScript(internal->GetOpenSubProject()));
        compile->AddDependency(FCompileFPGA);
        FCompile->AddChildStage(compile);
    }
    for (const InterfacePtr<IKorvoCore>& memory : memories)
        addSynthesis(InterfacePtr<IProcessFlow>(
            new TFlowStage_SynthesizeMemory(memory->GetHexFilename(), FKorvoDevice, memory)));
    for (const InterfacePtr<IKorvoCore>& clock : clocks)
        addSynthesis(InterfacePtr<IProcessFlow>(new TFlowStage_SynthesizeClocks(clock, FKorvoDevice)));

    InterfacePtr<IAbstractVHDLProject> vhdl;
    if (Supports(FPGAProject, vhdl) && vhdl->DM_GetRequiresHDLGeneration()) {
        const InterfacePtr<IProcessFlow> generate(new TFlowStage_GenerateHDL(FPGAProject, FConfiguration));
        generate->AddDependency(FCompileFPGA);
        FCompile->AddChildStage(generate);
    }
}

QString THardDeviceFlows::BasePath() {
    const InterfacePtr<IProject> fpga = FPGAProject();
    const InterfacePtr<ISmeltry> synthesizer = DesignServices().Synthesizer();
    if (!fpga || !synthesizer) return QString();
    QString folder = synthesizer->VHDL_GetOutputPath(fpga, FConfiguration);
    if (!folder.isEmpty() && !folder.endsWith(u'/')) folder += u'/';
    // A folder "out" and a project file "top.PrjFpg" give "out/top.PrjFpg". The project extension
    // stays, as the users of the path replace it with their own.
    return folder + fpga->DM_ProjectFileName();
}

void THardDeviceFlows::UpdateBasePaths() {
    // Without an FPGA project the flows keep the base path they had.
    if (!FPGAProject()) return;
    const QString base = BasePath();
    FProcessAll->SetBasePath(base);
    if (const InterfacePtr<IProcessFlow> download = DownloadFlow()) download->SetBasePath(base);
}

void THardDeviceFlows::ResetFlowResults() {
    FProcessAll->ClearLastRunResult();
    FProcessAll->ProjectChanged(FProjectLink ? FProjectLink->GetProjectFullPath() : QString());
    if (const InterfacePtr<IProcessFlow> download = DownloadFlow()) download->ClearLastRunResult();
}

bool THardDeviceFlows::UpdateFlowStates() {
    const InterfacePtr<IProcessFlow> process = ProcessFlow();
    const InterfacePtr<IProcessFlow> download = DownloadFlow();
    // A missing flow counts as a change, as does the first call, because FFlowsDirty starts out
    // true. The two updates below are separate statements so that a change in one flow does not
    // skip the update of the other.
    bool changed = FFlowsDirty || !process || !download;
    if (process && process->UpdateFlowState()) changed = true;
    if (download && download->UpdateFlowState()) changed = true;
    FFlowsDirty = false;
    return changed;
}

bool THardDeviceFlows::ProgrammingFileExists() {
    if (!FPGAProject() || !FKorvoDevice) return false;
    const QString file = FlashProgrammingFileName(
        BasePath(), FKorvoDevice->GetDeviceParameter(QStringLiteral("FlashFileNameExtension")));
    return !file.isEmpty() && QFileInfo(file).isFile();
}

QString FlashProgrammingFileName(const QString& ABasePath, const QString& AExtension) {
    if (ABasePath.isEmpty()) return QString();
    // For "out/top.PrjFpg" both "mcs" and ".mcs" give "out/top.mcs"; an empty extension gives
    // "out/top".
    if (AExtension.isEmpty() || AExtension.startsWith(u'.')) return ChangeFileExtension(ABasePath, AExtension);
    return ChangeFileExtension(ABasePath, u'.' + AExtension);
}

} // namespace gatecraft
