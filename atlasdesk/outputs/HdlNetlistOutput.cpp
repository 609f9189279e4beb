/*
 * Writes one HDL netlist file for each chosen schematic sheet of the project. RunGenerator first
 * picks the language and the sheets, then the target folder, and then takes the sheets one by one
 * between NotifyStarted and NotifyFinished. The first sheet that fails ends the run through Fail,
 * so files written before it stay on disk.
 */
#include "atlasdesk/outputs/HdlNetlistOutput.h"

#include <QDir>
#include <QFileInfo>

#include "atlasdesk/model/HDLNetlistWriters.h"
#include "platform/Exception.h"

namespace atlasdesk {

WordBool THdlNetlistGenerator::RunGenerator() {
    LastError.clear();
    const bool verilog = FOutput.compare(QLatin1String("Verilog File"), Qt::CaseInsensitive) == 0;
    // The output's sheet when it names one, else every sheet of the project.
    std::vector<InterfacePtr<IDocument>> sheets;
    for (int32_t i = 0, n = FProject ? FProject->DM_LogicalDocumentCount() : 0; i < n; ++i) {
        const InterfacePtr<IDocument> document = FProject->DM_LogicalDocuments(i);
        if (!document || document->DM_DocumentKind().compare(QLatin1String("SCH"), Qt::CaseInsensitive) != 0)
            continue;
        const QString path = document->DM_FullPath();
        // FDocumentPath may hold a full path or a bare file name; the first match replaces the
        // sheets gathered so far.
        const bool named = path.compare(FDocumentPath, Qt::CaseInsensitive) == 0 ||
                           QFileInfo(path).fileName().compare(FDocumentPath, Qt::CaseInsensitive) == 0;
        if (named) {
            sheets = {document};
            break;
        }
        sheets.push_back(document);
    }
    if (sheets.empty())
        return Fail(QStringLiteral("the project has no schematic sheet to write a netlist of."));
    const QString folder =
        FFolder.isEmpty() ? QFileInfo(sheets.front()->DM_FullPath()).absolutePath() : FFolder;
    QDir().mkpath(folder);
    for (const InterfacePtr<IDocument>& sheet : sheets) {
        // completeBaseName drops only the last suffix: "Top.v2.SchDoc" becomes "Top.v2.vhd".
        const QString target =
            QDir(folder).filePath(QFileInfo(sheet->DM_FullPath()).completeBaseName() +
                                  (verilog ? QStringLiteral(".v") : QStringLiteral(".vhd")));
        NotifyStarted(target);
        try {
            if (!(verilog ? GenerateVerilogNetlist(sheet, target) : GenerateVHDLNetlist(sheet, target)))
                return Fail(
                    QStringLiteral("%1 is locked by another user.").arg(QDir::toNativeSeparators(target)));
        } catch (const Exception& e) {
            return Fail(QStringLiteral("%1 could not be written: %2")
                            .arg(QDir::toNativeSeparators(target), e.Message()));
        }
        NotifyFinished(target);
    }
    // -1 is the true value of a WordBool.
    return -1;
}

} // namespace atlasdesk
