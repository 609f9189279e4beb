/*
 * Checks the XML tree, the text serializer and the parser of SystemXML.h by building trees,
 * writing them to text, parsing that text and comparing the results. Exact strings pin the written
 * layout: CR LF line ends and four blanks of indent per level. xmllint and python3 serve as
 * outside judges of the output, and the parts that need them are skipped where they are not
 * installed. Two things are shared beyond a single test, the Qt message handler that fills gLogged
 * and the registry of serializable classes, so the tests that change them put them back or clear
 * them before ending.
 */
#include <gtest/gtest.h>

#include <thread>

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

#include "platform/StringList.h"
#include "rtl/controls/design/SystemXML.h"
#include "testing/TestSupport.h"

namespace {

// With TypeAttributes left false, xsi:type attributes are dropped from the result unless an
// element has Typed set.
QString Written(TXMLElement& Element, bool TypeAttributes = false) {
    return XMLElementToText(Element, TypeAttributes);
}

// The parse error of a text, empty when it parses.
QString ParseError(const QString& Text) {
    // Only EPortalServiceError becomes a text; another kind of exception passes through and fails
    // the calling test.
    try {
        ParseXMLDocument(Text);
    } catch (const EPortalServiceError& e) {
        return e.Message();
    }
    return QString();
}

// Runs a tool on a text given as its input file; answers its exit code and output.
struct TToolResult {
    // A tool that crashes reports -1, so the callers' comparison with 0 fails for it as it does
    // for an ordinary error code.
    int ExitCode = -1;
    QByteArray Output;
};

TToolResult RunTool(const QString& Program, QStringList Arguments, const QByteArray& Input) {
    // The input goes through a file in a temporary folder, and its path is added behind the
    // caller's arguments. For "python3 -c script" this makes the path sys.argv[1].
    const QString file = testing_support::MakeTempDir(QStringLiteral("xml")) + QStringLiteral("/input.xml");
    testing_support::WriteFile(file, Input);
    Arguments << file;
    QProcess process;
    process.start(Program, Arguments);
    // No event loop runs here, so the wait itself drives the process and collects its output, for
    // at most 30 seconds.
    process.waitForFinished(30000);
    // Both streams are joined so that a failed check can print the tool's complaint. The python
    // test parses the whole of Output as JSON, so its script must print nothing else.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput() + process.readAllStandardError()};
}

bool HaveTool(const QString& Name) {
    return !QStandardPaths::findExecutable(Name).isEmpty();
}

// Collects what goes to the runtime log's XML category.
QStringList gLogged;
// Qt takes a plain function as message handler, which cannot capture anything; the messages
// therefore go to a global. The handler receives messages of other categories too, hence the
// filter, and the category pointer is tested before it is compared.
void CaptureLog(QtMsgType, const QMessageLogContext& Context, const QString& Message) {
    if (Context.category && QByteArray(Context.category) == "rtl.xml") gLogged << Message;
}

} // namespace

TEST(SystemXML, ElementsAreWrittenInTheirThreeForms) {
    TXMLElement root(QStringLiteral("Root"));
    root.AddChild(QStringLiteral("Empty"));
    // Quotes stay as they are in element text, while "&", "<" and ">" are written as entities.
    root.AddChild(QStringLiteral("Leaf"), QStringLiteral("a & b < c > d \"q\""));
    TXMLElement* parent = root.AddChild(QStringLiteral("Parent"));
    parent->AddChild(QStringLiteral("Child"), QStringLiteral("x"));
    EXPECT_EQ(Written(root), QStringLiteral("<Root>\r\n"
                                            "    <Empty />\r\n"
                                            "    <Leaf>a &amp; b &lt; c &gt; d \"q\"</Leaf>\r\n"
                                            "    <Parent>\r\n"
                                            "        <Child>x</Child>\r\n"
                                            "    </Parent>\r\n"
                                            "</Root>\r\n"));
}

TEST(SystemXML, AttributesStayOnTheLineUpToEightyCharactersAndTypesOnlyOnRequest) {
    // An element's constructor takes the tag name with its attributes in one string; a blank
    // inside quotes does not split a value.
    TXMLElement shortOnes(QStringLiteral("E a=\"1\" b=\"two words\" c=\"3\""));
    EXPECT_EQ(Written(shortOnes), QStringLiteral("<E a=\"1\" b=\"two words\" c=\"3\" />\r\n"));

    // On one line the first two attributes alone would need 51 + 50 = 101 characters, so the tag
    // is broken. Once broken, each further attribute gets its own line: third="x" would bring the
    // second line to only 63 characters, yet it still moves down.
    const QString longValue(40, u'v');
    TXMLElement longOnes(QStringLiteral("E first=\"%1\" second=\"%1\" third=\"x\"").arg(longValue));
    EXPECT_EQ(
        Written(longOnes),
        QStringLiteral("<E first=\"%1\"\r\n    second=\"%1\"\r\n    third=\"x\" />\r\n").arg(longValue));

    TXMLElement typed(QStringLiteral("Root"));
    typed.AddChild(QStringLiteral("Name xsi:type=\"xsd:string\""), QStringLiteral("n"));
    EXPECT_EQ(Written(typed), QStringLiteral("<Root>\r\n    <Name>n</Name>\r\n</Root>\r\n"));
    EXPECT_EQ(Written(typed, true),
              QStringLiteral("<Root>\r\n    <Name xsi:type=\"xsd:string\">n</Name>\r\n</Root>\r\n"));
    // Typed set on the element itself brings its type out even when the caller did not ask for
    // types.
    typed.Child(0)->Typed = true;
    EXPECT_EQ(Written(typed),
              QStringLiteral("<Root>\r\n    <Name xsi:type=\"xsd:string\">n</Name>\r\n</Root>\r\n"));
}

TEST(SystemXML, TextsAndReferencesDecodeOnce) {
    struct TCase {
        const char* Xml;
        QString Text;
    };
    // "&amp;lt;" must give "&lt;" and not "<", which shows that decoded text is not decoded again.
    // References to no valid character (0, the surrogate D800), unknown entities and a bare "&"
    // stay as written. Text made only of blanks reads as empty, but blanks around real text are
    // kept. The reference 128512 lies above U+FFFF and becomes a surrogate pair in the QString.
    const TCase cases[] = {
        {"<a>&amp;lt;</a>", QStringLiteral("&lt;")},
        {"<a>&lt;&gt;&amp;&apos;&quot;</a>", QStringLiteral("<>&'\"")},
        {"<a>&#233;&#xE9;&#x20AC;&#128512;</a>", QStringLiteral("éé€") + QString::fromUcs4(U"\U0001F600")},
        {"<a>&#0; &#xD800; &bogus; & x</a>", QStringLiteral("&#0; &#xD800; &bogus; & x")},
        {"<a>  lead and trail  </a>", QStringLiteral("  lead and trail  ")},
        {"<a>\n   </a>", QString()},
        {"<a>line\n  next<b/></a>", QStringLiteral("line\n  next")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Xml);
        EXPECT_EQ(ParseXMLDocument(QString::fromUtf8(c.Xml))->GetText(), c.Text);
    }
    // Attribute values: blanks inside quotes, entities and references decoded, both quotes.
    const auto element =
        ParseXMLDocument(QStringLiteral("<a x=\"one two &amp; &#233; &quot;\" y='single'/>"));
    EXPECT_EQ(element->GetAttributeValue(QStringLiteral("x")), QStringLiteral("one two & é \""));
    EXPECT_EQ(element->GetAttributeValue(QStringLiteral("y")), QStringLiteral("single"));
}

TEST(SystemXML, EveryWrittenTextReadsBackTheSameTree) {
    // The last rows are the hard ones. An XML reader turns a literal CR LF into LF, so the
    // comparison with python below holds only if the CR is written as a reference. "]]>" may not
    // stand bare in text, and U+0007 is not allowed in XML 1.0 in any form.
    const QStringList texts = {
        QStringLiteral("日本語のテキスト"), QStringLiteral("中文文本"),
        QStringLiteral("한국어 텍스트"),    QStringLiteral("€ 12,50"),
        QStringLiteral("a & b < c > d"),    QStringLiteral("quote \" and ' apos"),
        QStringLiteral("tab\there"),        QStringLiteral("cr\r\nlf"),
        QStringLiteral("]]> end"),          QStringLiteral("bell\x07gone"),
    };
    // The tab is given as a reference because a reader normalises a literal tab in an attribute
    // value to a blank. The bare "<" in the given value must be escaped on writing for the output
    // to be well formed.
    TXMLElement root(QStringLiteral("Root note=\"日本 € &quot;q&quot; &amp; <\" tab=\"a&#9;b\""));
    for (int i = 0; i < texts.size(); ++i)
        root.AddChild(QStringLiteral("V%1").arg(i), texts[i]);
    // XML forbids "--" inside a comment and "-" at its end, and "]]>" ends a CDATA section. The
    // xmllint run below passes only if the writer alters or splits such content.
    root.AddComment(QStringLiteral("a -- comment -"));
    root.AddCDataSection(QStringLiteral("raw <data> ]]> more"));
    const QString text = Written(root);

    const auto back = ParseXMLDocument(text);
    ASSERT_EQ(back->CountChildren(QStringLiteral("V0")), 1);
    for (int i = 0; i < texts.size(); ++i) {
        QString expected = texts[i];
        expected.replace(QChar(7), QChar(0xFFFD)); // XML cannot carry it
        EXPECT_EQ(back->FindChild(QStringLiteral("V%1").arg(i))->GetText(), expected) << i;
    }
    EXPECT_EQ(back->GetAttributeValue(QStringLiteral("note")), QStringLiteral("日本 € \"q\" & <"));
    EXPECT_EQ(back->GetAttributeValue(QStringLiteral("tab")), QStringLiteral("a\tb"));

    // The round trip through our own parser has been checked by now; only the outside readers are
    // skipped.
    if (!HaveTool(QStringLiteral("xmllint")) || !HaveTool(QStringLiteral("python3")))
        GTEST_SKIP() << "xmllint or python3 missing";
    const QByteArray bytes = text.toUtf8();
    const TToolResult lint = RunTool(QStringLiteral("xmllint"), {QStringLiteral("--noout")}, bytes);
    EXPECT_EQ(lint.ExitCode, 0) << lint.Output.constData();
    // python's reader gives the same texts and attributes.
    const TToolResult python = RunTool(
        QStringLiteral("python3"),
        {QStringLiteral("-c"),
         QStringLiteral(
             "import sys, json, xml.etree.ElementTree as E\n"
             "r = E.parse(sys.argv[1]).getroot()\n"
             "print(json.dumps({'attrib': r.attrib, 'children': {c.tag: c.text or '' for c in r}}))\n")},
        bytes);
    ASSERT_EQ(python.ExitCode, 0) << python.Output.constData();
    const QJsonObject json = QJsonDocument::fromJson(python.Output).object();
    for (int i = 0; i < texts.size(); ++i) {
        QString fromPython =
            json[QStringLiteral("children")].toObject()[QStringLiteral("V%1").arg(i)].toString();
        // The comparison is with the text read back rather than with texts[i], because the bell
        // character has become U+FFFD on the way.
        QString ours = back->FindChild(QStringLiteral("V%1").arg(i))->GetText();
        EXPECT_EQ(fromPython, ours) << i;
    }
    EXPECT_EQ(json[QStringLiteral("attrib")].toObject()[QStringLiteral("note")].toString(),
              back->GetAttributeValue(QStringLiteral("note")));
}

TEST(SystemXML, ADocumentWrittenByLibxml2IsRead) {
    if (!HaveTool(QStringLiteral("xmllint"))) GTEST_SKIP() << "xmllint missing";
    // The source is one line; "xmllint --format" lays it out, so the indents and line breaks that
    // the parser meets are those of libxml2.
    const QByteArray source = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                              "<Doc kind=\"two words\"><!-- a note --><Name>€ &amp; 日本</Name>"
                              "<Code><![CDATA[if (a < b) {\n  run();\n}]]></Code>"
                              "<List><item>1</item><!-- skipped --><item>2</item></List><Empty/></Doc>";
    const TToolResult formatted = RunTool(QStringLiteral("xmllint"), {QStringLiteral("--format")}, source);
    ASSERT_EQ(formatted.ExitCode, 0) << formatted.Output.constData();

    TXMLStringSerializer input;
    // Raw bytes are handed over, so the serializer has to find the encoding itself.
    input.SetBytes(formatted.Output);
    TXMLElement doc;
    doc.ReadFrom(input);
    EXPECT_EQ(doc.Name(), QStringLiteral("Doc"));
    EXPECT_EQ(doc.GetAttributeValue(QStringLiteral("kind")), QStringLiteral("two words"));
    EXPECT_EQ(doc.FindChild(QStringLiteral("Name"))->GetText(), QStringLiteral("€ & 日本"));
    const TXMLElement* code = doc.FindChild(QStringLiteral("Code"));
    ASSERT_EQ(code->ChildCount(), 1);
    EXPECT_EQ(code->Child(0)->Kind(), xnkCData);
    // The text of a section is given back as lines that each end in CR LF: the source has two line
    // feeds between three lines, the result has three line ends.
    EXPECT_EQ(code->Child(0)->GetText(), QStringLiteral("if (a < b) {\r\n  run();\r\n}\r\n"));
    // Comments count as children, so they take up an index in Child() and in ChildCount().
    EXPECT_EQ(doc.Child(0)->Kind(), xnkComment);
    // The first line's leading blanks are the section's indent.
    EXPECT_EQ(doc.Child(0)->GetText(), QStringLiteral("a note \r\n"));

    // Only the element children of a list element become entries.
    TSerializableList list(&TXMLVariantSchema::StaticClass(), true);
    doc.ReadItemList(QStringLiteral("List"), list);
    EXPECT_EQ(list.GetCount(), 2);
}

TEST(SystemXML, BytesAreUtf8OrTheirDeclaredEncodingOrWindows1252) {
    struct TCase {
        QByteArray Bytes;
        QString Text;
    };
    // Without a declaration, bytes that form valid UTF-8 are read as UTF-8, and a byte order mark
    // is dropped. The lone 0x80 and 0xE9 are not valid UTF-8, so that text falls back to
    // Windows-1252, where 0x80 is the euro sign. A declared encoding wins even over valid UTF-8:
    // C3 A9 then gives two characters.
    const TCase cases[] = {
        {QByteArray("<a>\xE2\x82\xAC</a>"), QStringLiteral("€")},
        {QByteArray("\xEF\xBB\xBF<a>\xC3\xA9</a>"), QStringLiteral("é")},
        {QByteArray("<a>\x80 caf\xE9</a>"), QStringLiteral("€ café")},
        {QByteArray("<?xml version=\"1.0\" encoding=\"windows-1252\"?><a>\xC3\xA9</a>"),
         QStringLiteral("Ã©")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Bytes.constData());
        TXMLStringSerializer input;
        input.SetBytes(c.Bytes);
        TXMLElement element;
        element.ReadFrom(input);
        EXPECT_EQ(element.GetText(), c.Text);
    }
}

TEST(SystemXML, ParseErrorsNameTheLineAndGoToTheRuntimeLog) {
    gLogged.clear();
    // The handler is set for the whole process, so the former one is kept to be put back.
    const QtMessageHandler previous = qInstallMessageHandler(CaptureLog);
    struct TCase {
        const char* Xml;
        QString Error;
    };
    // Each message holds the reason, the line counted from 1 with the declaration's line included,
    // and that line's text between "<<" and ">>". The first case shows that a comment before the
    // root element is refused. At the end of the input the parser reports the character 0x1A as
    // what it found, and the quoted line is empty.
    const TCase cases[] = {
        {"<!-- first -->\n<a/>",
         QStringLiteral("XML Parse error ( expecting \"<\" but found \"<!--\" ) in line : 1:"
                        "\r\n<<<!-- first -->>>")},
        {"<?xml version=\"1.0\"?>\n<a>\n  <b>x</c>\n</a>",
         QStringLiteral(
             "XML Parse error ( expecting \"b\" but found \"c\" ) in line : 3:\r\n<<  <b>x</c>>>")},
        {"<a x>", QStringLiteral("XML Parse error ( expected \"=\" ) in line : 1:\r\n<<<a x>>>")},
        {"<1a/>", QStringLiteral("XML Parse error ( Identifier expected. ) in line : 1:\r\n<<<1a/>>>")},
        {"<a><b>",
         QStringLiteral("XML Parse error ( expecting \"</\" but found \"\x1A\" ) in line : 1:\r\n<<>>")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Xml);
        EXPECT_EQ(ParseError(QString::fromUtf8(c.Xml)), c.Error);
    }
    // Put back before the first ASSERT, which leaves the test at once when it fails and would
    // otherwise leave CaptureLog installed for later tests.
    qInstallMessageHandler(previous);
    ASSERT_FALSE(gLogged.isEmpty());
    // The log gets the message without the quoted source line that the exception carries.
    EXPECT_EQ(gLogged.first(),
              QStringLiteral("XML Parse error ( expecting \"<\" but found \"<!--\" ) in line : 1:"));

    // A declaration is skipped; nesting deeper than the limit is an error, not a crash.
    EXPECT_TRUE(ParseError(QStringLiteral("<?xml version=\"1.0\"?>\n<a/>")).isEmpty());
    const auto nested = [](int Depth) {
        return QString(QStringLiteral("<e>")).repeated(Depth) +
               QString(QStringLiteral("</e>")).repeated(Depth);
    };
    // The limit itself is still allowed; one level more is refused.
    EXPECT_TRUE(ParseError(nested(cXMLMaxDepth)).isEmpty());
    EXPECT_TRUE(ParseError(nested(cXMLMaxDepth + 1)).contains(QStringLiteral("nested deeper than 1000")));
}

namespace {

// Writes two values, and fails after the first when asked.
class TFailingValue : public TSerializable {
public:
    bool Fail = false;
    void WriteTo(TSerializer& Serializer) override {
        Serializer.WriteText(QStringLiteral("First"), QStringLiteral("1"));
        // Thrown while the enclosing object is still open, so the writer has to restore its depth
        // as the exception passes through.
        if (Fail) throw EPortalServiceError(QStringLiteral("failed"));
        Serializer.WriteText(QStringLiteral("Second"), QStringLiteral("2"));
    }
};

} // namespace

TEST(SystemXML, EachWriterKeepsItsOwnDepth) {
    TXMLElement tree(QStringLiteral("A"));
    tree.AddChild(QStringLiteral("B"))
        ->AddChild(QStringLiteral("C"))
        ->AddChild(QStringLiteral("D"), QStringLiteral("d"));
    const QString expected = Written(tree);

    // A write abandoned inside a nested object leaves the writer's next write right.
    TFailingValue value;
    value.Fail = true;
    TXMLStringSerializer writer;
    EXPECT_THROW(writer.WriteObject(QStringLiteral("Obj"), &value), EPortalServiceError);
    EXPECT_EQ(writer.Depth, 0);
    value.Fail = false;
    // A fresh writer supplies the reference text; the one that failed must match it.
    TXMLStringSerializer again;
    again.WriteObject(QStringLiteral("Obj"), &value);
    // Empties the first writer, so that nothing from the failed write enters the comparison.
    writer.SetText(QString());
    writer.WriteObject(QStringLiteral("Obj"), &value);
    EXPECT_EQ(writer.Text(), again.Text());
    EXPECT_EQ(again.Text(),
              QStringLiteral("<Obj>\r\n    <First>1</First>\r\n    <Second>2</Second>\r\n</Obj>\r\n"));

    // Two threads writing at once write what one writes alone.
    TXMLElement big(QStringLiteral("Big"));
    // The tree is four levels deep and 200 rows long, which gives the two threads time to overlap.
    // A depth shared between writers would show as wrong indents in either result.
    for (int i = 0; i < 200; ++i)
        big.AddChild(QStringLiteral("Row"))
            ->AddChild(QStringLiteral("Cell"))
            ->AddChild(QStringLiteral("V"), QString::number(i));
    const QString alone = Written(big);
    QString first, second;
    // Each thread writes its own tree and assigns its own string, and both strings are read only
    // after the joins. Writing one and the same tree from two threads is not covered.
    std::thread one([&] {
        for (int i = 0; i < 20; ++i)
            first = Written(big);
    });
    std::thread two([&] {
        for (int i = 0; i < 20; ++i)
            second = Written(tree);
    });
    one.join();
    two.join();
    EXPECT_EQ(first, alone);
    EXPECT_EQ(second, expected);
}

TEST(SystemXML, TypedOperationsOfTheTree) {
    TXMLElement root(QStringLiteral("Root"));
    // A nil element and an empty one differ: HasValue is false for the first and true for the
    // second.
    root.WriteText(QStringLiteral("Nil"), NilMarker());
    root.WriteText(QStringLiteral("Empty xsi:type=\"xsd:string\""), QString());
    root.WriteInteger(QStringLiteral("Count xsi:type=\"xsd:int\""), 7);
    root.WriteText(QStringLiteral("Count"), QStringLiteral("8")); // the first match is changed
    EXPECT_FALSE(root.HasValue(QStringLiteral("Nil")));
    EXPECT_TRUE(root.HasValue(QStringLiteral("Empty")));
    // Replacing the value by plain name leaves the attributes of the element as they were.
    EXPECT_EQ(root.FindChild(QStringLiteral("Count"))->GetAttributeValue(QStringLiteral("xsi:type")),
              QStringLiteral("xsd:int"));

    const auto back = ParseXMLDocument(Written(root));
    int32_t count = 0, missing = 5;
    back->ReadInteger(QStringLiteral("Count"), count);
    back->ReadInteger(QStringLiteral("Missing"), missing);
    // Starts out non-empty, so the check below proves that an empty element overwrites the
    // variable, unlike a missing number.
    QString text = QStringLiteral("old");
    back->ReadText(QStringLiteral("Empty"), text);
    EXPECT_EQ(count, 8);
    EXPECT_EQ(missing, 5) << "a missing element leaves a number as it was";
    EXPECT_TRUE(text.isEmpty());

    // Prefixed names: a name without ":" matches local names, one with ":" full names.
    const auto prefixed = ParseXMLDocument(QStringLiteral("<r><ns1:Name>a</ns1:Name><Name>b</Name></r>"));
    // Attributes in the searched name are ignored. Both children match "Name" by local name, and
    // the first in document order is returned.
    EXPECT_EQ(prefixed->FindChild(QStringLiteral("Name xsi:type=\"x\""))->GetText(), QStringLiteral("a"));
    EXPECT_EQ(prefixed->FindChild(QStringLiteral("ns1:Name"))->GetText(), QStringLiteral("a"));
    EXPECT_EQ(prefixed->CountChildren(QStringLiteral("Name")), 2);

    // Strings as items, and the empty list element.
    TStringList strings;
    strings.Add(QStringLiteral("x"));
    strings.Add(QStringLiteral("y"));
    TXMLElement lists(QStringLiteral("L"));
    lists.WriteStringItems(QStringLiteral("Items xsi:type=\"t\""), strings);
    TSerializableList none(&TXMLVariantSchema::StaticClass(), true);
    lists.WriteItemList(QStringLiteral("None xsi:type=\"t\""), none);
    // Types are asked for here, yet neither list element shows its xsi:type: writing a list drops
    // the type given with the name.
    EXPECT_EQ(Written(lists, true),
              QStringLiteral("<L>\r\n    <Items>\r\n        <item>x</item>\r\n        "
                             "<item>y</item>\r\n    </Items>\r\n    <None />\r\n</L>\r\n"));
    TStringList read;
    ParseXMLDocument(Written(lists))->ReadStringItems(QStringLiteral("Items"), read);
    EXPECT_EQ(read.Count(), 2);
}

TEST(SystemXML, SchemaCarriesASubtreeAsText) {
    // The class registry is shared by the whole process. It is emptied first so that the lookup
    // can find only what is registered here, and emptied again so that later tests do not inherit
    // these classes.
    ClearSerializableClasses();
    RegisterXMLSerializerClasses();
    EXPECT_EQ(&FindSerializableClass(QStringLiteral("schema"), TSerializable::StaticClass()),
              &TXMLVariantSchema::StaticClass());
    ClearSerializableClasses();

    TXMLVariantSchema schema;
    schema.SetText(QStringLiteral("<s a=\"1\"><t>€</t></s>"));
    EXPECT_EQ(schema.GetElement()->FindChild(QStringLiteral("t"))->GetText(), QStringLiteral("€"));
    TXMLStringSerializer text;
    schema.WriteTo(text);
    text.Flush();
    EXPECT_EQ(text.Text(), QStringLiteral("<s a=\"1\">\r\n    <t>€</t>\r\n</s>\r\n"));

    TXMLVariantSchema copy;
    // The copy reads from the parsed element, so its text is the indented form with CR LF and not
    // the one-line string first set.
    copy.ReadFrom(*schema.GetElement());
    EXPECT_EQ(copy.Text(), text.Text());
}

TEST(SystemXML, DirectTextOperations) {
    TXMLStringSerializer out;
    out.WriteText(QStringLiteral("A"), QStringLiteral("x & y"));
    out.WriteText(QStringLiteral("B"), QString());
    out.WriteText(QStringLiteral("C"), QStringLiteral("c"));
    out.Flush();
    EXPECT_EQ(out.Text(), QStringLiteral("<A>x &amp; y</A>\r\n<B />\r\n<C>c</C>\r\n"));

    TXMLStringSerializer in(out.Text());
    QString value;
    // Reading goes by name: A and B are passed over to reach C.
    in.ReadText(QStringLiteral("C"), value);
    EXPECT_EQ(value, QStringLiteral("c"));
    TXMLStringSerializer missing(out.Text());
    // A text reader throws for a missing element, whereas the tree's ReadInteger above leaves the
    // variable alone.
    EXPECT_THROW(missing.ReadText(QStringLiteral("Z"), value), EPortalServiceError);
}
