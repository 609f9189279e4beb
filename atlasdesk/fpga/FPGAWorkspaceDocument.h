// The FPGA workspace: every open board project's FPGA components, on the schematic and on
// the board, the FPGA projects (one item per project and configuration) that implement
// them and their soft processors, linked across the four lists; each link knows whether its
// two ends agree, and the actions bring them into agreement. Every action ends in a
// rebuild that frees the items and makes the links again, so no index outlives an action.
//
// Also what the workspace keeps of a compiled project in its structure: the FPGA and hard
// processor components of a board project, and the core, soft-processor and ASP
// components of an FPGA project. The compile calls both collectors at its end; they write
// only while the structure is being built.
#pragma once

#include <memory>
#include <vector>

#include <QStringList>

#include "rtl/idl/AtlasdeskProjectInterfaces.h"
#include "rtl/idl/FPGAWorkspaceInterfaces.h"

namespace atlasdesk {

class TConfiguration;
class TPart;
class TProject;
class TSourceDocument;

class TWorkspaceLink : public TInterfacedObject<IWorkspaceLink> {
public:
    TWorkspaceLink(int32_t ASourceIndex, int32_t ATargetIndex, uint8_t AKind)
        : TargetIndex(ATargetIndex)
        , SourceIndex(ASourceIndex)
        , Kind(AKind) {}
    bool GetUpToDate() override { return UpToDate; }
    void SetUpToDate(bool Value) override { UpToDate = Value; }
    bool GetValid() override { return Valid; }
    void SetValid(bool Value) override { Valid = Value; }
    bool GetSwapDataPresent() override { return SwapDataPresent; }
    void SetSwapDataPresent(bool Value) override { SwapDataPresent = Value; }
    int32_t GetTargetIndex() override { return TargetIndex; }
    int32_t GetSourceIndex() override { return SourceIndex; }
    uint8_t GetKind() override { return Kind; }

    int32_t TargetIndex;
    int32_t SourceIndex;
    bool UpToDate = true;
    bool Valid = true;
    bool SwapDataPresent = false;
    uint8_t Kind;
};

using TLinkList = std::vector<InterfacePtr<IWorkspaceLink>>;

struct TFPGAProjectItem {
    TProject* Project = nullptr;
    TConfiguration* Configuration = nullptr;
    TLinkList SoftDeviceLinks;
    TLinkList SchComponentLinks;
};
struct TSchComponentItem {
    TPart* Component = nullptr;
    InterfacePtr<IWorkspaceLink> Link;
    TLinkList PCBLinks;
};
struct TPCBComponentItem {
    TPart* Component = nullptr;
    InterfacePtr<IWorkspaceLink> Link;
};
struct TSoftDeviceItem {
    TPart* Component = nullptr;
    InterfacePtr<IWorkspaceLink> Link;
};

class TFPGAWorkspaceDocument : public TInterfacedObject<IFPGAWorkspaceDocument> {
public:
    // Compiles the open FPGA and board projects and builds the lists.
    TFPGAWorkspaceDocument();

    void Refresh() override;
    void Reset() override;
    void SetSilent(bool Value) override { Silent = Value; }
    bool HasMultiplePCBDocuments() override;
    bool GetSilent() override { return Silent; }
    TProject* GetFPGAProject(int32_t Index) override { return FPGAProjects.at(size_t(Index))->Project; }
    TConfiguration* GetFPGAConfiguration(int32_t Index) override {
        return FPGAProjects.at(size_t(Index))->Configuration;
    }
    TPart* GetSoftDevice(int32_t Index) override { return SoftDevices.at(size_t(Index))->Component; }
    TPart* GetSchComponent(int32_t Index) override { return SchComponents.at(size_t(Index))->Component; }
    TPart* GetPCBComponent(int32_t Index) override { return PCBComponents.at(size_t(Index))->Component; }
    void GetPCBComponentLink(int32_t Index, InterfacePtr<IWorkspaceLink>& Link) override {
        Link = PCBComponents.at(size_t(Index))->Link;
    }
    void GetSchComponentFPGALink(int32_t Index, InterfacePtr<IWorkspaceLink>& Link) override {
        Link = SchComponents.at(size_t(Index))->Link;
    }
    int32_t GetSchComponentPCBLinkCount(int32_t Index) override {
        return int32_t(SchComponents.at(size_t(Index))->PCBLinks.size());
    }
    void GetSchComponentPCBLink(int32_t Index, int32_t LinkIndex,
                                InterfacePtr<IWorkspaceLink>& Link) override {
        Link = SchComponents.at(size_t(Index))->PCBLinks.at(size_t(LinkIndex));
    }
    int32_t GetFPGAProjectSchLinkCount(int32_t Index) override {
        return int32_t(FPGAProjects.at(size_t(Index))->SchComponentLinks.size());
    }
    void GetFPGAProjectSchLink(int32_t Index, int32_t LinkIndex,
                               InterfacePtr<IWorkspaceLink>& Link) override {
        Link = FPGAProjects.at(size_t(Index))->SchComponentLinks.at(size_t(LinkIndex));
    }
    int32_t GetFPGAProjectSoftDeviceLinkCount(int32_t Index) override {
        return int32_t(FPGAProjects.at(size_t(Index))->SoftDeviceLinks.size());
    }
    void GetFPGAProjectSoftDeviceLink(int32_t Index, int32_t LinkIndex,
                                      InterfacePtr<IWorkspaceLink>& Link) override {
        Link = FPGAProjects.at(size_t(Index))->SoftDeviceLinks.at(size_t(LinkIndex));
    }
    void GetSoftDeviceLink(int32_t Index, InterfacePtr<IWorkspaceLink>& Link) override {
        Link = SoftDevices.at(size_t(Index))->Link;
    }
    void GetCurrentLink(InterfacePtr<IWorkspaceLink>& Link) override { Link = CurrentLink; }
    bool GetAllUpToDate() override { return AllUpToDate; }
    int32_t GetFPGAProjectCount() override { return int32_t(FPGAProjects.size()); }
    int32_t GetSchComponentCount() override { return int32_t(SchComponents.size()); }
    int32_t GetPCBComponentCount() override { return int32_t(PCBComponents.size()); }
    int32_t GetSoftDeviceCount() override { return int32_t(SoftDevices.size()); }
    void ShowSynchronizer(int32_t SchIndex, const InterfacePtr<IFPGAWorkspaceView>& View) override;
    bool UpdatePCBFromFPGAProject(int32_t SchIndex, const InterfacePtr<IFPGAWorkspaceView>& View) override;
    bool UpdateFPGAProjectFromPCB(int32_t SchIndex, const InterfacePtr<IFPGAWorkspaceView>& View) override;
    bool UpdatePCBFromFPGAProjectAll(int32_t FPGAIndex,
                                     const InterfacePtr<IFPGAWorkspaceView>& View) override;
    bool UpdatePCBFromSchematic(int32_t SchIndex, const InterfacePtr<IFPGAWorkspaceView>& View) override;
    bool UpdateSchematicFromPCB(int32_t SchIndex, const InterfacePtr<IFPGAWorkspaceView>& View) override;
    bool UpdateAllFromPCB(int32_t SchIndex, const InterfacePtr<IFPGAWorkspaceView>& View) override;
    bool UpdateAllToPCB(int32_t SchIndex, const InterfacePtr<IFPGAWorkspaceView>& View) override;
    bool UpdatePCBFromFPGAProjectAndSchematics(int32_t FPGAIndex,
                                               const InterfacePtr<IFPGAWorkspaceView>& View) override;
    void NavigateToPCBComponent(int32_t Index) override;
    void NavigateToSchComponent(int32_t Index) override;
    void NavigateToFPGAProject(int32_t Index) override;
    void NavigateToSoftDevice(int32_t Index) override;

    // The rebuild of the lists, links and states from the compiled models as they stand.
    void Rebuild();
    // The board project's board document, the user choosing once among several.
    TSourceDocument* ChoosePCBDocument(TProject* Project);
    // Reads the board project's chosen board document again from its editor.
    void ReadPCBDocument(TProject* Project);

    // Full paths in upper case.
    QStringList ChosenPCBDocuments;
    InterfacePtr<IWorkspaceLink> CurrentLink;
    bool Silent = false;
    bool AllUpToDate = true;
    std::vector<std::unique_ptr<TFPGAProjectItem>> FPGAProjects;
    std::vector<std::unique_ptr<TSchComponentItem>> SchComponents;
    std::vector<std::unique_ptr<TPCBComponentItem>> PCBComponents;
    std::vector<std::unique_ptr<TSoftDeviceItem>> SoftDevices;

private:
    void Link();
    void Reorder();
    void ComputeStates();
    TProject* PCBProjectOf(TPart* Component) const;
    void Begin(const InterfacePtr<IWorkspaceLink>& Link, const InterfacePtr<IFPGAWorkspaceView>& View);
    void End(const InterfacePtr<IFPGAWorkspaceView>& View);
    bool UpdatePCBSide(int32_t SchIndex);
};

// Creates the document and shows the FPGA Workspace Map on it.
void ShowFPGAWorkspaceMap();

// "FPGA_COMPONENT" or "HARD_PROCESSOR_COMPONENT" per component of a known device, each
// design component once.
void CollectPCBProjectFPGAComponents(TProject& Project);
// "KORVO_CORE_COMPONENT", "ASP_COMPONENT" and "CORE_PROJECT_COMPONENT" items; each ASP's
// processor item learns the ASP's designator.
void CollectFPGAProjectCoreItems(TProject& Project);

class TFPGAWorkspaceCompileLists : public TNonRefCountedObject<ICompileFpgaPcbLists> {
public:
    void CollectPCBProjectFPGAComponents(TProject& Project) override {
        atlasdesk::CollectPCBProjectFPGAComponents(Project);
    }
    void CollectFPGAProjectCoreItems(TProject& Project) override {
        atlasdesk::CollectFPGAProjectCoreItems(Project);
    }
};

} // namespace atlasdesk
