/*
 * Shows the clipboard ring in a panel and pastes its items into the current document. The ring
 * reports back through three callbacks set in the constructor: one refreshes the buttons, one
 * pastes what the ring has put on the clipboard, and one says whether a clipboard change may be
 * taken up. The context menu works on the item index remembered when it was opened.
 */
#include "atlasdesk/panels/Form_Clipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QVBoxLayout>

#include "atlasdesk/workspace/Workspace.h"
#include "atlasdesk/workspace/WorkspacePreferences.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/DocumentInterfaces.h"

namespace atlasdesk {

namespace {

// Whether the clipboard now holds the format of that number.
bool ClipboardHolds(uint32_t Format) {
    // Text and pictures have their own Qt queries; other numbers are looked up as a MIME name, and
    // an empty name counts as not held.
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data) return false;
    if (Format == cClipboardText) return data->hasText();
    if (Format == cClipboardPicture) return data->hasImage();
    const QString mime = KeptClipboardFormat(Format);
    return !mime.isEmpty() && data->hasFormat(mime);
}

// Whether this process put the clipboard's content there. The offscreen and minimal
// platforms keep a clipboard of the process's own, whose content is always ours.
bool ClipboardIsOurs() {
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) return true;
    return QApplication::clipboard()->ownsClipboard();
}

} // namespace

TClipboardForm::TClipboardForm(QWidget* Owner)
    : TWorkspacePanelForm(Owner) {
    setObjectName(QStringLiteral("ClipboardForm"));
    setWindowTitle(QStringLiteral("Clipboard"));
    SetPanelName(cClipboardViewName);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    FLabel1 = new QLabel(QStringLiteral("Click an item to paste:"), this);
    FLabel1->setObjectName(QStringLiteral("Label1"));
    FPasteAll = new QPushButton(QStringLiteral("Paste All"), this);
    FPasteAll->setObjectName(QStringLiteral("Button_PasteAll"));
    FClearAll = new QPushButton(QStringLiteral("Clear All"), this);
    FClearAll->setObjectName(QStringLiteral("Button_ClearAll"));
    top->addWidget(FPasteAll);
    top->addWidget(FClearAll);
    top->addStretch();
    layout->addLayout(top);
    layout->addWidget(FLabel1);
    FRing = new TClipboardRing(this);
    layout->addWidget(FRing, 1);
    FPopup = new QMenu(this);
    FPopup->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* paste = FPopup->addAction(QStringLiteral("Paste"));
    paste->setObjectName(QStringLiteral("Paste1"));
    QAction* remove = FPopup->addAction(QStringLiteral("Delete"));
    remove->setObjectName(QStringLiteral("Delete1"));
    // Both actions read FMenuItem when triggered, so they act on the item under the mouse when the
    // menu opened, not where the mouse is now.
    connect(paste, &QAction::triggered, this, [this] { FRing->Paste(FMenuItem); });
    connect(remove, &QAction::triggered, this, [this] { FRing->Delete(FMenuItem); });
    connect(FPasteAll, &QPushButton::clicked, this, [this] { FRing->PasteAll(); });
    connect(FClearAll, &QPushButton::clicked, this, [this] { FRing->ClearAll(); });
    // Qt emits customContextMenuRequested only under this policy.
    FRing->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FRing, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& At) { ClipboardRingContextPopup(At); });
    FRing->OnChange = [this] { ClipboardRingChange(); };
    FRing->OnPasteString = [this] { ClipboardRingPasteString(); };
    // With the preference off every change is allowed; with it on, only content this process put
    // there. The preference is read at each change, so a new setting works at once.
    FRing->OnClipboardChanged = [](bool& Allow) {
        Allow = !WorkspacePreferences().FMonitorClipboardForJKWOnly || ClipboardIsOurs();
    };
    // Sets the buttons for the ring's starting count, as OnChange has only just been connected.
    ClipboardRingChange();
}

bool TClipboardForm::ClipboardRingContextPopup(const QPoint& At) {
    // Kept in a field because popup returns at once, long before an action is chosen.
    FMenuItem = FRing->ItemAtPoint(At);
    if (FMenuItem < 0) return false;
    FPopup->popup(FRing->mapToGlobal(At));
    return true;
}

void TClipboardForm::ClipboardRingChange() {
    FPasteAll->setEnabled(FRing->Count() > 0);
    FClearAll->setEnabled(FPasteAll->isEnabled());
}

// The document's own format order decides: the first format that the clipboard holds and the
// document accepts ends the search, and a failed paste moves on to the next. With no current
// document, or one without clipboard support, nothing happens.
void TClipboardForm::ClipboardRingPasteString() {
    const InterfacePtr<IClient> client = Client();
    const InterfacePtr<IServerDocumentView> view = client ? client->GetCurrentView() : nullptr;
    const InterfacePtr<IServerDocument> owner = view ? view->GetOwnerDocument() : nullptr;
    InterfacePtr<IClipboardDocument> document;
    if (!owner || !Supports(owner.Get(), document)) return;
    const int32_t count = document->Clipboard_GetFormatCount();
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t format = document->Clipboard_GetFormat(i);
        if (ClipboardHolds(format) && document->Clipboard_PasteFormat(format)) return;
    }
}

TClipboardForm* ClipboardPanel(TWorkspace& Workspace) {
    constexpr int cClipboardPanelSlot = 9;
    // The cast gives null both for an empty slot and for a panel of another type; either way a new
    // form is put in the slot.
    if (auto* form = dynamic_cast<TClipboardForm*>(Workspace.Panel(cClipboardPanelSlot))) return form;
    auto* form = new TClipboardForm;
    Workspace.SetPanel(cClipboardPanelSlot, form);
    return form;
}

} // namespace atlasdesk
