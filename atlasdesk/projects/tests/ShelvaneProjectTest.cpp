// The library package project's compile: the save question, the outdated-header check on
// compound and text libraries, which documents are read, and the integrated library
// handed to the library module (its stand-in records it and writes the file).
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include "atlasdesk/documents/DocumentClasses.h"
#include "atlasdesk/documents/DocumentPCBLIB.h"
#include "atlasdesk/documents/DocumentSCHLIB.h"
#include "atlasdesk/projects/ShelvaneProject.h"
#include "atlasdesk/projects/tests/ProjectTestSupport.h"
#include "rtl/files/Rt_CompoundFile.h"
#include "testing/CompoundFileFixture.h"
#include "testing/FakeProjectWorkspace.h"
#include "testing/FakeShelvaneModule.h"

using namespace atlasdesk;

namespace {

const QByteArray cOutdatedBinary =
    "Marisk for Windows - Schematic Library Editor Binary File Version 1.2 - 2.0";
const QByteArray cOutdatedAscii =
    "Marisk for Windows - Schematic Library Editor Ascii File Version 1.2 - 2.0";
const QByteArray cCurrent = "Schematic Library Editor Binary File Version 5.0";

// A compound library whose "FileHeader" stream holds a length word and the header text.
QByteArray CompoundLibrary(const QByteArray& Header) {
    return compoundfixture::MakeCompoundFile({{"FileHeader", QByteArray(4, '\x50') + Header + '\0'}});
}

// The documents read, by file name, in the order they were read.
QStringList gRead;

class TRecordingDocument : public TSourceDocument {
public:
    using TSourceDocument::TSourceDocument;
    void ReadModel() override { gRead << FileName(); }
};

class ShelvaneProject : public project_testing::ProjectTest {
protected:
    ShelvaneProject() {
        Env.Client->DocumentKinds["PCBLIB"] = "PCBLIB";
        Env.Client->DocumentKinds["LIBPKG"] = "INTEGRATEDLIBRARY";
        gRead.clear();
        // the library kinds' own rows are entered first, so that the recording ones stay
        CreateDocumentOfKind(eIdDocumentPCBLIB, nullptr, QString());
        for (int32_t kind : {eIdDocumentSCHLIB, eIdDocumentPCBLIB})
            RegisterDocumentClass(kind, [kind](TProject* P, const QString& Path) {
                auto document = std::make_unique<TRecordingDocument>(P, Path);
                document->ObjectId = kind;
                return document;
            });
    }
    ~ShelvaneProject() override {
        RegisterDocumentClass(eIdDocumentSCHLIB, [](TProject* P, const QString& Path) {
            return std::make_unique<TDocumentSCHLIB>(P, Path);
        });
        RegisterDocumentClass(eIdDocumentPCBLIB, [](TProject* P, const QString& Path) {
            return std::make_unique<TDocumentPCBLIB>(P, Path);
        });
        // The documents a test added name the project: they go before it.
        Added.clear();
        Project.reset();
    }
    // A package listing the files given (written when they have contents).
    TShelvane& Package(const std::vector<std::pair<QString, QByteArray>>& Files, const QString& Extra = {}) {
        QString text = QStringLiteral("[Design]\r\nVersion=1.0\r\n") + Extra;
        int n = 0;
        for (const auto& [name, content] : Files) {
            if (!content.isNull()) File(name, content);
            text += QStringLiteral("[Document%1]\r\nDocumentPath=%2\r\n").arg(++n).arg(name);
        }
        Project = Load(File(QStringLiteral("Parts.LibPkg"), text.toUtf8()), eIdProjectLibrary);
        auto* package = dynamic_cast<TShelvane*>(Project.get());
        EXPECT_NE(package, nullptr);
        return *package;
    }
    bool Compile() {
        bool cancelled = false;
        const bool result = Project->Compile(2, nullptr, cancelled);
        EXPECT_FALSE(cancelled);
        return result;
    }
    QStringList IntLibs() const {
        QStringList found;
        QDirIterator it(Folder, {"*.IntLib"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << QDir(Folder).relativeFilePath(it.next());
        return found;
    }

    testing_support::TFakeProjectWorkspace Workspace;
    testing_support::TLoadedShelvane Shelvane;
    // Documents a test adds to the project by itself (the project only lists them).
    std::vector<std::unique_ptr<TSourceDocument>> Added;
    std::unique_ptr<TProject> Project;
};

TEST_F(ShelvaneProject, CurrentLibrariesAreReadAndTheIntegratedLibraryIsBuilt) {
    ASSERT_TRUE(Shelvane.Loaded());
    TShelvane& package = Package(
        {{"A.SchLib", CompoundLibrary(cCurrent)}, {"B.SchLib", "|HEADER=" + cCurrent}, {"F.PcbLib", "pcb"}});
    ASSERT_TRUE(Compile());
    // the footprint library is not read, though the module gets the whole project
    EXPECT_EQ(gRead, QStringList({"A.SchLib", "B.SchLib"}));
    const QStringList created = Shelvane.CreatedShelvanes();
    ASSERT_EQ(created.size(), 1);
    const QString output = QDir(package.GetOutputPath()).absolutePath() + "/Parts.IntLib";
    EXPECT_EQ(created[0], output + "|1|3") << "the path, the open-outputs flag and all three documents";
    EXPECT_EQ(IntLibs().size(), 1);
    EXPECT_EQ(Boxes(), QStringList());
    EXPECT_EQ(Env.Client->Opened, QStringList());
}

TEST_F(ShelvaneProject, DuringADatabaseUpdateTheLibrariesAreReadAndNothingIsWritten) {
    Package({{"A.SchLib", CompoundLibrary(cCurrent)}, {"B.SchLib", "|HEADER=" + cCurrent}});
    Project->DatabaseUpdateRunning = true;
    ASSERT_TRUE(Compile());
    EXPECT_EQ(gRead, QStringList({"A.SchLib", "B.SchLib"}));
    EXPECT_EQ(Shelvane.CreatedShelvanes(), QStringList());
    EXPECT_EQ(IntLibs(), QStringList());
}

TEST_F(ShelvaneProject, OutdatedLibrariesGiveOneBoxAreOpenedAndNothingIsReadOrWritten) {
    Package({{"Old.SchLib", CompoundLibrary(cOutdatedBinary)},
             {"Fine.SchLib", CompoundLibrary(cCurrent)},
             {"Text.SchLib", cOutdatedAscii + "\r\nRECORD=1\r\n"}});
    ASSERT_TRUE(Compile()) << "the compile answers true all the same";
    EXPECT_EQ(Boxes(),
              QStringList{"Error:All source schematic libraries must be saved as Version 5 or greater."});
    ASSERT_EQ(Env.Client->Opened.size(), 2);
    EXPECT_TRUE(Env.Client->Opened[0].endsWith("/Old.SchLib"));
    EXPECT_TRUE(Env.Client->Opened[1].endsWith("/Text.SchLib")) << "a text header is refused the same way";
    EXPECT_EQ(gRead, QStringList());
    EXPECT_EQ(Shelvane.CreatedShelvanes(), QStringList());
    EXPECT_EQ(IntLibs(), QStringList());
}

TEST_F(ShelvaneProject, AnOutdatedTextBeyondTheBytesReadIsNotFound) {
    // bytes 4 to 258 of the stream, the first 257 bytes of a text file
    Package({{"Deep.SchLib", CompoundLibrary(QByteArray(230, ' ') + cOutdatedBinary)},
             {"Long.SchLib", QByteArray(220, ' ') + cOutdatedAscii}});
    ASSERT_TRUE(Compile());
    EXPECT_EQ(Boxes(), QStringList());
    EXPECT_EQ(gRead, QStringList({"Deep.SchLib", "Long.SchLib"}));
}

TEST_F(ShelvaneProject, TheHeaderIsExactlyTheBytesRead) {
    const QString folder = Folder;
    const QString shortText = testing_support::WriteFile(folder + "/short.SchLib", cOutdatedAscii);
    EXPECT_EQ(TShelvane::ReadLibraryFileHeader(shortText), cOutdatedAscii) << "a short file, no zero byte";
    const QString full = testing_support::WriteFile(folder + "/full.SchLib", QByteArray(300, 'x'));
    EXPECT_EQ(TShelvane::ReadLibraryFileHeader(full), QByteArray(257, 'x'));
    const QString compound = testing_support::WriteFile(
        folder + "/c.SchLib", compoundfixture::MakeCompoundFile({{"FileHeader", "\x01\x02\x03\x04"
                                                                                "abc"}}));
    EXPECT_EQ(TShelvane::ReadLibraryFileHeader(compound), "abc") << "a short stream";
    const QString noHeader =
        testing_support::WriteFile(folder + "/n.SchLib", compoundfixture::MakeCompoundFile({{"Other", "x"}}));
    EXPECT_THROW(TShelvane::ReadLibraryFileHeader(noHeader), EPTStgException);
}

TEST_F(ShelvaneProject, ANeverSavedLibraryAsksToSaveAndCancelCompilesNothing) {
    TShelvane& package = Package({{"A.SchLib", CompoundLibrary(cCurrent)}});
    // made in this session, never saved: no file yet
    Added.push_back(CreateDocumentOfKind(eIdDocumentSCHLIB, &package, Folder + "/New.SchLib"));
    package.AddLogicalDocument(Added.back().get());
    {
        testing_support::DialogAnswers cancel{mrCancel};
        ASSERT_TRUE(Compile());
        ASSERT_EQ(cancel.Asked.size(), 1u);
        EXPECT_EQ(cancel.Asked[0].Msg, "Save all new and modified source schematic libraries?");
    }
    EXPECT_EQ(gRead, QStringList());
    EXPECT_EQ(Shelvane.CreatedShelvanes(), QStringList());
    EXPECT_EQ(IntLibs(), QStringList());
}

TEST_F(ShelvaneProject, SeparateFoldersPutTheIntegratedLibraryInItsSubFolder) {
    for (const bool separate : {false, true}) {
        TShelvane& package = Package({{"A.SchLib", CompoundLibrary(cCurrent)}});
        package.SeparateFolders = separate;
        const QString path = package.PrepareIntegratedLibraryPath();
        const QString folder = QDir(package.GetOutputPath()).absolutePath();
        EXPECT_EQ(path, folder + (separate ? "/Integrated Libraries" : "") + "/Parts.IntLib") << separate;
        EXPECT_TRUE(QDir(QFileInfo(path).path()).exists());
    }
}

TEST_F(ShelvaneProject, OnlyLibraryDocumentsCompileAloneAndOnlyTheLibraryActionsAreSupported) {
    TShelvane& package = Package({{"A.SchLib", CompoundLibrary(cCurrent)}, {"Notes.txt", "text"}});
    bool cancelled = true;
    EXPECT_TRUE(package.CompileDocument(nullptr, cancelled));
    EXPECT_FALSE(cancelled);
    EXPECT_TRUE(package.IsCompileSourceKind("schlib"));
    EXPECT_FALSE(package.IsCompileSourceKind("SCH"));
    QStringList supported;
    for (int32_t action = 0; action < 40; ++action)
        if (package.SupportsAction(action)) supported << QString::number(action);
    EXPECT_EQ(supported.join(','), "0,1,5,6,7,8,9,22,26");
    EXPECT_FALSE(package.IsLibraryDocument(package.LogicalDocuments()[0]));
}

} // namespace
