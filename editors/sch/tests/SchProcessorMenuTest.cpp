// A processor component's menu on the sheet: its three entries hand the component to the
// workspace's embedded tools; a component of no processor gets none.
#include <gtest/gtest.h>

#include <QMenu>

#include "editors/sch/KicadSchReader.h"
#include "editors/sch/SchProcessorMenu.h"
#include "rtl/idl/WorkspaceToolInterfacesStubs.h"

using namespace sch_editor;

namespace {

// Stands in for the workspace's embedded tools and logs what the menu asks of it. The core check
// answers yes for the one name held in Processor, so the test decides whether a component counts
// as a processor. The three tool calls go through Record, which keeps Calls and Objects in step,
// one entry in each per call.
class TRecordingTools : public TInterfacedObject<IWorkspaceEmbeddedToolsStub> {
public:
    bool IsToolchainCore(const QString& CoreName) override {
        Asked << CoreName;
        return CoreName == Processor;
    }
    bool RunProcessorMemoryEditor(const InterfacePtr<IInterface>& Component, bool) override {
        // Record returns nothing; the comma operator runs it first and then yields true as the
        // result.
        return Record("memory editor", Component), true;
    }
    void AutoConfigureProcessor(const InterfacePtr<IInterface>& Object) override {
        Record("auto-configure", Object);
    }
    void UpdateMemoryArchitecture(const InterfacePtr<IInterface>& Object) override {
        Record("architecture", Object);
    }
    void Record(const char* What, const InterfacePtr<IInterface>& Object) {
        Calls << QLatin1String(What);
        Objects.push_back(Object);
    }
    QString Processor;
    QStringList Asked, Calls;
    std::vector<InterfacePtr<IInterface>> Objects;
};

TEST(SchProcessorMenu, AProcessorsEntriesHandItToTheWorkspacesTools) {
    const QString demo = QStringLiteral(RACKMERE_KICAD_DEMOS "/pic_programmer/pic_programmer.kicad_sch");
    if (!QFileInfo::exists(demo)) GTEST_SKIP() << "the KiCad demos (kicad-demos) are not installed";
    InterfacePtr<TSchSheet> sheet = ReadKicadSheetFile(demo);
    InterfacePtr<ISch_Component> component;
    // Stops at the first child that is a component; with none, component stays null and the
    // assertion below ends the test.
    for (const auto& child : sheet->Children)
        if (Supports(child, component)) break;
    ASSERT_TRUE(component);
    const InterfacePtr<TRecordingTools> tools(new TRecordingTools);

    QMenu none;
    EXPECT_FALSE(AddProcessorEntries(none, *component, *tools));
    EXPECT_TRUE(none.actions().isEmpty());
    // The name asked about is read back below, so exactly one question must have been logged.
    ASSERT_EQ(tools->Asked.size(), 1);

    // Claiming that very name turns the same component into a processor for the second menu.
    tools->Processor = tools->Asked.first();
    QMenu menu;
    ASSERT_TRUE(AddProcessorEntries(menu, *component, *tools));
    QStringList captions;
    for (QAction* action : menu.actions())
        if (!action->isSeparator()) {
            captions << action->text();
            // Triggering in menu order makes the order of Calls match that of the captions.
            action->trigger();
        }
    EXPECT_EQ(captions, (QStringList{"Configure Processor &Memory...", "&Auto-Configure Processor Memory",
                                     "&Update Memory Architecture"}));
    EXPECT_EQ(tools->Calls, (QStringList{"memory editor", "auto-configure", "architecture"}));
    // The tools receive a plain IInterface, so each is queried back to ISch_Component before the
    // pointers are compared.
    for (const InterfacePtr<IInterface>& object : tools->Objects)
        EXPECT_TRUE(QueryInterfacePtr<ISch_Component>(object.Get()).Get() == component.Get());
}

} // namespace
