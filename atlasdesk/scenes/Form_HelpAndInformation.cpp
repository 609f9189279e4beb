/*
 * Puts a search row into the gradient at the top of a scene page and leaves the striped panels
 * below it to the navigation page file. The Go button, the Return and Enter keys and the options
 * link all end in a process message to the current view, carrying either a query or a request for
 * the search options. The scene manager makes the form through the creator registered under the
 * scene's name.
 */
#include "atlasdesk/scenes/Form_HelpAndInformation.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "atlasdesk/scenes/SceneProvider.h"
#include "rtl/binding/Rt_ProcessLauncher.h"
#include "rtl/controls/containers/JKWStripedPanels.h"
#include "rtl/controls/edits/XPButtonEdits.h"
#include "rtl/controls/widgets/XPExtCtrls.h"
#include "rtl/controls/containers/XPPanels.h"

namespace atlasdesk {

namespace {

const QString cBubbleHelp = QStringLiteral("Brightkeel:BubbleHelp");

HRESULT CreateHelpAndInformation(const QString&, IExternalForm** View) noexcept {
    return MakeSceneView<THelpAndInformationForm>(View);
}

} // namespace

THelpAndInformationForm::THelpAndInformationForm(QWidget* Owner)
    : TSceneForm(Owner, QStringLiteral("THelpAndInformationForm"))
    , FPage(BuildScenePage(this, QStringLiteral("Help and Information"))) {
    FPage.TopGradient->setFixedHeight(96);
    // The cast is unchecked: BuildScenePage must have given the gradient a horizontal layout, to
    // which the whole search row is added as one widget.
    auto* top = static_cast<QHBoxLayout*>(FPage.TopGradient->layout());
    auto* search = new QWidget(FPage.TopGradient);
    auto* searchLayout = new QHBoxLayout(search);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(QStringLiteral("Search"), search);
    label->setObjectName(QStringLiteral("Label_Search"));
    searchLayout->addWidget(label);
    FSearch = new TXPHistoryEdit(search);
    FSearch->setObjectName(QStringLiteral("Edit_HelpSearch"));
    FSearch->setEditable(true);
    FSearch->setMinimumWidth(220);
    // Typed keys go to the inner line edit and not to the box around it, so the filter has to
    // watch that.
    FSearch->lineEdit()->installEventFilter(this);
    searchLayout->addWidget(FSearch);
    FRunHelp = new QToolButton(search);
    FRunHelp->setObjectName(QStringLiteral("Button_RunHelp"));
    FRunHelp->setText(QStringLiteral("Go"));
    searchLayout->addWidget(FRunHelp);
    FOptions = new TXPHotLink(search);
    FOptions->setObjectName(QStringLiteral("Label_SearchOptions"));
    FOptions->setText(QStringLiteral("Set search options"));
    FOptions->installEventFilter(this);
    searchLayout->addWidget(FOptions);
    top->addWidget(search);
    // The button is the connection's context object and a descendant of this form, so the captured
    // pointer is not used after the button is gone.
    QObject::connect(FRunHelp, &QToolButton::clicked, FRunHelp, [this] { RunHelpSearch(); });

    TXPStripedPanelsLayout* layout = FPage.Holder->Layout();
    layout->HorzGap = 12;
    layout->VertGap = 16;
    layout->MinPanelWidth = 370;
}

bool THelpAndInformationForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == FSearch->lineEdit() && Event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(Event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            RunHelpSearch();
            // Returning true keeps the key from the edit and its parents, so one press runs one
            // search.
            return true;
        }
    }
    if (Watched == FOptions && Event->type() == QEvent::MouseButtonRelease) {
        SetSearchOptions();
        return true;
    }
    return TSceneForm::eventFilter(Watched, Event);
}

void THelpAndInformationForm::showEvent(QShowEvent* Event) {
    TSceneForm::showEvent(Event);
    ShadeTopGradient(FPage.TopGradient, BackgroundColor());
}

void THelpAndInformationForm::RunHelpSearch() {
    SendProcessMessageToCurrentView(cBubbleHelp, QStringLiteral("Query=") + FSearch->currentText());
}

void THelpAndInformationForm::SetSearchOptions() {
    SendProcessMessageToCurrentView(cBubbleHelp, QStringLiteral("Options=True"));
}

// Does nothing without a scene manager. The removal below passes the same name and creator, so
// change both together.
void RegisterHelpAndInformationScene() {
    if (const InterfacePtr<ISceneManager> manager = SceneNavigationProvider())
        manager->RegisterScene(QStringLiteral("HelpAndInformation"), &CreateHelpAndInformation);
}

void UnregisterHelpAndInformationScene() {
    if (const InterfacePtr<ISceneManager> manager = SceneNavigationProvider())
        manager->UnregisterScene(QStringLiteral("HelpAndInformation"), &CreateHelpAndInformation);
}

} // namespace atlasdesk
