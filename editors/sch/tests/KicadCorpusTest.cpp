// Real KiCad 6 designs (the shared corpus beside the source tree, and Debian's KiCad demos with
// their boards) compiled by the workspace: every pin of a footprint a symbol places must sit on
// the net KiCad's pcbnew reads from the board, with the same fellow pins and the same name.
// The corpus folder holds each design with kicad-view.json, pcbnew's own reading of its board;
// for the demos the same reading is made here by that folder's kicad-view.py.
// The differing pins are printed per design. Cases skip where the folders are absent.
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <set>

#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

#include "atlasdesk/projects/KicadProjects.h"
#include "editors/sch/tests/KicadCorpus.h"
#include "editors/sch/tests/KicadSheetsProject.h"
#include "platform/WholeFile.h"
#include "testing/NetListText.h"

using namespace atlasdesk;

namespace {

QString CorpusFolder() {
    return sch_testing::KicadCorpusFolder();
}

// A design: the project file and KiCad's reading of its board.
struct TDesign {
    QString Name, Project, View;
};

std::vector<TDesign> CorpusDesigns() {
    std::vector<TDesign> designs;
    const QString corpus = CorpusFolder();
    if (corpus.isEmpty()) return designs;
    for (const QFileInfo& folder :
         QDir(corpus).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        QDirIterator it(folder.filePath(), {QStringLiteral("*.kicad_pro")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString project = it.next();
            if (QFileInfo::exists(project.chopped(4) + QStringLiteral("_sch")))
                designs.push_back(
                    {folder.fileName(), project, folder.filePath() + QStringLiteral("/kicad-view.json")});
        }
    }
    return designs;
}

// The system's interpreter, which has KiCad's pcbnew module.
QString Python() {
    return QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                 : QStringLiteral("python3");
}

// The demos with a board beside their root sheet.
std::vector<TDesign> DemoBoards() {
    std::vector<TDesign> designs;
    QDirIterator it(QStringLiteral(RACKMERE_KICAD_DEMOS), {QStringLiteral("*.kicad_pro")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString project = it.next();
        const QString base = project.chopped(4);
        if (QFileInfo::exists(base + QStringLiteral("_sch")) &&
            QFileInfo::exists(base + QStringLiteral("_pcb")))
            designs.push_back({QFileInfo(project).completeBaseName(), project, QString()});
    }
    std::sort(designs.begin(), designs.end(),
              [](const TDesign& A, const TDesign& B) { return A.Project < B.Project; });
    return designs;
}

// KiCad's reading of a board: each pin ("<ref>-<pad>") of a footprint a symbol places, with
// its net's name ("" for none).
struct TKicadView {
    std::map<QString, QString> PinNets;
    QString Error;
};

TKicadView ReadView(const QByteArray& Json) {
    TKicadView view;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(Json, &error);
    if (!document.isObject()) {
        view.Error = error.errorString();
        return view;
    }
    for (const QJsonValue& value : document.object().value(QStringLiteral("footprints")).toArray()) {
        const QJsonObject footprint = value.toObject();
        if (footprint.value(QStringLiteral("path")).toString().isEmpty()) continue;
        const QString ref = footprint.value(QStringLiteral("ref")).toString();
        const QJsonObject pads = footprint.value(QStringLiteral("pads")).toObject();
        for (auto pad = pads.begin(); pad != pads.end(); ++pad)
            if (!pad.key().isEmpty()) view.PinNets[ref + u'-' + pad.key()] = pad.value().toString();
    }
    return view;
}

TKicadView ViewOf(const TDesign& Design) {
    QByteArray json;
    if (!Design.View.isEmpty()) {
        QString error;
        if (!ReadWholeFile(Design.View, json, error)) return {{}, error};
        return ReadView(json);
    }
    QProcess python;
    python.start(Python(), {CorpusFolder() + QStringLiteral("/kicad-view.py"),
                            Design.Project.chopped(4) + QStringLiteral("_pcb")});
    if (!python.waitForFinished(120000) || python.exitCode() != 0)
        return {{},
                QStringLiteral("pcbnew could not read the board: ") +
                    QString::fromUtf8(python.readAllStandardError()).left(300)};
    return ReadView(python.readAllStandardOutput());
}

// How the compile's pins differ from KiCad's: pins whose net holds other fellow pins than
// KiCad's ("partition"), and pins whose net's name is not KiCad's.
struct TPinDifferences {
    int Pins = 0;
    QStringList Partition, Names, Missing;
};

// A board net named after one of its own pins ("Net-(U6-Pad1)") where the sheets name it after
// another: KiCad keeps a net's pin driver while a session adds pins to it, so a board may keep a
// name a fresh reading of its sheets gives another pin. Either is KiCad's.
bool IsAutomaticNameOfFellow(const QString& Name, const std::set<QString>& Fellows) {
    static const QRegularExpression automatic(QStringLiteral(R"re(^Net-\((.+)-Pad(.+)\)$)re"));
    const QRegularExpressionMatch m = automatic.match(Name);
    return m.hasMatch() && Fellows.count(m.captured(1) + u'-' + m.captured(2));
}

TPinDifferences Compare(const TKicadView& View, const TDocumentFlattened& Flattened) {
    // The compile's pins: each with its net's name and the net's other pins.
    std::map<QString, const TNet*> compiled;
    for (int32_t i = 0; i < Flattened.Nets.GetCount(); ++i) {
        const auto* net = static_cast<const TNet*>(Flattened.Nets.GetItem(i));
        for (const TNetItem* item : net->AllNetItems)
            if (item->ObjectId == eIdPin) compiled.emplace(testing_support::NetItemText(*item), net);
    }
    std::map<QString, std::set<QString>> kicadNets;
    for (const auto& [pin, net] : View.PinNets)
        if (!net.isEmpty()) kicadNets[net].insert(pin);
    std::map<const TNet*, std::set<QString>> compiledNets;
    for (const auto& [pin, net] : compiled)
        if (View.PinNets.count(pin)) compiledNets[net].insert(pin);

    TPinDifferences differences;
    for (const auto& [pin, kicadNet] : View.PinNets) {
        ++differences.Pins;
        const auto found = compiled.find(pin);
        const bool kicadAlone = kicadNet.isEmpty() || kicadNet.startsWith(QLatin1String("unconnected-("));
        if (found == compiled.end()) {
            if (!kicadAlone) differences.Missing << pin + QStringLiteral(" (KiCad: ") + kicadNet + u')';
            continue;
        }
        const std::set<QString> fellows = compiledNets[found->second];
        const std::set<QString> kicadFellows =
            kicadNet.isEmpty() ? std::set<QString>{pin} : kicadNets[kicadNet];
        if (fellows != kicadFellows)
            differences.Partition << pin + QStringLiteral(" (KiCad: ") + kicadNet +
                                         QStringLiteral(", compiled: ") + found->second->GetFullNetName() +
                                         u')';
        else if (!kicadNet.isEmpty() && found->second->GetFullNetName() != kicadNet &&
                 !(found->second->GetFullNetName().startsWith(QLatin1String("Net-(")) &&
                   IsAutomaticNameOfFellow(kicadNet, fellows)) &&
                 // A lone pin, which KiCad 5 named "Net-(R1-Pad2)" and KiCad 6 "unconnected-(R1-Pad2)".
                 !(fellows.size() == 1 && kicadNet.startsWith(QLatin1String("Net-(")) &&
                   found->second->GetFullNetName() == QStringLiteral("unconnected-(") + kicadNet.mid(5)))
            differences.Names << pin + QStringLiteral(" (KiCad: ") + kicadNet +
                                     QStringLiteral(", compiled: ") + found->second->GetFullNetName() + u')';
    }
    return differences;
}

class KicadCorpus_ : public sch_testing::KicadSheetsProject {
protected:
    // A board project of the design's sheets in a copy of the design's folder (its library
    // tables and libraries beside them, as the project finds them), compiled.
    TDocumentFlattened* Compile(const TDesign& Design) {
        Drop();
        const QString folder = Folder + u'/' + Design.Name;
        // The folder of the design within the corpus (a project may stand in a folder below it).
        // A design of the corpus is the folder right below the corpus that holds its project (its
        // libraries may stand beside the project's folder); a demo, the project's own folder.
        const QString projectPath = QFileInfo(Design.Project).absolutePath();
        const QString corpus =
            CorpusFolder().isEmpty() ? QString() : QFileInfo(CorpusFolder()).absoluteFilePath();
        QString top = projectPath;
        if (!corpus.isEmpty() && projectPath.startsWith(corpus + u'/'))
            top = corpus + u'/' + projectPath.mid(corpus.size() + 1).section(u'/', 0, 0);
        if (!QFileInfo::exists(folder))
            QProcess::execute(QStringLiteral("cp"),
                              {QStringLiteral("-r"), top + QStringLiteral("/."), folder});
        const QString projectFolder = folder + projectPath.mid(top.size());
        QFile::setPermissions(projectFolder, QFile::permissions(projectFolder) | QFileDevice::WriteOwner);
        return CompileDocuments(projectFolder, KicadProjectSheets(Design.Project));
    }
    static QStringList KicadProjectSheets(const QString& KicadProject) {
        return KicadProjectDocuments(KicadProject)
            .filter(QRegularExpression(QStringLiteral("\\.kicad_sch$")));
    }

    // Pins where a design's board is older than its sheets, which KiCad's own update from the
    // sheets changes: scalenode-cm4's board (it also lacks C21 and M1) gives each pin of J10's
    // left column from 11 on the net of the sheet's wire one row above it (on the sheet pin 11
    // stands under a no-connect flag, 15 on the GND wire, 25..59 each on its own signal's wire),
    // J7-77 and J7-79 VCC5V0 where the sheet's one wire joins only the two of them, R23's two
    // pads the other way round from the sheet's wires, and J3's shield pad "SH" GND where the
    // symbol has pins "SH1" and "SH2" only (no pin of the pad's number). They are left out of the
    // comparison; each must still differ from the board, the rest match it pin for pin.
    static QStringList PinsOfAnOlderBoard(const QString& Design) {
        if (Design != QLatin1String("scalenode-cm4")) return {};
        QStringList pins{"J10-11", "J10-15", "J7-77", "J7-79", "J3-SH", "R23-1", "R23-2"};
        for (int pin = 25; pin <= 59; pin += 2)
            pins << QStringLiteral("J10-%1").arg(pin);
        return pins;
    }

    // Whether the part has pads KiCad's board holds that no compiled pin stands for, and all
    // of them without a net: the pads of a unit no symbol places.
    static bool UnitIsUnplacedOnTheBoard(const TKicadView& View, const TDocumentFlattened& Flattened,
                                         const QString& Reference) {
        std::set<QString> compiled;
        for (int32_t i = 0; i < Flattened.Nets.GetCount(); ++i)
            for (const TNetItem* item : static_cast<const TNet*>(Flattened.Nets.GetItem(i))->AllNetItems)
                if (item->ObjectId == eIdPin) compiled.insert(testing_support::NetItemText(*item));
        int unplaced = 0;
        for (auto pin = View.PinNets.lower_bound(Reference + u'-');
             pin != View.PinNets.end() && pin->first.startsWith(Reference + u'-'); ++pin) {
            if (compiled.count(pin->first)) continue;
            if (!pin->second.isEmpty()) return false;
            ++unplaced;
        }
        return unplaced > 0;
    }

    // Compiles each design and prints how its pins differ from KiCad's; none may, beyond the
    // pins of an older board.
    void CheckPins(const std::vector<TDesign>& Designs) {
        for (const TDesign& design : Designs) {
            SCOPED_TRACE(design.Project.toStdString());
            TKicadView view = ViewOf(design);
            ASSERT_TRUE(view.Error.isEmpty()) << view.Error.toStdString();
            TDocumentFlattened* flattened = Compile(design);
            ASSERT_NE(flattened, nullptr);
            const QStringList older = PinsOfAnOlderBoard(design.Name);
            if (!older.isEmpty()) {
                const TPinDifferences whole = Compare(view, *flattened);
                for (const QString& pin : older)
                    EXPECT_TRUE(std::any_of(whole.Partition.begin(), whole.Partition.end(),
                                            [&](const QString& P) { return P.startsWith(pin + u' '); }) ||
                                std::any_of(whole.Missing.begin(), whole.Missing.end(),
                                            [&](const QString& P) { return P.startsWith(pin + u' '); }))
                        << pin.toStdString() << " is on the board's net";
                for (const QString& pin : older)
                    view.PinNets.erase(pin);
            }
            const TPinDifferences d = Compare(view, *flattened);
            // RACKMERE_CORPUS_DUMP=<folder> writes each design's compiled pins and nets there.
            if (const QString dump = qEnvironmentVariable("RACKMERE_CORPUS_DUMP"); !dump.isEmpty()) {
                QByteArray lines;
                for (int32_t i = 0; i < flattened->Nets.GetCount(); ++i) {
                    const auto* net = static_cast<const TNet*>(flattened->Nets.GetItem(i));
                    for (const TNetItem* item : net->AllNetItems)
                        if (item->ObjectId == eIdPin)
                            lines += (testing_support::NetItemText(*item) + u'\t' + net->GetFullNetName() +
                                      u'\t' + QString::number(i) + u'\n')
                                         .toUtf8();
                }
                testing_support::WriteFile(dump + u'/' + design.Name + QStringLiteral(".pins"), lines);
            }
            // RACKMERE_CORPUS_PIN="R1-2" prints the items of the compiled net of that pin.
            if (const QString pin = qEnvironmentVariable("RACKMERE_CORPUS_PIN"); !pin.isEmpty())
                for (int32_t i = 0; i < flattened->Nets.GetCount(); ++i) {
                    const auto* net = static_cast<const TNet*>(flattened->Nets.GetItem(i));
                    const QString items = testing_support::NetItemsText(net->AllNetItems);
                    if (items.split(u' ').contains(pin))
                        std::cout << net->GetFullNetName().toStdString() << ": " << items.toStdString()
                                  << '\n';
                }
            std::cout << design.Name.toStdString() << ": " << d.Pins << " pins, " << d.Partition.size()
                      << " on other nets, " << d.Names.size() << " on nets named otherwise, "
                      << d.Missing.size() << " not compiled\n";
            for (const QStringList* list : {&d.Partition, &d.Names, &d.Missing})
                for (const QString& pin : list->mid(0, 40))
                    std::cout << "    " << pin.toStdString() << '\n';
            EXPECT_EQ(d.Partition.size(), 0) << design.Name.toStdString();
            EXPECT_EQ(d.Names.size(), 0) << design.Name.toStdString();
            EXPECT_EQ(d.Missing.size(), 0) << design.Name.toStdString();
            // One component per reference, whatever sheets its units stand on.
            std::map<QString, int> components;
            for (int32_t i = 0; i < flattened->Components.GetCount(); ++i)
                ++components[static_cast<TFullComponent*>(flattened->Components.GetItem(i))
                                 ->GetPhysicalDesignator()];
            QStringList twice;
            for (const auto& [reference, count] : components)
                if (count > 1) twice << reference;
            EXPECT_TRUE(twice.isEmpty()) << "components of one reference: " << twice.join(u' ').toStdString();
            // No message KiCad's ERC would not give about the parts (a designator taken twice, a unit
            // unused) or the nets (two of one name).
            QStringList parts;
            int errors = 0, warnings = 0;
            const TViolationManager& violations = *Project->ViolationManager();
            for (int32_t i = 0; i < violations.GetCount(); ++i) {
                TViolation* violation = violations.GetViolation(i);
                (violation->ErrorLevel >= eErrorLevelError ? errors : warnings) += 1;
                const QString text = violation->GetDetailString();
                // A unit placed nowhere (cynthion's Q15, a dual transistor of one half used) is
                // the project's own check, true of the design: KiCad's board leaves the pads of
                // that unit, none of which the compile holds, without a net.
                if (text.contains(QLatin1String("has unused sub-part")) &&
                    UnitIsUnplacedOnTheBoard(view, *flattened, text.section(u' ', 1, 1)))
                    continue;
                if (text.startsWith(QLatin1String("Duplicate Component Designators")) ||
                    text.contains(QLatin1String("has unused sub-part")))
                    parts << text;
                // Nets of one name are one net in KiCad (its labels of one name join): two nets
                // named alike are a fault of the compile. Names apart in case alone stay the
                // project's own check.
                if (text.startsWith(QLatin1String("Duplicate Net Names"))) {
                    QSet<QString> names;
                    int nets = 0;
                    for (int32_t k = 0; k < violation->RelatedObjectCount(); ++k)
                        if (auto* net = dynamic_cast<TNet*>(violation->RelatedObject(k))) {
                            names.insert(net->GetFullNetName());
                            ++nets;
                        }
                    if (nets > 1 && names.size() == 1) parts << text;
                }
            }
            std::cout << "    " << components.size() << " components, messages: " << errors << " errors, "
                      << warnings << " warnings\n";
            EXPECT_TRUE(parts.isEmpty()) << parts.mid(0, 10).join(u'\n').toStdString();
            Drop();
        }
    }
};

TEST_F(KicadCorpus_, EveryPinOfTheCorpusIsOnKicadsNetUnderKicadsName) {
    const std::vector<TDesign> designs = CorpusDesigns();
    if (designs.empty()) GTEST_SKIP() << "no shared/kicad-designs above " RACKMERE_SCH_TESTS_DIR;
    CheckPins(designs);
}

TEST_F(KicadCorpus_, EveryPinOfTheDemoBoardsIsOnKicadsNetUnderKicadsName) {
    if (CorpusFolder().isEmpty() || !QFileInfo::exists(QStringLiteral(RACKMERE_KICAD_DEMOS)))
        GTEST_SKIP() << "the KiCad demos or the corpus's kicad-view.py are not here";
    if (QProcess::execute(Python(), {QStringLiteral("-c"), QStringLiteral("import pcbnew")}) != 0)
        GTEST_SKIP() << "KiCad's pcbnew module is not here";
    CheckPins(DemoBoards());
}

} // namespace
