/*
 * Shows striped panels as groups of links in an outbar. The panel holder stays hidden: it supplies
 * the panels and carries out the navigation, while the outbar is what the user sees. LoadPanels
 * lets the base class load first, then mirrors panels to groups and links to items, and a click
 * hands the link's target back to the holder. The groups are opened afterwards, through a message
 * the scene posts to itself.
 */
#include "atlasdesk/scenes/Form_GenericPanelScene.h"

#include <QCoreApplication>
#include <QVBoxLayout>

#include "platform/Messages.h"
#include "rtl/controls/containers/JKWStripedPanels.h"
#include "rtl/controls/base/XPControlUtils.h"
#include "rtl/controls/containers/XPOutbar.h"
#include "rtl/util/RT_Colors.h"
#include "rtl/util/RT_ImageList.h"

namespace atlasdesk {

namespace {
constexpr uint32_t cExpandGroupsMessage = 1025;
}

TGenericPanelScene::TGenericPanelScene(QWidget* Owner)
    : TScenePanel(Owner, QStringLiteral("TGenericPanelScene")) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FHolder = new TJKWStripedPanelsHolder(this);
    FHolder->setObjectName(QStringLiteral("PanelsHolder"));
    FHolder->hide();
    FOutbar = new TXPOutbar(this);
    FOutbar->setObjectName(QStringLiteral("Outbar"));
    FImages = new TImageList(this, 16, 16);
    FOutbar->SetImages(FImages);
    layout->addWidget(FOutbar);

    // System colours are symbolic values, so they are resolved to RGB before being scaled.
    const TColor face = ColorToRGB(clBtnFace);
    const TColor shadow = ColorToRGB(clBtnShadow);
    FOutbar->HighColors().SetBeginColor(face);
    FOutbar->HighColors().SetEndColor(shadow);
    FGroupBeginColor = ScaleColor(face, 1.1);
    FGroupEndColor = shadow;
    FGroupFontColor = ColorToRGB(clBtnText);
    FGroupColor = ScaleColor(face, 1.15);
    FArrowColor = 0x734431;
    FHotColor = 0x7C7C7E;
    FButtonFrameColor = 0xA39B9A;
}

void TGenericPanelScene::LoadPanels(TJKWStripedPanelsHolder* Holder, TMemIniFile& File) {
    TScenePanel::LoadPanels(Holder, File);
    // The items are rebuilt below with new image indexes, so the images of an earlier load must go
    // first or the list would grow with each load.
    FImages->Clear();
    const int panels = Holder->PanelCount();
    for (int i = 0; i < panels; ++i) {
        auto* panel = static_cast<TJKWContainedStripedPanel*>(Holder->Panels(i));
        // Groups are reused by position. With two groups and three panels, the first two are
        // refilled and only the third is created and coloured.
        TXPOutbarGroup* group = i < FOutbar->GroupCount() ? FOutbar->Groups(i) : nullptr;
        if (!group) {
            group = FOutbar->AddGroup(QString());
            TXPOutGroupColors& colors = group->HighColors();
            colors.SetBeginColor(FGroupBeginColor);
            colors.SetEndColor(FGroupEndColor);
            colors.SetFontColor(FGroupFontColor);
            colors.SetColor(FGroupColor);
            colors.SetArrowColor(FArrowColor);
            colors.SetArrowHotColor(FHotColor);
            colors.SetHotColor(FHotColor);
            colors.SetButtonFrameColor(FButtonFrameColor);
        }
        group->SetCaption(panel->Caption());
        // Removed from the end, so the remaining indexes stay valid.
        while (group->ItemCount() > 0)
            group->DeleteItem(group->ItemCount() - 1);
        TJKWContainerPanel* links = panel->Links();
        for (int k = 0; k < links->Count(); ++k) {
            TJKWTargetItem* link = links->Items(k);
            TXPOutbarItem* item = group->AddItem(link->Caption());
            const QImage glyph = link->GlyphKind() == tgkGo     ? GoGlyph()
                                 : link->GlyphKind() == tgkInfo ? InfoGlyph()
                                                                : link->Glyph();
            // A link without a glyph adds no image, and its item keeps the index it was created
            // with.
            if (!glyph.isNull()) item->SetImageIndex(FImages->Add(glyph));
            // Hands the string holder allocated next over to the item; nothing else here deletes
            // it.
            item->OwnsData = true;
            item->SetData(new TStringHolder(link->Target));
            item->OnClick = [this](TXPOutbarItem* Clicked) {
                if (auto* target = static_cast<TStringHolder*>(Clicked->Data()))
                    FHolder->NavigateTo(target->Value);
            };
        }
    }
    // Posted and not called, so the groups expand from the event loop after loading has returned.
    PostMessage(this, cExpandGroupsMessage, 0, 0);
}

bool TGenericPanelScene::event(QEvent* Event) {
    // The event type is checked before the cast, as only a TMessageEvent has a Msg.
    if (Event->type() == TMessageEvent::EventType() &&
        static_cast<TMessageEvent*>(Event)->Msg == cExpandGroupsMessage) {
        ExpandAllGroups();
        return true;
    }
    return TScenePanel::event(Event);
}

void TGenericPanelScene::ExpandAllGroups() {
    auto* bar = findChild<TXPOutbar*>(QStringLiteral("Outbar"));
    if (!bar) return;
    const int count = bar->ScrollCount();
    // Fewer scroll steps make the opening of all groups quicker: a count of 20 becomes 5
    // meanwhile. The full count is put back from the local copy, since the division drops
    // remainders.
    bar->SetScrollCount(count / 4);
    bar->SetScrollTime(bar->ScrollTime() / 2);
    for (int i = 0; i < bar->GroupCount(); ++i)
        bar->Groups(i)->SetExpanded(true);
    bar->SetScrollCount(count);
    bar->SetScrollTime(bar->ScrollTime() * 2);
}

} // namespace atlasdesk
