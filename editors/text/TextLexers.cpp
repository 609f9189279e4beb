#include "editors/text/TextLexers.h"

#include <QFileInfo>

#include <Qsci/qscilexercpp.h>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexerjavascript.h>
#include <Qsci/qscilexerpascal.h>
#include <Qsci/qscilexerproperties.h>
#include <Qsci/qscilexerspice.h>
#include <Qsci/qscilexertcl.h>
#include <Qsci/qscilexerverilog.h>
#include <Qsci/qscilexervhdl.h>
#include <Qsci/qscilexerxml.h>

namespace textedit {

namespace {

struct TLanguageRow {
    const char* Name; // document kind or file extension
    const char* Language;
};

// Document kinds, then extensions, each ignoring case. Constraint files are rows of
// name=value pairs, as property files are.
constexpr TLanguageRow cKinds[] = {
    {"VHDL", "VHDL"},
    {"VERILOG", "Verilog"},
    {"C", "C"},
    {"H", "C"},
    {"CONSTRAINT", "Properties"},
    {"VENDORCONSTRAINT", "Properties"},
    {"MDL", "Spice"},
    {"CKT", "Spice"},
};
constexpr TLanguageRow cExtensions[] = {
    {"vhd", "VHDL"},
    {"vhdl", "VHDL"},
    {"v", "Verilog"},
    {"vh", "Verilog"},
    {"c", "C"},
    {"h", "C"},
    {"pas", "Pascal"},
    {"js", "JavaScript"},
    {"tcl", "Tcl"},
    {"constraint", "Properties"},
    {"ini", "Properties"},
    {"cir", "Spice"},
    {"ckt", "Spice"},
    {"mdl", "Spice"},
    {"xml", "XML"},
    {"html", "HTML"},
    {"htm", "HTML"},
};

template <size_t N> const char* Find(const TLanguageRow (&Rows)[N], const QString& Name) {
    for (const TLanguageRow& row : Rows)
        if (Name.compare(QLatin1String(row.Name), Qt::CaseInsensitive) == 0) return row.Language;
    return nullptr;
}

} // namespace

QString LanguageOf(const QString& AKind, const QString& AFileName) {
    if (const char* language = Find(cKinds, AKind)) return QLatin1String(language);
    if (const char* language = Find(cExtensions, QFileInfo(AFileName).suffix()))
        return QLatin1String(language);
    return QString();
}

QsciLexer* CreateLexer(const QString& AKind, const QString& AFileName, QObject* AParent) {
    const QString language = LanguageOf(AKind, AFileName);
    if (language == u"VHDL") return new QsciLexerVHDL(AParent);
    if (language == u"Verilog") return new QsciLexerVerilog(AParent);
    if (language == u"C") return new QsciLexerCPP(AParent);
    if (language == u"Pascal") return new QsciLexerPascal(AParent);
    if (language == u"JavaScript") return new QsciLexerJavaScript(AParent);
    if (language == u"Tcl") return new QsciLexerTCL(AParent);
    if (language == u"Properties") return new QsciLexerProperties(AParent);
    if (language == u"Spice") return new QsciLexerSpice(AParent);
    if (language == u"XML") return new QsciLexerXML(AParent);
    if (language == u"HTML") return new QsciLexerHTML(AParent);
    return nullptr;
}

} // namespace textedit
