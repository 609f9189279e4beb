#include "editors/sch/SchServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "editors/sch/KicadSchReader.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/DocumentInterfaces.h"
#include "rtl/workspace/RT_Workspace.h"

namespace sch_editor {

TSchPreferences::TSchPreferences() = default;
TSchPreferences::~TSchPreferences() = default;
TSchRobot::TSchRobot() = default;
TSchRobot::~TSchRobot() = default;
TSchJunctionSettings::TSchJunctionSettings() = default;
TSchJunctionSettings::~TSchJunctionSettings() = default;
TSchServer::TSchServer() = default;
TSchServer::~TSchServer() = default;

namespace {

bool IsSheetFile(const QString& APath) {
    return APath.endsWith(QLatin1String(".kicad_sch"), Qt::CaseInsensitive);
}

void Report(const QString& AText) {
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    const InterfacePtr<IMessagesManager> messages = workspace ? workspace->DM_MessagesManager() : nullptr;
    if (messages)
        messages->AddMessage(QStringLiteral("[Error]"), AText, QStringLiteral("Schematic"), QString(),
                             QString(), QString(), 0, false);
}

} // namespace

TSchSheet* TSchServer::OpenSheet(const QString& APath) const {
    const auto found = FSheets.find(QFileInfo(APath).absoluteFilePath());
    return found == FSheets.end() ? nullptr : found->second.Get();
}

TSymbolUnits TSchServer::RootSheetUnits(const QString& APath) {
    const QDir folder = QFileInfo(APath).absoluteDir();
    QStringList roots;
    for (const QFileInfo& project : folder.entryInfoList({QStringLiteral("*.kicad_pro")}, QDir::Files))
        roots << folder.filePath(project.completeBaseName() + QStringLiteral(".kicad_sch"));
    if (roots.isEmpty())
        for (const QFileInfo& sheet : folder.entryInfoList({QStringLiteral("*.kicad_sch")}, QDir::Files))
            roots << sheet.absoluteFilePath();
    TSymbolUnits units;
    for (const QString& root : roots) {
        const QFileInfo info(root);
        TRootUnits& known = FRootUnits[info.absoluteFilePath()];
        // Each root is read again only once it changed.
        if (known.Size != info.size() || known.Modified != info.lastModified()) {
            known = TRootUnits{info.lastModified(), info.size(), {}};
            QFile file(root);
            if (info.size() <= cMaxSheetFileSize && file.open(QIODevice::ReadOnly))
                if (const QByteArray bytes = file.readAll(); bytes.contains("(symbol_instances"))
                    known.Units = SymbolInstanceUnits(bytes);
        }
        units.insert(known.Units.begin(), known.Units.end());
    }
    return units;
}

TSchSheet* TSchServer::Read(const QString& APath) {
    try {
        const TSymbolUnits units = RootSheetUnits(APath);
        InterfacePtr<TSchSheet> sheet = ReadKicadSheetFile(APath, &units);
        TSchSheet* read = sheet.Get();
        FSheets[QFileInfo(APath).absoluteFilePath()] = std::move(sheet);
        return read;
    } catch (const Exception& e) {
        Errors << e.Message();
        Report(e.Message());
        return nullptr;
    }
}

InterfacePtr<ISch_Document> TSchServer::GetSchDocumentByPath(const QString& APath) {
    if (APath.isEmpty()) return nullptr;
    TSchSheet* sheet = OpenSheet(APath);
    if (!sheet && IsSheetFile(APath) && QFileInfo::exists(APath)) sheet = Read(APath);
    return sheet ? InterfacePtr<ISch_Document>(static_cast<ISch_Document*>(sheet)) : nullptr;
}

InterfacePtr<ISch_Document> TSchServer::GetCurrentSchDocument() {
    const InterfacePtr<IClient> client = Client();
    const InterfacePtr<IServerDocumentView> view = client ? client->GetCurrentView() : nullptr;
    const InterfacePtr<IServerDocument> document = view ? view->GetOwnerDocument() : nullptr;
    if (document && IsSheetFile(document->GetFileName()))
        if (InterfacePtr<ISch_Document> sheet = GetSchDocumentByPath(document->GetFileName())) return sheet;
    return Current;
}

TSchSheet* TSchServer::Reload(const QString& APath) {
    InterfacePtr<TSchSheet> old = FSheets[QFileInfo(APath).absoluteFilePath()];
    if (TSchSheet* sheet = Read(APath)) return sheet;
    if (old) FSheets[QFileInfo(APath).absoluteFilePath()] = old;
    return old.Get();
}

void TSchServer::Close(const QString& APath) {
    FSheets.erase(QFileInfo(APath).absoluteFilePath());
}

void TSchServer::Adopt(const QString& APath, const InterfacePtr<TSchSheet>& ASheet) {
    FSheets[QFileInfo(APath).absoluteFilePath()] = ASheet;
}

InterfacePtr<ISch_BasicContainer> TSchServer::SchObjectFactory(int32_t AObjectId, int32_t) {
    // Parameters only: a compile adds them to ports; a change order never draws objects here.
    if (AObjectId != sch::eParameter) return nullptr;
    return InterfacePtr<ISch_BasicContainer>(new TSchParameter(QString(), QString()));
}

void TSchServer::DestroySchObject(InterfacePtr<ISch_BasicContainer>& AObject) {
    if (AObject)
        if (InterfacePtr<ISch_BasicContainer> owner = AObject->GetState_SchBasicContainer())
            owner->RemoveSchObject(AObject);
    AObject = nullptr;
}

bool TSchServer::GetObjectInterface(void* AHandle, const TGUID& IID, InterfacePtr<IInterface>& AInterface) {
    AInterface = nullptr;
    for (const auto& [path, sheet] : FSheets)
        if (sheet->Holds(AHandle)) {
            auto* object = static_cast<IInterface*>(AHandle);
            object->QueryInterface(IID, reinterpret_cast<void**>(AInterface.Put()));
            break;
        }
    return static_cast<bool>(AInterface);
}

} // namespace sch_editor
