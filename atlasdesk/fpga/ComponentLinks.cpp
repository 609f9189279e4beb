/*
 * Finds the FPGA project and configuration that a board component is linked to, and lets the user
 * mend a missing link. ResolveFPGAComponentLink starts from a board project and document,
 * FindFPGAComponentByUniqueId from an ID; both take components from the project's flattened
 * document, open the linked sub-project and then look up its configuration. The link has two
 * halves, a project path and a configuration name, and a new choice is written to the schematic
 * object of each part of the component. Both entry points note the current project before opening
 * others and give it the focus again when they succeed.
 */
#include "atlasdesk/fpga/ComponentLinks.h"

#include <vector>

#include <QFileInfo>

#include "atlasdesk/dialogs/ChooseConnective.h"
#include "atlasdesk/documents/DocumentRoutines.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/projects/Configurations.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/services/WorkspaceServices.h"
#include "atlasdesk/workspace/Workspace.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_VFSAPI.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/files/Rt_Files.h"
#include "rtl/idl/ClientServerInterfaces.h"
#include "rtl/idl/SchServerInterfaces.h"
#include "rtl/util/RT_Strings.h"

namespace atlasdesk {

namespace {

// The parts that carry a component's link: every sub-part of a full component.
std::vector<TPart*> LinkParts(TPart* Component) {
    // The result is never empty: a plain part, or a full component without sub-parts, stands for
    // itself. Callers can write a link by looping over it without a special case.
    std::vector<TPart*> parts;
    if (auto* full = dynamic_cast<TFullComponent*>(Component)) {
        for (int32_t i = 0; i < full->SubParts.GetCount(); ++i)
            parts.push_back(full->SubPart(i));
    }
    if (parts.empty()) parts.push_back(Component);
    return parts;
}

// The pointer is empty for a null part or one without a schematic object, so test it before use.
InterfacePtr<ISch_Component> SchComponentOf(TPart* Part) {
    InterfacePtr<ISch_Component> component;
    if (Part && Part->SCHObjectHandle) Supports(Part->SCHObjectHandle.Get(), component);
    return component;
}

bool IsBoardProject(const TProject* Project) {
    return Project && Project->ObjectId == eIdProjectBoardLevel;
}

// The FPGA project of a path, opened through the client when the workspace lacks it.
TProject* OpenProjectOfPath(const QString& Path) {
    TWorkspace* workspace = GetCurrentWorkspace();
    // An empty path means the component has no link, so it ends here before the client is asked to
    // open anything.
    if (Path.isEmpty() || !workspace) return nullptr;
    if (TProject* project = workspace->FindProjectByPath(Path)) return project;
    if (const InterfacePtr<IClient> client = Client())
        client->OpenDocument(client->GetDocumentKindFromDocumentPath(Path), Path);
    // Opening hands back no project, so the workspace is searched again. The result is null if the
    // document did not become a project there.
    return workspace->FindProjectByPath(Path);
}

// The stored path is resolved against the project of the document that holds the component, which
// need not be the board project the search began with. Without an owner the path is used as it
// stands.
TProject* LinkedProjectOf(TPart* Component) {
    TSourceDocument* owner = GetComponentOwnerDocument(Component);
    return OpenProjectOfPath(
        ExpandProjectRelativePath(owner ? owner->Project() : nullptr, Component->GetSubProject()));
}

// The board project's FPGA components: one per design object, in component order.
std::vector<TPart*> FPGAComponents(TProject* PCBProject, TSourceDocument* Document) {
    // Without a device manager, project or flattened document the list is empty, which callers
    // treat as no FPGA components.
    std::vector<TPart*> found;
    InterfacePtr<IDeviceManager> manager = GetDeviceManager();
    TSourceDocument* flat =
        PCBProject ? static_cast<TSourceDocument*>(PCBProject->FlattenedDocument()) : nullptr;
    if (!manager || !flat) return found;
    std::vector<IInterface*> designObjects;
    for (int32_t i = 0; i < flat->Components.GetCount(); ++i) {
        auto* component = static_cast<TPart*>(flat->Components.GetItem(i));
        // Being an FPGA component is decided by the device manager alone: a part whose device ID
        // it does not know is skipped.
        if (!component || !manager->GetDeviceInformation(component->GetKorvoDeviceId())) continue;
        TSourceDocument* owner = GetComponentOwnerDocument(component);
        // Documents are matched by file name, not by pointer. With a Document given, a component
        // without an owner is left out.
        if (Document && (!owner || !StringsEqual(owner->FileName(), Document->FileName()))) continue;
        IInterface* object = component->SCHObjectHandle.Get();
        // Several flattened components can come from one schematic object, and only the first is
        // kept, so the user is not asked to choose between equals. Components without an object
        // cannot be compared and all stay: objects A, A, none, none give three entries.
        if (object && std::find(designObjects.begin(), designObjects.end(), object) != designObjects.end())
            continue;
        if (object) designObjects.push_back(object);
        found.push_back(component);
    }
    return found;
}

} // namespace

// A full component takes its owner from its first sub-part and falls back to its own field if it
// has none.
TSourceDocument* GetComponentOwnerDocument(TPart* Component) {
    if (!Component) return nullptr;
    if (auto* full = dynamic_cast<TFullComponent*>(Component); full && full->SubPart(0))
        return full->SubPart(0)->OwnerDocument;
    return Component->OwnerDocument;
}

// Does nothing if the client has no document for the part's path. It reads the part's own owner,
// so callers go through LinkParts and mark each sub-part separately.
void MarkPartDocumentModified(TPart* Part) {
    const InterfacePtr<IClient> client = Client();
    if (!Part || !Part->OwnerDocument || !client) return;
    if (InterfacePtr<IServerDocument> document = client->GetDocumentByPath(Part->OwnerDocument->FullPath()))
        document->SetModified(true);
}

QString ExpandProjectRelativePath(TProject* Project, const QString& Path) {
    // No path is no path: expanded, it would name the project's folder.
    if (Path.isEmpty() || !Project || !IsPathRelative(Path) ||
        !IsFullPathToExistingFile(Project->GetFullPath()))
        return Path;
    const QString expanded = VFS_ExpandRelativePath(Project->GetFullPath(), Path);
    // The expanded path counts only if the file exists. For a project in /work/board,
    // fpga/Core.PrjFpg becomes /work/board/fpga/Core.PrjFpg, or comes back unchanged when nothing
    // is there.
    return QFileInfo::exists(expanded) ? expanded : Path;
}

// A null result has three meanings, told apart by the out parameters: no Component and not
// Cancelled means none was found, Cancelled means the user closed the choice, and a set Component
// means its linked project could not be opened.
TProject* FindFPGAComponentProject(TProject* PCBProject, TSourceDocument* Document, TPart*& Component,
                                   bool& Cancelled) {
    Component = nullptr;
    Cancelled = false;
    const std::vector<TPart*> candidates = FPGAComponents(PCBProject, Document);
    if (candidates.size() == 1) {
        Component = candidates.front();
    } else if (candidates.size() > 1) {
        TConnectiveList list(nullptr);
        for (TPart* candidate : candidates)
            list.Add(candidate);
        Component = static_cast<TPart*>(ChooseConnective(nullptr, list));
        // The chosen part is used after this local list is gone, so the list lets go of the parts
        // first.
        list.Clear();
        Cancelled = !Component;
    }
    return Component ? LinkedProjectOf(Component) : nullptr;
}

TConfiguration* GetLinkedConfiguration(TPart* Component, TProject* FPGAProject, bool Ask) {
    if (!Component || !FPGAProject) return nullptr;
    // The schematic object goes first because a newly chosen name is written only there; the
    // compiled model's copy can lag behind it.
    const InterfacePtr<ISch_Component> sch = SchComponentOf(Component);
    // The compiled model keeps the link's configuration beside the sub-project.
    const QString name = sch ? sch->GetState_TargetFileName() : Component->GetSubProjectConfiguration();
    FPGAProject->RefreshChangedConstraints();
    if (TConfiguration* configuration = FPGAProject->FindConfigurationByName(name)) return configuration;
    // Callers that pass Ask as false get a plain null, with no question or message.
    if (!Ask) return nullptr;
    const QString designator = Component->GetPhysicalDesignator();
    if (!ConfirmNoYes(
            QStringLiteral("No linked configuration for component %1.  Link to existing configuration?")
                .arg(designator)))
        return nullptr;
    std::vector<TConfiguration*> candidates;
    if (InterfacePtr<IDeviceManager> manager = GetDeviceManager()) {
        for (int32_t i = 0; i < FPGAProject->GetConfigurationCount(); ++i) {
            TConfiguration* configuration = FPGAProject->GetConfiguration(i);
            // Only configurations whose target device is pin compatible with the component's
            // device are offered. Without a device manager none qualify, which ends in the same
            // message as no match.
            if (manager->AreDevicesPinCompatible(configuration->GetTargetDeviceName(),
                                                 Component->GetKorvoDeviceId()))
                candidates.push_back(configuration);
        }
    }
    if (candidates.empty()) {
        ShowError(QStringLiteral("No compatible configurations available."));
        return nullptr;
    }
    TConfiguration* chosen = ChooseConfigurationOf(candidates);
    if (!chosen) return nullptr;
    // Sub-parts each have their own schematic object, so the name goes to all of them; otherwise
    // the parts of one component would disagree about their link.
    for (TPart* part : LinkParts(Component)) {
        MarkPartDocumentModified(part);
        if (InterfacePtr<ISch_Component> partSch = SchComponentOf(part))
            partSch->SetState_TargetFileName(chosen->Name);
    }
    return chosen;
}

TProject* BrowseForFPGAProject(TPart* Component) {
    TSourceDocument* owner = GetComponentOwnerDocument(Component);
    // The dialog opens in the folder of the component's document, or with no folder given when
    // there is no owner.
    const QString folder = owner ? QFileInfo(owner->FullPath()).path() : QString();
    const QString path = RunOpenFileDialog(QStringLiteral("Open"),
                                           QStringLiteral("FPGA Projects (*.PrjFpg)|*.PrjFpg"), 1, folder);
    if (path.isEmpty()) return nullptr;
    TWorkspace* workspace = GetCurrentWorkspace();
    TProject* project = workspace ? workspace->FindProjectByPath(path) : nullptr;
    if (!project && workspace) {
        OpenDocumentByPath(path, false);
        project = workspace->FindProjectByPath(path);
    }
    // Nothing has been written yet, so a file that fails to open as a project leaves the stored
    // link as it was.
    if (!project) return nullptr;
    const QString relative = owner ? VFS_ExtractRelativePath(owner->FullPath(), path) : path;
    for (TPart* part : LinkParts(Component)) {
        MarkPartDocumentModified(part);
        if (InterfacePtr<ISch_Component> sch = SchComponentOf(part))
            sch->SetState_SheetPartFileName(relative);
    }
    return project;
}

// True means that Component, FPGAProject and Configuration are all set. On false, Link may be
// partly filled, for instance with a component whose project is missing, so do not use it then.
bool ResolveFPGAComponentLink(TProject* PCBProject, TSourceDocument* Document, TFPGAComponentLink& Link) {
    Link = TFPGAComponentLink();
    if (!IsBoardProject(PCBProject)) return false;
    TWorkspace* workspace = GetCurrentWorkspace();
    TProject* remembered = workspace ? workspace->GetCurrentProject() : nullptr;
    // Candidates are read from the flattened document, so the board is compiled before any search.
    PCBProject->CompileAndReport();
    bool cancelled = false;
    TProject* fpga = nullptr;
    // The given document is searched first, so its components win over the rest of the board. A
    // document of another project is passed over.
    if (Document && Document->Project() == PCBProject) {
        fpga = FindFPGAComponentProject(PCBProject, Document, Link.Component, cancelled);
        if (cancelled) return false;
    }
    // Nothing was found in the document, so the search widens to the whole project. A cancelled
    // choice has already returned above, which keeps the user from being asked twice.
    if (!Link.Component) {
        fpga = FindFPGAComponentProject(PCBProject, nullptr, Link.Component, cancelled);
        if (cancelled) return false;
    }
    if (!Link.Component) {
        ShowError(QStringLiteral("Cannot find any FPGA components."));
        return false;
    }
    if (!fpga) {
        switch (ShowMissingFPGAProject(Link.Component->GetPhysicalDesignator())) {
        case 1:
            fpga = BrowseForFPGAProject(Link.Component);
            // Asks no further question: if the chosen project lacks the named configuration, the
            // call ends here, though the new project path is already stored in the parts.
            Link.Configuration = fpga ? GetLinkedConfiguration(Link.Component, fpga, false) : nullptr;
            if (!fpga || !Link.Configuration) return false;
            break;
        case 0:
            // The generator builds the FPGA project; the user runs this again after it.
            if (IFpgaPcbService* service = FpgaPcbService()) {
                TSourceDocument* owner = GetComponentOwnerDocument(Link.Component);
                service->GenerateFpgaProject(owner ? owner->Project() : PCBProject, owner);
            }
            return false;
        default:
            return false;
        }
    } else {
        Link.Configuration = GetLinkedConfiguration(Link.Component, fpga, true);
        if (!Link.Configuration) return false;
        InterfacePtr<IDeviceManager> manager = GetDeviceManager();
        if (!manager) return false;
        // A configuration can exist while its target device is unknown to the device manager; such
        // a link is refused.
        if (!manager->GetDeviceInformation(Link.Configuration->GetTargetDeviceName())) {
            ShowError(QStringLiteral("No valid devices set for configuration."));
            return false;
        }
    }
    Link.FPGAProject = fpga;
    fpga->CompileAndReport();
    fpga->RefreshChangedConstraints();
    // The project was noted before any other was opened, so the user ends up where they started.
    if (workspace && remembered) workspace->SetFocusedProjectTo(remembered);
    return true;
}

// True says only that exactly one component has the ID. FPGAProject stays null if the linked
// project cannot be opened, and Configuration if none is found or chosen, so callers must test
// both.
bool FindFPGAComponentByUniqueId(TProject* PCBProject, bool Compile, const QString& UniqueId,
                                 TFPGAComponentLink& Link) {
    Link = TFPGAComponentLink();
    if (!IsBoardProject(PCBProject)) return false;
    TWorkspace* workspace = GetCurrentWorkspace();
    TProject* remembered = workspace ? workspace->GetCurrentProject() : nullptr;
    // With Compile false the flattened document is used as it stands; if there is none, the loop
    // is skipped and the result is false without a message.
    if (Compile) PCBProject->CompileAndReport();
    TSourceDocument* flat = static_cast<TSourceDocument*>(PCBProject->FlattenedDocument());
    std::vector<TPart*> candidates;
    for (int32_t i = 0; flat && i < flat->Components.GetCount(); ++i) {
        auto* component = static_cast<TPart*>(flat->Components.GetItem(i));
        if (component && StringsEqual(component->GetUniqueId(), UniqueId)) candidates.push_back(component);
    }
    // An ambiguous ID is reported instead of taking the first match, since a link could then be
    // set on the wrong component.
    if (candidates.size() > 1) {
        ShowError(
            QStringLiteral("Found more than 1 component with unique ID %1. Use the component links dialog to "
                           "resolve this issue")
                .arg(UniqueId));
        return false;
    }
    if (candidates.empty()) return false;
    Link.Component = candidates.front();
    Link.FPGAProject = LinkedProjectOf(Link.Component);
    if (Link.FPGAProject) {
        // This may ask the user to choose a configuration. Declining leaves it null, and the
        // project is still compiled.
        Link.Configuration = GetLinkedConfiguration(Link.Component, Link.FPGAProject, true);
        Link.FPGAProject->CompileAndReport();
        Link.FPGAProject->RefreshChangedConstraints();
    }
    if (workspace && remembered) workspace->SetFocusedProjectTo(remembered);
    return true;
}

} // namespace atlasdesk
