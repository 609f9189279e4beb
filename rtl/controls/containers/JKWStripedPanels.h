// Task panels of links: striped panels whose container holds link items (a glyph and a
// caption, or a separator line) in columns; a click on a caption navigates to the item's
// target through the holder.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QImage>

#include "rtl/controls/containers/XPStriped.h"
#include "rtl/idl/JKWStripedPanelsInterfaces.h"

class QFrame;
class QLabel;
class TXPLabel;
class TJKWContainerPanel;
class TJKWStripedPanelsHolder;

enum TTargetGlyphKind : int { tgkCustom, tgkGo, tgkInfo };

// Set by the program at start-up: open or run a target, show it in the status line, clear it.
extern std::function<void(TJKWStripedPanelsHolder* Holder, const QString& Target)> NavigateHook;
extern std::function<void(QWidget* Container, const QString& Target)> ItemEnterHook;
extern std::function<void(QWidget* Container)> ItemLeaveHook;

// The shared pictures of tgkGo and tgkInfo.
const QImage& GoGlyph();
const QImage& InfoGlyph();

class TJKWTargetItem {
public:
    ~TJKWTargetItem();

    QString Caption() const { return FCaption; }
    // "-" makes the item a separator line.
    void SetCaption(const QString& Value);
    QString Target;
    int ColumnIndex() const { return FColumnIndex; }
    void SetColumnIndex(int Value);
    TTargetGlyphKind GlyphKind() const { return FGlyphKind; }
    void SetGlyphKind(TTargetGlyphKind Value);
    const QImage& Glyph() const { return FGlyph; }
    void SetGlyph(const QImage& Value);

    TXPLabel* Label() const { return FLabel; }
    QLabel* Image() const { return FImage; }
    QFrame* Bevel() const { return FBevel; }

private:
    friend class TJKWContainerPanel;
    explicit TJKWTargetItem(TJKWContainerPanel* Container);
    TJKWContainerPanel* FContainer;
    QString FCaption;
    int FColumnIndex = 0;
    TTargetGlyphKind FGlyphKind = tgkCustom;
    QImage FGlyph;
    // Children of the container, freed with the item.
    TXPLabel* FLabel;
    QLabel* FImage;
    QFrame* FBevel;
};

// The client part of a link panel: it holds the items and lays them out in columns.
class TJKWContainerPanel : public QWidget {
public:
    explicit TJKWContainerPanel(QWidget* Parent = nullptr);
    ~TJKWContainerPanel() override;

    TJKWTargetItem* Add();
    void Delete(int Index);
    int Count() const { return int(FItems.size()); }
    TJKWTargetItem* Items(int Index) const { return FItems[size_t(Index)].get(); }
    void ArrangeItems();
    void ApplyLabelsFont(const QFont& Font);
    // The holder that holds this container's panel, or nullptr.
    TJKWStripedPanelsHolder* OwnerHolder() const;

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    friend class TJKWTargetItem;
    std::vector<std::unique_ptr<TJKWTargetItem>> FItems;
    bool FArranging = false;
};

class TJKWContainedStripedPanel : public TXPContainedStripedPanel {
public:
    explicit TJKWContainedStripedPanel(QWidget* Parent = nullptr);
    TJKWContainerPanel* Links() const { return FLinks; }

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    TJKWContainerPanel* FLinks; // fills the container
};

class TJKWStripedPanelsHolder : public TXPStripedPanelsHolder {
public:
    explicit TJKWStripedPanelsHolder(QWidget* Parent = nullptr);

    TXPContainedStripedPanel* AddPanel() override;
    TJKWContainedStripedPanel* AddLinkPanel() { return static_cast<TJKWContainedStripedPanel*>(AddPanel()); }
    const QFont& LabelsFont() const { return FLabelsFont; }
    // Applies the font to the labels of every link panel.
    void SetLabelsFont(const QFont& Value);
    // OnNavigate alone when set; else the first ancestor that accepts; else NavigateHook.
    void NavigateTo(const QString& Target);

    std::function<void(TJKWStripedPanelsHolder* Sender, const QString& Target)> OnNavigate;

private:
    QFont FLabelsFont;
};
