// The footprint library read from the library the fake PCB editor holds open: a part per
// footprint named after it, a pin per pad; a library the editor does not hold is a box
// and an empty document.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include "atlasdesk/documents/DocumentClasses.h"
#include "atlasdesk/documents/DocumentPCBLIB.h"
#include "atlasdesk/documents/tests/FootprintPartTexts.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "testing/DialogAnswers.h"
#include "testing/FakeTrackwell.h"
#include "testing/ModelTestEnvironment.h"

using namespace atlasdesk;

namespace {

QJsonObject Footprint(const char* Pattern, const QStringList& Pads) {
    QJsonArray pads;
    for (const QString& pad : Pads)
        pads.append(QJsonObject{{"name", pad}, {"x", 0}, {"y", 0}});
    return QJsonObject{{"designator", ""}, {"pattern", Pattern}, {"pads", pads}};
}

QStringList PartTexts(TSourceDocument& Document) {
    return FootprintPartTexts(Document, false);
}

class PcbLibDocument : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Fake.Loaded());
        Env.Client->Serve(QStringLiteral("PCB"), Fake.ServerModule());
        Folder = testing_support::MakeTempDir();
    }
    testing_support::TFakeTrackwell Fake;
    testing_support::TModelTestEnvironment Env;
    testing_support::DialogAnswers Answers{mrOk};
    QString Folder;
};

TEST_F(PcbLibDocument, EachFootprintIsAPartWithAPinPerPad) {
    const QString path = Folder + QStringLiteral("/Parts.PcbLib");
    ASSERT_NE(Fake.OpenBoard(path, QJsonObject{{"components", QJsonArray{Footprint("SOIC8", {"1", "2", "A3"}),
                                                                         Footprint("FIDUCIAL", {})}}}),
              0u);
    std::unique_ptr<TSourceDocument> document = CreateDocumentOfKind(eIdDocumentPCBLIB, nullptr, path);
    ASSERT_TRUE(dynamic_cast<TDocumentPCBLIB*>(document.get()));
    EXPECT_TRUE(document->DocumentIsLoaded());
    document->ReadModel();
    document->CompileModel();
    // a footprint without pads is a part without pins
    QStringList parts = PartTexts(*document);
    parts.sort();
    EXPECT_EQ(parts, QStringList({"FIDUCIAL:", "SOIC8: 1 2 A3"}));
    EXPECT_TRUE(Answers.Asked.empty());
    document->ClearModel();
}

TEST_F(PcbLibDocument, ALibraryTheEditorDoesNotHoldIsReportedAndEmpty) {
    std::unique_ptr<TSourceDocument> document =
        CreateDocumentOfKind(eIdDocumentPCBLIB, nullptr, Folder + QStringLiteral("/Missing.PcbLib"));
    EXPECT_FALSE(document->DocumentIsLoaded());
    document->ReadModel();
    EXPECT_EQ(document->Parts.GetCount(), 0);
    ASSERT_EQ(Answers.Asked.size(), 1u);
    // no blank after the colon
    EXPECT_EQ(Answers.Asked[0].Msg, "Document not loaded:Missing.PcbLib");
}

} // namespace
