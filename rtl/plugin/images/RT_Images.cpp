/*
 * Finds the index of a picture in the shared main image list for a name, a file, or a navigation
 * target with its kind. The file and target functions reduce their input to a picture name and end
 * in GetImageIndexByName, apart from a fixed index for device sheets. That function looks in the
 * cache first, then takes a desktop icon, an installed bitmap or a drawn picture, adds it to the
 * list and remembers its index. An answer of -1 means no picture.
 */
#include "rtl/plugin/images/RT_Images.h"

#include <QApplication>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/files/Rt_FileUtil.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/util/RT_ImageList.h"
#include "rtl/workspace/RT_Workspace.h"

namespace {

// The colour that stands for transparency; WithFuchsiaMask turns it into transparent pixels before
// a picture enters the list.
constexpr QRgb cFuchsia = 0xFFFF00FF;

// Maps a picture name to its index and stays valid only while the main image list keeps its
// entries in place. Keys are case-sensitive, so "PCB" and "pcb" get an entry each. Failed lookups
// are not stored and search again next time.
QHash<QString, int32_t>& NameCache() {
    static QHash<QString, int32_t> cache;
    return cache;
}

// Transparent where the picture is clFuchsia.
QImage WithFuchsiaMask(const QImage& Picture) {
    QImage image = Picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        // Setting the alpha bits before comparing makes the test depend on colour alone; 0 is a
        // fully transparent pixel.
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] | 0xFF000000) == cFuchsia) line[x] = 0;
    }
    return image;
}

// The desktop's icon for a file of that extension, asked about a file of our own in a
// folder of our own, so that no other file is touched.
QImage IconForExtension(const QString& Suffix, int Size) {
    // The icon provider belongs to the widgets library, so a process with only a core application
    // gets no icon.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return QImage();
    QTemporaryDir dir;
    if (!dir.isValid()) return QImage();
    // The suffix "txt" gives "icon.txt"; an empty suffix gives "icon" without a dot.
    const QString path =
        dir.filePath(QStringLiteral("icon") + (Suffix.isEmpty() ? QString() : u'.' + Suffix));
    QFile file(path);
    // Opening for writing creates an empty file, so the provider is asked about one that exists.
    // The folder and the file vanish when dir goes out of scope.
    if (!file.open(QIODevice::WriteOnly)) return QImage();
    file.close();
    const QIcon icon = QFileIconProvider().icon(QFileInfo(path));
    if (icon.isNull()) return QImage();
    QImage image(Size, Size, QImage::Format_ARGB32);
    // What the icon leaves uncovered keeps this colour and turns transparent in AddCached.
    image.fill(cFuchsia);
    QPainter painter(&image);
    icon.paint(&painter, 0, 0, Size, Size);
    return image;
}

// The installation's own pictures of the document kinds, drawn rather than shipped as
// files: projects as binders with a letter, documents as pages with a tag.
struct TKindLook {
    const char* Kind;
    // Written as red, green, blue without alpha; QColor::fromRgb ignores alpha and makes it
    // opaque.
    QRgb Colour;
    // A document page shows the whole tag, a project binder only its first character.
    const char* Tag;
    bool Project;
};
constexpr TKindLook cKindLooks[] = {
    {"PCBPROJECT", 0x2E8B3C, "P", true},
    {"FPGAPROJECT", 0xC0602A, "F", true},
    {"COREPROJECT", 0x7A4AA0, "C", true},
    {"EMBEDDEDPROJECT", 0x2F6FC0, "E", true},
    {"INTEGRATEDLIBRARY", 0x8A5A20, "L", true},
    {"SCRIPTPROJECT", 0x208080, "S", true},
    {"PROJECTGROUP", 0x505A64, "W", true},
    {"SCH", 0x2F6FC0, "S", false},
    {"SCHLIB", 0x2F6FC0, "SL", false},
    {"PCB", 0x2E8B3C, "P", false},
    {"PCBLIB", 0x2E8B3C, "PL", false},
    {"INTLIBRARY", 0x8A5A20, "IL", false},
    {"VHDL", 0xC0602A, "V", false},
    {"VERILOG", 0xC0602A, "v", false},
    {"EDIF", 0x8A3FA8, "E", false},
    {"CONSTRAINT", 0xB03030, "C", false},
    {"OUTPUTJOB", 0x7A4AA0, "O", false},
    {"PDF", 0xA02020, "PDF", false},
};

// The drawn picture of a document kind (case ignored); none for a name that is no kind the
// shared list knows. Kinds without a look of their own get a plain grey page.
QImage KindPicture(const QString& Kind) {
    for (const TKindLook& look : cKindLooks)
        if (Kind.compare(QLatin1String(look.Kind), Qt::CaseInsensitive) == 0)
            return look.Project ? DrawProjectPicture(QColor::fromRgb(look.Colour), QLatin1Char(look.Tag[0]))
                                : DrawDocumentPicture(QColor::fromRgb(look.Colour), QLatin1String(look.Tag));
    // Rejects names the shared list does not know, so that a mistyped name gives no picture
    // instead of a grey page. A known kind without a look gets its first letter in upper case as
    // the tag.
    if (GetImageIndexForDocumentKind(Kind) < 0) return QImage();
    return DrawDocumentPicture(QColor(0x9A, 0x9A, 0x9A), Kind.left(1).toUpper());
}

int32_t AddCached(const QString& Name, const QImage& Image) {
    // The list is used unchecked, so callers must have made sure that there is one, as
    // GetImageIndexByName does.
    const int32_t index = MainImageList()->Add(WithFuchsiaMask(Image));
    NameCache().insert(Name, index);
    return index;
}

} // namespace

void GetImageListBitmap(int32_t Index, QImage& Bitmap) {
    TImageList* list = MainImageList();
    // Without a list, Bitmap keeps what the caller had in it.
    if (!list) return;
    Bitmap = QImage(list->Width(), list->Height(), QImage::Format_ARGB32);
    // The reverse of WithFuchsiaMask: transparent parts of the list's picture come out in fuchsia.
    Bitmap.fill(cFuchsia);
    QPainter painter(&Bitmap);
    painter.drawImage(0, 0, list->Image(Index));
}

int32_t GetImageIndexByName(const QString& Name) {
    const auto cached = NameCache().constFind(Name);
    if (cached != NameCache().constEnd()) return *cached;
    TImageList* list = MainImageList();
    if (!list) return -1;
    // For such names only the extension counts: "Unknown.txt" gets the desktop's icon for txt
    // files. The bitmap folders and drawn pictures are not tried for them.
    if (Name.startsWith(QStringLiteral("UNKNOWN"), Qt::CaseInsensitive)) {
        const QImage icon = IconForExtension(QFileInfo(Name).suffix(), list->Width());
        return icon.isNull() ? -1 : AddCached(Name, icon);
    }
    const QString system = SpecialFolder_VarnoxSystem();
    // DocumentImages comes before Buttons, so a name present in both gets the document picture.
    QString file =
        FindFileIgnoringCase(system + QStringLiteral("DocumentImages/") + Name + QStringLiteral(".bmp"));
    if (file.isEmpty())
        file = FindFileIgnoringCase(system + QStringLiteral("Buttons/") + Name + QStringLiteral(".bmp"));
    if (!file.isEmpty()) {
        const QImage picture(file);
        // A bitmap that cannot be read falls through to the drawn picture.
        if (!picture.isNull()) return AddCached(Name, picture);
    }
    // A picture file of a kind's name, where one is installed, takes the place of the drawn one.
    const QImage drawn = KindPicture(Name);
    return drawn.isNull() ? -1 : AddCached(Name, drawn);
}

int32_t GetImageIndexForFileName(const QString& FileName, bool CheckForTextFiles) {
    InterfacePtr<IClient> client = Client();
    if (!client) return -1;
    return GetImageIndexByName(client->GetDocumentKindFromDocumentFileName(FileName, CheckForTextFiles));
}

int32_t GetImageIndexForDocument(const QString& FileName) {
    return GetImageIndexForFileName(FileName, true);
}

int32_t GetImageIndexForTargetKind(const QString& Target, const QString& Kind) {
    // The workspace is only tested for presence here; without one, no target gets a picture.
    if (!GetWorkspace()) return -1;
    InterfacePtr<IClient> client = Client();
    QString kind = Kind;
    // A kind given by the caller wins; the client is asked about the target only when it is empty.
    if (kind.isEmpty() && client) kind = client->GetDocumentKindFromDocumentPath(Target);
    if (kind.isEmpty()) return -1;
    QString picture = kind;
    // This kind says nothing about what the target shows, so the picture is chosen from the parts
    // of the destination string.
    if (kind.compare(QStringLiteral("PICKATASK"), Qt::CaseInsensitive) == 0 && client) {
        QString protocol, path, rest;
        if (InterfacePtr<INavigationSystem> navigation = client->GetNavigationSystem())
            navigation->ParseDestinationString(Target, protocol, path, rest);
        const QString suffix = QFileInfo(path).suffix();
        const auto is = [](const QString& A, const char* B) {
            return A.compare(QLatin1String(B), Qt::CaseInsensitive) == 0;
        };
        // The order decides: an http address ending in .pdf gets "html", because the protocol is
        // tested before the suffix.
        if (is(path, "home"))
            picture = QStringLiteral("home");
        else if (is(protocol, "http") || is(protocol, "ftp"))
            picture = QStringLiteral("html");
        else if (is(suffix, "pdf"))
            picture = QStringLiteral("pdf");
        else if (path.startsWith(QStringLiteral("mk:"), Qt::CaseInsensitive))
            picture = QStringLiteral("htmlhelp");
        else if (is(suffix, "htm") || is(suffix, "html"))
            picture = QStringLiteral("html");
        else if (is(suffix, "xml"))
            picture = QStringLiteral("XML");
        else {
            // Protocol "view" and path "main" would look for "NavScene_view_main". If there is
            // none, the search goes on below with the kind's own name.
            const int32_t scene = GetImageIndexByName(QStringLiteral("NavScene_") + protocol + u'_' + path);
            if (scene >= 0) return scene;
        }
    }
    return GetImageIndexByName(picture);
}

int32_t GetImageIndexForPathAndKind(const QString& Path, const QString& Kind) {
    InterfacePtr<IWorkspace> workspace = GetWorkspace();
    if (!workspace) return -1;
    QString kind = Kind;
    // The kind is settled here because the device-sheet test needs it; passing it on also spares a
    // second question to the client.
    if (kind.isEmpty())
        if (InterfacePtr<IClient> client = Client()) kind = client->GetDocumentKindFromDocumentPath(Path);
    // A schematic that the workspace uses as a device sheet gets a fixed index, past the name
    // lookup and its cache.
    if (kind.compare(QStringLiteral("SCH"), Qt::CaseInsensitive) == 0 &&
        workspace->DM_IsReferencedAsDeviceSheet(Path))
        return cImageIndex_DeviceSheet;
    return GetImageIndexForTargetKind(Path, kind);
}
