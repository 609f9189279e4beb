#include "libraries/shelvane/ModelTypes.h"

#include "platform/Exception.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/ClientServerInterfaces.h"
#include "rtl/idl/PCBServerInterfaces.h"

namespace shelvane {

namespace {

const QString cFootprintKind = QStringLiteral("PCBLIB");
const QString cPcbModule = QStringLiteral("PCB");

bool Same(const QString& A, const QString& B) {
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

// The PCB editor module's footprint editor, the module started when it is installed but not
// running yet; nil without a client or the module.
InterfacePtr<IModelEditor> PcbModelEditor() {
    const InterfacePtr<IClient> client = Client();
    if (!client) return nullptr;
    InterfacePtr<IServerModule> module = client->GetServerModuleByName(cPcbModule);
    if (!module && client->StartServer(cPcbModule)) module = client->GetServerModuleByName(cPcbModule);
    InterfacePtr<IModelEditor> editor;
    return module && Supports(module, editor) ? editor : nullptr;
}

class TFootprintType : public TInterfacedObject<IModelTypeDefault> {
public:
    QString Name() override { return cFootprintKind; }
    QString Description() override { return QStringLiteral("Footprint"); }
    QString ServerName() override { return cPcbModule; }
    QString PortDescriptor() override { return QStringLiteral("Pad"); }
    InterfacePtr<IModelEditor> Editor() override { return PcbModelEditor(); }
    // The PCB editor draws every footprint it can read; asking starts no module.
    bool Previewable() override { return true; }
    bool Highlightable() override { return false; }
    QString ViewableDocKind() override { return cFootprintKind; }
};

class TFootprintDatafileType : public TInterfacedObject<IModelDatafileTypeDefault> {
public:
    QString FileKind() override { return cFootprintKind; }
    QString ExtensionFilter() override { return QStringLiteral("*.kicad_mod"); }
    QString Description() override { return QStringLiteral("KiCad Footprint Library"); }
    QString EntityType() override { return QStringLiteral("Footprint"); }
    InterfacePtr<IModelType> ModelType() override { return FootprintModelType(); }
    bool SupportsParameters() override { return false; }
};

// The manager's one datafile type, the same object on every ask.
InterfacePtr<IModelDatafileType> FootprintDatafileType() {
    static const InterfacePtr<IModelDatafileType> type(new TFootprintDatafileType);
    return type;
}

void CheckIndex(int32_t AIndex) {
    if (AIndex != 0) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
}

} // namespace

// One object for the footprint type, so that every way of asking for it (by index, name,
// server, a datafile type's ModelType) answers the same one.
InterfacePtr<IModelType> FootprintModelType() {
    static const InterfacePtr<IModelType> type(new TFootprintType);
    return type;
}

InterfacePtr<TModelTypeManager> TModelTypeManager::Instance() {
    static const InterfacePtr<TModelTypeManager> manager(new TModelTypeManager);
    return manager;
}

InterfacePtr<IModelType> TModelTypeManager::ModelTypeAt(int32_t AIndex) {
    CheckIndex(AIndex);
    return FootprintModelType();
}

InterfacePtr<IModelType> TModelTypeManager::ModelTypeFromName(const QString& AName) {
    return Same(AName, cFootprintKind) ? FootprintModelType() : nullptr;
}

InterfacePtr<IModelType> TModelTypeManager::ModelTypeFromServerName(const QString& AServerName) {
    return Same(AServerName, cPcbModule) ? FootprintModelType() : nullptr;
}

InterfacePtr<IModelDatafileType> TModelTypeManager::ModelDatafileTypeAt(int32_t AIndex) {
    CheckIndex(AIndex);
    return FootprintDatafileType();
}

InterfacePtr<IModelDatafileType> TModelTypeManager::ModelDatafileTypeFromKind(const QString& AKind) {
    return Same(AKind, cFootprintKind) ? FootprintDatafileType() : nullptr;
}

} // namespace shelvane
