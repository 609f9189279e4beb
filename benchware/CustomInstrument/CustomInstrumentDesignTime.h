// What a panel designer registers for custom instrument panels: the palette pages, the
// SignalName property's editor (a list of the instrument's signals that fit the control's
// direction), the collection properties' editor, and the properties kept from the
// inspector. The designer itself is outside
// the system; it calls RegisterCustomInstrumentDesignTime once and uses the answer.
#pragma once

#include <functional>
#include <vector>

#include <QObject>
#include <QStringList>

#include "rtl/dio/Form_CollectionEditor.h"

namespace benchware {

struct TPalettePage {
    QString Name;
    QStringList Classes;
};

struct TCustomInstrumentDesignTime {
    std::vector<TPalettePage> Pages;
    // Registered for reading designs, without a palette entry.
    QStringList StreamingOnly;
    // "Class.Property" entries the inspector does not show.
    QStringList Hidden;
    // The values offered for a control's SignalName: the input signals' names when the
    // control can show inputs, then the output signals' names when it can drive outputs;
    // none for a control without a signal list or a direction.
    std::function<QStringList(QObject* Control)> SignalNameValues;
    // The editor of every collection property (a multi-graph's Signals): the collection
    // editor for the component the edited object belongs to.
    std::function<TCollectionEditorForm*(const TCollectionEditorDesigner& Designer, QObject* Edited,
                                         const QString& PropertyName)>
        EditCollection;
};

TCustomInstrumentDesignTime RegisterCustomInstrumentDesignTime();

} // namespace benchware
