#include "rtl/controls/XPButtonEdits.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QRegularExpression>

#include "platform/Registry.h"
#include "rtl/controls/SmoothText.h"

QString XPHistoryEditRegKey;

namespace {

QIcon EllipsisGlyph() {
    QImage glyph(16, 16, QImage::Format_ARGB32_Premultiplied);
    glyph.fill(Qt::transparent);
    QPainter p(&glyph);
    for (int i = 0; i < 3; ++i)
        p.fillRect(3 + 4 * i, 10, 2, 2, Qt::black);
    return QIcon(QPixmap::fromImage(glyph));
}

// A key string split at its last backslash: the registry key and the value's name.
std::pair<QString, QString> SplitKeyString(const QString& key) {
    const int slash = key.lastIndexOf(QLatin1Char('\\'));
    return {RemoveTrailingBackslash(key.left(slash + 1)), key.mid(slash + 1)};
}

} // namespace

TXPCustomButtonEdit::TXPCustomButtonEdit(QWidget* Parent)
    : TXPEdit(Parent)
    , FButton(addAction(EllipsisGlyph(), QLineEdit::TrailingPosition)) {
    connect(FButton, &QAction::triggered, this, [this] { ClickButton(); });
}

void TXPCustomButtonEdit::SetShowButton(bool Value) {
    FShowButton = Value;
    FButton->setVisible(Value);
}

void TXPCustomButtonEdit::ClickButton() {
    if (OnButtonClick)
        OnButtonClick(FButton);
    else
        ButtonClick();
}

void TXPCustomButtonEdit::keyPressEvent(QKeyEvent* Event) {
    if ((Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) &&
        (Event->modifiers() & Qt::ControlModifier)) {
        // The key is the button's; it never reaches the form.
        if (FShowButton) ClickButton();
        Event->accept();
        return;
    }
    TXPEdit::keyPressEvent(Event);
}

QString DirectoryEditStartFolder(const QString& Text) {
    return Text.section(QLatin1Char(';'), -1).trimmed();
}

QString DirectoryEditResult(const QString& Text, const QString& Folder, bool MultipleDirs) {
    if (!MultipleDirs || Text.trimmed().isEmpty()) return Folder;
    return Text + QLatin1Char(';') + Folder;
}

QString FileNameEditStartFolder(const QString& Text, const QString& InitialDir) {
    const QString folder = QFileInfo(Text).path();
    return Text.contains(QLatin1Char('/')) || Text.contains(QLatin1Char('\\')) ? folder : InitialDir;
}

QStringList DraggedLocalFiles(const QMimeData* Data) {
    QStringList files;
    if (Data == nullptr || !Data->hasUrls()) return files;
    for (const QUrl& url : Data->urls()) {
        if (!url.isLocalFile() || url.toLocalFile().isEmpty()) return {};
        files.append(url.toLocalFile());
    }
    return files;
}

TXPFileDropEdit::TXPFileDropEdit(QWidget* Parent)
    : TXPCustomButtonEdit(Parent) {}

bool TXPFileDropEdit::TakesFiles(const QMimeData* Data) const {
    return FAcceptFiles && !DraggedLocalFiles(Data).isEmpty();
}

void TXPFileDropEdit::dragEnterEvent(QDragEnterEvent* Event) {
    if (!TakesFiles(Event->mimeData())) return TXPCustomButtonEdit::dragEnterEvent(Event);
    Event->acceptProposedAction();
}

void TXPFileDropEdit::dragMoveEvent(QDragMoveEvent* Event) {
    if (!TakesFiles(Event->mimeData())) return TXPCustomButtonEdit::dragMoveEvent(Event);
    Event->acceptProposedAction();
}

void TXPFileDropEdit::dropEvent(QDropEvent* Event) {
    if (!TakesFiles(Event->mimeData())) return TXPCustomButtonEdit::dropEvent(Event);
    Event->acceptProposedAction();
    if (OnDropFiles) OnDropFiles(this, DraggedLocalFiles(Event->mimeData()));
}

TXPDirectoryEdit::TXPDirectoryEdit(QWidget* Parent)
    : TXPFileDropEdit(Parent) {
    BrowseFolder = [this](const QString& start) {
        return QFileDialog::getExistingDirectory(this, DialogText, start);
    };
}

void TXPDirectoryEdit::ButtonClick() {
    QString start = DirectoryEditStartFolder(text());
    if (start.isEmpty()) start = InitialDir;
    const QString chosen = BrowseFolder ? BrowseFolder(start) : QString();
    if (!chosen.isEmpty()) setText(DirectoryEditResult(text(), chosen, MultipleDirs));
}

TXPFileNameEdit::TXPFileNameEdit(QWidget* Parent)
    : TXPFileDropEdit(Parent) {
    BrowseFile = [this](const QString& folder, const QString& name) {
        const QString start = QDir(folder).filePath(name);
        return UseSaveDialog ? QFileDialog::getSaveFileName(this, Title, start, Filter)
                             : QFileDialog::getOpenFileName(this, Title, start, Filter);
    };
}

void TXPFileNameEdit::ButtonClick() {
    const QString chosen =
        BrowseFile ? BrowseFile(FileNameEditStartFolder(text(), InitialDir), QFileInfo(text()).fileName())
                   : QString();
    if (!chosen.isEmpty()) setText(chosen);
}

TXPHistoryEdit::TXPHistoryEdit(QWidget* Parent)
    : QComboBox(Parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
}

TXPHistoryEdit::~TXPHistoryEdit() = default;

QStringList TXPHistoryEdit::Items() const {
    QStringList items;
    for (int i = 0; i < count(); ++i)
        items << itemText(i);
    return items;
}

void TXPHistoryEdit::HistoryChanged() {
    const QString text = currentText();
    const QSignalBlocker guard(this);
    const int at = findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (at >= 0) removeItem(at);
    if (text.isEmpty()) return;
    insertItem(0, text);
    setCurrentIndex(0);
}

QString TXPHistoryEdit::CurrentKeyString() const {
    if (!RegKey.isEmpty()) return XPHistoryEditRegKey + RegKey;
    const QWidget* owner = window() != this ? window() : nullptr;
    const QString ownerClass =
        owner != nullptr ? QString::fromLatin1(owner->metaObject()->className()) : QString();
    return XPHistoryEditRegKey + ownerClass + QLatin1Char('\\') + objectName();
}

QString TXPHistoryEdit::LegacyKeyString() const {
    const QString base =
        QStringLiteral("Software\\Varnox2004 (Veduz VCL)\\Revuzez Erodid\\Version 4.11\\EditHistory\\");
    return base + (RegKey.isEmpty() ? objectName() + QStringLiteral("Prop") : RegKey);
}

void TXPHistoryEdit::SaveHistory() {
    const auto [key, name] = SplitKeyString(CurrentKeyString());
    TRegistry registry(HKEY_CURRENT_USER);
    if (!registry.OpenKey(key, true))
        throw ERegistryException(
            QStringLiteral("The history of %1 cannot be saved under %2").arg(objectName(), key));
    QStringList lines = Items();
    registry.WriteString(name, lines.join(QStringLiteral("\r\n")) +
                                   (lines.isEmpty() ? QString() : QStringLiteral("\r\n")));
    registry.CloseKey();
}

void TXPHistoryEdit::LoadHistory() {
    TRegistry registry(HKEY_CURRENT_USER);
    for (const QString& keyString : {CurrentKeyString(), LegacyKeyString()}) {
        const auto [key, name] = SplitKeyString(keyString);
        if (!registry.OpenKeyReadOnly(key)) continue;
        const bool has = registry.ValueExists(name);
        const QString value = has ? registry.ReadString(name) : QString();
        registry.CloseKey();
        if (!has) continue;
        const QString text = currentText();
        const QSignalBlocker guard(this);
        clear();
        addItems(value.split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts));
        setEditText(text);
        return;
    }
    clear();
}

void TXPHistoryEdit::FormClosed(int ModalResult) {
    if (ModalResult == QDialog::Accepted) HistoryChanged();
    SaveHistory();
}

void TXPHistoryEdit::keyPressEvent(QKeyEvent* Event) {
    if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) {
        if (OnEnterHit) OnEnterHit();
        HistoryChanged();
        Event->accept();
        return;
    }
    QComboBox::keyPressEvent(Event);
}

QStringList FindFilesInFolder(const QString& Folder, const QString& Masks, bool Recursive) {
    QStringList masks;
    for (const QString& m : Masks.split(QLatin1Char(';')))
        if (!m.trimmed().isEmpty()) masks << m.trimmed();
    if (masks.isEmpty()) masks << QStringLiteral("*");
    masks.removeDuplicates();
    QStringList found;
    for (const QString& mask : masks) {
        QDirIterator it(Folder, {mask}, QDir::Files,
                        Recursive ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
        while (it.hasNext())
            found << it.next().toUpper();
    }
    found.sort();
    found.removeDuplicates();
    return found;
}
