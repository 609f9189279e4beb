// "PCB Board Wizard...": the board it makes from the user's name, size, layer count and
// rules is read back by KiCad's own pcbnew Python module with that outline, those copper
// layers and those rules; a name, size or via it cannot make, or a board already there, is
// refused with its reason and writes nothing.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>

#include "atlasdesk/dialogs/PcbBoardWizard.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "testing/TestSupport.h"

using namespace atlasdesk;

namespace {

// The board as pcbnew reads it, one "key value" a line.
QString ReadByPcbnew(const QString& Board, QString& Errors) {
    static const char* const script =
        "import sys, pcbnew\n"
        "b = pcbnew.LoadBoard(sys.argv[1])\n"
        "box = b.GetBoardEdgesBoundingBox()\n"
        "d = b.GetDesignSettings()\n"
        "nc = d.GetNetClasses().GetDefaultPtr()\n"
        "mm = pcbnew.ToMM\n"
        "print('copper', b.GetCopperLayerCount())\n"
        "print('size %.2f %.2f' % (mm(box.GetWidth()) - 0.1, mm(box.GetHeight()) - 0.1))\n"
        "print('clearance %.3f' % mm(nc.GetClearance()))\n"
        "print('track %.3f' % mm(nc.GetTrackWidth()))\n"
        "print('via %.3f %.3f' % (mm(nc.GetViaDiameter()), mm(nc.GetViaDrill())))\n"
        "print('min_track %.3f' % mm(d.m_TrackMinWidth))\n"
        "print('min_clearance %.3f' % mm(d.m_MinClearance))\n";
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QLatin1String(script), Board});
    if (!python.waitForFinished(120000)) return QString();
    Errors = QString::fromUtf8(python.readAllStandardError());
    return python.exitCode() == 0 ? QString::fromUtf8(python.readAllStandardOutput()) : QString();
}

bool PcbnewInstalled() {
    QProcess probe;
    probe.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import pcbnew")});
    return probe.waitForFinished(60000) && probe.exitStatus() == QProcess::NormalExit &&
           probe.exitCode() == 0;
}

// Runs the wizard with the form filled as given; the folder the user picks is Folder.
struct TWizardRun {
    QString Board;
    QStringList Shown;
};
TWizardRun RunWizard(const QString& Folder, const std::function<void(TPcbBoardWizardForm&)>& Fill) {
    TWizardRun run;
    const TModalFormHook previousForm = SetModalFormHook([&](TFormWithHelp& Form) {
        auto* wizard = dynamic_cast<TPcbBoardWizardForm*>(&Form);
        if (!wizard) return int32_t(mrCancel);
        Fill(*wizard);
        return int32_t(mrOk);
    });
    const TDialogHook previousDialog = SetDialogHook([&](TDialogRequest& Request) {
        if (Request.Caption == QLatin1String("Folder of the new board")) {
            Request.Msg = Folder;
            return int32_t(mrOk);
        }
        run.Shown << Request.Msg;
        return int32_t(mrOk);
    });
    run.Board = RunPcbBoardWizard(nullptr);
    SetDialogHook(previousDialog);
    SetModalFormHook(previousForm);
    return run;
}

} // namespace

TEST(PcbBoardWizard, TheNewBoardIsReadByPcbnewWithItsOutlineLayersAndRules) {
    if (!PcbnewInstalled()) GTEST_SKIP() << "KiCad's pcbnew Python module (Debian kicad) is not installed";
    const QString folder = testing_support::MakeTempDir(QStringLiteral("board wizard"));
    const TWizardRun run = RunWizard(folder, [](TPcbBoardWizardForm& Form) {
        Form.Edit_Name->setText(QStringLiteral("Probe Board"));
        Form.Edit_Width->setValue(60);
        Form.Edit_Height->setValue(45.5);
        Form.Combo_Layers->setCurrentIndex(Form.Combo_Layers->findData(4));
        Form.Edit_TrackWidth->setValue(0.3);
        Form.Edit_Clearance->setValue(0.15);
        Form.Edit_ViaDiameter->setValue(0.9);
        Form.Edit_ViaDrill->setValue(0.45);
    });
    ASSERT_EQ(run.Board, folder + QStringLiteral("/Probe Board.kicad_pcb"))
        << run.Shown.join(u'\n').toStdString();
    // The one box says what was written where.
    ASSERT_EQ(run.Shown.size(), 1) << run.Shown.join(u'\n').toStdString();
    EXPECT_TRUE(run.Shown[0].contains(QStringLiteral("wrote the board ") + run.Board))
        << run.Shown[0].toStdString();
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/Probe Board.kicad_pro")));
    QString errors;
    const QString read = ReadByPcbnew(run.Board, errors);
    ASSERT_FALSE(read.isEmpty()) << errors.toStdString();
    EXPECT_EQ(read,
              QStringLiteral("copper 4\nsize 60.00 45.50\nclearance 0.150\ntrack 0.300\nvia 0.900 0.450\n"
                             "min_track 0.300\nmin_clearance 0.150\n"))
        << read.toStdString();

    // A second board of that name is refused and the first stays as it was.
    const QByteArray before = testing_support::ReadFile(run.Board);
    const TWizardRun again = RunWizard(
        folder, [](TPcbBoardWizardForm& Form) { Form.Edit_Name->setText(QStringLiteral("Probe Board")); });
    EXPECT_TRUE(again.Board.isEmpty());
    ASSERT_EQ(again.Shown.size(), 1);
    EXPECT_TRUE(again.Shown[0].contains(QLatin1String("is there already"))) << again.Shown[0].toStdString();
    EXPECT_EQ(testing_support::ReadFile(run.Board), before);
}

TEST(PcbBoardWizard, ABoardThatCannotBeMadeIsRefusedWithItsReason) {
    struct TCase {
        const char* Name;
        std::function<void(TPcbBoardSpec&)> Change;
        const char* Reason;
    };
    const TCase cases[] = {
        {"a name with a folder", [](TPcbBoardSpec& S) { S.Name = QStringLiteral("../up"); },
         "cannot name a board file"},
        {"no name", [](TPcbBoardSpec& S) { S.Name.clear(); }, "cannot name a board file"},
        {"an odd layer count", [](TPcbBoardSpec& S) { S.CopperLayers = 3; }, "2, 4, 6 or 8 copper layers"},
        {"a drill as wide as its via", [](TPcbBoardSpec& S) { S.ViaDrillMm = S.ViaDiameterMm; },
         "smaller than its diameter"},
        {"no width", [](TPcbBoardSpec& S) { S.WidthMm = 0; }, "1 to 2000 mm"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TPcbBoardSpec spec;
        c.Change(spec);
        EXPECT_TRUE(PcbBoardSpecProblem(spec).contains(QLatin1String(c.Reason)))
            << PcbBoardSpecProblem(spec).toStdString();
    }
    EXPECT_TRUE(PcbBoardSpecProblem(TPcbBoardSpec()).isEmpty());

    // The form's OK keeps the form open with the reason; nothing is written.
    const QString folder = testing_support::MakeTempDir(QStringLiteral("board refused"));
    const TWizardRun run =
        RunWizard(folder, [](TPcbBoardWizardForm& Form) { Form.Edit_Name->setText(QStringLiteral("a/b")); });
    EXPECT_TRUE(run.Board.isEmpty());
    ASSERT_EQ(run.Shown.size(), 1);
    EXPECT_TRUE(run.Shown[0].contains(QLatin1String("cannot name a board file")));
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
}
