/*
 * Lets the user move document kinds between a list of free ones and a list of chosen ones, and
 * turns the choice into comma text. FSelected and FAvailable hold the state, and the list widgets
 * are a view that Refresh rebuilds from them. A handler therefore changes FSelected and then calls
 * Refresh, which ends in UpdateButtons. SetSelected leaves the widgets alone, so FillAvailable or
 * Refresh has to follow it.
 */
#include "rtl/plugin/forms/Form_SelectDocumentKinds.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "platform/StringList.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/controls/buttons/WinXPButtons.h"

TSelectDocumentKindsForm::TSelectDocumentKindsForm(QWidget* Owner)
    : TServerDialog(Owner, true) {
    setWindowTitle(QStringLiteral("Select Document Kinds"));
    // Panel1 gets no layout of its own: LayoutPanel places its children by hand, while the
    // dialog's layout places Panel1 and the two closing buttons.
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Label_NotSelected = new QLabel(QStringLiteral("Not selected"), Panel1);
    Label_Selected = new QLabel(QStringLiteral("Selected"), Panel1);
    List_NotSelected = new QListWidget(Panel1);
    List_NotSelected->setObjectName(QStringLiteral("List_NotSelected"));
    List_Selected = new QListWidget(Panel1);
    List_Selected->setObjectName(QStringLiteral("List_Selected"));
    Button_SelectCurrent =
        CreateDialogButton(this, Panel1, QStringLiteral("Button_SelectCurrent"), QStringLiteral(">"));
    Button_DeselectCurrent =
        CreateDialogButton(this, Panel1, QStringLiteral("Button_DeselectCurrent"), QStringLiteral("<"));
    Button_SelectAll =
        CreateDialogButton(this, Panel1, QStringLiteral("Button_SelectAll"), QStringLiteral(">>"));
    Button_DeselectAll =
        CreateDialogButton(this, Panel1, QStringLiteral("Button_DeselectAll"), QStringLiteral("<<"));
    Button_OK = CreateDialogButton(this, this, QStringLiteral("Button_OK"), QStringLiteral("OK"), mrOk);
    Button_OK->setDefault(true);
    Button_Cancel =
        CreateDialogButton(this, this, QStringLiteral("Button_Cancel"), QStringLiteral("Cancel"), mrCancel);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button_OK);
    buttons->addWidget(Button_Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Panel1, 1);
    layout->addLayout(buttons);

    // Serves the button and the double click alike. An empty list has no current item, and
    // FSelected then stays as it is.
    const auto addCurrent = [this] {
        if (QListWidgetItem* item = List_NotSelected->currentItem()) AddSorted(FSelected, item->text());
        Refresh();
    };
    const auto removeCurrent = [this] {
        if (QListWidgetItem* item = List_Selected->currentItem()) FSelected.removeAll(item->text());
        Refresh();
    };
    connect(Button_SelectCurrent, &QPushButton::clicked, this, addCurrent);
    connect(List_NotSelected, &QListWidget::itemDoubleClicked, this, addCurrent);
    connect(Button_DeselectCurrent, &QPushButton::clicked, this, removeCurrent);
    connect(List_Selected, &QListWidget::itemDoubleClicked, this, removeCurrent);
    connect(Button_SelectAll, &QPushButton::clicked, this, [this] {
        // Also replaces the caller's spelling of kinds that were already selected by that of
        // FAvailable.
        FSelected = FAvailable;
        Refresh();
    });
    connect(Button_DeselectAll, &QPushButton::clicked, this, [this] {
        FSelected.clear();
        Refresh();
    });
    connect(List_NotSelected, &QListWidget::itemClicked, this, [this] { UpdateButtons(); });
    connect(List_Selected, &QListWidget::itemClicked, this, [this] { UpdateButtons(); });
    resize(420, 320);
    Loaded();
}

// Letter case is ignored and the first spelling stays: with "Sch" in the list, "SCH" is dropped.
// This keeps both lists free of duplicates, which UpdateButtons relies on when it compares their
// sizes.
void TSelectDocumentKindsForm::AddSorted(QStringList& List, const QString& Kind) {
    if (List.contains(Kind, Qt::CaseInsensitive)) return;
    List << Kind;
    List.sort(Qt::CaseInsensitive);
}

void TSelectDocumentKindsForm::SetSelected(const QStringList& Kinds) {
    FSelected.clear();
    for (const QString& kind : Kinds)
        if (!kind.isEmpty()) AddSorted(FSelected, kind);
}

void TSelectDocumentKindsForm::FillAvailable() {
    FAvailable.clear();
    if (InterfacePtr<IClient> client = Client()) {
        for (int32_t r = 0; r < client->GetServerRecordCount(); ++r) {
            InterfacePtr<IServerRecord> record = client->GetServerRecord(r);
            if (!record) continue;
            for (int32_t k = 0; k < record->GetWindowKindCount(); ++k)
                if (InterfacePtr<IServerWindowKind> kind = record->GetWindowKind(k))
                    AddSorted(FAvailable, kind->GetName());
        }
    }
    // Runs without a client too: nothing is available then, and Refresh empties the selection.
    Refresh();
}

void TSelectDocumentKindsForm::Refresh() {
    setUpdatesEnabled(false);
    List_Selected->clear();
    List_NotSelected->clear();
    // Goes backwards because removeAt moves later entries down; a forward loop would skip the
    // entry after each removed one.
    for (qsizetype i = FSelected.size() - 1; i >= 0; --i)
        if (!FAvailable.contains(FSelected[i], Qt::CaseInsensitive)) FSelected.removeAt(i);
    List_Selected->addItems(FSelected);
    for (const QString& kind : FAvailable)
        if (!FSelected.contains(kind, Qt::CaseInsensitive)) List_NotSelected->addItem(kind);
    // The first row becomes current after each rebuild, so repeated clicks on ">" take the free
    // kinds one by one from the top. UpdateButtons reads the current items and so has to come
    // after this.
    for (QListWidget* list : {List_Selected, List_NotSelected})
        if (list->count() > 0) list->setCurrentRow(0);
    setUpdatesEnabled(true);
    UpdateButtons();
}

void TSelectDocumentKindsForm::UpdateButtons() {
    Button_DeselectCurrent->setEnabled(List_Selected->currentItem() != nullptr);
    Button_SelectCurrent->setEnabled(List_NotSelected->currentItem() != nullptr);
    Button_DeselectAll->setEnabled(!FSelected.isEmpty());
    // After Refresh the selection is a subset of the available kinds, so equal sizes mean that
    // nothing is left to add.
    Button_SelectAll->setEnabled(FSelected.size() != FAvailable.size());
}

void TSelectDocumentKindsForm::resizeEvent(QResizeEvent* Event) {
    TServerDialog::resizeEvent(Event);
    LayoutPanel();
}

void TSelectDocumentKindsForm::LayoutPanel() {
    // The two lists share the panel's width around the column of buttons.
    const int w = Panel1->width();
    // A panel width of 400 gives h = 200 and b = 20: the left list spans 0 to 172, the buttons 180
    // to 220 and the right list 224 to 396. The lower limit of 0 keeps a tiny panel from giving
    // negative sizes.
    const int h = w / 2;
    const int b = 40 / 2; // half the width of a button
    const int top = Label_NotSelected->sizeHint().height() + 4;
    const int listHeight = std::max(Panel1->height() - top, 0);
    Label_NotSelected->move(0, 0);
    List_NotSelected->setGeometry(0, top, std::max(h - b - 8, 0), listHeight);
    Label_Selected->move(h + b + 4, 0);
    List_Selected->setGeometry(h + b + 4, top, std::max(w - 4 - (h + b + 4), 0), listHeight);
    int y = top;
    for (TXPBitBtn* button :
         {Button_SelectCurrent, Button_DeselectCurrent, Button_SelectAll, Button_DeselectAll}) {
        button->setGeometry(h - b, y, 2 * b, 25);
        // The button's height of 25 and a gap of 6.
        y += 31;
    }
}

bool SelectDocumentKinds(QString& Kinds) {
    TSelectDocumentKindsForm form;
    TStringList selected;
    selected.SetCommaText(Kinds);
    QStringList list;
    for (int i = 0; i < selected.Count(); ++i)
        list << selected[i];
    // Has to come before FillAvailable, which prunes this selection and fills the lists from it. A
    // kind in the text that no server offers is therefore gone from Kinds after OK; without OK the
    // text is untouched.
    form.SetSelected(list);
    form.FillAvailable();
    if (form.ShowModal() != mrOk) return false;
    TStringList result;
    for (const QString& kind : form.Selected())
        result.Add(kind);
    Kinds = result.CommaText();
    return true;
}
