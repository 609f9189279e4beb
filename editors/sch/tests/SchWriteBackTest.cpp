// Change orders on a sheet: a designator, a comment or a parameter value is written into
// the file with only its token changed; another unit shows that unit's body and pins; checks and validations
// write nothing; a change the sheet cannot hold is refused; a file changed on disk, or a folder that cannot
// be written, leaves the file and the sheet as they were.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "editors/sch/SchDocument.h"
#include "editors/sch/SchNets.h"
#include "rtl/idl/WorkspaceInterfacesStubs.h"
#include "rtl/schematic/Rt_Schematic.h"
#include "testing/TestSupport.h"
#include "testing/WithoutRoot.h"

using namespace sch_editor;

namespace {

const QByteArray cSheet =
    "(kicad_sch (version 20211123) (generator eeschema)\n"
    "  (paper \"A4\")\n"
    "  (lib_symbols (symbol \"lib:R\" (symbol \"R_1_1\"\n"
    "    (pin passive line (at 0 2.54 270) (length 1.27) (name \"~\") (number \"1\")))))\n"
    "  (symbol (lib_id \"lib:R\") (at 50 50 0) (unit 1)\n"
    "    (property \"Reference\" \"R7\" (id 0) (at 52 50 0)\n"
    "      (effects (font (size 1.27 1.27))))\n"
    "    (property \"Value\" \"4k7\" (id 1) (at 52 52 0))\n"
    "    (property \"Tolerance\" \"5%\" (id 4) (at 52 54 0)))\n"
    "  (symbol (lib_id \"lib:R\") (at 80 50 0) (unit 1)\n"
    "    (property \"Reference\" \"R8\" (id 0) (at 82 50 0))\n"
    "    (property \"Value\" \"1k\" (id 1) (at 82 52 0)))\n"
    ")\n";

// The design model's part as a change order names it: the editor's object behind it and
// what the reference part says.
class TPart : public TInterfacedObject<IPartStub> {
public:
    TPart(void* AHandle, const QString& ADesignator, const QString& AComment)
        : Handle(AHandle)
        , Designator(ADesignator)
        , Comment(AComment) {}
    void* DM_SCHObjectHandle() override { return Handle; }
    QString DM_PhysicalDesignator() override { return Designator; }
    QString DM_Comment() override { return Comment; }
    void* Handle;
    QString Designator, Comment;
};

class TParameter : public TInterfacedObject<IParameterStub> {
public:
    TParameter(const QString& AName, const QString& AValue)
        : Name(AName)
        , Value(AValue) {}
    void* DM_SCHObjectHandle() override { return nullptr; }
    QString DM_Name() override { return Name; }
    QString DM_NewValue() override { return Value; }
    QString DM_Value() override { return Value; }
    QString Name, Value;
};

class SchWriteBack : public ::testing::Test {
protected:
    SchWriteBack() {
        QDir().mkpath(Folder);
        testing_support::WriteFile(Path, cSheet);
        Sheet = static_cast<TSchSheet*>(Server->GetSchDocumentByPath(Path).Get());
        Document = TServerDocument::Make<TSchDocument>(nullptr, QStringLiteral("SCH"), Path, *Server);
        Supports(Document, Eco);
    }
    // The component of the designator and a part naming it.
    TSchComponent* Component(const QString& Designator) {
        for (const auto& child : Sheet->Children)
            if (auto* c = dynamic_cast<TSchComponent*>(child.Get());
                c && c->Designator->GetState_Text() == Designator)
                return c;
        return nullptr;
    }
    InterfacePtr<IDMObject> Part(const QString& Designator, const QString& NewDesignator = QString(),
                                 const QString& NewComment = QString()) {
        return InterfacePtr<IDMObject>(static_cast<IPartStub*>(
            new TPart(static_cast<IInterface*>(static_cast<ISch_BasicContainer*>(Component(Designator))),
                      NewDesignator, NewComment)));
    }
    QByteArray File() const { return testing_support::ReadFile(Path); }

    QString Folder = testing_support::MakeTempDir() + QStringLiteral("/sheets");
    QString Path = Folder + QStringLiteral("/board.kicad_sch");
    InterfacePtr<TSchServer> Server{new TSchServer};
    TSchSheet* Sheet = nullptr;
    InterfacePtr<IServerDocument> Document;
    InterfacePtr<IECO> Eco;
};

TEST_F(SchWriteBack, OnlyTheChangedTokensAreWritten) {
    ASSERT_NE(Sheet, nullptr);
    ASSERT_TRUE(Eco);
    // A check and a validation answer yes and write nothing.
    EXPECT_TRUE(Eco->DM_ChangeObject(eECO_CheckSupportForAction, eModification_ChangeComponentDesignator,
                                     Part("R7"), Part("R7", "R70")));
    EXPECT_TRUE(Eco->DM_ChangeObject(eECO_ValidateAction, eModification_ChangeComponentDesignator, Part("R7"),
                                     Part("R7", "R70")));
    EXPECT_EQ(File(), cSheet);

    ASSERT_TRUE(Eco->DM_ChangeObject(eECO_PerformAction, eModification_ChangeComponentDesignator, Part("R7"),
                                     Part("R7", "R\"70\"")));
    QByteArray expected = cSheet;
    expected.replace("\"R7\"", "\"R\\\"70\\\"\"");
    EXPECT_EQ(File(), expected) << "the designator's token, quoted; every other byte as it was";
    ASSERT_NE(Component("R\"70\""), nullptr) << "the sheet has the new designator";

    // Later tokens moved with the longer text: the comment and a parameter are found again.
    ASSERT_TRUE(Eco->DM_ChangeObject(eECO_PerformAction, eModification_ChangeComponentComment,
                                     Part("R\"70\""), Part("R\"70\"", QString(), "10k")));
    InterfacePtr<IDMObject> tolerance(static_cast<IParameterStub*>(new TParameter("Tolerance", "1%")));
    ASSERT_TRUE(Eco->DM_ChangeObject(eECO_PerformAction, eModification_ChangeParameterValue, tolerance,
                                     Part("R\"70\"")));
    expected.replace("\"4k7\"", "\"10k\"").replace("\"5%\"", "\"1%\"");
    EXPECT_EQ(File(), expected);
    ASSERT_TRUE(Eco->DM_ChangeObject(eECO_PerformAction, eModification_ChangeComponentDesignator, Part("R8"),
                                     Part("R8", "R9")));
    expected.replace("\"R8\"", "\"R9\"");
    EXPECT_EQ(File(), expected) << "a token after the changed ones is where the file has it";
    // What was written reads back as written.
    TSchServer fresh;
    EXPECT_NE(fresh.GetSchDocumentByPath(Path), nullptr) << fresh.Errors.join(u'\n').toStdString();
}

// KiCad's dual op-amp as its demo sheet's lib_symbols hold it: unit 1 has pins 1-3, unit 2
// pins 5-7, both the supply pins 4 and 8. U1 stands as placed, U2 turned and mirrored.
const QByteArray cOpAmpSheet =
    "(kicad_sch (version 20211123) (generator eeschema)\n"
    "  (paper \"A4\")\n"
    "  (lib_symbols\n"
    "    (symbol \"complex_hierarchy_schlib:LM358N\" (in_bom yes) (on_board yes)\n"
    "      (property \"Reference\" \"U\" (id 0) (at -1.27 5.08 0))\n"
    "      (property \"Value\" \"LM358N\" (id 1) (at -1.27 -6.35 0))\n"
    "      (symbol \"LM358N_0_1\"\n"
    "        (polyline (pts (xy -5.08 5.08) (xy 5.08 0) (xy -5.08 -5.08) (xy -5.08 5.08))\n"
    "          (stroke (width 0.1524) (type default) (color 0 0 0 0)) (fill (type background)))\n"
    "        (pin power_in line (at -2.54 -10.16 90) (length 6.35) (name \"V-\") (number \"4\"))\n"
    "        (pin power_in line (at -2.54 10.16 270) (length 6.35) (name \"V+\") (number \"8\")))\n"
    "      (symbol \"LM358N_1_1\"\n"
    "        (pin output line (at 12.7 0 180) (length 7.62) (name \"~\") (number \"1\"))\n"
    "        (pin input line (at -12.7 -2.54 0) (length 7.62) (name \"-\") (number \"2\"))\n"
    "        (pin input line (at -12.7 2.54 0) (length 7.62) (name \"+\") (number \"3\")))\n"
    "      (symbol \"LM358N_2_1\"\n"
    "        (pin input line (at -12.7 2.54 0) (length 7.62) (name \"+\") (number \"5\"))\n"
    "        (pin input line (at -12.7 -2.54 0) (length 7.62) (name \"-\") (number \"6\"))\n"
    "        (pin output line (at 12.7 0 180) (length 7.62) (name \"~\") (number \"7\")))))\n"
    "  (symbol (lib_id \"complex_hierarchy_schlib:LM358N\") (at 123.19 60.96 0) (unit 1)\n"
    "    (in_bom yes) (on_board yes) (uuid 00000000-0000-0000-0000-00004b3a135c)\n"
    "    (property \"Reference\" \"U1\" (id 0) (at 124.46 55.88 0))\n"
    "    (property \"Value\" \"LM358N\" (id 1) (at 127 66.04 0)))\n"
    "  (symbol (lib_id \"complex_hierarchy_schlib:LM358N\") (at 50.8 50.8 90) (mirror x) (unit 1)\n"
    "    (in_bom yes) (on_board yes) (uuid 00000000-0000-0000-0000-00004b3a1368)\n"
    "    (property \"Reference\" \"U2\" (id 0) (at 52 50 0))\n"
    "    (property \"Value\" \"LM358N\" (id 1) (at 52 52 0)))\n"
    ")\n";

// An annotation's part: the unit it is and the one it becomes.
class TUnitPart : public TInterfacedObject<IPartStub> {
public:
    TUnitPart(void* AHandle, const QString& ADesignator, int32_t AUnit, int32_t ANewUnit)
        : Handle(AHandle)
        , Designator(ADesignator)
        , Unit(AUnit)
        , NewUnit(ANewUnit) {}
    void* DM_SCHObjectHandle() override { return Handle; }
    QString DM_PhysicalDesignator() override { return Designator; }
    QString DM_NewDesignator() override { return Designator; }
    int32_t DM_PartID() override { return Unit; }
    int32_t DM_NewPartId() override { return NewUnit; }
    QString DM_UniqueIdPath() override { return QString(); }
    void* Handle;
    QString Designator;
    int32_t Unit, NewUnit;
};

// The pins by number, where each connects, from the component's anchor.
using TPinPoints = std::map<QString, std::pair<int32_t, int32_t>>;
TPinPoints PinPoints(TSchComponent& Component) {
    Component.MakePins();
    TPinPoints pins;
    for (const auto& child : Component.Children)
        if (auto* pin = dynamic_cast<TSchPin*>(child.Get())) {
            const sch::TLocation p = PinConnectionPoint(*pin);
            pins[pin->Text] = {p.X - Component.Location.X, p.Y - Component.Location.Y};
        }
    return pins;
}

TEST_F(SchWriteBack, AnotherUnitShowsThatUnitsBodyAndPins) {
    // This test's own sheet, read by a server of its own.
    Eco = InterfacePtr<IECO>();
    Document = InterfacePtr<IServerDocument>();
    testing_support::WriteFile(Path, cOpAmpSheet);
    Server = InterfacePtr<TSchServer>(new TSchServer);
    Sheet = static_cast<TSchSheet*>(Server->GetSchDocumentByPath(Path).Get());
    ASSERT_NE(Sheet, nullptr) << Server->Errors.join(u'\n').toStdString();
    Document = TServerDocument::Make<TSchDocument>(nullptr, QStringLiteral("SCH"), Path, *Server);
    ASSERT_TRUE(Supports(Document, Eco));
    TSchComponent* u1 = Component("U1");
    ASSERT_NE(u1, nullptr);
    EXPECT_EQ(PinPoints(*u1), (TPinPoints{{"1", {500, 0}},
                                          {"2", {-500, -100}},
                                          {"3", {-500, 100}},
                                          {"4", {-100, -400}},
                                          {"8", {-100, 400}}}));
    std::vector<InterfacePtr<ISch_BasicContainer>> unit1 = u1->Children;
    const auto order = [&](TSchComponent* C, const QString& Designator, int32_t Unit, int32_t NewUnit) {
        return InterfacePtr<IDMObject>(static_cast<IPartStub*>(new TUnitPart(
            static_cast<IInterface*>(static_cast<ISch_BasicContainer*>(C)), Designator, Unit, NewUnit)));
    };
    EXPECT_FALSE(Eco->DM_ChangeObject(eECO_CheckSupportForAction, eModification_AnnotateComponent,
                                      order(u1, "U1", 1, 3), nullptr))
        << "the symbol has two units";
    ASSERT_TRUE(Eco->DM_ChangeObject(eECO_PerformAction, eModification_AnnotateComponent,
                                     order(u1, "U1", 1, 2), nullptr));
    QByteArray expected = cOpAmpSheet;
    expected.replace(expected.indexOf("(unit 1)"), 8, "(unit 2)");
    EXPECT_EQ(File(), expected);

    // The loaded sheet shows unit 2 at once: its pins where the library puts them, the supply
    // pins kept, the fields and designator as they were, the old unit's pins gone from the sheet.
    ASSERT_EQ(Component("U1"), u1);
    EXPECT_EQ(u1->GetState_CurrentPartID(), 2);
    const TPinPoints unit2{
        {"4", {-100, -400}}, {"5", {-500, 100}}, {"6", {-500, -100}}, {"7", {500, 0}}, {"8", {-100, 400}}};
    EXPECT_EQ(PinPoints(*u1), unit2);
    ASSERT_NE(u1->ValueField, nullptr);
    EXPECT_EQ(u1->ValueField->Text, QStringLiteral("LM358N"));
    for (const auto& child : u1->Children) {
        EXPECT_EQ(Sheet->Live.count(static_cast<IInterface*>(child.Get())), 1u);
        if (auto* pin = dynamic_cast<TSchPin*>(child.Get())) {
            EXPECT_EQ(pin->Owner, static_cast<ISch_BasicContainer*>(u1));
            EXPECT_EQ(pin->OwnerPartId, 2);
        }
    }
    for (const auto& old : unit1)
        if (dynamic_cast<TSchPin*>(old.Get()) || dynamic_cast<TSchDrawing*>(old.Get())) {
            EXPECT_EQ(Sheet->Live.count(static_cast<IInterface*>(old.Get())), 0u);
        }

    // Set through the editor's interface, on a symbol turned and mirrored: the sheet's save
    // writes that unit alone, and the file reads back with the same pins.
    TSchComponent* u2 = Component("U2");
    ASSERT_NE(u2, nullptr);
    u2->SetState_CurrentPartID(2);
    EXPECT_EQ(u2->GetState_CurrentPartID(), 2);
    EXPECT_EQ(File(), expected) << "written at the save";
    EXPECT_TRUE(Document->GetModified()) << "closing the sheet asks";
    EXPECT_TRUE(Document->DoFileSave(QStringLiteral("SCH")));
    EXPECT_FALSE(Document->GetModified());
    QByteArray bothUnit2 = expected;
    bothUnit2.replace(bothUnit2.indexOf("(unit 1)"), 8, "(unit 2)");
    EXPECT_EQ(File(), bothUnit2);
    const QDateTime saved = QFileInfo(Path).lastModified();
    EXPECT_TRUE(Document->DoFileSave(QStringLiteral("SCH")));
    EXPECT_EQ(QFileInfo(Path).lastModified(), saved) << "nothing more to write";
    const QString again = Folder + QStringLiteral("/again.kicad_sch");
    QFile::copy(Path, again);
    TSchServer fresh;
    auto* reread = static_cast<TSchSheet*>(fresh.GetSchDocumentByPath(again).Get());
    ASSERT_NE(reread, nullptr) << fresh.Errors.join(u'\n').toStdString();
    std::map<QString, TPinPoints> read;
    for (const auto& child : reread->Children)
        if (auto* c = dynamic_cast<TSchComponent*>(child.Get()))
            read[c->Designator->GetState_Text()] = PinPoints(*c);
    EXPECT_EQ(read["U1"], unit2) << "the written sheet reads back with the same pins";
    EXPECT_EQ(read["U2"], PinPoints(*u2));
    EXPECT_EQ(
        PinPoints(*u2),
        (TPinPoints{
            {"4", {400, 100}}, {"5", {-100, 500}}, {"6", {100, 500}}, {"7", {0, -500}}, {"8", {-400, 100}}}));
}

TEST_F(SchWriteBack, AnAddedParameterBecomesAHiddenFieldAfterTheSymbolsLastOne) {
    ASSERT_TRUE(Eco);
    const InterfacePtr<IDMObject> tolerance(static_cast<IParameterStub*>(new TParameter("Tolerance", "1%")));
    // R7 has the field already; a part is no parameter: refused (with its reason), nothing written.
    EXPECT_FALSE(Eco->DM_AddMemberToObject(eECO_CheckSupportForAction, tolerance, Part("R7"), Part("R7")));
    EXPECT_FALSE(Eco->DM_AddMemberToObject(eECO_ValidateAction, Part("R8"), Part("R7"), Part("R7")));
    EXPECT_TRUE(
        Server->Errors.back().contains(QLatin1String("only parameters and footprints join a symbol")));
    EXPECT_TRUE(Eco->DM_AddMemberToObject(eECO_CheckSupportForAction, tolerance, Part("R8"), Part("R8")));
    EXPECT_EQ(File(), cSheet);
    ASSERT_TRUE(Eco->DM_AddMemberToObject(eECO_PerformAction, tolerance, Part("R8"), Part("R8")));
    QByteArray expected = cSheet;
    expected.replace(
        "(property \"Value\" \"1k\" (id 1) (at 82 52 0))",
        "(property \"Value\" \"1k\" (id 1) (at 82 52 0))\n    (property \"Tolerance\" \"1%\" (at 0 0 0) "
        "(effects (font (size 1.27 1.27)) hide))");
    EXPECT_EQ(File(), expected);
    EXPECT_FALSE(Eco->DM_AddMemberToObject(eECO_CheckSupportForAction, tolerance, Part("R8"), Part("R8")))
        << "R8 has it now";
}

// A value set and a field added through the editor's interface wait for the sheet's save,
// which writes the value's token and the new hidden field, every other byte as it was; a
// field left without a name or value is not written.
TEST_F(SchWriteBack, FieldsSetOrAddedThroughTheInterfaceAreWrittenAtTheSave) {
    ASSERT_NE(Component("R7"), nullptr);
    const InterfacePtr<ISch_Parameter> tolerance =
        sch::FindParameterByName(Component("R7"), QStringLiteral("Tolerance"));
    ASSERT_TRUE(tolerance);
    tolerance->SetState_Text(QStringLiteral("1%"));
    const InterfacePtr<ISch_Parameter> added = Component("R8")->AddSchParameter();
    ASSERT_TRUE(added);
    added->SetState_Name(QStringLiteral("Memory_Configuration"));
    added->SetState_Text(QStringLiteral("Record[KORVO_CORE]{n}"));
    ASSERT_TRUE(Component("R8")->AddSchParameter()) << "one left empty";
    EXPECT_EQ(File(), cSheet) << "nothing before the save";
    EXPECT_TRUE(Document->GetModified());
    ASSERT_TRUE(Document->DoFileSave(QStringLiteral("SCH")));
    QByteArray expected = cSheet;
    expected.replace("\"5%\"", "\"1%\"");
    expected.replace(
        "(property \"Value\" \"1k\" (id 1) (at 82 52 0))",
        "(property \"Value\" \"1k\" (id 1) (at 82 52 0))\n    (property \"Memory_Configuration\" "
        "\"Record[KORVO_CORE]{n}\" (at 0 0 0) (effects (font (size 1.27 1.27)) hide))");
    EXPECT_EQ(File(), expected);
    EXPECT_FALSE(Document->GetModified()) << "saved";
    ASSERT_TRUE(Document->DoFileSave(QStringLiteral("SCH")));
    EXPECT_EQ(File(), expected) << "a second save writes nothing again";
}

TEST_F(SchWriteBack, OtherChangesAndFailedWritesLeaveTheFileAsItWas) {
    ASSERT_TRUE(Eco);
    EXPECT_FALSE(Eco->DM_ChangeObject(eECO_PerformAction, eModification_AddRoom, Part("R7"), Part("R7")))
        << "a sheet holds no rooms";
    EXPECT_FALSE(Eco->DM_AddObject(eECO_PerformAction, Part("R7")));
    EXPECT_EQ(File(), cSheet);

    // Changed on disk since it was read: refused, the other program's bytes kept.
    const QByteArray other = cSheet + "\n";
    testing_support::WriteFile(Path, other);
    EXPECT_THROW(Eco->DM_ChangeObject(eECO_PerformAction, eModification_ChangeComponentDesignator, Part("R7"),
                                      Part("R7", "R70")),
                 ESafecallException);
    EXPECT_EQ(File(), other);
    testing_support::WriteFile(Path, cSheet);

    // A folder that cannot be written: the file and the sheet keep their designator.
    const int result = testing_support::RunWithoutRoot(Folder, [&] {
        QFile::setPermissions(Folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                          QFileDevice::ReadOther | QFileDevice::ExeOther);
        try {
            Eco->DM_ChangeObject(eECO_PerformAction, eModification_ChangeComponentDesignator, Part("R7"),
                                 Part("R7", "R70"));
            return 1;
        } catch (const ESafecallException&) {}
        return File() == cSheet && Component("R7") ? 0 : 2;
    });
    QFile::setPermissions(Folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(result, 0) << "1: the change reported success; 2: the file or the sheet changed";
    EXPECT_EQ(File(), cSheet);

    // A sheet the user made read-only: refused, saying so, and the file as it was.
    ASSERT_TRUE(QFile::setPermissions(Path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    const qsizetype errors = Server->Errors.size();
    bool changed = true;
    try {
        changed = Eco->DM_ChangeObject(eECO_PerformAction, eModification_ChangeComponentDesignator,
                                       Part("R7"), Part("R7", "R70"));
    } catch (const std::exception& e) {
        changed = false;
        Server->Errors << QString::fromUtf8(e.what());
    }
    EXPECT_FALSE(changed);
    EXPECT_TRUE(Server->Errors.mid(errors).join(u'\n').contains(QStringLiteral("read-only")))
        << Server->Errors.mid(errors).join(u'\n').toStdString();
    EXPECT_EQ(File(), cSheet);
    QFile::setPermissions(Path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace
