// The harness definition problem finder and its resolver: conflicting versions (entries in
// another order are one version), recursive types, missing types with their users, unlocked
// definitions ignored; the resolver's tree, filter, problem list, details windows and
// messages whose double click finds the object while it lives and nothing once it is gone.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include "atlasdesk/dialogs/HarnessResolver.h"
#include "atlasdesk/documents/DocumentSCH.h"
#include "atlasdesk/documents/HarnessDefinitions.h"
#include "atlasdesk/model/SheetSymbols.h"
#include "atlasdesk/processes/WorkspaceProcesses.h"
#include "atlasdesk/projects/tests/ProjectTestSupport.h"
#include "testing/Screenshot.h"

using namespace atlasdesk;

namespace {

class HarnessProblems : public project_testing::ProjectTest {
protected:
    // Outlive the project, whose documents list them.
    std::vector<std::unique_ptr<TNetItem>> Ports;
    std::unique_ptr<TProject> Project = MakeProject(Folder + "/Board.PrjPcb");

    TSourceDocument& Sheet(const QString& Name) { return *Project->EnsureSourceDocument(File(Name)); }

    // A connector of the type with its entries in order ("s:B" is an entry of type B).
    THarnessConnectorInstance& Connector(TSourceDocument& Sheet, const QString& Type,
                                         const QStringList& Entries) {
        auto connector = std::make_unique<THarnessConnectorInstance>(&Sheet);
        connector->HarnessType = Type;
        connector->AddHarnessEntry(std::make_unique<TSheetEntry>(&Sheet, QString()));
        int32_t x = 0;
        for (const QString& id : Entries) {
            auto entry = std::make_unique<TSheetEntry>(&Sheet, id);
            entry->LocationX = ++x;
            connector->AddHarnessEntry(std::move(entry));
        }
        // The document frees its connectors.
        Sheet.HarnessConnectors.Add(connector.get());
        return *connector.release();
    }
    THarnessDefinition& Definition(const QString& File, const QString& Type, const QStringList& Entries,
                                   bool Locked = true) {
        TSourceDocument* harness = Project->EnsureSourceDocument(this->File(File));
        auto definition = std::make_unique<THarnessDefinition>(harness, Type);
        for (const QString& entry : Entries)
            definition->AddEntry(entry);
        definition->Locked = Locked;
        THarnessDefinition& made = *definition;
        Project->HarnessDefinitions().AddDefinition(std::move(definition));
        return made;
    }
    TNetItem& SheetEntry(TSourceDocument& Sheet, const QString& Designator, const QString& Name,
                         const QString& Type, bool Inferred = false) {
        auto* symbol = new TSheetSymbol(&Sheet, Designator);
        Sheet.SheetSymbols.Add(symbol);
        TNetItem* entry = symbol->AddEntry(std::make_unique<TSheetEntry>(&Sheet, Name));
        entry->HarnessType = Type;
        entry->Inferred = Inferred;
        return *entry;
    }
    TNetItem& Port(TSourceDocument& Sheet, const QString& Name, const QString& Type) {
        Ports.push_back(std::make_unique<TNetItem>(&Sheet, eIdPort));
        TNetItem& port = *Ports.back();
        port.Id = Name;
        port.HarnessType = Type;
        Sheet.Ports.Add(&port);
        return port;
    }

    THDProblemList Find(THarnessDescriptorList& Descriptors) {
        CollectCompiledHarnessDescriptors(Project.get(), Descriptors);
        THDProblemList problems;
        for (const auto& finder : CreateHarnessProblemFinders(Project.get()))
            finder->Find(Descriptors, problems);
        return problems;
    }
    static QStringList Summary(const THDProblemList& Problems) {
        QStringList lines;
        for (const auto& problem : Problems)
            lines << problem->GetProblemName() + u'|' + problem->HarnessType + u'|' +
                         problem->GetDescription();
        return lines;
    }
    static QStringList Users(const TComponentInfoList& Users) {
        QStringList lines;
        for (const auto& user : Users)
            lines << QStringList{user->TypeName, user->Designator, user->Name,
                                 QFileInfo(user->DocumentPath).fileName()}
                         .join(u',');
        return lines;
    }
    QList<QStringList>& Messages() { return Env.Workspace->Messages().Arguments; }
    // The "View" process on a message's call-back parameters: the cross-probes it made and the
    // box it showed.
    QString View(const QString& Parameters) {
        Env.Client->Navigations.clear();
        Answers.Asked.clear();
        TProcessCall call(QStringLiteral("View"), Parameters, 1024);
        Process_View(nullptr, call);
        return QStringLiteral("%1 %2").arg(Env.Client->Navigations.size()).arg(Boxes().join(u'|'));
    }
};

} // namespace

TEST_F(HarnessProblems, ConflictingVersionsRecursiveTypesAndMissingTypesWithTheirUsers) {
    TSourceDocument& a = Sheet("a.SchDoc");
    TSourceDocument& b = Sheet("b.SchDoc");
    // A: {X,Y} on b and in the definition in another order, {X,Z} on a.
    Connector(b, "A", {"X", "Y"});
    Connector(a, "A", {"X", "Z"});
    Definition("defs.Harness", "A", {"Y", "X"});
    // Unlocked definitions take no part: Q is described once.
    Connector(a, "Q", {"R"});
    Definition("loose.Harness", "Q", {"S"}, false);
    // R refers to itself; B -> C -> B.
    Definition("defs.Harness", "R", {"{self:R}", "W"});
    Definition("defs.Harness", "B", {"{c:C}"});
    Definition("defs.Harness", "C", {"{b:B}"});
    // K is referred to by a connector, M by a sheet entry and a port, N by an inferred entry.
    Connector(b, "L", {"k:K"});
    SheetEntry(a, "S1", "BUS", "M");
    SheetEntry(a, "S2", "BUS2", "N", true);
    Port(b, "P1", "M");

    THarnessDescriptorList descriptors;
    const THDProblemList problems = Find(descriptors);
    EXPECT_EQ(
        Summary(problems),
        (QStringList{"Conflicting Definitions|A|Conflicting definitions in document: a.SchDoc, b.SchDoc, "
                     "defs.Harness",
                     "Recursive Definition|B|Recursive definition",
                     "Recursive Definition|C|Recursive definition",
                     "Recursive Definition|R|Recursive definition",
                     "Missing Definition|K|Missing definition of harness type K",
                     "Missing Definition|M|Missing definition of harness type M",
                     "Missing Definition|N|Missing definition of harness type N"}));
    ASSERT_EQ(problems.size(), 7u);

    auto& conflicting = dynamic_cast<THDProblem_Conflicting&>(*problems[0]);
    ASSERT_EQ(conflicting.Versions.size(), 2u);
    EXPECT_EQ(conflicting.Versions[0]->Documents,
              (QStringList{Folder + "/defs.Harness", Folder + "/b.SchDoc"}));
    EXPECT_EQ(Users(conflicting.Versions[0]->Users),
              (QStringList{"Harness Connector,,,b.SchDoc", "Harness Definition,,,defs.Harness"}));
    EXPECT_EQ(Users(conflicting.Versions[1]->Users), QStringList{"Harness Connector,,,a.SchDoc"});
    EXPECT_TRUE(conflicting.MatchesDocument((Folder + "/A.SCHDOC")));
    EXPECT_FALSE(conflicting.MatchesDocument(Folder + "/loose.Harness"));

    auto& recursive = dynamic_cast<THDProblem_Recursive&>(*problems[1]);
    ASSERT_EQ(recursive.Involved.size(), 1u);
    EXPECT_EQ(recursive.Involved[0]->GetHarnessType(), "C");

    EXPECT_EQ(Users(dynamic_cast<THDProblem_Missing&>(*problems[4]).Users),
              QStringList{"Harness Connector,,L,b.SchDoc"});
    EXPECT_EQ(Users(dynamic_cast<THDProblem_Missing&>(*problems[5]).Users),
              (QStringList{"Sheet Entry,S1,BUS,a.SchDoc", "Port,,P1,b.SchDoc"}));
    EXPECT_TRUE(dynamic_cast<THDProblem_Missing&>(*problems[6]).Users.empty())
        << "an inferred entry is no user";
}

TEST_F(HarnessProblems, AProjectWithoutDescriptorsHasNoProblems) {
    Sheet("a.SchDoc");
    THarnessDescriptorList descriptors;
    EXPECT_TRUE(Find(descriptors).empty());
    EXPECT_TRUE(CreateHarnessProblemFinders(nullptr).empty());
}

TEST_F(HarnessProblems, MessagesCrossProbeTheirObjectWhileItLivesAndFindNothingOnceItIsGone) {
    TSourceDocument& a = Sheet("a.SchDoc");
    TSourceDocument& b = Sheet("b.SchDoc");
    THarnessConnectorInstance& onA = Connector(a, "A", {"X"});
    Connector(b, "A", {"Y"});
    Definition("defs.Harness", "A", {"Y"});
    {
        THarnessDefinitionResolverForm resolver(nullptr, CreateHarnessProblemFinders(Project.get()),
                                                Project.get());
        resolver.Collect = CollectCompiledHarnessDescriptors;
        resolver.Populate();
        ASSERT_EQ(resolver.Problems().size(), 1u);
        resolver.Problems()[0]->AddToMessages();
    }
    ASSERT_EQ(Messages().size(), 3);
    const QString params = u"CrossProbeConnective="_qs + QString::number(onA.SerialId());
    QStringList connectorMessage, definitionMessage;
    for (const QStringList& message : Messages()) {
        if (message[5] == params) connectorMessage = message;
        if (message[3] == "defs.Harness") definitionMessage = message;
    }
    EXPECT_EQ(
        connectorMessage,
        (QStringList{"[Conflicting Harness Definition - A]", "Conflicting harness definition for A",
                     "Harness Definition Problem Finder", "a.SchDoc", "Atlasdesk:View", params, "159"}));
    EXPECT_EQ(View(params), "1 ") << "the connector lives: it is cross-probed";
    // The definition's user was a copy made for the search: it went with the resolver.
    ASSERT_FALSE(definitionMessage.isEmpty());
    EXPECT_EQ(View(definitionMessage[5]), "0 Error:Cannot locate connective in Project");
}

TEST_F(HarnessProblems, TheResolverMarksTheNodesWithProblemsAndFiltersTheRest) {
    TSourceDocument& a = Sheet("a.SchDoc");
    Sheet("plain.SchDoc");
    Connector(a, "OK", {"X"});
    THarnessDefinitionResolverForm empty(nullptr, CreateHarnessProblemFinders(Project.get()), Project.get());
    empty.Collect = CollectCompiledHarnessDescriptors;
    empty.Populate();
    EXPECT_EQ(empty.TreeList_HarnessDefinitions->topLevelItemCount(), 0);
    EXPECT_TRUE(empty.Panel_Overlay->isVisibleTo(&empty));
    EXPECT_EQ(empty.Panel_Overlay->text(), "There are no Harness Definition problems.");
    empty.CheckBox_OnlyShowProblems->click();
    ASSERT_EQ(empty.TreeList_HarnessDefinitions->topLevelItemCount(), 1);
    EXPECT_EQ(empty.TreeList_HarnessDefinitions->topLevelItem(0)->text(0), "Board.PrjPcb");
    EXPECT_EQ(empty.TreeList_HarnessDefinitions->topLevelItem(0)->child(0)->text(0), "a.SchDoc");
    EXPECT_FALSE(empty.Panel_Overlay->isVisibleTo(&empty));

    // A sheet with only a missing type's users still gets its node, marked.
    SheetEntry(a, "S1", "BUS", "M");
    Connector(Sheet("b.SchDoc"), "A", {"X", "Y"});
    Connector(Sheet("c.SchDoc"), "A", {"X", "Z"});
    THarnessDefinitionResolverForm resolver(nullptr, CreateHarnessProblemFinders(Project.get()),
                                            Project.get());
    resolver.Collect = CollectCompiledHarnessDescriptors;
    resolver.Populate();
    QTreeWidget* tree = resolver.TreeList_HarnessDefinitions;
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* project = tree->topLevelItem(0);
    EXPECT_EQ(tree->currentItem(), project) << "the first node with problems";
    EXPECT_EQ(resolver.TreeList_Problems->topLevelItemCount(), 2);
    QStringList documents;
    for (int i = 0; i < project->childCount(); ++i)
        documents << project->child(i)->text(0) + u':' + QString::number(project->child(i)->childCount());
    EXPECT_EQ(documents, (QStringList{"a.SchDoc:0", "b.SchDoc:1", "c.SchDoc:1"}))
        << "the connector without problems and plain.SchDoc are filtered out";
    EXPECT_FALSE(project->icon(1).isNull()) << "the status image";

    // An entry node has no problems.
    tree->setCurrentItem(project->child(1)->child(0)->child(0));
    EXPECT_EQ(resolver.TreeList_Problems->topLevelItemCount(), 0);
    EXPECT_TRUE(resolver.Panel_ProblemsOverlay->isVisibleTo(&resolver));
    EXPECT_EQ(resolver.Panel_ProblemsOverlay->text(), "No Problems");
    for (QPushButton* button :
         {resolver.Button_Details, resolver.Button_ExportSelected, resolver.Button_ExportAll})
        EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();

    // The missing type's document lists its problem.
    tree->setCurrentItem(project->child(0));
    ASSERT_EQ(resolver.TreeList_Problems->topLevelItemCount(), 1);
    EXPECT_EQ(resolver.TreeList_Problems->topLevelItem(0)->text(2), "Missing definition of harness type M");
    EXPECT_TRUE(resolver.Button_Details->isEnabled());
    tree->setCurrentItem(project);
    resolver.show();
    const QImage shot = SaveScreenshot(resolver, u"harness-definition-resolver"_qs);
    EXPECT_FALSE(shot.isNull());
}

TEST_F(HarnessProblems, TheDetailsWindowsShowTheirProblem) {
    TSourceDocument& a = Sheet("a.SchDoc");
    for (const char* last : {"Y", "Z", "W"})
        Connector(a, "A", {"X", QString::fromLatin1(last)});
    SheetEntry(a, "S1", "BUS", "M");
    Definition("defs.Harness", "R", {"{b:B}", "Q"});
    Definition("defs.Harness", "B", {"{r:R}"});
    THarnessDescriptorList descriptors;
    const THDProblemList problems = Find(descriptors);
    ASSERT_EQ(Summary(problems).size(), 4) << Summary(problems).join(u'\n').toStdString();

    // Ctrl-clicking a third version replaces the version on the right, the left one stays.
    TConflictingHarnessDefinitionsForm conflicting;
    auto& versions = dynamic_cast<THDProblem_Conflicting&>(*problems[0]);
    ASSERT_EQ(versions.Versions.size(), 3u);
    conflicting.Fill(versions);
    EXPECT_EQ(conflicting.ShownVersions(), std::make_pair(0, 1));
    EXPECT_EQ(conflicting.Right.Band->text(), "Version 2");
    conflicting.TreeList_HarnessDefinitionVersions->topLevelItem(2)->setSelected(true);
    EXPECT_EQ(conflicting.ShownVersions(), std::make_pair(0, 2));
    EXPECT_FALSE(conflicting.TreeList_HarnessDefinitionVersions->topLevelItem(1)->isSelected());
    EXPECT_EQ(conflicting.Right.Band->text(), "Version 3");
    EXPECT_EQ(conflicting.Right.TreeList_HarnessEntries->topLevelItem(1)->text(0),
              versions.Versions[2]->Descriptor->GetEntry(1));
    conflicting.TreeList_HarnessDefinitionVersions->topLevelItem(0)->setSelected(false);
    EXPECT_EQ(conflicting.ShownVersions(), std::make_pair(2, -1)) << "the kept version moves left";
    EXPECT_EQ(conflicting.Right.Band->text(), "Not Used");
    EXPECT_TRUE(conflicting.Right.Overlay->isVisibleTo(&conflicting));

    // The recursive path R -> B -> R, with only the recursive paths.
    TRecursiveHarnessDefinitionForm recursive;
    recursive.Fill(dynamic_cast<THDProblem_Recursive&>(*problems[2]), problems);
    const auto lines = [&] {
        QStringList texts;
        for (QTreeWidgetItemIterator it(recursive.TreeList_Harnesses); *it; ++it) {
            int depth = 0;
            for (QTreeWidgetItem* up = (*it)->parent(); up; up = up->parent())
                ++depth;
            texts << QString(depth * 2, u' ') + (*it)->text(0);
        }
        return texts;
    };
    EXPECT_EQ(problems[2]->HarnessType, "R");
    EXPECT_EQ(lines(), (QStringList{"R", "  {b:B}", "    {r:R}", "  Q"}));
    recursive.CheckBox_ShowOnlyRecursive->click();
    EXPECT_EQ(lines(), (QStringList{"R", "  {b:B}", "    {r:R}"}));

    TMissingHarnessDefinitionForm missing;
    missing.Fill(dynamic_cast<THDProblem_Missing&>(*problems[3]));
    ASSERT_EQ(missing.TreeList_Referenced->topLevelItemCount(), 1);
    QStringList row;
    for (int c = 0; c < 4; ++c)
        row << missing.TreeList_Referenced->topLevelItem(0)->text(c);
    EXPECT_EQ(row, (QStringList{"Sheet Entry", "S1", "BUS", "a.SchDoc"}));
}
