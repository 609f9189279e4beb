/*
 * Turns to-do items into bar-separated text and back, edits them in a modal dialog and finds the
 * document that holds them. An item leaves fields at their defaults out of its text, and loading
 * starts from a fresh item so that missing fields get those defaults again. Editing copies the
 * item into the form and copies it back only after OK. The word-wrap choice is shared by all
 * dialogs in the process and is not part of an item.
 */
#include "rtl/plugin/todo/Rt_ToDoEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QUuid>

#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/controls/edits/XPButtonEdits.h"

#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/plugin/lists/RT_NameTables.h"
#include "rtl/util/Rt_Param.h"
#include "rtl/workspace/RT_Workspace.h"

namespace {
// Read when a form loads an item and written when it stores one, so cancelling the dialog leaves
// it unchanged.
bool gWordWrap = false;

// The bar comes first because each pair is appended to existing text; Name, the first field, is
// therefore written without this helper.
QString Pair(const QString& Name, const QString& Value) {
    return u'|' + Name + u'=' + Value;
}

// The whole text has to be a decimal number: "9" gives 9, while "x" or an empty text gives the
// default.
uint8_t NumberOr(const QString& Text, uint8_t Default) {
    bool ok = false;
    const int value = Text.toInt(&ok, 10);
    return ok ? static_cast<uint8_t>(value) : Default;
}
} // namespace

bool ToDoWordWrap() {
    return gWordWrap;
}
void SetToDoWordWrap(bool Value) {
    gWordWrap = Value;
}

TToDoItem::TToDoItem()
    : FUID(NewUID()) {}

// The workspace's own generator is preferred; with no workspace open a random UUID in upper case
// without braces takes its place, so a new item has an identifier either way.
QString TToDoItem::NewUID() {
    if (InterfacePtr<IWorkspace> workspace = GetWorkspace()) return workspace->DM_GenerateUniqueID();
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// Only the name may span lines. The encoding also covers bars, which would otherwise end the
// field: "a|b" becomes "a~2b".
QString TToDoItem::EscapeName(const QString& Name) {
    return EncodeLineBreaks(Name);
}

QString TToDoItem::UnescapeName(const QString& Text) {
    return DecodeLineBreaks(Text);
}

// Assigning a new item first drops all old values, including the identifier. A text without UID
// therefore leaves the item with a newly generated one, not its previous one.
void TToDoItem::LoadFromText(const QString& Text) {
    *this = TToDoItem();
    QString value;
    if (GetState_ParameterFromString(Text, u"Name"_qs, value)) FName = value;
    if (GetState_ParameterFromString(Text, u"Document"_qs, value)) FDocument = value;
    if (GetState_ParameterFromString(Text, u"Priority"_qs, value))
        FPriority = NumberOr(value, cDefaultPriority);
    if (GetState_ParameterFromString(Text, u"State"_qs, value)) FState = NumberOr(value, 0);
    if (GetState_ParameterFromString(Text, u"Owner"_qs, value)) FOwner = value;
    if (GetState_ParameterFromString(Text, u"Category"_qs, value)) FCategory = value;
    if (GetState_ParameterFromString(Text, u"UID"_qs, value)) FUID = value;
    // Decoding comes last, after the text has been split into fields, because a decoded name may
    // contain bars.
    FName = UnescapeName(FName);
}

// An item with nothing but an identifier U1 gives "Name=|UID=U1": Name is written even when empty,
// the other fields only when they differ from their defaults.
QString TToDoItem::ToText() const {
    QString text = QStringLiteral("Name=") + EscapeName(FName);
    if (!FDocument.isEmpty()) text += Pair(u"Document"_qs, FDocument);
    if (FPriority != cDefaultPriority) text += Pair(u"Priority"_qs, QString::number(FPriority));
    if (FState != 0) text += Pair(u"State"_qs, QString::number(FState));
    if (!FOwner.isEmpty()) text += Pair(u"Owner"_qs, FOwner);
    if (!FCategory.isEmpty()) text += Pair(u"Category"_qs, FCategory);
    if (!FUID.isEmpty()) text += Pair(u"UID"_qs, FUID);
    return text;
}

std::unique_ptr<TToDoItem> CreateToDoItemFromText(const QString& Text) {
    auto item = std::make_unique<TToDoItem>();
    item->LoadFromText(Text);
    return item;
}

// Returns null for an empty path, without a client, when the document is closed and OpenIfNeeded
// is false, or when the document found is not a to-do document.
InterfacePtr<IToDoDocument> GetOrOpenServerDocument(const QString& Path, bool OpenIfNeeded) {
    InterfacePtr<IClient> client = Client();
    if (Path.isEmpty() || !client) return nullptr;
    InterfacePtr<IServerDocument> document;
    if (client->IsDocumentOpen(Path))
        document = client->GetDocumentByPath(Path);
    else if (OpenIfNeeded)
        document = client->OpenDocument(client->GetDocumentKindFromDocumentPath(Path), Path);
    if (!document) return nullptr;
    // OpenIfNeeded also brings a document to view that was open already; a plain lookup leaves the
    // display alone.
    if (OpenIfNeeded) client->ShowDocument(document);
    InterfacePtr<IToDoDocument> result;
    Supports(document, result);
    return result;
}

// Returns true only after OK; on any other result the item has not been touched.
bool TToDoItem::Edit() {
    TEditToDoItemForm form;
    form.LoadItem(*this);
    if (form.ShowModal() != mrOk) return false;
    form.StoreItem(*this);
    return true;
}

TEditToDoItemForm::TEditToDoItemForm(QWidget* Owner)
    : TServerDialog(Owner, true) {
    setWindowTitle(QStringLiteral("Edit To-Do Item"));
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    // Lets eventFilter see the memo's keys before the memo handles them.
    Memo->installEventFilter(this);
    cbPriority = new QComboBox(this);
    cbPriority->setObjectName(QStringLiteral("cbPriority"));
    // The position in this list is the stored priority, 0 for Lowest to 4 for Highest, so
    // reordering the texts would change the meaning of saved items. The default 2 is Normal.
    cbPriority->addItems({QStringLiteral("Lowest"), QStringLiteral("Low"), QStringLiteral("Normal"),
                          QStringLiteral("High"), QStringLiteral("Highest")});
    cbOwner = new TXPHistoryEdit(this);
    cbOwner->setObjectName(QStringLiteral("cbOwner"));
    cbCategory = new TXPHistoryEdit(this);
    cbCategory->setObjectName(QStringLiteral("cbCategory"));
    cbxDone = new QCheckBox(QStringLiteral("&Done"), this);
    cbxDone->setObjectName(QStringLiteral("cbxDone"));
    chkWordWrap = new QCheckBox(QStringLiteral("Word &Wrap"), this);
    chkWordWrap->setObjectName(QStringLiteral("chkWordWrap"));
    // The clicked signal is not sent by setChecked, so LoadItem has to call ApplyWordWrap itself.
    connect(chkWordWrap, &QCheckBox::clicked, this, [this] { ApplyWordWrap(); });
    Button_OK = CreateDialogButton(this, this, QStringLiteral("Button_OK"), QStringLiteral("OK"), mrOk);
    Button_Cancel =
        CreateDialogButton(this, this, QStringLiteral("Button_Cancel"), QStringLiteral("Cancel"), mrCancel);

    auto* form = new QFormLayout;
    const auto label = [this](const QString& Text, QWidget* Buddy) {
        auto* l = new QLabel(Text, this);
        // The buddy receives the focus when the label's Alt shortcut is pressed.
        l->setBuddy(Buddy);
        return l;
    };
    form->addRow(label(QStringLiteral("&Text:"), Memo), Memo);
    form->addRow(label(QStringLiteral("&Priority:"), cbPriority), cbPriority);
    form->addRow(label(QStringLiteral("&Owner:"), cbOwner), cbOwner);
    form->addRow(label(QStringLiteral("&Category:"), cbCategory), cbCategory);
    auto* checks = new QHBoxLayout;
    checks->addWidget(cbxDone);
    checks->addWidget(chkWordWrap);
    checks->addStretch();
    checks->addWidget(Button_OK);
    checks->addWidget(Button_Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(checks);
    resize(420, 300);
    Loaded();
}

void TEditToDoItemForm::LoadItem(const TToDoItem& Item) {
    // The item keeps CR LF line breaks and the editor uses LF; StoreItem converts them back.
    Memo->setPlainText(QString(Item.GetName()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    cbCategory->setEditText(Item.GetCategory());
    cbOwner->setEditText(Item.GetOwner());
    // A priority outside the list selects nothing: 9 is not below 5, so the index becomes -1, and
    // StoreItem then leaves the 9 in place.
    cbPriority->setCurrentIndex(Item.GetPriority() < cbPriority->count() ? Item.GetPriority() : -1);
    // Only state 1 counts as done.
    cbxDone->setChecked(Item.GetState() == 1);
    chkWordWrap->setChecked(ToDoWordWrap());
    ApplyWordWrap();
}

void TEditToDoItemForm::StoreItem(TToDoItem& Item) const {
    SetToDoWordWrap(chkWordWrap->isChecked());
    Item.SetCategory(cbCategory->currentText());
    Item.SetName(Memo->toPlainText().replace(QStringLiteral("\n"), QStringLiteral("\r\n")));
    Item.SetOwner(cbOwner->currentText());
    // An item whose priority is outside the list keeps it when none was chosen.
    if (cbPriority->currentIndex() >= 0) Item.SetPriority(static_cast<uint8_t>(cbPriority->currentIndex()));
    Item.SetState(cbxDone->isChecked() ? 1 : 0);
}

void TEditToDoItemForm::ApplyWordWrap() {
    const bool wrap = chkWordWrap->isChecked();
    Memo->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    // Wrapped text fits the width of the memo, so the horizontal bar is needed only without
    // wrapping.
    Memo->setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

// Escape in the memo acts as a click on Cancel, and returning true keeps the key from the memo.
// Other events go on to the base class.
bool TEditToDoItemForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == Memo && Event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Escape) {
        Button_Cancel->click();
        return true;
    }
    return TServerDialog::eventFilter(Watched, Event);
}
