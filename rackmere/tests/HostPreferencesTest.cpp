// The tray's preferences dialog in the running program with the real workspace module: it
// lists the workspace's pages beside the host's own, and a change applied on the Backup
// page is still there when the program starts again. Each start is a child process of its
// own over one settings root, as two runs of the program share the user's settings. The
// host's process "Client:SetupPreferences" opens the same dialog at the page it names.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

#include "rackmere/forms/Form_Options.h"
#include "rackmere/forms/Main_Form.h"
#include "rackmere/forms/Manage_DeviceViews.h"
#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/controls/edits/XPButtonEdits.h"
#include "rtl/controls/widgets/XPLabels.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/idl/GatecraftWorkspacePreferences.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/supplier/Rt_SupplierManager.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

namespace {

// Names the environment variable by which a parent case hands one settings folder to two child
// processes in turn. The parent sets it around its two RunChildScenario calls, the child copies it
// into RACKMERE_SETTINGS_ROOT, and the supplier cases also find their catalogue file in that
// folder.
constexpr const char* cSharedRoot = "HOST_PREFERENCES_ROOT";

// Both runs keep their settings in the folder the parent names.
void UseSharedSettingsRoot() {
    // An empty value means the case was started without its parent. A fatal assertion returns from
    // this function alone, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to end the whole
    // case.
    const QByteArray root = qgetenv(cSharedRoot);
    ASSERT_FALSE(root.isEmpty());
    // Callers do this before they construct the host, so that the host runs over the shared folder
    // from its start.
    qputenv("RACKMERE_SETTINGS_ROOT", root);
}

// Lists the tree's items depth first, collapsed branches included. A top item gives its own
// caption and a child "parent/child", as in "Atlasdesk/Backup"; just the direct parent is put in
// front.
QStringList TreeCaptions(QTreeWidget* Tree) {
    QStringList captions;
    for (QTreeWidgetItemIterator it(Tree); *it; ++it)
        captions << ((*it)->parent() ? (*it)->parent()->text(0) + u'/' : QString()) + (*it)->text(0);
    return captions;
}

// Opens the tray's preferences at the module's page and runs Body on the dialog; answers OK
// when Body says so.
void WithModulePage(const char* Server, const char* Page,
                    const std::function<bool(rackmere::TOptionsForm&)>& Body) {
    // The checks in Body run inside the hook, so a dialog that did not come up would skip them all
    // without a failure. This flag turns that case into one.
    bool seen = false;
    // The hook takes the place of the user: it gets the dialog, and what it returns is the
    // dialog's answer. It captures locals of this function by reference, so it must be taken out
    // again before the function returns.
    const rackmere::TModalFormHook previous = rackmere::SetModalFormHook([&](QDialog& ADialog) {
        // The cast is not checked at run time; it holds as long as the dialog that comes up while
        // the hook is set is the preferences dialog.
        auto& dialog = static_cast<rackmere::TOptionsForm&>(ADialog);
        seen = true;
        // A fatal assertion needs a function returning void and this lambda returns a number, so
        // the failure is noted and Body still runs, on whatever page is current.
        EXPECT_TRUE(dialog.SelectPage(Server, Page));
        return int32_t(Body(dialog) ? mrOk : mrCancel);
    });
    rackmere::MainForm()->ActionOptions->trigger();
    // Puts the earlier hook back before the locals captured above go out of scope.
    rackmere::SetModalFormHook(previous);
    EXPECT_TRUE(seen) << "the tray's preferences dialog was not shown";
}

void WithWorkspacePage(const char* Page, const std::function<bool(rackmere::TOptionsForm&)>& Body) {
    WithModulePage("Atlasdesk", Page, Body);
}

void WithBackupPage(const std::function<bool(rackmere::TOptionsForm&)>& Body) {
    WithWorkspacePage("Backup", Body);
}

} // namespace

// First of two runs over one settings folder. The DISABLED_ prefix keeps it out of an ordinary
// test run; the HostPreferencesRun case starts it by its full name. It must leave recovery saving
// on with interval 7, which ShowsTheAppliedBackupChange looks for.
TEST(HostPreferencesChild, DISABLED_AppliesABackupChange) {
    ASSERT_NO_FATAL_FAILURE(UseSharedSettingsRoot());
    host_driver::TWorkspaceHost host({});
    WithBackupPage([](rackmere::TOptionsForm& dialog) {
        // The tree shows captions, which differ from the names SelectPage takes: the page
        // "FirmwareUpdates" is listed here as "Gatecraft/Firmware Updates".
        const QStringList captions = TreeCaptions(dialog.TreeView_Pages);
        for (const char* page :
             {"Rackmere/General", "Atlasdesk/General", "Atlasdesk/View", "Atlasdesk/Transparency",
              "Atlasdesk/Backup", "Gatecraft/Devices View", "Gatecraft/Firmware Updates"})
            EXPECT_TRUE(captions.contains(page)) << page << " in " << captions.join(", ").toStdString();
        auto* save = dialog.findChild<QAbstractButton*>("Check_SaveRecovery");
        auto* interval = dialog.findChild<QLineEdit*>("Edit_RecoveryInterval");
        EXPECT_TRUE(save && interval);
        // The expectation above does not stop the lambda, so this return keeps the null pointers
        // from being used, and it cancels the dialog.
        if (!save || !interval) return false;
        // The dialog itself is not shown yet, so isVisible would be false for every control in it.
        // isVisibleTo asks whether the control would show once the dialog does, which is true just
        // for the page in front.
        EXPECT_TRUE(save->isVisibleTo(&dialog));
        EXPECT_FALSE(save->isChecked());
        EXPECT_FALSE(interval->isEnabled());
        // A click goes the way of the user's own, with the clicked signal that setChecked would
        // not send. The interval field follows the box: disabled before the click, enabled after
        // it.
        save->click();
        EXPECT_TRUE(interval->isEnabled());
        interval->setText("7");
        // Shown for the picture alone; the checks work on the hidden dialog.
        dialog.show();
        SaveScreenshot(dialog, "prefs-dialog-backup");
        dialog.hide();
        // True becomes mrOk, which is what has the change applied; with false the second run would
        // find the old values.
        return true;
    });
}

// The integrated-library module's "Suppliers" page: the catalogue file and an import name
// changed by the user are kept in the user's settings, shown again after a restart and
// answered by the module's supplier manager.
namespace host_preferences_suppliers {

// Hands Body the page itself instead of the dialog, so that lookups by object name cannot find a
// control of another page. With no current page the dialog is cancelled and Body does not run.
void WithSuppliersPage(const std::function<bool(QWidget&)>& Body) {
    WithModulePage("Shelvane", "Suppliers", [&](rackmere::TOptionsForm& Dialog) {
        QWidget* page = Dialog.Stack_Pages->currentWidget();
        return page && Body(*page);
    });
}

// The row of the import preference for Name in the page's grid; -1 when none.
int ImportRow(QTableWidget& Grid, const char* Name) {
    // Compares column 0 exactly, case included, and gives the first match. A table cell that was
    // never filled has no item, hence the null test before its text is read.
    for (int r = 0; r < Grid.rowCount(); ++r)
        if (Grid.item(r, 0) && Grid.item(r, 0)->text() == QLatin1String(Name)) return r;
    return -1;
}

} // namespace host_preferences_suppliers

using host_preferences_suppliers::ImportRow;
using host_preferences_suppliers::WithSuppliersPage;

// First of the two supplier runs. It stores three things for ShowsTheStoredSupplierPreferences to
// find: the catalogue's path, "Price Breaks" as the import name of Pricing, and the exclusion of
// Category.
TEST(HostPreferencesChild, DISABLED_SetsTheSupplierPreferences) {
    ASSERT_NO_FATAL_FAILURE(UseSharedSettingsRoot());
    host_driver::TWorkspaceHost host({});
    WithSuppliersPage([](QWidget& Page) {
        auto* file = Page.findChild<QLineEdit*>("Edit_CatalogueFile");
        auto* grid = Page.findChild<QTableWidget*>("Grid_ImportParameters");
        if (!file || !grid) return false;
        EXPECT_TRUE(file->text().isEmpty()) << "no catalogue at first";
        // The parent case wrote this file into the shared folder before it started the child.
        file->setText(QString::fromLocal8Bit(qgetenv(cSharedRoot)) + "/catalogue.csv");
        // Setting the text from code does not send editingFinished, which a line edit sends when
        // the user presses Return or leaves the field, so it is sent by hand.
        emit file->editingFinished();
        const int pricing = ImportRow(*grid, "Pricing"), category = ImportRow(*grid, "Category");
        EXPECT_GE(pricing, 0);
        EXPECT_GE(category, 0);
        // A row of -1 has no items, so going on would use null pointers below.
        if (pricing < 0 || category < 0) return false;
        // Column 1 holds the name a parameter is imported under and column 3 the box that excludes
        // it; the second run reads them back through the supplier manager as well as from the
        // page.
        grid->item(pricing, 1)->setText("Price Breaks");
        grid->item(category, 3)->setCheckState(Qt::Checked);
        // The supplier's name cannot be excluded: a link always has it.
        EXPECT_FALSE(grid->item(ImportRow(*grid, "Supplier"), 3)->flags() & Qt::ItemIsEnabled);
        return true;
    });
}

// Second of the two supplier runs; it relies on what DISABLED_SetsTheSupplierPreferences stored in
// the same folder.
TEST(HostPreferencesChild, DISABLED_ShowsTheStoredSupplierPreferences) {
    ASSERT_NO_FATAL_FAILURE(UseSharedSettingsRoot());
    host_driver::TWorkspaceHost host({});
    // Copied out of the dialog because the label belongs to the page. If Body gives up early the
    // text stays empty and the check on its beginning fails.
    QString state;
    WithSuppliersPage([&](QWidget& Page) {
        auto* file = Page.findChild<QLineEdit*>("Edit_CatalogueFile");
        auto* grid = Page.findChild<QTableWidget*>("Grid_ImportParameters");
        auto* label = Page.findChild<QLabel*>("Label_CatalogueState");
        if (!file || !grid || !label) return false;
        EXPECT_EQ(file->text(), QString::fromLocal8Bit(qgetenv(cSharedRoot)) + "/catalogue.csv");
        state = label->text();
        const int pricing = ImportRow(*grid, "Pricing"), category = ImportRow(*grid, "Category");
        // The row is tested first, so that a missing one fails the expectation instead of reading
        // a cell of row -1.
        EXPECT_TRUE(pricing >= 0 && grid->item(pricing, 1)->text() == "Price Breaks");
        EXPECT_TRUE(category >= 0 && grid->item(category, 3)->checkState() == Qt::Checked);
        // Cancels: this run looks and stores nothing.
        return false;
    });
    // The parent's catalogue has a heading and the one line "Acme,A-1", which makes one item of
    // one supplier.
    EXPECT_TRUE(state.startsWith("1 items of 1 suppliers")) << state.toStdString();
    // The module's manager answers with them, as the database links and the bill of materials ask.
    const InterfacePtr<ISupplierManager> manager = SupplierManager();
    ASSERT_TRUE(manager);
    EXPECT_EQ(manager->GetSupplierCount(), 1);
    const InterfacePtr<ISupplierImportParameterPref> category =
        manager->FindImportParameterPreferences("Category");
    ASSERT_TRUE(category);
    EXPECT_TRUE(category->Get_Exclude());
    // The second argument counts from zero: index 1 is the second price break parameter, so the
    // stored name "Price Breaks" comes back with the suffix 2.
    EXPECT_EQ(GetEncodedParameterName("Pricing", 1), "Price Breaks 2");
}

// Second of the two backup runs. The first run found the box clear and the interval disabled in a
// new settings folder, so a checked box and "7" can come just from what it stored there.
TEST(HostPreferencesChild, DISABLED_ShowsTheAppliedBackupChange) {
    ASSERT_NO_FATAL_FAILURE(UseSharedSettingsRoot());
    host_driver::TWorkspaceHost host({});
    WithBackupPage([](rackmere::TOptionsForm& dialog) {
        auto* save = dialog.findChild<QAbstractButton*>("Check_SaveRecovery");
        auto* interval = dialog.findChild<QLineEdit*>("Edit_RecoveryInterval");
        EXPECT_TRUE(save && interval);
        if (!save || !interval) return false;
        EXPECT_TRUE(save->isChecked()) << "the applied change survived the restart";
        EXPECT_EQ(interval->text(), "7");
        return false;
    });
}

// Needs no shared settings folder, as nothing is carried over to another run: its dialogs are all
// cancelled.
TEST(HostPreferencesChild, DISABLED_SetupPreferencesOpensAtTheNamedPage) {
    host_driver::TWorkspaceHost host({});
    bool seen = false;
    // Unlike WithModulePage, this hook does not call SelectPage. The page in front must have been
    // chosen by the process from its Server and PageName parameters, or the checks fail.
    const rackmere::TModalFormHook previous = rackmere::SetModalFormHook([&](QDialog& ADialog) {
        auto& dialog = static_cast<rackmere::TOptionsForm&>(ADialog);
        seen = true;
        EXPECT_TRUE(dialog.CurrentModulePage()) << "a module's page is shown";
        auto* transparent = dialog.findChild<QAbstractButton*>("Check_Transparency");
        EXPECT_TRUE(transparent && transparent->isVisibleTo(&dialog)) << "the Transparency page";
        EXPECT_EQ(dialog.Stack_Pages->currentWidget()->objectName(), "Atlasdesk_Transparency");
        // The search above covers the whole dialog; this one covers just the page in front, which
        // shows that the box is on that page.
        EXPECT_TRUE(dialog.Stack_Pages->currentWidget()->findChild<QAbstractButton*>("Check_Transparency"));
        dialog.show();
        SaveScreenshot(dialog, "prefs-dialog-transparency");
        dialog.hide();
        return int32_t(mrCancel);
    });
    host.Send("Client:SetupPreferences", "Server=Atlasdesk|PageName=Transparency");
    // Taken out before the loop below, which sets a hook of its own on each pass.
    rackmere::SetModalFormHook(previous);
    EXPECT_TRUE(seen) << "the process shows the preferences dialog";

    // Every page of the workspace opens by its name with its controls on it, and none says
    // anything against it.
    host_driver::TShownDialogs notices;
    for (const char* page :
         {"General", "View", "Backup", "ProjectPanel", "Navigation", "FileTypes", "FileTemplates",
          "FileLocking", "AccountManagement", "VarnoxUpdate", "DesignInsight", "ReleaseManagement"}) {
        // Adds the page's name to the message of a failure in this pass, as the checks are the
        // same for all the pages.
        SCOPED_TRACE(page);
        // New on each pass, so a dialog that did not come up leaves it empty and the comparison of
        // names below fails.
        QString shownPage;
        int controls = 0;
        const rackmere::TModalFormHook before = rackmere::SetModalFormHook([&](QDialog& ADialog) {
            auto& dialog = static_cast<rackmere::TOptionsForm&>(ADialog);
            dialog.show();
            QWidget* current = dialog.Stack_Pages->currentWidget();
            shownPage = current->objectName();
            // Adds 1 for each widget at any depth that shows on the page and can take the focus.
            // Plain labels and frames do not take it, so a page with a label and one check box
            // counts 1, and a page of text alone counts 0.
            for (QWidget* control : current->findChildren<QWidget*>())
                controls += control->isVisibleTo(&dialog) && control->focusPolicy() != Qt::NoFocus;
            SaveScreenshot(dialog, QStringLiteral("prefs-page-") + QLatin1String(page));
            dialog.hide();
            return int32_t(mrCancel);
        });
        host.Send("Client:SetupPreferences",
                  QStringLiteral("Server=Atlasdesk|PageName=") + QLatin1String(page));
        rackmere::SetModalFormHook(before);
        // A page's object name is its module, an underscore and the page's name: "Atlasdesk_View"
        // for "View".
        EXPECT_EQ(shownPage, QStringLiteral("Atlasdesk_") + QLatin1String(page));
        EXPECT_GE(controls, 1) << "a control to set";
    }
    // Joined into one string, so that a failure prints the text of what was shown and not just a
    // count.
    EXPECT_EQ(notices.Shown.join(u'\n').toStdString(), "");
}

// The workspace's Design Insight, Varnox Update and Release Management pages keep what the
// user sets: with the hover "Document Tree" cell cleared the hover "Document Preview" cell is
// drawn disabled and refuses a click while its value stays; with the hover "Object Hints"
// cleared too, the delay and its "0s" and "4s" ends are disabled; a frequency chosen and a
// release setting are shown again when the dialog opens next (the host keeps them), the
// update page says that no update service comes with the installation, and the release
// page's defaults clear the read-only choice and point at the shared documents folder.
TEST(HostPreferencesChild, DISABLED_TheInsightUpdatesAndReleasePagesKeepWhatTheUserSets) {
    // Both openings of a page happen in this one process, so what is tested here is that the host
    // keeps the values between two dialogs, not across a restart.
    host_driver::TWorkspaceHost host({});
    const auto page = [](rackmere::TOptionsForm& Dialog) { return Dialog.Stack_Pages->currentWidget(); };
    // Gives one word for each of the three controls, "1" or "0" for enabled. A missing one reads
    // "absent", so a failure tells a renamed control from a disabled one.
    const auto delayControls = [](QWidget* Page) {
        QStringList enabled;
        for (const char* name :
             {"Track_ConnectivityInsightHoverDelay", "Label_HoverDelayMin", "Label_HoverDelayMax"}) {
            QWidget* control = Page->findChild<QWidget*>(QLatin1String(name));
            enabled << (control ? QString::number(control->isEnabled()) : QStringLiteral("absent"));
        }
        return enabled.join(u' ').toStdString();
    };
    // Reads the "Mouse Hover" column from the top down as "True" or "False": row 0 is the document
    // tree, row 1 the document preview, row 2 the object hints.
    const auto hoverColumn = [](QTreeWidget* Grid) {
        QStringList cells;
        for (int row = 0; row < Grid->topLevelItemCount(); ++row)
            cells << Grid->topLevelItem(row)->text(1);
        return cells.join(u' ').toStdString();
    };
    WithWorkspacePage("DesignInsight", [&](rackmere::TOptionsForm& Dialog) {
        auto* grid = page(Dialog)->findChild<QTreeWidget*>(QStringLiteral("Grid_Insight"));
        EXPECT_TRUE(grid);
        if (!grid) return false;
        // Starts from the defaults so that the clicks below begin with all three cells on,
        // whatever was stored before.
        Dialog.ButtonDefaults->click();
        EXPECT_EQ(hoverColumn(grid), "True True True") << "the page's defaults";
        QStringList ends;
        for (const char* name : {"Label_HoverDelayMin", "Label_HoverDelayMax"})
            if (auto* label = page(Dialog)->findChild<TXPLabel*>(QLatin1String(name)))
                ends << label->Caption();
        EXPECT_EQ(ends.join(u' ').toStdString(), "0s 4s");
        // The user's clicks on the cells of the "Mouse Hover" column.
        grid->topLevelItem(0)->setCheckState(1, Qt::Unchecked);
        // Row 0 has just been cleared, which disables this cell. setCheckState changes an item
        // whatever its flags say, so the drawn disabled state alone would not keep the value.
        grid->topLevelItem(1)->setCheckState(1, Qt::Unchecked);
        EXPECT_EQ(grid->topLevelItem(1)->checkState(1), Qt::Checked) << "the preview cell refuses the click";
        EXPECT_EQ(delayControls(page(Dialog)), "1 1 1") << "object hints still on hover";
        // Row 1 still holds True but is disabled, so with this cell cleared no hover choice is in
        // force and the delay has nothing to act on.
        grid->topLevelItem(2)->setCheckState(1, Qt::Unchecked);
        EXPECT_EQ(delayControls(page(Dialog)), "0 0 0");
        auto* note = page(Dialog)->findChild<QLabel*>(QStringLiteral("Label_NoPreviews"));
        EXPECT_TRUE(note && note->isVisibleTo(&Dialog)) << "the page says that no previews are drawn here";
        Dialog.show();
        SaveScreenshot(Dialog, "prefs-design-insight-preview-disabled");
        Dialog.hide();
        return true;
    });
    // Opened a second time. The middle cell must still read True: clearing the document tree
    // disables the preview and does not change its value.
    WithWorkspacePage("DesignInsight", [&](rackmere::TOptionsForm& Dialog) {
        auto* grid = page(Dialog)->findChild<QTreeWidget*>(QStringLiteral("Grid_Insight"));
        EXPECT_EQ(grid ? hoverColumn(grid) : std::string(), "False True False") << "kept by the host";
        EXPECT_EQ(delayControls(page(Dialog)), "0 0 0");
        return false;
    });

    WithWorkspacePage("VarnoxUpdate", [&](rackmere::TOptionsForm& Dialog) {
        auto* frequency = page(Dialog)->findChild<QComboBox*>(QStringLiteral("cbFrequency"));
        EXPECT_TRUE(frequency);
        if (!frequency) return false;
        EXPECT_EQ(frequency->count(), 7);
        // findText gives -1 for a missing entry, which empties the box without any error here; the
        // next opening, which expects "Every week", is what would tell.
        frequency->setCurrentIndex(frequency->findText(QStringLiteral("Every week")));
        auto* note = page(Dialog)->findChild<QLabel*>(QStringLiteral("Label_NoUpdateService"));
        EXPECT_TRUE(note && note->isVisibleTo(&Dialog) && note->text().contains(QStringLiteral("no updates")))
            << "the page says that nothing here fetches updates";
        Dialog.show();
        SaveScreenshot(Dialog, "prefs-varnox-update-says-no-service");
        Dialog.hide();
        return true;
    });
    WithWorkspacePage("VarnoxUpdate", [&](rackmere::TOptionsForm& Dialog) {
        auto* frequency = page(Dialog)->findChild<QComboBox*>(QStringLiteral("cbFrequency"));
        EXPECT_EQ(frequency ? frequency->currentText() : QString(), "Every week");
        return false;
    });

    WithWorkspacePage("ReleaseManagement", [&](rackmere::TOptionsForm& Dialog) {
        auto* readOnly = page(Dialog)->findChild<QCheckBox*>(QStringLiteral("Check_MarkAllFilesReadOnly"));
        EXPECT_TRUE(readOnly);
        if (!readOnly) return false;
        // Turned over rather than set, so that OK has a real change to store whatever the value
        // was.
        readOnly->setChecked(!readOnly->isChecked());
        return true;
    });
    // Carried out of the lambda for the check at the end. Since the first dialog turned the value
    // over, false here means it began as true.
    bool readOnlyKept = false;
    WithWorkspacePage("ReleaseManagement", [&](rackmere::TOptionsForm& Dialog) {
        auto* readOnly = page(Dialog)->findChild<QCheckBox*>(QStringLiteral("Check_MarkAllFilesReadOnly"));
        auto* path = page(Dialog)->findChild<QLineEdit*>(QStringLiteral("Edit_GlobalRepository"));
        EXPECT_TRUE(readOnly && path);
        if (!readOnly || !path) return false;
        // Read before the defaults are clicked, as they clear the box and would hide what the host
        // had kept.
        readOnlyKept = readOnly->isChecked();
        Dialog.ButtonDefaults->click();
        EXPECT_FALSE(readOnly->isChecked()) << "the defaults clear it";
        QString shared = SpecialFolder_AllUserDocuments();
        // Leaves one slash between folder and name: both "/srv/docs" and "/srv/docs/" give
        // "/srv/docs/Releases".
        if (!shared.endsWith(u'/')) shared += u'/';
        EXPECT_EQ(path->text(), shared + QStringLiteral("Releases"));
        EXPECT_FALSE(path->isEnabled()) << "releases in the project folder";
        // Cancelled, so the defaults put into the page are not stored.
        return false;
    });
    EXPECT_FALSE(readOnlyKept) << "the preference is on at first; the user cleared it";
}

// The devices view's "Firmware Updates" page: it shows the catalogue's locations and how
// often it is fetched, and OK hands a change to the devices view's preferences at once.
TEST(HostPreferencesChild, DISABLED_TheFirmwareUpdatesPageSetsHowOftenTheCatalogueIsFetched) {
    host_driver::TWorkspaceHost host({});
    const InterfacePtr<IKorvoWorkbench> workbench = rackmere::KorvoWorkbench();
    ASSERT_TRUE(workbench) << "the devices view is loaded";
    InterfacePtr<IKorvoWorkbenchPreferences_Internal> preferences;
    ASSERT_TRUE(Supports(workbench->Preferences(), preferences));
    // The interval is in minutes: 24 x 60 = 1440 is one day, and 0 stands for "Never" further
    // down.
    ASSERT_EQ(preferences->GetFirmwareAutoUpdateInterval(), 1440) << "once a day at first";
    // Kept from before the dialog, to show at the end that OK on a changed frequency leaves the
    // list of locations as it was.
    const QString providers = preferences->GetFirmwareProviderList();
    bool seen = false;
    const rackmere::TModalFormHook previous = rackmere::SetModalFormHook([&](QDialog& ADialog) {
        auto& dialog = static_cast<rackmere::TOptionsForm&>(ADialog);
        seen = true;
        EXPECT_TRUE(dialog.SelectPage("Gatecraft", "FirmwareUpdates"));
        QWidget* page = dialog.Stack_Pages->currentWidget();
        auto* frequency = page ? page->findChild<QComboBox*>("ComboBox_Frequency") : nullptr;
        auto* locations = page ? page->findChild<QTreeWidget*>("Grid_Providers") : nullptr;
        EXPECT_TRUE(frequency && locations);
        if (!frequency || !locations) return int32_t(mrCancel);
        EXPECT_EQ(frequency->currentText(), "Once a day");
        QStringList rows;
        for (int i = 0; i < locations->topLevelItemCount(); ++i)
            rows << locations->topLevelItem(i)->text(0);
        // The list is one text with a location on each line, in the order of the rows; trimming
        // drops a line break at its end, which the joined rows do not have.
        EXPECT_EQ(rows.join(u'\n'), providers.trimmed());
        frequency->setCurrentIndex(frequency->findText("Never"));
        dialog.show();
        SaveScreenshot(dialog, "prefs-dialog-firmware-updates");
        dialog.hide();
        return int32_t(mrOk);
    });
    rackmere::MainForm()->ActionOptions->trigger();
    rackmere::SetModalFormHook(previous);
    EXPECT_TRUE(seen) << "the tray's preferences dialog was not shown";
    // Asked of the same preferences object as before the dialog, with no restart between, so the
    // change must have reached the running devices view.
    EXPECT_EQ(preferences->GetFirmwareAutoUpdateInterval(), 0) << "Never";
    EXPECT_EQ(preferences->GetFirmwareProviderList(), providers);
}

// The library path set on the General page is the folder whose libraries the workspace
// lists as installed, as other modules and scripts ask it.
TEST(HostPreferencesChild, DISABLED_TheGeneralPagesLibraryPathGivesTheInstalledLibraries) {
    host_driver::TWorkspaceHost host({});
    const QString folder = testing_support::MakeTempDir(u"libraries"_qs);
    // Two libraries, one of them in a subfolder, beside two files that must not be listed. Each
    // holds just "x", so a library can be told by its extension alone.
    for (const char* name : {"Parts.SchLib", "boards/Footprints.PcbLib", "Notes.txt", "Sheet.SchDoc"})
        testing_support::WriteFile(folder + u'/' + QLatin1String(name), "x");
    WithWorkspacePage("General", [&](rackmere::TOptionsForm& dialog) {
        auto* path = dialog.findChild<TXPDirectoryEdit*>("Edit_DefaultLibraryPath");
        EXPECT_TRUE(path && path->isVisibleTo(&dialog));
        if (!path) return false;
        // The slash at the end is deliberate: the preference must give it back unchanged, while
        // the libraries' paths must not have it doubled.
        path->SetText(folder + u'/');
        dialog.show();
        SaveScreenshot(dialog, "prefs-library-path");
        dialog.hide();
        return true;
    });
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    ASSERT_TRUE(workspace);
    EXPECT_EQ(workspace->DM_Preferences()->GetDefaultLibraryPath(), folder + u'/');
    QStringList installed;
    for (int32_t i = 0; i < workspace->DM_InstalledLibraryCount(); ++i)
        installed << workspace->DM_InstalledLibraries(i)->DM_FullPath();
    // Lists compare in order, so the library of the folder itself must come before the one in the
    // subfolder.
    EXPECT_EQ(installed,
              QStringList({folder + u"/Parts.SchLib"_qs, folder + u"/boards/Footprints.PcbLib"_qs}));
}

// A document kind's default template is one setting: what a plug-in or a script sets through
// the workspace's preferences the File Templates page shows, and what is chosen on the page
// the preferences answer.
TEST(HostPreferencesChild, DISABLED_TheFileTemplatesPageAndTheWorkspacePreferencesShowOneTemplate) {
    host_driver::TWorkspaceHost host({});
    const QString folder = testing_support::MakeTempDir(u"templates"_qs);
    const QString sheet = testing_support::WriteFile(folder + u"/A4.SchDot"_qs, "template");
    const QString board = testing_support::WriteFile(folder + u"/Board.PcbDot"_qs, "template");
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    ASSERT_TRUE(workspace);
    // The two kinds test the two directions: SCH is set here, before the dialog opens, and read
    // from the page; PCB is set on the page and read from the preferences.
    workspace->DM_Preferences()->SetDefaultTemplateFile(u"SCH"_qs, sheet);
    WithWorkspacePage("FileTemplates", [&](rackmere::TOptionsForm& dialog) {
        auto* grid = dialog.findChild<QTreeWidget*>("Grid_DocKinds");
        EXPECT_TRUE(grid && grid->isVisibleTo(&dialog));
        if (!grid) return false;
        // Each row carries the kind it is stored under; the second column shows the file.
        const auto row = [grid](const QString& Key) -> QTreeWidgetItem* {
            // Visits rows at every depth, so a kind is found even when its row is grouped under
            // another.
            for (QTreeWidgetItemIterator it(grid); *it; ++it)
                if ((*it)->data(0, Qt::UserRole + 1).toString() == Key) return *it;
            return nullptr;
        };
        QTreeWidgetItem* sheets = row(u"SCH"_qs);
        QTreeWidgetItem* boards = row(u"PCB"_qs);
        EXPECT_TRUE(sheets && boards);
        if (!sheets || !boards) return false;
        EXPECT_EQ(sheets->text(1), sheet) << "the page shows what the preferences hold";
        // The file goes straight into the row's cell, with no file dialog in between; OK has to
        // take it from there.
        boards->setText(1, board);
        grid->setCurrentItem(boards);
        dialog.show();
        SaveScreenshot(dialog, "prefs-file-templates");
        dialog.hide();
        return true;
    });
    EXPECT_EQ(workspace->DM_Preferences()->GetDefaultTemplateFile(u"PCB"_qs), board)
        << "the preferences answer what the page chose";
    // Asked in small letters though it was set as "SCH", so the kind's case must not matter. It
    // also shows that OK on the page left this template alone.
    EXPECT_EQ(workspace->DM_Preferences()->GetDefaultTemplateFile(u"sch"_qs), sheet);
}

// The scripting system's two pages in the tray's preferences: the installed script
// projects with their buttons, and the form designer's grid, whose change OK stores under
// "Quillrun" / "Form Designer"; the grid size is greyed while Snap To Grid is off.
TEST(HostPreferencesChild, DISABLED_TheScriptingPagesShowTheInstalledProjectsAndStoreTheDesignersGrid) {
    host_driver::TWorkspaceHost host({});
    host_driver::TShownDialogs notices;
    const QString dir = testing_support::MakeTempDir(u"installed"_qs);
    const QString a = host_driver::WriteScriptProject(dir + u"/A.PrjScr"_qs, {});
    const QString b = host_driver::WriteScriptProject(dir + u"/B.PrjScr"_qs, {});
    // The open dialog of "Install...", answered with A then B chosen: typed in and accepted on
    // each look while it shows, as the dialog may put its own name back while it reads the
    // folder, and refuses the names then.
    QString asked;
    // The click on "Install..." does not return while its dialog is open, so the answer has to
    // come from a timer that fires inside the dialog's own event loop.
    QTimer chooser;
    chooser.setInterval(20);
    chooser.callOnTimeout([&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* files = qobject_cast<QFileDialog*>(window);
            // Passes over other windows and over file dialogs that are not showing, so that an
            // idle look changes neither the answer nor the noted title.
            if (!files || !files->isVisible()) continue;
            asked = files->windowTitle() + u'|' + files->nameFilters().join(u';');
            files->setDirectory(dir);
            files->selectFile(u"\"A.PrjScr\" \"B.PrjScr\""_qs);
            // QFileDialog declares accept as protected, so it is called by name through the
            // meta-object, and directly, so that it has run before the next look.
            QMetaObject::invokeMethod(files, "accept", Qt::DirectConnection);
        }
    });
    chooser.start();
    WithModulePage("Quillrun", "GlobalProjects", [&](rackmere::TOptionsForm& Dialog) {
        QWidget* page = Dialog.Stack_Pages->currentWidget();
        EXPECT_EQ(page->objectName(), "Quillrun_GlobalProjects");
        for (const char* name : {"dxlInstalled", "btnInstalledAdd", "btnInstalledRemove",
                                 "btnInstalledMoveUp", "btnInstalledMoveDown"})
            EXPECT_TRUE(page->findChild<QWidget*>(QLatin1String(name))) << name;
        EXPECT_TRUE(TreeCaptions(Dialog.TreeView_Pages).contains(u"Quillrun/Scripting System"_qs));
        auto* list = page->findChild<QTreeView*>("dxlInstalled");
        auto* install = page->findChild<QAbstractButton*>("btnInstalledAdd");
        auto* up = page->findChild<QAbstractButton*>("btnInstalledMoveUp");
        auto* down = page->findChild<QAbstractButton*>("btnInstalledMoveDown");
        auto* remove = page->findChild<QAbstractButton*>("btnInstalledRemove");
        if (!list || !install || !up || !down || !remove) return false;
        // Gives the file names in order, then "@" and the focused row: "B.PrjScr,A.PrjScr@1" has A
        // focused. With no focused row the number is -1.
        const auto rows = [&] {
            QStringList texts;
            for (int i = 0; i < list->model()->rowCount(); ++i)
                texts << QFileInfo(list->model()->index(i, 0).data().toString()).fileName();
            return texts.join(u',') + u'@' + QString::number(list->currentIndex().row());
        };
        // Chosen A then B: B is put in first, so A ends up last and focused.
        install->click();
        EXPECT_EQ(asked.toStdString(),
                  "Select Script Project File|Script Project Files (*.PrjScr);All Files (*.*)");
        EXPECT_EQ(rows(), u"B.PrjScr,A.PrjScr@1"_qs);
        // The focused row is the last one, so it has nowhere to go; the same holds for "up" once
        // the project is at row 0.
        EXPECT_FALSE(down->isEnabled());
        up->click();
        EXPECT_EQ(rows(), u"A.PrjScr,B.PrjScr@0"_qs);
        EXPECT_FALSE(up->isEnabled());
        down->click();
        EXPECT_EQ(rows(), u"B.PrjScr,A.PrjScr@1"_qs);
        install->click();
        // A project already in the list is put in again, not skipped, and the focus goes to the
        // last one added.
        EXPECT_EQ(rows(), u"B.PrjScr,A.PrjScr,B.PrjScr,A.PrjScr@3"_qs);
        // The first removal takes row 3 and the focus falls to row 2, the new last row, which the
        // second takes. That leaves the first two with row 1 focused.
        remove->click();
        remove->click();
        EXPECT_EQ(rows(), u"B.PrjScr,A.PrjScr@1"_qs);
        Dialog.show();
        SaveScreenshot(Dialog, "prefs-page-quillrun-global-projects");
        Dialog.hide();
        return true;
    });
    // Left running, it would answer any later file dialog with the same two projects.
    chooser.stop();
    const InterfacePtr<IOptionsReader> installed =
        host.Client().ClientInterface()->GetOptionsManager()->GetOptionsReader(u"Quillrun"_qs, QString());
    // The stored order is the list's order, and an Item2 that reads as the given default shows
    // that the two added again and removed were not stored.
    EXPECT_EQ(installed->ReadString(u"Global Projects"_qs, u"Item0"_qs, QString()), b);
    EXPECT_EQ(installed->ReadString(u"Global Projects"_qs, u"Item1"_qs, QString()), a);
    EXPECT_EQ(installed->ReadString(u"Global Projects"_qs, u"Item2"_qs, QString()), QString());
    WithModulePage("Quillrun", "FormDesigner", [](rackmere::TOptionsForm& Dialog) {
        QWidget* page = Dialog.Stack_Pages->currentWidget();
        EXPECT_EQ(page->objectName(), "Quillrun_FormDesigner");
        auto* gridX = page->findChild<QLineEdit*>("Edit_GridSizeX");
        auto* snap = page->findChild<QCheckBox*>("Check_SnapToGrid");
        // Reports the missing control and cancels; a fatal assertion cannot be used in a lambda
        // that returns a value.
        if (!gridX || !snap) {
            ADD_FAILURE() << "the grid's controls";
            return false;
        }
        EXPECT_TRUE(snap->isChecked());
        EXPECT_EQ(gridX->text(), "8");
        EXPECT_TRUE(gridX->isEnabled());
        gridX->setText(u"12"_qs);
        Dialog.show();
        SaveScreenshot(Dialog, "prefs-page-quillrun-form-designer");
        Dialog.hide();
        return true;
    });
    const InterfacePtr<IOptionsReader> reader =
        host.Client().ClientInterface()->GetOptionsManager()->GetOptionsReader(u"Quillrun"_qs, QString());
    EXPECT_EQ(reader->ReadInteger(u"Form Designer"_qs, u"GridSizeX"_qs, 0), 12);
    // Shown again, the page has the stored size; its defaults (grid 8, snapping on) are put in
    // the page but stored only by OK: cancelled, the stored size stays.
    WithModulePage("Quillrun", "FormDesigner", [](rackmere::TOptionsForm& Dialog) {
        QWidget* page = Dialog.Stack_Pages->currentWidget();
        auto* gridX = page->findChild<QLineEdit*>("Edit_GridSizeX");
        auto* snap = page->findChild<QCheckBox*>("Check_SnapToGrid");
        EXPECT_TRUE(gridX && gridX->text() == u"12"_qs);
        if (!gridX || !snap) return false;
        // Cleared first so that the defaults have something to put back; otherwise the box would
        // be checked below whether they worked or not.
        snap->setChecked(false);
        Dialog.ButtonDefaults->click();
        EXPECT_EQ(gridX->text(), "8");
        EXPECT_TRUE(snap->isChecked() && gridX->isEnabled());
        return false;
    });
    // Read again after the cancelled dialog: 12 and not the 8 that the defaults had put into the
    // page.
    EXPECT_EQ(reader->ReadInteger(u"Form Designer"_qs, u"GridSizeX"_qs, 0), 12);
    EXPECT_EQ(notices.Shown.join(u'\n').toStdString(), "");
}

// This and the cases below are what an ordinary run executes; each starts its scenario in a child
// process. The scenario is given as text, so renaming a child case means changing its name here
// too.
TEST(HostPreferencesRun, TheScriptingPagesShowTheInstalledProjectsAndStoreTheDesignersGrid) {
    host_driver::RunChildScenario(
        u"HostPreferencesChild.DISABLED_TheScriptingPagesShowTheInstalledProjectsAndStoreTheDesignersGrid"_qs,
        QString());
}

TEST(HostPreferencesRun, TheFileTemplatesPageAndTheWorkspacePreferencesShowOneTemplate) {
    host_driver::RunChildScenario(
        u"HostPreferencesChild.DISABLED_TheFileTemplatesPageAndTheWorkspacePreferencesShowOneTemplate"_qs,
        QString());
}

TEST(HostPreferencesRun, TheGeneralPagesLibraryPathGivesTheInstalledLibraries) {
    host_driver::RunChildScenario(
        u"HostPreferencesChild.DISABLED_TheGeneralPagesLibraryPathGivesTheInstalledLibraries"_qs, QString());
}

TEST(HostPreferencesRun, TheFirmwareUpdatesPageSetsHowOftenTheCatalogueIsFetched) {
    host_driver::RunChildScenario(
        u"HostPreferencesChild.DISABLED_TheFirmwareUpdatesPageSetsHowOftenTheCatalogueIsFetched"_qs,
        QString());
}

TEST(HostPreferencesRun, TheInsightUpdatesAndReleasePagesKeepWhatTheUserSets) {
    host_driver::RunChildScenario(
        u"HostPreferencesChild.DISABLED_TheInsightUpdatesAndReleasePagesKeepWhatTheUserSets"_qs, QString());
}

TEST(HostPreferencesRun, SetupPreferencesOpensTheDialogAtTheModulesPage) {
    host_driver::RunChildScenario(u"HostPreferencesChild.DISABLED_SetupPreferencesOpensAtTheNamedPage"_qs,
                                  QString());
}

// Order matters: the catalogue must be in the folder before the first child starts, and the child
// that sets the preferences must run before the one that expects them. A new folder makes the
// first child start with no catalogue chosen.
TEST(HostPreferencesRun, TheSupplierPreferencesAreKeptInTheUsersSettings) {
    const QString root = testing_support::MakeTempDir(u"supplier-settings"_qs);
    testing_support::WriteFile(root + u"/catalogue.csv"_qs, "Supplier,Supplier Part Number\nAcme,A-1\n");
    const QByteArray before = qgetenv(cSharedRoot);
    qputenv(cSharedRoot, root.toLocal8Bit());
    host_driver::RunChildScenario(u"HostPreferencesChild.DISABLED_SetsTheSupplierPreferences"_qs, QString());
    host_driver::RunChildScenario(u"HostPreferencesChild.DISABLED_ShowsTheStoredSupplierPreferences"_qs,
                                  QString());
    // Later cases in this process get the earlier value back. If the variable was not set before,
    // it is now set but empty, which UseSharedSettingsRoot treats the same way.
    qputenv(cSharedRoot, before);
}

// The new folder matters to the first child, which expects recovery saving to be off at the start.
// The second child can know of the change just through the files left in that folder.
TEST(HostPreferencesRun, ABackupChangeAppliedInThePreferencesSurvivesARestart) {
    const QString root = testing_support::MakeTempDir(u"shared-settings"_qs);
    const QByteArray before = qgetenv(cSharedRoot);
    qputenv(cSharedRoot, root.toLocal8Bit());
    host_driver::RunChildScenario(u"HostPreferencesChild.DISABLED_AppliesABackupChange"_qs, QString());
    host_driver::RunChildScenario(u"HostPreferencesChild.DISABLED_ShowsTheAppliedBackupChange"_qs, QString());
    qputenv(cSharedRoot, before);
}
