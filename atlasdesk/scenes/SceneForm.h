// The base of every scene: a page of the workspace that the host shows inside one of its
// windows. A scene reads its navigation page file (".Nav", an ini file) at every show: the
// file sets the caption, the caption image, the watermark and the striped link panels of
// the scene's "PanelsHolder". A scene also hears every client notification.
//
// Navigation page file:
//   [NavigationPage]  Version=1.0 (anything else is refused with a message), Watermark,
//                     CaptionText, CaptionImage
//   [Panel<n>]        n = 1, 2, ... up to the first missing section: Name (the striped
//                     panel's component name), Caption, and per link item i = 1, 2, ... up to
//                     the first missing Caption<i>: Caption<i>, Target<i>, Icon<i> ("IconGo",
//                     "IconInfo" or an image file name)
#pragma once

#include <memory>

#include <QImage>
#include <QString>
#include <QWidget>

#include "platform/Color.h"
#include "rtl/idl/ClientServerInterfaces.h"

class QFont;
class QVBoxLayout;
class TMemIniFile;
class TJKWContainedStripedPanel;
class TJKWStripedPanelsHolder;
class TXPExtPanel;
class TXPSmoothLabel;

namespace atlasdesk {

class TSceneForm : public QWidget {
public:
    // ClassName names the scene's default navigation file: the name without its leading
    // "T" followed by ".Nav" in the navigation-pages folder.
    explicit TSceneForm(QWidget* Owner = nullptr, const QString& ClassName = QStringLiteral("TSceneForm"));
    ~TSceneForm() override;

    // Fills the holder from the "Panel<n>" sections of an open navigation page file.
    virtual void LoadPanels(TJKWStripedPanelsHolder* Holder, TMemIniFile& File);
    // Every client notification; nothing in the base.
    virtual void HandleNotification(const InterfacePtr<INotification>& Notification);
    virtual void DoRefresh() {}
    virtual void Refresh() { DoRefresh(); }
    // The look of the fonts given to the striped panels the file creates.
    virtual void InitPanelsFont(QFont& Font);
    // A link item's glyph from an image file; unscaled in the base.
    virtual void LoadItemGlyph(QImage& Picture, const QString& FileName);

    // Reads the navigation file into the scene (a missing file or holder reads nothing).
    void LoadNavigationFile();
    // Form colour, the "WorkspacePanel"'s colour and its watermark.
    void ApplyBackground();

    // The first component of the form of that class whose name is Name, letter case
    // ignored; none when absent.
    TXPSmoothLabel* FindSmoothLabel(const QString& Name) const;
    TXPExtPanel* FindExtPanel(const QString& Name) const;

    QString NavigationFile() const { return FNavigationFile; }
    void SetNavigationFile(const QString& Value) { FNavigationFile = Value; }
    QString WatermarkFile() const { return FWatermarkFile; }
    void SetWatermarkFile(const QString& Value) { FWatermarkFile = Value; }
    QString CaptionImageFile() const { return FCaptionImageFile; }
    TColor FaceColor() const { return FFaceColor; }
    TColor BackgroundColor() const { return FBackgroundColor; }
    const QFont& PanelsFont();

    // Finds an image named in a navigation file: ".bmp" when it has no extension, then the
    // name itself, beside the navigation file, and in the navigation-images,
    // document-images, buttons and device-images folders, in that order. Name becomes the
    // full path found; false (Name unchanged) when none exists or Name is empty.
    static bool ResolveImageFile(QString& Name, const QString& NavigationFile);
    // The scene background for a button-shadow colour: a grey becomes a warm grey.
    static TColor SceneBackgroundColor(TColor Shadow);
    // The navigation-pages folder followed by ClassName without its leading "T" and ".Nav".
    static QString DefaultNavigationFile(const QString& ClassName);

protected:
    void showEvent(QShowEvent* Event) override;

private:
    InterfacePtr<INotificationHandler> FNotificationHandler;
    std::unique_ptr<QFont> FPanelsFont;
    QString FCaptionImageFile;
    TColor FFaceColor;
    TColor FBackgroundColor;
    QString FWatermarkFile;
    QString FNavigationFile;
};

// A scene shown inside a narrow panel: smaller panel fonts and 16 by 16 link glyphs.
class TScenePanel : public TSceneForm {
public:
    explicit TScenePanel(QWidget* Owner = nullptr, const QString& ClassName = QStringLiteral("TScenePanel"))
        : TSceneForm(Owner, ClassName) {}

    void InitPanelsFont(QFont& Font) override;
    // The image stretched onto a 16 by 16 picture; an empty picture when the file is missing.
    void LoadItemGlyph(QImage& Picture, const QString& FileName) override;
};

// The usual page of a scene: a top gradient band "Panel_TopGradient" with the caption
// "Label_Caption" and its image "Image_Caption", and below it the workspace panel
// "WorkspacePanel", which scrolls, holding the striped panels "PanelsHolder".
struct TScenePage {
    TXPExtPanel* TopGradient = nullptr;
    TXPSmoothLabel* Caption = nullptr;
    TXPExtPanel* CaptionImage = nullptr;
    TXPExtPanel* Workspace = nullptr;
    TJKWStripedPanelsHolder* Holder = nullptr;
    QVBoxLayout* WorkspaceLayout = nullptr; // the holder, then a stretch
};
TScenePage BuildScenePage(TSceneForm* Form, const QString& Caption);
// Sizes a link panel to show all its link items (the panel has no size of its own).
void FitPanelToLinks(TJKWContainedStripedPanel* Panel);
// The top band's gradient: from the background scaled by 0.9 to the background.
void ShadeTopGradient(TXPExtPanel* Panel, TColor Background);

// A link of a scene clicked: its target navigated, or the user told why it shows nothing (a
// file it names that is not installed, a page no view of the program answers). Title is the
// box's caption; Caption names the link in the message.
void NavigateLinkOrSayWhy(const QString& Caption, const QString& Target, const QString& Title);
// The same for a link of a striped panel: named by its item's caption, the box captioned by
// the holder's window.
void NavigateHolderLinkOrSayWhy(TJKWStripedPanelsHolder* Holder, const QString& Target);

// Hands every client notification to its scene; an exception there becomes the call's
// error result.
class TNotificationHandler : public TInterfacedObject<INotificationHandlerImpl> {
public:
    explicit TNotificationHandler(TSceneForm* Form)
        : FForm(Form) {}
    void HandleNotification(const InterfacePtr<INotification>& Notification) override;
    // The form is going: later notifications reach nothing.
    void Detach() { FForm = nullptr; }

private:
    TSceneForm* FForm; // the form owns this handler's registration
};

} // namespace atlasdesk
