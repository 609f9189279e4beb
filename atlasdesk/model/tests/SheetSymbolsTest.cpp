// Sheet symbols: child file names, repeat designators, copies with their entries, entry
// checks and the names of code files.
#include <gtest/gtest.h>

#include "atlasdesk/model/SheetSymbols.h"
#include "testing/DesignBuilder.h"
#include "testing/ModelTestEnvironment.h"
#include "testing/TestSupport.h"

using namespace atlasdesk;

namespace {

// The list handed in already holds a stale name, so each case also proves that the call replaces
// the old content, even when it finds nothing. The return value is true just when the resulting
// list has names.
TEST(SheetSymbols, SplitSheetFileNames) {
    // Blanks at the outer ends of the text vanish, but one before a semicolon stays in the name: "
    // a.sheet ; " gives "a.sheet " alone, with nothing after the closing semicolon. An empty piece
    // between two semicolons is kept, so "a;;b" gives three names and their positions hold.
    const struct {
        const char* Text;
        QStringList Names;
    } cases[] = {
        {"a.sheet;b.sheet", {"a.sheet", "b.sheet"}},
        {" a.sheet ; ", {"a.sheet "}},
        {"a;;b", {"a", "", "b"}},
        {"", {}},
        {"   ", {}},
        {"one.SchDoc", {"one.SchDoc"}},
    };
    TSourceDocument sheet(nullptr, QStringLiteral("/design/Top.SchDoc"));
    for (const auto& c : cases) {
        TSheetSymbol symbol(&sheet, QStringLiteral("S1"));
        symbol.SheetFileName = QLatin1String(c.Text);
        QStringList names{QStringLiteral("stale")};
        EXPECT_EQ(symbol.SplitSheetFileNames(names), !c.Names.isEmpty()) << c.Text;
        EXPECT_EQ(names, c.Names) << c.Text;
    }
}

TEST(SheetSymbols, RepeatDesignatorsAndArguments) {
    // The outputs are filled even when parsing fails: Repeat(A,x,4) is refused, yet leaves the
    // name A, first -1 and last 4. A bound that is missing, not a number or negative reads as -1.
    // With another keyword or without parentheses the name is empty too.
    const struct {
        const char* Designator;
        bool Parsed;
        const char* Name;
        int32_t First, Last;
    } cases[] = {
        {"Repeat(A,1,4)", true, "A", 1, 4},    {"repeat ( A , 1 , 4 )", true, "A", 1, 4},
        {"Repeat(A,1)", false, "A", -1, -1},   {"Repeat(A,x,4)", false, "A", -1, 4},
        {"Repeat(A,-2,4)", false, "A", -1, 4}, {"Again(A,1,4)", false, "", -1, -1},
        {"Repeat A,1,4", false, "", -1, -1},   {"Repeat(Channel, 0, 15)", true, "Channel", 0, 15},
    };
    TSourceDocument sheet(nullptr, QStringLiteral("/design/Top.SchDoc"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Designator);
        TSheetSymbol symbol(&sheet, QLatin1String(c.Designator));
        QString name = QStringLiteral("stale");
        // No case expects 7 or the name stale, so an output that the call leaves untouched fails
        // the checks below.
        int32_t first = 7, last = 7;
        EXPECT_EQ(symbol.ParseRepeatDesignator(name, first, last), c.Parsed);
        EXPECT_EQ(name, QLatin1String(c.Name));
        EXPECT_EQ(first, c.First);
        EXPECT_EQ(last, c.Last);
    }
    // An entry uses the short form with one argument, and the blanks inside the parentheses do not
    // become part of the name.
    TNetItem entry(&sheet, eIdSheetEntry, QStringLiteral("Repeat( BUS )"));
    QString name;
    EXPECT_TRUE(GetRepeatArgument(entry, name));
    EXPECT_EQ(name, QStringLiteral("BUS"));
    entry.Id = QStringLiteral("BUS");
    EXPECT_FALSE(GetRepeatArgument(entry, name));
}

// Clone takes the document the copy will belong to. The copied entries must point at the copy and
// at that document, while those of the source keep pointing at the source.
TEST(SheetSymbols, ACopyRelinksItsEntriesToTheCopy) {
    TSourceDocument top(nullptr, QStringLiteral("/design/Top.SchDoc"));
    TSourceDocument other(nullptr, QStringLiteral("/design/Other.SchDoc"));
    TSheetSymbol source(&top, QStringLiteral("S1"));
    source.SheetFileName = QStringLiteral("Child.SchDoc");
    source.UniqueId = QStringLiteral("ABCD");
    source.SymbolName = QStringLiteral("not copied");
    for (const char* id : {"A", "B", "C"})
        source.AddEntry(std::make_unique<TSheetEntry>(&top, QLatin1String(id)));
    // The copy lists the same child document by pointer; the child itself is not duplicated.
    source.ChildSheets.Add(&other);
    std::unique_ptr<TSheetSymbol> copy = source.Clone(&other);
    ASSERT_EQ(copy->GetSheetEntryCount(), 3);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(copy->Entry(i)->SheetSymbol, copy.get());
        EXPECT_EQ(copy->Entry(i)->OwnerDocument, &other);
        // The entries are reached through their base type here, so this check catches a copy that
        // made plain net items of them.
        EXPECT_TRUE(copy->Entry(i)->InheritsFrom(TSheetEntry::StaticClass()));
        EXPECT_EQ(source.Entry(i)->SheetSymbol, &source);
    }
    EXPECT_EQ(copy->SheetFileName, QStringLiteral("Child.SchDoc"));
    EXPECT_EQ(copy->UniqueId, QStringLiteral("ABCD"));
    EXPECT_TRUE(copy->SymbolName.isEmpty());
    EXPECT_EQ(copy->ChildSheets.GetItem(0), &other);
    // A code symbol copies only into a code symbol.
    THighLevelCodeSymbol code(&top, QStringLiteral("C1"));
    code.CodeText = QStringLiteral("int main;");
    // The target is a plain sheet symbol, so the call must leave it as it was: its designator
    // stays S1 and does not become C1.
    code.CopyTo(copy.get(), &other);
    EXPECT_EQ(copy->LogicalDesignator, QStringLiteral("S1"));
    // Clone returns the base type. The cast two lines below holds only because a code symbol
    // clones into its own class, code text included.
    std::unique_ptr<TSheetSymbol> codeCopy = code.Clone(&other);
    EXPECT_EQ(codeCopy->ObjectId, eIdHighLevelCodeSymbol);
    EXPECT_EQ(static_cast<THighLevelCodeSymbol&>(*codeCopy).CodeText, QStringLiteral("int main;"));
}

TEST(SheetSymbols, EntriesDAndLowerCaseDAreDuplicates) {
    // Declared before the design, the environment is destroyed after it.
    testing_support::TModelTestEnvironment environment;
    testing_support::TDesignBuilder design;
    TSourceDocument& top = design.Sheet(QStringLiteral("Top.SchDoc"));
    TSheetSymbol& symbol = design.SheetSymbol(top, QStringLiteral("S1"), QStringLiteral("Child.SchDoc"),
                                              QStringLiteral("D0 d0 D1"));
    ASSERT_EQ(symbol.GetSheetEntryCount(), 3);
    // Each entry gets a place of its own, 10,20 then 10,30 then 10,40, so the end of the message
    // tells which two entries were paired: D0 and d0, not D1.
    for (int32_t i = 0; i < 3; ++i) {
        symbol.Entry(i)->LocationX = 10;
        symbol.Entry(i)->LocationY = 20 + 10 * i;
    }
    symbol.CheckDuplicateEntries();
    TViolationManager& manager = *design.Project().ViolationManager();
    ASSERT_EQ(manager.GetCount(), 1);
    const QString text = manager.GetViolation(0)->GetDetailString();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Sheet Symbol with duplicate entries Sheet Entry S1-")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral(" at 10,20 and 10,30"))) << text.toStdString();
    ASSERT_EQ(environment.Lines().size(), 1);
    // The reported line may carry something before the violation's text, so only its end is
    // compared.
    EXPECT_TRUE(environment.Lines()[0].endsWith(text));
    // The entries wire like any item of the builder.
    TNet& net = design.Wire(top, QStringLiteral("S1-D1"));
    EXPECT_EQ(net.AllNetItems.front(), symbol.Entry(2));
}

TEST(SheetSymbols, EntryKindsAndDescriptors) {
    TSourceDocument top(nullptr, QStringLiteral("/design/Top.SchDoc"));
    TSheetSymbol harness(&top, QStringLiteral("H1"));
    // The file name {} is what turns the entries of this plain TSheetSymbol into harness entries;
    // the entry class is the same as for the sheet below.
    harness.SheetFileName = QStringLiteral("{}");
    TNetItem* member = harness.AddEntry(std::make_unique<TSheetEntry>(&top, QStringLiteral("SDA")));
    member->Electrical = eElectricIO;
    EXPECT_EQ(member->GetObjectKindString(), QStringLiteral("Harness Entry"));
    EXPECT_EQ(member->GetImageIndex(), 149);
    EXPECT_EQ(member->GetLongDescriptor(), QStringLiteral("Harness Entry H1-SDA"));
    TSheetSymbol sheet(&top, QStringLiteral("S1"));
    sheet.SheetFileName = QStringLiteral("Child.SchDoc");
    sheet.CalculatedDesignator = QStringLiteral("S1_A");
    // Only the part before the colon is shown: DATA:BIT appears as DATA in the descriptor and in
    // the cross probe string. The symbol's part of the descriptor is the calculated designator
    // S1_A, not the logical S1.
    TNetItem* entry = sheet.AddEntry(std::make_unique<TSheetEntry>(&top, QStringLiteral("DATA:BIT")));
    entry->Electrical = eElectricOutput;
    entry->Inferred = true;
    EXPECT_EQ(entry->GetLongDescriptor(),
              GetObjectKindName(eIdSheetEntry) + QStringLiteral(" S1_A-DATA(Output) (Inferred)"));
    EXPECT_EQ(entry->GetPrimaryCrossProbeString(), QStringLiteral("Child.SchDoc-DATA"));
    EXPECT_EQ(entry->GetConnectionCode(), eCC_SheetEntryOutput);
    EXPECT_EQ(sheet.GetLongDescriptor(), GetObjectKindName(eIdSheetSymbol) + QStringLiteral(" S1_A"));
    EXPECT_EQ(sheet.GetScopeExpression(), QStringLiteral("InComponentClass('S1_A')"));
    THighLevelCodeSymbol code(&top, QStringLiteral("C1"));
    TNetItem* codeEntry = code.AddEntry(std::make_unique<TSheetEntry>(&top, QStringLiteral("run")));
    codeEntry->CodeEntryMark = true;
    EXPECT_EQ(codeEntry->GetImageIndex(), 153);
    EXPECT_EQ(codeEntry->GetObjectKindString(), QStringLiteral("Code Entry"));
    // Quotes appear only where a name needs them: the blank in this one does, main.c stays bare.
    code.SheetFileName = QStringLiteral("my file.c");
    EXPECT_EQ(code.GetChildFileNames(), QStringLiteral("\"my file.c\""));
    code.SheetFileName = QStringLiteral("main.c");
    EXPECT_EQ(code.GetChildFileNames(), QStringLiteral("main.c"));
    // The editor's symbol lists more files: their names follow, quoted where needed.
    const QString sources = testing_support::MakeTempDir(QStringLiteral("src"));
    // Only the last part of each path is listed, whether slashes or backslashes divide it. The
    // name a;b.h must be quoted because the semicolon also separates the names in the result.
    code.SCHObjectHandle = InterfacePtr<IInterface>(new fake_editors::TFakeSchCodeSymbol(
        {sources + QStringLiteral("/util.c"), QStringLiteral("C:\\Work\\my lib.h"), QStringLiteral("a;b.h")}));
    EXPECT_EQ(code.GetChildFileNames(), QStringLiteral("main.c;util.c;\"my lib.h\";\"a;b.h\""));
    // An editor symbol without files adds nothing, not even a separator after main.c.
    code.SCHObjectHandle = InterfacePtr<IInterface>(new fake_editors::TFakeSchCodeSymbol({}));
    EXPECT_EQ(code.GetChildFileNames(), QStringLiteral("main.c"));
}

TEST(SheetSymbols, CodeFileNamesUseSlashes) {
    // The entity name is the document's base name, an underscore and the symbol's name; the folder
    // is cut off at the backslash too.
    EXPECT_EQ(MakeCodeEntityName(QStringLiteral("Timer"), QStringLiteral("C:\\Work\\Board.SchDoc")),
              QStringLiteral("Board_Timer"));
    const QString out = testing_support::MakeTempDir(QStringLiteral("out"));
    // The folder's closing backslash and the joining slash come out as one slash, and the file
    // name is in lower case: Board and Timer give board_timer.c.
    EXPECT_EQ(MakeCodeFileName(out, QStringLiteral("code\\"), QStringLiteral("Timer"),
                               QStringLiteral("Board.SchDoc"), QStringLiteral(".c")),
              out + QStringLiteral("/code/board_timer.c"));
    // The opposite forms give the same shape: a slash already ending the first folder is not
    // doubled, and an extension without its dot gets one.
    EXPECT_EQ(MakeCodeFileName(QStringLiteral("out/"), QStringLiteral("gen"), QStringLiteral("Uart"),
                               QStringLiteral("Top.SchDoc"), QStringLiteral("h")),
              QStringLiteral("out/gen/top_uart.h"));
    TSourceDocument top(nullptr, QStringLiteral("/design/Main.SchDoc"));
    THighLevelCodeSymbol code(&top, QStringLiteral("C1"));
    code.SymbolName = QStringLiteral("Blink");
    // The name is made from the owner document and SymbolName, so the designator C1 has no part in
    // it.
    code.UpdateEntityName();
    EXPECT_EQ(code.EntityName, QStringLiteral("Main_Blink"));
}

} // namespace
