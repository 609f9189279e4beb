// Sheets and symbol libraries from outside as the workspace compiles them: the bytes open in
// the schematic editor as a KiCad sheet and as a KiCad symbol library, and the workspace's
// readers turn each into the model of its document (the sheet also as a bus drawing, which
// compiles to signals). A file the editor refuses reads as
// nothing; every net item, part and port the reader makes belongs to the document, a pin to
// a part of it; the same file read again makes the same model.
#include "atlasdesk/documents/DocumentSCH.h"
#include "atlasdesk/documents/DocumentSCHLIB.h"
#include "editors/sch/SchServer.h"
#include "fuzz/DocumentModelText.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/ServedEditor.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "testing/ModelTestEnvironment.h"

namespace {

using namespace atlasdesk;

// Read on an editor of its own, which reads the file afresh; Describe makes the model's text
// or digest.
template <class Document, class TDescribe>
auto Read(const QString& Path, bool Compile, const TDescribe& Describe, int32_t Kind = 0) {
    testing_support::TModelTestEnvironment env;
    using TServedSch = fuzz::TServedEditor<sch_editor::TSchServer, ISch_ServerInterface>;
    const InterfacePtr<TServedSch> sch(new TServedSch(QStringLiteral("SCH")));
    env.Client->Serve(QStringLiteral("SCH"), sch.Get());
    return fuzz::ReadDocumentModelAs(
        [&](TProject& Project) {
            auto document = std::make_unique<Document>(&Project, Path);
            if (Kind != 0) document->ObjectId = Kind;
            return document;
        },
        Compile, Describe);
}

// A sheet's model can hold millions of pins: two reads are compared by digest.
fuzz::TModelDigest Digest(TSourceDocument& Document) {
    return fuzz::DocumentModelDigest(Document);
}

QStringList Text(TSourceDocument& Document) {
    return fuzz::DocumentModelText(Document);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    // A file the editor cannot read is reported, not asked about.
    static const TDialogHook answered = SetDialogHook([](TDialogRequest&) { return int32_t(mrOk); });
    (void)answered;
    const QByteArray bytes = fuzz::Bytes(Data, Size);
    const QString sheet = fuzz::WriteScratchFile(QStringLiteral("Fuzz.kicad_sch"), bytes);
    const fuzz::TModelDigest once = Read<TDocumentSCH>(sheet, true, Digest);
    fuzz::Check(Read<TDocumentSCH>(sheet, true, Digest) == once);
    Read<TDocumentSCH>(sheet, true, Digest, eIdDocumentCorvane);

    const QString library = fuzz::WriteScratchFile(QStringLiteral("Fuzz.kicad_sym"), bytes);
    const QStringList parts = Read<TDocumentSCHLIB>(library, false, Text);
    fuzz::Check(Read<TDocumentSCHLIB>(library, false, Text) == parts);
    return 0;
}
