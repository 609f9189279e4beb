// A gradient as scripts and form files see it. A script's own gradient (TXPGradient.Create)
// and a live control's (a progress bar's ActiveColors) are one object type, so both answer
// the same methods. A form file's `ActiveColors = <item Position = 0 Color = clLime end ...>`
// fills a control's gradient through it: each item read adds a stop, and its Position and
// Color go to that stop.
#pragma once

#include <cstdint>
#include <memory>

#include <QObject>
#include <QPointer>

#include "rtl/controls/instruments/InstrumentClasses.h"
#include "rtl/script/DCComponents.h"

extern const TMetaClass TXPGradient_Class;
extern const TMetaClass TXPGradientItem_Class;
extern const TMetaClass TXPGradientColorStop_Class;

// The stops a gradient object stands for: its own, or a control's while the control lives.
class TGradientSource {
public:
    // An empty gradient of its own.
    TGradientSource();
    TGradientSource(QObject* Control, TXPGradient& Live);
    // Refused once the control is gone.
    TXPGradient& Get() const;

private:
    std::shared_ptr<TXPGradient> FOwn;
    QPointer<QObject> FControl;
    TXPGradient* FLive = nullptr;
};

class TScriptGradient final : public TScriptable, public TFormItemsTarget {
public:
    explicit TScriptGradient(TGradientSource ASource = {})
        : FSource(std::move(ASource)) {}
    TClass ScriptClass() const override { return &TXPGradient_Class; }
    TXPGradient& Gradient() const { return FSource.Get(); }
    const TGradientSource& Source() const { return FSource; }
    void ClearItems() override;
    // A black stop at 0 appended, for the reader to give its Position and Color.
    TScriptable* AddItem() override;

private:
    TGradientSource FSource;
    std::unique_ptr<TScriptable> FAdded;
};

// A colour stop by its index; the gradient it belongs to stays reachable while a script
// holds the stop.
class TScriptGradientStop final : public TScriptable {
public:
    TScriptGradientStop(TGradientSource ASource, int AIndex)
        : FSource(std::move(ASource))
        , FIndex(AIndex) {}
    TClass ScriptClass() const override { return &TXPGradientColorStop_Class; }
    // Refused when the stop is gone (the gradient shrank under it).
    TXPGradient& Gradient() const;
    int Index() const { return FIndex; }

private:
    TGradientSource FSource;
    int FIndex;
};

// A position in percent; anything outside 0..100 is refused.
TXPPercent GradientPercentOf(int64_t APosition);

// Copies the stops of the script's gradient (its own or a control's) into ATarget; anything
// but a gradient is refused.
void AssignGradient(TXPGradient& ATarget, const TScriptValue& ASource);

// The gradient classes and their stops' Position and Color; once, from either user.
void RegisterGradientClasses();

// Publishes a gradient of the live control as a property of the class; Gradient answers
// nullptr for an object that has none.
void PublishGradientProperty(TClass Class, const QString& Name, TXPGradient* (*Gradient)(QObject* Control));
