// The structural VHDL reader: each construct it knows, and each error with its place.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "chainwarden/RT_ParseVHDL.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/DocumentInterfacesStubs.h"
#include "rtl/util/RT_ImageList.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/BroadcastingClient.h"
#include "testing/FakeWorkspace.h"

using namespace chainwarden;

namespace {

// Holds what one parse leaves behind after the parser itself is gone. Raw pointers and references
// that the tests take out of Entities are good only while this object lives.
struct TParsed {
    TEntityList Entities;
    QString Error;
    // Parse overwrites both places with the parser's own, which are still -1 after a text without
    // errors and count from 1 otherwise.
    int32_t Line = -1;
    int32_t Column = -1;
    QStringList Log;
    // Answers null for a name that was not read. The checks that dereference the result at once
    // rely on the entity having been parsed.
    TEntity* Entity(const char* name) {
        const auto it = Entities.find(QString::fromLatin1(name));
        return it == Entities.end() ? nullptr : it->second.get();
    }
};

// Runs a fresh parser over the text and copies its results out before it is destroyed. The log
// callback has to be set before the parser runs, and the error fields are read only afterwards.
// The entities need no copying, because the parser fills the list inside the result directly.
std::unique_ptr<TParsed> Parse(const QString& text) {
    auto parsed = std::make_unique<TParsed>();
    TVHDLParser parser(parsed->Entities, QStringLiteral("test.vhd"));
    parser.OnLogLine = [&](const QString& line) { parsed->Log << line; };
    TStringList lines;
    lines.SetText(text);
    parser.Parse(lines);
    parsed->Error = parser.ErrorMessage();
    parsed->Line = parser.ErrorLine();
    parsed->Column = parser.ErrorColumn();
    return parsed;
}

// Writes each port as its short text, # and its Index, in the order the container holds them. The
// two orders can differ: the container is sorted by name, while Index counts declarations from 0,
// so C[7..0]#2 is the third port declared.
QStringList Shorts(const std::vector<std::unique_ptr<TVHDLPort>>& ports) {
    QStringList r;
    for (const auto& p : ports)
        r << QStringLiteral("%1#%2").arg(p->ShortText()).arg(p->Index);
    return r;
}

} // namespace

// Each text must parse without an error; its Check then looks at the entities and, where it
// matters, at the log lines.
TEST(VHDLParser, Constructs) {
    struct Case {
        const char* Name;
        const char* Text;
        std::function<void(TParsed&)> Check;
    };
    const Case cases[] = {
        {"ports, bounds and indexes",
         "entity E is port (A, B : in bit; C : out bit_vector(7 downto 0); D : in integer range 0 to 3;\n"
         "  X : inout std_logic_vector(2); Z : buffer bit := '1'); end entity E;",
         [](TParsed& p) {
             TEntity& e = *p.Entity("E");
             // Names that share one type still get an index each, A 0 and B 1. A vector with a
             // single bound shows it without brackets, as X2, and an integer's range is shown like
             // a vector's bounds, as D[0..3].
             EXPECT_EQ(Shorts(e.Ports), QStringList({"A#0", "B#1", "C[7..0]#2", "D[0..3]#3", "X2#4", "Z#5"}));
             // The port was declared as C: lookups by name ignore case.
             const TVHDLPort& c = *e.FindPort(QStringLiteral("c"));
             EXPECT_EQ(c.RangeLeft, "7");
             EXPECT_EQ(c.RangeRight, "0");
             // The direction is kept as the number of its reserved word, so it is compared through
             // WordId and not as text.
             EXPECT_EQ(c.RangeDirection, TVHDLParser::WordId("downto"));
             EXPECT_EQ(c.Mode, 2);
             EXPECT_EQ(c.Description(), "Port C Output : bit_vector(7 downto 0)");
             EXPECT_EQ(e.FindPort(QStringLiteral("D"))->Description(), "Port D Input : integer(0 to 3)");
             // The mode buffer is described as Open Collector, and a default value is added after
             // the type.
             EXPECT_EQ(e.FindPort(QStringLiteral("Z"))->Description(), "Port Z Open Collector : bit := '1'");
         }},
        {"generics and signals",
         "entity G is generic (W : integer := 8; N : string := \"x\"); port (); signal S1, S2 : bit; end;",
         [](TParsed& p) {
             // The empty port list in this text is legal and must not stop the signals after it
             // from being read.
             TEntity& e = *p.Entity("G");
             ASSERT_EQ(e.Generics.size(), 2u);
             EXPECT_EQ(e.FindGeneric(QStringLiteral("w"))->DefaultValue, "8");
             EXPECT_EQ(e.FindGeneric(QStringLiteral("N"))->Index, 1);
             // A generic written without a mode is described as I/O. Its string default keeps the
             // quotes, unlike the attribute and constant values in the cases below.
             EXPECT_EQ(e.FindGeneric(QStringLiteral("N"))->Description(), "Generic N I/O : string := \"x\"");
             ASSERT_EQ(e.Signals.size(), 2u);
             // One declaration with two names makes two signals.
             EXPECT_EQ(e.Signals[1]->Name, "S2");
         }},
        {"attributes: values given, declaration, newest first, values joined",
         "entity A is\n attribute K : string;\n attribute V of A : entity is \"one\" & \"two\";\n"
         " attribute V of X, Y : signal is (1.5e6, LOW);\n attribute W of all : label is 3; end A;",
         [](TParsed& p) {
             TEntity& e = *p.Entity("A");
             // The declaration of K and the three specifications each count as one entry. Index 0
             // is the last one read, so K, the first in the text, is at 3.
             ASSERT_EQ(e.Attributes.size(), 4u);
             EXPECT_EQ(e.AttributeAt(0)->Name, "W");
             // Form 1 of the name list stands for the word all, as opposed to names written out.
             EXPECT_EQ(e.AttributeAt(0)->EntityNameForm, 1);
             // Two entries are called V, and the lookup must find the newer one, which names X and
             // Y. The blank after the comma in its value is not kept.
             TVHDLAttribute& v = *e.FindAttribute(QStringLiteral("v"));
             EXPECT_EQ(v.Value, "(1.5e6,LOW)");
             EXPECT_EQ(v.Names, QStringList({"X", "Y"}));
             EXPECT_EQ(v.EntityClass, TVHDLParser::WordId("signal"));
             // Strings joined by & lose their quotes and are put together with a blank between
             // them.
             EXPECT_EQ(e.AttributeAt(2)->Value, "one two");
             // A declaration has no value of its own, so Value holds a colon and the type instead.
             EXPECT_EQ(e.AttributeAt(3)->Form, 1);
             EXPECT_EQ(e.AttributeAt(3)->Value, ":string");
         }},
        {"constants",
         "entity C is constant P, Q : PIN_MAP_STRING := \"A:1,\" & \"B:2\"; constant R : t; end;",
         [](TParsed& p) {
             TEntity& e = *p.Entity("C");
             ASSERT_EQ(e.Constants.size(), 2u);
             // Unlike signals, constants declared together stay one entry with a list of names. R
             // was declared last and therefore comes first, which leaves P and Q at 1.
             EXPECT_EQ(e.ConstantAt(1)->Names, QStringList({"P", "Q"}));
             EXPECT_EQ(e.ConstantAt(1)->TypeText, "PIN_MAP_STRING");
             // The blank after the comma comes from joining the two strings; neither of them
             // contains it.
             EXPECT_EQ(e.ConstantAt(1)->Value, "A:1, B:2");
             // A constant declared without a value is accepted and answers an empty text.
             EXPECT_EQ(e.ConstantAt(0)->Value, "");
         }},
        {"comments and pragmas",
         "-- synopsys translate_off\nentity HIDDEN is end;\n-- synopsys translate_on\n"
         "-- rtl_synthesis off\nentity HIDDEN2 is end; -- a -- b\n--rtl_synthesis on\nentity SEEN is end; -- "
         "tail\n--\tSynopsys TRANSLATE_OFF\nentity HIDDEN3 is end;\n-- SYNOPSYS translate_on\n"
         "-- synopsysish translate_off\n-- rtl_synthesis_off\n--\n",
         [](TParsed& p) {
             EXPECT_EQ(p.Entities.size(), 1u);
             EXPECT_TRUE(p.Entity("SEEN"));
         }},
        {"the closing pragma's line is comment to its end, the next line is read",
         "-- synopsys translate_off\nentity HIDDEN is end;\n-- synopsys translate_on entity H2 is end;\n"
         "entity SEEN is end;",
         [](TParsed& p) {
             EXPECT_EQ(p.Entities.size(), 1u);
             EXPECT_TRUE(p.Entity("SEEN"));
         }},
        {"names sort by their capitals, equal ones in declaration order",
         "entity S is port (b, A, a_2, B, c, a : in bit); end;",
         [](TParsed& p) {
             // A and a are equal in capitals, so the one declared first, index 1, precedes index
             // 5; b at 0 precedes B at 3 for the same reason. a_2 follows both forms of A because
             // it is longer.
             EXPECT_EQ(Shorts(p.Entity("S")->Ports),
                       QStringList({"A#1", "a#5", "a_2#2", "b#0", "B#3", "c#4"}));
         }},
        {"library and use clauses only", "library IEEE;\nuse IEEE.std_logic_1164.all;\n",
         [](TParsed& p) { EXPECT_TRUE(p.Entities.empty()); }},
        {"architecture: components, instances, maps, assignments",
         "entity TOP is port (CLK : in bit; Q : out bit_vector(3 downto 0)); end;\n"
         "architecture RTL of TOP is\n"
         "  signal S : bit;\n"
         "  component INV is generic (D : time); port (I : in bit; O : out bit); end component;\n"
         "begin\n"
         "  U1 : INV generic map (D => 1) port map (I => CLK, O => S);\n"
         "  U2 : INV port map (S, Q(0));\n"
         "  P1 : process (CLK) begin null; end process P1;\n"
         "  S <= CLK;\n"
         "  Q <= S(1 downto 0);\n"
         "end architecture RTL;",
         [](TParsed& p) {
             TEntity& e = *p.Entity("TOP");
             // The component declaration is kept once, apart from the two instances made from it.
             ASSERT_EQ(e.Declarations.size(), 1u);
             EXPECT_EQ(e.Declarations[0]->Ports.size(), 2u);
             EXPECT_EQ(e.Declarations[0]->Generics.size(), 1u);
             // The process P1 also starts with a label and a colon, but it is not counted as an
             // instance.
             ASSERT_EQ(e.Instances.size(), 2u);
             TComponentInstance& u1 = *e.FindInstance(QStringLiteral("u1"));
             ASSERT_EQ(u1.PortMaps.size(), 2u);
             EXPECT_EQ(u1.PortMaps[0].first, "I");
             // The actual is the entity's own port object, not a copy, so the comparison is by
             // address.
             EXPECT_EQ(u1.PortMaps[0].second->Actual, e.FindPort(QStringLiteral("CLK")));
             // A generic map uses the same FormalPort field, which here points to the generic in
             // the component declaration.
             EXPECT_EQ(u1.GenericMaps[0].second->FormalPort,
                       e.Declarations[0]->FindGeneric(QStringLiteral("D")));
             TComponentInstance& u2 = *e.FindInstance(QStringLiteral("U2"));
             ASSERT_EQ(u2.PortMaps.size(), 2u);
             TAssociationElement& second = *u2.PortMaps[1].second;
             EXPECT_EQ(second.FormalPort->Name, "O");
             EXPECT_EQ(second.ActualLeft, "0");
             EXPECT_EQ(second.Description(), "Port Map U2-O => Q(Port)(0)");
             EXPECT_EQ(e.FindSignal(QStringLiteral("S"))->Associations.size(), 2u);
             // The list is searched for the whole line, target first and source second.
             EXPECT_TRUE(p.Log.contains("SignalConnectedToPort:Signal S I/O : bit To Port CLK Input : bit"));
             EXPECT_TRUE(
                 p.Log.contains("PortConnectedToSignalSlice:Port Q Output : bit_vector(3 downto 0) To "
                                "Signal S I/O : bit[1..0]"));
         }},
    };
    // The trace puts the case's name into each failure message, since all cases report from the
    // same lines.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<TParsed> parsed = Parse(QString::fromLatin1(c.Text));
        EXPECT_EQ(parsed->Error, "");
        EXPECT_EQ(parsed->Line, -1);
        c.Check(*parsed);
    }
}

// Lines and columns count from 1 and point at the word that could not be accepted. In the first
// case the second entity's name follows seven characters, hence column 8.
TEST(VHDLParser, ErrorsSayWhere) {
    struct Case {
        const char* Text;
        // The message without its place, which the loop below appends.
        const char* Message;
        int Line;
        int Column;
    };
    const Case cases[] = {
        {"entity E is end;\nentity e is end;", "Entity E Redeclared", 2, 8},
        {"-- rtl_synthesis on\n", "Expected off", 1, 1},
        {"-- synopsys translate_off\nentity E is end;\n-- synopsys oops\n", "Expected translate_on", 3, 13},
        {"entity 5 is end;", "Identifier Expected", 1, 8},
        {"entity E is port (A in bit); end;", "Expected :", 1, 21},
        {"entity E is attribute A of 1.5 : nonsense is 1; end;", "Entity Class Expected (Entity..Units)", 1,
         34},
        {"entity E is port (A : in bit);", "Expected end", 1, 31},
        {"entity E is port (A : in bit);\n\n  ", "Expected end", 3, 3},
        {"entity U is attribute A of U : entity is \"open\nend U;", "Expected end", 2, 7}, // a string runs on
        {"architecture A of NOPE is begin end;", "Entity : NOPE not found for Architecture : A", 1, 19},
        {"entity E is end;\narchitecture A of E is component C end component; component c end component; "
         "begin end;",
         "Component C Redeclared", 2, 61},
        {"entity E is end;\narchitecture A of E is begin\n  U : component X; end;",
         "Component keyword not supported in component instances", 3, 7},
        {"entity E is end;\narchitecture A of E is begin\n  U : entity work.X; end;",
         "Entity Instances Not Supported", 3, 7},
        {"entity E is end;\narchitecture A of E is begin\n  U : configuration C; end;",
         "Configurations Not Supported", 3, 7},
        {"entity E is end;\narchitecture A of E is begin\n  T <= 1; end;", "Unrecognized Assignment T", 3, 3},
        {"entity E is end;\narchitecture A of E is component C port (I : in bit); end component;\n"
         "begin U : C port map (J => X); end;",
         "Unrecognized Pin J in Component Instance U(C)", 3, 23},
        {"entity E is end;\narchitecture A of E is component C port (I : in bit); end component;\n"
         "begin U : C port map (X, Y); end;",
         "Out of Range Port Map: Y in Component Instance U(C)", 3, 26},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        std::unique_ptr<TParsed> parsed = Parse(QString::fromLatin1(c.Text));
        // The place is given twice, inside the message and as numbers, and both must agree: the
        // missing colon gives "Expected : at Line: 1 Offset: 21".
        EXPECT_EQ(parsed->Error,
                  QStringLiteral("%1 at Line: %2 Offset: %3").arg(c.Message).arg(c.Line).arg(c.Column));
        EXPECT_EQ(parsed->Line, c.Line);
        EXPECT_EQ(parsed->Column, c.Column);
    }
}

TEST(VHDLParser, ALogIsWrittenOnlyWhereAsked) {
    QTemporaryDir folder;
    TEntityList entities;
    TVHDLParser parser(entities, QStringLiteral("x.vhd"));
    TStringList lines;
    lines.SetText(QStringLiteral("entity E is end;"));
    parser.Parse(lines);
    // With no LogFolder set, the parse must leave this folder empty.
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
    // The same text is parsed again into this list, and a second E counts as redeclared, so the
    // first one is removed.
    entities.clear();
    parser.LogFolder = folder.path();
    parser.Parse(lines);
    QFile log(folder.path() + QStringLiteral("/VHDL Parser.log"));
    // The parser still exists here, so the log must have reached the disk by the time Parse
    // returns, not when the parser is destroyed.
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("New Entity:E"));
}

// Columns count UTF-16 units of the line, whatever the bytes of the text.
TEST(VHDLParser, TextBeyondAsciiKeepsItsValuesAndColumns) {
    // The first string holds a character of four bytes in UTF-8 and two units in UTF-16; the ones
    // after it take two bytes and one unit. Counting bytes or whole characters would therefore
    // give other columns than those expected below.
    std::unique_ptr<TParsed> parsed = Parse(QString::fromUtf8(
        "entity E is attribute N of E : entity is \"\xF0\x9D\x9B\xA2\"; port (b : in bit); end; -- \xC3\xBC\n"
        "entity X is attribute M : \"\xC3\xA4\" ; port (Q in bit); end;"));
    EXPECT_EQ(parsed->Error, "Expected : at Line: 2 Offset: 41");
    // The error is in the second entity; the first was complete and stays in the list.
    TEntity& e = *parsed->Entity("E");
    ASSERT_EQ(e.Ports.size(), 1u);
    EXPECT_EQ(e.Ports[0]->Column, 61); // its type, after a character of two units
    EXPECT_EQ(e.FindAttribute(QStringLiteral("N"))->Value, QString::fromUtf8("\xF0\x9D\x9B\xA2"));
}

// An instance that fails part way is dropped: nothing it made stays connected to the
// signals and ports it named.
TEST(VHDLParser, AFailedInstanceLeavesNoAssociations) {
    // Each tail connects at least one actual before it fails, so there is something to undo.
    const char* const texts[] = {
        "port map (I => A, J => S);", // unknown pin after a connected one
        "port map (I => A, O => S)",  // no semicolon
        "port map (A, S, A);",        // one actual too many
    };
    for (const char* tail : texts) {
        SCOPED_TRACE(tail);
        // U1 is complete and connects A and S once each. U2 then names the same objects and fails,
        // so any count above one below would come from U2.
        std::unique_ptr<TParsed> parsed = Parse(
            QStringLiteral("entity E is port (A : in bit); end;\narchitecture R of E is signal S : bit;\n"
                           "component C port (I : in bit; O : out bit); end component;\n"
                           "begin U1 : C port map (A, S); U2 : C %1 end;")
                .arg(QString::fromLatin1(tail)));
        EXPECT_NE(parsed->Error, "");
        TEntity& e = *parsed->Entity("E");
        // Only U1 is left.
        ASSERT_EQ(e.Instances.size(), 1u);
        ASSERT_EQ(e.FindPort(QStringLiteral("A"))->Associations.size(), 1u);
        // Checking the owner as well as the count shows that the remaining connection is U1's and
        // does not point to the dropped U2.
        EXPECT_EQ(e.FindPort(QStringLiteral("A"))->Associations[0].second->Instance, e.Instances[0].get());
        ASSERT_EQ(e.FindSignal(QStringLiteral("S"))->Associations.size(), 1u);
        EXPECT_EQ(e.FindSignal(QStringLiteral("S"))->Associations[0].second->Instance, e.Instances[0].get());
    }
}

// A text far longer than the reader's blocks of converted lines: names, places and a
// look-ahead over long runs of comments come out as in a short one.
TEST(VHDLParser, ALongTextKeepsItsPlaces) {
    // The first 1500 lines are plain ASCII and the rest hold a character beyond it, so both kinds
    // of line are converted within one run.
    QString comments;
    for (int i = 0; i < 3000; ++i)
        comments += QStringLiteral("-- line %1 of a long comment%2\n")
                        .arg(i)
                        .arg(i < 1500 ? u"" : u", with \xE4 in it");
    const QString text = QStringLiteral("entity E is\n") + comments + QStringLiteral("port (A : in bit)\n") +
                         comments + QStringLiteral(";\nend E;\n") + comments +
                         QStringLiteral("architecture R of E is begin A <= A; end;\nentity");
    std::unique_ptr<TParsed> parsed = Parse(text);
    // The last word has six characters and no name after it, so the error is at column 7.
    EXPECT_EQ(parsed->Error, "Identifier Expected at Line: 9006 Offset: 7");
    TEntity& e = *parsed->Entity("E");
    ASSERT_EQ(e.Ports.size(), 1u);
    EXPECT_EQ(e.Ports[0]->Line, 3002);
    // A port's place is that of its type: bit begins at column 14 of its line.
    EXPECT_EQ(e.Ports[0]->Column, 14);
}

namespace {

// The client as a syntax error reaches it: the file is open in an editor, which is shown, and
// the jump to the error's place is sent to it.
class TEditorClient : public testing_support::TBroadcastingClient {
public:
    // Answers a new stub document for whatever path is asked, so every file looks open to the
    // parser.
    InterfacePtr<IServerDocument> GetDocumentByPath(const QString& APath) override {
        Asked << APath;
        return InterfacePtr<IServerDocument>(new TInterfacedObject<IServerDocumentStub>);
    }
    void ShowDocument(const InterfacePtr<IServerDocument>&) override { ++Shown; }
    QStringList Asked;
    int Shown = 0;
};

} // namespace

// A syntax error goes to the Messages panel with the picture of a VHDL document, and the text
// editor that holds the file is sent to the error's place, however long the file's path.
TEST(VHDLParser, ASyntaxErrorIsListedAndTheEditorJumpsToIt) {
    const InterfacePtr<testing_support::TFakeWorkspace> workspace(new testing_support::TFakeWorkspace);
    // The parser is given only the entities and the path, so it can reach the workspace and the
    // client only through these two global settings. Both are set back to null at the end, so that
    // later tests do not meet this test's objects.
    rt_workspace_testing::SetWorkspaceOverride(InterfacePtr<IWorkspace>(workspace.Get()));
    const InterfacePtr<TEditorClient> client(new TEditorClient);
    SetClient(client.Get());
    // The file is never read: only its name travels, under a folder of the test's own.
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The longer folder name exceeds the 255 bytes common file systems allow for a name, which
    // does no harm because the folder is never created.
    for (const int length : {20, 400}) {
        SCOPED_TRACE(length);
        // Both recorders serve the two rounds, so they are emptied to let each round expect
        // exactly one entry.
        client->Sent.clear();
        workspace->Messages().Arguments.clear();
        const QString path = dir.path() + u'/' + QString(length, u'd') + QStringLiteral("/top.vhd");
        TEntityList entities;
        TVHDLParser parser(entities, path);
        TStringList lines;
        lines.SetText(QStringLiteral("entity E is\n  port (A in bit); end;"));
        parser.Parse(lines);
        ASSERT_EQ(workspace->Messages().Arguments.size(), 1);
        // The panel gets the bare file name, while the editor's message below needs the full path
        // to find its document.
        EXPECT_EQ(workspace->Messages().Arguments[0],
                  QStringList({"[Error]", "Expected : at Line: 2 Offset: 11", "Compiler", "top.vhd", "", "",
                               QString::number(GetImageIndexForDocumentKind(QStringLiteral("VHDL")))}));
        // Without this, the comparison above would also hold if the kind were unknown and both
        // sides got the same negative index. The lower-case spelling must work too.
        EXPECT_GE(GetImageIndexForDocumentKind(QStringLiteral("vhdl")), 0) << "a kind with its own picture";
        ASSERT_EQ(client->Sent.size(), 1);
        EXPECT_EQ(client->Sent[0], QStringLiteral("TEXTEDIT:CrossProbeNotify TargetFilename=") + path +
                                       QStringLiteral("|FocusWindows=True|Kind=Position|LineNumber=1|"
                                                      "ColumnNumber=10|SelectionLength=10"));
    }
    SetClient(nullptr);
    rt_workspace_testing::SetWorkspaceOverride(nullptr);
}
