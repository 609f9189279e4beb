// Change orders on a sheet: a designator, a comment or a parameter value is written into
// the file with only its token changed; checks and validations write nothing; a change the
// sheet cannot hold is refused; a file changed on disk, or a folder that cannot be
// written, leaves the file and the sheet as they were.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "editors/sch/SchDocument.h"
#include "rtl/idl/WorkspaceInterfacesStubs.h"
#include "testing/TestSupport.h"
#include "testing/WithoutRoot.h"

using namespace sch_editor;

namespace {

const QByteArray cSheet =
    "(kicad_sch (version 20211123) (generator eeschema)\n"
    "  (paper \"A4\")\n"
    "  (lib_symbols (symbol \"lib:R\" (symbol \"R_1_1\"\n"
    "    (pin passive line (at 0 2.54 270) (length 1.27) (name \"~\") (number \"1\")))))\n"
    "  (symbol (lib_id \"lib:R\") (at 50 50 0) (unit 1)\n"
    "    (property \"Reference\" \"R7\" (id 0) (at 52 50 0)\n"
    "      (effects (font (size 1.27 1.27))))\n"
    "    (property \"Value\" \"4k7\" (id 1) (at 52 52 0))\n"
    "    (property \"Tolerance\" \"5%\" (id 4) (at 52 54 0)))\n"
    "  (symbol (lib_id \"lib:R\") (at 80 50 0) (unit 1)\n"
    "    (property \"Reference\" \"R8\" (id 0) (at 82 50 0))\n"
    "    (property \"Value\" \"1k\" (id 1) (at 82 52 0)))\n"
    ")\n";

// The design model's part as a change order names it: the editor's object behind it and
// what the reference part says.
class TPart : public TInterfacedObject<IPartStub> {
public:
    TPart(void* AHandle, const QString& ADesignator, const QString& AComment)
        : Handle(AHandle)
        , Designator(ADesignator)
        , Comment(AComment) {}
    void* DM_SCHObjectHandle() override { return Handle; }
    QString DM_PhysicalDesignator() override { return Designator; }
    QString DM_Comment() override { return Comment; }
    void* Handle;
    QString Designator, Comment;
};

class TParameter : public TInterfacedObject<IParameterStub> {
public:
    TParameter(const QString& AName, const QString& AValue)
        : Name(AName)
        , Value(AValue) {}
    void* DM_SCHObjectHandle() override { return nullptr; }
    QString DM_Name() override { return Name; }
    QString DM_NewValue() override { return Value; }
    QString DM_Value() override { return Value; }
    QString Name, Value;
};

class SchWriteBack : public ::testing::Test {
protected:
    SchWriteBack() {
        QDir().mkpath(Folder);
        testing_support::WriteFile(Path, cSheet);
        Sheet = static_cast<TSchSheet*>(Server->GetSchDocumentByPath(Path).Get());
        Document = TServerDocument::Make<TSchDocument>(nullptr, QStringLiteral("SCH"), Path, *Server);
        Supports(Document, Eco);
    }
    // The component of the designator and a part naming it.
    TSchComponent* Component(const QString& Designator) {
        for (const auto& child : Sheet->Children)
            if (auto* c = dynamic_cast<TSchComponent*>(child.Get());
                c && c->Designator->GetState_Text() == Designator)
                return c;
        return nullptr;
    }
    InterfacePtr<IDMObject> Part(const QString& Designator, const QString& NewDesignator = QString(),
                                 const QString& NewComment = QString()) {
        return InterfacePtr<IDMObject>(static_cast<IPartStub*>(
            new TPart(static_cast<IInterface*>(static_cast<ISch_BasicContainer*>(Component(Designator))),
                      NewDesignator, NewComment)));
    }
    QByteArray File() const { return testing_support::ReadFile(Path); }

    QString Folder = testing_support::MakeTempDir() + QStringLiteral("/sheets");
    QString Path = Folder + QStringLiteral("/board.kicad_sch");
    InterfacePtr<TSchServer> Server{new TSchServer};
    TSchSheet* Sheet = nullptr;
    InterfacePtr<IServerDocument> Document;
    InterfacePtr<IECO> Eco;
};

TEST_F(SchWriteBack, OnlyTheChangedTokensAreWritten) {
    ASSERT_NE(Sheet, nullptr);
    ASSERT_TRUE(Eco);
    // A check and a validation answer yes and write nothing.
    EXPECT_TRUE(Eco->DM_ChangeObject(eECO_CheckSupportForAction, eModification_ChangeComponentDesignator,
                                     Part("R7"), Part("R7", "R70")));
    EXPECT_TRUE(Eco->DM_ChangeObject(eECO_ValidateAction, eModification_ChangeComponentDesignator, Part("R7"),
                                     Part("R7", "R70")));
    EXPECT_EQ(File(), cSheet);

    ASSERT_TRUE(Eco->DM_ChangeObject(eECO_PerformAction, eModification_ChangeComponentDesignator, Part("R7"),
                                     Part("R7", "R\"70\"")));
    QByteArray expected = cSheet;
    expected.replace("\"R7\"", "\"R\\\"70\\\"\"");
    EXPECT_EQ(File(), expected) << "the designator's token, quoted; every other byte as it was";
    ASSERT_NE(Component("R\"70\""), nullptr) << "the sheet has the new designator";

    // Later tokens moved with the longer text: the comment and a parameter are found again.
    ASSERT_TRUE(Eco->DM_ChangeObject(eECO_PerformAction, eModification_ChangeComponentComment,
                                     Part("R\"70\""), Part("R\"70\"", QString(), "10k")));
    InterfacePtr<IDMObject> tolerance(static_cast<IParameterStub*>(new TParameter("Tolerance", "1%")));
    ASSERT_TRUE(Eco->DM_ChangeObject(eECO_PerformAction, eModification_ChangeParameterValue, tolerance,
                                     Part("R\"70\"")));
    expected.replace("\"4k7\"", "\"10k\"").replace("\"5%\"", "\"1%\"");
    EXPECT_EQ(File(), expected);
    ASSERT_TRUE(Eco->DM_ChangeObject(eECO_PerformAction, eModification_ChangeComponentDesignator, Part("R8"),
                                     Part("R8", "R9")));
    expected.replace("\"R8\"", "\"R9\"");
    EXPECT_EQ(File(), expected) << "a token after the changed ones is where the file has it";
    // What was written reads back as written.
    TSchServer fresh;
    EXPECT_NE(fresh.GetSchDocumentByPath(Path), nullptr) << fresh.Errors.join(u'\n').toStdString();
}

TEST_F(SchWriteBack, AnAddedParameterBecomesAHiddenFieldAfterTheSymbolsLastOne) {
    ASSERT_TRUE(Eco);
    const InterfacePtr<IDMObject> tolerance(static_cast<IParameterStub*>(new TParameter("Tolerance", "1%")));
    // R7 has the field already; a part is no parameter: refused (with its reason), nothing written.
    EXPECT_FALSE(Eco->DM_AddMemberToObject(eECO_CheckSupportForAction, tolerance, Part("R7"), Part("R7")));
    EXPECT_FALSE(Eco->DM_AddMemberToObject(eECO_ValidateAction, Part("R8"), Part("R7"), Part("R7")));
    EXPECT_TRUE(
        Server->Errors.back().contains(QLatin1String("only parameters and footprints join a symbol")));
    EXPECT_TRUE(Eco->DM_AddMemberToObject(eECO_CheckSupportForAction, tolerance, Part("R8"), Part("R8")));
    EXPECT_EQ(File(), cSheet);
    ASSERT_TRUE(Eco->DM_AddMemberToObject(eECO_PerformAction, tolerance, Part("R8"), Part("R8")));
    QByteArray expected = cSheet;
    expected.replace(
        "(property \"Value\" \"1k\" (id 1) (at 82 52 0))",
        "(property \"Value\" \"1k\" (id 1) (at 82 52 0))\n    (property \"Tolerance\" \"1%\" (at 0 0 0) "
        "(effects (font (size 1.27 1.27)) hide))");
    EXPECT_EQ(File(), expected);
    EXPECT_FALSE(Eco->DM_AddMemberToObject(eECO_CheckSupportForAction, tolerance, Part("R8"), Part("R8")))
        << "R8 has it now";
}

TEST_F(SchWriteBack, OtherChangesAndFailedWritesLeaveTheFileAsItWas) {
    ASSERT_TRUE(Eco);
    EXPECT_FALSE(Eco->DM_ChangeObject(eECO_PerformAction, eModification_AddRoom, Part("R7"), Part("R7")))
        << "a sheet holds no rooms";
    EXPECT_FALSE(Eco->DM_AddObject(eECO_PerformAction, Part("R7")));
    EXPECT_EQ(File(), cSheet);

    // Changed on disk since it was read: refused, the other program's bytes kept.
    const QByteArray other = cSheet + "\n";
    testing_support::WriteFile(Path, other);
    EXPECT_THROW(Eco->DM_ChangeObject(eECO_PerformAction, eModification_ChangeComponentDesignator, Part("R7"),
                                      Part("R7", "R70")),
                 ESafecallException);
    EXPECT_EQ(File(), other);
    testing_support::WriteFile(Path, cSheet);

    // A folder that cannot be written: the file and the sheet keep their designator.
    const int result = testing_support::RunWithoutRoot(Folder, [&] {
        QFile::setPermissions(Folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                          QFileDevice::ReadOther | QFileDevice::ExeOther);
        try {
            Eco->DM_ChangeObject(eECO_PerformAction, eModification_ChangeComponentDesignator, Part("R7"),
                                 Part("R7", "R70"));
            return 1;
        } catch (const ESafecallException&) {}
        return File() == cSheet && Component("R7") ? 0 : 2;
    });
    QFile::setPermissions(Folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(result, 0) << "1: the change reported success; 2: the file or the sheet changed";
    EXPECT_EQ(File(), cSheet);

    // A sheet the user made read-only: refused, saying so, and the file as it was.
    ASSERT_TRUE(QFile::setPermissions(Path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    const qsizetype errors = Server->Errors.size();
    bool changed = true;
    try {
        changed = Eco->DM_ChangeObject(eECO_PerformAction, eModification_ChangeComponentDesignator,
                                       Part("R7"), Part("R7", "R70"));
    } catch (const std::exception& e) {
        changed = false;
        Server->Errors << QString::fromUtf8(e.what());
    }
    EXPECT_FALSE(changed);
    EXPECT_TRUE(Server->Errors.mid(errors).join(u'\n').contains(QStringLiteral("read-only")))
        << Server->Errors.mid(errors).join(u'\n').toStdString();
    EXPECT_EQ(File(), cSheet);
    QFile::setPermissions(Path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace
