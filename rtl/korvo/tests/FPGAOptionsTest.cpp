/*
 * Checks how a set of tool options is read from XML, filtered by device, turned into script and
 * command lines, and carried through a project or a parameter string. Several tests start from the
 * same XML literal, so changing one of its elements shifts expected counts, numbers and lines in
 * more than one test. FindById gives a pointer into the loaded set: a Value, FromProject or Store
 * set through it decides what a later build or save call produces. Loading runs in layers, with
 * the XML supplying defaults first and the project then replacing just the values it holds.
 */
#include <gtest/gtest.h>

#include "platform/StringList.h"
#include "rtl/idl/KorvoDeviceInterfacesStubs.h"
#include "rtl/korvo/Rt_FPGAOptions.h"
#include "testing/FakeWorkspace.h"
#include "testing/TestSupport.h"

namespace {

// Every element of a default-option file.
const QByteArray cFullOptionFile = R"(<?xml version="1.0"?>
<Options>
  <comment>#</comment>
  <command_filename>tool.cmd</command_filename>
  <script pos="head">-intstyle ise</script>
  <script pos="tail">$Design.Value</script>
  <script pos="middle">ignored</script>
  <command pos="head">setMode -bs</command>
  <command pos="tail">quit # leave</command>
  <unknown>ignored</unknown>
  <Section Id="Translate">
    <Option id="Design">
      <kind>string</kind>
      <flag>Design</flag>
      <default_value>top</default_value>
      <script_default>-p $Device.Value</script_default>
    </Option>
    <option id="Effort Level">
      <KIND>Enum</KIND>
      <flag>effort</flag>
      <default_value>std</default_value>
      <values>std,med,high</values>
      <tooltip>How hard the tool tries</tooltip>
      <device_family>!Spartan3,Virtex4</device_family>
      <device_base_name>XC4VLX25</device_base_name>
      <device_package>ff668,sf363</device_package>
      <device_speedgrade>!-12</device_speedgrade>
      <script id="high">-ol high</script>
      <script id="med">-ol med</script>
      <command id="high">effort high</command>
    </option>
    <option id="Keep Hierarchy">
      <values>No,Yes</values>
      <flag>keep</flag>
      <default_value>False</default_value>
      <script_default></script_default>
      <script id="Yes">-x</script>
      <command_default>keep=$keep.Value # the flag</command_default>
      <advanced/>
    </option>
    <option id="Iterations">
      <kind>integer</kind>
      <default_value>3</default_value>
      <min_value>1</min_value>
      <max_value>10</max_value>
      <tool_version>9.2i,10.1i</tool_version>
      <option_if>Effort Level=high</option_if>
      <option_if>Keep Hierarchy!=True</option_if>
    </option>
    <option id="Slack"><kind>Real</kind><default_value>0.5</default_value></option>
    <option id="Odd"><kind>word</kind></option>
  </Section>
  <section Id="Other"><notanoption/></section>
</Options>
)";

// A device described by four plain strings. A test can change one of them between two calls, so
// that a single filter decides the result.
class TFakeDeviceInformation : public TInterfacedObject<IDeviceInformationStub> {
public:
    QString Family, Base, Package, Speed;
    QString GetFamilyName() override { return Family; }
    QString GetBaseName() override { return Base; }
    QString GetPackageName() override { return Package; }
    QString GetSpeedGradeName() override { return Speed; }
};

// Copies the list into a QStringList so that one EXPECT_EQ compares number, order and text of the
// lines together.
QStringList OptionLines(const TStringList& list) {
    QStringList result;
    for (int i = 0; i < list.Count(); ++i)
        result << list[i];
    return result;
}

TEST(FPGAOptions, ReadsEveryElementOfTheFile) {
    TFPGAOptions options;
    options.LoadFromXml(cFullOptionFile, QStringLiteral("full.xml"));
    // Six options come from the Translate section; the unknown element in the Other section adds
    // none. Element names match in any case, as the literal mixes Section with section, Option
    // with option and KIND with kind.
    ASSERT_EQ(options.Count(), 6);
    EXPECT_EQ(options.CommentMarker, "#");
    EXPECT_EQ(options.CommandFileName, "tool.cmd");
    EXPECT_EQ(options.ScriptHead, "-intstyle ise");
    EXPECT_EQ(options.ScriptTail, "$Design.Value");
    EXPECT_EQ(options.CommandHead, "setMode -bs");
    EXPECT_EQ(options.CommandTail, "quit # leave");

    // The file spells this id "Effort Level", so the lookup ignores case.
    const TFPGAOption_Abstract* effort = options.FindById(QStringLiteral("effort level"));
    ASSERT_NE(effort, nullptr);
    EXPECT_EQ(effort->Kind, eFPGAOptionKind_Enum);
    EXPECT_EQ(effort->Section, "Translate");
    EXPECT_EQ(effort->Flag, "effort");
    EXPECT_EQ(effort->Value, "std");
    EXPECT_EQ(effort->PendingValue, "std");
    EXPECT_EQ(effort->GetValues(), "std,med,high");
    EXPECT_EQ(effort->Tooltip, "How hard the tool tries");
    // Filters are split at the commas, but the leading "!" stays in the entry; it is interpreted
    // when the filter is applied.
    EXPECT_EQ(effort->FamilyFilter, QStringList({"!Spartan3", "Virtex4"}));
    EXPECT_EQ(effort->PackageFilter, QStringList({"ff668", "sf363"}));
    EXPECT_EQ(effort->Scripts.size(), 2u);
    EXPECT_EQ(effort->Commands.size(), 1u);
    // Numbers start at 1 and follow file order, so the second option has 2.
    EXPECT_EQ(effort->SequenceNumber, 2);

    const TFPGAOption_Abstract* keep = options.FindById(QStringLiteral("Keep Hierarchy"));
    EXPECT_EQ(keep->Kind, eFPGAOptionKind_Boolean) << "no kind element: boolean";
    EXPECT_TRUE(keep->Advanced);
    EXPECT_EQ(keep->GetValues(), "No,Yes");
    // The first entry is the empty script_default element. It is kept as a default entry although
    // it has no text, which lets it stand for "write nothing".
    EXPECT_TRUE(keep->Scripts[0].IsDefault);

    const TFPGAOption_Abstract* iterations = options.FindById(QStringLiteral("Iterations"));
    EXPECT_EQ(iterations->Kind, eFPGAOptionKind_Integer);
    EXPECT_EQ(iterations->GetMinimum(), "1");
    EXPECT_EQ(iterations->GetMaximum(), "10");
    EXPECT_EQ(iterations->Conditions, QStringList({"Effort Level=high", "Keep Hierarchy!=True"}));
    // The version list is "9.2i,10.1i", and "10.1I" matches it, so case does not count. The cast
    // is there because the lookup result is held as a pointer to const.
    EXPECT_TRUE(const_cast<TFPGAOption_Abstract*>(iterations)->IsToolVersionApplicable("10.1I"));
    EXPECT_FALSE(const_cast<TFPGAOption_Abstract*>(iterations)->IsToolVersionApplicable("8.1i"));

    EXPECT_EQ(options.FindById(QStringLiteral("Slack"))->Kind, eFPGAOptionKind_Real);
    EXPECT_EQ(options.FindById(QStringLiteral("Odd"))->Kind, eFPGAOptionKind_String)
        << "unknown kind: string";
    // Each option adds "|id=value" in file order, with the id rather than the flag. Odd has no
    // default and still appears, with nothing after the equals sign.
    EXPECT_EQ(options.GetParameterString(),
              "|Design=top|Effort Level=std|Keep Hierarchy=False|Iterations=3|Slack=0.5|Odd=");
}

TEST(FPGAOptions, DeviceFiltersTable) {
    const struct {
        QString Filter, Family;
        bool Passes;
    } cases[] = {
        {"!Spartan3,!Virtex4", "Spartan3", false}, {"!Spartan3,!Virtex4", "virtex4", false},
        {"!Spartan3,!Virtex4", "Virtex5", true},   {"Spartan3,Virtex4", "Spartan3", true},
        {"Spartan3,Virtex4", "VIRTEX4", true},     {"Spartan3,Virtex4", "Virtex5", false},
        {"!Spartan3,Virtex4", "Virtex4", true},    {"!Spartan3,Virtex4", "Spartan3", false},
        {"!Spartan3,Virtex4", "Virtex5", false},   {"", "anything", true},
    };
    // A matching "!" entry rejects. If the list also has a plain entry, the name must match one:
    // "!Spartan3,Virtex4" rejects Virtex5, while "!Spartan3,!Virtex4" lets it pass. An empty
    // filter passes everything.
    for (const auto& c : cases) {
        TStringList list;
        list.SetCommaText(c.Filter);
        QStringList filter;
        for (int i = 0; i < list.Count(); ++i)
            filter << list[i];
        EXPECT_EQ(FPGAFilterPasses(filter, c.Family), c.Passes)
            << c.Filter.toStdString() << " / " << c.Family.toStdString();
    }
    // All four filters of a device, each deciding.
    TFPGAOptions options;
    options.LoadFromXml(cFullOptionFile, QStringLiteral("full.xml"));
    TFPGAOption_Abstract* effort = options.FindById(QStringLiteral("Effort Level"));
    TFakeDeviceInformation device;
    // Base and package are written in a different case from the file and must still match. This
    // device passes all four filters, so each change below has one cause.
    device.Family = "Virtex4", device.Base = "xc4vlx25", device.Package = "FF668", device.Speed = "-10";
    EXPECT_TRUE(effort->IsApplicableTo(device));
    device.Speed = "-12";
    EXPECT_FALSE(effort->IsApplicableTo(device));
    // The speed goes back to the accepted "-10" first; otherwise the rejection could still come
    // from the speed filter.
    device.Speed = "-10", device.Package = "bg256";
    EXPECT_FALSE(effort->IsApplicableTo(device));
    device.Package = "ff668", device.Base = "xc4vlx40";
    EXPECT_FALSE(effort->IsApplicableTo(device));
}

TEST(FPGAOptions, ScriptAndCommandLines) {
    TFPGAOptions options;
    options.LoadFromXml(cFullOptionFile, QStringLiteral("full.xml"));
    TFPGAOption_Abstract* keep = options.FindById(QStringLiteral("Keep Hierarchy"));
    // No,Yes: the command-line value of true is Yes, while the value reference gives true.
    keep->Value = "true";
    EXPECT_EQ(keep->GetCommandLineValue(), "Yes");
    // Not from the project: the (empty) default script; from the project, the entry of Yes.
    EXPECT_EQ(keep->GetScriptText(), "");
    // FromProject switches from the default entry to the one whose id equals the command-line
    // value: "true" becomes "Yes", which selects "-x".
    keep->FromProject = true;
    EXPECT_EQ(keep->GetScriptText(), "-x");
    // The script and command ids are "high" in lower case, so "HIGH" also shows that entries are
    // chosen without regard to case.
    options.FindById(QStringLiteral("Effort Level"))->Value = "HIGH";
    options.FindById(QStringLiteral("Effort Level"))->FromProject = true;

    TStringList commands;
    // Options without a command entry add no line here. Keep Hierarchy has only a command_default,
    // which is used even though its value is from the project. Its "$keep.Value" is found by the
    // flag "keep", not by the id.
    EXPECT_TRUE(options.BuildCommandLines(commands, QStringLiteral("XC4VLX25")));
    // "keep=true # the flag" loses its comment; "quit # leave" too.
    EXPECT_EQ(OptionLines(commands), QStringList({"setMode -bs", "effort high", "keep=true", "quit"}));

    TStringList script;
    EXPECT_TRUE(options.BuildScriptLines(script, QStringLiteral("XC4VLX25")));
    // Unlike commands, scripts give every option a line: head, six options and tail make eight.
    // The three empty ones are Iterations, Slack and Odd. "$Device.Value" stays as written because
    // no option has that flag, while "$Design.Value" in the tail becomes "top".
    EXPECT_EQ(OptionLines(script),
              QStringList({"-intstyle ise", "-p $Device.Value", "-ol high", "-x", "", "", "", "top"}));

    // A comment line is removed whole.
    TFPGAOptions commented;
    // With no options loaded, the head text alone supplies the lines. It is split at the line
    // break, and the space before a removed trailing comment goes too.
    commented.CommentMarker = "#";
    commented.CommandHead = "# a comment\n-opt 3 # effort";
    TStringList lines;
    EXPECT_TRUE(commented.BuildCommandLines(lines, QString()));
    EXPECT_EQ(OptionLines(lines), QStringList({"-opt 3"}));
    TFPGAOptions empty;
    TStringList none;
    // The result tells whether any line was produced, so an empty set gives false.
    EXPECT_FALSE(empty.BuildCommandLines(none, QString()));
}

TEST(FPGAOptions, StoredValuesReachToolsOnlyAsCheckedWholeArguments) {
    TFPGAOptions options;
    options.LoadFromXml(cFullOptionFile, QStringLiteral("full.xml"));
    TFPGAOption_Abstract* design = options.FindById(QStringLiteral("Design"));
    design->Value = "my top; rm -rf x";
    design->FromProject = true;
    TStringList script;
    options.BuildScriptLines(script, QString());
    // The last line is the tail "$Design.Value". A value with spaces is put in double quotes, so
    // the tool gets it as one argument.
    EXPECT_EQ(script[script.Count() - 1], "\"my top; rm -rf x\"");

    // One bad value per kind: trailing text after an integer, a decimal comma in a real, a word
    // that is no boolean, an enum value outside its list, and a line break in a string.
    // Iterations, Slack and Design have no command entry, so values are checked even when no
    // command line would use them.
    const struct {
        const char* Id;
        QString Value;
    } invalid[] = {{"Iterations", "3; x"},
                   {"Slack", "1,5"},
                   {"Keep Hierarchy", "maybe"},
                   {"Effort Level", "extreme"},
                   {"Design", "a\nquit"}};
    for (const auto& c : invalid) {
        // A new set for each case keeps an earlier bad value from causing the exception, whose
        // message must name this case's id.
        TFPGAOptions bad;
        bad.LoadFromXml(cFullOptionFile, QStringLiteral("full.xml"));
        bad.FindById(QLatin1String(c.Id))->Value = c.Value;
        bad.FindById(QLatin1String(c.Id))->FromProject = true;
        TStringList lines;
        try {
            bad.BuildCommandLines(lines, QString());
            ADD_FAILURE() << c.Id << " accepted " << c.Value.toStdString();
        } catch (const EFPGAOptionError& e) {
            EXPECT_TRUE(e.Message().contains(QLatin1String(c.Id))) << e.Message().toStdString();
        }
    }
}

TEST(FPGAOptions, ProjectStoreLoadAndParameterStrings) {
    using testing_support::TFakeProject;
    InterfacePtr<IProject> holder(new TFakeProject(QStringLiteral("/projects/p.PrjFpg")));
    // The reference gives access to the fake's own Options(); the holder keeps the project alive
    // for as long as it is used.
    auto& project = *static_cast<TFakeProject*>(holder.Get());
    TFPGAOptions options;
    options.LoadFromXml(cFullOptionFile, QStringLiteral("full.xml"));
    options.FindById(QStringLiteral("Iterations"))->Value = "7";
    options.FindById(QStringLiteral("Iterations"))->Store = true;
    options.FindById(QStringLiteral("Slack"))->Value = "0.9"; // not marked: removed in the project
    // Stores a Slack value beforehand so that its removal can be seen: saving must delete the
    // entry of an option not marked Store, not merely skip it. The "-" read back below is the
    // fallback for an entry that is absent.
    project.Options().AddExternalParameter("MapMAP", "Slack", "0.1");
    options.AdvancedOptionsEnabled = true;
    options.SaveToProject(holder.Get(), QStringLiteral("MapMAP"));
    EXPECT_EQ(project.Options().GetExternalParameterValue("MapMAP", "Iterations", "-"), "7");
    EXPECT_EQ(project.Options().GetExternalParameterValue("MapMAP", "Slack", "-"), "-");
    EXPECT_EQ(project.Options().GetExternalParameterValue("MapMAP", "AdvancedOptionsEnabled", "-"), "True");

    TFPGAOptions loaded;
    loaded.LoadFromXml(cFullOptionFile, QStringLiteral("full.xml"));
    // The defaults must already be loaded, since the project only overrides them: Iterations goes
    // from 3 to 7 and is marked FromProject, while Slack, absent from the project, keeps 0.5 and
    // stays unmarked.
    loaded.LoadFromProject(holder.Get(), QStringLiteral("MapMAP"));
    EXPECT_EQ(loaded.FindById(QStringLiteral("Iterations"))->Value, "7");
    EXPECT_TRUE(loaded.FindById(QStringLiteral("Iterations"))->FromProject);
    EXPECT_EQ(loaded.FindById(QStringLiteral("Slack"))->Value, "0.5");
    EXPECT_FALSE(loaded.FindById(QStringLiteral("Slack"))->FromProject);
    EXPECT_TRUE(loaded.AdvancedOptionsEnabled);
    loaded.LoadFromProject(nullptr, QStringLiteral("MapMAP")); // no project: nothing happens
    EXPECT_EQ(loaded.FindById(QStringLiteral("Iterations"))->Value, "7");

    TFPGAOptions pair;
    pair.AddString("s", "a", "", "1");
    pair.AddString("s", "b", "", "2");
    EXPECT_EQ(pair.GetParameterString(), "|a=1|b=2");
    // Ids match in any case, the leading "|" is optional, and an id the set does not have is
    // ignored rather than added.
    pair.SetFromParameterString(QStringLiteral("B=5|c=9"));
    EXPECT_EQ(pair.GetParameterString(), "|a=1|b=5");
}

TEST(FPGAOptions, FilesThatAreMissingOrDoNotParseChangeNothing) {
    TFPGAOptions options;
    options.LoadFromXml(cFullOptionFile, QStringLiteral("full.xml"));
    // A missing file is no error: the call returns without an exception and the loaded options
    // stay.
    options.LoadFromFile(testing_support::MakeTempDir() + QStringLiteral("/missing.xml"));
    EXPECT_EQ(options.Count(), 6);
    const QString broken =
        testing_support::WriteFile(testing_support::MakeTempDir() + QStringLiteral("/broken.xml"),
                                   "<Options><comment>;</comment><section Id=\"x\"><option id=\"a\">");
    try {
        // The text breaks off inside an option, after a complete comment element. The marker must
        // still be "#" afterwards, so nothing read before the error may reach the set.
        options.LoadFromFile(broken);
        ADD_FAILURE() << "a broken file was read";
    } catch (const EFPGAOptionError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("broken.xml"))) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("line 1"))) << e.Message().toStdString();
    }
    EXPECT_EQ(options.Count(), 6);
    EXPECT_EQ(options.CommentMarker, "#");
    // A file without command_filename keeps the earlier one; numbering goes on.
    options.LoadFromXml("<x><section Id=\"s\"><option id=\"n\"/></section></x>", QStringLiteral("small"));
    // A successful load replaces the option list instead of adding to it. The root element here is
    // "x", so its name does not matter.
    EXPECT_EQ(options.Count(), 1);
    EXPECT_EQ(options.CommandFileName, "tool.cmd");
    // The first file used numbers 1 to 6, and the broken one used none.
    EXPECT_EQ(options.Items(0)->SequenceNumber, 7);
    EXPECT_THROW(options.Items(1), EFPGAOptionError);
}

TEST(FPGAOptions, CloneAndAssign) {
    TFPGAOptions options;
    options.LoadFromXml(cFullOptionFile, QStringLiteral("full.xml"));
    TFPGAOption_Abstract* effort = options.FindById(QStringLiteral("Effort Level"));
    effort->Value = "med";
    const auto clone = effort->Clone();
    EXPECT_EQ(clone->Kind, eFPGAOptionKind_Enum);
    // The clone takes the current value "med" as its default, not the "std" of the file. It has
    // the kind, but neither filters nor the list of values.
    EXPECT_EQ(clone->DefaultValue, "med");
    EXPECT_TRUE(clone->FamilyFilter.isEmpty());
    EXPECT_EQ(clone->GetValues(), "");
    // AssignTo fills in the values and filters that Clone leaves out. Scripts are not copied by
    // either call, so a copy made this way has no script entries.
    effort->AssignTo(*clone);
    EXPECT_EQ(clone->GetValues(), "std,med,high");
    EXPECT_EQ(clone->FamilyFilter, effort->FamilyFilter);
    EXPECT_TRUE(clone->Scripts.empty());
}

} // namespace
