// The board's fabrication files through the installed generator library: Gerber files of the
// demo board's layers and its drill files, each checked against KiCad's own reading of the
// board (the layer each Gerber says it is, the holes the drill files hit); and a generator
// whose plotting script is missing, which says what is missing and writes nothing.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include "atlasdesk/outputs/OutputManager.h"
#include "editors/pcb/PcbFabricationGenerator.h"
#include "testing/DialogAnswers.h"
#include "testing/TestSupport.h"

namespace pcb_fabrication_test {

using namespace pcb_editor;

QString DemoBoard() {
    return QStringLiteral(RACKMERE_KICAD_DEMOS "/pic_programmer/pic_programmer.kicad_pcb");
}

// The generator reports through a plain function pointer, which can carry no captured state, so
// the paths are gathered in this variable. It has to be cleared before each run.
QStringList Written;

// Data is read as the UTF-8 path of a file just finished; notifications of other kinds are passed
// over. S_OK is returned in both cases, so the callback itself reports no error to the generator.
HRESULT RecordFinished(int32_t, TOutputNotificationKind Kind, const char* Data) {
    if (Kind == eNotifyFinishedGeneratingFile) Written << QString::fromUtf8(Data);
    return S_OK;
}

// Python with pcbnew over the board and the files: the Gerber files' functions (one line,
// sorted) and whether the drill files hit every drilled pad and via once.
const char* const cCheck = R"(import sys
import pcbnew
board = pcbnew.LoadBoard(sys.argv[1])
functions = []
hits = 0
for path in sys.argv[2:]:
    text = open(path, encoding='utf-8').read()
    if path.endswith('.gbr'):
        assert text.rstrip().endswith('M02*'), path + ': no end of file'
        line = [l for l in text.splitlines() if l.startswith('%TF.FileFunction,')][0]
        functions.append(line[len('%TF.FileFunction,'):].rstrip('*%'))
    else:
        body = text.split('%', 1)[1]
        hits += sum(1 for l in body.splitlines() if l.startswith('X'))
holes = sum(1 for p in board.GetPads() if p.GetDrillSize().x > 0)
holes += sum(1 for t in board.GetTracks() if t.GetClass() == 'PCB_VIA')
print(';'.join(sorted(functions)))
print(hits == holes, hits, holes)
)";

struct TCase {
    const char* Output;
    const char* Expected; // the check's first line (Gerber) or second (drill)
};

// Each output is looked up by name in the installed definition file, run into a fresh folder, and
// its files are then judged by a separate Python process that loads the same board with pcbnew.
TEST(PcbFabrication, TheInstalledGeneratorPlotsTheDemoBoardsGerberAndDrillFiles) {
    if (!QFileInfo::exists(DemoBoard())) GTEST_SKIP() << "the KiCad demos (kicad-demos) are not installed";
    atlasdesk::TOutputManager manager;
    manager.LoadDefinitionFile(testing_support::SystemDir() + QStringLiteral("/PcbFabrication.OUT"));
    // The check script sorts the file functions and joins them with semicolons, so the expected
    // text is in sorted order, whatever order the generator writes the layers in.
    const TCase cases[] = {
        {"Gerber",
         "Copper,L1,Top;Copper,L2,Bot;Legend,Bot;Legend,Top;Profile,NP;Soldermask,Bot;Soldermask,Top"},
        {"NC Drill", "True"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Output);
        const atlasdesk::TPredefinedOutput* output = manager.FindPredefinedOutput(QLatin1String(c.Output));
        ASSERT_TRUE(output);
        EXPECT_EQ(output->Category, atlasdesk::eOutputCategory_Fabrication);
        // The generator is asked for by its category, which both outputs share; which of them it
        // makes is settled by the output name given to Initialize.
        const InterfacePtr<IOutputGenerator> generator =
            manager.GetOutputGenerator(QStringLiteral("Fabrication"), nullptr);
        ASSERT_TRUE(generator);
        const QString folder = testing_support::MakeTempDir(QStringLiteral("fabrication"));
        Written.clear();
        generator->Initialize(&RecordFinished, 0, nullptr, QLatin1String(c.Output), DemoBoard());
        generator->SetOutputPath(folder);
        // A failed run is excused only when Python cannot import pcbnew either. With the module
        // present, the same failure fails the test.
        if (!generator->RunGenerator()) {
            QProcess probe;
            probe.start(QStringLiteral("/usr/bin/python3"),
                        {QStringLiteral("-c"), QStringLiteral("import pcbnew")});
            probe.waitForFinished(60000);
            if (probe.exitCode() != 0) GTEST_SKIP() << "KiCad's pcbnew module is not installed";
            FAIL() << "the plot failed";
        }
        ASSERT_FALSE(Written.isEmpty());
        // absolutePath is the directory that holds the file, so a file written to a subfolder of
        // the output folder fails as well.
        for (const QString& path : Written)
            EXPECT_TRUE(QFileInfo(path).absolutePath() == QFileInfo(folder).absoluteFilePath())
                << path.toStdString();
        QProcess python;
        // With -c, Python puts "-c" in sys.argv[0], so the board arrives as argv[1] and the
        // written files as argv[2:], where the script looks for them.
        python.start(QStringLiteral("/usr/bin/python3"),
                     QStringList{QStringLiteral("-c"), QLatin1String(cCheck), DemoBoard()} + Written);
        ASSERT_TRUE(python.waitForFinished(120000));
        const QStringList read = QString::fromUtf8(python.readAllStandardOutput()).split(u'\n');
        ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
        ASSERT_GE(read.size(), 2);
        // The script prints both lines for either output. Gerber is judged by the first; for drill
        // files the second reads like "True 90 90", and the section before the first space leaves
        // "True".
        const QString got =
            QLatin1String(c.Output) == QLatin1String("Gerber") ? read[0] : read[1].section(u' ', 0, 0);
        EXPECT_EQ(got.toStdString(), c.Expected) << read.join(u'|').toStdString();
    }
}

TEST(PcbFabrication, WithoutItsPlottingScriptTheGeneratorSaysWhatIsMissingAndWritesNothing) {
    if (!QFileInfo::exists(DemoBoard())) GTEST_SKIP() << "the KiCad demos (kicad-demos) are not installed";
    // In place before the generator runs, so that its message is recorded in Asked and can be
    // checked below.
    testing_support::DialogAnswers answers(mrOk);
    const QString folder = testing_support::MakeTempDir(QStringLiteral("fabrication"));
    TPcbFabricationGenerator generator(folder + QStringLiteral("/gone/pcbnew_fabrication.py"));
    // The generator lives on the stack. This reference keeps its count above zero while others are
    // taken and released during the run; a count of zero would make a counted object delete
    // itself.
    generator._AddRef();
    generator.Initialize(nullptr, 0, nullptr, QStringLiteral("Gerber"), DemoBoard());
    generator.SetOutputPath(folder + QStringLiteral("/out"));
    EXPECT_FALSE(generator.RunGenerator());
    // The output folder did not exist beforehand, so this also shows that the generator gives up
    // before creating it.
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/out")));
    ASSERT_EQ(answers.Asked.size(), 1u);
    EXPECT_TRUE(answers.Asked[0].Msg.contains(QStringLiteral("pcbnew_fabrication.py")))
        << answers.Asked[0].Msg.toStdString();
}

} // namespace pcb_fabrication_test
