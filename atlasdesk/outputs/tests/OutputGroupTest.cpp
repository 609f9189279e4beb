// Output groups in their ini sections: written, read by python3's configparser against the
// key table, and read again to the same media, outputs, positions, flags, page options and
// parameters; the types this program does not know are skipped and everything around them
// kept.
#include <gtest/gtest.h>

#include <QProcess>

#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/outputs/tests/OutputTestSupport.h"
#include "atlasdesk/projects/OutputConfigurations.h"
#include "platform/IniFiles.h"

using namespace atlasdesk;
using outputs_testing::TOutputManagerScope;

namespace {

// The section as python3's configparser reads the file: "key=value" lines in file order.
QStringList PythonSection(const QString& File, const QString& Section) {
    // Reading with an independent parser checks the text on disk, which a round trip through the
    // program's own reader and writer could not do if both shared a mistake. It needs python3 on
    // the search path.
    QProcess python;
    // The parser's defaults are turned off where they would alter the data: interpolation would
    // treat a percent sign as special, strict would refuse repeated keys, and the default
    // optionxform would turn keys into lower case. File and section are passed as arguments, not
    // pasted into the script.
    python.start("python3", {"-c",
                             "import configparser,sys\n"
                             "c=configparser.ConfigParser(interpolation=None,strict=False)\n"
                             "c.optionxform=str\n"
                             "c.read(sys.argv[1],encoding='utf-8')\n"
                             "for k,v in c[sys.argv[2]].items(): print(k+'='+v)\n",
                             File, Section});
    python.waitForFinished(30000);
    // An absent file or section ends here as well: read passes over a file it cannot open, and the
    // section lookup then raises an error and a non-zero exit code. EXPECT is used because ASSERT
    // cannot stand in a function that returns a value.
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    // Skipping empty parts removes the one after the last line break. A key with an empty value
    // still prints as "key=" and is kept.
    return QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// Both predefined outputs are registered before a test body runs, because reading a group looks up
// its output types by name and skips those it does not find.
class OutputGroups : public ::testing::Test {
protected:
    OutputGroups() {
        Print = &Scope.Add("Prints", "Schematic Print", eOutputCategory_Documentation,
                           {eOutputCanGenerateMetaPages});
        Netlist = &Scope.Add("Files", "Netlist", eOutputCategory_Netlist, {eOutputCanGenerateOutputFiles});
    }
    // Comes before the pointers and is destroyed after them. What they point to was handed out by
    // this scope, so it has to live as long as they are used.
    TOutputManagerScope Scope;
    const TPredefinedOutput* Print = nullptr;
    const TPredefinedOutput* Netlist = nullptr;
    QString Folder = testing_support::MakeTempDir("groups");
};

} // namespace

TEST_F(OutputGroups, WrittenReadByConfigparserAndReadBackTheSame) {
    TOutputGroup group(nullptr);
    group.Name = "Fabrication";
    group.Description = "For the board house";
    group.IncludedInRelease = true;
    group.TargetPrinter = "Office";
    group.OwnPrinterOptions.Copies = 2;
    auto printer = std::make_unique<TOutputMedium_Printer>("Print To Office");
    printer->PrinterName = "Office";
    printer->PrinterOptions.Copies = 4;
    printer->HasPrinterOptions = true;
    // AddMedium takes the printer over and returns the pointer the group now holds. Moving it in
    // front of the first medium makes it number 1, and the numbers in the expected keys below
    // depend on that.
    group.InsertMedium(group.AddMedium(std::move(printer)), group.Medium(0));
    group.SetTargetOutputMedium("Generate Files");
    TOutputConfiguration* sheets = group.AddOutputConfiguration("Sheets", *Print);
    sheets->EnableIn("Publish To PDF");
    sheets->EnableIn("Print To Office");
    sheets->IsDefault = true;
    sheets->PageOptions.PrintScale = 1.5;
    sheets->PageOptions.PaperKind = "A3";
    sheets->DocumentPath = "[Project Physical Documents]";
    sheets->VariantName = "Lite";
    TOutputConfiguration* wires = group.AddOutputConfiguration("Wires", *Netlist);
    wires->EnableIn("Generate Files");
    // Kept in name order.
    wires->AddParameter("Format", "Record=Netlist|Format=EDIF");
    // The empty name sorts before "Format" although it is added later, so it becomes
    // Configuration2_Name1 in the file.
    wires->AddParameter("", "");
    static_cast<TOutputMedium_GeneratedFiles*>(group.FindMedium("Generate Files"))->Settings.UseOutputName =
        true;

    const QString file = Folder + "/Job.OutJob";
    {
        TMemIniFile ini(file);
        // The 1 becomes the number in the section name OutputGroup1. UpdateFile then puts the
        // contents held in memory on disk, without which python would have nothing to read.
        group.WriteToIni(1, ini);
        ini.UpdateFile();
    }
    const QStringList keys = PythonSection(file, "OutputGroup1");
    // Outputs and media are numbered from 1 in group order, and an output's key for a medium holds
    // its position there, with 0 for not enabled. Sheets is first in media 1 and 2, yet
    // OutputEnabled1 is 0. In both outputs that key agrees with the one for medium 4, the target.
    // There is no PageOptions2, as the netlist has no pages.
    const QStringList expected = {
        "Name=Fabrication",
        "Description=For the board house",
        "TargetOutputMedium=Generate Files",
        "IncludedInRelease=1",
        "TargetPrinter=Office",
        "PrinterOptions=Record=PrinterOptions|Copies=2|Duplex=1|TrueTypeOptions=3|Collate=1|PrintWhat=1",
        "OutputMedium1=Print To Office",
        "OutputMedium1_Type=Printer",
        "OutputMedium1_Printer=Office",
        "OutputMedium1_PrinterOptions=Record=PrinterOptions|Copies=4|Duplex=1|TrueTypeOptions=3|Collate=1|"
        "PrintWhat=1",
        "OutputMedium2=Publish To PDF",
        "OutputMedium2_Type=Publish",
        "OutputMedium3=Publish To Web",
        "OutputMedium3_Type=PublishToWeb",
        "OutputMedium4=Generate Files",
        "OutputMedium4_Type=GeneratedFiles",
        "OutputType1=Schematic Print",
        "OutputName1=Sheets",
        "OutputDocumentPath1=[Project Physical Documents]",
        "OutputVariantName1=Lite",
        "OutputEnabled1=0",
        "OutputEnabled1_OutputMedium1=1",
        "OutputEnabled1_OutputMedium2=1",
        "OutputEnabled1_OutputMedium3=0",
        "OutputEnabled1_OutputMedium4=0",
        "OutputDefault1=1",
        "PageOptions1=" + sheets->PageOptions.SaveToParameterString(),
        "OutputType2=Netlist",
        "OutputName2=Wires",
        "OutputDocumentPath2=",
        "OutputVariantName2=",
        "OutputEnabled2=1",
        "OutputEnabled2_OutputMedium1=0",
        "OutputEnabled2_OutputMedium2=0",
        "OutputEnabled2_OutputMedium3=0",
        "OutputEnabled2_OutputMedium4=1",
        "OutputDefault2=0",
        "Configuration2_Name1=",
        "Configuration2_Item1=",
        "Configuration2_Name2=Format",
        "Configuration2_Item2=Record=Netlist|Format=EDIF"};
    // Joined into one text, the comparison covers the order of the keys as well as their presence.
    EXPECT_EQ(keys.join('\n').toStdString(), expected.join('\n').toStdString());
    // The settings of the media lie in sections of their own, and their keys end in the medium's
    // number: 3 for the web, 4 for the generated files. The filter merely shortens the list to
    // entries with a 3 in them.
    const QStringList web = PythonSection(file, "PublishSettings").filter("3");
    EXPECT_TRUE(web.contains("WebOutputMediumType3=FS")) << web.join(' ').toStdString();
    EXPECT_TRUE(PythonSection(file, "GeneratedFilesSettings").contains("UseOutputName4=1"));

    TOutputGroup read(nullptr);
    read.ReadFromIni(1, TMemIniFile(file));
    // A new group starts with media of its own, so the count also shows that reading replaces them
    // instead of adding the four from the file.
    ASSERT_EQ(read.MediumCount(), 4);
    for (int32_t m = 0; m < 4; ++m) {
        EXPECT_EQ(read.Medium(m)->Name, group.Medium(m)->Name);
        EXPECT_EQ(read.Medium(m)->TypeString(), group.Medium(m)->TypeString());
    }
    EXPECT_EQ(static_cast<TOutputMedium_Printer*>(read.Medium(0))->PrinterOptions.Copies, 4);
    EXPECT_TRUE(static_cast<TOutputMedium_GeneratedFiles*>(read.Medium(3))->Settings.UseOutputName);
    EXPECT_EQ(read.Name, "Fabrication");
    EXPECT_EQ(read.Description, "For the board house");
    EXPECT_TRUE(read.IncludedInRelease);
    EXPECT_EQ(read.GetTargetOutputMedium(), "Generate Files");
    EXPECT_EQ(read.TargetPrinter, "Office");
    EXPECT_EQ(read.OwnPrinterOptions.Copies, 2);
    ASSERT_EQ(read.OutputerCount(), 2);
    for (int32_t i = 0; i < 2; ++i) {
        TOutputConfiguration* a = group.Outputer(i);
        TOutputConfiguration* b = read.Outputer(i);
        EXPECT_TRUE(a->SameSettings(*b)) << i;
        // Compared apart from SameSettings, which also holds for outputs at different positions.
        EXPECT_EQ(a->EnabledMedia(), b->EnabledMedia()) << i;
        // The same pointer is expected, not an equal copy: both groups refer to the one predefined
        // output registered by the fixture.
        EXPECT_EQ(a->PredefinedOutput, b->PredefinedOutput);
        ASSERT_EQ(a->ParameterCount(), b->ParameterCount());
        for (int32_t j = 0; j < a->ParameterCount(); ++j) {
            EXPECT_EQ(a->Parameter(j)->Name, b->Parameter(j)->Name);
            EXPECT_EQ(a->Parameter(j)->Value, b->Parameter(j)->Value);
        }
    }
    EXPECT_TRUE(read.Outputer(0)->PageOptionsSet);
    EXPECT_FALSE(read.Outputer(1)->PageOptionsSet) << "a netlist has no pages";
}

TEST_F(OutputGroups, UnknownTypesAreSkippedAndTheRestKept) {
    // Media 2 and 3 and output 1 are of kinds that cannot be read. The keys that refer to the
    // others keep the numbers of the file, so Site must still take its settings and positions from
    // number 4 although it ends up as the second medium of the group.
    const QString file = testing_support::WriteFile(
        Folder + "/Old.OutJob",
        "[OutputGroup1]\nName=Old\nDescription=Kept\nTargetPrinter=Lab\nPrinterOptions=Copies=3\n"
        "OutputMedium1=PDF One\nOutputMedium1_Type=PublishToPDF\n"
        "OutputMedium2=Plotter\nOutputMedium2_Type=Plotter\n"
        "OutputMedium3=Cloud\nOutputMedium3_Type=PublishToWeb\n"
        "OutputMedium4=Site\nOutputMedium4_Type=PublishToWeb\n"
        "OutputMedium5=Files\nOutputMedium5_Type=GeneratedFiles\n"
        "OutputType1=Hologram\nOutputName1=Gone\n"
        "OutputType2=Schematic Print\nOutputName2=First\nOutputEnabled2=1\n"
        "OutputType3=Schematic Print\nOutputName3=Second\nOutputEnabled3_OutputMedium1=1\n"
        "OutputType4=Netlist\nOutputName4=Net\nOutputEnabled4=1\n"
        "[PublishSettings]\nOutputFilePath1=/out/one.pdf\nWebOutputMediumType3=Teleport\n"
        "WebOutputMediumType4=S3\nBucket4=boards\nKeyPrefix4=/rev-a\n");
    TOutputGroup group(nullptr);
    group.ReadFromIni(1, TMemIniFile(file));
    QStringList media;
    for (int32_t m = 0; m < group.MediumCount(); ++m)
        media << group.Medium(m)->Name + u':' + group.Medium(m)->TypeString();
    EXPECT_EQ(media.join(", "), "PDF One:PDF, Site:Web, Files:Generate Files")
        << "the plotter and the unknown web kind are left out, the media around them kept";
    EXPECT_EQ(group.Medium(0)->OutputPath(), "/out/one.pdf");
    // The address is put together from the bucket, the host suffix, the key prefix with its
    // leading slash, and the index page.
    EXPECT_EQ(group.Medium(1)->OutputPath(),
              QString("http://boards") + cCloudBucketHostSuffix + "/rev-a/index.html");
    EXPECT_EQ(group.Name, "Old");
    EXPECT_EQ(group.Description, "Kept");
    EXPECT_EQ(group.TargetPrinter, "Lab");
    EXPECT_EQ(group.OwnPrinterOptions.Copies, 3);
    // The section names no target medium, and the first one that was read takes its place.
    EXPECT_EQ(group.GetTargetOutputMedium(), "PDF One");
    ASSERT_EQ(group.OutputerCount(), 3) << "the unknown output type is skipped";
    // Both prints stored at position 1 of the PDF medium: the second moves up. The print
    // is not suited to generated files, the netlist not to a PDF or the web.
    EXPECT_EQ(group.Outputer(0)->GetMediumPosition("PDF One"), 1);
    EXPECT_EQ(group.Outputer(1)->GetMediumPosition("PDF One"), 2);
    EXPECT_EQ(group.Outputer(0)->GetMediumPosition("Files"), 0);
    // Site is medium 4 in the file. First has OutputEnabled2=1 and no key for Site, so it takes 1.
    // Second has neither key, so the default of 1 applies; that position is held by then, and it
    // moves up to 2.
    EXPECT_EQ(group.Outputer(0)->GetMediumPosition("Site"), 1) << "a missing medium key takes OutputEnabled";
    EXPECT_EQ(group.Outputer(1)->GetMediumPosition("Site"), 2) << "OutputEnabled itself defaults to 1";
    EXPECT_EQ(group.Outputer(2)->GetMediumPosition("Files"), 1);
    EXPECT_EQ(group.Outputer(2)->GetMediumPosition("Site"), 0);

    // Read back from memory, so no UpdateFile is needed. The type read as PublishToPDF comes out
    // in the other spelling, and both have to be understood when reading.
    TMemIniFile written(QString{});
    group.WriteToIni(1, written);
    EXPECT_EQ(written.ReadString("OutputGroup1", "OutputMedium1_Type", ""), "Publish")
        << "written as Publish";
    // A copy of the cloud medium keeps its kind.
    const std::unique_ptr<TOutputMedium> copy = group.Medium(1)->Clone();
    auto* web = dynamic_cast<TOutputMedium_PublishToWeb*>(copy.get());
    ASSERT_TRUE(web);
    EXPECT_EQ(web->Settings().Kind(), eWeb_S3);
    EXPECT_EQ(static_cast<TPublishWebSettingsForS3&>(web->Settings()).Bucket, "boards");
}

TEST_F(OutputGroups, ASectionWithoutMediaGetsTheDefaultMedia) {
    const QString file = testing_support::WriteFile(
        Folder + "/Bare.OutJob",
        "[OutputGroup1]\nOutputType1=Schematic Print\nOutputName1=Only\nOutputEnabled1=1\n"
        "[PublishSettings]\nOutputFilePath0=/out/default.pdf\nZoomLevel0=80\n");
    TOutputGroup group(nullptr);
    group.ReadFromIni(1, TMemIniFile(file));
    // At least three, because a printer medium may come on top of the PDF, web and files media.
    // The next line finds the PDF medium at 0 without one and at 1 with one.
    ASSERT_GE(group.MediumCount(), 3);
    const int first = group.FindMedium("Publish To PDF") == group.Medium(0) ? 0 : 1;
    EXPECT_EQ(group.Medium(first)->Name, "Publish To PDF") << "without a printer, the PDF medium first";
    EXPECT_EQ(group.Medium(first)->OutputPath(), "/out/default.pdf") << "the settings of number 0";
    EXPECT_EQ(group.Name, "New Output");
    // The section has no keys for single media, so OutputEnabled1=1 counts for the default media
    // as far as the output suits them.
    EXPECT_TRUE(group.Outputer(0)->IsEnabledIn("Publish To PDF"));
    EXPECT_FALSE(group.Outputer(0)->IsEnabledIn("Generate Files")) << "not suited";
    const auto* web = dynamic_cast<TOutputMedium_PublishToWeb*>(group.FindMedium("Publish To Web"));
    ASSERT_TRUE(web);
    // The kind is tested first and && stops there if it is wrong, so the cast to the file system
    // settings is not reached for another kind.
    EXPECT_TRUE(web->Settings().Kind() == eWeb_FS &&
                static_cast<TPublishWebSettingsForFileSystem&>(web->Settings())
                    .OutputDirectory.endsWith("WebOutput"));
}

TEST_F(OutputGroups, MediaInsertedRemovedAndTheTargetPrintersOptions) {
    TOutputGroup group(nullptr);
    TOutputConfiguration* sheets = group.AddOutputConfiguration("Sheets", *Print);
    sheets->EnableIn("Publish To Web");
    auto printer = std::make_unique<TOutputMedium_Printer>("Plotter");
    printer->PrinterName = "Big Plotter";
    printer->PrinterOptions.Copies = 7;
    // The group owns the medium from here on. The pointer is used for two moves, so InsertMedium
    // has to move this same object and not put a copy in its place.
    TOutputMedium* plotter = group.AddMedium(std::move(printer));
    group.InsertMedium(plotter, group.FindMedium("Publish To Web"));
    QStringList names;
    for (int32_t m = 0; m < group.MediumCount(); ++m)
        names << group.Medium(m)->Name;
    EXPECT_EQ(names.join(','), "Publish To PDF,Plotter,Publish To Web,Generate Files");
    group.InsertMedium(plotter, nullptr);
    EXPECT_EQ(group.Medium(group.MediumCount() - 1), plotter) << "before none: at the end";

    group.OwnPrinterOptions.Copies = 2;
    // The target medium is not a printer yet, so the group's own options apply. Once the target is
    // the plotter its 7 copies replace the 2, and GetPrinter gives the medium's printer name, not
    // the medium's name.
    EXPECT_EQ(group.PrinterOptions().Copies, 2);
    group.SetTargetOutputMedium("Plotter");
    EXPECT_EQ(group.PrinterOptions().Copies, 7) << "the target printer medium's options are in force";
    EXPECT_EQ(group.GetPrinter(), "Big Plotter");

    // Ownership passes to the caller, so the removed medium lives on in this pointer while the
    // group no longer finds it.
    const std::unique_ptr<TOutputMedium> web = group.RemoveMedium(group.FindMedium("Publish To Web"));
    ASSERT_TRUE(web);
    EXPECT_FALSE(sheets->IsEnabledIn("Publish To Web")) << "its outputs are disabled in it";
    EXPECT_EQ(group.FindMedium("Publish To Web"), nullptr);
    EXPECT_EQ(group.FindMedium("plotter"), nullptr) << "names compare with case";
    group.ClearMedia();
    EXPECT_EQ(group.MediumCount(), 0);
    // The addresses are compared, not the values: with the target printer medium gone,
    // PrinterOptions must return the group's own object again and not a copy of it.
    EXPECT_EQ(&group.PrinterOptions(), &group.OwnPrinterOptions);
}
