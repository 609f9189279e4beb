/*
 * Finds the managers of a module the process has already loaded by asking for its exports by name,
 * and gives the model records their checked index access. It also ties a report object to one
 * library document: the constructor takes the document if it is already open, else opens it, and
 * the close routine, which the destructor also runs, undoes only an opening made here.
 */
#include "rtl/schematic/RT_Shelvane.h"

#include "platform/Exception.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/supplier/RT_ShelvaneModule.h"

InterfacePtr<IModelTypeManager> ModelTypeManager() {
    return ShelvaneInterface<IModelTypeManager>("LibApi_GetModelTypeManager");
}

InterfacePtr<IShelvaneManager> ShelvaneManager() {
    return ShelvaneInterface<IShelvaneManager>("LibApi_GetLibraryManager");
}

InterfacePtr<IDeviceSheetManager> DeviceSheetManager() {
    return ShelvaneInterface<IDeviceSheetManager>("LibApi_GetDeviceSheetManager");
}

InterfacePtr<IDesignLibraryManager> GetDesignLibraryManager() {
    return ShelvaneInterface<IDesignLibraryManager>("LibApi_GetDesignLibraryManager");
}

bool ExtractLibrarySources(const QString& ALibraryPath, QString& AError) {
    // GetModuleHandle only finds a module that is already loaded and adds no reference to it. A
    // missing module and a missing export both end as a null pointer and share one message.
    HMODULE module = GetModuleHandle(cShelvaneModuleName);
    auto extract = module ? reinterpret_cast<TExtractLibrarySourcesProc>(
                                GetProcAddress(module, cExtractLibrarySourcesExport))
                          : nullptr;
    if (!extract) {
        AError = QStringLiteral("The sources of %1 cannot be extracted: the library module is not loaded")
                     .arg(ALibraryPath);
        return false;
    }
    if (Failed(extract(ALibraryPath.toUtf8().constData()))) {
        AError = QStringLiteral("The sources of %1 could not be extracted").arg(ALibraryPath);
        return false;
    }
    return true;
}

namespace {

void CheckIndex(int32_t AIndex, size_t ACount) {
    if (AIndex < 0 || static_cast<size_t>(AIndex) >= ACount)
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
}

} // namespace

QString TModelDatafile::EntityName(int32_t Index) {
    CheckIndex(Index, static_cast<size_t>(FEntities.size()));
    return FEntities.at(Index);
}

char* TServerModel::PortName(int32_t Index) {
    CheckIndex(Index, FPorts.size());
    return FPorts[static_cast<size_t>(Index)].data();
}

TLibraryReportInfo::TLibraryReportInfo(const QString& AFileName)
    : FFileName(AFileName) {
    const InterfacePtr<IClient> client = Client();
    if (!client) throw Exception(QStringLiteral("No client to open the library %1").arg(AFileName));
    FDocument = client->GetDocumentByPath(AFileName);
    // Must be settled before the opening below: afterwards FDocument no longer tells who opened
    // the document.
    FWasOpen = static_cast<bool>(FDocument);
    if (!FWasOpen)
        FDocument = client->OpenDocument(client->GetDocumentKindFromDocumentPath(AFileName), AFileName);
}

TLibraryReportInfo::~TLibraryReportInfo() {
    CloseOpenedDocument();
}

void TLibraryReportInfo::CloseOpenedDocument() {
    if (FWasOpen || !FDocument) return;
    // The field is emptied before the closing call, so a second call, such as the destructor's
    // after an explicit one, finds nil and returns.
    const InterfacePtr<IServerDocument> document = std::move(FDocument);
    FDocument = nullptr;
    try {
        if (const InterfacePtr<IClient> client = Client()) client->CloseDocument(document);
    } catch (...) {
        // A document that cannot be closed stays open; the object goes all the same.
    }
}
