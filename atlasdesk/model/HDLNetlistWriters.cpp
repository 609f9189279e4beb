#include "atlasdesk/model/HDLNetlistWriters.h"

#include <QDebug>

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

bool Run(const THDLNetlistWriter& Writer, const char* Language, const InterfacePtr<IDocument>& Document,
         const QString& FileName) {
    if (!Writer) {
        qWarning().noquote() << QStringLiteral("No %1 netlist writer is installed: %2 is not written")
                                    .arg(QLatin1String(Language), FileName);
        return false;
    }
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
    return Run(VHDLWriter(), "VHDL", Document, FileName);
}

bool GenerateVerilogNetlist(const InterfacePtr<IDocument>& Document, const QString& FileName) {
    return Run(VerilogWriter(), "Verilog", Document, FileName);
}

} // namespace atlasdesk
