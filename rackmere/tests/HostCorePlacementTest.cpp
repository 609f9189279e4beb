// What the IP core importer's last step sends, in the running program: on a KiCad sheet the
// installed schematic editor places the core's library component ("SCH:PlaceIntegratedComponent")
// and makes a sheet symbol of a child sheet with an entry for each of its ports
// ("SCH:CreateSheetSymbolFromSheet"); the sheet's save writes both, and the sheet read again
// from its file by the editor holds them. In a VHDL document, "PENNANT:CreateDeclarationFromSheet"
// gives the core's component declaration. Run in a child process, so that the host's modules are
// loaded by this run alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>

#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/idl/SchServerInterfaces.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

namespace host_core_placement_test {

// Two scenarios open real files in the host program, run editor processes on a document's view and
// check what comes out. Each one is a disabled child test holding the work, plus a plain test that
// starts it by name through the child-scenario helper. In both, results are read from the dialogs
// the host showed; the sheet scenario also checks the saved text and the objects read again from
// the file, while the VHDL scenario compares the clipboard. The order counts: dialog texts pile up
// in one list, so a check by index depends on the processes run before it.
const QByteArray cSheetHead = "(kicad_sch (version 20211123) (generator eeschema)\n  (paper \"A4\")\n";

// The core's symbol as the symbol generator writes one: a body with its two ports as pins.
const QByteArray cCoreLibrary =
    "(kicad_symbol_lib (version 20211014) (generator kicad_symbol_editor)\n"
    "  (symbol \"fifo\" (in_bom yes) (on_board yes)\n"
    "    (property \"Reference\" \"U\" (id 0) (at 0 3.81 0) (effects (font (size 1.27 1.27))))\n"
    "    (property \"Value\" \"fifo\" (id 1) (at 0 -8.89 0) (effects (font (size 1.27 1.27))))\n"
    "    (symbol \"fifo_1_1\"\n"
    "      (rectangle (start 0 2.54) (end 10.16 -5.08) (stroke (width 0.254)) (fill (type background)))\n"
    "      (pin input line (at -5.08 0 0) (length 5.08) (name \"D\") (number \"1\"))\n"
    "      (pin output line (at 15.24 0 180) (length 5.08) (name \"Q\") (number \"2\")))))\n";

// Runs a process with the view as its context, as the wizard does with the current view.
void RunOnView(host_driver::TWorkspaceHost& Host, const char* Process, const QString& Parameters,
               const InterfacePtr<IServerDocumentView>& View) {
    // The process name and the parameters are copied into local arrays, so the launcher gets
    // writable memory and not a string literal. The second array is also the whole room a process
    // would have if it wrote an answer back.
    QByteArray process(Process), buffer(1024, '\0');
    // At most 1023 bytes are copied and a terminating zero is put after them. A longer parameter
    // text is cut without any error, so a very deep temporary folder in a path would reach the
    // process shortened.
    qstrncpy(buffer.data(), Parameters.toUtf8().constData(), size_t(buffer.size()));
    Host.Client().ProcessLauncher()->SendMessage(process.data(), buffer.data(), int32_t(buffer.size()), View);
}

// The view is known by its object name alone, and hidden ones are passed over. With several
// visible sheet views the choice is arbitrary, as Qt gives the widgets in no fixed order. Null
// means that none is visible.
QWidget* SheetView() {
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->objectName() == QLatin1String("SchSheetView") && widget->isVisible()) return widget;
    return nullptr;
}

// "<kind> <name>: <details>" of the sheet's components and sheet symbols as the editor reads
// them.
QStringList PlacedObjects(ISch_Document& Sheet) {
    QStringList placed;
    const InterfacePtr<ISch_Iterator> it = Sheet.SchIterator_Create();
    // The walk stays on the sheet's own level; the entries inside a sheet symbol are fetched below
    // with an iterator of that symbol.
    it->SetState_IterationDepth(sch::eIterateFirstLevel);
    it->AddFilter_ObjectSet(sch::TSchObjectSet{sch::eSchComponent, sch::eSheetSymbol});
    for (InterfacePtr<ISch_BasicContainer> object = it->FirstSchObject(); object;
         object = it->NextSchObject()) {
        // An object is asked for the component interface first and for the sheet symbol interface
        // second; one that supports neither adds no line.
        if (InterfacePtr<ISch_Component> part; Supports(object, part)) {
            // The two strings fill %1 and %2 in one pass, then each later number takes the lowest
            // marker left: X goes to %3 and Y to %4.
            placed << QStringLiteral("component %1: %2 at %3,%4")
                          .arg(part->GetState_LibReference(), part->GetState_SchDesignator()->GetState_Text())
                          .arg(part->GetState_Location().X)
                          .arg(part->GetState_Location().Y);
        } else if (InterfacePtr<ISch_SheetSymbol> symbol; Supports(object, symbol)) {
            QStringList entries;
            // Entries belong to the symbol, so the iterator is made from it and not from the
            // sheet. They are listed as name/type with the type as its enum number: the input port
            // DIN reads "DIN/2" and the output port DOUT reads "DOUT/1".
            const InterfacePtr<ISch_Iterator> inner = symbol->SchIterator_Create();
            inner->AddFilter_ObjectSet(sch::TSchObjectSet{sch::eSheetEntry});
            for (InterfacePtr<ISch_BasicContainer> e = inner->FirstSchObject(); e; e = inner->NextSchObject())
                if (InterfacePtr<ISch_SheetEntry> entry; Supports(e, entry))
                    entries << entry->GetState_Name() + u'/' + QString::number(int(entry->GetState_IOType()));
            placed << QStringLiteral("sheet symbol %1: %2 [%3]")
                          .arg(symbol->GetState_SchSheetName()->GetState_Text(),
                               symbol->GetState_SchSheetFileName()->GetState_Text(), entries.join(u' '));
        }
    }
    return placed;
}

} // namespace host_core_placement_test

namespace hcp = host_core_placement_test;

// The DISABLED_ prefix keeps GoogleTest from running this in an ordinary run; the run test further
// down names it for the child process.
TEST(HostCorePlacementChild, DISABLED_TheCoresComponentAndSheetSymbolAreWrittenIntoTheSheet) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("coreplace"));
    const QString library =
        testing_support::WriteFile(folder + QStringLiteral("/fifo.kicad_sym"), hcp::cCoreLibrary);
    // The shared head leaves its outer list open, so each sheet has to add the closing parenthesis
    // itself. Here it follows at once, which makes an empty sheet.
    const QString top =
        testing_support::WriteFile(folder + QStringLiteral("/Top.kicad_sch"), hcp::cSheetHead + ")\n");
    // The child lies one folder below the top sheet, so the saved reference shows whether the path
    // was made relative: it has to come out as "cores/Child.kicad_sch". The shapes of its two
    // labels decide the types of the entries expected at the end.
    const QString child = testing_support::WriteFile(
        folder + QStringLiteral("/cores/Child.kicad_sch"),
        hcp::cSheetHead + "  (hierarchical_label \"DIN\" (shape input) (at 50.8 50.8 180)\n"
                          "    (effects (font (size 1.27 1.27)) (justify right)))\n"
                          "  (hierarchical_label \"DOUT\" (shape output) (at 101.6 50.8 0)\n"
                          "    (effects (font (size 1.27 1.27)) (justify left)))\n)\n");
    host_driver::TWorkspaceHost host({child, top});
    host_driver::TShownDialogs shown;
    const InterfacePtr<IClient> client = Client();
    ASSERT_TRUE(client);
    InterfacePtr<IServerDocument> document = client->GetDocumentByPath(top);
    ASSERT_TRUE(document && document->GetCount() > 0) << "the sheet did not open";
    client->ShowDocument(document);
    const InterfacePtr<IServerDocumentView> view = document->GetView(0);

    // Parameters are Name=Value pairs joined by '|'. The location is expected back unchanged, as
    // "at 2000,6000" after the reload.
    hcp::RunOnView(
        host, "SCH:PlaceIntegratedComponent",
        QStringLiteral("Library=%1|LibReference=fifo|Location.X=2000|Location.Y=6000").arg(library), view);
    hcp::RunOnView(host, "SCH:CreateSheetSymbolFromSheet",
                   QStringLiteral("DocumentPath=%1|Location.X=5000|Location.Y=6000").arg(child), view);
    // What cannot be placed says why: a component the library does not hold.
    hcp::RunOnView(host, "SCH:PlaceIntegratedComponent",
                   QStringLiteral("Library=%1|LibReference=nothere").arg(library), view);
    // One dialog after three processes means that both real placements were silent and only the
    // missing component was reported. The assertion also guards the index used next.
    ASSERT_EQ(shown.Shown.size(), 1) << shown.Shown.join(u'\n').toStdString();
    EXPECT_TRUE(shown.Shown[0].contains(QLatin1String("nothere of "))) << shown.Shown[0].toStdString();
    EXPECT_NE(document->GetModified(), 0) << "placed objects wait for the sheet's save";
    // The picture is a by-product: without a visible sheet view it is skipped and the test goes
    // on.
    if (QWidget* sheetView = hcp::SheetView()) {
        sheetView->resize(900, 640);
        QApplication::processEvents();
        SaveScreenshot(*sheetView, QStringLiteral("core-placed-on-sheet"));
    }
    // The file is read straight from the top sheet's path afterwards, so the save must have gone
    // to that same file.
    ASSERT_TRUE(document->DoFileSave(QString()));
    const QString written = QString::fromUtf8(testing_support::ReadFile(top));
    EXPECT_TRUE(written.contains(QLatin1String("(symbol (lib_id "))) << written.toStdString();
    EXPECT_TRUE(written.contains(QLatin1String("(property \"Sheet file\" \"cores/Child.kicad_sch\"")))
        << written.toStdString();

    // Read again from the file by the editor.
    client->CloseDocument(document);
    // The document was closed first so that the editor has to parse the file. Were it still open,
    // the lookup by path could return the objects placed in memory and prove nothing about the
    // save.
    host.Client().OpenDocumentsNamed({top});
    document = client->GetDocumentByPath(top);
    ASSERT_TRUE(document);
    InterfacePtr<ISch_ServerInterface> editor;
    ASSERT_TRUE(Supports(document->GetServerModule(), editor));
    const InterfacePtr<ISch_Document> sheet = editor->GetSchDocumentByPath(top);
    ASSERT_TRUE(sheet);
    // The component's "U" is the Reference text from the library, and the symbol's name is the
    // child's file name without folder and extension. The exact text also shows that the refused
    // "nothere" left no object on the sheet.
    EXPECT_EQ(hcp::PlacedObjects(*sheet).join(u'\n').toStdString(),
              "component fifo: U at 2000,6000\n"
              "sheet symbol Child: cores/Child.kicad_sch [DIN/2 DOUT/1]");
}

// The child test is named in a plain string that the compiler can't check, so renaming the test
// means changing it here too.
TEST(HostCorePlacementRun, TheCoresComponentAndSheetSymbolAreWrittenIntoTheSheetInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral(
            "HostCorePlacementChild.DISABLED_TheCoresComponentAndSheetSymbolAreWrittenIntoTheSheet"),
        QString());
}

TEST(HostCorePlacementChild, DISABLED_AVhdlDocumentGetsTheCoresDeclaration) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("coredecl"));
    // The source mixes what the declaration must keep with what it must drop: upper-case keywords,
    // a comment before the entity and one inside its port list, and an architecture after it.
    const QString core = testing_support::WriteFile(
        folder + QStringLiteral("/fifo_core.vhd"),
        "library ieee;\nuse ieee.std_logic_1164.all;\n"
        "-- the vendor's core\n"
        "ENTITY fifo_core IS\n  generic (DEPTH : integer := 16);\n"
        "  port (clk : in std_logic; -- rising edge\n        q : out std_logic_vector(7 downto 0));\n"
        "END ENTITY fifo_core;\narchitecture rtl of fifo_core is begin end rtl;\n");
    const QString user =
        testing_support::WriteFile(folder + QStringLiteral("/top.vhd"),
                                   "entity top is end top;\narchitecture a of top is\nbegin\nend a;\n");
    host_driver::TWorkspaceHost host({user});
    host_driver::TShownDialogs shown;
    const InterfacePtr<IClient> client = Client();
    ASSERT_TRUE(client);
    const InterfacePtr<IServerDocument> document = client->GetDocumentByPath(user);
    ASSERT_TRUE(document && document->GetCount() > 0) << "the VHDL document did not open";
    // Text left on the clipboard by something else can't pass for the result once it is cleared.
    QApplication::clipboard()->clear();
    hcp::RunOnView(host, "PENNANT:CreateDeclarationFromSheet", QStringLiteral("DocumentPath=%1").arg(core),
                   document->GetView(0));
    // The generic and port clauses are kept with their line breaks, while the frame around them
    // becomes "component" and "end component;". Dropping "-- rising edge" leaves the blank that
    // stood before it, hence the space after "std_logic;".
    const QString declaration = QStringLiteral(
        "component fifo_core\n  generic (DEPTH : integer := 16);\n"
        "  port (clk : in std_logic; \n        q : out std_logic_vector(7 downto 0));\nend component;\n");
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), declaration.toStdString());
    // Unlike the placing processes, this one shows a dialog on success too, telling the user where
    // the text belongs.
    ASSERT_EQ(shown.Shown.size(), 1);
    EXPECT_TRUE(
        shown.Shown[0].contains(QLatin1String("paste it into the declarative part of the architecture "
                                              "in top.vhd")))
        << shown.Shown[0].toStdString();
    // A core whose file declares no entity is named with the reason.
    const QString empty = testing_support::WriteFile(folder + QStringLiteral("/empty.vhd"), "-- nothing\n");
    // The list of dialogs isn't cleared in between, so this refusal is the second one, at index 1.
    hcp::RunOnView(host, "PENNANT:CreateDeclarationFromSheet", QStringLiteral("DocumentPath=%1").arg(empty),
                   document->GetView(0));
    ASSERT_EQ(shown.Shown.size(), 2);
    EXPECT_TRUE(shown.Shown[1].contains(QLatin1String("declares no entity"))) << shown.Shown[1].toStdString();
}

TEST(HostCorePlacementRun, AVhdlDocumentGetsTheCoresDeclarationInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostCorePlacementChild.DISABLED_AVhdlDocumentGetsTheCoresDeclaration"), QString());
}
