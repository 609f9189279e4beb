// The decision popup: a small borderless window under a row's Decision cell of the
// Differences form, in which the user picks the decision of one difference: "<<" or the
// "Update Schematic" pictures for decision 1, ">>" or the "Update PCB" pictures for
// decision 2, "No Updates" and "Cancel" for no action. "<<" and ">>" are enabled, and the
// labels and pictures answer, only where the target editor supports the action; closing the
// popup any other way keeps the old decision.
#pragma once

#include <QPoint>

#include "atlasdesk/comparator/Differences.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QLabel;
class TXPBitBtn;

namespace atlasdesk {

class TECO_Decision : public TServerDialog {
public:
    TECO_Decision(TDifference& Difference, const QPoint& Position, QWidget* Owner = nullptr);

    TDifference& Difference() const { return FDifference; }
    // The decision the popup leaves when it closes with OK.
    TDifferenceDecision WorkingDecision() const { return FDecision; }
    // Sets the working value and closes with OK (what every button, label and picture does).
    void Choose(TDifferenceDecision Decision);
    // A label's or picture's click: the decision only where the target editor supports it.
    void ChooseByPicture(TDifferenceDecision Decision);
    // The controls that choose decision 1 and decision 2 (labels and pictures).
    const std::vector<QLabel*>& Document1Choices() const { return FDocument1Choices; }
    const std::vector<QLabel*>& Document2Choices() const { return FDocument2Choices; }
    bool PersistsBounds() override { return false; }
    bool HasContextHelpButton() override { return false; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    TDifference& FDifference;
    TDifferenceDecision FDecision;
    TXPBitBtn* FUpdateDocument1;
    TXPBitBtn* FUpdateDocument2;
    std::vector<QLabel*> FDocument1Choices;
    std::vector<QLabel*> FDocument2Choices;
};

// Shows the popup at the screen point; the decision chosen when it closed with OK, else the
// difference's decision as it was.
TDifferenceDecision ChooseDecision(int X, int Y, TDifference& Difference);

} // namespace atlasdesk
