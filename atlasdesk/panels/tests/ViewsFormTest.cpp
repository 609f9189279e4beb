// The views dialog over the host's modules: panels grouped by their category, documents
// with an editor view by kind, control panels apart, and showing or hiding a chosen view.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTreeWidget>

#include "atlasdesk/panels/Form_Views.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/ClientServerInterfacesStubs.h"
#include "rtl/idl/DocumentInterfacesStubs.h"
#include "rtl/idl/HostServiceInterfacesStubs.h"
#include "testing/TreeCaptions.h"

using namespace atlasdesk;

namespace {

class TView : public TInterfacedObject<IServerDocumentViewStub> {
public:
    TView(QString AName, bool APanel)
        : Name(std::move(AName))
        , Panel(APanel) {}
    QString GetViewName() override { return Name; }
    // Differs from the name on purpose: the grid is expected to show "Messages panel", while the
    // calls to the GUI manager carry "Messages".
    QString GetCaption() override { return Name + " panel"; }
    LongBool GetIsPanel() override { return Panel ? -1 : 0; }
    QString Name;
    bool Panel;
};

class TDocument : public TInterfacedObject<IServerDocumentStub> {
public:
    TDocument(QString APath, QString AKind)
        : Path(std::move(APath))
        , Kind(std::move(AKind)) {}
    QString GetFileName() override { return Path; }
    QString GetKind() override { return Kind; }
    int32_t GetCount() override { return 1; }
    // Makes a new view on each call and ignores the index, as the document reports a single view.
    // The view is no panel, which sets it apart from the module's own views.
    InterfacePtr<IServerDocumentView> GetView(int32_t) override {
        return InterfacePtr<IServerDocumentView>(new TView(Path, false));
    }
    // Reads a flag that starts as false and that the client's ShowDocument and HideDocument leave
    // alone.
    LongBool GetIsShown() override { return Shown ? -1 : 0; }
    QString Path, Kind;
    bool Shown = false;
};

class TModule : public TInterfacedObject<IServerModuleStub> {
public:
    int32_t GetViewCount() override { return int32_t(Views.size()); }
    // An index outside the list throws from at(), so a loop in the form that runs too far fails
    // the test instead of reading past the end.
    InterfacePtr<IServerView> GetViews(int32_t Index) override { return Views.at(size_t(Index)); }
    int32_t GetDocumentCount() override { return int32_t(Documents.size()); }
    InterfacePtr<IServerDocument> GetDocuments(int32_t Index) override {
        return InterfacePtr<IServerDocument>(
            static_cast<IServerDocument*>(Documents.at(size_t(Index)).Get()));
    }
    std::vector<InterfacePtr<IServerView>> Views;
    std::vector<InterfacePtr<TDocument>> Documents;
};

class TPanelInfo : public TInterfacedObject<IServerPanelInfoStub> {
public:
    // Written as a menu caption: a single ampersand marks the access key and a doubled one stands
    // for the character itself. The grid has to show it as "System & Tools".
    QString GetCategory() override { return "&System && Tools"; }
};

class TKind : public TInterfacedObject<IServerWindowKindStub> {
public:
    explicit TKind(bool AControlPanel)
        : ControlPanel(AControlPanel) {}
    // Answers yes for one class name, and only when this kind was made as a control panel; this is
    // how Rack gets a group apart from top.vhd.
    bool IsOfWindowKindClass(const QString& Class) override {
        return ControlPanel && Class == "ControlPanel";
    }
    QString GetWindowKindDescription() override { return "VHDL Document"; }
    bool ControlPanel;
};

class TGui : public TInterfacedObject<IGUIManagerStub> {
public:
    // Rejects one name, so that panel has to be left out of the grid although the module lists it.
    LongBool IsPanelValidInCurrentForm(const QString& Name) override { return Name != "Hidden" ? -1 : 0; }
    LongBool IsPanelVisibleInCurrentForm(const QString& Name) override { return Name == "Messages" ? -1 : 0; }
    // Compares with 0 before recording, so a LongBool true of -1 is written as 1 and false as 0.
    void SetPanelVisibleInCurrentForm(const QString& Name, LongBool Visible) override {
        Calls << QStringLiteral("visible %1 %2").arg(Name).arg(Visible != 0);
    }
    void SetPanelActiveInCurrentForm(const QString& Name) override { Calls << "active " + Name; }
    QStringList Calls;
};

class TViewsClient : public TInterfacedObject<IClientStub> {
public:
    int32_t GetCount() override { return 1; }
    InterfacePtr<IServerModule> GetServerModule(int32_t) override {
        return InterfacePtr<IServerModule>(Module.Get());
    }
    InterfacePtr<IGUIManager> GetGUIManager() override { return InterfacePtr<IGUIManager>(Gui.Get()); }
    InterfacePtr<IServerPanelInfo> GetPanelInfoByName(const QString& Name) override {
        // Only "Messages" has panel information and thereby a category. Null for the others puts
        // "Projects panel" under "Other".
        return Name == "Messages" ? InterfacePtr<IServerPanelInfo>(new TPanelInfo) : nullptr;
    }
    InterfacePtr<IServerWindowKind> GetWindowKindByName(const QString& Kind) override {
        // Gives a kind for whatever name is asked, so the description "VHDL Document" would show
        // for any kind the grid lists.
        return InterfacePtr<IServerWindowKind>(new TKind(Kind == "CONTROLPANEL"));
    }
    InterfacePtr<IServerView> GetServerViewFromName(const QString&) override { return nullptr; }
    InterfacePtr<IServerDocument> GetDocumentByPath(const QString& Path) override {
        for (const auto& d : Module->Documents)
            if (d->Path == Path) return InterfacePtr<IServerDocument>(static_cast<IServerDocument*>(d.Get()));
        return nullptr;
    }
    // Records the call without marking the document as shown. The "True" expected at the end of
    // the test therefore comes from the form's handling of the row, not from GetIsShown.
    void ShowDocument(const InterfacePtr<IServerDocument>& D) override {
        Calls << "show " + D->GetFileName();
    }
    void HideDocument(const InterfacePtr<IServerDocument>& D) override {
        Calls << "hide " + D->GetFileName();
    }
    InterfacePtr<TModule> Module{new TModule};
    InterfacePtr<TGui> Gui{new TGui};
    QStringList Calls;
};

} // namespace

TEST(ViewsForm, PanelsByCategoryDocumentsByKindAndTheChosenOnesShownOrHidden) {
    InterfacePtr<TViewsClient> client(new TViewsClient);
    // Three panels and three documents go in, and four of the six come out: "Hidden" is not valid
    // in the current form, and the ProjectGroup document gets no row.
    for (const char* name : {"Messages", "Projects", "Hidden"})
        client->Module->Views.emplace_back(new TView(QString::fromLatin1(name), true));
    client->Module->Documents.emplace_back(new TDocument("/p/top.vhd", "VHDL"));
    client->Module->Documents.emplace_back(new TDocument("/p/Rack.Ctl.Panel", "CONTROLPANEL"));
    client->Module->Documents.emplace_back(new TDocument("/p/Demo.DsnWrk", "ProjectGroup"));
    // Set before the form is made. The inner block destroys the form before the client is unset
    // again.
    SetClient(client.Get());
    {
        TViewsForm form;
        EXPECT_EQ(form.windowTitle(), "Draftmere Views");
        form.FillGrid();
        QTreeWidget* grid = form.Grid_Views();
        // Two blanks mark one level of depth. The control panel "/p/Rack.Ctl.Panel" is cut down to
        // "Rack", while an ordinary document keeps its extension.
        EXPECT_EQ(
            testing_support::TreeCaptions(grid).join('|').toStdString(),
            "Documents|  top.vhd|Control Panels|  Rack|Panels|  System & Tools|    Messages panel|  Other|"
            "    Projects panel");
        // The top level rows follow the text above: 0 is Documents, 1 Control Panels, 2 Panels.
        // Under Panels, child 0 is the category and its child 0 the Messages row.
        QTreeWidgetItem* document = grid->topLevelItem(0)->child(0);
        EXPECT_EQ(document->text(eViews_Kind), "VHDL Document");
        EXPECT_EQ(document->text(eViews_Path), "/p");
        EXPECT_EQ(document->text(eViews_Visible), "False");
        QTreeWidgetItem* messages = grid->topLevelItem(2)->child(0)->child(0);
        EXPECT_EQ(messages->text(eViews_Visible), "True");
        EXPECT_EQ(messages->text(eViews_Kind), "Panel");

        grid->topLevelItem(1)->setSelected(true); // a group row: no view
        EXPECT_FALSE(form.ButtonShowSelected()->isEnabled());
        // The group row selected above is still part of the selection. It must neither keep the
        // buttons disabled nor cause a call of its own.
        document->setSelected(true);
        messages->setSelected(true);
        EXPECT_TRUE(form.ButtonShowSelected()->isEnabled());
        form.ButtonHideSelected()->click();
        // One click is split by the type of view: the document goes to the client and the panel to
        // the GUI manager, which is told the new visibility first and the active panel second.
        EXPECT_EQ(client->Calls, QStringList{"hide /p/top.vhd"});
        EXPECT_EQ(client->Gui->Calls, QStringList({"visible Messages 0", "active Messages"}));
        // Bypasses the buttons and the selection, and checks that the row's Visible cell changes
        // from "False" without filling the grid again.
        form.ShowView(document, true);
        EXPECT_EQ(client->Calls.last(), "show /p/top.vhd");
        EXPECT_EQ(document->text(eViews_Visible), "True");
    }
    SetClient(nullptr);
}
