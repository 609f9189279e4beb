/*
 * Finds the file that a sheet symbol's name refers to, either among a project's logical documents
 * or through the device sheet services. GetResolvedSheetFileName tries the name as given, then the
 * form made by ConvertFileName_OldbaseToJKW2004, and accepts the latter only if the project has
 * such a document. The device sheet functions ask their managers afresh at each call.
 */
#include "rtl/schematic/Rt_SchematicSheets.h"

#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/schematic/RT_Shelvane.h"
#include "rtl/schematic/Rt_VarnoxLibrary.h"

namespace sch {

namespace {

bool SameText(const QString& A, const QString& B) {
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

// Compares with the last part of each document's path, so a name that includes a folder does not
// match.
bool HasLogicalDocument(IProject* AProject, const QString& AFileName) {
    const int32_t count = AProject->DM_LogicalDocumentCount();
    for (int32_t i = 0; i < count; ++i) {
        const InterfacePtr<IDocument> document = AProject->DM_LogicalDocuments(i);
        if (document && SameText(document->DM_FullPath().section(u'/', -1), AFileName)) return true;
    }
    return false;
}

} // namespace

QString ConvertFileName_OldbaseToJKW2004(const QString& AOriginalName, const QString& ADocKind) {
    if (AOriginalName.contains(u';')) return AOriginalName;
    const InterfacePtr<IClient> client = Client();
    if (!client) return AOriginalName;
    const QString kind = client->GetDocumentKindFromDocumentPath(AOriginalName);
    const bool library = SameText(kind, QStringLiteral("PCBLIB")) || SameText(kind, QStringLiteral("SCHLIB"));
    // Files already of the wanted kind keep their name. Libraries skip this exit and are judged by
    // their extension below.
    if (!library && SameText(kind, ADocKind)) return AOriginalName;

    const qsizetype slash = AOriginalName.lastIndexOf(u'/');
    // Without a slash the index is -1, which makes the folder empty and the file the whole name.
    const QString folder = AOriginalName.left(slash + 1);
    const QString file = AOriginalName.mid(slash + 1);
    const qsizetype point = file.lastIndexOf(u'.');
    const QString extension = point < 0 ? QString() : file.mid(point + 1);
    const QString base = point < 0 ? file : file.left(point);
    const QString defaultExtension = client->GetDefaultExtensionForDocumentKind(ADocKind);
    if (SameText(extension, defaultExtension)) return AOriginalName;

    QString name = folder + base;
    // For schematics the old extension moves into the name: "sub/main.prj" becomes "sub/main_prj"
    // plus the default extension. This keeps files apart that differ in their extension alone.
    if (SameText(ADocKind, QStringLiteral("SCH")) && !extension.isEmpty()) name += u'_' + extension;
    return name + u'.' + defaultExtension;
}

QString GetResolvedSheetFileName(const QString& AOriginalSFN, IProject* AProject) {
    if (AOriginalSFN.contains(u';') || !AProject) return AOriginalSFN;
    if (HasLogicalDocument(AProject, AOriginalSFN)) return AOriginalSFN;
    const QString converted = ConvertFileName_OldbaseToJKW2004(AOriginalSFN, QStringLiteral("SCH"));
    return HasLogicalDocument(AProject, converted) ? converted : AOriginalSFN;
}

QString ConvertSheetFileNameToFullPath_DeviceSheet(const QString& ASheetFileName) {
    const InterfacePtr<IDeviceSheetManager> manager = DeviceSheetManager();
    return manager ? manager->FindDeviceSheetPath(ASheetFileName) : ASheetFileName;
}

// Goes from the library manager to the item revision and on to its device sheet; a missing step
// gives an empty text.
QString GetDeviceSheetFullPath_DesignItem(const QString& ADesignItemID, const QString& ALibraryIdentifier,
                                          TLibIdentifierKind ALibIdentifierKind) {
    const InterfacePtr<IVarnoxLibraryManager> manager = VarnoxLibraryManager();
    if (!manager) return QString();
    const InterfacePtr<IDItemRevision> revision =
        manager->GetDItemRevisionByDesignItemId(ALibIdentifierKind, ALibraryIdentifier, ADesignItemID);
    if (!revision) return QString();
    const InterfacePtr<IDeviceSheet> sheet = revision->GetState_DeviceSheet();
    return sheet ? sheet->Get_FilePath() : QString();
}

} // namespace sch
