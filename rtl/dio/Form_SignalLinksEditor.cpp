/*
 * Lets a designer map the physical signals of a design's digital I/O instruments onto virtual
 * signal links. Instruments are read from configuration text into design signals, shown in the
 * left tree of the links editor; its actions turn them into links of a signal link manager, shown
 * in the right tree. The link dialog edits one link as a list of chunk rows, and a change to a row
 * rebuilds the structure text that OK stores in the link. Trees and rows hold plain pointers to
 * the design signals, so the instruments must outlive them or the trees be rebuilt when they are
 * replaced.
 */
#include "rtl/dio/Form_SignalLinksEditor.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/StringList.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/device/Rt_KorvoWorkspace.h"
#include "rtl/dio/RT_Digital_IO.h"
#include "rtl/util/RT_ImageList.h"
#include "rtl/util/RT_Numbers.h"
#include "rtl/util/Rt_Param.h"

namespace {

// One list shared by all editors, which Find searches to keep a single editor per manager. The
// entries are QPointers, so one whose window has been destroyed reads as null and is skipped.
std::vector<QPointer<TSignalLinksEditorForm>>& OpenEditors() {
    static std::vector<QPointer<TSignalLinksEditorForm>> editors;
    return editors;
}

// A name that does not parse as a signal with a range counts as the single bit 0, so callers can
// loop from high down to low without a check of their own.
void SplitName(const QString& AName, QString& ABase, int32_t& AHigh, int32_t& ALow) {
    if (!ParseSignalNameAndRange(AName, ABase, AHigh, ALow)) AHigh = ALow = 0;
}

QToolButton* LabelButton(QWidget* AParent, const char* AName, const QString& AText, const QString& AHint) {
    auto* button = new QToolButton(AParent);
    button->setObjectName(QLatin1String(AName));
    button->setText(AText);
    button->setToolTip(AHint);
    button->setAutoRaise(true);
    return button;
}

} // namespace

// The key by which a chunk row finds its signal: designator and name without the range, such as
// "U1:Data" for Data[7..0] of U1. ChunkText adds the chosen bits to this same text.
QString TDesignIOSignal::Identity() const {
    return (Instrument ? Instrument->Designator : QString()) + u':' + BaseName;
}

QString TDesignSignalInstrument::DisplayText() const {
    return Designator + QStringLiteral(" (ID = %1)").arg(ID);
}

// Reads numbered parameters until one is missing. The signals point back to their instrument by
// plain pointer; that holds because the instrument lives on the heap and stays put when its
// unique_ptr is returned or moved.
std::unique_ptr<TDesignSignalInstrument> DesignInstrumentFromText(const QString& Designator,
                                                                  const QString& Configuration) {
    auto instrument = std::make_unique<TDesignSignalInstrument>();
    instrument->Designator = Designator;
    QString value;
    if (GetState_ParameterFromString(Configuration, QStringLiteral("ID"), value)) {
        bool ok = false;
        instrument->ID = value.trimmed().toInt(&ok);
        // An ID that is present but is not a number becomes 0; when the parameter is absent the
        // field keeps its initial value.
        if (!ok) instrument->ID = 0;
    }
    // Inputs are read before outputs, and this order carries through to the design tree, the
    // signal combos and the links made by CopyAll.
    for (const bool input : {true, false}) {
        const QString kind = GetKindName(input);
        // Numbering starts at 0 and must have no gaps: with names 0, 1 and 3 present, the loop
        // ends at 2 and signal 3 is not read.
        for (int32_t n = 0; GetState_ParameterFromString(
                 Configuration, kind + QString::number(n) + QStringLiteral("Name"), value);
             ++n) {
            auto signal = std::make_unique<TDesignIOSignal>();
            signal->Instrument = instrument.get();
            signal->IsInput = input;
            signal->Name = DecodeSignalName(value);
            int32_t high = 0, low = 0;
            SplitName(signal->Name, signal->BaseName, high, low);
            QString init;
            int64_t initValue = 0;
            // The start value is optional: missing or unreadable text leaves the signal's initial
            // value as it was constructed. A negative number keeps its 64-bit pattern, so -1
            // becomes a value with all 64 bits set.
            if (GetState_ParameterFromString(Configuration,
                                             kind + QString::number(n) + QStringLiteral("InitValue"), init) &&
                Str2Int64(init, initValue))
                signal->InitValue = TSignalValueType(uint64_t(initValue));
            instrument->Signals.push_back(std::move(signal));
        }
    }
    return instrument;
}

// ---------------------------------------------------------------------------------------
// Chunk rows

TSignalChunkFrame::TSignalChunkFrame(QWidget* AParent, const std::vector<const TDesignIOSignal*>& ASignals)
    : QWidget(AParent)
    , FSignals(ASignals) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    Combo_SignalName = new QComboBox(this);
    Combo_SignalName->setObjectName(QStringLiteral("Combo_SignalName"));
    // Entry i of the combo must stay signal i of FSignals, since Combo_SignalNameChange uses the
    // combo's index to look up the range. The combo is filled before its change signal is
    // connected, so filling it triggers nothing.
    for (const TDesignIOSignal* signal : FSignals)
        Combo_SignalName->addItem(signal->Identity());
    Combo_High = new QComboBox(this);
    Combo_High->setObjectName(QStringLiteral("Combo_High"));
    Combo_Low = new QComboBox(this);
    Combo_Low->setObjectName(QStringLiteral("Combo_Low"));
    Button_Delete = LabelButton(this, "Button_Delete", QStringLiteral("X"),
                                QStringLiteral("Delete signal from structure"));
    Button_MoveUp = LabelButton(this, "Button_MoveUp", QStringLiteral("Up"),
                                QStringLiteral("Move signal up (higher bits)"));
    Button_MoveDown = LabelButton(this, "Button_MoveDown", QStringLiteral("Down"),
                                  QStringLiteral("Move signal down (lower bits)"));
    row->addWidget(Combo_SignalName, 3);
    row->addWidget(Combo_High, 1);
    row->addWidget(Combo_Low, 1);
    row->addWidget(Button_Delete);
    row->addWidget(Button_MoveUp);
    row->addWidget(Button_MoveDown);
    connect(Combo_SignalName, &QComboBox::currentIndexChanged, this, [this] { Combo_SignalNameChange(); });
    // FGuard is set while code refills or presets the bound combos, so only a change made by the
    // user is reported from here.
    const auto bitChanged = [this] {
        if (!FGuard && OnChange) OnChange();
    };
    connect(Combo_High, &QComboBox::currentIndexChanged, this, bitChanged);
    connect(Combo_Low, &QComboBox::currentIndexChanged, this, bitChanged);
}

// Picks the signal first and the bounds second, because choosing a signal refills both bound
// combos. A signal or bound that is not found is no error: the first signal, or the bounds set by
// the refill, stand instead.
void TSignalChunkFrame::SetChunk(const QString& ADesignator, const QString& AName, int32_t AHigh,
                                 int32_t ALow) {
    FGuard = true;
    // MatchFixedString ignores case, so "u1:data" finds "U1:Data", and ChunkText then writes the
    // combo's spelling.
    const int index = Combo_SignalName->findText(ADesignator + u':' + AName, Qt::MatchFixedString);
    Combo_SignalName->setCurrentIndex(index >= 0 ? index : (Combo_SignalName->count() > 0 ? 0 : -1));
    FGuard = false;
    // Called directly because the guard muted the combo's own signal, and because that signal
    // would not come at all if the wanted entry was already current, as the first one is in a new
    // row.
    Combo_SignalNameChange();
    FGuard = true;
    if (const int high = Combo_High->findText(QString::number(AHigh)); high >= 0)
        Combo_High->setCurrentIndex(high);
    if (const int low = Combo_Low->findText(QString::number(ALow)); low >= 0) Combo_Low->setCurrentIndex(low);
    FGuard = false;
}

// Refills the bound combos with the bits of the chosen signal, highest first, and reports one
// change at the end instead of one for each combo touched.
void TSignalChunkFrame::Combo_SignalNameChange() {
    if (FGuard) return;
    FGuard = true;
    const int index = Combo_SignalName->currentIndex();
    // The old bounds are kept as text because clearing the combos loses them.
    const QString oldHigh = Combo_High->currentText();
    const QString oldLow = Combo_Low->currentText();
    Combo_High->clear();
    Combo_Low->clear();
    if (index >= 0 && size_t(index) < FSignals.size()) {
        QString base;
        int32_t high = 0, low = 0;
        SplitName(FSignals[size_t(index)]->Name, base, high, low);
        for (int32_t bit = high; bit >= low; --bit) {
            Combo_High->addItem(QString::number(bit), bit);
            Combo_Low->addItem(QString::number(bit), bit);
        }
        // A bound survives a change of signal if the new one has that bit; otherwise High takes
        // the top bit and Low the bottom one. Going from bits 5 to 2 of A[7..0] to B[3..0] gives 3
        // and 2. In a new row both old texts are empty, so the whole range is chosen.
        const int keptHigh = Combo_High->findText(oldHigh);
        const int keptLow = Combo_Low->findText(oldLow);
        Combo_High->setCurrentIndex(keptHigh >= 0 ? keptHigh : 0);
        Combo_Low->setCurrentIndex(keptLow >= 0 ? keptLow : Combo_Low->count() - 1);
    }
    FGuard = false;
    if (OnChange) OnChange();
}

// The row's part of the structure, such as "U1:Data[5..2]", or "U1:Data[5]" when both bounds are
// equal. A bound is written even when the whole signal is chosen.
QString TSignalChunkFrame::ChunkText() const {
    const int index = Combo_SignalName->currentIndex();
    // A signal whose range has no bits offers no bounds: its row adds nothing.
    if (index < 0 || Combo_High->currentIndex() < 0 || Combo_Low->currentIndex() < 0) return QString();
    const QString signal = Combo_SignalName->currentText();
    const int32_t high = Combo_High->currentData().toInt();
    const int32_t low = Combo_Low->currentData().toInt();
    if (high == low) return signal + QStringLiteral("[%1]").arg(high);
    return signal + QStringLiteral("[%1..%2]").arg(high).arg(low);
}

TSignalChunkManager::TSignalChunkManager(QWidget* AHost, QVBoxLayout* ARows,
                                         const TDesignInstruments& AInstruments, bool AIsInput)
    : FHost(AHost)
    , FLayout(ARows) {
    // Only signals of the link's own direction are offered. They are borrowed from the
    // instruments, which must outlive this manager and its rows.
    for (const auto& instrument : AInstruments)
        for (const auto& signal : instrument->Signals)
            if (signal->IsInput == AIsInput) FSignals.push_back(signal.get());
}

// Replaces all rows by those of a comma-separated structure. "U1:Data[7..4]" splits at the first
// colon into designator U1 and the signal text, whose range becomes the row's bounds.
void TSignalChunkManager::LoadStructure(const QString& AText) {
    for (TSignalChunkFrame* row : FRows)
        delete row;
    FRows.clear();
    TStringList items;
    items.SetCommaText(AText);
    for (int32_t i = 0; i < items.Count(); ++i) {
        const QString item = items.Strings(i);
        const qsizetype colon = item.indexOf(u':');
        // An item without a designator cannot name a signal, so it gets no row and is absent from
        // the rebuilt structure text.
        if (colon < 0) continue;
        QString name;
        int32_t high = 0, low = 0;
        SplitName(item.mid(colon + 1), name, high, low);
        AddRow(item.left(colon), name, high, low);
    }
    // AddRow reports its own changes, but a structure that yields no rows would otherwise leave
    // the old text showing.
    Changed();
}

// Creates a row, wires it to this manager and appends it at the bottom. Name and bounds that match
// nothing are allowed and give the first signal with its whole range.
TSignalChunkFrame* TSignalChunkManager::AddRow(const QString& ADesignator, const QString& AName,
                                               int32_t AHigh, int32_t ALow) {
    auto* row = new TSignalChunkFrame(FHost, FSignals);
    // Takes the lowest free number: with ChunkCtrl1 and ChunkCtrl3 present the new row is
    // ChunkCtrl2. A row just deleted keeps its number until the event loop destroys it.
    int number = 1;
    while (FHost->findChild<QWidget*>(QStringLiteral("ChunkCtrl%1").arg(number)))
        ++number;
    row->setObjectName(QStringLiteral("ChunkCtrl%1").arg(number));
    row->OnChange = [this] { Changed(); };
    QObject::connect(row->Button_Delete, &QToolButton::clicked, row, [this, row] { Delete(row); });
    QObject::connect(row->Button_MoveUp, &QToolButton::clicked, row, [this, row] { MoveUp(row); });
    QObject::connect(row->Button_MoveDown, &QToolButton::clicked, row, [this, row] { MoveDown(row); });
    // The row reports a change here while it is not yet in FRows, so that text lacks it; the
    // Changed call below, after the row is added, gives the full text.
    row->SetChunk(ADesignator, AName, AHigh, ALow);
    FRows.push_back(row);
    Relayout();
    Changed();
    return row;
}

// Swaps the row with the one above it, which moves its bits higher in the link. The top row, or a
// row no longer listed, is left alone without a change report.
void TSignalChunkManager::MoveUp(TSignalChunkFrame* ARow) {
    auto it = std::find(FRows.begin(), FRows.end(), ARow);
    if (it == FRows.end() || it == FRows.begin()) return;
    std::iter_swap(it, it - 1);
    Relayout();
    Changed();
}

void TSignalChunkManager::MoveDown(TSignalChunkFrame* ARow) {
    auto it = std::find(FRows.begin(), FRows.end(), ARow);
    if (it == FRows.end() || it + 1 == FRows.end()) return;
    std::iter_swap(it, it + 1);
    Relayout();
    Changed();
}

// Takes the row out of FRows first, so the text built by Changed no longer holds it, and hides it
// at once because its destruction comes later.
void TSignalChunkManager::Delete(TSignalChunkFrame* ARow) {
    auto it = std::find(FRows.begin(), FRows.end(), ARow);
    if (it == FRows.end()) return;
    FRows.erase(it);
    ARow->hide();
    // The click that asked for it is still running in the row.
    ARow->deleteLater();
    Changed();
}

// Brings the layout into the order of FRows by taking out every row and putting each back.
// removeWidget neither deletes nor reparents a widget, so the rows survive.
void TSignalChunkManager::Relayout() {
    for (TSignalChunkFrame* row : FRows)
        FLayout->removeWidget(row);
    for (TSignalChunkFrame* row : FRows) {
        // The last layout item is the stretch that the dialog adds before any row; inserting just
        // before it keeps the rows packed at the top and in order. A child added to a visible
        // parent stays hidden until shown.
        FLayout->insertWidget(FLayout->count() - 1, row);
        row->show();
    }
}

// Joins the rows from top to bottom, the top one being the highest bits: "U1:A[3..0],U1:B[2]" is a
// link of five bits. Rows with no chunk text leave no stray comma.
QString TSignalChunkManager::StructureText() const {
    QString text;
    for (const TSignalChunkFrame* row : FRows) {
        const QString chunk = row->ChunkText();
        if (chunk.isEmpty()) continue;
        if (!text.isEmpty()) text += u',';
        text += chunk;
    }
    return text;
}

void TSignalChunkManager::Changed() {
    if (OnChange) OnChange();
}

// ---------------------------------------------------------------------------------------
// Link dialog

TEditSignalLinkForm::TEditSignalLinkForm(TIOSignalLink* ALink, const TDesignInstruments& AInstruments,
                                         int32_t AMode)
    : FLink(ALink) {
    setObjectName(QStringLiteral("EditSignalLinkForm"));
    setWindowTitle(QStringLiteral("Edit Signal Link"));
    auto* layout = new QVBoxLayout(this);
    auto* nameGroup = new QGroupBox(QStringLiteral("Component Name"), this);
    auto* nameLayout = new QVBoxLayout(nameGroup);
    Edit_Name = new QLineEdit(nameGroup);
    Edit_Name->setObjectName(QStringLiteral("Edit_Name"));
    nameLayout->addWidget(Edit_Name);
    auto* structureGroup = new QGroupBox(QStringLiteral("Signal Link Structure"), this);
    auto* structureLayout = new QVBoxLayout(structureGroup);
    Button_AddSignalChunk =
        LabelButton(structureGroup, "Button_AddSignalChunk", QStringLiteral("Add new signal chunk"),
                    QStringLiteral("Add new signal chunk"));
    auto* header = new QLabel(QStringLiteral("Signal                High        Low"), structureGroup);
    header->setObjectName(QStringLiteral("Header_Chunks"));
    ScrollBox_SignalChunks = new QScrollArea(structureGroup);
    ScrollBox_SignalChunks->setObjectName(QStringLiteral("ScrollBox_SignalChunks"));
    ScrollBox_SignalChunks->setWidgetResizable(true);
    auto* rowsHost = new QWidget(ScrollBox_SignalChunks);
    auto* rows = new QVBoxLayout(rowsHost);
    // This stretch must be in the layout before the first row, since Relayout inserts in front of
    // the last item.
    rows->addStretch(1);
    ScrollBox_SignalChunks->setWidget(rowsHost);
    Edit_Structure = new QLineEdit(structureGroup);
    Edit_Structure->setObjectName(QStringLiteral("Edit_Structure"));
    Edit_Structure->setReadOnly(true);
    structureLayout->addWidget(Button_AddSignalChunk);
    structureLayout->addWidget(header);
    structureLayout->addWidget(ScrollBox_SignalChunks, 1);
    structureLayout->addWidget(Edit_Structure);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("Button_OK"));
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("Button_Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { done(mrOk); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { done(mrCancel); });
    layout->addWidget(nameGroup);
    layout->addWidget(structureGroup, 1);
    layout->addWidget(buttons);
    resize(460, 320);

    FLoading = true;
    // With no link given, the rows offer output signals.
    Chunks = std::make_unique<TSignalChunkManager>(rowsHost, rows, AInstruments, ALink && ALink->IsInput());
    // Set before LoadStructure, which relies on it to fill the read-only structure line. Apply
    // stores that line, so it must follow every change of the rows.
    Chunks->OnChange = [this] { Edit_Structure->setText(Chunks->StructureText()); };
    Edit_Name->setText(ALink ? ALink->objectName() : QString());
    // Bit 2 of the mode allows renaming. The links editor passes 3 for a new link and 2 for an
    // existing one, so the name can be edited in both cases.
    Edit_Name->setEnabled((AMode & 2) != 0);
    if (Edit_Name->text().isEmpty()) {
        // A nameless link is offered the first free "SignalLink" number among the objects below
        // its parent, so the link needs its parent before the dialog is built. Without a parent
        // the name is SignalLink1.
        QObject* owner = ALink ? ALink->parent() : nullptr;
        int number = 1;
        while (owner && owner->findChild<QObject*>(QStringLiteral("SignalLink%1").arg(number)))
            ++number;
        Edit_Name->setText(QStringLiteral("SignalLink%1").arg(number));
    }
    Chunks->LoadStructure(ALink ? ALink->GetCompoundSignalName() : QString());
    connect(Button_AddSignalChunk, &QToolButton::clicked, this, [this] { Button_AddSignalChunkClick(); });
    FLoading = false;
}

void TEditSignalLinkForm::Button_AddSignalChunkClick() {
    // The empty name and the bounds of -1 are placeholders that match no entry, so the row starts
    // with the first signal and its whole range.
    TSignalChunkFrame* row = Chunks->AddRow(QString(), QString(), -1, -1);
    row->Combo_SignalName->setFocus();
}

// Checks the fields and writes them to the link; on failure it shows why and returns false so that
// the dialog stays open.
bool TEditSignalLinkForm::Apply() {
    const QString name = Edit_Name->text().trimmed();
    if (name.isEmpty()) {
        ShowError(QStringLiteral("Signal Link's name cannot be empty"));
        Edit_Name->setFocus();
        return false;
    }
    const QString structure = Edit_Structure->text();
    if (structure.isEmpty()) {
        ShowError(QStringLiteral("Signal Link's structure cannot be empty"));
        Edit_Structure->setFocus();
        return false;
    }
    try {
        // The link may reject the structure by raising an exception. The name is set only
        // afterwards, so a rejected structure does not leave the link renamed.
        FLink->SetCompoundSignalName(structure);
    } catch (const Exception& E) {
        ShowError(E.Message());
        return false;
    }
    FLink->setObjectName(name);
    return true;
}

// Both buttons end here. OK closes the dialog only when Apply has stored the fields, so a result
// of mrOk means the link was changed; Cancel passes straight through and writes nothing.
void TEditSignalLinkForm::done(int Result) {
    if (Result == mrOk && !Apply()) return;
    TServerDialog::done(Result);
}

bool EditSignalLink(TIOSignalLink* ALink, const TDesignInstruments& AInstruments, int32_t AMode) {
    TEditSignalLinkForm form(ALink, AInstruments, AMode);
    return form.ShowModal() == mrOk;
}

// ---------------------------------------------------------------------------------------
// Links editor

namespace {

// Toolbar buttons are captioned by the word after "act" ("ReimportDesign"); the hint says more.
QAction* MakeAction(QWidget* AOwner, QToolBar* ABar, const char* AName, const QString& AHint,
                    std::function<void()> ARun) {
    // The first three letters are cut off unchecked, so AName must begin with "act". AOwner owns
    // the action and is also the context of its connection, which ends with it.
    auto* action = new QAction(QString::fromLatin1(AName).mid(3), AOwner);
    action->setObjectName(QLatin1String(AName));
    action->setToolTip(AHint);
    action->setStatusTip(AHint);
    QObject::connect(action, &QAction::triggered, AOwner, [ARun] { ARun(); });
    ABar->addAction(action);
    return action;
}

// The trees' pictures: 0 an output signal or link, 1 an input one, 2 an instrument.
QIcon TreeImage(int AIndex) {
    if (AIndex == 2) return MainImageList()->Icon(cImageIndex_Component);
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool input = AIndex == 1;
    const QColor colour = input ? QColor(30, 110, 200) : QColor(40, 150, 60);
    // A pin at the right; an input's arrow points at it, an output's away from it.
    painter.fillRect(QRectF(12, 4, 3, 8), QColor(60, 60, 60));
    painter.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(2, 8), QPointF(10, 8));
    // The line runs from x = 2 to 10. An input's head has its tip at 10 and its base at 6.5, so it
    // points right; an output's has them at 2 and 5.5 and points left.
    const double tip = input ? 10 : 2, back = input ? 6.5 : 5.5;
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPolygon(QPolygonF({QPointF(tip, 8), QPointF(back, 4.5), QPointF(back, 11.5)}));
    return QIcon(picture);
}

// Builds one half of the window, a caption above a toolbar above a tree, and hands the bar and
// tree back through the reference parameters. The panel owns both.
QWidget* Side(QWidget* AParent, const QString& ACaption, QToolBar*& ABar, QTreeWidget*& ATree,
              const char* ATreeName) {
    auto* panel = new QWidget(AParent);
    auto* layout = new QVBoxLayout(panel);
    layout->addWidget(new QLabel(ACaption, panel));
    ABar = new QToolBar(panel);
    layout->addWidget(ABar);
    ATree = new QTreeWidget(panel);
    ATree->setObjectName(QLatin1String(ATreeName));
    ATree->setHeaderHidden(true);
    ATree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(ATree, 1);
    return panel;
}

} // namespace

// The window has no parent and deletes itself on closing, so nobody else should own it. It also
// closes when its manager is destroyed, as the links it shows belong to that manager.
TSignalLinksEditorForm::TSignalLinksEditorForm(TSignalLinkManager* AManager)
    : QWidget(nullptr, Qt::Window)
    , FManager(AManager) {
    setObjectName(QStringLiteral("SignalLinksEditorForm"));
    setAttribute(Qt::WA_DeleteOnClose, true);
    auto* splitter = new QSplitter(this);
    QToolBar* designBar = nullptr;
    QToolBar* linksBar = nullptr;
    splitter->addWidget(Side(splitter, QStringLiteral(" Design Signals"), designBar, List_DesignSignals,
                             "List_DesignSignals"));
    splitter->addWidget(Side(splitter, QStringLiteral(" Virtual Signal Links"), linksBar, List_VirtualSignals,
                             "List_VirtualSignals"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter);
    actReimportDesign = MakeAction(this, designBar, "actReimportDesign",
                                   QStringLiteral("Reimport physical signals from parent FPGA project"),
                                   [this] { ReimportDesign(); });
    actCopyAll =
        MakeAction(this, designBar, "actCopyAll",
                   QStringLiteral("Generate virtual signals from physical ones 1:1"), [this] { CopyAll(); });
    actCopySel = MakeAction(this, designBar, "actCopySel",
                            QStringLiteral("Generate virtual signals from selected physical"),
                            [this] { CopySelected(); });
    actSplitSel = MakeAction(this, designBar, "actSplitSel",
                             QStringLiteral("Split selected physical signals into 1-bit virtual ones"),
                             [this] { SplitSelected(); });
    actMergeSel = MakeAction(this, designBar, "actMergeSel",
                             QStringLiteral("Merge selected physical signals into single virtual one"),
                             [this] { MergeSelected(); });
    actAddInputVirtual =
        MakeAction(this, linksBar, "actAddInputVirtual", QStringLiteral("Add new input virtual signal"),
                   [this] { AddVirtual(true); });
    actAddOutputVirtual =
        MakeAction(this, linksBar, "actAddOutputVirtual", QStringLiteral("Add new output virtual signal"),
                   [this] { AddVirtual(false); });
    actRemoveVirtual =
        MakeAction(this, linksBar, "actRemoveVirtual", QStringLiteral("Remove selected virtual signals"),
                   [this] { RemoveSelected(); });
    actEditVirtual = MakeAction(this, linksBar, "actEditVirtual",
                                QStringLiteral("Edit selected virtual signal"), [this] { EditSelected(); });
    connect(List_DesignSignals, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateActions(); });
    connect(List_VirtualSignals, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateActions(); });
    // A double click does not go through the Edit action, so its enabled state does not apply
    // here; EditSelected checks the selection itself.
    connect(List_VirtualSignals, &QTreeWidget::itemDoubleClicked, this, [this] { EditSelected(); });
    if (AManager) {
        setWindowTitle(QStringLiteral("Editing ") + AManager->objectName() + QStringLiteral(".SignalLinks"));
        connect(AManager, &QObject::destroyed, this, [this] { close(); });
    }
    // Wide enough that both toolbars show all their buttons.
    resize(1000, 360);
    OpenEditors().emplace_back(this);
    // Each rebuild ends in UpdateActions, which reads both trees and sets every action, so these
    // calls must come after all of them exist.
    RebuildDesignTree();
    RebuildLinksTree();
}

// Drops this editor from the shared list, along with entries already null. The comparison with
// this is needed because the QPointer is not yet cleared while this destructor runs.
TSignalLinksEditorForm::~TSignalLinksEditorForm() {
    std::erase_if(OpenEditors(),
                  [this](const QPointer<TSignalLinksEditorForm>& e) { return !e || e.data() == this; });
}

TSignalLinksEditorForm* TSignalLinksEditorForm::Find(TSignalLinkManager* AManager) {
    for (const QPointer<TSignalLinksEditorForm>& editor : OpenEditors())
        if (editor && editor->FManager == AManager) return editor.data();
    return nullptr;
}

// Brings up the manager's editor, creating it if there is none. The design is imported only for a
// new editor; one already open keeps its signals until ReimportDesign is chosen.
TSignalLinksEditorForm* TSignalLinksEditorForm::Show(TSignalLinkManager* AManager) {
    TSignalLinksEditorForm* editor = Find(AManager);
    if (!editor) {
        editor = new TSignalLinksEditorForm(AManager);
        editor->ReimportDesign();
    }
    editor->show();
    editor->raise();
    editor->activateWindow();
    return editor;
}

// Finds the workbench link of the FPGA project behind the focused script project and reads its
// digital I/O cores. If the project, workbench or link is not found, it returns and the signals
// shown so far stay.
void TSignalLinksEditorForm::ReimportDesign() {
    const InterfacePtr<IProject> fpga = GetFPGAProjectOfFocusedScriptProject();
    const InterfacePtr<IKorvoWorkbench> workbench = fpga ? GetKorvoWorkbench() : nullptr;
    if (!workbench) return;
    InterfacePtr<IProjectLink> link;
    for (int32_t i = 0; !link && i < workbench->GetProjectLinkCount(); ++i)
        if (const InterfacePtr<IProjectLink> candidate = workbench->GetProjectLink(i);
            candidate && candidate->GetProject().Get() == fpga.Get())
            link = candidate;
    if (!link) return;
    // The project is compiled before its cores are listed, so this order must be kept.
    fpga->DM_Compile();
    TDesignInstruments instruments;
    for (int32_t i = 0; i < link->GetKorvoCoreCount_Instrument(); ++i) {
        const InterfacePtr<IKorvoCore> core = link->GetKorvoCore_Instrument(i);
        // Other kinds of instrument core are passed over. If none is left, the empty list still
        // replaces the old one and the design tree is cleared.
        if (!core || core->GetLibraryReference().compare(u"DIGITAL_IO", Qt::CaseInsensitive) != 0) continue;
        instruments.push_back(
            DesignInstrumentFromText(core->GetComponentDesignator(), GetSignalParameterText(core)));
    }
    SetDesignInstruments(std::move(instruments));
}

// Replacing the list destroys the old signals while tree items still carry their addresses, so the
// tree is rebuilt at once. Until then those addresses are only compared, not followed.
void TSignalLinksEditorForm::SetDesignInstruments(TDesignInstruments AInstruments) {
    FInstruments = std::move(AInstruments);
    RebuildDesignTree();
}

void TSignalLinksEditorForm::RebuildDesignTree() {
    List_DesignSignals->clear();
    for (const auto& instrument : FInstruments) {
        auto* root = new QTreeWidgetItem(List_DesignSignals, QStringList{instrument->DisplayText()});
        root->setIcon(0, TreeImage(2));
        for (const auto& signal : instrument->Signals) {
            auto* item = new QTreeWidgetItem(root, QStringList{signal->Name});
            item->setIcon(0, TreeImage(signal->IsInput ? 1 : 0));
            // The item carries the signal's address as its key. Instrument rows get none, so
            // selecting an instrument does not select its signals.
            item->setData(0, Qt::UserRole, QVariant::fromValue<quintptr>(quintptr(signal.get())));
            item->setData(0, Qt::UserRole + 1, signal->IsInput);
        }
    }
    List_DesignSignals->expandAll();
    UpdateActions();
}

// Returns a copy of the manager's list, so callers can delete or add links while walking it. It is
// empty when there is no manager.
std::vector<TIOSignalLink*> TSignalLinksEditorForm::Links() const {
    std::vector<TIOSignalLink*> links;
    for (int32_t i = 0; FManager && i < FManager->SignalLinkCount(); ++i)
        links.push_back(FManager->SignalLinks(i));
    return links;
}

void TSignalLinksEditorForm::RebuildLinksTree() {
    // Must be read before clear, which drops the selection. Links that are still present are
    // selected again below; new ones are not.
    const std::vector<TIOSignalLink*> selected = SelectedLinks();
    List_VirtualSignals->clear();
    for (TIOSignalLink* link : Links()) {
        auto* item = new QTreeWidgetItem(List_VirtualSignals, QStringList{link->objectName()});
        item->setIcon(0, TreeImage(link->IsInput() ? 1 : 0));
        item->setData(0, Qt::UserRole, QVariant::fromValue<quintptr>(quintptr(link)));
        item->setSelected(std::find(selected.begin(), selected.end(), link) != selected.end());
    }
    UpdateActions();
}

std::vector<const TDesignIOSignal*> TSignalLinksEditorForm::SelectedDesignSignals() const {
    // In tree order, not in the order of clicking.
    std::vector<const TDesignIOSignal*> chosen;
    for (const auto& instrument : FInstruments)
        for (const auto& signal : instrument->Signals)
            for (QTreeWidgetItem* item : List_DesignSignals->selectedItems())
                if (item->data(0, Qt::UserRole).value<quintptr>() == quintptr(signal.get()))
                    chosen.push_back(signal.get());
    return chosen;
}

// Matches items to links by address, starting from the manager's current links, so an item whose
// link is gone yields nothing. The result is in the manager's order.
std::vector<TIOSignalLink*> TSignalLinksEditorForm::SelectedLinks() const {
    std::vector<TIOSignalLink*> links;
    for (TIOSignalLink* link : Links())
        for (QTreeWidgetItem* item : List_VirtualSignals->selectedItems())
            if (item->data(0, Qt::UserRole).value<quintptr>() == quintptr(link)) links.push_back(link);
    return links;
}

// Must run after any change of the signals, the links or either selection. Merging needs two
// signals, editing exactly one link, and adding or editing a link at least one design signal to
// choose from.
void TSignalLinksEditorForm::UpdateActions() {
    int designSignals = 0;
    for (const auto& instrument : FInstruments)
        designSignals += int(instrument->Signals.size());
    const size_t selectedSignals = SelectedDesignSignals().size();
    const size_t selectedLinks = SelectedLinks().size();
    actCopyAll->setEnabled(designSignals > 0);
    actCopySel->setEnabled(selectedSignals >= 1);
    actSplitSel->setEnabled(selectedSignals >= 1);
    actMergeSel->setEnabled(selectedSignals >= 2);
    actAddInputVirtual->setEnabled(designSignals > 0);
    actAddOutputVirtual->setEnabled(designSignals > 0);
    actRemoveVirtual->setEnabled(selectedLinks >= 1);
    actEditVirtual->setEnabled(designSignals > 0 && selectedLinks == 1);
}

// Makes a link under the manager's parent, its direction fixed by the class chosen. The structure
// goes in first, so it is in place when the link is named and then joins the manager.
TIOSignalLink* TSignalLinksEditorForm::NewLink(bool AInput, const QString& AStructure) {
    QObject* owner = FManager ? FManager->parent() : nullptr;
    TIOSignalLink* link = AInput ? static_cast<TIOSignalLink*>(new TInputIOSignalLink(owner))
                                 : static_cast<TIOSignalLink*>(new TOutputIOSignalLink(owner));
    if (!AStructure.isEmpty()) link->SetCompoundSignalName(AStructure);
    link->AutoName();
    link->SetManager(FManager);
    return link;
}

// The tree is refreshed before the callback, so a listener finds it already matching the links.
void TSignalLinksEditorForm::Modified() {
    RebuildLinksTree();
    if (OnModified) OnModified();
}

// Replaces all links by one for each design signal, with the signal's full name as structure, such
// as "U1:LED[7..0]", and its start value.
void TSignalLinksEditorForm::CopyAll() {
    if (!FManager) return;
    // The question is asked only when there are links to lose, and any answer but Yes leaves them
    // untouched.
    if (FManager->SignalLinkCount() > 0 &&
        MessageDlg(QStringLiteral("This will clear existing signal links. Continue?"), mtConfirmation,
                   TMsgDlgButtons{mbYes, mbNo}) != mrYes)
        return;
    FManager->ClearSignalLinks();
    for (const auto& instrument : FInstruments)
        for (const auto& signal : instrument->Signals)
            NewLink(signal->IsInput, instrument->Designator + u':' + signal->Name)
                ->SetValue(signal->InitValue);
    Modified();
}

// Adds to the existing links instead of replacing them, so no confirmation is asked.
void TSignalLinksEditorForm::CopySelected() {
    for (const TDesignIOSignal* signal : SelectedDesignSignals())
        NewLink(signal->IsInput, signal->Instrument->Designator + u':' + signal->Name)
            ->SetValue(signal->InitValue);
    Modified();
}

// Makes one link per bit, highest first: Data[3..0] of U1 gives U1:Data[3], U1:Data[2], U1:Data[1]
// and U1:Data[0]. A name that does not parse runs the loop once, for bit 0.
void TSignalLinksEditorForm::SplitSelected() {
    for (const TDesignIOSignal* signal : SelectedDesignSignals()) {
        QString base;
        int32_t high = 0, low = 0;
        SplitName(signal->Name, base, high, low);
        for (int32_t bit = high; bit >= low; --bit)
            NewLink(signal->IsInput,
                    signal->Instrument->Designator + u':' + base + QStringLiteral("[%1]").arg(bit));
    }
    Modified();
}

// Joins the selected signals into one link in tree order, the first taking the highest bits:
// A[3..0] and B[1..0] make six bits with A on top. The first signal also decides the link's
// direction.
void TSignalLinksEditorForm::MergeSelected() {
    const std::vector<const TDesignIOSignal*> selected = SelectedDesignSignals();
    if (selected.size() < 2) return;
    QStringList chunks;
    for (const TDesignIOSignal* signal : selected)
        chunks << signal->Instrument->Designator + u':' + signal->Name;
    NewLink(selected.front()->IsInput, chunks.join(u','));
    Modified();
}

void TSignalLinksEditorForm::AddVirtual(bool AInput) {
    QObject* owner = FManager ? FManager->parent() : nullptr;
    // Held by a unique_ptr while the dialog is open, so cancelling destroys the link and takes it
    // out of its parent. The parent is given already now because the dialog looks there for a free
    // name.
    std::unique_ptr<TIOSignalLink> link(AInput ? static_cast<TIOSignalLink*>(new TInputIOSignalLink(owner))
                                               : static_cast<TIOSignalLink*>(new TOutputIOSignalLink(owner)));
    if (!Edit || !Edit(link.get(), FInstruments, 3)) return;
    // The link joins the manager only once accepted, so a cancelled one does not appear among its
    // links. From here on its parent owns it.
    link.release()->SetManager(FManager);
    Modified();
}

// Walks a separate list of the selection, so deleting links does not disturb the loop. The rebuild
// that follows reads the manager again and needs the deleted links to be gone from it.
void TSignalLinksEditorForm::RemoveSelected() {
    for (TIOSignalLink* link : SelectedLinks())
        delete link;
    Modified();
}

// Needs exactly one selected link and an Edit callback; otherwise nothing happens. Modified runs
// only when the callback returns true, so cancelling raises no change.
void TSignalLinksEditorForm::EditSelected() {
    const std::vector<TIOSignalLink*> selected = SelectedLinks();
    if (selected.size() != 1 || !Edit) return;
    if (Edit(selected.front(), FInstruments, 2)) Modified();
}

// ---------------------------------------------------------------------------------------

TSignalLinkDesignEditors RegisterSignalLinkDesignEditors() {
    // Returns the design-time hooks as callbacks that capture nothing, so they stay valid for as
    // long as the caller keeps them. Verb 0 opens the links editor; another index gives empty text
    // and does nothing.
    TSignalLinkDesignEditors editors;
    editors.VerbCount = [] { return 1; };
    editors.VerbText = [](int32_t Index) {
        return Index == 0 ? QStringLiteral("Edit signal links...") : QString();
    };
    editors.ExecuteVerb = [](TSignalLinkManager* Manager, int32_t Index) {
        if (Index == 0 && Manager) TSignalLinksEditorForm::Show(Manager);
    };
    // Lists the link names that suit a control: input links if it takes inputs, output links if it
    // takes outputs, both if it is both. Only direct children of the owner count, and an object
    // that is no signal control gets an empty list.
    editors.SignalLinkValues = [](QObject* Control, QObject* Owner) {
        QStringList names;
        auto* control = qobject_cast<ISignalControl*>(Control);
        if (!control || !Owner) return names;
        const bool input = control->IsInputControl() != 0;
        const bool output = control->IsOutputControl() != 0;
        for (QObject* child : Owner->children())
            if (auto* link = qobject_cast<TIOSignalLink*>(child); link && (link->IsInput() ? input : output))
                names << link->objectName();
        return names;
    };
    return editors;
}
