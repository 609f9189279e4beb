// The chooser's previews drawn by the other modules: the symbol by the schematic server's
// component painter, the footprint by the library module's model editor, the libraries
// installed and uninstalled through the library module itself (tests/fakes/Shelvane.so).
#include <QLabel>

#include "chainwarden/forms/Form_KorvoDevices.h"
#include "chainwarden/forms/tests/DeviceFormsFixture.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/controls/hosting/ExternalFormComponent.h"
#include "rtl/idl/ShelvaneInterfaces.h"
#include "rtl/supplier/RT_ShelvaneModule.h"
#include "testing/fakes/editors/FakeEditorServers.h"
#include "testing/FakeShelvaneModule.h"

using namespace chainwarden;
using namespace devforms_test;

namespace {

// Each form here gets this device as both its starting device and its fallback, so neither lookup
// depends on another catalogue entry.
const QString cDevice = QStringLiteral("XC9K72-10TQ100C");
const QString cLibrary = QStringLiteral("XC9K Integrated.IntLib");

// The editors' client, with what a dialog asks of the host.
class TPreviewClient : public fake_editors::TFakeEditorClient {
public:
    int32_t GetMainWindowHandle() override { return 0; }
};

class ChooseDevicePreview : public DeviceFormsTest {
protected:
    // The members exist before this body runs, although they are declared further down. The client
    // and the library record must both be in place before Open, because the form's first preview
    // already uses them.
    ChooseDevicePreview() {
        SetClient(FClient.Get());
        FShelvane.SetLibraryData("component|XC9K Integrated.IntLib|XC9K72-10TQ100C|XC9K "
                                 "Integrated.IntLib|TQ100|/lib/TQ100.PcbLib\n");
    }
    // Clears the global client while FClient still exists; the members are destroyed only after
    // this body.
    ~ChooseDevicePreview() override { SetClient(nullptr); }

    std::unique_ptr<TChooseDeviceForm> Open() {
        auto form = std::make_unique<TChooseDeviceForm>(eChooseDeviceMode_Choose, cDevice, *Drivers, cDevice);
        form->show();
        return form;
    }
    // Asks the module itself rather than the form, so it shows what is really installed. A null
    // manager ends the loop at once and gives an empty list, which is why the tests assert
    // Loaded() first.
    static QStringList InstalledInModule() {
        QStringList paths;
        const auto manager = ShelvaneInterface<IShelvaneManager>("LibApi_GetLibraryManager");
        for (int32_t i = 0; manager && i < manager->InstalledLibraryCount(); ++i)
            paths << QFileInfo(manager->InstalledLibraryPath(i)).fileName();
        return paths;
    }
    // Null means that no viewer was made in that pane; a viewer that was made but is hidden is
    // still found.
    static TExternalFormComponent* Viewer(QWidget* View) {
        return View->findChild<TExternalFormComponent*>();
    }

    testing_support::TLoadedShelvane FShelvane;
    InterfacePtr<TPreviewClient> FClient{new TPreviewClient};
    InterfacePtr<fake_editors::TFakeSchServer> FSch{new fake_editors::TFakeSchServer};
};

} // namespace

TEST_F(ChooseDevicePreview, TheOtherModulesDrawThePreviewsOfALibraryTheChooserInstalls) {
    ASSERT_TRUE(FShelvane.Loaded());
    // Only makes the server available. The form must start it by itself, which the two checks of
    // Started around the check box click prove.
    FClient->ServeWhenStarted(QStringLiteral("SCH"), FSch.Get());
    {
        auto form = Open();
        EXPECT_TRUE(FClient->Started.isEmpty()) << "the symbol is not shown at first";
        form->EnableComponentCheckBox->SetChecked(true); // as a click does
        EXPECT_EQ(FClient->Started, QStringList{"SCH"}) << "the symbol's viewer starts the schematic server";
        ASSERT_EQ(FSch->Painters.size(), 1u);
        EXPECT_EQ(FSch->Painters[0]->Calls, QStringList{"SetComponent " + cDevice + " " + cLibrary + " 0 0"});
        // The number of repaints is not fixed, so repeated draws of the same model are folded into
        // one before comparing.
        QStringList drawn = FShelvane.FootprintCalls();
        drawn.removeDuplicates();
        EXPECT_EQ(drawn, QStringList{"DrawModel TQ100 /lib/TQ100.PcbLib"});
        EXPECT_EQ(InstalledInModule(), QStringList{cLibrary});
        // The lines below dereference both viewers, so a missing one has to end the test here.
        ASSERT_TRUE(Viewer(form->ViewPanel_Symbol) && Viewer(form->ViewPanel_Footprint));
        EXPECT_TRUE(Viewer(form->ViewPanel_Symbol)->isVisible());
        EXPECT_TRUE(Viewer(form->ViewPanel_Footprint)->isVisible());
        EXPECT_EQ(Viewer(form->ViewPanel_PCB3D), nullptr) << "the module has no 3D model type";
        EXPECT_EQ(form->ViewPanel_PCB3D->text(),
                  "No 3D Model Available\n\nThe module PCB3D, which draws this preview, is not part of this "
                  "installation.");

        // A device the library does not hold: both viewers hide and the captions show.
        form->SelectDevice(QStringLiteral("AC2-20-7F484C"));
        // The viewers are still found as children: they are hidden, not destroyed, so a later
        // device can reuse them.
        EXPECT_FALSE(Viewer(form->ViewPanel_Symbol)->isVisible());
        EXPECT_FALSE(Viewer(form->ViewPanel_Footprint)->isVisible());
        EXPECT_EQ(FSch->Painters.size(), 1u) << "one viewer for the life of the form";
        EXPECT_TRUE(FShelvane.FootprintCalls().isEmpty());
        // The form is closed and then destroyed at the end of this block, so the check below sees
        // the module after all of the chooser's clean-up.
        form->done(mrCancel);
    }
    EXPECT_TRUE(InstalledInModule().isEmpty()) << "a cancelled chooser uninstalls what it installed";
}

// ServeWhenStarted is not called here, so the client records the request for SCH but has no server
// to give.
TEST_F(ChooseDevicePreview, WithoutASchematicServerTheSymbolPaneNamesTheMissingModule) {
    ASSERT_TRUE(FShelvane.Loaded());
    auto form = Open();
    form->EnableComponentCheckBox->SetChecked(true);
    EXPECT_EQ(Viewer(form->ViewPanel_Symbol), nullptr);
    EXPECT_EQ(form->ViewPanel_Symbol->text(),
              "No Preview Available\n\nThe module SCH, which draws this preview, is not part of this "
              "installation.");
    form->SelectDevice(QStringLiteral("AC2-20-7F484C"));
    // The second device would add another "SCH" entry if the failed start were repeated.
    EXPECT_EQ(FClient->Started, QStringList{"SCH"}) << "tried once, not on every device";
    EXPECT_TRUE(Viewer(form->ViewPanel_Footprint) != nullptr);
}
