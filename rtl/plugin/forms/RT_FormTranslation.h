// Translation of the texts of plug-in forms by the host's translation manager, without
// changing the forms: when a form's controls are built, each text passes through the
// manager under a context name (the form's class name without its first letter, or a
// named control's own name) and a key (property + "." + the designed text quoted with
// single quotes, inner quotes doubled). With localized dialogs the texts are replaced;
// without them a caption's translation becomes the control's hint. Fonts may also be
// adapted by the host to the system locale's language. Without a manager nothing changes.
#pragma once

#include <QString>

#include "rtl/idl/HostServiceInterfaces.h"

class QWidget;

// HasTranslationData of the host's manager, read once by the plug-in UI start-up.
bool TranslationFlag();
void SetTranslationFlag(bool Value);

// Property + "." + the quoted text: Caption.'OK'.
QString TranslationKey(const QString& PropertyName, const QString& Text);
// The translation of a designed text, or the text itself (also without a manager).
QString TranslateText(ITranslationManager* Manager, const QString& ContextName, const QString& PropertyName,
                      const QString& Text);
// Sets the hint of Control from the translation of the text, when there is one.
void TranslateHintOf(ITranslationManager* Manager, QWidget* Control, const QString& ContextName,
                     const QString& PropertyName, const QString& Text);
// Every text of the form and its controls, through the host's manager or the one given.
void TranslateFormTexts(QWidget* Form);
// Localized: texts are replaced; else a caption's translation becomes the hint.
void TranslateFormTexts(QWidget* Form, ITranslationManager* Manager, bool Localized);
// Lets the host adapt the fonts of the control and its children to the locale.
void AdaptFontsToLocale(QWidget* Control);
