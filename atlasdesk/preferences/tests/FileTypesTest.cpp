// The file types page against the desktop's own tools in temporary XDG folders: after an
// apply, xdg-mime names our entry as the default and our type as the file's; turning a type
// off gives back the default that was there before; the table's 148 records and the tree.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTreeWidget>

#include "atlasdesk/preferences/FileAssociationTable.h"
#include "atlasdesk/preferences/Form_SysPrefsFileTypes.h"
#include "platform/DesktopAssociations.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"
#include "testing/XdgHomes.h"

using namespace atlasdesk;

namespace {

// Looks the extension up by exact, case-sensitive match. A miss is recorded as a failure but the
// caller still gets index 0, the record "Apr", so expectations that follow a failed lookup speak
// of the wrong record.
size_t RecordOf(const QString& Extension) {
    const std::vector<TFileAssocRec>& table = FileAssociationTable();
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].Extension == Extension) return i;
    ADD_FAILURE() << "no record " << Extension.toStdString();
    return 0;
}

// Goes through the same DesktopFileTypeOf as the page's registrations are checked with, so the
// expectations below follow any change in how the MIME type is formed.
QString MimeOf(const QString& Extension) {
    return DesktopFileTypeOf(FileAssociationTable()[RecordOf(Extension)]).MimeType;
}

// Debian's xdg-mime in the folders of the test, outside any desktop session.
QString XdgMime(const testing_support::TXdgHomes& Homes, const QStringList& Arguments) {
    // Starting from the full environment keeps PATH, so the tool is found. The removed variables
    // are those by which xdg-mime recognises a desktop and hands the query to that desktop's own
    // tool, and the one that adds further data folders.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                             "GNOME_DESKTOP_SESSION_ID", "XDG_DATA_DIRS", "DE"})
        env.remove(QString::fromLatin1(name));
    env.insert("XDG_DATA_HOME", Homes.DataHome);
    env.insert("XDG_CONFIG_HOME", Homes.ConfigHome);
    QProcess process;
    process.setProcessEnvironment(env);
    process.start("xdg-mime", Arguments);
    // A run longer than 30 seconds is a non-fatal failure, and whatever was printed by then is
    // still returned. Only standard output is read, and trimming drops the newline so that answers
    // compare exactly.
    EXPECT_TRUE(process.waitForFinished(30000));
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

class FileTypes : public ::testing::Test {
protected:
    // A skip in SetUp keeps the test body from running. Outside a desktop session xdg-mime leaves
    // the question of a file's type to mimetype, which is why that tool is required as well.
    void SetUp() override {
        for (const char* tool : {"xdg-mime", "update-mime-database", "mimetype"})
            if (QStandardPaths::findExecutable(tool).isEmpty())
                GTEST_SKIP() << tool
                             << " is not installed (Debian packages xdg-utils, shared-mime-info, "
                                "libfile-mimeinfo-perl)";
    }
    // The fixture is built anew for each test, so this member is in place before the body creates
    // its first page.
    testing_support::TXdgHomes Homes;
};

} // namespace

TEST(FileAssociationTable, HoldsTheRecordsInTheirOrderWithTheGerberLayersByRule) {
    const std::vector<TFileAssocRec>& table = FileAssociationTable();
    // Fatal, because front(), back() and the fixed indices below need a filled table.
    ASSERT_EQ(table.size(), 148u);
    EXPECT_EQ(table.front().Extension, "Apr");
    EXPECT_EQ(table.back().Extension, "SwPlatform");
    size_t gerber = 0;
    for (const TFileAssocRec& record : table)
        gerber += record.Group == "Gerber";
    EXPECT_EQ(gerber, 79u);
    // The Gerber records are expected as one block: FpgTrg stands just before G1 and H stands 79
    // places after it, which leaves exactly room for the 79 records counted above.
    const size_t first = RecordOf("G1");
    EXPECT_EQ(table[first - 1].Extension, "FpgTrg");
    EXPECT_EQ(table[first + 79].Extension, "H");
    // The layer number of the extension must reach both texts: G30 gives "MidLayer30" in the type
    // name and "Mid Layer 30" in the description.
    const TFileAssocRec& g30 = table[RecordOf("G30")];
    EXPECT_EQ(g30.TypeName, "GlimmerixMidLayer30GerberData");
    EXPECT_EQ(g30.Description, "Glimmerix Mid Layer 30 Gerber Data");
    EXPECT_EQ(table[RecordOf("GP16")].Description, "Glimmerix Internal Plane Layer 16 Gerber Data");
    EXPECT_EQ(table[RecordOf("GKO")].TypeName, "GlimmerixKeepoutLayerGerberData");
    // The MIME type is written out in full here, since the other tests take theirs from MimeOf and
    // would not notice a change of its form.
    EXPECT_EQ(MimeOf("SchDoc"), "application/x-varnox-varnoxschematicdocument");
}

// Two pages work one after the other on the same folders. The second is created after the first
// has applied, so it has to find the state in what was written there.
TEST_F(FileTypes, ApplyMakesOurEntryTheDefaultAndOffGivesBackThePreviousOne) {
    // Another program had the default of our PCB type before us.
    testing_support::WriteFile(Homes.DataHome + "/applications/other-viewer.desktop",
                               "[Desktop Entry]\nType=Application\nName=Other\nExec=true %f\n");
    // A comment in another encoding than UTF-8 is the user's, kept byte for byte.
    testing_support::WriteFile(Homes.ConfigHome + "/mimeapps.list", "[Default Applications]\n# caf\xe9\n" +
                                                                        MimeOf("PcbDoc").toUtf8() +
                                                                        "=other-viewer.desktop\n"
                                                                        "text/plain=other-viewer.desktop\n");
    TSysPrefsForm_FileTypes page;
    page.SetStateControls();
    EXPECT_FALSE(page.GetModified());
    // PcbDoc has a default at this point, but it is another program's, so its row must read as
    // off.
    for (const char* extension : {"SchDoc", "PcbDoc", "Edif"})
        EXPECT_FALSE(page.RowOn(page.RowOf(RecordOf(extension)))) << extension;
    for (const char* extension : {"SchDoc", "PcbDoc", "Edif"})
        page.SetRowOn(page.RowOf(RecordOf(extension)), true);
    EXPECT_TRUE(page.GetModified());
    // Despite its name this is the apply: it takes the state from the controls, writes it out and
    // clears the modified flag, while SetStateControls loads the controls.
    page.GetStateControls();
    EXPECT_FALSE(page.GetModified());

    for (const char* extension : {"SchDoc", "PcbDoc", "Edif"}) {
        SCOPED_TRACE(extension);
        EXPECT_EQ(XdgMime(Homes, {"query", "default", MimeOf(extension)}), "varnox-rackmere.desktop");
        // The content matches no known format, so the answer has to come from the extension in the
        // file's name.
        const QString file = testing_support::WriteFile(
            testing_support::MakeTempDir() + "/Board." + extension, "not a known format\n");
        EXPECT_EQ(XdgMime(Homes, {"query", "filetype", file}), MimeOf(extension));
    }
    EXPECT_EQ(XdgMime(Homes, {"query", "default", "text/plain"}), "other-viewer.desktop") << "others' stay";

    TSysPrefsForm_FileTypes again;
    again.SetStateControls();
    EXPECT_TRUE(again.RowOn(again.RowOf(RecordOf("Edif")))) << "the extension, not the group EDIF";
    EXPECT_FALSE(again.RowOn(again.RowOf(RecordOf("Edf"))));
    // Turning the type off is done by a page that did not turn it on, so the earlier default must
    // have outlived the first page's apply.
    again.SetRowOn(again.RowOf(RecordOf("PcbDoc")), false);
    again.GetStateControls();
    EXPECT_EQ(XdgMime(Homes, {"query", "default", MimeOf("PcbDoc")}), "other-viewer.desktop");
    EXPECT_EQ(XdgMime(Homes, {"query", "default", MimeOf("SchDoc")}), "varnox-rackmere.desktop");
    const QString package = QString::fromUtf8(testing_support::ReadFile(again.Associations().PackagePath()));
    EXPECT_FALSE(package.contains(MimeOf("PcbDoc"))) << "only our own entries went";
    EXPECT_TRUE(package.contains("*.SchDoc"));
    // Compared as bytes: a lone \xe9 is not valid UTF-8, so passing the list through a QString on
    // the way would have replaced it.
    EXPECT_TRUE(testing_support::ReadFile(Homes.ConfigHome + "/mimeapps.list").contains("\n# caf\xe9\n"));
}

TEST_F(FileTypes, ADifferentDescriptionShowsOffAndApplyingOnRewritesIt) {
    TSysPrefsForm_FileTypes page;
    page.SetStateControls();
    page.SetRowOn(page.RowOf(RecordOf("SchLib")), true);
    page.GetStateControls();
    const TDesktopAssociations associations = page.Associations();
    // Only the description is swapped, while the type and its pattern stay. The row must still
    // read as off, so a registration counts as ours only if its description agrees too.
    QString package = QString::fromUtf8(testing_support::ReadFile(associations.PackagePath()));
    package.replace("Varnox Schematic Library", "Someone Else's Library");
    testing_support::WriteFile(associations.PackagePath(), package.toUtf8());
    // The same page loads again and must read the changed file, not rely on what it wrote itself a
    // moment ago.
    page.SetStateControls();
    EXPECT_FALSE(page.RowOn(page.RowOf(RecordOf("SchLib"))));
    page.SetRowOn(page.RowOf(RecordOf("SchLib")), true);
    page.GetStateControls();
    EXPECT_TRUE(associations.IsRegistered(DesktopFileTypeOf(FileAssociationTable()[RecordOf("SchLib")])));
}

TEST_F(FileTypes, GroupAndDefaultActionsCoverTheirRows) {
    TSysPrefsForm_FileTypes page;
    page.SetStateControls();
    // GroupOn acts on the current row, so a row of the wanted group has to be made current first.
    page.TreeList_Extensions->setCurrentItem(page.RowOf(RecordOf("Cpp")));
    page.GroupOn();
    int on = 0;
    // Counting over the whole table, not just the group, also catches rows switched on by mistake
    // elsewhere.
    for (size_t i = 0; i < FileAssociationTable().size(); ++i)
        on += page.RowOn(page.RowOf(i));
    EXPECT_EQ(on, 6) << "the six extensions of Code and nothing else";
    for (QTreeWidgetItem* row : page.GroupRows(page.RowOf(RecordOf("Asm"))))
        EXPECT_TRUE(page.RowOn(row)) << row->text(1).toStdString();

    // Cpp was switched on by GroupOn above, so finding it off below shows that the defaults also
    // clear rows and do not just switch some on. Nothing is applied here.
    page.SetDefaultState();
    EXPECT_TRUE(page.RowOn(page.RowOf(RecordOf("SchDoc"))));
    EXPECT_TRUE(page.RowOn(page.RowOf(RecordOf("PrjPcb"))));
    // C sources and headers are the system's own kinds of file: not ours by default.
    for (const char* extension : {"C", "H", "Cpp"})
        EXPECT_FALSE(page.RowOn(page.RowOf(RecordOf(extension)))) << extension;
    page.resize(540, 520);
    page.show();
    SaveScreenshot(page, "prefs-file-types");
}
