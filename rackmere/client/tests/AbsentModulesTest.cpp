// Every module the code asks for by name, found in the code itself (the servers it starts,
// asks for or sends processes to, the module files it binds, and the servers the installed
// menus send their entries to): each is part of the installation or is one of the absent
// modules the program names, whose message the host shows when each process found for it is
// sent, and the README's list of what the system does not include names each of those.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QRegularExpression>
#include <QSettings>

#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/plugin/server/RT_AbsentModules.h"
#include "testing/HostTestSupport.h"
#include "testing/ProgramSources.h"
#include "testing/TestSupport.h"

namespace {

struct TAsked {
    QString Name;    // a server name, or a module's file name
    QString Where;   // the first source file or menu that asks for it
    QString Process; // the process it is sent, when it was found in a "Server:Process" text
};

// The names in the runtime's and the modules' sources (not their tests): what StartServer,
// GetServerModuleByName, the installed-module loaders and the module binders are given, the
// file-name constants of bound modules, and the servers of "Server:Process" texts a unit sends.
std::vector<TAsked> NamesInTheSources() {
    static const QList<QRegularExpression> patterns = {
        QRegularExpression(QStringLiteral(R"re((?:StartServer|GetServerModuleByName|LoadInstalledModule|)re"
                                          R"re(LoadedInstalledModule|InstalledModulePath|AskModule)\(\s*)re"
                                          R"re((?:QStringLiteral\()?"([^"]+)")re")),
        QRegularExpression(QStringLiteral(R"re(TBoundModule\s+\w+\(\s*"([^"]+)")re")),
        QRegularExpression(QStringLiteral(
            R"re(SpecialFolder_VarnoxSystem\(\)\s*\+\s*QStringLiteral\("([^"]+\.(?:so|dll|DLL|Dll))")re")),
        QRegularExpression(QStringLiteral(
            R"re(FileName(?:\[\])?\s*=\s*(?:QStringLiteral\()?"([^"]+\.(?:so|dll|DLL|Dll))")re")),
        QRegularExpression(
            QStringLiteral(R"re((?:SendProcess\w*|RunProcess\w*|Process\w*)\s*[\(=,]\s*)re"
                           R"re((?:QStringLiteral\()?"([A-Za-z][A-Za-z0-9_]*):([A-Za-z]\w*))re")),
        QRegularExpression(QStringLiteral(
            R"re(c\w*Process\w*(?:\[\])?\s*=\s*(?:QStringLiteral\()?"([A-Za-z][A-Za-z0-9_]*):(\w*))re")),
        QRegularExpression(QStringLiteral(
            R"re(QStringLiteral\("([A-Za-z][A-Za-z0-9_]*):((?:Run|Show|File|Import|Export|Bubble)[A-Za-z]*)"\))re")),
    };
    std::vector<TAsked> names;
    const QString root = QStringLiteral(RACKMERE_SOURCE_DIR);
    testing_support::ForEachProgramSource(
        root,
        {"atlasdesk", "rtl", "gatecraft", "quillrun", "rackmere", "editors", "libraries", "benchware",
         "chainwarden", "hardware", "loftcaster", "enable32", "platform"},
        [&](const QString& Path, const QString& Text) {
            for (const QRegularExpression& pattern : patterns)
                for (const QRegularExpressionMatch& match : pattern.globalMatch(Text))
                    names.push_back({match.captured(1), Path.mid(root.size() + 1), match.captured(2)});
        });
    return names;
}

// The servers the installed menus send their entries to ("Caption, Server:Process, ...").
std::vector<TAsked> NamesInTheMenus() {
    std::vector<TAsked> names;
    for (const testing_support::TSentProcess& sent :
         testing_support::ProcessTextsInTheMenus(testing_support::SystemDir()))
        names.push_back({sent.Server, sent.Where, sent.Process});
    return names;
}

bool InSystemFolder(const QString& FileName) {
    for (const QString& present : QDir(testing_support::SystemDir()).entryList(QDir::Files))
        if (present.compare(FileName, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// A server the host starts from the installation's module mappings, or the host itself.
bool ServerInstalled(const QString& Name) {
    if (Name.compare(QLatin1String("Client"), Qt::CaseInsensitive) == 0) return true;
    QSettings mappings(testing_support::SystemDir() + QStringLiteral("/ModuleMappings.Ini"),
                       QSettings::IniFormat);
    mappings.beginGroup(QStringLiteral("Mappings"));
    for (const QString& key : mappings.childKeys())
        if (key.compare(Name, Qt::CaseInsensitive) == 0)
            return InSystemFolder(mappings.value(key).toString());
    return false;
}

// The README's section of what the system does not include.
QString ReadmeAbsentList() {
    const QString readme =
        QString::fromUtf8(testing_support::ReadFile(QStringLiteral(RACKMERE_SOURCE_DIR "/README.md")));
    const qsizetype start = readme.indexOf(QLatin1String("\n## What this system does not include"));
    if (start < 0) return QString();
    const qsizetype end = readme.indexOf(QLatin1String("\n## "), start + 4);
    return readme.mid(start, end < 0 ? -1 : end - start);
}

} // namespace

TEST(AbsentModules, EveryModuleTheCodeAsksForIsInstalledOrNamedWithWhatIsMissing) {
    std::vector<TAsked> asked = NamesInTheSources();
    ASSERT_GT(asked.size(), 20u) << "the sources' module names were not found";
    const std::vector<TAsked> menus = NamesInTheMenus();
    ASSERT_FALSE(menus.empty()) << "no installed menus in " << testing_support::SystemDir().toStdString();
    asked.insert(asked.end(), menus.begin(), menus.end());

    QStringList neither, absentSeen;
    for (const TAsked& name : asked) {
        const bool file = name.Name.contains(u'.');
        if (file ? InSystemFolder(name.Name) : ServerInstalled(name.Name)) continue;
        if (const TAbsentModule* absent = FindAbsentModule(name.Name)) {
            absentSeen << absent->Name;
            EXPECT_FALSE(AbsentModuleMessage(name.Name).isEmpty()) << name.Name.toStdString();
            continue;
        }
        neither << name.Name + QStringLiteral(" (") + name.Where + u')';
    }
    neither.removeDuplicates();
    EXPECT_TRUE(neither.isEmpty()) << "asked for, neither installed nor named as absent:\n"
                                   << neither.join(u'\n').toStdString();
    // The walk reaches the absent modules an entry sends its work to, and those the code binds
    // by file: the portal, the test loader, the simulation chain's tools and the configurator
    // (their entries' messages: the home page's, the RunTests process's and the scripts'
    // routines' tests).
    for (const char* reached : {"PCB3D", "Tunewright", "Gleaner", "Ulkowriter", "VarnoxPortalCache",
                                "Caploader", "Analyzer", "Elaborator", "Generator", "Simulator"})
        EXPECT_TRUE(absentSeen.contains(QLatin1String(reached))) << reached;

    // Each absent module is said in the README's list, with what it would do.
    const QString list = ReadmeAbsentList();
    ASSERT_FALSE(list.isEmpty()) << "README.md has no section \"What this system does not include\"";
    for (const TAbsentModule& module : AbsentModules())
        EXPECT_TRUE(list.contains(u'`' + module.Name + u'`')) << module.Name.toStdString();
}

// Every process the sources and the installed menus send to an absent module, sent as their
// entries send it: the host shows, for each, which module it needs and what it would do.
TEST(AbsentModules, EachProcessTheCodeSendsToAnAbsentModuleShowsItsMessage) {
    std::vector<TAsked> asked = NamesInTheSources();
    const std::vector<TAsked> menus = NamesInTheMenus();
    asked.insert(asked.end(), menus.begin(), menus.end());
    QStringList processes;
    int sent = 0;
    for (const TAsked& name : asked) {
        if (name.Process.isEmpty()) continue;
        ++sent;
        if (!ServerInstalled(name.Name) && FindAbsentModule(name.Name))
            processes << name.Name + u':' + name.Process;
    }
    processes.removeDuplicates();
    // Every process may reach an installed module; the scan itself must have found the sends.
    ASSERT_GT(sent, 20) << "the processes the sources and menus send were not found";

    hosttest::TEvents events;
    hosttest::TLogCapture log;
    hosttest::TTestClient client(events);
    QStringList shown;
    const TDialogHook previous = SetDialogHook([&shown](TDialogRequest& Request) {
        shown << Request.Msg;
        return int32_t(mrOk);
    });
    for (const QString& process : processes) {
        SCOPED_TRACE(process.toStdString());
        shown.clear();
        QByteArray name = process.toUtf8(), parameters("A=1");
        EXPECT_EQ(client.ProcessLauncher()->Raw_SendMessage(name.data(), parameters.data(), 4, nullptr),
                  S_OK);
        const QString server = process.section(u':', 0, 0);
        EXPECT_EQ(shown, QStringList{AbsentModuleMessage(server, u'"' + process + u'"')});
    }
    SetDialogHook(previous);
}

// The host says what is missing when an entry sends its process to an absent module, and
// nothing for a server it merely does not know.
TEST(AbsentModules, TheHostSaysWhichModuleAProcessNeedsAndWhatItWouldDo) {
    hosttest::TEvents events;
    hosttest::TLogCapture log;
    hosttest::TTestClient client(events);
    QStringList shown;
    const TDialogHook previous = SetDialogHook([&shown](TDialogRequest& Request) {
        shown << Request.Msg;
        return int32_t(mrOk);
    });
    for (const char* process : {"PCB3D:ShowModel", "PCB3D:SplitLibrary", "Nowhere:Echo"}) {
        QByteArray name(process), parameters("A=1");
        EXPECT_EQ(client.ProcessLauncher()->Raw_SendMessage(name.data(), parameters.data(), 4, nullptr),
                  S_OK);
    }
    SetDialogHook(previous);
    ASSERT_EQ(shown.size(), 2) << shown.join(u'\n').toStdString();
    EXPECT_EQ(shown[0], AbsentModuleMessage(QStringLiteral("PCB3D"), QStringLiteral("\"PCB3D:ShowModel\"")));
    EXPECT_TRUE(shown[0].contains(QLatin1String("It would show a component's 3D model")))
        << shown[0].toStdString();
    EXPECT_TRUE(shown[1].startsWith(QLatin1String("\"PCB3D:SplitLibrary\" needs the module PCB3D")))
        << shown[1].toStdString();
}
