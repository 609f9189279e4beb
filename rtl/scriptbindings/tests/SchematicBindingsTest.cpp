// The schematic unit as scripts see it: slots and accessors of the editor's interfaces,
// records and the methods that take them, the model's constants, the names it shadows, the
// exported-interrupts builder, and a script walking a sheet of the editor's stand-in.
#include <gtest/gtest.h>

#include <cstring>

#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/SchServerInterfacesRecorders.h"
#include "rtl/idl/SchServerInterfacesStubs.h"
#include "rtl/script/DCScriptObject.h"
#include "rtl/scriptbindings/ScriptBindings.h"
#include "rtl/scriptbindings/tests/BindingTestSupport.h"
#include "testing/fakes/editors/FakeEditorServers.h"
#include "testing/RecordingFake.h"

using namespace script_bindings;
using binding_test_support::ErrorMessage;

namespace {

// Checks what a script sees of the schematic unit by three routes: looking names up in the
// registered tables, calling recording fakes by name, and running whole scripts. Registration is
// process-wide state, requested before the first test of a suite; the sheet fixture derives from
// this one and requests it again, so it must bear repetition. Recorded pairs a fake with its
// script value, Call sends a call through that value, and the fake's log shows which method was
// reached and with which arguments. CheckScripts goes through RunScript and compares the printed
// text and the error.
class SchematicBindings : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterScriptBindings(); }
};

// The binding tables are searched by QUuid, so the interface's own IID is converted once here for
// the slot, form and entry lookups.
template <class I> QUuid Key() {
    return ToUuid(I::IID);
}

// A recording fake of the interface and the script's value of it.
#define RECORDED(I) Recorded<I, I##Recorder>()
// The script value is made from the recorder's object, so calls through the first half of the pair
// appear in the Calls log of the second half.
template <class I, class R> std::pair<TScriptValue, testing_support::TNewRecorder> Recorded() {
    testing_support::TNewRecorder recorder = testing_support::MakeRecorder<I, R>();
    return {InterfaceToVariant(recorder.Object.Get()), recorder};
}

// Arguments go in last first, the order of a dispatch call: the last parameter of the method is
// args[0]. Flags come after the arguments here, so a property read has to pass an empty list to
// reach them.
TScriptValue Call(const TScriptValue& object, const QString& name, std::vector<TScriptValue> args = {},
                  uint16_t flags = DISPATCH_METHOD) {
    return CallByName(*object.AsObject(), name, flags, args);
}

// Gives the record inside the script object, not a copy, so writing through the reference changes
// what the script would read. The reference is good only while that object lives. A value holding
// no Rec throws instead of yielding a null reference.
template <class Rec> Rec& HeldRecord(const TScriptValue& value) {
    Rec* record = VariantToRecord<Rec>(value);
    if (!record) throw std::runtime_error("not a record object");
    return *record;
}

// Without an argument the record is value-initialised, so its plain fields start at zero.
template <class Rec> TScriptValue NewRecord(const Rec& value = {}) {
    return RecordToVariant(RecordClassOf<Rec>(), value);
}

// Script statements, each run with the variables it may use, and the output and error each
// must give.
void CheckScripts(std::initializer_list<binding_test_support::TCallCase> cases) {
    for (const binding_test_support::TCallCase& c : cases) {
        // The four variables are declared for each case, and each case is a run of its own, so
        // nothing assigned in one case is meant to reach the next.
        const TScriptRun run =
            RunScript(u"var B, L, O, R;\nbegin "_qs + QString::fromUtf16(c.Call) + u" end."_qs);
        // Output is compared even for a case that must fail, which also pins what was written
        // before the error. The statement text is added to the message because the cases share
        // this line.
        EXPECT_EQ(run.Output, QString::fromUtf16(c.Output)) << QString::fromUtf16(c.Call).toStdString();
        EXPECT_EQ(ErrorMessage(run), QString::fromUtf16(c.Error)) << QString::fromUtf16(c.Call).toStdString();
    }
}

// What the recording fakes answer for a record: its bytes count 1, 2, 3 ... from the first.
constexpr int32_t cRecordedX = 0x04030201;

} // namespace

// The interfaces' declared slots: a slot that is declared but not published keeps its
// place, and siblings that reuse a number each reach their own method.
TEST_F(SchematicBindings, MethodsArePublishedAtTheirDeclaredSlots) {
    struct TSlot {
        QUuid Interface;
        const char16_t* Method;
        int32_t Slot;
    };
    // Slots count on from the parent interface: ISch_Document is listed up to 145, and both
    // ISch_Sheet and ISch_Lib have a method at 146. In the same way ISch_Pie and
    // ISch_EllipticalArc both use 70. A number therefore identifies a method only together with
    // its interface.
    const TSlot declared[] = {
        {Key<ISch_BasicContainer>(), u"SetState_Text", 3},
        {Key<ISch_BasicContainer>(), u"ExportToParameters", 21},
        {Key<ISch_GraphicalObject>(), u"GetState_Location", 22},
        {Key<ISch_GraphicalObject>(), u"ResetErrorFields", 61},
        {Key<ISch_Document>(), u"Graphical_VirtualRectangle", 125},
        {Key<ISch_Document>(), u"IsInEditorView", 145},
        {Key<ISch_Sheet>(), u"GetState_WireConnections", 146},
        {Key<ISch_Lib>(), u"SetState_ShowHiddenPins", 146},
        {Key<ISch_Lib>(), u"Sch_LibraryRuleChecker_Destroy", 167},
        {Key<ISch_Lib>(), u"GetState_SchComponentByLibRef", 169},
        {Key<ISch_Pie>(), u"GetState_IsSolid", 70},
        {Key<ISch_EllipticalArc>(), u"GetState_SecondaryRadius", 70},
        {Key<IDocumentPainterView>(), u"DrawCurrentZoomRectangle_Invert", 9},
        {Key<IDocumentPainterView>(), u"Invalidate", 13},
        {Key<ISch_Preferences>(), u"Import_FromUser", 3},
        {Key<ICorvane_Link>(), u"SetUniqueId", 77},
    };
    for (const TSlot& s : declared)
        EXPECT_EQ(PublishedSlot(s.Interface, QString::fromUtf16(s.Method)), s.Slot)
            << QString::fromUtf16(s.Method).toStdString();
    // ISch_Lib has published methods at 167 and 169 but none at 168. Going through all its
    // published names shows that the gap is kept and that no later method has moved down into it.
    TRegisteredIntfInfo* library = FindInterfaceEntry(Key<ISch_Lib>());
    ASSERT_NE(library, nullptr);
    for (const QString& name : library->Methods.Names())
        EXPECT_NE(PublishedSlot(Key<ISch_Lib>(), name), 168) << name.toStdString();

    // Equal numbers in the table don't show where a call lands, so the two methods at slot 70 are
    // called through separate recorders and each log must name its own interface.
    auto [pie, pieCalls] = RECORDED(ISch_Pie);
    auto [arc, arcCalls] = RECORDED(ISch_EllipticalArc);
    Call(pie, u"GetState_IsSolid"_qs);
    Call(arc, u"GetState_SecondaryRadius"_qs);
    EXPECT_EQ(*pieCalls.Calls, std::vector<QString>{u"ISch_Pie::GetState_IsSolid()"_qs});
    EXPECT_EQ(*arcCalls.Calls, std::vector<QString>{u"ISch_EllipticalArc::GetState_SecondaryRadius()"_qs});
    // Call forms: the font manager's and the painter's direct slots, status form elsewhere.
    struct TForm {
        QUuid Interface;
        const char16_t* Method;
        TCallConv Form;
    };
    // The form belongs to the single method, not to the interface: ISch_FontManager has both
    // register and safecall methods, and GetState_Size differs between ISch_FontManager and
    // ISch_FontManager2. Calling with the wrong form would pass arguments and results in the wrong
    // places.
    const TForm forms[] = {
        {Key<ISch_FontManager>(), u"GetState_Size", ccRegister},
        {Key<ISch_FontManager>(), u"GetFontHandle", ccRegister},
        {Key<ISch_FontManager>(), u"Import_FromUser", ccSafecall},
        {Key<ISch_FontManager2>(), u"GetState_Size", ccSafecall},
        {Key<IDocumentPainterView>(), u"Redraw", ccRegister},
        {Key<IDocumentPainterView>(), u"GetStringMaxMin", ccSafecall},
        {Key<IDocumentPainterView>(), u"Invalidate", ccSafecall},
        {Key<ISch_Component>(), u"AddPart", ccSafecall},
    };
    for (const TForm& f : forms) {
        const TIntfMethodInfo* method =
            FindInterfaceEntry(f.Interface)->Methods.Find(QString::fromUtf16(f.Method));
        // An assertion, not an expectation, because the next line dereferences the pointer.
        ASSERT_NE(method, nullptr) << QString::fromUtf16(f.Method).toStdString();
        EXPECT_EQ(method->CallConv(), f.Form) << QString::fromUtf16(f.Method).toStdString();
    }
    // Interfaces that declare nothing of their own are not script types.
    EXPECT_EQ(FindInterfaceEntry(Key<ISch_Bezier>()), nullptr);
}

TEST_F(SchematicBindings, PropertiesResolveToTheirAccessors) {
    // Each row carries the log of its own recorder, so one loop can check objects of different
    // interfaces.
    struct TRead {
        TScriptValue Object;
        std::vector<QString>* Calls;
        const char16_t* Property;
        const char16_t* Logged;
    };
    auto [document, documentCalls] = RECORDED(ISch_Document);
    auto [line, lineCalls] = RECORDED(ISch_Line);
    auto [rectangle, rectangleCalls] = RECORDED(ISch_Rectangle);
    auto [label, labelCalls] = RECORDED(ISch_Label);
    auto [port, portCalls] = RECORDED(ICorvane_Port);
    // The property name needn't resemble its accessor: DisplayUnit reads through GetState_Unit.
    // Text on a label is logged under ISch_BasicContainer, the interface that declares the
    // accessor, although the object was made as an ISch_Label.
    const TRead reads[] = {
        {document, documentCalls.Calls, u"DisplayUnit", u"ISch_Document::GetState_Unit()"},
        {line, lineCalls.Calls, u"Corner", u"ISch_Line::GetState_Corner()"},
        {rectangle, rectangleCalls.Calls, u"Corner", u"ISch_Rectangle::GetState_Corner()"},
        {label, labelCalls.Calls, u"Text", u"ISch_BasicContainer::GetState_Text()"},
        {port, portCalls.Calls, u"x", u"ICorvane_Port::GetState_X()"},
    };
    for (const TRead& r : reads) {
        // Emptied first so that the comparison below sees this read alone and would also catch a
        // second, unwanted call.
        r.Calls->clear();
        Call(r.Object, QString::fromUtf16(r.Property), {}, DISPATCH_PROPERTYGET);
        EXPECT_EQ(*r.Calls, std::vector<QString>{QString::fromUtf16(r.Logged)});
    }
    // A record property reads as a new record object.
    const TScriptValue corner = Call(line, u"Corner"_qs, {}, DISPATCH_PROPERTYGET);
    // The fake fills the result with bytes 1, 2, 3, 4 and so on; the first four, read as a
    // little-endian integer, are 0x04030201. Finding that value in X shows that the record came
    // across with X at its start.
    EXPECT_EQ(HeldRecord<sch::TLocation>(corner).X, cRecordedX);
    // Writing DisplayUnit goes to SetState_Unit; a read-only property has no writer.
    documentCalls.Calls->clear();
    Call(document, u"DisplayUnit"_qs, {TScriptValue(int64_t{1})}, DISPATCH_PROPERTYPUT);
    EXPECT_EQ(*documentCalls.Calls, std::vector<QString>{u"ISch_Document::SetState_Unit(1)"_qs});
    auto [pin, pinCalls] = RECORDED(ISch_Pin);
    // The write has to be refused before it reaches the object, so the error alone isn't enough
    // and the log must stay empty too.
    EXPECT_THROW(Call(pin, u"ObjectId"_qs, {TScriptValue(int64_t{3})}, DISPATCH_PROPERTYPUT), EScriptError);
    EXPECT_TRUE(pinCalls.Calls->empty());
}

// Record objects: new ones are zero, aliases share their value, and each field is written
// with its own width.
TEST_F(SchematicBindings, RecordObjectsHoldTheirFieldsAtTheirPlaces) {
    // The rectangle cases write by one name and read by another: Left is read back as x1, y2 as
    // Top, and setRight through getx2. A field with storage of its own for each alias would print
    // 0 instead.
    CheckScripts({
        {u"L := TLocation; Write(L.X); Write(','); Write(L.Y);", u"0,0", u""},
        {u"R := TCoordRect; R.Left := 5; R.y2 := 7; Write(R.x1); Write(','); Write(R.Top);", u"5,7", u""},
        {u"R := TCoordRect; R.setRight(9); Write(R.getx2);", u"9", u""},
        {u"O := TTemplateUpdateOptions; Write(O.DocumentScope); Write(','); "
         u"Write(O.TemplateUpdateAction);",
         u"0,0", u""},
        {u"B := TBinaryFile; B.Mode := 3; Write(B.Mode);", u"3", u""},
    });

    const TScriptValue options = NewRecord<sch::TTemplateUpdateOptions>();
    sch::TTemplateUpdateOptions& held = HeldRecord<sch::TTemplateUpdateOptions>(options);
    // Filling the record with 0xEE makes each byte that a later write touches stand out; over
    // zeros, a write that was too wide would go unseen.
    std::memset(static_cast<void*>(&held), 0xEE, sizeof held);
    Call(options, u"DocumentScope"_qs, {TScriptValue(int64_t{3})}, DISPATCH_PROPERTYPUT);
    unsigned char bytes[sizeof held];
    // The bytes are copied out because the checks are about the layout, which reading the fields
    // by name would hide.
    std::memcpy(bytes, &held, sizeof held);
    EXPECT_EQ(bytes[0], 3);
    EXPECT_EQ(bytes[1], 0xEE) << "one byte written";
    Call(options, u"TemplateUpdateAction"_qs, {TScriptValue(int64_t{2})}, DISPATCH_PROPERTYPUT);
    std::memcpy(bytes, &held, sizeof held);
    // TemplateUpdateAction takes four bytes straight after the one-byte DocumentScope, with no
    // padding: 2 is stored as 2, 0, 0, 0 in bytes 1 to 4. A one-byte write would leave 0xEE in
    // bytes 2 to 4.
    EXPECT_EQ((std::vector<int>{bytes[0], bytes[1], bytes[2], bytes[3], bytes[4]}),
              (std::vector<int>{3, 2, 0, 0, 0}));
    // Pins the whole size, so a change of packing or of a field's width shows up here even if the
    // fields still read back correctly.
    EXPECT_EQ(sizeof(sch::TBinaryFile), 1032u);
}

namespace {

// A sheet whose interactive location pick writes a fixed point, and whose bounding box fails.
class TPickingSheet : public TInterfacedObject<ISch_DocumentStub> {
public:
    // X is raised, not replaced, so the result shows both directions: the method saw the script's
    // value, and its change came back. Y is simply overwritten.
    bool ChooseLocationInteractively(sch::TLocation& ALocation, const QString& APrompt) override {
        Prompt = APrompt;
        ALocation.X += 100;
        ALocation.Y = 7;
        return true;
    }
    // Thrown as an ordinary exception; the binding has to turn it into a failing status and then
    // into a script error that keeps this text.
    sch::TCoordRect BoundingRectangle() override { throw Exception(QStringLiteral("no extent yet")); }
    QString Prompt;
};

} // namespace

// The steps share one location record, and their order matters: it holds 0x10 and 0x20 until the
// interactive pick changes it, and the log is cleared wherever a later check needs it empty.
TEST_F(SchematicBindings, WrappedMethodsConvertTheirRecords) {
    auto [object, calls] = RECORDED(ISch_GraphicalObject);
    // Every record result is a new object: changing one changes neither the other nor the
    // schematic object.
    const TScriptValue first = Call(object, u"GetState_Location"_qs);
    const TScriptValue second = Call(object, u"GetState_Location"_qs);
    // Compares object identity, not contents, since both records hold the same bytes at this
    // point. It ends the test on failure because the next step relies on two separate objects.
    ASSERT_NE(first.AsObject(), second.AsObject());
    HeldRecord<sch::TLocation>(first).X = 1;
    EXPECT_EQ(HeldRecord<sch::TLocation>(second).X, cRecordedX);

    // A record argument is copied in; the script's object is left as it was.
    calls.Calls->clear();
    sch::TLocation at;
    // The recorder prints a record as its bytes in hexadecimal: 0x10 becomes 10000000 and 0x20
    // becomes 20000000, which joined give the text expected below.
    at.X = 0x10, at.Y = 0x20;
    const TScriptValue location = NewRecord(at);
    Call(object, u"SetState_Location"_qs, {location});
    EXPECT_EQ(*calls.Calls,
              std::vector<QString>{u"ISch_GraphicalObject::SetState_Location({1000000020000000})"_qs});
    // The list is last first, so the record, given second, is the method's first parameter, and
    // the log shows it ahead of the 1.
    Call(object, u"RotateBy90"_qs, {TScriptValue(int64_t{1}), location});
    EXPECT_EQ(calls.Calls->back(), u"ISch_GraphicalObject::RotateBy90({1000000020000000}, 1)"_qs);

    // Nil calls nothing and answers the empty value; anything but a record object of the
    // type is refused before a call.
    calls.Calls->clear();
    Call(object, u"SetState_Location"_qs, {TScriptValue::Null()});
    EXPECT_TRUE(calls.Calls->empty());
    auto [connections, connectionCalls] = RECORDED(IConnectionsArray);
    // The empty value follows the result type: False for a Boolean result here, null for the
    // record result on the next line.
    EXPECT_EQ(Call(connections, u"RemoveAllConnectionsAt"_qs, {TScriptValue::Null()}), TScriptValue(false));
    EXPECT_TRUE(Call(connections, u"GetConnectionAt"_qs, {TScriptValue::Null()}).IsNull());
    // One nil among the record arguments is enough to skip the call, even though the other
    // argument is a valid location.
    EXPECT_EQ(Call(connections, u"RemoveAllConnectionsForLine"_qs, {TScriptValue::Null(), location}),
              TScriptValue(false));
    EXPECT_TRUE(connectionCalls.Calls->empty());
    // Three ways to be wrong: an interface object, a record of another type, and a plain number.
    // All must give the same message, so a rectangle is not reinterpreted as a location even
    // though it is a record.
    for (const TScriptValue& wrong : {object, NewRecord<sch::TCoordRect>(), TScriptValue(int64_t{5})}) {
        try {
            Call(object, u"SetState_Location"_qs, {wrong});
            // Reached only if the call returned. It records the failure and lets the loop go on to
            // the next value.
            ADD_FAILURE() << "a value that is no TLocation record was taken";
        } catch (const EScriptError& e) {
            EXPECT_EQ(e.Message(), u"Interface not supported"_qs);
        }
    }
    EXPECT_TRUE(calls.Calls->empty());

    // In place: the method writes into the script's own object.
    const InterfacePtr<ISch_Document> sheet(new TPickingSheet);
    const TScriptValue sheetValue = InterfaceToVariant(platform_detail::AsIInterface(sheet.Get()));
    // The prompt is the method's second parameter and so comes first in the list; the record is
    // passed in the script's own object, which the method changes.
    EXPECT_EQ(Call(sheetValue, u"ChooseLocationInteractively"_qs, {TScriptValue(u"Where?"_qs), location}),
              TScriptValue(true));
    // 16 + 100 = 116. This also relies on the earlier SetState_Location and RotateBy90 calls
    // having left the record alone.
    EXPECT_EQ(HeldRecord<sch::TLocation>(location).X, 0x10 + 100);
    EXPECT_EQ(HeldRecord<sch::TLocation>(location).Y, 7);
    // A failing status is a script error with its code and message, and makes no record.
    try {
        Call(sheetValue, u"BoundingRectangle"_qs);
        ADD_FAILURE() << "a failure reported as success";
    } catch (const EScriptError& e) {
        EXPECT_EQ(e.Message(), u"Call failed with status 0x8000FFFF: no extent yet"_qs);
    }
}

TEST_F(SchematicBindings, RecordRoutinesAnswerEmptyForNil) {
    // Nil gives empty text without an error, while a record of the wrong type is an error. In the
    // middle case 10000 and 20000 units are 1 and 2 mil.
    CheckScripts({
        {u"Write(GetStateString_Location(nil));", u"", u""},
        {u"L := TLocation; L.X := 10000; L.Y := 20000; Write(GetDisplayStringFromLocation(L, eMil));",
         u"(1mil,2mil)", u""},
        {u"Write(GetStateString_LocationUnit(TCoordRect, eMil));", u"", u"Interface not supported"},
    });
}

// The constant table: values and kinds as scripts see them, names without regard to case.
TEST_F(SchematicBindings, ConstantsHaveTheirValuesAndKinds) {
    struct TConstant {
        const char16_t* Name;
        TScriptValue Value;
    };
    // Millimetre constants drop the fraction: at 10000 units per mil, 0.75 mm is 295275.59 and is
    // stored as 295275. Small sets are integers with one bit per member, so 112 = 16 + 32 + 64 has
    // bits 4, 5 and 6.
    const TConstant constants[] = {
        {u"eMetric", TScriptValue(int64_t{1})},
        {u"eImperial", TScriptValue(int64_t{0})},
        {u"eIgnore", TScriptValue(int64_t{8})},
        {u"eLeftAlign", TScriptValue(int64_t{1})},
        {u"EOBJECTATTRIBUTE_PRIMARYCONNECTIONPOSITION", TScriptValue(int64_t{115})},
        {u"c0_75MM", TScriptValue(int64_t{295275})},
        {u"c100_0MM", TScriptValue(int64_t{39370078})},
        {u"cMaxShortStringLength", TScriptValue(int64_t{254})},
        {u"cNoteShowFullCollapse", TScriptValue(1.5E-5)},
        {u"cMinZoomFactor", TScriptValue(5E-7)},
        {u"EmptyString", TScriptValue(QString(u""_qs))},
        {u"cMultiPartNameByNumSeperator", TScriptValue(u":"_qs)},
        {u"cFormula_IndirectionIndicator", TScriptValue(u"="_qs)},
        {u"kUnidentifiedPart", TScriptValue(u"$$$"_qs)},
        {u"cAutoUnits", TScriptValue(int64_t{192})},
        {u"cGroundTypeSet", TScriptValue(int64_t{112})},
        {u"cDataHighLevelCodeEntryTypes", TScriptValue(int64_t{5})},
        {u"cColorEditorAttributes", TScriptValue(int64_t{28})},
        {u"cGlyphComboBoxEditorAttributes", TScriptValue(int64_t{196848})},
        {u"cvfpIgnorePeripherals", TScriptValue(int64_t{1})},
    };
    for (const TConstant& c : constants) {
        SCOPED_TRACE(QString::fromUtf16(c.Name).toStdString());
        const TRegisteredConstInfo* found = FindConstant(QString::fromUtf16(c.Name));
        ASSERT_NE(found, nullptr);
        // The kind is checked apart from the value, so that a number published as text, or an
        // integer published as a real, is reported as such.
        EXPECT_EQ(found->Value.Kind(), c.Value.Kind());
        EXPECT_EQ(found->Value, c.Value);
    }
    // Sets wider than four bytes are strings of their stored bytes, the last stored first.
    struct TSetConstant {
        const char16_t* Name;
        int Bytes;
        int FirstStored;
    };
    const TSetConstant sets[] = {
        {u"cEditableChildren", 6, 128}, // from element 16: eDesignator (23) is the top bit
        {u"WhiteSpace", 32, 0},
        {u"HexSet", 32, 0},
        {u"CharSet", 32, 0},
        {u"cBooleanEditorAttributes", 14, -1},
        {u"cComboBoxEditorAttributes", 15, -1},
        {u"cStringEditorAttributes", 15, -1},
        {u"cIeeeSymbols_Outer", 5, 0x65},
        {u"SchPrimitiveSet", 8, -1},
    };
    for (const TSetConstant& s : sets) {
        SCOPED_TRACE(QString::fromUtf16(s.Name).toStdString());
        const TRegisteredConstInfo* found = FindConstant(QString::fromUtf16(s.Name));
        ASSERT_NE(found, nullptr);
        // Must hold before AsText is used on the value below.
        ASSERT_EQ(found->Value.Kind(), TScriptValue::vkText);
        const QString text = found->Value.AsText();
        EXPECT_EQ(text.size(), s.Bytes);
        if (s.FirstStored >= 0) {
            // The string runs from the last stored byte to the first, so the first stored byte is
            // its last character.
            EXPECT_EQ(text.back().unicode(), s.FirstStored);
        }
    }
    // In a set of 32 bytes, stored byte n is character 31 - n. Space is 4 * 8 + 0, so byte 4,
    // character 27, bit 0, value 1. Tab is 1 * 8 + 1, so byte 1, character 30, bit 1, value 2. The
    // exact values also say that no other member shares those bytes.
    const QString whiteSpace = FindConstant(u"WhiteSpace"_qs)->Value.AsText();
    // Space (32) sits in stored byte 4, the 28th character counted from 1; tab (9) in byte 1.
    EXPECT_EQ(whiteSpace[27].unicode(), 1);
    EXPECT_EQ(whiteSpace[30].unicode(), 2);
}

// The first unit to register a name keeps it: the workspace unit's pin kinds stay, the
// schematic unit keeps nil entries for them, and the schematic routines are the ones
// scripts reach.
TEST_F(SchematicBindings, EarlierUnitsShadowLaterOnes) {
    const TBindingList* constants = ModuleBindingLists().Find(u"Rt_Schematic_imp.Constants"_qs);
    ASSERT_NE(constants, nullptr);
    // The size counts the nil entries too: 1054 less 8 leaves 1046 names that this unit registered
    // itself. Adding or removing a constant changes this number.
    EXPECT_EQ(constants->size(), 1054u);
    const auto nils = std::count(constants->begin(), constants->end(), nullptr);
    EXPECT_EQ(nils, 8) << "the eight pin kinds the workspace unit registered first";
    // A lookup by name gives the one registered value, whichever unit's list holds it.
    EXPECT_EQ(FindConstant(u"eElectricPower"_qs)->Value, TScriptValue(int64_t{7}));
    // One millimetre is 393700.79 units, so 393701 is the nearest whole coordinate and prints as
    // 1mm.
    CheckScripts({
        {u"Write(CoordUnitToString(10000, eMil));", u"1mil", u""},
        {u"Write(CoordUnitToString(393701, eMM));", u"1mm", u""},
    });
}

TEST_F(SchematicBindings, InterruptsBuilderChangesOnlyItsInterruptsBits) {
    // A control or kind mask has one bit per interrupt: type 2 on interrupt 5 gives 1 shl 5 = 32,
    // and setting it back to 0 clears that bit; kind 1 on interrupt 3 gives 8. Setting the
    // polarity of interrupt 4 leaves its export type at 0. Numbers run from 0 to 31, with 32 and
    // -1 tried as the nearest values outside, and a value that is too large is refused with the
    // property and the interrupt named.
    CheckScripts({
        {u"B := TCorvaneExportedInterruptsBuilder.Create(''); Write(B.GetEncodedString);",
         u"0000000000000000,00000000,00000000", u""},
        {u"B := TCorvaneExportedInterruptsBuilder.Create(''); B.InterruptExportType[5] := 2; "
         u"Write(B.GetMask_Control); B.InterruptExportType[5] := 0; Write(','); Write(B.GetMask_Control);",
         u"32,0", u""},
        {u"B := TCorvaneExportedInterruptsBuilder.Create(''); B.InterruptExportType[3] := 1; "
         u"B.InterruptKind[3] := 1; B.InterruptPolarity[4] := 1; "
         u"Write(B.GetMask_Kinds); Write(','); Write(B.InterruptPolarity[4]); Write(','); "
         u"Write(B.InterruptExportType[4]);",
         u"8,1,0", u""},
        {u"B := TCorvaneExportedInterruptsBuilder.Create(''); B.InterruptExportType[32] := 1;", u"",
         u"Interrupt number 32 is outside 0 to 31"},
        {u"B := TCorvaneExportedInterruptsBuilder.Create(''); B.InterruptExportType[2] := 4;", u"",
         u"InterruptExportType of interrupt 2: 4 is outside 0 to 3"},
        {u"B := TCorvaneExportedInterruptsBuilder.Create(''); B.InterruptKind[1] := 2;", u"",
         u"InterruptKind of interrupt 1: 2 is outside 0 to 1"},
        {u"B := TCorvaneExportedInterruptsBuilder.Create(''); B.InterruptPolarity[-1] := 1;", u"",
         u"Interrupt number -1 is outside 0 to 31"},
    });
}

// A script walks the stand-in editor's sheet: its components through an iterator, their
// pins, and moves a component.
class SchematicSheetScript : public SchematicBindings {
protected:
    // Runs before each test, so each one starts with a fresh sheet on which no component has been
    // moved.
    void SetUp() override {
        FClient = InterfacePtr<fake_editors::TFakeEditorClient>(new fake_editors::TFakeEditorClient);
        FServer = InterfacePtr<fake_editors::TFakeSchServer>(new fake_editors::TFakeSchServer);
        FSheet = InterfacePtr<fake_editors::TFakeSchDocument>(
            new fake_editors::TFakeSchDocument(QStringLiteral("/p/top.SchDoc")));
        // The script gets the sheet through SchServer.GetCurrentSchDocument, so the server needs a
        // current document before a script runs.
        FServer->Current = FSheet.Get();
        // Both components get pins 1 and 2, so the pin lists in the output can be told apart only
        // by the component printed before them.
        for (const char16_t* name : {u"U1", u"U2"}) {
            auto* part = FSheet->Add(new fake_editors::TFakeSchComponent(QString::fromUtf16(name), 1));
            part->Add(new fake_editors::TFakeSchPin(u"1"_qs));
            part->Add(new fake_editors::TFakeSchPin(u"2"_qs));
            FParts.push_back(part);
        }
        // Neither a component nor a pin: the wire is there to be left out by the iterator's object
        // filter.
        FSheet->Add(new fake_editors::TFakeSchGraphical(fake_editors::eFakeSchWire, u"NetA"_qs));
        FClient->Serve(QStringLiteral("SCH"), FServer.Get());
        // Makes the client visible to the bindings last, once the server and the sheet behind it
        // are complete.
        SetClient(FClient.Get());
    }
    // The client is global state. It is reset here, before the fixture's members are destroyed, so
    // that later tests don't find this client.
    void TearDown() override { SetClient(nullptr); }
    InterfacePtr<fake_editors::TFakeEditorClient> FClient;
    InterfacePtr<fake_editors::TFakeSchServer> FServer;
    InterfacePtr<fake_editors::TFakeSchDocument> FSheet;
    // Plain pointers for checking positions after a run; they own nothing and rely on FSheet
    // staying alive.
    std::vector<fake_editors::TFakeSchComponent*> FParts;
};

TEST_F(SchematicSheetScript, ScriptWalksTheSheetAndMovesAComponent) {
    // Two iterators are open at once, the inner one made by the component and given back to that
    // component, the outer one made by the sheet. Location returns a copy, so changing L moves
    // nothing until SetState_Location hands it back. Only U2 is moved, by 100000 from X = 0.
    const TScriptRun run = RunScript(uR"(
var Sheet, It, Part, PinIt, Pin, L;
begin
  Sheet := SchServer.GetCurrentSchDocument;
  Write(Sheet.DocumentName + ':');
  It := Sheet.SchIterator_Create;
  It.AddFilter_ObjectSet(MkSet(eSchComponent));
  Part := It.FirstSchObject;
  while Part <> nil do
  begin
    Write(' ' + Part.LibReference + '[');
    PinIt := Part.SchIterator_Create;
    PinIt.AddFilter_ObjectSet(MkSet(ePin));
    Pin := PinIt.FirstSchObject;
    while Pin <> nil do
    begin
      Write(Pin.Designator + ';');
      Pin := PinIt.NextSchObject;
    end;
    Part.SchIterator_Destroy(PinIt);
    Write(']');
    if Part.LibReference = 'U2' then
    begin
      L := Part.Location;
      L.X := L.X + 100000;
      L.Y := 20000;
      Part.SetState_Location(L);
    end;
    Part := It.NextSchObject;
  end;
  Sheet.SchIterator_Destroy(It);
end.
)"_qs);
    EXPECT_EQ(ErrorMessage(run), QString());
    EXPECT_EQ(run.Output, u"/p/top.SchDoc: U1[1;2;] U2[1;2;]"_qs);
    // U1 must stay where it was, which shows that the move reached the one component and not
    // whatever the iterator met first.
    EXPECT_EQ(FParts[0]->Location.X, 0);
    EXPECT_EQ(FParts[1]->Location.X, 100000);
    EXPECT_EQ(FParts[1]->Location.Y, 20000);
}

TEST_F(SchematicSheetScript, ListResultsHoldTheirObjects) {
    // Part is set to nil before the list is used, so the count and the pin must be reachable
    // through Pins alone. Get counts from 0: item 1 is the second pin, whose designator is 2.
    const TScriptRun run = RunScript(uR"(
var Sheet, It, Part, Pins;
begin
  It := SchServer.GetCurrentSchDocument.SchIterator_Create;
  It.AddFilter_ObjectSet(MkSet(eSchComponent));
  Part := It.FirstSchObject;
  Pins := GetState_AllPins(Part);
  Part := nil;
  Write(Pins.GetCount); Write(' ' + Pins.Get(1).Designator);
end.
)"_qs);
    EXPECT_EQ(ErrorMessage(run), QString());
    EXPECT_EQ(run.Output, u"2 2"_qs);
}
