// KiCad symbol libraries as the schematic editor's library documents: the demo's library
// lists its whole symbols with their fields, pins and footprint models, looked up by
// library reference and by the handles the workspace keeps; a library changed on disk is
// read again, a damaged one is reported once, and the document's save never writes over a
// file changed since it was read. A symbol's pins edited through the pin interfaces are
// saved with every other byte kept, or refused with the reason the file cannot hold them.
#include <gtest/gtest.h>

#include <functional>

#include <QDir>
#include <QFile>

#include "editors/sch/SchFootprintModels.h"
#include "editors/sch/SchLibrary.h"
#include "editors/sch/SchLibraryDocument.h"
#include "editors/sch/SchServer.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "testing/TestSupport.h"

using namespace sch_editor;

namespace sch_library_document_test {

// The folder is a string literal defined at build time and joined to the rest of the path by the
// compiler. The tests that need this file skip themselves when it does not exist.
QString DemoLibrary() {
    return QStringLiteral(RACKMERE_KICAD_DEMOS "/pic_programmer/libs/pic_programmer_schlib.kicad_sym");
}

// The library's components by their library reference, each "<ref> <pins> <footprint models>".
QStringList Listed(ISch_Lib& Library) {
    QStringList rows;
    const InterfacePtr<ISch_Iterator> it = Library.SchLibIterator_Create();
    // The filter and the first level depth keep the walk to the components themselves. Their pins
    // and models are counted below from the children instead.
    it->AddFilter_ObjectSet(sch::TSchObjectSet{sch::eSchComponent});
    it->SetState_IterationDepth(sch::eIterateFirstLevel);
    for (InterfacePtr<ISch_BasicContainer> object = it->FirstSchObject(); object;
         object = it->NextSchObject()) {
        InterfacePtr<ISch_Component> component;
        if (!Supports(object, component)) continue;
        int pins = 0, models = 0;
        // Counts direct children only, by their object kind. The cast relies on the library
        // handing out this editor's own component class. A symbol with two pins and no footprint
        // model gives "R 2 0".
        for (const auto& child : static_cast<TSchComponent*>(component.Get())->Children) {
            pins += child->GetState_ObjectId() == sch::ePin ? 1 : 0;
            models += child->GetState_ObjectId() == sch::eImplementation ? 1 : 0;
        }
        rows << QStringLiteral("%1 %2 %3").arg(component->GetState_LibReference()).arg(pins).arg(models);
    }
    return rows;
}

TEST(SchLibraryDocument, TheDemosLibraryListsItsWholeSymbols) {
    if (!QFileInfo::exists(DemoLibrary())) GTEST_SKIP() << "the KiCad demos (kicad-demos) are not installed";
    const QString path = testing_support::MakeTempDir() + QStringLiteral("/pic_programmer_schlib.kicad_sym");
    // Works on a copy, so the installed demo is never the file that is opened.
    ASSERT_TRUE(QFile::copy(DemoLibrary(), path));
    InterfacePtr<TSchServer> server(new TSchServer);
    InterfacePtr<ISch_Lib> library;
    ASSERT_TRUE(Supports(server->GetSchDocumentByPath(path), library))
        << server->Errors.join(u'\n').toStdString();
    const QStringList rows = Listed(*library);
    // 34 symbols: 7 extend another, and 4 are power symbols.
    EXPECT_EQ(rows.size(), 23) << rows.join(u'\n').toStdString();
    EXPECT_TRUE(rows.contains(QStringLiteral("R 2 0"))) << rows.join(u'\n').toStdString();
    // The pattern fixes the name and the 8 pins but leaves the number of footprint models open.
    EXPECT_TRUE(rows.filter(QRegularExpression(QStringLiteral("^24C16 8 "))).size() == 1)
        << rows.join(u'\n').toStdString();
    const InterfacePtr<ISch_Component> r = library->GetState_SchComponentByLibRef(QStringLiteral("R"));
    ASSERT_TRUE(r);
    EXPECT_FALSE(library->GetState_SchComponentByLibRef(QStringLiteral("24C512"))) << "extends 24C16";
    // The workspace's handle of a library component finds it again.
    InterfacePtr<IInterface> found;
    // The handle is the address of the component's ISch_BasicContainer part seen as a plain
    // IInterface. The cast takes that step by name, since the address depends on which base it
    // goes through. The server must lead it back to an ISch_Component.
    EXPECT_TRUE(server->GetObjectInterface(
        static_cast<IInterface*>(static_cast<ISch_BasicContainer*>(r.Get())), ISch_Component::IID, found));
    // A second request by path must give the very same document object, so both sides are compared
    // as ISch_Document pointers.
    EXPECT_EQ(server->GetSchDocumentByPath(path).Get(), static_cast<ISch_Document*>(library.Get()))
        << "read once while it stays as it is";
}

TEST(SchLibraryDocument, AChangedLibraryIsReadAgainADamagedOneReportedOnceAndNoSaveWritesOverIt) {
    const QString folder = testing_support::MakeTempDir();
    const QString path = folder + QStringLiteral("/lib.kicad_sym");
    const QByteArray text = "(kicad_symbol_lib (version 20211014) (generator kicad_symbol_editor)\n"
                            "  (symbol \"R\" (in_bom yes) (on_board yes)\n"
                            "    (property \"Reference\" \"R\" (id 0) (at 0 0 0))\n"
                            "    (property \"Value\" \"R\" (id 1) (at 0 0 0))\n"
                            "    (property \"Footprint\" \"Resistor_SMD:R_0805\" (id 2) (at 0 0 0))\n"
                            "    (symbol \"R_1_1\" (pin passive line (at 0 2.54 270) (length 1.27) (name "
                            "\"~\") (number \"1\"))))\n"
                            ")\n";
    // R has one pin and a Footprint field. The field is read as one footprint model, hence "R 1 1"
    // below.
    testing_support::WriteFile(path, text);
    InterfacePtr<TSchServer> server(new TSchServer);
    InterfacePtr<ISch_Lib> library;
    ASSERT_TRUE(Supports(server->GetSchDocumentByPath(path), library));
    EXPECT_EQ(Listed(*library).join(u',').toStdString(), "R 1 1");
    // The document works on the same server that read the library, so its save sees that library's
    // state. The server is declared first and is therefore released after the document.
    InterfacePtr<IServerDocument> document =
        TServerDocument::Make<TSchLibDocument>(nullptr, QStringLiteral("SCHLIB"), path, *server);
    EXPECT_TRUE(document->DoFileSave(QStringLiteral("SCHLIB"))) << "nothing to write";
    EXPECT_EQ(testing_support::ReadFile(path), text);

    // Another program adds a symbol: read again with it; the save does not write over it.
    QByteArray more = text;
    // The last bracket closes the whole library, so the new symbol becomes its last entry. With
    // neither pin nor footprint it is listed as "C 0 0".
    more.insert(more.lastIndexOf(')'),
                QByteArray("  (symbol \"C\" (property \"Reference\" \"C\" (id 0) (at 0 0 0)))\n"));
    testing_support::WriteFile(path, more);
    InterfacePtr<ISch_Lib> again;
    ASSERT_TRUE(Supports(server->GetSchDocumentByPath(path), again));
    EXPECT_EQ(Listed(*again).join(u',').toStdString(), "R 1 1,C 0 0");

    // Damaged: reported once, the library read before kept.
    testing_support::WriteFile(path, more.left(120));
    // The file now ends after 120 bytes, inside R's first property, with its brackets still open.
    // The count of errors is noted first, since only the increase matters.
    const qsizetype errors = server->Errors.size();
    // Every request still gets a document, the one read before the damage. Four requests on the
    // same damaged file add one error in all, not four.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(server->GetSchDocumentByPath(path)) << i;
    EXPECT_EQ(server->Errors.size(), errors + 1) << server->Errors.join(u'\n').toStdString();
    EXPECT_TRUE(server->Errors.back().startsWith(QLatin1String("lib.kicad_sym:")))
        << server->Errors.back().toStdString();
    // Nothing was edited, yet the save fails, because the bytes on disk are no longer those the
    // library was read from. The damaged file must stay exactly as it is.
    EXPECT_FALSE(document->DoFileSave(QStringLiteral("SCHLIB"))) << "the file on disk is not the one read";
    EXPECT_EQ(testing_support::ReadFile(path), more.left(120));
}

// "<name>=<value>" of the library symbol's fields, as a server of its own reads the file.
QString FieldsAsRead(const QString& Path, const QString& Symbol) {
    // A server made just for this call has read nothing yet, so the answer comes from the file and
    // not from a library held in memory. Failures come back as words, which then show up in the
    // failed comparison.
    InterfacePtr<TSchServer> server(new TSchServer);
    InterfacePtr<ISch_Lib> library;
    if (!Supports(server->GetSchDocumentByPath(Path), library)) return QStringLiteral("unreadable");
    const InterfacePtr<ISch_Component> component = library->GetState_SchComponentByLibRef(Symbol);
    if (!component) return QStringLiteral("no symbol");
    QStringList fields;
    // Takes those children that are parameters, in the order the component holds them, so the
    // expected text depends on that order too.
    for (const auto& child : static_cast<TSchComponent*>(component.Get())->Children)
        if (auto* field = dynamic_cast<TSchParameter*>(child.Get()))
            fields << field->Name + u'=' + field->Text;
    return fields.join(u' ');
}

// A library file opened as a library document, with its symbol R.
struct TOpenedLibrary {
    // The order of the members counts twice. They are released from last to first, so R and the
    // document go before the server they came from, and the tests unpack the struct by position.
    QString Path;
    QByteArray Before;
    InterfacePtr<TSchServer> Server;
    InterfacePtr<IServerDocument> Document;
    // Null when the file could not be read or has no symbol R, which is why the tests assert it
    // before use.
    InterfacePtr<ISch_Component> R;
};

TOpenedLibrary OpenLibrary(const QString& APath) {
    TOpenedLibrary o;
    o.Path = APath;
    // The bytes are taken before the server touches the file, so that they can serve as the
    // reference for what a save may change.
    o.Before = testing_support::ReadFile(APath);
    o.Server = InterfacePtr<TSchServer>(new TSchServer);
    o.Document = TServerDocument::Make<TSchLibDocument>(nullptr, QStringLiteral("SCHLIB"), APath, *o.Server);
    InterfacePtr<ISch_Lib> library;
    // A file that can't be read is no failure here: R stays null, and the reason can be looked up
    // in the server's errors.
    if (Supports(o.Server->GetSchDocumentByPath(APath), library))
        o.R = library->GetState_SchComponentByLibRef(QStringLiteral("R"));
    return o;
}

// A copy of the demo's library, opened.
TOpenedLibrary OpenCopyOfDemoLibrary() {
    const QString path = testing_support::MakeTempDir() + QStringLiteral("/pic_programmer_schlib.kicad_sym");
    QFile::copy(DemoLibrary(), path);
    // A copy takes over the permissions of its source. An installed demo may be read-only, and the
    // library document could then not save into the copy.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return OpenLibrary(path);
}

// A symbol's field edited through its parameter, and one added, are written into the file
// by the library document's save, every other byte as read; a file another program changed
// since it was read is written over only when the user says so, and never without asking.
TEST(SchLibraryDocument, EditedFieldsAreSavedAndAFileChangedOnDiskIsWrittenOverOnlyWhenTheUserSaysSo) {
    const QByteArray text = "(kicad_symbol_lib (version 20211014) (generator kicad_symbol_editor)\n"
                            "  (symbol \"R\" (in_bom yes) (on_board yes)\n"
                            "    (property \"Reference\" \"R\" (id 0) (at 0 0 0))\n"
                            "    (property \"Value\" \"R\" (id 1) (at 0 0 0))\n"
                            "    (property \"Footprint\" \"Resistor_SMD:R_0805\" (id 2) (at 0 0 0))\n"
                            "    (symbol \"R_1_1\" (pin passive line (at 0 2.54 270) (length 1.27) (name "
                            "\"~\") (number \"1\"))))\n"
                            ")\n";
    // Differs from the first text only in the generator's name, enough for the bytes on disk to be
    // no longer those that were read, and easy to tell apart afterwards.
    const QByteArray other = QByteArray(text).replace("generator kicad_symbol_editor", "generator other");
    // In the first case the answer is No although the save must succeed. Had the user been asked
    // there, the No would count against it, and the number of questions is checked as well.
    const struct {
        const char* What;
        bool ChangedOnDisk;
        int32_t Answer; // the user's answer when asked
        bool Saved;
    } cases[] = {{"a library as read", false, mrNo, true},
                 {"changed on disk, the user keeps the other program's file", true, mrNo, false},
                 {"changed on disk, the user saves over it", true, mrYes, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // The library opened as a document, then edited.
        const auto& [path, read, server, document, r] = OpenLibrary(testing_support::WriteFile(
            testing_support::MakeTempDir() + QStringLiteral("/lib.kicad_sym"), text));
        ASSERT_TRUE(r);
        // The field is changed through the live child of the component, with no further call to
        // tell the document. The save has to notice the edit by itself.
        for (const auto& child : static_cast<TSchComponent*>(r.Get())->Children)
            if (auto* field = dynamic_cast<TSchParameter*>(child.Get());
                field && field->Name == QLatin1String("Value"))
                field->SetState_Text(QStringLiteral("10k"));
        // The two pointers are two interfaces of one object: added is what AddSchObject takes,
        // manufacturer sets the name and the value. Both are set before the symbol receives the
        // field.
        InterfacePtr<ISch_BasicContainer> added = server->SchObjectFactory(sch::eParameter, 0);
        InterfacePtr<ISch_Parameter> manufacturer;
        ASSERT_TRUE(Supports(added, manufacturer));
        manufacturer->SetState_Name(QStringLiteral("Manufacturer"));
        manufacturer->SetState_Text(QStringLiteral("Acme"));
        r->AddSchObject(added);
        // Comes after the edits and before the save, so the library in memory holds changes to a
        // file that has since become another one.
        if (c.ChangedOnDisk) testing_support::WriteFile(path, other);

        QStringList asked;
        // Stands in for the message box: it notes the question and gives the case's answer, so no
        // window waits for a user.
        const TDialogHook previous = SetDialogHook([&](TDialogRequest& Request) {
            asked << Request.Msg;
            return c.Answer;
        });
        EXPECT_EQ(bool(document->DoFileSave(QStringLiteral("SCHLIB"))), c.Saved);
        // The former hook is put back right after the save, before any assertion that could leave
        // the test. The hook refers to asked, which ends with this round of the loop.
        SetDialogHook(previous);
        EXPECT_EQ(asked.size(), c.ChangedOnDisk ? 1 : 0) << asked.join(u'|').toStdString();
        if (c.ChangedOnDisk) {
            ASSERT_FALSE(asked.isEmpty());
            EXPECT_TRUE(
                asked.front().startsWith(QLatin1String("lib.kicad_sym changed on disk since it was read")))
                << asked.front().toStdString();
        }
        // A No leaves both traces: the file with the other program's generator, and an error that
        // tells why the edits did not reach it.
        if (!c.Saved) {
            EXPECT_EQ(testing_support::ReadFile(path), other) << "the other program's file stays";
            ASSERT_FALSE(server->Errors.isEmpty());
            EXPECT_TRUE(server->Errors.back().contains(QLatin1String("not written over")))
                << server->Errors.back().toStdString();
            continue;
        }
        const QByteArray written = testing_support::ReadFile(path);
        // Everything in front of the Value property must be as first read. In the case answered
        // with Yes this also shows that the other program's generator line has been replaced.
        EXPECT_TRUE(written.startsWith(text.left(text.indexOf("(property \"Value\""))))
            << written.toStdString();
        // Only the quoted value changes. The property keeps its id and its position.
        EXPECT_TRUE(written.contains("(property \"Value\" \"10k\" (id 1) (at 0 0 0))"))
            << written.toStdString();
        // The one edit of Value shows under two names, Value and Comment. The Reference property
        // is not among the parameters, and the added field comes last.
        EXPECT_EQ(FieldsAsRead(path, QStringLiteral("R")).toStdString(),
                  "Value=10k Comment=10k Footprint=Resistor_SMD:R_0805 Manufacturer=Acme");
        // Saved again with nothing changed since: the file stays as written.
        EXPECT_TRUE(document->DoFileSave(QStringLiteral("SCHLIB")));
        EXPECT_EQ(testing_support::ReadFile(path), written);
    }
}

// The pins of the symbol's first unit through the pin interfaces, each
// "<number>/<name>/<electrical>/<length>/<x>,<y>/<orientation>".
QStringList PinsOf(ISch_Component& Component) {
    // The location is the pin's end at the body, not its connection point. An empty name leaves
    // nothing between two slashes, as in "1//4/50/0,100/1".
    QStringList pins;
    for (const auto& child : static_cast<TSchComponent*>(&Component)->Children)
        if (InterfacePtr<ISch_Pin> pin; Supports(child, pin)) {
            const sch::TLocation at = pin->GetState_Location();
            pins << QStringLiteral("%1/%2/%3/%4/%5,%6/%7")
                        .arg(pin->GetState_Designator(), pin->GetState_Name())
                        .arg(int(pin->GetState_Electrical()))
                        .arg(pin->GetState_PinLength())
                        .arg(at.X)
                        .arg(at.Y)
                        .arg(int(pin->GetState_Orientation()));
        }
    return pins;
}

InterfacePtr<ISch_Pin> PinNumbered(ISch_Component& Component, const QString& Number) {
    // Looks through all direct children, whatever their unit, and gives the first pin whose number
    // matches exactly, or null. It is the component's own pin and no copy, so changes through it
    // are edits of the symbol.
    for (const auto& child : static_cast<TSchComponent*>(&Component)->Children)
        if (InterfacePtr<ISch_Pin> pin; Supports(child, pin) && pin->GetState_Designator() == Number)
            return pin;
    return nullptr;
}

// The library's symbol R as a server of its own reads the file again.
struct TReadBack {
    // The server stays beside the symbol it read and, being the earlier member, is released after
    // it.
    InterfacePtr<TSchServer> Server;
    InterfacePtr<ISch_Component> R;
};

TReadBack ReadBack(const QString& APath) {
    TReadBack b{InterfacePtr<TSchServer>(new TSchServer), nullptr};
    InterfacePtr<ISch_Lib> library;
    // An unreadable file is reported as a failure here. A readable one without the symbol R only
    // leaves R null, so callers still have to assert it.
    if (Supports(b.Server->GetSchDocumentByPath(APath), library))
        b.R = library->GetState_SchComponentByLibRef(QStringLiteral("R"));
    else
        ADD_FAILURE() << b.Server->Errors.join(u'\n').toStdString();
    return b;
}

// The file holds Expected after the save, and a second save has nothing more to write.
void ExpectSavedAs(IServerDocument& ADocument, const QString& APath, const QByteArray& AExpected) {
    // Compared as std::string, so that a mismatch prints as readable text.
    EXPECT_EQ(testing_support::ReadFile(APath).toStdString(), AExpected.toStdString());
    EXPECT_TRUE(ADocument.DoFileSave(QStringLiteral("SCHLIB")));
    EXPECT_EQ(testing_support::ReadFile(APath), AExpected) << "a second save has nothing more to write";
}

// The demo library's symbol R, its two pins as the file has them.
const char cPin1[] = "1//4/50/0,100/1";
const char cPin2[] = "2//4/50/0,-100/3";
// Begins with the line break in front of the pin, so that taking this text out leaves no blank
// line behind.
const char cPin2File[] = "\n      (pin passive line (at 0 -3.81 90) (length 1.27)\n"
                         "        (name \"~\" (effects (font (size 1.524 1.524))))\n"
                         "        (number \"2\" (effects (font (size 1.524 1.524))))\n      )";

// Each edit of a library symbol's pins the file can hold is saved with every other byte
// kept and read back; each one it cannot hold is refused with its reason and nothing is
// written.
TEST(SchLibraryDocument, EachPinEditIsSavedAndReadBackOrRefusedWithItsReason) {
    if (!QFileInfo::exists(DemoLibrary())) GTEST_SKIP() << "the KiCad demos (kicad-demos) are not installed";
    using TEditFn = std::function<void(TSchServer&, ISch_Component&)>;
    const auto pin = [](ISch_Component& R, const char* Number) {
        return PinNumbered(R, QLatin1String(Number));
    };
    // A row is of one of two sorts. With Refused null the edit must succeed, and From becomes To
    // in the file. Otherwise the edit itself must fail, and the last three members are unused.
    const struct {
        const char* What;
        TEditFn Edit;
        const char* Refused; // the reason's words, when refused as asked
        const char* From;
        const char* To;
        // The pins expected when the file is read again. A longer or turned pin keeps its
        // connection point and its location moves instead: for pin 1, connected at 0,150, a length
        // of 100 gives 0,50, and a turn to eRotate0 at length 50 gives -50,150.
        std::vector<const char*> Pins;
    } cases[] = {
        {"a pin named",
         [&](TSchServer&, ISch_Component& R) { pin(R, "1")->SetState_Name(QStringLiteral("A")); },
         nullptr,
         "(name \"~\" (effects (font (size 1.524 1.524))))\n        (number \"1\"",
         "(name \"A\" (effects (font (size 1.524 1.524))))\n        (number \"1\"",
         {"1/A/4/50/0,100/1", cPin2}},
        {"a pin renumbered",
         [&](TSchServer&, ISch_Component& R) { pin(R, "2")->SetState_Designator(QStringLiteral("K")); },
         nullptr,
         "(number \"2\"",
         "(number \"K\"",
         {cPin1, "K//4/50/0,-100/3"}},
        {"a pin made an input",
         [&](TSchServer&, ISch_Component& R) { pin(R, "1")->SetState_Electrical(eElectricInput); },
         nullptr,
         "(pin passive line (at 0 3.81 270)",
         "(pin input line (at 0 3.81 270)",
         {"1//0/50/0,100/1", cPin2}},
        {"a pin made longer at the same connection point",
         [&](TSchServer&, ISch_Component& R) { pin(R, "1")->SetState_PinLength(100); },
         nullptr,
         "(at 0 3.81 270) (length 1.27)",
         "(at 0 3.81 270) (length 2.54)",
         {"1//4/100/0,50/1", cPin2}},
        {"a pin moved",
         [&](TSchServer&, ISch_Component& R) {
             // The connection point moves along with the location. From 100,-100 with length 50 it
             // lies at 100,-150, which the file writes as 2.54 -3.81.
             pin(R, "2")->SetState_Location(sch::TLocation{100, -100});
         },
         nullptr,
         "(at 0 -3.81 90)",
         "(at 2.54 -3.81 90)",
         {cPin1, "2//4/50/100,-100/3"}},
        {"a pin turned about its connection point",
         [&](TSchServer&, ISch_Component& R) { pin(R, "1")->SetState_Orientation(sch::eRotate0); },
         nullptr,
         "(at 0 3.81 270)",
         "(at 0 3.81 180)",
         {"1//4/50/-50,150/0", cPin2}},
        {"a pin hidden",
         [&](TSchServer&, ISch_Component& R) { pin(R, "1")->SetState_IsHidden(true); },
         nullptr,
         "(at 0 3.81 270) (length 1.27)",
         "(at 0 3.81 270) (length 1.27) hide",
         {cPin1, cPin2}},
        {"a pin removed",
         [&](TSchServer&, ISch_Component& R) {
             // The pin must leave the file with its whole text, name and number included, and pin
             // 1 must stay as it was.
             R.RemoveSchObject(InterfacePtr<ISch_BasicContainer>(pin(R, "2").Get()));
         },
         nullptr,
         cPin2File,
         "",
         {cPin1}},
        {"a pin added",
         [&](TSchServer& S, ISch_Component& R) {
             // The pin is filled in completely before the symbol receives it. From location -100,0
             // it runs 100 to the right, so it connects at 0,0. The file gives the direction from
             // the connection point inwards, so eRotate0 is written as 180.
             const InterfacePtr<ISch_BasicContainer> made = S.SchObjectFactory(sch::ePin, 0);
             InterfacePtr<ISch_Pin> added;
             ASSERT_TRUE(Supports(made, added));
             added->SetState_Designator(QStringLiteral("3"));
             added->SetState_Name(QStringLiteral("W"));
             added->SetState_Electrical(eElectricOutput);
             added->SetState_PinLength(100);
             added->SetState_Orientation(sch::eRotate0);
             added->SetState_Location(sch::TLocation{-100, 0});
             R.AddSchObject(made);
         },
         nullptr,
         "(number \"2\" (effects (font (size 1.524 1.524))))\n      )\n    )",
         "(number \"2\" (effects (font (size 1.524 1.524))))\n      )\n"
         "      (pin output line (at 0 0 180) (length 2.54)\n"
         "        (name \"W\" (effects (font (size 1.27 1.27))))\n"
         "        (number \"3\" (effects (font (size 1.27 1.27))))\n      )\n    )",
         {cPin1, cPin2, "3/W/2/100/-100,0/0"}},
        {"a pin's description",
         [&](TSchServer&, ISch_Component& R) { pin(R, "1")->SetState_Description(QStringLiteral("anode")); },
         "has no description",
         nullptr,
         nullptr,
         {}},
        {"a line break in a pin name",
         [&](TSchServer&, ISch_Component& R) { pin(R, "1")->SetState_Name(QStringLiteral("A\nB")); },
         "control character",
         nullptr,
         nullptr,
         {}},
        {"a pin named \"~\"",
         [&](TSchServer&, ISch_Component& R) { pin(R, "1")->SetState_Name(QStringLiteral("~")); },
         "has no name in KiCad",
         nullptr,
         nullptr,
         {}},
        {"a negative length",
         [&](TSchServer&, ISch_Component& R) { pin(R, "1")->SetState_PinLength(-5); },
         "a pin's length is 0 to",
         nullptr,
         nullptr,
         {}},
        {"one pin's name hidden",
         [&](TSchServer&, ISch_Component& R) { pin(R, "1")->SetState_ShowName(false); },
         "names of all a symbol's pins at once",
         nullptr,
         nullptr,
         {}},
        {"a pin's swap identifier",
         [&](TSchServer&, ISch_Component& R) { pin(R, "1")->SetState_SwapIdPin(QStringLiteral("A")); },
         "no swap identifiers",
         nullptr,
         nullptr,
         {}},
        {"no electrical type",
         [&](TSchServer&, ISch_Component& R) { pin(R, "1")->SetState_Electrical(TPinElectrical(42)); },
         "no KiCad pin type",
         nullptr,
         nullptr,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // Each case opens a fresh copy, so no edit carries over to the next. The names refer into
        // the returned struct, whose life the const reference extends to the end of the round.
        // Const covers the pointers only, so the symbol can still be edited.
        const auto& [path, before, server, document, r] = OpenCopyOfDemoLibrary();
        ASSERT_TRUE(r);
        // The starting state is checked first, so that a demo library with other pins fails here
        // and not as a puzzling difference later.
        ASSERT_EQ(PinsOf(*r).join(u' ').toStdString(),
                  QStringLiteral("%1 %2").arg(cPin1, cPin2).toStdString());
        if (c.Refused) {
            // The pin's setter refuses at once by throwing, long before any save. The symbol is
            // then left without edits, so the save that follows succeeds and has nothing to write.
            try {
                c.Edit(*server, *r);
                ADD_FAILURE() << "the edit was taken";
            } catch (const ESafecallException& e) {
                EXPECT_TRUE(e.ErrorText().contains(QLatin1String(c.Refused))) << e.ErrorText().toStdString();
            }
            EXPECT_TRUE(document->DoFileSave(QStringLiteral("SCHLIB")));
            EXPECT_EQ(testing_support::ReadFile(path), before) << "nothing refused is written";
            continue;
        }
        c.Edit(*server, *r);
        ASSERT_TRUE(document->DoFileSave(QStringLiteral("SCHLIB")))
            << server->Errors.join(u'\n').toStdString();
        // The symbol's own bytes change, those of every other symbol stay.
        const qsizetype at = before.indexOf(c.From, before.indexOf("(symbol \"R\" (pin_numbers"));
        // The search for the old text starts at the head of the symbol R, since other symbols may
        // hold the same words. If the text is not found the index is -1, and the case stops here.
        ASSERT_GT(at, 0);
        // Replaces that one place by position and length, not every occurrence in the library, and
        // works on a copy, so that the original bytes stay available.
        const QByteArray expected = QByteArray(before).replace(at, qstrlen(c.From), c.To);
        ExpectSavedAs(*document, path, expected);
        // The file is read by a new server, so the pins compared below come from the bytes saved
        // and not from the edited symbol.
        const TReadBack reread = ReadBack(path);
        ASSERT_TRUE(reread.R);
        QStringList pins;
        for (const char* p : c.Pins)
            pins << QLatin1String(p);
        EXPECT_EQ(PinsOf(*reread.R).join(u' ').toStdString(), pins.join(u' ').toStdString());
    }
}

// A library of one symbol R whose pin 1 has the KiCad style Shape.
QString WriteShapeLibrary(const char* Shape) {
    // The file is closed when this function returns, before anyone reads it. If it can't be opened
    // the path is empty, no symbol R is found, and the caller's assertion stops the case.
    const QString path = testing_support::MakeTempDir() + QStringLiteral("/shapes.kicad_sym");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return QString();
    file.write(QByteArray("(kicad_symbol_lib (version 20211014) (generator kicad_symbol_editor)\n"
                          "  (symbol \"R\" (in_bom yes) (on_board yes)\n"
                          "    (property \"Reference\" \"U\" (id 0) (at 0 0 0))\n"
                          "    (symbol \"R_1_1\" (pin input ") +
               Shape + " (at 0 2.54 270) (length 1.27) (name \"CK\") (number \"1\"))))\n)\n");
    return path;
}

// The pin's IEEE symbols: inner, outer, inner edge, outer edge.
std::vector<int> SymbolsOf(ISch_Pin& APin) {
    // The tables below list the symbols in this same order, so index 1 is the outer symbol, 2 the
    // inner edge and 3 the outer edge.
    return {int(APin.GetState_Symbol_Inner()), int(APin.GetState_Symbol_Outer()),
            int(APin.GetState_Symbol_InnerEdge()), int(APin.GetState_Symbol_OuterEdge())};
}

// Each KiCad pin style is read as the IEEE symbols it stands for; those symbols set on a
// plain pin write the style's token (every other byte kept) and read back as that style; a
// combination KiCad draws no style for is refused with the reason and nothing is written.
TEST(SchLibraryDocument, EachPinStyleIsReadAsItsIeeeSymbolsAndSetSavedAndReadBack) {
    using namespace sch;
    // The place of a symbol matters as much as its kind: a clock on the inner edge is "clock", the
    // same clock on the outer edge is "edge_clock_high". Styles with two marks fill both edges, as
    // "inverted_clock" does with a clock inside and a dot outside.
    const struct {
        const char* Shape;
        std::vector<int> Symbols; // inner, outer, inner edge, outer edge
    } cases[] = {
        {"line", {eNoSymbol, eNoSymbol, eNoSymbol, eNoSymbol}},
        {"inverted", {eNoSymbol, eNoSymbol, eNoSymbol, eDot}},
        {"clock", {eNoSymbol, eNoSymbol, eClock, eNoSymbol}},
        {"inverted_clock", {eNoSymbol, eNoSymbol, eClock, eDot}},
        {"input_low", {eNoSymbol, eNoSymbol, eNoSymbol, eActiveLowInput}},
        {"clock_low", {eNoSymbol, eNoSymbol, eClock, eActiveLowInput}},
        {"output_low", {eNoSymbol, eNoSymbol, eNoSymbol, eActiveLowOutput}},
        {"edge_clock_high", {eNoSymbol, eNoSymbol, eNoSymbol, eClock}},
        {"non_logic", {eNoSymbol, eNotLogicConnection, eNoSymbol, eNoSymbol}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Shape);
        {
            // First direction: a file with the style is only read. The braces release this library
            // before the second one is opened and let the same names be used again.
            const auto& [path, before, server, document, r] = OpenLibrary(WriteShapeLibrary(c.Shape));
            ASSERT_TRUE(r);
            EXPECT_EQ(SymbolsOf(*PinNumbered(*r, QStringLiteral("1"))), c.Symbols) << "as read";
        }
        // Second direction: the pin starts as a plain "line" and gets its symbols through the
        // setters.
        const auto& [path, before, server, document, r] = OpenLibrary(WriteShapeLibrary("line"));
        ASSERT_TRUE(r);
        const InterfacePtr<ISch_Pin> pin = PinNumbered(*r, QStringLiteral("1"));
        // The edge symbols first: each step is a style of its own.
        if (c.Symbols[2] != eNoSymbol) pin->SetState_Symbol_InnerEdge(TIeeeSymbol(c.Symbols[2]));
        // For "inverted_clock" the pin is already a "clock" at this step, and the dot completes
        // the style. The inner symbol at index 0 is never set, as no row has one.
        if (c.Symbols[3] != eNoSymbol) pin->SetState_Symbol_OuterEdge(TIeeeSymbol(c.Symbols[3]));
        if (c.Symbols[1] != eNoSymbol) pin->SetState_Symbol_Outer(TIeeeSymbol(c.Symbols[1]));
        EXPECT_EQ(SymbolsOf(*pin), c.Symbols) << "as set";
        ASSERT_TRUE(document->DoFileSave(QStringLiteral("SCHLIB")))
            << server->Errors.join(u'\n').toStdString();
        // The library has a single pin, so this replaces one place. In the row "line" nothing is
        // set, and the expected bytes equal those before.
        const QByteArray expected =
            QByteArray(before).replace("(pin input line ", QByteArray("(pin input ") + c.Shape + ' ');
        EXPECT_EQ(testing_support::ReadFile(path).toStdString(), expected.toStdString());
        const TReadBack reread = ReadBack(path);
        ASSERT_TRUE(reread.R);
        EXPECT_EQ(SymbolsOf(*PinNumbered(*reread.R, QStringLiteral("1"))), c.Symbols) << "read back";
    }

    // Symbols KiCad has no style for.
    const struct {
        // Each row starts from a style that exists and adds one symbol that makes the combination
        // impossible. A clock on the outer edge would be a style by itself, but not together with
        // the inner one that "clock" already has.
        const char* What;
        const char* Shape;
        std::function<void(ISch_Pin&)> Set;
    } refused[] = {
        {"a Schmitt trigger inside", "line", [](ISch_Pin& P) { P.SetState_Symbol_Inner(eSchmitt); }},
        {"a clock on both sides of the edge", "clock",
         [](ISch_Pin& P) { P.SetState_Symbol_OuterEdge(eClock); }},
        {"a dot with a not-logic mark", "inverted",
         [](ISch_Pin& P) { P.SetState_Symbol_Outer(eNotLogicConnection); }},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.What);
        const auto& [path, before, server, document, r] = OpenLibrary(WriteShapeLibrary(c.Shape));
        ASSERT_TRUE(r);
        const InterfacePtr<ISch_Pin> pin = PinNumbered(*r, QStringLiteral("1"));
        // Noted before the attempt, since a refused symbol must leave the pin with exactly the
        // symbols it had and not with half a change.
        const std::vector<int> was = SymbolsOf(*pin);
        try {
            c.Set(*pin);
            ADD_FAILURE() << "the symbol was taken";
        } catch (const ESafecallException& e) {
            EXPECT_TRUE(e.ErrorText().contains(QLatin1String("KiCad has no pin style")))
                << e.ErrorText().toStdString();
        }
        EXPECT_EQ(SymbolsOf(*pin), was);
        EXPECT_TRUE(document->DoFileSave(QStringLiteral("SCHLIB")));
        EXPECT_EQ(testing_support::ReadFile(path), before) << "nothing refused is written";
    }
}

// A symbol R of two units, with a pin both share.
const char cUnitsLibrary[] =
    "(kicad_symbol_lib (version 20211014) (generator kicad_symbol_editor)\n"
    "  (symbol \"R\" (in_bom yes) (on_board yes)\n"
    "    (property \"Reference\" \"U\" (id 0) (at 0 0 0))\n"
    "    (symbol \"R_0_1\" (pin power_in line (at 0 5.08 270) (length 2.54) (name \"VCC\") (number \"7\")))\n"
    "    (symbol \"R_1_1\" (pin input line (at -5.08 0 0) (length 2.54) (name \"A\") (number \"1\")))\n"
    "    (symbol \"R_2_1\" (pin input clock (at -5.08 2.54 0) (length 2.54) (name \"CK\") (number \"2\")))\n"
    "  )\n)\n";

// The symbol's pins of every unit, each "<number>/<name>@<unit>" (0: of every unit).
QString UnitPinsOf(ISch_Component& Component) {
    // The unit is what this adds to the number and the name: "7/VCC@0 1/A@1" is a pin shared by
    // every unit followed by one of the first unit. The pins stand in the order the component
    // holds them.
    QStringList pins;
    for (const auto& child : static_cast<TSchComponent*>(&Component)->Children)
        if (InterfacePtr<ISch_Pin> pin; Supports(child, pin))
            pins << QStringLiteral("%1/%2@%3")
                        .arg(pin->GetState_Designator(), pin->GetState_Name())
                        .arg(pin->GetState_OwnerPartId());
    return pins.join(u' ');
}

// Gives the pin interface of an object that has already been handed over as a container, so that
// it can still be changed after it was added.
InterfacePtr<ISch_Pin> PinOf(const InterfacePtr<ISch_BasicContainer>& AObject) {
    InterfacePtr<ISch_Pin> pin;
    Supports(AObject, pin);
    return pin;
}

// The pins of every unit of a symbol are edited, added into their unit's body, moved to
// another unit and removed; saved with every other byte kept and read back with their units.
TEST(SchLibraryDocument, PinsOfEveryUnitAreEditedSavedAndReadBack) {
    using TEditFn = std::function<void(TSchServer&, ISch_Component&)>;
    // Makes a complete pin that belongs to no symbol yet and returns it as the container
    // AddSchObject takes. Its connection point is 0,0, since it runs 100 from -100,0.
    const auto newPin = [](TSchServer& S, const char* Number, int32_t Unit) {
        const InterfacePtr<ISch_BasicContainer> made = S.SchObjectFactory(sch::ePin, 0);
        InterfacePtr<ISch_Pin> added;
        // EXPECT and not ASSERT, because this lambda returns a value, and a failed ASSERT can only
        // leave a function that returns nothing.
        EXPECT_TRUE(Supports(made, added));
        added->SetState_Designator(QLatin1String(Number));
        added->SetState_Name(QStringLiteral("B"));
        added->SetState_Electrical(eElectricOutput);
        added->SetState_PinLength(100);
        added->SetState_Orientation(sch::eRotate0);
        added->SetState_Location(sch::TLocation{-100, 0});
        added->SetState_OwnerPartId(Unit);
        return made;
    };
    // The last pin of a unit in this library shares its line with the unit's closing bracket. The
    // new pin goes in between, so its text starts with two blanks and ends with a line break and
    // the indentation for that bracket.
    const QByteArray newPin3 = "  (pin output line (at 0 0 180) (length 2.54)\n"
                               "        (name \"B\" (effects (font (size 1.27 1.27))))\n"
                               "        (number \"3\" (effects (font (size 1.27 1.27))))\n      )\n    ";
    // Unlike the pin edits of a one-unit symbol above, a refusal here comes from the save and not
    // from the edit. Changes are replaced in the file's text one after the other, and Pins is the
    // reading afterwards in the form of UnitPinsOf.
    const struct {
        const char* What;
        TEditFn Edit;
        const char* Refused; // the save's reason, when refused
        std::vector<std::pair<QByteArray, QByteArray>> Changes;
        const char* Pins;
    } cases[] = {
        {"a second unit's pin renamed",
         [](TSchServer&, ISch_Component& R) {
             PinNumbered(R, QStringLiteral("2"))->SetState_Name(QStringLiteral("CLK"));
         },
         nullptr,
         {{"(name \"CK\")", "(name \"CLK\")"}},
         "7/VCC@0 1/A@1 2/CLK@2"},
        {"a second unit's pin removed",
         [](TSchServer&, ISch_Component& R) {
             // Only the pin's own text goes. The body R_2_1 stays in the file, now without a pin.
             R.RemoveSchObject(InterfacePtr<ISch_BasicContainer>(PinNumbered(R, QStringLiteral("2")).Get()));
         },
         nullptr,
         {{" (pin input clock (at -5.08 2.54 0) (length 2.54) (name \"CK\") (number \"2\"))", ""}},
         "7/VCC@0 1/A@1"},
        {"a pin added to the second unit",
         [&](TSchServer& S, ISch_Component& R) { R.AddSchObject(newPin(S, "3", 2)); },
         nullptr,
         {{"(number \"2\")))", "(number \"2\"))" + newPin3 + ")"}},
         "7/VCC@0 1/A@1 2/CK@2 3/B@2"},
        {"a clock pin made before it is added, as a symbol is built",
         [&](TSchServer& S, ISch_Component& R) {
             // The symbol is set while the pin still belongs to no component, so the style has to
             // survive the adding and reach the file as "output clock".
             const InterfacePtr<ISch_BasicContainer> made = newPin(S, "3", 2);
             PinOf(made)->SetState_Symbol_InnerEdge(sch::eClock);
             R.AddSchObject(made);
         },
         nullptr,
         {{"(number \"2\")))",
           "(number \"2\"))" + QByteArray(newPin3).replace("output line", "output clock") + ")"}},
         "7/VCC@0 1/A@1 2/CK@2 3/B@2"},
        {"a pin added to every unit",
         [&](TSchServer& S, ISch_Component& R) {
             // The pin enters as one of unit 1 and is given unit 0 only afterwards. The save must
             // go by the final value and write it into the shared body R_0_1, behind pin 7.
             const InterfacePtr<ISch_BasicContainer> made = newPin(S, "3", 1);
             R.AddSchObject(made);
             PinOf(made)->SetState_OwnerPartId(0);
         },
         nullptr,
         {{"(number \"7\")))", "(number \"7\"))" + newPin3 + ")"}},
         "7/VCC@0 3/B@0 1/A@1 2/CK@2"},
        {"a pin moved to the second unit",
         [](TSchServer&, ISch_Component& R) { PinNumbered(R, QStringLiteral("1"))->SetState_OwnerPartId(2); },
         nullptr,
         {{" (pin input line (at -5.08 0 0) (length 2.54) (name \"A\") (number \"1\"))", ""},
          {"(number \"2\")))", "(number \"2\"))  (pin input line (at -5.08 0 0) (length 2.54)\n"
                               "        (name \"A\" (effects (font (size 1.27 1.27))))\n"
                               "        (number \"1\" (effects (font (size 1.27 1.27))))\n      )\n    )"}},
         "7/VCC@0 2/CK@2 1/A@2"},
        {"a pin of a unit the symbol has not",
         [&](TSchServer& S, ISch_Component& R) {
             // The setter takes the unit 3 without complaint. Only the save compares it with the
             // two units the symbol has.
             const InterfacePtr<ISch_BasicContainer> made = newPin(S, "3", 1);
             R.AddSchObject(made);
             PinOf(made)->SetState_OwnerPartId(3);
         },
         "the symbol has units 1 to 2",
         {},
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const QString file = testing_support::MakeTempDir() + QStringLiteral("/units.kicad_sym");
        {
            // The braces close the file before it is opened as a library, so that all of its bytes
            // are on disk by then.
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(cUnitsLibrary);
        }
        const auto& [path, before, server, document, r] = OpenLibrary(file);
        ASSERT_TRUE(r);
        ASSERT_EQ(UnitPinsOf(*r).toStdString(), "7/VCC@0 1/A@1 2/CK@2");
        EXPECT_EQ(PinNumbered(*r, QStringLiteral("2"))->GetState_Symbol_InnerEdge(), sch::eClock);
        c.Edit(*server, *r);
        if (c.Refused) {
            // The whole save fails with its reason among the server's errors, and the file keeps
            // every byte.
            EXPECT_FALSE(document->DoFileSave(QStringLiteral("SCHLIB")));
            EXPECT_TRUE(server->Errors.join(u'\n').contains(QLatin1String(c.Refused)))
                << server->Errors.join(u'\n').toStdString();
            EXPECT_EQ(testing_support::ReadFile(path), before) << "nothing refused is written";
            continue;
        }
        ASSERT_TRUE(document->DoFileSave(QStringLiteral("SCHLIB")))
            << server->Errors.join(u'\n').toStdString();
        QByteArray expected = before;
        // A pin moved to another unit takes two changes: its text leaves the body R_1_1 and is
        // written anew in R_2_1. Each old text must be present first, or the replacement would
        // silently do nothing.
        for (const auto& [from, to] : c.Changes) {
            ASSERT_TRUE(expected.contains(from)) << from.toStdString();
            expected.replace(from, to);
        }
        ExpectSavedAs(*document, path, expected);
        // Besides the bytes, the units must be right too: a pin written into the wrong body would
        // come back with another number behind the "@".
        const TReadBack reread = ReadBack(path);
        ASSERT_TRUE(reread.R);
        EXPECT_EQ(UnitPinsOf(*reread.R).toStdString(), c.Pins);
    }
}

// A unit numbered far beyond the others is one unit, read with its pins, not the last of
// as many; a body of a unit no sheet places is left as it stands.
TEST(SchLibraryDocument, AFarUnitNumberIsOneUnit) {
    const QString file = testing_support::MakeTempDir() + QStringLiteral("/far.kicad_sym");
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // The second unit gets the number 1000, and a further body numbered 5000, with a pin 9 of
        // its own, is put in front of the first unit's.
        out.write(QByteArray(cUnitsLibrary)
                      .replace("R_2_1", "R_1000_1")
                      .replace("(symbol \"R_1_1\"",
                               "(symbol \"R_5000_1\" (pin input line (at 0 0 0) (name \"X\") "
                               "(number \"9\")))\n    (symbol \"R_1_1\""));
    }
    const auto& [path, before, server, document, r] = OpenLibrary(file);
    ASSERT_TRUE(r) << server->Errors.join(u'\n').toStdString();
    // Pin 2 keeps its unit 1000, while pin 9 of the body 5000 is not among the symbol's pins.
    EXPECT_EQ(UnitPinsOf(*r).toStdString(), "7/VCC@0 1/A@1 2/CK@1000");
    PinNumbered(*r, QStringLiteral("2"))->SetState_Name(QStringLiteral("CLK"));
    ASSERT_TRUE(document->DoFileSave(QStringLiteral("SCHLIB"))) << server->Errors.join(u'\n').toStdString();
    // Only the renamed pin differs from the bytes before, so the body numbered 5000 is still in
    // the file although its pin was never listed.
    EXPECT_EQ(testing_support::ReadFile(path), QByteArray(before).replace("(name \"CK\")", "(name \"CLK\")"));
}

// A pin added and saved is the file's own: renamed after the save, the next save finds it;
// a pin of a symbol loaded for placing is not edited there.
TEST(SchLibraryDocument, APinAddedAndSavedIsEditedAgainAndAPlacedSymbolsPinIsNot) {
    if (!QFileInfo::exists(DemoLibrary())) GTEST_SKIP() << "the KiCad demos (kicad-demos) are not installed";
    const auto& [path, before, server, document, r] = OpenCopyOfDemoLibrary();
    ASSERT_TRUE(r);
    const InterfacePtr<ISch_BasicContainer> made = server->SchObjectFactory(sch::ePin, 0);
    InterfacePtr<ISch_Pin> added;
    ASSERT_TRUE(Supports(made, added));
    // Name, electrical type and orientation are left as the factory sets them. The last two read
    // back below as 4, the passive type, and 0.
    added->SetState_Designator(QStringLiteral("3"));
    added->SetState_PinLength(50);
    added->SetState_Location(sch::TLocation{200, 0});
    r->AddSchObject(made);
    ASSERT_TRUE(document->DoFileSave(QStringLiteral("SCHLIB"))) << server->Errors.join(u'\n').toStdString();
    // Uses the pointer from before the first save. The removal of pin 1, which stands earlier in
    // the file, also shifts the new pin's text, so the second save must find it where it now lies.
    added->SetState_Name(QStringLiteral("TAP"));
    r->RemoveSchObject(InterfacePtr<ISch_BasicContainer>(PinNumbered(*r, QStringLiteral("1")).Get()));
    ASSERT_TRUE(document->DoFileSave(QStringLiteral("SCHLIB"))) << server->Errors.join(u'\n').toStdString();
    InterfacePtr<TSchServer> again(new TSchServer);
    InterfacePtr<ISch_Lib> reread;
    ASSERT_TRUE(Supports(again->GetSchDocumentByPath(path), reread));
    // Pin 1 is gone, pin 2 is untouched, and pin 3 appears once under its new name, so the second
    // save changed the pin already written and did not add it again.
    EXPECT_EQ(PinsOf(*reread->GetState_SchComponentByLibRef(QStringLiteral("R"))).join(u' ').toStdString(),
              std::string(cPin2) + " 3/TAP/4/50/200,0/0");

    // This symbol is loaded straight from the file, without a server or a library document. Its
    // pin can be read like the others, but the setter must throw and point to the library's
    // symbol.
    const InterfacePtr<TSchComponent> placed = LoadLibraryComponent(path, QStringLiteral("R"));
    const InterfacePtr<ISch_Pin> pin = PinNumbered(*placed, QStringLiteral("2"));
    ASSERT_TRUE(pin);
    try {
        pin->SetState_Name(QStringLiteral("X"));
        ADD_FAILURE() << "a placed symbol's pin was renamed";
    } catch (const ESafecallException& e) {
        EXPECT_TRUE(e.ErrorText().contains(QLatin1String("changes in its library's symbol")))
            << e.ErrorText().toStdString();
    }
}

} // namespace sch_library_document_test

// The rule check's switches from a parameter text: each named switch takes True or False (any
// case), one left out keeps its state, and a value that is no Boolean fails the call and
// leaves that switch as it was.
TEST(SchLibraryRuleChecker, SwitchesFromParameters) {
    const sch_library_document_test::TOpenedLibrary o = sch_library_document_test::OpenLibrary(
        testing_support::WriteFile(testing_support::MakeTempDir() + QStringLiteral("/Checked.kicad_sym"),
                                   "(kicad_symbol_lib (version 20211014) (generator kicad_symbol_editor)\n"
                                   "  (symbol \"R\" (in_bom yes) (on_board yes) (property \"Reference\" "
                                   "\"R\" (id 0) (at 0 0 0))))\n"));
    // The same server has already read this path, and the file has not changed since.
    InterfacePtr<ISch_Lib> library;
    ASSERT_TRUE(Supports(o.Server->GetSchDocumentByPath(o.Path), library));
    const InterfacePtr<ISch_LibraryRuleChecker> checker = library->Sch_LibraryRuleChecker_Create();
    ASSERT_TRUE(checker);
    // Held in a byte array of its own because the call takes a pointer to the characters and not a
    // string.
    QByteArray text("Duplicate_Pins=False|ShowReport=false");
    EXPECT_TRUE(checker->SetState_FromParameters(text.data()));
    // The two named switches are off, whether written "False" or "false". Missing_Footprint was
    // not named and is still on, as the checker was created.
    EXPECT_FALSE(checker->GetState_Duplicate_Pins());
    EXPECT_FALSE(checker->GetState_ShowReport());
    EXPECT_TRUE(checker->GetState_Missing_Footprint());
    // The bad value stands first on purpose: the call reports failure, yet Duplicate_Pins behind
    // it is still turned on again. A false result therefore does not mean that nothing was
    // changed.
    text = "Missing_Footprint=maybe|Duplicate_Pins=TRUE";
    EXPECT_FALSE(checker->SetState_FromParameters(text.data()));
    EXPECT_TRUE(checker->GetState_Missing_Footprint());
    EXPECT_TRUE(checker->GetState_Duplicate_Pins());
}
