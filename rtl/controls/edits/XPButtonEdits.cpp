/*
 * Implements edits with a button at their right end, the folder and file name edits built on them,
 * a combo box that keeps its history in the registry, and file searches by mask. The button holds
 * only its hover state and hands its painting back to the edit, which draws the face for the
 * current visual style and then the glyph chosen by the virtual GetGlyph. Mouse and keyboard both
 * end in ClickButton, where a set OnButtonClick replaces the built-in ButtonClick. Changes of
 * focus, hover or transparency run through SetButtonVisibility, which must settle visibility
 * before placing the button. The glyph source and XPHistoryEditRegKey are shared by all these
 * controls.
 */
#include "rtl/controls/edits/XPButtonEdits.h"

#include <utility>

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
#include <QSet>
#include <QStyle>
#include <QStyleOptionButton>

#include "platform/Registry.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/base/AlphaImage.h"
#include "rtl/controls/base/SmoothText.h"
#include "rtl/controls/base/XPControlUtils.h"
#include "rtl/controls/base/XPGraphics.h"
#include "rtl/controls/base/XPStyleHelpers.h"
#include "rtl/util/RT_Colors.h"

// Put in front of the rest of the key with no separator added, so a prefix meant as a key of its
// own has to end in a backslash.
QString XPHistoryEditRegKey;

namespace {

// A key string split at its last backslash: the registry key and the value's name.
std::pair<QString, QString> SplitKeyString(const QString& key) {
    const int slash = key.lastIndexOf(QLatin1Char('\\'));
    return {RemoveTrailingBackslash(key.left(slash + 1)), key.mid(slash + 1)};
}

} // namespace

namespace {

// A static inside a function is constructed on first use, so a source can be set even while other
// static objects are still being initialised.
TEditGlyphSource& EditGlyphSource() {
    static TEditGlyphSource source;
    return source;
}

const QImage& EditGlyph(TEditGlyphKind Kind) {
    const TEditGlyphSource& source = EditGlyphSource();
    // The source may answer null for a kind, which then keeps the library's glyph. The image is
    // passed on by reference, so whatever the source points to has to stay alive while it is
    // painted.
    const QImage* own = source ? source(Kind) : nullptr;
    return own ? *own : LibraryEditGlyph(Kind);
}

} // namespace

const QImage& LibraryEditGlyph(TEditGlyphKind Kind) {
    // Indexed directly by Kind, so the names must stay in the order of TEditGlyphKind, and a new
    // kind needs its name here.
    static const char* const names[] = {"XPCOMBO", "STDCOMBO", "XPELLIPSIS", "XPDIR", "XPFILENAME"};
    return SharedAlphaImage(QString::fromLatin1(names[Kind])).Image();
}

void SetEditGlyphSource(TEditGlyphSource Source) {
    // An empty source brings the library glyphs back. Nothing is repainted here; since glyphs are
    // fetched at paint time, a control shows the new one at its next paint.
    EditGlyphSource() = std::move(Source);
}

const QImage& GetComboButtonGlyph() {
    return EditGlyph(GetCurrentVisualStyle() == vsClassic ? egkComboStd : egkComboXP);
}
const QImage& GetEllipsisGlyph() {
    return EditGlyph(egkEllipsis);
}
const QImage& GetDirectoryGlyph() {
    return EditGlyph(egkDirectory);
}
const QImage& GetFileNameGlyph() {
    return EditGlyph(egkFileName);
}

TXPEditButton::TXPEditButton(TXPCustomButtonEdit* Edit)
    : QAbstractButton(Edit)
    , FEdit(Edit) {
    // The button takes no focus itself, so using it does not pull the keyboard away from the edit.
    // The cursor is set because a child widget otherwise inherits that of its parent.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    resize(19, height());
}

// The order of the tests is the priority: disabled beats pressed, and pressed beats hovered.
// PaintButton uses the number to pick the row of the XP image, so the values 1 to 4 must keep
// their meaning.
int TXPEditButton::GetButtonThemeState() const {
    if (!isEnabled()) return 4;
    if (isDown()) return 3;
    if (FHot) return 2;
    return 1;
}

void TXPEditButton::paintEvent(QPaintEvent*) {
    QPainter canvas(this);
    FEdit->PaintButton(canvas, *this);
}

void TXPEditButton::enterEvent(QEnterEvent* Event) {
    FHot = true;
    QAbstractButton::enterEvent(Event);
    update();
}

void TXPEditButton::leaveEvent(QEvent* Event) {
    // Cleared before SetButtonVisibility, which reads it through Hot(); with the old value a
    // transparent edit would keep its button showing.
    FHot = false;
    QAbstractButton::leaveEvent(Event);
    FEdit->SetButtonVisibility();
    update();
}

void TXPEditButton::mousePressEvent(QMouseEvent* Event) {
    QAbstractButton::mousePressEvent(Event);
    // The button refuses focus, so the edit is given it by hand. In a transparent edit that focus
    // also keeps the button visible after the mouse has left.
    FEdit->setFocus(Qt::MouseFocusReason);
    update();
}

TXPCustomButtonEdit::TXPCustomButtonEdit(QWidget* Parent)
    : TXPEdit(Parent)
    , FButton(new TXPEditButton(this)) {
    resize(145, height());
    connect(FButton, &QAbstractButton::clicked, this, [this] { ClickButton(); });
    PlaceButton();
}

void TXPCustomButtonEdit::PlaceButton() {
    // The classic style has a frame 2 pixels thicker. With a BorderWidth of 1, an edit 145 wide
    // and 21 high puts its 19 pixel button at x = 145 - 3 - 19 = 123, with a height of 21 - 6 =
    // 15.
    const int border = BorderWidth() + (GetCurrentVisualStyle() == vsClassic ? 2 : 0);
    FButton->setGeometry(width() - border - FButton->width(), border, FButton->width(),
                         std::max(0, height() - 2 * border));
    // isVisibleTo asks whether the button would show with its edit, so the room is right even
    // before the window is shown; isVisible would be false then. A hidden button gives its room
    // back to the text.
    SetButtonRoom(FButton->isVisibleTo(this) ? FButton->width() + 1 : 0);
}

QRect TXPCustomButtonEdit::GetExcludeRect() const {
    return FShowButton && FButton->isVisibleTo(this) ? FButton->geometry() : QRect();
}

QRect TXPCustomButtonEdit::GetEditorBounds() const {
    QRect r = TXPEdit::GetEditorBounds();
    // Goes by FShowButton and not by the button's present visibility, so the bounds stay the same
    // while a transparent edit shows and hides its button. With an InnerMargin of 2 and a 19 pixel
    // button the right edge moves in by 18.
    if (FShowButton) r.setRight(r.right() + InnerMargin() - FButton->width() - 1);
    return r;
}

bool TXPCustomButtonEdit::GetButtonVisible(bool Show) const {
    // An opaque edit shows its button whenever Show is set; a transparent one only while it has
    // focus or the mouse is over the edit or the button.
    return Show && (!Transparent() || hasFocus() || Hot() || FButton->Hot());
}

void TXPCustomButtonEdit::SetButtonVisibility() {
    // Must come before PlaceButton, which reads the button's visibility to decide how much room
    // the text loses.
    FButton->setVisible(GetButtonVisible(FShowButton));
    PlaceButton();
    update();
}

void TXPCustomButtonEdit::SetShowButton(bool Value) {
    if (Value == FShowButton) return;
    FShowButton = Value;
    SetButtonVisibility();
}

void TXPCustomButtonEdit::SetTransparent(bool Value) {
    // The base stores the new value first, as the visibility rule reads it through Transparent().
    TXPEdit::SetTransparent(Value);
    SetButtonVisibility();
}

void TXPCustomButtonEdit::resizeEvent(QResizeEvent* Event) {
    TXPEdit::resizeEvent(Event);
    PlaceButton();
}

void TXPCustomButtonEdit::changeEvent(QEvent* Event) {
    TXPEdit::changeEvent(Event);
    if (Event->type() == QEvent::EnabledChange) FButton->update();
}

void TXPCustomButtonEdit::focusInEvent(QFocusEvent* Event) {
    TXPEdit::focusInEvent(Event);
    SetButtonVisibility();
}

void TXPCustomButtonEdit::focusOutEvent(QFocusEvent* Event) {
    TXPEdit::focusOutEvent(Event);
    SetButtonVisibility();
}

void TXPCustomButtonEdit::enterEvent(QEnterEvent* Event) {
    TXPEdit::enterEvent(Event);
    SetButtonVisibility();
}

void TXPCustomButtonEdit::leaveEvent(QEvent* Event) {
    TXPEdit::leaveEvent(Event);
    SetButtonVisibility();
}

void TXPCustomButtonEdit::PaintFrame(QPainter& Canvas, const TEditColors& Colors) {
    TXPEdit::PaintFrame(Canvas, Colors);
    if (!FButton->isVisibleTo(this)) return;
    // An own colour wins; otherwise the window colour is used, or the highlight colour for a
    // disabled edit.
    const TColor color = UseColor()    ? Color()
                         : isEnabled() ? XPColors.WindowColor
                                       : XPColors.BtnHighlightColor;
    Canvas.setPen(ColorToQColor(ColorToRGB(color)));
    const int border = BorderWidth();
    // Fills the gap between text and button with the background, one column per pixel of
    // InnerMargin. With a margin of 2 and the button at x = 123 these are columns 122 and 121.
    for (int i = 0; i < InnerMargin(); ++i) {
        const int x = FButton->x() - 1 - i;
        Canvas.drawLine(x, border, x, height() - border - 1);
    }
}

void TXPCustomButtonEdit::PaintButton(QPainter& Canvas, TXPEditButton& Button) {
    QRect r = Button.rect();
    const int state = Button.GetButtonThemeState();
    switch (GetCurrentVisualStyle()) {
    case vsClassic: {
        QStyleOptionButton face;
        face.initFrom(&Button);
        face.rect = r;
        face.state |= Button.isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
        if (!isEnabled()) face.state &= ~QStyle::State_Enabled;
        ClassicLookStyle()->drawPrimitive(QStyle::PE_PanelButtonBevel, &face, &Canvas, &Button);
        // Leaves out the bevel, so that the glyph is centred in the area inside it.
        r.adjust(2, 2, -2, -2);
        break;
    }
    case vsXP:
        // The image stacks one face of 16 rows per state, so state 3 (pressed) takes rows 32 to
        // 48.
        StretchDrawNineGrid(Canvas, ToTRect(r), ::Rect(3, 3, 12, 13),
                            ::Rect(0, 16 * (state - 1), 15, 16 * state),
                            SharedAlphaImage(QStringLiteral("XPCOMBOBUTTON")).Image(), false);
        break;
    default: {
        // Composed off screen and copied in one go, so the face never flickers.
        QImage face(r.size(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so it must be cleared before anything is blended
        // onto it.
        face.fill(Qt::transparent);
        {
            // The painter lives in its own block so that it has finished with the image before the
            // image is drawn below. The parent's background goes in first, because a themed face
            // may have transparent parts.
            QPainter p(&face);
            DrawParentBackground(&Button, p);
            QStyleOptionButton option;
            option.initFrom(&Button);
            option.rect = QRect(QPoint(0, 0), r.size());
            option.state |= Button.isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
            if (state == 2) option.state |= QStyle::State_MouseOver;
            if (state == 4) option.state &= ~QStyle::State_Enabled;
            style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &option, &p, &Button);
        }
        Canvas.drawImage(r.topLeft(), face);
        break;
    }
    }
    PaintGlyph(Canvas, Button, r);
}

void TXPCustomButtonEdit::PaintGlyph(QPainter& Canvas, const TXPEditButton& Button, const QRect& Rect) {
    const QImage& glyph = GetGlyph(Button);
    // The image holds two glyphs side by side, the enabled one on the left and the disabled one on
    // the right. A 32 pixel image thus gives w = 16, and in a button 19 pixels wide x = (0 + 18 +
    // 1 - 16) / 2 = 1; the 1 is added because QRect::right() is the last column inside.
    const int w = glyph.width() / 2;
    int x = (Rect.left() + Rect.right() + 1 - w) / 2;
    int y = (Rect.top() + Rect.bottom() + 1 - glyph.height()) / 2;
    // The classic bevel looks pushed in, so its glyph moves along by one pixel.
    if (GetCurrentVisualStyle() == vsClassic && Button.isDown()) {
        ++x;
        ++y;
    }
    Canvas.drawImage(QPoint(x, y), glyph, QRect(isEnabled() ? 0 : w, 0, w, glyph.height()));
}

const QImage& TXPCustomButtonEdit::GetGlyph(const TXPEditButton&) const {
    return GetEllipsisGlyph();
}

void TXPCustomButtonEdit::ClickButton() {
    // A set handler replaces the built-in action altogether; ButtonClick does not run as well.
    if (OnButtonClick)
        OnButtonClick(FButton);
    else
        ButtonClick();
}

void TXPCustomButtonEdit::keyPressEvent(QKeyEvent* Event) {
    // Ctrl+Enter is taken even when the edit has no button, and then does nothing. Enter without
    // Ctrl goes on to TXPEdit.
    if ((Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) &&
        (Event->modifiers() & Qt::ControlModifier)) {
        // The key is the button's; it never reaches the form.
        if (FShowButton) ClickButton();
        Event->accept();
        return;
    }
    TXPEdit::keyPressEvent(Event);
}

const QImage& TXPDirectoryEdit::GetGlyph(const TXPEditButton&) const {
    return GetDirectoryGlyph();
}

const QImage& TXPFileNameEdit::GetGlyph(const TXPEditButton&) const {
    return GetFileNameGlyph();
}

QString DirectoryEditStartFolder(const QString& Text) {
    // With several folders the last one counts: "C:\A; D:\B" gives "D:\B". A text ending in ";"
    // gives an empty result, and the caller then falls back to InitialDir.
    return Text.section(QLatin1Char(';'), -1).trimmed();
}

QString DirectoryEditResult(const QString& Text, const QString& Folder, bool MultipleDirs) {
    // A blank text is replaced outright, so the list does not begin with ";". Otherwise "A" and
    // the folder "B" give "A;B", with no check whether the folder is already listed.
    if (!MultipleDirs || Text.trimmed().isEmpty()) return Folder;
    return Text + QLatin1Char(';') + Folder;
}

QString FileNameEditStartFolder(const QString& Text, const QString& InitialDir) {
    const QString folder = QFileInfo(Text).path();
    // For a bare file name QFileInfo::path() answers ".", which would hide InitialDir; the folder
    // is therefore used only when the text contains a separator.
    return Text.contains(QLatin1Char('/')) || Text.contains(QLatin1Char('\\')) ? folder : InitialDir;
}

QStringList DraggedLocalFiles(const QMimeData* Data) {
    QStringList files;
    if (Data == nullptr || !Data->hasUrls()) return files;
    for (const QUrl& url : Data->urls()) {
        // All or nothing: a single entry that is not a local file empties the result, so a mixed
        // drag does not count as a file drag.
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
    // Other drags go to the base class, so dropping text into the edit keeps working. Enter, move
    // and drop ask the same question and so agree about one drag.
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
    // The edit's own text is left alone; what happens to the files is up to the handler, and
    // without one the drop has no effect.
    if (OnDropFiles) OnDropFiles(this, DraggedLocalFiles(Event->mimeData()));
}

TXPDirectoryEdit::TXPDirectoryEdit(QWidget* Parent)
    : TXPFileDropEdit(Parent) {
    // A replaceable callable, so a caller can supply its own way to choose a folder. The default
    // reads DialogText when it runs, so later changes count; it captures this and must not be used
    // after the edit is gone.
    BrowseFolder = [this](const QString& start) {
        return QFileDialog::getExistingDirectory(
            this, DialogText.isEmpty() ? QStringLiteral("Select Directory") : DialogText, start);
    };
}

void TXPDirectoryEdit::ButtonClick() {
    QString start = DirectoryEditStartFolder(text());
    if (start.isEmpty()) start = InitialDir;
    // A cancelled dialog and a missing callable both give an empty string, which leaves the text
    // unchanged.
    const QString chosen = BrowseFolder ? BrowseFolder(start) : QString();
    if (!chosen.isEmpty()) setText(DirectoryEditResult(text(), chosen, MultipleDirs));
}

TXPFileNameEdit::TXPFileNameEdit(QWidget* Parent)
    : TXPFileDropEdit(Parent) {
    BrowseFile = [this](const QString& folder, const QString& name) {
        const QString start = QDir(folder).filePath(name);
        // The filter is written "Description|patterns|...", as the property takes it.
        const QStringList names = DialogNameFilters(Filter);
        // QFileDialog expects its filters as one string separated by ";;".
        const QString filters = names.join(QStringLiteral(";;"));
        // FilterIndex counts the filters from 1; 0 and one beyond them take the first. The
        // filter the user ends on is kept for the next run.
        QString selected = names.value(FilterIndex > 0 ? FilterIndex - 1 : 0);
        QFileDialog::Options options;
        // Qt asks before overwriting unless told not to, so here the missing option is what sets a
        // flag.
        if (!(Options & OpenOptionBit(ofOverwritePrompt))) options |= QFileDialog::DontConfirmOverwrite;
        if (Options & OpenOptionBit(ofNoDereferenceLinks)) options |= QFileDialog::DontResolveSymlinks;
        // UseSaveDialog wins over ofAllowMultiSelect. Several chosen files come back as one string
        // joined with ";".
        const QString chosen =
            UseSaveDialog ? QFileDialog::getSaveFileName(this, Title, start, filters, &selected, options)
            : Options & OpenOptionBit(ofAllowMultiSelect)
                ? QFileDialog::getOpenFileNames(this, Title, start, filters, &selected, options).join(u';')
                : QFileDialog::getOpenFileName(this, Title, start, filters, &selected, options);
        if (!chosen.isEmpty() && names.contains(selected)) FilterIndex = int(names.indexOf(selected)) + 1;
        // A name typed without an extension takes DefaultExt, as the dialog's own would.
        if (!chosen.isEmpty() && !DefaultExt.isEmpty() && !(Options & OpenOptionBit(ofAllowMultiSelect)) &&
            QFileInfo(chosen).suffix().isEmpty())
            return chosen + u'.' + DefaultExt;
        return chosen;
    };
}

void TXPFileNameEdit::ButtonClick() {
    // "C:/a/b.txt" opens the dialog in "C:/a" with "b.txt" filled in.
    const QString chosen =
        BrowseFile ? BrowseFile(FileNameEditStartFolder(text(), InitialDir), QFileInfo(text()).fileName())
                   : QString();
    if (!chosen.isEmpty()) setText(chosen);
}

TXPHistoryEdit::TXPHistoryEdit(QWidget* Parent)
    : TXPComboBox(Parent) {
    // QComboBox would otherwise insert the typed text itself on Enter, beside the entry that
    // HistoryChanged puts at the top.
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
    // Copied before removeItem, which can change the current text when it removes the current
    // entry.
    const QString text = currentText();
    const QSignalBlocker guard(this);
    // Compares whole texts with regard to case, so "Abc" and "abc" are separate entries. With the
    // entries a, b, c and the text "b" the list becomes b, a, c. An empty text adds nothing.
    const int at = findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (at >= 0) removeItem(at);
    if (text.isEmpty()) return;
    insertItem(0, text);
    setCurrentIndex(0);
}

QString TXPHistoryEdit::CurrentKeyString() const {
    // A set RegKey is the whole key behind the prefix; the window's class and the object name then
    // play no part.
    if (!RegKey.isEmpty()) return XPHistoryEditRegKey + RegKey;
    // window() answers the widget itself when it has no parent window, and the class part of the
    // key is then empty. Otherwise the key follows the class name of the window, so renaming that
    // class loses touch with the stored history unless OwnerClassName supplies the former name.
    const QWidget* owner = window() != this ? window() : nullptr;
    const QString ownerClass = owner == nullptr                ? QString()
                               : !OwnerClassName.isEmpty() ? OwnerClassName
                                                           : QString::fromLatin1(owner->metaObject()->className());
    return XPHistoryEditRegKey + ownerClass + QLatin1Char('\\') + objectName();
}

// Only read, never written here: SaveHistory uses the current key alone, so a history loaded from
// this place moves to the current key with the next save.
QString TXPHistoryEdit::LegacyKeyString() const {
    const QString base =
        QStringLiteral("Software\\Varnox2004 (Veduz VCL)\\Revuzez Erodid\\Version 4.11\\EditHistory\\");
    return base + (RegKey.isEmpty() ? objectName() + QStringLiteral("Prop") : RegKey);
}

void TXPHistoryEdit::SaveHistory() {
    const auto [key, name] = SplitKeyString(CurrentKeyString());
    TRegistry registry(HKEY_CURRENT_USER);
    // The key is created if it does not exist. A failure throws, and FormClosed lets that
    // exception through to its caller.
    if (!registry.OpenKey(key, true))
        throw ERegistryException(
            QStringLiteral("The history of %1 cannot be saved under %2").arg(objectName(), key));
    QStringList lines = Items();
    // Each entry, the last included, ends in CR LF; an empty list is stored as an empty string.
    registry.WriteString(name, lines.join(QStringLiteral("\r\n")) +
                                   (lines.isEmpty() ? QString() : QStringLiteral("\r\n")));
    registry.CloseKey();
}

void TXPHistoryEdit::LoadHistory() {
    TRegistry registry(HKEY_CURRENT_USER);
    // The first place that has the value wins, even if the value is empty. A history saved empty
    // therefore hides an older one under the legacy key.
    for (const QString& keyString : {CurrentKeyString(), LegacyKeyString()}) {
        const auto [key, name] = SplitKeyString(keyString);
        if (!registry.OpenKeyReadOnly(key)) continue;
        const bool has = registry.ValueExists(name);
        const QString value = has ? registry.ReadString(name) : QString();
        registry.CloseKey();
        if (!has) continue;
        // clear() also empties the edit line, and adding items to an empty combo box selects the
        // first one. The typed text is therefore saved here and set again at the end, with signals
        // blocked so that listeners notice none of it.
        const QString text = currentText();
        const QSignalBlocker guard(this);
        clear();
        // Accepts LF as well as CR LF; skipping empty parts drops the piece behind the final line
        // end.
        addItems(value.split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts));
        setEditText(text);
        return;
    }
    clear();
}

bool TXPHistoryEdit::HasStoredHistory() const {
    TRegistry registry(HKEY_CURRENT_USER);
    // Looks in the same places as LoadHistory. A stored empty value counts as a history too.
    for (const QString& keyString : {CurrentKeyString(), LegacyKeyString()}) {
        const auto [key, name] = SplitKeyString(keyString);
        if (!registry.OpenKeyReadOnly(key)) continue;
        const bool has = registry.ValueExists(name);
        registry.CloseKey();
        if (has) return true;
    }
    return false;
}

void TXPHistoryEdit::FormClosed(int ModalResult) {
    // Only an accepted form adds its text, but the list is saved either way, so entries made
    // earlier with Enter survive a cancel.
    if (ModalResult == QDialog::Accepted) HistoryChanged();
    SaveHistory();
}

void TXPHistoryEdit::keyPressEvent(QKeyEvent* Event) {
    if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) {
        // The handler runs before the text enters the history. It sees the list without the new
        // entry, and if it changes the text, the changed text is what gets stored.
        if (OnEnterHit) OnEnterHit();
        HistoryChanged();
        Event->accept();
        return;
    }
    TXPComboBox::keyPressEvent(Event);
}

QStringList FindFilesInFolder(const QString& Folder, const QString& Masks, bool Recursive) {
    QStringList masks;
    for (const QString& m : Masks.split(QLatin1Char(';')))
        if (!m.trimmed().isEmpty()) masks << m.trimmed();
    // Blank parts are dropped, so an empty mask, or one such as " ; ", means all files.
    if (masks.isEmpty()) masks << QStringLiteral("*");
    masks.removeDuplicates();
    QStringList found;
    for (const QString& mask : masks) {
        QDirIterator it(Folder, {mask}, QDir::Files,
                        Recursive ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
        while (it.hasNext())
            found << it.next().toUpper();
    }
    // A file that fits two masks is found twice: "a.txt" with "*.txt;a*". Sorting and removing
    // duplicates leaves it once; as paths are upper-cased before that, those differing only in
    // case also become one entry.
    found.sort();
    found.removeDuplicates();
    return found;
}

namespace {

// Builds the attribute bits from what Qt knows of the entry: a leading dot counts as hidden and a
// missing write permission as read-only. A write-protected ".x" file gets faArchive, faHidden and
// faReadOnly.
int EntryAttributes(const QFileInfo& Entry) {
    int attr = 0;
    if (Entry.isDir())
        attr |= faDirectory;
    else
        attr |= faArchive;
    if (Entry.fileName().startsWith(QLatin1Char('.'))) attr |= faHidden;
    if (!Entry.isWritable()) attr |= faReadOnly;
    return attr;
}

bool Offered(int EntryAttr, int Attr) {
    // One shared bit is enough, so asking for faHidden brings hidden folders as well as hidden
    // files.
    if (EntryAttr & Attr) return true;
    return (EntryAttr == 0 || EntryAttr == faNormal) && (Attr & 0x2F) != 0;
}

int FindFilesIn(const QString& Folder, const QString& Name, int Attr, bool Recursive,
                const TFindFilesCallback& Callback, QSet<QString>& Seen) {
    // The canonical path resolves links, so a folder reached by two routes is searched once and a
    // link back to a parent cannot loop. It is empty for a folder that does not exist, which
    // counts as nothing found.
    const QString real = QFileInfo(Folder).canonicalFilePath();
    if (real.isEmpty() || Seen.contains(real)) return 0;
    Seen.insert(real);
    const QDir::Filters all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    // "*.*" is every name, with or without a dot.
    const QString pattern = Name == QLatin1String("*.*") ? QStringLiteral("*") : Name;
    int count = 0;
    bool go = true;
    QDir insensitive(Folder, pattern, QDir::Name | QDir::IgnoreCase, all);
    for (const QFileInfo& entry : insensitive.entryInfoList()) {
        if (!go) break;
        TSearchRec rec;
        rec.Name = entry.fileName();
        rec.Attr = EntryAttributes(entry);
        rec.Size = entry.isDir() ? 0 : entry.size();
        if (!Offered(rec.Attr, Attr)) continue;
        Callback(Folder, rec, go);
        ++count;
    }
    // The name pattern does not limit the descent: "*.txt" still looks into a folder called
    // "data". Folders starting with a dot are not entered, though they can be reported as entries.
    // Folder has to end in "/", so the separator is added for each level.
    if (Recursive)
        for (const QFileInfo& sub :
             QDir(Folder).entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name))
            if (!sub.fileName().startsWith(QLatin1Char('.')))
                count +=
                    FindFilesIn(Folder + sub.fileName() + QLatin1Char('/'), Name, Attr, true, Callback, Seen);
    return count;
}

} // namespace

int FindFiles(const QString& Mask, int Attr, bool Recursive, const TFindFilesCallback& Callback) {
    if (!Callback) return 0;
    QString mask = Mask;
    // Backslashes become slashes first, so both kinds of path split alike: "C:\Data\*.txt" gives
    // the folder "C:/Data/" and the name "*.txt". A mask without a separator searches "./", and
    // one ending in a separator takes all names.
    mask.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const int slash = mask.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QStringLiteral("./") : mask.left(slash + 1);
    const QString name = mask.mid(slash + 1);
    // Lives for one call, so a later search visits the same folders again.
    QSet<QString> seen;
    return FindFilesIn(folder, name.isEmpty() ? QStringLiteral("*") : name, Attr, Recursive, Callback, seen);
}

void FindFilesToList(const QString& Mask, int Attr, bool Recursive, QStringList& Strings) {
    // Earlier content is dropped even when nothing is found. The folder passed to the callback
    // already ends in "/", so joining it with the name gives the full path.
    Strings.clear();
    FindFiles(Mask, Attr, Recursive,
              [&](const QString& Folder, const TSearchRec& Entry, bool&) { Strings << Folder + Entry.Name; });
}
