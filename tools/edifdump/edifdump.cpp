// Prints what the EDIF reader makes of a netlist, for trying a file by hand:
//   edifdump <file.edf> [--skip-view-contents]
// the designs with their top cells, then each library's cells with their netlist view's
// ports, instances (and the cell each resolves to) and nets with their resolved portRefs;
// or the one located error, with exit status 1.
#include <cstdio>

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include "atlasdesk/edif/RT_EdifManualParser.h"

using namespace atlasdesk;

namespace {

// Walks ports, then instances, then nets, each in its container's order, and ignores the keys: the
// printed name comes from the object. ResolvedCell and ResolvedPort are dereferenced without a
// null test, so the view must come from a read that reported no error.
void DumpView(QTextStream& out, const TEdifView& view) {
    for (const auto& [key, port] : view.PortList) {
        const QString direction = port->GetDirectionText();
        // The separating space belongs to the direction, so a port without one prints as "port A
        // @3:7" with no double space.
        out << "      port " << port->GetName() << (direction.isEmpty() ? QString() : " " + direction) << " @"
            << port->Line << ":" << port->Offset << "\n";
    }
    for (const auto& [key, instance] : view.InstanceList)
        out << "      instance " << instance->GetName() << " -> " << instance->ResolvedCell->GetName() << " @"
            << instance->Line << ":" << instance->Offset << "\n";
    for (const auto& [key, net] : view.NetList) {
        out << "      net " << net->GetName() << " @" << net->Line << ":" << net->Offset << "\n";
        for (const auto& [refKey, ref] : net->PortRefList) {
            // A reference with no resolved instance prints the bare port name, as "A"; one with an
            // instance prints as "U1.A".
            out << "        " << (ref->ResolvedInstance ? ref->ResolvedInstance->GetName() + "." : QString())
                << ref->ResolvedPort->GetName();
            // Index 0 is a real member and prints as "[0]"; a negative index means there is none
            // to show.
            if (ref->GetMemberIndex() >= 0) out << "[" << ref->GetMemberIndex() << "]";
            out << "\n";
        }
    }
}

void DumpCells(QTextStream& out, const char* kind, const QString& name,
               const TEdifNameIndex<TEdifCell>& cells) {
    out << kind << " " << name << "\n";
    for (const auto& [key, cell] : cells) {
        out << "  cell " << cell->GetName() << "\n";
        // A cell without a netlist view still gets its name line, with nothing below it.
        if (cell->NetlistView) {
            out << "    view " << cell->NetlistView->GetName() << "\n";
            DumpView(out, *cell->NetlistView);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QTextStream out(stdout);
    QTextStream err(stderr);
    // The size tests come first, so args[1] is read only when it exists. Past this check, two
    // arguments can only mean that the flag was given, which the call to the reader relies on.
    if (args.isEmpty() || args.size() > 2 || (args.size() == 2 && args[1] != "--skip-view-contents")) {
        err << "usage: edifdump <file.edf> [--skip-view-contents]\n";
        return 2;
    }
    QFile file(args[0]);
    if (!file.open(QIODevice::ReadOnly)) {
        err << "cannot read " << args[0] << ": " << file.errorString() << "\n";
        return 2;
    }
    TEdifReadResult r = ReadEdifDesign(file.readAll(), QString(), args.size() == 2);
    if (r.Error) {
        // Indexed by the numeric value of Error->Kind, so the order must follow that enumeration,
        // and a new kind needs its word here.
        static const char* const kinds[] = {"syntax", "semantic", "limit"};
        QString text = r.Error->Text();
        // A lone carriage return would make lines overwrite each other on a terminal.
        text.replace(u'\r', u'\n');
        err << args[0] << ":" << r.Error->Line << ":" << r.Error->Column << ": " << kinds[r.Error->Kind]
            << " error:\n"
            << text << "\n";
        // Status 1 means the netlist was rejected, 2 a bad command line or unreadable file. Root
        // is used only past this point.
        return 1;
    }
    out << "edif " << r.Root->GetName() << "\n";
    for (const auto& [key, design] : r.Root->DesignList)
        out << "design " << design->GetName() << " top " << design->TopCell->GetName() << "\n";
    for (const auto& [key, external] : r.Root->ExternalList)
        DumpCells(out, "external", external->GetName(), external->CellList);
    for (const auto& [key, library] : r.Root->LibraryList)
        DumpCells(out, "library", library->GetName(), library->CellList);
    return 0;
}
