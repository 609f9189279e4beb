// Generic devices: the IDCODE mappings, their file kept across sessions, and the dialog
// that edits one mapping.
#include <gtest/gtest.h>

#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "chainwarden/BSDLObjects.h"
#include "chainwarden/Form_JTAGIdMapping.h"
#include "chainwarden/Manage_GenericDevices.h"
#include "chainwarden/tests/BSDLFixtures.h"
#include "platform/IniFiles.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"
#include "testing/TestSupport.h"

using namespace chainwarden;

namespace {

// Points the BSDL library folder setting at a temporary directory for the length of one test.
// Declare it before any manager: a manager writes its mappings when it is destroyed, and locals
// die in reverse order, so the folder must outlive the manager.
struct TGenericLibrary {
    QTemporaryDir Folder;
    TGenericLibrary() {
        SetBSDLLibraryFolder(Folder.path());
        // The folder has to exist beforehand, because a manager that finds no folder writes
        // nothing instead of creating one.
        QDir().mkpath(Folder.path() + QStringLiteral("/BSDL/Generic"));
    }
    // The body runs before the member Folder is destroyed, so the setting has stopped naming the
    // directory by the time it is deleted.
    ~TGenericLibrary() { SetBSDLLibraryFolder(QString()); }
    QString MapFile() const { return TGenericDeviceManager::DefaultStorageFile(); }
    // A file that cannot be opened reads as empty text. Checks that something is absent would then
    // pass by themselves, so pair them with one that expects some text.
    QString Ini() const {
        QFile file(MapFile());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};

// Appends a link that the mapping then owns. Order matters to callers that address BSDLLinks by
// index.
void AddLink(TJTAGIdMapping& mapping, const QString& file, const QString& reference = QString(),
             const QString& library = QString()) {
    auto link = std::make_unique<TBSDLAndLibraryLink>();
    link->BSDLFileName = file;
    link->LibraryReference = reference;
    link->LibraryFileName = library;
    mapping.BSDLLinks.push_back(std::move(link));
}

} // namespace

TEST(GenericDevices, AnswersPerIdCodeAndPosition) {
    TGenericLibrary library;
    TGenericDeviceManager manager(library.MapFile());
    TJTAGIdMapping& mapping = manager.Mapping(0x1234u);
    AddLink(mapping, QStringLiteral("/lib/a.bsd"), QStringLiteral("PartA"), QStringLiteral("/lib/a.IntLib"));
    AddLink(mapping, QStringLiteral("/lib/b.bsd"), QStringLiteral("PartB"), QStringLiteral("/lib/b.IntLib"));

    // A bare name picks the link it names; a new position starts from the last choice.
    manager.SetAssociatedBSDLFileName(0x1234u, 2, QStringLiteral("B.BSD"));
    // "B.BSD" has neither the folder nor the case of the link, yet the answer is the link's full
    // name. Position 5 was never set and takes b.bsd as the last choice.
    EXPECT_EQ(manager.GetAssociatedBSDLFileName(0x1234u, 2), "/lib/b.bsd");
    EXPECT_EQ(manager.GetAssociatedBSDLFileName(0x1234u, 5), "/lib/b.bsd");
    // Reference and library file come from the link chosen for the position, so they follow the
    // BSDL choice without being set themselves.
    EXPECT_EQ(manager.GetAssociatedLibraryReference(0x1234u, 2), "PartB");
    EXPECT_EQ(manager.GetAssociatedLibraryFileName(0x1234u, 2), "/lib/b.IntLib");
    EXPECT_EQ(manager.GetAssociatedDeviceSettingsDescription(0x1234u, 2), "b.bsd");
    manager.SetAssociatedBSDLFileName(0x1234u, 0, QStringLiteral("/lib/a.bsd"));
    // The answer lists the links this position does not use, as quoted bare names. Position 0 now
    // uses a.bsd and is told of b.bsd; position 2 keeps its own b.bsd although the last choice has
    // moved on.
    EXPECT_EQ(manager.GetNonAssociatedBSDLFileNamesForIdCode(0x1234u, 0), "\"b.bsd\"");
    EXPECT_EQ(manager.GetNonAssociatedBSDLFileNamesForIdCode(0x1234u, 2), "\"a.bsd\"");

    // Instruction length only: BSDL files are ignored.
    manager.SetInstructionLength(0x1234u, 8);
    // The reference leads into the manager's own entry, so the flag takes effect at once. Both
    // links are still present; the empty answers below come from the flag alone.
    mapping.UseInstructionLength = true;
    EXPECT_EQ(manager.GetAssociatedDeviceSettingsDescription(0x1234u, 2), "Instruction Length = 8");
    EXPECT_EQ(manager.GetAssociatedBSDLFileName(0x1234u, 2), "");
    EXPECT_EQ(manager.GetNonAssociatedBSDLFileNamesForIdCode(0x1234u, 2), "");
    EXPECT_EQ(manager.GetInstructionLength(0x1234u), 8);

    // An IDCODE never seen answers empty and gets a mapping.
    EXPECT_EQ(manager.GetAssociatedBSDLFileName(0x99u, 0), "");
    // The query for 0x99 was enough to add an entry, which makes two together with 0x1234.
    EXPECT_EQ(manager.MappingCount(), 2);
}

TEST(GenericDevices, TheFileHoldsWhatMemoryHolds) {
    TGenericLibrary library;
    // An older file with more links and mappings than memory will have, and a section of its own.
    chainwarden_test::WriteFixture(library.MapFile(),
                                   QStringLiteral("[Other]\nKeep=1\n"
                                                  "[JTAGMapping1]\nIdCode=0x0000ABCD\n"
                                                  "InstructionLength=6\nLastAssociatedBSDL=two.bsd\n"
                                                  "UseInstructionLength=0\n"
                                                  "BSDLFileName1=one.bsd\nBSDLFileName2=sub/two.bsd\n"
                                                  "BSDLFileName3=three.bsd\n"
                                                  "JTAGIndex1=1\nJTAGIndexBSDLLink1=one.bsd\n"
                                                  "[JTAGMapping2]\nIdCode=junk\n"
                                                  "[JTAGMapping4]\nIdCode=00000077\n"));
    {
        // The manager lives in its own block because leaving the block is what writes the file
        // examined afterwards.
        TGenericDeviceManager manager(library.MapFile());
        TJTAGIdMapping& mapping = manager.Mapping(0xABCDu);
        // Section 3 is absent, so section 4 with code 77 is never reached, and only 0xABCD is left
        // to count.
        EXPECT_EQ(manager.MappingCount(), 1); // a junk code is skipped, a gap ends the reading
        EXPECT_EQ(mapping.InstructionLength, 6);
        ASSERT_EQ(mapping.BSDLLinks.size(), 3u);
        // A relative last association is matched against the links, and relative names
        // are read beside the mapping file.
        EXPECT_EQ(mapping.LastAssociatedBSDL, "sub/two.bsd");
        const QString folder = QFileInfo(library.MapFile()).path();
        EXPECT_EQ(manager.GetAssociatedBSDLFileName(0xABCDu, 1), folder + "/one.bsd");
        // The file assigns a link to position 1 only, so position 4 falls back on the last
        // association. The query also records that choice, which is why a second index entry,
        // sub/two.bsd, appears in the saved file.
        EXPECT_EQ(manager.GetAssociatedBSDLFileName(0xABCDu, 4), folder + "/sub/two.bsd");
        mapping.BSDLLinks.erase(mapping.BSDLLinks.begin() + 2); // "three.bsd" removed
        // Asking for the unknown code 5 adds a second mapping. It is saved as section 2, in place
        // of the junk entry read from there.
        EXPECT_EQ(manager.GetAssociatedBSDLFileName(0x5u, 0), "");
    }
    const QString saved = library.Ini();
    EXPECT_FALSE(saved.contains("three.bsd")) << qPrintable(saved);
    EXPECT_FALSE(saved.contains("JTAGMapping4")) << qPrintable(saved);
    // Sections that are not mappings survive the rewrite. This check also proves that the file
    // could be read, without which the two before it would mean nothing.
    EXPECT_TRUE(saved.contains("Keep=1"));
    TMemIniFile ini(library.MapFile());
    // The code was read with a 0x prefix and is written back as eight bare hexadecimal digits.
    EXPECT_EQ(ini.ReadString("JTAGMapping1", "IdCode", ""), "0000ABCD");
    EXPECT_EQ(ini.ReadString("JTAGMapping1", "LastAssociatedBSDL", ""), "sub/two.bsd");
    EXPECT_EQ(ini.ReadString("JTAGMapping1", "JTAGIndexBSDLLink2", ""), "sub/two.bsd");
    EXPECT_EQ(ini.ReadString("JTAGMapping2", "IdCode", ""), "00000005");
    EXPECT_EQ(ini.ReadString("JTAGMapping2", "InstructionLength", ""), "0");
    // The default "x" tells a key that was written empty from a key that is not there.
    EXPECT_EQ(ini.ReadString("JTAGMapping2", "LastAssociatedBSDL", "x"), "");
    EXPECT_EQ(ini.ReadString("JTAGMapping2", "UseInstructionLength", ""), "0");

    // And back again: what was saved is what is loaded.
    TGenericDeviceManager again(library.MapFile());
    EXPECT_EQ(again.Mapping(0xABCDu).BSDLLinks.size(), 2u);
    // Still two after the lookup above: 0xABCD was found among the loaded mappings, not added
    // anew.
    EXPECT_EQ(again.MappingCount(), 2);

    // Without the folder nothing is written.
    QDir(QFileInfo(library.MapFile()).path()).removeRecursively();
    {
        TGenericDeviceManager gone(library.MapFile());
        // Gives the manager a mapping to save, so that the absent file is due to the folder and
        // not to an empty list.
        gone.Mapping(1);
    }
    EXPECT_FALSE(QFileInfo::exists(library.MapFile()));
}

TEST(GenericDevices, TheMappingDialog) {
    TGenericLibrary library;
    TJTAGIdMapping mapping;
    mapping.InstructionLength = 5;
    AddLink(mapping, QStringLiteral("/lib/a.bsd"), QStringLiteral("PartA"));
    AddLink(mapping, QStringLiteral("/lib/b.bsd"));
    TJTAGIdMappingForm form(0x0ABCDEF1u, mapping);
    EXPECT_EQ(form.windowTitle(), "Generic JTAG Device $0ABCDEF1");
    auto* grid = form.findChild<QTreeWidget*>("TreeList_BSDLLinks");
    auto* lengthOnly = form.findChild<QRadioButton*>("RadioButton_InstructionLength");
    auto* add = form.findChild<QPushButton*>("Button_AddBSDLFileLink");
    // findChild returns null when no child has that object name and type, so this must stop the
    // test before the pointers are used.
    ASSERT_TRUE(grid && lengthOnly && add);
    EXPECT_EQ(grid->topLevelItemCount(), 2);
    EXPECT_TRUE(grid->isEnabled());
    // The mapping does not ask for instruction length only, so the dialog starts with the links
    // editable and the length locked.
    EXPECT_FALSE(form.findChild<QSpinBox*>("Edit_InstructionLength")->isEnabled());
    EXPECT_EQ(form.BSDLFolder(), library.Folder.path() + "/BSDL/Generic/");

    add->click();
    // Row 0 must be the sole selection whatever the add button selected, so that Remove takes
    // a.bsd and leaves b.bsd and the new row.
    grid->clearSelection();
    grid->topLevelItem(0)->setSelected(true);
    form.findChild<QPushButton*>("Button_RemoveBSDLFileLink")->click();
    form.resize(640, 460);
    QDir().mkpath(testing_support::ScreenshotsDir());
    form.grab().save(testing_support::ScreenshotsDir() + QStringLiteral("/JTAGIdMappingForm.png"));

    lengthOnly->click();
    EXPECT_FALSE(grid->isEnabled());
    EXPECT_FALSE(add->isEnabled());
    form.findChild<QSpinBox*>("Edit_InstructionLength")->setValue(9);
    form.ApplyToMapping();
    EXPECT_TRUE(mapping.UseInstructionLength);
    EXPECT_EQ(mapping.InstructionLength, 9);
    // Two links at the start, one added, one removed. Switching to instruction length only locks
    // the grid but does not drop its rows.
    ASSERT_EQ(mapping.BSDLLinks.size(), 2u);
    EXPECT_EQ(mapping.BSDLLinks[0]->BSDLFileName, "/lib/b.bsd");
    EXPECT_EQ(mapping.BSDLLinks[1]->BSDLFileName, "enter BSDL filename");

    // Through the manager: OK applies, Cancel leaves the mapping alone.
    TGenericDeviceManager manager(library.MapFile());
    // Cancel has to come first: both passes use code 0x77, and the expected 0 holds only while no
    // accepted dialog has stored 12.
    for (const int result : {int(QDialog::Rejected), int(QDialog::Accepted)}) {
        // The hook receives the dialog in place of a user, edits it and returns the modal result.
        // It captures result by reference, so it must be uninstalled before the loop pass ends.
        const TModalFormHook previous = SetModalFormHook([&](TFormWithHelp& shown) {
            shown.findChild<QSpinBox*>("Edit_InstructionLength")->setValue(12);
            return result;
        });
        manager.Import_FromUser_JTAGIdMapping(0x77u);
        SetModalFormHook(previous);
        EXPECT_EQ(manager.GetInstructionLength(0x77u), result == QDialog::Accepted ? 12 : 0);
    }
}
