// SPICE model and subcircuit libraries as parts with pins: model types and their pins,
// subcircuit nodes up to "PARAMS:", nested subcircuits, "+" continuation lines, comments,
// and which statements each document kind picks up.
#include <gtest/gtest.h>

#include "atlasdesk/documents/DocumentClasses.h"
#include "atlasdesk/documents/ReaderFerrowenLib.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "testing/DialogAnswers.h"
#include "testing/ModelTestEnvironment.h"
#include "testing/TestSupport.h"

using namespace atlasdesk;

namespace {

// Each test writes its library text to a temporary folder, reads it through a real document and
// compares the parts as strings. Document holds the latest one read, and the helpers below look
// only at that, so Read must come before them.
class SpiceLibraries : public ::testing::Test {
protected:
    // The body runs before any member is destroyed, so the model is cleared while Env and Answers
    // still exist.
    ~SpiceLibraries() override {
        if (Document) Document->ClearModel();
    }
    // The returned reference lasts until the next Read, which replaces the document. The old model
    // is cleared first, and a second call of the same kind writes to the same path again.
    TSourceDocument& Read(int32_t Kind, const QString& Text) {
        if (Document) Document->ClearModel();
        const QString path = testing_support::WriteFile(Folder + (Kind == eIdDocumentQuarrowModel
                                                                      ? QStringLiteral("/Lib.mdl")
                                                                      : QStringLiteral("/Lib.ckt")),
                                                        Text.toUtf8());
        Document = CreateDocumentOfKind(Kind, nullptr, path);
        Document->ReadModel();
        Document->CompileModel();
        return *Document;
    }
    // Each part as "NAME: pin pin ...", in the document's order.
    QStringList Parts() const {
        QStringList parts;
        for (int32_t i = 0; i < Document->Parts.GetCount(); ++i) {
            auto* part = static_cast<TPart*>(Document->Parts.GetItem(i));
            QStringList pins;
            for (int32_t p = 0; p < part->Pins.GetCount(); ++p)
                pins << static_cast<TNetItem*>(part->Pins.GetItem(p))->PinNumber;
            // Pins and parts are both sorted, so expected strings are in character order, not in
            // SPICE order: an NPN reads NB NC NE, and N+ comes before N-.
            pins.sort();
            // The blank after the colon is added only when there are pins, so a part without them
            // reads "X1:".
            parts << (part->LogicalDesignator + u':' + (pins.isEmpty() ? QString() : u' ' + pins.join(u' ')));
        }
        parts.sort();
        return parts;
    }
    QString Parameter(const QString& Part, const QString& Name) const {
        for (int32_t i = 0; i < Document->Parts.GetCount(); ++i)
            if (auto* part = static_cast<TPart*>(Document->Parts.GetItem(i)); part->LogicalDesignator == Part)
                if (TParameter* p = part->FindParameter(Name)) return p->Value;
        return QStringLiteral("<none>");
    }

    // Members are destroyed in reverse order, so Document goes first and Env last. Keep Env at the
    // top and Document at the bottom.
    testing_support::TModelTestEnvironment Env;
    testing_support::DialogAnswers Answers{mrOk};
    QString Folder = testing_support::MakeTempDir();
    std::unique_ptr<TSourceDocument> Document;
};

} // namespace

TEST_F(SpiceLibraries, ModelStatementsArePartsWithThePinsOfTheirType) {
    struct TCase {
        const char* Line;
        const char* Part;
    };
    // The rows also vary the spelling: upper and lower case, leading blanks, a bracket straight
    // after the type as in "NPN(IS=1E-14", and a comma between name and type. Names come out in
    // upper case in every row.
    const TCase cases[] = {
        {".model d1n4148 d (is=2.5n)", "D1N4148: N+ N-"},
        {".MODEL Q2N2222 NPN(IS=1E-14 BF=200)", "Q2N2222: NB NC NE NS(Optional)"},
        {"  .model m1 nmos level=1", "M1: NB ND NG NS"},
        {".model J1 pjf", "J1: ND NG NS"},
        {".model R5 r", "R5: N1 N2"},
        {".model T1 ltra", "T1: N1 N2 N3 N4"},
        {".model U1 URC", "U1: N1 N2 N3"},
        {".model S1 csw", "S1: N+ N-"},
        {".model C1,c", "C1: N+ N-"},
        {".model X1 vdmos", "X1:"}, // a type outside the table has no pins
        {".model", ""},             // no name: no part
    };
    for (const TCase& c : cases) {
        Read(eIdDocumentQuarrowModel, QString::fromLatin1(c.Line));
        // An empty Part string stands for no parts at all, not for one part with an empty name.
        EXPECT_EQ(Parts(), *c.Part ? QStringList{QLatin1String(c.Part)} : QStringList()) << c.Line;
    }
    EXPECT_TRUE(Answers.Asked.empty());
}

TEST_F(SpiceLibraries, TheModelsTypeAndParametersStayOnThePart) {
    // The comment line gives no part, and a continuation may have blanks before its "+". The three
    // pieces join with single blanks and in upper case, and the next ".model" starts a new
    // statement.
    Read(eIdDocumentQuarrowModel,
         "* diodes\n.model d1n4148 d (is=2.5n\n+ rs=0.6\n   +n=1.9)\n.model next d\n");
    EXPECT_EQ(Parts(), (QStringList{"D1N4148: N+ N-", "NEXT: N+ N-"}));
    EXPECT_EQ(Parameter("D1N4148", "ModelType"), QStringLiteral("D"));
    EXPECT_EQ(Parameter("D1N4148", "ModelParameters"), QStringLiteral("(IS=2.5N RS=0.6 N=1.9)"))
        << "the + lines are one line with the model's";
    auto* part = static_cast<TPart*>(Document->Parts.GetItem(0));
    // These checks compare the part's fields with each other, so they hold whichever of the two
    // parts comes first in the list.
    EXPECT_EQ(part->Comment, part->LogicalDesignator);
    EXPECT_EQ(part->DesignItemID, part->LogicalDesignator);
    EXPECT_EQ(part->LibraryIdentifier, part->LogicalDesignator);
    EXPECT_EQ(Document->ModelKind(), QStringLiteral("SIM"));
    EXPECT_GE(Document->Components.GetCount(), 2) << "the compile builds the components";
}

TEST_F(SpiceLibraries, SubcircuitsArePartsOfTheirNodesAndNestedOnesGoWithThem) {
    // The text mixes what must be kept with what must be skipped. INNER is nested in OPAMP, the R1
    // and E1 lines are contents, buf has its nodes on a "+" line and closes with a bare ".ends",
    // and COMMENTED is behind a "*".
    const QString text = QStringLiteral("* amplifiers\n"
                                        ".SUBCKT OPAMP IN+ IN- OUT PARAMS: GAIN=10\n"
                                        "  .subckt INNER A B\n"
                                        "  R1 A B 1k\n"
                                        "  .ends INNER\n"
                                        "  .model dint d\n"
                                        "E1 OUT 0 IN+ IN- {GAIN}\n"
                                        ".ENDS OPAMP\n"
                                        ".subckt buf\n"
                                        "+ in out\n"
                                        ".ends\n"
                                        ".model dout d\n"
                                        "* .subckt COMMENTED X Y\n");
    Read(eIdDocumentQuarrowSubCircuit, text);
    // OPAMP's nodes stop before "PARAMS:", and GAIN=10 goes to ModelParameters instead of becoming
    // a pin. BUF is first only because of the sorting in Parts.
    EXPECT_EQ(Parts(), (QStringList{"BUF: IN OUT", "OPAMP: IN+ IN- OUT"}));
    EXPECT_EQ(Parameter("OPAMP", "ModelType"), QStringLiteral("Subckt"));
    EXPECT_EQ(Parameter("OPAMP", "ModelParameters"), QStringLiteral("GAIN=10"));
    EXPECT_EQ(Document->ModelKind(), QStringLiteral("SIM"));

    // The model document takes the models, also those inside subcircuits, and no subcircuit.
    Read(eIdDocumentQuarrowModel, text);
    EXPECT_EQ(Parts(), (QStringList{"DINT: N+ N-", "DOUT: N+ N-"}));
}

TEST_F(SpiceLibraries, AnUnclosedSubcircuitRunsToTheEnd) {
    // The single ".ends" closes B, the innermost open subcircuit, so A is still open when C
    // starts. C therefore counts as nested and goes with A, leaving one part with the pins 1 and
    // 2.
    Read(eIdDocumentQuarrowSubCircuit, ".subckt A 1 2\n.subckt B 3\n.ends\n.subckt C 4\n");
    EXPECT_EQ(Parts(), QStringList{"A: 1 2"});
}

TEST_F(SpiceLibraries, BothDocumentKindsHaveTheirClass) {
    for (int32_t kind : {int32_t(eIdDocumentQuarrowModel), int32_t(eIdDocumentQuarrowSubCircuit)}) {
        // The document is only created here and never read, so the path needs no file behind it.
        std::unique_ptr<TSourceDocument> document = CreateDocumentOfKind(kind, nullptr, Folder + "/x");
        ASSERT_NE(dynamic_cast<TDocumentFerrowenLib*>(document.get()), nullptr) << kind;
        EXPECT_EQ(document->ObjectId, kind);
        // One class serves both kinds, so a new document of the same kind has to carry the kind
        // over; the class alone would not tell them apart.
        EXPECT_EQ(document->CreateSameKind()->ObjectId, kind);
    }
    // A file that cannot be read is an error, not an empty library.
    Document =
        CreateDocumentOfKind(eIdDocumentQuarrowModel, nullptr, Folder + QStringLiteral("/Missing.mdl"));
    // The document is created directly because the Read helper would write the file first.
    Document->ReadModel();
    // This has to be an ASSERT, since the next line indexes the first recorded message.
    ASSERT_EQ(Answers.Asked.size(), 1u);
    EXPECT_TRUE(Answers.Asked[0].Msg.contains(QStringLiteral("Missing.mdl")));
}
