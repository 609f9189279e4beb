// The netlists that yosys writes, read and resolved, must join the same pins as the JSON
// that yosys writes of the same design: the committed ones always, and freshly generated
// ones when yosys is installed.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "atlasdesk/edif/RT_EdifManualParser.h"

using namespace atlasdesk;

namespace {

using TPinGroups = std::set<std::set<QString>>;

// Every design is paired with every style, so a checked folder must hold 15 netlists with names
// like "counter_par.edf". A name added here needs its files in the fixture folder.
const char* const cYosysDesigns[] = {"counter", "busmux", "bidir"};
const char* const cYosysStyles[] = {"par", "bra", "ang_attrprop", "gndvccy", "nogndvcc"};

QString YosysFixtureDir() {
    return QStringLiteral(EDIF_FIXTURES_DIR "/yosys");
}

// A file that cannot be opened reads as empty bytes. For a JSON file that leaves no modules, which
// the first assertion in YosysCheckFolder catches.
QByteArray YosysRead(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A null port, or one without array values, counts as one bit wide. Of an array only the first
// value is read.
int32_t YosysPortWidth(const TEdifPort* port) {
    if (port && port->PortName && port->PortName->Array && !port->PortName->Array->Values.empty())
        return port->PortName->Array->Values.front()->IntegerToken;
    return 1;
}

// The port's name as the JSON has it: an array port's rename carries its range in the
// chosen brackets ("q[3:0]", "q(3:0)", "q<3:0>").
QString YosysPortName(const TEdifPort* port) {
    QString name = port->GetName();
    // Only array ports lose the suffix: "q[3:0]" becomes "q", while a scalar port whose own name
    // ends that way keeps it.
    if (port->PortName && port->PortName->Array)
        name.remove(QRegularExpression(QStringLiteral("[\\[(<]\\d+:\\d+[\\])>]$")));
    return name;
}

// Pins of each net of a view: "instance|port|bit", the cell's own ports with no instance.
// Pins on the constant drivers that the EDIF writer adds (instances that the JSON lacks)
// stand as "const:<cell>".
TPinGroups EdifPinGroups(const TEdifView& view, const QJsonObject& cells) {
    // A set of sets, so neither net names nor the order of nets and pins can make two equal
    // connectivities differ.
    TPinGroups groups;
    for (const auto& [key, net] : view.NetList) {
        std::set<QString> pins;
        for (const auto& [portKey, ref] : net->PortRefList) {
            // An instance that the JSON does not know is named by its cell alone, so a driver of
            // cell GND gives "const:GND", the same text that JsonPinGroups adds.
            if (ref->ResolvedInstance && !cells.contains(ref->ResolvedInstance->GetName())) {
                pins.insert(QStringLiteral("const:") + ref->ResolvedInstance->ResolvedCell->GetName());
                continue;
            }
            // A negative index gives bit 0. Otherwise the count is turned round, because the JSON
            // lists bits from the least significant: in a port 4 wide, member 0 is bit 3 and
            // member 3 is bit 0.
            const int32_t member = ref->GetMemberIndex();
            // The writer numbers members from the most significant bit.
            const int32_t bit = member < 0 ? 0 : YosysPortWidth(ref->ResolvedPort) - 1 - member;
            const QString instance = ref->ResolvedInstance ? ref->ResolvedInstance->GetName() : QString();
            pins.insert(instance + u'|' + YosysPortName(ref->ResolvedPort) + u'|' + QString::number(bit));
        }
        // A net with one pin joins nothing. JsonPinGroups applies the same limit, and the two must
        // stay alike.
        if (pins.size() > 1) groups.insert(pins);
    }
    return groups;
}

// Turns the JSON round: there each pin lists the nets of its bits, here each net gathers its pins.
// The module's own ports get an empty instance name, as in "|q|0", to match EdifPinGroups.
TPinGroups JsonPinGroups(const QJsonObject& module) {
    std::map<QString, std::set<QString>> byBit;
    auto add = [&](const QJsonValue& bit, const QString& pin) {
        // A number names a net, and the strings "0" and "1" are constants. Other strings, such as
        // "x", add no pin.
        if (bit.isDouble()) {
            byBit[QString::number(bit.toInt())].insert(pin);
        } else if (bit.toString() == "0" || bit.toString() == "1") {
            // The prefix keeps constant 0 apart from net number 0. The driver's pin goes in as
            // well, so a single input tied low still makes a group of two.
            auto& group = byBit[QStringLiteral("const") + bit.toString()];
            group.insert(pin);
            group.insert(bit.toString() == "0" ? QStringLiteral("const:GND") : QStringLiteral("const:VCC"));
        }
    };
    const QJsonObject ports = module["ports"].toObject();
    for (auto it = ports.begin(); it != ports.end(); ++it) {
        const QJsonArray bits = it.value().toObject()["bits"].toArray();
        for (int i = 0; i < bits.size(); ++i)
            add(bits[i], u'|' + it.key() + u'|' + QString::number(i));
    }
    const QJsonObject cells = module["cells"].toObject();
    for (auto c = cells.begin(); c != cells.end(); ++c) {
        const QJsonObject connections = c.value().toObject()["connections"].toObject();
        for (auto p = connections.begin(); p != connections.end(); ++p) {
            const QJsonArray bits = p.value().toArray();
            for (int i = 0; i < bits.size(); ++i)
                add(bits[i], c.key() + u'|' + p.key() + u'|' + QString::number(i));
        }
    }
    TPinGroups groups;
    for (auto& [bit, pins] : byBit)
        if (pins.size() > 1) groups.insert(pins);
    return groups;
}

// Reads every netlist of a folder and compares each module's connectivity with the JSON.
void YosysCheckFolder(const QString& dir) {
    // A failed ASSERT leaves the function at once and the remaining netlists go unchecked, while a
    // failed EXPECT lets the loops go on.
    for (const char* design : cYosysDesigns) {
        for (const char* style : cYosysStyles) {
            const QString stem = QString::fromLatin1(design) + u'_' + QString::fromLatin1(style);
            SCOPED_TRACE(stem.toStdString());
            // "counter_bra.edf" is held against "counter.json", but "counter_nogndvcc.edf" against
            // its own "counter_nogndvcc.json".
            const QString jsonName =
                QString::fromLatin1(design) +
                (QString::fromLatin1(style) == "nogndvcc" ? QStringLiteral("_nogndvcc") : QString()) +
                QStringLiteral(".json");
            const QJsonObject modules =
                QJsonDocument::fromJson(YosysRead(dir + u'/' + jsonName)).object()["modules"].toObject();
            ASSERT_FALSE(modules.isEmpty());
            TEdifReadResult r = ReadEdifDesign(YosysRead(dir + u'/' + stem + QStringLiteral(".edf")));
            ASSERT_FALSE(r.Error) << r.Error->Text().toStdString();
            TEdifLibrary* library = r.Root->FindLibrary("DESIGN");
            ASSERT_TRUE(library);
            // The loop shows that each cell of the netlist is in the JSON; the count covers the
            // other direction, a JSON module that the library lacks.
            int compared = 0;
            for (const auto& [key, cell] : library->CellList) {
                ASSERT_TRUE(modules.contains(cell->GetName())) << cell->GetName().toStdString();
                const QJsonObject module = modules[cell->GetName()].toObject();
                ASSERT_TRUE(cell->NetlistView);
                EXPECT_EQ(EdifPinGroups(*cell->NetlistView, module["cells"].toObject()),
                          JsonPinGroups(module))
                    << cell->GetName().toStdString();
                ++compared;
            }
            EXPECT_EQ(compared, modules.size());
        }
    }
}

} // namespace

TEST(EdifYosys, CommittedNetlistsJoinThePinsOfTheirJson) {
    YosysCheckFolder(YosysFixtureDir());
}

TEST(EdifYosys, RegeneratedNetlistsJoinThePinsOfTheirJson) {
    if (QStandardPaths::findExecutable("yosys").isEmpty()) GTEST_SKIP() << "yosys is not installed";
    // The folder is deleted when this object goes out of scope, so the check must run inside this
    // test.
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    QProcess generate;
    generate.start(QStringLiteral("bash"), {YosysFixtureDir() + QStringLiteral("/generate.sh"), out.path()});
    // Waits up to two minutes. A script that ran and failed still counts as finished, hence the
    // separate check of the exit code.
    ASSERT_TRUE(generate.waitForFinished(120000));
    ASSERT_EQ(generate.exitCode(), 0) << generate.readAllStandardError().toStdString();
    YosysCheckFolder(out.path());
}
