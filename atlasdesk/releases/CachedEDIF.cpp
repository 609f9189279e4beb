// The packager's search for the EDIF netlists an FPGA project's components stand for: in
// the project's own caches, the installation's EDIF library and the user's EDIF folder,
// each sorted by vendor and family of the project's target devices. A netlist is packaged
// from where it lies, under the place the project's cache keeps it: nothing in the project
// folder is written or deleted.
#include <memory>

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include "atlasdesk/releases/Archiver.h"
#include "platform/Safecall.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/files/Rt_FileUtil.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/idl/ChildCoreInterfaces.h"
#include "rtl/idl/ClientServerInterfaces.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"
#include "rtl/idl/PluginUnitInterfaces.h"
#include "rtl/idl/SchServerInterfaces.h"
#include "rtl/idl/VHDLSynthesisInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/plugin/server/RT_OutsideModules.h"

namespace atlasdesk {

const QString cCachedLibraryEDIFFolder = QStringLiteral("CachedEDIF/");
const QString cCachedUserEDIFFolder = QStringLiteral("CachedUserEDIF/");

namespace {

QString HdlEditorPreference(const QString& Name) {
    InterfacePtr<IVHDLPreferences> preferences;
    if (InterfacePtr<IInterface> object = GetPennantPreferences(); object && Supports(object, preferences))
        return preferences->GetPreference(Name);
    return QString();
}

bool KindIs(const QString& Kind, const char* Name) {
    return Kind.compare(QLatin1String(Name), Qt::CaseInsensitive) == 0;
}

// Closes a document opened only to be searched, also when the search raises.
struct TOpenedForSearch {
    InterfacePtr<IClient> Client;
    InterfacePtr<IServerDocument> Document;
    ~TOpenedForSearch() {
        if (Client && Document) Client->CloseDocument(Document);
    }
};

// Whether the configurator of the component's kind, when there is one, uses the child core.
bool ChildCoreUsed(IComponent* Component, const QString& Value) {
    InterfacePtr<ISch_Component> schematic;
    if (void* handle = Component->DM_SCHObjectHandle()) Supports(static_cast<IInterface*>(handle), schematic);
    if (!schematic) return true;
    InterfacePtr<IConfiguratorManager> manager;
    if (GetConfiguratorManager(manager) != S_OK || !manager) return true;
    const InterfacePtr<IComponentConfigurator> configurator =
        manager->GetConfiguratorByName(schematic->GetState_ConfiguratorName());
    if (!configurator) return true;
    InterfacePtr<IChildCoreConfigurator> cores;
    return Supports(configurator, cores) && cores->IsChildCoreUsed(Value, schematic);
}

} // namespace

void CollectChildModels(IComponent* Component, QStringList& List) {
    if (!Component) return;
    for (int i = 0; i < Component->DM_ParameterCount(); ++i) {
        const InterfacePtr<IParameter> parameter = Component->DM_Parameters(i);
        if (!parameter || !parameter->DM_Name().contains(QStringLiteral("ChildModel"), Qt::CaseInsensitive))
            continue;
        const QString value = parameter->DM_Value();
        if (!ChildCoreUsed(Component, value)) continue;
        QString name = value.trimmed();
        if (const int colon = name.indexOf(u':'); colon >= 0) name = name.mid(colon + 1).trimmed();
        List << name;
    }
}

QString FindCachedFile(const QString& Folder, const QString& Name, const QString& DefaultExtension) {
    if (Name.isEmpty()) return QString();
    QString path = QFileInfo(Name).isAbsolute() ? Name : WithSlash(Folder) + Name;
    if (QFileInfo(Name).suffix().isEmpty()) path += u'.' + DefaultExtension;
    return FindFileIgnoringCase(path);
}

bool ForceFolderChain(const QString& Folder, QStringList& CreatedList) {
    if (Folder.isEmpty()) return false;
    const QString folder = Folder.size() > 1 && Folder.endsWith(u'/') ? Folder.chopped(1) : Folder;
    const QString parent = QFileInfo(folder).path();
    if (QFileInfo(folder).isDir() || parent == folder) return true;
    if (QFileInfo::exists(folder) || !ForceFolderChain(parent, CreatedList)) return false;
    if (!QDir().mkdir(folder)) return false;
    CreatedList << folder;
    return true;
}

bool TArchiver::CollectCachedEDIF(IProject* Project) {
    InterfacePtr<IAbstractVHDLProject> fpga;
    if (!Project || !Supports(Project, fpga)) return false;
    const QString projectFolder = WithSlash(QFileInfo(Project->DM_ProjectFullPath()).absolutePath());
    const bool searchHdl =
        HdlEditorPreference(QStringLiteral("Search HDL Models")).compare(u"true", Qt::CaseInsensitive) == 0;
    QSet<QString> seen;
    const auto search = [&](const QString& Name) {
        if (Name.isEmpty() || seen.contains(Name.toLower())) return;
        seen.insert(Name.toLower());
        AddCachedEDIF(Project, projectFolder, Name);
    };
    for (int i = 0; i < Project->DM_LogicalDocumentCount(); ++i) {
        const InterfacePtr<IDocument> logical = Project->DM_LogicalDocuments(i);
        if (!logical) continue;
        const QString kind = logical->DM_DocumentKind();
        const bool schematic = KindIs(kind, "SCH") || KindIs(kind, "CORVANE");
        const bool hdl = KindIs(kind, "VHDL") || KindIs(kind, "VERILOG");
        if (!schematic && !(hdl && searchHdl)) continue;
        const QString path = logical->DM_FullPath();
        InterfacePtr<IDocument> scrap = Project->DM_GetScrapDocument(path);
        TOpenedForSearch opened;
        if (!scrap || !scrap->DM_DocumentIsLoaded()) {
            opened.Client = Client();
            if (opened.Client) opened.Document = opened.Client->OpenDocumentShowOrHide(kind, path, false);
            scrap = Project->DM_GetScrapDocument(path);
        }
        if (!scrap) continue;
        scrap->DM_ScrapCompileWithOptions(true, QStringLiteral("ForceAddParameters=True"));
        for (int c = 0; c < scrap->DM_ComponentCount(); ++c) {
            const InterfacePtr<IComponent> component = scrap->DM_Components(c);
            if (!component) continue;
            search(component->DM_LibraryReference());
            QStringList children;
            CollectChildModels(component.Get(), children);
            for (const QString& child : children)
                search(child);
        }
    }
    return true;
}

bool TArchiver::AddCachedEDIF(IProject* Project, const QString& ProjectFolder, const QString& Name) {
    const InterfacePtr<IDeviceManager> devices = GetDeviceManager();
    if (!devices) return true;
    QSet<QString> searched;
    for (int i = 0; i < Project->DM_ConfigurationCount(); ++i) {
        const InterfacePtr<IConfiguration> configuration = Project->DM_Configurations(i);
        if (!configuration) continue;
        QString vendorFamily;
        try {
            const InterfacePtr<IDeviceInformation> device =
                devices->GetDeviceInformation(configuration->DM_GetTargetDeviceName());
            if (!device) continue;
            vendorFamily = WithSlash(device->GetVendorName()) + WithSlash(device->GetFamilyName());
        } catch (const ESafecallException&) {
            // A device the library does not know has no cached netlists.
            continue;
        }
        if (searched.contains(vendorFamily.toLower())) continue;
        searched.insert(vendorFamily.toLower());
        if (!AddCachedEDIFFrom(ProjectFolder + cCachedLibraryEDIFFolder, ProjectFolder,
                               cCachedLibraryEDIFFolder, vendorFamily, Name))
            AddCachedEDIFFrom(SpecialFolder_VarnoxLibraryEDIF(), ProjectFolder, cCachedLibraryEDIFFolder,
                              vendorFamily, Name);
        if (!AddCachedEDIFFrom(ProjectFolder + cCachedUserEDIFFolder, ProjectFolder, cCachedUserEDIFFolder,
                               vendorFamily, Name)) {
            const QString user = HdlEditorPreference(QStringLiteral("User EDIF Directory")).trimmed();
            if (!user.isEmpty())
                AddCachedEDIFFrom(user, ProjectFolder, cCachedUserEDIFFolder, vendorFamily, Name);
        }
    }
    return true;
}

bool TArchiver::AddCachedEDIFFrom(const QString& Searched, const QString& ProjectFolder, const QString& Cache,
                                  const QString& VendorFamily, const QString& Name) {
    const QString candidate = FindCachedFile(WithSlash(Searched) + VendorFamily, Name, QStringLiteral("ZIP"));
    if (candidate.isEmpty()) return false;
    if (ItemPaths.contains(candidate)) return true;
    const QString place = ProjectFolder + Cache + VendorFamily + QFileInfo(candidate).fileName();
    auto item = std::make_unique<TArchiveItem>();
    item->SourcePath = candidate;
    item->PathInZip = DriveRelativePaths ? PathLessDrive(place) : PathRelativeToBase(place);
    AppendItem(std::move(item));
    return true;
}

} // namespace atlasdesk
