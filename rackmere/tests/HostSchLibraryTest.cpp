// The host with the real workspace module compiles a library package whose schematic
// library the fake schematic editor holds (a JSON description it opens as a library): the
// library document read through the project's interfaces has a part per component, with
// its aliases and the pins of all its parts, and a pin drawn twice in one of a component's
// display modes is a duplicate. Run in a child process, so that the runtime
// binds the module loaded by this process and no other.
#include <gtest/gtest.h>

#include <QDir>

#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rackmere/vfs/FileExtensions.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/HostSchCompileClient.h"
#include "testing/HostTestSupport.h"
#include "testing/TestSupport.h"
#include "testing/VFSTestSupport.h"

using namespace hosttest;

namespace host_sch_library {

const char* const cLibrary = R"({"library": [
  {"library": "LM358", "parts": 2, "comment": "Dual op-amp", "aliases": ["LM2904", "LM158"],
   "pins": [{"designator": "1", "name": "OUTA", "part": 1}, {"designator": "7", "name": "OUTB", "part": 2},
            {"designator": "4", "name": "GND", "part": 0}]},
  {"library": "LOGO"},
  {"library": "SWITCH", "pins": [{"designator": "1", "name": "A"}, {"designator": "2", "name": "B"},
            {"designator": "1", "name": "A", "mode": 1}, {"designator": "1", "name": "A", "mode": 1},
            {"designator": "2", "name": "B", "mode": 1}]}
]})";

// "LM358: 1 4 7 Alias1=LM2904 Alias2=LM158" per part, the parts sorted.
QStringList PartTexts(const InterfacePtr<IDocument>& Document) {
    QStringList parts;
    for (int32_t i = 0; i < Document->DM_PartCount(); ++i) {
        const InterfacePtr<IPart> part = Document->DM_Parts(i);
        QStringList pins;
        for (int32_t p = 0; p < part->DM_PinCount(); ++p)
            pins << part->DM_Pins(p)->DM_PinNumber();
        pins.sort();
        QString text = part->DM_LogicalDesignator() + u':';
        if (!pins.isEmpty()) text += u' ' + pins.join(u' ');
        for (int32_t p = 0; p < part->DM_ParameterCount(); ++p)
            if (const InterfacePtr<IParameter> parameter = part->DM_Parameters(p);
                parameter->DM_Name().startsWith(QLatin1String("Alias")))
                text += u' ' + parameter->DM_Name() + u'=' + parameter->DM_Value();
        parts << text;
    }
    parts.sort();
    return parts;
}

class HostSchLibrary : public vfstest::HostFilesTest {};

} // namespace host_sch_library

using namespace host_sch_library;

TEST_F(HostSchLibrary, DISABLED_ChildCompilesALibraryPackageOfASchematicLibrary) {
    const host_driver::TWorkspaceModuleOver<TSchCompileClient> module(ProgramFolder);
    ASSERT_TRUE(module.Started);
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    ASSERT_TRUE(workspace);
    const QString folder = testing_support::MakeTempDir();
    testing_support::WriteFile(folder + QStringLiteral("/Parts.SchLib"), cLibrary);
    const QString path =
        testing_support::WriteFile(folder + QStringLiteral("/Parts.LibPkg"),
                                   "[Design]\r\nVersion=1.0\r\n[Document1]\r\nDocumentPath=Parts.SchLib\r\n");
    ASSERT_TRUE(workspace->DM_OpenProject(path, false));
    const InterfacePtr<IProject> project = workspace->DM_GetProjectFromPath(path);
    ASSERT_TRUE(project);
    project->DM_Compile();
    InterfacePtr<IDocument> library;
    for (int32_t i = 0; i < project->DM_LogicalDocumentCount(); ++i)
        if (project->DM_LogicalDocuments(i)->DM_FileName() == QLatin1String("Parts.SchLib"))
            library = project->DM_LogicalDocuments(i);
    ASSERT_TRUE(library);
    EXPECT_EQ(library->DM_DocumentKind(), QStringLiteral("SCHLIB"));
    EXPECT_EQ(PartTexts(library), QStringList({"LM358: 1 4 7 Alias1=LM2904 Alias2=LM158", "LOGO:",
                                               "SWITCH: 1 2"}))
        << PartTexts(library).join(u'|').toStdString();
    // A pin drawn twice in the display mode the component is not shown in is a duplicate too.
    QStringList messages;
    for (int32_t i = 0; i < project->DM_ViolationCount(); ++i)
        messages << project->DM_Violations(i)->DM_DetailString();
    EXPECT_EQ(messages.filter(QStringLiteral("Duplicate pins")),
              QStringList{QStringLiteral("Duplicate pins in component Pin SWITCH-1 and Pin SWITCH-1")})
        << messages.join(u'\n').toStdString();
}

TEST(HostSchLibraryRun, ALibraryPackageReadsItsSchematicLibraryThroughTheWorkspaceModule) {
    host_driver::RunChildScenario(
        QStringLiteral("HostSchLibrary.DISABLED_ChildCompilesALibraryPackageOfASchematicLibrary"), QString());
}
