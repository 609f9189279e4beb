// A captioned control (button, check box) made with the object name tests find it by.
#pragma once

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QString>
#include <QWidget>

namespace atlasdesk {

template <class TControl> TControl* NamedControl(QWidget* Owner, const char* Name, const QString& Caption) {
    auto* control = new TControl(Caption, Owner);
    control->setObjectName(QLatin1String(Name));
    return control;
}

// A captioned group of a read-only text with its "Visible" and "Lock" checks beside it, as
// the sheet objects' dialogs show a name or a value.
inline QGroupBox* TextWithFlagsGroup(QWidget* Owner, const char* Caption, QLineEdit*& Edit,
                                     const char* EditName, QCheckBox*& Visible, const char* VisibleName,
                                     QCheckBox*& Lock, const char* LockName) {
    auto* box = new QGroupBox(QLatin1String(Caption), Owner);
    Edit = new QLineEdit(box);
    Edit->setObjectName(QLatin1String(EditName));
    Edit->setReadOnly(true);
    Visible = NamedControl<QCheckBox>(box, VisibleName, QStringLiteral("Visible"));
    Lock = NamedControl<QCheckBox>(box, LockName, QStringLiteral("Lock"));
    auto* layout = new QHBoxLayout(box);
    layout->addWidget(Edit, 1);
    layout->addWidget(Visible);
    layout->addWidget(Lock);
    return box;
}

} // namespace atlasdesk
