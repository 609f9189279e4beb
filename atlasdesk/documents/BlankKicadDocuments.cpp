/*
 * Creates empty KiCad files on disk for new documents. One table turns a document kind into a file
 * extension and also decides which kinds are supported. Writing takes that extension, looks for a
 * free numbered name in the given folder and saves a minimal text for the kind; failures come back
 * as an empty path with a message, not as an exception.
 */
#include "atlasdesk/documents/BlankKicadDocuments.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

#include "atlasdesk/dialogs/PcbBoardWizard.h"
#include "atlasdesk/model/TextCompare.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/workspace/Workspace.h"
#include "platform/AtomicFile.h"
#include "rtl/binding/Rt_Dialogs.h"

namespace atlasdesk {

namespace {

// A root sheet with nothing on it: its own id, its page and the one page of its hierarchy.
QByteArray BlankSheetText() {
    // Each call makes a fresh id, so two blank sheets never share a fixed one.
    return "(kicad_sch (version 20211123) (generator rackmere)\n\n  (uuid " +
           QUuid::createUuid().toByteArray(QUuid::WithoutBraces) +
           ")\n\n  (paper \"A4\")\n\n  (lib_symbols)\n\n  (sheet_instances\n    (path \"/\" (page \"1\"))\n  "
           ")\n)\n";
}

QByteArray BlankSymbolLibraryText() {
    return "(kicad_symbol_lib (version 20211014) (generator rackmere)\n)\n";
}

// The null result is the test for an unsupported kind, so a kind added here also needs its own
// branch in WriteBlankKicadDocument, or it is written as a symbol library.
const char* ExtensionOf(const QString& Kind) {
    if (SameText(Kind, QStringLiteral("SCH"))) return ".kicad_sch";
    if (SameText(Kind, QStringLiteral("PCB"))) return ".kicad_pcb";
    if (SameText(Kind, QStringLiteral("SCHLIB"))) return ".kicad_sym";
    if (SameText(Kind, QStringLiteral("PCBLIB"))) return ".pretty";
    return nullptr;
}

} // namespace

bool IsBlankKicadKind(const QString& Kind) {
    return ExtensionOf(Kind) != nullptr;
}

QString FolderForNewFiles(TWorkspace* Workspace, TProject* Project) {
    if (Project && !Project->IsFreeDocumentsProject()) {
        const QFileInfo project(Project->GetFullPath());
        // A project whose file is not on disk yet has no usable folder, so the search goes on to
        // the workspace.
        if (project.isFile()) return project.absolutePath();
    }
    if (Workspace) {
        const QFileInfo workspace(Workspace->GetFullPath());
        if (!Workspace->GetFullPath().isEmpty() && workspace.isFile()) return workspace.absolutePath();
    }
    return RunBrowseForFolderDialog(QStringLiteral("Folder of the new document"), QDir::homePath());
}

QString WriteBlankKicadDocument(const QString& Kind, const QString& Folder, const QString& Caption,
                                QString& Error) {
    Error.clear();
    const char* extension = ExtensionOf(Kind);
    if (!extension) {
        Error = QStringLiteral("%1 documents are not KiCad files").arg(Kind);
        return QString();
    }
    if (Folder.isEmpty() || !QFileInfo(Folder).isDir()) {
        Error = QStringLiteral("the folder %1 is not there").arg(Folder);
        return QString();
    }
    const QDir folder(Folder);
    QString path;
    // Counting on until a name is free on disk: nothing already there is written over.
    for (int n = 1;; ++n) {
        // Caption "Sheet" with Sheet1.kicad_sch and Sheet2.kicad_sch present gives
        // Sheet3.kicad_sch.
        path = folder.filePath(Caption + QString::number(n) + QLatin1String(extension));
        if (!QFileInfo::exists(path)) break;
    }
    // Exceptions from making the folder or saving end here and become the Error text.
    try {
        if (SameText(Kind, QStringLiteral("PCBLIB"))) {
            // A footprint library is a folder of footprint files: a new one holds one blank
            // footprint, which the library document opens by.
            if (!QDir().mkdir(path)) throw std::runtime_error("the folder cannot be made");
            // From here path means the footprint file, which is both what the caller gets back and
            // what an error message names.
            path += QStringLiteral("/PCBComponent_1.kicad_mod");
            SaveFileAtomically(path, "(footprint \"PCBComponent_1\" (version 20211014) (generator rackmere)\n"
                                     "  (layer \"F.Cu\")\n  (attr smd)\n)\n");
        } else if (SameText(Kind, QStringLiteral("SCH"))) {
            SaveFileAtomically(path, BlankSheetText());
        } else if (SameText(Kind, QStringLiteral("PCB"))) {
            SaveFileAtomically(path, KicadBoardText(TPcbBoardSpec(), false));
        } else {
            // Only SCHLIB is left here, as other kinds were turned away above.
            SaveFileAtomically(path, BlankSymbolLibraryText());
        }
    } catch (const std::exception& e) {
        Error = QStringLiteral("%1 cannot be written: %2").arg(path, QString::fromUtf8(e.what()));
        return QString();
    }
    return path;
}

} // namespace atlasdesk
