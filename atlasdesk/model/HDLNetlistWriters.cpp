#include "atlasdesk/model/HDLNetlistWriters.h"

#include "atlasdesk/netlist/VerilogNetlistWriter.h"
#include "atlasdesk/netlist/VHDLNetlistWriter.h"

namespace atlasdesk {

namespace {

THDLNetlistWriter& VHDLWriter() {
    static THDLNetlistWriter writer;
    return writer;
}

THDLNetlistWriter& VerilogWriter() {
    static THDLNetlistWriter writer;
    return writer;
}

// An installed writer stands in for the language's own one (tests); without one the
// netlist is written. False when the target is locked by another user.
bool Run(const THDLNetlistWriter& Writer, bool (*Standard)(const InterfacePtr<IDocument>&, const QString&),
         const InterfacePtr<IDocument>& Document, const QString& FileName) {
    if (!Writer) return Standard(Document, FileName);
    Writer(Document, FileName);
    return true;
}

} // namespace

void SetVHDLNetlistWriter(THDLNetlistWriter Writer) {
    VHDLWriter() = std::move(Writer);
}

void SetVerilogNetlistWriter(THDLNetlistWriter Writer) {
    VerilogWriter() = std::move(Writer);
}

bool GenerateVHDLNetlist(const InterfacePtr<IDocument>& Document, const QString& FileName) {
    return Run(VHDLWriter(), &WriteVHDLNetlist, Document, FileName);
}

bool GenerateVerilogNetlist(const InterfacePtr<IDocument>& Document, const QString& FileName) {
    return Run(VerilogWriter(), &WriteVerilogNetlist, Document, FileName);
}

} // namespace atlasdesk
