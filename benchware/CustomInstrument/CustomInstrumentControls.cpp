/*
 * Ties the instrument controls to the script and streaming system through one table, Family, which
 * pairs each script class with a factory and a Qt class. InstrumentControlClassNames reads that
 * table for the palette, and RegisterCustomInstrumentControls walks it to enter each class and
 * publish its properties. Both therefore see the same entries in the same order. The methods at
 * the top are independent of the table: they turn a signal name or a published flag into the state
 * of a live control.
 */
#include "benchware/CustomInstrument/CustomInstrumentControls.h"

#include <mutex>

#include <QAbstractButton>

#include "rtl/script/DCScriptRegistry.h"
#include "rtl/script/DCStdComponents.h"
#include "rtl/scriptforms/XPReg.h"

namespace CustomInstrumentControls {

// The text is stored as given, without parsing. Clearing the name leaves the number type as it
// was, so an edit that once had a signal stays on unsigned integers until something else changes
// it.
void TInstrumentEdit::SetSignalName(const QString& Value) {
    FSignalName = Value;
    if (!Value.isEmpty()) SetNumberType(ntUnsignedInt);
}

void TInstrumentRadioGroup::SetSignalName(const QString& Value) {
    // Setting the same name again keeps the present buttons. A caller that needs fresh captions
    // under an unchanged name has to call RebuildItems itself.
    if (Value == FSignalName) return;
    FSignalName = Value;
    RebuildItems();
}

void TInstrumentRadioGroup::RebuildItems() {
    QStringList items;
    QString name;
    int32_t high = 0, low = 0;
    if (!FSignalName.isEmpty()) {
        // Text that does not parse still gives one button: both bounds drop to 0, so the loop runs
        // once, for bit 0.
        if (!ParseSignalNameAndRange(FSignalName, name, high, low)) high = low = 0;
        for (int32_t bit = low; bit <= high; ++bit) {
            QString caption = name + u'[' + QString::number(bit) + u']';
            // The caption already holds the default, such as D[2], when GetItemCaption gets it, so
            // that text stays unless the call changes it.
            GetItemCaption(bit, caption);
            items << caption;
        }
    }
    // One assignment: the group builds its buttons once.
    SetItems(items);
}

bool TInstrumentLEDsPanel::UseDefaultDigitClick() const {
    return LEDClickAction == lcaToggle;
}

// False puts lcaNone over whatever action was set, so writing back a false reading can change
// LEDClickAction.
void TInstrumentLEDsPanel::SetUseDefaultDigitClick(bool Value) {
    LEDClickAction = Value ? lcaToggle : lcaNone;
}

// Supplies items of the type that has a SignalName, the property published for
// TInstrumentGraphSignal_Class during registration.
std::unique_ptr<TBaseDIOGraphSignal> TInstrumentMultiGraph::CreateGraphSignal() {
    return std::make_unique<TInstrumentGraphSignal>(this);
}

} // namespace CustomInstrumentControls

// Kept apart from the family table because it describes a collection item and not a control: it
// has no factory, and its objects come from a graph's Signals list.
const TMetaClass TInstrumentGraphSignal_Class("TInstrumentGraphSignal", &TCollectionItem_Class);

namespace {

// One class of the family: its script class and how its live object is made.
struct TFamilyClass {
    TMetaClass Class;
    TComponentFactory Factory;
    // Source of the published Qt properties, and also the key by which registration finds the
    // multi-graph's entry.
    const QMetaObject* QtClass;
    // Set only for classes that descend from QAbstractButton: registration casts the object to
    // that type and connects its clicked signal without testing the result.
    bool Button;
};

// W supplies both the factory and the Qt class, so the two cannot disagree; only the name is
// matched by hand. A parent that is null or no widget casts to null, and the control is then made
// without a parent widget. The factory returns a plain pointer and keeps no hold on the object.
template <class W> std::unique_ptr<TFamilyClass> Member(const char* Name, bool Button = false) {
    return std::make_unique<TFamilyClass>(
        TFamilyClass{TMetaClass(Name, &TWinControl_Class),
                     [](QObject* parent) -> QObject* { return new W(qobject_cast<QWidget*>(parent)); },
                     &W::staticMetaObject, Button});
}

// In palette order, then the classes registered for streaming only.
// The classes are registered by address, so each keeps its place.
std::vector<std::unique_ptr<TFamilyClass>>& Family() {
    // Built by the first caller, once even if several threads arrive together, and kept until the
    // program ends, so the class addresses given out at registration stay valid.
    static std::vector<std::unique_ptr<TFamilyClass>> family = [] {
        std::vector<std::unique_ptr<TFamilyClass>> f;
        f.push_back(Member<CustomInstrumentControls::TInstrumentBackground>("TInstrumentBackground"));
        f.push_back(Member<CustomInstrumentControls::TInstrumentButton>("TInstrumentButton", true));
        f.push_back(Member<CustomInstrumentControls::TInstrumentCaption>("TInstrumentCaption"));
        f.push_back(Member<CustomInstrumentControls::TInstrumentCheckBox>("TInstrumentCheckBox"));
        f.push_back(Member<CustomInstrumentControls::TInstrumentEdit>("TInstrumentEdit"));
        f.push_back(Member<CustomInstrumentControls::TInstrumentGauge>("TInstrumentGauge"));
        f.push_back(Member<CustomInstrumentControls::TInstrumentGlyphButton>("TInstrumentGlyphButton", true));
        f.push_back(Member<CustomInstrumentControls::TInstrumentGraph>("TInstrumentGraph"));
        f.push_back(Member<CustomInstrumentControls::TInstrumentKnob>("TInstrumentKnob"));
        f.push_back(Member<CustomInstrumentControls::TInstrumentLabel>("TInstrumentLabel"));
        f.push_back(Member<CustomInstrumentControls::TInstrumentLEDDigits>("TInstrumentLEDDigits"));
        f.push_back(Member<CustomInstrumentControls::TInstrumentLEDsPanel>("TInstrumentLEDsPanel"));
        f.push_back(Member<CustomInstrumentControls::TInstrumentMultiGraph>("TInstrumentMultiGraph"));
        f.push_back(Member<CustomInstrumentControls::TInstrumentNumericPanel>("TInstrumentNumericPanel"));
        f.push_back(Member<CustomInstrumentControls::TInstrumentPanel>("TInstrumentPanel"));
        f.push_back(Member<CustomInstrumentControls::TInstrumentProgressBar>("TInstrumentProgressBar"));
        f.push_back(Member<CustomInstrumentControls::TInstrumentRadioButton>("TInstrumentRadioButton"));
        f.push_back(Member<CustomInstrumentControls::TInstrumentRadioGroup>("TInstrumentRadioGroup"));
        f.push_back(Member<CustomInstrumentControls::TInstrumentScrollBar>("TInstrumentScrollBar"));
        f.push_back(Member<CustomInstrumentControls::TInstrumentShape>("TInstrumentShape"));
        f.push_back(Member<CustomInstrumentControls::TInstrumentSilkScreen>("TInstrumentSilkScreen"));
        f.push_back(Member<CustomInstrumentControls::TInstrumentTerminal>("TInstrumentTerminal"));
        f.push_back(Member<CustomInstrumentControls::TInstrumentTrackBar>("TInstrumentTrackBar"));
        // Registered like the rest so that designs naming it resolve, but kept off the palette by
        // the name test in InstrumentControlClassNames, not by its place at the end.
        f.push_back(Member<CustomInstrumentControls::TInstrumentLEDButton>("TInstrumentLEDButton", true));
        return f;
    }();
    return family;
}

} // namespace

// Needs no earlier registration, since Family builds its table on demand. Of the 24 entries, 23
// are returned.
QStringList CustomInstrumentControls::InstrumentControlClassNames() {
    QStringList names;
    for (const std::unique_ptr<TFamilyClass>& member : Family())
        if (member->Class.ClassName() != u"TInstrumentLEDButton") names << member->Class.ClassName();
    return names;
}

void RegisterCustomInstrumentControls() {
    static std::once_flag once;
    // A second caller waits here until the first has finished, so on return the classes are in
    // place. If the body throws, the flag stays unset and the next call runs it again from the
    // start.
    std::call_once(once, [] {
        RegisterStandardComponents();
        for (std::unique_ptr<TFamilyClass>& member : Family()) {
            // Copied so that the callback below holds its own value and does not refer to the
            // loop's variable.
            const bool button = member->Button;
            TComponentClassInfo& info = RegisterComponentClass(
                &member->Class, member->Factory,
                [button](TComponentAdapter& a, QObject* o) {
                    if (!button) return;
                    QPointer<TComponentAdapter> adapter = &a;
                    // The adapter is the connection's context object, so Qt drops the connection
                    // when the adapter is destroyed; the button may outlive it.
                    QObject::connect(qobject_cast<QAbstractButton*>(o), &QAbstractButton::clicked, &a,
                                     [adapter] {
                                         if (adapter) adapter->FireNotify(u"OnClick"_qs);
                                     });
                },
                member->QtClass);
            // Set through the returned reference, so the flag reaches the table's entry and not a
            // copy.
            info.IsControl = true;
            PublishControlProperties(&member->Class);
            PublishQtProperties(&member->Class, member->QtClass);
        }
        RegisterScriptClasses({&TInstrumentGraphSignal_Class});
        // The item class has no entry in the family and so misses PublishQtProperties; its
        // SignalName is published by hand, with an empty string as default.
        PublishStoredProperty(&TInstrumentGraphSignal_Class, u"SignalName"_qs, u"string"_qs,
                              TScriptValue(QString()));
        for (const std::unique_ptr<TFamilyClass>& member : Family())
            if (member->QtClass == &CustomInstrumentControls::TInstrumentMultiGraph::staticMetaObject)
                PublishObjectProperty(
                    &member->Class, u"Signals"_qs, u"TInstrumentGraphSignals"_qs,
                    [](TComponentAdapter& a) -> std::unique_ptr<TScriptable> {
                        // A script may keep the collection after the graph is gone. The guarded
                        // pointer then reads null: adding yields null and clearing does nothing.
                        QPointer<TBaseDIOMultiGraph> graph = a.ObjectAs<TBaseDIOMultiGraph>();
                        // Each read of Signals makes a new wrapper, but the items stay in the
                        // graph, so all wrappers of one graph work on the same list.
                        return std::make_unique<TScriptCollection>(
                            &TInstrumentGraphSignal_Class,
                            [graph]() -> QObject* { return graph ? graph->Signals().Add() : nullptr; },
                            [graph] {
                                if (graph) graph->Signals().Clear();
                            });
                    });
        // The frame makes its area itself and reads the design into it.
        TComponentClassInfo& area = RegisterComponentClass(&TDesignedAreaPanel_Class);
        area.IsControl = true;
        // Set for this class alone; the family's entries get only IsControl here.
        area.IsContainer = true;
        PublishControlProperties(&TDesignedAreaPanel_Class);
        for (const char* e : {"OnCreate", "OnReadWrite"})
            PublishEvent(&TDesignedAreaPanel_Class, QString::fromLatin1(e), u"TNotifyEvent"_qs);
    });
}
