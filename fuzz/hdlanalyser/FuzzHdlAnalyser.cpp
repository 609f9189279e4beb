// Any text through the HDL analyser's two readers and elaboration: the first byte picks
// the language, the rest is the file. Whatever the bytes, each reader ends with its units
// or with messages that say where, and elaboration of what was read ends too.
#include "atlasdesk/hdlanalyser/HdlElaborate.h"
#include "atlasdesk/hdlanalyser/HdlVerilogReader.h"
#include "atlasdesk/hdlanalyser/HdlVhdlReader.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    using namespace hdlanalyser;
    if (Size == 0) return 0;
    const bool vhdl = (Data[0] & 1) != 0;
    const QByteArray text = fuzz::Bytes(Data + 1, Size - 1);
    TDesignDatabase db;
    const bool ok =
        vhdl ? AnalyzeVhdlText(db, QStringLiteral("fuzz.vhd"), text, QStringLiteral("work"), false)
             : AnalyzeVerilogText(db, QStringLiteral("fuzz.v"), text, QStringLiteral("work"), false);
    bool anyError = false;
    for (const TMessage& m : db.Messages()) {
        if (m.Kind != eMessageError) continue;
        anyError = true;
        fuzz::Check(m.Where.Valid() && m.Where.Line >= 1);
    }
    fuzz::Check(ok != anyError);
    ElaborateLibrary(db, QStringLiteral("work"));
    fuzz::Check(db.Elaborated != nullptr);
    return 0;
}
