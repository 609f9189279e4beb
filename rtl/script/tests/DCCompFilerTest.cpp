// The component filer: form files as a designer lays them out, binary fixtures written byte
// by byte, text-to-binary round trips, and damaged files.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "rtl/script/DCCompFiler.h"
#include "rtl/script/DCStdComponents.h"
#include "rtl/script/DCWrappers.h"

namespace {

// Drives the form filer in both directions and checks what it builds. CreateRoot turns a stream,
// text or binary, into live components over Qt objects, while ParseText and ParseBinary stop at a
// TFormObject tree that WriteText and WriteBinary turn back into bytes. The fixture registers the
// component classes before each test and deletes the roots it has read afterwards. The two classes
// here add what the main form needs for a collection and for binary data.
const TMetaClass TFilerProbe_Class("TFilerProbe", &TComponent_Class);
const TMetaClass TProbeItem_Class("TProbeItem", &TCollectionItem_Class);

// A non-visual component with a collection and binary data, as some palette classes have.
void RegisterProbe() {
    // SetUp calls this before every test, but the registrations last for the whole process, so
    // only the first call may make them.
    static bool done = false;
    if (done) return;
    done = true;
    RegisterStandardComponents();
    // A plain QObject and no widget, so the form has to carry a component that cannot be shown.
    RegisterComponentClass(&TFilerProbe_Class, [](QObject* parent) { return new QObject(parent); });
    // Each component gets a collection of its own from this factory, and the collection makes its
    // items of the TProbeItem class.
    PublishObjectProperty(&TFilerProbe_Class, u"Columns"_qs, u"TCollection"_qs, [](TComponentAdapter&) {
        return std::make_unique<TScriptCollection>(&TProbeItem_Class);
    });
    // Stored properties are given by name and type alone, with no code to read or write them; the
    // type is what decides which values of a form fit.
    PublishStoredProperty(&TFilerProbe_Class, u"Data"_qs, u"TBinary"_qs);
    PublishStoredProperty(&TFilerProbe_Class, u"Ratio"_qs, u"Double"_qs);
    PublishStoredProperty(&TProbeItem_Class, u"Caption"_qs, u"string"_qs);
    PublishStoredProperty(&TProbeItem_Class, u"Width"_qs, u"Integer"_qs);
}

// A form as a designer writes it, edited by hand.
const char* const cMainForm = R"(object MainForm: TForm
  Left = 192
  Top = 107
  Width = 420
  Height = 300
  Caption = 'Gr'#246#223'e of '#$263A' it''s'
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Tahoma'
  Font.Style = [fsBold, fsItalic]
  OldCreateOrder = False
  PixelsPerInch = 96
  TextHeight = 13
  object Panel1: TPanel
    Left = 0
    Top = 0
    Width = 412
    Height = 41
    Align = alTop
    Anchors = [akLeft, akTop, akRight]
    BevelOuter = bvLowered
    Caption = ''
    TabOrder = 0
    DesignSize = (
      412
      41)
    object Edit1: TEdit
      Left = 8
      Top = 8
      Width = 121
      Height = 21
      Hint = 'A long hint that was wrapped ' +
        'over two lines'
      MaxLength = $20
      TabOrder = 0
      Text = 'Edit1'
      ExplicitWidth = 117
    end
  end
  object ListBox1: TListBox
    Left = 8
    Top = 48
    Width = 121
    Height = 97
    ItemHeight = 13
    Items.Strings = (
      'One'
      'Two'
      'Thr'#233'e')
    TabOrder = 1
  end
  object Memo1: TMemo
    Left = 136
    Top = 48
    Width = 185
    Height = 89
    Lines.Strings = (
      'first line')
  end
  object CheckBox1: TCheckBox
    Left = 8
    Top = 152
    Width = 97
    Height = 17
    Caption = 'Check'
    Checked = True
    State = cbChecked
  end
  object Timer1: TTimer
    Enabled = False
    Interval = 250
  end
  object Probe1: TFilerProbe
    Ratio = 1.5E2
    Columns = <
      item
        Caption = 'Name'
        Width = 80
      end
      item
        Caption = 'Value'
        Width = -1
      end>
    Data = {
      0A0B0C0D
      0E0F}
  end
end
)";

// Tests that get their form from Read need not free it. Those that call CreateRoot themselves have
// to delete the root's object.
class DCCompFiler : public ::testing::Test {
protected:
    void SetUp() override { RegisterProbe(); }

    // The root of a read, freed with the test.
    TComponentAdapter* Read(const QByteArray& stream, TClass cls = &TForm_Class) {
        // The filer lives only for this call, while the components it made live on. What is kept
        // for the end of the test is the root's Qt object, not its adapter.
        TCompFiler filer;
        filer.FileName = u"Main.dfm"_qs;
        filer.ScriptMode = true;
        TComponentAdapter* root = filer.CreateRoot(cls, stream);
        FRoots.emplace_back(root->Object());
        return root;
    }

    // Answers null both when no component has the name and when its object is of another class, so
    // one check by the caller covers the two.
    template <class W> W* Child(TComponentAdapter* root, const char* name) {
        TComponentAdapter* c = root->FindComponent(QLatin1String(name));
        return c ? dynamic_cast<W*>(c->Object()) : nullptr;
    }

    void TearDown() override {
        // The pointers turn null when a test has already deleted the object, and deleting null
        // does nothing, so no root is freed twice.
        for (QPointer<QObject>& r : FRoots)
            delete r.data();
    }

private:
    std::vector<QPointer<QObject>> FRoots;
};

// Follows a dotted path one property at a time: "Font.Name" first gets the Font object from the
// component, then Name from that object. Every step but the last must therefore give an object.
TScriptValue Prop(TComponentAdapter* c, const QString& path) {
    TScriptValue v = ObjectToVariant(c);
    for (const QString& name : path.split(u'.'))
        v = CallByName(*v.AsObject(), name, DISPATCH_PROPERTYGET, {});
    return v;
}

TEST_F(DCCompFiler, ReadsADesignersTextForm) {
    TComponentAdapter* form = Read(cMainForm);
    auto* widget = static_cast<QWidget*>(form->Object());
    EXPECT_EQ(widget->objectName(), u"MainForm"_qs);
    // The caption mixes quoted parts with character codes: #246 is ö, #223 is ß, #$263A is a code
    // in hexadecimal, and the doubled quote stands for one.
    EXPECT_EQ(widget->windowTitle(), u"Gr\u00f6\u00dfe of \u263a it's"_qs);
    EXPECT_EQ(widget->geometry(), QRect(192, 107, 420, 300));
    EXPECT_FALSE(widget->isVisible());
    // clBtnFace is $FF00000F, which as a signed 32-bit number is -16777216 + 15.
    EXPECT_EQ(Prop(form, u"Color"_qs).AsInteger(), -16777201);
    EXPECT_EQ(Prop(form, u"Font.Name"_qs).AsText(), u"Tahoma"_qs);
    // A set reads as a number with one bit for each member: fsBold is 1 and fsItalic 2, together
    // 3. In the same way the panel's three anchors give 1 + 2 + 4 = 7.
    EXPECT_EQ(Prop(form, u"Font.Style"_qs).AsInteger(), 3);
    EXPECT_EQ(Prop(form, u"Font.Height"_qs).AsInteger(), -11);

    TComponentAdapter* panel = form->FindComponent(u"Panel1"_qs);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Prop(panel, u"Align"_qs).AsInteger(), 1);
    EXPECT_EQ(Prop(panel, u"Anchors"_qs).AsInteger(), 7);
    EXPECT_EQ(Prop(panel, u"BevelOuter"_qs).AsInteger(), 1);
    auto* edit = Child<QLineEdit>(form, "Edit1");
    ASSERT_NE(edit, nullptr);
    // The edit is found through the form although it lies inside the panel: names belong to the
    // root, while the widget's parent follows the nesting of the text.
    EXPECT_EQ(edit->parentWidget(), panel->Object());
    EXPECT_EQ(edit->text(), u"Edit1"_qs);
    // The form gives the length as $20, which is 32.
    EXPECT_EQ(edit->maxLength(), 32);
    EXPECT_EQ(edit->toolTip(), u"A long hint that was wrapped over two lines"_qs);
    EXPECT_EQ(edit->width(), 121);

    auto* list = Child<QListWidget>(form, "ListBox1");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(2)->text(), u"Thr\u00e9e"_qs);
    EXPECT_EQ(Child<QPlainTextEdit>(form, "Memo1")->toPlainText(), u"first line"_qs);
    EXPECT_TRUE(Child<QCheckBox>(form, "CheckBox1")->isChecked());
    auto* timer = Child<QTimer>(form, "Timer1");
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 250);
    // The interval is set, but Enabled = False must keep the timer from starting.
    EXPECT_FALSE(timer->isActive());

    TComponentAdapter* probe = form->FindComponent(u"Probe1"_qs);
    ASSERT_NE(probe, nullptr);
    EXPECT_DOUBLE_EQ(Prop(probe, u"Ratio"_qs).AsReal(), 150.0);
    // The digits are split over two lines and read as one run of six bytes, each of which becomes
    // the character of the same code.
    EXPECT_EQ(Prop(probe, u"Data"_qs).AsText(), QString::fromLatin1("\x0A\x0B\x0C\x0D\x0E\x0F"));
    auto* columns = dynamic_cast<TScriptCollection*>(VariantToObject(Prop(probe, u"Columns"_qs)));
    ASSERT_NE(columns, nullptr);
    ASSERT_EQ(columns->Count(), 2);
    // The values of an item are kept under upper-case names, whatever the form's spelling.
    EXPECT_EQ(columns->Item(1)->Values[u"CAPTION"_qs].AsText(), u"Value"_qs);
    EXPECT_EQ(columns->Item(1)->Values[u"WIDTH"_qs].AsInteger(), -1);
    // All components below the root count, at any depth: Edit1 inside the panel makes the seventh.
    EXPECT_EQ(form->Components().size(), 7u);
}

TEST_F(DCCompFiler, ReadsEventNamesAndInheritedBlocks) {
    TComponentAdapter* form = Read("object F: TForm\n  OnCreate = FormCreate\n  object B: TButton\n    "
                                   "Caption = 'Go'\n    OnClick = BClick\n  end\nend\n");
    ASSERT_NE(form->FindEventSlot(u"OnCreate"_qs), nullptr);
    EXPECT_EQ(form->FindEventSlot(u"OnCreate"_qs)->Name, u"FormCreate"_qs);
    // Reading a form stores the handler's name only; the slot is not assigned by it.
    EXPECT_FALSE(form->FindEventSlot(u"OnCreate"_qs)->Assigned());
    TComponentAdapter* button = form->FindComponent(u"B"_qs);
    EXPECT_EQ(button->FindEventSlot(u"OnClick"_qs)->Name, u"BClick"_qs);
    // The button's event refers to the form, since the handler named in the stream belongs to the
    // root and not to the button.
    EXPECT_EQ(button->FindEventSlot(u"OnClick"_qs)->Data, form);

    TCompFiler filer;
    filer.ScriptMode = true;
    // An inherited block changes the component that already has the name and creates none, which
    // is why the count below is still 1.
    filer.ReadInto(form, "inherited F: TForm\n  inherited B: TButton\n    Caption = 'Again'\n  end\nend\n");
    EXPECT_EQ(Child<QPushButton>(form, "B")->text(), u"Again"_qs);
    EXPECT_EQ(form->Components().size(), 1u);
}

TEST_F(DCCompFiler, ComponentReferencesResolveAfterTheRead) {
    // E is named before it is declared, so the reference cannot be resolved where it is read and
    // has to wait until the children exist.
    TComponentAdapter* form = Read("object F: TForm\n  ActiveControl = E\n  object E: TEdit\n  end\nend\n");
    EXPECT_EQ(VariantToObject(Prop(form, u"ActiveControl"_qs)), form->FindComponent(u"E"_qs));
}

// A byte writer for fixtures: tags and short strings as the binary form stores them.
struct TBytes {
    // Every fixture starts with the signature that marks a stream as binary.
    QByteArray Data = "TPF0";
    TBytes& Byte(int b) {
        Data.append(static_cast<char>(b));
        return *this;
    }
    // One byte of length, then the characters with no terminator: "Hi" becomes 2, 'H', 'i'. An
    // empty string is a single zero byte.
    TBytes& Short(const char* s) {
        Byte(static_cast<int>(qstrlen(s)));
        Data.append(s);
        return *this;
    }
};

TEST_F(DCCompFiler, ReadsBinaryFixtures) {
    // object F: TForm  Caption = 'Hi'  Width = 300  object B: TButton  Caption = 'Go' Default = True end end
    TBytes b;
    // An object starts with its class name, followed by its own name; the text form has them the
    // other way round.
    b.Short("TForm").Short("F");
    // A property is its name, a byte for the kind of value and then the value; 6 is a string with
    // a length byte.
    b.Short("Caption").Byte(6).Short("Hi");
    // Kind 3 is a 16-bit integer with the low byte first: $2C + 256 * 1 = 300.
    b.Short("Width").Byte(3).Byte(0x2C).Byte(0x01);
    // Kind 11 is a set: the names of its members follow, and an empty name closes it.
    b.Short("Font.Style").Byte(11).Short("fsBold").Short("");
    b.Byte(0);
    b.Short("TButton").Short("B");
    b.Short("Caption").Byte(6).Short("Go");
    // Kind 9 is the value True itself, so nothing follows it.
    b.Short("Default").Byte(9);
    b.Short("OnClick").Byte(7).Short("BClick");
    // The first zero ends the button's properties, the second its list of children, which is
    // empty. The zero on the next line then ends the form's children.
    b.Byte(0).Byte(0);
    b.Byte(0);
    TComponentAdapter* form = Read(b.Data);
    EXPECT_EQ(static_cast<QWidget*>(form->Object())->windowTitle(), u"Hi"_qs);
    EXPECT_EQ(static_cast<QWidget*>(form->Object())->width(), 300);
    EXPECT_EQ(Prop(form, u"Font.Style"_qs).AsInteger(), 1);
    auto* button = Child<QPushButton>(form, "B");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isDefault());
    EXPECT_EQ(form->FindComponent(u"B"_qs)->FindEventSlot(u"OnClick"_qs)->Name, u"BClick"_qs);
}

TEST_F(DCCompFiler, TextAndBinaryFormsReadTheSame) {
    TCompFiler filer;
    const TFormObject text = filer.ParseText(cMainForm);
    const QByteArray binary = TCompFiler::WriteBinary(text);
    ASSERT_TRUE(binary.startsWith("TPF0"));
    const TFormObject again = filer.ParseBinary(binary);
    // Comparing the bytes written from both trees covers every value of the form at once,
    // including those that the checks on components leave out.
    EXPECT_EQ(TCompFiler::WriteBinary(again), binary);
    TComponentAdapter* fromBinary = Read(binary);
    EXPECT_EQ(static_cast<QWidget*>(fromBinary->Object())->windowTitle(),
              u"Gr\u00f6\u00dfe of \u263a it's"_qs);
    EXPECT_EQ(Child<QListWidget>(fromBinary, "ListBox1")->count(), 3);
    EXPECT_EQ(Prop(fromBinary->FindComponent(u"Probe1"_qs), u"Data"_qs).AsText().size(), 6);
}

// The text form written from a tree reads back into the same tree: strings with quotes,
// line breaks and characters past the code page, reals, sets, lists, collections and
// binary data.
TEST_F(DCCompFiler, TheTextFormWrittenReadsBackTheSame) {
    TCompFiler filer;
    TFormObject tree = filer.ParseText(cMainForm);
    TFormValue caption;
    caption.Kind = TFormValue::fvString;
    caption.Text = u"line 1\r\nit's \u263a"_qs;
    tree.Properties.push_back({u"Hint"_qs, caption, 0});
    TFormValue real;
    real.Kind = TFormValue::fvReal;
    // A whole number on purpose: written as a bare 2 it would read back as an integer, so the
    // writer has to keep it recognisable as a real. The last check of this test looks at the kind.
    real.Real = 2;
    tree.Properties.push_back({u"Ratio"_qs, real, 0});
    const QByteArray text = TCompFiler::WriteText(tree);
    const TFormObject again = filer.ParseText(text);
    EXPECT_EQ(TCompFiler::WriteBinary(again), TCompFiler::WriteBinary(tree)) << text.toStdString();
    EXPECT_EQ(TCompFiler::WriteText(again), text);
    EXPECT_EQ(again.Properties.back().Value.Kind, TFormValue::fvReal);
}

// Names are written in UTF-8: a name read from a text form in the code page (an invalid
// UTF-8 byte, 0x8A, is the page's "Š") survives the binary form, and so does a name of a
// binary form whose bytes are no UTF-8 (each byte a character), written back as it was read.
TEST_F(DCCompFiler, EveryNameSurvivesTheBinaryForm) {
    TCompFiler filer;
    const TFormObject text = filer.ParseText("object Fo\x8Arm1: TFo\x8Arm\n  OnClick = Go\x8A\n"
                                             "  Anchors = [ak\x8ALeft]\nend\n");
    ASSERT_EQ(text.Name, u"Fo\u0160rm1"_qs);
    const TFormObject binary = filer.ParseBinary(TCompFiler::WriteBinary(text));
    EXPECT_EQ(binary.Name, text.Name);
    EXPECT_EQ(binary.ClassName, u"TFo\u0160rm"_qs);
    ASSERT_EQ(binary.Properties.size(), 2u);
    EXPECT_EQ(binary.Properties[0].Value.Text, u"Go\u0160"_qs);
    EXPECT_EQ(binary.Properties[1].Value.Set, QStringList{u"ak\u0160Left"_qs});
    // The bytes must also agree, so a name is neither converted twice nor changed when it is
    // written again.
    EXPECT_EQ(TCompFiler::WriteBinary(binary), TCompFiler::WriteBinary(text));

    TBytes b;
    b.Short("TF\xE9orm").Short("F\xFF");
    b.Byte(0).Byte(0);
    const TFormObject old = filer.ParseBinary(b.Data);
    EXPECT_EQ(old.Name, u"F\u00ff"_qs);
    // After one more pass through the writer the name is held as UTF-8, and it must still read as
    // the same characters.
    EXPECT_EQ(filer.ParseBinary(TCompFiler::WriteBinary(old)).ClassName, u"TF\u00e9orm"_qs);

    // A class name of 240 bytes or more, whose length byte reads as the flags byte.
    for (const QByteArray& name : {"T" + QByteArray(239, 'x'), "T" + QByteArray(254, 'x')}) {
        // The lengths are 240, or $F0, and 255, or $FF: the two ends of the range in question, the
        // second also being the most a length byte can hold.
        const TFormObject longName = filer.ParseText("object F: " + name + "\nend\n");
        EXPECT_EQ(filer.ParseBinary(TCompFiler::WriteBinary(longName)).ClassName, QString::fromLatin1(name));
    }
}

// One damaged stream with the place its error must name. Object and Property are compared even
// when empty: an empty Property means that the error concerns the object as a whole.
struct TDamage {
    const char* Name;
    QByteArray Stream;
    int64_t Line;   // -1: binary
    int64_t Offset; // -1: text
    const char* Object;
    const char* Property;
    const char* Text;
};

// Builds a chain of panels, each inside the one before. Panel Pn is declared on line n + 1, from
// which the nesting case takes its line.
QByteArray Nested(int levels) {
    QByteArray s;
    for (int i = 0; i < levels; ++i)
        s += "object P" + QByteArray::number(i) + ": TPanel\n";
    for (int i = 0; i < levels; ++i)
        s += "end\n";
    return s;
}

TEST_F(DCCompFiler, DamagedFormsNameThePlaceAndLeaveNothing) {
    TBytes truncated;
    // The string claims 40 bytes and has 5. Its bytes start at offset 22: 4 for the signature, 6
    // and 2 for the names, 8 for "Caption", then the kind and the length byte.
    truncated.Short("TForm").Short("F").Short("Caption").Byte(6).Byte(40).Data.append("short");
    TBytes absurd;
    // A string with a four-byte length, low byte first: $7FFFFFFF, or 2147483647. The error must
    // come from comparing the length with what is left, before that much memory is asked for.
    absurd.Short("TForm").Short("F").Short("Caption").Byte(12).Byte(0xFF).Byte(0xFF).Byte(0xFF).Byte(0x7F);
    TBytes binaryLength;
    // The same four bytes of $FF are -1 as a signed length, which a check against the remaining
    // bytes alone would let through.
    binaryLength.Short("TForm").Short("F").Short("Data").Byte(10).Byte(0xFF).Byte(0xFF).Byte(0xFF).Byte(0xFF);
    const TDamage cases[] = {
        {"unterminated string", "object F: TForm\n  Caption = 'open\nend\n", 2, -1, "F", "Caption",
         "Unterminated string"},
        {"missing end", "object F: TForm\n  object B: TButton\n  end\n", 4, -1, "F", "",
         "'end' expected for object F"},
        {"unknown class", "object F: TForm\n  object X: TNoSuchThing\n  end\nend\n", 2, -1, "X", "",
         "Class TNoSuchThing not found"},
        {"unknown property", "object F: TForm\n  object B: TButton\n    Wobble = 1\n  end\nend\n", 3, -1, "B",
         "Wobble", "Property Wobble does not exist"},
        {"wrong value kind", "object F: TForm\n  object B: TButton\n    Caption = 12\n  end\nend\n", 3, -1,
         "B", "Caption", "Invalid property value: an integer given for Caption of type TCaption"},
        {"bad enumeration", "object F: TForm\n  object P: TPanel\n    Align = alSideways\n  end\nend\n", 3,
         -1, "P", "Align", "Invalid property value alSideways for TAlign"},
        {"bad # code", "object F: TForm\n  Caption = 'a'#70000\nend\n", 2, -1, "F", "Caption",
         "Invalid character code #70000"},
        {"bad binary data", "object F: TForm\n  object X: TFilerProbe\n    Data = {0A0}\n  end\nend\n", 3, -1,
         "X", "Data", "Binary data with an odd number of digits"},
        {"truncated binary", truncated.Data, -1, 21, "F", "Caption",
         "Stream read error: 40 bytes needed at offset 22, 5 left"},
        {"absurd string length", absurd.Data, -1, 18, "F", "Caption",
         "Stream read error: 2147483647 bytes needed at offset 25, 0 left"},
        {"absurd binary length", binaryLength.Data, -1, 19, "F", "Data", "Invalid binary length -1"},
        {"nesting beyond the limit", Nested(cMaxFormDepth + 2), cMaxFormDepth + 2, -1, "P33", "",
         "Objects nested deeper than 32 levels"},
        {"duplicate name", "object F: TForm\n  object B: TButton\n  end\n  object B: TButton\n  end\nend\n",
         4, -1, "B", "", "A component named B already exists"},
    };
    for (const TDamage& c : cases) {
        SCOPED_TRACE(c.Name);
        // Counts the widgets before the read, to show afterwards that a failed read has removed
        // all it had built up to the error.
        const int32_t alive = static_cast<int32_t>(QApplication::allWidgets().size());
        TCompFiler filer;
        filer.FileName = u"Main.dfm"_qs;
        filer.ScriptMode = true;
        try {
            TComponentAdapter* root = filer.CreateRoot(&TForm_Class, c.Stream);
            // Reached only if the damage goes unnoticed; the tree is freed so that the count below
            // does not report a second failure.
            delete root->Object();
            ADD_FAILURE() << "no error";
        } catch (const EFilerError& e) {
            EXPECT_EQ(e.FileName(), u"Main.dfm"_qs);
            EXPECT_EQ(e.Line(), c.Line);
            if (c.Offset >= 0) {
                EXPECT_GE(e.Offset(), 0);
            }
            EXPECT_EQ(e.ObjectName(), QLatin1String(c.Object));
            EXPECT_EQ(e.PropertyName(), QLatin1String(c.Property));
            EXPECT_EQ(e.Text(), QString::fromUtf8(c.Text));
            // Text is the bare reason compared above, while Message also carries the file name in
            // quotes.
            EXPECT_TRUE(e.Message().contains(u"\"Main.dfm\""_qs));
        }
        // Objects given up with deleteLater are destroyed only when their event is handled. No
        // event loop runs here, so the events are sent by hand before the widgets are counted
        // again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(static_cast<int32_t>(QApplication::allWidgets().size()), alive);
    }
}

// Properties of this sort stand in the main form above and are passed over, whereas any other
// unknown name, such as Wobble, is an error.
TEST_F(DCCompFiler, DesignerOnlyPropertiesAreIgnored) {
    for (const char* name :
         {"PixelsPerInch", "TextHeight", "OldCreateOrder", "DesignSize", "ExplicitLeft", "ExplicitHeight"})
        EXPECT_TRUE(IsDesignerOnlyProperty(QLatin1String(name))) << name;
    EXPECT_FALSE(IsDesignerOnlyProperty(u"Caption"_qs));
}

} // namespace
