// New symbols in KiCad symbol libraries: the symbol generator draws a component into a library
// document of this editor (its body, pins and fields), the save writes it as KiCad 6 writes a
// symbol with every other byte of the file kept, and the file reads back through this module,
// passes an independent check of its s-expressions and places on a sheet. Replacing a symbol
// of the same name, removing one, a name left twice, a name KiCad cannot hold, a file changed
// on disk meanwhile and a new library each do what the user expects or say why not.
#include <gtest/gtest.h>

#include <functional>

#include <QProcess>

#include "atlasdesk/netlist/SymbolGenerator.h"
#include "editors/sch/SchDocument.h"
#include "editors/sch/SchLibrary.h"
#include "editors/sch/SchLibraryDocument.h"
#include "editors/sch/SchLibrarySymbols.h"
#include "editors/sch/SchNets.h"
#include "editors/sch/SchServer.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "testing/SchEditorModule.h"
#include "testing/TestSupport.h"

using namespace sch_editor;

namespace sch_library_symbols_test {

// R, a power symbol the library does not list, a base symbol BASE and one derived from it.
const QByteArray cLibrary = "(kicad_symbol_lib (version 20211014) (generator kicad_symbol_editor)\n"
                            "  (symbol \"R\" (in_bom yes) (on_board yes)\n"
                            "    (property \"Reference\" \"R\" (id 0) (at 0 0 0))\n"
                            "    (property \"Value\" \"R\" (id 1) (at 0 0 0))\n"
                            "    (symbol \"R_1_1\" (pin passive line (at 0 2.54 270) (length 1.27) (name "
                            "\"~\") (number \"1\"))))\n"
                            "  (symbol \"GND\" (power) (in_bom yes) (on_board yes)\n"
                            "    (property \"Reference\" \"#PWR\" (id 0) (at 0 0 0))\n"
                            "    (symbol \"GND_0_1\" (pin power_in line (at 0 0 270) (length 0) hide (name "
                            "\"GND\") (number \"1\"))))\n"
                            "  (symbol \"BASE\" (in_bom yes) (on_board yes)\n"
                            "    (property \"Reference\" \"U\" (id 0) (at 0 0 0)))\n"
                            "  (symbol \"DERIVED\" (extends \"BASE\")\n"
                            "    (property \"Reference\" \"U\" (id 0) (at 0 0 0)))\n"
                            ")\n";

// "<number> <name> <type> <x>,<y> <length> <angle> <shape>" of each pin, x and y where it
// connects (mils), in the component's order.
QStringList PinRows(const TSchComponent& AComponent) {
    QStringList rows;
    for (const auto& child : AComponent.Children)
        if (auto* pin = dynamic_cast<TSchPin*>(child.Get())) {
            const sch::TLocation at = PinConnectionPoint(*pin);
            rows << QStringLiteral("%1 %2 %3 %4,%5 %6 %7 %8")
                        .arg(pin->Text, pin->PinName)
                        .arg(int(pin->Electrical))
                        .arg(at.X)
                        .arg(at.Y)
                        .arg(pin->PinLength)
                        .arg(int(pin->Orientation) * 90)
                        .arg(int(pin->Shape));
        }
    return rows;
}

// "<name>=<value>" of the symbol's fields, and "body x1,y1 x2,y2" of each body drawing's box.
QStringList FieldAndBodyRows(const TSchComponent& AComponent) {
    QStringList rows;
    for (const auto& child : AComponent.Children)
        if (auto* field = dynamic_cast<TSchParameter*>(child.Get()))
            rows << field->Name + u'=' + field->Text +
                        (field->Hidden ? QStringLiteral(" hidden") : QString());
        else if (auto* designator = dynamic_cast<TSchDesignator*>(child.Get()))
            rows << QStringLiteral("Reference=") + designator->Text;
        else if (auto* drawing = dynamic_cast<TSchDrawing*>(child.Get()))
            rows << QStringLiteral("body %1,%2 %3,%4")
                        .arg(drawing->Bounds[0])
                        .arg(drawing->Bounds[1])
                        .arg(drawing->Bounds[2])
                        .arg(drawing->Bounds[3]);
    if (!AComponent.Description.isEmpty()) rows << QStringLiteral("description=") + AComponent.Description;
    return rows;
}

// The library's symbols by name, as a server of its own reads the file.
InterfacePtr<TSchLibrary> ReadBack(const QString& APath) {
    try {
        return ReadSymbolLibrary(APath);
    } catch (const Exception& e) {
        ADD_FAILURE() << e.Message().toStdString();
        return nullptr;
    }
}

TSchComponent* SymbolOf(TSchLibrary& ALibrary, const QString& AName) {
    return static_cast<TSchComponent*>(ALibrary.GetState_SchComponentByLibRef(AName).Get());
}

// The independent check's verdict on the file: its first line, then a line per pin.
QStringList Checked(const QString& APath) {
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral(RACKMERE_SCH_TESTS_DIR "/kicad_sym_check.py"), APath});
    if (!python.waitForFinished(60000)) return {QStringLiteral("the check did not finish")};
    return QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

class SchLibrarySymbols : public ::testing::Test {
public:
    void SetUp() override {
        Client->Serve(QStringLiteral("SCH"), Module.Get());
        SetClient(Client.Get());
        Path = testing_support::WriteFile(testing_support::MakeTempDir() + QStringLiteral("/parts.kicad_sym"),
                                          cLibrary);
        Document = TServerDocument::Make<TSchLibDocument>(nullptr, QStringLiteral("SCHLIB"), Path, *Server());
        ASSERT_TRUE(Document->DoFileLoad());
        Library = Server()->OpenLibrary(Path);
        ASSERT_NE(Library, nullptr);
        Asked.clear();
        FPrevious = SetDialogHook([this](TDialogRequest& Request) {
            Asked << Request.Msg;
            return Answer;
        });
    }
    void TearDown() override {
        SetDialogHook(FPrevious);
        SetClient(nullptr);
    }
    TSchServer* Server() const { return Module->Server.Get(); }

    // The generator's component of the name: inputs clk, rst (active low) and d[7..0] on the
    // left, outputs q and irq on the right, built in the library as the generator builds it.
    void Generate(const QString& AName, ISch_Lib* ALibrary = nullptr, const QString& ALabel = QString()) {
        ISch_Lib* library = ALibrary ? ALibrary : Library;
        Options = atlasdesk::TSymbolOptions();
        // With a label, the core's graphics: an outer and an inner rectangle and the label.
        Options.CoreGraphics = !ALabel.isEmpty();
        Options.Label = ALabel;
        Options.ComponentName = AName;
        Options.Description = QStringLiteral("Counter with load");
        Options.PinLength = 1000000;
        Options.AddParameter(QStringLiteral("Entity"), QStringLiteral("counter"), QStringLiteral("String"));
        Generator = std::make_unique<atlasdesk::TSymbolGenerator>(&Options);
        Generator->EditorScale = atlasdesk::EditorScaleOf(library);
        const auto pin = [&](const char* AName, int32_t AType, bool AClock = false, bool ALow = false) {
            auto made = std::make_unique<atlasdesk::TSymbolPin>();
            made->Name = QLatin1String(AName);
            made->Electrical = AType;
            made->Clock = AClock;
            made->ActiveLow = ALow;
            Generator->Pins.push_back(std::move(made));
        };
        pin("clk", 0, true);
        pin("rst", 0, false, true);
        pin("d", 0);
        Generator->Pins.back()->RangeFrom = 7, Generator->Pins.back()->RangeTo = 0;
        pin("q", 2);
        pin("irq", 1);
        Generator->Layout(QStringLiteral("InputOutput"));
        Generator->MeasurePinTexts(library);
        Generator->BuildComponent(library, false);
    }
    bool Save() { return Document->DoFileSave(QStringLiteral("SCHLIB")) != 0; }

    InterfacePtr<fake_editors::TFakeEditorClient> Client{new fake_editors::TFakeEditorClient};
    InterfacePtr<sch_testing::TSchModule> Module{new sch_testing::TSchModule};
    QString Path;
    InterfacePtr<IServerDocument> Document;
    TSchLibrary* Library = nullptr;
    atlasdesk::TSymbolOptions Options;
    std::unique_ptr<atlasdesk::TSymbolGenerator> Generator;
    QStringList Asked;
    int32_t Answer = mrNo;
    TDialogHook FPrevious;
};

// The generator's symbol as written and read back: its fields, body and pins are the model's,
// the file around it is the file as read, and an independent reader finds every pin.
TEST_F(SchLibrarySymbols, AGeneratedSymbolIsWrittenAsKiCadWritesOneAndReadsBackAsBuilt) {
    EXPECT_EQ(Library->GetState_UnitSystem(), sch::eImperial);
    Generate(QStringLiteral("COUNTER"));
    auto* built = SymbolOf(*Library, QStringLiteral("COUNTER"));
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(Library->GetState_Current_SchComponent().Get(), static_cast<ISch_Component*>(built));
    const QStringList pins = PinRows(*built);
    // Names are measured at 50 mils a letter: "d[7..0]" is 350 mils, so the left texts take
    // (200 + 350) rounded down to 500 mils and the right ones (200 + 150) to 300 mils.
    EXPECT_EQ(pins, (QStringList{"clk clk 0 0,0 100 180 2", "d[7..0] d[7..0] 0 0,-100 100 180 0",
                                 "rst ~{rst} 0 0,-200 100 180 0", "irq irq 1 1000,0 100 0 0",
                                 "q q 2 1000,-100 100 0 0"}));
    ASSERT_TRUE(Save()) << Server()->Errors.join(u'\n').toStdString();

    const QByteArray written = testing_support::ReadFile(Path);
    const qsizetype end = cLibrary.lastIndexOf(')');
    EXPECT_TRUE(written.startsWith(cLibrary.left(end))) << "every byte before the new symbol kept";
    EXPECT_TRUE(written.endsWith(")\n") && written.mid(end).startsWith("  (symbol \"COUNTER\""))
        << written.toStdString();
    EXPECT_TRUE(written.contains("(symbol \"COUNTER_0_1\"\n      (rectangle")) << written.toStdString();
    EXPECT_TRUE(written.contains("(symbol \"COUNTER_1_1\"\n      (pin input clock (at 0 0 0) (length 2.54)"))
        << written.toStdString();
    EXPECT_TRUE(written.contains("(pin_numbers hide)")) << "the generator shows no pin numbers";

    const InterfacePtr<TSchLibrary> read = ReadBack(Path);
    ASSERT_TRUE(read);
    TSchComponent* symbol = SymbolOf(*read, QStringLiteral("COUNTER"));
    ASSERT_NE(symbol, nullptr);
    EXPECT_EQ(PinRows(*symbol), pins);
    EXPECT_EQ(FieldAndBodyRows(*symbol),
              (QStringList{"Reference=U", "Value=COUNTER", "Comment=COUNTER hidden", "Footprint= hidden",
                           "Datasheet= hidden", "Entity=counter hidden", "body 100,-300 900,100",
                           "description=Counter with load"}));
    EXPECT_EQ(FieldAndBodyRows(*SymbolOf(*read, QStringLiteral("R"))),
              FieldAndBodyRows(*SymbolOf(*ReadSymbolLibrary(Path, &cLibrary), QStringLiteral("R"))));
    // After the save the library holds the symbol as the file does: read again, it is the same.
    EXPECT_EQ(PinRows(*SymbolOf(*Library, QStringLiteral("COUNTER"))), pins);
    EXPECT_FALSE(Library->HasUnsavedSymbols());
    EXPECT_TRUE(Save());
    EXPECT_EQ(testing_support::ReadFile(Path), written) << "saved again with nothing changed";

    EXPECT_EQ(Checked(Path), (QStringList{"ok 5 7", "pin R 1 ~ passive", "pin GND 1 GND power_in",
                                          "pin COUNTER clk clk input", "pin COUNTER d[7..0] d[7..0] input",
                                          "pin COUNTER rst ~{rst} input", "pin COUNTER irq irq bidirectional",
                                          "pin COUNTER q q output"}));

    // Placed on a sheet through the module and saved there, the symbol reads back with its pins.
    const QString sheetPath = QFileInfo(Path).absolutePath() + QStringLiteral("/top.kicad_sch");
    testing_support::WriteFile(sheetPath,
                               "(kicad_sch (version 20211123) (generator eeschema)\n  (paper \"A4\")\n"
                               "  (lib_symbols)\n  (sheet_instances (path \"/\" (page \"1\")))\n)\n");
    const InterfacePtr<IServerDocument> sheetDocument =
        TServerDocument::Make<TSchDocument>(nullptr, QStringLiteral("SCH"), sheetPath, *Server());
    auto* sheet = static_cast<TSchSheet*>(Server()->GetSchDocumentByPath(sheetPath).Get());
    ASSERT_NE(sheet, nullptr);
    const InterfacePtr<ISch_Component> placed =
        Server()->LoadComponent(eLibIdentifierKind_FullPath, Path, QStringLiteral("COUNTER"));
    ASSERT_TRUE(placed);
    placed->GetState_SchDesignator()->SetState_Text(QStringLiteral("U7"));
    placed->MoveToXY(5000, 4000);
    sheet->RegisterSchObjectInContainer(InterfacePtr<ISch_BasicContainer>(placed.Get()));
    ASSERT_TRUE(sheetDocument->DoFileSave(QStringLiteral("SCH")));
    const InterfacePtr<TSchSheet> again = ReadKicadSheetFile(sheetPath);
    QStringList placedPins;
    for (const auto& child : again->Children)
        if (auto* component = dynamic_cast<TSchComponent*>(child.Get());
            component && component->Designator &&
            component->Designator->GetState_Text() == QStringLiteral("U7")) {
            component->MakePins();
            placedPins = PinRows(*component);
        }
    QStringList moved;
    for (const QString& row : pins) {
        QStringList parts = row.split(u' ');
        const QStringList xy = parts[3].split(u',');
        parts[3] = QStringLiteral("%1,%2").arg(xy[0].toInt() + 5000).arg(xy[1].toInt() + 4000);
        moved << parts.join(u' ');
    }
    EXPECT_EQ(placedPins, moved);
}

// What each change of a library's symbols does to its file on save, or why it is refused.
TEST_F(SchLibrarySymbols, SymbolsReplacedRemovedOrLeftTwiceAreSavedOrRefusedWithTheReason) {
    struct TCase {
        const char* What;
        std::function<void(SchLibrarySymbols&)> Change;
        bool Saved;
        const char* Reason; // in the server's errors when not saved
        std::function<void(const QByteArray&)> File;
    };
    const auto symbolAt = [](const QByteArray& AText, const char* AName) {
        return AText.indexOf(QByteArray("  (symbol \"") + AName + '"');
    };
    const TCase cases[] = {
        {"the generator replaces the symbol of its name where it stood",
         [](SchLibrarySymbols& T) { T.Generate(QStringLiteral("R")); }, true, "",
         [&](const QByteArray& AFile) {
             EXPECT_EQ(symbolAt(AFile, "R"), symbolAt(cLibrary, "R"));
             EXPECT_EQ(AFile.count("(symbol \"R\""), 1);
             EXPECT_TRUE(AFile.contains("(symbol \"R_1_1\"\n      (pin input clock")) << AFile.toStdString();
             EXPECT_TRUE(AFile.endsWith(cLibrary.mid(symbolAt(cLibrary, "GND")))) << "the rest as read";
         }},
        {"the core's graphics: two rectangles and the label as a text of the body",
         [](SchLibrarySymbols& T) { T.Generate(QStringLiteral("CORE"), nullptr, QStringLiteral("Core 1")); },
         true, "",
         [&](const QByteArray& AFile) {
             EXPECT_EQ(AFile.count("(rectangle (start"), 2) << AFile.toStdString();
             EXPECT_TRUE(AFile.contains("      (text \"Core 1\" (at 2.54 -9.398 0)")) << AFile.toStdString();
             const InterfacePtr<TSchLibrary> read = ReadBack(Path);
             ASSERT_TRUE(read);
             EXPECT_EQ(FieldAndBodyRows(*SymbolOf(*read, QStringLiteral("CORE")))
                           .filter(QStringLiteral("body"))
                           .size(),
                       2);
         }},
        {"a symbol removed leaves with its lines",
         [](SchLibrarySymbols& T) {
             T.Library->RemoveSchComponent(T.Library->GetState_SchComponentByLibRef(QStringLiteral("R")));
         },
         true, "",
         [&](const QByteArray& AFile) {
             QByteArray expected = cLibrary;
             expected.remove(symbolAt(cLibrary, "R") - 1,
                             symbolAt(cLibrary, "GND") - symbolAt(cLibrary, "R"));
             EXPECT_EQ(AFile, expected);
         }},
        {"a second symbol of a name the library holds",
         [](SchLibrarySymbols& T) {
             const InterfacePtr<ISch_BasicContainer> made =
                 T.Server()->SchObjectFactory(sch::eSchComponent, 0);
             InterfacePtr<ISch_Component> component;
             ASSERT_TRUE(Supports(made, component));
             component->SetState_LibReference(QStringLiteral("R"));
             T.Library->AddSchComponent(component);
         },
         false, "two symbols are named R", nullptr},
        {"the name of a power symbol the library does not list",
         [](SchLibrarySymbols& T) { T.Generate(QStringLiteral("GND")); }, false,
         "the library has a symbol GND already", nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TearDown();
        SetUp();
        c.Change(*this);
        EXPECT_EQ(Save(), c.Saved) << Server()->Errors.join(u'\n').toStdString();
        const QByteArray file = testing_support::ReadFile(Path);
        if (!c.Saved) {
            EXPECT_EQ(file, cLibrary) << "nothing written";
            ASSERT_FALSE(Server()->Errors.isEmpty());
            EXPECT_TRUE(Server()->Errors.back().contains(QLatin1String(c.Reason)))
                << Server()->Errors.back().toStdString();
            continue;
        }
        c.File(file);
        EXPECT_TRUE(Checked(Path).value(0).startsWith(QLatin1String("ok ")))
            << Checked(Path).join(u'\n').toStdString();
        ASSERT_TRUE(ReadBack(Path));
    }
}

TEST_F(SchLibrarySymbols, ChangesKiCadCannotHoldAreRefusedAtOnce) {
    // The base of a derived symbol stays while that one does.
    try {
        Library->RemoveSchComponent(Library->GetState_SchComponentByLibRef(QStringLiteral("BASE")));
        ADD_FAILURE() << "removed";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains(QLatin1String("BASE is the base of DERIVED")))
            << e.Message().toStdString();
    }
    EXPECT_TRUE(Library->GetState_SchComponentByLibRef(QStringLiteral("BASE")));
    // A name that parts a library's nickname from a symbol's.
    const InterfacePtr<ISch_BasicContainer> made = Server()->SchObjectFactory(sch::eSchComponent, 0);
    InterfacePtr<ISch_Component> component;
    ASSERT_TRUE(Supports(made, component));
    EXPECT_THROW(component->SetState_LibReference(QStringLiteral("lib:X")), Exception);
    EXPECT_THROW(Library->AddSchComponent(component), Exception) << "no name";
    // A symbol of a file keeps its name.
    EXPECT_THROW(Library->GetState_SchComponentByLibRef(QStringLiteral("R"))
                     ->SetState_LibReference(QStringLiteral("S")),
                 Exception);
}

// Another program changed the file after the generator added its symbol, or after a field was
// edited: the library is not read over the change, and the save writes over the file only
// when the user says so.
TEST_F(SchLibrarySymbols, AFileChangedOnDiskIsWrittenOverOnlyWhenTheUserSaysSo) {
    for (const bool generated : {true, false})
        for (const int32_t answer : {mrNo, mrYes}) {
            SCOPED_TRACE(QStringLiteral("%1, %2")
                             .arg(QLatin1String(generated ? "a symbol generated" : "a field edited"),
                                  QLatin1String(answer == mrYes ? "saved over" : "kept"))
                             .toStdString());
            TearDown();
            SetUp();
            Answer = answer;
            QByteArray change = "(symbol \"COUNTER\"";
            if (generated) {
                Generate(QStringLiteral("COUNTER"));
            } else {
                for (const auto& child : SymbolOf(*Library, QStringLiteral("R"))->Children)
                    if (auto* field = dynamic_cast<TSchParameter*>(child.Get());
                        field && field->Name == QLatin1String("Value"))
                        field->SetState_Text(QStringLiteral("4k7"));
                change = "(property \"Value\" \"4k7\"";
            }
            const QByteArray other = QByteArray(cLibrary).replace("kicad_symbol_editor", "other_program");
            testing_support::WriteFile(Path, other);
            EXPECT_EQ(Server()->GetSchDocumentByPath(Path).Get(), static_cast<ISch_Document*>(Library))
                << "not read over what is not saved";
            EXPECT_EQ(Save(), answer == mrYes);
            ASSERT_EQ(Asked.size(), 1);
            EXPECT_TRUE(Asked[0].startsWith(QLatin1String("parts.kicad_sym changed on disk")))
                << Asked[0].toStdString();
            const QByteArray file = testing_support::ReadFile(Path);
            EXPECT_EQ(file == other, answer == mrNo);
            EXPECT_EQ(file.contains(change), answer == mrYes) << file.toStdString();
        }
}

// The generator's new library: a document named without a folder is a library of no symbols
// until it is saved under a name of its own, as a KiCad 6 library.
TEST_F(SchLibrarySymbols, ANewLibraryIsWrittenAsAnEmptyKiCadLibraryWithTheSymbol) {
    for (const bool withSymbol : {false, true}) {
        SCOPED_TRACE(withSymbol ? "with a symbol" : "empty");
        const InterfacePtr<IServerDocument> document = TServerDocument::Make<TSchLibDocument>(
            nullptr, QStringLiteral("SCHLIB"), QStringLiteral("Schlib%1.kicad_sym").arg(withSymbol),
            *Server());
        ASSERT_TRUE(document->DoFileLoad());
        TSchLibrary* library = Server()->OpenLibrary(document->GetFileName());
        ASSERT_NE(library, nullptr);
        EXPECT_TRUE(library->LibIsEmpty());
        if (withSymbol) Generate(QStringLiteral("COUNTER"), library);
        const QString path = testing_support::MakeTempDir() + QStringLiteral("/new.kicad_sym");
        // With a symbol, saved over a file the user chose in the Save As dialog: not asked again.
        if (withSymbol) testing_support::WriteFile(path, "an older file");
        ASSERT_TRUE(document->DoSafeChangeFileNameAndSave(path, QStringLiteral("SCHLIB")))
            << Server()->Errors.join(u'\n').toStdString();
        EXPECT_EQ(Asked, QStringList());
        const QByteArray file = testing_support::ReadFile(path);
        if (!withSymbol) {
            EXPECT_EQ(file, "(kicad_symbol_lib (version 20211014) (generator rackmere)\n)\n");
            EXPECT_EQ(Checked(path), QStringList{"ok 0 0"});
            continue;
        }
        EXPECT_TRUE(file.startsWith(
            "(kicad_symbol_lib (version 20211014) (generator rackmere)\n  (symbol \"COUNTER\""))
            << file.toStdString();
        EXPECT_EQ(Checked(path).value(0), QStringLiteral("ok 1 5"));
        const InterfacePtr<TSchLibrary> read = ReadBack(path);
        ASSERT_TRUE(read);
        EXPECT_TRUE(SymbolOf(*read, QStringLiteral("COUNTER")));
        EXPECT_EQ(Server()->OpenLibrary(path), library) << "the library is held under its new name";
    }
}

} // namespace sch_library_symbols_test
