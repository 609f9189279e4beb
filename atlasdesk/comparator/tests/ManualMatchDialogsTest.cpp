// The manual pass of a list pair through its two dialogs, answered as a user would: two
// sheets whose nets share no name nor member, so that all stay unmatched; Match Manually
// says Yes, and in Match Objects the user pairs a net (through one of its member rows)
// with ">" and "Continue". Then "<" and "<<" giving objects back, and "Cancel" stopping
// the run with nothing handed over.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "atlasdesk/comparator/Form_UnmatchedObjects.h"
#include "atlasdesk/comparator/ListPairReports.h"
#include "atlasdesk/comparator/ListPairs.h"
#include "rtl/controls/widgets/XPTreeList.h"
#include "testing/DesignBuilder.h"
#include "testing/Screenshot.h"

namespace manual_match_dialogs_test {

using namespace atlasdesk;

// Leaves member matching and scoring to the base class and reports nothing, so the tests see just
// the passes and the dialogs.
class TNetsPair : public TListPair {
public:
    TNetsPair(TConnectiveList* Reference, TConnectiveList* Target, TComparisonOption* AOption)
        : TListPair(nullptr, Reference, Target) {
        // FOption belongs to the base class and so cannot be set in the initialiser list. The
        // option is not copied: the run changes the caller's own object.
        FOption = AOption;
    }
    QString ClassName() const override { return QStringLiteral("TListPair_TestNets"); }
    void ReportObjectDifferences(TMatchedPair&) override {}
};

// Answers each modal form with the step given for its object name; the result is the
// form's own once the step clicked its buttons.
class Steps {
public:
    explicit Steps(std::map<QString, std::function<void(TFormWithHelp&)>> AActs)
        : FActs(std::move(AActs)) {
        // The hook captures this, so the object must stay in place while it is installed. No event
        // loop runs: the step clicks the buttons, which set the result returned here. A form
        // without a step is still noted in Shown and returns the result it already had.
        FPrevious = SetModalFormHook([this](TFormWithHelp& Form) {
            Shown << Form.objectName() + u':' + Form.windowTitle();
            const auto act = FActs.find(Form.objectName());
            if (act != FActs.end()) act->second(Form);
            return Form.result();
        });
        // For this test only: the module installs them for good.
        FPreviousDialogs = SetListPairDialogs({AskManualMatch, MatchObjectsManually});
    }
    // Puts both hooks back, also when a failed assertion leaves the test early, so later tests do
    // not call into a destroyed object.
    ~Steps() {
        SetListPairDialogs(FPreviousDialogs);
        SetModalFormHook(FPrevious);
    }
    QStringList Shown;

private:
    std::map<QString, std::function<void(TFormWithHelp&)>> FActs;
    TModalFormHook FPrevious;
    TListPairDialogs FPreviousDialogs;
};

// Name must be the object name of a QPushButton inside the form, since the found pointer is used
// directly. Clicking a disabled button has no effect in Qt.
void Click(QWidget& Form, const char* Name) {
    Form.findChild<QPushButton*>(QLatin1String(Name))->click();
}

class ManualMatch : public ::testing::Test {
protected:
    ManualMatch() {
        // On sheet A this wires U1-1 to CLK and U1-2 to DATA; on sheet B the same pin names go to
        // SCLK and SDATA. Each net thus has one pin, shown as its member row.
        for (const auto& [sheet, names] :
             {std::pair{&A, QStringList{"CLK", "DATA"}}, std::pair{&B, QStringList{"SCLK", "SDATA"}}})
            for (int i = 0; i < names.size(); ++i) {
                const QString pin = QStringLiteral("U1-%1").arg(i + 1);
                Design.Pin(*sheet, pin, eElectricPassive);
                Design.Item(*sheet, eIdNetLabel, names[i]);
                Design.Wire(*sheet, pin + u' ' + names[i]);
            }
    }
    static QStringList Names(const TConnectiveList& List) {
        QStringList names;
        for (int32_t i = 0; i < List.GetCount(); ++i)
            names << static_cast<TConnective*>(List.GetItem(i))->GetLongDescriptor();
        return names;
    }
    // One fixed decimal makes a score of 1 read "1.0". No pairs give an empty text, which the
    // cancel test compares with.
    static QString PairsText(TListPair& Pair) {
        QStringList texts;
        for (const auto& pair : Pair.Pairs())
            texts << pair->ReferenceObject->GetLongDescriptor() + u'=' +
                         pair->TargetObject->GetLongDescriptor() + u' ' +
                         QString::number(pair->Percentage, 'f', 1);
        return texts.join(u' ');
    }
    // Focuses the row showing the text (an object or a member row) in the list.
    static void Focus(TXPTreeList& List, const QString& Text) {
        // Each top row is tried before its own children, and the first row with the text wins. A
        // missing row records a failure, but the step goes on with the old focus.
        for (int i = 0; i < List.TopCount(); ++i) {
            TdxTreeListNode* row = List.TopNodes(i);
            if (List.Values(row, 0) == Text) return List.SetFocusedNode(row);
            for (int c = 0; c < List.ChildCount(row); ++c)
                if (List.Values(List.Child(row, c), 0) == Text)
                    return List.SetFocusedNode(List.Child(row, c));
        }
        ADD_FAILURE() << "no row " << Text.toStdString();
    }
    static QStringList Rows(TXPTreeList& List) {
        QStringList rows;
        // The list of matched pairs has a second column, giving "CLK=SCLK"; a list with one column
        // gives the bare name.
        for (int i = 0; i < List.TopCount(); ++i)
            rows << List.Values(List.TopNodes(i), 0) +
                        (List.ColumnCount() > 1 ? u'=' + List.Values(List.TopNodes(i), 1) : QString());
        return rows;
    }

    // Must be declared before A and B, which are references to sheets made by it and are
    // initialised in this order.
    testing_support::TDesignBuilder Design;
    TSourceDocument& A = Design.Sheet(QStringLiteral("A.SchDoc"));
    TSourceDocument& B = Design.Sheet(QStringLiteral("B.SchDoc"));
    TComparisonOption Option{eIdNet};
};

TEST_F(ManualMatch, APairMadeByHandCarriesOnePercentAndLeavesTheUnmatchedLists) {
    // Sheet A is the reference side and sheet B the target side, so texts read "A's net=B's net".
    TNetsPair pair(&A.Nets, &B.Nets, &Option);
    QString question;
    QString caption;
    QString group;
    QStringList membersShown;
    Steps steps({{QStringLiteral("ConfirmManualMatchForm"),
                  [&](TFormWithHelp& Form) {
                      // Copied while the form is open, so that it can be checked after Run has
                      // returned.
                      question = Form.findChild<QLabel*>(QStringLiteral("labelMessage"))->text();
                      Click(Form, "btnYes");
                  }},
                 {QStringLiteral("UnmatchedObjectsForm"), [&](TFormWithHelp& Form) {
                      auto& dialog = static_cast<TUnmatchedObjectsForm&>(Form);
                      caption = dialog.windowTitle();
                      group = dialog.UnmatchedGroup()->title();
                      TXPTreeList& reference = *dialog.UnmatchedReference();
                      membersShown << reference.Values(reference.Child(reference.TopNodes(0), 0), 0);
                      // ">" with one side focused does nothing.
                      Focus(reference, QStringLiteral("Pin U1-1"));
                      // The focus is on the pin row, not on CLK itself. Once SCLK is focused too,
                      // the same click pairs the net that owns the pin.
                      Click(dialog, "Button_CreateSoftMatch");
                      EXPECT_TRUE(dialog.PairsMade().empty());
                      Focus(*dialog.UnmatchedTarget(), QStringLiteral("SCLK"));
                      Click(dialog, "Button_CreateSoftMatch");
                      EXPECT_EQ(Rows(*dialog.Matched()).join(u' '), QStringLiteral("CLK=SCLK"));
                      EXPECT_EQ(Rows(reference).join(u' '), QStringLiteral("DATA"));
                      SaveScreenshot(dialog, QStringLiteral("match-objects"));
                      Click(dialog, "btnContinue");
                  }}});
    EXPECT_TRUE(pair.Run());
    // Checks inside the steps count for something only if the steps ran; this text proves that
    // both forms came up, in this order.
    EXPECT_EQ(steps.Shown.join(u'|'),
              QStringLiteral("ConfirmManualMatchForm:Match Manually|UnmatchedObjectsForm:Match Nets"));
    EXPECT_EQ(question,
              QStringLiteral("Some nets were not able to be matched.  Try to match these manually?"));
    EXPECT_EQ(caption, QStringLiteral("Match Nets"));
    EXPECT_EQ(group, QStringLiteral("Unmatched Nets"));
    EXPECT_EQ(membersShown.join(u' '), QStringLiteral("Pin U1-1"));
    EXPECT_EQ(PairsText(pair), QStringLiteral("CLK=SCLK 1.0"));
    // The leftovers are collected again after Continue, so the paired CLK and SCLK are gone from
    // both lists.
    EXPECT_EQ(Names(pair.UnmatchedReferenceObjects()).join(u' '), QStringLiteral("DATA"));
    EXPECT_EQ(Names(pair.UnmatchedTargetObjects()).join(u' '), QStringLiteral("SDATA"));
    // The box was not ticked, so a Yes alone does not switch off the question.
    EXPECT_TRUE(Option.Confirm);
}

TEST_F(ManualMatch, BrokenPairsGoBackAndCancelStopsTheRunWithNothingHandedOver) {
    TNetsPair pair(&A.Nets, &B.Nets, &Option);
    Steps steps(
        {{QStringLiteral("ConfirmManualMatchForm"),
          [&](TFormWithHelp& Form) {
              Form.findChild<QCheckBox*>(QStringLiteral("checkDontAsk"))->setChecked(true);
              Click(Form, "btnYes");
          }},
         {QStringLiteral("UnmatchedObjectsForm"), [&](TFormWithHelp& Form) {
              auto& dialog = static_cast<TUnmatchedObjectsForm&>(Form);
              // Pairs the nets crosswise, which empties both unmatched lists and makes the order
              // in which objects come back visible.
              for (const auto& [reference, target] : {std::pair{"CLK", "SDATA"}, std::pair{"DATA", "SCLK"}}) {
                  Focus(*dialog.UnmatchedReference(), QLatin1String(reference));
                  Focus(*dialog.UnmatchedTarget(), QLatin1String(target));
                  Click(dialog, "Button_CreateSoftMatch");
              }
              EXPECT_EQ(Rows(*dialog.Matched()).join(u' '), QStringLiteral("CLK=SDATA DATA=SCLK"));
              // "<" on the focused pair: both objects go to the end of their lists.
              dialog.Matched()->SetFocusedNode(dialog.Matched()->TopNodes(0));
              // Breaks CLK=SDATA and leaves DATA=SCLK in place.
              Click(dialog, "Button_DestroySoftMatch");
              EXPECT_EQ(Rows(*dialog.UnmatchedReference()).join(u' '), QStringLiteral("CLK"));
              EXPECT_EQ(Rows(*dialog.UnmatchedTarget()).join(u' '), QStringLiteral("SDATA"));
              Click(dialog, "Button_RemoveAllMatches");
              EXPECT_EQ(Rows(*dialog.UnmatchedReference()).join(u' '), QStringLiteral("CLK DATA"));
              // SDATA came back first and SCLK was added behind it, so the order is now the
              // reverse of the sheet's SCLK, SDATA.
              EXPECT_EQ(Rows(*dialog.UnmatchedTarget()).join(u' '), QStringLiteral("SDATA SCLK"));
              EXPECT_TRUE(dialog.PairsMade().empty());
              Focus(*dialog.UnmatchedReference(), QStringLiteral("CLK"));
              Focus(*dialog.UnmatchedTarget(), QStringLiteral("SCLK"));
              // Makes one pair again so that the cancel has something to discard.
              Click(dialog, "Button_CreateSoftMatch");
              Click(dialog, "btnCancel");
          }}});
    EXPECT_FALSE(pair.Run());
    // A pair made in the dialog stays with the dialog until Continue, so after the cancel the list
    // pair has none and both references still count as unmatched.
    EXPECT_EQ(PairsText(pair), QString());
    EXPECT_EQ(pair.UnmatchedReferenceObjects().GetCount(), 2);
    // The answer is remembered: no question next time, the dialog straight away.
    EXPECT_FALSE(Option.Confirm);
    // ShowMatch holds the remembered Yes.
    EXPECT_TRUE(Option.ShowMatch);
    // A cancelled run has to clear its marks just like a completed one.
    for (TConnectiveList* list : {&A.Nets, &B.Nets})
        for (int32_t i = 0; i < list->GetCount(); ++i)
            EXPECT_FALSE(static_cast<TConnective*>(list->GetItem(i))->Matched);
}

} // namespace manual_match_dialogs_test
