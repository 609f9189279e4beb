// What the control binding tests share: the registrations their scripts need, and what
// scripts drew on a control's canvas.
#pragma once

#include <initializer_list>
#include <utility>

#include <QImage>
#include <QRect>
#include <QWidget>

#include "rtl/script/DCScriptUnitForms.h"
#include "rtl/scriptbindings/controls/ControlBindings.h"
#include "rtl/scriptbindings/controls/ScriptCanvas.h"
#include "rtl/scriptbindings/ScriptBindings.h"
#include "rtl/scriptforms/XPReg.h"
#include "testing/TestSupport.h"

namespace control_test_support {

// A form or script file of a test's script unit, in UTF-8.
inline void WriteTextFile(const QString& Path, const QString& Text) {
    testing_support::WriteFile(Path, Text.toUtf8());
}

// The form components with the script forms' own methods (a component's Free among them),
// the runtime's bindings and the control units, and the routines a test hands its controls
// to scripts by, each once: what a script of the program finds, whichever test runs first.
inline void RegisterControlScripting(std::initializer_list<std::pair<const char*, TScriptSignature>> routines) {
    RegisterScriptUnitClasses();
    RegisterXPScriptComponents();
    script_bindings::RegisterScriptBindings();
    script_bindings::RegisterControlBindings();
    for (const auto& [name, signature] : routines)
        if (!FindMethod(nullptr, QString::fromLatin1(name))) script_bindings::BindRoutine(name, signature);
}

// Points of the control's canvas that were drawn on, how many of them lie outside AIn, and
// how many are mostly red.
struct TDrawn {
    int All = 0, Outside = 0, Red = 0;
};

inline TDrawn DrawnOn(QWidget& AControl, const QRect& AIn = QRect()) {
    const QImage& image = script_bindings::TCanvasLayer::Of(&AControl).Image();
    TDrawn drawn;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb rgb = image.pixel(x, y);
            if (qAlpha(rgb) == 0) continue;
            ++drawn.All;
            if (AIn.isValid() && !AIn.contains(x, y)) ++drawn.Outside;
            if (qRed(rgb) > qBlue(rgb) + 64 && qRed(rgb) > qGreen(rgb) + 64) ++drawn.Red;
        }
    return drawn;
}

// Whether anything made the control's canvas yet.
inline bool HasCanvas(QWidget& AControl) {
    for (QObject* child : AControl.children())
        if (dynamic_cast<script_bindings::TCanvasLayer*>(child)) return true;
    return false;
}

inline int CanvasPointsDrawn(QWidget& AControl) {
    return DrawnOn(AControl).All;
}

} // namespace control_test_support
