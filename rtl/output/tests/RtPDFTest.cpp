/*
 * Tests opening PDF files from end to end: a small shell script acts as the desktop's PDF viewer,
 * and the tests compare the arguments it received. SetUp points the XDG variables at a temporary
 * folder, InstallViewer registers the script there, and Started waits for the script's argument
 * file, reads it and deletes it. Because that one file is shared, a successful open is followed by
 * its own Started call before the next open. The PDFHelp tests at the end call the path and
 * argument functions directly and start no viewer.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/output/Rt_PDF.h"
#include "testing/TestSupport.h"

using testing_support::MakeTempDir;
using testing_support::ReadFile;
using testing_support::WriteFile;

namespace {

// A desktop whose default PDF viewer is a small script that writes its arguments to a
// file, one per line.
class PDFViewerTest : public ::testing::Test {
protected:
    void SetUp() override {
        FRoot = MakeTempDir();
        // The old values are kept so that TearDown can put them back; the environment belongs to
        // the whole test process.
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_DIRS"})
            FSaved.emplace_back(name, qgetenv(name));
        qputenv("XDG_CONFIG_HOME", (FRoot + "/config").toUtf8());
        qputenv("XDG_DATA_HOME", (FRoot + "/data").toUtf8());
        // The system-wide search folders point at a path that nothing here creates, so a PDF
        // viewer installed on the machine cannot answer in place of the script.
        qputenv("XDG_CONFIG_DIRS", (FRoot + "/none").toUtf8());
        qputenv("XDG_DATA_DIRS", (FRoot + "/none").toUtf8());
        FArgs = FRoot + "/args.txt";
    }
    void TearDown() override {
        for (const auto& [name, value] : FSaved) {
            // A null value stands for a variable that was not set at all; writing it back as an
            // empty string would leave it set.
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
    }

    // Exec is the desktop entry's command line: %1 becomes the script's path here, while %U and %f
    // stay in the entry for whoever launches it.
    void InstallViewer(const QString& ProgramName, const QString& Exec = "\"%1\" %U") {
        const QString program = FRoot + "/bin/" + ProgramName;
        // The script writes to a .tmp name and then renames it, so Started, which polls for the
        // final name, cannot read a half-written list.
        WriteFile(program, QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1.tmp'\nmv '%1.tmp' '%1'\n")
                               .arg(FArgs)
                               .toUtf8());
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        WriteFile(
            FRoot + "/data/applications/viewer.desktop",
            ("[Desktop Entry]\nType=Application\nName=Viewer\nExec=" + Exec.arg(program) + "\n").toUtf8());
        WriteFile(FRoot + "/config/mimeapps.list",
                  "[Default Applications]\napplication/pdf=viewer.desktop;\n");
    }

    // The arguments the viewer was started with.
    QStringList Started() {
        QElapsedTimer timer;
        timer.start();
        while (!QFileInfo::exists(FArgs) && timer.elapsed() < 10000)
            QThread::msleep(10);
        // Each argument ends in a newline, so two arguments split into three strings, the last one
        // empty and dropped below.
        QStringList lines = QString::fromUtf8(ReadFile(FArgs)).split('\n');
        if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
        // Without this the next call would return at once with the arguments of the previous
        // start.
        QFile::remove(FArgs);
        return lines;
    }

    QString FRoot;
    QString FArgs;
    std::vector<std::pair<const char*, QByteArray>> FSaved;
};

} // namespace

TEST_F(PDFViewerTest, OpensAtPageOrDestinationWithArgumentLists) {
    InstallViewer("evince");
    EXPECT_EQ(GetPDFReaderCommand().Program, FRoot + "/bin/evince");
    // A name a shell would split or run stays one argument.
    const QString doc = WriteFile(FRoot + "/docs/My Guide; touch hacked.pdf", "%PDF-1.4");

    ASSERT_TRUE(OpenPDFFile(doc, 12));
    EXPECT_EQ(Started(), (QStringList{"--page-index=12", doc}));
    ASSERT_TRUE(OpenPDFFile(doc, 1));
    EXPECT_EQ(Started(), QStringList{doc});
    ASSERT_TRUE(OpenPDFFileAtNamedDest(doc, "Getting Started"));
    EXPECT_EQ(Started(), (QStringList{"--named-dest=Getting_Started", doc}));
    ASSERT_TRUE(OpenPDFLink(doc + "#Bookmark=Setup"));
    EXPECT_EQ(Started(), (QStringList{"--named-dest=Setup", doc}));
    // A fragment other than Bookmark= still opens the document, but without a jump.
    ASSERT_TRUE(OpenPDFLink(doc + "#Other=1"));
    EXPECT_EQ(Started(), QStringList{doc});
    // A shell would run touch in its working folder, which need not be the document's, so both
    // places are checked.
    EXPECT_FALSE(QFileInfo::exists(FRoot + "/docs/hacked.pdf"));
    EXPECT_FALSE(QFileInfo::exists("hacked.pdf"));
}

// A viewer that cannot jump opens the document at its start, and the user is warned, until
// "Don't show this again" (the hook's Ignore) is ticked.
TEST_F(PDFViewerTest, ViewerWithoutJumpsOpensAtTheStartAndSaysSo) {
    InstallViewer("plainviewer", "\"%1\" --fullscreen %f");
    const QString doc = WriteFile(FRoot + "/Guide.pdf", "%PDF-1.4");
    QStringList warned;
    int32_t answer = mrOk;
    // The hook refers to the local variables warned and answer, so the previous hook is put back
    // before they go out of scope.
    const TDialogHook previous = SetDialogHook([&](TDialogRequest& Request) {
        warned << Request.Caption;
        return answer;
    });
    ASSERT_TRUE(OpenPDFFile(doc, 12));
    EXPECT_EQ(Started(), (QStringList{"--fullscreen", doc}));
    ASSERT_TRUE(OpenPDFFile(doc, 1));
    EXPECT_EQ(Started(), (QStringList{"--fullscreen", doc}));
    EXPECT_EQ(warned, QStringList{"Warning"}) << "page 1 needs no jump";
    // The answer counts from the dialog it is given to: the named destination still warns, as the
    // second entry, and page 3 no longer does.
    answer = mrIgnore;
    ASSERT_TRUE(OpenPDFFileAtNamedDest(doc, "Setup"));
    EXPECT_EQ(Started(), (QStringList{"--fullscreen", doc}));
    ASSERT_TRUE(OpenPDFFile(doc, 3));
    EXPECT_EQ(Started(), (QStringList{"--fullscreen", doc}));
    EXPECT_EQ(warned, (QStringList{"Warning", "Warning"})) << "switched off by the check box";
    SetDialogHook(previous);
}

TEST_F(PDFViewerTest, FailuresAreReported) {
    const QString doc = WriteFile(FRoot + "/Guide.pdf", "%PDF-1.4");
    // No viewer configured.
    EXPECT_FALSE(OpenPDFFile(doc, 3));
    // A viewer whose program is gone.
    InstallViewer("evince");
    // The desktop entry and its association stay in place, so the lookup finds a viewer whose
    // program file does not exist.
    QFile::remove(FRoot + "/bin/evince");
    EXPECT_FALSE(OpenPDFFile(doc, 3));
    EXPECT_FALSE(OpenPDFFileAtNamedDest(doc, "X"));
    // A missing document starts nothing.
    InstallViewer("evince");
    EXPECT_FALSE(OpenPDFFile(FRoot + "/missing-guide.pdf", 1));
    EXPECT_FALSE(QFileInfo::exists(FArgs));
}

TEST(PDFHelp, HelpFileToUse) {
    QString result;
    GetHelpFileToUse("/docs/Guide.pdf", result);
    EXPECT_EQ(result, "/docs/Guide.pdf");
    GetHelpFileToUse("NoSuchGuide.pdf", result);
    EXPECT_TRUE(result.endsWith("/Help/NoSuchGuide.pdf"));
    EXPECT_TRUE(result.startsWith(QCoreApplication::applicationDirPath()));
}

TEST(PDFHelp, JumpArgumentsOfKnownViewers) {
    EXPECT_EQ(PDFJumpArguments("/usr/bin/okular", "f.pdf", 3, ""), (QStringList{"--page", "3", "f.pdf"}));
    EXPECT_EQ(PDFJumpArguments("/usr/bin/okular", "f.pdf", 1, "D"), QStringList{"f.pdf#D"});
    EXPECT_EQ(PDFJumpArguments("zathura", "f.pdf", 4, ""), (QStringList{"--page=4", "f.pdf"}));
    // An empty list means that this jump cannot be expressed for the viewer: zathura gets a page
    // argument but none for a named destination.
    EXPECT_TRUE(PDFJumpArguments("zathura", "f.pdf", 4, "D").isEmpty());
    EXPECT_EQ(PDFJumpArguments("mupdf", "f.pdf", 9, ""), (QStringList{"f.pdf", "9"}));
    EXPECT_TRUE(PDFJumpArguments("unknown", "f.pdf", 9, "").isEmpty());
}
