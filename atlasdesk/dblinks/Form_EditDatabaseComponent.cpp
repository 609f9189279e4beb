/*
 * Lets the user edit the values of a parameter string in a two-column grid. The constructor splits
 * the string and decodes each pair into a row, and Parameters builds a new string from the rows,
 * encoding again. EditDatabaseComponent wraps this in one call and lets a dialog hook replace the
 * form.
 */
#include "atlasdesk/dblinks/Form_EditDatabaseComponent.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/util/Rt_Param.h"

namespace atlasdesk {

TEditDatabaseComponentForm::TEditDatabaseComponentForm(const QString& Caption, const QString& Parameters,
                                                       QWidget* Parent)
    : QDialog(Parent)
    , FParameters(std::make_unique<TParameterList>()) {
    setObjectName(QStringLiteral("EditDatabaseComponentForm"));
    setWindowTitle(Caption);
    // Has to come before the grid is made, because the number of pairs sets the number of rows.
    FParameters->SetState_FromString(Parameters);
    Grid = new QTableWidget(FParameters->Count(), 2, this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setHorizontalHeaderLabels({QStringLiteral("Field Name"), QStringLiteral("Field Value")});
    Grid->verticalHeader()->hide();
    Grid->horizontalHeader()->setStretchLastSection(true);
    for (int i = 0; i < FParameters->Count(); ++i) {
        const TParameter& parameter = FParameters->GetState_ParameterByIndex(i);
        auto* name = new QTableWidgetItem(DecodeParameterString(parameter.Name));
        // Names are read-only, so Parameters gives back the same names in the same order and only
        // values can differ.
        name->setFlags(name->flags() & ~Qt::ItemIsEditable);
        name->setBackground(QColor(0xC0, 0xC0, 0xC0));
        Grid->setItem(i, 0, name);
        // Both cells of a row get an item even when the text is empty. Parameters reads item(i, 0)
        // and item(i, 1) without a null check and depends on this.
        Grid->setItem(i, 1, new QTableWidgetItem(DecodeParameterString(parameter.Value)));
    }
    Grid->resizeColumnToContents(0);
    ButtonOK = new QPushButton(QStringLiteral("OK"), this);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonOK->setDefault(true);
    ButtonCancel = new QPushButton(QStringLiteral("Cancel"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Grid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButtonOK);
    buttons->addWidget(ButtonCancel);
    layout->addLayout(buttons);
    resize(420, 360);
}

// Defined here because the header only declares TParameterList, and unique_ptr needs the complete
// type to delete it.
TEditDatabaseComponentForm::~TEditDatabaseComponentForm() = default;

// Reads the grid and not FParameters, which keeps the pairs as they were loaded.
QString TEditDatabaseComponentForm::Parameters() const {
    TParameterList result;
    for (int i = 0; i < Grid->rowCount(); ++i)
        result.SetState_AddParameter(EncodeParameterString(Grid->item(i, 0)->text()),
                                     EncodeParameterString(Grid->item(i, 1)->text()));
    return result.GetState_ToString();
}

bool EditDatabaseComponent(const QString& Caption, QString& Parameters) {
    TDialogRequest request;
    request.Caption = Caption;
    request.Msg = Parameters;
    request.Kind = mtCustom;
    request.Buttons = TMsgDlgButtons{mbOK, mbCancel};
    int32_t answer = mrNone;
    // Msg carries the pairs both ways: a hook that answers mrOk without touching it leaves
    // Parameters as it was. The text is taken over still encoded, with no pass through the grid.
    if (AnswerByDialogHook(request, answer)) {
        if (answer != mrOk) return false;
        Parameters = request.Msg;
        return true;
    }
    TEditDatabaseComponentForm form(Caption, Parameters);
    if (form.exec() != QDialog::Accepted) return false;
    Parameters = form.Parameters();
    return true;
}

} // namespace atlasdesk
