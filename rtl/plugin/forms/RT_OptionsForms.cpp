/*
 * Connects option pages and embedded document-options forms to the host through interface objects
 * that pass the host's calls on to a form. A page's modified answer joins the form's own flag with
 * what its controls reply to the control-state message. Filling the controls therefore blocks
 * SetModified and afterwards wipes the marks that the filling left on them. The document-options
 * form and its view refer to each other without ownership, and the view sets and clears the form's
 * pointer.
 */
#include "rtl/plugin/forms/RT_OptionsForms.h"

#include <QApplication>
#include <QPainter>

#include "platform/Safecall.h"
#include "rtl/controls/base/XPControls.h"
#include "rtl/plugin/forms/RT_FormUtils.h"

namespace {

// Dialogs and popups that merely have Control as parent are windows of their own and are left out,
// so their state never counts as the page's.
QList<QWidget*> ChildControls(QWidget* Control) {
    QList<QWidget*> controls;
    for (QObject* child : Control->children())
        if (auto* w = qobject_cast<QWidget*>(child); w && !w->isWindow()) controls << w;
    return controls;
}

QWidget* FirstTabStop(QWidget* Container) {
    // The focus chain is a ring through the whole window, so the walk ends when it comes back to
    // Container. Visibility is tested relative to Container, which also works before the dialog is
    // on screen.
    for (QWidget* w = Container->nextInFocusChain(); w && w != Container; w = w->nextInFocusChain())
        if (Container->isAncestorOf(w) && w->isVisibleTo(Container) && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus))
            return w;
    return nullptr;
}

} // namespace

// Control itself gets no message. A clear reaches every control only if each one answers it with
// zero, because any other answer ends the walk.
intptr_t BroadcastToControls(QWidget* Control, uintptr_t WParam) {
    const QList<QWidget*> children = ChildControls(Control);
    for (QWidget* child : children)
        if (const intptr_t answer = XPValueMessage(child, intptr_t(WParam))) return answer;
    for (QWidget* child : children)
        if (const intptr_t answer = BroadcastToControls(child, WParam)) return answer;
    return 0;
}

// TOptionsForm

TOptionsForm::TOptionsForm(QWidget* Owner)
    : TFormWithHelp(Owner) {
    setWindowFlags(Qt::Widget);
}

void TOptionsForm::ClearControlsModified() {
    BroadcastToControls(this, cControlState_Clear);
}

bool TOptionsForm::GetModified() {
    return FModified || BroadcastToControls(this, cControlState_AskModified) != 0;
}

void TOptionsForm::SetModified(bool Value) {
    if (FUpdating) return;
    FModified = Value;
    if (!Value) ClearControlsModified();
}

void TOptionsForm::SetStateControls() {
    FUpdating = true;
    // Lowering the flag in a destructor covers an exception from DoSetStateControls too; otherwise
    // the form would ignore SetModified from then on. FModified keeps its value through the
    // filling.
    struct TDone {
        bool& Flag;
        ~TDone() { Flag = false; }
    } done{FUpdating};
    DoSetStateControls();
    ClearControlsModified();
}

// TOptionsPage

TOptionsForm* TOptionsPage::PageForm() {
    // A missing form also fails this cast and throws, so callers test Form() first and treat an
    // absent form as unmodified or as nothing to do.
    auto* form = dynamic_cast<TOptionsForm*>(Form());
    if (!form) throw Exception(QStringLiteral("The options page's form has no page operations"));
    return form;
}

bool TOptionsPage::GetModified() {
    return Form() ? PageForm()->GetModified() : false;
}
void TOptionsPage::SetModified(bool Value) {
    if (Form()) PageForm()->SetModified(Value);
}
void TOptionsPage::GetStateControls() {
    if (Form()) PageForm()->GetStateControls();
}
void TOptionsPage::SetStateControls() {
    if (Form()) PageForm()->SetStateControls();
}
int32_t TOptionsPage::GetNotificationCode() {
    return Form() ? PageForm()->GetNotificationCode() : -1;
}
void TOptionsPage::SetDefaultState() {
    if (Form()) PageForm()->SetDefaultState();
}
void TOptionsPage::PostEditControls() {
    if (Form()) PageForm()->PostEditControls();
}

// TDocumentOptionsForm

TDocumentOptionsForm::TDocumentOptionsForm(QWidget* Owner)
    : TFormWithHelp(Owner) {
    setWindowFlags(Qt::Widget);
}

TDocumentOptionsForm::~TDocumentOptionsForm() {
    FView = nullptr;
}

bool TDocumentOptionsForm::focusNextPrevChild(bool Next) {
    QWidget* first = FirstTabStop(this);
    // With stops A, B and C, the stop after C wraps round to A, which equals first: that is the
    // sign to move on in the surrounding window. A form without any tab stop hands over in both
    // directions.
    if (!isWindow() && (!first || (Next && NextTabStop(this, true) == first)))
        return FocusNextTabStop(window(), Next);
    return FocusNextTabStop(this, Next);
}

void TDocumentOptionsForm::paintEvent(QPaintEvent*) {
    if (!parentWidget()) return;
    QPainter painter(this);
    DrawParentBackground(*this, painter);
}

// TDocumentOptionsView

TDocumentOptionsView::TDocumentOptionsView(TDocumentOptionsForm* AForm)
    : TExternalFormOf(AForm, false) {
    if (AForm) AForm->SetView(this);
}

TDocumentOptionsView::~TDocumentOptionsView() {
    // Uses the base lookup with a cast, because this class's own Form() throws when there is no
    // form, and an exception leaving a destructor ends the process.
    if (auto* form = dynamic_cast<TDocumentOptionsForm*>(TExternalFormOf::Form())) form->SetView(nullptr);
}

TDocumentOptionsForm& TDocumentOptionsView::Form() {
    auto* form = dynamic_cast<TDocumentOptionsForm*>(TExternalFormOf::Form());
    if (!form) throw Exception(QStringLiteral("The document options view has no form"));
    return *form;
}

HRESULT TDocumentOptionsView::Raw_IDocumentOptionsView_Reserved1() noexcept {
    return SafecallInvoke(E_UNEXPECTED, [&] { Form().Unnamed1(); });
}

HRESULT TDocumentOptionsView::Raw_IDocumentOptionsView_Reserved2() noexcept {
    return SafecallInvoke(E_UNEXPECTED, [&] { Form().Unnamed2(); });
}
