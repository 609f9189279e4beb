#include "atlasdesk/panels/NewDocumentForm.h"

#include <algorithm>

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHash>
#include <QMenu>
#include <QSet>
#include <QVBoxLayout>

#include "atlasdesk/documents/BlankKicadDocuments.h"
#include "atlasdesk/documents/DocumentRoutines.h"
#include "atlasdesk/model/DocumentKinds.h"
#include "atlasdesk/model/ModelObjects.h"
#include "atlasdesk/model/TextCompare.h"
#include "atlasdesk/outputs/CamViewer.h"
#include "atlasdesk/panels/DocumentImages.h"
#include "atlasdesk/panels/WorkspaceForm.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/StoredPaths.h"
#include "atlasdesk/workspace/RecentDocuments.h"
#include "atlasdesk/workspace/Workspace.h"
#include "atlasdesk/workspace/WorkspacePreferences.h"
#include "platform/AtomicFile.h"
#include "platform/Color.h"
#include "platform/TextCase.h"
#include "rtl/binding/ClientServer.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_ProcessLauncher.h"
#include "rtl/binding/Rt_VFSAPI.h"
#include "rtl/controls/containers/XPOutbar.h"
#include "rtl/idl/WorkspaceTypes.h"
#include "rtl/util/RT_ImageList.h"

namespace atlasdesk {

namespace {

constexpr int32_t cGenericDocumentImage = 29;
constexpr int32_t cOtherDocumentImage = 62;
constexpr int32_t cChooseImage = 70;
constexpr int32_t cMoreRecentImage = 6;
constexpr int32_t cMoreImage = 68;

// L(c, f): a system colour with each component scaled and limited to 255, as 0x00BBGGRR.
TColor Scaled(const QPalette& Palette, QPalette::ColorRole Role, double Factor) {
    const QColor c = Palette.color(Role);
    const auto part = [Factor](int v) { return std::min(255, int(v * Factor)); };
    return TColor(part(c.red()) | (part(c.green()) << 8) | (part(c.blue()) << 16));
}

bool IsBlank(const QImage& Image) {
    const QImage argb = Image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(argb.pixel(x, y)) != 0) return false;
    return true;
}

// The outbar's pictures: the shared list's, and the kinds' own pictures where the shared
// list draws none.
TImageList* FilesPanelImages(QObject* Owner) {
    auto* list = new TImageList(Owner);
    const TImageList* shared = MainImageList();
    for (int32_t i = 0; i < cMainImageListCount; ++i) {
        QImage image = shared->Image(i);
        if (image.isNull() || IsBlank(image)) {
            if (i == cMoreRecentImage || i == cMoreImage || i == cChooseImage) {
                image = CategoryImage(false).toImage();
            } else if (i == cOtherDocumentImage) {
                image = ObjectKindImage(eIdDocumentGeneric).toImage();
            } else if (const QString kind = GetDocumentKindOfImageIndex(i); !kind.isEmpty()) {
                image = ObjectKindImage(DocumentKindToObjectId(kind), kind).toImage();
            }
        }
        list->Add(image.isNull() ? QImage(16, 16, QImage::Format_ARGB32_Premultiplied) : image);
    }
    return list;
}

// Whether the path names no folder of its own: empty, a bare name or one in "./", as
// QFileInfo's path() is empty or "." for it, told without building one.
bool IsBareName(const QString& Path) {
    const qsizetype slash = Path.lastIndexOf(u'/');
    return slash < 0 || (slash == 1 && Path[0] == u'.');
}

// What the menu calls the kinds that the kind table does not describe, and why the kinds this
// installation cannot make are not made.
struct TKindNote {
    const char* Kind;
    const char* Caption;
    const char* Refusal = nullptr;
};
constexpr TKindNote cKindNotes[] = {
    {"DefaultPcb", "PCB Document"},
    {"DefaultPcbLib", "PCB Library"},
    {"GLIMMERIX", "CAM Document"},
    {"EDITSCRIPT", "Script Unit"},
    {"C", "C File"},
    {"H", "C Header File"},
    {"CORVANE", "Corvane System Document",
     "A Corvane system document is drawn in the Corvane system editor, which is not part of this "
     "installation. The soft processors and instruments of an FPGA design are placed on a KiCad sheet "
     "instead: Files > New > Schematic Sheet."},
    {"PCB3DLIB", "PCB 3D Library",
     "A PCB 3D library needs the 3D module PCB3D, which is not part of this installation. KiCad keeps "
     "each footprint's 3D model as a file the footprint names: make a PCB Library instead."},
    {"EmbeddedStack", "Software Platform",
     "A software platform file (.SwPlatform) is built by the software platform builder, which is not part "
     "of this installation. An embedded project's drivers are C files of the project: make a C File "
     "instead."},
    {"ULKOPCB", "PCB Document (older format)",
     "Boards of the older tool's format need the module ULKOPCB, which is not part of this installation. "
     "New boards are KiCad 6 boards: set the project's or the preferences' default PCB kind to the "
     "native one."},
    {"ULKOLIB", "PCB Library (older format)",
     "Libraries of the older tool's format need the module ULKOPCB, which is not part of this "
     "installation. New PCB libraries are KiCad footprint libraries: set the default PCB kind to the "
     "native one."},
};

const TKindNote* KindNote(const QString& Kind) {
    for (const TKindNote& note : cKindNotes)
        if (SameText(Kind, QLatin1String(note.Kind))) return &note;
    return nullptr;
}

// The kind a new document of the menu's kind is made as, where the two differ.
QString KindMadeFor(const QString& Kind) {
    // A script unit of no language is one of the first language.
    if (SameText(Kind, QStringLiteral("EDITSCRIPT"))) return QStringLiteral("EDITSCRIPTDS");
    return Kind;
}

// The new window's caption of the kind ("Sheet", "PCB"), the kind itself without one.
QString NewWindowCaptionOf(const QString& Kind) {
    const InterfacePtr<IClient> client = Client();
    if (const InterfacePtr<IServerWindowKind> kind = client ? client->GetWindowKindByName(Kind) : nullptr)
        if (const QString caption = kind->GetNewWindowCaption(); !caption.isEmpty()) return caption;
    return Kind;
}

// The Files panel's own making of a new document: a KiCad file written blank and opened, a
// kind this installation lacks refused with its reason, any other made by its module. Nil
// when nothing was made, which a box has said.
InterfacePtr<IServerDocument> MakeNewDocument(TWorkspace* Workspace, const QString& Kind) {
    const QString caption = OtherDocumentCaption(Kind);
    const QString title = QStringLiteral("New ") + caption;
    if (const QString refusal = NewDocumentRefusal(Kind); !refusal.isEmpty()) {
        ShowWarning(refusal, title);
        return nullptr;
    }
    const QString kind = KindMadeFor(Kind);
    // An embedded project's sources open in the editor their file names choose: a new one is
    // an empty file on disk, opened as any other.
    static const QHash<QString, QString> cSourceExtensions = {{QStringLiteral("C"), QStringLiteral("c")},
                                                              {QStringLiteral("H"), QStringLiteral("h")}};
    if (const QString extension = cSourceExtensions.value(kind.toUpper()); !extension.isEmpty()) {
        const QString folder =
            FolderForNewFiles(Workspace, Workspace ? Workspace->GetCurrentProject() : nullptr);
        if (folder.isEmpty()) return nullptr;
        QString path;
        for (int n = 1; path.isEmpty() || QFileInfo::exists(path); ++n)
            path = QDir(folder).filePath(QStringLiteral("Source%1.").arg(n) + extension);
        try {
            SaveFileAtomically(path, QByteArray());
        } catch (const std::exception& e) {
            ShowError(QStringLiteral("No %1 was made: %2").arg(caption, QString::fromUtf8(e.what())), title);
            return nullptr;
        }
        InterfacePtr<IServerDocument> document = OpenDocumentByPath(path, true);
        if (!document) ShowError(QStringLiteral("%1 was written, but no editor opened it.").arg(path), title);
        return document;
    }
    if (IsBlankKicadKind(kind)) {
        const QString folder =
            FolderForNewFiles(Workspace, Workspace ? Workspace->GetCurrentProject() : nullptr);
        if (folder.isEmpty()) return nullptr;
        QString error;
        const QString path = WriteBlankKicadDocument(kind, folder, NewWindowCaptionOf(kind), error);
        if (path.isEmpty()) {
            ShowError(QStringLiteral("No %1 was made: %2").arg(caption, error), title);
            return nullptr;
        }
        InterfacePtr<IServerDocument> document = OpenDocumentByPath(path, true);
        if (!document)
            ShowError(QStringLiteral("%1 was written, but its editor did not open it.").arg(path), title);
        return document;
    }
    InterfacePtr<IServerDocument> document = CreateNewDocumentOfKind(kind, true);
    if (!document) {
        const InterfacePtr<IClient> client = Client();
        const InterfacePtr<IServerWindowKind> windowKind =
            client ? client->GetWindowKindByName(kind) : nullptr;
        const InterfacePtr<IServerRecord> record = windowKind ? windowKind->GetServerRecord() : nullptr;
        ShowError(record ? QStringLiteral("No %1 was made: its module %2 did not start or made no document.")
                               .arg(caption, record->GetName())
                         : QStringLiteral("No %1 was made: no module of this installation makes documents of "
                                          "the kind %2.")
                               .arg(caption, kind),
                  title);
    }
    return document;
}

TRecentKind RecentKindOf(const QString& Path) {
    // One question of the file's kind for both tests.
    const int32_t objectId = GetObjectIdOfFile(Path);
    if (objectId == eIdWorkspace) return eRecentWorkspaces;
    if (IsProjectObjectId(objectId)) return eRecentProjects;
    return eRecentDocuments;
}

} // namespace

int32_t ImageIndexForDocumentKind(const QString& Kind) {
    // Every refresh of the recent lists asks again for the same few kinds: each kind's answer
    // is kept by its text as asked. Bounded, as any text may be asked.
    constexpr qsizetype cMaxKinds = 256;
    static QHash<QString, int32_t> answers;
    if (const auto found = answers.constFind(Kind); found != answers.cend()) return *found;
    int32_t image = GetImageIndexForDocumentKind(Kind);
    if (image < 0) image = cGenericDocumentImage;
    if (answers.size() >= cMaxKinds) answers.clear();
    answers.insert(Kind, image);
    return image;
}

QString OtherDocumentCaption(const QString& Kind) {
    const QString described = GetDocumentKindDescription(KindMadeFor(Kind));
    if (described != QLatin1String("Document")) return described;
    if (const TKindNote* note = KindNote(Kind)) return QLatin1String(note->Caption);
    return described;
}

QString NewDocumentRefusal(const QString& Kind) {
    const TKindNote* note = KindNote(Kind);
    return note && note->Refusal ? QLatin1String(note->Refusal) : QString();
}

const std::vector<TOtherDocumentEntry>& OtherDocumentEntries() {
    static const std::vector<TOtherDocumentEntry> entries = {
        {"DefaultPcb"},
        {"SCH"},
        {"CORVANE"},
        {"DefaultPcbLib"},
        {"SCHLIB"},
        {"PCB3DLIB"},
        {"-"},
        {"VHDL"},
        {"VERILOG"},
        {"VHDTST"},
        {"VERTST"},
        {"VHDLIB"},
        {"-"},
        {"C"},
        {"CPP"},
        {"H"},
        {"ASM"},
        {"EmbeddedStack"},
        {"EDITSCRIPT"},
        {"-"},
        {"DATABASELIB"},
        {"DATABASELINK"},
        {"OUTPUTJOB"},
        {"GLIMMERIX"},
        {"CONSTRAINT"},
        {"VENDORCONSTRAINT"},
        {"-"},
        {"MDL", "Mixed-Signal Simulation"},
        {"NSX", "Mixed-Signal Simulation"},
        {"CKT", "Mixed-Signal Simulation"},
        {"EDIF", "Other"},
        {"MARISKNETLIST", "Other"},
        {"TEXT", "Other"},
    };
    return entries;
}

TNewDocumentForm::TNewDocumentForm(TWorkspace* Workspace, QWidget* Owner)
    : TWorkspacePanelForm(Owner)
    , FWorkspace(Workspace) {
    setObjectName(QStringLiteral("NewDocumentForm"));
    setWindowTitle(QStringLiteral("Files"));
    SetPanelName(QStringLiteral("NewDocuments"));
    resize(230, 560);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FOutbar = new TXPOutbar(this);
    FOutbar->setObjectName(QStringLiteral("Outbar"));
    FOutbar->SetImages(FilesPanelImages(this));
    FOutbar->SetScrollTime(0);
    layout->addWidget(FOutbar);
    FPopupMenu = new QMenu(this);
    FPopupMenu->setObjectName(QStringLiteral("PopupMenu_NewDocument"));

    RunOpenObject = [this](const QString& Parameters) {
        OpenObjectCalls << Parameters;
        qInfo().noquote() << QStringLiteral("Files panel: OpenObject") << Parameters;
    };
    SendProcess = [](const QString& Process, const QString& Parameters, int32_t Capacity) {
        if (Capacity <= 0) {
            SendProcessMessageToCurrentView(Process, Parameters);
            return;
        }
        QByteArray buffer = Parameters.toUtf8();
        buffer.resize(std::max<qsizetype>(Capacity, buffer.size() + 1), '\0');
        SendProcessMessage(Process, buffer.data(), int32_t(buffer.size()), nullptr);
    };
    PopupOtherMenu = [](QMenu* Menu) { Menu->popup(QCursor::pos()); };
    // A new project is announced as opening, any other new document shown.
    CreateNewDocumentOfKind = [this](const QString& Kind, bool) {
        if (IsProjectObjectId(DocumentKindToObjectId(Kind)))
            return atlasdesk::CreateNewDocumentOfKind(Kind, true);
        return MakeNewDocument(FWorkspace, Kind);
    };

    const char* const captions[] = {"Open a document", "Open a project", "New", "New from existing file",
                                    "New from template"};
    QFont bold = FOutbar->font();
    bold.setBold(true);
    for (const char* caption : captions) {
        TXPOutbarGroup* group = FOutbar->AddGroup(QString::fromLatin1(caption));
        group->SetFont(bold);
        group->SetExpanded(true);
    }
    RefreshRecentGroups();
    AddFixedItems();
    ApplyColours();
}

TNewDocumentForm::~TNewDocumentForm() {
    try {
        if (FWorkspace) FWorkspace->RecordOpenProjectsAsRecent();
        FlushRecentDocuments();
    } catch (const std::exception& e) {
        qWarning().noquote() << QStringLiteral("Files panel: the recent documents were not saved:")
                             << e.what();
    }
}

TXPOutbarItem* TNewDocumentForm::AddItem(TXPOutbarGroup* Group, const QString& Caption, int32_t Image,
                                         std::function<void()> Action) {
    TXPOutbarItem* item = Group->AddItem(Caption);
    item->SetImageIndex(Image);
    item->OnClick = [Action = std::move(Action)](TXPOutbarItem*) { Action(); };
    return item;
}

void TNewDocumentForm::ClickItem(TXPOutbarItem* Item) {
    if (Item && Item->OnClick) Item->OnClick(Item);
}

void TNewDocumentForm::AddFixedItems() {
    TXPOutbarGroup* newGroup = FOutbar->Groups(eGroupNew);
    const auto document = [this, newGroup](const char* Caption, const char* Kind) {
        const QString kind = QString::fromLatin1(Kind);
        AddItem(newGroup, QString::fromLatin1(Caption), ImageIndexForDocumentKind(kind),
                [this, kind] { NewDocumentOfKind(kind); });
    };
    const auto project = [this, newGroup](const char* Caption, const char* Kind) {
        const QString kind = QString::fromLatin1(Kind);
        AddItem(newGroup, QString::fromLatin1(Caption), ImageIndexForDocumentKind(kind),
                [this, kind] { NewProjectOfKind(kind); });
    };
    const auto openObject = [this](TXPOutbarGroup* Group, const char* Caption, int32_t Image,
                                   const char* Text) {
        const QString text = QString::fromLatin1(Text);
        AddItem(Group, QString::fromLatin1(Caption), Image, [this, text] { RunOpenObject(text); });
    };
    document("PCB File", "DefaultPcb");
    document("Schematic Sheet", "SCH");
    document("Corvane System Document", "CORVANE");
    document("VHDL File", "VHDL");
    document("Verilog File", "VERILOG");
    project("Blank Project (PCB)", "PCBPROJECT");
    project("Blank Project (FPGA)", "FPGAPROJECT");
    project("Blank Project (Core)", "COREPROJECT");
    project("Blank Project (Embedded)", "EMBEDDEDPROJECT");
    project("Blank Project (Library Package)", "SHELVANE");
    project("Blank Script Project", "SCRIPTPROJECT");
    AddItem(newGroup, QStringLiteral("Other Document"), cOtherDocumentImage,
            [this] { ShowOtherDocumentMenu(); });

    TXPOutbarGroup* existing = FOutbar->Groups(eGroupFromExisting);
    openObject(existing, "Choose Document...", cChooseImage, "ObjectKind=Document|OpenMode=NewFromExisting");
    openObject(existing, "Choose Project...", cChooseImage, "ObjectKind=Project|OpenMode=NewFromExisting");

    TXPOutbarGroup* templates = FOutbar->Groups(eGroupFromTemplate);
    openObject(templates, "PCB Templates...", ImageIndexForDocumentKind(QStringLiteral("PCB")),
               "ObjectKind=Document|OpenMode=NewFromTemplate|Ext=*.PCBDOC|DocumentType=PCB");
    openObject(templates, "Schematic Templates...", ImageIndexForDocumentKind(QStringLiteral("SCH")),
               "ObjectKind=Document|OpenMode=NewFromTemplate|Ext=*.SCHDOC|DocumentType=SCH");
    const std::pair<const char*, const char*> projectTemplates[] = {
        {"PCB Projects...", "PCBPROJECT"},
        {"FPGA Projects...", "FPGAPROJECT"},
        {"Core Projects...", "COREPROJECT"},
        {"Embedded Projects...", "EMBEDDEDPROJECT"}};
    for (const auto& [caption, kind] : projectTemplates)
        openObject(templates, caption, ImageIndexForDocumentKind(QString::fromLatin1(kind)),
                   "ObjectKind=Project|OpenMode=NewFromTemplate");
    AddItem(templates, QStringLiteral("PCB Board Wizard..."),
            ImageIndexForDocumentKind(QStringLiteral("PCB")), [this] {
                SendProcess(QStringLiteral("Atlasdesk:RunWizard"), QStringLiteral("Kind=PcbBoardWizard"),
                            255);
            });
}

std::vector<TNewDocumentForm::TRecentItem> TNewDocumentForm::RecentItems(const QStringList& Paths,
                                                                         int Count) const {
    std::vector<TRecentItem> items;
    for (int i = 0; i < Paths.size() && i < Count; ++i) {
        const QString& path = Paths[i];
        items.push_back(
            {path, QFileInfo(path).fileName(), ImageIndexForDocumentKind(GetDocumentKindOfFile(path))});
    }
    return items;
}

void TNewDocumentForm::FillRecentGroup(TXPOutbarGroup* Group, const std::vector<TRecentItem>& Items) {
    while (Group->ItemCount() > 0)
        Group->DeleteItem(Group->ItemCount() - 1);
    for (const TRecentItem& item : Items) {
        const QString path = item.Path;
        AddItem(Group, item.Caption, item.Image, [this, path] { OpenRecentItem(path); });
    }
}

void TNewDocumentForm::RenewRecentItems(TXPOutbarGroup* Group, const std::vector<TRecentItem>& Shown,
                                        const std::vector<TRecentItem>& Items) {
    for (size_t i = 0; i < Items.size(); ++i) {
        const TRecentItem& item = Items[i];
        if (item == Shown[i]) continue;
        TXPOutbarItem* at = Group->Items(int(i));
        if (item.Caption != at->Caption()) at->SetCaption(item.Caption);
        if (item.Image != at->ImageIndex()) at->SetImageIndex(item.Image);
        const QString path = item.Path;
        at->OnClick = [this, path](TXPOutbarItem*) { OpenRecentItem(path); };
    }
}

void TNewDocumentForm::RefreshRecentGroups() {
    // A workspace opening or closing many projects would lay the outbar out again for each.
    if (FWorkspace && FWorkspace->PanelHoldCount() > 0) {
        if (!FRecentRefreshPending) {
            FRecentRefreshPending = true;
            if (QCoreApplication* application = QCoreApplication::instance())
                application->installEventFilter(this);
        }
        return;
    }
    RenewRecentGroups();
}

void TNewDocumentForm::RefreshHeldRecentGroups() {
    if (FRecentRefreshPending) RenewRecentGroups();
}

bool TNewDocumentForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (FRecentRefreshPending && Event->type() == QEvent::Show && Watched->isWidgetType()) {
        const auto* widget = static_cast<QWidget*>(Watched);
        if (widget->isWindow() && widget->isModal()) RenewRecentGroups();
    }
    return TWorkspacePanelForm::eventFilter(Watched, Event);
}

void TNewDocumentForm::RenewRecentGroups() {
    if (FRecentRefreshPending)
        if (QCoreApplication* application = QCoreApplication::instance())
            application->removeEventFilter(this);
    FRecentRefreshPending = false;
    TXPOutbarGroup* documents = FOutbar->Groups(eGroupOpenDocument);
    TXPOutbarGroup* projects = FOutbar->Groups(eGroupOpenProject);
    auto shown = std::make_pair(RecentItems(RecentDocuments(eRecentDocuments), cRecentDocumentItems),
                                RecentItems(RecentDocuments(eRecentProjects), cRecentProjectItems));
    // Each group holds its recent items and its two fixed ones after them.
    const bool sameCounts = FShownRecentItems && FShownRecentItems->first.size() == shown.first.size() &&
                            FShownRecentItems->second.size() == shown.second.size() &&
                            documents->ItemCount() == int(shown.first.size()) + 2 &&
                            projects->ItemCount() == int(shown.second.size()) + 2;
    if (sameCounts && *FShownRecentItems == shown) return;
    std::optional<std::pair<std::vector<TRecentItem>, std::vector<TRecentItem>>> before;
    before.swap(FShownRecentItems);
    {
        // The bar is laid out once, after all its items are in.
        struct TOutbarHold {
            TXPOutbar& Bar;
            explicit TOutbarHold(TXPOutbar& ABar)
                : Bar(ABar) {
                Bar.BeginUpdate();
            }
            ~TOutbarHold() { Bar.EndUpdate(); }
        } hold(*FOutbar);
        if (sameCounts) {
            // The same number of entries (a load puts its projects back in front): the items
            // take their new entries in place, and the bar is laid out again only when a
            // caption changed.
            RenewRecentItems(documents, before->first, shown.first);
            RenewRecentItems(projects, before->second, shown.second);
            FShownRecentItems = std::move(shown);
            return;
        }
        FillRecentGroup(documents, shown.first);
        AddItem(documents, QStringLiteral("More Recent Documents..."), cMoreRecentImage, [this] {
            SendProcess(QStringLiteral("Atlasdesk:OpenObject"), QStringLiteral("ObjectKind=RecentDocument"),
                        0);
        });
        AddItem(documents, QStringLiteral("More Documents..."), cMoreImage,
                [this] { RunOpenObject(QString()); });
        FillRecentGroup(projects, shown.second);
        AddItem(projects, QStringLiteral("More Recent Projects..."), cMoreRecentImage, [this] {
            SendProcess(QStringLiteral("Atlasdesk:OpenObject"), QStringLiteral("ObjectKind=RecentProject"),
                        0);
        });
        AddItem(projects, QStringLiteral("More Projects..."), cMoreImage,
                [this] { RunOpenObject(QStringLiteral("ObjectKind=Project")); });
        FOutbar->Realign();
        FOutbar->update();
    }
    FShownRecentItems = std::move(shown);
}

void TNewDocumentForm::PanelHoldEnded() {
    if (FRecentRefreshPending) RefreshRecentGroups();
}

void TNewDocumentForm::OpenRecentItem(const QString& Path) {
    for (TRecentKind kind : {eRecentDocuments, eRecentProjects, eRecentWorkspaces})
        RemoveRecentDocument(kind, Path);
    // The click's item goes with the rebuild: the rest runs after the click has returned.
    QMetaObject::invokeMethod(
        this,
        [this, Path] {
            OpenDocumentByPath(Path, true);
            RefreshRecentGroups();
        },
        Qt::QueuedConnection);
}

bool TNewDocumentForm::IsScriptInstrumentDocument(const QString& Path) {
    const QFileInfo info(Path);
    const QString folder = info.path();
    // A bare name is not looked for on disk.
    if (folder.isEmpty() || folder == QLatin1String(".")) return true;
    QString kind;
    return IsScriptInstrumentDocument(Path, info.exists(), kind);
}

bool TNewDocumentForm::IsScriptInstrumentDocument(const QString& Path, bool Exists, QString& HostKind) {
    HostKind.clear();
    if (!Exists || IsBareName(Path)) return true;
    // The host's kind of the file: within a load it was asked as the file opened, and is
    // taken from that answer; outside one the host is asked.
    HostKind = GetClientDocumentKindOfFile(Path);
    return SameText(HostKind, QStringLiteral("EDITSCRIPTINSTRUMENT"));
}

void TNewDocumentForm::DocumentClosed(const QString& Path) {
    if (IsScriptInstrumentDocument(Path)) return;
    AddRecentDocument(RecentKindOf(Path), Path);
    RefreshRecentGroups();
}

bool TNewDocumentForm::ForgetOpenedDocument(const QString& Path) {
    const TRecentDocumentsList& list = RecentDocumentsList();
    if (!list.Contains(Path, TRecentDocumentsList::cKindRecentProject) &&
        !list.Contains(Path, eRecentDocuments))
        return false;
    RemoveRecentDocument(eRecentDocuments, Path);
    RemoveRecentDocument(eRecentProjects, Path);
    return true;
}

void TNewDocumentForm::DocumentOpened(const QString& Path) {
    if (ForgetOpenedDocument(Path)) RefreshRecentGroups();
}

void TNewDocumentForm::NewDocumentOfKind(const QString& Kind) {
    // A CAM document is the Gerber and drill viewer on the files the user picks.
    if (SameText(Kind, QStringLiteral("GLIMMERIX"))) {
        NewCamDocument();
        return;
    }
    TProject* target = FWorkspace ? FWorkspace->GetCurrentProject() : nullptr;
    QString kind = Kind;
    const bool board = SameText(Kind, QStringLiteral("DefaultPcb"));
    const bool library = SameText(Kind, QStringLiteral("DefaultPcbLib"));
    if (board || library) {
        QString type;
        if (target && target->ObjectId == eIdProjectBoardLevel)
            type = target->DefaultPcbUlko ? QStringLiteral("ULKOPCB") : QStringLiteral("PCB");
        else if (WorkspacePreferences().DefaultPcbIsMarisk())
            type = QStringLiteral("PCB");
        else if (WorkspacePreferences().DefaultPcbIsUlko())
            type = QStringLiteral("ULKOPCB");
        // "Prompt": the user's choice; the native kind when nothing can ask.
        if (!SameText(type, QStringLiteral("PCB")) && !SameText(type, QStringLiteral("ULKOPCB")))
            type = QStringLiteral("PCB");
        if (SameText(type, QStringLiteral("PCB")))
            kind = board ? QStringLiteral("PCB") : QStringLiteral("PCBLIB");
        else
            kind = board ? QStringLiteral("ULKOPCB") : QStringLiteral("ULKOLIB");
    }
    InterfacePtr<IServerDocument> document =
        kind.isEmpty() || !CreateNewDocumentOfKind ? nullptr : CreateNewDocumentOfKind(kind, true);
    if (document && FWorkspace && !FWorkspace->IsControlPanelDocument(document->GetFileName())) {
        if (target) target->AddSourceDocument(document->GetFileName());
        if (InterfacePtr<IClient> client = Client())
            client->BroadcastNotification(
                InterfacePtr<INotification>(new TDocumentNotification(cDocumentActivating, document)));
        FWorkspace->RefreshPanels();
    }
    ShowProjectsPanel();
}

void TNewDocumentForm::NewProjectOfKind(const QString& Kind) {
    QString type;
    if (SameText(Kind, QStringLiteral("PCBPROJECT"))) {
        // "Prompt" takes the native kind: nothing here asks.
        type = WorkspacePreferences().DefaultPcbIsUlko() && !WorkspacePreferences().DefaultPcbIsMarisk()
                   ? QStringLiteral("ULKOPCB")
                   : QStringLiteral("PCB");
    }
    InterfacePtr<IServerDocument> document =
        CreateNewDocumentOfKind ? CreateNewDocumentOfKind(Kind, false) : nullptr;
    TProject* project =
        document && FWorkspace ? FWorkspace->FindProjectByPath(document->GetFileName()) : nullptr;
    if (project) {
        if (project->ObjectId == eIdProjectBoardLevel)
            project->DefaultPcbUlko = type == QLatin1String("ULKOPCB");
        FWorkspace->SetFocusedProjectTo(project);
        project->EnsureDefaults();
    }
    ShowProjectsPanel();
}

void TNewDocumentForm::FillOtherDocumentMenu() {
    FPopupMenu->clear();
    QMenu* submenu = nullptr;
    QString submenuCaption;
    TImageList* images = MainImageList();
    for (const TOtherDocumentEntry& entry : OtherDocumentEntries()) {
        const QString kind = QString::fromLatin1(entry.Kind);
        if (kind == QLatin1String("-")) {
            FPopupMenu->addSeparator();
            continue;
        }
        QMenu* into = FPopupMenu;
        if (entry.Submenu) {
            if (!submenu || submenuCaption != QLatin1String(entry.Submenu)) {
                submenuCaption = QString::fromLatin1(entry.Submenu);
                submenu = FPopupMenu->addMenu(submenuCaption);
            }
            into = submenu;
        }
        QAction* action =
            into->addAction(images->Icon(ImageIndexForDocumentKind(kind)), OtherDocumentCaption(kind));
        action->setObjectName(QStringLiteral("MI") + kind);
        connect(action, &QAction::triggered, this, [this, action] {
            const QString name = action->objectName();
            if (name.size() > 2) NewDocumentOfKind(name.mid(2));
        });
    }
}

void TNewDocumentForm::ShowOtherDocumentMenu() {
    FillOtherDocumentMenu();
    if (PopupOtherMenu) PopupOtherMenu(FPopupMenu);
}

void TNewDocumentForm::ApplyColours() {
    FOutbar->HighColors().SetBeginColor(Scaled(palette(), QPalette::Button, 1));
    FOutbar->HighColors().SetEndColor(Scaled(palette(), QPalette::Dark, 1));
    for (int i = 0; i < FOutbar->GroupCount(); ++i) {
        TXPOutGroupColors& colours = FOutbar->Groups(i)->HighColors();
        colours.SetBeginColor(Scaled(palette(), QPalette::Button, 1.1));
        colours.SetEndColor(Scaled(palette(), QPalette::Dark, 1));
        colours.SetColor(Scaled(palette(), QPalette::Button, 1.15));
        colours.SetFontColor(Scaled(palette(), QPalette::ButtonText, 1));
        colours.SetArrowColor(0x734431);
        colours.SetArrowHotColor(0x7C7C7E);
        colours.SetHotColor(0x7C7C7E);
        colours.SetButtonFrameColor(0xA39B9A);
    }
}

void TNewDocumentForm::changeEvent(QEvent* Event) {
    TWorkspacePanelForm::changeEvent(Event);
    if (Event->type() == QEvent::PaletteChange || Event->type() == QEvent::ThemeChange ||
        Event->type() == QEvent::StyleChange)
        ApplyColours();
}

TNewDocumentForm* FilesPanel(TWorkspace& Workspace) {
    if (auto* form = dynamic_cast<TNewDocumentForm*>(Workspace.Panel(0))) return form;
    auto* form = new TNewDocumentForm(&Workspace);
    Workspace.SetPanel(0, form);
    return form;
}

void RecordDocumentClosed(TWorkspace& Workspace, const QString& Path) {
    if (auto* files = dynamic_cast<TNewDocumentForm*>(Workspace.Panel(0))) {
        files->DocumentClosed(Path);
        return;
    }
    if (!TNewDocumentForm::IsScriptInstrumentDocument(Path)) AddRecentDocument(RecentKindOf(Path), Path);
}

void RecordDocumentOpened(TWorkspace& Workspace, const QString& Path) {
    if (auto* files = dynamic_cast<TNewDocumentForm*>(Workspace.Panel(0))) {
        files->DocumentOpened(Path);
        return;
    }
    RemoveRecentDocument(eRecentDocuments, Path);
}

void RecordProjectsOpened(TWorkspace& Workspace, const QStringList& Paths) {
    // With a path met twice the order of the single updates matters: such a list is recorded
    // one by one. The keys compare as the case-folded paths do, without a folded copy.
    QHash<TNameKey, qsizetype> byKey;
    byKey.reserve(Paths.size());
    bool twice = false;
    for (qsizetype i = 0; i < Paths.size() && !twice; ++i) {
        byKey.emplace(TNameKey{Paths[i]}, i);
        twice = byKey.size() <= i;
    }
    if (twice) {
        for (const QString& path : Paths) {
            RecordDocumentOpened(Workspace, path);
            RecordDocumentClosed(Workspace, path);
        }
        return;
    }
    auto* files = dynamic_cast<TNewDocumentForm*>(Workspace.Panel(0));
    // The lists are looked up once for all the paths.
    TRecentDocumentsList& list = RecentDocumentsList();
    // Every path leaves the lists as its opening and its entry's renewal take it out (a path
    // on none of them has no entry to lose) ... The few entries find their paths, rather than
    // every path looking among the entries. A path's removals take only entries that fold as
    // it does, which no other path's removals touch: what the lists hold of it is what they
    // held before.
    // Every entry a list's removal can take folds as its path does: those counted here are
    // all that a path's removals and its renewal can meet, and a path left with none of them
    // is not looked for again when it comes back.
    struct TEntriesOf {
        int Folding = 0;
        bool OnProjectsOrDocuments = false;
    };
    std::vector<TEntriesOf> entries(size_t(Paths.size()));
    for (const int kind : {TRecentDocumentsList::cKindRecentWorkspace,
                           TRecentDocumentsList::cKindRecentProject, int(eRecentDocuments)})
        for (int n = 1; n <= list.Count(kind); ++n) {
            const QString& entry = list.GetRecentDocument(n, kind)->Path;
            const auto found = byKey.constFind(TNameKey{entry});
            if (found == byKey.cend()) continue;
            TEntriesOf& of = entries[size_t(*found)];
            ++of.Folding;
            if (kind != TRecentDocumentsList::cKindRecentWorkspace &&
                TRecentDocumentsList::SamePath(entry, Paths[*found]))
                of.OnProjectsOrDocuments = true;
        }
    for (qsizetype i = 0; i < Paths.size(); ++i) {
        TEntriesOf& of = entries[size_t(i)];
        if (of.Folding == 0) continue;
        // As ForgetOpenedDocument with the panel, as RemoveRecentDocument without it.
        const int times = !files || of.OnProjectsOrDocuments ? (files ? 3 : 2) : 1;
        of.Folding -= list.RemoveRecentDocument(Paths[i], std::min(times, of.Folding));
    }
    // ... and comes back in at the front, where the later ones push the earlier out: only the
    // newest that are recorded at all stay, and only they are looked at.
    // Each file is looked for once: found on disk it can be an entry, and it is one unless it
    // is a script instrument; one not on disk is neither. A file of the host's own disk that
    // the load has just found there (its project was read from it) is not looked for again.
    // The kind the host gave it goes with its entry.
    const auto onDisk = [](const QString& Path) {
        return StoredFileFoundOnDisk(Path) || (StoredFileFound(Path) && VFS_FileAgeIsStatusTime(Path)) ||
               QFileInfo::exists(Path);
    };
    // Its recent kind is asked right after its host's kind, while the kind scope has the path's
    // entry at hand.
    struct TKept {
        qsizetype Index;
        QString HostKind;
        TRecentKind Kind;
    };
    std::vector<TKept> kept;
    for (qsizetype i = Paths.size() - 1; i >= 0 && qsizetype(kept.size()) < TRecentDocumentsList::cMaxEntries;
         --i)
        if (QString kind; !TNewDocumentForm::IsScriptInstrumentDocument(Paths[i], onDisk(Paths[i]), kind))
            kept.push_back({i, kind, RecentKindOf(Paths[i])});
    // The recent kinds are the lists' own object kinds.
    static_assert(int(eRecentProjects) == TRecentDocumentsList::cKindRecentProject &&
                  int(eRecentWorkspaces) == TRecentDocumentsList::cKindRecentWorkspace);
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
        const QString& path = Paths[it->Index];
        if (entries[size_t(it->Index)].Folding == 0)
            list.AddUnlistedRecentDocument(path, int(it->Kind), it->HostKind);
        else
            list.AddExistingRecentDocument(path, int(it->Kind), it->HostKind);
    }
    if (files) files->RefreshRecentGroups();
}

} // namespace atlasdesk
