// Placing on a sheet: a symbol loaded from a KiCad symbol library by library and name, with
// the body and pins of the part chosen; objects made by the server's factory; both joined to
// a sheet and written into its file by the document's save, every byte that was there kept;
// a failed save writes nothing. A pin swap renames the net labels that connect the pin alone.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "editors/sch/SchAddedObjects.h"
#include "editors/sch/SchDocument.h"
#include "editors/sch/SchLibrary.h"
#include "editors/sch/SchNets.h"
#include "rtl/idl/WorkspaceInterfacesStubs.h"
#include "rtl/util/Rt_SExpression.h"
#include "testing/KicadNameCases.h"
#include "testing/TestSupport.h"

using namespace sch_editor;

namespace sch_placement_test {

// Two units: unit 1 has pins A1 (left, pointing right into the body) and B1, unit 2 pin C3.
const QByteArray cLibrary =
    "(kicad_symbol_lib (version 20211014) (generator kicad_symbol_editor)\n"
    "  (symbol \"TPX200-FT64\" (in_bom yes) (on_board yes)\n"
    "    (property \"Reference\" \"U\" (id 0) (at 0 3.81 0) (effects (font (size 1.27 1.27))))\n"
    "    (property \"Value\" \"TPX200-FT64\" (id 1) (at 0 -3.81 0) (effects (font (size 1.27 1.27))))\n"
    "    (symbol \"TPX200-FT64_1_1\"\n"
    "      (rectangle (start 0 2.54) (end 10.16 -5.08) (stroke (width 0)) (fill (type none)))\n"
    "      (pin bidirectional line (at -2.54 0 0) (length 2.54) (name \"IO_L01P\") (number \"A1\"))\n"
    "      (pin bidirectional line (at -2.54 -2.54 0) (length 2.54) (name \"IO_L01N\") (number \"B1\")))\n"
    "    (symbol \"TPX200-FT64_2_1\"\n"
    "      (rectangle (start 0 2.54) (end 7.62 -2.54) (stroke (width 0)) (fill (type none)))\n"
    "      (pin power_in line (at 10.16 0 180) (length 2.54) (name \"VCCO\") (number \"C3\"))))\n"
    "  (symbol \"Derived\" (extends \"TPX200-FT64\"))\n"
    ")\n";

const QByteArray cSheet = "(kicad_sch (version 20211123) (generator eeschema)\n"
                          "  (paper \"A4\")\n"
                          "  (lib_symbols)\n"
                          "  (text \"kept\" (at 10 10 0))\n"
                          "  (sheet_instances (path \"/\" (page \"1\")))\n"
                          ")\n";

class SchPlacement : public ::testing::Test {
protected:
    SchPlacement() {
        QDir().mkpath(Folder);
        testing_support::WriteFile(Library, cLibrary);
        testing_support::WriteFile(Path, cSheet);
        Document = TServerDocument::Make<TSchDocument>(nullptr, QStringLiteral("SCH"), Path, *Server);
        Sheet = static_cast<TSchSheet*>(Server->GetSchDocumentByPath(Path).Get());
    }
    InterfacePtr<ISch_Component> Load(const QString& Name = QStringLiteral("TPX200-FT64")) {
        return Server->LoadComponent(eLibIdentifierKind_FullPath, Library, Name);
    }
    // The pins of the component's current part by number, with where they connect.
    static std::map<QString, std::pair<int32_t, int32_t>> Pins(ISch_BasicContainer* Component) {
        std::map<QString, std::pair<int32_t, int32_t>> pins;
        if (auto* component = dynamic_cast<TSchComponent*>(Component)) component->MakePins();
        VisitSchObject(Component, [&](auto& Object) {
            for (const auto& child : Object.Children)
                if (auto* pin = dynamic_cast<TSchPin*>(child.Get())) {
                    const sch::TLocation p = PinConnectionPoint(*pin);
                    pins[pin->Text] = {p.X, p.Y};
                }
        });
        return pins;
    }
    TSchComponent* Placed(const QString& Designator) const {
        TSchSheet* sheet = Server->OpenSheet(Path);
        for (const auto& child : sheet->Children)
            if (auto* c = dynamic_cast<TSchComponent*>(child.Get());
                c && c->Designator && c->Designator->GetState_Text() == Designator) {
                c->MakePins();
                return c;
            }
        return nullptr;
    }
    bool Save() { return Document->DoFileSave(QStringLiteral("SCH")) != 0; }

    QString Folder = testing_support::MakeTempDir() + QStringLiteral("/placement");
    QString Library = Folder + QStringLiteral("/fpga.kicad_sym");
    QString Path = Folder + QStringLiteral("/FPGA_U1_Auto.kicad_sch");
    InterfacePtr<TSchServer> Server{new TSchServer};
    InterfacePtr<IServerDocument> Document;
    TSchSheet* Sheet = nullptr;
};

TEST_F(SchPlacement, ALibrarySymbolLoadsWithThePartsBodyAndPinsAtTheOrigin) {
    const InterfacePtr<ISch_Component> component = Load();
    ASSERT_TRUE(component) << Server->Errors.join(u'\n').toStdString();
    EXPECT_EQ(component->GetState_PartCountNoPart0(), 2);
    EXPECT_EQ(component->GetState_LibraryIdentifier(), QStringLiteral("fpga"));
    EXPECT_EQ(component->GetState_SchDesignator()->GetState_Text(), QStringLiteral("U"));
    // The pins connect 2.54 mm (100 mil) left of the body, which starts at the anchor.
    EXPECT_EQ(Pins(component.Get()),
              (std::map<QString, std::pair<int32_t, int32_t>>{{"A1", {-100, 0}}, {"B1", {-100, -100}}}));
    const sch::TCoordRect box = component->BoundingRectangle();
    EXPECT_EQ(std::vector<int32_t>({box.Left, box.Bottom, box.Right, box.Top}),
              std::vector<int32_t>({-100, -200, 400, 100}));

    // Another part: its own body and pins, the fields kept, moved with the symbol.
    component->GetState_SchDesignator()->SetState_Text(QStringLiteral("U1"));
    component->MoveByXY(1000, 2000);
    component->SetState_CurrentPartID(2);
    EXPECT_EQ(component->GetState_CurrentPartID(), 2);
    EXPECT_EQ(Pins(component.Get()), (std::map<QString, std::pair<int32_t, int32_t>>{{"C3", {1400, 2000}}}));
    EXPECT_EQ(component->GetState_SchDesignator()->GetState_Text(), QStringLiteral("U1"));
    EXPECT_THROW(component->SetState_CurrentPartID(3), Exception);

    // A library by its name in the symbol library table beside an open sheet.
    testing_support::WriteFile(Folder + QStringLiteral("/sym-lib-table"),
                               "(sym_lib_table\n  (lib (name \"fpga_lib\")(type \"KiCad\")"
                               "(uri \"${KIPRJMOD}/fpga.kicad_sym\")(options \"\")(descr \"\"))\n)\n");
    EXPECT_TRUE(Server->LoadComponent(eLibIdentifierKind_Any, QStringLiteral("fpga_lib"),
                                      QStringLiteral("TPX200-FT64")))
        << Server->Errors.join(u'\n').toStdString();

    // Failures name the library and give nil; a device in a library's place is not read.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), Folder + QStringLiteral("/endless.kicad_sym")));
    for (const auto& [library, name, message] : std::vector<std::tuple<QString, QString, QString>>{
             {Library, "XC9", "fpga.kicad_sym: the library has no symbol XC9"},
             {Library, "Derived", "fpga.kicad_sym: the symbol Derived extends another"},
             {Folder + "/none.kicad_sym", "TPX200-FT64", "none.kicad_sym: the library cannot be read"},
             {Folder + "/endless.kicad_sym", "TPX200-FT64",
              "endless.kicad_sym: the library cannot be read (Not a regular file)"},
             {Path, "TPX200-FT64", "the file is no KiCad symbol library"}}) {
        Server->Errors.clear();
        EXPECT_FALSE(Server->LoadComponent(eLibIdentifierKind_FullPath, library, name));
        EXPECT_TRUE(Server->Errors.join(u'\n').contains(message)) << Server->Errors.join(u'\n').toStdString();
    }
}

TEST_F(SchPlacement, PlacedObjectsAreWrittenByTheSaveAndReadBack) {
    ASSERT_NE(Sheet, nullptr);
    // Two parts of one device, as a generator places them.
    for (int part = 1; part <= 2; ++part) {
        const InterfacePtr<ISch_Component> component = Load();
        ASSERT_TRUE(component);
        Sheet->RegisterSchObjectInContainer(InterfacePtr<ISch_BasicContainer>(component.Get()));
        component->SetState_SheetPartFileName(QStringLiteral("../Blinky/Blinky.PrjFpg"));
        component->GetState_SchDesignator()->SetState_Text(QStringLiteral("U1"));
        component->SetState_UniqueId(part == 2 ? QStringLiteral("ABCDEFGH") : QStringLiteral("QWERTYUI"));
        component->SetState_CurrentPartID(part);
        component->MoveByXY(1000 * part, 3000);
    }
    // The second part turned and mirrored before the save: written as it stands.
    InterfacePtr<ISch_Component> second;
    for (const auto& child : Sheet->Children)
        if (auto* c = dynamic_cast<TSchComponent*>(child.Get()); c && c->CurrentPartId == 2) second = c;
    ASSERT_TRUE(second);
    second->RotateBy90(second->GetState_Location(), sch::eRotate90);
    second->Mirror(second->GetState_Location());
    const auto make = [&](int32_t Kind) {
        InterfacePtr<ISch_BasicContainer> made = Server->SchObjectFactory(Kind, 0);
        EXPECT_TRUE(made) << Kind;
        return made;
    };
    InterfacePtr<ISch_Wire> wire;
    ASSERT_TRUE(Supports(make(sch::eWire), wire));
    wire->SetState_Vertex(1, sch::TLocation{900, 3000});
    wire->SetState_Vertex(2, sch::TLocation{700, 3000});
    InterfacePtr<ISch_GraphicalObject> label;
    ASSERT_TRUE(Supports(make(sch::eNetLabel), label));
    label->SetState_Text(QStringLiteral("CLK"));
    label->SetState_Location(sch::TLocation{700, 3000});
    InterfacePtr<ISch_Port> port;
    ASSERT_TRUE(Supports(make(sch::ePort), port));
    port->SetState_Name(QStringLiteral("CLK"));
    port->SetState_IOType(sch::ePortInput);
    port->SetState_Location(sch::TLocation{300, 3000});
    InterfacePtr<ISch_GraphicalObject> noErc;
    ASSERT_TRUE(Supports(make(sch::eNoERC), noErc));
    noErc->SetState_Location(sch::TLocation{2400, 3000});
    EXPECT_FALSE(Server->SchObjectFactory(sch::eSheetSymbol, 0)) << "a kind the save cannot write";
    for (const InterfacePtr<ISch_BasicContainer>& object :
         {InterfacePtr<ISch_BasicContainer>(wire.Get()), InterfacePtr<ISch_BasicContainer>(label.Get()),
          InterfacePtr<ISch_BasicContainer>(port.Get()), InterfacePtr<ISch_BasicContainer>(noErc.Get())})
        Sheet->RegisterSchObjectInContainer(object);
    EXPECT_EQ(testing_support::ReadFile(Path), cSheet) << "nothing is written before the save";

    ASSERT_TRUE(Save());
    const QByteArray file = testing_support::ReadFile(Path);
    // The sheet's own items stay as they were, in their order.
    qsizetype from = 0;
    for (const QByteArray& line : cSheet.split('\n')) {
        const QByteArray item = line.trimmed().endsWith(')') && line.trimmed().startsWith("(lib_symbols")
                                    ? QByteArray("(lib_symbols")
                                    : line.trimmed();
        from = file.indexOf(item, from);
        ASSERT_GE(from, 0) << item.toStdString() << "\n" << file.toStdString();
    }
    EXPECT_EQ(file.count("(symbol \"fpga:TPX200-FT64\""), 1) << "one library symbol for both parts";
    EXPECT_LT(file.indexOf("(hierarchical_label \"CLK\""), file.indexOf("(sheet_instances"));

    // Read back by a server of its own: the parts where they were placed, their fields.
    TSchServer fresh;
    auto* read = static_cast<TSchSheet*>(fresh.GetSchDocumentByPath(Path).Get());
    ASSERT_NE(read, nullptr) << fresh.Errors.join(u'\n').toStdString() << file.toStdString();
    std::map<int32_t, TSchComponent*> parts;
    QStringList labels, ports;
    int noConnects = 0, wires = 0;
    for (const auto& child : read->Children) {
        if (auto* c = dynamic_cast<TSchComponent*>(child.Get())) parts[c->CurrentPartId] = c;
        if (auto* m = dynamic_cast<TSchMark*>(child.Get()); m && !m->Implied && m->ObjectId == sch::eNetLabel)
            labels << m->Text + QStringLiteral("@%1,%2").arg(m->Location.X).arg(m->Location.Y);
        if (auto* m = dynamic_cast<TSchMark*>(child.Get()); m && m->ObjectId == sch::eNoERC) ++noConnects;
        if (auto* p = dynamic_cast<TSchPort*>(child.Get()))
            ports << p->Text +
                         QStringLiteral(" %1 @%2,%3").arg(p->IOType).arg(p->Location.X).arg(p->Location.Y);
        if (dynamic_cast<TSchWire*>(child.Get())) ++wires;
    }
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[1]->UniqueId, QStringLiteral("QWERTYUI"));
    EXPECT_EQ(parts[2]->UniqueId, QStringLiteral("ABCDEFGH"));
    EXPECT_EQ(parts[2]->Designator->GetState_Text(), QStringLiteral("U1"));
    EXPECT_EQ(parts[2]->GetState_SheetPartFileName(), QStringLiteral("../Blinky/Blinky.PrjFpg"));
    EXPECT_EQ(Pins(parts[1]),
              (std::map<QString, std::pair<int32_t, int32_t>>{{"A1", {900, 3000}}, {"B1", {900, 2900}}}));
    EXPECT_EQ(Pins(parts[2]), (std::map<QString, std::pair<int32_t, int32_t>>{{"C3", {2000, 3400}}}));
    EXPECT_TRUE(parts[2]->GetState_IsMirrored());
    EXPECT_EQ(parts[2]->GetState_Orientation(), sch::eRotate270) << "a quarter turn, mirrored after";
    EXPECT_EQ(labels, QStringList{"CLK@700,3000"});
    EXPECT_EQ(ports, QStringList{QStringLiteral("CLK %1 @300,3000").arg(sch::ePortInput)});
    EXPECT_EQ(noConnects, 1);
    EXPECT_EQ(wires, 1);
    // The document's sheet was read again: its written objects are the file's now.
    EXPECT_NE(Placed(QStringLiteral("U1")), nullptr);
    EXPECT_TRUE(Server->OpenSheet(Path)->Added.empty());
}

TEST_F(SchPlacement, TheWorkspacesSaveWritesTheCopyItRenamesOverTheFile) {
    ASSERT_NE(Sheet, nullptr);
    const InterfacePtr<ISch_Component> component = Load();
    ASSERT_TRUE(component);
    component->GetState_SchDesignator()->SetState_Text(QStringLiteral("U9"));
    Sheet->RegisterSchObjectInContainer(InterfacePtr<ISch_BasicContainer>(component.Get()));
    // As the workspace saves: the document writes into a copy beside its file under another
    // name, which is then renamed over the file.
    const QString copy = Folder + QStringLiteral("/.FPGA_U1_Auto.kicad_sch.1.saving");
    QFile::copy(Path, copy);
    Document->SetFileName(copy);
    ASSERT_NE(Document->DoFileSave(QStringLiteral("SCH")), 0);
    Document->SetFileName(Path);
    EXPECT_EQ(testing_support::ReadFile(Path), cSheet) << "the file itself waits for the rename";
    ASSERT_TRUE(QFile::remove(Path) && QFile::rename(copy, Path));
    // The sheet is read again from the renamed file: the symbol is the file's now.
    EXPECT_TRUE(testing_support::ReadFile(Path).contains("(symbol (lib_id \"fpga:TPX200-FT64\")"));
    ASSERT_TRUE(Server->GetSchDocumentByPath(Path));
    EXPECT_NE(Placed(QStringLiteral("U9")), nullptr);
    EXPECT_TRUE(Server->OpenSheet(Path)->Added.empty());
    EXPECT_NE(Server->OpenSheet(Path)->Bytes.indexOf("U9"), -1);
}

TEST_F(SchPlacement, AFailedSaveWritesNothing) {
    ASSERT_NE(Sheet, nullptr);
    const InterfacePtr<ISch_Component> component = Load();
    ASSERT_TRUE(component);
    Sheet->RegisterSchObjectInContainer(InterfacePtr<ISch_BasicContainer>(component.Get()));
    // Changed on disk since it was read: refused, the other program's bytes kept.
    const QByteArray other = cSheet + "\n";
    testing_support::WriteFile(Path, other);
    EXPECT_ANY_THROW(Save()) << "the save fails";
    EXPECT_EQ(testing_support::ReadFile(Path), other);
    // An object this editor cannot write (a symbol read from a sheet has no library symbol).
    testing_support::WriteFile(Path, cSheet);
    TSchServer other2;
    auto* sheet = static_cast<TSchSheet*>(other2.GetSchDocumentByPath(Path).Get());
    ASSERT_NE(sheet, nullptr);
    sheet->RegisterSchObjectInContainer(InterfacePtr<ISch_BasicContainer>(new TSchComponent("R", 1)));
    EXPECT_THROW(WriteAddedObjects(*sheet), EFileError);
    EXPECT_EQ(testing_support::ReadFile(Path), cSheet);
    // An object of another sheet is refused.
    EXPECT_THROW(sheet->RegisterSchObjectInContainer(InterfacePtr<ISch_BasicContainer>(component.Get())),
                 Exception);
}

// ---- pin swaps

// Pins A1 and B1 of U1 run to their own labels through stubs; C3 and C4 share one wire.
const QByteArray cBoardSheet =
    "(kicad_sch (version 20211123) (generator eeschema)\n"
    "  (paper \"A4\")\n"
    "  (lib_symbols (symbol \"fpga:TPX200-FT64\" (symbol \"TPX200-FT64_1_1\"\n"
    "    (pin bidirectional line (at 0 0 0) (length 2.54) (name \"IO_A1\") (number \"A1\"))\n"
    "    (pin bidirectional line (at 0 -2.54 0) (length 2.54) (name \"IO_B1\") (number \"B1\"))\n"
    "    (pin bidirectional line (at 0 -5.08 0) (length 2.54) (name \"IO_C3\") (number \"C3\"))\n"
    "    (pin bidirectional line (at 0 -7.62 0) (length 2.54) (name \"IO_C4\") (number \"C4\")))))\n"
    "  (symbol (lib_id \"fpga:TPX200-FT64\") (at 100 100 0) (unit 1)\n"
    "    (uuid 5c1d7e3a-0000-4000-8000-000000000001)\n"
    "    (property \"Reference\" \"U1\" (id 0) (at 100 95 0)))\n"
    "  (wire (pts (xy 100 100) (xy 95 100)))\n"
    "  (label \"CLK\" (at 95 100 0))\n"
    "  (wire (pts (xy 100 102.54) (xy 90 102.54)))\n"
    "  (label \"LED\" (at 92.5 102.54 0))\n"
    "  (wire (pts (xy 100 105.08) (xy 100 107.62)))\n"
    "  (label \"SHARED\" (at 100 106 0))\n"
    ")\n";

class TPin : public TInterfacedObject<INetItemStub> {
public:
    explicit TPin(void* AHandle)
        : Handle(AHandle) {}
    void* DM_SCHObjectHandle() override { return Handle; }
    void* Handle;
};

class TNet : public TInterfacedObject<INetStub> {
public:
    explicit TNet(const QString& AName)
        : Name(AName) {}
    QString DM_NetName() override { return Name; }
    QString Name;
};

TEST_F(SchPlacement, APinSwapRenamesTheLabelsThatConnectThePinAlone) {
    testing_support::WriteFile(Path, cBoardSheet);
    Sheet = static_cast<TSchSheet*>(Server->GetSchDocumentByPath(Path).Get());
    ASSERT_NE(Sheet, nullptr) << Server->Errors.join(u'\n').toStdString();
    EXPECT_EQ(Placed(QStringLiteral("U1"))->Children.size() > 0, true);
    InterfacePtr<IECO> eco;
    ASSERT_TRUE(Supports(Document, eco));
    const auto pin = [&](const QString& Number) {
        for (const auto& child : Placed(QStringLiteral("U1"))->Children)
            if (auto* p = dynamic_cast<TSchPin*>(child.Get()); p && p->Text == Number)
                return InterfacePtr<IDMObject>(static_cast<INetItemStub*>(
                    new TPin(static_cast<IInterface*>(static_cast<ISch_BasicContainer*>(p)))));
        return InterfacePtr<IDMObject>();
    };
    const auto net = [](const QString& Name) {
        return InterfacePtr<IDMObject>(static_cast<INetStub*>(new TNet(Name)));
    };
    // A pin whose wire reaches another pin: its label cannot move alone.
    EXPECT_FALSE(
        eco->DM_ChangeObject(eECO_CheckSupportForAction, eModification_SwapPin, pin("C3"), net("LED")));
    EXPECT_TRUE(
        eco->DM_ChangeObject(eECO_CheckSupportForAction, eModification_SwapPin, pin("A1"), net("LED")));
    EXPECT_EQ(testing_support::ReadFile(Path), cBoardSheet);

    // The swap: A1 takes LED, B1 takes CLK; only the two labels' texts change.
    ASSERT_TRUE(eco->DM_ChangeObject(eECO_PerformAction, eModification_SwapPin, pin("A1"), net("LED")));
    ASSERT_TRUE(eco->DM_ChangeObject(eECO_PerformAction, eModification_SwapPin, pin("B1"), net("CLK")));
    QByteArray expected = cBoardSheet;
    expected.replace("(label \"CLK\"", "(label \"@\"").replace("(label \"LED\"", "(label \"CLK\"");
    expected.replace("(label \"@\"", "(label \"LED\"");
    EXPECT_EQ(testing_support::ReadFile(Path), expected);
    QStringList names;
    for (const auto& child : Sheet->Children)
        if (auto* m = dynamic_cast<TSchMark*>(child.Get()); m && m->ObjectId == sch::eNetLabel)
            names << m->Text;
    EXPECT_EQ(names, (QStringList{"LED", "CLK", "SHARED"})) << "the open sheet has them too";
}

} // namespace sch_placement_test

namespace sch_placement_test {

// Net names with KiCad's escapes: the labels, global and hierarchical labels and sheet pins of
// a sheet read as KiCad shows them (the names pcbnew shows of a board's nets so named); labels
// placed with those names are saved as KiCad writes them and read the same again.
TEST_F(SchPlacement, NamesWithKicadsEscapesReadAsShownAndAreSavedEscaped) {
    const auto& cases = testing_support::cKicadNameCases;
    const auto quoted = [](const char16_t* Name) { return TSExprDocument::Quote(QString::fromUtf16(Name)); };
    QByteArray items;
    for (const auto& c : cases)
        for (const char* kind : {"label", "global_label", "hierarchical_label"})
            items += QByteArray("  (") + kind + ' ' + quoted(c.File) + " (shape input) (at 10 10 0))\n";
    items += "  (sheet (at 100 50) (size 20 10)\n    (property \"Sheet name\" \"s\" (id 0) (at 100 49 0))\n"
             "    (property \"Sheet file\" \"s.kicad_sch\" (id 1) (at 100 61 0))\n";
    for (const auto& c : cases)
        items += "    (pin " + quoted(c.File) + " input (at 100 55 180))\n";
    items += "  )\n";
    QByteArray file = cSheet;
    file.insert(file.indexOf("  (sheet_instances"), items);
    const QString names = Folder + QStringLiteral("/names.kicad_sch");
    testing_support::WriteFile(names, file);
    TSchServer reader;
    auto* read = static_cast<TSchSheet*>(reader.GetSchDocumentByPath(names).Get());
    ASSERT_NE(read, nullptr) << reader.Errors.join(u'\n').toStdString();
    std::map<QString, QStringList> byKind;
    for (const auto& child : read->Children) {
        if (auto* m = dynamic_cast<TSchMark*>(child.Get()); m && !m->Implied && m->ObjectId != sch::eLabel)
            byKind[m->ObjectId == sch::eNetLabel ? "label" : "global"] << m->Text;
        if (auto* p = dynamic_cast<TSchPort*>(child.Get())) byKind["port"] << p->Text;
        if (auto* s = dynamic_cast<TSchSheetSymbol*>(child.Get()))
            for (const auto& entry : s->Children)
                if (auto* e = dynamic_cast<TSchSheetEntry*>(entry.Get()))
                    byKind["entry"] << e->GetState_Name();
    }
    QStringList shown;
    for (const auto& c : cases)
        shown << QString::fromUtf16(c.Shown);
    for (const char* kind : {"label", "global", "port", "entry"})
        EXPECT_EQ(byKind[kind].join(u'|').toStdString(), shown.join(u'|').toStdString()) << kind;

    // Placed with the names shown, saved: the file holds them as KiCad writes them.
    for (const QString& name : shown) {
        InterfacePtr<ISch_GraphicalObject> label;
        ASSERT_TRUE(Supports(Server->SchObjectFactory(sch::eNetLabel, 0), label));
        label->SetState_Text(name);
        label->SetState_Location(sch::TLocation{700, 3000});
        Sheet->RegisterSchObjectInContainer(InterfacePtr<ISch_BasicContainer>(label.Get()));
    }
    ASSERT_TRUE(Save());
    const QByteArray saved = testing_support::ReadFile(Path);
    for (const auto& c : cases)
        EXPECT_TRUE(saved.contains("(label " + quoted(c.Written))) << quoted(c.Written).toStdString();
    TSchServer again;
    QStringList readAgain;
    for (const auto& child : static_cast<TSchSheet*>(again.GetSchDocumentByPath(Path).Get())->Children)
        if (auto* m = dynamic_cast<TSchMark*>(child.Get()); m && m->ObjectId == sch::eNetLabel)
            readAgain << m->Text;
    EXPECT_EQ(readAgain.join(u'|').toStdString(), shown.join(u'|').toStdString());
}

} // namespace sch_placement_test
