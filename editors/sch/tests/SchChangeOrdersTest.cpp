// Every kind of change order on a KiCad sheet, as a table: each is checked, validated and
// performed on a fresh copy of a small sheet, and is either written back (the file reads
// again with the change and keeps every other field) or refused with its reason in the
// server's errors and nothing written. Update From Library's orders bring a changed library
// symbol's body and fields in; a library reference change places another symbol of the
// library. A sheet that cannot be read is reported once until its file changes.
#include <gtest/gtest.h>

#include <functional>

#include <QDir>

#include "editors/sch/SchDocument.h"
#include "editors/sch/SchFootprintModels.h"
#include "editors/sch/SchLinks.h"
#include "rtl/idl/WorkspaceInterfacesStubs.h"
#include "testing/TestSupport.h"

using namespace sch_editor;

namespace sch_change_orders_test {

// Two placements share lib:R so that a case can show a change to one leaving the other alone: R7
// has a footprint and a Tolerance field, R8 an empty Footprint. The literal's layout matters too.
// Tests compare the file with it byte for byte, cut out parts of it by exact text, and truncate it
// at 100 and 120 bytes.
const QByteArray cSheet =
    "(kicad_sch (version 20211123) (generator eeschema)\n"
    "  (paper \"A4\")\n"
    "  (lib_symbols (symbol \"lib:R\" (symbol \"R_1_1\"\n"
    "    (pin passive line (at 0 2.54 270) (length 1.27) (name \"~\") (number \"1\")))))\n"
    "  (symbol (lib_id \"lib:R\") (at 50 50 0) (unit 1)\n"
    "    (property \"Reference\" \"R7\" (id 0) (at 52 50 0))\n"
    "    (property \"Value\" \"4k7\" (id 1) (at 52 52 0))\n"
    "    (property \"Footprint\" \"Resistor_SMD:R_0603\" (id 2) (at 52 52 0))\n"
    "    (property \"Tolerance\" \"5%\" (id 4) (at 52 54 0)))\n"
    "  (symbol (lib_id \"lib:R\") (at 80 50 0) (unit 1)\n"
    "    (property \"Reference\" \"R8\" (id 0) (at 82 50 0))\n"
    "    (property \"Value\" \"1k\" (id 1) (at 82 52 0))\n"
    "    (property \"Footprint\" \"\" (id 2) (at 82 52 0)))\n"
    ")\n";

// Stands for a part on either side of a comparison: with a handle it is a placement of the open
// sheet, with a null handle a part known by its footprint alone. The handle is a plain pointer
// that keeps nothing alive, so a part should not be kept past the sheet it came from unless the
// test means to.
class TPart : public TInterfacedObject<IPartStub> {
public:
    TPart(void* AHandle, const QString& AFootprint)
        : Handle(AHandle)
        , Footprint(AFootprint) {}
    void* DM_SCHObjectHandle() override { return Handle; }
    QString DM_Footprint() override { return Footprint; }
    // Empty for R7 and R8 alike, so of the values this class supplies it is the handle that tells
    // one placement from the other.
    QString DM_PhysicalDesignator() override { return QString(); }
    void* Handle;
    QString Footprint;
};

// A field as an order names it. It has no handle, so an order gets the field's name from here and
// the symbol from the part passed beside it.
class TParameter : public TInterfacedObject<IParameterStub> {
public:
    TParameter(const QString& AName, const QString& ANewName, const QString& AValue = QString())
        : Name(AName)
        , NewName(ANewName)
        , Value(AValue) {}
    void* DM_SCHObjectHandle() override { return nullptr; }
    QString DM_Name() override { return Name; }
    // Filled for a rename, as in Parameter("Tolerance", "Tol"), and empty for the other orders.
    QString DM_NewName() override { return NewName; }
    QString DM_Value() override { return Value; }
    // Gives the same text as DM_Value, so an added field or a new library reference carries its
    // value whichever of the two an order reads.
    QString DM_NewValue() override { return Value; }
    QString Name, NewName, Value;
};

// A model as an order names it: type, name, optional library and the part it belongs to. With a
// null handle of its own, it leads to its symbol through DM_Part.
class TModel : public TInterfacedObject<IComponentImplementationStub> {
public:
    TModel(const QString& AType, const QString& AName, InterfacePtr<IPart> APart)
        : Type(AType)
        , Name(AName)
        , Part(std::move(APart)) {}
    void* DM_SCHObjectHandle() override { return nullptr; }
    QString DM_ModelType() override { return Type; }
    QString DM_ModelName() override { return Name; }
    InterfacePtr<IPart> DM_Part() override { return Part; }
    // The model's library, by the nickname the library tools give it.
    int32_t DM_DatafileCount() override { return Location.isEmpty() ? 0 : 1; }
    // The index is ignored because the count is at most one: an empty Location gives no data file,
    // anything else exactly one.
    QString DM_DatafileLocation(int32_t) override { return Location; }
    QString Type, Name, Location;
    // A counted reference, so the part made inside the Model helper lives as long as the model
    // that returns it.
    InterfacePtr<IPart> Part;
};

// Holds a sheet on disk, a server that has it open and the change order interface of its document.
// The helpers build the objects an order takes from the open sheet, while FieldsRead looks at the
// file, so a test can tell what was written from what is merely in memory.
class SchChangeOrders : public ::testing::Test {
protected:
    // Files come first, then the server that reads them, then the document made on that server,
    // and last the order interface asked of the document. It can be called repeatedly in one test:
    // the sheet is written anew and a new server starts without the errors or sheets of the last.
    void Open() {
        QDir().mkpath(Folder);
        testing_support::WriteFile(Path, cSheet);
        // The project's footprint library table names one of two libraries beside the sheet.
        testing_support::WriteFile(Folder + QStringLiteral("/fp-lib-table"),
                                   "(fp_lib_table\n  (lib (name \"Resistor_Alt\")(type \"KiCad\")"
                                   "(uri \"${KIPRJMOD}/libs/Alt.pretty\")(options \"\")(descr \"\"))\n)\n");
        // Both folders hold the same footprint, but the table lists only Alt, under the nickname
        // Resistor_Alt. As nickname and folder name differ, a result of Resistor_Alt:R_2010 shows
        // that the table was consulted, and Loose serves the refusals.
        for (const char* library : {"Alt", "Loose"})
            testing_support::WriteFile(Folder +
                                           QStringLiteral("/libs/%1.pretty/R_2010.kicad_mod").arg(library),
                                       "(footprint \"R_2010\" (layer \"F.Cu\"))\n");
        Server = InterfacePtr<TSchServer>(new TSchServer);
        // The returned reference is dropped at the end of the statement, so Sheet relies on the
        // server keeping the sheet open. It is null when the sheet could not be read, which tests
        // using it check first.
        Sheet = static_cast<TSchSheet*>(Server->GetSchDocumentByPath(Path).Get());
        Document = TServerDocument::Make<TSchDocument>(nullptr, QStringLiteral("SCH"), Path, *Server);
        // Cleared so that the caller's check of Eco cannot pass on the interface left from an
        // earlier Open.
        Eco = nullptr;
        Supports(Document, Eco);
    }
    // Searches the open sheet by reference text and returns the first match, or nullptr. The
    // pointer belongs to the sheet: look it up again after an order that removes the symbol or has
    // the sheet read again.
    TSchComponent* Component(const char* Designator) {
        for (const auto& child : Sheet->Children)
            if (auto* c = dynamic_cast<TSchComponent*>(child.Get());
                c && c->Designator->GetState_Text() == QLatin1String(Designator))
                return c;
        return nullptr;
    }
    // A part of the sheet (nil Designator: a part of no sheet, as a board's is).
    InterfacePtr<IDMObject> Part(const char* Designator, const QString& Footprint = QString()) {
        // A designator the sheet lacks ends up with a null handle too, just like a null
        // Designator.
        TSchComponent* component = Designator ? Component(Designator) : nullptr;
        // The handle travels as void*, which loses its type, so the component is first converted
        // to IInterface*, the type a reader can cast it back to. With several interface bases the
        // addresses can differ, and passing the component pointer directly would hand over a wrong
        // one.
        return InterfacePtr<IDMObject>(static_cast<IPartStub*>(new TPart(
            component ? static_cast<IInterface*>(static_cast<ISch_BasicContainer*>(component)) : nullptr,
            Footprint)));
    }
    InterfacePtr<IDMObject> Parameter(const QString& Name, const QString& NewName = QString(),
                                      const QString& Value = QString()) {
        return InterfacePtr<IDMObject>(static_cast<IParameterStub*>(new TParameter(Name, NewName, Value)));
    }
    // Of is the designator of the owning symbol, and Location the library as a user might give it:
    // a nickname, a folder, a file in it, or empty for none named.
    InterfacePtr<IDMObject> Model(const QString& Type, const QString& Name, const char* Of,
                                  const QString& Location = QString()) {
        InterfacePtr<IPart> part;
        // Part returns the general object interface, while the model stores an IPart, so that
        // interface is asked for here.
        Supports(Part(Of), part);
        // A plain pointer is kept just long enough to set Location; the InterfacePtr made on
        // return takes the object over.
        auto* model = new TModel(Type, Name, part);
        model->Location = Location;
        return InterfacePtr<IDMObject>(static_cast<IComponentImplementationStub*>(model));
    }
    // The fields of the symbol as the written file reads again ("<name>=<value>" in order);
    // "gone" for a symbol the file no longer holds.
    QString FieldsRead(const char* Designator) {
        // A separate server has no sheet open yet and must read the file, so the answer cannot
        // come from the state of the server under test.
        TSchServer fresh;
        auto* sheet = static_cast<TSchSheet*>(fresh.GetSchDocumentByPath(Path).Get());
        EXPECT_TRUE(sheet) << fresh.Errors.join(u'\n').toStdString();
        // An unreadable file fails the test above and returns an empty text, which differs from
        // "gone" and so cannot pass for a removed symbol.
        if (!sheet) return QString();
        for (const auto& child : sheet->Children)
            if (auto* c = dynamic_cast<TSchComponent*>(child.Get());
                c && c->Designator->GetState_Text() == QLatin1String(Designator)) {
                // For the untouched R7 the result is "Value=4k7 Footprint=Resistor_SMD:R_0603
                // Tolerance=5%". Order counts, and an empty field still shows as "Footprint=", so
                // a cleared field and a deleted one read differently.
                QStringList fields;
                // The comment is the model's copy of the value field.
                for (const auto& field : c->Children)
                    if (auto* p = dynamic_cast<TSchParameter*>(field.Get());
                        p && static_cast<ISch_Parameter*>(p) != c->Comment)
                        fields << p->Name + u'=' + p->Text;
                return fields.join(u' ');
            }
        // Reached when no symbol carries the designator, so a symbol whose reference was changed
        // by mistake would also read as "gone".
        return QStringLiteral("gone");
    }

    QString Folder = testing_support::MakeTempDir() + QStringLiteral("/sheets");
    // Built from Folder, so it must stay declared after it: members are initialized in the order
    // of their declaration.
    QString Path = Folder + QStringLiteral("/board.kicad_sch");
    // Members are destroyed in reverse order, so Eco and Document, which was made with a reference
    // to this server, are released before it. Keep the server declared ahead of them.
    InterfacePtr<TSchServer> Server;
    // Not owned. Component and Part search this sheet, so a test that goes on after the file was
    // read again points it to the new sheet first.
    TSchSheet* Sheet = nullptr;
    InterfacePtr<IServerDocument> Document;
    InterfacePtr<IECO> Eco;
};

// Each row passes through the three modes in turn: the check says whether the kind is offered,
// validation says whether this order can be made, and performing makes it. Validation must leave
// the file untouched in either outcome, and performing must do so when the order is refused.
TEST_F(SchChangeOrders, EachKindIsWrittenBackOrRefusedWithItsReason) {
    using TOrder = std::function<bool(TECO_Mode)>;
    struct TCase {
        const char* What;
        // Takes the mode as its argument, so one row can be asked in all three modes.
        TOrder Order;
        // Written: R7's and R8's fields as the file reads afterwards. Refused: empty, and
        // Reason a part of the error.
        const char* R7;
        const char* R8;
        // Decides which way a row is tested: null means the order must succeed, a text means it
        // must fail with that text in the error. A row without a reason has to give both R7 and
        // R8, since they are then compared as strings.
        const char* Reason;
        // Offered by the check: what the file cannot hold at all is not (a comparison does
        // not count it as resolvable), and is refused all the same when asked.
        bool Offered = true;
    };
    // The fields as cSheet has them. Rows use these two for the symbol their order must not touch.
    const char* r7 = "Value=4k7 Footprint=Resistor_SMD:R_0603 Tolerance=5%";
    const char* r8 = "Value=1k Footprint=";
    // Takes functions instead of finished objects, because the table is built before the first
    // Open, when there is no sheet to find R7 in, and each row then gets a new sheet.
    const auto change = [this](TModificationKind Kind, std::function<InterfacePtr<IDMObject>()> Object,
                               std::function<InterfacePtr<IDMObject>()> Reference) {
        // The functions and the kind are captured by copy since this lambda outlives the call of
        // change. Both objects are made anew in every mode, from the sheet open at that moment.
        return [=, this](TECO_Mode Mode) { return Eco->DM_ChangeObject(Mode, Kind, Object(), Reference()); };
    };
    // Nothing in a row may touch the sheet while the table is being built; calls of Part, Model
    // and Parameter belong inside the lambdas.
    const std::vector<TCase> cases = {
        {"a footprint from the board's part",
         change(
             eModification_ChangeComponentFootPrint, [&] { return Part("R7"); },
             [&] { return Part("R7", "Resistor_SMD:R_0805"); }),
         "Value=4k7 Footprint=Resistor_SMD:R_0805 Tolerance=5%", r8, nullptr},
        {"a footprint named without its library keeps the old one's library",
         change(
             eModification_ChangeComponentFootPrint, [&] { return Part("R7"); },
             [&] { return Part("R7", "R_1206"); }),
         "Value=4k7 Footprint=Resistor_SMD:R_1206 Tolerance=5%", r8, nullptr},
        {"a footprint from the board's part named first",
         change(
             eModification_ChangeComponentFootPrint, [&] { return Part(nullptr, "Resistor_SMD:R_1210"); },
             [&] { return Part("R7"); }),
         "Value=4k7 Footprint=Resistor_SMD:R_1210 Tolerance=5%", r8, nullptr},
        {"the library's current footprint",
         change(
             eModification_UpdateCurrentImplementation,
             [&] { return Model("PCBLIB", "Resistor_SMD:R_0402", "R8"); }, [&] { return Part("R8"); }),
         r7, "Value=1k Footprint=Resistor_SMD:R_0402", nullptr},
        {"the library model's values into the sheet's model",
         change(
             eModification_UpdateImplementationValues,
             [&] { return Model("PCBLIB", "Resistor_SMD:R_2512", "R7"); },
             [&] { return Model("PCBLIB", "Resistor_SMD:R_0603", "R7"); }),
         "Value=4k7 Footprint=Resistor_SMD:R_2512 Tolerance=5%", r8, nullptr},
        {"a model named in another library takes that library",
         change(
             eModification_UpdateImplementationValues,
             [&] { return Model("PCBLIB", "R_2010", "R7", QStringLiteral("Resistor_Alt")); },
             [&] { return Model("PCBLIB", "Resistor_SMD:R_0603", "R7"); }),
         "Value=4k7 Footprint=Resistor_Alt:R_2010 Tolerance=5%", r8, nullptr},
        {"a model's library given by a file of another kind",
         change(
             eModification_UpdateImplementationValues,
             [&] { return Model("PCBLIB", "R_2010", "R7", QStringLiteral("Resistors.PcbLib")); },
             [&] { return Model("PCBLIB", "Resistor_SMD:R_0603", "R7"); }),
         nullptr, nullptr, "Resistors.PcbLib is no KiCad footprint library"},
        // Change PCB Library: the library chosen by its folder, a file in it or the folder's
        // name is written by the nickname the project's table gives it.
        {"a model's library given by its folder",
         change(
             eModification_UpdateImplementationValues,
             [&] { return Model("PCBLIB", "R_2010", "R7", Folder + QStringLiteral("/libs/Alt.pretty")); },
             [&] { return Model("PCBLIB", "R_0603", "R7", QStringLiteral("Resistor_SMD")); }),
         "Value=4k7 Footprint=Resistor_Alt:R_2010 Tolerance=5%", r8, nullptr},
        {"a model's library given by a footprint file in it",
         change(
             eModification_UpdateImplementationValues,
             [&] {
                 // The path names a footprint file, so the library is the folder around it:
                 // Alt.pretty, which the table calls Resistor_Alt, giving Resistor_Alt:R_2010.
                 return Model("PCBLIB", "R_2010", "R7",
                              Folder + QStringLiteral("/libs/Alt.pretty/R_2010.kicad_mod"));
             },
             [&] { return Model("PCBLIB", "R_0603", "R7", QStringLiteral("Resistor_SMD")); }),
         "Value=4k7 Footprint=Resistor_Alt:R_2010 Tolerance=5%", r8, nullptr},
        {"a model's library given by its folder's name",
         change(
             eModification_UpdateImplementationValues,
             [&] { return Model("PCBLIB", "R_2010", "R7", QStringLiteral("Alt.pretty")); },
             [&] { return Model("PCBLIB", "R_0603", "R7", QStringLiteral("Resistor_SMD")); }),
         "Value=4k7 Footprint=Resistor_Alt:R_2010 Tolerance=5%", r8, nullptr},
        {"a library folder of no table",
         change(
             eModification_UpdateImplementationValues,
             [&] { return Model("PCBLIB", "R_2010", "R7", Folder + QStringLiteral("/libs/Loose.pretty")); },
             [&] { return Model("PCBLIB", "R_0603", "R7", QStringLiteral("Resistor_SMD")); }),
         nullptr, nullptr, "Loose.pretty is in no footprint library table"},
        {"a library folder's name no table has",
         change(
             eModification_UpdateImplementationValues,
             [&] { return Model("PCBLIB", "R_2010", "R7", QStringLiteral("Loose.pretty")); },
             [&] { return Model("PCBLIB", "R_0603", "R7", QStringLiteral("Resistor_SMD")); }),
         nullptr, nullptr, "has a library Loose.pretty"},
        {"a library folder that does not exist",
         change(
             eModification_UpdateImplementationValues,
             [&] { return Model("PCBLIB", "R_2010", "R7", Folder + QStringLiteral("/libs/None.pretty")); },
             [&] { return Model("PCBLIB", "R_0603", "R7", QStringLiteral("Resistor_SMD")); }),
         nullptr, nullptr, "None.pretty does not exist"},
        {"a library folder without the footprint",
         change(
             eModification_UpdateImplementationValues,
             [&] { return Model("PCBLIB", "R_0603", "R7", Folder + QStringLiteral("/libs/Alt.pretty")); },
             [&] { return Model("PCBLIB", "R_0603", "R7", QStringLiteral("Resistor_SMD")); }),
         nullptr, nullptr, "/libs/Alt.pretty) has no footprint R_0603"},
        {"any library",
         change(
             eModification_UpdateImplementationValues, [&] { return Model("PCBLIB", "R_0603", "R7"); },
             [&] { return Model("PCBLIB", "R_0603", "R7", QStringLiteral("Resistor_SMD")); }),
         nullptr, nullptr, "choose the library of R_0603"},
        {"a simulation model has no place in a symbol",
         change(
             eModification_UpdateCurrentImplementation, [&] { return Model("SIM", "RES", "R8"); },
             [&] { return Part("R8"); }),
         nullptr, nullptr, "no SIM model"},
        {"a parameter renamed",
         change(
             eModification_ChangeParameterName, [&] { return Parameter("Tolerance", "Tol"); },
             [&] { return Part("R7"); }),
         "Value=4k7 Footprint=Resistor_SMD:R_0603 Tol=5%", r8, nullptr},
        {"a mandatory field keeps its name",
         change(
             eModification_ChangeParameterName, [&] { return Parameter("Value", "Val"); },
             [&] { return Part("R7"); }),
         nullptr, nullptr, "keep their names"},
        {"a parameter removed",
         [&](TECO_Mode Mode) {
             // The member comes first and its owner second. The parameter has no handle, so the
             // part is what says whose Tolerance is meant.
             return Eco->DM_RemoveMemberFromObject(Mode, Parameter("Tolerance"), Part("R7"));
         },
         "Value=4k7 Footprint=Resistor_SMD:R_0603", r8, nullptr},
        {"the Value field stays",
         [&](TECO_Mode Mode) { return Eco->DM_RemoveMemberFromObject(Mode, Parameter("Value"), Part("R7")); },
         nullptr, nullptr, "every KiCad symbol has its Value field"},
        {"a footprint model removed empties the field",
         [&](TECO_Mode Mode) {
             // Removing the model clears the text but leaves the field in the file, hence
             // "Footprint=" in the expected fields, unlike a removed parameter, which disappears.
             return Eco->DM_RemoveMemberFromObject(Mode, Model("PCBLIB", "Resistor_SMD:R_0603", "R7"),
                                                   Part("R7"));
         },
         "Value=4k7 Footprint= Tolerance=5%", r8, nullptr},
        {"a footprint model added to a symbol without one",
         [&](TECO_Mode Mode) {
             // R8 already has a Footprint field, though empty, so the new model fills it in place
             // and no second field appears.
             return Eco->DM_AddMemberToObject(Mode, Model("PCBLIB", "Resistor_SMD:R_0805", "R8"), nullptr,
                                              Part("R8"));
         },
         r7, "Value=1k Footprint=Resistor_SMD:R_0805", nullptr},
        {"a second footprint model",
         [&](TECO_Mode Mode) {
             // The same order as for R8 above, but R7's field already names R_0603. It must be
             // refused and not replace the footprint silently.
             return Eco->DM_AddMemberToObject(Mode, Model("PCBLIB", "Resistor_SMD:R_0805", "R7"), nullptr,
                                              Part("R7"));
         },
         nullptr, nullptr, "holds one footprint"},
        {"a parameter added",
         [&](TECO_Mode Mode) {
             // The new field has to land behind the existing ones: Power=0.1W follows Footprint in
             // the expected text.
             return Eco->DM_AddMemberToObject(
                 Mode,
                 InterfacePtr<IDMObject>(static_cast<IParameterStub*>(
                     new TParameter(QStringLiteral("Power"), QString(), QStringLiteral("0.1W")))),
                 Part("R8"), Part("R8"));
         },
         r7, "Value=1k Footprint= Power=0.1W", nullptr},
        {"a symbol removed", [&](TECO_Mode Mode) { return Eco->DM_RemoveObject(Mode, Part("R8")); }, r7,
         "gone", nullptr},
        {"a symbol added", [&](TECO_Mode Mode) { return Eco->DM_AddObject(Mode, Part("R8")); }, nullptr,
         nullptr, "placed from its library", false},
        {"a library reference",
         change(
             eModification_ChangeLibraryReference, [&] { return Parameter("Library Reference"); },
             [&] { return Part("R7"); }),
         nullptr, nullptr, "names no library symbol"},
        {"a library reference the library lacks",
         change(
             eModification_ChangeLibraryReference,
             [&] { return Parameter("Library Reference", QString(), "NONE"); }, [&] { return Part("R7"); }),
         nullptr, nullptr, "has no symbol NONE"},
        {"a symbol's library",
         change(
             eModification_ChangeComponentLibrary, [&] { return Part("R7"); }, [&] { return Part("R7"); }),
         nullptr, nullptr, "nickname of its lib_id", false},
        {"a net class",
         change(
             eModification_AddNetClass, [&] { return Part("R7"); }, [&] { return Part("R7"); }),
         nullptr, nullptr, "no place in a KiCad sheet", false},
    };
    for (const TCase& c : cases) {
        // Names the row in a failure's output; without it the shared checks below would not show
        // which order failed.
        SCOPED_TRACE(c.What);
        // A new file and server for each row, so that no row depends on what an earlier one wrote
        // or reported.
        Open();
        // A failure here ends the whole test, not just the row, as the remaining lines would use
        // null pointers.
        ASSERT_TRUE(Sheet && Eco);
        // The kinds the sheet can hold are offered: the change list then shows whether each
        // is made and why not.
        EXPECT_EQ(c.Order(eECO_CheckSupportForAction), c.Offered);
        // Counted after the check and before validation, so an error the check might report is not
        // taken for the reason of the refusal.
        const qsizetype errors = Server->Errors.size();
        const bool valid = c.Order(eECO_ValidateAction);
        // Holds for accepted and refused rows alike, and comes before performing, which may change
        // the file.
        EXPECT_EQ(testing_support::ReadFile(Path), cSheet) << "a validation writes nothing";
        if (c.Reason) {
            EXPECT_FALSE(valid);
            // Performed in spite of the failed validation: performing must refuse by itself, for a
            // caller that skips the earlier modes.
            EXPECT_FALSE(c.Order(eECO_PerformAction)) << "refused, never done";
            // Also guards the reading of the last error below, which needs a list that is not
            // empty.
            ASSERT_GT(Server->Errors.size(), errors) << "the reason is given";
            EXPECT_TRUE(Server->Errors.back().startsWith(QLatin1String("board.kicad_sch: ")) &&
                        Server->Errors.back().contains(QLatin1String(c.Reason)))
                << Server->Errors.back().toStdString();
            EXPECT_EQ(testing_support::ReadFile(Path), cSheet);
            // Skips the field comparison, since R7 and R8 are null in refused rows.
            continue;
        }
        EXPECT_TRUE(valid);
        ASSERT_TRUE(c.Order(eECO_PerformAction));
        // Both symbols are compared in every accepted row, so a change that reached the wrong
        // symbol shows up as well.
        EXPECT_EQ(FieldsRead("R7").toStdString(), c.R7);
        EXPECT_EQ(FieldsRead("R8").toStdString(), c.R8);
    }
}

// Orders run one after another on the same open sheet, so each must work on the text the last one
// left. Removing Tolerance shortens the file ahead of R8, and a place remembered from the first
// reading would then point into the wrong text.
TEST_F(SchChangeOrders, LaterOrdersFindTheirFieldsAfterEarlierOnesMovedTheFile) {
    Open();
    ASSERT_TRUE(Eco);
    // R7 loses a field and R8 its symbol before R7's footprint and R8's... nothing: then R7's
    // value, behind a removed field, is written where it now stands.
    ASSERT_TRUE(Eco->DM_RemoveMemberFromObject(eECO_PerformAction, Parameter("Tolerance"), Part("R7")));
    // R_0805 comes without a library and takes the one of the field it replaces, becoming
    // Resistor_SMD:R_0805.
    ASSERT_TRUE(Eco->DM_ChangeObject(eECO_PerformAction, eModification_ChangeComponentFootPrint, Part("R7"),
                                     Part("R7", "R_0805")));
    // Kept in a variable so that the second removal names the same symbol as the first. Calling
    // Part("R8") again would search the sheet anew, and without a match would give a part with no
    // handle, which is another case.
    const InterfacePtr<IDMObject> r8 = Part("R8");
    ASSERT_TRUE(Eco->DM_RemoveObject(eECO_PerformAction, r8));
    EXPECT_FALSE(Eco->DM_RemoveObject(eECO_PerformAction, r8)) << "gone already";
    // R7 is changed a second time, now after a whole symbol has left the file. The library still
    // comes from the field, so the result is Resistor_SMD:R_1206.
    ASSERT_TRUE(Eco->DM_ChangeObject(eECO_PerformAction, eModification_ChangeComponentFootPrint, Part("R7"),
                                     Part("R7", "R_1206")));
    EXPECT_EQ(FieldsRead("R7").toStdString(), "Value=4k7 Footprint=Resistor_SMD:R_1206");
    EXPECT_EQ(FieldsRead("R8").toStdString(), "gone");
    // Every other byte as it was: the sheet's lines less the removed ones, R7's footprint aside.
    QByteArray expected = cSheet;
    // The text cut out ends with two parentheses, closing the position and the property. The third
    // one on that line closes the symbol and stays, now right behind the Footprint property.
    expected.replace("\n    (property \"Tolerance\" \"5%\" (id 4) (at 52 54 0))", "");
    // Goes straight to the last footprint: R_0805 from the order in between must leave no trace.
    expected.replace("\"Resistor_SMD:R_0603\"", "\"Resistor_SMD:R_1206\"");
    // Starts at the line break before R8's symbol; the position 80 tells it from R7's, which has
    // the same lib_id.
    const qsizetype r8At = expected.indexOf("\n  (symbol (lib_id \"lib:R\") (at 80");
    // The lines of R8 are indented, so the first line break followed directly by a parenthesis is
    // the end of the sheet. The cut stops just before it and keeps the closing line.
    expected.remove(r8At, expected.indexOf("\n)", r8At) - r8At);
    EXPECT_EQ(testing_support::ReadFile(Path).toStdString(), expected.toStdString());
}

// The library the sheet's symbols come from, changed since they were placed: R's body is
// larger, its footprint another and it has a field more; C is a symbol the sheet does not
// place yet.
const QByteArray cLibrary =
    "(kicad_symbol_lib (version 20211014) (generator kicad_symbol_editor)\n"
    "  (symbol \"R\" (in_bom yes) (on_board yes)\n"
    "    (property \"Reference\" \"R\" (id 0) (at 0 0 0))\n"
    "    (property \"Value\" \"R\" (id 1) (at 0 0 0))\n"
    "    (property \"Footprint\" \"Resistor_SMD:R_0805\" (id 2) (at 0 0 0))\n"
    "    (property \"Datasheet\" \"\" (id 3) (at 0 0 0))\n"
    "    (property \"Manufacturer\" \"Acme\" (id 4) (at 0 0 0))\n"
    "    (symbol \"R_0_1\" (rectangle (start -2 -4) (end 2 4) (stroke (width 0)) (fill (type none))))\n"
    "    (symbol \"R_1_1\"\n"
    "      (pin passive line (at 0 5.08 270) (length 1.27) (name \"~\") (number \"1\"))))\n"
    "  (symbol \"C\" (in_bom yes) (on_board yes)\n"
    "    (property \"Reference\" \"C\" (id 0) (at 0 0 0))\n"
    "    (property \"Value\" \"C\" (id 1) (at 0 0 0))\n"
    "    (symbol \"C_1_1\"\n"
    "      (pin passive line (at 0 2.54 270) (length 1.27) (name \"~\") (number \"1\"))\n"
    "      (pin passive line (at 0 -2.54 90) (length 1.27) (name \"~\") (number \"2\"))))\n"
    ")\n";

// The library's part as Update From Library hands it: where its symbol is.
class TLibraryPart : public TInterfacedObject<IPartStub, IPartPropertiesStub> {
public:
    // The item is the symbol's name within the library, such as R, without the nickname.
    explicit TLibraryPart(const QString& AItem)
        : Item(AItem) {}
    // Null because the symbol is not on the sheet; the library name and the item below say where
    // it is.
    void* DM_SCHObjectHandle() override { return nullptr; }
    // The nickname in lib:R, and also the base name of the lib.kicad_sym file the tests write
    // beside the sheet. The two have to agree for the symbol to be found.
    QString DM_LibraryIdentifier() override { return QStringLiteral("lib"); }
    QString DM_DesignItemID() override { return Item; }
    QString DM_LibraryReference() override { return Item; }
    QString Item;
};

// Covers a full update, an update of the body alone and a library lacking the symbol. The sheet
// holds one copy of lib:R for both placements, so an update ordered for one changes how both are
// drawn, while fields belong to each placement and change just for the one ordered.
TEST_F(SchChangeOrders, UpdateFromLibraryBringsTheLibrarySymbolsBodyAndFields) {
    Open();
    ASSERT_TRUE(Eco);
    // Written after the sheet was opened but before the first order that needs it.
    testing_support::WriteFile(Folder + QStringLiteral("/lib.kicad_sym"), cLibrary);
    const InterfacePtr<IDMObject> library(static_cast<IPartStub*>(new TLibraryPart(QStringLiteral("R"))));
    EXPECT_TRUE(Eco->DM_ChangeObject(eECO_ValidateAction, eModification_FullPartUpdate, Part("R7"), library));
    // Validation has found the library's symbol, yet the sheet must still be as it was.
    EXPECT_EQ(testing_support::ReadFile(Path), cSheet);
    Eco->DM_Begin();
    ASSERT_TRUE(Eco->DM_ChangeObject(eECO_PerformAction, eModification_FullPartUpdate, Part("R7"), library))
        << Server->Errors.join(u'\n').toStdString();
    // The file and the open sheet are examined after this call, once the batch is closed.
    Eco->DM_End();
    // The placement's own designator and value stay; the library's footprint and its new
    // field come in; a field only the placement has stays.
    EXPECT_EQ(FieldsRead("R7").toStdString(),
              "Value=4k7 Footprint=Resistor_SMD:R_0805 Tolerance=5% Manufacturer=Acme");
    // R8 shares the updated lib:R but gets neither the footprint R_0805 nor the Manufacturer
    // field.
    EXPECT_EQ(FieldsRead("R8").toStdString(), "Value=1k Footprint=") << "only R7 was ordered";
    // The sheet's copy of lib:R is the library's: both placements draw the new body, and the
    // open sheet was read again with it.
    const QByteArray written = testing_support::ReadFile(Path);
    // cSheet has no in_bom, so finding it shows that the definition came from the library. The
    // library calls the symbol "R"; in the sheet it must carry the prefix, as "lib:R", to match
    // the lib_id of the placements.
    EXPECT_TRUE(written.contains("(symbol \"lib:R\" (in_bom yes)")) << written.toStdString();
    EXPECT_TRUE(written.contains("(rectangle (start -2 -4) (end 2 4)")) << written.toStdString();
    TSchSheet* reread = Server->OpenSheet(Path);
    ASSERT_TRUE(reread);
    // The open sheet must hold exactly the text on disk, since the next orders start from it.
    EXPECT_EQ(reread->Bytes, written);

    // A symbol's body alone: the fields stay as they are.
    testing_support::WriteFile(
        Folder + QStringLiteral("/lib.kicad_sym"),
        QByteArray(cLibrary).replace("(start -2 -4) (end 2 4)", "(start -3 -4) (end 3 4)"));
    // Component searches Sheet, so it has to point to the sheet read again before Part("R8") is
    // called below.
    Sheet = reread;
    ASSERT_TRUE(
        Eco->DM_ChangeObject(eECO_PerformAction, eModification_UpdatePartSymbol, Part("R8"), library));
    Eco->DM_End();
    // The half width went from 2 to 3 in the library, so this text can come only from the second
    // update and not from the first.
    EXPECT_TRUE(testing_support::ReadFile(Path).contains("(rectangle (start -3 -4) (end 3 4)"));
    // The library's R also offers the footprint R_0805 and the Manufacturer Acme; with the body
    // alone ordered, neither may reach R8.
    EXPECT_EQ(FieldsRead("R8").toStdString(), "Value=1k Footprint=");

    // A library without the symbol: refused with its reason, nothing written.
    const QByteArray before = testing_support::ReadFile(Path);
    // Taken from the server again so that the part below comes from the sheet as the last order
    // left it.
    Sheet = Server->OpenSheet(Path);
    const InterfacePtr<IDMObject> missing(static_cast<IPartStub*>(new TLibraryPart(QStringLiteral("NONE"))));
    // Validation alone must find that lib has no NONE and say so, before anything is performed.
    EXPECT_FALSE(
        Eco->DM_ChangeObject(eECO_ValidateAction, eModification_FullPartUpdate, Part("R8"), missing));
    EXPECT_TRUE(Server->Errors.back().contains(QLatin1String("cannot be read")))
        << Server->Errors.back().toStdString();
    EXPECT_EQ(testing_support::ReadFile(Path), before);
}

// R8 goes from lib:R to lib:C, which the sheet did not hold before. That takes two changes in the
// file, the placement's lib_id and a definition of C among the sheet's own symbols, and R7 must
// keep the old one.
TEST_F(SchChangeOrders, ALibraryReferenceChangePlacesTheOtherSymbolOfTheLibrary) {
    Open();
    ASSERT_TRUE(Eco);
    testing_support::WriteFile(Folder + QStringLiteral("/lib.kicad_sym"), cLibrary);
    class TReference : public TParameter {
    public:
        // The new symbol's name travels as the parameter's value and not as a new name. No library
        // is given, so C is looked for in lib, the library R8 already uses.
        TReference()
            : TParameter(QStringLiteral("Library Reference"), QString(), QStringLiteral("C")) {}
    };
    const InterfacePtr<IDMObject> order(static_cast<IParameterStub*>(new TReference));
    ASSERT_TRUE(
        Eco->DM_ChangeObject(eECO_PerformAction, eModification_ChangeLibraryReference, order, Part("R8")))
        << Server->Errors.join(u'\n').toStdString();
    Eco->DM_End();
    const QByteArray written = testing_support::ReadFile(Path);
    // The position 80 50 0 is R8's own: the symbol is exchanged where it stands.
    EXPECT_TRUE(written.contains("(symbol (lib_id \"lib:C\") (at 80 50 0)")) << written.toStdString();
    // Without this copy the placement would refer to a symbol the sheet does not define.
    EXPECT_TRUE(written.contains("(symbol \"lib:C\" (in_bom yes)")) << written.toStdString();
    EXPECT_TRUE(written.contains("(symbol (lib_id \"lib:R\") (at 50 50 0)")) << "R7 keeps its symbol";
    // The file reads again: R8 is a C with its fields, and its two pins.
    EXPECT_EQ(FieldsRead("R8").toStdString(), "Value=1k Footprint=");
    TSchSheet* reread = Server->OpenSheet(Path);
    ASSERT_TRUE(reread);
    int pins = 0;
    // Picks the component by its symbol name, so a sheet still showing R8 as an R would leave the
    // count at 0.
    for (const auto& child : reread->Children)
        if (auto* c = dynamic_cast<TSchComponent*>(child.Get()); c && c->Text == QLatin1String("C")) {
            // Called before the children are counted, so that the symbol's pins are among them.
            c->MakePins();
            for (const auto& item : c->Children)
                pins += dynamic_cast<TSchPin*>(item.Get()) ? 1 : 0;
        }
    // C has two pins in the library and R has one, so 2 shows that the new definition is in use.
    EXPECT_EQ(pins, 2);
}

// "<model name> in <library>" of the symbol's footprint models, as the workspace reads them.
QString FootprintModels(TSchComponent& Component) {
    QStringList models;
    for (const InterfacePtr<ISch_BasicContainer>& object : Component.Children) {
        InterfacePtr<ISch_Implementation> model;
        // A symbol's children also include its fields and other items; those that are no
        // implementation are passed over.
        if (object->GetState_ObjectId() != sch::eImplementation || !Supports(object, model)) continue;
        QString text = model->GetState_ModelType() + u' ' + model->GetState_ModelName();
        // No data file link means no " in " part, so a model without a library reads as its type
        // and name alone.
        for (int32_t i = 0; i < model->GetState_DatafileLinkCount(); ++i)
            text += QStringLiteral(" in ") + model->GetState_SchDatafileLink(i)->GetState_Location();
        // Resistor_SMD:R_0603 gives "PCBLIB R_0603 in Resistor_SMD (current)". The type is printed
        // and not filtered, so a model of another type would show up in the comparison.
        models << text + (model->GetState_IsCurrent() ? QStringLiteral(" (current)") : QString());
    }
    // Empty for a symbol without models; a second model would appear behind a comma and fail the
    // comparison.
    return models.join(u", ");
}

// The field and the model are two views of one value: the field's text is split at the colon into
// library and name, and a change of the field must show in the model, both in the open sheet and
// after a new reading.
TEST_F(SchChangeOrders, ASymbolsFootprintIsItsModelAndFollowsItsField) {
    Open();
    ASSERT_TRUE(Eco);
    EXPECT_EQ(FootprintModels(*Component("R7")).toStdString(), "PCBLIB R_0603 in Resistor_SMD (current)");
    EXPECT_EQ(FootprintModels(*Component("R8")).toStdString(), "") << "an empty Footprint field is no model";
    // The model, as an order names it, finds its symbol; the order writes the field, and the
    // model follows.
    InterfacePtr<IInterface> handle;
    for (const auto& child : Component("R7")->Children)
        if (child->GetState_ObjectId() == sch::eImplementation)
            handle = InterfacePtr<IInterface>(child.Get());
    ASSERT_TRUE(handle);
    ASSERT_TRUE(Eco->DM_ChangeObject(eECO_PerformAction, eModification_ChangeComponentFootPrint, Part("R8"),
                                     Part("R8", "Resistor_THT:R_Axial")));
    // Read from the open sheet without opening it again, so the model must have been brought up to
    // date by the order itself.
    EXPECT_EQ(FootprintModels(*Component("R8")).toStdString(), "PCBLIB R_Axial in Resistor_THT (current)");
    // The model is named R_0603 without a library and still matches the field's
    // Resistor_SMD:R_0603.
    ASSERT_TRUE(
        Eco->DM_RemoveMemberFromObject(eECO_PerformAction, Model("PCBLIB", "R_0603", "R7"), Part("R7")));
    EXPECT_EQ(FootprintModels(*Component("R7")).toStdString(), "");
    // The field itself stays in the file with an empty text, the state in which R8 started out.
    EXPECT_EQ(FieldsRead("R7").toStdString(), "Value=4k7 Footprint= Tolerance=5%");
    // Read again, the sheet's models are the file's.
    TSchServer fresh;
    // A new server builds the models from the file alone, so nothing kept in memory by the first
    // one can help.
    auto* again = static_cast<TSchSheet*>(fresh.GetSchDocumentByPath(Path).Get());
    ASSERT_TRUE(again);
    for (const auto& child : again->Children)
        if (auto* c = dynamic_cast<TSchComponent*>(child.Get());
            c && c->Designator->GetState_Text() == QLatin1String("R8")) {
            EXPECT_EQ(FootprintModels(*c).toStdString(), "PCBLIB R_Axial in Resistor_THT (current)");
        }
}

// Change PCB Library sets the library of a free copy of the model (the sheet's own model
// changes only with its field, through the order the copy is sent in).
TEST_F(SchChangeOrders, AFreeCopyOfAFootprintModelTakesAnotherLibrary) {
    Open();
    InterfacePtr<ISch_Implementation> model;
    for (const auto& child : Component("R7")->Children)
        if (child->GetState_ObjectId() == sch::eImplementation) Supports(child, model);
    ASSERT_TRUE(model);
    InterfacePtr<ISch_Implementation> copy;
    // The copy stands apart from the sheet, so setting its library changes neither the symbol nor
    // the file.
    ASSERT_TRUE(Supports(model->Replicate(), copy));
    const QString library = Folder + QStringLiteral("/libs/Alt.pretty");
    // Link 0 exists because R7's footprint names a library; a model without one has no links.
    copy->GetState_SchDatafileLink(0)->SetState_Location(library);
    EXPECT_EQ(copy->GetState_ModelName().toStdString(), "R_0603");
    // The copy keeps the folder's path as given. The nickname comes in when an order writes the
    // field, as the table's case with the library's folder shows.
    EXPECT_EQ(copy->GetState_SchDatafileLink(0)->GetState_Location(), library);
    // An empty location removes the link instead of leaving an empty one, so the count must be
    // looked at before link 0 is asked for again.
    copy->GetState_SchDatafileLink(0)->SetState_Location(QString());
    EXPECT_EQ(copy->GetState_DatafileLinkCount(), 0) << "any library";
    EXPECT_EQ(copy->GetState_ModelName().toStdString(), "R_0603");
    EXPECT_ANY_THROW(model->GetState_SchDatafileLink(0)->SetState_Location(library))
        << "the sheet's own model is not changed so";
    // The refused change must leave nothing behind: the library is still the one from the field.
    EXPECT_EQ(model->GetState_SchDatafileLink(0)->GetState_Location().toStdString(), "Resistor_SMD");
}

// The server is asked for the sheet repeatedly, so an error per request would flood the list. It
// must report a bad file once, try again when the file changes, and keep a sheet it has already
// read when the file goes bad later.
TEST_F(SchChangeOrders, ADamagedSheetIsReportedOnceUntilItsFileChanges) {
    // Open is not used here, because the first reading has to meet the damaged file; the folder
    // must therefore be made by hand.
    QDir().mkpath(Folder);
    // 120 bytes end in the fourth line, just after "(pi" of the pin, with the parentheses before
    // it still open.
    testing_support::WriteFile(Path, cSheet.left(120));
    TSchServer server;
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(server.GetSchDocumentByPath(Path)) << i;
    ASSERT_EQ(server.Errors.size(), 1) << server.Errors.join(u'\n').toStdString();
    EXPECT_TRUE(server.Errors[0].startsWith(QLatin1String("board.kicad_sch: line ")))
        << server.Errors[0].toStdString();
    // The whole sheet is back, so the next request must read the file anew and not repeat the
    // earlier failure.
    testing_support::WriteFile(Path, cSheet);
    EXPECT_TRUE(server.GetSchDocumentByPath(Path));
    // Damaged while open: the sheet read before stays, and the damage is reported once.
    testing_support::WriteFile(Path, cSheet.left(100));
    // In contrast to the first loop a sheet is returned, since a good reading came before the
    // damage.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(server.GetSchDocumentByPath(Path)) << i;
    // One error for each of the two damaged states; the good reading between them added none.
    EXPECT_EQ(server.Errors.size(), 2) << server.Errors.join(u'\n').toStdString();
}

} // namespace sch_change_orders_test
