// A user of the comparison in the running program, for the KiCad board cases: answers Yes to
// its questions, presses "Create ECO" in the Differences form and executes the change order in
// its dialog; remembers what was shown and the order's rows, and grabs the dialog once it ran.
#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>

#include "rackmere/tests/HostPanelSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/util/Rt_SExpression.h"
#include "testing/Screenshot.h"

namespace host_kicad_compare {

// The footprint of the designator as the board file has it; empty when it has none.
inline QByteArray FootprintOf(const QByteArray& Board, const char* Designator) {
    const TSExprDocument tree(Board);
    const QByteArray reference = QByteArray("(fp_text reference \"") + Designator + '"';
    for (uint32_t item : tree.Children(tree.Root()))
        if (tree.Head(item) == "footprint" && tree.Raw(item).contains(reference))
            return QByteArray(tree.Raw(item).data(), tree.Raw(item).size());
    return QByteArray();
}

// The rows below Parent and theirs: the action and affected object of each that has one.
inline QStringList RowTexts(const QAbstractItemModel& Model, const QModelIndex& Parent) {
    QStringList rows;
    for (int r = 0; r < Model.rowCount(Parent); ++r) {
        const QModelIndex row = Model.index(r, 0, Parent);
        const QString action = Model.index(r, 2, Parent).data().toString().trimmed();
        const QString object = Model.index(r, 3, Parent).data().toString().trimmed();
        if (!action.isEmpty()) rows << action + u' ' + object;
        rows << RowTexts(Model, row);
    }
    return rows;
}

// Answers the message box on the screen, if one is: Yes where it asks, else OK; its text goes
// to Shown. Whether there was one.
inline bool AnswerShownBoxYes(QStringList& Shown) {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) {
            Shown << box->text().simplified();
            if (QAbstractButton* yes = box->button(QMessageBox::Yes))
                yes->click();
            else
                box->done(QMessageBox::Ok);
            return true;
        }
    return false;
}

// Answers Yes to the comparison's questions and executes the change order in its dialog,
// as a user would; remembers what was shown and grabs the dialog once it executed.
class TUser {
public:
    TUser() {
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Step(); });
        FTimer.start(50);
    }
    QStringList Shown;
    // The change order's rows as executed: action and affected object.
    QStringList Rows;
    QImage Executed;

private:
    void Step() {
        if (AnswerShownBoxYes(Shown)) return;
        if (QWidget* differences = host_driver::VisibleWindow("DifferenceManagementForm");
            differences && !differences->property("userServed").toBool()) {
            differences->setProperty("userServed", true);
            Shown << QStringLiteral("Differences form");
            host_driver::PressLater(*differences, "Button_CreateECO");
            return;
        }
        QWidget* eco = host_driver::VisibleWindow("ChangeManagementForm");
        if (!eco) {
            // Any other window the comparison shows is named and closed.
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QDialog*>(window);
                    dialog && dialog->isVisible() &&
                    dialog->objectName() != QLatin1String("InstallConfirmForm")) {
                    Shown << dialog->objectName() + QStringLiteral(": ") + dialog->windowTitle();
                    SaveScreenshot(*dialog, QStringLiteral("kicad-compare-other"));
                    QTimer::singleShot(0, dialog, &QDialog::reject);
                    return;
                }
            return;
        }
        const int stage = eco->property("userStage").toInt();
        eco->setProperty("userStage", stage + 1);
        if (stage == 0) {
            Shown << QStringLiteral("ECO dialog");
            host_driver::PressLater(*eco, "Button_Execute");
        } else if (stage == 1) {
            if (auto* grid = eco->findChild<QAbstractItemView*>(QStringLiteral("Grid")))
                Rows = RowTexts(*grid->model(), QModelIndex());
            eco->resize(900, 500);
            QApplication::processEvents();
            Executed = SaveScreenshot(*eco, QStringLiteral("kicad-compare"));
            host_driver::PressLater(*eco, "Button_Close");
        }
    }
    QTimer FTimer;
};

} // namespace host_kicad_compare
