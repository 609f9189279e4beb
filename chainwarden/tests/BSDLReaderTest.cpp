// BSDL files read into the entity model: every field of a hand-written device, its
// packages, the description report, the lazy boundary register and its failures, the
// IDCODE patterns, and files found inside archives.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "chainwarden/BSDLObjects.h"
#include "chainwarden/tests/BSDLFixtures.h"
#include "platform/Streams.h"
#include "rtl/tessapack/TessapackUnzip.h"
#include "testing/TessapackFixture.h"

using namespace chainwarden;
using chainwarden_test::TPX100;
using chainwarden_test::WriteFixture;

namespace {

// Points the reader's library folder at a temporary folder for as long as the object lives. The
// folder setting is shared by the whole process, so two of these must not overlap: the first one
// destroyed would clear the setting for the other.
struct TLibrary {
    QTemporaryDir Folder;
    TLibrary() { SetBSDLLibraryFolder(Folder.path()); }
    // The body runs before Folder is destroyed, so the setting is cleared before the directory is
    // deleted.
    ~TLibrary() { SetBSDLLibraryFolder(QString()); }
    // Joins the names without creating anything; WriteFixture and WriteBytes make the subfolders
    // when they write.
    QString Path(const QString& Name) const { return Folder.path() + u'/' + Name; }
};

// Writes the text to device.bsd in the library and reads it back from there. Every call uses the
// same file name, so a second Read in a test replaces the file of the first. The result can be
// null, which is why tests assert it before use.
std::unique_ptr<TBSDLEntity> Read(const TLibrary& library, const QString& text, bool* error = nullptr,
                                  QString* message = nullptr) {
    // The reader wants a reference for its error flag, while callers of this helper may leave the
    // flag out, so a local one stands in between.
    bool flag = false;
    auto entity = ReadBSDLFile(WriteFixture(library.Path(QStringLiteral("device.bsd")), text), flag, message);
    if (error) *error = flag;
    return entity;
}

// A minimal entity around the given attribute lines.
QString Snippet(const QString& body) {
    // Ports A and B get no pins unless the body adds a PIN_MAP attribute and a map constant.
    return QStringLiteral("entity E is port (A : in bit; B : out bit);\n") + body +
           QStringLiteral("\nend E;\n");
}

// Writes the bytes unchanged, as an archive needs, where WriteFixture would encode text.
void WriteBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // A failed ASSERT returns from this helper and marks the test as failed, but the calling test
    // carries on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

TEST(BSDLReader, ReadsEveryPartOfADevice) {
    TLibrary library;
    bool error = true;
    std::unique_ptr<TBSDLEntity> entity = Read(library, TPX100(), &error);
    ASSERT_TRUE(entity);
    EXPECT_FALSE(error);
    EXPECT_EQ(entity->GetName(), "TPX100");
    EXPECT_EQ(entity->GetFilename(), library.Path(QStringLiteral("device.bsd")));
    EXPECT_EQ(entity->GetConformanceStatement(), "STD_1149_1_2001");
    EXPECT_EQ(entity->GetDesignWarning(), "Hold RST_N high.");
    EXPECT_EQ(entity->GetInstructionLength(), 4);
    EXPECT_EQ(entity->InstructionCapture, "0001");
    EXPECT_EQ(entity->PrivateInstructions, QStringList{"PRIV1"});
    EXPECT_EQ(entity->GetScanClockMaxSpeed(), 25e6);
    EXPECT_EQ(entity->GetScanClockHaltMode(), eScanClockHaltMode_Both);
    // Two codes listed: the first one counts, and the stored pattern keeps only it.
    EXPECT_EQ(entity->GetIdCode(), 0x0601601Du);
    // The strings joined by & keep a blank between them, and the text from the comma on is
    // dropped. For the value, the unknown version bits count as 0: 0000 0110 0000 0001 0110 0000
    // 0001 1101 is 0x0601601D.
    EXPECT_EQ(entity->IdCodeRegisterPattern, "XXXX 0110000000010110 00000001110 1");
    EXPECT_EQ(entity->UserCodeRegisterPattern, QString(32, u'X'));
    // Reading the file leaves the boundary register alone. The pin checks below depend on this,
    // because reading the cells changes the kind of a supply pin.
    EXPECT_FALSE(entity->BoundaryRegisterRead);

    // Pins in package order; the kinds before any boundary cell named a supply pin.
    struct PinRow {
        const char* Number;
        const char* Name;
        TScanPinKind Kind;
        TPinElectrical Direction;
    };
    // The rows follow the QFN16 numbers and not the order of the ports. Elements of a vector all
    // carry the bare port name, as the three D pins show. Both inout and linkage ports come out as
    // eElectricIO, and a buffer port as open collector.
    const PinRow pins[] = {
        {"1", "TDO", eScanPinKind_TDO, eElectricOutput},
        {"2", "TDI", eScanPinKind_TDI, eElectricInput},
        {"3", "D", eScanPinKind_Normal, eElectricIO},
        {"4", "D", eScanPinKind_Normal, eElectricIO},
        {"5", "D", eScanPinKind_Normal, eElectricIO},
        {"6", "CLK", eScanPinKind_Normal, eElectricInput},
        {"7", "OE", eScanPinKind_Normal, eElectricOutput},
        {"8", "VCC", eScanPinKind_Power, eElectricIO},
        {"9", "GND", eScanPinKind_Ground, eElectricIO},
        {"10", "TMS", eScanPinKind_TMS, eElectricInput},
        {"11", "TCK", eScanPinKind_TCK, eElectricInput},
        {"12", "TRST", eScanPinKind_TRST, eElectricInput},
        {"13", "VCCIO", eScanPinKind_Power, eElectricIO},
        {"14", "VCCIO", eScanPinKind_Power, eElectricIO},
        {"15", "IRQ", eScanPinKind_Normal, eElectricOpenCollector},
        {"16", "RST_N", eScanPinKind_Normal, eElectricInput},
    };
    // The counts are asserted because the loop indexes the pins by the rows of the table.
    ASSERT_EQ(entity->GetPinCount(), int(std::size(pins)));
    ASSERT_EQ(entity->GetPinMappingCount(), int(std::size(pins)));
    for (int i = 0; i < int(std::size(pins)); ++i) {
        InterfacePtr<IScanPin> pin = entity->GetPin(i);
        EXPECT_EQ(pin->GetPinNumber(), pins[i].Number) << i;
        EXPECT_EQ(pin->GetPinName(), pins[i].Name) << i;
        EXPECT_EQ(pin->GetKind(), pins[i].Kind) << i;
        EXPECT_EQ(pin->GetDirection(), pins[i].Direction) << i;
        // Compares the object pointers: the mapping has to lead back to the very same pin and not
        // to an equal one.
        EXPECT_EQ(pin->GetPinMapping()->GetScanPin().Get(), pin.Get()) << i;
        EXPECT_EQ(entity->GetPinMapping(i)->GetPinNumber(), pins[i].Number) << i;
    }
    EXPECT_EQ(entity->GetPin_TDI()->GetPinNumber(), "2");
    EXPECT_EQ(entity->GetPin_TCK()->GetPinName(), "TCK");
    // An index just outside either end gives a null pin.
    EXPECT_FALSE(entity->GetPin(-1));
    EXPECT_FALSE(entity->GetPin(entity->GetPinCount()));
    EXPECT_EQ(entity->GetPin(0)->GetDescription(), " Pin Name:TDO          Number:1            IO:Output");
    // Indexes start at 0, so index 14 is the pin numbered 15.
    EXPECT_EQ(entity->GetPin(14)->GetShortDescription(), "IRQ(15)-Open Collector");

    // Opcodes: BYPASS keeps its first pattern only.
    const std::pair<const char*, const char*> opcodes[] = {
        {"BYPASS", "1111"}, {"EXTEST", "0000"}, {"SAMPLE", "0010"}, {"PRELOAD", "0010"},
        {"IDCODE", "0001"}, {"HIGHZ", "0101"},  {"PRIV1", "1000"}};
    // Opcodes keep the order of the attribute, and SAMPLE and PRELOAD stay separate entries
    // although they share the pattern 0010.
    ASSERT_EQ(entity->GetInstructionOpcodeCount(), int(std::size(opcodes)));
    for (int i = 0; i < int(std::size(opcodes)); ++i) {
        EXPECT_EQ(entity->GetInstructionOpcode(i)->GetInstructionName(), opcodes[i].first);
        EXPECT_EQ(entity->GetInstructionOpcode(i)->GetOpCodePattern(), opcodes[i].second);
    }
    // The pattern is read as a binary number, so 1111 gives 15.
    EXPECT_EQ(entity->GetInstruction_BYPASS(), 15u);
    EXPECT_EQ(entity->GetInstruction_EXTEST(), 0u);
    EXPECT_EQ(entity->GetInstruction_SAMPLE(), 2u);
    EXPECT_EQ(entity->GetInstruction_IDCODE(), 1u);
    EXPECT_EQ(entity->GetInstruction_HIGHZ(), 5u);
    // USERCODE has a register pattern and a register association but no opcode in the list, and
    // CLAMP appears nowhere. Both report all bits set, which stands for an absent instruction.
    EXPECT_EQ(entity->GetInstruction_USERCODE(), 0xFFFFFFFFu);
    EXPECT_EQ(entity->GetInstruction_CLAMP(), 0xFFFFFFFFu);

    // Register access: a bracketed length stays in the name; an unlisted instruction has no opcode.
    ASSERT_EQ(entity->GetRegisterAssociationCount(), 3);
    EXPECT_EQ(entity->GetRegisterAssociation(0)->GetDescription(),
              "BOUNDARY   (EXTEST(0000),SAMPLE(0010),PRELOAD(0010))");
    InterfacePtr<IRegisterAssociation> id = entity->GetRegisterAssociation(2);
    EXPECT_EQ(id->GetRegisterName(), "DEVICE_ID[32]");
    // The 32 in the brackets is not taken as the length, which stays 0.
    EXPECT_EQ(id->GetRegisterLength(), 0);
    EXPECT_EQ(id->GetDescription(), "DEVICE_ID[32] (IDCODE(0001),USERCODE(NoOpcode))");
    // Index 1 is USERCODE, listed but without an opcode, and index 2 is past the end of the list.
    // Both give null, so a null alone does not tell the two apart.
    EXPECT_FALSE(id->GetInstructionOpcode(1));
    EXPECT_FALSE(id->GetInstructionOpcode(2));

    // Cells, read on first demand: every kind and function once.
    struct CellRow {
        TCellKind Kind;
        const char* Port;
        TCellFunction Function;
        TBitValue Safe;
        int Control;
        TBitValue Disable;
        TDisableResult Result;
        const char* Pin;
    };
    // Cells without a control part carry -1, eBit_0 and eDisableResult_Undefined, so Disable means
    // something only where Control is not -1. The last column is empty for the cells with port *
    // and for D(0), because an element name is not matched to a pin.
    const CellRow cells[] = {
        {eCellKind_BC_1, "CLK", eCellFunction_Input, eBit_X, -1, eBit_0, eDisableResult_Undefined, "CLK"},
        {eCellKind_BC_4, "CLK", eCellFunction_Clock, eBit_X, -1, eBit_0, eDisableResult_Undefined, "CLK"},
        {eCellKind_BC_2, "*", eCellFunction_Control, eBit_0, -1, eBit_0, eDisableResult_Undefined, ""},
        {eCellKind_BC_7, "D(0)", eCellFunction_BiDir, eBit_X, 2, eBit_0, eDisableResult_HiZ, ""},
        {eCellKind_BC_5, "OE", eCellFunction_Output3, eBit_X, 5, eBit_1, eDisableResult_Weak0, "OE"},
        {eCellKind_BC_6, "*", eCellFunction_ControlR, eBit_1, -1, eBit_0, eDisableResult_Undefined, ""},
        {eCellKind_BC_0, "*", eCellFunction_Internal, eBit_X, -1, eBit_0, eDisableResult_Undefined, ""},
        {eCellKind_BC_8, "VCC", eCellFunction_ObserveOnly, eBit_X, -1, eBit_0, eDisableResult_Undefined,
         "VCC"},
        {eCellKind_BC_9, "IRQ", eCellFunction_Output2, eBit_1, -1, eBit_0, eDisableResult_Undefined, "IRQ"},
        {eCellKind_BC_10, "RST_N", eCellFunction_Input, eBit_X, -1, eBit_0, eDisableResult_Undefined,
         "RST_N"},
        {eCellKind_BC_3, "*", eCellFunction_Internal, eBit_X, -1, eBit_0, eDisableResult_Undefined, ""},
    };
    // Asking for the count is what makes the entity read its boundary register.
    ASSERT_EQ(entity->GetBoundaryCellCount(), int(std::size(cells)));
    EXPECT_EQ(entity->GetBoundaryLength(), 11);
    for (int i = 0; i < int(std::size(cells)); ++i) {
        InterfacePtr<IBoundaryCell> cell = entity->GetBoundaryCell(i);
        EXPECT_EQ(cell->GetCellNumber(), i);
        EXPECT_EQ(cell->GetCellKind(), cells[i].Kind) << i;
        EXPECT_EQ(cell->GetPortId(), cells[i].Port) << i;
        EXPECT_EQ(cell->GetCellFunction(), cells[i].Function) << i;
        EXPECT_EQ(cell->GetSafeBit(), cells[i].Safe) << i;
        EXPECT_EQ(cell->GetControlCellNumber(), cells[i].Control) << i;
        EXPECT_EQ(cell->GetDisableValue(), cells[i].Disable) << i;
        EXPECT_EQ(cell->GetDisableResult(), cells[i].Result) << i;
        // Cells without a pin return null, which is compared as an empty name.
        EXPECT_EQ(cell->GetPin() ? cell->GetPin()->GetPinName() : QString(), cells[i].Pin) << i;
    }
    // The link runs both ways: output cell 4 names cell 5 as its control, and cell 5 gives cell 4
    // as its target.
    EXPECT_EQ(entity->GetBoundaryCell(4)->GetControlCell()->GetCellNumber(), 5);
    EXPECT_EQ(entity->GetBoundaryCell(5)->GetTargetCell()->GetCellNumber(), 4);
    EXPECT_EQ(entity->GetBoundaryCell(0)->GetDescription(), "0   (BC_1      ,CLK       ,Input     ,X ");
    EXPECT_EQ(entity->GetBoundaryCell(4)->GetDescription(),
              "4   (BC_5      ,OE        ,Output3   ,X ,5   ,1 ,Weak0     , Pin:OE");
    // A supply pin named by a cell is an ordinary pin from then on; CLK has both its cells.
    EXPECT_EQ(entity->GetPin(7)->GetKind(), eScanPinKind_Normal);
    // Index 12 is the first VCCIO pin. No cell names it, so it stays a power pin, unlike VCC at
    // index 7.
    EXPECT_EQ(entity->GetPin(12)->GetKind(), eScanPinKind_Power);
    EXPECT_EQ(entity->GetPin(5)->GetBoundaryCellCount(), 2);
    // Cell numbers run from 0 to 10, so 11 is the first one outside.
    EXPECT_FALSE(entity->GetBoundaryCell(11));
}

TEST(BSDLReader, TheGenericChoosesThePackage) {
    TLibrary library;
    // Each row holds the package, the pin number of TDO in it and that of the last D element. For
    // BGA25 the map has TDO:A2 and D:(B1,B2,B3), which gives A2 and B3.
    for (const auto& [package, tdo, d2] : {std::tuple{"QFN16", "1", "5"}, std::tuple{"BGA25", "A2", "B3"}}) {
        std::unique_ptr<TBSDLEntity> entity = Read(library, TPX100(QString::fromLatin1(package)));
        ASSERT_TRUE(entity);
        EXPECT_EQ(entity->GetPin_TDO()->GetPinNumber(), tdo) << package;
        // GetPin takes a package position and not a port, so the D pins are collected by name. The
        // last one found is D(2).
        QStringList dPins;
        for (int i = 0; i < entity->GetPinCount(); ++i)
            if (entity->GetPin(i)->GetPinName() == "D") dPins << entity->GetPin(i)->GetPinNumber();
        EXPECT_EQ(dPins.last(), d2) << package;
    }
}

TEST(BSDLReader, DescriptionReport) {
    TLibrary library;
    std::unique_ptr<TBSDLEntity> entity = Read(library, TPX100());
    TStringList lines;
    DescribeBSDLEntity(*entity, lines);
    // The whole list is compared, so column padding counts, including the blanks after each opcode
    // pattern and the empty line at the end. A value the device does not give, such as the
    // compliance pattern, keeps its label with nothing behind it.
    const QStringList expected = {
        "Device Name:TPX100",
        "Pins:16",
        "Instruction Length: 4",
        "   0 : Opcode Name:BYPASS       Opcode Pattern:1111        ",
        "   1 : Opcode Name:EXTEST       Opcode Pattern:0000        ",
        "   2 : Opcode Name:SAMPLE       Opcode Pattern:0010        ",
        "   3 : Opcode Name:PRELOAD      Opcode Pattern:0010        ",
        "   4 : Opcode Name:IDCODE       Opcode Pattern:0001        ",
        "   5 : Opcode Name:HIGHZ        Opcode Pattern:0101        ",
        "   6 : Opcode Name:PRIV1        Opcode Pattern:1000        ",
        "",
        "TDI Pin : Pin Name:TDI          Number:2            IO:Input",
        "TDO Pin : Pin Name:TDO          Number:1            IO:Output",
        "TMS Pin : Pin Name:TMS          Number:10           IO:Input",
        "TRST Pin : Pin Name:TRST         Number:12           IO:Input",
        "TCK Pin : Pin Name:TCK          Number:11           IO:Input",
        "",
        "Scan Clock Mode                 : Both",
        "Scan Clock Max Frequency        : 25.00 MHz",
        "User-Code Register Pattern      : XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX",
        "ID-Code Register Pattern        : XXXX 0110000000010110 00000001110 1",
        "ID-Code Register Value          : 0601601D",
        "Design Warning                  : Hold RST_N high.",
        "Compliance-Enable Pattern       : ",
        "Component Conformance Statement : STD_1149_1_2001",
        "BoundaryLength                  : 11",
        "Register Associations",
        "   BOUNDARY   (EXTEST(0000),SAMPLE(0010),PRELOAD(0010))",
        "   BYPASS     (BYPASS(1111),HIGHZ(0101))",
        "   DEVICE_ID[32] (IDCODE(0001),USERCODE(NoOpcode))",
        "",
    };
    EXPECT_EQ(lines.ToStringList(), expected);
}

TEST(BSDLReader, IdCodePatterns) {
    TLibrary library;
    // The left side is a register pattern without blanks and the right side the full code to use
    // for it. The comment line and the line without an equals sign are there to show that neither
    // disturbs the entry between them.
    WriteFixture(library.Path(QStringLiteral("BSDL/Generic/BSDL_IdMap.Txt")),
                 QStringLiteral("; codes whose unknown bits are known here\n"
                                "XXXX0110000000010110000000011111 = 0011 0110000000010110 00000001111 1\n"
                                "no equals sign\n"));
    // The first row joins to 0001 0110 0000 0001 0110 0000 0001 1101, or 0x1601601D. An unknown
    // version that the map does not list counts as 0, in either letter case and with or without
    // blanks. The listed one takes its version 0011 from the map and gives 0x3601601F. Text that
    // is no full pattern gives 0.
    const std::pair<const char*, uint32_t> cases[] = {
        {"0001 0110000000010110 00000001110 1", 0x1601601Du},
        {"XXXX 0110000000010110 00000001110 1", 0x0601601Du},
        {"xxxx0110000000010110000000011101", 0x0601601Du},
        {"0001 0110000000010110 00000001110 1, 1111", 0x1601601Du},
        {"XXXX 0110000000010110 00000001111 1", 0x3601601Fu}, // listed in the ID map
        {"0001 0110 junk", 0u},
        {"", 0u},
    };
    for (const auto& [pattern, code] : cases) {
        // A named variable is needed because the function shortens the text it is given: a second
        // code after a comma is gone afterwards, as the last check shows.
        QString text = QString::fromLatin1(pattern);
        EXPECT_EQ(IdCodeFromRegisterPattern(text), code) << pattern;
        EXPECT_FALSE(text.contains(u',')) << pattern;
    }
}

TEST(BSDLReader, SmallFilesAndTheirEdges) {
    TLibrary library;
    // Nothing listed: the seven opcodes are absent and the register is empty, read once.
    std::unique_ptr<TBSDLEntity> bare = Read(library, Snippet(QString()));
    ASSERT_TRUE(bare);
    // An absent instruction must differ from opcode 0, which is a real value: EXTEST has it in
    // TPX100.
    for (uint32_t op :
         {bare->GetInstruction_BYPASS(), bare->GetInstruction_EXTEST(), bare->GetInstruction_SAMPLE(),
          bare->GetInstruction_IDCODE(), bare->GetInstruction_USERCODE(), bare->GetInstruction_CLAMP(),
          bare->GetInstruction_HIGHZ()})
        EXPECT_EQ(op, 0xFFFFFFFFu);
    EXPECT_EQ(bare->GetInstructionOpcodeCount(), 0);
    EXPECT_EQ(bare->GetPinCount(), 0); // no pin map: no pins
    EXPECT_EQ(bare->GetBoundaryCellCount(), 0);
    // An empty register counts as read, so the flag is set although there are no cells.
    EXPECT_TRUE(bare->BoundaryRegisterRead);

    // Two patterns for BYPASS, then an unclosed parenthesis ends the list.
    std::unique_ptr<TBSDLEntity> ops =
        Read(library,
             Snippet(QStringLiteral("attribute INSTRUCTION_OPCODE of E : entity is "
                                    "\"BYPASS (11111111, 11111110), IDCODE (00000001), SAMPLE (0000\";")));
    // SAMPLE is dropped because its parenthesis never closes, while the two entries before it are
    // kept.
    ASSERT_EQ(ops->GetInstructionOpcodeCount(), 2);
    // The first pattern counts, eight ones, which is 0xFF; the second would give 0xFE.
    EXPECT_EQ(ops->GetInstruction_BYPASS(), 0xFFu);
    EXPECT_EQ(ops->GetInstruction_IDCODE(), 1u);

    // Two entities: the alphabetically first one.
    std::unique_ptr<TBSDLEntity> first =
        Read(library, QStringLiteral("entity ZED is end ZED;\nentity ALPHA is end;"));
    // ZED stands first in the file, so taking the first entity read would give the wrong name.
    EXPECT_EQ(first->GetName(), "ALPHA");

    // Cell element names give no pin; a cell number without a blank before "(" is whole.
    std::unique_ptr<TBSDLEntity> vector = Read(
        library, QStringLiteral("entity V is port (D : inout bit_vector(0 to 1));\n"
                                "attribute PIN_MAP of V : entity is PHYSICAL_PIN_MAP;\n"
                                "constant P : PIN_MAP_STRING := \"D:(1,2)\";\n"
                                "attribute BOUNDARY_REGISTER of V : entity is \"1 (BC_1, D(0), input, X), "
                                "0(BC_1, D, input, X)\";\nend V;"));
    // The text lists cell 1 before cell 0, so the checks below also show that cells are found by
    // number and not by their place in the list.
    ASSERT_EQ(vector->GetBoundaryCellCount(), 2);
    EXPECT_FALSE(vector->GetBoundaryCell(1)->GetPin());
    // The bare name D does match a pin, the first of the vector's two, while D(0) matches none.
    EXPECT_EQ(vector->GetBoundaryCell(0)->GetPin()->GetPinNumber(), "1");
}

TEST(BSDLReader, ABoundaryRegisterThatDoesNotFitFailsEachTime) {
    TLibrary library;
    // Both texts list two cells, so the valid cell numbers are 0 and 1. The first text uses cell
    // 5, the second the control cell 7.
    const char* const registers[] = {
        "0 (BC_1, A, input, X), 5 (BC_1, B, output3, X)",          // cell number beyond the register
        "0 (BC_1, A, input, X), 1 (BC_1, B, output3, X, 7, 0, Z)", // control cell beyond it
    };
    for (const char* reg : registers) {
        std::unique_ptr<TBSDLEntity> entity =
            Read(library, Snippet(QStringLiteral("attribute PIN_MAP of E : entity is P;\n"
                                                 "constant P : PIN_MAP_STRING := \"A:1, B:2\";\n"
                                                 "attribute BOUNDARY_REGISTER of E : entity is \"%1\";")
                                      .arg(QLatin1String(reg))));
        ASSERT_TRUE(entity);
        // The raw method is called through the interface to see the HRESULT itself.
        IBSDLEntity& face = *entity;
        // The second attempt shows that a failed read is not remembered as an empty register: it
        // has to fail in the same way again.
        for (int attempt = 0; attempt < 2; ++attempt) {
            int32_t count = 99;
            // 0x8000FFFF is the standard code E_UNEXPECTED.
            EXPECT_EQ(face.Raw_GetBoundaryCellCount(&count), HRESULT(0x8000FFFFu)) << reg;
            EXPECT_FALSE(entity->BoundaryRegisterRead);
            // Cell 0 is valid in both texts, yet it must not be left behind by a read that fails
            // later on.
            EXPECT_TRUE(entity->BoundaryCells.empty());
        }
        // The pins were left as they were.
        EXPECT_EQ(entity->GetPin(0)->GetBoundaryCellCount(), 0) << reg;
    }
}

TEST(BSDLReader, ASyntaxErrorKeepsWhatWasReadAndSaysWhere) {
    TLibrary library;
    bool error = false;
    QString message;
    std::unique_ptr<TBSDLEntity> entity =
        Read(library,
             QStringLiteral("entity E is\n  port (A : in bit);\n  attribute X of E : wrong is 1;\nend E;"),
             &error, &message);
    ASSERT_TRUE(entity);
    EXPECT_TRUE(error);
    EXPECT_EQ(entity->GetName(), "E");
    // Port A stands before the bad attribute and is therefore still in the model.
    EXPECT_EQ(entity->Ports.size(), 1u);
    // Lines and offsets count from 1. The word "wrong" follows two blanks and the 19 characters of
    // "attribute X of E : ", so it starts at offset 22 of the third line.
    EXPECT_EQ(message, "Entity Class Expected (Entity..Units) at Line: 3 Offset: 22");

    // Starts as true so that the reader has to clear it: a file that does not exist gives no
    // entity but is not reported as a syntax error.
    bool missingError = true;
    EXPECT_FALSE(ReadBSDLFile(library.Path(QStringLiteral("none.bsd")), missingError));
    EXPECT_FALSE(missingError);
}

TEST(BSDLReader, FilesAreFoundBesideTheLibraryAndInArchives) {
    TLibrary library;
    // Without a base folder the path starts at the library folder, followed by BSDL, the vendor
    // and the family.
    EXPECT_EQ(BuildBSDLFilePath(QStringLiteral("a.bsd"), QStringLiteral("Ven"), QStringLiteral("Fam")),
              library.Path(QStringLiteral("BSDL/Ven/Fam/a.bsd")));
    // A base that is given replaces the library folder, and backslashes in the name become forward
    // slashes.
    EXPECT_EQ(BuildBSDLFilePath(QStringLiteral("sub\\a.bsd"), QStringLiteral("V"), QStringLiteral("F"),
                                QStringLiteral("/base")),
              "/base/BSDL/V/F/sub/a.bsd");
    // An absolute name is returned unchanged, without vendor or family.
    EXPECT_EQ(BuildBSDLFilePath(QStringLiteral("/abs/a.bsd"), QStringLiteral("V"), QStringLiteral("F")),
              "/abs/a.bsd");

    const QString folder = library.Path(QStringLiteral("BSDL/Ven/Fam/"));
    const QString plain = WriteFixture(folder + QStringLiteral("plain.bsd"), TPX100());
    // A file that exists under its own name is returned as it is, without any copy.
    EXPECT_EQ(LocateBSDLFile(plain), plain);
    EXPECT_EQ(LocateBSDLFile(folder + QStringLiteral("absent.bsd")), "");

    // A same-named file in the shared temporary folder is never taken for the archived one.
    const QString decoy =
        WriteFixture(QDir::tempPath() + QStringLiteral("/zipped.bsd"), QStringLiteral("junk"));
    // The archive lies where the file itself would and has its base name, so a request for
    // zipped.bsd leads to it. Its device uses BGA25, which later proves where the text came from.
    // The other two entries try to climb out of the folder they are unpacked into.
    WriteBytes(folder + QStringLiteral("zipped.Zip"),
               testing_support::MakeTessapack({{QStringLiteral("zipped.bsd"), TPX100(QStringLiteral("BGA25")).toUtf8()},
                    {QStringLiteral("../escaped.bsd"), QByteArray("outside")},
                    {QStringLiteral("sub\\..\\..\\escaped2.bsd"), QByteArray("outside")}}));
    const QString found = LocateBSDLFile(folder + QStringLiteral("zipped.bsd"));
    // Removed before the first assertion that could end the test, so the decoy does not stay in
    // the shared folder.
    QFile::remove(decoy);
    ASSERT_FALSE(found.isEmpty());
    // The unpacked copy goes neither into the library folder nor directly into the shared
    // temporary one.
    EXPECT_FALSE(found.startsWith(folder));
    EXPECT_NE(QFileInfo(found).path(), QDir::tempPath());
    // The folder archives are unpacked into is the process's own.
    const QString privateFolder = QFileInfo(QFileInfo(found).path()).path();
    // The found file lies in a subfolder of the private folder, hence the two steps up above.
    // Others may neither read nor write there, and the group may not read.
    EXPECT_EQ(QFileInfo(privateFolder).permissions() &
                  (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup),
              0);
    bool error = true;
    std::unique_ptr<TBSDLEntity> entity = ReadBSDLFile(found, error);
    ASSERT_TRUE(entity);
    EXPECT_FALSE(error);
    // A2 is the BGA25 position of TDO. The decoy holds no device at all, so this can come only
    // from the archived text.
    EXPECT_EQ(entity->GetPin_TDO()->GetPinNumber(), "A2");
    // Entries that would land outside the private folder were refused.
    const QDir privateRoot(privateFolder);
    // One step up from the folder of the found file is the private folder, which is where
    // "../escaped.bsd" would have landed.
    EXPECT_FALSE(privateRoot.exists(QStringLiteral("escaped.bsd")));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(privateRoot.path()).path() + QStringLiteral("/escaped2.bsd")));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("escaped.bsd")));
}

TEST(BSDLReader, AMillionCellsMakeAModel) {
    TLibrary library;
    QString text = QStringLiteral("entity BIG is port (A : in bit);\n"
                                  "attribute PIN_MAP of BIG : entity is P;\n"
                                  "constant P : PIN_MAP_STRING := \"A:1\";\n"
                                  "attribute BOUNDARY_REGISTER of BIG : entity is\n");
    constexpr int cells = 1'000'000;
    // Reserves most of the text in advance, so that a million appends do not keep reallocating it.
    text.reserve(cells * 30);
    for (int i = 0; i < cells; ++i)
        text += QStringLiteral("\"%1 (BC_1, A, input, X),\" &\n").arg(i);
    // Every cell line ends with &, so an empty string has to follow to complete the expression.
    // The comma after the last cell is left in place and must not count as another cell.
    text += QStringLiteral("\"\";\nend BIG;\n");
    std::unique_ptr<TBSDLEntity> entity = Read(library, text);
    ASSERT_TRUE(entity);
    EXPECT_EQ(entity->GetBoundaryCellCount(), cells);
    // All the cells name port A, so its one pin collects the full million, which also tests
    // linking cells to a pin at that size.
    EXPECT_EQ(entity->GetPin(0)->GetBoundaryCellCount(), cells);
}

// PORT_GROUPING pairs ports, positive first, in both of its groups; vector ports keep their
// index, and a file without the attribute pairs nothing.
TEST(BSDLReader, ThePortGroupingGivesTheDifferentialPairs) {
    TLibrary library;
    // The attribute is split between two strings in the middle of the first group, so the pieces
    // must be joined before the pairs are read. The blanks in "D_P( 1 )" are there to be removed:
    // the expected name is D_P(1).
    std::unique_ptr<TBSDLEntity> grouped = Read(
        library, QStringLiteral("entity G is port (CK_P, CK_N : in bit; D_P, D_N : inout bit_vector(0 to 1));\n"
                                "attribute PORT_GROUPING of G : entity is \"DIFFERENTIAL_VOLTAGE ((CK_P, CK_N), \" &\n"
                                "  \"(D_P(0), D_N(0))), DIFFERENTIAL_CURRENT ((D_P( 1 ), D_N(1)))\";\nend G;"));
    ASSERT_TRUE(grouped);
    // Joining the pairs into one string checks their number, their order and which port is the
    // positive one in a single comparison.
    QStringList pairs;
    for (const auto& [positive, negative] : DifferentialPortPairs(*grouped))
        pairs << positive + u'/' + negative;
    EXPECT_EQ(pairs.join(u' ').toStdString(), "CK_P/CK_N D_P(0)/D_N(0) D_P(1)/D_N(1)");
    std::unique_ptr<TBSDLEntity> bare = Read(library, Snippet(QString()));
    ASSERT_TRUE(bare);
    EXPECT_TRUE(DifferentialPortPairs(*bare).empty());
}
