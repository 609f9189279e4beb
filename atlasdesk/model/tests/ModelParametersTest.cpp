// Parameters: adding, finding, duplicates, the change log, and formulas evaluated through
// the document's expression engine with lookups up the hierarchy.
#include <gtest/gtest.h>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/projects/Project.h"
#include "testing/fakes/editors/FakeEditorServers.h"

using namespace atlasdesk;

namespace {

// Holds copies of the two values rather than pointers to the parameters, so a report can be read
// whatever becomes of them later.
struct TReported {
    int32_t Kind;
    QString First, Second;
};

// Collects the violations reported while it lives. The installed callback captures this, so the
// scope must stay where it was made, and the destructor takes the callback out before Reports is
// destroyed. It leaves no reporter behind, so two scopes must not overlap.
struct TReporterScope {
    std::vector<TReported> Reports;
    TReporterScope() {
        SetParameterViolationReporter([this](TSourceDocument*, int32_t kind, TParameter* p, TParameter* q) {
            Reports.push_back({kind, p->Value, q->Value});
        });
    }
    ~TReporterScope() { SetParameterViolationReporter(nullptr); }
};

// Three levels: Top places Middle through S1, Middle places Leaf through S2.
struct THierarchy {
    // Members are destroyed in reverse order, so the objects go before the documents they belong
    // to, and the documents before the project.
    TProject Project;
    TSourceDocument Top{&Project, u"/p/Top.SchDoc"_qs};
    TSourceDocument Middle{&Project, u"/p/Middle.SchDoc"_qs};
    TSourceDocument Leaf{&Project, u"/p/Leaf.SchDoc"_qs};
    TConnective S1{&Top};
    TConnective S2{&Middle};
    TConnective Object{&Leaf};
    THierarchy() {
        // The links point upwards: a document lists the symbols that place it. From Object the way
        // leads from Leaf to S2, which lies on Middle, then to S1, which lies on Top, and last to
        // the project.
        Middle.ParentSheetSymbols.push_back(&S1);
        Leaf.ParentSheetSymbols.push_back(&S2);
    }
};

} // namespace

TEST(ModelParameters, AddingAndFinding) {
    TConnective object(nullptr);
    EXPECT_EQ(object.AddParameter(u"A"_qs, u"*"_qs)->Value, QString()) << "\"*\" is stored empty";
    // Only a lone asterisk stands for an empty value. Two of them are ordinary text and are kept.
    EXPECT_EQ(object.AddParameter(u"B"_qs, u"**"_qs)->Value, u"**"_qs);
    TParameter* older = object.AddParameter(u"Comment"_qs, u"old"_qs);
    // Differs from the name before it only in case, so the two count as equal. Both stay in the
    // list, as adding does not replace.
    TParameter* newer = object.AddParameter(u"comment"_qs, u"new"_qs);
    EXPECT_EQ(object.FindParameter(u"COMMENT"_qs), newer) << "the newest of two equal names first";
    EXPECT_EQ(older->OriginalOwner, &object);
    // An empty parameter has no original owner, unlike one added with a name and value.
    EXPECT_EQ(object.AddEmptyParameter()->OriginalOwner, nullptr);
    object.AddParameter(u"Flag"_qs, u"true"_qs);
    EXPECT_TRUE(object.IsParameterTrue(u"flag"_qs));
    EXPECT_FALSE(object.IsParameterTrue(u"Missing"_qs));

    TParameter title(nullptr);
    // Written in lower case to show that system names are recognised whatever their case.
    title.Name = u"title"_qs;
    EXPECT_TRUE(title.IsSystemParameter());
    title.Name = u"User defined"_qs;
    EXPECT_FALSE(title.IsSystemParameter());

    auto clones = object.CloneParameters();
    EXPECT_EQ(clones->GetCount(), object.ParameterCount());
    // The clones are separate objects, so the originals are still there to be copied from below.
    clones->FreeAndClear();
    TConnective copy(nullptr);
    copy.CopyParametersFrom(object);
    // The copied parameter names its new object as original owner, not the one it was copied from.
    EXPECT_EQ(copy.FindParameter(u"Comment"_qs)->OriginalOwner, &copy);
}

// A schematic parameter: "Name:Configuration" is split at the first colon, each half cut
// to 255 characters; the calculated value, text, flags and object are taken over.
TEST(ModelParameters, AddedFromTheSchematicEditor) {
    struct TCase {
        QString SchName, Name, Configuration;
    };
    // Longer than the 255 characters that are kept. In the last case "Value:" uses 6 of them, so
    // 255 - 6 = 249 are left for the configuration.
    const QString longName(300, u'n');
    const TCase cases[] = {
        {u"Comment"_qs, u"Comment"_qs, QString()},
        {u"Value:Var1:x"_qs, u"Value"_qs, u"Var1:x"_qs},
        {u":Only"_qs, QString(), u"Only"_qs},
        {longName, longName.left(255), QString()},
        {u"Value:"_qs + longName, u"Value"_qs, longName.left(249)}, // the whole name is cut first
    };
    TConnective object(nullptr);
    for (const TCase& c : cases) {
        InterfacePtr<fake_editors::TFakeSchParameter> sch(
            new fake_editors::TFakeSchParameter(c.SchName, u"=A*2"_qs));
        TParameter* p = object.AddParameterFromInterface(sch.Get());
        EXPECT_EQ(p->Name, c.Name) << qPrintable(c.SchName);
        EXPECT_EQ(p->ConfigurationName, c.Configuration) << qPrintable(c.SchName);
    }
    InterfacePtr<fake_editors::TFakeSchParameter> sch(
        new fake_editors::TFakeSchParameter(u"Rating"_qs, u"=A*2"_qs));
    // With a formula as the text, the two go to different fields: the result 42 becomes Value and
    // the formula stays in RawText.
    sch->CalculatedValue = u"42"_qs;
    sch->UniqueId = u"ABCDEFGH"_qs;
    sch->Description = u"Rating=42"_qs;
    sch->ParamType = eParameterKind_Integer;
    // Only the database flag is switched off. The library flag is left alone and must still arrive
    // as true, which shows that the two are not mixed up.
    sch->AllowDatabaseSynchronize = false;
    sch->Autoposition = false;
    sch->Hidden = true;
    sch->Selection = true;
    TParameter* p = object.AddParameterFromInterface(sch.Get());
    EXPECT_EQ(p->Value, u"42"_qs);
    EXPECT_EQ(p->RawText, u"=A*2"_qs);
    EXPECT_EQ(p->UniqueId, u"ABCDEFGH"_qs);
    EXPECT_EQ(p->Description, u"Rating=42"_qs);
    EXPECT_EQ(p->Kind, eParameterKind_Integer);
    EXPECT_TRUE(p->AllowLibrarySynchronize);
    EXPECT_FALSE(p->AllowDatabaseSynchronize);
    EXPECT_FALSE(p->Autoposition);
    EXPECT_FALSE(p->Visible) << "hidden in the editor";
    EXPECT_TRUE(p->Selected);
    EXPECT_EQ(p->OriginalOwner, &object);
    // The cast goes by way of ISch_Parameter to name which IInterface of the fake is meant, as the
    // handle is compared by address.
    EXPECT_EQ(p->SCHObjectHandle.Get(), static_cast<IInterface*>(static_cast<ISch_Parameter*>(sch.Get())));
    EXPECT_EQ(object.FindParameter(u"rating"_qs), p);
    // The asterisk rule holds for the calculated value as well, not just for values added
    // directly.
    sch->CalculatedValue = u"*"_qs;
    EXPECT_EQ(object.AddParameterFromInterface(sch.Get())->Value, QString()) << "\"*\" is stored empty";
    EXPECT_EQ(object.AddParameterFromInterface(nullptr), nullptr);
}

TEST(ModelParameters, DuplicatesAreReportedAndTheFirstAddedStays) {
    // Values and Kinds are read by the same index and must be equally long. Kept lists the values
    // in list order, newest first, which is why the rules read B, A after being added as A, B.
    struct TCase {
        const char* Case;
        QStringList Values;
        QList<int32_t> Kinds;
        QStringList Kept;
        QList<int32_t> Reports;
        const char* Name;
    } cases[] = {
        {"equal ignoring case", {u"A"_qs, u"a"_qs}, {0, 0}, {u"A"_qs}, {}, "Comment"},
        {"different values",
         {u"A"_qs, u"B"_qs},
         {0, 0},
         {u"A"_qs},
         {eError_SameParameterWithDifferentValues},
         "Comment"},
        {"different kinds",
         {u"1"_qs, u"1"_qs},
         {0, 2},
         {u"1"_qs},
         {eError_SameParameterWithDifferentTypes},
         "Comment"},
        {"rules all stay",
         {u"A"_qs, u"B"_qs},
         {0, 0},
         {u"B"_qs, u"A"_qs},
         {eError_SameParameterWithDifferentValues},
         "Rule"},
    };
    for (const TCase& c : cases) {
        // Made anew for each case, so the reports of one case do not run into the next.
        TReporterScope reporter;
        TSourceDocument document(nullptr, u"/p/a.SchDoc"_qs);
        TConnective object(&document);
        TParameter* first = nullptr;
        for (qsizetype i = 0; i < c.Values.size(); ++i) {
            // Name is the same for all parameters of a case, so each one after the first is a
            // duplicate by name. Whether it is reported then depends on its value and kind.
            TParameter* p = object.AddParameterOfKind(QLatin1String(c.Name), c.Values[i], c.Kinds[i]);
            if (!first) first = p;
        }
        object.CheckDuplicateParameters();
        QStringList kept;
        for (int32_t i = 0; i < object.ParameterCount(); ++i)
            kept << object.Parameter(i)->Value;
        EXPECT_EQ(kept, c.Kept) << c.Case;
        QList<int32_t> kinds;
        for (const TReported& r : reporter.Reports)
            kinds << r.Kind;
        EXPECT_EQ(kinds, c.Reports) << c.Case;
        EXPECT_TRUE(c.Kept.contains(first->Value)) << c.Case;
    }
    // A dropped parameter lives on with its object, so a report naming it stays valid.
    TReporterScope reporter;
    int64_t droppedId = 0;
    {
        TConnective object(nullptr);
        object.AddParameter(u"X"_qs, u"1"_qs);
        // The second X is the one dropped, as the first added stays. Its number is kept because
        // the pointer would dangle after the block.
        droppedId = object.AddParameter(u"X"_qs, u"2"_qs)->SerialId();
        object.CheckDuplicateParameters();
        EXPECT_EQ(object.ParameterCount(), 1);
        // Off the list but still alive: it is freed with the object at the end of the block, as
        // the lookup after it shows.
        EXPECT_NE(TAbstractObject::FindLiveObject(droppedId), nullptr);
    }
    EXPECT_EQ(TAbstractObject::FindLiveObject(droppedId), nullptr);

    TConnective exact(nullptr);
    exact.AddParameter(u"X"_qs, u"v"_qs);
    exact.AddParameter(u"x"_qs, u"V"_qs);
    // Same name and value as the one before, but of another kind, so it is no exact duplicate. The
    // first two are equal ignoring case and merge into one, which leaves 2 of 3.
    exact.AddParameterOfKind(u"x"_qs, u"V"_qs, 1);
    exact.RemoveExactDuplicateParameters();
    EXPECT_EQ(exact.ParameterCount(), 2);
}

TEST(ModelParameters, ChangeLog) {
    TConnective object(nullptr);
    object.AddParameter(u"Value"_qs, u"10k"_qs);
    TParameterChanges* log = object.GetParameterChanges();
    // The old value is not passed in. The record takes it from the object's own parameter, so
    // OldValue reads 10k below.
    log->AddChange(u"Value"_qs, u"Value"_qs, u"22k"_qs, true, true, true);
    // The name matches the earlier record ignoring case, so 33k is not taken and the log does not
    // grow.
    log->AddChange(u"value"_qs, u"Value"_qs, u"33k"_qs, true, true, true);
    // The object has no Comment and the new value is empty, so the record is in the log yet counts
    // as unchanged. That is why the log holds 2 records but CountParameterChanges gives 1.
    log->AddChange(u"Comment"_qs, u"Comment"_qs, QString(), false, true, false);
    ASSERT_EQ(log->GetCount(), 2);
    TParameterChange* change = log->FindChange(u"VALUE"_qs);
    ASSERT_NE(change, nullptr);
    EXPECT_EQ(change->NewValue, u"22k"_qs) << "the first record stays";
    EXPECT_TRUE(change->IsValueChange());
    EXPECT_EQ(change->OldValue, u"10k"_qs);
    EXPECT_TRUE(log->FindChange(u"Comment"_qs)->IsUnchanged());
    EXPECT_EQ(CountParameterChanges(*log), 1);
    change->Revert();
    EXPECT_TRUE(change->IsUnchanged());
}

TEST(ModelParameters, Formulas) {
    THierarchy h;
    TConnective& object = h.Object;
    // A and B refer to each other, and X enters that circle from outside. X must end in the
    // circular error too, although nothing refers back to it.
    object.AddParameterWithRawText(u"A"_qs, {}, u"=B"_qs);
    object.AddParameterWithRawText(u"B"_qs, {}, u"=A"_qs);
    TParameter* circular = object.AddParameterWithRawText(u"X"_qs, {}, u"=A"_qs);
    TParameter* bad = object.AddParameterWithRawText(u"Bad"_qs, {}, u"=1 +* 2"_qs);
    // A valid expression followed by further statements. The formula has to be one expression, so
    // the result is the same error as for the malformed one above.
    TParameter* evil =
        object.AddParameterWithRawText(u"Evil"_qs, {}, u"=1; End; Procedure P; Begin DeleteFile('x')"_qs);
    TParameter* member = object.AddParameterWithRawText(u"Member"_qs, {}, u"=Application.Terminate"_qs);
    // The stored 4k7 is no way out of the circle: the formula is followed, not the value beside
    // it.
    TParameter* value = object.AddParameterWithRawText(u"Value"_qs, u"4k7"_qs, u"=Value"_qs);
    TParameter* self = object.AddParameterWithRawText(u"Self"_qs, {}, u"=CalculateFormula"_qs);
    // SQRT(16) is 4, and IIF with the condition 0 takes its last argument, 1, so the sum is 5.
    TParameter* root = object.AddParameterWithRawText(u"Root"_qs, {}, u"=SQRT(16) + IIF(0, 100, 1)"_qs);
    TParameter* negative = object.AddParameterWithRawText(u"Negative"_qs, {}, u"=SQRT(-1)"_qs);
    TParameter* plain = object.AddParameter(u"Plain"_qs, u"text"_qs);

    EXPECT_EQ(object.CalculateParameterValue(*circular), u"#Circular Reference?"_qs);
    // The mark must be down again after the calculation, even when that ended in an error.
    EXPECT_FALSE(circular->Evaluating);
    EXPECT_EQ(object.CalculateParameterValue(*bad), u"#NAME?"_qs);
    EXPECT_EQ(object.CalculateParameterValue(*evil), u"#NAME?"_qs);
    EXPECT_EQ(object.CalculateParameterValue(*member), u"#NAME?"_qs);
    // The text comes back as written, equals sign included, and not as an error.
    EXPECT_EQ(object.CalculateParameterValue(*self), u"=CalculateFormula"_qs);
    EXPECT_EQ(object.CalculateParameterValue(*root), u"5"_qs);
    EXPECT_EQ(object.CalculateParameterValue(*negative), u"#NAME?"_qs);
    EXPECT_EQ(object.CalculateParameterValue(*plain), u"text"_qs);
    // "=Value" is the lookup of Value: its own parameter, met again, is circular.
    EXPECT_EQ(object.CalculateParameterValue(*value), u"#Circular Reference?"_qs);

    // Without an owner document a formula stays as written.
    TConnective free(nullptr);
    TParameter* unowned = free.AddParameterWithRawText(u"F"_qs, {}, u"=1+1"_qs);
    EXPECT_EQ(free.CalculateParameterValue(*unowned), u"=1+1"_qs);
}

TEST(ModelParameters, LookupOrderOwnDocumentSheetSymbolsProject) {
    THierarchy h;
    // The steps build on each other. None removes its V, and each adds one nearer to the object
    // than the last, so the order from farthest to nearest is what proves that the nearest wins.
    // With no V anywhere the lookup returns the name as it was asked for, a lower-case v.
    struct TStep {
        const char* Where;
        std::function<void()> Add;
        const char* Expected;
    } steps[] = {
        {"name itself", [] {}, "v"},
        {"project", [&] { h.Project.AddParameter(u"V"_qs, u"project"_qs); }, "project"},
        {"top sheet symbol", [&] { h.S1.AddParameter(u"V"_qs, u"s1"_qs); }, "s1"},
        {"nearest sheet symbol", [&] { h.S2.AddParameterWithRawText(u"V"_qs, u"stale"_qs, u"=1+2"_qs); },
         "3"},
        {"document", [&] { h.Leaf.AddParameter(u"V"_qs, u"leaf"_qs); }, "leaf"},
        {"own", [&] { h.Object.AddParameter(u"V"_qs, u"own"_qs); }, "own"},
    };
    for (const TStep& step : steps) {
        step.Add();
        EXPECT_EQ(h.Object.LookupVariable(u"v"_qs), QLatin1String(step.Expected)) << step.Where;
    }
    // The variable is found through the same lookup, and plus joins texts: own and an exclamation
    // mark.
    TParameter* uses = h.Object.AddParameterWithRawText(u"Uses"_qs, {}, u"=V + '!'"_qs);
    EXPECT_EQ(h.Object.CalculateParameterValue(*uses), u"own!"_qs);
}

TEST(ModelParameters, LookupStopsAtADocumentPlacedAgain) {
    TProject project;
    TSourceDocument a(&project, u"/p/A.SchDoc"_qs);
    TSourceDocument b(&project, u"/p/B.SchDoc"_qs);
    TConnective aPlacesB(&a), bPlacesA(&b), aPlacesA(&a);
    // Climbing from A leads to B and from there back to A. The lookup must notice the return, give
    // up the climb and still go on to the project.
    b.ParentSheetSymbols.push_back(&aPlacesB);
    a.ParentSheetSymbols.push_back(&bPlacesA);
    TConnective inA(&a);
    // Z exists only in the project, so finding it shows both that the climb ended and that the
    // last step was taken.
    project.AddParameter(u"Z"_qs, u"from project"_qs);
    EXPECT_EQ(inA.LookupVariable(u"Z"_qs), u"from project"_qs) << "A and B place each other";
    // Replaces the link to B, so A's only parent symbol now lies on A itself, the shortest
    // possible circle.
    a.ParentSheetSymbols = {&aPlacesA};
    EXPECT_EQ(inA.LookupVariable(u"Z"_qs), u"from project"_qs) << "A places itself";
}
