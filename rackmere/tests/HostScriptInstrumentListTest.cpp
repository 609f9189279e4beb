// The instrument list box of a script form, in DelphiScript, VBScript and JScript: the form
// file's sort order, incremental search, columns, range selection and scroll-bar style as
// the unit reads them and as the user's clicks and keys reach the unit's OnClick.
#include <gtest/gtest.h>

#include <QTest>

#include "rackmere/tests/HostScriptSupport.h"
#include "rtl/controls/instruments/InstrumentLists.h"
#include "testing/ChildProcess.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

using namespace script_host;

namespace {

QString FormOf(const QString& AModule) {
    return QStringLiteral(R"(object %1Form: T%1Form
  Left = 0
  Top = 0
  Width = 460
  Height = 100
  Caption = '%1'
  object Plate: TInstrumentBackgroundPanel
    Left = 0
    Top = 0
    Width = 460
    Height = 100
    object Names: TInstrumentListBox
      Left = 10
      Top = 10
      Width = 200
      Height = 73
      Sorted = True
      AlphaNumericSorting = True
      AutoComplete = True
      AutoCompleteDelay = 500
      Columns = 2
      ExtendedSelect = True
      ScrollBars = pssAuto
      MultiSelect = True
      UseCheckBoxes = True
      Items.Strings = (
        'Item10'
        'Item2'
        'Beta'
        'Item21'
        'Item1'
        'Alpha'
        'Xray'
        'Item3')
      OnClick = ListClick
      OnDblClick = ListDblClick%2
    end
    object Plain: TInstrumentListBox
      Left = 220
      Top = 10
      Width = 110
      Height = 73
      Sorted = True
      AlphaNumericSorting = False
      AutoComplete = True
      AutoCompleteDelay = 0
      Columns = 0
      ExtendedSelect = False
      ScrollBars = pssNone
      MultiSelect = True
      Items.Strings = (
        'Item10'
        'Item2'
        'Item1'
        'Item21'
        'Item3'
        'Beta')
      OnClick = ListClick
    end
    object Tall: TInstrumentListBox
      Left = 340
      Top = 10
      Width = 110
      Height = 73
      Items.Strings = (
        'Item10'
        'Item2'
        'Item1'
        'Item21'
        'Item3'
        'Beta')
    end
  end
end
)")
        .arg(AModule)
        // A key handler takes its key as a var parameter, which the script languages but
        // JScript write back.
        .arg(AModule.endsWith(u"Js"_qs) ? QString() : u"\n      OnKeyPress = ListKeyPress"_qs);
}

const char* const cPas = R"(function B(X);
begin
  if X then Result := 'T' else Result := 'F';
end;

function Texts(L);
var I, R;
begin
  R := '';
  for I := 0 to L.Items.Count - 1 do
    R := R + ' ' + L.Items.Strings[I];
  Result := R;
end;

function Settings(L);
begin
  Result := ' ' + B(L.Sorted) + B(L.AlphaNumericSorting) + B(L.AutoComplete) + ' ' +
            IntToStr(L.AutoCompleteDelay) + ' ' + IntToStr(L.Columns) + ' ' + B(L.ExtendedSelect) + ' ' +
            IntToStr(L.ScrollBars);
end;

function Picked(L);
var I, R;
begin
  R := '';
  for I := 0 to L.Count - 1 do
    if L.Selected[I] then R := R + IntToStr(I);
  Result := R + '@' + IntToStr(L.ItemIndex);
end;

procedure ListClick(Sender);
begin
  ListPasForm.Caption := 'ListPas ' + Sender.Name + ' ' + Picked(Sender);
end;

procedure ListDblClick(Sender);
begin
  ListPasForm.Caption := ListPasForm.Caption + ' dbl';
end;

procedure ListKeyPress(Sender; var Key);
begin
  if Key = 'x' then Key := #0;
end;

procedure Main;
var R;
begin
  R := '';
  try
    R := 'names' + Texts(ListPasForm.Names) + ' plain' + Texts(ListPasForm.Plain) + ' set' +
         Settings(ListPasForm.Names) + Settings(ListPasForm.Plain) + Settings(ListPasForm.Tall);
    ListPasForm.Tall.Sorted := True;
    R := R + ' tall' + Texts(ListPasForm.Tall);
  except
    R := 'error: ' + ExceptionMessage + ' after ' + R;
  end;
  ShowInfo(R, 'pas');
end;
)";

const char* const cVbs =
    "Function B(X)\r\n"
    "  If X Then B = \"T\" Else B = \"F\"\r\n"
    "End Function\r\n"
    "Function Texts(L)\r\n"
    "  r = \"\"\r\n"
    "  For I = 0 To L.Items.Count - 1\r\n"
    "    r = r & \" \" & L.Items.Strings(I)\r\n"
    "  Next\r\n"
    "  Texts = r\r\n"
    "End Function\r\n"
    "Function Settings(L)\r\n"
    "  Settings = \" \" & B(L.Sorted) & B(L.AlphaNumericSorting) & B(L.AutoComplete) & \" \" & "
    "L.AutoCompleteDelay & \" \" & L.Columns & \" \" & B(L.ExtendedSelect) & \" \" & L.ScrollBars\r\n"
    "End Function\r\n"
    "Function Picked(L)\r\n"
    "  r = \"\"\r\n"
    "  For I = 0 To L.Count - 1\r\n"
    "    If L.Selected(I) Then r = r & I\r\n"
    "  Next\r\n"
    "  Picked = r & \"@\" & L.ItemIndex\r\n"
    "End Function\r\n"
    "Sub ListClick(Sender)\r\n"
    "  ListVbsForm.Caption = \"ListVbs \" & Sender.Name & \" \" & Picked(Sender)\r\n"
    "End Sub\r\n"
    "Sub ListDblClick(Sender)\r\n"
    "  ListVbsForm.Caption = ListVbsForm.Caption & \" dbl\"\r\n"
    "End Sub\r\n"
    "Sub ListKeyPress(Sender, Key)\r\n"
    "  If Key = \"x\" Then Key = Chr(0)\r\n"
    "End Sub\r\n"
    "Sub Main\r\n"
    "  r = \"names\" & Texts(ListVbsForm.Names) & \" plain\" & Texts(ListVbsForm.Plain) & \" set\" & "
    "Settings(ListVbsForm.Names) & Settings(ListVbsForm.Plain) & Settings(ListVbsForm.Tall)\r\n"
    "  ListVbsForm.Tall.Sorted = True\r\n"
    "  r = r & \" tall\" & Texts(ListVbsForm.Tall)\r\n"
    "  ShowInfo r, \"vbs\"\r\n"
    "End Sub\r\n";

const char* const cJs = R"(function B(X) {
  return X ? 'T' : 'F';
}

function Texts(L) {
  var r = '';
  for (var i = 0; i < L.Items.Count; i++)
    r += ' ' + L.Items.Strings(i);
  return r;
}

function Settings(L) {
  return ' ' + B(L.Sorted) + B(L.AlphaNumericSorting) + B(L.AutoComplete) + ' ' + L.AutoCompleteDelay + ' ' +
         L.Columns + ' ' + B(L.ExtendedSelect) + ' ' + L.ScrollBars;
}

function Picked(L) {
  var r = '';
  for (var i = 0; i < L.Count; i++)
    if (L.Selected(i)) r += i;
  return r + '@' + L.ItemIndex;
}

function ListClick(Sender) {
  ListJsForm.Caption = 'ListJs ' + Sender.Name + ' ' + Picked(Sender);
}

function ListDblClick(Sender) {
  ListJsForm.Caption = ListJsForm.Caption + ' dbl';
}

function Main() {
  var r = '';
  try {
    r = 'names' + Texts(ListJsForm.Names) + ' plain' + Texts(ListJsForm.Plain) + ' set' +
        Settings(ListJsForm.Names) + Settings(ListJsForm.Plain) + Settings(ListJsForm.Tall);
    ListJsForm.Tall.Sorted = true;
    r += ' tall' + Texts(ListJsForm.Tall);
  } catch (e) {
    r = 'error: ' + e.message + ' after ' + r;
  }
  ShowInfo(r, 'js');
}
)";

QPoint RowPoint(const TInstrumentListBox& AList, int AIndex) {
    const QRect r = AList.ItemRect(AIndex);
    return {r.left() + 6, r.center().y()};
}

} // namespace

// The form file sorts "Names" in the alpha-numeric order ("Item2" before "Item10") and
// "Plain" in the plain text order, and each unit reads the seven settings back (the third
// list shows the defaults, then sorts when the unit asks). "Names" fills its two columns top
// to bottom: a click at the top of the second column picks the fifth item. With
// ExtendedSelect a Shift-click selects the range from the last click; without, it adds the
// one row. Keys typed within the 500 ms delay (on the list's clock, stepped here) extend
// the prefix and a longer pause starts afresh; with a delay of 0 every key starts afresh.
// "Plain" shows no scroll bar with pssNone though its rows overflow; "Tall" shows one.
TEST(HostScriptInstrumentList, TheFormFilesOrderSearchColumnsAndSelectionReachTheUnitInEachLanguage) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QuillrunPath());
    uint32_t now = 50000;
    TThreeLanguageRun run(u"script instrument list"_qs, u"List"_qs, cPas, cVbs, cJs, FormOf);
    const std::string expected = "names Alpha Beta Item1 Item2 Item3 Item10 Item21 Xray"
                                 " plain Beta Item1 Item10 Item2 Item21 Item3"
                                 " set TTT 500 2 T 4 TFT 0 0 F 0 FTT 500 0 T 4"
                                 " tall Beta Item1 Item2 Item3 Item10 Item21";
    for (const QString& module : run.Modules) {
        SCOPED_TRACE(module.toStdString());
        QWidget* form = run.RunMainForForm(module, expected);
        ASSERT_TRUE(form);
        auto* names = form->findChild<TInstrumentListBox*>(u"Names"_qs);
        auto* plain = form->findChild<TInstrumentListBox*>(u"Plain"_qs);
        auto* tall = form->findChild<TInstrumentListBox*>(u"Tall"_qs);
        ASSERT_TRUE(names && plain && tall);
        const auto title = [&module](const char* AClicked) {
            return (module + u' ' + QLatin1String(AClicked)).toStdString();
        };

        ASSERT_EQ(names->RowsPerColumn(), 4);
        EXPECT_EQ(names->ItemRect(4).top(), names->ItemRect(0).top());
        EXPECT_GT(names->ItemRect(4).left(), names->ItemRect(3).left());
        EXPECT_GT(names->ItemRect(3).top(), names->ItemRect(0).top());
        QTest::mouseClick(names, Qt::LeftButton, {}, RowPoint(*names, 4));
        EXPECT_EQ(form->windowTitle().toStdString(), title("Names 4@4")) << "the top of the second column";
        QTest::mouseClick(names, Qt::LeftButton, {}, RowPoint(*names, 1));
        QTest::mouseClick(names, Qt::LeftButton, Qt::ShiftModifier, RowPoint(*names, 3));
        EXPECT_EQ(form->windowTitle().toStdString(), title("Names 123@3"));
        QTest::mouseClick(plain, Qt::LeftButton, {}, RowPoint(*plain, 1));
        QTest::mouseClick(plain, Qt::LeftButton, Qt::ShiftModifier, RowPoint(*plain, 3));
        EXPECT_EQ(form->windowTitle().toStdString(), title("Plain 13@3"));

        names->SetTickSource([&now] { return now; });
        for (char key : std::string("item10")) {
            now += 100;
            QTest::keyClick(names, key);
        }
        EXPECT_EQ(form->windowTitle().toStdString(), title("Names 5@5")) << "Item10";
        now += 600;
        QTest::keyClick(names, 'b');
        EXPECT_EQ(form->windowTitle().toStdString(), title("Names 1@1")) << "Beta, after the pause";
        now += 499;
        QTest::keyClick(names, 'e');
        EXPECT_EQ(form->windowTitle().toStdString(), title("Names 1@1")) << "still Beta for \"be\"";
        now += 500;
        QTest::keyClick(names, 'a');
        EXPECT_EQ(form->windowTitle().toStdString(), title("Names 0@0")) << "Alpha: \"a\" afresh";
        now += 600;
        QTest::keyClick(names, 'x');
        EXPECT_EQ(form->windowTitle().toStdString(),
                  title(module.endsWith(u"Js"_qs) ? "Names 7@7" : "Names 0@0"))
            << "the unit's OnKeyPress swallows \"x\" ahead of the search for Xray";
        // Each key afresh: "i" twice moves on from Item21 to Item3, where "ii" would stay.
        QTest::keyClick(plain, 'i');
        EXPECT_EQ(form->windowTitle().toStdString(), title("Plain 4@4"));
        QTest::keyClick(plain, 'i');
        EXPECT_EQ(form->windowTitle().toStdString(), title("Plain 5@5"));

        EXPECT_GT(plain->Count(), plain->VisibleCount());
        EXPECT_FALSE(plain->ScrollBar()->isVisible()) << "pssNone";
        EXPECT_TRUE(tall->ScrollBar()->isVisible()) << "pssAuto, the default";
        EXPECT_FALSE(names->HorzScrollBar()->isVisible()) << "two columns of four hold the seven items";

        // A double click: the press picks the row, then the unit hears of the double click.
        QTest::mouseClick(names, Qt::LeftButton, {}, RowPoint(*names, 6));
        QTest::mouseDClick(names, Qt::LeftButton, {}, RowPoint(*names, 6));
        QTest::mouseRelease(names, Qt::LeftButton, {}, RowPoint(*names, 6));
        EXPECT_EQ(form->windowTitle().toStdString(), title("Names 6@6 dbl"));

        // The check boxes sit in each item's own column.
        for (int item : {0, 2, 5}) {
            const QRect r = names->ItemRect(item);
            QTest::mouseClick(names, Qt::LeftButton, {},
                              QPoint(r.left() - names->CheckAreaWidth() + 3, r.center().y()));
            EXPECT_TRUE(names->Checked(item)) << item;
        }
        EXPECT_EQ(form->windowTitle().toStdString(), title("Names 6@6 dbl"))
            << "a check box click picks no row";
        names->setFocus();
        SaveScreenshot(*form, u"script-form-instrument-list-"_qs + module.mid(4).toLower());
    }
}
