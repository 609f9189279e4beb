/*
 * Builds and runs a modal popup that returns one decision for one difference, without writing to
 * the difference itself. ChooseDecision creates the popup on the stack, runs it and reads the
 * result. The buttons call Choose directly, while mouse releases over labels and pictures arrive
 * through eventFilter and pass ChooseByPicture first. Both routes end in Choose, which stores
 * FDecision and closes the dialog. The popup keeps a reference to the difference, so the
 * difference must outlive it.
 */
#include "atlasdesk/comparator/Form_ECODecision.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>

#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/controls/containers/XPThemeForm.h"
#include "rtl/util/RT_ImageList.h"

namespace atlasdesk {

namespace {

// The pictures beside each label: the schematic side's and the board side's documents.
constexpr int32_t cSchematicPictures[] = {cImageIndex_Component, cImageIndex_Pin, cImageIndex_Folder,
                                          cImageIndex_ChangeGroup};
// The constructor passes the lengths of these arrays as plain numbers, 4 and 2, so a picture added
// or taken away here needs the matching count changed there.
constexpr int32_t cPcbPictures[] = {cImageIndex_Component, cImageIndex_ChangeGroup};

} // namespace

TECO_Decision::TECO_Decision(TDifference& Difference, const QPoint& Position, QWidget* Owner)
    : TServerDialog(Owner)
    , FDifference(Difference)
    , FDecision(Difference.Decision) {
    setObjectName(QStringLiteral("ECO_Decision"));
    setWindowTitle(QStringLiteral("Decision"));
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    const auto addChoices = [this, layout](int Row, const char* Name, const QString& Caption,
                                           const int32_t* Pictures, int Count,
                                           std::vector<QLabel*>& Choices) {
        auto* label = new QLabel(Caption, this);
        label->setObjectName(QLatin1String(Name));
        layout->addWidget(label, Row, 0);
        Choices.push_back(label);
        for (int i = 0; i < Count; ++i) {
            auto* picture = new QLabel(this);
            // Picture names count from 1: the first one in the Label2 row is Label2_Image1.
            picture->setObjectName(QStringLiteral("%1_Image%2").arg(QLatin1String(Name)).arg(i + 1));
            picture->setPixmap(MainImageList()->Pixmap(Pictures[i]));
            layout->addWidget(picture, Row, i + 1);
            Choices.push_back(picture);
        }
        // Runs once the row is complete, so the label at the front of Choices gets the same hand
        // cursor and event filter as its pictures.
        for (QLabel* choice : Choices) {
            choice->setCursor(Qt::PointingHandCursor);
            choice->installEventFilter(this);
        }
    };
    addChoices(0, "Label2", QStringLiteral("Update Schematic"), cSchematicPictures, 4, FDocument1Choices);
    addChoices(1, "Label3", QStringLiteral("Update PCB"), cPcbPictures, 2, FDocument2Choices);
    FUpdateDocument1 =
        CreateDialogButton(this, this, QStringLiteral("Button_UpdateDocument1"), QStringLiteral("<<"));
    FUpdateDocument2 =
        CreateDialogButton(this, this, QStringLiteral("Button_UpdateDocument2"), QStringLiteral(">>"));
    auto* noAction =
        CreateDialogButton(this, this, QStringLiteral("Button_NoAction"), QStringLiteral("No Updates"));
    auto* cancel = CreateDialogButton(this, this, QStringLiteral("Button_Cancel"), QStringLiteral("Cancel"));
    connect(FUpdateDocument1, &QPushButton::clicked, this,
            [this] { Choose(eDifferenceDecision_UpdateDocument1); });
    connect(FUpdateDocument2, &QPushButton::clicked, this,
            [this] { Choose(eDifferenceDecision_UpdateDocument2); });
    connect(noAction, &QPushButton::clicked, this, [this] { Choose(eDifferenceDecision_NoAction); });
    connect(cancel, &QPushButton::clicked, this, [this] { Choose(eDifferenceDecision_NoAction); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(FUpdateDocument1);
    buttons->addWidget(FUpdateDocument2);
    buttons->addWidget(noAction);
    buttons->addWidget(cancel);
    // Spans five columns, the width of the longest row: one label and four pictures.
    layout->addLayout(buttons, 2, 0, 1, 5);
    // The two buttons are settled here once, whereas ChooseByPicture asks again at each click.
    FUpdateDocument1->setEnabled(FDifference.CanApplyDecision(eDifferenceDecision_UpdateDocument1));
    FUpdateDocument2->setEnabled(FDifference.CanApplyDecision(eDifferenceDecision_UpdateDocument2));
    Loaded();
    // A captionless popup with a thin border at the point given, belonging to the host's
    // main window: settled now, so the modal run keeps it.
    CreateWindow();
    // No caption: the themed frame, which would draw one, goes.
    if (TThemeForm* frame = FindThemeForm(this)) {
        frame->hide();
        // One pixel on each side leaves room for the border that the style sheet below asks for.
        setContentsMargins(1, 1, 1, 1);
        adjustSize();
    }
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    setStyleSheet(QStringLiteral("TECO_Decision { border: 1px solid gray; }"));
    // A popup is a top-level window, so Position is taken in screen coordinates.
    move(Position);
}

void TECO_Decision::Choose(TDifferenceDecision Decision) {
    // Stored before done, because ChooseDecision reads WorkingDecision as soon as the modal run
    // returns.
    FDecision = Decision;
    done(mrOk);
}

void TECO_Decision::ChooseByPicture(TDifferenceDecision Decision) {
    // The labels and pictures stay clickable, but never give a decision whose action the
    // target editor cannot carry out: the change order would skip it while the form showed
    // it as decided.
    if (FDifference.CanApplyDecision(Decision)) Choose(Decision);
}

bool TECO_Decision::eventFilter(QObject* Watched, QEvent* Event) {
    // Acts on the release of any mouse button. A release over a choice is consumed even when
    // ChooseByPicture turns the decision down, and the popup then stays open.
    if (Event->type() == QEvent::MouseButtonRelease) {
        for (QLabel* choice : FDocument1Choices)
            if (Watched == choice) {
                ChooseByPicture(eDifferenceDecision_UpdateDocument1);
                return true;
            }
        for (QLabel* choice : FDocument2Choices)
            if (Watched == choice) {
                ChooseByPicture(eDifferenceDecision_UpdateDocument2);
                return true;
            }
    }
    return TServerDialog::eventFilter(Watched, Event);
}

TDifferenceDecision ChooseDecision(int X, int Y, TDifference& Difference) {
    TECO_Decision popup(Difference, QPoint(X, Y));
    // With a difference at eDifferenceDecision_NoAction and a click on "<<", the result is
    // eDifferenceDecision_UpdateDocument1, while Difference.Decision still reads
    // eDifferenceDecision_NoAction.
    return popup.ShowModal() == mrOk ? popup.WorkingDecision() : Difference.Decision;
}

} // namespace atlasdesk
