/*
 * Reads the structure file beside a project and keeps the FPGA project's cores as objects that
 * survive a reload. ReadStructureRecords picks the lines of one record type, ReloadCores makes a
 * core of each and swaps in the earlier object where one matches, and RebuildInstrumentList then
 * derives the instrument list from the result. The instrument list shares its objects with the
 * full list, so it has to be rebuilt whenever that one changes. The free functions at the top also
 * serve the PCB project link.
 */
#include "gatecraft/model/ProjectLink.h"

#include <QFileInfo>

#include "gatecraft/model/Manage_KorvoCores.h"
#include "platform/Exception.h"
#include "platform/StringList.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_ProcessLauncher.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/util/Rt_Param.h"
#include "rtl/workspace/RT_Workspace.h"

namespace gatecraft {

QString StructureFilePath(const QString& AProjectPath) {
    // The word is appended to the extension, not put in its place: top.PrjFpg has its structure in
    // top.PrjFpgStructure.
    return AProjectPath + QStringLiteral("Structure");
}

QStringList ReadStructureRecords(const QString& AProjectPath, const QString& ARecord) {
    QStringList records;
    const QString path = StructureFilePath(AProjectPath);
    // A project without a structure file gives an empty list, the same as one whose file holds no
    // such record.
    if (AProjectPath.isEmpty() || !QFileInfo(path).isFile()) return records;
    for (const QString& line : ReadTextFile(path).split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty()) continue;
        TParameterList parameters;
        parameters.SetState_FromString(trimmed);
        QString record;
        if (!parameters.GetState_ParameterAsString(QStringLiteral("Record"), record) ||
            record.compare(ARecord, Qt::CaseInsensitive) != 0)
            continue;
        // Adds the project to the record, since whoever imports the line gets nothing but its text
        // and needs this path to resolve relative ones.
        parameters.SetState_SetParameter(QStringLiteral("ProjectPath"), AProjectPath);
        records << parameters.GetState_ToString();
    }
    return records;
}

InterfacePtr<IProject> OpenProjectOfPath(const QString& APath) {
    if (APath.isEmpty()) return nullptr;
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    return workspace ? workspace->DM_GetProjectFromPath(APath) : nullptr;
}

void ShowProjectOptions(const InterfacePtr<IProject>& AProject) {
    if (!AProject) return;
    // Has to come before the message, which names the focused project as its object and carries no
    // path.
    AProject->DM_SetAsCurrentProject();
    SendProcessMessageToCurrentView(QStringLiteral("Atlasdesk:DocumentOptions"),
                                    QStringLiteral("ObjectKind=FocusedProject|Action=Options"));
}

TProjectLink::TProjectLink(const QString& AProjectPath)
    : FProjectPath(AProjectPath) {}

InterfacePtr<IFPGAProject> TProjectLink::GetFPGAProject() {
    return QueryInterfacePtr<IFPGAProject>(GetProject().Get());
}

InterfacePtr<IEmbeddedProject> TProjectLink::GetEmbeddedProject() {
    return QueryInterfacePtr<IEmbeddedProject>(GetProject().Get());
}

QString TProjectLink::DocumentKind() {
    const InterfacePtr<IClient> client = Client();
    return client ? client->GetDocumentKindFromDocumentPath(FProjectPath) : QString();
}

bool TProjectLink::ContainsEmbeddedProject(const QString& AProjectPath) {
    for (const auto& core : FAllCores)
        if (core->GetEmbeddedProjectPath().compare(AProjectPath, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Returns the first match in structure file order, ignoring case, or null when no core has the
// designator.
InterfacePtr<IKorvoCore> TProjectLink::GetCoreFromDesignator(const QString& ADesignator) {
    for (const auto& core : FAllCores)
        if (core->GetComponentDesignator().compare(ADesignator, Qt::CaseInsensitive) == 0) return core;
    return nullptr;
}

InterfacePtr<IKorvoCore> TProjectLink::GetKorvoCore_All(int32_t AIndex) {
    if (AIndex < 0 || AIndex >= GetKorvoCoreCount_All())
        throw EListError(QStringLiteral("Core index out of bounds (%1)").arg(AIndex));
    return FAllCores[size_t(AIndex)];
}

InterfacePtr<IKorvoCore> TProjectLink::GetKorvoCore_Instrument(int32_t AIndex) {
    // Indexes the sorted instrument list, so the same number generally means a different core here
    // than in GetKorvoCore_All.
    if (AIndex < 0 || AIndex >= GetKorvoCoreCount_Instrument())
        throw EListError(QStringLiteral("Instrument index out of bounds (%1)").arg(AIndex));
    return FInstruments[size_t(AIndex)];
}

// Returns whether the set of cores changed. With A and B before and A and C now, C sets added and
// B is left over in previous. The same cores in another order give false, and a project that is no
// longer open gives true if it had cores.
bool TProjectLink::ReloadCores() {
    std::vector<InterfacePtr<IKorvoCore>> previous = std::move(FAllCores);
    // A moved-from vector is valid but its content is unspecified, so it is cleared before it is
    // filled again.
    FAllCores.clear();
    FInstruments.clear();
    bool added = false;
    if (GetProject()) {
        for (const QString& line :
             ReadStructureRecords(FProjectPath, QString::fromLatin1(cKorvoParameterName_Core))) {
            InterfacePtr<IKorvoCore> core;
            try {
                core = CreateKorvoCore(line);
            } catch (const Exception& e) {
                // One line the cores cannot read costs that core, not the project's others.
                qWarning("%s: a core is skipped: %s", qPrintable(StructureFilePath(FProjectPath)),
                         qPrintable(e.Message()));
            }
            // Null either after a failed import or because CreateKorvoCore knows no kind for a
            // memory; both drop just this line.
            if (!core) continue;
            // A core the previous read already had stays the same object, so that devices
            // and views holding it keep what they know.
            const auto kept =
                std::find_if(previous.begin(), previous.end(), [&](const InterfacePtr<IKorvoCore>& old) {
                    return old->MatchesOtherCore(core);
                });
            if (kept != previous.end()) {
                core = std::move(*kept);
                // Each earlier core can be claimed once. Two alike records therefore get two
                // distinct objects, and what remains in previous after the loop are the cores that
                // have gone.
                previous.erase(kept);
            } else {
                added = true;
            }
            FAllCores.push_back(std::move(core));
        }
    }
    RebuildInstrumentList();
    return added || !previous.empty();
}

// Orders by JTAG index in two passes. Standard processors come second, so at an equal index they
// follow the OCDS processors and instruments: instrument X at 2, standard P at 0 and standard Q at
// 2 end up as P, X, Q. A core that still has the default index of -1 sorts to the front. Cores of
// other kinds are left out.
void TProjectLink::RebuildInstrumentList() {
    const auto insert = [this](const InterfacePtr<IKorvoCore>& ACore) {
        const int32_t index = ACore->GetJTagIndex_FromCore();
        // After every core of the same index, so equal indices keep the order of insertion.
        const auto at = std::upper_bound(FInstruments.begin(), FInstruments.end(), index,
                                         [](int32_t AIndex, const InterfacePtr<IKorvoCore>& AOther) {
                                             return AIndex < AOther->GetJTagIndex_FromCore();
                                         });
        FInstruments.insert(at, ACore);
    };
    for (const auto& core : FAllCores) {
        const TKorvoCoreKind kind = core->GetCoreKind();
        if (kind == eKorvoCoreKind_Processor_OCDS || kind == eKorvoCoreKind_Instrument) insert(core);
    }
    for (const auto& core : FAllCores)
        if (core->GetCoreKind() == eKorvoCoreKind_Processor_Standard) insert(core);
}

} // namespace gatecraft
