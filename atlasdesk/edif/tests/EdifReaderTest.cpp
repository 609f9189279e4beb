/*
 * Reads EDIF text, from fixture files or built in place, and checks the resolved design, the place
 * and wording of errors, and the token scanner underneath. Whole reads go through ReadEdifDesign,
 * whose result is tested for Error before Root is used; the primitives are driven on a
 * TEdifParser, which needs SetText before its first read. ResolvedCell, NetlistView and the other
 * plain pointers lead into the tree that Root owns, so a result has to outlive what is looked up
 * in it. The last test runs two scanners over the same bytes in step and compares them token by
 * token.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <thread>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTreeWidget>

#include "atlasdesk/edif/RT_EdifManualParser.h"

using namespace atlasdesk;

namespace {

QByteArray EdifFixture(const QString& name) {
    QFile f(QStringLiteral(EDIF_FIXTURES_DIR "/") + name);
    if (!f.open(QIODevice::ReadOnly)) return QByteArray();
    return f.readAll();
}

// A netlist with the given cells in library "work" and a design of cell "top".
QByteArray EdifWrap(const QByteArray& cells, const QByteArray& externals = QByteArray()) {
    return "(edif test (edifVersion 2 0 0) (edifLevel 0) (keywordMap (keywordLevel 0))\n" + externals +
           "(library work (edifLevel 0) (technology (numberDefinition))\n" + cells +
           ")\n(design test (cellRef top (libraryRef work))))";
}

// Every caption of a tree, depth-first, indented by two blanks a level.
void EdifCollect(QTreeWidgetItem* item, int depth, QStringList& out) {
    out << QString(depth * 2, u' ') + item->text(0);
    for (int i = 0; i < item->childCount(); ++i)
        EdifCollect(item->child(i), depth + 1, out);
}

// With no parent item the node becomes a top-level item of the local tree, which deletes it on
// return; the captions have been copied out by then. The empty last argument leaves the node to
// caption itself.
QStringList EdifCaptions(TEDIFObject& node) {
    QTreeWidget tree;
    QStringList out;
    EdifCollect(node.AddToTree(&tree, nullptr, QString()), 0, out);
    return out;
}

// Made for the message of an assertion, so it must also cope with a result that has no error.
std::string EdifErrorText(const TEdifReadResult& r) {
    return r.Error ? r.Error->Text().toStdString() : std::string("no error");
}

} // namespace

TEST(EdifReader, EveryFixtureReadsAndResolves) {
    for (const char* name : {"bus_netlist.edf", "bus_netlist_crlf.edf", "schematic_sheet.edf",
                             "external_top.edf", "upper_one_per_line.edf"}) {
        SCOPED_TRACE(name);
        const QByteArray text = EdifFixture(QString::fromLatin1(name));
        ASSERT_FALSE(text.isEmpty());
        TEdifReadResult r = ReadEdifDesign(text);
        ASSERT_FALSE(r.Error) << EdifErrorText(r);
        ASSERT_TRUE(r.Root);
        // The loop below would pass without checking anything if the list were empty, so at least
        // one design is required first.
        ASSERT_GT(r.Root->DesignList.Count(), 0);
        for (const auto& [key, design] : r.Root->DesignList)
            EXPECT_TRUE(design->TopCell);
    }
}

// The netlist as a writer that wraps at 80 columns writes it: CR LF line ends, a break where
// a blank stands, after "(", and anywhere inside a string.
QByteArray WrappedAt80(const QByteArray& Text) {
    // simplified() turns each run of white space, line ends included, into one blank and trims
    // both ends. It does so inside strings too, which is why the caller compares against text
    // flattened in the same way.
    QByteArray flat = Text.simplified();
    QByteArray out;
    int column = 0;
    bool inString = false;
    for (qsizetype i = 0; i < flat.size(); ++i) {
        const char c = flat[i];
        // A break may fall before any character of a string, at a blank, or right after an opening
        // parenthesis. Elsewhere it would split a word, so a line runs past 80 columns until one
        // of these places comes.
        const bool breakable = inString || c == ' ' || (i > 0 && flat[i - 1] == '(');
        if (column >= 80 && breakable) {
            out += "\r\n";
            column = 0;
            // Outside a string the line end takes the place of the blank. Inside a string the
            // blank has to be written as well, because the reader drops the line break from the
            // value and two words would otherwise run together.
            if (c == ' ' && !inString) continue;
        }
        // A doubled quote inside a string toggles twice and leaves the state as it was. Between
        // its two halves the state is "outside", so the pair is never torn apart by a break.
        if (c == '"') inString = !inString;
        out += c;
        ++column;
    }
    return out;
}

TEST(EdifReader, ANetlistWrappedAtEightyColumnsReadsToTheSameDesign) {
    for (const char* name : {"bus_netlist.edf", "schematic_sheet.edf"}) {
        SCOPED_TRACE(name);
        const QByteArray text = EdifFixture(QString::fromLatin1(name));
        const QByteArray wrapped = WrappedAt80(text);
        // The wrapping did break strings.
        int brokenStrings = 0;
        // Counts the breaks that fell inside strings, with the same toggling as the writer.
        // Without at least one, the comparison below would say nothing about joining split
        // strings.
        bool inString = false;
        for (qsizetype i = 0; i + 1 < wrapped.size(); ++i) {
            if (wrapped[i] == '"') inString = !inString;
            if (inString && wrapped[i] == '\r') ++brokenStrings;
        }
        EXPECT_GT(brokenStrings, 0);
        // Against the same text unwrapped on one line (the fixtures hold no runs of blanks
        // inside strings, which the flattening would shorten).
        TEdifReadResult plain = ReadEdifDesign(text.simplified());
        TEdifReadResult read = ReadEdifDesign(wrapped);
        ASSERT_FALSE(plain.Error) << EdifErrorText(plain);
        ASSERT_FALSE(read.Error) << EdifErrorText(read);
        // The captions are compared and not the positions, since Line and Offset differ between
        // the two layouts by design.
        EXPECT_EQ(EdifCaptions(*read.Root), EdifCaptions(*plain.Root));
    }
}

TEST(EdifReader, BusNetlistResolvesRenamesMembersAndEscapedNames) {
    for (const char* name : {"bus_netlist.edf", "bus_netlist_crlf.edf"}) {
        SCOPED_TRACE(name);
        TEdifReadResult r = ReadEdifDesign(EdifFixture(QString::fromLatin1(name)));
        ASSERT_FALSE(r.Error) << EdifErrorText(r);
        // Lookup goes by the identifier, while GetName answers the name given by the rename:
        // mux_core is found and calls itself mux<core>.
        TEdifCell* core = r.Root->FindCell("work", "mux_core");
        ASSERT_TRUE(core);
        EXPECT_EQ(core->GetName(), "mux<core>");
        TEdifView* view = core->NetlistView;
        ASSERT_TRUE(view);
        EXPECT_EQ(view->FindPort("d_bus")->GetName(), "D[3:0]");
        // The leading & only escapes a name that starts with a digit. It is left out of the name
        // and ignored in a lookup, so both spellings reach the same port.
        EXPECT_EQ(view->FindPort("&12")->GetName(), "12");
        EXPECT_EQ(view->FindPort("12"), view->FindPort("&12"));
        TEdifInstance* g0 = view->FindInstance("G_0_");
        ASSERT_TRUE(g0);
        EXPECT_EQ(g0->GetName(), "g[0]");
        EXPECT_EQ(g0->ResolvedCell->GetName(), "AND2");
        EXPECT_TRUE(g0->ResolvedCell->OwnerExternal);
        // Properties holds the generated base class, and the static cast checks nothing. It relies
        // on the parser having made TEdifProperty nodes.
        auto* loc = static_cast<TEdifProperty*>(g0->Properties[0].get());
        EXPECT_EQ(loc->GetName(), "LOC");
        EXPECT_EQ(loc->GetValueText(), "X1Y2");
        EXPECT_EQ(static_cast<TEdifProperty*>(g0->Properties[1].get())->GetValueText(), "");
        TEdifNet* d0 = view->NetList.Find("d_0_");
        ASSERT_TRUE(d0);
        EXPECT_EQ(d0->GetName(), "D[0]");
        // A reference to one member of a bus is listed under the bus's own name and resolves to
        // the whole port; GetMemberIndex tells which member is meant. It names no instance, so the
        // port is looked up in the view itself and ResolvedInstance stays null.
        TEdifPortRef* member = d0->PortRefList.Find("d_bus");
        ASSERT_TRUE(member);
        EXPECT_EQ(member->GetMemberIndex(), 0);
        EXPECT_EQ(member->ResolvedPort, view->FindPort("d_bus"));
        EXPECT_FALSE(member->ResolvedInstance);
        TEdifPortRef* pin = d0->PortRefList.Find("A");
        EXPECT_EQ(pin->ResolvedInstance, g0);
        // Index 0 is a valid member, so -1 stands for a reference to a whole port.
        EXPECT_EQ(pin->GetMemberIndex(), -1);
        EXPECT_EQ(pin->GetView(), view);
        // Positions are the keyword's: "(instance" stands at column 11 of line 37.
        EXPECT_EQ(g0->Line, 37);
        EXPECT_EQ(g0->Offset, 12);
    }
}

TEST(EdifReader, DumpCaptionsFollowTheNodeOrder) {
    const QByteArray cell = "(cell CPU (cellType GENERIC) (view body (viewType NETLIST) (interface)))";
    TEdifParser plain(0, QString(), false);
    // The read that follows names the base class in the call, which bypasses any override in
    // TEdifParser. That is how plain TAutoEdifCell nodes are obtained from the same parser.
    plain.SetText(cell);
    // The plain node classes caption by construct and field.
    std::unique_ptr<TAutoEdifCell> node = plain.TEDIFAutoParser::Read_Cell();
    struct TPlainCell : TAutoEdifCell {
        using TAutoEdifCell::TAutoEdifCell;
    };
    // TEdifParser makes a TEdifCell: its caption is "Cell Name=CPU".
    EXPECT_EQ(EdifCaptions(*node),
              QStringList({"Cell Name=CPU", "  CellName", "    Identifier-CPU", "  CellType",
                           "    Kind-GENERIC", "  Views", "    View Name=body Type=NETLIST", "      ViewName",
                           "        Identifier-body", "      ViewType", "        Kind-NETLIST",
                           "      Interface"}));
    TAutoEdifWhen when(nullptr);
    EXPECT_EQ(EdifCaptions(when), QStringList({"When"}));
    QTreeWidget tree;
    // A caption passed in replaces the node's own, so the item reads "Trigger" and not "When".
    EXPECT_EQ(when.AddToTree(&tree, nullptr, "Trigger")->text(0), "Trigger");
    TAutoEdifScaledInteger value(nullptr);
    // A field is captioned as its name, a dash and its value, so a negative number shows two
    // dashes: "Value-" followed by "-5".
    value.Value = -5;
    EXPECT_EQ(EdifCaptions(value), QStringList({"ScaledInteger", "  Value--5"}));
}

TEST(EdifReader, PositionsAreTheKeywordsAndLookAheadConsumesNothing) {
    TEdifParser p(0, QString(), false);
    p.SetText("\n\n   (\n  cell x");
    int32_t line = 0, offset = 0;
    p.Peek_Position(line, offset);
    EXPECT_EQ(line, 4);
    EXPECT_EQ(offset, 3);
    EXPECT_EQ(p.Peek_ConstructKeyword(), ekw_Cell);
    p.Expect_Keyword(ekw_OpenParen);
    EXPECT_EQ(p.Peek_Keyword(), ekw_Cell);
}

struct TEdifTokenCase {
    const char* Text;
    const char* Identifier; // what Read_Identifier answers, or null when it fails
};

TEST(EdifReader, IdentifierPrimitive) {
    // A word that matches a keyword in any case comes back in the keyword's spelling, so NET gives
    // Net, while abc_1 keeps its own. Whole numbers and even a parenthesis pass as identifiers;
    // strings, reals, stray characters and the end of the text do not.
    const TEdifTokenCase cases[] = {
        {"NET", "Net"},     {"r0", "R0"},     {"abc_1", "abc_1"}, {"&12", "&12"}, {"12", "12"},  {"(", "("},
        {"\"s\"", nullptr}, {"1.5", nullptr}, {"2E3", nullptr},   {"%", nullptr}, {"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        TEdifParser p(0, QString(), false);
        p.SetText(c.Text);
        if (c.Identifier) {
            EXPECT_EQ(p.Read_Identifier(), QString::fromLatin1(c.Identifier));
        } else {
            // The exception is caught by hand so that its message can be examined; ADD_FAILURE
            // covers the case where nothing is thrown. Only the end of the message is compared,
            // because its beginning quotes the token that was found and differs from case to case.
            try {
                p.Read_Identifier();
                ADD_FAILURE() << "no error";
            } catch (const EEdifError& e) {
                EXPECT_TRUE(e.Error.Message.endsWith("\rExpected Indentifier"))
                    << e.Error.Message.toStdString();
            }
        }
    }
}

TEST(EdifReader, StringAndIntegerPrimitives) {
    // One parser reads all the tokens in turn, so the calls below must keep the order of the text.
    // Strings come back raw, with their outer quotes and with inner quotes still doubled; only
    // line breaks are taken out, and the blank before one stays, as in "C POL".
    TEdifParser p(0, QString(), false);
    // A line break inside a string is the writer's wrapping, not part of the value.
    p.SetText("\"abc\" \"a\"\"b\" \"two\nlines\" \"N791\r\n73\" \"C \r\nPOL\" \"old\rmac\" -7 +3 2147483647 "
              "-2147483648 2397562737 9223372036854775807 -9223372036854775808");
    EXPECT_EQ(p.Read_StringToken(), "\"abc\"");
    EXPECT_EQ(p.Read_StringToken(), "\"a\"\"b\"");
    EXPECT_EQ(p.Read_StringToken(), "\"twolines\"");
    EXPECT_EQ(p.Read_StringToken(), "\"N79173\"");
    EXPECT_EQ(p.Read_StringToken(), "\"C POL\"");
    EXPECT_EQ(p.Read_StringToken(), "\"oldmac\"");
    EXPECT_EQ(p.Read_IntegerToken(), -7);
    EXPECT_EQ(p.Read_IntegerToken(), 3);
    EXPECT_EQ(p.Read_IntegerToken(), 2147483647);
    EXPECT_EQ(p.Read_IntegerToken(), -2147483648);
    // Synthesis tools write INIT values beyond 32 bits.
    EXPECT_EQ(p.Read_IntegerToken(), 2397562737);
    EXPECT_EQ(p.Read_IntegerToken(), std::numeric_limits<int64_t>::max());
    // The lowest value needs its sign taken into account in the range check: its digits alone,
    // 9223372036854775808, are one more than the largest positive value.
    EXPECT_EQ(p.Read_IntegerToken(), std::numeric_limits<int64_t>::min());
}

// One faulty text and the error it must end in. A null Message or a Column of 0 means that this
// part isn't compared. Text is a byte array so that a case can hold zero bytes, given with an
// explicit length.
struct TEdifErrorCase {
    const char* Name;
    QByteArray Text;
    TEdifErrorKind Kind;
    const char* Message;
    int32_t Line;
    int32_t Column;
};

TEST(EdifReader, BadInputEndsInOneLocatedError) {
    // These 71 characters leave the edif construct open. A case that appends " (cell x)" therefore
    // has its parenthesis at column 73 and the reported keyword at 74.
    const QByteArray head = "(edif t (edifVersion 2 0 0) (edifLevel 0) (keywordMap (keywordLevel 0))";
    // Columns count from 1 in UTF-16 units, not bytes. In the case with other letters the
    // comment's opening quote is at column 82, the three umlauts take 83 to 85, a blank 86 and the
    // emoji two units, 87 and 88, which puts "cell" at 93. Semantic errors carry the position of
    // the construct that failed to resolve. The "missing cell" case also fixes that a cell must
    // stand before the instance that uses it: the cell does exist, but later in the library.
    const TEdifErrorCase cases[] = {
        {"empty", "", eEdifError_Syntax, "Syntax Error - Found \"\"\rExpected (", 1, 1},
        {"truncated", head + "\n(library", eEdifError_Syntax,
         "Syntax Error - Found \"\"\rExpected Indentifier", 2, 9},
        {"wrong keyword", "(edaf x)", eEdifError_Syntax, "Syntax Error - Found \"edaf\"\rExpected Edif", 1,
         2},
        {"group", head + " (cell x)", eEdifError_Syntax,
         "Syntax Error - Found \"cell\"\rExpected "
         "Status,ExternalLibraries,InternalLibraries,Designs,Comments,UserDataList",
         1, 74},
        {"columns in UTF-16 units past other letters",
         head + " (comment \"\xc3\xa4\xc3\xb6\xc3\xbc \xf0\x9f\x98\x80\") (cell x)", eEdifError_Syntax,
         "Syntax Error - Found \"cell\"\rExpected "
         "Status,ExternalLibraries,InternalLibraries,Designs,Comments,UserDataList",
         1, 93},
        {"letters outside ASCII on an earlier line count for nothing",
         head + " (comment \"\xc3\xa4\xf0\x9f\x98\x80\")\n (cell x)", eEdifError_Syntax,
         "Syntax Error - Found \"cell\"\rExpected "
         "Status,ExternalLibraries,InternalLibraries,Designs,Comments,UserDataList",
         2, 3},
        {"enumeration",
         EdifWrap("(cell top (cellType GENERIC) (view v (viewType NETLIST) (interface (port a "
                  "(direction SIDEWAYS))))))"),
         eEdifError_Syntax, "Syntax Error - Found \"SIDEWAYS\"\rExpected INOUT,INPUT,OUTPUT", 3, 87},
        {"integer beyond 64 bits", "(edif t (edifVersion 9223372036854775808 0 0))", eEdifError_Syntax,
         "Syntax Error - Found \"9223372036854775808\"\rExpected 64-bit Integer", 1, 22},
        {"negative integer beyond 64 bits", "(edif t (edifVersion -9223372036854775809 0 0))",
         eEdifError_Syntax, "Syntax Error - Found \"-9223372036854775809\"\rExpected 64-bit Integer", 1, 22},
        {"many digits", "(edif t (edifVersion 123456789012345678901234567890 0 0))", eEdifError_Syntax,
         "Syntax Error - Found \"123456789012345678901234567890\"\rExpected 64-bit Integer", 1, 22},
        {"lone minus", "(edif t (edifVersion - 0 0))", eEdifError_Syntax,
         "Syntax Error - Found \"-\"\rExpected Integer Token", 1, 22},
        {"real number", "(edif t (edifVersion 2.5 0 0))", eEdifError_Syntax,
         "Syntax Error - Found \"2.5\"\rExpected Integer Token", 1, 22},
        {"open string", head + "\n(status (written (timeStamp 1 2 3 4 5 6) (author \"never closed\n ",
         eEdifError_Syntax, "Syntax Error - Found \"\"never closed\n \"\rExpected String Token", 2, 50},
        {"binary junk", QByteArray("\x00\x01\xff\xfe(\x80\x7f", 8), eEdifError_Syntax, nullptr, 1, 0},
        {"actual in a cell", EdifWrap("(cell top (cellType GENERIC) (actual x))"), eEdifError_Syntax,
         "Syntax Error - Found \"actual\"\rExpected Status,Views,ViewMap,Properties,Comments,UserDataItems",
         3, 31},
        {"real in userData", head + " (userData u (f 1.5)))", eEdifError_Syntax,
         "Syntax Error - Found \"1.5\"\rExpected Indentifier", 1, 88},
        {"missing cell",
         EdifWrap("(cell top (cellType GENERIC) (view v (viewType NETLIST) (interface)\n"
                  "(contents (instance i (viewRef v (cellRef later))))))\n"
                  "(cell later (cellType GENERIC))"),
         eEdifError_Semantic, "Semantic Error - Found \rMissing Cell later for Instance i", 4, 12},
        {"missing library",
         EdifWrap("(cell top (cellType GENERIC) (view v (viewType NETLIST) (interface)\n"
                  "(contents (instance i (viewRef v (cellRef c (libraryRef nowhere)))))))"),
         eEdifError_Semantic, "Semantic Error - Found \rMissing Library nowhere for Instance i", 4, 12},
        {"missing view ref",
         EdifWrap("(cell top (cellType GENERIC) (view v (viewType NETLIST) (interface)\n"
                  "(contents (instance i (viewList)))))"),
         eEdifError_Semantic, "Semantic Error - Found \rMissing Instance ViewRef", 4, 12},
        {"missing instance cell ref",
         EdifWrap("(cell top (cellType GENERIC) (view v (viewType NETLIST) (interface)\n"
                  "(contents (instance i (viewRef v)))))"),
         eEdifError_Semantic, "Semantic Error - Found \rMissing Instance CellRef", 4, 24},
        {"unresolved instance",
         EdifWrap("(cell top (cellType GENERIC) (view v (viewType NETLIST) (interface)\n"
                  "(contents (net n (joined (portRef a (instanceRef nobody)))))))"),
         eEdifError_Semantic, "Semantic Error - Found \rUnresolved instance name nobody in PortRef ain net n",
         4, 38},
        {"unresolved port",
         EdifWrap("(cell top (cellType GENERIC) (view v (viewType NETLIST) (interface)\n"
                  "(contents (net n (joined (portRef a))))))"),
         eEdifError_Semantic, "Semantic Error - Found \rUnresolved port name in PortRef ain net n", 4, 35},
        {"top cell", EdifWrap("(cell other (cellType GENERIC))"), eEdifError_Semantic,
         "Semantic Error - Found \rTopLevelCell not found for LibraryName-top", 4, 2},
        {"design without library",
         "(edif t (edifVersion 2 0 0) (edifLevel 0) (keywordMap (keywordLevel 0))\n"
         "(design d (cellRef top)))",
         eEdifError_Semantic, "Semantic Error - Found \rMissing Design Library Ref", 2, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TEdifReadResult r = ReadEdifDesign(c.Text);
        // A failed read hands out no partial tree, whether it failed in the syntax or while
        // resolving names.
        EXPECT_FALSE(r.Root);
        ASSERT_TRUE(r.Error);
        EXPECT_EQ(r.Error->Kind, c.Kind);
        if (c.Message) {
            EXPECT_EQ(r.Error->Message.toStdString(), std::string(c.Message));
        }
        EXPECT_EQ(r.Error->Line, c.Line);
        if (c.Column) {
            EXPECT_EQ(r.Error->Column, c.Column);
        }
        // Text() is the message with the position appended after a carriage return, so it has to
        // agree with the Line and Column fields.
        EXPECT_TRUE(r.Error->Text().endsWith(
            QStringLiteral("\r at Line: %1 Offset: %2").arg(r.Error->Line).arg(r.Error->Column)));
    }
}

TEST(EdifReader, DeepNestingStopsAtTheLimit) {
    const QByteArray head = "(edif t (edifVersion 2 0 0) (edifLevel 0) (keywordMap (keywordLevel 0))";
    // Both texts nest a hundred times deeper than the limit and never close. The limit must strike
    // on the way down; a reader that got to the end of the text would report a syntax error there
    // instead, which the check of Kind would catch.
    struct {
        const char* Name;
        QByteArray Text;
    } cases[] = {
        {"strings", head + " (design d (cellRef c (libraryRef l)) (property p " +
                        QByteArray("(string ").repeated(100000)},
        {"user data forms", head + " (userData u " + QByteArray("(f ").repeated(100000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TEdifReadResult r = ReadEdifDesign(c.Text);
        ASSERT_TRUE(r.Error);
        EXPECT_FALSE(r.Root);
        EXPECT_EQ(r.Error->Kind, eEdifError_Limit);
        EXPECT_EQ(r.Error->Line, 1);
        EXPECT_TRUE(r.Error->Message.contains("Nesting deeper than 1000 levels")) << EdifErrorText(r);
    }
}

TEST(EdifReader, AHundredMegabyteLineEndsInALocatedError) {
    QByteArray text = "(edif t (edifVersion 2 0 0) (edifLevel 0) (keywordMap (keywordLevel 0)) (comment \"";
    text.append(QByteArray(100 * 1024 * 1024, 'x'));
    text.append("\" ");
    // This is the zero-based index of the "o" in "oops", hence the + 1 in the expected column. The
    // text is all ASCII, so bytes and UTF-16 units agree: 82 characters up to the opening quote,
    // 104857600 of filling and 2 more give index 104857684 and column 104857685.
    const qsizetype at = text.size();
    text.append("oops");
    TEdifReadResult r = ReadEdifDesign(text);
    ASSERT_TRUE(r.Error);
    EXPECT_EQ(r.Error->Message, "Syntax Error - Found \"oops\"\rExpected String Token");
    EXPECT_EQ(r.Error->Line, 1);
    EXPECT_EQ(r.Error->Column, at + 1);
}

// Ports, an instance and nets are named with words that are also keywords. They must be accepted
// where a name is due and resolve in references, and they come back in the keyword's spelling, so
// "array" is found and answers "Array".
TEST(EdifReader, NamesSpelledLikeKeywordsAreNames) {
    const QByteArray text =
        EdifWrap("(cell top (cellType GENERIC) (view v (viewType NETLIST)\n"
                 "(interface (port array (direction INPUT)) (port member))\n"
                 "(contents (instance rename (viewRef v (cellRef leaf (libraryRef x))))\n"
                 "(net name (joined (portRef array) (portRef p (instanceRef rename))))\n"
                 "(net NET (joined (portRef member))))))",
                 "(external x (edifLevel 0) (technology (numberDefinition))"
                 "(cell leaf (cellType GENERIC) (view v (viewType NETLIST) (interface (port p)))))\n");
    TEdifReadResult r = ReadEdifDesign(text);
    ASSERT_FALSE(r.Error) << EdifErrorText(r);
    TEdifView* view = r.Root->FindCell("work", "top")->NetlistView;
    EXPECT_EQ(view->FindPort("array")->GetName(), "Array");
    EXPECT_EQ(view->FindInstance("rename")->GetName(), "Rename");
    EXPECT_EQ(view->NetList.Find("name")->GetName(), "Name");
    EXPECT_EQ(view->NetList.Find("net")->GetName(), "Net");
}

TEST(EdifReader, ResolutionCases) {
    const QByteArray externals =
        "(external ext (edifLevel 0) (technology (numberDefinition))"
        "(cell x (cellType GENERIC) (view v (viewType NETLIST) (interface (port p)))))\n"
        "(external work2 (edifLevel 0) (technology (numberDefinition))"
        "(cell y (cellType GENERIC) (view v (viewType NETLIST) (interface (port p)))))\n";
    // Each instance takes another way to its cell: i1 names no library and is looked up in its
    // own, i2 names that library, i3 reaches an external in another letter case, and i4 uses a
    // cell without a netlist view. Port b exists only in the second and2, so net n resolves only
    // if the later of two equal names wins.
    const QByteArray text =
        EdifWrap("(cell and2 (cellType GENERIC) (view v (viewType NETLIST) (interface (port a))))\n"
                 "(cell and2 (cellType GENERIC) (view v (viewType NETLIST) (interface (port b))))\n"
                 "(cell nonet (cellType GENERIC) (view s (viewType SCHEMATIC) (interface (port q))))\n"
                 "(cell top (cellType GENERIC)\n"
                 " (view v (viewType NETLIST) (interface (port t))\n"
                 "  (contents (instance i1 (viewRef v (cellRef AND2)))\n"
                 "   (instance i2 (viewRef v (cellRef AND2 (libraryRef work))))\n"
                 "   (instance i3 (viewRef v (cellRef x (libraryRef EXT))))\n"
                 "   (instance i4 (viewRef v (cellRef nonet)))\n"
                 "   (net n (joined (portRef b (instanceRef i1)) (portRef t)))))\n"
                 " (view w (viewType NETLIST) (interface (port other))))",
                 externals);
    TEdifReadResult r = ReadEdifDesign(text);
    ASSERT_FALSE(r.Error) << EdifErrorText(r);
    TEdifLibrary* work = r.Root->FindLibrary("WORK");
    ASSERT_TRUE(work);
    TEdifCell* top = work->FindCell("top");
    // Two views of top are netlists, v and w; the first one read is the cell's NetlistView.
    EXPECT_EQ(top->NetlistView->GetName(), "v");
    TEdifView* view = top->NetlistView;
    TEdifCell* second = view->FindInstance("i1")->ResolvedCell;
    EXPECT_TRUE(second->FindPort("b"));
    EXPECT_EQ(view->FindInstance("i2")->ResolvedCell, second);
    EXPECT_EQ(view->FindInstance("i3")->ResolvedCell->OwnerExternal, r.Root->FindExternal("ext"));
    // The cell has only a schematic view, so its NetlistView is null. The instance still resolves,
    // even though its view reference names a view that the cell lacks; code that follows
    // ResolvedCell must allow for this.
    EXPECT_FALSE(view->FindInstance("i4")->ResolvedCell->NetlistView);
    // Both cells of one name stay indexed, the later first.
    auto it = work->CellList.begin();
    EXPECT_EQ(it->second, second);
    EXPECT_EQ(std::next(it)->first, "AND2");
    EXPECT_NE(std::next(it)->second, second);
    // A library of the name that lacks the cell does not fall back to an external.
    EXPECT_FALSE(r.Root->FindCell("work", "y"));
    // No library is called work2, so here the search does go on to the externals.
    EXPECT_TRUE(r.Root->FindCell("work2", "y"));

    // With the last argument true the cells, their views and the design's top cell are still read
    // and resolved, but the ports, instances and nets of a view are left out. The same text thus
    // gives a NetlistView whose three lists are empty.
    TEdifReadResult skipped = ReadEdifDesign(text, QString(), true);
    ASSERT_FALSE(skipped.Error) << EdifErrorText(skipped);
    TEdifCell* skippedTop = skipped.Root->FindCell("work", "top");
    ASSERT_TRUE(skippedTop->NetlistView);
    EXPECT_EQ(skippedTop->NetlistView->PortList.Count(), 0);
    EXPECT_EQ(skippedTop->NetlistView->InstanceList.Count(), 0);
    EXPECT_EQ(skippedTop->NetlistView->NetList.Count(), 0);
    ASSERT_EQ(skipped.Root->DesignList.Count(), 1);
    EXPECT_EQ(skipped.Root->DesignList.begin()->second->TopCell, skippedTop);
}

TEST(EdifReader, TwoThreadsReadAtOnce) {
    const QByteArray good = EdifFixture("bus_netlist.edf");
    const QByteArray bad =
        "(edif t (edifVersion 2 0 0) (edifLevel 0) (keywordMap (keywordLevel 0)) (cell x))";
    // Sized before the threads start and never resized, and each thread writes only its own
    // element, so no lock is needed.
    std::vector<std::string> results(2);
    auto work = [&](int index, const QByteArray& text, bool skip) {
        for (int i = 0; i < 50; ++i) {
            TEdifReadResult r = ReadEdifDesign(text, QString(), skip);
            const std::string outcome =
                r.Error ? r.Error->Text().toStdString()
                        : std::to_string(r.Root->FindCell("work", "top")->NetlistView->NetList.Count());
            // The first outcome is kept and the other 49 must equal it. Once the entry says
            // "changed" no later outcome can match it, so a single deviation stays visible to the
            // end.
            if (i == 0)
                results[index] = outcome;
            else if (results[index] != outcome)
                results[index] = "changed";
        }
    };
    std::thread a(work, 0, good, false);
    std::thread b(work, 1, bad, true);
    // Both joins must come before the results are read; they also make the threads' writes visible
    // here.
    a.join();
    b.join();
    EXPECT_EQ(results[0], "3");
    EXPECT_EQ(
        results[1],
        "Syntax Error - Found \"cell\"\rExpected "
        "Status,ExternalLibraries,InternalLibraries,Designs,Comments,UserDataList\r at Line: 1 Offset: 74");
}

TEST(EdifReader, TextAfterTheEdifConstructIsNotRead) {
    // Reading stops at the parenthesis that closes the first construct, so neither the second one
    // nor the control character after it raises an error. The keywords are also written in mixed
    // case, which must make no difference.
    TEdifReadResult r =
        ReadEdifDesign("(EDIF t (edifversion 2 0 0) (EdifLevel 0) (keywordmap (keywordlevel 0))) (edif "
                       "second) \x01 junk");
    ASSERT_FALSE(r.Error) << EdifErrorText(r);
    EXPECT_EQ(r.Root->GetName(), "t");
}

TEST(EdifReader, CrossProbeParametersAreZeroBased) {
    EXPECT_EQ(EdifCrossProbeParameters("/tmp/a.edf", 10, 6),
              "TargetFilename=/tmp/"
              "a.edf|FocusWindows=True|Kind=Position|LineNumber=9|ColumnNumber=5|SelectionLength=10");
}

TEST(EdifReader, HundredKilobyteLinesReadLikeShortOnes) {
    // The whole netlist on lines of 100 kB: blanks and comments pad each construct.
    QByteArray text = EdifFixture("bus_netlist.edf");
    text.replace('\n', ' ');
    text.replace("(library work", QByteArray(100 * 1024, ' ') + "\n(library work");
    text.replace("(cell (rename mux_core",
                 "(comment \"" + QByteArray(100 * 1024, 'x') + "\") (cell (rename mux_core");
    TEdifReadResult r = ReadEdifDesign(text);
    ASSERT_FALSE(r.Error) << EdifErrorText(r);
    TEdifInstance* g0 = r.Root->FindCell("work", "mux_core")->NetlistView->FindInstance("g_0_");
    ASSERT_TRUE(g0);
    EXPECT_EQ(g0->Line, 2);
    EXPECT_GT(g0->Offset, 100 * 1024);
    EXPECT_EQ(g0->ResolvedCell->GetName(), "AND2");
}

// Small indexes are scanned and large ones hashed: both answer alike.
TEST(EdifReader, NameIndexFindsTheLaterDuplicateWithoutRegardToCaseOrEscape) {
    for (const int size : {3, 200}) {
        SCOPED_TRACE(size);
        // The ports are owned here and the index is given plain pointers. The vector may move its
        // elements as it grows, but the ports themselves stay where they are, so the pointers
        // remain valid.
        std::vector<std::unique_ptr<TEdifPort>> ports;
        TEdifNameIndex<TEdifPort> index;
        const auto add = [&](const QString& name) {
            ports.push_back(std::make_unique<TEdifPort>(nullptr));
            index.Add(name, ports.back().get());
            return ports.back().get();
        };
        for (int i = 0; i < size; ++i)
            add(QStringLiteral("p%1").arg(i));
        // A first iteration, so that the later adds must show in the next one.
        EXPECT_EQ(index.begin()->first, "P0");
        TEdifPort* first = add(QStringLiteral("Dup"));
        TEdifPort* escaped = add(QStringLiteral("&12"));
        TEdifPort* later = add(QStringLiteral("dUP"));
        EXPECT_EQ(index.Count(), size + 3);
        EXPECT_EQ(index.Find("DUP"), later);
        EXPECT_EQ(index.Find("&dup"), later);
        EXPECT_EQ(index.Find("12"), escaped);
        EXPECT_EQ(index.Find("&12"), escaped);
        EXPECT_EQ(index.Find(QStringLiteral("p%1").arg(size - 1).toUpper()), ports[size - 1].get());
        // A shorter or longer name that shares its beginning with a key must not match, and an
        // empty name finds nothing.
        EXPECT_FALSE(index.Find("du"));
        EXPECT_FALSE(index.Find("dupe"));
        EXPECT_FALSE(index.Find(QString()));
        // Key order, the later of equal keys first, keys upper-cased without the escape.
        std::vector<std::pair<QString, TEdifPort*>> items(index.begin(), index.end());
        ASSERT_EQ(int(items.size()), size + 3);
        // This order check accepts equal neighbours, so it can't tell which duplicate comes first;
        // the checks on dup and its successor do that.
        EXPECT_TRUE(std::is_sorted(items.begin(), items.end(),
                                   [](const auto& a, const auto& b) { return a.first < b.first; }));
        EXPECT_EQ(items.front().first, "12");
        const auto dup =
            std::find_if(items.begin(), items.end(), [](const auto& i) { return i.first == "DUP"; });
        ASSERT_NE(dup, items.end());
        EXPECT_EQ(dup->second, later);
        EXPECT_EQ(std::next(dup)->second, first);
    }
}

// The nodes of a read design live in blocks that its root frees: nodes dropped from the
// tree early, nodes made outside a read, and a root freed on another thread all go cleanly.
TEST(EdifReader, NodesGoWithTheirDesignWhereverItIsFreed) {
    TEdifReadResult r = ReadEdifDesign(EdifFixture("bus_netlist.edf"));
    ASSERT_FALSE(r.Error) << EdifErrorText(r);
    ASSERT_FALSE(r.Root->Designs.empty());
    // The design nodes are destroyed while the root still holds the memory they lie in, so freeing
    // the root afterwards must not destroy them again.
    r.Root->Designs.clear();
    // This node comes from the ordinary heap and hangs among nodes of the read, so the tree has to
    // release both kinds properly.
    r.Root->Comments.push_back(std::make_unique<TAutoEdifComment>(nullptr));
    // The root is moved into the lambda, which is mutable because reset() changes the captured
    // pointer. The join makes sure that it is gone before the test continues.
    std::thread([root = std::move(r.Root)]() mutable { root.reset(); }).join();

    auto loose = std::make_unique<TEdifCell>(nullptr);
    loose->Views.push_back(std::make_unique<TEdifView>(nullptr));
    loose.reset();

    TEdifParser p(0, QString(), false);
    p.SetText("(port a (direction INPUT))");
    // Read_Port is declared to return the base class but yields a TEdifPort, on which the cast
    // below relies. No design root is involved, so the port is owned by this pointer alone and
    // goes before the parser does.
    std::unique_ptr<TAutoEdifPort> port = p.Read_Port();
    ASSERT_TRUE(port);
    EXPECT_EQ(static_cast<TEdifPort*>(port.get())->GetName(), "a");
}

namespace {
// The scanner with the engine's table of routines reachable, to check the class table
// against it.
class TRoutineScanner : public TEdifScanner {
public:
    using TCustomDCParser::ScanToken;
};
} // namespace

TEST(EdifReader, ClassTableScansAsTheRoutineTable) {
    // Hand-made texts for what a proper netlist seldom holds: zero and control bytes, a cut-off
    // UTF-8 sequence, a lone sign, a bare carriage return and a string that never closes.
    QList<QByteArray> texts = {
        QByteArray("\x00\x01\xff\xfe(\x80\x7f", 8),
        "(edif &12 (a_b \"two\r\nlines\" \"\xc3\xa4\" \xc3\xa4 \xf0\x9f\x98\x80 \xe2\x82) -1 +2 - 3.5e-2 "
        ".x\n\r",
        "(Rename  x_1 \"\"\"q\"\"\" ) [ ] ; @ \\ ^ ` { | } ~ < = > \t\x01(userdata u (f 1.5))\r(",
        "(string \"never closed\n ",
    };
    for (const QString& dir : {QStringLiteral(EDIF_FIXTURES_DIR), QStringLiteral(EDIF_FIXTURES_DIR "/yosys")})
        for (const QFileInfo& file : QDir(dir).entryInfoList({QStringLiteral("*.edf")}, QDir::Files)) {
            QFile f(file.filePath());
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.filePath().toStdString();
            texts << f.readAll();
        }
    // Four texts are written above, so at least five fixtures must have been found. A wrong
    // directory fails here instead of quietly leaving only the hand-made texts.
    ASSERT_GT(texts.size(), 8);
    for (const QByteArray& text : texts) {
        TRoutineScanner byClass, byRoutine;
        const char* begin = text.constData();
        // Both scanners get the same buffer, so their positions can be compared directly.
        byClass.SetEdifSource(begin, begin + text.size());
        byRoutine.SetEdifSource(begin, begin + text.size());
        // Kind and positions are compared after every token, so the first difference stops the
        // test and reports its token number, before it can spread to later tokens.
        for (int64_t n = 0;; ++n) {
            const int32_t kind = byClass.ScanEdif();
            ASSERT_EQ(kind, byRoutine.ScanToken()) << "token " << n << " of " << text.left(40).toStdString();
            ASSERT_EQ(byClass.TokenStart(), byRoutine.TokenStart()) << n;
            ASSERT_EQ(byClass.ScanPos(), byRoutine.ScanPos()) << n;
            ASSERT_EQ(byClass.LineIndex(), byRoutine.LineIndex()) << n;
            ASSERT_EQ(byClass.LineStart(), byRoutine.LineStart()) << n;
            // The keyword's number is compared only when the token is a reserved word.
            if (kind == tkResWord) {
                ASSERT_EQ(byClass.ResWordID(), byRoutine.ResWordID()) << n;
            }
            // The end is tested after the comparisons, so the end token is compared too, and both
            // scanners are known to reach it at the same step.
            if (kind == tkEof) break;
        }
    }
}
