#include "atlasdesk/scenes/Form_HTMLView.h"

#include <QEvent>
#include <QVBoxLayout>

#include "atlasdesk/scenes/WebBrowserFrame.h"

namespace atlasdesk {

THTMLViewForm::THTMLViewForm(QWidget* Parent)
    : QWidget(Parent)
    , FWebBrowserFrame(new TWebBrowserFrame(this)) {
    setObjectName(QStringLiteral("HTMLViewForm"));
    setWindowTitle(QStringLiteral("HTMLViewForm"));
    resize(862, 602);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FWebBrowserFrame);
}

bool THTMLViewForm::event(QEvent* Event) {
    // The host moving the view to another window makes the frame's window anew.
    if (Event->type() == QEvent::ParentChange) FWebBrowserFrame->WindowRecreated();
    return QWidget::event(Event);
}

} // namespace atlasdesk
