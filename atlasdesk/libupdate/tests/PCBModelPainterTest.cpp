// The "PCB Model" window over the library module's footprint editor.
#include <gtest/gtest.h>

#include <optional>

#include "atlasdesk/libupdate/Form_PCBModelPainter.h"
#include "atlasdesk/model/Implementations.h"
#include "rtl/idl/DocumentInterfaces.h"
#include "testing/DesignBuilder.h"
#include "testing/LibraryModules.h"
#include "testing/Screenshot.h"

using namespace atlasdesk;

namespace {

// Runs the window as shown and tells what it showed: "none" when it did not open, else
// "empty" or what the footprint view drew ("<name> <library>").
struct TPainterRunner {
    // Replaces the global runner, keeping the old one for the destructor. The lambda captures
    // this, so the object must stay in place while it is installed.
    TPainterRunner() {
        FPrevious = PCBModelPainterRunner;
        // Uses show instead of a modal loop, so the call returns at once. The window is shown
        // before the view is examined because a child widget is not visible until its parents are.
        PCBModelPainterRunner = [this](TPCBModelPainterForm& Form) {
            Form.show();
            Shown = "empty";
            // "empty" stands unless a form was embedded. If one was but its view is absent or
            // invisible, the text becomes "hidden", which no case expects, so such a failure can
            // be told from an empty window.
            if (Form.ShownForm()) {
                auto* view = Form.findChild<QWidget*>(QStringLiteral("FakeShelvane_FootprintView"));
                Shown =
                    view && view->isVisible() ? view->property("drawn").toString() : QStringLiteral("hidden");
                if (view) SaveScreenshot(Form, QStringLiteral("pcb-model-view"));
            }
            // An EXPECT is needed here: the fatal ASSERT macros return without a value, which a
            // lambda returning int does not allow.
            EXPECT_EQ(Form.windowTitle(), QStringLiteral("PCB Model"));
            return int(QDialog::Accepted);
        };
    }
    ~TPainterRunner() { PCBModelPainterRunner = FPrevious; }
    QString Shown = QStringLiteral("none");
    std::function<int(TPCBModelPainterForm&)> FPrevious;
};

} // namespace

TEST(PCBModelPainter, ShowsTheFootprintOfItsLibraryOrAnEmptyWindow) {
    struct TCase {
        const char* Name;
        bool Modules;
        const char* Data;
        QString ModelName;
        QString Shown;
    };
    // The data locates DIP14 and nothing else, so the case that asks for SO8 has a link whose
    // datafile is not found.
    const char* found = "datafile|2|Packages.PcbLib|DIP14|PCBLIB|/libs/Packages.PcbLib|/libs/Packages.PcbLib";
    const std::vector<TCase> cases = {
        {"a found footprint is drawn", true, found, "DIP14", "DIP14 /libs/Packages.PcbLib"},
        {"no model name opens no window", true, found, "", "none"},
        {"a datafile not located leaves the drawing area empty", true, found, "SO8", "empty"},
        {"without the library module the window is empty", false, "", "DIP14", "empty"},
        {"a footprint type that cannot preview leaves it empty", true,
         "previewable|0\ndatafile|2|Packages.PcbLib|DIP14|PCBLIB|/libs/Packages.PcbLib|/libs/Packages.PcbLib",
         "DIP14", "empty"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        testing_support::TDesignBuilder design;
        TPart& part = design.Part(design.Sheet(QStringLiteral("Main.SchDoc")), QStringLiteral("U1"));
        TComponentImplementation* model =
            part.AddImplementationFromValues({}, c.ModelName, QStringLiteral("PCBLIB"), {}, true);
        model->DatafileLinks.push_back(
            {c.ModelName, QStringLiteral("Packages.PcbLib"), QStringLiteral("PCBLIB")});
        // The modules are loaded just for cases that want them and go away at the end of each
        // pass, so the case without them is not affected by the one before.
        std::optional<testing_support::TLibraryModules> modules;
        if (c.Modules) {
            modules.emplace();
            ASSERT_TRUE(modules->Loaded());
            modules->SetData(QString::fromLatin1(c.Data), QString());
        }
        // Must be installed before ShowPCBModel. If no window opens, the lambda never runs and
        // Shown keeps its initial "none".
        TPainterRunner runner;
        ShowPCBModel(*model);
        EXPECT_EQ(runner.Shown, c.Shown);
    }
}

TEST(PCBModelPainter, AComparisonCopyOfAFootprintOpensTheWindowWhenNavigatedTo) {
    testing_support::TDesignBuilder design;
    TPart& part = design.Part(design.Sheet(QStringLiteral("Main.SchDoc")), QStringLiteral("U1"));
    TComponentImplementation* model =
        part.AddImplementationFromValues({}, QStringLiteral("DIP14"), QStringLiteral("PCBLIB"), {}, true);
    // The flag is set before NavigateTo, which for such a copy is expected to open the model
    // window. With no modules loaded, the runner reports "empty" rather than "none", and that
    // proves the window did open.
    model->IsComparisonCopy = true;
    TPainterRunner runner;
    model->NavigateTo();
    EXPECT_EQ(runner.Shown, QStringLiteral("empty")) << "no library module: the window without a drawing";
}
