// A symbol's links and its pins' swap ids: read from its own fields, written into the file
// with nothing else changed (the field's value token, or a new hidden field after the
// symbol's last one); a pin's swap id reaches the file through a change order; an id the
// field cannot hold and a file changed on disk are refused and leave the file as it was.
#include <gtest/gtest.h>

#include <QDir>

#include "editors/sch/SchDocument.h"
#include "editors/sch/SchLinks.h"
#include "rtl/idl/WorkspaceInterfacesStubs.h"
#include "testing/TestSupport.h"

using namespace sch_editor;

namespace {

// Each test starts from this sheet on disk, opens it through a server, changes a symbol or pin in
// memory and compares the file's bytes with a copy of this constant edited by hand. U1 has only
// its reference and value, so writing a link or swap id to it must create a field. U2 already has
// a link and a swap id, so writing to it must replace a value in place. Both symbols share one
// library symbol with pins A1 and C3. Comparing whole files also catches unwanted changes
// elsewhere in the sheet.
const QByteArray cLinkSheet =
    "(kicad_sch (version 20211123) (generator eeschema)\n"
    "  (paper \"A4\")\n"
    "  (lib_symbols (symbol \"fpga:TPX200\" (symbol \"TPX200_1_1\"\n"
    "    (pin bidirectional line (at 0 0 0) (length 2.54) (name \"IO_A1\") (number \"A1\"))\n"
    "    (pin bidirectional line (at 0 2.54 0) (length 2.54) (name \"IO_C3\") (number \"C3\")))))\n"
    "  (symbol (lib_id \"fpga:TPX200\") (at 50 50 0) (unit 1)\n"
    "    (uuid 1f00)\n"
    "    (property \"Reference\" \"U1\" (id 0) (at 52 50 0))\n"
    "    (property \"Value\" \"TPX200\" (id 1) (at 52 52 0)))\n"
    "  (symbol (lib_id \"fpga:TPX200\") (at 80 50 0) (unit 1)\n"
    "    (uuid 2f00)\n"
    "    (property \"Reference\" \"U2\" (id 0) (at 82 50 0))\n"
    "    (property \"SubProject\" \"..\\\\Fpga\\\\Design.PrjFpg\" (id 4) (at 82 54 0))\n"
    "    (property \"PinSwapIds\" \"C3=IO\" (id 5) (at 82 56 0)))\n"
    ")\n";

// The design model's pin as the change order names it: the editor's pin and its new id.
class TDesignPin : public TInterfacedObject<INetItemStub> {
public:
    TDesignPin(void* AHandle, const QString& AId)
        : Handle(AHandle)
        , Id(AId) {}
    void* DM_SCHObjectHandle() override { return Handle; }
    QString DM_PinSwapId() override { return Id; }
    // A plain pointer that keeps nothing alive: the pin must outlive this object, which holds here
    // because the fixture's sheet owns the pin.
    void* Handle;
    QString Id;
};

class SchLinks : public ::testing::Test {
protected:
    // The members below are initialised before this body runs, so Path and Server are ready. The
    // folder must exist before the sheet is written, and the sheet must be written before the
    // server reads it.
    SchLinks() {
        QDir().mkpath(Folder);
        testing_support::WriteFile(Path, cLinkSheet);
        Sheet = static_cast<TSchSheet*>(Server->GetSchDocumentByPath(Path).Get());
    }
    // Searches whatever Sheet points to at the time of the call, so a test can redirect it by
    // changing Sheet. It returns a reference and so throws when nothing matches. Sheet must not be
    // null, which the tests assert first.
    TSchComponent& Component(const QString& Designator) {
        for (const auto& child : Sheet->Children)
            if (auto* c = dynamic_cast<TSchComponent*>(child.Get());
                c && c->Designator->GetState_Text() == Designator)
                return *c;
        throw std::invalid_argument("no component " + Designator.toStdString());
    }
    // MakePins runs before the search so that the symbol's pins are among its children. A pin's
    // Text is compared with its number ("C3"), not its name ("IO_C3").
    static TSchPin& Pin(TSchComponent& Component, const QString& Number) {
        Component.MakePins();
        for (const auto& child : Component.Children)
            if (auto* pin = dynamic_cast<TSchPin*>(child.Get()); pin && pin->Text == Number) return *pin;
        throw std::invalid_argument("no pin " + Number.toStdString());
    }
    QByteArray File() const { return testing_support::ReadFile(Path); }

    // Declaration order matters: Path is built from Folder, so Folder has to come first.
    QString Folder = testing_support::MakeTempDir() + QStringLiteral("/links");
    QString Path = Folder + QStringLiteral("/board.kicad_sch");
    InterfacePtr<TSchServer> Server{new TSchServer};
    // Doesn't own the sheet; it is usable only while Server keeps the document open.
    TSchSheet* Sheet = nullptr;
};

TEST_F(SchLinks, LinksAndSwapIdsAreReadFromTheSymbolsFields) {
    ASSERT_NE(Sheet, nullptr);
    TSchComponent& u1 = Component(QStringLiteral("U1"));
    TSchComponent& u2 = Component(QStringLiteral("U2"));
    EXPECT_EQ(u1.GetState_SheetPartFileName(), QString());
    // Backslashes are escaped twice in the constant: four in the C++ source are two in the file
    // and one in the value read.
    EXPECT_EQ(u2.GetState_SheetPartFileName(), QStringLiteral("..\\Fpga\\Design.PrjFpg"));
    EXPECT_EQ(u2.GetState_TargetFileName(), QString());
    EXPECT_EQ(Pin(u2, QStringLiteral("C3")).GetState_SwapIdPin(), QStringLiteral("IO"));
    // U2's list is "C3=IO", which has no entry for A1, so A1's id is empty.
    EXPECT_EQ(Pin(u2, QStringLiteral("A1")).GetState_SwapIdPin(), QString());
}

TEST_F(SchLinks, SettingALinkWritesOnlyItsFieldAndANewFieldGoesAfterTheLastOne) {
    ASSERT_NE(Sheet, nullptr);
    TSchComponent& u1 = Component(QStringLiteral("U1"));
    TSchComponent& u2 = Component(QStringLiteral("U2"));
    u1.SetState_SheetPartFileName(QStringLiteral("Fpga/Design.PrjFpg"));
    u1.SetState_TargetFileName(QStringLiteral("Board A"));
    u2.SetState_SheetPartFileName(QStringLiteral("Other.PrjFpg"));
    QByteArray expected = cLinkSheet;
    // Ends at the field's own closing bracket, leaving out the one that closes the symbol, so the
    // text inserted after it still falls inside U1. U2 has no Value field, so the match is unique.
    const QByteArray u1Value = "(property \"Value\" \"TPX200\" (id 1) (at 52 52 0))";
    expected.insert(
        expected.indexOf(u1Value) + u1Value.size(),
        "\n    (property \"SubProject\" \"Fpga/Design.PrjFpg\" (at 0 0 0) (effects (font (size 1.27 "
        "1.27)) hide))"
        "\n    (property \"SubProjectConfiguration\" \"Board A\" (at 0 0 0) (effects (font (size "
        "1.27 1.27)) hide))");
    // Only the quoted value changes; the field's name, id and position stay.
    expected.replace("\"..\\\\Fpga\\\\Design.PrjFpg\"", "\"Other.PrjFpg\"");
    EXPECT_EQ(File().toStdString(), expected.toStdString());
    EXPECT_EQ(u1.GetState_TargetFileName(), QStringLiteral("Board A"));

    // The sheet read again finds what was written; a value already there writes nothing.
    const InterfacePtr<TSchServer> again{new TSchServer};
    auto* reread = static_cast<TSchSheet*>(again->GetSchDocumentByPath(Path).Get());
    ASSERT_NE(reread, nullptr);
    // Component now searches the sheet read by the second server, while u1 and u2 still refer to
    // the first one. The second swap restores this before the first sheet is used again.
    std::swap(Sheet, reread);
    EXPECT_EQ(Component(QStringLiteral("U1")).GetState_SheetPartFileName(),
              QStringLiteral("Fpga/Design.PrjFpg"));
    EXPECT_EQ(Component(QStringLiteral("U1")).GetState_TargetFileName(), QStringLiteral("Board A"));
    std::swap(Sheet, reread);
    // The file no longer matches what the sheet was read from. Setting the value already held
    // passes because no write is tried; a different value needs one, so it throws, and the symbol
    // keeps "Board A" in memory.
    testing_support::WriteFile(Path, "changed");
    EXPECT_NO_THROW(u1.SetState_TargetFileName(QStringLiteral("Board A")));
    EXPECT_THROW(u1.SetState_TargetFileName(QStringLiteral("Board B")), EFileError);
    EXPECT_EQ(File(), QByteArray("changed"));
    EXPECT_EQ(u1.GetState_TargetFileName(), QStringLiteral("Board A"));
}

TEST_F(SchLinks, APinSwapIdReachesTheFileThroughAChangeOrder) {
    ASSERT_NE(Sheet, nullptr);
    const InterfacePtr<IServerDocument> document =
        TServerDocument::Make<TSchDocument>(nullptr, QStringLiteral("SCH"), Path, *Server);
    InterfacePtr<IECO> eco;
    ASSERT_TRUE(Supports(document, eco));
    TSchComponent& u2 = Component(QStringLiteral("U2"));
    const auto designPin = [&](const QString& Number, const QString& Id) {
        // The handle is a void pointer, so its receiver can't adjust it. The pin is converted to
        // IInterface first, because with several base classes that address may differ from the
        // pin's own.
        return InterfacePtr<IDMObject>(static_cast<INetItemStub*>(new TDesignPin(
            static_cast<IInterface*>(static_cast<ISch_BasicContainer*>(&Pin(u2, Number))), Id)));
    };
    const InterfacePtr<IDMObject> none;
    EXPECT_TRUE(eco->DM_ChangeObject(eECO_ValidateAction, eModification_ChangePinSwapId_Pin, none,
                                     designPin(QStringLiteral("A1"), QStringLiteral("IO"))));
    EXPECT_EQ(File(), cLinkSheet) << "a validation writes nothing";
    // A1 joins C3's group; C3's id changes its letter case; then C3 leaves.
    ASSERT_TRUE(eco->DM_ChangeObject(eECO_PerformAction, eModification_ChangePinSwapId_Pin, none,
                                     designPin(QStringLiteral("A1"), QStringLiteral("IO"))));
    ASSERT_TRUE(eco->DM_ChangeObject(eECO_PerformAction, eModification_ChangePinSwapId_Pin, none,
                                     designPin(QStringLiteral("C3"), QStringLiteral("io"))));
    QByteArray expected = cLinkSheet;
    // C3 keeps its first place with the new letter case, A1's entry is appended after "|", and
    // A1's own "IO" is left alone.
    expected.replace("\"C3=IO\"", "\"C3=io|A1=IO\"");
    EXPECT_EQ(File().toStdString(), expected.toStdString());
    ASSERT_TRUE(eco->DM_ChangeObject(eECO_PerformAction, eModification_ChangePinSwapId_Pin, none,
                                     designPin(QStringLiteral("C3"), QString())));
    // An empty id removes C3's entry together with its separator, not leaving "C3=" behind.
    expected.replace("\"C3=io|A1=IO\"", "\"A1=IO\"");
    EXPECT_EQ(File().toStdString(), expected.toStdString());
    EXPECT_EQ(Pin(u2, QStringLiteral("A1")).GetState_SwapIdPin(), QStringLiteral("IO"));
    EXPECT_EQ(Pin(u2, QStringLiteral("C3")).GetState_SwapIdPin(), QString());

    // U1 has no swap ids yet: the field is added. An id holding "|" is refused.
    TSchComponent& u1 = Component(QStringLiteral("U1"));
    SetPinSwapId(Pin(u1, QStringLiteral("C3")), QStringLiteral("D[0..7]"));
    EXPECT_EQ(Pin(u1, QStringLiteral("C3")).GetState_SwapIdPin(), QStringLiteral("D[0..7]"));
    EXPECT_TRUE(File().contains("(property \"PinSwapIds\" \"C3=D[0..7]\" (at 0 0 0)"));
    // Taken here because U1's new field has already changed the file, so cLinkSheet no longer
    // serves for comparison.
    const QByteArray before = File();
    // "|" separates entries: "A1=A|B" would read back as A1 with id "A" followed by a stray "B".
    EXPECT_THROW(SetPinSwapId(Pin(u1, QStringLiteral("A1")), QStringLiteral("A|B")), EFileError);
    EXPECT_EQ(File(), before);
}

} // namespace
