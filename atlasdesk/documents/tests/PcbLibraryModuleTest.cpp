// Footprint libraries of a project read through the installation's PCB module (loaded from the
// System folder beside the program, as the workspace finds it): the demo design's KiCad library
// gives a part per footprint with a pin per pad, whether the document names the ".pretty" folder
// or one of its ".kicad_mod" files; a library the module cannot read is reported with the place
// and reason the module gives, and reads again once its file is mended. Each case runs in a
// process of its own, so that no later case finds the module loaded.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "atlasdesk/documents/DocumentClasses.h"
#include "atlasdesk/documents/DocumentPCBLIB.h"
#include "atlasdesk/documents/tests/FootprintPartTexts.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "platform/Modules.h"
#include "platform/SettingsRoot.h"
#include "testing/ChildProcess.h"
#include "testing/DialogAnswers.h"
#include "testing/ModelTestEnvironment.h"
#include "testing/TestSupport.h"

using namespace atlasdesk;

namespace {

const QString cDemoLibrary =
    QStringLiteral(RACKMERE_EXAMPLES_DIR "/Workspace/PicProgrammer/libs/pic_programmer_fp.pretty");

QStringList PartTexts(TSourceDocument& Document) {
    return FootprintPartTexts(Document, true);
}

QString Pins(int Count) {
    QString pins;
    for (int i = 1; i <= Count; ++i)
        pins += u' ' + QString::number(i);
    return pins;
}

class PcbLibraryModule : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testing_support::InChildProcessOfCase()) return;
        const HMODULE module = LoadLibrary(ProgramFolder() + QStringLiteral("/System/PCB.so"));
        ASSERT_NE(module, nullptr) << "the PCB module is beside the tests";
        using TFactory = HRESULT (*)(IClient*, IServerModule**);
        const auto factory = reinterpret_cast<TFactory>(GetProcAddress(module, "ServerFactory"));
        ASSERT_TRUE(factory && factory(Env.Client.Get(), Module.Put()) == 0 && Module);
        Env.Client->Serve(QStringLiteral("PCB"), Module.Get());
        for (const char* extension : {"KICAD_MOD", "PRETTY"})
            Env.Client->DocumentKinds[QLatin1String(extension)] = QStringLiteral("PCBLIB");
        // The client has the module make the library document and load it, as the host does.
        Env.Client->MakeDocument = [this](const QString& Kind, const QString& Path) {
            InterfacePtr<IServerDocument> document = Module->CreateDocumentShowOrHide(Kind, Path, false);
            if (document) document->DoFileLoad();
            return document;
        };
    }
    void TearDown() override {
        Env.Client->ModuleDocuments.clear();
        Module = nullptr;
    }
    // The model of the document of the path, read and compiled; the boxes shown meanwhile.
    QStringList Read(const QString& Path, QStringList& Boxes) {
        testing_support::DialogAnswers answers(mrOk);
        std::unique_ptr<TSourceDocument> document = CreateDocumentOfKind(eIdDocumentPCBLIB, nullptr, Path);
        EXPECT_TRUE(dynamic_cast<TDocumentPCBLIB*>(document.get()));
        document->ReadModel();
        document->CompileModel();
        const QStringList parts = PartTexts(*document);
        document->ClearModel();
        for (const auto& asked : answers.Asked)
            Boxes << asked.Msg;
        return parts;
    }
    testing_support::TModelTestEnvironment Env;
    InterfacePtr<IServerModule> Module;
};

TEST_F(PcbLibraryModule, TheDemoLibraryGivesAPartPerFootprintWithAPinPerPad) {
    RUN_IN_CHILD_PROCESS();
    if (!QFileInfo::exists(cDemoLibrary)) GTEST_SKIP() << "scripts/setup copies the KiCad demo library";
    // The socket's two mounting holes are pads of the one name.
    const QStringList expected{QStringLiteral("40tex-Ell600:") + Pins(40) + QStringLiteral(" HOLE HOLE"),
                               QStringLiteral("RV2X4: 1 2 3")};
    // The library by its folder, by one of its files, and again once the module holds it.
    for (const QString& path :
         {cDemoLibrary, cDemoLibrary + QStringLiteral("/RV2X4.kicad_mod"), cDemoLibrary}) {
        QStringList boxes;
        EXPECT_EQ(Read(path, boxes), expected) << path.toStdString();
        EXPECT_EQ(boxes, QStringList()) << path.toStdString();
    }
    EXPECT_EQ(Env.Lines(), QStringList());
}

TEST_F(PcbLibraryModule, ALibraryTheModuleCannotReadIsReportedWithItsReasonUntilMended) {
    RUN_IN_CHILD_PROCESS();
    // The message names the footprint's own file and the place of the fault in it: a line
    // before the footprint counts.
    const struct {
        const char* Name;
        QByteArray Bad;
        QString Place;
    } cases[] = {
        {"a file cut short", "(footprint \"Bad\" (layer \"F.Cu\")\n  (pad \"1\" smd rect (at 0 0\n",
         QStringLiteral("Bad.kicad_mod:3:1: ")},
        {"a pad the board reader refuses",
         "\n(footprint \"Bad\" (layer \"F.Cu\")\n  (pad \"1\" smd rect (at 0 0 1e9) (size 1 1) (layers "
         "\"F.Cu\")))\n",
         QStringLiteral("Bad.kicad_mod: line 3, column 29: the angle is out of range")},
    };
    for (const auto& c : cases) {
        const QString folder = testing_support::MakeTempDir() + QStringLiteral("/Broken.pretty");
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString good = folder + QStringLiteral("/Good.kicad_mod");
        const QString bad = folder + QStringLiteral("/Bad.kicad_mod");
        testing_support::WriteFile(good, "(footprint \"Good\" (layer \"F.Cu\")\n"
                                         "  (pad \"1\" smd rect (at 0 0) (size 1 1) (layers \"F.Cu\"))\n"
                                         "  (pad \"2\" smd rect (at 2 0) (size 1 1) (layers \"F.Cu\")))\n");
        testing_support::WriteFile(bad, c.Bad);

        // Asked twice: the reason each time, though the module reports it to its messages once.
        for (int round = 0; round < 2; ++round) {
            QStringList boxes;
            EXPECT_EQ(Read(good, boxes), QStringList()) << c.Name << round;
            ASSERT_EQ(boxes.size(), 1) << c.Name << round;
            EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("Footprint library %1 not read: ").arg(good)))
                << boxes[0].toStdString();
            EXPECT_TRUE(boxes[0].contains(QStringLiteral(" not read: ") + c.Place))
                << c.Name << ", the file and place at fault: " << boxes[0].toStdString();
        }

        // Mended, the library reads whole.
        testing_support::WriteFile(bad, "(footprint \"Bad\" (layer \"F.Cu\"))\n");
        QStringList boxes;
        EXPECT_EQ(Read(folder, boxes), (QStringList{QStringLiteral("Bad:"), QStringLiteral("Good: 1 2")}))
            << c.Name;
        EXPECT_EQ(boxes, QStringList()) << c.Name;
    }
}

TEST_F(PcbLibraryModule, APathWithNoLibraryIsADocumentNotLoaded) {
    RUN_IN_CHILD_PROCESS();
    const QString folder = testing_support::MakeTempDir();
    struct TCase {
        const char* Name;
        QString Path;
        QString Box;
    } cases[] = {
        {"no such file", folder + QStringLiteral("/Gone.pretty/Gone.kicad_mod"),
         QStringLiteral("Document not loaded:Gone.kicad_mod")},
        {"a footprint outside a library folder", folder + QStringLiteral("/Loose.kicad_mod"),
         QStringLiteral("Footprint library %1/Loose.kicad_mod not read: the PCB editor opens footprint "
                        "libraries as \".pretty\" folders of \".kicad_mod\" files")
             .arg(folder)},
    };
    testing_support::WriteFile(folder + QStringLiteral("/Loose.kicad_mod"), "(footprint \"Loose\")\n");
    for (const TCase& c : cases) {
        QStringList boxes;
        EXPECT_EQ(Read(c.Path, boxes), QStringList()) << c.Name;
        EXPECT_EQ(boxes, QStringList{c.Box}) << c.Name;
    }
}

} // namespace
