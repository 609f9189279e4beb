/*
 * Runs plug-in dialogs without a user and checks what they do to the data behind them: a list of
 * document kinds, a wizard, class generation options kept in an ini file and a to-do item. Modal
 * runs go through a hook that may change the form and then supplies the result code, so the call
 * under test returns with the answer the test chose. Forms are also shown and saved as pictures.
 * The fixture installs a client whose two server records offer five window kinds, and uninstalls
 * it after each test.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/IniFiles.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/controls/edits/XPButtonEdits.h"
#include "rtl/controls/edits/XPEdits.h"
#include "rtl/plugin/forms/Form_Abstract.h"
#include "rtl/plugin/forms/Form_SelectDocumentKinds.h"
#include "rtl/plugin/forms/RT_OptionsForms.h"
#include "rtl/plugin/forms/RT_PanelForms.h"
#include "rtl/plugin/todo/Rt_ToDoEdit.h"
#include "rtl/plugin/tests/PluginFormsFakes.h"
#include "testing/TestSupport.h"

namespace {

// Shows the widget and lets pending events run, so that layout and painting are done before the
// grab. The folder is created if it is missing, and a picture that cannot be saved counts as a
// failure but lets the test go on.
void SaveScreenshot(QWidget& Widget, const QString& Name) {
    Widget.show();
    QCoreApplication::processEvents();
    const QString dir = testing_support::ScreenshotsDir();
    QDir().mkpath(dir);
    EXPECT_TRUE(Widget.grab().save(dir + u'/' + Name + u".png"_qs)) << Name.toStdString();
}

// Answers the modal run of the next form with Answer after Act changed it.
class TModalAnswer {
public:
    // The action and the answer are copied into the hook, since it is called after the constructor
    // has returned. The hook that was there before is kept and put back by the destructor, so
    // nested objects have to end in reverse order, as scopes do.
    TModalAnswer(std::function<void(TFormWithHelp&)> Act, int32_t Answer)
        : FPrevious(SetModalFormHook([Act, Answer](TFormWithHelp& Form) {
            // A test that needs just the result code passes nullptr, and calling an empty
            // std::function would throw.
            if (Act) Act(Form);
            return Answer;
        })) {}
    ~TModalAnswer() { SetModalFormHook(FPrevious); }

private:
    TModalFormHook FPrevious;
};

class TKind : public TInterfacedObject<IServerWindowKindStub> {
public:
    explicit TKind(const QString& AName)
        : FName(AName) {}
    QString GetName() override { return FName; }

private:
    QString FName;
};

class TRecord : public TInterfacedObject<IServerRecordStub> {
public:
    std::vector<InterfacePtr<IServerWindowKind>> Kinds;
    int32_t GetWindowKindCount() override { return int32_t(Kinds.size()); }
    InterfacePtr<IServerWindowKind> GetWindowKind(int32_t Index) override { return Kinds.at(size_t(Index)); }
};

// Offers window kinds in two steps: the client gives server records by index, and each record
// gives its kinds by index.
class TKindsClient : public TFormsClient {
public:
    std::vector<InterfacePtr<IServerRecord>> Records;
    int32_t GetServerRecordCount() override { return int32_t(Records.size()); }
    InterfacePtr<IServerRecord> GetServerRecord(int32_t Index) override { return Records.at(size_t(Index)); }
};

class PluginDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        // The kinds are spread over two records, so a list of all of them has to be gathered from
        // more than one server. They are not added in alphabetical order, which lets the selection
        // test see that the form sorts them.
        InterfacePtr<TRecord> editors(new TRecord), devices(new TRecord);
        for (const char* kind : {"VHDL", "SCH", "PCB"})
            editors->Kinds.push_back(InterfacePtr<IServerWindowKind>(new TKind(QString::fromLatin1(kind))));
        for (const char* kind : {"CONSTRAINT", "NEXUS"})
            devices->Kinds.push_back(InterfacePtr<IServerWindowKind>(new TKind(QString::fromLatin1(kind))));
        FClient->Records = {editors.Get(), devices.Get()};
        SetClient(FClient.Get());
    }
    // Runs before the fixture's members are destroyed, so the global client is uninstalled before
    // FClient lets go of it.
    void TearDown() override { SetClient(nullptr); }
    InterfacePtr<TKindsClient> FClient{new TKindsClient};
};

QStringList Items(QListWidget* List) {
    QStringList items;
    for (int i = 0; i < List->count(); ++i)
        items << List->item(i)->text();
    return items;
}

} // namespace

TEST_F(PluginDialogs, KindSelectionKeepsOnlyOfferedKindsAndItsButtons) {
    // Passed by reference, so the string is both the initial selection and the result.
    QString kinds = u"SCH,UNKNOWN,VHDL"_qs;
    {
        // The form is accepted just as it was filled. The enclosing scope puts the hook back
        // before the next answer is installed.
        TModalAnswer answer(nullptr, mrOk);
        EXPECT_TRUE(SelectDocumentKinds(kinds));
    }
    EXPECT_EQ(kinds, u"SCH,VHDL"_qs) << "a kind no server offers is dropped";
    {
        TModalAnswer answer(nullptr, mrCancel);
        QString unchanged = u"PCB"_qs;
        EXPECT_FALSE(SelectDocumentKinds(unchanged));
        EXPECT_EQ(unchanged, u"PCB"_qs);
    }

    TSelectDocumentKindsForm form;
    // The selection is set before the available kinds are filled in, so PCB can be left out of
    // them: of the five kinds offered, four remain, in alphabetical order.
    form.SetSelected({u"PCB"_qs});
    form.FillAvailable();
    EXPECT_EQ(Items(form.List_Selected), QStringList({u"PCB"_qs}));
    EXPECT_EQ(Items(form.List_NotSelected),
              QStringList({u"CONSTRAINT"_qs, u"NEXUS"_qs, u"SCH"_qs, u"VHDL"_qs}));
    // No row was picked by hand, so the button moves CONSTRAINT, the first available kind. It
    // lands ahead of PCB, so the selected list is in alphabetical order too.
    form.Button_SelectCurrent->click();
    EXPECT_EQ(form.Selected(), QStringList({u"CONSTRAINT"_qs, u"PCB"_qs}));
    form.Button_SelectAll->click();
    // A pair of buttons is expected to go grey when the list it takes from is empty: here the
    // available kinds, and after the next step the selected ones.
    EXPECT_FALSE(form.Button_SelectAll->isEnabled());
    EXPECT_FALSE(form.Button_SelectCurrent->isEnabled());
    form.Button_DeselectAll->click();
    EXPECT_TRUE(form.Selected().isEmpty());
    EXPECT_FALSE(form.Button_DeselectAll->isEnabled());
    EXPECT_FALSE(form.Button_DeselectCurrent->isEnabled());
    // Moves kinds back over after everything was deselected, so that the picture does not show an
    // empty selection.
    form.Button_SelectCurrent->click();
    form.Button_SelectCurrent->click();
    SaveScreenshot(form, u"SelectDocumentKinds"_qs);
}

namespace {
class TPinMapWizard : public TDialogWizard {
public:
    TPinMapWizard() {
        setWindowTitle(u"Pin Map Wizard"_qs);
        auto* title = new QLabel(u"<b>Choose the device</b><br>The pins of the device are read from its "
                                 "boundary-scan description."_qs,
                                 this);
        title->setWordWrap(true);
        auto* group = new QGroupBox(u"Device"_qs, this);
        auto* device = new TXPEdit(group);
        device->setText(u"XC3S400-4PQ208"_qs);
        auto* bsdl = new TXPFileNameEdit(group);
        auto* groupLayout = new QVBoxLayout(group);
        // The pair type is written out because the two edits are of different classes and need the
        // common QWidget pointer to share one list.
        for (auto [caption, edit] : {std::pair<QString, QWidget*>{u"&Part:"_qs, device},
                                     std::pair<QString, QWidget*>{u"&Boundary-scan file:"_qs, bsdl}}) {
            auto* label = new QLabel(caption, group);
            // Makes the mnemonic in the caption move the focus to the edit, so Alt+P goes to the
            // part.
            label->setBuddy(edit);
            groupLayout->addWidget(label);
            groupLayout->addWidget(edit);
        }
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        // Back is given no result code here, whereas Next carries mrOk and Cancel carries
        // mrCancel, so Next is the button that accepts the wizard.
        buttons->addWidget(CreateDialogButton(this, this, u"Button_Back"_qs, u"< &Back"_qs));
        buttons->addWidget(CreateDialogButton(this, this, u"Button_Next"_qs, u"&Next >"_qs, mrOk));
        buttons->addWidget(CreateDialogButton(this, this, u"Button_Cancel"_qs, u"Cancel"_qs, mrCancel));
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(title);
        layout->addWidget(group);
        layout->addStretch();
        layout->addLayout(buttons);
        resize(440, 300);
        Loaded();
    }
    // Collects the calls of the two overrides below in the order they come, over all runs of the
    // same wizard.
    QStringList Calls;

protected:
    void BeforeExecute() override { Calls << u"before"_qs; }
    void ApplyDialog() override { Calls << u"apply"_qs; }
};
} // namespace

TEST_F(PluginDialogs, ExecuteAppliesOnlyOnOk) {
    // The same wizard runs twice, so its calls add up. The cancelled run leaves "before" alone,
    // and the accepted run adds "before" and "apply", which makes three entries.
    TPinMapWizard wizard;
    {
        TModalAnswer answer(nullptr, mrCancel);
        EXPECT_FALSE(wizard.Execute());
    }
    EXPECT_EQ(wizard.Calls, QStringList({u"before"_qs}));
    {
        TModalAnswer answer(nullptr, mrOk);
        EXPECT_TRUE(wizard.Execute());
    }
    EXPECT_EQ(wizard.Calls, QStringList({u"before"_qs, u"before"_qs, u"apply"_qs}));
    // This window flag asks for a question mark button in the title bar, and the form is expected
    // to have it switched off.
    EXPECT_FALSE(wizard.windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
    SaveScreenshot(wizard, u"Wizard"_qs);
}

// The value of a new object and the value read when a key is missing are separate rules.
// NetClassManualEnabled starts as true but reads as false without its key, while
// NetClassAutoBusEnabled is true in both cases.
TEST(ClassGenerationOptions, NewAndMissingKeysDiffer) {
    TPrjClassGenerationOptions fresh;
    EXPECT_TRUE(fresh.NetClassManualEnabled);
    EXPECT_TRUE(fresh.NetClassAutoBusEnabled);
    TMemIniFile ini(testing_support::MakeTempDir() + u"/p.PrjFpg"_qs);
    ini.WriteBool(u"PrjClassGen"_qs, u"CompClassManualEnabled"_qs, true);
    TPrjClassGenerationOptions loaded;
    loaded.LoadFromIni(ini);
    EXPECT_FALSE(loaded.NetClassManualEnabled) << "a file without the key reads false";
    EXPECT_TRUE(loaded.NetClassAutoBusEnabled);
    EXPECT_TRUE(loaded.CompClassManualEnabled);
    // Turns NetClassManualEnabled back to true and CompClassManualEnabled back to false. Saving
    // then replaces the true that was written by hand above, which is why the last object reads
    // false for it.
    loaded.SetDefaults();
    loaded.SaveToIni(ini);
    TPrjClassGenerationOptions back;
    back.NetClassAutoBusEnabled = false;
    back.LoadFromIni(ini);
    EXPECT_TRUE(back.NetClassManualEnabled);
    EXPECT_FALSE(back.CompClassManualEnabled);
    EXPECT_EQ(cNetClassScopeNames.value(TDocClassGenerationOptions().NetClassScope), u"None"_qs);
}

TEST_F(PluginDialogs, ToDoItemEditedThroughItsDialog) {
    TToDoItem item;
    // The item keeps its line breaks as CR LF, while the memo shows them as LF. The text is
    // converted on the way in and again on the way out, as the checks on both sides show.
    item.SetName(u"first\r\nsecond"_qs);
    item.SetPriority(3);
    // A snapshot of the item as text, to compare with after the cancelled run has ticked a box in
    // the form.
    const QString before = item.ToText();
    {
        TModalAnswer answer(
            [](TFormWithHelp& Form) { Form.findChild<QCheckBox*>(u"cbxDone"_qs)->setChecked(true); },
            mrCancel);
        EXPECT_FALSE(item.Edit());
    }
    EXPECT_EQ(item.ToText(), before);
    {
        TModalAnswer answer(
            [](TFormWithHelp& Form) {
                // The cast of a reference throws if some other form is run, so the lines after it
                // can rely on the type.
                auto& form = dynamic_cast<TEditToDoItemForm&>(Form);
                EXPECT_EQ(form.Memo->toPlainText(), u"first\nsecond"_qs);
                EXPECT_EQ(form.cbPriority->currentText(), u"High"_qs);
                form.cbxDone->setChecked(true);
                form.chkWordWrap->click();
                form.cbOwner->setEditText(u"kim"_qs);
                form.Memo->setPlainText(u"one\ntwo"_qs);
            },
            mrOk);
        EXPECT_TRUE(item.Edit());
    }
    EXPECT_EQ(item.GetState(), 1);
    EXPECT_EQ(item.GetOwner(), u"kim"_qs);
    EXPECT_EQ(item.GetName(), u"one\r\ntwo"_qs);
    EXPECT_TRUE(ToDoWordWrap());
    // The setting outlives the item and the dialog, so it is switched off again for the tests that
    // follow.
    SetToDoWordWrap(false);
}

namespace {

class TPinPanelForm : public TServerPanelForm {
public:
    TPinPanelForm() {
        setObjectName(u"PinPanel"_qs);
        setWindowTitle(u"Pins"_qs);
        auto* filter = new TXPButtonEdit(this);
        filter->setPlaceholderText(u"Filter"_qs);
        auto* tree = new QTreeWidget(this);
        tree->setHeaderLabels({u"Pin"_qs, u"Name"_qs, u"Direction"_qs});
        // Each row follows the order of the header labels: pin, name, direction.
        const char* pins[][3] = {
            {"1", "TCK", "in"}, {"2", "TMS", "in"}, {"3", "TDI", "in"}, {"4", "TDO", "out"}};
        // An item created with the tree as its parent adds itself and belongs to the tree, so no
        // pointer is kept.
        for (const auto& pin : pins)
            new QTreeWidgetItem(tree, {QString::fromLatin1(pin[0]), QString::fromLatin1(pin[1]),
                                       QString::fromLatin1(pin[2])});
        tree->setColumnWidth(0, 50);
        tree->setColumnWidth(1, 110);
        auto* show = new TXPCheckBox(this);
        show->setText(u"Show unused pins"_qs);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(filter);
        layout->addWidget(tree);
        layout->addWidget(show);
        resize(300, 260);
        Loaded();
    }
};

class TPaperPage : public TOptionsForm {
public:
    explicit TPaperPage(QWidget* Owner)
        : TOptionsForm(Owner) {
        auto* group = new QGroupBox(u"Sheet"_qs, this);
        auto* size = new QComboBox(group);
        size->addItems({u"A4"_qs, u"A3"_qs, u"Letter"_qs});
        auto* margin = new TXPEdit(group);
        margin->setText(u"10"_qs);
        auto* g = new QFormLayout(group);
        g->addRow(u"&Size:"_qs, size);
        g->addRow(u"&Margin (mm):"_qs, margin);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(group);
        layout->addStretch();
        Loaded();
    }
};

class TPinsPage : public TOptionsForm {
public:
    explicit TPinsPage(QWidget* Owner)
        : TOptionsForm(Owner) {
        auto* numbers = new TXPCheckBox(this);
        numbers->setText(u"Show pin &numbers"_qs);
        // Set while the form is being built, yet the page must not count as changed after it has
        // been filled, which the Screenshots test checks on this page.
        numbers->SetChecked(true);
        auto* names = new TXPCheckBox(this);
        names->setText(u"Show pin n&ames"_qs);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(numbers);
        layout->addWidget(names);
        layout->addStretch();
        Loaded();
    }
};

// Two pages in a preferences dialog, as the host embeds them.
class TPreferencesDialog : public TServerDialog {
public:
    TPreferencesDialog() {
        setWindowTitle(u"Preferences"_qs);
        auto* tabs = new QTabWidget(this);
        // The braced list lives until the loop ends, and Pages takes references of its own, so the
        // pages stay alive as long as the dialog needs their forms.
        for (const InterfacePtr<IOptionsPage>& page :
             {CreateOptionsPage<TPinsPage>(), CreateOptionsPage<TPaperPage>()}) {
            Pages.push_back(page);
            QWidget* form = dynamic_cast<TOptionsPage*>(page.Get())->Form();
            tabs->addTab(form, form == nullptr ? QString() : QString());
        }
        // The tabs were added without titles. The indexes follow the order of the list above, so a
        // page added there needs its title here.
        tabs->setTabText(0, u"Pins"_qs);
        tabs->setTabText(1, u"Paper"_qs);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(CreateDialogButton(this, this, u"Button_OK"_qs, u"OK"_qs, mrOk));
        buttons->addWidget(CreateDialogButton(this, this, u"Button_Cancel"_qs, u"Cancel"_qs, mrCancel));
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(tabs);
        layout->addLayout(buttons);
        resize(400, 260);
        Loaded();
    }
    ~TPreferencesDialog() override {
        // The pages own their forms.
        for (QTabWidget* tabs : findChildren<QTabWidget*>())
            while (tabs->count() > 0) {
                // Taking a tab out does not delete its widget, and the rest move up, so index 0 is
                // used until none is left. Clearing the parent as well matters because a Qt widget
                // deletes its remaining children, and these forms belong to their pages. This body
                // runs before Pages is released, so the forms are still there.
                QWidget* page = tabs->widget(0);
                tabs->removeTab(0);
                page->setParent(nullptr);
            }
    }
    std::vector<InterfacePtr<IOptionsPage>> Pages;
};

} // namespace

TEST_F(PluginDialogs, Screenshots) {
    TPinPanelForm panel;
    SaveScreenshot(panel, u"PanelForm"_qs);
    auto preferences = std::make_unique<TPreferencesDialog>();
    for (const InterfacePtr<IOptionsPage>& page : preferences->Pages)
        page->SetStateControls();
    SaveScreenshot(*preferences, u"OptionsForm"_qs);
    EXPECT_FALSE(preferences->Pages[0]->GetModified()) << "the host fills the pages before showing them";
    preferences.reset();
}
