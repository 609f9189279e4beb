// The outside simulator: its folder from registered command lines and stored paths, the
// installation check, and the parameter strings the exporter library of the program's System
// folder receives.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "atlasdesk/outputs/SimulatorExport.h"
#include "platform/Modules.h"
#include "platform/Registry.h"
#include "rtl/idl/DocumentInterfacesStubs.h"
#include "testing/TestSupport.h"

namespace simulator_export_test {

using namespace atlasdesk;

// A simulator installation below a fresh folder: "<root>/SIMetrix 8/bin/...".
QString Installation(bool WithCommand = true) {
    // The root ends with a slash because that is the form the functions under test return, so
    // results can be compared with it directly. The blank in the folder name makes the unquoted
    // command lines a real test: cutting at the first blank would lose part of the path.
    const QString root = testing_support::MakeTempDir() + QStringLiteral("/SIMetrix 8/");
    testing_support::WriteFile(root + QStringLiteral("bin/SIMetrix.exe"), "program");
    if (WithCommand) testing_support::WriteFile(root + QStringLiteral("bin/sxCommand.exe"), "program");
    return root;
}

TEST(SimulatorExport, TheFolderFromTheRegisteredCommandAndTheChecks) {
    const QString root = Installation();
    QString windowsStyle = root;
    windowsStyle.replace(u'/', u'\\');
    // The program name is cut off, and a "bin" folder above it as well, whatever its case. A
    // quoted line loses its quotes and the arguments after them, and backslashes become slashes. A
    // program directly in the root gives the root itself, and a bare program name has no folder to
    // give.
    const struct {
        QString CommandLine;
        QString Folder;
    } lines[] = {
        {u'"' + windowsStyle + QStringLiteral("bin\\SIMetrix.exe\" \"%1\""), root},
        {root + QStringLiteral("bin/SIMetrix.exe"), root},
        {root + QStringLiteral("BIN/SIMetrix.exe"), root},
        {QStringLiteral("\"") + root + QStringLiteral("SIMetrix.exe\""), root},
        {QStringLiteral("SIMetrix.exe"), QString()},
        {QString(), QString()},
    };
    for (const auto& line : lines)
        EXPECT_EQ(SimulatorFolderFromCommandLine(line.CommandLine), line.Folder)
            << line.CommandLine.toStdString();

    // Accepted spellings all end as the same root, with forward slashes and a closing slash. For
    // example root + "bin" passes because its parent holds both programs, and the folder is then
    // rewritten to the root.
    const struct {
        QString Candidate;
        bool Passes;
        QString Result;
    } checks[] = {
        {root, true, root},
        {root.chopped(1), true, root},
        {root + QStringLiteral("bin"), true, root}, // the "bin" folder itself: its parent holds both
        {root + QStringLiteral("bin/"), true, root},
        {windowsStyle + QStringLiteral("bin"), true, root},
        {root + QStringLiteral("missing"), false, QString()},
        {QFileInfo(root.chopped(1)).path(), false, QString()}, // the folder above the installation
        {QString(), false, QString()},
    };
    for (const auto& check : checks) {
        // CheckSimulatorFolder rewrites its argument, so it works on a copy and the table entry
        // stays intact for the failure message. What the copy holds after a refusal is not
        // checked.
        QString folder = check.Candidate;
        EXPECT_EQ(CheckSimulatorFolder(folder), check.Passes) << check.Candidate.toStdString();
        if (check.Passes) EXPECT_EQ(folder, check.Result) << check.Candidate.toStdString();
    }
    QString withoutCommand = Installation(false);
    EXPECT_FALSE(CheckSimulatorFolder(withoutCommand)) << "bin/sxCommand.exe is missing";
}

TEST(SimulatorExport, InstalledWhenTheRegisteredCommandNamesAnInstallation) {
    // Needs a registry in which no simulator command is registered yet.
    EXPECT_FALSE(IsSimulatorInstalled());
    // An ASSERT inside a lambda leaves only the lambda, not the test, so after a failure here the
    // expectations that follow still run.
    const auto registerCommand = [](const QString& Root) {
        TRegistry registry(HKEY_LOCAL_MACHINE);
        // The second argument allows the key to be created when it is missing.
        ASSERT_TRUE(registry.OpenKey(
            QStringLiteral("Software\\Classes\\SIMetrixComponent\\shell\\Open\\command\\"), true));
        registry.WriteString(QString(), u'"' + Root + QStringLiteral("bin/SIMetrix.exe\" \"%1\""));
    };
    // A registered command is not enough: this installation lacks the second program, so the
    // folder check behind the lookup turns it down.
    const QString incomplete = Installation(false);
    registerCommand(incomplete);
    EXPECT_FALSE(IsSimulatorInstalled());
    const QString root = Installation();
    // Overwrites the value written for the incomplete installation, so the lookup now finds the
    // complete one.
    registerCommand(root);
    EXPECT_TRUE(IsSimulatorInstalled());
    EXPECT_EQ(FindSimulatorFolder(), root);
}

// Answers the two questions an export needs answered, the kind and the file name. The kind is
// given separately and need not match the file's extension.
class TKindDocument : public TInterfacedObject<IServerDocumentStub> {
public:
    TKindDocument(const QString& Kind, const QString& FileName)
        : FKind(Kind)
        , FFileName(FileName) {}
    QString GetKind() override { return FKind; }
    QString GetFileName() override { return FFileName; }

private:
    QString FKind, FFileName;
};

TEST(SimulatorExport, TheExporterOfTheSystemFolderReceivesSourceTargetAndType) {
    // Held open here, so that its record outlives the export's own load and free.
    const HMODULE exporter = LoadLibrary(SimulatorExporterLibrary());
    ASSERT_TRUE(exporter) << SimulatorExporterLibrary().toStdString();
    // The library keeps the record itself, so the test reads it through exported functions found
    // by name. Both pointers are valid only while the library stays loaded.
    const auto last =
        reinterpret_cast<const char* (*)()>(GetProcAddress(exporter, "SIMetrixExporter_LastParameters"));
    const auto calls = reinterpret_cast<int (*)()>(GetProcAddress(exporter, "SIMetrixExporter_Calls"));
    ASSERT_TRUE(last && calls);

    const QString folder = testing_support::MakeTempDir();
    std::vector<TDialogRequest> asked;
    QString answer;
    // The hook refers to the two locals above, so a new value of answer takes effect at the next
    // dialog without setting the hook again.
    const TDialogHook previous = SetDialogHook([&](TDialogRequest& Request) {
        // Msg carries the filter in and the chosen name out. The request is therefore copied
        // before Msg is overwritten, or the filter check below would see the answer.
        asked.push_back(Request);
        Request.Msg = answer;
        // An empty answer plays the cancelled dialog.
        return int32_t(answer.isEmpty() ? mrCancel : mrOk);
    });
    // The document's kind decides the file type. A kind without a type of its own, here PCB, gives
    // an empty extension in the filter and an empty FileType, yet the export still runs.
    const struct {
        const char* Kind;
        const char* Answer;
        const char* Caption;
        const char* Filter;
        const char* Parameters; // "%1" is the folder
    } cases[] = {
        {"SCH", "/out/Board.sxsch", "Export File to Simetrix", "Simetrix Files (*.SXSCH)|*.SXSCH",
         "SourceFileName=%1/Board.SchDoc|TargetFileName=/out/Board.sxsch|FileType=SXSCH"},
        {"SCHLIB", "/out/Parts.sxlib", "Export File to Simetrix", "Simetrix Files (*.SXLIB)|*.SXLIB",
         "SourceFileName=%1/Board.SchDoc|TargetFileName=/out/Parts.sxlib|FileType=SXLIB"},
        {"PCB", "/out/Board", "Export File to Simetrix", "Simetrix Files (*.)|*.",
         "SourceFileName=%1/Board.SchDoc|TargetFileName=/out/Board|FileType="},
        {"SCH", "", "Export File to Simetrix", "Simetrix Files (*.SXSCH)|*.SXSCH", nullptr}, // cancelled
    };
    for (const auto& c : cases) {
        asked.clear();
        answer = QLatin1String(c.Answer);
        // The library's counter runs on from case to case, so each case compares with the value
        // just before its own export.
        const int before = calls();
        // The file is Board.SchDoc in all cases, also for the kinds SCHLIB and PCB, so the type in
        // the result can only come from the kind.
        ExportFileToSimulator(InterfacePtr<IServerDocument>(
            new TKindDocument(QLatin1String(c.Kind), folder + QStringLiteral("/Board.SchDoc"))));
        ASSERT_EQ(asked.size(), 1u) << c.Kind;
        EXPECT_EQ(asked[0].Caption, QLatin1String(c.Caption));
        EXPECT_EQ(asked[0].Msg, QLatin1String(c.Filter)) << c.Kind;
        if (!c.Parameters) {
            EXPECT_EQ(calls(), before) << "a cancelled dialog exports nothing";
            continue;
        }
        EXPECT_EQ(calls(), before + 1);
        EXPECT_EQ(QString::fromUtf8(last()), QString::fromLatin1(c.Parameters).arg(folder)) << c.Kind;
    }

    asked.clear();
    answer = folder;
    // Without a project the source name stays empty. The dialog's answer is taken as a folder and
    // "/SXPRJ" is appended to it as the target.
    ExportProjectToSimulator(nullptr);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].Caption, "Export Project to Simetrix Folder");
    EXPECT_EQ(QString::fromUtf8(last()),
              QStringLiteral("SourceFileName=|TargetFileName=%1/SXPRJ|FileType=SXPRJ").arg(folder));
    // The hook holds references to locals of this test, so it must be replaced before they go out
    // of scope.
    SetDialogHook(previous);
    // Balances the LoadLibrary above; last and calls must not be used after it.
    FreeLibrary(exporter);
}

} // namespace simulator_export_test
