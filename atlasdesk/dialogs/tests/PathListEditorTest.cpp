// "Directories": the text form both ways, grey relative entries without a base folder,
// a case duplicate refused, entries exchanged by drag and drop, and OK and Cancel.
#include <gtest/gtest.h>

#include <memory>

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>

#include "atlasdesk/dialogs/PathListEditor.h"
#include "rtl/binding/Rt_Dialogs.h"

using namespace atlasdesk;

TEST(PathListText, EntriesAreSplitOnSemicolonsAndSpacesAndQuotedWhenNeeded) {
    struct TCase {
        QString Text;
        QStringList Entries;
        QString Written;
    };
    const TCase cases[] = {
        {uR"(C:\Lib;"C:\My Libs";;D:\X)"_qs,
         {uR"(C:\Lib)"_qs, uR"(C:\My Libs)"_qs, uR"(D:\X)"_qs},
         uR"(C:\Lib;"C:\My Libs";D:\X)"_qs},
        {uR"(C:\My Libs)"_qs, {uR"(C:\My)"_qs, u"Libs"_qs}, uR"(C:\My;Libs)"_qs},
        {uR"("a;b";"say ""x""")"_qs, {u"a;b"_qs, uR"(say "x")"_qs}, uR"("a;b";"say ""x""")"_qs},
        {QString(), {}, QString()},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(PathListEntries(c.Text), c.Entries) << c.Text.toStdString();
        EXPECT_EQ(PathListText(c.Entries), c.Written) << c.Text.toStdString();
    }
}

TEST(PathListForm, RelativeEntriesAreGreyWithoutABaseFolderAndCaseDuplicatesAreRefused) {
    QTemporaryDir base;
    QDir(base.path()).mkdir(u"inc"_qs);
    TWMManagePathListForm form;
    form.SetPaths({u"inc"_qs, base.path(), u"missing"_qs});
    const QColor grey = form.palette().color(QPalette::Disabled, QPalette::Text);
    EXPECT_EQ(form.List_Paths->item(0)->foreground().color(), grey) << "no base folder";
    EXPECT_NE(form.List_Paths->item(1)->foreground().color(), grey);
    form.SetBaseFolder(base.path());
    EXPECT_EQ(form.BaseFolder(), base.path() + u'/');
    EXPECT_NE(form.List_Paths->item(0)->foreground().color(), grey) << "below the base folder";
    EXPECT_EQ(form.List_Paths->item(2)->foreground().color(), grey);

    form.Edit_Path->setText(u"INC"_qs);
    EXPECT_FALSE(form.Button_Add->isEnabled()) << "in the list in another case";
    form.Edit_Path->setText(u"lib"_qs);
    EXPECT_TRUE(form.Button_Add->isEnabled());
    form.AddClick();
    EXPECT_EQ(form.List_Paths->currentRow(), 3);
    form.MoveUpClick();
    EXPECT_EQ(form.Paths(), QStringList({u"inc"_qs, base.path(), u"lib"_qs, u"missing"_qs}));
    EXPECT_EQ(form.List_Paths->currentRow(), 2);
    form.DeleteInvalidClick();
    EXPECT_EQ(form.Paths(), QStringList({u"inc"_qs, base.path()}));
    EXPECT_EQ(form.List_Paths->currentRow(), -1);
    EXPECT_FALSE(form.Button_Delete->isEnabled());
}

TEST(PathListForm, OkGivesTheListsTextAndCancelKeepsTheText) {
    for (const int answer : {int(mrOk), int(mrCancel)}) {
        TModalFormHook previous = SetModalFormHook([&](TFormWithHelp& Form) {
            auto& form = dynamic_cast<TWMManagePathListForm&>(Form);
            form.Edit_Path->setText(u"/opt/My Inc"_qs);
            form.AddClick();
            return answer;
        });
        QString text = u"/usr/include"_qs;
        EXPECT_EQ(EditPathList(QString(), text), answer == mrOk);
        SetModalFormHook(previous);
        EXPECT_EQ(text, answer == mrOk ? u"/usr/include;\"/opt/My Inc\""_qs : u"/usr/include"_qs);
    }
}

namespace {

// A drag of the list's selected entry, dropped over the row as the view receives it; answers
// whether the drop was taken.
bool DropSelectedOver(QListWidget* List, int Row, const QPoint& Beside = QPoint()) {
    std::unique_ptr<QMimeData> data(List->model()->mimeData({List->currentIndex()}));
    const QPoint at = Row >= 0 ? List->visualItemRect(List->item(Row)).center() : Beside;
    // The drag enters the list first: it is the target of the moves and the drop after.
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(List->viewport(), &enter);
    if (!enter.isAccepted()) return false;
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(List->viewport(), &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(List->viewport(), &drop);
    return drop.isAccepted() && move.isAccepted();
}

} // namespace

TEST(PathListForm, DroppingAnEntryOnAnotherExchangesThemAndSelectsTheDropPosition) {
    TWMManagePathListForm form;
    form.SetPaths({u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs});
    form.show();
    const struct {
        int From, Over;
        QStringList After;
    } cases[] = {
        {0, 2, {u"c"_qs, u"b"_qs, u"a"_qs, u"d"_qs}}, // down: the two change places, the rest stay
        {3, 0, {u"d"_qs, u"b"_qs, u"a"_qs, u"c"_qs}}, // up
        {1, 1, {u"d"_qs, u"b"_qs, u"a"_qs, u"c"_qs}}, // onto itself: nothing moves
    };
    for (const auto& c : cases) {
        form.List_Paths->setCurrentRow(c.From);
        EXPECT_TRUE(DropSelectedOver(form.List_Paths, c.Over)) << c.From << " " << c.Over;
        EXPECT_EQ(form.Paths(), c.After) << c.From << " " << c.Over;
        EXPECT_EQ(form.List_Paths->currentRow(), c.Over);
        EXPECT_EQ(form.List_Paths->count(), 4) << "no entry is lost to the drag";
    }
    // Below the last entry is no entry: the drop is refused and nothing changes.
    form.List_Paths->setCurrentRow(0);
    const QRect last = form.List_Paths->visualItemRect(form.List_Paths->item(3));
    EXPECT_FALSE(DropSelectedOver(form.List_Paths, -1, QPoint(last.center().x(), last.bottom() + 30)));
    EXPECT_EQ(form.Paths(), cases[2].After);
}
