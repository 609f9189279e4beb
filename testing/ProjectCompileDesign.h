// A small whole design for the project compile's tests, as sheet descriptions of the fake
// schematic editor (testing/FakeSchEditor.h): a top sheet placing Sub.SchDoc once and
// Chan.SchDoc as Repeat(CH, 1, 3), both through an entry SIG on the net labelled SIG with
// R1-1, and a bus D[0..1] with its element D0 on R1-2. Sub.SchDoc has the port SIG on R2-2
// with a label SIG, R2-1 on GND and a harness connector; Chan.SchDoc the port SIG on R3-2
// with a label LOCAL, and R3-1 on GND. WriteDesign writes the sheets and a
// board project listing them in a folder.
#pragma once

#include <QDir>
#include <QFile>
#include <QString>

namespace compile_design {

// A two-pin resistor at (X, Y): pin 1's hot spot at X - 20, pin 2's at X + 20.
inline QString Resistor(const char* Designator, int X, int Y) {
    return QStringLiteral(
               R"j({"kind": "component", "id": "%1", "designator": "%1", "uniqueId": "%1", "at": [%2, %3],
        "bounds": [%4, %6, %5, %7], "pins": [
          {"designator": "1", "name": "A", "at": [%4, %3], "length": 10, "orientation": 2},
          {"designator": "2", "name": "B", "at": [%5, %3], "length": 10, "orientation": 0}]})j")
        .arg(QLatin1String(Designator))
        .arg(X)
        .arg(Y)
        .arg(X - 10)
        .arg(X + 10)
        .arg(Y - 5)
        .arg(Y + 5);
}

inline QString Sheet(const QStringList& Objects) {
    return QStringLiteral(R"j({"objects": [%1]})j").arg(Objects.join(u','));
}

inline QString TopSheet() {
    return Sheet({
        R"j({"kind": "sheetsymbol", "text": "S1", "file": "Sub.SchDoc", "uniqueId": "SUB", "at": [100, 100],
            "bounds": [0, 0, 100, 200], "entries": [{"text": "SIG", "at": [100, 120], "io": "output"}]})j",
        R"j({"kind": "sheetsymbol", "text": "Repeat(CH, 1, 3)", "file": "Chan.SchDoc", "uniqueId": "CHAN",
            "at": [400, 100], "bounds": [300, 0, 400, 200],
            "entries": [{"text": "SIG", "at": [300, 120], "io": "input"}]})j",
        R"j({"kind": "wire", "vertices": [[100, 120], [300, 120]]})j",
        R"j({"kind": "label", "text": "SIG", "at": [200, 120]})j",
        Resistor("R1", 700, 0),
        R"j({"kind": "wire", "vertices": [[600, 0], [680, 0]]})j",
        R"j({"kind": "label", "text": "SIG", "at": [640, 0]})j",
        R"j({"kind": "wire", "vertices": [[720, 0], [800, 0]]})j",
        R"j({"kind": "label", "text": "D0", "at": [760, 0]})j",
        R"j({"kind": "bus", "vertices": [[0, 400], [200, 400]]})j",
        R"j({"kind": "label", "text": "D[0..1]", "at": [100, 400]})j",
    });
}

inline QString SubSheet() {
    return Sheet({
        Resistor("R2", -200, 0),
        R"j({"kind": "wire", "vertices": [[-180, 0], [0, 0]]})j",
        R"j({"kind": "port", "text": "SIG", "at": [0, 0], "width": 30, "style": 2, "io": "output"})j",
        R"j({"kind": "label", "text": "SIG", "at": [-100, 0]})j",
        R"j({"kind": "wire", "vertices": [[-240, 0], [-220, 0]]})j",
        R"j({"kind": "power", "text": "GND", "at": [-240, 0]})j",
        R"j({"kind": "harnessconnector", "type": "USB", "at": [0, 300], "attachment": [50, 320],
            "entries": [{"text": "DP", "at": [0, 310]}, {"text": "DM", "at": [0, 320]}]})j",
    });
}

inline QString ChanSheet() {
    return Sheet({
        Resistor("R3", -200, 0),
        R"j({"kind": "wire", "vertices": [[-180, 0], [0, 0]]})j",
        R"j({"kind": "port", "text": "SIG", "at": [0, 0], "width": 30, "style": 2, "io": "input"})j",
        R"j({"kind": "label", "text": "LOCAL", "at": [-100, 0]})j",
        R"j({"kind": "wire", "vertices": [[-240, 0], [-220, 0]]})j",
        R"j({"kind": "power", "text": "GND", "at": [-240, 0]})j",
    });
}

inline bool WriteText(const QString& Path, const QString& Text) {
    QFile file(Path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(Text.toUtf8()) >= 0;
}

// The sheets and "Design.PrjPcb" (the hierarchy mode given) in Folder; the project's path.
inline QString WriteDesign(const QString& Folder, int HierarchyMode) {
    QDir().mkpath(Folder);
    WriteText(Folder + QStringLiteral("/Top.SchDoc"), TopSheet());
    WriteText(Folder + QStringLiteral("/Sub.SchDoc"), SubSheet());
    WriteText(Folder + QStringLiteral("/Chan.SchDoc"), ChanSheet());
    const QString project = Folder + QStringLiteral("/Design.PrjPcb");
    WriteText(project, QStringLiteral("[Design]\r\nVersion=1.0\r\nHierarchyMode=%1\r\n"
                                      "[Document1]\r\nDocumentPath=Top.SchDoc\r\n"
                                      "[Document2]\r\nDocumentPath=Sub.SchDoc\r\n"
                                      "[Document3]\r\nDocumentPath=Chan.SchDoc\r\n")
                           .arg(HierarchyMode));
    return project;
}

// A core part placed as a JTAG device at (X, 0): its core kind ("KORVO_CORE"), its chain
// position ("KORVO_JTAG_ORDER") and the library reference it answers to.
inline QString JtagCore(const QString& Designator, const QString& Kind, int Order, const QString& Library,
                        int X) {
    return QStringLiteral(R"j({"kind": "component", "id": "%1", "designator": "%1", "uniqueId": "ID_%1",
        "library": "%2", "at": [%3, 0], "bounds": [%3, 0, %3, 0],
        "parameters": {"KORVO_CORE": "%4", "KORVO_JTAG_DEVICE": "True", "KORVO_JTAG_ORDER": "%5"}})j")
        .arg(Designator, Library)
        .arg(X)
        .arg(Kind)
        .arg(Order);
}

// A design of cores in Folder: Top.SchDoc places Cores.SchDoc as S1, which holds the soft
// processor U1 and the instruments U2 and U3 as JTAG devices at chain positions 0, 1 and 2
// (drawn in reverse, so that the order parameter and not the drawing sets the chain), with
// the library references given; and the project file of that name listing both. The
// project's path.
inline QString WriteCoreDesign(const QString& Folder, const QString& ProjectName,
                               const QStringList& Libraries) {
    QDir().mkpath(Folder);
    WriteText(Folder + QStringLiteral("/Top.SchDoc"),
              Sheet({R"j({"kind": "sheetsymbol", "text": "S1", "file": "Cores.SchDoc", "uniqueId": "S1",
                  "at": [500, 100], "bounds": [400, 0, 500, 100], "entries": []})j"}));
    WriteText(
        Folder + QStringLiteral("/Cores.SchDoc"),
        Sheet({JtagCore(QStringLiteral("U3"), QStringLiteral("Instrument"), 2, Libraries.value(2), 200),
               JtagCore(QStringLiteral("U2"), QStringLiteral("Instrument"), 1, Libraries.value(1), 100),
               JtagCore(QStringLiteral("U1"), QStringLiteral("Processor_OCDS"), 0, Libraries.value(0), 0)}));
    const QString project = Folder + u'/' + ProjectName;
    WriteText(project, QStringLiteral("[Design]\r\nVersion=1.0\r\n[Document1]\r\nDocumentPath=Top.SchDoc\r\n"
                                      "[Document2]\r\nDocumentPath=Cores.SchDoc\r\n"));
    return project;
}

// The flattened nets of the design in each hierarchy mode (smart, flat, hierarchical,
// global): each net its items sorted, the nets sorted, "|" between. Items: a pin as
// physical designator-number, a port ">" and its name, a power object "$" and its name, a
// sheet entry symbol.entry, a label its text.
struct TExpectedNets {
    int Mode;
    const char* Nets;
};

// Hierarchical (and smart, as the design has sheet entries): each port joins its entry's
// net and both leave it, the channels' labels and parts take their channel names, and the
// power objects join across the design. Flat: the ports SIG of both children join, the
// labels stay on their sheets. Global: the labels join too.
inline constexpr const char* cHierarchicalNets =
    "$GND $GND $GND $GND R2-1 R3_CH1-1 R3_CH2-1 R3_CH3-1|D0 D0 R1-2|D1|D[0..1]|"
    "LOCAL_CH1 LOCAL_CH2 LOCAL_CH3 R1-1 R2-2 R3_CH1-2 R3_CH2-2 R3_CH3-2 SIG SIG SIG";
inline const TExpectedNets cDesignNets[] = {
    {0, cHierarchicalNets},
    {1, "$GND $GND R2-1 R3-1|>SIG >SIG LOCAL R2-2 R3-2 SIG|CH1.SIG CH2.SIG CH3.SIG R1-1 S1.SIG SIG SIG|"
        "D0 D0 R1-2|D1|D[0..1]"},
    {2, cHierarchicalNets},
    {3, "$GND $GND R2-1 R3-1|>SIG >SIG CH1.SIG CH2.SIG CH3.SIG LOCAL R1-1 R2-2 R3-2 S1.SIG SIG SIG SIG|"
        "D0 D0 R1-2|D1|D[0..1]"},
};

} // namespace compile_design
