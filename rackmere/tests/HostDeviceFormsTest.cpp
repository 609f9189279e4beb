// The device forms as a user reaches them in the running program: the dialog that builds the
// device cache as the program starts on new settings, "Browse Physical Devices"
// of the devices view opens the device chooser over the drivers of the installation, its
// "Device Information..." the device's full information and its family picture the driver's
// about box; the 3D preview pane names the module that would draw it, and the board FPGA's
// symbol and footprint show from the library shipped beside its driver. On the devices view's
// virtual port, "Add Device..." chooses a device with the chooser and "Search For Device..."
// finds one with the find form; each lands on the port. In the devices view's menus, "Choose
// Compatible Device..." on the board's device offers only the devices of its IDCODE, and,
// off line, "Add Device..." on the virtual port and "Change Device..." on the device added
// there change the port's devices through the chooser. Each form is looked at in a picture.
// The scenario runs in a child process of its own, as the JTAG library reads its drivers
// once per process.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

#include "rackmere/forms/Main_Form.h"
#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostOnSimBoardSupport.h"
#include "rackmere/tests/HostPanelSupport.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "testing/TestSupport.h"

namespace host_device_forms {

using host_on_board::cStartTimeout;
using host_on_board::cStepTimeout;

// The shown dialog whose title begins so; nil while there is none.
QDialog* ShownDialog(const QString& ATitle) {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(window);
            dialog && dialog->isVisible() && dialog->windowTitle().startsWith(ATitle))
            return dialog;
    return nullptr;
}

template <class T> T* Child(QWidget* AParent, const char* AName) {
    return AParent ? AParent->findChild<T*>(QLatin1String(AName)) : nullptr;
}

// Runs AInside from the event loop of the modal dialog that AOpen opens, once a dialog of
// that title shows; whatever AInside leaves open is then cancelled, so that AOpen returns.
void InModal(const QString& ATitle, const std::function<void()>& AOpen,
             const std::function<void(QDialog&)>& AInside) {
    bool done = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QDialog* dialog = ShownDialog(ATitle);
        // Not while a box it shows as it opens waits for its answer: it is the user's once it
        // is the window that takes the input.
        if (!dialog || QApplication::activeModalWidget() != dialog) return;
        poll.stop();
        AInside(*dialog);
        if ((dialog = ShownDialog(ATitle))) dialog->reject();
        done = true;
    });
    poll.start();
    AOpen();
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, cStepTimeout))
        << ATitle.toStdString() << " did not open";
    poll.stop();
}

QStringList TopTexts(QTreeWidget* AList, int AColumn = 0) {
    QStringList texts;
    for (int i = 0; AList && i < AList->topLevelItemCount(); ++i)
        texts << AList->topLevelItem(i)->text(AColumn);
    return texts;
}

// As a user picks a device in the chooser: the first vendor, family and grades where none is
// focused, then the first cell of the matrix that holds a device; the device it selected.
QString PickFirstDevice(QDialog& AChooser) {
    for (const char* name : {"Grid_Vendors", "Grid_Families", "Grid_SpeedGrades", "Grid_TemperatureGrades"}) {
        auto* list = Child<QTreeWidget>(&AChooser, name);
        if (list && list->topLevelItemCount() > 0 && !list->currentItem())
            list->setCurrentItem(list->topLevelItem(0));
    }
    auto* matrix = Child<QTreeWidget>(&AChooser, "Grid_Devices");
    auto* results = Child<QTreeWidget>(&AChooser, "Grid_Results");
    if (!matrix || !results || results->topLevelItemCount() == 0) return QString();
    for (int g = 0; g < matrix->topLevelItemCount(); ++g) {
        QTreeWidgetItem* group = matrix->topLevelItem(g);
        for (int r = 0; r < group->childCount(); ++r)
            for (int c = 2; c < matrix->columnCount(); ++c)
                if (const QString cell = group->child(r)->text(c); !cell.isEmpty() && cell != u"-"_qs) {
                    matrix->setCurrentItem(group->child(r), c);
                    return results->topLevelItem(0)->text(1);
                }
    }
    return QString();
}

// The boxes shown, but for the chooser's word that the default device is unknown: this
// installation carries no driver for it.
QStringList OtherBoxes(const QStringList& AShown) {
    QStringList others;
    for (const QString& box : AShown)
        if (!box.contains(u" Not Found"_qs)) others << box;
    return others;
}

QStringList VirtualPortDevices() {
    QStringList names;
    const InterfacePtr<IKorvoWorkbench> workbench = rackmere::KorvoWorkbench();
    const InterfacePtr<IKorvoPort> port = workbench ? workbench->GetKorvoPort(0) : nullptr;
    for (int32_t i = 0; port && i < port->GetHardDeviceCount(); ++i)
        names << port->GetHardDevice(i)->GetDeviceName();
    return names;
}

// The devices view's window: the one that shows device panels.
QWidget* DevicesView() {
    for (QWidget* window : QApplication::topLevelWidgets())
        for (QWidget* panel : window->findChildren<QWidget*>())
            if (panel->objectName().startsWith(u"DevicePanel_1_"_qs)) return window;
    return nullptr;
}

// The picture button of the shown hard device panel whose caption (family and device) ends
// with the name; nil while there is none.
QWidget* HardDevicePicture(QWidget* AView, const QString& AName) {
    for (QWidget* panel : AView ? AView->findChildren<QWidget*>() : QList<QWidget*>()) {
        if (!panel->objectName().startsWith(u"DevicePanel_1_"_qs) || !panel->isVisible()) continue;
        auto* caption = Child<QLabel>(panel, "Label_Caption");
        if (caption && caption->text().endsWith(AName)) return Child<QPushButton>(panel, "Button_Picture");
    }
    return nullptr;
}

// The shown panel of the virtual port; nil while there is none.
QWidget* VirtualPortPanel(QWidget* AView) {
    for (QWidget* panel : AView->findChildren<QWidget*>(u"KorvoPortPanel"_qs)) {
        auto* description = Child<QLabel>(panel, "Label_Description");
        if (panel->isVisible() && description && description->text() == u"Virtual Device List"_qs)
            return panel;
    }
    return nullptr;
}

// The texts the view shows, for a fault's message.
QString ShownPanels(QWidget* AView) {
    QStringList shown;
    for (QLabel* label : AView->findChildren<QLabel*>())
        if (label->isVisible()) shown << label->objectName() + u'=' + label->text();
    return shown.join(u'|');
}

// As a user right-clicks the widget and chooses the entry; false when no menu showed or it
// had no such enabled entry. The devices view shows its menus from the event loop.
bool ChooseFromContextMenu(QPointer<QWidget> ATarget, const QString& AEntry) {
    bool chosen = false;
    if (ATarget)
        host_panels::ChooseFromMenuAt(ATarget, QPoint(4, 4), AEntry, QString(), &chosen, cStepTimeout);
    return chosen;
}

// As a user picks, in the chooser, a device other than the one named: the first of another
// cell of the matrix, else of another family or vendor; that device, or empty when there is
// none.
QString PickOtherDevice(QDialog& AChooser, const QString& ANot) {
    auto* vendors = Child<QTreeWidget>(&AChooser, "Grid_Vendors");
    auto* families = Child<QTreeWidget>(&AChooser, "Grid_Families");
    auto* matrix = Child<QTreeWidget>(&AChooser, "Grid_Devices");
    auto* results = Child<QTreeWidget>(&AChooser, "Grid_Results");
    if (!vendors || !families || !matrix || !results || results->topLevelItemCount() == 0) return QString();
    const auto inMatrix = [&]() -> QString {
        for (int g = 0; g < matrix->topLevelItemCount(); ++g) {
            QTreeWidgetItem* group = matrix->topLevelItem(g);
            for (int r = 0; r < group->childCount(); ++r)
                for (int c = 2; c < matrix->columnCount(); ++c) {
                    const QString cell = group->child(r)->text(c);
                    if (cell.isEmpty() || cell == u"-"_qs) continue;
                    matrix->setCurrentItem(group->child(r), c);
                    if (const QString device = results->topLevelItem(0)->text(1); device != ANot)
                        return device;
                }
        }
        return QString();
    };
    if (const QString device = inMatrix(); !device.isEmpty()) return device;
    for (int v = 0; v < vendors->topLevelItemCount(); ++v) {
        vendors->setCurrentItem(vendors->topLevelItem(v));
        for (int f = 0; f < families->topLevelItemCount(); ++f) {
            families->setCurrentItem(families->topLevelItem(f));
            if (const QString device = inMatrix(); !device.isEmpty()) return device;
        }
    }
    return QString();
}

// The name of the first hard device of the board's JTAG port.
QString JTagHardDevice() {
    const InterfacePtr<IKorvoWorkbench> workbench = rackmere::KorvoWorkbench();
    for (int32_t p = 0; workbench && p < workbench->GetKorvoPortCount(); ++p) {
        const InterfacePtr<IKorvoPort> port = workbench->GetKorvoPort(p);
        if (port && p > 0 && port->GetHardDeviceCount() > 0) return port->GetHardDevice(0)->GetDeviceName();
    }
    return QString();
}

// What the dialog that builds the device cache showed while this program started, seen from
// the events it lets through as it reads each driver.
struct TCacheDialogSeen {
    bool Shown = false;
    QString FileLabel;
    // The program's other windows that were shown and enabled meanwhile.
    QStringList EnabledOthers;
    bool StayedOpenOnClose = false;
};

void RunTheDeviceForms() {
    // Each child starts on settings of its own, so its devices view builds the device cache.
    TCacheDialogSeen cache;
    QTimer cacheWatch;
    cacheWatch.setInterval(0);
    QObject::connect(&cacheWatch, &QTimer::timeout, [&] {
        QDialog* dialog = ShownDialog(u"Building Device Cache"_qs);
        auto* label = dialog ? Child<QLabel>(dialog, "FilenameLabel") : nullptr;
        if (!label || !label->text().startsWith(u"File: "_qs) || cache.Shown) return;
        cache.Shown = true;
        cache.FileLabel = label->text();
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window != dialog && !window->isHidden() && window->isEnabled())
                cache.EnabledOthers << window->objectName();
        gui_fakes::SaveShot(dialog, u"device-cache-building"_qs);
        // The system close asks the dialog to go; it stays until the cache is built.
        dialog->close();
        cache.StayedOpenOnClose = dialog->isVisible();
    });
    cacheWatch.start();
    host_on_board::TLiveHost host;
    host.Form = rackmere::MainForm();
    ASSERT_TRUE(host.Form);
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.Form->isVisible(); }, cStartTimeout));
    ASSERT_TRUE(rackmere::KorvoWorkbench()) << "the devices view is loaded";
    cacheWatch.stop();
    EXPECT_TRUE(cache.Shown) << "the device cache was built with its dialog";
    EXPECT_TRUE(cache.FileLabel.endsWith(u".kvo"_qs) || cache.FileLabel.endsWith(u".so"_qs))
        << cache.FileLabel.toStdString();
    EXPECT_TRUE(cache.EnabledOthers.isEmpty()) << cache.EnabledOthers.join(u',').toStdString();
    EXPECT_TRUE(cache.StayedOpenOnClose);
    EXPECT_FALSE(ShownDialog(u"Building Device Cache"_qs)) << "gone once the cache is built";
    EXPECT_TRUE(host.Form->isEnabled()) << "the rack is given back";

    // Browsing: the chooser lists the installation's drivers and selects the default device.
    InModal(
        u"Browse Physical Devices"_qs,
        [&] { host.Host.SendCommand("Gatecraft:BrowsePhysicalDevices", QString()); },
        [&](QDialog& chooser) {
            auto* vendors = Child<QTreeWidget>(&chooser, "Grid_Vendors");
            auto* families = Child<QTreeWidget>(&chooser, "Grid_Families");
            auto* results = Child<QTreeWidget>(&chooser, "Grid_Results");
            ASSERT_TRUE(vendors && families && results);
            EXPECT_GE(vendors->topLevelItemCount(), 2) << TopTexts(vendors).join(u',').toStdString();
            const QString device = PickFirstDevice(chooser);
            ASSERT_FALSE(device.isEmpty()) << "a device of the first vendor is selected";
            EXPECT_GE(families->topLevelItemCount(), 1);
            EXPECT_EQ(TopTexts(results), (QStringList{"Device", "Package", "Pin Count", "Speed Grade",
                                                      "Temperature Grade", "User I/O Pins"}));
            // Browsing offers no OK; Cancel reads Close.
            auto* ok = Child<QPushButton>(&chooser, "Button_OK");
            auto* cancel = Child<QPushButton>(&chooser, "Button_Cancel");
            ASSERT_TRUE(ok && cancel);
            EXPECT_FALSE(ok->isVisible());
            EXPECT_EQ(cancel->text(), u"Close"_qs);

            // The 3D pane, asked for, says which module would draw it.
            auto* hider = Child<QLabel>(&chooser, "Panel_PCB3DHider");
            auto* view = Child<QLabel>(&chooser, "ViewPanel_PCB3D");
            ASSERT_TRUE(hider && view);
            if (hider->isVisible()) QTest::mouseClick(hider, Qt::LeftButton);
            EXPECT_TRUE(QTest::qWaitFor([&] { return view->text().contains(u"PCB3D"_qs); }, cStepTimeout))
                << view->text().toStdString();
            EXPECT_TRUE(view->text().contains(u"not part of this installation"_qs))
                << view->text().toStdString();
            // The footprint pane, asked for, says why the device has no preview: its driver
            // names no library.
            auto* footprintHider = Child<QLabel>(&chooser, "Panel_FootprintHider");
            auto* footprint = Child<QLabel>(&chooser, "ViewPanel_Footprint");
            ASSERT_TRUE(footprintHider && footprint);
            if (footprintHider->isVisible()) QTest::mouseClick(footprintHider, Qt::LeftButton);
            EXPECT_TRUE(footprint->isVisible());
            EXPECT_TRUE(footprint->text().contains(u"so there is no preview"_qs))
                << footprint->text().toStdString();
            gui_fakes::SaveShot(&chooser, u"device-chooser-browse"_qs);

            // "Device Support Report" without details: every vendor the drivers know, its
            // families and their base names, in a file the host opens as a document.
            auto* report = Child<QPushButton>(&chooser, "Button_DeviceSupportReport");
            ASSERT_TRUE(report);
            // The box is the module's own: answered here, not by the log's watch.
            QString asked;
            host.Dialogs.SetWatching(false);
            InModal(
                u"Device Support Report"_qs, [&] { QTest::mouseClick(report, Qt::LeftButton); },
                [&](QDialog& ABox) {
                    auto* box = qobject_cast<QMessageBox*>(&ABox);
                    ASSERT_TRUE(box && box->button(QMessageBox::No) && box->button(QMessageBox::Cancel));
                    asked = box->text();
                    box->button(QMessageBox::No)->click();
                    // What the report shows next is the log's again.
                    host.Dialogs.SetWatching(true);
                });
            EXPECT_EQ(asked, u"Include Device Details ?"_qs);
            const QString reportFile =
                QDir(SpecialFolder_VarnoxLocalApplicationData()).filePath(u"DeviceSupport.Txt"_qs);
            const QStringList reportLines =
                QString::fromUtf8(testing_support::ReadFile(reportFile)).split(u'\n', Qt::SkipEmptyParts);
            QStringList reportVendors;
            for (const QString& line : reportLines)
                if (!line.startsWith(u' ')) reportVendors << line.trimmed();
            QStringList shownVendors = TopTexts(vendors);
            shownVendors.sort(Qt::CaseInsensitive);
            EXPECT_EQ(reportVendors, shownVendors) << reportLines.join(u'|').toStdString();
            EXPECT_TRUE(std::any_of(reportLines.begin(), reportLines.end(), [](const QString& ALine) {
                return ALine.startsWith(u"    "_qs);
            })) << "base names under the families";
            // Shown as a document, or a box says why it cannot be: the button never throws
            // through the program's event loop.
            const InterfacePtr<IClient> client = Client();
            ASSERT_TRUE(client);
            const bool opened = client->GetDocumentByPath(reportFile) != nullptr;
            const QStringList said = host.Dialogs.Shown.filter(u"cannot be opened"_qs);
            EXPECT_TRUE(opened || (said.size() == 1 && said[0].contains(u"DeviceSupport.Txt"_qs)))
                << host.Dialogs.Shown.join(u'|').toStdString();
            host.Dialogs.Shown.clear();

            // "Device Information..." lists the selected device's figures.
            auto* info = Child<QPushButton>(&chooser, "Button_DeviceInfo");
            ASSERT_TRUE(info && info->isEnabled());
            InModal(
                u"Device Information"_qs, [&] { QTest::mouseClick(info, Qt::LeftButton); },
                [&](QDialog& form) {
                    auto* list = Child<QTreeWidget>(&form, "listInfo");
                    ASSERT_TRUE(list && list->topLevelItemCount() >= 9);
                    EXPECT_EQ(list->topLevelItem(0)->text(0), u"Device Name"_qs);
                    EXPECT_EQ(list->topLevelItem(0)->text(1), device);
                    EXPECT_EQ(list->topLevelItem(1)->text(0), u"Vendor"_qs);
                    EXPECT_FALSE(list->topLevelItem(1)->text(1).isEmpty());
                    gui_fakes::SaveShot(&form, u"device-chooser-device-information"_qs);
                    if (auto* close = Child<QPushButton>(&form, "btnClose"))
                        QTest::mouseClick(close, Qt::LeftButton);
                });
            EXPECT_TRUE(chooser.isVisible()) << "the chooser stays open";

            // The family picture opens the driver's about box.
            auto* picture = Child<QWidget>(&chooser, "Image_Family");
            ASSERT_TRUE(picture);
            InModal(
                u"About "_qs, [&] { QTest::mouseRelease(picture, Qt::LeftButton); },
                [&](QDialog& about) {
                    auto* family = Child<QLabel>(&about, "Label_FamilyDescription");
                    ASSERT_TRUE(family);
                    EXPECT_TRUE(family->text().startsWith(u"Driver for "_qs)) << family->text().toStdString();
                    gui_fakes::SaveShot(&about, u"device-chooser-about"_qs);
                    if (auto* close = Child<QPushButton>(&about, "Button_OK"))
                        QTest::mouseClick(close, Qt::LeftButton);
                });
            QTest::mouseClick(cancel, Qt::LeftButton);
        });

    // "Add Device..." on the virtual port: the chooser's OK adds the selected device.
    const QStringList before = VirtualPortDevices();
    QString added;
    InModal(
        u"Add Physical Device"_qs,
        [&] { host.Host.SendCommand("Gatecraft:Configure", u"Action=AddHardDevice"_qs); },
        [&](QDialog& chooser) {
            auto* results = Child<QTreeWidget>(&chooser, "Grid_Results");
            auto* ok = Child<QPushButton>(&chooser, "Button_OK");
            ASSERT_TRUE(results && ok);
            added = PickFirstDevice(chooser);
            ASSERT_TRUE(ok->isVisible() && ok->isEnabled()) << added.toStdString();
            QTest::mouseClick(ok, Qt::LeftButton);
        });
    EXPECT_TRUE(QTest::qWaitFor([&] { return VirtualPortDevices().count(added) == before.count(added) + 1; },
                                cStepTimeout))
        << added.toStdString() << " on the port: " << VirtualPortDevices().join(u',').toStdString();

    // "Search For Device...": the FPGAs of the installation's drivers, the one chosen added.
    QString found;
    InModal(
        u"Find Physical Device"_qs,
        [&] { host.Host.SendCommand("Gatecraft:Configure", u"Action=AddHardDeviceSearch"_qs); },
        [&](QDialog& finder) {
            auto* search = Child<QPushButton>(&finder, "btnSearch");
            auto* grid = Child<QTreeView>(&finder, "gridDevices");
            auto* ok = Child<QPushButton>(&finder, "btnOK");
            ASSERT_TRUE(search && grid && ok);
            EXPECT_FALSE(ok->isEnabled()) << "nothing is found before a search";
            QTest::mouseClick(search, Qt::LeftButton);
            QAbstractItemModel* rows = grid->model();
            ASSERT_TRUE(rows);
            // The FPGAs of the installation's drivers, though they do not know all their counts.
            ASSERT_TRUE(QTest::qWaitFor([&] { return rows->rowCount() >= 4; }, cStepTimeout))
                << rows->rowCount() << " FPGAs found";
            grid->setCurrentIndex(rows->index(0, 0));
            found = rows->index(0, 0).data().toString();
            EXPECT_FALSE(found.isEmpty());
            gui_fakes::SaveShot(&finder, u"device-find-form"_qs);
            ASSERT_TRUE(ok->isEnabled());
            QTest::mouseClick(ok, Qt::LeftButton);
        });
    EXPECT_TRUE(QTest::qWaitFor([&] { return VirtualPortDevices().contains(found); }, cStepTimeout))
        << found.toStdString() << " on the port: " << VirtualPortDevices().join(u',').toStdString();
    // The devices view's own menus. On the board's device, "Choose Compatible Device..."
    // offers only the devices that answer to its IDCODE: on this board the device itself.
    host.Form->ActionDevices->trigger();
    QWidget* view = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (view = DevicesView()) != nullptr; }, cStepTimeout));
    const QString boardDevice = JTagHardDevice();
    ASSERT_EQ(boardDevice, u"TESSAPLEX_FPGA"_qs);
    InModal(
        u"Choose Compatible Physical Device"_qs,
        [&] {
            EXPECT_TRUE(ChooseFromContextMenu(HardDevicePicture(view, boardDevice),
                                              u"Choose Compatible Device..."_qs));
        },
        [&](QDialog& chooser) {
            auto* vendors = Child<QTreeWidget>(&chooser, "Grid_Vendors");
            auto* families = Child<QTreeWidget>(&chooser, "Grid_Families");
            auto* results = Child<QTreeWidget>(&chooser, "Grid_Results");
            auto* ok = Child<QPushButton>(&chooser, "Button_OK");
            ASSERT_TRUE(vendors && families && results && ok);
            EXPECT_EQ(TopTexts(vendors), QStringList{u"Xilinx"_qs});
            EXPECT_EQ(TopTexts(families), QStringList{u"Spartan3"_qs});
            EXPECT_EQ(results->topLevelItem(0)->text(1), boardDevice) << "the device's own is selected";
            gui_fakes::SaveShot(&chooser, u"device-chooser-compatible"_qs);
            ASSERT_TRUE(ok->isVisible() && ok->isEnabled());
            QTest::mouseClick(ok, Qt::LeftButton);
        });
    EXPECT_EQ(JTagHardDevice(), boardDevice);

    // Off line the view shows the virtual port, with copies of the devices last seen live. A
    // right click on the port adds a device with the chooser; "Change Device..." on that device
    // opens the chooser on it, and its OK puts the device chosen in its place.
    auto* live = Child<QCheckBox>(view, "Check_GoLive");
    ASSERT_TRUE(live && live->isChecked());
    QTest::mouseClick(live, Qt::LeftButton);
    QPointer<QWidget> virtualPort;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (virtualPort = VirtualPortPanel(view)) != nullptr; }, cStepTimeout));
    EXPECT_EQ(VirtualPortDevices(), QStringList{boardDevice});
    added.clear();
    // The chooser opens on the device manager's default device, which no driver of this
    // installation knows: one "Not Found" box, the vendors listed, nothing chosen, no OK.
    host.Dialogs.Shown.clear();
    InModal(
        u"Add Physical Device"_qs,
        [&] { EXPECT_TRUE(ChooseFromContextMenu(virtualPort, u"Add Device..."_qs)); },
        [&](QDialog& chooser) {
            auto* ok = Child<QPushButton>(&chooser, "Button_OK");
            auto* vendors = Child<QTreeWidget>(&chooser, "Grid_Vendors");
            ASSERT_TRUE(ok && vendors);
            EXPECT_EQ(host.Dialogs.Shown.filter(u" Not Found"_qs).size(), 1)
                << host.Dialogs.Shown.join(u'|').toStdString();
            EXPECT_GE(vendors->topLevelItemCount(), 2);
            EXPECT_FALSE(ok->isEnabled()) << "nothing is chosen yet";
            added = PickFirstDevice(chooser);
            ASSERT_TRUE(ok->isVisible() && ok->isEnabled()) << added.toStdString();
            QTest::mouseClick(ok, Qt::LeftButton);
        });
    ASSERT_FALSE(added.isEmpty());
    ASSERT_NE(added, boardDevice) << "the first vendor's device is another";
    QPointer<QWidget> addedPicture;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (addedPicture = HardDevicePicture(view, added)) != nullptr; },
                                cStepTimeout))
        << added.toStdString() << " shows on the virtual port: " << ShownPanels(view).toStdString();
    gui_fakes::SaveShot(view, u"devices-view-virtual-port"_qs);
    const int place = VirtualPortDevices().indexOf(added);
    QString changed;
    InModal(
        u"Change Physical Device"_qs,
        [&] { EXPECT_TRUE(ChooseFromContextMenu(addedPicture, u"Change Device..."_qs)); },
        [&](QDialog& chooser) {
            auto* results = Child<QTreeWidget>(&chooser, "Grid_Results");
            auto* ok = Child<QPushButton>(&chooser, "Button_OK");
            ASSERT_TRUE(results && ok);
            EXPECT_EQ(results->topLevelItem(0)->text(1), added) << "the chooser opens on the device";
            changed = PickOtherDevice(chooser, added);
            ASSERT_FALSE(changed.isEmpty()) << "another device of the family";
            // The board FPGA's driver names the symbol library shipped beside it: asked for,
            // the symbol pane draws its symbol and the footprint pane its footprint from the
            // ".pretty" folder beside the library.
            auto* symbolBox = Child<QCheckBox>(&chooser, "EnableComponentCheckBox");
            ASSERT_TRUE(symbolBox);
            if (!symbolBox->isChecked()) QTest::mouseClick(symbolBox, Qt::LeftButton);
            for (const char* hiderName : {"Panel_SchematicHider", "Panel_FootprintHider"})
                if (auto* hider = Child<QLabel>(&chooser, hiderName); hider && hider->isVisible())
                    QTest::mouseClick(hider, Qt::LeftButton);
            for (const char* viewName : {"ViewPanel_Symbol", "ViewPanel_Footprint"}) {
                auto* view = Child<QLabel>(&chooser, viewName);
                ASSERT_TRUE(view);
                const QList<QWidget*> shown =
                    view->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
                EXPECT_TRUE(std::any_of(shown.begin(), shown.end(),
                                        [](QWidget* AViewer) { return AViewer->isVisible(); }))
                    << viewName << " shows no viewer: " << view->text().toStdString();
            }
            // The footprint's pads, drawn in the board view's copper colour.
            const QImage footprint = Child<QLabel>(&chooser, "ViewPanel_Footprint")->grab().toImage();
            int pads = 0;
            for (int y = 0; y < footprint.height(); ++y)
                for (int x = 0; x < footprint.width(); ++x) {
                    const QColor c = footprint.pixelColor(x, y);
                    pads += c.red() > 150 && c.green() > 150 && c.blue() < 90;
                }
            EXPECT_GT(pads, 200) << "pads of the footprint";
            gui_fakes::SaveShot(&chooser, u"device-chooser-change"_qs);
            ASSERT_TRUE(ok->isVisible() && ok->isEnabled());
            QTest::mouseClick(ok, Qt::LeftButton);
        });
    EXPECT_TRUE(QTest::qWaitFor([&] { return VirtualPortDevices().value(place) == changed; }, cStepTimeout))
        << changed.toStdString() << " in place of " << added.toStdString() << ": "
        << VirtualPortDevices().join(u',').toStdString();
    EXPECT_TRUE(OtherBoxes(host.Dialogs.Shown).isEmpty()) << host.Dialogs.Shown.join(u'\n').toStdString();
}

} // namespace host_device_forms

TEST(HostDeviceFormsChild, DISABLED_TheDevicesViewsDeviceForms) {
    host_device_forms::RunTheDeviceForms();
}

TEST(HostDeviceForms, TheDevicesViewsDeviceFormsChooseAndFindDevices) {
    host_driver::RunChildScenario(u"HostDeviceFormsChild.DISABLED_TheDevicesViewsDeviceForms"_qs, QString());
}
