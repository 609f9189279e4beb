// Project files from outside (a board-level project, or an FPGA project for odd sizes):
// any bytes load, with errors in boxes, into documents each under one clean name and counts
// no larger than the file; what loaded saves and loads again.
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/projects/Project.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/ProjectDocumentFixture.h"
#include "platform/IniFiles.h"
#include "rtl/binding/Rt_Dialogs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    using namespace atlasdesk;
    static const TDialogHook answered = SetDialogHook([](TDialogRequest&) { return int32_t(mrOk); });
    const QByteArray bytes = fuzz::Bytes(Data, Size);
    const QString path = fuzz::WriteScratchFile(QStringLiteral("Fuzz.PrjPcb"), bytes);
    const int32_t kind = (Size & 1) != 0 ? eIdProjectFPGA : eIdProjectBoardLevel;
    const InterfacePtr<fuzz::TFuzzProjectDocument> document(new fuzz::TFuzzProjectDocument(path));
    auto project = CreateProjectOfKind(kind);
    project->ServerDocument = document.Get();
    project->LoadFromFile(path);
    const int64_t lines = bytes.count('\n') + 1;
    fuzz::Check(int64_t(project->LogicalDocuments().size()) <= lines);
    for (const TSourceDocument* d : project->LogicalDocuments())
        fuzz::Check(!d->FullPath().startsWith(QLatin1String("/..")) &&
                    !d->FullPath().contains(QLatin1String("/../")));
    fuzz::Check(project->GetConfigurationCount() <= lines + 1 && project->GetVariantCount() <= lines + 1);

    TMemIniFile saved(QString{});
    project->SaveToIni(&saved);
    auto again = CreateProjectOfKind(kind);
    again->ServerDocument = document.Get();
    again->LoadFromIni(&saved);
    fuzz::Check(again->LogicalDocuments().size() <= project->LogicalDocuments().size() + 1);
    return 0;
}
