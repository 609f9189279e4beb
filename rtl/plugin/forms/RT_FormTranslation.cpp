#include "rtl/plugin/forms/RT_FormTranslation.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QWidget>

#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"

namespace {

bool gTranslationFlag = false;

// The text property a control is designed with, under the name it is translated by.
struct TTextProperty {
    QString (*Get)(QWidget*);
    void (*Set)(QWidget*, const QString&);
};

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
    if (Control->isWindow()) {
        Property = {[](QWidget* w) { return w->windowTitle(); },
                    [](QWidget* w, const QString& t) { w->setWindowTitle(t); }};
        return true;
    }
    return false;
}

void TranslateControl(QWidget* Control, const QString& ContextName, bool Localized) {
    TTextProperty caption;
    if (TextPropertyOf(Control, caption)) {
        const QString text = caption.Get(Control);
        if (Localized)
            caption.Set(Control, TranslateText(ContextName, QStringLiteral("Caption"), text));
        else
            TranslateHintOf(Control, ContextName, QStringLiteral("Caption"), text);
    }
    const QString hint = Control->toolTip();
    if (Localized && !hint.isEmpty()) Control->setToolTip(TranslateText(ContextName, QStringLiteral("Hint"), hint));
    // A hint that the form left empty may have a translation of its own.
    if (hint.isEmpty()) TranslateHintOf(Control, ContextName, QStringLiteral("Hint"), QString());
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
    quoted.replace(u'\'', QStringLiteral("''"));
    return PropertyName + QStringLiteral(".'") + quoted + u'\'';
}

QString TranslateText(const QString& ContextName, const QString& PropertyName, const QString& Text) {
    InterfacePtr<ITranslationManager> manager = GetTranslationManager();
    if (!manager) return Text;
    QString translated;
    return manager->GetTranslatedProperty(ContextName, TranslationKey(PropertyName, Text), translated) ? translated
                                                                                                       : Text;
}

void TranslateHintOf(QWidget* Control, const QString& ContextName, const QString& PropertyName,
                     const QString& Text) {
    InterfacePtr<ITranslationManager> manager = GetTranslationManager();
    if (!Control || !manager) return;
    QString translated;
    if (manager->GetTranslatedProperty(ContextName, TranslationKey(PropertyName, Text), translated))
        Control->setToolTip(translated);
}

void TranslateFormTexts(QWidget* Form) {
    InterfacePtr<ITranslationManager> manager = GetTranslationManager();
    if (!Form || !manager) return;
    auto* form = dynamic_cast<TFormWithHelp*>(Form);
    const QString formContext = form ? form->ClassName().mid(1) : Form->objectName();
    manager->SetComponentToTranslate(formContext);
    const bool localized = ClientAPI_GetUseLocalizedDialogs();
    TranslateControl(Form, formContext, localized);
    for (QWidget* control : Form->findChildren<QWidget*>()) {
        // An unnamed control keeps the context of the form.
        const QString context = control->objectName().isEmpty() ? formContext : control->objectName();
        TranslateControl(control, context, localized);
    }
    manager->SetComponentToTranslate(QString(QChar(0)));
    if (TranslationFlag() && ClientAPI_GetUseSystemLocaleLanguage() && !(form && form->FormFont()))
        AdaptFontsToLocale(Form);
}

void AdaptFontsToLocale(QWidget* Control) {
    if (!Control) return;
    QFont font = Control->font();
    if (ClientAPI_UpdateFont(&font)) Control->setFont(font);
    for (QObject* child : Control->children())
        if (auto* w = qobject_cast<QWidget*>(child)) AdaptFontsToLocale(w);
}
