// KiCad symbol libraries as the schematic editor's library documents: the demo's library
// lists its whole symbols with their fields, pins and footprint models, looked up by
// library reference and by the handles the workspace keeps; a library changed on disk is
// read again, a damaged one is reported once, and the document's save never writes over a
// file changed since it was read.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "editors/sch/SchFootprintModels.h"
#include "editors/sch/SchLibraryDocument.h"
#include "editors/sch/SchServer.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "testing/TestSupport.h"

using namespace sch_editor;

namespace sch_library_document_test {

QString DemoLibrary() {
    return QStringLiteral(RACKMERE_KICAD_DEMOS "/pic_programmer/libs/pic_programmer_schlib.kicad_sym");
}

// The library's components by their library reference, each "<ref> <pins> <footprint models>".
QStringList Listed(ISch_Lib& Library) {
    QStringList rows;
    const InterfacePtr<ISch_Iterator> it = Library.SchLibIterator_Create();
    it->AddFilter_ObjectSet(sch::TSchObjectSet{sch::eSchComponent});
    it->SetState_IterationDepth(sch::eIterateFirstLevel);
    for (InterfacePtr<ISch_BasicContainer> object = it->FirstSchObject(); object;
         object = it->NextSchObject()) {
        InterfacePtr<ISch_Component> component;
        if (!Supports(object, component)) continue;
        int pins = 0, models = 0;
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
    ASSERT_TRUE(QFile::copy(DemoLibrary(), path));
    InterfacePtr<TSchServer> server(new TSchServer);
    InterfacePtr<ISch_Lib> library;
    ASSERT_TRUE(Supports(server->GetSchDocumentByPath(path), library))
        << server->Errors.join(u'\n').toStdString();
    const QStringList rows = Listed(*library);
    // 34 symbols: 7 extend another, and 4 are power symbols.
    EXPECT_EQ(rows.size(), 23) << rows.join(u'\n').toStdString();
    EXPECT_TRUE(rows.contains(QStringLiteral("R 2 0"))) << rows.join(u'\n').toStdString();
    EXPECT_TRUE(rows.filter(QRegularExpression(QStringLiteral("^24C16 8 "))).size() == 1)
        << rows.join(u'\n').toStdString();
    const InterfacePtr<ISch_Component> r = library->GetState_SchComponentByLibRef(QStringLiteral("R"));
    ASSERT_TRUE(r);
    EXPECT_FALSE(library->GetState_SchComponentByLibRef(QStringLiteral("24C512"))) << "extends 24C16";
    // The workspace's handle of a library component finds it again.
    InterfacePtr<IInterface> found;
    EXPECT_TRUE(server->GetObjectInterface(
        static_cast<IInterface*>(static_cast<ISch_BasicContainer*>(r.Get())), ISch_Component::IID, found));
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
    testing_support::WriteFile(path, text);
    InterfacePtr<TSchServer> server(new TSchServer);
    InterfacePtr<ISch_Lib> library;
    ASSERT_TRUE(Supports(server->GetSchDocumentByPath(path), library));
    EXPECT_EQ(Listed(*library).join(u',').toStdString(), "R 1 1");
    InterfacePtr<IServerDocument> document =
        TServerDocument::Make<TSchLibDocument>(nullptr, QStringLiteral("SCHLIB"), path, *server);
    EXPECT_TRUE(document->DoFileSave(QStringLiteral("SCHLIB"))) << "nothing to write";
    EXPECT_EQ(testing_support::ReadFile(path), text);

    // Another program adds a symbol: read again with it; the save does not write over it.
    QByteArray more = text;
    more.insert(more.lastIndexOf(')'),
                QByteArray("  (symbol \"C\" (property \"Reference\" \"C\" (id 0) (at 0 0 0)))\n"));
    testing_support::WriteFile(path, more);
    InterfacePtr<ISch_Lib> again;
    ASSERT_TRUE(Supports(server->GetSchDocumentByPath(path), again));
    EXPECT_EQ(Listed(*again).join(u',').toStdString(), "R 1 1,C 0 0");

    // Damaged: reported once, the library read before kept.
    testing_support::WriteFile(path, more.left(120));
    const qsizetype errors = server->Errors.size();
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(server->GetSchDocumentByPath(path)) << i;
    EXPECT_EQ(server->Errors.size(), errors + 1) << server->Errors.join(u'\n').toStdString();
    EXPECT_TRUE(server->Errors.back().startsWith(QLatin1String("lib.kicad_sym:")))
        << server->Errors.back().toStdString();
    EXPECT_FALSE(document->DoFileSave(QStringLiteral("SCHLIB"))) << "the file on disk is not the one read";
    EXPECT_EQ(testing_support::ReadFile(path), more.left(120));
}

// "<name>=<value>" of the library symbol's fields, as a server of its own reads the file.
QString FieldsAsRead(const QString& Path, const QString& Symbol) {
    InterfacePtr<TSchServer> server(new TSchServer);
    InterfacePtr<ISch_Lib> library;
    if (!Supports(server->GetSchDocumentByPath(Path), library)) return QStringLiteral("unreadable");
    const InterfacePtr<ISch_Component> component = library->GetState_SchComponentByLibRef(Symbol);
    if (!component) return QStringLiteral("no symbol");
    QStringList fields;
    for (const auto& child : static_cast<TSchComponent*>(component.Get())->Children)
        if (auto* field = dynamic_cast<TSchParameter*>(child.Get()))
            fields << field->Name + u'=' + field->Text;
    return fields.join(u' ');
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
    const QByteArray other = QByteArray(text).replace("generator kicad_symbol_editor", "generator other");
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
        const QString path = testing_support::MakeTempDir() + QStringLiteral("/lib.kicad_sym");
        testing_support::WriteFile(path, text);
        InterfacePtr<TSchServer> server(new TSchServer);
        // The library opened as a document, then edited.
        InterfacePtr<IServerDocument> document =
            TServerDocument::Make<TSchLibDocument>(nullptr, QStringLiteral("SCHLIB"), path, *server);
        InterfacePtr<ISch_Lib> library;
        ASSERT_TRUE(Supports(server->GetSchDocumentByPath(path), library));
        const InterfacePtr<ISch_Component> r = library->GetState_SchComponentByLibRef(QStringLiteral("R"));
        ASSERT_TRUE(r);
        for (const auto& child : static_cast<TSchComponent*>(r.Get())->Children)
            if (auto* field = dynamic_cast<TSchParameter*>(child.Get());
                field && field->Name == QLatin1String("Value"))
                field->SetState_Text(QStringLiteral("10k"));
        InterfacePtr<ISch_BasicContainer> added = server->SchObjectFactory(sch::eParameter, 0);
        InterfacePtr<ISch_Parameter> manufacturer;
        ASSERT_TRUE(Supports(added, manufacturer));
        manufacturer->SetState_Name(QStringLiteral("Manufacturer"));
        manufacturer->SetState_Text(QStringLiteral("Acme"));
        r->AddSchObject(added);
        if (c.ChangedOnDisk) testing_support::WriteFile(path, other);

        QStringList asked;
        const TDialogHook previous = SetDialogHook([&](TDialogRequest& Request) {
            asked << Request.Msg;
            return c.Answer;
        });
        EXPECT_EQ(bool(document->DoFileSave(QStringLiteral("SCHLIB"))), c.Saved);
        SetDialogHook(previous);
        EXPECT_EQ(asked.size(), c.ChangedOnDisk ? 1 : 0) << asked.join(u'|').toStdString();
        if (c.ChangedOnDisk) {
            ASSERT_FALSE(asked.isEmpty());
            EXPECT_TRUE(
                asked.front().startsWith(QLatin1String("lib.kicad_sym changed on disk since it was read")))
                << asked.front().toStdString();
        }
        if (!c.Saved) {
            EXPECT_EQ(testing_support::ReadFile(path), other) << "the other program's file stays";
            ASSERT_FALSE(server->Errors.isEmpty());
            EXPECT_TRUE(server->Errors.back().contains(QLatin1String("not written over")))
                << server->Errors.back().toStdString();
            continue;
        }
        const QByteArray written = testing_support::ReadFile(path);
        EXPECT_TRUE(written.startsWith(text.left(text.indexOf("(property \"Value\""))))
            << written.toStdString();
        EXPECT_TRUE(written.contains("(property \"Value\" \"10k\" (id 1) (at 0 0 0))"))
            << written.toStdString();
        EXPECT_EQ(FieldsAsRead(path, QStringLiteral("R")).toStdString(),
                  "Value=10k Comment=10k Footprint=Resistor_SMD:R_0805 Manufacturer=Acme");
        // Saved again with nothing changed since: the file stays as written.
        EXPECT_TRUE(document->DoFileSave(QStringLiteral("SCHLIB")));
        EXPECT_EQ(testing_support::ReadFile(path), written);
    }
}

} // namespace sch_library_document_test
