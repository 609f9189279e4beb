// Footprint libraries from outside as the workspace compiles them: the bytes are a footprint
// file of a ".pretty" library beside one good footprint, which the installation's PCB module
// (loaded from the System folder beside the program, as the workspace finds it) opens as a
// library document; the workspace's library reader turns its footprints into parts with a pin
// per pad through the editor's flat functions. A library the editor refuses reads as nothing,
// with the editor's reason naming the input's file, and never as a document not loaded; every
// part and pin made belongs to the document; the same library read again makes the same model.
#include <QDir>

#include "atlasdesk/documents/DocumentPCBLIB.h"
#include "fuzz/DocumentModelText.h"
#include "fuzz/FuzzApplication.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/InstalledPcbModule.h"
#include "rtl/binding/Rt_Dialogs.h"

namespace {

using namespace atlasdesk;

constexpr char cGood[] = "(footprint \"Good\" (layer \"F.Cu\")\n"
                         "  (pad \"1\" smd rect (at 0 0) (size 1 1) (layers \"F.Cu\"))\n"
                         "  (pad \"2\" smd rect (at 2 0) (size 1 1) (layers \"F.Cu\")))\n";

struct TEditor : fuzz::TInstalledPcbModule {
    TEditor()
        : TInstalledPcbModule(QStringLiteral("KICAD_MOD"), QStringLiteral("PCBLIB")) {}
};

// The boxes the reads showed.
QStringList gBoxes;

QStringList Read(TEditor& Editor, const QString& Path) {
    const QStringList model = fuzz::ReadDocumentModel(
        [&](TProject& Project) { return std::make_unique<TDocumentPCBLIB>(&Project, Path); }, true);
    // The library's document closes: the next read opens it afresh.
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
    static const TDialogHook answered = SetDialogHook([](TDialogRequest& Request) {
        gBoxes << Request.Msg;
        return int32_t(mrOk);
    });
    (void)answered;
    static TEditor* editor = new TEditor;
    // A library of its own for each input: the editor does not read again, by its files'
    // sizes and times, a library it could not read.
    static int64_t counter = 0;
    const QString folder = QStringLiteral("Fuzz%1.pretty").arg(++counter);
    QDir().mkpath(fuzz::ScratchFolder() + u'/' + folder);
    fuzz::WriteScratchFile(folder + QStringLiteral("/Good.kicad_mod"), cGood);
    const QString path =
        fuzz::WriteScratchFile(folder + QStringLiteral("/Input.kicad_mod"), fuzz::Bytes(Data, Size));
    gBoxes.clear();
    const QStringList once = Read(*editor, path);
    // Read, the good footprint is among the parts; refused, the box says why.
    if (once.isEmpty()) {
        // The good footprint is never at fault: the input's file is named.
        fuzz::Check(gBoxes.size() == 1 && !gBoxes[0].contains(QLatin1String("Document not loaded:")) &&
                    gBoxes[0].contains(QLatin1String("not read: Input.kicad_mod")));
    } else {
        fuzz::Check(gBoxes.isEmpty() && once.contains(QStringLiteral("part Good|Good")));
    }
    fuzz::Check(Read(*editor, path) == once);
    QDir(fuzz::ScratchFolder() + u'/' + folder).removeRecursively();
    return 0;
}
