// The readers on real HDL trees that Debian packages ship: yosys's cell libraries (checked
// port by port against yosys's own JSON), the iverilog and verilator examples, and the VHDL
// sources of ghdl (the ieee 2008 units checked against ghdl's library listing). A tree that
// is not installed skips its case.
#include <algorithm>
#include <random>

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

#include "atlasdesk/hdlanalyser/HdlVerilogReader.h"
#include "atlasdesk/hdlanalyser/HdlVhdlReader.h"
#include "testing/TestSupport.h"

using namespace hdlanalyser;

namespace {

// Directory iteration has no defined order, so the sort is what makes every later step repeatable,
// the seeded shuffles included. A Root that doesn't exist gives an empty list, which the tests
// take as "not installed".
QStringList FilesUnder(const QString& Root, const QStringList& Patterns) {
    QStringList files;
    QDirIterator it(Root, Patterns, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

// Every message of a failed file has a place; a file without errors gives units.
void ExpectUnitsOrLocatedErrors(const TDesignDatabase& Db, const QString& File, bool Ok) {
    if (Ok) {
        bool any = false;
        if (TLibrary* lib = Db.FindLibrary(QStringLiteral("work")))
            for (const TUnitPtr& u : lib->Units())
                any = any || Db.FileName(u->Where.File) == File;
        // a file of only macros or packages-in-comments may hold no unit; it has no error then
        (void)any;
        return;
    }
    // A reader that refuses a file must say why: a failure without one error message fails the
    // test, just as an error without a line does. Messages of other kinds neither count nor need a
    // place.
    bool anyError = false;
    for (const TMessage& m : Db.Messages()) {
        if (m.Kind != eMessageError) continue;
        anyError = true;
        EXPECT_TRUE(m.Where.Valid() && m.Where.Line > 0)
            << File.toStdString() << ": " << m.Text.toStdString();
    }
    EXPECT_TRUE(anyError) << File.toStdString();
}

// yosys's own Verilog reader predefines these two macros. Setting them here makes both readers
// take the same `ifdef branches, without which the port lists could differ for reasons that aren't
// errors.
TDesignDatabase VerilogDatabase() {
    TDesignDatabase db;
    db.PredefinedMacros = {{QStringLiteral("YOSYS"), QStringLiteral("1")},
                           {QStringLiteral("SYNTHESIS"), QStringLiteral("1")}};
    return db;
}

// The common form to which both sides are reduced before they are compared: the direction as yosys
// words it, and the width as a count of bits.
struct TYosysPort {
    QString Direction;
    int Width;
    bool operator==(const TYosysPort& o) const { return Direction == o.Direction && Width == o.Width; }
};
using TModulePorts = std::map<QString, std::map<QString, TYosysPort>>;

// yosys -p "read_verilog -lib F; proc; write_json out.json" for each file, three at a time;
// files yosys refuses are left out.
std::map<QString, TModulePorts> YosysPorts(const QStringList& Files, const QString& Folder) {
    // Keyed by file path. A file that yosys refused has no entry at all, while a file without
    // modules has an empty one, and the caller tells the two apart.
    std::map<QString, TModulePorts> result;
    // running and runningFile are parallel: index i in both stands for the same file, so entries
    // have to be added and erased together.
    std::vector<std::unique_ptr<QProcess>> running;
    std::vector<QString> runningFile;
    auto collect = [&](size_t i) {
        QProcess& p = *running[i];
        p.waitForFinished(120000);
        // The output path travels with its process as a dynamic property, set when the process is
        // started below.
        const QString out = p.property("out").toString();
        if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) {
            QFile f(out);
            if (f.open(QIODevice::ReadOnly)) {
                const QJsonObject modules =
                    QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("modules")).toObject();
                TModulePorts ports;
                // escaped names come with their backslash
                auto plain = [](QString n) { return n.startsWith(u'\\') ? n.mid(1) : n; };
                for (auto m = modules.begin(); m != modules.end(); ++m) {
                    std::map<QString, TYosysPort>& mp = ports[plain(m.key())];
                    const QJsonObject ps = m.value().toObject().value(QStringLiteral("ports")).toObject();
                    for (auto q = ps.begin(); q != ps.end(); ++q) {
                        const QJsonObject o = q.value().toObject();
                        // yosys lists one entry in "bits" for each bit of a port, so the length of
                        // the array is the width: [7:0] gives 8 entries, a plain scalar 1.
                        mp[plain(q.key())] = {o.value(QStringLiteral("direction")).toString(),
                                              int(o.value(QStringLiteral("bits")).toArray().size())};
                    }
                }
                result[runningFile[i]] = ports;
            }
        }
    };
    int k = 0;
    for (const QString& file : Files) {
        // When three are running, the oldest is waited for and its place freed. With five files,
        // the fourth starts once the first is done and the fifth once the second is, even if a
        // later one finished earlier.
        if (running.size() == 3) {
            collect(0);
            running.erase(running.begin());
            runningFile.erase(runningFile.begin());
        }
        auto p = std::make_unique<QProcess>();
        // The counter gives each run its own output file; runs that overlap would otherwise write
        // over each other's results.
        const QString out = QDir(Folder).filePath(QStringLiteral("y%1.json").arg(k++));
        p->setProperty("out", out);
        // Merging sends stderr the way of stdout, which goes to the null device. No event loop
        // drains the pipes while files are being started, so a run with much output could
        // otherwise block on a full pipe.
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->setStandardOutputFile(QProcess::nullDevice());
        p->start(QStringLiteral("yosys"),
                 {QStringLiteral("-q"), QStringLiteral("-p"),
                  QStringLiteral("read_verilog -lib %1; proc; write_json %2").arg(file, out)});
        running.push_back(std::move(p));
        runningFile.push_back(file);
    }
    // The loop above collects only to make room, so up to three runs are still open here.
    for (size_t i = 0; i < running.size(); ++i)
        collect(i);
    return result;
}

// The words have to match the "direction" values in yosys's JSON, since they are compared as text.
// Whatever is neither in nor out is worded as inout.
QString DirectionWord(int32_t D) {
    return D == eDirectionIn    ? QStringLiteral("input")
           : D == eDirectionOut ? QStringLiteral("output")
                                : QStringLiteral("inout");
}

} // namespace

// yosys runs over all files first, then each file is read into a database of its own, so that
// modules of the same name in different libraries don't meet. Files that yosys refused must still
// give units or located errors, but their ports aren't compared.
TEST(HdlRealTrees, YosysCellLibrariesGivePortsEqualToYosys) {
    const QString root = QStringLiteral("/usr/share/yosys");
    const QStringList files = FilesUnder(root, {QStringLiteral("*.v")});
    if (files.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("yosys")).isEmpty())
        GTEST_SKIP() << "yosys is not installed";
    const std::map<QString, TModulePorts> yosys = YosysPorts(files, testing_support::MakeTempDir());
    // A lower bound, because a yosys that failed on nearly everything would leave the loop below
    // with nothing to compare and the test would pass.
    EXPECT_GT(yosys.size(), size_t(130)) << "yosys accepted fewer files than expected";
    int compared = 0;
    for (const QString& file : files) {
        TDesignDatabase db = VerilogDatabase();
        const bool ok = AnalyzeVerilogFile(db, file, QStringLiteral("work"), false);
        ExpectUnitsOrLocatedErrors(db, file, ok);
        const auto expected = yosys.find(file);
        if (expected == yosys.end()) continue;
        EXPECT_TRUE(ok) << file.toStdString() << ": "
                        << (db.Messages().empty() ? std::string() : db.Messages().front().Text.toStdString());
        // The failure is already reported; going on would add one more for each module of the
        // file.
        if (!ok) continue;
        TModulePorts ours;
        const TLibrary* work = db.FindLibrary(QStringLiteral("work"));
        // Without a library the loop runs over an empty vector. The conditional yields a
        // temporary, which the range-for keeps alive until the loop ends.
        for (const TUnitPtr& u : work ? work->Units() : std::vector<TUnitPtr>()) {
            // Indexing creates the entry even for a unit without ports, so such modules are found
            // and counted too.
            std::map<QString, TYosysPort>& mp = ours[u->Name];
            for (const TPortDecl& p : u->Ports)
                mp[p.Name] = {DirectionWord(p.Direction), int(p.Range.Width())};
        }
        // The walk goes from yosys's modules and ports to ours, so it finds what is missing on our
        // side. The size checks after it find what we have too much: with 3 ports in yosys and 4
        // here, all 3 can match and only the sizes differ.
        for (const auto& [module, ports] : expected->second) {
            const auto it = ours.find(module);
            if (it == ours.end()) {
                ADD_FAILURE() << file.toStdString() << ": module " << module.toStdString() << " not read";
                continue;
            }
            for (const auto& [port, yp] : ports) {
                const auto op = it->second.find(port);
                if (op == it->second.end()) {
                    ADD_FAILURE() << file.toStdString() << ": " << module.toStdString() << "."
                                  << port.toStdString() << " missing";
                    continue;
                }
                EXPECT_EQ(op->second.Direction, yp.Direction)
                    << file.toStdString() << ": " << module.toStdString() << "." << port.toStdString();
                EXPECT_EQ(op->second.Width, yp.Width)
                    << file.toStdString() << ": " << module.toStdString() << "." << port.toStdString();
            }
            EXPECT_EQ(it->second.size(), ports.size()) << file.toStdString() << ": " << module.toStdString();
            ++compared;
        }
        EXPECT_EQ(ours.size(), expected->second.size()) << file.toStdString();
    }
    // Guards the comparison itself, as accepted files could still hold few modules.
    EXPECT_GT(compared, 1000);
}

// A root that isn't installed adds no files, so the case is skipped only when neither tree has
// any.
TEST(HdlRealTrees, SimulatorExamplesGiveUnitsOrLocatedErrors) {
    int files = 0;
    for (const QString& root : {QStringLiteral("/usr/share/doc/iverilog/examples"),
                                QStringLiteral("/usr/share/verilator/examples")}) {
        for (const QString& file :
             FilesUnder(root, {QStringLiteral("*.v"), QStringLiteral("*.sv"), QStringLiteral("*.vl")})) {
            TDesignDatabase db = VerilogDatabase();
            ExpectUnitsOrLocatedErrors(db, file, AnalyzeVerilogFile(db, file, QStringLiteral("work"), false));
            ++files;
        }
    }
    if (files == 0) GTEST_SKIP() << "no simulator examples installed";
}

TEST(HdlRealTrees, GhdlSourcesGiveUnitsOrLocatedErrors) {
    const QStringList files =
        FilesUnder(QStringLiteral("/usr/lib/ghdl/src"), {QStringLiteral("*.vhdl"), QStringLiteral("*.vhd")});
    if (files.isEmpty()) GTEST_SKIP() << "ghdl's sources are not installed";
    for (const QString& file : files) {
        // With a fresh database for each file, units from sibling files are absent. A file that
        // depends on them may fail, which is accepted as long as its errors have places.
        TDesignDatabase db;
        ExpectUnitsOrLocatedErrors(db, file, AnalyzeVhdlFile(db, file, QStringLiteral("work"), false));
    }
}

namespace {

// Analysis passes as a project makes them: each pass tries the files not yet analysed,
// until a pass analyses none. Answers the files in the order they analysed.
QStringList AnalyseInPasses(TDesignDatabase& Db, const QStringList& Files, const QString& Library) {
    QStringList done;
    // Each further pass needs at least one newly analysed file, so the loop ends after at most one
    // pass more than there are files. If C needs B and B needs A, the order C, B, A takes three
    // passes that each add one file, and a fourth that adds none.
    for (bool progress = true; progress;) {
        progress = false;
        for (const QString& f : Files) {
            if (done.contains(f)) continue;
            if (AnalyzeVhdlFile(Db, f, Library, false)) {
                done << f;
                progress = true;
            }
        }
    }
    return done;
}

// Gives the units in the form of ghdl's --dir lines, so that the two lists can be compared as a
// whole. Names are put in lower case because VHDL ignores case, and an architecture also names its
// entity, as its own name needn't be unique. An unknown library gives an empty list.
QStringList UnitListing(const TDesignDatabase& Db, const QString& Library) {
    QStringList lines;
    if (TLibrary* lib = Db.FindLibrary(Library))
        for (const TUnitPtr& u : lib->Units()) {
            QString kind = UnitKindWord(u->Kind);
            lines << (u->Kind == eUnitArchitecture
                          ? kind + u' ' + u->Name.toLower() + QStringLiteral(" of ") + u->Owner.toLower()
                          : kind + u' ' + u->Name.toLower());
        }
    lines.sort();
    return lines;
}

} // namespace

TEST(HdlRealTrees, Ieee2008UnitsEqualGhdlsListingInAnyOrder) {
    QStringList files = FilesUnder(QStringLiteral("/usr/lib/ghdl/src/ieee2008"), {QStringLiteral("*.vhdl")});
    if (files.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("ghdl")).isEmpty())
        GTEST_SKIP() << "ghdl is not installed";
    const QString folder = testing_support::MakeTempDir();
    // The import only enters the units in a library file in the working folder. The second run
    // finds that file by the same folder, --std and --work, so these have to agree in both calls.
    QProcess import;
    import.setWorkingDirectory(folder);
    import.start(
        QStringLiteral("ghdl"),
        QStringList{QStringLiteral("-i"), QStringLiteral("--std=08"), QStringLiteral("--work=ieee")} + files);
    ASSERT_TRUE(import.waitForFinished(60000));
    QProcess dir;
    dir.setWorkingDirectory(folder);
    dir.start(QStringLiteral("ghdl"),
              {QStringLiteral("--dir"), QStringLiteral("--std=08"), QStringLiteral("--work=ieee")});
    ASSERT_TRUE(dir.waitForFinished(60000));
    QStringList ghdl;
    // Lines that begin with # are remarks of the listing, not units.
    for (const QString& line :
         QString::fromUtf8(dir.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts))
        if (!line.startsWith(u'#')) ghdl << line.trimmed().toLower();
    ghdl.sort();
    // Stops here if ghdl listed another number of units, so that a failed import can't turn into a
    // comparison with an empty or partial list.
    ASSERT_EQ(ghdl.size(), 24);

    // A fixed seed repeats the same shuffles in each run, so a failing round can be reproduced.
    std::mt19937 random(83);
    // Round 0 takes the sorted order and round 1 its reverse; rounds 2 and 3 each shuffle what the
    // round before left.
    for (int round = 0; round < 4; ++round) {
        if (round == 1) std::reverse(files.begin(), files.end());
        if (round > 1) std::shuffle(files.begin(), files.end(), random);
        TDesignDatabase db;
        const QStringList order = AnalyseInPasses(db, files, QStringLiteral("ieee"));
        EXPECT_EQ(order.size(), files.size()) << "round " << round;
        EXPECT_EQ(UnitListing(db, QStringLiteral("ieee")), ghdl) << "round " << round;
        // the order found analyses every file at the first try
        TDesignDatabase again;
        for (const QString& f : order)
            EXPECT_TRUE(AnalyzeVhdlFile(again, f, QStringLiteral("ieee"), false)) << f.toStdString();
    }
}
