/*
 * Turns the component records of a board project's structure file into links from a schematic
 * component to the FPGA project it stands for. ReloadComponents reads the records and rebuilds the
 * list; each link then imports its values from one parameter text, and every other query on the
 * project link's components works on that list until the next reload. Projects are looked up by
 * path on each call instead of being held, so answers follow what is open at that moment. Changing
 * a component's sub-project goes the other way: it edits the schematic sheets and compiles the
 * board project, and the link's own fields stay as imported.
 */
#include "gatecraft/model/PCBProjectLink.h"

#include <QDir>
#include <QFileInfo>

#include "gatecraft/model/KorvoDesignServices.h"
#include "gatecraft/model/KorvoWorkbench.h"
#include "gatecraft/model/Manage_KorvoCores.h"
#include "gatecraft/model/ProjectLink.h"
#include "platform/Exception.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_ProcessLauncher.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/util/Rt_Param.h"

namespace gatecraft {

namespace {

// The server document of the path, opened when it is not open yet, and shown.
InterfacePtr<IServerDocument> ShowDocumentOfPath(const QString& APath) {
    // Null means that there is no client or that the document could not be opened. CrossProbe
    // stops on it, while SetSubProjectPath goes on to the edit regardless.
    const InterfacePtr<IClient> client = Client();
    if (!client) return nullptr;
    InterfacePtr<IServerDocument> document = client->GetDocumentByPath(APath);
    if (!document) document = client->OpenDocument(client->GetDocumentKindFromDocumentPath(APath), APath);
    if (document) client->ShowDocument(document);
    return document;
}

} // namespace

QString ExpandAgainstProject(const QString& AProjectPath, const QString& APath) {
    // An empty path stays empty, so a component without a sub-project is not given the project's
    // folder as one.
    if (APath.isEmpty() || !IsPathRelative(APath)) return APath;
    return ExpandRelativeToFile(AProjectPath, APath);
}

// ---------------------------------------------------------------------------------------
// Schematic component links

void TSchComponentLink::ImportFromParameters(const QString& AText) {
    TParameterList parameters;
    parameters.SetState_FromString(AText);
    const auto value = [&](const QString& AName) {
        QString result;
        parameters.GetState_ParameterAsString(AName, result);
        return result;
    };
    FBaseComponentDesignator = value(QStringLiteral("BaseComponentDesignator"));
    FDocumentPath = value(QStringLiteral("DocumentPath"));
    FLibraryReference = value(QStringLiteral("LibraryReference"));
    FDescription = value(QStringLiteral("Description"));
    FProjectPath = value(QStringLiteral("ProjectPath"));
    // Needs FProjectPath from the line before, as a relative sub-project is resolved against that
    // project's folder.
    FSubProjectPath = ExpandAgainstProject(FProjectPath, value(QStringLiteral("SubProjectPath")));
    FPartRecords.clear();
    // Part numbers start at 1 and the first missing one ends the list: with SubPartUniqueId1, 2
    // and 4 present, two parts are read and the fourth is ignored. A part without a document path
    // is still recorded, with that path empty.
    for (int32_t n = 1;; ++n) {
        TPartRecord part;
        if (!parameters.GetState_ParameterAsString(QStringLiteral("SubPartUniqueId%1").arg(n), part.UniqueId))
            break;
        part.DocumentPath = value(QStringLiteral("SubPartDocPath%1").arg(n));
        FPartRecords.push_back(part);
    }
}

// Searches the workbench's links by full path, ignoring case, on each call. Nothing is cached, so
// the answer changes as project links come and go; null when none has the sub-project's path.
InterfacePtr<IProjectLink> TSchComponentLink::GetProjectLink() {
    const InterfacePtr<IKorvoWorkbench_Internal> workbench = KorvoWorkbench();
    if (!workbench) return nullptr;
    for (int32_t i = 0; i < workbench->GetProjectLinkCount(); ++i) {
        const InterfacePtr<IProjectLink> link = workbench->GetProjectLink(i);
        if (link && link->GetProjectFullPath().compare(FSubProjectPath, Qt::CaseInsensitive) == 0)
            return link;
    }
    return nullptr;
}

void TSchComponentLink::CrossProbe() {
    // The document has to be showing before the message goes out, because the message is sent to
    // the current view and not to a named document.
    if (FDocumentPath.isEmpty() || !QFileInfo(FDocumentPath).isFile()) return;
    if (!ShowDocumentOfPath(FDocumentPath)) return;
    SendProcessMessageToCurrentView(QStringLiteral("SCH:CrossProbeNotify"),
                                    QStringLiteral("Id=%1|Kind=Part").arg(FBaseComponentDesignator));
}

void TSchComponentLink::SetSubProjectPath(const QString& AProjectPath) {
    // Made absolute first, so that a relative and an absolute spelling of the current sub-project
    // compare equal and cause no edit or compile.
    const QString path = ExpandAgainstProject(FProjectPath, AProjectPath);
    if (path.compare(FSubProjectPath, Qt::CaseInsensitive) == 0) return;
    // The sheets store the path relative to the board project: for C:/work/board/a.PrjPcb and
    // C:/work/fpga/b.PrjFpg this gives ../fpga/b.PrjFpg.
    const QString reference = QFileInfo(FProjectPath).dir().relativeFilePath(path);
    bool changed = false;
    for (const TPartRecord& part : FPartRecords) {
        if (part.DocumentPath.isEmpty() || !QFileInfo(part.DocumentPath).isFile()) continue;
        ShowDocumentOfPath(part.DocumentPath);
        // The call stands to the left of the "or" so that it runs for every part that gets here.
        // With the operands swapped, the first successful part would short-circuit the rest and
        // leave their sheets with the old reference.
        changed =
            DesignServices().SetComponentSheetPartFileName(part.DocumentPath, part.UniqueId, reference) ||
            changed;
    }
    // The compile writes the structure file again; the workbench then reloads this link's
    // PCB project link, which reads the new sub-project.
    if (changed)
        if (const InterfacePtr<IProject> project = OpenProjectOfPath(FProjectPath)) project->DM_Compile();
}

// ---------------------------------------------------------------------------------------
// PCB project links

TPCBProjectLink::TPCBProjectLink(const QString& AProjectPath)
    : FProjectPath(AProjectPath) {}

InterfacePtr<IProject> TPCBProjectLink::GetProject() {
    return OpenProjectOfPath(FProjectPath);
}

QString TPCBProjectLink::GetProjectFullPath() {
    const InterfacePtr<IProject> project = GetProject();
    return project ? project->DM_ProjectFullPath() : QString();
}

QString TPCBProjectLink::DocumentKind() {
    const InterfacePtr<IClient> client = Client();
    return client ? client->GetDocumentKindFromDocumentPath(FProjectPath) : QString();
}

InterfacePtr<ISchComponentLink> TPCBProjectLink::GetSchComponentLink(int32_t AIndex) {
    // Checked before the cast to size_t, which would turn a negative index into a huge one.
    if (AIndex < 0 || AIndex >= GetSchComponentLinkCount())
        throw EListError(QStringLiteral("Component link index out of bounds (%1)").arg(AIndex));
    return FComponentLinks[size_t(AIndex)];
}

// Compares object identity, not paths: a component counts only if the workbench currently resolves
// its sub-project to this very link object. Each component costs a search through the workbench's
// links.
bool TPCBProjectLink::ContainsProjectLink(const InterfacePtr<IProjectLink>& AProjectLink) {
    if (!AProjectLink) return false;
    for (const auto& component : FComponentLinks)
        if (component->GetProjectLink().Get() == AProjectLink.Get()) return true;
    return false;
}

void TPCBProjectLink::CrossProbe() {
    ShowProjectOptions(GetProject());
}

// The full path of the project's document of that file name (the compile writes the
// component's document by file name); beside the project file when the project has none.
QString TPCBProjectLink::DocumentPathOf(const QString& AFileName) {
    // An empty name is returned as it is, which keeps the fallback below from yielding the
    // project's folder as a document path.
    if (AFileName.isEmpty() || QFileInfo(AFileName).isAbsolute()) return AFileName;
    if (const InterfacePtr<IProject> project = GetProject())
        for (int32_t i = 0, n = project->DM_LogicalDocumentCount(); i < n; ++i)
            if (const InterfacePtr<IDocument> document = project->DM_LogicalDocuments(i))
                if (document->DM_FileName().compare(AFileName, Qt::CaseInsensitive) == 0)
                    return document->DM_FullPath();
    return QFileInfo(FProjectPath).dir().filePath(AFileName);
}

void TPCBProjectLink::ReloadComponents() {
    // Cleared before the project is checked, so a link whose project is no longer open ends up
    // with no components instead of stale ones.
    FComponentLinks.clear();
    if (!GetProject()) return;
    const auto add = [this](const QString& ALine) {
        InterfacePtr<ISchComponentLink_Internal> link(new TSchComponentLink);
        link->ImportFromParameters(ALine);
        FComponentLinks.emplace_back(link.Get());
    };
    for (const QString& line :
         ReadStructureRecords(FProjectPath, QString::fromLatin1(cKorvoParameterName_FPGA)))
        add(line);
    // The board project's compile records its FPGA components as "FPGA_COMPONENT" items,
    // naming their document by file name.
    for (const QString& line : ReadStructureRecords(FProjectPath, QStringLiteral("FPGA_COMPONENT"))) {
        TParameterList parameters;
        parameters.SetState_FromString(line);
        QString path, name;
        // A record's own DocumentPath wins. Only when it has none is DocumentName resolved to a
        // full path and stored under the DocumentPath key, the one ImportFromParameters reads; a
        // record with neither passes through unchanged.
        if (!parameters.GetState_ParameterAsString(QStringLiteral("DocumentPath"), path) &&
            parameters.GetState_ParameterAsString(QStringLiteral("DocumentName"), name))
            parameters.SetState_SetParameter(QStringLiteral("DocumentPath"), DocumentPathOf(name));
        add(parameters.GetState_ToString());
    }
}

} // namespace gatecraft
