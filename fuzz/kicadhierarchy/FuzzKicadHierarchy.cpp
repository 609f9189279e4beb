// A KiCad design of several sheet files from outside, walked as the schematic editor walks
// it when it opens each of them: the input cut at each form feed is a sheet each ("s0" to
// "s7.kicad_sch", naming each other), written into a folder of its own. For every sheet the
// root above it is found and its placements listed: never more than a design may hold, each
// a distinct sheet path no deeper than the walk goes, none where the placements are refused
// and a reason for the refusal; the same walk twice gives the same; each sheet then opens in
// the editor (read with its root's records) or is refused with a located message.
#include <QDir>
#include <QFileInfo>
#include <set>

#include "editors/sch/SchServer.h"
#include "fuzz/FuzzSupport.h"
#include "rtl/util/Rt_KicadHierarchy.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    using namespace sch_editor;
    static int run = 0;
    const QString folder = fuzz::ScratchFolder() + QStringLiteral("/design%1").arg(++run);
    fuzz::Check(QDir().mkpath(folder));
    const QList<QByteArray> files = fuzz::Bytes(Data, Size).split('\f');
    QStringList sheets;
    for (qsizetype i = 0; i < std::min<qsizetype>(files.size(), 8); ++i)
        sheets << fuzz::WriteScratchFile(QStringLiteral("design%1/s%2.kicad_sch").arg(run).arg(i), files[i]);
    for (const QString& sheet : sheets) {
        const QString root = KicadRootSheetAbove(sheet);
        fuzz::Check(root.isEmpty() ||
                    (root != QFileInfo(sheet).absoluteFilePath() && QFileInfo(root).isFile()));
        QString refusal;
        const QStringList placements = KicadSheetPlacements(root, sheet, &refusal);
        fuzz::Check(placements.size() <= cMaxKicadSheetPlacements);
        fuzz::Check(refusal.isEmpty() || placements.isEmpty());
        fuzz::Check(!root.isEmpty() || placements.isEmpty());
        fuzz::Check(std::set<QString>(placements.begin(), placements.end()).size() ==
                    size_t(placements.size()));
        for (const QString& path : placements)
            fuzz::Check(path.startsWith(u'/') && path.count(u'/') <= 40);
        QString again;
        fuzz::Check(KicadSheetPlacements(root, sheet, &again) == placements && again == refusal);
    }
    const InterfacePtr<TSchServer> server(new TSchServer);
    for (const QString& sheet : sheets)
        if (!server->GetSchDocumentByPath(sheet))
            fuzz::Check(!server->Errors.isEmpty() &&
                        server->Errors.back().contains(QStringLiteral(".kicad_sch")));
    QDir(folder).removeRecursively();
    return 0;
}
