// Builds of a small ARM program with Debian's cross compiler: the images the downloader
// writes hold exactly the bytes "objcopy -O binary" takes from the same ELF file; a source
// error is a message on its line and leaves no image behind, not even the last build's; a
// missing compiler names the package to install. The cases that run the compiler skip
// without it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "editors/embedded/EmbeddedBuild.h"
#include "editors/embedded/KitwardenToolchain.h"
#include "editors/embedded/tests/BuildTestSupport.h"
#include "platform/WholeFile.h"
#include "rtl/files/Rt_ProgramImage.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/FakeWorkspace.h"
#include "testing/TestSupport.h"

using namespace kitwarden;
using kitwarden_tests::ReadBytes;
using kitwarden_tests::Texts;

namespace {

const char* const cMain = "static const char greeting[] = \"blink\";\n"
                          "volatile unsigned int counter = 5;\n"
                          "unsigned int zeroed;\n"
                          "int main(void)\n"
                          "{\n"
                          "    for (;;) {\n"
                          "        counter += greeting[counter % 5] + zeroed;\n"
                          "    }\n"
                          "}\n";

// Writes the linker file to the same path on every call, so a later call replaces the memories of
// an earlier one. With the default size ROM1 covers 0x0 to 0x7FFF and RAM1 begins right behind it
// at 0x8000; a larger RomSize would make the two overlap. The size stands only in the map, not as
// a property of the memory.
QString MemoryFile(const QString& Folder, const char* RomSize = "32k") {
    return testing_support::WriteFile(
        Folder + QStringLiteral("/Output/blink_mem.lsl"),
        QStringLiteral(
            "derivative system\r\n{\r\n"
            "    memory ROM1\r\n    {\r\n        mau = 8;\r\n        type = rom;\r\n"
            "        map(dest=bus:sw:mem, src_offset=0x0, dest_offset=0x0, size=%1);\r\n    }\r\n"
            "    memory RAM1\r\n    {\r\n        mau = 8;\r\n        type = ram;\r\n"
            "        map(dest=bus:sw:mem, src_offset=0x0, dest_offset=0x8000, size=32k);\r\n    }\r\n}\r\n")
            .arg(QLatin1String(RomSize))
            .toUtf8());
}

// Gives each test a complete request for a build that succeeds, so a test changes only the field
// or file it is about. GoogleTest makes a new fixture object per test, hence a new folder too, and
// no output of one test is seen by another.
class EmbeddedBuild : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, so this covers every test of the
        // fixture, also the one that only turns options into arguments.
        if (QStandardPaths::findExecutable(QStringLiteral("arm-none-eabi-gcc")).isEmpty())
            GTEST_SKIP() << "arm-none-eabi-gcc is not installed (Debian package gcc-arm-none-eabi)";
        Request.ProjectName = QStringLiteral("Blink");
        Request.ProjectFolder = Folder;
        Request.OutputFolder = Folder + QStringLiteral("/Output");
        Request.ToolchainName = QStringLiteral("Borvale ARM");
        // notes.txt is listed but never written. The builds that must succeed therefore also show
        // that a source which is not C code does not stop them.
        Request.Sources = {testing_support::WriteFile(Folder + QStringLiteral("/main.c"), cMain),
                           Folder + QStringLiteral("/notes.txt")};
        Request.MemoryLinkerFile = MemoryFile(Folder);
    }
    QString Folder = testing_support::MakeTempDir();
    TBuildRequest Request;
};

} // namespace

// Takes the ELF file of one build down two paths, the build's own hex image and objcopy's flat
// binary, and compares the bytes. Two further checks make sure that the compared bytes really
// include the initial data and the constants.
TEST_F(EmbeddedBuild, TheImageHoldsWhatObjcopyTakesFromTheProgram) {
    const TBuildResult result = RunBuild(Request);
    ASSERT_TRUE(result.Succeeded) << Texts(result).join(u'\n').toStdString() << "\n"
                                  << result.CommandLines.join(u'\n').toStdString();
    // The startup source is expected beside the project, while the map file goes to the output
    // folder.
    EXPECT_TRUE(QFileInfo::exists(Folder + QStringLiteral("/Blink_cstart.c")));
    EXPECT_TRUE(QFileInfo::exists(Folder + QStringLiteral("/Output/Blink.map")));
    // Code, constants and the initial data all load into the ROM: the RAM gets no image.
    ASSERT_EQ(result.ImageFiles, QStringList{Folder + QStringLiteral("/Output/Blink_system_ROM1.hex")});

    // The binary is put outside Output, apart from the files the build makes.
    const QString binary = Folder + QStringLiteral("/Blink.bin");
    QProcess objcopy;
    objcopy.start(QStringLiteral("arm-none-eabi-objcopy"),
                  {QStringLiteral("-O"), QStringLiteral("binary"), result.ProgramFile, binary});
    ASSERT_TRUE(objcopy.waitForFinished(60000));
    ASSERT_EQ(objcopy.exitCode(), 0) << objcopy.readAllStandardError().toStdString();
    const QByteArray expected = ReadBytes(binary);
    // Two empty results would compare equal, so the peer must first have delivered a real program.
    ASSERT_GT(expected.size(), 16);
    const TProgramImage image = LoadProgramImage(ReadBytes(result.ImageFiles.first()),
                                                 TProgramImageFormat::IntelHex, QStringLiteral("rom"));
    // A flat binary carries no addresses and begins at the lowest loaded byte. The image has to
    // begin at 0 as well for the two to line up.
    EXPECT_EQ(image.LowAddress(), 0u) << "the image's addresses count from the memory's start";
    EXPECT_EQ(image.ReadSpan(), expected);
    // The initial value of counter travels in the image, behind the code.
    EXPECT_TRUE(expected.contains(QByteArray("\x05\x00\x00\x00", 4)));
    // The constant string is loaded with the code, as it is only read.
    EXPECT_TRUE(expected.contains("blink"));
}

// Builds twice in one folder, first with the good source and then with a broken one. The request
// names main.c by its path, so rewriting the file is all the second build needs.
TEST_F(EmbeddedBuild, AnErrorIsMessagedOnItsLineAndLeavesNoImage) {
    // Without an image from a good build, its absence at the end would prove nothing.
    ASSERT_TRUE(RunBuild(Request).Succeeded);
    const QString image = Folder + QStringLiteral("/Output/Blink_system_ROM1.hex");
    ASSERT_TRUE(QFileInfo::exists(image));
    QString broken = QString::fromLatin1(cMain);
    broken.replace(QLatin1String("zeroed;\n    }"), QLatin1String("zeroed\n    }"));
    testing_support::WriteFile(Folder + QStringLiteral("/main.c"), broken.toLatin1());
    const TBuildResult result = RunBuild(Request);
    EXPECT_FALSE(result.Succeeded);
    // front() on an empty list is undefined, so the test has to stop here if there is no message.
    ASSERT_FALSE(result.Messages.empty());
    const TCompilerMessage& first = result.Messages.front();
    EXPECT_EQ(first.Kind, eMessage_Error);
    EXPECT_EQ(first.File, Folder + QStringLiteral("/main.c"));
    EXPECT_EQ(first.Line, 7) << Texts(result).join(u'\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(image)) << "the last build's image is gone";
    EXPECT_FALSE(QFileInfo::exists(Folder + QStringLiteral("/Output/Blink.elf")));
}

// Runs a table of builds that fail for different reasons: no compiler found, tool chains that
// cannot be built with, and a program too large for its memory. The checks do not end the test, so
// one wrong case does not hide the others.
TEST_F(EmbeddedBuild, FailuresSayWhatIsWrongAndBuildNothing) {
    const QString empty = testing_support::MakeTempDir();
    const struct {
        const char* Toolchain;
        const char* SearchPath; // nullptr: the machine's PATH
        const char* RomSize;
        const char* Says;
    } cases[] = {
        {"Borvale ARM", "", "32k",
         "No compiler for ARM is installed (arm-none-eabi-gcc was not found); "
         "install gcc-arm-none-eabi"},
        {"Borvale 3000", nullptr, "32k", "No compiler for MRW3000 is available"},
        {"Tasking", nullptr, "32k",
         "The tool chain \"Tasking\" is not one this tool chain service builds with"},
        {"Borvale ARM", nullptr, "16", "will not fit in region `ROM1'"},
    };
    for (const auto& c : cases) {
        // Only whether the pointer is null counts; its text is not used. A case that sets it
        // searches a fresh folder holding no compiler, which gives the missing compiler message
        // even on a machine that has one.
        if (c.SearchPath) qputenv("RACKMERE_TOOLCHAIN_PATH", empty.toUtf8());
        Request.ToolchainName = QLatin1String(c.Toolchain);
        // Rewrites the linker file for each case. The size 16 leaves ROM1 with 16 bytes, too few
        // for the code, so the failure comes from the linker and its own wording is looked for.
        Request.MemoryLinkerFile = MemoryFile(Folder, c.RomSize);
        const TBuildResult result = RunBuild(Request);
        // Cleared right after the build, since the environment belongs to the whole process and
        // the next cases need the real compiler.
        qunsetenv("RACKMERE_TOOLCHAIN_PATH");
        EXPECT_FALSE(result.Succeeded) << c.Says;
        EXPECT_TRUE(Texts(result).join(u'\n').contains(QLatin1String(c.Says)))
            << Texts(result).join(u'\n').toStdString();
        EXPECT_TRUE(result.ImageFiles.isEmpty());
        // Looks at the folder itself as well, because an image could be left there without being
        // listed in the result.
        EXPECT_TRUE(QDir(Folder + QStringLiteral("/Output")).entryList({QStringLiteral("*.hex")}).isEmpty());
    }
}

// Covers the way from stored parameters to an argument list, without compiling anything. The order
// of the arguments is part of the expectation.
TEST_F(EmbeddedBuild, CompilerOptionsBecomeTheCompilersArguments) {
    testing_support::TFakeOptionsStorage storage;
    storage.AddExternalParameter(QStringLiteral("CompilerOptions"), QStringLiteral("Optimization"),
                                 QStringLiteral("s"));
    // Switched off, debug information adds no argument, so no -g appears in the expected list.
    storage.AddExternalParameter(QStringLiteral("CompilerOptions"), QStringLiteral("DebugInformation"),
                                 QStringLiteral("false"));
    // The list is split at the semicolon and the blank after it is dropped, giving -DLED=3 and
    // -DFAST.
    storage.AddExternalParameter(QStringLiteral("CompilerOptions"), QStringLiteral("Defines"),
                                 QStringLiteral("LED=3; FAST"));
    // A relative path is taken from the folder passed below, so inc becomes /p/inc, while /opt/x
    // is already absolute and stays.
    storage.AddExternalParameter(QStringLiteral("CompilerOptions"), QStringLiteral("IncludePaths"),
                                 QStringLiteral("inc;/opt/x"));
    // The quotes hold an argument with a blank together and are removed: -DNAME=a b arrives as one
    // argument, not two.
    storage.AddExternalParameter(QStringLiteral("CompilerOptions"), QStringLiteral("CompilerArguments"),
                                 QStringLiteral("-fno-common \"-DNAME=a b\""));
    const QStringList arguments = CompilerOptionArguments(ReadCompilerOptions(storage), QStringLiteral("/p"));
    EXPECT_EQ(arguments, (QStringList{"-Os", "-Wall", "-DLED=3", "-DFAST", "-I/p/inc", "-I/opt/x",
                                      "-fno-common", "-DNAME=a b"}));
    // An unknown level is refused while the options are read, before any argument is made from it.
    storage.AddExternalParameter(QStringLiteral("CompilerOptions"), QStringLiteral("Optimization"),
                                 QStringLiteral("9"));
    EXPECT_THROW(ReadCompilerOptions(storage), Exception);
}

namespace {

// Removes messages by class, which is the first string of each entry. The test that builds twice
// needs this: the success message of the first build must be gone for the error to be the first
// entry after the second.
class TMessages : public testing_support::TFakeMessagesManager {
public:
    void ClearMessagesOfClass(const QString& Class) override {
        Arguments.removeIf([&](const QStringList& Message) { return Message.first() == Class; });
    }
};

// Swaps in the message list that can be cleared and counts how often the panel is asked to show
// itself.
class TShowingWorkspace : public testing_support::TFakeWorkspace {
public:
    TShowingWorkspace() { MessagesManager = InterfacePtr<IMessagesManager>(new TMessages); }
    void DM_ShowMessageView() override { ++Shown; }
    int Shown = 0;
};

// Lets a test choose the output path the project reports.
class TBuiltProject : public testing_support::TFakeProject {
public:
    using TFakeProject::TFakeProject;
    QString DM_GetOutputPath() override { return OutputPath; }
    QString OutputPath;
};

} // namespace

// Builds through the tool chain object, which gets its input from a project instead of a request,
// and reads what arrives in the messages panel, first after a success and then after an error.
TEST_F(EmbeddedBuild, TheToolchainObjectPutsTheMessagesIntoTheMessagesPanel) {
    const InterfacePtr<TShowingWorkspace> workspace(new TShowingWorkspace);
    // The override is global, so it is taken back at the end of the test.
    rt_workspace_testing::SetWorkspaceOverride(InterfacePtr<IWorkspace>(workspace.Get()));
    const InterfacePtr<TBuiltProject> project(new TBuiltProject(Folder + QStringLiteral("/Blink.PrjEmb")));
    // The path is given with a backslash, and the build has to cope with that form too.
    project->OutputPath = Folder + QStringLiteral("\\Output");
    project->DM_AddSourceDocument(Folder + QStringLiteral("/main.c"));
    project->DM_OptionsStorage()->AddExternalParameter(QStringLiteral("EDE"), QStringLiteral("ToolchainName"),
                                                       QStringLiteral("Borvale ARM"));
    const InterfacePtr<TKitwardenToolchain> toolchain(new TKitwardenToolchain(project.Get()));
    // A reference to the live list, so the checks after the second build see its messages without
    // fetching the list again.
    const QList<QStringList>& messages = workspace->Messages().Arguments;

    EXPECT_TRUE(toolchain->Build(0));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.last().at(1), "Build of Blink succeeded: program images Blink_system_ROM1.hex");
    // A success leaves the panel alone; only the failed build below brings it up.
    EXPECT_EQ(workspace->Shown, 0);

    testing_support::WriteFile(Folder + QStringLiteral("/main.c"),
                               QByteArray(cMain).replace("zeroed;\n    }", "zeroed\n    }"));
    EXPECT_FALSE(toolchain->Build(0));
    // At least the error and the closing line that says the build failed.
    ASSERT_GE(messages.size(), 2);
    // The first message is the error, on its line, with what shows that line.
    EXPECT_EQ(messages.first().at(0), "[Compile Error]");
    EXPECT_TRUE(messages.first().at(1).startsWith(QLatin1String("main.c:7: error: ")))
        << messages.first().at(1).toStdString();
    EXPECT_EQ(messages.first().at(3), Folder + QStringLiteral("/main.c"));
    EXPECT_EQ(messages.first().at(4), "Atlasdesk:ViewSearchResult");
    EXPECT_TRUE(messages.first().at(5).startsWith(QStringLiteral("FileName=%1/main.c|X=").arg(Folder)));
    EXPECT_TRUE(messages.first().at(5).contains(QLatin1String("|Y=6|")));
    EXPECT_EQ(messages.last().at(1), "Build of Blink failed");
    EXPECT_EQ(workspace->Shown, 1);
    rt_workspace_testing::SetWorkspaceOverride(nullptr);
}
