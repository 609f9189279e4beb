// The update from libraries without its windows: revision states, the comparison of a part
// with its library part under each mode, the change orders a part gives, and the comparison
// of a part with its database record.
#include <gtest/gtest.h>

#include "atlasdesk/dblinks/Manage_DatabaseLinks.h"
#include "atlasdesk/eco/ChangeManager.h"
#include "atlasdesk/libupdate/Form_DatabaseUpdate.h"
#include "atlasdesk/libupdate/LibraryUpdate.h"
#include "atlasdesk/model/Implementations.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectUpdateOptions.h"
#include "testing/DesignBuilder.h"
#include "testing/FakeLedgerkeepModule.h"

using namespace atlasdesk;

namespace library_update_test {

// "Name=Value" entries; a name ending in "!" does not take part in library updates.
void AddParameters(TPart& Part, const QStringList& Parameters) {
    // Splits at the first "=", so a value may contain more of them. "Fixed!=keep" gives the
    // parameter "Fixed" with the value "keep" and synchronising switched off; "Blank=" gives an
    // empty value.
    for (const QString& entry : Parameters) {
        QString name = entry.section(u'=', 0, 0);
        const bool fixed = name.endsWith(u'!');
        if (fixed) name.chop(1);
        TParameter* p = Part.AddParameter(name, entry.section(u'=', 1));
        p->AllowLibrarySynchronize = !fixed;
    }
}

// "Type:Name" models, "*" in front of the current one of its type.
void AddModels(TPart& Part, const QStringList& Models) {
    // Each entry is taken as a copy because the star is cut off before splitting.
    // "*PCBLIB:RES0805" becomes the model "RES0805" of type "PCBLIB", set as current.
    for (QString model : Models) {
        const bool current = model.startsWith(u'*');
        if (current) model.remove(0, 1);
        Part.AddImplementationFromValues(QString(), model.section(u':', 1), model.section(u':', 0, 0),
                                         QString(), current);
    }
}

// "Name:+value" accepted, "Name:-value" rejected, "(removed)" for no new value.
QStringList DescribeChanges(TPart& Part) {
    // Keeps the order of the log. A new value that exists but is empty gives "NewBlank:+", which
    // differs from "(removed)", so adding an empty parameter and removing one cannot be mixed up
    // in the expectations.
    QStringList changes;
    TParameterChanges& log = *Part.GetParameterChanges();
    for (int32_t i = 0; i < log.GetCount(); ++i) {
        const TParameterChange& c = *log.GetChange(i);
        changes << c.Name + QLatin1String(c.Enabled ? ":+" : ":-") +
                       (c.NewExists ? c.NewValue : QStringLiteral("(removed)"));
    }
    return changes;
}

// A sheet part with its library part attached as if loaded, found in "/libs/A.SchLib".
struct TUpdatePart {
    // The sheet part is made by Design and is held here by reference, so Design has to outlive
    // this object; the tests declare it first. The library part is a separate object with the same
    // designator and document.
    TUpdatePart(testing_support::TDesignBuilder& Design, const QStringList& Sheet, const QStringList& Library,
                const QStringList& SheetModels = {}, const QStringList& LibraryModels = {})
        : Part(Design.Part(Design.Sheet(QStringLiteral("Main.SchDoc")), QStringLiteral("R1"))) {
        AddParameters(Part, Sheet);
        AddModels(Part, SheetModels);
        auto* library = new TPart(Part.OwnerDocument, QStringLiteral("R1"));
        AddParameters(*library, Library);
        AddModels(*library, LibraryModels);
        // Part and path are set directly, so the comparisons find a library part in place and need
        // no lookup.
        Part.LibraryUpdateOptions.LibraryPart = library;
        Part.LibraryUpdateOptions.LibraryIdentifierFullPath = QStringLiteral("/libs/A.SchLib");
    }
    // The library part was created with new and handed to the row, so the row is told to drop what
    // was loaded for it before Design goes.
    ~TUpdatePart() { LibraryRowChanged(Part); }
    TPart& Part;
};

// Gives captions rather than kind values, so that a failed comparison prints readable names.
QStringList OrderKinds(TChangeManager& Manager) {
    QStringList kinds;
    for (TModification* m : Manager.Modifications())
        kinds << ModificationKindCaption(m->Kind());
    return kinds;
}

} // namespace library_update_test

using namespace library_update_test;

// The place in the list decides: first is "Working", last is "Effective", anything between is
// "Superseded". A single revision is both first and last, and first wins. Letter case is ignored,
// as "r-1" shows. A name outside the list, or an empty list, gives an empty state.
TEST(LibraryUpdate, RevisionStateByPlaceInTheRevisions) {
    const struct {
        QStringList Revisions;
        const char* Name;
        const char* State;
    } cases[] = {
        {{"R-3", "R-2", "R-1"}, "R-3", "Working"},
        {{"R-3", "R-2", "R-1"}, "r-1", "Effective"},
        {{"R-3", "R-2", "R-1"}, "R-2", "Superseded"},
        {{"R-1"}, "R-1", "Working"},
        {{"R-1"}, "R-9", ""},
        {{}, "R-1", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RevisionStateIn(c.Revisions, QLatin1String(c.Name)), QLatin1String(c.State)) << c.Name;
    EXPECT_EQ(RemoveParameterModeNames().value(2), QStringLiteral("Remove if blank"))
        << "the caption says what the mode does";
}

TEST(LibraryUpdate, ParameterChangesFollowTheAddAndRemoveModesAndTheParameterList) {
    // The sheet has Value=1k, Gone=5% and an empty Blank; the library has Value=2k, New=x and an
    // empty NewBlank. Mode 0 accepts the additions and removals, mode 1 still records them but
    // unaccepted. Value exists on both sides, so the add and remove modes do not touch it.
    // "Fixed!" is a marker for the parameter that must give no change.
    const struct {
        int32_t Add, Remove;
        bool ValueListed;
        QStringList Expected;
    } cases[] = {
        {0, 0, true, {"Blank:+(removed)", "Fixed!", "Gone:+(removed)", "New:+x", "NewBlank:+", "Value:+2k"}},
        {1, 1, true, {"Blank:-(removed)", "Fixed!", "Gone:-(removed)", "New:-x", "NewBlank:-", "Value:+2k"}},
        // "Add if not blank" leaves an empty library value out; "Remove if blank" removes
        // only the empty sheet parameter.
        {2, 2, true, {"Blank:+(removed)", "Fixed!", "Gone:-(removed)", "New:+x", "NewBlank:-", "Value:+2k"}},
        // A parameter switched off in the settings is not updated.
        {0, 0, false, {"Blank:+(removed)", "Fixed!", "Gone:+(removed)", "New:+x", "NewBlank:+", "Value:-2k"}},
    };
    // Every case gets its own design, so neither options nor recorded changes carry over from the
    // case before.
    for (const auto& c : cases) {
        testing_support::TDesignBuilder design;
        TLibraryUpdateProjectOptions& options = design.Project().LibraryUpdateOptions();
        options.AddParameters = c.Add;
        options.RemoveParameters = c.Remove;
        // Only "Value" gets an entry in the settings. The other parameters have none and follow
        // the add and remove modes.
        options.GetOrAddParameterOptions(QStringLiteral("Value")).Update = c.ValueListed;
        TUpdatePart update(design, {"Value=1k", "Gone=5%", "Blank=", "Fixed!=keep"},
                           {"Value=2k", "New=x", "NewBlank=", "Fixed=lib"});
        ComputeParameterChanges(update.Part, options);
        QStringList changes = DescribeChanges(update.Part);
        // The sheet's fixed parameter is neither removed nor updated.
        EXPECT_FALSE(changes.join(u' ').contains(QLatin1String("Fixed:")));
        // The fixed parameter leaves no entry in the log, which the check above makes sure of, so
        // its marker is added by hand to match the expected lists.
        changes << QStringLiteral("Fixed!");
        // The expected lists are written in this order, ignoring letter case.
        changes.sort(Qt::CaseInsensitive);
        EXPECT_EQ(changes, c.Expected) << "add " << c.Add << " remove " << c.Remove;
    }
}

TEST(LibraryUpdate, OrdersOfAPartByItsSwitches) {
    const QString fullPart = ModificationKindCaption(eModification_FullPartUpdate);
    const QString symbol = ModificationKindCaption(eModification_UpdatePartSymbol);
    const QString value = ModificationKindCaption(eModification_ChangeParameterValue);
    const QString reference = ModificationKindCaption(eModification_ChangeLibraryReference);
    const QString addModel = ModificationKindCaption(AddMemberKind(eIdImplementation));
    const QString values = ModificationKindCaption(eModification_UpdateImplementationValues);
    const QString current = ModificationKindCaption(eModification_UpdateCurrentImplementation);
    // The full replace row has every other switch on and still expects one order. The two rows
    // with graphical or parameters but no models leave current models on, which shows that this
    // switch alone gives no model order.
    const struct {
        const char* Name;
        bool Full, Graphical, Parameters, Models, CurrentModels;
        QStringList Kinds;
    } cases[] = {
        {"full replace gives exactly one order", true, true, true, true, true, {fullPart}},
        {"graphical with a library reference change: a parameter value order",
         false,
         true,
         true,
         false,
         true,
         {symbol, value}},
        {"without graphical the library reference gets its own order",
         false,
         false,
         true,
         false,
         true,
         {reference}},
        // An accepted addition is carried out though current models are not updated.
        {"models without current models", false, false, false, true, false, {addModel, values}},
        {"models with current models", false, false, false, true, true, {addModel, values, current}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        testing_support::TDesignBuilder design;
        TLibraryUpdateProjectOptions& options = design.Project().LibraryUpdateOptions();
        // This switch belongs to the whole project, while the four set on the row below belong to
        // the one part.
        options.UpdateCurrentModels = c.CurrentModels;
        // Made to give something to each switch. The library reference differs, RES1 against RES2.
        // "RES0805" is on both sides and gives the values order, "RES0603" is in the library alone
        // and gives the addition, and the current model moves from the first to the second.
        TUpdatePart update(design, {"Library Reference=RES1"}, {"Library Reference=RES2"},
                           {"*PCBLIB:RES0805"}, {"PCBLIB:RES0805", "*PCBLIB:RES0603"});
        TLibraryUpdatePartOptions& row = update.Part.LibraryUpdateOptions;
        row.ReplaceComponent = c.Full;
        row.UpdateSymbol = c.Graphical;
        row.UpdateParameters = c.Parameters;
        row.UpdateModels = c.Models;
        TChangeManager manager;
        // Owns the parameters that AddPartOrders creates, and is kept by the caller until the
        // orders have been read.
        std::vector<std::unique_ptr<TParameter>> created;
        int32_t count = 0;
        AddPartOrders(update.Part, options, manager, count, created);
        QStringList kinds = OrderKinds(manager);
        // Both lists are sorted, so the check covers which orders are given and how many, not
        // their sequence.
        kinds.sort();
        QStringList expected = c.Kinds;
        expected.sort();
        EXPECT_EQ(kinds, expected);
        EXPECT_EQ(count, int32_t(c.Kinds.size()));
    }
}

TEST(LibraryUpdate, ModelChangesFollowTheModelSwitchesAndTheModelList) {
    testing_support::TDesignBuilder design;
    TLibraryUpdateProjectOptions& options = design.Project().LibraryUpdateOptions();
    // With additions off, "NEW" and "Resistor" are recorded but not accepted. Removing is left as
    // it was, so "OLD" is accepted. The entry set below turns off the shared "RES0805" alone.
    options.AddModels = false;
    options.GetOrAddModelOptions(QStringLiteral("PCBLIB"), QStringLiteral("RES0805"))->Update = false;
    TUpdatePart update(design, {}, {}, {"*PCBLIB:RES0805", "PCBLIB:OLD", "SCH:Symbol"},
                       {"*PCBLIB:RES0805", "PCBLIB:NEW", "*SIM:Resistor", "SCH:Other"});
    ComputeModelChanges(update.Part, options);
    TModelChanges& log = update.Part.ModelChanges;
    QStringList seen;
    // Walks the types and then the models of each, without sorting, so the expected text fixes the
    // order of the log as well. "+" stands for a change taken from the library and "-" for one
    // left alone.
    for (int32_t t = 0; t < log.GetModelTypeCount(); ++t) {
        const QString type = log.GetModelType(t);
        for (int32_t i = 0; i < log.GetModelChangeCount(type); ++i) {
            const TModelChange& c = *log.GetModelChange(type, i);
            seen << type + u':' + c.ModelName + (c.UseLibrary ? u'+' : u'-');
        }
        // The current model is recorded apart from the models themselves. The sheet has no "SIM"
        // model, so the name before the arrow is empty there.
        if (const TCurrentModelChange* current = log.FindCurrentModelChange(type))
            seen << type + QStringLiteral(" current ") + current->SheetCurrentName + QStringLiteral("->") +
                        current->LibraryCurrentName;
    }
    // "SCH" models are never compared; a removal follows remove models, an addition add
    // models, a shared model its entry in the settings.
    EXPECT_EQ(seen.join(u'|').toStdString(),
              "PCBLIB:NEW-|PCBLIB:OLD+|PCBLIB:RES0805-|PCBLIB current RES0805->RES0805|SIM:Resistor-|"
              "SIM current ->Resistor");
    // Accepted even though the addition of "Resistor" itself is not: the two decisions are kept
    // separately.
    EXPECT_EQ(log.FindCurrentModelChange(QStringLiteral("SIM"))->UseLibrary, true);
}

TEST(LibraryUpdate, RowDefaultsFromTheLifeCycleManager) {
    testing_support::TLoadedLedgerkeep ledgerkeep;
    ASSERT_TRUE(ledgerkeep.Loaded());
    // "RES" has a symbol and a revision. "CAP" has a library path but no symbol and no revisions
    // line. "OPAMP" has no line at all.
    ledgerkeep.SetItems(
        QStringLiteral("found|Passives.SchLib|RES|/libs/Passives.SchLib||/libs/Passives.SchLib|Resistor\n"
                       "revisions|Passives.SchLib|RES|RES\n"
                       "found|Gone.SchLib|CAP|/libs/Gone.SchLib|||\n"));
    testing_support::TDesignBuilder design;
    TSourceDocument& sheet = design.Sheet(QStringLiteral("Main.SchDoc"));
    // A row is switched on for updating when both the library and the symbol are found, which
    // holds for R1 alone. C1 keeps the path of its library though its update is off.
    const struct {
        const char* Designator;
        const char* Library;
        const char* Item;
        bool Update;
        const char* Identifier;
        const char* Symbol;
        const char* Revision;
    } cases[] = {
        {"R1", "Passives.SchLib", "RES", true, "/libs/Passives.SchLib", "Resistor", "Working"},
        // The library is found but holds no symbol of the component.
        {"C1", "Gone.SchLib", "CAP", false, "/libs/Gone.SchLib", "", ""},
        {"U1", "Nowhere.SchLib", "OPAMP", false, "", "", ""},
    };
    for (const auto& c : cases) {
        TPart& part = design.Part(sheet, QLatin1String(c.Designator));
        part.LibIdentifierKind = TLibIdentifierKind(1);
        part.LibraryIdentifier = QLatin1String(c.Library);
        part.DesignItemID = QLatin1String(c.Item);
        // The result is true for U1 as well, whose library is not found, so it does not tell
        // whether the lookup succeeded. Read the row's fields for that.
        ASSERT_TRUE(SetLibraryDefaults(part, true));
        const TLibraryUpdatePartOptions& row = part.LibraryUpdateOptions;
        EXPECT_EQ(row.Update, c.Update) << c.Designator;
        EXPECT_EQ(row.LibraryIdentifierFullPath, QLatin1String(c.Identifier)) << c.Designator;
        // The component name is carried over from the part in all three cases, found or not.
        EXPECT_EQ(row.NewPhysicalComponent, QLatin1String(c.Item)) << c.Designator;
        EXPECT_EQ(row.NewLogicalSymbol, QLatin1String(c.Symbol)) << c.Designator;
        EXPECT_EQ(row.Revision, QLatin1String(c.Revision)) << c.Designator;
    }
}

TEST(DatabaseUpdate, DifferencesOfAPartFromItsRecordByTheMappingsModes) {
    testing_support::TDesignBuilder design;
    TPart& part = design.Part(design.Sheet(QStringLiteral("Main.SchDoc")), QStringLiteral("R1"));
    AddParameters(part, {"Value=1k", "Tolerance=5%", "Power=", "Keep=mine"});
    // Shuts "Keep" out of the comparison: its mapping below has a differing value and the same
    // update mode that is accepted for "Value", yet no difference is recorded.
    part.FindParameter(QStringLiteral("Keep"))->AllowDatabaseSynchronize = false;
    TTableLink link(QString(), nullptr, QStringLiteral("Resistors"));
    // "Value" goes from 1k to 2k2 with update mode 2 and is accepted, while "Power" goes from
    // empty to 1/4W with mode 1 and is recorded but not accepted. "Rating" is absent from the part
    // and empty in the record, and with add mode 3 it is still recorded, unaccepted. The two names
    // in brackets give no parameter change.
    const struct {
        const char* Parameter;
        const char* Value;
        uint8_t Add, Remove, Update;
    } mappings[] = {
        {"Value", "2k2", 0, 0, 2},
        // A missing parameter not to be added: a difference, recorded but not accepted.
        {"Supplier", "ACME", 1, 0, 0},
        {"Rating", "", 3, 0, 0},
        // An empty database value removes the parameter whatever the update mode.
        {"Tolerance", "", 0, 2, 1},
        {"Power", "1/4W", 0, 0, 1},
        {"Keep", "theirs", 2, 2, 2},
        {"[Description]", "text", 2, 2, 2},
        {"[None]", "x", 2, 2, 2},
    };
    for (const auto& m : mappings) {
        // The same name serves as the field and as the parameter it is mapped to.
        TFieldLink* field = link.AddFieldLink(QLatin1String(m.Parameter));
        field->ParameterName = QLatin1String(m.Parameter);
        field->CurrentValue = QLatin1String(m.Value);
        field->AddMode = m.Add;
        field->RemoveMode = m.Remove;
        field->UpdateMode = m.Update;
    }
    int32_t differences = 0;
    ASSERT_TRUE(CompareWithDatabaseRecord(part, link, differences));
    // The log is compared unsorted: the changes come out by name, although "Value" is mapped
    // first.
    EXPECT_EQ(DescribeChanges(part).join(u'|').toStdString(),
              "Power:-1/4W|Rating:-|Supplier:-ACME|Tolerance:+(removed)|Value:+2k2");
    // Counts every recorded difference, accepted or not: two are accepted and three are not.
    // "Keep" and the two bracketed names add nothing.
    EXPECT_EQ(differences, 5);

    // The part is the same one as above, so the false result comes from the link having no
    // mappings.
    TTableLink empty(QString(), nullptr, QStringLiteral("Nothing"));
    EXPECT_FALSE(CompareWithDatabaseRecord(part, empty, differences))
        << "a link without mappings finds nothing";
}
