// The workbench's synthesis of a project's memory and clock-manager cores outside the device
// flows (scripts call it): the stages of the flows run one after the other on the
// workbench's flow runner, and every step says what it did.
#include <functional>
#include <utility>
#include <vector>

#include "gatecraft/flows/Manage_SynthFlows.h"
#include "gatecraft/model/Finally.h"
#include "gatecraft/model/KorvoDesignServices.h"
#include "gatecraft/model/KorvoWorkbench.h"
#include "gatecraft/model/ProjectLink.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/idl/KorvoWorkspaceInterfaces.h"
#include "rtl/idl/VHDLSynthesisInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/workspace/RT_Workspace.h"

namespace gatecraft {

namespace {

// The static local keeps one string alive for the whole run, so the returned reference stays
// valid. Say uses it both as the prefix of each output line and as the source of the message,
// which keeps the two panels matching.
const QString& Source() {
    static const QString source = QStringLiteral("Synthesize Cores");
    return source;
}

// One step's line in the Output panel; a failure also in the Messages panel.
void Say(const QString& Text, bool AFailure, const QString& Document) {
    // Without a workspace the step goes unreported, failures included; the synthesis itself does
    // not depend on it.
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    if (!workspace) return;
    QByteArray line = (Source() + QStringLiteral(": ") + Text).toUtf8();
    workspace->DM_AddOutputLine(line.data(), false);
    // A failure has already gone to the Output panel by now, so it shows up in both panels, while
    // a plain step stops here.
    if (!AFailure) return;
    if (const InterfacePtr<IMessagesManager> messages = workspace->DM_MessagesManager())
        messages->AddMessage(QStringLiteral("[Error]"), Text, Source(), Document, QString(), QString(), 73,
                             false);
}

} // namespace

// Works in phases: check the project, find the device and its target, collect the cores of the
// last compile, build one stage per core, then run the stages. The early returns leave before any
// stage exists. Later failures are reported and counted, but do not stop the remaining cores.
void TKorvoWorkbench::SynthesizeCoresForProject(const InterfacePtr<IAbstractVHDLProject>& AProject,
                                                const QString& AConfiguration) {
    if (!AProject) {
        Say(QStringLiteral("no FPGA project was given, so no cores were made"), true, QString());
        return;
    }
    const QString file = AProject->DM_ProjectFileName();
    // Holds the file name by reference, so it may only be called while this method is running.
    const auto fail = [&](const QString& Text) { Say(Text, true, file); };
    const QString path = AProject->DM_ProjectFullPath();
    // The link below is opened from this path, so an unsaved project has to stop here.
    if (path.isEmpty()) {
        fail(QStringLiteral("%1 has no file yet; save it, compile it and synthesize its cores again")
                 .arg(file));
        return;
    }
    Say(QStringLiteral("the cores of %1, configuration \"%2\"").arg(file, AConfiguration), false, file);

    // A link of its own: the workbench's links follow the open projects, this one only reads.
    const InterfacePtr<IProjectLink_Internal> link(new TProjectLink(path));

    InterfacePtr<IKorvoDevice> device;
    const InterfacePtr<IDeviceManager> manager = GetDeviceManager();
    // Reads the device when the method ends, not now, so it sees whatever the branches below leave
    // in it. It is declared after the device and the manager, so it runs before they go; the
    // stages, declared later still, have by then given up their hold on the device.
    TFinally released([&] {
        if (device && manager) manager->ReleaseDevice(device);
    });
    const QString deviceName = AProject->DM_GetTargetDeviceName(AConfiguration);
    // Why no driver stands behind the device, when none does.
    QString noDriver;
    // Leaves the reason for a missing driver empty, which keeps the last branch of the report
    // below silent: this case is already explained.
    if (deviceName.isEmpty())
        Say(QStringLiteral(
                "the configuration \"%1\" names no target device: the cores are made for no vendor "
                "(clock managers need one)")
                .arg(AConfiguration),
            false, file);
    else if (!manager)
        noDriver = QStringLiteral("the JTAG library is not installed, so no driver knows the device %1")
                       .arg(deviceName);
    else if (!(device = manager->GetDevice(deviceName)) || device->GetVendorName().isEmpty()) {
        // A device without a vendor name counts as unknown. It is given back here and cleared, so
        // that the guard above does not release it a second time.
        if (device) manager->ReleaseDevice(device);
        device = nullptr;
        noDriver = QStringLiteral("no driver knows the device %1").arg(deviceName);
    }
    // The device may be null here; the part name is passed along so that a vendor and family can
    // still be found from it. FromPartName tells the two cases apart in the report.
    const TCoreTarget target = CoreTargetOf(device, deviceName);
    if (device)
        Say(QStringLiteral("device %1 (%2, %3)").arg(deviceName, target.Vendor, target.Family), false, file);
    else if (target.FromPartName)
        Say(QStringLiteral("%1; by its part name it is a %2 %3: the cores are made for that family")
                .arg(noDriver, target.Vendor, target.Family),
            false, file);
    else if (!noDriver.isEmpty())
        Say(QStringLiteral("%1, nor does the device library know its part name: the cores are made for no "
                           "vendor (clock managers need one)")
                .arg(noDriver),
            false, file);

    // The link was made just above, so its cores are loaded before they are counted.
    link->ReloadCores();
    std::vector<InterfacePtr<IKorvoCore>> memories, clocks;
    for (int32_t i = 0; i < link->GetKorvoCoreCount_All(); ++i) {
        const InterfacePtr<IKorvoCore> core = link->GetKorvoCore_All(i);
        if (!core) continue;
        const TKorvoCoreKind kind = core->GetCoreKind();
        // Program and data memories are made the same way and share a list. Cores of other kinds
        // are passed over.
        if (kind == eKorvoCoreKind_Memory_Program || kind == eKorvoCoreKind_Memory_Data)
            memories.push_back(core);
        else if (kind == eKorvoCoreKind_ClockManager)
            clocks.push_back(core);
    }
    // Reported as a plain step, not as a failure: a project may hold no such cores.
    if (memories.empty() && clocks.empty()) {
        Say(QStringLiteral(
                "%1's last compile placed no memory or clock-manager core: nothing to make (compile "
                "the project first when its sheets hold some)")
                .arg(file),
            false, file);
        return;
    }

    const InterfacePtr<ISmeltry> synthesizer = DesignServices().Synthesizer();
    QString folder = synthesizer ? synthesizer->VHDL_GetOutputPath(AProject, AConfiguration) : QString();
    if (!synthesizer)
        fail(
            QStringLiteral("no synthesizer is installed (the HDL editor's module Pennant) to give the output "
                           "folder of %1's cores")
                .arg(file));
    // An output path "out" becomes "out/", and the base path is then "out/" plus the project's
    // file name. An empty folder is left empty, because a slash alone would point at the root
    // directory.
    if (!folder.isEmpty() && !folder.endsWith(u'/')) folder += u'/';
    const QString basePath = folder.isEmpty() ? QString() : folder + file;

    // Each stage with the netlist it makes.
    std::vector<std::pair<InterfacePtr<IProcessFlow>, std::function<QString()>>> stages;
    for (const InterfacePtr<IKorvoCore>& memory : memories) {
        // The raw pointer serves the calls that need the concrete stage type, here and in the
        // lambda. The interface pointer stored beside the lambda keeps the stage alive, so the
        // lambda must not be used after its entry in the vector is gone.
        auto* stage = new TFlowStage_SynthesizeMemory(memory->GetHexFilename(), device, memory);
        stage->SetTargetPart(deviceName);
        stages.emplace_back(InterfacePtr<IProcessFlow>(stage), [stage] { return stage->OutputFile(); });
    }
    for (const InterfacePtr<IKorvoCore>& clock : clocks) {
        auto* stage = new TFlowStage_SynthesizeClocks(clock, device);
        stage->SetTargetPart(deviceName);
        stages.emplace_back(InterfacePtr<IProcessFlow>(stage), [stage] { return stage->OutputFile(); });
    }
    int made = 0;
    for (const auto& [stage, output] : stages) {
        stage->SetBasePath(basePath);
        // The output name is asked for only after a successful run. A failed stage leaves the
        // count alone and the loop goes on to the next one.
        if (stage->Run(FFlowRunner) == eFlowRun_Success) {
            ++made;
            Say(QStringLiteral("%1: made %2").arg(stage->StageName(), output()), false, file);
        } else {
            fail(QStringLiteral("%1: failed, nothing was made (the reasons are in the Messages panel)")
                     .arg(stage->StageName()));
        }
    }
    // With three stages of which two succeed this says "2 of 3 cores" and goes out as a failure.
    // The file name is filled in last, so a percent sign followed by a digit in it is not mistaken
    // for a placeholder.
    Say(QStringLiteral("%1 of %2 cores of %3 made").arg(made).arg(stages.size()).arg(file),
        made != int(stages.size()), file);
}

} // namespace gatecraft
