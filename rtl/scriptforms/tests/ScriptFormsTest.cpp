// Script units that run with their forms: Main.pas with Main.dfm beside it, read into a
// live form of its run-time class, with script event handlers, themed controls, instances
// made by the script, data modules and the picture of the loaded form.
#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/buttons/XPButton.h"
#include "rtl/script/DCCompFiler.h"
#include "rtl/script/DCEvents.h"
#include "rtl/script/DCScripter.h"
#include "rtl/script/DCScriptUnitForms.h"
#include "rtl/script/DCStdComponents.h"
#include "rtl/script/DCWrappers.h"
#include "rtl/script/delphi/DCDelphiRunner.h"
#include "rtl/scriptforms/XPScriptComponents.h"
#include "testing/Screenshot.h"

namespace {

// The fixture writes this as Main.dfm. Handler names after OnCreate, OnClick and OnKeyPress have
// to match procedures in cMainPas, and the positions and sizes are repeated as numbers in
// PictureOfTheLoadedForm, so change them together. Edit1 has no OnChange here, which leaves that
// slot free for the host handler of the event test.
const char* const cMainDfm = R"(object MainForm: TMainForm
  Left = 200
  Top = 120
  Width = 360
  Height = 240
  Caption = 'Script form'
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Tahoma'
  Font.Style = []
  OldCreateOrder = False
  OnCreate = MainFormCreate
  PixelsPerInch = 96
  TextHeight = 13
  object Panel1: TPanel
    Left = 0
    Top = 0
    Width = 360
    Height = 41
    Align = alTop
    Caption = 'Script form panel'
    TabOrder = 0
  end
  object Button1: TButton
    Left = 8
    Top = 56
    Width = 75
    Height = 25
    Caption = 'Add'
    TabOrder = 1
    OnClick = Button1Click
  end
  object Button2: TButton
    Left = 8
    Top = 88
    Width = 75
    Height = 25
    Caption = 'Two'
    TabOrder = 2
    OnClick = Button2Click
  end
  object Edit1: TEdit
    Left = 96
    Top = 58
    Width = 121
    Height = 21
    TabOrder = 3
    Text = 'first'
    OnKeyPress = Edit1KeyPress
  end
  object ListBox1: TListBox
    Left = 96
    Top = 88
    Width = 121
    Height = 97
    ItemHeight = 13
    TabOrder = 4
  end
  object XPButton1: TXPButton
    Left = 232
    Top = 56
    Width = 100
    Height = 25
    Caption = 'Themed'
    OnClick = XPButton1Click
  end
end
)";

// Clicks gets its 0 in MainFormCreate, so GetClicks depends on OnCreate having run. Button2Extra
// and EditChanged are not named in the form file; they run only once a test links them with
// AddEventLink. MakeTwo keeps its forms in Form2 and Form3 so that FreeOne can later free just the
// second.
const char* const cMainPas = R"(var Clicks, Form2, Form3;

procedure MainFormCreate(Sender);
begin
  Clicks := 0;
  Edit1.Text := 'created';
end;

procedure Button1Click(Sender);
begin
  Clicks := Clicks + 1;
  ListBox1.Items.Add(Edit1.Text);
end;

procedure Button2Click(Sender);
begin
  ListBox1.Items.Add('two');
end;

procedure Button2Extra(Sender);
begin
  ListBox1.Items.Add('extra');
end;

procedure EditChanged(Sender);
begin
  ListBox1.Items.Add('changed');
end;

procedure Edit1KeyPress(Sender; var Key);
begin
  if Key = 'x' then Key := #0;
end;

procedure XPButton1Click(Sender);
begin
  Edit1.Text := 'themed';
end;

function ReadEdit: Variant;
begin
  Result := Edit1.Text;
end;

procedure WriteEdit(S);
begin
  Edit1.Text := S;
end;

function GetClicks: Integer;
begin
  Result := Clicks;
end;

procedure MakeTwo;
begin
  Form2 := TMainForm.Create(nil);
  Form3 := TMainForm.Create(nil);
end;

procedure FreeOne;
begin
  Form3.Free;
end;

begin
end.
)";

const char* const cDataDfm = R"(object Store: TStoreModule
  OldCreateOrder = False
  Height = 150
  Width = 215
  object Timer1: TTimer
    Interval = 500
  end
end
)";

// ASSERT_TRUE returns from this helper only, so after a failed open the calling test still goes
// on. WriteOnly truncates, which lets a test replace the Main.dfm from SetUp, and the text is
// flushed when f is destroyed, before anything reads it back.
void WriteFile(const QString& path, const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// Each test gets its own directory and scripter. SetUp only names the script file; the module
// appears when a test calls CheckPrepared, so the form file, OnAutoCreateForm and ModalRun can
// still be changed before that call.
class ScriptForms : public ::testing::Test {
protected:
    void SetUp() override {
        // These registrations run again for each test in the same process, so they must tolerate
        // being repeated.
        RegisterDelphiScript();
        RegisterXPScriptComponents();
        RegisterScriptUnitClasses();
        ASSERT_TRUE(Dir.isValid());
        WriteFile(Dir.filePath(u"Main.pas"_qs), cMainPas);
        WriteFile(Dir.filePath(u"Main.dfm"_qs), cMainDfm);
        Scripter = std::make_unique<TDCScripter>();
        Scripter->SetScriptFile(Dir.filePath(u"Main.pas"_qs));
    }

    void TearDown() override { Scripter.reset(); }

    // Searches the main module only, not the forms in Instances(). The answer is null without a
    // module, for an unknown name, or when the object behind the component is not a W.
    template <class W> W* Control(const char* name) {
        TComponentAdapter* module = ScriptableOf(Scripter->Module());
        TComponentAdapter* c = module ? module->FindComponent(QLatin1String(name)) : nullptr;
        return c ? dynamic_cast<W*>(c->Object()) : nullptr;
    }

    // Row texts in the order they were added. A missing ListBox1 also gives an empty list, so an
    // empty answer alone does not prove that the list box exists.
    QStringList Items() {
        QStringList items;
        auto* list = Control<QListWidget>("ListBox1");
        for (int i = 0; list && i < list->count(); ++i)
            items.append(list->item(i)->text());
        return items;
    }

    // Declared before Scripter, so the directory is removed after the scripter is gone.
    QTemporaryDir Dir;
    std::unique_ptr<TDCScripter> Scripter;
};

TEST_F(ScriptForms, MainUnitPreparesIntoAFormOfItsRunTimeClass) {
    ASSERT_TRUE(Scripter->CheckPrepared());
    QObject* module = Scripter->Module();
    ASSERT_NE(module, nullptr);
    EXPECT_TRUE(Scripter->OwnsModule());
    TComponentAdapter* adapter = ScriptableOf(module);
    EXPECT_EQ(adapter->ScriptClass()->ClassName(), u"TMainForm"_qs);
    EXPECT_EQ(adapter->ScriptClass()->ClassParent(), &TScriptUnitForm_Class);
    EXPECT_TRUE(adapter->ScriptClass()->InheritsFrom(&TForm_Class));
    EXPECT_EQ(GetScripter(module), Scripter.get());
    EXPECT_TRUE(IsRegisteredClass(adapter->ScriptClass()));
    // OnCreate ran once every unit was prepared.
    EXPECT_EQ(Control<QLineEdit>("Edit1")->text(), u"created"_qs);
    // Preparing loads the form but does not show it; tests that need it on screen call show()
    // themselves.
    EXPECT_FALSE(static_cast<QWidget*>(module)->isVisible());

    // The script reads and writes Edit1.Text.
    Control<QLineEdit>("Edit1")->setText(u"from the host"_qs);
    EXPECT_EQ(Scripter->CallProcedure(u"ReadEdit"_qs).AsText(), u"from the host"_qs);
    Scripter->CallProcedure(u"WriteEdit"_qs, {TScriptValue(u"from the script"_qs)});
    EXPECT_EQ(Control<QLineEdit>("Edit1")->text(), u"from the script"_qs);

    // A click runs the procedure the form file names; so does the themed button's.
    QTest::mouseClick(Control<QPushButton>("Button1"), Qt::LeftButton);
    // The row holds the text Edit1 had at the moment of the click, which WriteEdit had just set.
    EXPECT_EQ(Items(), QStringList{u"from the script"_qs});
    EXPECT_EQ(Scripter->CallProcedure(u"GetClicks"_qs).AsInteger(), 1);
    QTest::mouseClick(Control<TXPButton>("XPButton1"), Qt::LeftButton);
    EXPECT_EQ(Control<QLineEdit>("Edit1")->text(), u"themed"_qs);

    // Key set to #0 swallows the key.
    auto* edit = Control<QLineEdit>("Edit1");
    edit->clear();
    // Edit1KeyPress sees the keys one at a time: a stays, x becomes #0 and is dropped, b stays, x
    // is dropped, leaving "ab".
    QTest::keyClicks(edit, u"axbx"_qs);
    EXPECT_EQ(edit->text(), u"ab"_qs);
}

TEST_F(ScriptForms, CallExistingDisabledEventsAndRestoring) {
    // MainFormCreate changes Edit1 during this call, before OnChange is linked below, so that
    // change adds no row.
    ASSERT_TRUE(Scripter->CheckPrepared());
    // An event item over the form's own binding: the item's script runs, then the previous.
    Scripter->AddEventLink(Control<QPushButton>("Button2"), u"OnClick"_qs, true, u"Button2Extra"_qs);
    QTest::mouseClick(Control<QPushButton>("Button2"), Qt::LeftButton);
    EXPECT_EQ(Items(), (QStringList{u"extra"_qs, u"two"_qs}));

    // A host handler before the script's: events disabled run only the host's.
    TComponentAdapter* edit = ScriptableOf(Control<QLineEdit>("Edit1"));
    int hostCalls = 0;
    TMethodPointer host;
    host.Code = MakeEventCode([&hostCalls](std::vector<TScriptValue>&) {
        ++hostCalls;
        return TScriptValue();
    });
    host.Data = &hostCalls;
    // The host handler must be in the slot before AddEventLink, so that the link finds it as the
    // previous handler and can put it back later.
    edit->EventSlot(u"OnChange"_qs) = host;
    Scripter->AddEventLink(edit->Object(), u"OnChange"_qs, true, u"EditChanged"_qs);
    // setText emits textChanged even without typing, so it is enough to fire OnChange.
    Control<QLineEdit>("Edit1")->setText(u"one"_qs);
    EXPECT_EQ(hostCalls, 1);
    EXPECT_EQ(Items().back(), u"changed"_qs);
    DisableScriptEvents();
    Control<QLineEdit>("Edit1")->setText(u"two"_qs);
    EnableScriptEvents();
    EXPECT_EQ(hostCalls, 2);
    // The second setText fell between disabling and enabling, so the count stays at the one row
    // from "one", while hostCalls went from 1 to 2.
    EXPECT_EQ(Items().count(u"changed"_qs), 1);

    // Restoring gives back exactly the host's handler.
    Scripter->RenameEventHandler(u"EditChanged"_qs, QString());
    EXPECT_TRUE(edit->FindEventSlot(u"OnChange"_qs)->SameAs(host));

    // A destroyed component leaves no binding behind.
    const int32_t thunks = LiveThunkCount();
    TComponentAdapter* button = ScriptableOf(Control<QPushButton>("Button2"));
    ASSERT_TRUE(EventRestorer().Contains(button));
    delete button->Object();
    // Two go because Button2 had two script handlers: Button2Click from the form file and
    // Button2Extra from the event item. The count was taken after EditChanged was unlinked, so
    // Edit1 does not affect it.
    EXPECT_EQ(LiveThunkCount(), thunks - 2);
    // The event item outlives its component and answers null for it instead of keeping a dangling
    // pointer.
    EXPECT_EQ(Scripter->Events().Item(0).Component(), nullptr);
    EXPECT_EQ(Control<QPushButton>("Button2"), nullptr);
}

TEST_F(ScriptForms, InstancesCountOnTheRunTimeClass) {
    ASSERT_TRUE(Scripter->CheckPrepared());
    TScriptUnitClass* cls = Scripter->UnitClass();
    ASSERT_NE(cls, nullptr);
    // Kept apart from cls because the last checks look the class up after cls has been released.
    const TClass meta = cls->Class();
    EXPECT_EQ(cls->RefCount(), 2); // the scripter and its module
    Scripter->CallProcedure(u"MakeTwo"_qs);
    // MakeTwo adds one reference per form, 2 + 2 = 4; FreeOne later takes one back, giving 3.
    EXPECT_EQ(cls->RefCount(), 4);
    ASSERT_EQ(Scripter->Instances().size(), 2u);
    // Each instance is read from the form file and bound to the script.
    QObject* second = Scripter->Instances()[0];
    EXPECT_EQ(ScriptableOf(second)->ScriptClass(), meta);
    EXPECT_EQ(ScriptableOf(second)->FindComponent(u"Edit1"_qs)->ScriptName(), u"Edit1"_qs);
    // The instance shows the form file's 'first', not the 'created' that MainFormCreate wrote to
    // the main module's edit.
    EXPECT_EQ(static_cast<QLineEdit*>(ScriptableOf(second)->FindComponent(u"Edit1"_qs)->Object())->text(),
              u"first"_qs);
    auto* button = static_cast<QPushButton*>(ScriptableOf(second)->FindComponent(u"Button1"_qs)->Object());
    QTest::mouseClick(button, Qt::LeftButton);
    // The instance's button runs the same script with the same globals, so its click is counted in
    // the Clicks that GetClicks reads.
    EXPECT_EQ(Scripter->CallProcedure(u"GetClicks"_qs).AsInteger(), 1);
    Scripter->CallProcedure(u"FreeOne"_qs);
    EXPECT_EQ(cls->RefCount(), 3);

    // Reading another form file drops the scripter's reference; the class stays for its
    // module and the last instance.
    QObject* other = Scripter->LoadModuleFromStream(u"Other.dfm"_qs, "object OtherForm: TOtherForm\nend\n");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(FindScriptUnitClass(meta), cls);
    // Of the 3 references left after FreeOne, the scripter's own is dropped, 3 - 1 = 2.
    EXPECT_EQ(cls->RefCount(), 2);
    EXPECT_EQ(cls->Scripter(), nullptr);
    delete other;
    Scripter->ResetRun();
    // ResetRun releases the remaining holders, and the class goes with its last reference. From
    // here cls must not be used; only meta serves as a lookup key.
    EXPECT_EQ(FindScriptUnitClass(meta), nullptr);
    EXPECT_FALSE(IsRegisteredClass(meta));
}

TEST_F(ScriptForms, DataModuleFormFileGivesADataModuleClass) {
    WriteFile(Dir.filePath(u"Store.pas"_qs), "begin\nend.\n");
    WriteFile(Dir.filePath(u"Store.dfm"_qs), cDataDfm);
    // A scripter of its own, since the fixture's one stays pointed at Main.pas and is not prepared
    // in this test.
    TDCScripter scripter;
    scripter.SetScriptFile(Dir.filePath(u"Store.pas"_qs));
    ASSERT_TRUE(scripter.CheckPrepared());
    TComponentAdapter* module = ScriptableOf(scripter.Module());
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->ScriptClass()->ClassName(), u"TStoreModule"_qs);
    EXPECT_EQ(module->ScriptClass()->ClassParent(), &TScriptUnitDataModule_Class);
    EXPECT_EQ(scripter.GetModuleComponent(), scripter.Module());
    ASSERT_NE(module->FindComponent(u"Timer1"_qs), nullptr);
}

TEST_F(ScriptForms, AutoCreateAnsweredFalseLeavesNoModule) {
    QString asked;
    Scripter->OnAutoCreateForm = [&](TDCScripter*, const QString&, const QString& className,
                                     bool& autoCreate) {
        asked = className;
        autoCreate = false;
    };
    // Refusing the form is not an error: preparation succeeds and the run-time class is still
    // made.
    ASSERT_TRUE(Scripter->CheckPrepared());
    EXPECT_EQ(asked, u"TMainForm"_qs);
    EXPECT_EQ(Scripter->Module(), nullptr);
    ASSERT_NE(Scripter->UnitClass(), nullptr);
    // Only the scripter holds the class here; with a module the count would be 2, as in
    // InstancesCountOnTheRunTimeClass.
    EXPECT_EQ(Scripter->UnitClass()->RefCount(), 1);
}

TEST_F(ScriptForms, ADamagedFormFileFailsThePreparationAndShowsNothing) {
    WriteFile(Dir.filePath(u"Main.dfm"_qs),
              "object MainForm: TMainForm\n  object B: TButton\n    Caption = 'x\n  end\nend\n");
    // Counted before the attempt, so that the comparison at the end shows whether widgets built
    // before the error were destroyed again.
    const int32_t widgets = static_cast<int32_t>(QApplication::allWidgets().size());
    try {
        Scripter->CheckPrepared();
        ADD_FAILURE() << "no error";
    } catch (const EFilerError& e) {
        // The unclosed quote stands on the third line of the text, inside object B, which is the
        // object the error names.
        EXPECT_EQ(e.Line(), 3);
        EXPECT_EQ(e.ObjectName(), u"B"_qs);
    }
    EXPECT_EQ(Scripter->Module(), nullptr);
    EXPECT_EQ(static_cast<int32_t>(QApplication::allWidgets().size()), widgets);
}

TEST_F(ScriptForms, GlobalComponentsOfOtherProjectsAreNotFound) {
    ASSERT_TRUE(Scripter->CheckPrepared());
    static_cast<QWidget*>(Scripter->Module())->show();
    // The lower-case name still finds MainForm, so the lookup ignores case.
    EXPECT_EQ(Scripter->FindGlobalComponent(u"mainform"_qs), Scripter->Module());
    TDCScripter other;
    // Making each scripter its own root puts them in separate projects; the same name is then
    // found from Scripter but not from other.
    other.SetRootScripter(&other);
    Scripter->SetRootScripter(Scripter.get());
    EXPECT_EQ(other.FindGlobalComponent(u"MainForm"_qs), nullptr);
    EXPECT_EQ(Scripter->FindGlobalComponent(u"MainForm"_qs), Scripter->Module());
}

TEST_F(ScriptForms, ModalRunAnswersTheButtonsModalResult) {
    Scripter->ModalRun = true;
    ASSERT_TRUE(Scripter->CheckPrepared());
    TComponentAdapter* button = ScriptableOf(Control<QPushButton>("Button2"));
    CallByName(*GetWrapper(button), u"ModalResult"_qs, DISPATCH_PROPERTYPUT, {TScriptValue(int64_t{mrOk})});
    bool wasModal = false;
    // Has to be queued before Run, which blocks in the modal loop. The timer fires inside that
    // loop, and its click is what ends the modal run.
    QTimer::singleShot(0, [&] {
        wasModal = static_cast<QWidget*>(Scripter->Module())->isModal();
        QTest::mouseClick(Control<QPushButton>("Button2"), Qt::LeftButton);
    });
    const TScriptValue result = Scripter->Run();
    EXPECT_TRUE(wasModal);
    EXPECT_EQ(result.AsInteger(), mrOk);
    EXPECT_EQ(Items(), QStringList{u"two"_qs});
}

TEST_F(ScriptForms, ClosedModuleFreesItself) {
    ASSERT_TRUE(Scripter->CheckPrepared());
    Scripter->SetRootScripter(Scripter.get());
    Scripter->HookModuleClose();
    QPointer<QObject> module = Scripter->Module();
    static_cast<QWidget*>(module.data())->show();
    static_cast<QWidget*>(module.data())->close();
    // The closed form is deleted through a deferred delete, and no event loop runs here to deliver
    // it, so it is sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(module.isNull());
    EXPECT_FALSE(Scripter->OwnsModule());
    EXPECT_EQ(Scripter->Module(), nullptr);
}

TEST_F(ScriptForms, PictureOfTheLoadedForm) {
    ASSERT_TRUE(Scripter->CheckPrepared());
    auto* form = static_cast<QWidget*>(Scripter->Module());
    // Adds the row 'created', so that the list has an item to draw.
    QTest::mouseClick(Control<QPushButton>("Button1"), Qt::LeftButton);
    form->show();
    QApplication::processEvents();
    SaveScreenshot(*form, u"script-form-main"_qs);
    const QImage picture = form->grab().toImage();
    // An image is measured in device pixels, so this equality with the form file's 360 by 240
    // needs a device pixel ratio of 1.
    ASSERT_EQ(picture.size(), QSize(360, 240));
    // The themed button and the list with its item are drawn where the form file put them.
    const QColor background = picture.pixelColor(350, 230);
    // True as soon as one pixel differs from the background. QRect's right() and bottom() are
    // inclusive, so the button's rectangle is scanned over x 232 to 331 and y 56 to 80.
    auto drawn = [&](const QRect& r) {
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (picture.pixelColor(x, y) != background) return true;
        return false;
    };
    EXPECT_TRUE(drawn(QRect(232, 56, 100, 25)));
    EXPECT_TRUE(drawn(QRect(96, 88, 121, 20)));
    // The counter-check: an area below the button and right of the list must stay plain
    // background, otherwise the two checks above would prove nothing.
    EXPECT_FALSE(drawn(QRect(240, 200, 100, 20)));
    EXPECT_EQ(Items(), QStringList{u"created"_qs});
}

} // namespace
