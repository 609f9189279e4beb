// The Clipboard panel: the clipboard ring with "Paste All" and "Clear All"; an item put
// back on the clipboard is pasted into the current document in the first format it takes.
#pragma once

#include "atlasdesk/panels/ClipboardRing.h"
#include "atlasdesk/panels/WorkspacePanelForm.h"

class QLabel;
class QMenu;
class QPushButton;

namespace atlasdesk {

class TWorkspace;

inline const QString cClipboardViewName = QStringLiteral("Clipboard");

class TClipboardForm : public TWorkspacePanelForm {
public:
    explicit TClipboardForm(QWidget* Owner = nullptr);
    TClipboardRing* ClipboardRing() const { return FRing; }
    QPushButton* ButtonPasteAll() const { return FPasteAll; }
    QPushButton* ButtonClearAll() const { return FClearAll; }
    QMenu* PopupMenu1() const { return FPopup; }
    // The menu over the hovered item; false (no menu) over empty space.
    bool ClipboardRingContextPopup(const QPoint& At);

private:
    void ClipboardRingChange();
    void ClipboardRingPasteString();

    QLabel* FLabel1;
    QPushButton* FPasteAll;
    QPushButton* FClearAll;
    TClipboardRing* FRing;
    QMenu* FPopup;
    int FMenuItem = -1;
};

// The Clipboard panel of the workspace, made and put in its slot on the first call.
TClipboardForm* ClipboardPanel(TWorkspace& Workspace);

} // namespace atlasdesk
