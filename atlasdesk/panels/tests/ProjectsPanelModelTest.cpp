// The Projects panel's tree: categories per grouping, keys in natural order, the status
// column's texts and images, counted holds, nodes whose objects are gone and the
// version-control statuses reported from another thread; the tree sorts its own rows as a
// sorting proxy would.
#include <gtest/gtest.h>

#include <map>
#include <thread>

#include <QSortFilterProxyModel>

#include "atlasdesk/panels/ProjectsPanelModel.h"
#include "atlasdesk/projects/tests/ProjectTestSupport.h"
#include "rtl/workspace/Rt_StrUtils.h"

using namespace atlasdesk;

namespace {

// Feeds a projects tree model from data the tests own: a free-documents project, a growing list of
// ordinary projects, and a map of document states. The model reads these through callbacks, so a
// test changes Projects or States first and then calls RefreshWorkspace or RefreshDocument to see
// the effect. The tests compare the model, usually seen through the sorting proxy, as indented
// text made by Dump, so one string covers order, nesting and captions together. Models must go
// before the fixture does, because their callbacks hold its address.
class ProjectsPanelModel : public project_testing::ProjectTest {
protected:
    ProjectsPanelModel() {
        // The kinds registered here decide where the test files land: "api.h" reaches the header
        // category, and the two window kinds supply the captions behind "Schematics" and
        // "Schematic Libraries" in the expected trees.
        Env.Client->DocumentKinds["H"] = "H";
        Env.Client->DocumentKinds["PDF"] = "PDF";
        Env.Client->WindowKinds["SCHLIB"] = InterfacePtr<fake_editors::TFakeWindowKind>(
            new fake_editors::TFakeWindowKind("SCHLIB", "Schematic Library", {"LibraryDocument"}));
        Env.Client->WindowKinds["SCH"] = InterfacePtr<fake_editors::TFakeWindowKind>(
            new fake_editors::TFakeWindowKind("SCH", "Schematic", {"SearchPathDocument"}));
        Free = atlasdesk::CreateProjectOfKind(eIdProjectFreeDocuments);
    }

    // The returned pointer is borrowed: Projects owns the object. It stays good when the vector
    // grows, since only the owning pointers move, and dies when its entry is erased, cleared or
    // resized away.
    TProject* AddProject(const QString& Name) {
        Projects.push_back(MakeProject(Folder + u'/' + Name));
        return Projects.back().get();
    }
    // The model comes back inactive, with the settings already copied in, so the caller can still
    // change States or Projects before Activate builds the first tree.
    std::unique_ptr<TProjectsTreeModel> MakeModel(const TProjectsPanelSettings& Settings = {}) {
        TProjectsTreeModel::TSource source;
        // The list is made anew on each call, so a project added or erased since the last rebuild
        // is seen at the next one. The free documents come first here although the trees show them
        // last: that place is the model's doing, not the list's.
        source.Projects = [this] {
            std::vector<TProject*> list{Free.get()};
            for (auto& project : Projects)
                if (project) list.push_back(project.get());
            return list;
        };
        // States is keyed by bare file name with its case kept, so "a.SchDoc" finds an entry and
        // "A.SCHDOC" would not, and files of one name in two folders would share a state. Projects
        // are looked up the same way. A name without an entry gets the default state, which reads
        // as not open.
        source.State = [this](const QString& Path) {
            const auto at = States.find(QFileInfo(Path).fileName());
            return at == States.end() ? TServerDocumentState{} : at->second;
        };
        auto model = std::make_unique<TProjectsTreeModel>(std::move(source));
        model->Settings() = Settings;
        return model;
    }
    // The captions as the sorted view shows them, one line per node, indented by depth.
    static QString Dump(QAbstractItemModel& Model, const QModelIndex& Parent = {}, int Depth = 0) {
        QString text;
        for (int row = 0; row < Model.rowCount(Parent); ++row) {
            const QModelIndex index = Model.index(row, 0, Parent);
            // Two spaces per level make the nesting part of the text, so a node under the wrong
            // parent fails the comparison just as a wrong order does.
            text += QString(Depth * 2, u' ') + index.data().toString() + u'\n';
            text += Dump(Model, index, Depth + 1);
        }
        return text;
    }
    // The proxy lives for this call alone and is built over the model as it stands, so it takes up
    // the current settings without a call to ApplySettings.
    QString Sorted(TProjectsTreeModel& Model) {
        TProjectsSortProxy proxy(&Model);
        return Dump(proxy);
    }
    // A project with one document of every class, two of them generated.
    TProject* MixedProject() {
        // Tests rely on this order: the logical documents get indexes 0 to 5 as listed, with "b"
        // before "a" so that project order and name order give different trees.
        TProject* p = AddProject("p.PrjPcb");
        // The generated documents' sub-folders are measured from this path: "out/report.txt" gives
        // an empty one and "out/sub/net.txt" gives "sub".
        p->OutputPath = Folder + "/out";
        for (const char* name : {"b.SchDoc", "a.SchDoc", "c.Constraint", "lib.SchLib", "notes.txt", "api.h"})
            EXPECT_TRUE(p->AddSourceDocument(File(name))) << name;
        p->AddGeneratedDocument(File("out/report.txt"));
        p->AddGeneratedDocument(File("out/sub/net.txt"));
        return p;
    }

    std::unique_ptr<TProject> Free;
    std::vector<std::unique_ptr<TProject>> Projects;
    // Keyed by file name without folder; it holds both document and project states.
    std::map<QString, TServerDocumentState> States;
};

} // namespace

TEST_F(ProjectsPanelModel, CategoriesFollowTheGroupingInProjectOrder) {
    MixedProject();
    // The two rows grouped by type differ just in the heading over the schematics. Grouping by
    // class drops the inner "Documents" level and the headings over source and header files; no
    // grouping leaves a flat list in which generated files follow the logical ones.
    struct TCase {
        TPanelGrouping Grouping;
        bool DocumentStructure;
        const char* Tree;
    } const cases[] = {
        {eGroupByType, true,
         "p.PrjPcb\n  Source Documents\n    b.SchDoc\n    a.SchDoc\n  Header Documents\n    api.h\n"
         "  Settings\n    Documents\n      c.Constraint\n  Libraries\n    Schematic Libraries\n      "
         "lib.SchLib\n"
         "  Documentation\n    Documents\n      notes.txt\n  Generated\n    Documents\n      report.txt\n"
         "  Generated (sub)\n    Documents\n      net.txt\n"},
        {eGroupByType, false,
         "p.PrjPcb\n  Schematics\n    b.SchDoc\n    a.SchDoc\n  Header Documents\n    api.h\n"
         "  Settings\n    Documents\n      c.Constraint\n  Libraries\n    Schematic Libraries\n      "
         "lib.SchLib\n"
         "  Documentation\n    Documents\n      notes.txt\n  Generated\n    Documents\n      report.txt\n"
         "  Generated (sub)\n    Documents\n      net.txt\n"},
        {eGroupByClass, true,
         "p.PrjPcb\n  b.SchDoc\n  a.SchDoc\n  api.h\n  Settings\n    c.Constraint\n  Libraries\n    "
         "lib.SchLib\n"
         "  Documentation\n    notes.txt\n  Generated\n    report.txt\n  Generated (sub)\n    net.txt\n"},
        {eGroupNone, true,
         "p.PrjPcb\n  b.SchDoc\n  a.SchDoc\n  api.h\n  c.Constraint\n  lib.SchLib\n  notes.txt\n  "
         "report.txt\n"
         "  net.txt\n"},
    };
    for (const TCase& c : cases) {
        TProjectsPanelSettings settings;
        settings.Grouping = c.Grouping;
        settings.ShowDocumentStructure = c.DocumentStructure;
        auto model = MakeModel(settings);
        model->Activate();
        EXPECT_EQ(Sorted(*model).toStdString(), c.Tree) << int(c.Grouping) << c.DocumentStructure;
    }
}

TEST_F(ProjectsPanelModel, CategoriesAnswerTheirMembersAndPositionsCountByClass) {
    TProject* p = MixedProject();
    const auto docs = p->LogicalDocuments();
    // A position is the one-based place in the project plus a class offset: 0 for source, 1000 for
    // settings, 2000 for libraries, 3000 for documentation and 4000 for generated files.
    // "c.Constraint" is third, hence 1003. "net.txt" is the second generated file after six
    // logical ones, so its place is 8 and its position 4008.
    EXPECT_EQ(GetDocumentPosition(p, docs[0]), 1);
    EXPECT_EQ(GetDocumentPosition(p, docs[2]), 1003) << "settings";
    EXPECT_EQ(GetDocumentPosition(p, docs[3]), 2004) << "library";
    EXPECT_EQ(GetDocumentPosition(p, docs[4]), 3005) << "documentation";
    EXPECT_EQ(GetDocumentPosition(p, p->GeneratedDocuments()[1]), 1 + 6 + 4001) << "after every logical one";
    EXPECT_EQ(GeneratedSubFolder(p, p->GeneratedDocuments()[0]), "");
    EXPECT_EQ(GeneratedSubFolder(p, p->GeneratedDocuments()[1]), "sub");

    // A category finds its members from its type, project and sub-folder when asked. "api.h" is
    // absent from the source list even though the tree shows it beside the schematics under some
    // groupings, because it belongs to the header category.
    const TDocumentCategory source(eCategorySource, p, QString(), QString());
    EXPECT_EQ(source.CollectDocuments(), (std::vector<TSourceDocument*>{docs[0], docs[1]}));
    EXPECT_EQ(TDocumentCategory(eCategoryHeader, p, QString(), QString()).FirstDocument(), docs[5]);
    EXPECT_EQ(TDocumentCategory(eCategoryGenerated, p, QString(), "SUB").FirstDocument(),
              p->GeneratedDocuments()[1])
        << "sub-folders match without regard to case";
    EXPECT_TRUE(TDocumentCategory(eCategoryNoDocuments, p, QString(), QString()).CollectDocuments().empty());

    // With positions shown, a settings document shows its place in the file, not 1003.
    TProjectsPanelSettings settings;
    settings.ShowPosition = true;
    settings.Grouping = eGroupNone;
    auto model = MakeModel(settings);
    model->Activate();
    const QString tree = Sorted(*model);
    // The class offset is taken off for display: 1003 becomes 3.
    EXPECT_TRUE(tree.contains("c.Constraint (3)\n")) << qPrintable(tree);
    // The line break directly after the name is what proves that no number was added.
    EXPECT_TRUE(tree.contains("  report.txt\n")) << "generated documents show no position";
}

// A kind naming "UNKNOWN" anywhere, in any case, is documentation; beyond ASCII the case is
// Unicode's (the Kelvin sign folds onto "k").
TEST_F(ProjectsPanelModel, DocumentationKindsAreFoundInAnyCase) {
    // "UNKNOW" is one letter short and must not match, while a kind of "text" counts as
    // documentation without containing the word at all. Kind is a QString because two rows hold
    // characters outside ASCII.
    struct TCase {
        const char* Extension;
        QString Kind;
        bool Documentation;
    } const cases[] = {
        {"DOCA", "UNKNOWN", true},           {"DOCB", "xUnKnOwNy", true},
        {"DOCC", "UNKNOW", false},           {"DOCD", "UNKNOWUNKNOWN", true},
        {"DOCE", u"UN\u212ANOWN"_qs, true}, {"DOCF", u"\u00E9unknown"_qs, true},
        {"DOCG", "text", true},              {"DOCH", "VHDL", false},
    };
    TProject* p = AddProject("kinds.PrjPcb");
    for (const TCase& c : cases) {
        // Each row has an extension of its own, so registering one kind cannot change the answer
        // for a document added by an earlier row.
        Env.Client->DocumentKinds[c.Extension] = c.Kind;
        const QString path = File(QStringLiteral("doc.") + QLatin1String(c.Extension));
        ASSERT_TRUE(p->AddSourceDocument(path)) << c.Extension;
        TSourceDocument* document = p->FindDocumentByPath(path);
        ASSERT_TRUE(document);
        EXPECT_EQ(IsDocumentationDocument(document), c.Documentation) << c.Kind.toStdString();
    }
}

TEST_F(ProjectsPanelModel, KeysCompareInNaturalOrderAndTheFreeDocumentsComeLast) {
    TProject* p = AddProject("b.PrjPcb");
    // Adding from 12 down to 1 makes project order the reverse of name order, so a sort by the
    // wrong key shows. Twelve items also take the positions past 9, where comparing digits as
    // plain text would put 10 before 2.
    for (int i = 12; i >= 1; --i)
        p->AddSourceDocument(File(QStringLiteral("Item%1.SchDoc").arg(i)));
    AddProject("a.PrjPcb");
    Free->AddSourceDocument(File("loose.SchDoc"));
    TProjectsPanelSettings settings;
    settings.Grouping = eGroupNone;
    auto model = MakeModel(settings);
    model->Activate();
    QString byOrder = "b.PrjPcb\n";
    for (int i = 12; i >= 1; --i)
        byOrder += QStringLiteral("  Item%1.SchDoc\n").arg(i);
    byOrder += "a.PrjPcb\n  No Documents Added\nFree Documents\n  loose.SchDoc\n";
    EXPECT_EQ(Sorted(*model), byOrder);

    model->Settings().Sort = eSortByName;
    model->RefreshWorkspace();
    const QString byName = Sorted(*model);
    // Plain text order would put "Item10" first, since "1" sorts before "2"; natural order
    // compares the numbers 2 and 10.
    EXPECT_LT(byName.indexOf("Item2.SchDoc"), byName.indexOf("Item10.SchDoc"));
    EXPECT_LT(byName.indexOf("Item1.SchDoc"), byName.indexOf("Item2.SchDoc"));
    EXPECT_LT(byName.indexOf("a.PrjPcb"), byName.indexOf("b.PrjPcb"));

    model->Settings().Sort = eSortByOrder;
    model->Settings().Ascending = false;
    model->RefreshWorkspace();
    const QString descending = Sorted(*model);
    EXPECT_TRUE(descending.startsWith("Free Documents\n")) << qPrintable(descending);
    // "Item1" was added last and has position 12, so it leads "Item12", at position 1, once the
    // order is reversed. The free documents' last place is reversed in the same way.
    EXPECT_LT(descending.indexOf("Item1.SchDoc"), descending.indexOf("Item12.SchDoc"));
}

TEST_F(ProjectsPanelModel, StatusTextsRankOpenModifiedAndLockedDocumentsAndProjects) {
    // The state's flags stand in the order open, visible, modified, locked by other, locked by
    // self. The text's leading number is its rank when sorting by status, from 0 for modified to
    // 40 for a document not open. Where both locks are set, the one held by another wins, as in
    // the row ranked 31. Projects have texts of their own and do not tell visible from hidden.
    struct TCase {
        TServerDocumentState State;
        bool Project;
        const char* Text;
        int32_t Image;
        const char* Hint;
    } const cases[] = {
        {{}, false, "40 Not open", 22, "Not Open"},
        {{true, true, true}, false, "0 Visible and modified", 3, "Open / Modified"},
        {{true, false, true}, false, "10 Open and modified", 1, "Hidden / Modified"},
        {{true, true, false}, false, "20 Visible", 0, "Open"},
        {{true, false, false}, false, "30 Open", 2, "Hidden"},
        {{true, true, true, true},
         false,
         "1 Visible and modified and locked by other",
         8,
         "Visible and modified and locked by other"},
        {{true, false, false, false, true},
         false,
         "32 Open and locked by self",
         12,
         "Open and locked by self"},
        {{true, false, false, true, true},
         false,
         "31 Open and locked by other",
         7,
         "Open and locked by other"},
        {{}, true, "10 Not modified", 23, "Not Modified"},
        {{true, false, true}, true, "0 Modified", 4, "Modified"},
        {{true, false, false, true}, true, "6 Open and locked by other", 15, "Locked by other"},
        {{true, false, true, false, true},
         true,
         "2 Modified and locked by self",
         14,
         "Modified and locked by self"},
    };
    for (const TCase& c : cases) {
        const QString text = c.Project ? ProjectStatusText(c.State) : DocumentStatusText(c.State);
        EXPECT_EQ(text, c.Text);
        // Image and hint are looked up from the text alone, so rewording a status text without
        // changing both lookups would lose its icon or hint.
        EXPECT_EQ(StatusImageIndex(text), c.Image) << c.Text;
        EXPECT_EQ(StatusHint(text), c.Hint) << c.Text;
    }
    EXPECT_EQ(StatusImageIndex("zz 0 modified"), 17) << "values match without regard to case";
    // A text without an image answers -1, because 0 is a real image, the one for "20 Visible".
    EXPECT_EQ(StatusImageIndex("99 Unknown"), -1);

    // In the tree: a modified document and project get " *"; the status column holds the text.
    TProject* p = AddProject("p.PrjPcb");
    p->AddSourceDocument(File("a.SchDoc"));
    // States must be filled before Activate, which reads them while building the nodes.
    States["a.SchDoc"] = {true, true, true, true};
    States["p.PrjPcb"] = {true, false, true};
    auto model = MakeModel();
    model->Activate();
    const QModelIndex project = model->ProjectNode(p);
    ASSERT_TRUE(project.isValid());
    EXPECT_EQ(project.data().toString(), "p.PrjPcb *");
    // The path is given in another case on purpose. value(0) turns an empty result into an invalid
    // index, so a failed lookup shows as a wrong text and not as a read past the list's end.
    const QModelIndex document = model->DocumentNodes(Folder + "/A.SCHDOC").value(0);
    EXPECT_EQ(document.data().toString(), "a.SchDoc *");
    EXPECT_EQ(document.siblingAtColumn(eColumnStatus).data(cStatusImageRole).toInt(), 8);
    EXPECT_EQ(document.siblingAtColumn(eColumnStatus).data(Qt::ToolTipRole).toString(),
              "Visible and modified and locked by other");

    States["a.SchDoc"] = {true, true, false};
    // This updates the existing node in place. The checks below go on using the plain index taken
    // earlier, which a rebuild would not keep good.
    model->RefreshDocument(p->LogicalDocuments()[0]);
    EXPECT_EQ(document.data().toString(), "a.SchDoc");
    EXPECT_EQ(document.siblingAtColumn(eColumnStatus).data().toString(), "20 Visible");
}

TEST_F(ProjectsPanelModel, NestedHoldsGiveOneRebuildAndNothingRunsBeforeActivation) {
    AddProject("p.PrjPcb");
    auto model = MakeModel();
    model->RefreshWorkspace();
    EXPECT_EQ(model->RebuildCount(), 0) << "inactive";
    model->Activate();
    EXPECT_EQ(model->RebuildCount(), 1);
    // Holds are counted. Two begins need two ends: the three requests in between are remembered as
    // one, the first end leaves the count of rebuilds at 1, and the second raises it to 2.
    model->BeginUpdate();
    model->BeginUpdate();
    for (int i = 0; i < 3; ++i)
        model->RefreshWorkspace();
    model->EndUpdate();
    EXPECT_EQ(model->RebuildCount(), 1) << "still held";
    model->EndUpdate();
    EXPECT_EQ(model->RebuildCount(), 2);
    model->BeginUpdate();
    model->EndUpdate();
    EXPECT_EQ(model->RebuildCount(), 2) << "a hold without requests rebuilds nothing";
    model->EndUpdate();
    EXPECT_EQ(model->RebuildCount(), 2) << "an unmatched end is ignored";
}

TEST_F(ProjectsPanelModel, ANodeWhoseProjectWasFreedDuringAHoldIsDroppedNotRead) {
    TProject* p = AddProject("p.PrjPcb");
    p->AddSourceDocument(File("a.SchDoc"));
    auto model = MakeModel();
    model->Activate();
    // Persistent indexes are needed here, since the test must see them turn invalid when their
    // rows are removed; plain ones would merely go stale.
    const QPersistentModelIndex project = model->ProjectNode(p);
    const QPersistentModelIndex document = model->DocumentNodes(Folder + "/a.SchDoc").value(0);
    ASSERT_TRUE(document.isValid());
    EXPECT_EQ(model->OwningProjectOf(document), p);

    model->BeginUpdate();
    Projects.clear(); // the project and its documents are freed; the rebuild waits
    // The nodes still exist while their objects do not, so each lookup must notice the loss
    // without touching the freed memory. The owner of the document node is asked too, because that
    // answer depends on a different object from the node's own.
    EXPECT_EQ(model->ProjectOf(project), nullptr);
    EXPECT_EQ(model->DocumentOf(document), nullptr);
    EXPECT_EQ(model->OwningProjectOf(document), nullptr);
    // The count is of the topmost nodes removed: the category and document below the project go
    // with it and are not added.
    EXPECT_EQ(model->DropDeadNodes(), 1) << "the project node goes with its children";
    EXPECT_FALSE(project.isValid());
    EXPECT_FALSE(document.isValid());
    model->EndUpdate();
}

TEST_F(ProjectsPanelModel, EmptyProjectsAndHiddenFreeDocuments) {
    AddProject("empty.PrjPcb");
    TProject* hidden = AddProject("hidden.PrjPcb");
    hidden->Hidden = true;
    Free->AddSourceDocument(File("closed.Constraint")); // a settings document not open: not shown
    auto model = MakeModel();
    model->Activate();
    // Neither the hidden project nor the free-documents node appears: the one free document is a
    // closed settings file, which leaves that node with nothing to show.
    EXPECT_EQ(Sorted(*model), "empty.PrjPcb\n  No Documents Added\n");
    const QModelIndex none = model->index(0, 0, model->index(0, 0));
    EXPECT_EQ(none.data(Qt::UserRole).toInt(), 9);
    EXPECT_EQ(model->CategoryOf(none)->Type(), eCategoryNoDocuments);

    States["closed.Constraint"] = {true, true};
    // Opening the document changes which nodes exist and not just a text, so the whole tree is
    // rebuilt.
    model->RefreshWorkspace();
    EXPECT_TRUE(
        Sorted(*model).endsWith("Free Documents\n  Settings\n    Documents\n      closed.Constraint\n"));
}

TEST_F(ProjectsPanelModel, AnOwnedProjectIsShownUnderItsOwnerOnly) {
    TProject* owner = AddProject("owner.PrjPcb");
    TProject* child = AddProject("child.PrjPcb");
    // The owner records the child's path in upper case, so the child is nested only if paths are
    // matched without regard to case.
    owner->OwnedProjects << child->GetFullPath().toUpper();
    auto model = MakeModel();
    model->Activate();
    EXPECT_EQ(Sorted(*model), "owner.PrjPcb\n  No Documents Added\n  child.PrjPcb\n    No Documents Added\n");
    // With the structure off, the child returns to the top level in the order in which the
    // projects were added. The owner keeps its "No Documents Added" line either way, as an owned
    // project does not count as a document.
    model->Settings().ShowProjectStructure = false;
    model->RefreshWorkspace();
    EXPECT_EQ(Sorted(*model), "owner.PrjPcb\n  No Documents Added\nchild.PrjPcb\n  No Documents Added\n");
}

TEST_F(ProjectsPanelModel, SettingsRoundTripThroughThePreferences) {
    // The defaults have to be read before Store below writes other values to the same preferences.
    const TProjectsPanelSettings defaults = TProjectsPanelSettings::Load();
    EXPECT_EQ(defaults.Grouping, eGroupByType);
    EXPECT_EQ(defaults.Expansion, eExpandSource);
    EXPECT_EQ(defaults.Click, eClickActivate);
    TProjectsPanelSettings changed;
    changed.Grouping = eGroupNone;
    changed.Sort = eSortByStatus;
    changed.Click = eClickNothing;
    changed.ShowPosition = true;
    changed.Store();
    const TProjectsPanelSettings read = TProjectsPanelSettings::Load();
    EXPECT_EQ(read.Grouping, eGroupNone);
    EXPECT_EQ(read.Sort, eSortByStatus);
    EXPECT_EQ(read.Click, eClickNothing);
    EXPECT_TRUE(read.ShowPosition);
}

TEST_F(ProjectsPanelModel, VersionControlStatusesArriveByValueThroughTheEventLoop) {
    TProject* p = AddProject("p.PrjPcb");
    const QString a = File("a.SchDoc");
    p->AddSourceDocument(a);
    p->AddSourceDocument(File("b.SchDoc"));
    auto model = MakeModel();
    model->Activate();
    // The node is looked up again on every call, because RefreshWorkspace replaces the nodes and
    // an index kept from before would be stale.
    const auto status = [&](const QString& Path) {
        const QModelIndex node = model->DocumentNodes(Path).value(0);
        return node.siblingAtColumn(eColumnVCSStatus).data().toString();
    };
    // Reported on the manager's own thread: nothing changes until the panel's loop runs.
    std::thread manager([&] { VersionControlReporter().Report(a.toUpper(), QStringLiteral("Modified")); });
    // Joining first makes sure the report has been made before the checks. Without it the empty
    // status could merely mean that the thread had not run yet, and the event loop might find
    // nothing to deliver.
    manager.join();
    EXPECT_EQ(status(a), "");
    QCoreApplication::processEvents();
    EXPECT_EQ(status(a), "Modified") << "the path matches ignoring case";
    EXPECT_EQ(status(Folder + "/b.SchDoc"), "");
    model->RefreshWorkspace();
    EXPECT_EQ(status(a), "Modified") << "kept over a rebuild";

    // A report still queued when the panel goes reaches nothing.
    VersionControlReporter().Report(a, QStringLiteral("Up To Date"));
    // The order is the point: the report is queued, the model is destroyed, and then the loop
    // runs. No value is compared; the test passes if delivery does not touch the destroyed model.
    model.reset();
    QCoreApplication::processEvents();
}

namespace projects_panel_model_test {

// Sorts a model's rows as a sorting proxy over the panel's keys would: the active key, then
// the position, in natural order.
class TReferenceSort : public QSortFilterProxyModel {
public:
    explicit TReferenceSort(TProjectsTreeModel& Model)
        : FModel(Model) {
        setSourceModel(&Model);
        // The direction is read once, here, so a reference made before a change of settings would
        // keep the old one. The tests build a new reference after each change. FModel is already
        // set at this point, which matters because sorting calls lessThan.
        sort(eColumnMain, Model.Settings().Ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    }

protected:
    // The direction does not appear here: for a descending sort the base class swaps the two
    // arguments, which also reverses the tie-break by position.
    bool lessThan(const QModelIndex& Left, const QModelIndex& Right) const override {
        const TPanelSort sort = FModel.Settings().Sort;
        // Sorting by order has no key column of its own; -1 makes the loop below skip to the
        // position.
        const int first = sort == eSortByName        ? eColumnNameSort
                          : sort == eSortByStatus    ? eColumnStatus
                          : sort == eSortByVCSStatus ? eColumnVCSStatus
                                                     : -1;
        // Two documents that both read "40 Not open" compare equal in the first pass, so their
        // positions decide. Only a nonzero comparison ends the loop.
        for (int column : {first, int(eColumnPositionSort)})
            if (column >= 0)
                if (const int c = CompareStringsNatural(FModel.Text(Left, column), FModel.Text(Right, column), false))
                    return c < 0;
        // Equal rows must answer false in both directions, as a sort needs a strict order; the
        // base class's stable sort then leaves them in source order.
        return false;
    }

private:
    // Borrowed: the model must outlive this proxy.
    TProjectsTreeModel& FModel;
};

} // namespace projects_panel_model_test

TEST_F(ProjectsPanelModel, TheTreeSortsItselfAsASortingProxyWouldForEveryKeyDirectionAndGrouping) {
    using projects_panel_model_test::TReferenceSort;
    // The data gives each key something to decide: names with numbers, positions against name
    // order, open and modified states, and documents that tie on status.
    MixedProject();
    TProject* second = AddProject("a.PrjPcb");
    for (const char* name : {"z10.SchDoc", "z9.SchDoc", "Y.SchDoc", "x.Constraint", "w.SchLib"})
        EXPECT_TRUE(second->AddSourceDocument(File(name))) << name;
    AddProject("m.PrjPcb");
    Free->AddSourceDocument(File("loose.SchDoc"));
    States["z9.SchDoc"] = {true, true, true};
    States["b.SchDoc"] = {true, false, false};
    States["a.PrjPcb"] = {true, false, true};
    auto model = MakeModel();
    model->Activate();
    model->SetVersionControlStatus(Folder + "/Y.SchDoc", QStringLiteral("Modified"));
    model->SetVersionControlStatus(Folder + "/z10.SchDoc", QStringLiteral("Conflict"));
    // One proxy serves all 24 combinations of grouping, key and direction, so an order left over
    // from the previous one would show as a difference from the newly built reference.
    TProjectsSortProxy proxy(model.get());
    for (TPanelGrouping grouping : {eGroupNone, eGroupByClass, eGroupByType})
        for (TPanelSort sort : {eSortByOrder, eSortByName, eSortByStatus, eSortByVCSStatus})
            for (bool ascending : {true, false}) {
                model->Settings().Grouping = grouping;
                model->Settings().Sort = sort;
                model->Settings().Ascending = ascending;
                model->RefreshWorkspace();
                // The proxy takes up the new key and direction here, after the rebuild, so both
                // dumps describe the same rows under the same settings.
                proxy.ApplySettings();
                TReferenceSort reference(*model);
                EXPECT_EQ(Dump(proxy), Dump(reference)) << int(grouping) << " " << int(sort) << " " << ascending;
            }

    // A change of key or direction alone sorts again, and an index kept by a view stays on
    // its node.
    model->Settings() = TProjectsPanelSettings{};
    model->RefreshWorkspace();
    const QPersistentModelIndex kept(model->DocumentNodes(Folder + "/z10.SchDoc").value(0));
    ASSERT_TRUE(kept.isValid());
    for (TPanelSort sort : {eSortByName, eSortByStatus, eSortByVCSStatus, eSortByOrder}) {
        model->Settings().Sort = sort;
        // Only the status pass runs descending, so the loop covers changes of direction as well as
        // of key.
        model->Settings().Ascending = sort != eSortByStatus;
        const int rebuilds = model->RebuildCount();
        proxy.ApplySettings();
        EXPECT_EQ(model->RebuildCount(), rebuilds) << "sorted in place";
        TReferenceSort reference(*model);
        EXPECT_EQ(Dump(proxy), Dump(reference)) << int(sort);
        EXPECT_EQ(kept.data().toString(), "z10.SchDoc");
        // The caption alone could match a different node; comparing the document pointer shows
        // that the kept index still leads to the same object, the first one added to the second
        // project.
        EXPECT_EQ(model->DocumentOf(kept), second->LogicalDocuments()[0]);
    }

    // Sorted by status, a document whose status changes moves among its siblings.
    model->Settings().Sort = eSortByStatus;
    model->Settings().Ascending = true;
    proxy.ApplySettings();
    // The status goes from "40 Not open" to "0 Visible and modified". ApplySettings is not called
    // again, so the refresh itself must make the proxy move the row. "z9.SchDoc" has the same
    // status, and its later position keeps it behind.
    States["z10.SchDoc"] = {true, true, true};
    model->RefreshDocument(second->LogicalDocuments()[0]);
    const QString moved = Dump(proxy);
    TReferenceSort reference(*model);
    EXPECT_EQ(moved, Dump(reference));
    EXPECT_LT(moved.indexOf("z10.SchDoc *"), moved.indexOf("Y.SchDoc")) << qPrintable(moved);
    EXPECT_EQ(kept.data().toString(), "z10.SchDoc *");
}

// A tree rebuilt over many projects, then few, then many others holds exactly what a model
// built afresh holds: every column, image and kind, and its document nodes are found.
TEST_F(ProjectsPanelModel, ARebuildAfterLargerAndSmallerTreesIsWhatAFreshModelBuilds) {
    // Prefix and number go into the document names too, as in "m1a.SchDoc", so every path is
    // unique and a lookup by path can expect exactly one node.
    const auto addProjects = [this](const QString& Prefix, int Count) {
        for (int p = 0; p < Count; ++p) {
            TProject* project = AddProject(QStringLiteral("%1%2.PrjPcb").arg(Prefix).arg(p));
            for (const char* name : {"a.SchDoc", "b.Constraint"})
                EXPECT_TRUE(
                    project->AddSourceDocument(File(QStringLiteral("%1%2%3").arg(Prefix).arg(p).arg(name))));
        }
    };
    // A std::function is used because the lambda calls itself by name. It walks the model directly
    // and not through a proxy, so the order of the source rows is compared as well.
    const std::function<QString(TProjectsTreeModel&, const QModelIndex&)> everything =
        [&](TProjectsTreeModel& Model, const QModelIndex& Parent) {
            QString text;
            for (int row = 0; row < Model.rowCount(Parent); ++row) {
                const QModelIndex index = Model.index(row, 0, Parent);
                QStringList cells{QString::number(int(Model.KindOf(index))),
                                  index.data(Qt::UserRole).toString()};
                for (int column = 0; column < eColumnCount; ++column)
                    cells << Model.Text(index, column);
                text += cells.join(u'|') + u'\n' + everything(Model, index);
            }
            return text;
        };
    auto model = MakeModel();
    model->Activate();
    QString versionControlled;
    const auto expectAsFresh = [&](const char* Step) {
        model->RefreshWorkspace();
        auto fresh = MakeModel();
        // A version-control status comes neither from Projects nor from States, so the new model
        // has to be told of it or the comparison would fail for that reason alone.
        if (!versionControlled.isEmpty()) fresh->SetVersionControlStatus(versionControlled, QStringLiteral("Modified"));
        fresh->Activate();
        EXPECT_EQ(everything(*model, {}), everything(*fresh, {})) << Step;
        for (const auto& project : Projects) {
            if (!project) continue;
            // A count of 0 would mean a node missing from the path lookup; 2 or more would mean
            // one left over from an earlier, larger tree.
            for (TSourceDocument* document : project->LogicalDocuments())
                EXPECT_EQ(model->DocumentNodes(document->FullPath()).size(), 1) << Step;
        }
    };
    addProjects("m", 60);
    expectAsFresh("many");
    // Frees 57 projects and keeps m0 to m2, so "m1a.SchDoc" is still there to receive a status in
    // the next step.
    Projects.resize(3);
    expectAsFresh("few");
    versionControlled = Folder + "/m1a.SchDoc";
    model->SetVersionControlStatus(versionControlled, QStringLiteral("Modified"));
    addProjects("n", 50);
    expectAsFresh("many others");
    // Frees m0 to m2 and n0 to n6, leaving 43 projects. The status given to "m1a.SchDoc" now has
    // no document behind it, and both models must come out alike all the same.
    Projects.erase(Projects.begin(), Projects.begin() + 10);
    AddProject("empty.PrjPcb");
    expectAsFresh("an empty project where documents were");
}
