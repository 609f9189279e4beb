/*
 * Walks a form and its child widgets and looks up each caption and hint with the host's
 * translation manager. TranslateFormTexts chooses the context name for each control,
 * TranslateControl reads and replaces the texts, and TranslationKey forms the key from the text as
 * it stands. Because of that key a form should be translated once, while it still shows its
 * designed texts; a second pass would look up the translations themselves. Fonts are adapted last,
 * and only under further conditions.
 */
#include "rtl/plugin/forms/RT_FormTranslation.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QWidget>

#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"

namespace {

// False until start-up sets it. It holds back the adapting of fonts, not the translation of texts.
bool gTranslationFlag = false;

// The text property a control is designed with, under the name it is translated by.
struct TTextProperty {
    // Plain function pointers, so the lambdas assigned to them cannot capture. Their static casts
    // rely on the qobject_cast made just before the assignment.
    QString (*Get)(QWidget*);
    void (*Set)(QWidget*, const QString&);
};

// Returns false and leaves Property untouched for controls without a known text, such as edit
// fields. Their hints are still translated.
bool TextPropertyOf(QWidget* Control, TTextProperty& Property) {
    if (qobject_cast<QAbstractButton*>(Control)) {
        Property = {[](QWidget* w) { return static_cast<QAbstractButton*>(w)->text(); },
                    [](QWidget* w, const QString& t) { static_cast<QAbstractButton*>(w)->setText(t); }};
        return true;
    }
    if (qobject_cast<QLabel*>(Control)) {
        Property = {[](QWidget* w) { return static_cast<QLabel*>(w)->text(); },
                    [](QWidget* w, const QString& t) { static_cast<QLabel*>(w)->setText(t); }};
        return true;
    }
    if (qobject_cast<QGroupBox*>(Control)) {
        Property = {[](QWidget* w) { return static_cast<QGroupBox*>(w)->title(); },
                    [](QWidget* w, const QString& t) { static_cast<QGroupBox*>(w)->setTitle(t); }};
        return true;
    }
    // Tested last, so a button, label or group box shown as a window of its own still uses its
    // text and not its window title.
    if (Control->isWindow()) {
        Property = {[](QWidget* w) { return w->windowTitle(); },
                    [](QWidget* w, const QString& t) { w->setWindowTitle(t); }};
        return true;
    }
    return false;
}

void TranslateControl(ITranslationManager* Manager, QWidget* Control, const QString& ContextName,
                      bool Localized) {
    TTextProperty caption;
    if (TextPropertyOf(Control, caption)) {
        // Read before anything is set, because the designed text is part of the key.
        const QString text = caption.Get(Control);
        if (Localized)
            caption.Set(Control, TranslateText(Manager, ContextName, QStringLiteral("Caption"), text));
        else
            TranslateHintOf(Manager, Control, ContextName, QStringLiteral("Caption"), text);
    }
    // Read after the caption step on purpose. In the unlocalized case that step may have just set
    // a hint from the caption, replacing a designed one, and the empty-hint lookup below is then
    // skipped.
    const QString hint = Control->toolTip();
    if (Localized && !hint.isEmpty())
        Control->setToolTip(TranslateText(Manager, ContextName, QStringLiteral("Hint"), hint));
    // A hint that the form left empty may have a translation of its own.
    if (hint.isEmpty()) TranslateHintOf(Manager, Control, ContextName, QStringLiteral("Hint"), QString());
}

} // namespace

bool TranslationFlag() {
    return gTranslationFlag;
}
void SetTranslationFlag(bool Value) {
    gTranslationFlag = Value;
}

QString TranslationKey(const QString& PropertyName, const QString& Text) {
    QString quoted = Text;
    // Doubling the quotes keeps the end of the quoted text clear: the caption Don't gives
    // Caption.'Don''t', and an empty hint gives Hint.''.
    quoted.replace(u'\'', QStringLiteral("''"));
    return PropertyName + QStringLiteral(".'") + quoted + u'\'';
}

QString TranslateText(ITranslationManager* Manager, const QString& ContextName, const QString& PropertyName,
                      const QString& Text) {
    if (!Manager) return Text;
    QString translated;
    return Manager->GetTranslatedProperty(ContextName, TranslationKey(PropertyName, Text), translated)
               ? translated
               : Text;
}

void TranslateHintOf(ITranslationManager* Manager, QWidget* Control, const QString& ContextName,
                     const QString& PropertyName, const QString& Text) {
    if (!Control || !Manager) return;
    QString translated;
    // The hint changes only when the manager reports a translation, so an existing one survives a
    // failed lookup.
    if (Manager->GetTranslatedProperty(ContextName, TranslationKey(PropertyName, Text), translated))
        Control->setToolTip(translated);
}

void TranslateFormTexts(QWidget* Form) {
    if (InterfacePtr<ITranslationManager> manager = GetTranslationManager())
        TranslateFormTexts(Form, manager.Get(), ClientAPI_GetUseLocalizedDialogs());
}

void TranslateFormTexts(QWidget* Form, ITranslationManager* Manager, bool Localized) {
    InterfacePtr<ITranslationManager> manager(Manager);
    if (!Form || !manager) return;
    TFormWithHelp* form = FormOfThisModule(Form);
    // A form of this module named TOptionsForm uses the context OptionsForm. Other widgets have no
    // such class name to offer and use their object name.
    const QString formContext = form ? form->ClassName().mid(1) : Form->objectName();
    // Tells the manager which form the following lookups belong to, so it comes before the first
    // of them.
    manager->SetComponentToTranslate(formContext);
    const bool localized = Localized;
    TranslateControl(Manager, Form, formContext, localized);
    // findChildren descends through all levels, so controls nested in panels are reached without
    // recursion here.
    for (QWidget* control : Form->findChildren<QWidget*>()) {
        // An unnamed control keeps the context of the form.
        const QString context = control->objectName().isEmpty() ? formContext : control->objectName();
        TranslateControl(Manager, control, context, localized);
    }
    // Ends the form's context with a string of one null character, which is not the same as an
    // empty string.
    manager->SetComponentToTranslate(QString(QChar(0)));
    // A form that carries the host's system font keeps it; adapting would overwrite that choice.
    if (TranslationFlag() && ClientAPI_GetUseSystemLocaleLanguage() && !(form && form->FormFont()))
        AdaptFontsToLocale(Form);
}

void AdaptFontsToLocale(QWidget* Control) {
    if (!Control) return;
    QFont font = Control->font();
    // The host works on a copy, and the control is given a font of its own only if the host
    // reports a change. Parents come before children, so a child starts from what it inherits.
    if (ClientAPI_UpdateFont(&font)) Control->setFont(font);
    for (QObject* child : Control->children())
        if (auto* w = qobject_cast<QWidget*>(child)) AdaptFontsToLocale(w);
}
