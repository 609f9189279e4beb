/*
 * Fills pages of striped link panels from ".Nav" ini files when a form is shown, and follows the
 * links on them. showEvent reads the file first and paints the background second, because the file
 * may name the watermark that ApplyBackground draws. BuildScenePage and the loading code meet
 * through object names such as "PanelsHolder" and "WorkspacePanel", so a renamed widget is no
 * longer filled. A later show reads the file again, so loading updates named panels and their
 * links in place instead of adding new ones. A clicked link is checked before it is followed, and
 * the user is told when nothing can be shown.
 */
#include "atlasdesk/scenes/SceneForm.h"

#include <algorithm>
#include <map>

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

#include "atlasdesk/scenes/NavigationDecision.h"
#include "platform/IniFiles.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/base/XPControlUtils.h"
#include "rtl/controls/containers/JKWStripedPanels.h"
#include "rtl/controls/containers/XPPanels.h"
#include "rtl/controls/widgets/XPInstrument.h"
#include "rtl/files/Rt_Files.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/plugin/forms/RT_FormUtils.h"
#include "rtl/plugin/forms/RT_Navigation.h"
#include "rtl/util/RT_Colors.h"

namespace atlasdesk {

namespace {

const QString cPage = QStringLiteral("NavigationPage");

// By the widget's own class: findChildren asks the meta-object, which a class without one of
// its own (the striped panels, their holder) takes from its nearest base, so that it would
// answer any widget of the name.
template <class T> T* FindNamed(const QWidget* Form, const QString& Name) {
    // The search covers children at all depths, ignores letter case and takes the first match. A
    // widget of the right name but another type is passed over, so callers must expect nil.
    for (QWidget* child : Form->findChildren<QWidget*>())
        if (auto* found = dynamic_cast<T*>(child);
            found && child->objectName().compare(Name, Qt::CaseInsensitive) == 0)
            return found;
    return nullptr;
}

// A file that is missing or cannot be decoded gives a null image, not an exception.
QImage LoadImageFile(const QString& FileName) {
    QImage image(FileName);
    return image;
}

// An empty folder stays empty: with a slash added, "a.bmp" would become "/a.bmp", a file in the
// root folder.
QString WithSlash(QString Folder) {
    if (!Folder.isEmpty() && !Folder.endsWith(u'/')) Folder += u'/';
    return Folder;
}

} // namespace

TSceneForm::TSceneForm(QWidget* Owner, const QString& ClassName)
    : QWidget(Owner)
    , FFaceColor(ColorToRGB(clBtnFace))
    , FBackgroundColor(SceneBackgroundColor(ColorToRGB(clBtnShadow)))
    , FNavigationFile(DefaultNavigationFile(ClassName)) {
    setObjectName(ClassName.mid(1));
    hide();
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ColorToQColor(ScaleColor(FFaceColor, 1.1)));
    setPalette(palette);
    // The client is given this separate counted object and not the form, whose lifetime follows
    // its Qt owner. The handler passes notifications on to HandleNotification while it still has a
    // form.
    FNotificationHandler = InterfacePtr<INotificationHandler>(new TNotificationHandler(this));
    if (const InterfacePtr<IClient> client = Client())
        client->RegisterNotificationHandler(FNotificationHandler);
}

TSceneForm::~TSceneForm() {
    // Detached before anything else: the client may hold its reference to the handler longer than
    // the form lives, and a late notification must not reach a half-destroyed form.
    static_cast<TNotificationHandler*>(FNotificationHandler.Get())->Detach();
    // An exception that left a destructor would end the program, so a failing client is ignored
    // here.
    try {
        if (const InterfacePtr<IClient> client = Client())
            client->UnregisterNotificationHandler(FNotificationHandler);
    } catch (...) {
        // A client going away has let go of its handlers already.
    }
}

// The leading "T" of the class name is dropped in either case: "TSample" reads "Sample.Nav" in the
// navigation pages folder. The file need not exist; showEvent then leaves the form as its code
// built it.
QString TSceneForm::DefaultNavigationFile(const QString& ClassName) {
    QString name = ClassName;
    if (name.startsWith(u'T') || name.startsWith(u't')) name.remove(0, 1);
    return SpecialFolder_VarnoxSystemNavPages() + name + QStringLiteral(".Nav");
}

TColor TSceneForm::SceneBackgroundColor(TColor Shadow) {
    return WarmShadowColor(Shadow);
}

void TSceneForm::HandleNotification(const InterfacePtr<INotification>&) {}

void TSceneForm::InitPanelsFont(QFont& Font) {
    Font.setFamily(QStringLiteral("Arial Narrow"));
    Font.setPointSize(16);
    Font.setBold(true);
}

void TSceneForm::LoadItemGlyph(QImage& Picture, const QString& FileName) {
    Picture = LoadImageFile(FileName);
}

// Made on the first call and kept. InitPanelsFont sets family, size and weight, and the other
// attributes come from the form's font at that moment, so a later change of the form's font does
// not reach new panels.
const QFont& TSceneForm::PanelsFont() {
    if (!FPanelsFont) {
        FPanelsFont = std::make_unique<QFont>(font());
        InitPanelsFont(*FPanelsFont);
    }
    return *FPanelsFont;
}

TXPSmoothLabel* TSceneForm::FindSmoothLabel(const QString& Name) const {
    return FindNamed<TXPSmoothLabel>(this, Name);
}

TXPExtPanel* TSceneForm::FindExtPanel(const QString& Name) const {
    return FindNamed<TXPExtPanel>(this, Name);
}

// Name is replaced by the full path only on success; on failure the caller's text is unchanged.
// ".bmp" is added only when there is no suffix: "logo" is sought as "logo.bmp", "logo.png" as it
// is, and "v1.2" too, since "2" counts as its suffix.
bool TSceneForm::ResolveImageFile(QString& Name, const QString& NavigationFile) {
    if (Name.isEmpty()) return false;
    QString name = Name;
    if (QFileInfo(name).suffix().isEmpty()) name += QStringLiteral(".bmp");
    const QString navFolder =
        NavigationFile.isEmpty() ? QString() : WithSlash(QFileInfo(NavigationFile).path());
    // The first existing file wins, so an image beside the navigation file hides one of the same
    // name in the shared folders. The name as given comes first, which lets full paths through.
    const QStringList candidates{
        name,
        navFolder.isEmpty() ? QString() : navFolder + name,
        SpecialFolder_VarnoxSystemNavImages() + name,
        SpecialFolder_VarnoxSystemDocumentImages() + name,
        SpecialFolder_VarnoxSystemButtons() + name,
        WithSlash(SpecialFolder_VarnoxDeviceImages()) + name,
    };
    for (const QString& candidate : candidates) {
        if (candidate.isEmpty()) continue;
        if (QFileInfo(candidate).isFile()) {
            Name = QFileInfo(candidate).absoluteFilePath();
            return true;
        }
    }
    return false;
}

void TSceneForm::showEvent(QShowEvent* Event) {
    // Must precede ApplyBackground, which would otherwise draw with the watermark name from before
    // this reading.
    if (IsFullPathToExistingFile(FNavigationFile)) LoadNavigationFile();
    ApplyBackground();
    QWidget::showEvent(Event);
}

void TSceneForm::ApplyBackground() {
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ColorToQColor(FBackgroundColor));
    setPalette(palette);
    // A form without this panel gets the palette colour only, and no watermark.
    TXPExtPanel* workspace = FindExtPanel(QStringLiteral("WorkspacePanel"));
    if (!workspace) return;
    workspace->SetColor(FBackgroundColor);
    if (ColorResolution() > 24 && !FWatermarkFile.isEmpty()) {
        const QString file = SpecialFolder_VarnoxSystemNavImages() + FWatermarkFile;
        if (QFileInfo(file).isFile()) {
            // Read from the file on every show, so that UpdateWatermark starts from the file's own
            // pixels and not from an earlier result.
            QImage bitmap = LoadImageFile(file).convertToFormat(QImage::Format_RGB888);
            UpdateWatermark(FBackgroundColor, bitmap);
            workspace->SetBitmap(bitmap);
        }
    }
}

void TSceneForm::LoadNavigationFile() {
    if (!QFileInfo(FNavigationFile).isFile()) return;
    TJKWStripedPanelsHolder* holder =
        FindNamed<TJKWStripedPanelsHolder>(this, QStringLiteral("PanelsHolder"));
    // Without a holder nothing of the file is used, not even its caption or watermark.
    if (!holder) return;
    TMemIniFile file(FNavigationFile);
    const QString version = file.ReadString(cPage, QStringLiteral("Version"), QString());
    // The text must match exactly: "1", "1.00" or a missing key is reported and the rest of the
    // file is ignored.
    if (version != QLatin1String("1.0")) {
        ShowInfo(QStringLiteral("Unrecognized Navigation File Version:") + version);
        return;
    }
    // The present name is the default, so a file without the key keeps a watermark set earlier.
    FWatermarkFile = file.ReadString(cPage, QStringLiteral("Watermark"), FWatermarkFile);
    const QString caption = file.ReadString(cPage, QStringLiteral("CaptionText"), QString());
    if (!caption.isEmpty())
        if (TXPSmoothLabel* label = FindSmoothLabel(QStringLiteral("Label_Caption"))) {
            label->SetCaption(caption);
            setWindowTitle(caption);
        }
    QString image = file.ReadString(cPage, QStringLiteral("CaptionImage"), QString());
    if (ResolveImageFile(image, FNavigationFile)) {
        FCaptionImageFile = image;
        if (TXPExtPanel* panel = FindExtPanel(QStringLiteral("Image_Caption"))) {
            panel->SetBitmap(LoadImageFile(image));
            panel->show();
        }
    }
    LoadPanels(holder, file);
}

// Sections count up from "Panel1" and reading ends at the first gap: with Panel1, Panel2 and
// Panel4, the last is never read. Panels of the holder that the file does not name stay as they
// are.
void TSceneForm::LoadPanels(TJKWStripedPanelsHolder* Holder, TMemIniFile& File) {
    Holder->BeginUpdate();
    // A destructor does this so that EndUpdate also answers BeginUpdate when reading throws;
    // otherwise the holder would stay in its update state.
    struct TResume {
        TJKWStripedPanelsHolder* Holder;
        ~TResume() {
            TXPStripedPanelsLayout* layout = Holder->Layout();
            layout->HorzGap = 12;
            layout->VertGap = 25;
            layout->BottomMargin = 25;
            Holder->EndUpdate();
        }
    } resume{Holder};
    for (int n = 1;; ++n) {
        const QString section = QStringLiteral("Panel") + QString::number(n);
        if (!File.SectionExists(section)) break;
        const QString name = File.ReadString(section, QStringLiteral("Name"), QString());
        // Found by name so that a second show fills the same panel again. Two sections with one
        // name share a panel, and the later one overwrites the earlier. The font and container
        // settings below go to new panels only; a panel made in code keeps its own.
        TJKWContainedStripedPanel* panel = FindNamed<TJKWContainedStripedPanel>(Holder, name);
        if (!panel) {
            panel = Holder->AddLinkPanel();
            panel->setObjectName(name);
            panel->setFont(PanelsFont());
            panel->SetAutoCaptionColor(false);
            panel->SetShowCloseButton(false);
            TContainerProperties container = panel->ContainerProperties();
            container.Transparent = true;
            panel->SetContainerProperties(container);
        }
        panel->SetCaption(File.ReadString(section, QStringLiteral("Caption"), QString()));
        TJKWContainerPanel* links = panel->Links();
        int read = 0;
        for (int i = 1;; ++i) {
            const QString index = QString::number(i);
            // "Caption" without a number is the panel's heading, "Caption1" its first link. The
            // first missing number ends the list.
            if (!File.ValueExists(section, QStringLiteral("Caption") + index)) break;
            // Links count from 1 in the file but from 0 in the container, so "Caption1" fills item
            // 0. An item already there is reused, and keeps its target if the file gives none.
            TJKWTargetItem* item = i <= links->Count() ? links->Items(i - 1) : links->Add();
            item->SetCaption(File.ReadString(section, QStringLiteral("Caption") + index, item->Caption()));
            item->Target = File.ReadString(section, QStringLiteral("Target") + index, item->Target);
            // Stands in for a missing "Icon" key. A go or info glyph is set again as it was; any
            // other kind gives an empty name, which ResolveImageFile rejects, so the glyph stays
            // untouched.
            const QString presentIcon = item->GlyphKind() == tgkGo     ? QStringLiteral("IconGo")
                                        : item->GlyphKind() == tgkInfo ? QStringLiteral("IconInfo")
                                                                       : QString();
            QString icon = File.ReadString(section, QStringLiteral("Icon") + index, presentIcon);
            if (icon.compare(QLatin1String("IconGo"), Qt::CaseInsensitive) == 0) {
                item->SetGlyphKind(tgkGo);
            } else if (icon.compare(QLatin1String("IconInfo"), Qt::CaseInsensitive) == 0) {
                item->SetGlyphKind(tgkInfo);
            } else if (ResolveImageFile(icon, FNavigationFile)) {
                QImage glyph;
                LoadItemGlyph(glyph, icon);
                item->SetGlyphKind(tgkCustom);
                item->SetGlyph(glyph);
            }
            read = i;
        }
        // Drops links beyond those the file lists: with five present and three read, items 4 and 3
        // go. Running backwards keeps the remaining indexes valid. A section without "Caption1"
        // empties the panel.
        for (int i = links->Count() - 1; i >= read; --i)
            links->Delete(i);
        // Comes after the deletions and glyph changes, since the height depends on both.
        FitPanelToLinks(panel);
    }
    // Still inside the update: the guard's destructor calls EndUpdate only after this line.
    Holder->Layout()->MinPanelWidth = 400;
}

void TScenePanel::InitPanelsFont(QFont& Font) {
    Font.setFamily(QStringLiteral("Tahoma"));
    Font.setPointSize(12);
    Font.setBold(true);
}

// Glyphs are forced to 16 by 16 whatever their proportions, which keeps them under the 20 pixel
// limit at which FitPanelToLinks switches to tall rows.
void TScenePanel::LoadItemGlyph(QImage& Picture, const QString& FileName) {
    const QImage image = LoadImageFile(FileName);
    if (image.isNull()) {
        Picture = QImage();
        return;
    }
    Picture = image.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Call once, on a form that has no layout yet: Qt does not replace an existing one. The pointers
// returned are for use only, as the widgets belong to their Qt parents.
TScenePage BuildScenePage(TSceneForm* Form, const QString& Caption) {
    TScenePage page;
    Form->setWindowTitle(Caption);
    auto* layout = new QVBoxLayout(Form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    page.TopGradient = new TXPExtPanel(Form);
    page.TopGradient->setObjectName(QStringLiteral("Panel_TopGradient"));
    page.TopGradient->SetKind(epkGradient);
    page.TopGradient->SetGradientStyle(gsLeftToRight);
    page.TopGradient->setFixedHeight(60);
    auto* top = new QHBoxLayout(page.TopGradient);
    top->setContentsMargins(12, 6, 12, 6);
    page.CaptionImage = new TXPExtPanel(page.TopGradient);
    page.CaptionImage->setObjectName(QStringLiteral("Image_Caption"));
    page.CaptionImage->SetKind(epkBitmap);
    page.CaptionImage->setFixedSize(48, 48);
    page.CaptionImage->hide(); // until a page file names a caption image
    top->addWidget(page.CaptionImage);
    page.Caption = new TXPSmoothLabel(page.TopGradient);
    page.Caption->setObjectName(QStringLiteral("Label_Caption"));
    page.Caption->SetCaption(Caption);
    QFont captionFont = page.Caption->font();
    captionFont.setPointSize(18);
    captionFont.setBold(true);
    page.Caption->setFont(captionFont);
    top->addWidget(page.Caption, 1);
    layout->addWidget(page.TopGradient);

    auto* scroll = new QScrollArea(Form);
    scroll->setObjectName(QStringLiteral("ScrollBox"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // Made without a parent; setWidget below hands it to the scroll area.
    page.Workspace = new TXPExtPanel;
    page.Workspace->setObjectName(QStringLiteral("WorkspacePanel"));
    page.Workspace->SetKind(epkBitmap);
    page.WorkspaceLayout = new QVBoxLayout(page.Workspace);
    page.Holder = new TJKWStripedPanelsHolder(page.Workspace);
    page.Holder->setObjectName(QStringLiteral("PanelsHolder"));
    page.Holder->SetAutoSize(true);
    page.WorkspaceLayout->addWidget(page.Holder);
    // The stretch takes the spare height, so the holder stays at the top of a tall window.
    page.WorkspaceLayout->addStretch(1);
    scroll->setWidget(page.Workspace);
    layout->addWidget(scroll, 1);
    return page;
}

// The fullest column sets the height. Three links in one column and two in another give 3 * 30 + 8
// = 98 pixels; a single glyph higher than 20 makes all rows tall, 3 * 70 + 8 = 218. A panel
// without links keeps 8. The header and the container's frame are added to this.
void FitPanelToLinks(TJKWContainedStripedPanel* Panel) {
    TJKWContainerPanel* links = Panel->Links();
    // As the container lays them out: one column per column index, a row of 30 pixels (70
    // with tall glyphs) per item, 4 pixels above and below.
    std::map<int, int> rows;
    bool tall = false;
    for (int i = 0; i < links->Count(); ++i) {
        ++rows[links->Items(i)->ColumnIndex()];
        tall = tall || links->Items(i)->Glyph().height() > 20;
    }
    int most = 0;
    for (const auto& column : rows)
        most = std::max(most, column.second);
    const int content = most * (tall ? 70 : 30) + 8;
    const int frame = Panel->Container()->height() - Panel->Container()->contentsRect().height();
    Panel->resize(Panel->width(), Panel->HeaderHeight() + content + std::max(frame, 0));
    links->ArrangeItems();
}

void ShadeTopGradient(TXPExtPanel* Panel, TColor Background) {
    if (!Panel) return;
    Panel->SetBeginColor(ScaleColor(Background, 0.9));
    Panel->SetEndColor(Background);
}

void TNotificationHandler::HandleNotification(const InterfacePtr<INotification>& Notification) {
    if (FForm) FForm->HandleNotification(Notification);
}

// Caption and Title serve the warnings only. An empty target is ignored silently, and without a
// navigation system the target is used as written.
void NavigateLinkOrSayWhy(const QString& Caption, const QString& Target, const QString& Title) {
    if (Target.isEmpty()) return;
    const InterfacePtr<INavigationSystem> navigation = NavigationSystemOfClient();
    const QString expanded = navigation ? navigation->ValidatedTarget(Target) : Target;
    // A target without a protocol is a file of the installation (a help document): one that
    // is not there is named, rather than handed to a viewer that shows nothing.
    const QString file = expanded.startsWith(QLatin1String("file://"), Qt::CaseInsensitive)
                             ? QUrl(expanded).toLocalFile()
                         : expanded.contains(QLatin1String("://")) ? QString()
                                                                   : expanded;
    if (!file.isEmpty() && !QFileInfo(file).isFile()) {
        ShowWarning(QStringLiteral("\"%1\" cannot be shown: its file is not installed with this program.\n\n"
                                   "Missing file: %2")
                        .arg(Caption, QDir::toNativeSeparators(file)),
                    Title);
        return;
    }
    // A page that no view shows, and none shown already, would leave the click unanswered.
    if (!NavigateToDestination(Target) && !FindViewByAddress(expanded) && !FindViewByAddress(Target))
        ShowWarning(QStringLiteral("\"%1\" cannot be shown: no page of this program answers %2.")
                        .arg(Caption, Target),
                    Title);
}

// Looks up the clicked link's caption by its exact target, so that a warning can name it as the
// user saw it. If several links share the target, the last one's caption is used; if none has it,
// or Holder is nil, the target itself stands in.
void NavigateHolderLinkOrSayWhy(TJKWStripedPanelsHolder* Holder, const QString& Target) {
    QString caption = Target, title;
    if (Holder) {
        title = Holder->window()->windowTitle();
        for (int i = 0; auto* panel = Holder->Panels(i); ++i)
            if (auto* links = dynamic_cast<TJKWContainedStripedPanel*>(panel))
                for (int k = 0; k < links->Links()->Count(); ++k)
                    if (links->Links()->Items(k)->Target == Target)
                        caption = links->Links()->Items(k)->Caption();
    }
    NavigateLinkOrSayWhy(caption, Target, title);
}

} // namespace atlasdesk
