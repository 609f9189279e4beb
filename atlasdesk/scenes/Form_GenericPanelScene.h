// A generic scene for a narrow panel: the navigation page file fills a hidden striped-panels
// holder, which the scene mirrors into an outlook bar, one group per striped panel and one
// item per link; clicking an item navigates its target through the holder.
#pragma once

#include <QObject>

#include "atlasdesk/scenes/SceneForm.h"

class TImageList;
class TXPOutbar;

namespace atlasdesk {

// The link target of an outlook-bar item.
class TStringHolder : public QObject {
public:
    explicit TStringHolder(const QString& Value)
        : Value(Value) {}
    QString Value;
};

class TGenericPanelScene : public TScenePanel {
public:
    explicit TGenericPanelScene(QWidget* Owner = nullptr);

    void LoadPanels(TJKWStripedPanelsHolder* Holder, TMemIniFile& File) override;
    TXPOutbar* Outbar() const { return FOutbar; }
    TJKWStripedPanelsHolder* Holder() const { return FHolder; }

protected:
    bool event(QEvent* Event) override;

private:
    // Expands every group quickly, then puts the bar's animation back.
    void ExpandAllGroups();

    TJKWStripedPanelsHolder* FHolder;
    TXPOutbar* FOutbar;
    TImageList* FImages;
    TColor FGroupBeginColor, FGroupEndColor, FGroupFontColor, FGroupColor, FArrowColor, FHotColor,
        FButtonFrameColor;
};

} // namespace atlasdesk
