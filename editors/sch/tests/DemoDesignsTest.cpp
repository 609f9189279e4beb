// The KiCad demo designs (Debian's kicad-demos) compiled by the workspace through this
// editor: every sheet opens and compiles; where a board stands beside a design, the nets
// compiled from the sheets are those the board records for its pads (read by a small reader
// of its own, pcb_pad_nets.py); the hierarchical demos compile through their sheet symbols.
// Each case skips when the demos are not installed.
#include <gtest/gtest.h>

#include <set>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QPainter>
#include <QPicture>
#include <QProcess>
#include <QRegularExpression>

#include "atlasdesk/adapters/BaseAdapter.h"
#include "atlasdesk/model/KicadNetNames.h"
#include "atlasdesk/model/Violations.h"
#include "atlasdesk/outputs/OutputManager.h"
#include "editors/sch/tests/KicadSheetsProject.h"
#include "rtl/util/Rt_SExpression.h"
#include "testing/ImagePixels.h"
#include "testing/NetListText.h"
#include "testing/Screenshot.h"

using namespace atlasdesk;

namespace {

QString DemosFolder() {
    return QStringLiteral(RACKMERE_KICAD_DEMOS);
}

// The demo designs: each project's root sheet (beside its .kicad_pro), by path.
QStringList DemoDesigns() {
    QStringList roots;
    QDirIterator it(DemosFolder(), {QStringLiteral("*.kicad_pro")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo project(it.next());
        const QString root =
            project.path() + u'/' + project.completeBaseName() + QStringLiteral(".kicad_sch");
        // RACKMERE_KICAD_DEMO narrows the run to the designs whose path holds it.
        if (QFileInfo::exists(root) && root.contains(qEnvironmentVariable("RACKMERE_KICAD_DEMO")))
            roots << root;
    }
    roots.sort();
    return roots;
}

// The root sheet and the sheets below it, by file name.
QStringList SheetsOf(const QString& Root) {
    QStringList sheets{QFileInfo(Root).fileName()};
    static const QRegularExpression file(
        QStringLiteral(R"re(\(property "[^"]*" "([^"]+\.kicad_sch)" \(id 1\))re"));
    for (qsizetype i = 0; i < sheets.size(); ++i) {
        QFile sheet(QFileInfo(Root).path() + u'/' + sheets[i]);
        if (!sheet.open(QIODevice::ReadOnly)) continue;
        const QString text = QString::fromUtf8(sheet.readAll());
        for (const QRegularExpressionMatch& m : file.globalMatch(text))
            if (!sheets.contains(m.captured(1))) sheets << m.captured(1);
    }
    return sheets;
}

using TNets = std::set<std::set<QString>>;

// The board's nets by the names pcbnew reads, each with its "designator-pin" members.
std::map<QString, std::set<QString>> BoardPadNets(const QString& Board) {
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral(RACKMERE_SCH_TESTS_DIR "/pcb_pad_nets.py"), Board});
    python.waitForFinished(60000);
    std::map<QString, std::set<QString>> byName;
    for (const QString& line :
         QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts))
        byName[line.section(u'\t', 0, 0)].insert(line.section(u'\t', 1));
    return byName;
}

// Nets of two members or more, as sets of "designator-pin".
TNets BoardNets(const QString& Board) {
    TNets nets;
    for (const auto& [name, members] : BoardPadNets(Board))
        if (members.size() > 1) nets.insert(members);
    return nets;
}

// The board's nets of two members or more by their members, each with the name the board
// gives it.
std::map<std::set<QString>, QString> BoardNetNames(const QString& Board) {
    std::map<std::set<QString>, QString> names;
    for (const auto& [name, members] : BoardPadNets(Board))
        if (members.size() > 1) names[members] = name;
    return names;
}

TNets CompiledNets(const TSourceDocument& Document) {
    TNets nets;
    for (int32_t i = 0; i < Document.Nets.GetCount(); ++i) {
        auto* net = static_cast<TNet*>(Document.Nets.GetItem(i));
        std::set<QString> members;
        for (const TNetItem* item : net->AllNetItems)
            if (item->ObjectId == eIdPin) members.insert(testing_support::NetItemText(*item));
        if (members.size() > 1) nets.insert(members);
    }
    return nets;
}

// The board's designators of a design's channel parts: the compile names a part of a sheet
// placed more than once "<designator>_<sheet name>"; the root sheet records the board's
// designator of each placement (symbol_instances, by sheet and symbol ids).
std::map<QString, QString> BoardDesignators(const QString& Root) {
    std::map<QString, QString> names;
    QFile file(Root);
    if (!file.open(QIODevice::ReadOnly)) return names;
    const TSExprDocument root(file.readAll());
    std::map<QString, std::pair<QString, QString>> sheets; // id -> (name, file)
    for (uint32_t item : root.Children(root.Root()))
        if (root.Head(item) == "sheet") {
            QString name, child;
            for (uint32_t c : root.Children(item))
                if (root.Head(c) == "property") {
                    const QByteArrayView id = root.Raw(root.Item(root.Find(c, "id"), 1));
                    if (id == "0") name = root.Text(root.Item(c, 2));
                    if (id == "1") child = root.Text(root.Item(c, 2));
                }
            sheets[root.FindText(item, "uuid")] = {name, child};
        }
    std::map<QString, TSExprDocument> children;
    for (const auto& [id, sheet] : sheets) {
        QFile childFile(QFileInfo(Root).path() + u'/' + sheet.second);
        if (childFile.open(QIODevice::ReadOnly) && !children.count(sheet.second))
            children.emplace(sheet.second, TSExprDocument(childFile.readAll()));
    }
    for (uint32_t path : root.Children(root.Find(root.Root(), "symbol_instances"))) {
        const QStringList ids = root.Text(root.Item(path, 1)).split(u'/', Qt::SkipEmptyParts);
        if (ids.size() != 2 || !sheets.count(ids[0])) continue;
        const auto& [sheetName, childFile] = sheets[ids[0]];
        const auto child = children.find(childFile);
        if (child == children.end()) continue;
        const TSExprDocument& d = child->second;
        for (uint32_t symbol : d.Children(d.Root()))
            if (d.Head(symbol) == "symbol" && d.FindText(symbol, "uuid") == ids[1])
                for (uint32_t c : d.Children(symbol))
                    if (d.Head(c) == "property" && d.Text(d.Item(c, 1)) == QLatin1String("Reference"))
                        names[d.Text(d.Item(c, 2)) + u'_' + sheetName] = root.FindText(path, "reference");
    }
    return names;
}

// The nets with the channel parts' designators as the board has them.
TNets Renamed(const TNets& Nets, const std::map<QString, QString>& Names) {
    TNets renamed;
    for (const auto& net : Nets) {
        std::set<QString> members;
        for (const QString& member : net) {
            const QString part = member.section(u'-', 0, -2), pin = member.section(u'-', -1);
            const auto found = Names.find(part);
            members.insert((found == Names.end() ? part : found->second) + u'-' + pin);
        }
        renamed.insert(members);
    }
    return renamed;
}

QString Text(const TNets& Nets) {
    QStringList lines;
    for (const auto& net : Nets)
        lines << QStringList(net.begin(), net.end()).join(u' ');
    return lines.join(u'\n');
}

class DemoDesigns_ : public sch_testing::KicadSheetsProject {
protected:
    // Compiles a project of the sheets (file name, text) written to a folder of the name;
    // the flattened design's nets (testing/NetListText.h), or what went wrong.
    QString CompileSheets(const QString& Name, const std::vector<std::pair<QString, QByteArray>>& Sheets);

    // A board project in a folder of its own with copies of the design's sheets.
    TDocumentFlattened* Compile(const QString& Root) {
        const QString folder = Folder + u'/' + QFileInfo(Root).completeBaseName();
        QDir().mkpath(folder);
        const QStringList sheets = SheetsOf(Root);
        for (const QString& sheet : sheets)
            QFile::copy(QFileInfo(Root).path() + u'/' + sheet, folder + u'/' + sheet);
        return CompileDocuments(folder, sheets);
    }
};

#define SKIP_WITHOUT_DEMOS()                                                                                 \
    if (!QFileInfo::exists(DemosFolder())) GTEST_SKIP() << "the KiCad demos (kicad-demos) are not installed"

TEST_F(DemoDesigns_, EverySheetOpensAndCompiles) {
    SKIP_WITHOUT_DEMOS();
    const QStringList designs = DemoDesigns();
    ASSERT_GE(designs.size(), qEnvironmentVariableIsSet("RACKMERE_KICAD_DEMO") ? 1 : 10);
    for (const QString& design : designs) {
        SCOPED_TRACE(design.toStdString());
        TDocumentFlattened* flattened = Compile(design);
        ASSERT_NE(flattened, nullptr);
        EXPECT_TRUE(Module->Server->Errors.isEmpty()) << Module->Server->Errors.join(u'\n').toStdString();
        EXPECT_GT(flattened->Parts.GetCount(), 0);
        Module->Server->Errors.clear();
        Drop();
    }
}

// The net lists of the demos as this reader compiled them when they were recorded, by a digest
// of the design's sheets and one of its nets (their items and names): a change to how sheets are read (its
// speed, its memory) leaves every net as it was. A design whose files differ from the recorded ones (another
// release of the demos) is left out.
TEST_F(DemoDesigns_, EveryDemoCompilesToTheRecordedNetList) {
    SKIP_WITHOUT_DEMOS();
    // clang-format off
    const std::map<QString, std::pair<QString, QString>> recorded = {
        {"complex_hierarchy/complex_hierarchy.kicad_sch", {"5a5fae67ba53bb99", "bf4f7a2dfd167b6e"}},
        {"custom_pads_test/custom_pads_test.kicad_sch", {"fe971c7761bf6275", "a6ac53a205d785b8"}},
        {"ecc83/ecc83-pp.kicad_sch", {"8de3346acbda35fd", "c481664e0ea45bd4"}},
        {"ecc83/ecc83-pp_v2.kicad_sch", {"4905d921d08ee7d6", "a476118c61ec614b"}},
        {"electric/electric.kicad_sch", {"4f331327be8ae001", "24f39ca54764e398"}},
        {"flat_hierarchy/flat_hierarchy.kicad_sch", {"d13e47c7cda43576", "ab1825a31ac74ee4"}},
        {"interf_u/interf_u.kicad_sch", {"7f46be6744b412be", "a49c5fa658d1085d"}},
        {"kit-dev-coldfire-xilinx_5213/kit-dev-coldfire-xilinx_5213.kicad_sch", {"b727303815445380", "090f631af637050f"}},
        {"pic_programmer/pic_programmer.kicad_sch", {"3c0662ab25957c82", "afe30b33e00c3f07"}},
        {"simulation/laser_driver/laser_driver.kicad_sch", {"3a9198224f78777a", "aa037d478493bd77"}},
        {"simulation/pspice/pspice.kicad_sch", {"73fddf229e617205", "635c527e64a1a598"}},
        {"simulation/rectifier/rectifier.kicad_sch", {"fbbb01ae7c46c096", "92436d291aa95dec"}},
        {"simulation/sallen_key/sallen_key.kicad_sch", {"b73ffb27de8559e0", "d03a4d3432db860e"}},
        {"simulation/v_i_sources/v_i_sources.kicad_sch", {"a8e0d15c1f885f7f", "7f5792fdaf1efe35"}},
        {"sonde xilinx/sonde xilinx.kicad_sch", {"78afd895dd5ebab5", "65790c0ac5e6afdf"}},
        {"stickhub/StickHub.kicad_sch", {"b782e182e8fb12ee", "25dba1e9d5deae53"}},
        {"test_pads_inside_pads/test_pads_inside_pads.kicad_sch", {"ccd4f86499c25789", "e2e66233f295a797"}},
        {"test_xil_95108/carte_test.kicad_sch", {"a41417035e4e3dc7", "2057fccec8ca8c67"}},
        {"video/video.kicad_sch", {"665ebe01d3f99369", "7f2ac6d391b36638"}},
    };
    // clang-format on
    const auto digest = [](const QByteArray& Bytes) {
        return QString::fromLatin1(
            QCryptographicHash::hash(Bytes, QCryptographicHash::Sha1).toHex().left(16));
    };
    QStringList table;
    int compared = 0;
    bool differ = false;
    for (const QString& design : DemoDesigns()) {
        SCOPED_TRACE(design.toStdString());
        QByteArray files;
        for (const QString& sheet : SheetsOf(design)) {
            QFile file(QFileInfo(design).path() + u'/' + sheet);
            if (file.open(QIODevice::ReadOnly)) files += sheet.toUtf8() + '\0' + file.readAll();
        }
        TDocumentFlattened* flattened = Compile(design);
        ASSERT_NE(flattened, nullptr);
        const QString name = QDir(DemosFolder()).relativeFilePath(design);
        // The nets' items, and each net's name with its items.
        QStringList named;
        for (int32_t i = 0; i < flattened->Nets.GetCount(); ++i)
            if (auto* net = static_cast<TNet*>(flattened->Nets.GetItem(i)); net && !net->AllNetItems.empty())
                named << net->GetFullNetName() + u'=' + testing_support::NetItemsText(net->AllNetItems);
        named.sort();
        const QString nets =
            digest((testing_support::NetListText(*flattened) + u'\n' + named.join(u'|')).toUtf8());
        table << QStringLiteral("        {\"%1\", {\"%2\", \"%3\"}},").arg(name, digest(files), nets);
        const auto found = recorded.find(name);
        if (found != recorded.end() && found->second.first == digest(files)) {
            EXPECT_EQ(nets.toStdString(), found->second.second.toStdString())
                << "the net list differs from the recorded one";
            differ = differ || nets != found->second.second;
            ++compared;
        }
        Drop();
    }
    if (differ) ADD_FAILURE() << "the designs as they are:\n" << table.join(u'\n').toStdString();
    if (compared == 0)
        GTEST_SKIP() << "no design is as recorded; as they are:\n" << table.join(u'\n').toStdString();
}

TEST_F(DemoDesigns_, TheCompiledNetsAreThoseTheBoardRecords) {
    SKIP_WITHOUT_DEMOS();
    int compared = 0;
    for (const QString& design : DemoDesigns()) {
        const QFileInfo board(QFileInfo(design).path() + u'/' + QFileInfo(design).completeBaseName() +
                              QStringLiteral(".kicad_pcb"));
        if (!board.exists()) continue;
        SCOPED_TRACE(design.toStdString());
        TDocumentFlattened* flattened = Compile(design);
        ASSERT_NE(flattened, nullptr);
        const TNets boardNets = BoardNets(board.absoluteFilePath());
        const TNets compiled = Renamed(CompiledNets(*flattened), BoardDesignators(design));

        TNets missing, extra;
        std::set_difference(boardNets.begin(), boardNets.end(), compiled.begin(), compiled.end(),
                            std::inserter(missing, missing.end()));
        std::set_difference(compiled.begin(), compiled.end(), boardNets.begin(), boardNets.end(),
                            std::inserter(extra, extra.end()));
        EXPECT_TRUE(missing.empty() && extra.empty())
            << "the board's, not compiled:\n"
            << Text(missing).toStdString() << "\ncompiled, not the board's:\n"
            << Text(extra).toStdString();
        ++compared;
        Drop();
    }
    EXPECT_GE(compared, qEnvironmentVariableIsSet("RACKMERE_KICAD_DEMO") ? 1 : 10);
}

// Each net compiled from a demo's sheets has the name its board gives it: KiCad's drivers
// (global labels and power symbols first, then local labels, hierarchical labels, sheet pins,
// pins) name a net, the one nearest the root sheet among equals, then the one whose name
// sorts first, case kept; a net joined across sheets by its global names is named by all of
// them; a net of a sheet placed twice behind the path of its placement.
TEST_F(DemoDesigns_, TheCompiledNetsAreNamedAsTheBoardNamesThem) {
    SKIP_WITHOUT_DEMOS();
    QStringList differ;
    int compared = 0;
    for (const QString& design : DemoDesigns()) {
        const QFileInfo board(QFileInfo(design).path() + u'/' + QFileInfo(design).completeBaseName() +
                              QStringLiteral(".kicad_pcb"));
        if (!board.exists()) continue;
        SCOPED_TRACE(design.toStdString());
        TDocumentFlattened* flattened = Compile(design);
        ASSERT_NE(flattened, nullptr);
        const std::map<std::set<QString>, QString> boardNames = BoardNetNames(board.absoluteFilePath());
        const std::map<QString, QString> designators = BoardDesignators(design);
        for (int32_t i = 0; i < flattened->Nets.GetCount(); ++i) {
            auto* net = static_cast<TNet*>(flattened->Nets.GetItem(i));
            std::set<QString> members;
            for (const TNetItem* item : net->AllNetItems)
                if (item->ObjectId == eIdPin) members.insert(testing_support::NetItemText(*item));
            const TNets renamed = Renamed({members}, designators);
            const auto found = boardNames.find(*renamed.begin());
            if (found == boardNames.end()) continue;
            ++compared;
            if (net->GetFullNetName() != found->second)
                differ << QFileInfo(design).fileName() + QStringLiteral(": ") + net->GetFullNetName() +
                              QStringLiteral(" (board: ") + found->second + u')';
        }
        Drop();
    }
    EXPECT_GT(compared, qEnvironmentVariableIsSet("RACKMERE_KICAD_DEMO") ? 1 : 100);
    if (qEnvironmentVariableIsSet("RACKMERE_KICAD_DEMO")) return;
    differ.sort();
    EXPECT_TRUE(differ.isEmpty()) << "named otherwise than on the board:\n"
                                  << differ.join(u'\n').toStdString();
}

} // namespace

namespace {

// A resistor: pin 1 stands 2.54 mm above its anchor, pin 2 as far below (Y down); a part of
// two units placed like it (pins 1 and 2, 3 and 4); and the ground symbol, whose hidden power
// pin names the net.
const char* const cSymbols = R"((lib_symbols (symbol "lib:R" (symbol "R_1_1"
    (pin passive line (at 0 2.54 270) (length 1.27) (name "~") (number "1"))
    (pin passive line (at 0 -2.54 90) (length 1.27) (name "~") (number "2"))))
  (symbol "lib:DUAL" (symbol "DUAL_1_1"
    (pin passive line (at 0 2.54 270) (length 1.27) (name "A") (number "1"))
    (pin passive line (at 0 -2.54 90) (length 1.27) (name "B") (number "2")))
    (symbol "DUAL_2_1"
    (pin passive line (at 0 2.54 270) (length 1.27) (name "C") (number "3"))
    (pin passive line (at 0 -2.54 90) (length 1.27) (name "D") (number "4"))))
  (symbol "power:GND" (power) (symbol "GND_0_1"
    (pin power_in line (at 0 0 270) (length 0) hide (name "GND") (number "1"))))))";

QByteArray Resistor(const char* Reference, double X, double Y) {
    return QStringLiteral(
               "(symbol (lib_id \"lib:R\") (at %1 %2 0) (property \"Reference\" \"%3\" (id 0) (at 0 0 0)))\n")
        .arg(X)
        .arg(Y)
        .arg(QLatin1String(Reference))
        .toUtf8();
}

// A unit of the two-unit part; Unit 0 leaves the unit to the root sheet's record.
QByteArray DualUnit(const char* Reference, int Unit, double X, double Y, const char* Uuid) {
    return QStringLiteral("(symbol (lib_id \"lib:DUAL\") (at %1 %2 0) %3(uuid %4) "
                          "(property \"Reference\" \"%5\" (id 0) (at 0 0 0)))\n")
        .arg(X)
        .arg(Y)
        .arg(Unit ? QStringLiteral("(unit %1) ").arg(Unit) : QString())
        .arg(QLatin1String(Uuid), QLatin1String(Reference))
        .toUtf8();
}

QByteArray KicadSheet(const QByteArray& Items) {
    return "(kicad_sch (version 20211123) (paper \"A4\")\n" + QByteArray(cSymbols) + Items + ")\n";
}

// A sheet placed twice ("one", "two") whose one symbol, of the two-unit part, the root records
// as U1 unit 1 in the first placement and U1 unit 2 in the second, as KiCad writes a channel
// that takes the other half of a dual part; each placement's IN and OUT reach the root's
// labels A1 and B1, A2 and B2.
std::vector<std::pair<QString, QByteArray>> PlacedTwiceAsTwoUnits() {
    return {
        {"a.kicad_sch",
         KicadSheet(
             "(sheet (at 50 50) (size 10 10) (uuid s-1) (property \"Sheet name\" \"one\" (id 0) (at 0 0 0))"
             " (property \"Sheet file\" \"b.kicad_sch\" (id 1) (at 0 0 0))"
             " (pin \"IN\" input (at 50 52 180)) (pin \"OUT\" output (at 60 52 0)))\n"
             "(sheet (at 50 80) (size 10 10) (uuid s-2) (property \"Sheet name\" \"two\" (id 0) (at 0 0 0))"
             " (property \"Sheet file\" \"b.kicad_sch\" (id 1) (at 0 0 0))"
             " (pin \"IN\" input (at 50 82 180)) (pin \"OUT\" output (at 60 82 0)))\n"
             "(wire (pts (xy 45 52) (xy 50 52)))\n(label \"A1\" (at 45 52 0))\n"
             "(wire (pts (xy 60 52) (xy 65 52)))\n(label \"B1\" (at 65 52 0))\n"
             "(wire (pts (xy 45 82) (xy 50 82)))\n(label \"A2\" (at 45 82 0))\n"
             "(wire (pts (xy 60 82) (xy 65 82)))\n(label \"B2\" (at 65 82 0))\n"
             "(symbol_instances (path \"/s-1/u-a\" (reference \"U1\") (unit 1) (value \"\") "
             "(footprint \"\")) (path \"/s-2/u-a\" (reference \"U1\") (unit 2) (value \"\") "
             "(footprint \"\")))\n")},
        {"b.kicad_sch", KicadSheet(DualUnit("U1", 0, 30, 10, "u-a") +
                                   "(wire (pts (xy 30 7.46) (xy 40 7.46)))\n"
                                   "(hierarchical_label \"IN\" (shape input) (at 40 7.46 0))\n"
                                   "(wire (pts (xy 30 12.54) (xy 40 12.54)))\n"
                                   "(hierarchical_label \"OUT\" (shape output) (at 40 12.54 0))\n")}};
}

} // namespace

QString DemoDesigns_::CompileSheets(const QString& Name,
                                    const std::vector<std::pair<QString, QByteArray>>& Sheets) {
    const QString folder = Folder + u'/' + Name;
    QDir().mkpath(folder);
    QStringList documents;
    for (const auto& [file, text] : Sheets) {
        testing_support::WriteFile(folder + u'/' + file, text);
        documents << file;
    }
    if (!CompileDocuments(folder, documents)) return QStringLiteral("no compile");
    if (!Module->Server->Errors.isEmpty()) return Module->Server->Errors.join(u'\n');
    return testing_support::NetListText(*Project->FlattenedDocument());
}

namespace {

// Each footprint KiCad placed from a demo's sheets records its symbol by the path of sheet
// and symbol ids, "(path "/<sheet>/<symbol>")": the compiled component of that symbol answers to
// that unique id, so the comparison matches them by id (a sheet placed twice, once per placement;
// a part of several units by the id of the unit KiCad recorded).
TEST_F(DemoDesigns_, EveryFootprintOfADemoBoardHasTheUniqueIdOfItsCompiledComponent) {
    SKIP_WITHOUT_DEMOS();
    int compared = 0;
    for (const QString& design : DemoDesigns()) {
        const QString board = QFileInfo(design).path() + u'/' + QFileInfo(design).completeBaseName() +
                              QStringLiteral(".kicad_pcb");
        QFile file(board);
        if (!file.open(QIODevice::ReadOnly)) continue;
        SCOPED_TRACE(design.toStdString());
        std::set<QString> paths;
        const TSExprDocument d(file.readAll());
        for (uint32_t footprint : d.Children(d.Root()))
            if (d.Head(footprint) == "footprint" && !d.Raw(footprint).contains("board_only"))
                if (const QString path = d.FindText(footprint, "path"); !path.isEmpty())
                    paths.insert(QString(path).replace(u'/', u'\\'));
        TDocumentFlattened* flattened = Compile(design);
        ASSERT_NE(flattened, nullptr);
        flattened->BuildComponentIndexes();
        QStringList unmatched;
        for (const QString& path : paths)
            if (!flattened->FindComponent(path)) unmatched << path;
        flattened->FreeComponentIndexes();
        std::set<QString> ids;
        for (int32_t i = 0; i < flattened->Components.GetCount(); ++i)
            ids.insert(static_cast<TFullComponent*>(flattened->Components.GetItem(i))->GetUniqueId());
        EXPECT_TRUE(unmatched.isEmpty())
            << unmatched.size() << " of " << paths.size() << " footprints unmatched, "
            << unmatched.mid(0, 5).join(u' ').toStdString() << "; compiled: "
            << QStringList(ids.begin(), std::next(ids.begin(), std::min<size_t>(5, ids.size())))
                   .join(u' ')
                   .toStdString();
        compared += int(paths.size());
        Drop();
    }
    EXPECT_GT(compared, qEnvironmentVariableIsSet("RACKMERE_KICAD_DEMO") ? 0 : 500);
}

TEST_F(DemoDesigns_, TheHierarchicalDemosCompileThroughTheirSheetSymbols) {
    SKIP_WITHOUT_DEMOS();
    const auto names = [](TDocumentFlattened& Flattened) {
        QStringList parts;
        for (int32_t i = 0; i < Flattened.Parts.GetCount(); ++i)
            parts << static_cast<TPart*>(Flattened.Parts.GetItem(i))->GetPhysicalDesignator();
        return parts;
    };
    // The complex hierarchy places its amplifier sheet twice: each part once per placement,
    // with the reference KiCad's root sheet records for that placement (C12 and D2 in the
    // vertical amplifier are C14 and D5 in the horizontal one).
    TDocumentFlattened* complex =
        Compile(DemosFolder() + QStringLiteral("/complex_hierarchy/complex_hierarchy.kicad_sch"));
    ASSERT_NE(complex, nullptr);
    const QStringList parts = names(*complex);
    for (const char* reference : {"C12", "C14", "D2", "D5"})
        EXPECT_TRUE(parts.contains(QLatin1String(reference)))
            << reference << ": " << parts.join(u' ').toStdString();
    EXPECT_EQ(parts.filter(QStringLiteral("_")).size(), 0) << parts.join(u' ').toStdString();
    // The flat hierarchy's two sheets are both in the design, once each.
    TDocumentFlattened* flat =
        Compile(DemosFolder() + QStringLiteral("/flat_hierarchy/flat_hierarchy.kicad_sch"));
    ASSERT_NE(flat, nullptr);
    const QStringList flatParts = names(*flat);
    EXPECT_TRUE(flatParts.contains(QStringLiteral("U2")) && flatParts.contains(QStringLiteral("P1")))
        << flatParts.join(u' ').toStdString();
    EXPECT_EQ(flatParts.filter(QStringLiteral("_")).size(), 0) << "no channels: each sheet is placed once";
}

TEST_F(DemoDesigns_, ConnectionsOfTheSheetsCompileAsTheFormatMeansThem) {
    // R1 at (10, 10): its pin 2 ends at (10, 12.54); R2 at (30, 10): at (30, 12.54).
    const QByteArray r12 = Resistor("R1", 10, 10) + Resistor("R2", 30, 10);
    struct TCase {
        const char* What;
        std::vector<std::pair<QString, QByteArray>> Sheets;
        const char* Nets;
    };
    const std::vector<TCase> cases = {
        {"one wire",
         {{"a.kicad_sch", KicadSheet(r12 + "(wire (pts (xy 10 12.54) (xy 30 12.54)))\n")}},
         "R1-1|R1-2 R2-2|R2-1"},
        {"labels on the wires' ends",
         {{"a.kicad_sch",
           KicadSheet(r12 + "(wire (pts (xy 10 12.54) (xy 20 12.54)))\n(label \"A\" (at 20 12.54 0))\n"
                            "(wire (pts (xy 30 12.54) (xy 40 12.54)))\n(label \"A\" (at 40 12.54 0))\n")}},
         "A A R1-2 R2-2|R1-1|R2-1"},
        {"a label on a wire's middle",
         {{"a.kicad_sch",
           KicadSheet(r12 + "(wire (pts (xy 10 12.54) (xy 20 12.54)))\n(label \"A\" (at 15 12.54 0))\n"
                            "(wire (pts (xy 30 12.54) (xy 40 12.54)))\n(label \"A\" (at 35 12.54 0))\n")}},
         "A A R1-2 R2-2|R1-1|R2-1"},
        {"a junction where a third pin meets the wire",
         {{"a.kicad_sch", KicadSheet(r12 + Resistor("R3", 20, 15.08) +
                                     "(wire (pts (xy 10 12.54) (xy 30 12.54)))\n"
                                     "(junction (at 20 12.54))\n")}},
         "R1-1|R1-2 R2-2 R3-1|R2-1|R3-2"},
        {"a bus whose members are named at both wires",
         {{"a.kicad_sch",
           KicadSheet(r12 + "(wire (pts (xy 10 12.54) (xy 15 12.54)))\n(label \"D0\" (at 15 12.54 0))\n"
                            "(bus (pts (xy 17.54 20) (xy 27.54 20)))\n(label \"D[0..1]\" (at 20 20 0))\n"
                            "(bus_entry (at 15 12.54) (size 2.54 2.54))\n"
                            "(wire (pts (xy 30 12.54) (xy 25 12.54)))\n(label \"D0\" (at 25 12.54 0))\n")}},
         "D0 D0 D0 R1-2 R2-2|D1|D[0..1]|R1-1|R2-1"},
        {"a bus with two entries: each member's wire stays its own net",
         {{"a.kicad_sch",
           KicadSheet(r12 + "(wire (pts (xy 10 12.54) (xy 15 12.54)))\n(label \"D0\" (at 15 12.54 0))\n"
                            "(wire (pts (xy 30 12.54) (xy 25 12.54)))\n(label \"D1\" (at 25 12.54 0))\n"
                            "(bus_entry (at 15 12.54) (size 2.54 2.54))\n"
                            "(bus_entry (at 25 12.54) (size 2.54 2.54))\n"
                            "(bus (pts (xy 17.54 15.08) (xy 27.54 15.08)))\n"
                            "(label \"D[0..1]\" (at 20 15.08 0))\n")}},
         "D0 D0 R1-2|D1 D1 R2-2|D[0..1]|R1-1|R2-1"},
        {"ground on two sheets",
         {{"a.kicad_sch",
           KicadSheet(Resistor("R1", 10, 10) +
                      "(sheet (at 50 50) (size 10 10) (property \"Sheet name\" \"b\" (id 0) (at 0 0 0))"
                      " (property \"Sheet file\" \"b.kicad_sch\" (id 1) (at 0 0 0)))\n"
                      "(symbol (lib_id \"power:GND\") (at 10 12.54 0) (property "
                      "\"Reference\" \"#PWR1\" (id 0) (at 0 0 0)))\n")},
          {"b.kicad_sch",
           KicadSheet(Resistor("R2", 30, 10) + "(symbol (lib_id \"power:GND\") (at 30 12.54 0) (property "
                                               "\"Reference\" \"#PWR2\" (id 0) (at 0 0 0)))\n")}},
         "$GND $GND R1-2 R2-2|R1-1|R2-1"},
        {"the two units of one part placed apart, joined by a wire",
         {{"a.kicad_sch", KicadSheet(DualUnit("U1", 1, 10, 10, "u-a") + DualUnit("U1", 2, 30, 10, "u-b") +
                                     "(wire (pts (xy 10 12.54) (xy 30 12.54)))\n")}},
         "U1-1|U1-2 U1-4|U1-3"},
        // A sheet converted from older files names no unit: the root's placements do.
        {"a unit the root sheet records for a child's symbol",
         {{"a.kicad_sch",
           KicadSheet(
               "(sheet (at 50 50) (size 10 10) (uuid s-1) (property \"Sheet name\" \"b\" (id 0) (at 0 0 0))"
               " (property \"Sheet file\" \"b.kicad_sch\" (id 1) (at 0 0 0)))\n"
               "(symbol_instances (path \"/s-1/u-c\" (reference \"U1\") (unit 2) (value \"\") "
               "(footprint \"\")) (path \"/s-1/u-d\" (reference \"U1\") (unit 1) (value \"\") "
               "(footprint \"\")))\n")},
          {"b.kicad_sch", KicadSheet(DualUnit("U1", 0, 30, 10, "u-c") + DualUnit("U1", 0, 10, 10, "u-d") +
                                     "(wire (pts (xy 10 12.54) (xy 30 12.54)))\n")}},
         "U1-1|U1-2 U1-4|U1-3"},
        // The root records each placement's own unit of the child's one symbol: the two
        // placements are the two units of one part, each on its own placement's nets.
        {"a sheet placed twice whose symbol is another unit of one part in each placement",
         PlacedTwiceAsTwoUnits(), "A1 IN U1-1|A2 IN U1-3|B1 OUT U1-2|B2 OUT U1-4"},
        // The no-connect mark stands on pin 1's net (an item without a name); pin 2 is alone.
        {"a no-connect and an unconnected pin",
         {{"a.kicad_sch", KicadSheet(Resistor("R1", 10, 10) + "(no_connect (at 10 7.46))\n")}},
         " R1-1|R1-2"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(CompileSheets(QString::number(&c - cases.data()), c.Sheets).toStdString(), c.Nets)
            << c.What;
}

// The schematic prints as the workspace's printing reaches them: the definition beside the
// installed module names it as their generator; each sheet of the project is one page,
// drawn whole by the view's painter onto the printable area, without the screen's marks.
TEST_F(DemoDesigns_, TheSchematicPrintsDrawEachSheetOfTheProjectOnAPage) {
    SKIP_WITHOUT_DEMOS();
    ASSERT_NE(Compile(DemosFolder() + QStringLiteral("/flat_hierarchy/flat_hierarchy.kicad_sch")), nullptr);
    const QStringList sheets =
        SheetsOf(DemosFolder() + QStringLiteral("/flat_hierarchy/flat_hierarchy.kicad_sch"));
    ASSERT_GE(sheets.size(), 3);
    TOutputManager manager;
    manager.LoadDefinitionFile(testing_support::SystemDir() + QStringLiteral("/SchPrints.OUT"));
    const TPredefinedOutput* output = manager.FindPredefinedOutput(QStringLiteral("Schematic Print"));
    ASSERT_NE(output, nullptr);
    EXPECT_TRUE(output->IsSchematicPrint());
    EXPECT_EQ(manager.FindOutputForDocumentKind(QStringLiteral("SCH")), output) << "the kind's print";
    const auto pixels = [](const QImage& Image, const QColor& Colour) {
        return testing_support::PixelsNear(Image, Colour);
    };
    {
        const InterfacePtr<IOutputGenerator> generator =
            manager.GetOutputGenerator(QStringLiteral("Schematic Prints"), nullptr);
        ASSERT_TRUE(generator);
        generator->Initialize(nullptr, 0, ModelObjectInterface<IProject>(Project.get()),
                              QStringLiteral("Schematic Print"), QString());
        // A page of 1100 by 780 printable pixels.
        TPageOptionsRecord printer;
        printer.SetInt32(8, 1100);
        printer.SetInt32(12, 780);
        TPrinterSetupRecord setup;
        TDocumentSelectionRecord selection;
        auto layout = std::make_unique<TPageLayoutRecord>();
        ASSERT_EQ(generator->GeneratePages(printer, setup, selection, *layout), int32_t(sheets.size()));
        EXPECT_EQ(layout->DocumentCount, int32_t(sheets.size()));
        QStringList texts;
        for (int32_t i = 0; i < int32_t(sheets.size()); ++i) {
            QString text;
            generator->GetPageInterface(i)->GetPageText(text);
            texts << text;
            QPicture picture;
            ASSERT_TRUE(generator->GetPageMetafile(i, picture));
            EXPECT_EQ(picture.boundingRect(), QRect(0, 0, 1100, 780));
            QImage page(1100, 780, QImage::Format_RGB32);
            page.fill(Qt::gray);
            QPainter painter(&page);
            painter.drawPicture(0, 0, picture);
            painter.end();
            // The root sheet holds the sheet symbols, the others the circuit.
            const bool root = text == sheets.first();
            EXPECT_GT(pixels(page, root ? QColor(132, 0, 132) : QColor(0, 132, 0)), 300)
                << "what " << text.toStdString() << " draws";
            if (text == sheets.last()) {
                QDir().mkpath(testing_support::ScreenshotsDir());
                page.save(testing_support::ScreenshotsDir() + QStringLiteral("/kicad-print.png"));
            }
            EXPECT_EQ(pixels(page, QColor(230, 0, 230)) + pixels(page, QColor(255, 102, 0)), 0)
                << "no highlight or selection on paper";
        }
        QStringList expected = sheets;
        std::sort(expected.begin(), expected.end());
        std::sort(texts.begin(), texts.end());
        EXPECT_EQ(texts, expected);

        // The output of one sheet prints every sheet when all valid documents are printed
        // (PrintWhat 0), and that sheet alone as the active document (PrintWhat 1).
        generator->SetDocumentPath(sheets.last());
        EXPECT_EQ(generator->GeneratePages(printer, setup, selection, *layout), int32_t(sheets.size()));
        selection.SetInt32(32, 1);
        EXPECT_EQ(generator->GeneratePages(printer, setup, selection, *layout), 1);
        QString text;
        generator->GetPageInterface(0)->GetPageText(text);
        EXPECT_EQ(text, sheets.last());
        EXPECT_FALSE(generator->GetPageMetafile(1, *std::make_unique<QPicture>()));
    }
}

TEST_F(DemoDesigns_, TheUnitsOfAPartPlacedApartArePartsOfOneComponent) {
    CompileSheets(QStringLiteral("units"),
                  {{"a.kicad_sch", KicadSheet(DualUnit("U1", 1, 10, 10, "u-a") +
                                              DualUnit("U1", 2, 30, 10, "u-b") + Resistor("R1", 50, 10))}});
    TDocumentFlattened* flattened = Project->FlattenedDocument();
    ASSERT_NE(flattened, nullptr);
    QStringList components;
    for (int32_t i = 0; i < flattened->Components.GetCount(); ++i) {
        auto* component = static_cast<TFullComponent*>(flattened->Components.GetItem(i));
        QStringList pins;
        for (int32_t p = 0; p < component->SubParts.GetCount(); ++p)
            pins << QString::number(component->SubPart(p)->PartID);
        components << component->GetPhysicalDesignator() + u':' + pins.join(u',');
    }
    components.sort();
    EXPECT_EQ(components, (QStringList{"R1:1", "U1:1,2"})) << "U1's two placements are its parts 1 and 2";
}

// The two placements' units are the two parts of one component, with no message that a
// designator is taken twice or a part unused.
TEST_F(DemoDesigns_, TheUnitsEachPlacementRecordsArePartsOfOneComponent) {
    ASSERT_EQ(CompileSheets(QStringLiteral("placed-units"), PlacedTwiceAsTwoUnits()),
              QStringLiteral("A1 IN U1-1|A2 IN U1-3|B1 OUT U1-2|B2 OUT U1-4"));
    TDocumentFlattened* flattened = Project->FlattenedDocument();
    ASSERT_EQ(flattened->Components.GetCount(), 1);
    auto* component = static_cast<TFullComponent*>(flattened->Components.GetItem(0));
    QStringList parts;
    for (int32_t p = 0; p < component->SubParts.GetCount(); ++p)
        parts << QString::number(component->SubPart(p)->PartID);
    parts.sort();
    EXPECT_EQ(component->GetPhysicalDesignator() + u':' + parts.join(u','), QStringLiteral("U1:1,2"));
    const TViolationManager& violations = *Project->ViolationManager();
    for (int32_t i = 0; i < violations.GetCount(); ++i) {
        const QString text = violations.GetViolation(i)->GetDetailString();
        EXPECT_FALSE(text.contains(QLatin1String("Duplicate Component Designators")) ||
                     text.contains(QLatin1String("unused sub-part")))
            << text.toStdString();
    }
}

TEST_F(DemoDesigns_, ASheetPlacedTwiceCompilesThroughItsEntriesAsTwoChannels) {
    // R1 on the child between its port A and ground; the parent's R9 joins both sheets' A.
    const QByteArray child =
        KicadSheet(Resistor("R1", 50, 50) + "(hierarchical_label \"A\" (shape input) (at 50 47.46 0))\n"
                                            "(label \"GND\" (at 50 52.54 0))\n");
    QByteArray parent = Resistor("R9", 20, 50) + "(wire (pts (xy 20 47.46) (xy 40 47.46)))\n"
                                                 "(wire (pts (xy 40 47.46) (xy 40 80.0)))\n"
                                                 "(wire (pts (xy 40 80.0) (xy 80 80.0)))\n";
    for (int i = 0; i < 2; ++i)
        parent += QStringLiteral(
                      "(sheet (at %1 40) (size 20 20) (property \"Sheet name\" \"ch%2\" (id 0) (at 0 0 0))"
                      " (property \"Sheet file\" \"child.kicad_sch\" (id 1) (at 0 0 0))"
                      " (pin \"A\" input (at %1 %3 180)))\n")
                      .arg(40 + 40 * i)
                      .arg(i)
                      .arg(i == 0 ? 47.46 : 80.0)
                      .toUtf8();
    EXPECT_EQ(CompileSheets(QStringLiteral("hier"),
                            {{"top.kicad_sch", KicadSheet(parent)}, {"child.kicad_sch", child}}),
              QStringLiteral("A A R1_ch0-1 R1_ch1-1 R9-1|GND R1_ch0-2|GND R1_ch1-2|R9-2"))
        << "R9 and the child's R1 once per channel, joined through the entries";
}

// The members of a group bus join across the sheets by their names within it, whatever the
// bus is called on each sheet ("X{..}" on b, "Y{..}" on c, the bus wire between their sheet
// pins), and a global group bus (of a bus alias the root defines) joins its members on every
// sheet it stands on. Each joined net takes the member's name of the bus's strongest label,
// as KiCad names it, over the labels of the member's own wires (R1's "X.D1" on the root).
TEST_F(DemoDesigns_, TheMembersOfAGroupBusJoinAcrossTheSheetsUnderTheBusName) {
    // A resistor at (X, 10) with a label at the end of a wire from each of its pins.
    const auto labelled = [](const char* Reference, double X, const char* First, const char* Second) {
        QByteArray r = Resistor(Reference, X, 10);
        for (const auto& [label, y] : {std::pair{First, 7.46}, std::pair{Second, 12.54}})
            if (*label)
                r += QStringLiteral("(wire (pts (xy %1 %2) (xy %3 %2)))\n(label \"%4\" (at %3 %2 0))\n")
                         .arg(X)
                         .arg(y)
                         .arg(X + 10)
                         .arg(QLatin1String(label))
                         .toUtf8();
        return r;
    };
    const auto child = [&](const char* Bus, const char* Reference, const char* First, const char* Second,
                           const char* Power) {
        return KicadSheet(QStringLiteral("(bus (pts (xy 100 20) (xy 100 60)))\n"
                                         "(hierarchical_label \"%1\" (shape bidirectional) (at 100 20 90))\n"
                                         "(bus (pts (xy 120 20) (xy 120 60)))\n"
                                         "(global_label \"G{PAIR}\" (shape input) (at 120 20 90))\n"
                                         "(bus (pts (xy 140 20) (xy 140 60)))\n"
                                         "(global_label \"M[1..2]\" (shape input) (at 140 20 90))\n")
                              .arg(QLatin1String(Bus))
                              .toUtf8() +
                          labelled(Reference, 10, First, Second) + labelled(Power, 40, "G.P", ""));
    };
    const QByteArray root =
        "(bus_alias \"PAIR\" (members \"P\" \"N\"))\n"
        "(sheet (at 50 50) (size 10 10) (uuid s-b) (property \"Sheet name\" \"b\" (id 0) (at 0 0 0))"
        " (property \"Sheet file\" \"b.kicad_sch\" (id 1) (at 0 0 0))"
        " (pin \"X{D[0..1] ~{CS}}\" bidirectional (at 60 55 0)))\n"
        "(sheet (at 80 50) (size 10 10) (uuid s-c) (property \"Sheet name\" \"c\" (id 0) (at 0 0 0))"
        " (property \"Sheet file\" \"c.kicad_sch\" (id 1) (at 0 0 0))"
        " (pin \"Y{D[0..1] ~{CS}}\" bidirectional (at 80 55 180)))\n"
        "(bus (pts (xy 60 55) (xy 80 55)))\n" +
        labelled("R1", 10, "", "X.D1");
    CompileSheets(QStringLiteral("groups"),
                  {{"a.kicad_sch", KicadSheet(root)},
                   {"b.kicad_sch", child("X{D[0..1] ~{CS}}", "R2", "X.D0", "X.~{CS}", "R4")},
                   {"c.kicad_sch", child("Y{D[0..1] ~{CS}}", "R3", "Y.D0", "Y.~{CS}", "R5")}});
    TDocumentFlattened* flattened = Project->FlattenedDocument();
    ASSERT_NE(flattened, nullptr);
    std::map<QString, QString> pins;
    for (int32_t i = 0; i < flattened->Nets.GetCount(); ++i) {
        auto* net = static_cast<TNet*>(flattened->Nets.GetItem(i));
        for (const TNetItem* item : net->AllNetItems)
            if (item->ObjectId == eIdPin) pins[testing_support::NetItemText(*item)] = net->GetFullNetName();
    }
    EXPECT_EQ(pins, (std::map<QString, QString>{{"R1-1", "unconnected-(R1-Pad1)"},
                                                {"R1-2", "/b/X.D1"},
                                                {"R2-1", "/b/X.D0"},
                                                {"R2-2", "/b/X.~{CS}"},
                                                {"R3-1", "/b/X.D0"},
                                                {"R3-2", "/b/X.~{CS}"},
                                                {"R4-1", "G.P"},
                                                {"R4-2", "unconnected-(R4-Pad2)"},
                                                {"R5-1", "G.P"},
                                                {"R5-2", "unconnected-(R5-Pad2)"}}));
    const std::vector<TNet*> nets = {testing_support::NetNamed(*flattened, QStringLiteral("/b/X.D0")),
                                     testing_support::NetNamed(*flattened, QStringLiteral("G.P"))};
    for (const TNet* net : nets) {
        ASSERT_NE(net, nullptr);
        EXPECT_EQ(KicadBoardNetName(*net), net->GetFullNetName()) << "the board's name is the compile's";
    }
    // A group label on its bus is neither floating nor a wire on a bus; the members of a global
    // vector bus on two sheets, wired to nothing, are each one net of the member's own name.
    const TViolationManager& violations = *Project->ViolationManager();
    for (int32_t i = 0; i < violations.GetCount(); ++i) {
        const QString text = violations.GetViolation(i)->GetDetailString();
        EXPECT_FALSE(text.contains(QLatin1String("Floating")) ||
                     text.contains(QLatin1String("placed on a")) ||
                     text.startsWith(QLatin1String("Duplicate Net Names")))
            << text.toStdString();
    }
    for (const char* member : {"M1", "M2"})
        EXPECT_NE(testing_support::NetNamed(*flattened, QLatin1String(member)), nullptr) << member;
}

// Nets named as KiCad's board names them: a local label's name behind its sheet path, in KiCad's
// escapes and with its case as written, a global one bare; a global label before a local one, a local one
// before a hierarchical one, the name that sorts first among equals, a pin's net by KiCad's name of it
// ("Net-(R10-Pad2)" before "Net-(R7-Pad1)"), a pin left alone "unconnected-(R1-Pad1)"; across the hierarchy
// the label nearest the root sheet.
TEST_F(DemoDesigns_, EachNetIsNamedAsKicadNamesIt) {
    // R1 at (10, 10) and R2 at (30, 10): their pins 2 end at (10, 12.54) and (30, 12.54),
    // joined by a wire with a label on each end.
    const auto joined = [](const char* First, const char* Second) {
        return KicadSheet(Resistor("R1", 10, 10) + Resistor("R2", 30, 10) +
                          "(wire (pts (xy 10 12.54) (xy 30 12.54)))\n" + First + " (at 10 12.54 0))\n" +
                          Second + " (at 30 12.54 0))\n");
    };
    struct TCase {
        const char* What;
        std::vector<std::pair<QString, QByteArray>> Sheets;
        const char* Names; // the nets' names by their first pin, one a line
    };
    const QByteArray child = KicadSheet(Resistor("R1", 50, 50) +
                                        "(hierarchical_label \"ALERT\" (shape output) (at 50 47.46 0))\n");
    const QByteArray parent =
        Resistor("R9", 20, 50) +
        "(wire (pts (xy 20 47.46) (xy 40 47.46)))\n(label \"FAN_ALERT\" (at 20 47.46 0))\n"
        "(sheet (at 40 40) (size 20 20) (property \"Sheet name\" \"fan\" (id 0) (at 0 0 0))"
        " (property \"Sheet file\" \"child.kicad_sch\" (id 1) (at 0 0 0))"
        " (pin \"ALERT\" output (at 40 47.46 180)))\n";
    const std::vector<TCase> cases = {
        {"escapes decoded, case kept",
         {{"a.kicad_sch", joined("(label \"D0{slash}TDI\"", "(label \"D0{slash}TDI\"")}},
         "R1-1: unconnected-(R1-Pad1)\nR1-2: /D0{slash}TDI\nR2-1: unconnected-(R2-Pad1)"},
        {"mixed case kept",
         {{"a.kicad_sch",
           joined("(global_label \"+VBus\" (shape input)", "(global_label \"+VBus\" (shape input)")}},
         "R1-1: unconnected-(R1-Pad1)\nR1-2: +VBus\nR2-1: unconnected-(R2-Pad1)"},
        {"labels of one name but for their case are two nets",
         {{"a.kicad_sch",
           KicadSheet(Resistor("R1", 10, 10) + Resistor("R2", 30, 10) +
                      "(label \"Vdbg\" (at 10 12.54 0))\n(label \"VDBG\" (at 30 12.54 0))\n")}},
         "R1-1: unconnected-(R1-Pad1)\nR1-2: /Vdbg\nR2-1: unconnected-(R2-Pad1)\nR2-2: /VDBG"},
        {"the local label whose name sorts first",
         {{"a.kicad_sch", joined("(label \"b\"", "(label \"B\"")}},
         "R1-1: unconnected-(R1-Pad1)\nR1-2: /B\nR2-1: unconnected-(R2-Pad1)"},
        {"a global label before a local one",
         {{"a.kicad_sch", joined("(label \"A\"", "(global_label \"Z\" (shape input)")}},
         "R1-1: unconnected-(R1-Pad1)\nR1-2: Z\nR2-1: unconnected-(R2-Pad1)"},
        {"pins by KiCad's names of their nets",
         {{"a.kicad_sch", KicadSheet(Resistor("R7", 10, 10) + Resistor("R10", 30, 10) +
                                     "(wire (pts (xy 10 12.54) (xy 30 12.54)))\n")}},
         "R10-1: unconnected-(R10-Pad1)\nR10-2: Net-(R10-Pad2)\nR7-1: unconnected-(R7-Pad1)"},
        {"the root sheet's label before the child's hierarchical one",
         {{"top.kicad_sch", KicadSheet(parent)}, {"child.kicad_sch", child}},
         "R1-1: /FAN_ALERT\nR1-2: unconnected-(R1-Pad2)\nR9-2: unconnected-(R9-Pad2)"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        ASSERT_NE(CompileSheets(QString::number(&c - cases.data()), c.Sheets), QLatin1String("no compile"));
        TDocumentFlattened* flattened = Project->FlattenedDocument();
        ASSERT_NE(flattened, nullptr);
        QStringList names;
        for (int32_t i = 0; i < flattened->Nets.GetCount(); ++i) {
            auto* net = static_cast<TNet*>(flattened->Nets.GetItem(i));
            QStringList pins;
            for (const TNetItem* item : net->AllNetItems)
                if (item->ObjectId == eIdPin) pins << testing_support::NetItemText(*item);
            pins.sort();
            if (!pins.isEmpty()) names << pins.front() + QStringLiteral(": ") + net->GetFullNetName();
        }
        names.sort();
        EXPECT_EQ(names.join(u'\n').toStdString(), c.Names);
    }
}

TEST_F(DemoDesigns_, ASheetWhoseChildFileIsMissingCompilesTheRest) {
    const QByteArray parent =
        Resistor("R9", 20, 50) +
        "(sheet (at 40 40) (size 20 20) (property \"Sheet name\" \"gone\" (id 0) (at 0 0 0))"
        " (property \"Sheet file\" \"gone.kicad_sch\" (id 1) (at 0 0 0)))\n";
    EXPECT_EQ(CompileSheets(QStringLiteral("missing"), {{"top.kicad_sch", KicadSheet(parent)}}),
              QStringLiteral("R9-1|R9-2"));
    EXPECT_TRUE(Env.Lines().join(u'\n').contains(QLatin1String("gone.kicad_sch")))
        << "the workspace names the missing sheet: " << Env.Lines().join(u'\n').toStdString();
}

} // namespace

namespace {

// The off-grid messages of the last compile, sorted, one a line.
std::string OffGridMessages(TProject& Project) {
    QStringList messages;
    TViolationManager* manager = Project.ViolationManager();
    for (int32_t i = 0; i < manager->GetCount(); ++i)
        if (TViolation* violation = manager->GetViolation(i); violation->ErrorKind == eError_OffGridObject)
            messages << violation->GetDetailString();
    messages.sort();
    return messages.join(u'\n').toStdString();
}

// KiCad checks a sheet's connection points against its grid, counted from the page's top left
// corner (an A4 page is 8268 mil high, not a whole number of grid steps): a symbol's pins; its
// anchor and the labels may stand anywhere. The grid is the one the sheet's wires are drawn on
// (50 mil without wires), and the message gives the pin's place as KiCad shows it (mm, Y down).
TEST_F(DemoDesigns_, OnlyPinsOffTheSheetsGridAreReportedOffGrid) {
    struct TCase {
        const char* What;
        QByteArray Items;
        QStringList Messages;
    };
    const QByteArray wireOn25 = "(wire (pts (xy 13.335 22.86) (xy 13.335 20.955)))\n";
    const QByteArray wireOn50 = "(wire (pts (xy 12.7 22.86) (xy 12.7 20.32)))\n";
    const std::vector<TCase> cases = {
        {"a net label on the grid", "(label \"DATA-RB7\" (at 139.7 80.01 0))\n", {}},
        {"a part and its pins on the grid", Resistor("R1", 12.7, 25.4), {}},
        {"a part whose anchor is on the grid at the page's top left corner", Resistor("R1", 0, 2.54), {}},
        {"net labels off the grid", "(label \"A\" (at 140 80.01 0))\n(label \"B\" (at 139.7 81 0))\n", {}},
        {"a part off the grid, and so its pins",
         Resistor("R2", 13, 25.4),
         {"Off grid Pin R2-1 at 13.00 mm, 22.86 mm", "Off grid Pin R2-2 at 13.00 mm, 27.94 mm"}},
        {"a part's pins on the 25 mil grid its sheet's wires are drawn on",
         Resistor("R3", 13.335, 25.4) + wireOn25,
         {}},
        {"a part's pins off the 50 mil grid its sheet's wires are drawn on",
         Resistor("R4", 13.335, 25.4) + wireOn50,
         {"Off grid Pin R4-1 at 13.34 mm, 22.86 mm", "Off grid Pin R4-2 at 13.34 mm, 27.94 mm"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        const QString nets =
            CompileSheets(QString::number(&c - cases.data()), {{"a.kicad_sch", KicadSheet(c.Items)}});
        ASSERT_NE(nets, QLatin1String("no compile"));
        EXPECT_EQ(OffGridMessages(*Project), c.Messages.join(u'\n').toStdString());
    }
}

// A pin-type conflict is reported once per net and pair of types, on a sheet as in the design
// compiled from it.
TEST_F(DemoDesigns_, APinTypeConflictIsReportedOncePerNetAndPair) {
    const QByteArray library = R"((lib_symbols (symbol "lib:DRV" (symbol "DRV_1_1"
    (pin output line (at 0 2.54 270) (length 1.27) (name "O") (number "1"))
    (pin open_collector line (at 0 -2.54 90) (length 1.27) (name "OC") (number "2"))))))";
    const auto drv = [](const char* Reference, double X) {
        return QStringLiteral(
                   "(symbol (lib_id \"lib:DRV\") (at %1 10 0) (property \"Reference\" \"%2\" (id 0) "
                   "(at 0 0 0)))\n")
            .arg(X)
            .arg(QLatin1String(Reference))
            .toUtf8();
    };
    // U1's output (at 10, 7.46) and U2's open collector (at 30, 12.54) on one wire.
    const QByteArray sheet =
        "(kicad_sch (version 20211123) (paper \"A4\")\n" + library + drv("U1", 10) + drv("U2", 30) +
        "(wire (pts (xy 10 7.46) (xy 20 7.46)))\n(wire (pts (xy 20 7.46) (xy 30 12.54)))\n)\n";
    ASSERT_NE(CompileSheets(QStringLiteral("types"), {{"a.kicad_sch", sheet}}), QLatin1String("no compile"));
    QStringList messages;
    TViolationManager* manager = Project->ViolationManager();
    for (int32_t i = 0; i < manager->GetCount(); ++i)
        if (TViolation* v = manager->GetViolation(i); v->ErrorKind == eError_DifferentConnectionCodesOnNet)
            messages << v->GetDetailString();
    EXPECT_EQ(messages.size(), 1) << messages.join(u'\n').toStdString();
}

// Across the demos, each net's pin-type conflict of a pair of types is reported once (its
// message names the net and both types).
TEST_F(DemoDesigns_, NoDemoReportsAPinTypeConflictTwice) {
    SKIP_WITHOUT_DEMOS();
    for (const QString& design : DemoDesigns()) {
        SCOPED_TRACE(design.toStdString());
        ASSERT_NE(Compile(design), nullptr);
        QStringList messages;
        TViolationManager* manager = Project->ViolationManager();
        for (int32_t i = 0; i < manager->GetCount(); ++i)
            if (TViolation* v = manager->GetViolation(i);
                v->ErrorKind == eError_DifferentConnectionCodesOnNet)
                messages << v->GetDetailString().section(QStringLiteral(" objects ("), 0, 0);
        const qsizetype all = messages.size();
        messages.removeDuplicates();
        EXPECT_EQ(messages.size(), all) << messages.join(u'\n').toStdString();
        Drop();
    }
}

// The demos (the workspace's example among them) are drawn on KiCad's grid throughout.
TEST_F(DemoDesigns_, NoDemoHasAnythingOffGrid) {
    SKIP_WITHOUT_DEMOS();
    const QStringList designs = DemoDesigns();
    ASSERT_TRUE(
        designs.contains(DemosFolder() + QStringLiteral("/pic_programmer/pic_programmer.kicad_sch")) ||
        qEnvironmentVariableIsSet("RACKMERE_KICAD_DEMO"));
    for (const QString& design : designs) {
        SCOPED_TRACE(design.toStdString());
        ASSERT_NE(Compile(design), nullptr);
        EXPECT_EQ(OffGridMessages(*Project), "");
        Drop();
    }
}

} // namespace
