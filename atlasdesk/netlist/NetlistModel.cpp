/*
 * Turns the compiled signal model of one sheet into the parts of a VHDL or Verilog netlist: legal
 * names, merged ports, generics, port maps and assignments. Generate fetches the signal manager,
 * lets WriteBody collect the text and only then replaces the target file. Names pass through
 * Legal, whose tables remember each answer, so a declaration and its uses agree. Order matters:
 * WriteHeadings builds the table of bidirectional pins that later tests read, MergeEntityPorts
 * must run before NodeSignalName can cut slices, and UndeclaredSignals reports only signals that
 * were already named through NamedSignal.
 */
#include "atlasdesk/netlist/NetlistModel.h"

#include <algorithm>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include "atlasdesk/documents/HdlIdentifiers.h"
#include "platform/Exception.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/plugin/server/RT_FileOwnership.h"

namespace atlasdesk {

namespace {

// Marks a signal that belongs to a port of the sheet. SignalName cuts it off, so PortSignal_CLK is
// written as CLK, and UndeclaredSignals leaves such signals out because the port declares them.
const QString cPortSignal = QStringLiteral("PortSignal_");

// A hash key for a model object: its address in hexadecimal. It asks the object for its address
// and does not use the interface pointer, since different interfaces of one object may have
// different pointers. A null object gives an empty key, which the composed keys of IndexNets rely
// on.
QString Identity(IDMObject* Object) {
    return Object ? QString::number(quintptr(Object->DM_ObjectAdress()), 16) : QString();
}

template <class T> QString Identity(const InterfacePtr<T>& Object) {
    return Identity(static_cast<IDMObject*>(Object.Get()));
}

// Two nulls count as the same. IsBidirectionalNode needs this: a pin of a part has no sheet
// symbol, and two such pins must still compare equal in that respect.
bool SameObject(IDMObject* A, IDMObject* B) {
    if (!A || !B) return !A && !B;
    return A->DM_ObjectAdress() == B->DM_ObjectAdress();
}

// Brings the kind into the form the comparisons below use: without blanks and in capitals, so "Net
// Label" becomes NETLABEL and "Sheet Entry" becomes SHEETENTRY.
QString KindOf(const InterfacePtr<INetItem>& Item) {
    QString kind = Item->DM_ObjectKindString();
    kind.remove(u' ');
    return kind.toUpper();
}

// False for anything but a whole number, for instance a bound such as WIDTH-1. Value is then 0, so
// callers must look at the result first.
bool ToInt(const QString& Text, int32_t& Value) {
    bool ok = false;
    Value = Text.trimmed().toInt(&ok);
    return ok;
}

// Must stay in lower case: IsReservedWord lowers the name before it looks here, so an entry with a
// capital would not be found.
const char* const cVHDLReserved[] = {
    "abs", "access", "after", "alias", "all", "and", "architecture", "array", "assert", "attribute", "begin",
    "block", "body", "buffer", "bus", "case", "component", "configuration", "constant", "disconnect",
    "downto", "else", "elsif", "end", "entity", "exit", "file", "for", "function", "generate", "generic",
    "group", "guarded", "if", "impure", "in", "inertial", "inout", "is", "label", "library", "linkage",
    "literal", "loop", "map", "mod", "nand", "new", "next", "nor", "not", "null", "of", "on", "open", "or",
    "others", "out", "package", "port", "postponed", "procedure", "process", "pure", "range", "record",
    "register", "reject", "rem", "report", "return", "rol", "ror", "select", "severity", "shared", "signal",
    "sla", "sll", "sra", "srl", "subtype", "then", "to", "transport", "type", "unaffected", "units", "until",
    "use", "variable", "wait", "when", "while", "with", "xnor", "xor",
    // VHDL-2008's own (with those of its property language) and VHDL-2019's.
    "assume", "assume_guarantee", "context", "cover", "default", "fairness", "force", "parameter", "property",
    "protected", "release", "restrict", "restrict_guarantee", "sequence", "strong", "vmode", "vprop", "vunit",
    "private", "view",
    // The names the netlist declares itself.
    "ieee", "std_logic", "std_logic_vector", "std_logic_1164", "structure", "macrocell", "boolean", "integer",
    "string", "float", "real"};

// Compared with the exact case, since Verilog tells case apart: "wire" is reserved, "Wire" is a
// free name.
const char* const cVerilogReserved[] = {"always",
                                        "and",
                                        "assign",
                                        "automatic",
                                        "begin",
                                        "buf",
                                        "bufif0",
                                        "bufif1",
                                        "case",
                                        "casex",
                                        "casez",
                                        "cell",
                                        "cmos",
                                        "config",
                                        "deassign",
                                        "default",
                                        "defparam",
                                        "design",
                                        "disable",
                                        "edge",
                                        "else",
                                        "end",
                                        "endcase",
                                        "endconfig",
                                        "endfunction",
                                        "endgenerate",
                                        "endmodule",
                                        "endprimitive",
                                        "endspecify",
                                        "endtable",
                                        "endtask",
                                        "event",
                                        "for",
                                        "force",
                                        "forever",
                                        "fork",
                                        "function",
                                        "generate",
                                        "genvar",
                                        "highz0",
                                        "highz1",
                                        "if",
                                        "ifnone",
                                        "incdir",
                                        "include",
                                        "initial",
                                        "inout",
                                        "input",
                                        "instance",
                                        "integer",
                                        "join",
                                        "large",
                                        "liblist",
                                        "library",
                                        "localparam",
                                        "macromodule",
                                        "medium",
                                        "module",
                                        "nand",
                                        "negedge",
                                        "nmos",
                                        "nor",
                                        "noshowcancelled",
                                        "not",
                                        "notif0",
                                        "notif1",
                                        "or",
                                        "output",
                                        "parameter",
                                        "pmos",
                                        "posedge",
                                        "primitive",
                                        "pull0",
                                        "pull1",
                                        "pulldown",
                                        "pullup",
                                        "pulsestyle_onevent",
                                        "pulsestyle_ondetect",
                                        "rcmos",
                                        "real",
                                        "realtime",
                                        "reg",
                                        "release",
                                        "repeat",
                                        "rnmos",
                                        "rpmos",
                                        "rtran",
                                        "rtranif0",
                                        "rtranif1",
                                        "scalared",
                                        "showcancelled",
                                        "signed",
                                        "small",
                                        "specify",
                                        "specparam",
                                        "strong0",
                                        "strong1",
                                        "supply0",
                                        "supply1",
                                        "table",
                                        "task",
                                        "time",
                                        "tran",
                                        "tranif0",
                                        "tranif1",
                                        "tri",
                                        "tri0",
                                        "tri1",
                                        "triand",
                                        "trior",
                                        "trireg",
                                        "unsigned",
                                        "use",
                                        "uwire",
                                        "vectored",
                                        "wait",
                                        "wand",
                                        "weak0",
                                        "weak1",
                                        "while",
                                        "wire",
                                        "wor",
                                        "xnor",
                                        "xor"};

// Taking the array by reference keeps its size N, so the word lists need neither a count nor an
// end mark.
template <size_t N> QSet<QString> WordSet(const char* const (&Words)[N]) {
    QSet<QString> set;
    for (const char* word : Words)
        set.insert(QString::fromLatin1(word));
    return set;
}

// A comma-delimited value list: double quotes group, blanks also separate.
QStringList SplitDelimited(const QString& Text) {
    // A list such as 1,"a,b",,c gives the four values 1 and a,b and an empty one and c. An empty
    // text gives an empty list. The flag any tells whether a value has begun, which the text alone
    // cannot tell for an empty pair of quotes.
    QStringList result;
    QString current;
    bool quoted = false, any = false;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text[i];
        if (quoted) {
            if (c == u'"') {
                // Inside quotes a doubled quote stands for one quote character; the second one is
                // skipped so that it does not end the quoted part.
                if (i + 1 < Text.size() && Text[i + 1] == u'"') {
                    current += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                current += c;
            }
        } else if (c == u'"') {
            // The opening quote already begins a value, so "" counts as an empty value and is not
            // lost.
            quoted = any = true;
        } else if (c == u',' || c == u' ') {
            // A comma ends a value even if it is empty, a blank only when one has begun. So the
            // blank after the comma in "a, b" adds nothing and the list has two values.
            if (any || c == u',') result << current;
            current.clear();
            any = false;
        } else {
            current += c;
            any = true;
        }
    }
    // A text ending with a comma has one more, empty value: "a," gives a and an empty one.
    if (any || !current.isEmpty() || Text.endsWith(u',')) result << current;
    return result;
}

// The counterpart of SplitDelimited: a value with a blank, comma or quote is quoted and its quotes
// are doubled, so that splitting gives the same value again. The value a,b is written as "a,b"
// within quotes.
QString JoinDelimited(const QStringList& Values) {
    QStringList parts;
    for (const QString& value : Values) {
        if (value.contains(u' ') || value.contains(u',') || value.contains(u'"')) {
            QString quoted = value;
            quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
            parts << u'"' + quoted + u'"';
        } else {
            parts << value;
        }
    }
    return parts.join(u',');
}

// Makes exactly one value for each bit. A short list repeats its last value, so a single 5 for
// four bits becomes 5,5,5,5; an empty list is filled with empty values; surplus values are cut
// from the end. Filling the empty list first also makes sure that back() has an element to return.
void SizeTo(QStringList& Values, int32_t Size) {
    if (Values.isEmpty())
        while (Values.size() < Size)
            Values << QString();
    while (Values.size() < Size)
        Values << Values.back();
    while (Values.size() > Size)
        Values.removeLast();
}

} // namespace

// ---------------------------------------------------------------------------------------

QString TNetlistLanguage::IndexSuffix(int32_t Index) const {
    return IndexSuffix(QString::number(Index));
}

// The index comes as text, so that an expression can be written as well as a number. Bit 3 is [3]
// in Verilog and (3) in VHDL.
QString TNetlistLanguage::IndexSuffix(const QString& Index) const {
    return Verilog ? u'[' + Index + u']' : u'(' + Index + u')';
}

// Verilog writes both bounds alone, VHDL also needs the direction between them: 7 and 0 give [7 :
// 0] or (7 downto 0). A wrong direction word would make an empty range in VHDL.
QString TNetlistLanguage::SliceSuffix(const QString& Range1, const QString& Range2) const {
    if (Verilog) return u'[' + Range1 + QStringLiteral(" : ") + Range2 + u']';
    return u'(' + Range1 + u' ' + RangeDirection(Range1, Range2) + u' ' + Range2 + u')';
}

QString TNetlistLanguage::RangeText(int32_t Width, const QString& Range1, const QString& Range2) const {
    // A width below 2, zero included, is a scalar. Verilog then writes no range at all, while VHDL
    // must still name a type.
    if (Width < 2) return Verilog ? QString() : QStringLiteral("STD_LOGIC");
    if (Verilog) return SliceSuffix(Range1, Range2);
    return QStringLiteral("STD_LOGIC_VECTOR") + SliceSuffix(Range1, Range2);
}

QString TNetlistLanguage::ParameterKindTypeName(int32_t Kind) const {
    switch (Kind) {
    case eParameterKind_String:
        return QStringLiteral("String");
    case eParameterKind_Boolean:
        return QStringLiteral("Boolean");
    case eParameterKind_Integer:
        return QStringLiteral("Integer");
    // VHDL has no type "float": its floating-point type is "real" as in Verilog.
    case eParameterKind_Float:
        return QStringLiteral("real");
    default:
        return QString();
    }
}

// Every electrical type other than input and output becomes inout, so that a pin whose direction
// is not known to be one-way can pass both ways.
QString TNetlistLanguage::ElectricalDirection(int32_t Electrical) const {
    if (Electrical == eElectricInput) return Verilog ? QStringLiteral("input") : QStringLiteral("in");
    if (Electrical == eElectricOutput) return Verilog ? QStringLiteral("output") : QStringLiteral("out");
    return QStringLiteral("inout");
}

// The texts carry their own trailing blanks: the three VHDL modes are all five characters wide.
// Code that compares or trims these texts has to allow for them.
QString TNetlistLanguage::EntityPortDirection(int32_t Direction) const {
    switch (Direction) {
    case eSignalInput:
        return Verilog ? QStringLiteral("input   ") : QStringLiteral("In   ");
    case eSignalOutput:
        return Verilog ? QStringLiteral("output  ") : QStringLiteral("Out  ");
    case eSignalInOut:
        return Verilog ? QStringLiteral("inout") : QStringLiteral("InOut");
    default:
        // An undefined direction is not a legal port mode; such a port passes both ways.
        return Verilog ? QStringLiteral("inout") : QStringLiteral("InOut");
    }
}

bool TNetlistLanguage::TiesPowerName(const QString& PowerName) const {
    // Both languages tie the bus forms too: an untied power bus would float.
    const QString name = PowerName.toUpper();
    return name == "GND" || name == "VCC" || name == "GND_BUS" || name == "VCC_BUS";
}

bool TNetlistLanguage::IsReservedWord(const QString& Name) const {
    // The sets are built at the first call and kept for the whole run. Which one is asked depends
    // on the language, as does the case: "Signal" is reserved in VHDL but not in Verilog.
    static const QSet<QString> vhdl = WordSet(cVHDLReserved);
    static const QSet<QString> verilog = WordSet(cVerilogReserved);
    return Verilog ? verilog.contains(Name) : vhdl.contains(Name.toLower());
}

// Two numbers decide by size: 0 and 7 give "to", 7 and 0 give "downto", and equal bounds also give
// "downto". If only one bound is a number it is compared with zero: WIDTH-1 and 0 give "downto", 0
// and WIDTH-1 give "to". With no number at all the answer is "to".
QString RangeDirection(const QString& Left, const QString& Right) {
    int32_t l = 0, r = 0;
    const bool hasLeft = ToInt(Left, l), hasRight = ToInt(Right, r);
    if (hasLeft && hasRight) return l < r ? QStringLiteral("to") : QStringLiteral("downto");
    if (hasRight) return r > 0 ? QStringLiteral("to") : QStringLiteral("downto");
    if (hasLeft) return l <= 0 ? QStringLiteral("to") : QStringLiteral("downto");
    return QStringLiteral("to");
}

// ---------------------------------------------------------------------------------------

QString TNetlistLanguage::StringLiteral(const QString& Text) const {
    // The result includes the enclosing quotes and stays on one line. The value say "hi" has its
    // inner quotes doubled in VHDL and preceded by a backslash in Verilog; a backslash itself is
    // doubled in Verilog only, because VHDL gives it no special meaning.
    QString literal;
    literal.reserve(Text.size() + 2);
    literal += u'"';
    for (const QChar c : Text) {
        // The order of the tests matters for the character 0x7f: the control test comes first and
        // makes it a blank, before the VHDL test for high characters could turn it into a question
        // mark.
        if (c == u'"')
            literal += Verilog ? QStringLiteral("\\\"") : QStringLiteral("\"\"");
        else if (c == u'\\' && Verilog)
            literal += QStringLiteral("\\\\");
        else if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            literal += u' '; // a line break ends no literal
        else if (c.unicode() > 0x7e && !Verilog)
            literal += u'?'; // a VHDL file holds the graphic characters of Latin-1 only
        else
            literal += c;
    }
    return literal + u'"';
}

QString TVariable::ValueText(const TNetlistLanguage& Language) const {
    // Only values of type String are quoted; numbers and Booleans go out as they were entered. The
    // type name is compared without case because each caller passes it as text.
    if (TypeText.compare(QLatin1String("String"), Qt::CaseInsensitive) != 0) return Value;
    return Language.StringLiteral(Value);
}

// The key follows the language: exact in Verilog, in capitals in VHDL, where Clk and CLK are one
// name. Add and AddBusElement must store under the same form. Null when there is no such name.
TVariable* TVariableList::Find(const QString& Name) const {
    return FByName.value(FLanguage.Verilog ? Name : Name.toUpper(), nullptr);
}

void TVariableList::Add(const InterfacePtr<IDMObject>& ModelObject, const QString& Name,
                        const QString& TypeText, const QString& Value, const QString& Direction,
                        const QString& Attributes) {
    // The first record of a name stays and a later one is dropped without notice. This is also why
    // AddPortMap numbers repeated pins before it adds them.
    if (Find(Name)) return;
    auto record = std::make_unique<TVariable>();
    record->ModelObject = ModelObject;
    record->Name = Name;
    record->TypeText = TypeText;
    record->Value = Value;
    record->Direction = Direction;
    record->Attributes = Attributes;
    // The map only borrows the record. FItems owns it through a unique_ptr, so its address stays
    // the same when the vector grows.
    FByName.insert(FLanguage.Verilog ? Name : Name.toUpper(), record.get());
    FItems.push_back(std::move(record));
    // The ordered view is stale after each addition; Items makes it again on the next call.
    FOrderedValid = false;
}

void TVariableList::AddBusElement(const InterfacePtr<IDMObject>& ModelObject, const QString& Name,
                                  const QString& Value) {
    // The first call for a name makes the bus record and later calls append to it, so the elements
    // keep the order of the calls. AddPortMap relies on that to build a concatenation from the
    // left end. If the name belongs to a plain variable, nothing is changed.
    if (TVariable* found = Find(Name)) {
        if (auto* bus = dynamic_cast<TBusVariable*>(found)) bus->Elements << Value;
        return;
    }
    auto record = std::make_unique<TBusVariable>();
    record->ModelObject = ModelObject;
    record->Name = Name;
    record->Value = Value;
    record->Elements << Value;
    FByName.insert(FLanguage.Verilog ? Name : Name.toUpper(), record.get());
    FItems.push_back(std::move(record));
    FOrderedValid = false;
}

const std::vector<TVariable*>& TVariableList::Items() const {
    // VHDL keeps the order of insertion, Verilog is sorted by name. The list is made only when
    // something was added since the last call, so the returned reference shows other contents once
    // Items runs after an addition.
    if (!FOrderedValid) {
        FOrdered.clear();
        for (const auto& item : FItems)
            FOrdered.push_back(item.get());
        if (FLanguage.Verilog)
            std::stable_sort(FOrdered.begin(), FOrdered.end(), [](const TVariable* A, const TVariable* B) {
                // Names that differ only in case are different in Verilog; the exact comparison
                // gives them a fixed order, CLK before clk.
                const int c = A->Name.compare(B->Name, Qt::CaseInsensitive);
                return c != 0 ? c < 0 : A->Name < B->Name;
            });
        FOrderedValid = true;
    }
    return FOrdered;
}

// For lining up columns together with Pad; an empty list gives 0.
int32_t TVariableList::MaxNameLength() const {
    qsizetype n = 0;
    for (const auto& item : FItems)
        n = std::max(n, item->Name.size());
    return int32_t(n);
}

int32_t TVariableList::MaxTypeLength() const {
    qsizetype n = 0;
    for (const auto& item : FItems)
        n = std::max(n, item->TypeText.size());
    return int32_t(n);
}

int32_t TVariableList::MaxDirectionLength() const {
    qsizetype n = 0;
    for (const auto& item : FItems)
        n = std::max(n, item->Direction.size());
    return int32_t(n);
}

// ---------------------------------------------------------------------------------------

namespace {
// A static inside a function exists from its first use on, whatever the order in which other
// statics are set up. The path is shared by all filters.
QString& IgnoreFileSet() {
    static QString path;
    return path;
}
} // namespace

QString TAttributeFilter::IgnoreFile() {
    const QString& set = IgnoreFileSet();
    // As long as no path has been set, the list in the system folder is used; setting an empty
    // path returns to it.
    return set.isEmpty() ? SpecialFolder_VarnoxSystem() + QStringLiteral("FPGAAttributesToIgnore.txt") : set;
}

// Takes effect for filters made afterwards. An existing filter read its file in the constructor
// and keeps those names.
void TAttributeFilter::SetIgnoreFile(const QString& Path) {
    IgnoreFileSet() = Path;
}

TAttributeFilter::TAttributeFilter() {
    QFile file(IgnoreFile());
    // A file that cannot be opened is no error: the filter then ignores no names, but IsExcluded
    // still holds back the generics.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return;
    // One name per line. Trimming removes blanks around it, empty lines are passed over, and
    // capitals make the later lookup independent of case.
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QString name = QString::fromUtf8(line).trimmed();
        if (!name.isEmpty()) FIgnore.insert(name.toUpper());
    }
}

bool TAttributeFilter::IsExcluded(const QString& RawName) const {
    // Parameters starting with GENERIC_ are left out here because Generics collects them by the
    // same prefix.
    return RawName.toUpper().startsWith(QLatin1String("GENERIC_")) || IsIgnored(RawName);
}

// ---------------------------------------------------------------------------------------

TParameterMerged* TEntityPortMerged::FindParameter(const QString& AName) {
    // The pointer leads into the vector Parameters and becomes invalid when a parameter is added,
    // so MergeEntityPorts takes a new one after push_back.
    for (TParameterMerged& parameter : Parameters)
        if (parameter.Name.compare(AName, Qt::CaseInsensitive) == 0) return &parameter;
    return nullptr;
}

// Values lie with the lowest bit first, while the text follows the port from left to right. A port
// 3..0 with the values a,b,c,d stores d,c,b,a and must be turned round again here to give a,b,c,d.
QString TEntityPortMerged::ParameterValuesText(const TParameterMerged& Parameter) const {
    QStringList values = Parameter.Values;
    if (!Ascending) std::reverse(values.begin(), values.end());
    return JoinDelimited(values);
}

QString TEntityPortMerged::RangeText(const TNetlistLanguage& Language) const {
    // Equal bounds mean one bit, written as a scalar whatever the bit's number. Otherwise the
    // direction is that of the first port merged: 0 to 7 ascending is [0 : 7], descending [7 : 0].
    if (RangeMax == RangeMin) return Language.Verilog ? QString() : QStringLiteral("STD_LOGIC");
    const QString max = QString::number(RangeMax), min = QString::number(RangeMin);
    if (Language.Verilog)
        return Ascending ? u'[' + min + QStringLiteral(" : ") + max + u']'
                         : u'[' + max + QStringLiteral(" : ") + min + u']';
    return Ascending ? QStringLiteral("STD_LOGIC_VECTOR(") + min + QStringLiteral(" TO ") + max + u')'
                     : QStringLiteral("STD_LOGIC_VECTOR(") + max + QStringLiteral(" DOWNTO ") + min + u')';
}

// ---------------------------------------------------------------------------------------

TNetlistGenerator::TNetlistGenerator(bool Verilog, const InterfacePtr<IDocument>& Document)
    : FDocument(Document) {
    FLanguage.Verilog = Verilog;
}

TNetlistGenerator::~TNetlistGenerator() = default;

bool TNetlistGenerator::Generate(const QString& FileName) {
    // The signal manager is fetched anew at each run; the methods below read it from FManager and
    // so work only after this point. The result is false only when the final copy does not
    // succeed. A missing signal model, a temporary file that cannot be made and a failed write
    // each raise an exception.
    FManager = FDocument->DM_SignalManager();
    if (!FManager)
        throw Exception(QStringLiteral("The document %1 has no signal model").arg(FDocument->DM_FileName()));
    // Only the text starts afresh. The tables of names stay as long as the generator lives, so a
    // name once given does not change.
    FText.clear();
    WriteBody();
    // The whole text is made before the file is touched: a failing model call leaves
    // nothing behind. The temporary file lies beside the target so that one rename
    // replaces it.
    const QFileInfo target(FileName);
    // Makes missing folders on the way to the target; the temporary file could not be opened
    // without them.
    QDir().mkpath(target.absolutePath());
    QTemporaryFile file(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                        QStringLiteral(".XXXXXX"));
    if (!file.open())
        throw Exception(
            QStringLiteral("Cannot create a temporary file beside %1: %2").arg(FileName, file.errorString()));
    const QByteArray bytes = FText.toUtf8();
    // The flush belongs to the check: data still in the buffer could fail to reach the disk later,
    // when the target had already been replaced.
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw Exception(QStringLiteral("Cannot write the netlist %1: %2").arg(FileName, file.errorString()));
    file.close();
    // A QTemporaryFile is made for its owner alone. The netlist has to be readable by others as
    // well, so the rights are widened before it takes the target's place.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                        QFileDevice::ReadOther);
    // From here on the object no longer deletes the file when it goes out of scope, which would
    // otherwise touch a name already handed on. The branch for a failed copy must therefore remove
    // the file itself.
    file.setAutoRemove(false);
    const QString temporary = file.fileName();
    if (!CopyFileWithOwnershipCheck(temporary, target.absoluteFilePath())) {
        QFile::remove(temporary);
        return false;
    }
    return true;
}

void TNetlistGenerator::Line(const QString& Text) {
    FText += Text;
    FText += u'\n';
}

void TNetlistGenerator::WriteHeadings(const QString& Separator, const QString& Comment,
                                      const QString& Language) {
    Line(Separator);
    Line(Comment + Language + u' ' + DocumentEntityName());
    Line(Comment + DateText());
    Line(Comment + QStringLiteral("Created By \"JKW ") + Language + QStringLiteral(" Generator\""));
    Line(Comment +
         QStringLiteral("Written from the compiled sheet; edits are lost when it is written again"));
    Line(Separator);
    Line();
    // Built here because the headings come before the body's declarations and port maps. Without
    // the table IsBidirectionalNode would recognise only pins that are bidirectional themselves
    // and miss those that share a net with one.
    BuildBidirectionalPinTable();
    Line(Separator);
    Line(Comment + Language + u' ' + DocumentEntityName());
    Line(Separator);
    Line();
}

QString TNetlistGenerator::DateText() {
    // The clock is read once, so date and time belong together even at midnight. The numbers are
    // not padded: five past nine on 7 March 2024 reads 2024 3 7 9 5 0.
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    return QStringLiteral("%1 %2 %3 %4 %5 %6")
        .arg(d.year())
        .arg(d.month())
        .arg(d.day())
        .arg(t.hour())
        .arg(t.minute())
        .arg(t.second());
}

// Longer text is returned whole, so a column may overflow but no name is cut.
QString TNetlistGenerator::Pad(const QString& Text, qsizetype Width) {
    return Text.size() >= Width ? Text : Text + QString(Width - Text.size(), u' ');
}

// A region is the set within which two objects may not share a name. In VHDL nets, labels, types
// and attributes all lie in A, so a net cannot be called like a component. In Verilog the module's
// own name and the instance types share T, nets and labels share A, and attributes lie apart in P.
QString TNetlistGenerator::Region(TNameSpace Space, const QString& Owner) const {
    // A component's formals are its own; the rest share the architecture (VHDL) or, but for
    // the module names, the module (Verilog).
    if (Space == eNameFormal) return QStringLiteral("F|") + (FLanguage.Verilog ? Owner : Owner.toUpper());
    if (Space == eNameEntity) return FLanguage.Verilog ? QStringLiteral("T") : QStringLiteral("E");
    if (!FLanguage.Verilog || Space == eNameNet || Space == eNameLabel) return QStringLiteral("A");
    return Space == eNameType ? QStringLiteral("T") : QStringLiteral("P");
}

QString TNetlistGenerator::Legal(const QString& Raw, TNameSpace Space, const QString& Owner) {
    // Space, owner and raw name together stand for one object, and the same three always get the
    // same answer. The raw name keeps its case even for VHDL, so Clk and CLK count as two objects
    // there.
    const QString key =
        QString::number(Space) + u'|' + (FLanguage.Verilog ? Owner : Owner.toUpper()) + u'|' + Raw;
    const auto known = FLegal.constFind(key);
    if (known != FLegal.constEnd()) return *known;
    const QString base = MakeHdlIdentifier(Raw);
    const QString region = Region(Space, Owner) + u'|';
    // This key tells which names clash, and in VHDL it ignores case. If a net U1 is named first,
    // an instance label U1 finds the name taken in region A and becomes U1_1. A net called
    // "signal" becomes signal_1 in VHDL at once, because the word is reserved.
    auto keyOf = [&](const QString& Name) { return region + (FLanguage.Verilog ? Name : Name.toUpper()); };
    QString name = base;
    // A reserved word or a name another object of the scope already has gets the first free
    // numbered suffix, so that each object keeps a legal name of its own and a design always
    // gets the same names.
    for (int32_t n = 1;
         FLanguage.IsReservedWord(name) || (FTaken.contains(keyOf(name)) && FTaken.value(keyOf(name)) != key);
         ++n)
        name = base + u'_' + QString::number(n);
    // Both tables are filled together: one blocks the name for other objects of the region, the
    // other gives it back to this object at the next call.
    FTaken.insert(keyOf(name), key);
    FLegal.insert(key, name);
    return name;
}

QString TNetlistGenerator::DocumentEntityName() {
    // Only the last extension is dropped: Main.v2.SchDoc gives Main.v2, which is then made legal.
    return Legal(QFileInfo(FDocument->DM_FileName()).completeBaseName(), eNameEntity);
}

// For a member of a bus this is the name of the bus without index. Callers add the index
// themselves, in brackets for a bit of a vector or directly as digits for a separate signal.
QString TNetlistGenerator::ItemName(const InterfacePtr<INetItem>& Item) {
    const QString prefix = Item->DM_BusPrefix();
    return Legal(prefix.isEmpty() ? Item->DM_Id() : prefix);
}

QString TNetlistGenerator::NodeName(const InterfacePtr<ISignalNode>& Node, const QString& Owner,
                                    int32_t Use) {
    // A second pin of the same number is a port of its own, not a repeat of the first.
    const QString raw = Node->DM_GetName();
    // The control character keeps the second pin A apart from a pin that is really called A2:
    // their raw names differ, so Legal gives each a name of its own.
    return Legal(Use > 1 ? raw + QChar(0x1f) + QString::number(Use) : raw, eNameFormal, Owner);
}

QString TNetlistGenerator::EntityPortName(const InterfacePtr<ISignalNode>& Node) {
    // Verilog takes the identifier from the sheet, except for a bus range such as D[0..7],
    // recognised by its two dots, which is no name for a port. In that case, without a net item
    // and in VHDL the node's name is used.
    if (FLanguage.Verilog)
        if (InterfacePtr<INetItem> item = Node->DM_NetItem()) {
            const QString id = item->DM_Id();
            if (!id.contains(QLatin1String(".."))) return Legal(id);
        }
    return Legal(Node->DM_GetName());
}

bool TNetlistGenerator::IsPortSignal(const QString& Prefix) {
    return Prefix.startsWith(cPortSignal);
}

QString TNetlistGenerator::SignalName(const InterfacePtr<ISignal>& Signal) {
    // A port's signal is named as its port: the prefix goes before the name is made legal,
    // so both get the same identifier.
    const QString prefix = Signal->DM_Prefix();
    return Legal(IsPortSignal(prefix) ? prefix.mid(cPortSignal.size()) : prefix);
}

QString TNetlistGenerator::InstanceName(const InterfacePtr<IInstance>& Instance) {
    // The lookup must come before the counting below. Without it, asking twice for the same
    // instance would raise the count and turn its label U2 into U2_2.
    if (const auto known = FInstanceNames.find(Instance.Get()); known != FInstanceNames.end())
        return known->second;
    const QString designator = Instance->DM_Designator();
    // A label equal to its component's name would clash with it: a fixed suffix keeps one
    // design's netlists alike.
    const QString raw = designator.compare(Instance->DM_InstanceType(), Qt::CaseInsensitive) == 0
                            ? designator + QStringLiteral("_INST")
                            : designator;
    // The second unit of a component (U2 of four gates) is U2_2, the third U2_3, ...; the
    // separator keeps them apart from a designator that is spelt U2_2.
    const int32_t n = ++FDesignatorUses[raw.toUpper()];
    const QString label = Legal(n == 1 ? raw : raw + QChar(0x1f) + QString::number(n), eNameLabel);
    FInstanceNames.emplace(Instance.Get(), label);
    return label;
}

QString TNetlistGenerator::InstanceTypeName(const InterfacePtr<IInstance>& Instance) {
    return Legal(Instance->DM_InstanceType(), eNameType);
}

QString TNetlistGenerator::ParameterName(const InterfacePtr<IParameter>& Parameter) {
    const QString name = MakeHdlIdentifier(Parameter->DM_Name());
    // VHDL's own attributes ('VALUE, 'IMAGE, ...) cannot be declared again: a sheet's "Value"
    // parameter becomes the attribute Value_Param.
    static const QSet<QString> predefined{
        QStringLiteral("base"),          QStringLiteral("left"),        QStringLiteral("right"),
        QStringLiteral("high"),          QStringLiteral("low"),         QStringLiteral("ascending"),
        QStringLiteral("image"),         QStringLiteral("value"),       QStringLiteral("pos"),
        QStringLiteral("val"),           QStringLiteral("succ"),        QStringLiteral("pred"),
        QStringLiteral("leftof"),        QStringLiteral("rightof"),     QStringLiteral("range"),
        QStringLiteral("reverse_range"), QStringLiteral("length"),      QStringLiteral("delayed"),
        QStringLiteral("stable"),        QStringLiteral("quiet"),       QStringLiteral("transaction"),
        QStringLiteral("event"),         QStringLiteral("active"),      QStringLiteral("last_event"),
        QStringLiteral("last_active"),   QStringLiteral("last_value"),  QStringLiteral("driving"),
        QStringLiteral("driving_value"), QStringLiteral("simple_name"), QStringLiteral("instance_name"),
        QStringLiteral("path_name")};
    // The test uses the name after it was made legal, since that is what would be declared, and
    // ignores case as VHDL does. Verilog has no such attributes and keeps the name.
    if (!FLanguage.Verilog && predefined.contains(name.toLower()))
        return Legal(Parameter->DM_Name() + QChar(0x1f) + QStringLiteral("Param"), eNameAttribute);
    return Legal(Parameter->DM_Name(), eNameAttribute);
}

QString TNetlistGenerator::PortRangeText(const InterfacePtr<ISignalNode>& Node) const {
    return FLanguage.RangeText(Node->DM_Width(), Node->DM_Range1(), Node->DM_Range2());
}

QString TNetlistGenerator::SignalRangeText(const InterfacePtr<ISignal>& Signal) const {
    return FLanguage.RangeText(Signal->DM_Width(), Signal->DM_Range1(), Signal->DM_Range2());
}

void TNetlistGenerator::MergeEntityPorts() {
    // Ports of the same name become one entry with the widest range. D[0..3] and D[4..7] give a
    // single D over 0 to 7. Entries stay in the order in which their names first appear, and each
    // parameter holds one value per bit, the lowest bit first.
    FPorts.clear();
    for (int32_t i = 0; i < FManager->DM_EntityPortCount(); ++i) {
        InterfacePtr<IEntityPort> port = FManager->DM_EntityPorts(i);
        InterfacePtr<ISignalNode> node(port.Get());
        const QString name = EntityPortName(node);
        const int32_t v1 = port->DM_RangeValue1(), v2 = port->DM_RangeValue2();
        const int32_t max = std::max(v1, v2), min = std::min(v1, v2);
        InterfacePtr<INetItem> item = port->DM_NetItem();
        TEntityPortMerged* merged = nullptr;
        for (TEntityPortMerged& existing : FPorts)
            if (existing.Name.compare(name, FLanguage.NameCase()) == 0) merged = &existing;
        if (!merged) {
            // The first port of a name settles the direction, the bit order and the net item of
            // the merged port. Later ones only widen the range and add parameter values.
            TEntityPortMerged& made = FPorts.emplace_back();
            made.NetItem = item;
            made.Name = name;
            made.DirectionText = FLanguage.EntityPortDirection(port->DM_Direction());
            made.RangeMax = max;
            made.RangeMin = min;
            // A single bit counts as descending, which changes nothing since turning one value
            // round has no effect.
            made.Ascending = v1 < v2;
            if (item)
                for (int32_t p = 0; p < item->DM_ParameterCount(); ++p) {
                    InterfacePtr<IParameter> parameter = item->DM_Parameters(p);
                    TParameterMerged values{ParameterName(parameter), SplitDelimited(parameter->DM_Value()),
                                            int32_t(parameter->DM_Kind())};
                    // First one value per bit as written from left to right, then turned round for
                    // a descending port. On a port 3..0 the list a,b becomes a,b,b,b and is stored
                    // as b,b,b,a, so that bit 3 has the value a.
                    SizeTo(values.Values, max - min + 1);
                    if (!made.Ascending) std::reverse(values.Values.begin(), values.Values.end());
                    made.Parameters.push_back(std::move(values));
                }
            continue;
        }
        if (item)
            for (int32_t p = 0; p < item->DM_ParameterCount(); ++p) {
                InterfacePtr<IParameter> parameter = item->DM_Parameters(p);
                const QString pname = ParameterName(parameter);
                TParameterMerged* target = merged->FindParameter(pname);
                // A parameter that appears first on a later port starts with empty values for the
                // bits merged so far, so that the positions below fit.
                if (!target) {
                    merged->Parameters.push_back({pname, QStringList(), int32_t(parameter->DM_Kind())});
                    // The pointer is taken after push_back, which may move the whole vector.
                    target = &merged->Parameters.back();
                    SizeTo(target->Values, merged->RangeMax - merged->RangeMin + 1);
                }
                QStringList values = SplitDelimited(parameter->DM_Value());
                SizeTo(values, max - min + 1);
                // This turns by the order of the later port itself, which may differ from that of
                // the merged one. Afterwards both lists start at their lowest bit.
                if (v2 < v1) std::reverse(values.begin(), values.end());
                // By absolute bit over both ranges; where they overlap the new values win
                // when the new range starts inside the merged one, the merged values when it
                // starts below it.
                const int32_t low = std::min(min, merged->RangeMin), high = std::max(max, merged->RangeMax);
                // With 0..3 merged and 4..7 new, the new port starts higher and both parts simply
                // join. With 4..7 merged and 2..5 new, the new one starts lower: bits 2 and 3 come
                // from it, while 4 to 7 keep the merged values.
                const bool newWins =
                    (min >= merged->RangeMin && max <= merged->RangeMax) || min > merged->RangeMin;
                // A bit that lies in neither range gets an empty value: 0..1 and 4..5 leave bits 2
                // and 3 empty.
                QStringList bits;
                for (int32_t b = low; b <= high; ++b) {
                    const bool inNew = b >= min && b <= max;
                    const bool inMerged = b >= merged->RangeMin && b <= merged->RangeMax;
                    if (inNew && (newWins || !inMerged))
                        bits << values.value(b - min);
                    else if (inMerged)
                        bits << target->Values.value(b - merged->RangeMin);
                    else
                        bits << QString();
                }
                // The list now has the widened size, while RangeMin and RangeMax still describe
                // the old range, because the port's remaining parameters are indexed by it.
                target->Values = bits;
            }
        // Parameters the later port lacks keep their values; the widened bits stay empty.
        const int32_t low = std::min(min, merged->RangeMin), high = std::max(max, merged->RangeMax);
        // The size tells which parameters were not touched above: they still have one value for
        // each bit of the old range. Those already widened are longer and are passed over.
        for (TParameterMerged& parameter : merged->Parameters)
            if (int32_t(parameter.Values.size()) == merged->RangeMax - merged->RangeMin + 1 &&
                (low < merged->RangeMin || high > merged->RangeMax)) {
                for (int32_t b = low; b < merged->RangeMin; ++b)
                    parameter.Values.prepend(QString());
                while (int32_t(parameter.Values.size()) < high - low + 1)
                    parameter.Values << QString();
            }
        // Set last, since every step above counts positions from the old lower bound.
        merged->RangeMax = high;
        merged->RangeMin = low;
    }
}

void TNetlistGenerator::WriteTextFrameDirectives(const QString& Directive, const QString& Indent) {
    // Copies the lines that follow the one containing the directive; that line itself is left out.
    // The line is raised to capitals before the comparison, so Directive must be passed in
    // capitals.
    for (int32_t i = 0; i < FDocument->DM_TextFrameCount(); ++i) {
        InterfacePtr<ITextFrame> frame = FDocument->DM_TextFrames(i);
        QString text = frame->DM_Text();
        // All kinds of line break become one, as otherwise a carriage return would end up in the
        // netlist.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        bool found = false;
        for (const QString& line : text.split(u'\n')) {
            // Once the directive is found the rest of the frame is copied, including a later line
            // that contains it again. Each frame needs a directive of its own.
            if (found)
                Line(Indent + line);
            else if (line.toUpper().contains(Directive))
                found = true;
        }
        if (found) Line();
    }
}

// ---------------------------------------------------------------------------------------

void TNetlistGenerator::BuildBidirectionalPinTable() {
    // Lists the pins and sheet entries of every net on which at least one of them is
    // bidirectional. The one-way ones on such a net are listed too, because what is joined to a
    // bidirectional pin has to be connected through the same net name.
    FBidirectional.clear();
    for (int32_t n = 0; n < FDocument->DM_NetCount(); ++n) {
        InterfacePtr<INet> net = FDocument->DM_Nets(n);
        if (net->DM_IsBusSection()) continue;
        std::vector<InterfacePtr<INetItem>> owned;
        bool io = false;
        for (int32_t i = 0; i < net->DM_AllNetItemCount(); ++i) {
            InterfacePtr<INetItem> item = net->DM_AllNetItems(i);
            // Only items of a part or a sheet symbol count. A bidirectional port of the sheet does
            // not by itself bring its net into the table.
            if (!item->DM_SheetSymbol() && !item->DM_Part()) continue;
            owned.push_back(item);
            io = io || item->DM_Electric() == eElectricIO;
        }
        if (!io) continue;
        for (const InterfacePtr<INetItem>& item : owned) {
            // The key is the identifier without regard to case, or the prefix for a range of a
            // bus. It is not unique, since many parts have a pin 1, so each key holds a list.
            const QString key = item->DM_IsBusSection() ? item->DM_BusPrefix() : item->DM_Id();
            FBidirectional[key.toUpper()].push_back({net, item});
        }
    }
}

bool TNetlistGenerator::IsBidirectionalNode(const InterfacePtr<ISignalNode>& Node) {
    InterfacePtr<INetItem> item = Node->DM_NetItem();
    // An item without a net has nothing to be joined to and counts as one-way, even if its own
    // type is bidirectional.
    if (!item || !item->DM_OwnerNetLogical()) return false;
    if (item->DM_Electric() == eElectricIO) return true;
    InterfacePtr<IPart> part = item->DM_Part();
    InterfacePtr<ISheetSymbol> symbol = item->DM_SheetSymbol();
    // Looks for an entry with the same identifier on the same part and the same sheet symbol. The
    // identifier alone would also match equal pins of other parts.
    auto matches = [&](const QString& Key) {
        const auto found = FBidirectional.constFind(Key.toUpper());
        if (found == FBidirectional.constEnd()) return false;
        for (const TNetItemWire& wire : *found)
            if (SameObject(wire.Item->DM_Part().Get(), part.Get()) &&
                SameObject(wire.Item->DM_SheetSymbol().Get(), symbol.Get()))
                return true;
        return false;
    };
    // For a range of a bus one bidirectional bit is enough. A pin D[0..7] is looked up as D0, D1
    // and so on to D7, whichever way its range runs.
    if (item->DM_IsBusSection()) {
        const int32_t a = item->DM_BusRangeValue1(), b = item->DM_BusRangeValue2();
        for (int32_t i = std::min(a, b); i <= std::max(a, b); ++i)
            if (matches(item->DM_BusPrefix() + QString::number(i))) return true;
        return false;
    }
    return matches(item->DM_Id());
}

// One bidirectional namer makes the whole signal count as bidirectional. CollectAssignments then
// writes no link for it, and UndeclaredSignals lists it if it was named and is no port signal.
bool TNetlistGenerator::SignalHasBidirectionalNamer(const InterfacePtr<ISignal>& Signal) {
    for (int32_t i = 0; i < Signal->DM_NamerCount(); ++i)
        if (InterfacePtr<ISignalNode> node = Signal->DM_Namers(i); node && IsBidirectionalNode(node))
            return true;
    return false;
}

QString TNetlistGenerator::BidirectionalNetName(const InterfacePtr<INet>& Net) {
    // Picks the name in a fixed order: a bidirectional port of the sheet, the first net label, the
    // first other bidirectional item, and at last the net's own name. The answer is kept for each
    // net, so all pins on it get the same text.
    const QString id = Identity(Net);
    if (const auto known = FNetNames.constFind(id); known != FNetNames.constEnd()) return *known;
    // A port's bit is part of a declared vector and needs its brackets, as D(3). A named signal is
    // a scalar of its own, so the number is simply attached: NamedIOSignal_D3.
    auto itemName = [&](const InterfacePtr<INetItem>& Item, bool Brackets) {
        QString name = ItemName(Item);
        if (Item->DM_IsBusElement())
            name +=
                Brackets ? FLanguage.IndexSuffix(Item->DM_BusIndex()) : QString::number(Item->DM_BusIndex());
        return name;
    };
    InterfacePtr<INetItem> label, io;
    QString result;
    // Stops at the first bidirectional port, since nothing later can outrank it. A label or pin is
    // only remembered, because a port may still follow.
    for (int32_t i = 0; i < Net->DM_AllNetItemCount() && result.isEmpty(); ++i) {
        InterfacePtr<INetItem> item = Net->DM_AllNetItems(i);
        const QString kind = KindOf(item);
        if (kind == "PORT" && item->DM_Electric() == eElectricIO)
            result = itemName(item, true);
        else if (kind == "NETLABEL" && !label)
            label = item;
        else if (!io && item->DM_Electric() == eElectricIO)
            io = item;
    }
    if (result.isEmpty()) {
        if (label)
            result = QStringLiteral("NamedIOSignal_") + itemName(label, false);
        else if (io)
            result = QStringLiteral("NamedIOSignal_") + itemName(io, false);
        else
            result = Legal(Net->DM_NetName());
    }
    FNetNames.insert(id, result);
    return result;
}

QString TNetlistGenerator::NamedIOSignalName(const InterfacePtr<INet>& Net) {
    // Gives the name of the extra signal a net needs, or nothing if it needs none: for a range of
    // a bus, for a net with a bidirectional port and for one without any bidirectional item. It
    // prefers the label just as BidirectionalNetName does; the two must agree, or the port maps
    // would use a name that is not declared.
    if (Net->DM_IsBusSection()) return QString();
    InterfacePtr<INetItem> label, io;
    for (int32_t i = 0; i < Net->DM_AllNetItemCount(); ++i) {
        InterfacePtr<INetItem> item = Net->DM_AllNetItems(i);
        const QString kind = KindOf(item);
        const bool isIO = item->DM_Electric() == eElectricIO;
        if (isIO && kind == "PORT") return QString();
        if (!label && kind == "NETLABEL") label = item;
        if (!io && isIO) io = item;
    }
    if (!io) return QString();
    const InterfacePtr<INetItem>& named = label ? label : io;
    QString name = QStringLiteral("NamedIOSignal_") + ItemName(named);
    if (named->DM_IsBusElement()) name += QString::number(named->DM_BusIndex());
    return name;
}

QString TNetlistGenerator::BusSectionBitName(const InterfacePtr<INet>& Net, int32_t Index) {
    // With a bidirectional port the bit is part of it, as D(3); otherwise it is a scalar
    // NamedIOSignal_D3. BusSectionIOSignals uses this same method, so the names it lists match
    // those in the port maps.
    for (int32_t i = 0; i < Net->DM_AllNetItemCount(); ++i) {
        InterfacePtr<INetItem> item = Net->DM_AllNetItems(i);
        if (KindOf(item) == "PORT" && item->DM_Electric() == eElectricIO)
            return ItemName(item) + FLanguage.IndexSuffix(Index);
    }
    return QStringLiteral("NamedIOSignal_") + Legal(Net->DM_BusPrefix()) + QString::number(Index);
}

QStringList TNetlistGenerator::BusSectionIOSignals() {
    QStringList names;
    for (int32_t n = 0; n < FDocument->DM_NetCount(); ++n) {
        InterfacePtr<INet> net = FDocument->DM_Nets(n);
        if (!net->DM_IsBusSection()) continue;
        bool io = false, ioPort = false;
        for (int32_t i = 0; i < net->DM_AllNetItemCount(); ++i) {
            InterfacePtr<INetItem> item = net->DM_AllNetItems(i);
            if (item->DM_Electric() != eElectricIO) continue;
            io = true;
            ioPort = ioPort || KindOf(item) == "PORT";
        }
        // A bus that has a bidirectional port needs no signals of its own, and one without
        // bidirectional items is left to the ordinary signals.
        if (!io || ioPort) continue;
        // The names run from the lowest bit up, whichever way the range is written: 7..4 gives the
        // bits 4, 5, 6 and 7.
        const int32_t a = net->DM_BusRangeValue1(), b = net->DM_BusRangeValue2();
        for (int32_t i = std::min(a, b); i <= std::max(a, b); ++i)
            names << BusSectionBitName(net, i);
    }
    return names;
}

void TNetlistGenerator::IndexNets() {
    // Every bus element of every net once, so that each bit of a bus-section pin is one
    // lookup and not a scan of the document's nets.
    FElementNets.clear();
    for (int32_t n = 0; n < FDocument->DM_NetCount(); ++n) {
        InterfacePtr<INet> net = FDocument->DM_Nets(n);
        if (net->DM_IsBusSection()) continue;
        for (int32_t i = 0; i < net->DM_AllNetItemCount(); ++i) {
            InterfacePtr<INetItem> item = net->DM_AllNetItems(i);
            // Sheet symbol, part, bus prefix and index name one bit of one pin group.
            // ElementNetName must build its key in exactly the same form.
            const QString key = Identity(item->DM_SheetSymbol()) + u'|' + Identity(item->DM_Part()) + u'|' +
                                item->DM_BusPrefix().toUpper() + u'|' + QString::number(item->DM_BusIndex());
            // If two nets give the same key, the first in the document's order stays.
            if (!FElementNets.contains(key)) FElementNets.insert(key, net);
        }
    }
    // A flag and not a test for an empty table: a sheet without bus elements would otherwise be
    // scanned again for each bit.
    FElementNetsIndexed = true;
}

QString TNetlistGenerator::ElementNetName(const InterfacePtr<INetItem>& Pin, int32_t Index) {
    // The table is made at the first question. An empty answer means that the bit has no net of
    // its own, and AddPortMap then takes it as a bit of the bus's net.
    if (!FElementNetsIndexed) IndexNets();
    const QString key = Identity(Pin->DM_SheetSymbol()) + u'|' + Identity(Pin->DM_Part()) + u'|' +
                        Pin->DM_BusPrefix().toUpper() + u'|' + QString::number(Index);
    const InterfacePtr<INet> net = FElementNets.value(key);
    return net ? BidirectionalNetName(net) : QString();
}

QString TNetlistGenerator::NodeSignalName(const InterfacePtr<ISignalNode>& Node) {
    // Gives the text to which a pin is connected in a port map. A node on a port of the sheet
    // takes the port's name, any other one its signal's name, and both get a slice or an index
    // when they cover only a part.
    InterfacePtr<IEntityPort> entityPort = Node->DM_EntityPort();
    if (entityPort) {
        // The sheet's port by its name; a node on part of a port merged from several keeps
        // its slice.
        InterfacePtr<ISignalNode> portNode(entityPort.Get());
        const QString name = EntityPortName(portNode);
        // Negative values mean that the range is not given in numbers, so no slice can be worked
        // out from them. With D merged to 0..7, a node over 0..3 becomes D(0 to 3), while a node
        // over all eight bits stays D. The merged ranges must therefore exist already.
        const int32_t n1 = Node->DM_RangeValue1(), n2 = Node->DM_RangeValue2();
        if (n1 >= 0 && n2 >= 0)
            for (const TEntityPortMerged& merged : FPorts)
                if (merged.Name == name && merged.RangeMax != merged.RangeMin &&
                    (std::min(n1, n2) != merged.RangeMin || std::max(n1, n2) != merged.RangeMax))
                    return name + FLanguage.SliceSuffix(Node->DM_Range1(), Node->DM_Range2());
        return name;
    }
    InterfacePtr<ISignal> signal = Node->DM_Signal();
    // A signal that a bidirectional port of the sheet names is that port.
    QString name;
    // Only a namer that is itself a port of the sheet lends its name. If the signal is
    // bidirectional only because of a pin, the name stays empty here and the signal's own is used
    // below.
    if (SignalHasBidirectionalNamer(signal))
        for (int32_t i = 0; i < signal->DM_NamerCount() && name.isEmpty(); ++i) {
            InterfacePtr<ISignalNode> namer = signal->DM_Namers(i);
            InterfacePtr<IEntityPort> asPort;
            if (namer && Supports(namer, asPort)) name = EntityPortName(namer);
        }
    // Asked only when no port lent its name, because NamedSignal also records the signal as used
    // and could have it declared without need.
    if (name.isEmpty()) name = NamedSignal(signal);
    const int32_t n1 = Node->DM_RangeValue1(), n2 = Node->DM_RangeValue2();
    if (n1 >= 0 && n2 >= 0) {
        // The slice is left out only when both ends agree in their order. On a signal 7..0 a node
        // over 3..0 gets (3 downto 0), and a node 0..7 is written with its range too.
        if (n1 != signal->DM_RangeValue1() || n2 != signal->DM_RangeValue2())
            name += FLanguage.SliceSuffix(Node->DM_Range1(), Node->DM_Range2());
    } else if (signal->DM_RangeValue1() >= 0 && signal->DM_RangeValue2() >= 0) {
        // The node has no range but its signal is a vector, so it must be one bit of it. The
        // number comes from the first node of the same subnet that lies on this signal and has a
        // bus index.
        if (InterfacePtr<ISubNet> subNet = Node->DM_SubNet())
            for (int32_t i = 0; i < subNet->DM_NodeCount(); ++i) {
                InterfacePtr<ISignalNode> other = subNet->DM_Nodes(i);
                if (other && SameObject(other->DM_Signal().Get(), signal.Get()) &&
                    other->DM_BusIndex() >= 0) {
                    name += FLanguage.IndexSuffix(other->DM_BusIndex());
                    break;
                }
            }
    } else if (Node->DM_BusIndex() >= 0) {
        name += FLanguage.IndexSuffix(Node->DM_BusIndex());
    }
    return name;
}

QString TNetlistGenerator::NodeAssignmentName(const InterfacePtr<ISignalNode>& Node) {
    InterfacePtr<ISignal> signal = Node->DM_Signal();
    InterfacePtr<IEntityPort> asPort;
    // Names one side of an assignment. A port of the sheet goes by its port name, and so does a
    // node without a signal; all others go through NamedSignal, which records the signal.
    QString name = Supports(Node, asPort) || !signal ? EntityPortName(Node) : NamedSignal(signal);
    const int32_t n1 = Node->DM_RangeValue1(), n2 = Node->DM_RangeValue2();
    if (n1 >= 0 && n2 >= 0) {
        // Without a signal there is no range to compare with, so the slice is always written out.
        if (!signal || n1 != signal->DM_RangeValue1() || n2 != signal->DM_RangeValue2())
            name += FLanguage.SliceSuffix(Node->DM_Range1(), Node->DM_Range2());
    } else if (Node->DM_BusIndex() >= 0) {
        name += FLanguage.IndexSuffix(Node->DM_BusIndex());
    }
    return name;
}

void TNetlistGenerator::AddPortMap(const InterfacePtr<IInstance>& Instance, TVariableList& List) {
    // Fills the connections of one instance, each formal with the text it is joined to. One-way
    // ports go through their signal; bidirectional ones go through the name of their net, because
    // an assignment could pass a value in one direction only.
    const QString owner = InstanceTypeName(Instance);
    QHash<QString, int32_t> uses;
    for (int32_t p = 0; p < Instance->DM_PortCount(); ++p) {
        InterfacePtr<IInstancePort> port = Instance->DM_Ports(p);
        if (!port) continue;
        InterfacePtr<ISignalNode> node(port.Get());
        // Counts how often this pin name has come up on the instance. ComponentPorts counts in the
        // same way, so the second pin of a name has the same formal in the component and in the
        // port map.
        const int32_t use = ++uses[node->DM_GetName().toUpper()];
        InterfacePtr<INetItem> item = node->DM_NetItem();
        const InterfacePtr<IDMObject> object(item.Get());
        if (node->DM_Direction() != eSignalInOut && !IsBidirectionalNode(node)) {
            InterfacePtr<ISignal> signal = node->DM_Signal();
            if (!signal) continue;
            const int32_t r1 = node->DM_RangeValue1(), r2 = node->DM_RangeValue2();
            // The direction of the port in the same coding as the signal's bus kind: 2 falling, 1
            // rising, 0 a single bit. A zero on either side means that there is no order to
            // compare.
            const int32_t state = r2 < r1 ? 2 : (r1 < r2 ? 1 : 0);
            const int32_t order = signal->DM_BusKind();
            // Port and signal run in opposite directions, so they are joined bit by bit from their
            // left ends.
            if (state != 0 && order != 0 && state != order) {
                if (order == eBusKindGeneric) continue;
                const int32_t s1 = signal->DM_RangeValue1();
                for (int32_t k = 0; k < node->DM_Width(); ++k) {
                    // For a port 7..0 on a signal 0..7 the first step joins port bit 7 to signal
                    // bit 0 and the last one port bit 0 to signal bit 7.
                    const int32_t portBit = state == 2 ? r1 - k : r1 + k;
                    const int32_t signalBit = state == 2 ? s1 + k : s1 - k;
                    const QString value = NamedSignal(signal) + FLanguage.IndexSuffix(signalBit);
                    // Verilog names no bit of a port in an association: the bits, from the
                    // port's left end, make one concatenation.
                    if (FLanguage.Verilog)
                        List.AddBusElement(object, NodeName(node, owner, use), value);
                    else
                        List.Add(object, NodeName(node, owner, use) + FLanguage.IndexSuffix(portBit),
                                 QString(), value, QString());
                }
                continue;
            }
            List.Add(object, NodeName(node, owner, use), PortRangeText(node), NodeSignalName(node),
                     QString());
            continue;
        }
        // A bidirectional pin without a net stays out of the map, as there is no name to connect
        // it to.
        if (!item || !item->DM_OwnerNetLogical()) continue;
        if (item->DM_IsBusSection()) {
            const int32_t a = item->DM_BusRangeValue1(), b = item->DM_BusRangeValue2();
            // The bits are visited from the first bound to the second, rising or falling, so that
            // the Verilog concatenation follows the pin's own order.
            const int32_t step = a <= b ? 1 : -1;
            const QString prefix = Legal(item->DM_BusPrefix(), eNameFormal, owner);
            for (int32_t i = a;; i += step) {
                QString net = ElementNetName(item, i);
                // A bit without a net of its own is a bit of the bus's net.
                if (net.isEmpty()) net = BusSectionBitName(item->DM_OwnerNetLogical(), i);
                if (FLanguage.Verilog)
                    List.AddBusElement(object, prefix, net);
                else
                    List.Add(object, prefix + FLanguage.IndexSuffix(i), QString(), net, QString());
                // The test stands at the end so that the last bit is included in both directions
                // and a range of one bit runs exactly once.
                if (i == b) break;
            }
        } else {
            List.Add(object, use > 1 ? NodeName(node, owner, use) : Legal(item->DM_Id(), eNameFormal, owner),
                     QString(), BidirectionalNetName(item->DM_OwnerNetLogical()), QString());
        }
    }
}

// ---------------------------------------------------------------------------------------

namespace {

// A constant expression's value: "GND" 0, "VCC" all ones, "0x"/"$" hexadecimal, "B" binary,
// else decimal; false when it does not parse.
bool ParseConstantExpression(const QString& Text, int32_t Width, QString& Digits) {
    // Digits gets max(Width, 1) characters, the highest bit first: 0x5 at width 4 gives 0101. An
    // empty text is no constant. GND and VCC are looked for anywhere in the text and before all
    // other forms.
    if (Text.isEmpty()) return false;
    const QString upper = Text.toUpper();
    quint64 value = 0;
    bool ok = true;
    bool allOnes = false;
    if (upper.contains(QLatin1String("GND"))) {
        value = 0;
    } else if (upper.contains(QLatin1String("VCC"))) {
        allOnes = true;
    } else if (Text.startsWith(QLatin1String("0x")) || Text.startsWith(u'$')) {
        value = Text.mid(Text.startsWith(u'$') ? 1 : 2).trimmed().toULongLong(&ok, 16);
    } else if (upper.startsWith(u'B')) {
        QString bits;
        // Blanks and dashes only group the digits, so B10-10 is read as 1010. Any other character
        // makes the whole expression fail.
        for (const QChar c : Text.mid(1)) {
            if (c == u'0' || c == u'1')
                bits += c;
            else if (c != u' ' && c != u'-')
                return false;
        }
        if (bits.isEmpty()) return false;
        value = bits.toULongLong(&ok, 2);
    } else {
        const qlonglong v = Text.trimmed().toLongLong(&ok);
        // A negative number keeps its two's complement form, so -1 at width 4 gives 1111.
        value = quint64(v);
    }
    if (!ok) return false;
    Digits.clear();
    // A value wider than the width loses its upper bits: 9 at width 3 gives 001. The limit of 64
    // is needed because shifting by the full size of the type or more is undefined; digits above
    // it are 0 unless the text asked for VCC.
    for (int32_t i = std::max(Width, 1) - 1; i >= 0; --i)
        Digits += (allOnes || (i < 64 && ((value >> i) & 1u))) ? u'1' : u'0';
    return true;
}

} // namespace

std::vector<TNetlistGenerator::TAssignment> TNetlistGenerator::CollectAssignments() {
    // Three passes fill the list: the links between drivers and targets, the signals tied to a
    // power level, and the one-way ports on nets with a bidirectional pin. Lines may repeat;
    // SortedUnique exists to drop equal ones.
    std::vector<TAssignment> result;
    // The comment of an assignment leads back to the net on the sheet. It is empty when the target
    // has no subnet or the subnet has no net.
    auto crossProbe = [](const InterfacePtr<ISubNet>& SubNet) {
        if (!SubNet) return QString();
        InterfacePtr<INet> net = SubNet->DM_Net();
        return net ? net->DM_FullCrossProbeString() : QString();
    };
    // A bit's name: the signal's (or an entity port's) name, legal, with its index.
    auto bitName = [&](const InterfacePtr<ISignalNode>& Node, int32_t Bit) {
        InterfacePtr<IEntityPort> asPort;
        QString base;
        InterfacePtr<ISignal> signal = Node->DM_Signal();
        if (Supports(Node, asPort) || !signal)
            base = EntityPortName(Node);
        else
            base = NamedSignal(signal);
        return base + FLanguage.IndexSuffix(Bit);
    };
    for (int32_t s = 0; s < FManager->DM_SignalCount(); ++s) {
        InterfacePtr<ISignal> signal = FManager->DM_Signals(s);
        for (int32_t l = 0; l < signal->DM_DriverLinkCount(); ++l) {
            InterfacePtr<ISignalLink> link = signal->DM_DriverLinks(l);
            InterfacePtr<ISignalNode> d = link->DM_DriverNode(), t = link->DM_TargetNode();
            InterfacePtr<ISignal> ds = link->DM_DriverSignal(), ts = link->DM_TargetSignal();
            // A link needs both nodes and both signals; if one is missing there is nothing to
            // write.
            if (!d || !t || !ds || !ts) continue;
            // Bidirectional signals are joined by name in the port maps. An assignment would drive
            // them from one side all the time.
            if (SignalHasBidirectionalNamer(ds) || SignalHasBidirectionalNamer(ts)) continue;
            const QString comment = crossProbe(t->DM_SubNet());
            // A power bus drives every bit of what it reaches: its one-bit signal would not
            // fit a wider target, so the target is tied to the bus's level at its own width.
            if (const QString power = ds->DM_PowerName().toUpper();
                (power == "GND_BUS" || power == "VCC_BUS") && !SameObject(d.Get(), t.Get()) &&
                t->DM_Width() > 1) {
                // At a width of 4 the target gets 0000 from GND_BUS and 1111 from VCC_BUS.
                result.push_back(
                    {TAssignment::eBusPower, NodeAssignmentName(t),
                     QString(t->DM_Width(), power.startsWith(QLatin1String("VCC")) ? u'1' : u'0'),
                     t->DM_Width(), comment});
                continue;
            }
            // A node that drives itself carries a constant. If its expression cannot be read, no
            // assignment is written for it.
            if (SameObject(d.Get(), t.Get())) {
                QString digits;
                if (ParseConstantExpression(d->DM_ConstantExpression(), d->DM_Width(), digits))
                    result.push_back(
                        {TAssignment::eConstant, NodeAssignmentName(t), digits, d->DM_Width(), comment});
                continue;
            }
            InterfacePtr<INetItem> ti = t->DM_NetItem(), di = d->DM_NetItem();
            const int32_t g = ti ? ti->DM_BusKind() : 0, h = di ? di->DM_BusKind() : 0;
            const int32_t f = ts->DM_BusKind(), e = ds->DM_BusKind();
            // The link can be written as a whole if each node runs in the same order as its
            // signal, or if one of the four orders is unknown, which is 0. Otherwise the bits have
            // to be paired one by one.
            if ((f == g && e == h) || f == 0 || g == 0 || e == 0 || h == 0) {
                const QString target = NodeAssignmentName(t), driver = NodeAssignmentName(d);
                // Both sides may end up with the same name, and a signal must not be assigned to
                // itself.
                if (target.compare(driver, FLanguage.NameCase()) != 0)
                    result.push_back({TAssignment::eLink, target, driver, 1, comment});
                continue;
            }
            // Bits of one signal need no assignment between them: the port maps carry the
            // order, and a signal assigned to itself would loop.
            if (g == eBusKindGeneric || h == eBusKindGeneric || SameObject(ds.Get(), ts.Get())) continue;
            // Both sides start at their first range value and step in their own direction. A
            // target 0..7 driven by 7..0 gives target bit 0 from driver bit 7, and so on to target
            // bit 7 from driver bit 0.
            const int32_t t1 = link->DM_TargetNodeRangeValue1(), d1 = link->DM_DriverNodeRangeValue1();
            for (int32_t k = 0; k < d->DM_Width(); ++k) {
                const int32_t tb = g == eBusKindLowValueFirst ? t1 + k : t1 - k;
                const int32_t db = h == eBusKindLowValueFirst ? d1 + k : d1 - k;
                const QString target = bitName(t, tb), driver = bitName(d, db);
                if (target.compare(driver, FLanguage.NameCase()) != 0)
                    result.push_back({TAssignment::eLink, target, driver, 1, comment});
            }
        }
    }
    for (int32_t s = 0; s < FManager->DM_SignalCount(); ++s) {
        InterfacePtr<ISignal> signal = FManager->DM_Signals(s);
        const QString power = signal->DM_PowerName().toUpper();
        if (power.isEmpty() || !FLanguage.TiesPowerName(power)) continue;
        const QString comment = signal->DM_SubNetCount() > 0 ? crossProbe(signal->DM_SubNets(0)) : QString();
        const bool bus = power.endsWith(QLatin1String("_BUS"));
        const QChar digit = power.startsWith(QLatin1String("VCC")) ? u'1' : u'0';
        // A plain power signal is one digit, while a power bus gets the level in each bit of its
        // width, with at least one bit even if the model reports none.
        const int32_t width = bus ? std::max(signal->DM_Width(), 1) : 1;
        result.push_back({bus ? TAssignment::eBusPower : TAssignment::ePower, SignalName(signal),
                          QString(width, digit), width, comment});
    }
    for (int32_t n = 0; n < FDocument->DM_NetCount(); ++n) {
        InterfacePtr<INet> net = FDocument->DM_Nets(n);
        // Ranges of buses are left out of this pass; it works on single nets only.
        if (net->DM_IsBusSection()) continue;
        std::vector<InterfacePtr<INetItem>> ports;
        InterfacePtr<INetItem> io;
        bool ioOwner = false;
        for (int32_t i = 0; i < net->DM_AllNetItemCount(); ++i) {
            InterfacePtr<INetItem> item = net->DM_AllNetItems(i);
            const QString kind = KindOf(item);
            const bool isIO = item->DM_Electric() == eElectricIO;
            if (kind == "PORT") {
                ports.push_back(item);
                // The first bidirectional port gives the net its name. All ports are collected,
                // because the one-way ones among them need an assignment to or from that name.
                if (isIO && !io) io = item;
            } else if (isIO && (kind == "SHEETENTRY" || kind == "PIN")) {
                ioOwner = true;
            }
        }
        // Needed only where a port meets a bidirectional pin or sheet entry: the port maps then
        // use the net's name, and a one-way port would otherwise stay unconnected.
        if (ports.empty() || !ioOwner) continue;
        auto portName = [&](const InterfacePtr<INetItem>& Item) {
            QString name = ItemName(Item);
            if (Item->DM_IsBusElement()) name += FLanguage.IndexSuffix(Item->DM_BusIndex());
            return name;
        };
        // The signal declared for the net's label (its name on the sheet, not the net's name,
        // which a KiCad net's sheet path may lead).
        const QString declared = io ? QString() : NamedIOSignalName(net);
        const QString ioName = io ? portName(io)
                               : !declared.isEmpty()
                                   ? declared
                                   : QStringLiteral("NamedIOSignal_") + Legal(net->DM_NetName());
        for (const InterfacePtr<INetItem>& port : ports) {
            // An output port takes its value from the net's name, an input port drives it. A
            // bidirectional port gets no line, as the first one is the name itself.
            const int32_t electric = port->DM_Electric();
            if (electric == eElectricOutput)
                result.push_back({TAssignment::ePort, portName(port), ioName, 1, QString()});
            else if (electric == eElectricInput)
                result.push_back({TAssignment::ePort, ioName, portName(port), 1, QString()});
        }
    }
    return result;
}

QStringList TNetlistGenerator::SortedUnique(const QStringList& Lines) {
    // The exact comparison after the one without case puts equal lines next to each other, which
    // std::unique needs: b, a, A, b becomes A, a, b.
    QStringList sorted = Lines;
    std::stable_sort(sorted.begin(), sorted.end(), [](const QString& A, const QString& B) {
        const int c = A.compare(B, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : A < B;
    });
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    return sorted;
}

QStringList TNetlistGenerator::Align(QStringList Lines, const QString& Mark) {
    // Moves the mark in every line to the furthest column at which it occurs: with marks at 3 and
    // 5 the first line gets two blanks. Lines without the mark stay as they are, and if none has
    // it the column stays -1 and nothing is changed.
    qsizetype column = -1;
    for (const QString& line : Lines)
        column = std::max(column, line.indexOf(Mark));
    for (QString& line : Lines) {
        const qsizetype at = line.indexOf(Mark);
        if (at >= 0 && at < column) line.insert(at, QString(column - at, u' '));
    }
    return Lines;
}

void TNetlistGenerator::AddGenerics(const InterfacePtr<IDMObject>& Object, const QString& Owner,
                                    TVariableList& List) {
    // VHDL takes generics of every kind. For Verilog only whole and floating-point numbers are
    // passed on, and the others are left out without notice.
    for (const TGeneric& generic : Generics(Object, Owner))
        if (!FLanguage.Verilog || generic.Kind == eParameterKind_Integer ||
            generic.Kind == eParameterKind_Float)
            List.Add(InterfacePtr<IDMObject>(generic.Parameter.Get()), generic.Name,
                     FLanguage.ParameterKindTypeName(generic.Kind), generic.Value, QString());
}

std::vector<TNetlistGenerator::TInstanceMaps> TNetlistGenerator::MakeInstanceMaps() {
    // Makes the generics and connections of all instances at once. Building the port maps also
    // records the signals they name, so this must be done before UndeclaredSignals is asked.
    std::vector<TInstanceMaps> result;
    for (int32_t i = 0; i < FManager->DM_InstanceCount(); ++i) {
        InterfacePtr<IInstance> instance = FManager->DM_Instances(i);
        // The reference holds until the next emplace_back and is used only within this round of
        // the loop.
        TInstanceMaps& maps = result.emplace_back();
        maps.Instance = instance;
        maps.Generics = std::make_unique<TVariableList>(FLanguage);
        maps.Ports = std::make_unique<TVariableList>(FLanguage);
        AddGenerics(InterfacePtr<IDMObject>(instance.Get()), InstanceTypeName(instance), *maps.Generics);
        AddPortMap(instance, *maps.Ports);
    }
    return result;
}

QString TNetlistGenerator::NamedSignal(const InterfacePtr<ISignal>& Signal) {
    // Besides giving the name, this notes the signal once, in the order of first use. Code that
    // writes a signal's name without this call would hide it from UndeclaredSignals.
    const QString id = Identity(Signal);
    if (!FNamedSignalIds.contains(id)) {
        FNamedSignalIds.insert(id);
        FNamedSignals.push_back(Signal);
    }
    return SignalName(Signal);
}

std::vector<InterfacePtr<ISignal>> TNetlistGenerator::UndeclaredSignals() {
    // Finds the signals that appear in the text but not in the manager's list, together with the
    // listed ones that have a bidirectional namer. Port signals are left out, since the entity's
    // port declares them. The result covers only what was named before this call.
    QSet<QString> listed;
    for (int32_t s = 0; s < FManager->DM_SignalCount(); ++s)
        listed.insert(Identity(FManager->DM_Signals(s)));
    std::vector<InterfacePtr<ISignal>> result;
    FUndeclaredIds.clear();
    for (const InterfacePtr<ISignal>& signal : FNamedSignals)
        if ((!listed.contains(Identity(signal)) || SignalHasBidirectionalNamer(signal)) &&
            !IsPortSignal(signal->DM_Prefix())) {
            result.push_back(signal);
            FUndeclaredIds.insert(Identity(signal));
        }
    return result;
}

bool TNetlistGenerator::IsUndeclared(const InterfacePtr<ISignal>& Signal) const {
    // Answers from the last run of UndeclaredSignals; before the first one it is false for every
    // signal.
    return FUndeclaredIds.contains(Identity(Signal));
}

// The ports of a component are those of all instances of its type taken together, because one
// instance may have pins that another lacks. A declaration made from one instance alone could miss
// a formal that another one's port map uses.
std::vector<std::pair<InterfacePtr<ISignalNode>, QString>>
TNetlistGenerator::ComponentPorts(const InterfacePtr<IInstance>& Kind) {
    const QString type = InstanceTypeName(Kind);
    std::vector<std::pair<InterfacePtr<ISignalNode>, QString>> ports;
    QSet<QString> seen;
    auto add = [&](const InterfacePtr<IInstance>& Instance) {
        // The count starts again for each instance. Otherwise pin A of the second instance would
        // be taken for a second pin A of the component.
        QHash<QString, int32_t> uses;
        for (int32_t p = 0; p < Instance->DM_PortCount(); ++p) {
            InterfacePtr<ISignalNode> node(Instance->DM_Ports(p).Get());
            if (!node) continue;
            const QString name = NodeName(node, type, ++uses[node->DM_GetName().toUpper()]);
            const QString key = FLanguage.Verilog ? name : name.toUpper();
            if (seen.contains(key)) continue;
            seen.insert(key);
            ports.emplace_back(node, name);
        }
    };
    // The given instance goes first, so its ports lead the list in their own order. It comes up
    // again among the instances of its type, where the set of seen names passes over it.
    add(Kind);
    auto keyOf = [this](const QString& Type) { return FLanguage.Verilog ? Type : Type.toUpper(); };
    if (!FInstancesByTypeMade) {
        // One pass over the instances, not one per component.
        for (int32_t i = 0; i < FManager->DM_InstanceCount(); ++i) {
            InterfacePtr<IInstance> instance = FManager->DM_Instances(i);
            FInstancesByType[keyOf(InstanceTypeName(instance))].push_back(instance);
        }
        // Set after the one pass; the table is then used for all further components and does not
        // notice instances added later.
        FInstancesByTypeMade = true;
    }
    for (const InterfacePtr<IInstance>& instance : FInstancesByType.value(keyOf(type)))
        add(instance);
    return ports;
}

QString TNetlistGenerator::FormalOf(const QString& RecordName) const {
    // AddPortMap names a single bit in VHDL D(3); cutting at the bracket gives the formal D. A
    // name without a bracket is returned whole.
    const qsizetype at = RecordName.indexOf(FLanguage.Verilog ? u'[' : u'(');
    return at < 0 ? RecordName : RecordName.left(at);
}

// Collects the parameters whose names start with GENERIC_, in the order of the object. The owner
// is the component's type, so its generics are named among its formals and equal names on
// different types do not disturb each other.
std::vector<TNetlistGenerator::TGeneric> TNetlistGenerator::Generics(const InterfacePtr<IDMObject>& Object,
                                                                     const QString& Owner) {
    std::vector<TGeneric> result;
    for (int32_t i = 0; i < Object->DM_ParameterCount(); ++i) {
        InterfacePtr<IParameter> parameter = Object->DM_Parameters(i);
        const QString name = parameter->DM_Name();
        if (!name.toUpper().startsWith(QLatin1String("GENERIC_"))) continue;
        // The eight characters of GENERIC_ are cut off before the name is made legal:
        // GENERIC_WIDTH becomes WIDTH.
        TGeneric generic{Legal(name.mid(8), eNameFormal, Owner), parameter->DM_Value(),
                         int32_t(parameter->DM_Kind()), parameter};
        // Raised while the text is still being made, so a netlist written earlier stays as it was.
        // The message names the parameter and its place on the sheet.
        if (generic.Value.contains(u'\n') || generic.Value.contains(u'\r'))
            throw Exception(QStringLiteral("The value of the generic %1 of %2 holds a line break: a netlist "
                                           "cannot carry it")
                                .arg(name, Object->DM_FullCrossProbeString()));
        result.push_back(std::move(generic));
    }
    return result;
}

} // namespace atlasdesk
