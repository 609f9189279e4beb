// Boards from outside as the workspace compiles them: the bytes open as a KiCad board in
// the installation's PCB module (loaded from the System folder beside the program, as the
// workspace finds it), and the workspace's PCB reader turns the board into the model of its
// document through the editor's flat functions and its server. A board the editor refuses
// reads as nothing; every net item and part made belongs to the document, a pin to a part
// of it; the same board read again makes the same model.
#include "atlasdesk/documents/DocumentPCB.h"
#include "fuzz/DocumentModelText.h"
#include "fuzz/FuzzApplication.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/InstalledPcbModule.h"
#include "rtl/binding/Rt_Dialogs.h"

namespace {

using namespace atlasdesk;

struct TEditor : fuzz::TInstalledPcbModule {
    TEditor()
        : TInstalledPcbModule(QStringLiteral("KICAD_PCB"), QStringLiteral("PCB")) {}
};

QStringList Read(TEditor& Editor, const QString& Path) {
    const QStringList model = fuzz::ReadDocumentModel(
        [&](TProject& Project) { return std::make_unique<TDocumentPCB>(&Project, Path); }, true);
    // The board closes with its document: the next read opens the file afresh.
    Editor.Env.Client->ModuleDocuments.clear();
    Editor.Env.ClearLines();
    return model;
}

} // namespace

// The editor's documents have views, which are widgets.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::MakeApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    // A board the editor cannot read is reported, not asked about.
    static const TDialogHook answered = SetDialogHook([](TDialogRequest&) { return int32_t(mrOk); });
    (void)answered;
    static TEditor* editor = new TEditor;
    // A file of its own for each input: the editor does not read again, by its size and
    // time, a file it could not read.
    static int64_t counter = 0;
    const QString board =
        fuzz::WriteScratchFile(QStringLiteral("Fuzz%1.kicad_pcb").arg(++counter), fuzz::Bytes(Data, Size));
    const QStringList once = Read(*editor, board);
    fuzz::Check(Read(*editor, board) == once);
    QFile::remove(board);
    return 0;
}
