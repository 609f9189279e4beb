// Project files of the other kinds from outside (embedded, with its older plain document
// list; core; library; script, chosen by the input's size) with the structure file beside
// them, the two cut from the input at its first NUL byte: any bytes load, with errors in
// boxes, into documents each under one clean name, counts no larger than the files and a
// structure of no more records than its file has lines; what loaded saves and loads again.
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectStructure.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/ProjectDocumentFixture.h"
#include "platform/IniFiles.h"
#include "rtl/binding/Rt_Dialogs.h"

namespace {

struct TKind {
    int32_t Kind;
    const char* Extension;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    using namespace atlasdesk;
    static const TDialogHook answered = SetDialogHook([](TDialogRequest&) { return int32_t(mrOk); });
    (void)answered;
    static const TKind cKinds[] = {{eIdProjectEmbedded, "PrjEmb"},
                                   {eIdProjectCore, "PrjCor"},
                                   {eIdProjectLibrary, "LibPkg"},
                                   {eIdProjectScript, "PrjScr"}};
    const TKind& kind = cKinds[Size % 4];
    const QByteArray bytes = fuzz::Bytes(Data, Size);
    const qsizetype cut = bytes.indexOf('\0');
    const QByteArray projectFile = cut < 0 ? bytes : bytes.left(cut);
    const QByteArray structureFile = cut < 0 ? QByteArray() : bytes.mid(cut + 1);
    const QString path =
        fuzz::WriteScratchFile(QStringLiteral("Fuzz.") + QLatin1String(kind.Extension), projectFile);
    const QString structure = path + QStringLiteral("Structure");
    if (cut < 0)
        QFile::remove(structure);
    else
        fuzz::WriteScratchFile(QFileInfo(structure).fileName(), structureFile);

    const InterfacePtr<fuzz::TFuzzProjectDocument> document(new fuzz::TFuzzProjectDocument(path));
    auto project = CreateProjectOfKind(kind.Kind);
    fuzz::Check(project != nullptr);
    project->ServerDocument = document.Get();
    project->LoadFromFile(path);
    const int64_t lines = projectFile.count('\n') + projectFile.count('\r') + 1;
    fuzz::Check(int64_t(project->LogicalDocuments().size()) <= lines);
    for (const TSourceDocument* d : project->LogicalDocuments())
        fuzz::Check(!d->FullPath().startsWith(QLatin1String("/..")) &&
                    !d->FullPath().contains(QLatin1String("/../")));
    fuzz::Check(project->GetConfigurationCount() <= lines + 2 && project->GetVariantCount() <= lines + 1);
    fuzz::Check(project->ProjectStructure().GetCount() <= structureFile.count('\n') + 1);

    TMemIniFile saved(QString{});
    project->SaveToIni(&saved);
    auto again = CreateProjectOfKind(kind.Kind);
    again->ServerDocument = document.Get();
    again->LoadFromIni(&saved);
    fuzz::Check(again->LogicalDocuments().size() <= project->LogicalDocuments().size() + 1);
    return 0;
}
