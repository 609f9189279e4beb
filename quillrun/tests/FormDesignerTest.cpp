// The form designer on form files of its own: what the inspector shows and hides, the
// wide-character editor's texts, the sheet editor's "Delete Page", and a binary form file
// written back binary.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>

#include "quillrun/Form_ScriptFormDesigner.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/containers/XPPageControl.h"
#include "rtl/controls/widgets/XPLabels.h"
#include "rtl/scriptbindings/controls/ControlBindings.h"
#include "rtl/scriptforms/XPScriptComponents.h"
#include "testing/TestSupport.h"

namespace {

const char* const cForm = R"(object Form1: TForm1
  Width = 400
  Height = 300
  object Pages: TWinXPPageControl
    Width = 200
    Height = 100
    object Sheet1: TWinXPTabSheet
      Caption = 'One'
    end
    object Sheet2: TWinXPTabSheet
      Caption = 'Two'
    end
    object Sheet3: TWinXPTabSheet
      Caption = 'Three'
    end
  end
  object Knob: TInstrumentTrackBar
    Left = 220
  end
  object Face: TInstrumentPanel
    Left = 8
    Top = 120
    Width = 100
    Height = 40
  end
  object Icon1: TXPIcon
    Left = 300
  end
  object Images1: TXPImageList
    Left = 8
    Top = 8
  end
end
)";

class ScriptFormDesigner : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterXPScriptComponents();
        script_bindings::RegisterControlBindings();
    }
    QString Write(const QByteArray& Text) {
        const QString path = testing_support::MakeTempDir(u"forms"_qs) + u"/Unit1.dfm"_qs;
        testing_support::WriteFile(path, Text);
        return path;
    }
};

} // namespace

// The slider's obsolete properties are registered without an editor: the inspector hides
// them, and shows what is left; binary picture and image data are never shown.
TEST_F(ScriptFormDesigner, TheInspectorHidesTheInstrumentPropertiesRegisteredWithoutAnEditor) {
    quillrun::TScriptFormDesigner designer(Write(cForm));
    designer.Select(u"Knob"_qs);
    const QStringList shown = designer.InspectedProperties();
    for (const char* hidden : {"Increment", "ScaleVisible", "Color", "ParentColor"})
        EXPECT_FALSE(shown.contains(QLatin1String(hidden))) << hidden;
    EXPECT_TRUE(shown.contains(u"Left"_qs));
    EXPECT_EQ(designer.PropertyText(u"Left"_qs), u"220"_qs);
    // Picture and image data are the controls' to write, not text to type.
    designer.Select(u"Icon1"_qs);
    EXPECT_FALSE(designer.InspectedProperties().contains(u"Data"_qs));
    designer.Select(u"Images1"_qs);
    const QStringList list = designer.InspectedProperties();
    EXPECT_FALSE(list.contains(u"CompressedBitmap"_qs));
    EXPECT_TRUE(list.contains(u"Width"_qs) && list.contains(u"Height"_qs)) << list.join(u' ').toStdString();
}

// "Delete Page" on the active middle sheet: the next sheet takes its place, and the form
// file loses the sheet.
TEST_F(ScriptFormDesigner, DeletePageKeepsTheTabIndexAndTheFileLosesTheSheet) {
    quillrun::TScriptFormDesigner designer(Write(cForm));
    auto* pages = dynamic_cast<TWinXPPageControl*>(designer.LiveComponent(u"Pages"_qs));
    ASSERT_TRUE(pages);
    pages->SetActivePage(pages->Pages(1));
    ASSERT_EQ(designer.Verbs(u"Sheet2"_qs).value(3), u"Delete Page"_qs);
    designer.ExecuteVerb(u"Sheet2"_qs, 3);
    pages = dynamic_cast<TWinXPPageControl*>(designer.LiveComponent(u"Pages"_qs));
    ASSERT_TRUE(pages);
    EXPECT_EQ(pages->PageCount(), 2);
    ASSERT_TRUE(pages->ActivePage());
    EXPECT_EQ(pages->ActivePage()->objectName(), u"Sheet3"_qs);
    EXPECT_FALSE(designer.LiveComponent(u"Sheet2"_qs));
    ASSERT_TRUE(designer.Save());
    const QString saved = QString::fromUtf8(testing_support::ReadFile(designer.FileName()));
    EXPECT_FALSE(saved.contains(u"Sheet2"_qs)) << saved.toStdString();
    EXPECT_TRUE(saved.contains(u"object Sheet3: TWinXPTabSheet"_qs)) << saved.toStdString();
}

// A binary form file stays binary, and what it held reads back.
TEST_F(ScriptFormDesigner, ABinaryFormFileIsWrittenBackBinary) {
    TCompFiler filer;
    const QString path = Write(TCompFiler::WriteBinary(filer.ParseText(cForm)));
    {
        quillrun::TScriptFormDesigner designer(path);
        designer.Select(u"Knob"_qs);
        ASSERT_TRUE(designer.SetPropertyText(u"Left"_qs, u"240"_qs));
        ASSERT_TRUE(designer.Save());
    }
    const QByteArray saved = testing_support::ReadFile(path);
    ASSERT_TRUE(saved.startsWith("TPF0"));
    quillrun::TScriptFormDesigner again(path);
    again.Select(u"Knob"_qs);
    EXPECT_EQ(again.PropertyText(u"Left"_qs), u"240"_qs);
}

// A form file that cannot be read names itself and the fault.
TEST_F(ScriptFormDesigner, ADamagedFormFileIsRefusedWithItsPlace) {
    const QString path = Write("object Form1: TForm1\n  Width = 'wide\nend\n");
    try {
        quillrun::TScriptFormDesigner designer(path);
        FAIL() << "opened";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains(path)) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(u"line 2"_qs)) << e.Message().toStdString();
    }
}

// Closing a changed form asks first: Cancel keeps the designer open, Yes saves and closes.
TEST_F(ScriptFormDesigner, ClosingAChangedFormAsksToSaveIt) {
    const QString path = Write(cForm);
    auto* designer = new quillrun::TScriptFormDesigner(path);
    QPointer<QWidget> alive(designer);
    designer->show();
    designer->Select(u"Knob"_qs);
    ASSERT_TRUE(designer->SetPropertyText(u"Left"_qs, u"260"_qs));
    QStringList asked;
    int32_t answer = mrCancel;
    const TDialogHook previous = SetDialogHook([&](TDialogRequest& Request) {
        asked << Request.Msg;
        return answer;
    });
    EXPECT_FALSE(designer->close());
    EXPECT_TRUE(alive);
    answer = mrYes;
    EXPECT_TRUE(designer->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetDialogHook(previous);
    EXPECT_FALSE(alive);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0], QStringLiteral("The form \"%1\" has changed. Save it?").arg(path));
    EXPECT_TRUE(QString::fromUtf8(testing_support::ReadFile(path)).contains(u"Left = 260"_qs));
}

// A face style chosen in the inspector keeps the panel off its plate's style in the file too,
// so that reading the file does not give the panel back to the plate.
TEST_F(ScriptFormDesigner, AHandSetDisplayStyleIsWrittenWithParentDisplayStyleOff) {
    quillrun::TScriptFormDesigner designer(Write(cForm));
    designer.Select(u"Face"_qs);
    QStringList shown;
    const TDialogHook previous = SetDialogHook([&](TDialogRequest& Request) {
        shown << Request.Msg;
        return int32_t(mrOk);
    });
    const bool set = designer.SetPropertyText(u"DisplayStyle"_qs, u"dsBlue"_qs);
    SetDialogHook(previous);
    ASSERT_TRUE(set) << shown.join(u'\n').toStdString();
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u'\n').toStdString();
    ASSERT_TRUE(designer.Save());
    const QString text = QString::fromUtf8(testing_support::ReadFile(designer.FileName()));
    const QString face = text.mid(text.indexOf(u"object Face"_qs)).section(u"end"_qs, 0, 0);
    EXPECT_TRUE(face.contains(u"DisplayStyle = dsBlue"_qs) && face.contains(u"ParentDisplayStyle = False"_qs))
        << face.toStdString();
}

// A form's action list with its action, and a label showing the action: the designer shows
// the label with the action's caption and writes the list, its action and the label's link
// back.
TEST_F(ScriptFormDesigner, AnActionListAndTheLabelShowingItsActionAreWrittenBack) {
    quillrun::TScriptFormDesigner designer(Write(R"(object Form1: TForm1
  Width = 300
  Height = 200
  object AL: TActionList
    object GoAction: TAction
      Caption = '&Go'
      OnExecute = GoExecute
    end
  end
  object L: TXPLabel
    Left = 8
    Top = 8
    Width = 80
    Height = 20
    Action = GoAction
  end
end
)"));
    auto* label = dynamic_cast<TXPLabel*>(designer.LiveComponent(u"L"_qs));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->Caption(), u"&Go"_qs);
    ASSERT_TRUE(designer.Save());
    const QString saved = QString::fromUtf8(testing_support::ReadFile(designer.FileName()));
    EXPECT_TRUE(saved.contains(u"object AL: TActionList"_qs)) << saved.toStdString();
    EXPECT_TRUE(saved.contains(u"object GoAction: TAction"_qs)) << saved.toStdString();
    EXPECT_TRUE(saved.contains(u"OnExecute = GoExecute"_qs)) << saved.toStdString();
    EXPECT_TRUE(saved.contains(u"Action = GoAction"_qs)) << saved.toStdString();
}

// A check-box set's item whose click goes to a handler is written back as an item with its
// OnClick; its check box is no component of the form file.
TEST_F(ScriptFormDesigner, ACheckBoxItemsHandlerIsWrittenWithTheItemAndItsBoxIsNot) {
    quillrun::TScriptFormDesigner designer(Write(R"(object Form1: TForm1
  Width = 300
  Height = 200
  object Set1: TXPCheckBoxesControl
    Left = 8
    Top = 8
    Width = 200
    Height = 40
    CheckBoxes = <
      item
        Caption = 'One'
        OnClick = OneClick
      end>
  end
end
)"));
    ASSERT_TRUE(designer.LiveComponent(u"Set1"_qs));
    ASSERT_TRUE(designer.Save());
    const QString saved = QString::fromUtf8(testing_support::ReadFile(designer.FileName()));
    EXPECT_TRUE(saved.contains(u"Caption = 'One'"_qs)) << saved.toStdString();
    EXPECT_TRUE(saved.contains(u"OnClick = OneClick"_qs)) << saved.toStdString();
    EXPECT_FALSE(saved.contains(u": TXPCheckBox\n"_qs)) << saved.toStdString();
}
