// The runtime's shared image list and the table of version-control states with their icons.
#pragma once

#include <array>
#include <cstdint>

#include <QColor>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>

class QIcon;
class QPainter;
class QPixmap;

// A list of images of one size, addressed by index, as trees, grids and menus use them.
// Images are kept as QImages so a list can be filled before (or without) a GUI application.
class TImageList : public QObject {
    Q_OBJECT
public:
    explicit TImageList(QObject* Owner = nullptr, int32_t Width = 16, int32_t Height = 16);

    int32_t Width() const { return FWidth; }
    int32_t Height() const { return FHeight; }
    int32_t Count() const { return static_cast<int32_t>(FImages.size()); }

    // Adds an image (scaled to the list's size when it differs) and answers its index.
    int32_t Add(const QImage& Image);
    void Clear() { FImages.clear(); }
    // A new size empties the list: its images were made for the old one.
    void SetSize(int32_t Width, int32_t Height);
    // The image at Index; a null image for an index outside the list.
    QImage Image(int32_t Index) const;
    QPixmap Pixmap(int32_t Index) const;
    QIcon Icon(int32_t Index) const;
    // Draws image Index with its top left corner at (X, Y); disabled images are greyed. An
    // index outside the list draws nothing.
    void Draw(QPainter& Canvas, int32_t X, int32_t Y, int32_t Index, bool Enabled = true) const;

private:
    int32_t FWidth;
    int32_t FHeight;
    QList<QImage> FImages;
};

// The data module that holds the shared list. Its icons are drawn when it is created.
class TImageListForm : public QObject {
    Q_OBJECT
public:
    explicit TImageListForm(QObject* Owner = nullptr);

    TImageList* const Main_ImageList; // owned through the Qt parent
};

// A blank page with a folded corner in a 16 x 16 picture: the base of document icons.
void DrawSheetIcon(QPainter& Canvas);
// 16 x 16 pictures on a transparent background: a project as a binder of the kind's colour
// with its letter, a document as a page with a band of the kind's colour and its tag.
QImage DrawProjectPicture(const QColor& Colour, QChar Letter);
QImage DrawDocumentPicture(const QColor& Colour, const QString& Tag);

// Indexes of the shared list that other units name.
constexpr int32_t cImageIndex_Info = 71; // also "no error" and a file that became available
constexpr int32_t cImageIndex_Warning = 72;
constexpr int32_t cImageIndex_Error = 73; // also a locked file
constexpr int32_t cImageIndex_Fatal = 74;
constexpr int32_t cImageIndex_Pin = 19;
constexpr int32_t cImageIndex_Component = 20;
constexpr int32_t cImageIndex_Folder = 38;
constexpr int32_t cImageIndex_BoundaryCell = 41;
constexpr int32_t cImageIndex_DeviceSheet = 151;
// Change orders: a modification checked or done, one that failed, a group of one kind.
constexpr int32_t cImageIndex_Passed = 3;
constexpr int32_t cImageIndex_Failed = 4;
constexpr int32_t cImageIndex_ChangeGroup = 9;
// Pending parameter changes.
constexpr int32_t cImageIndex_ParameterRemoved = 98;
constexpr int32_t cImageIndex_ParameterAdded = 99;
constexpr int32_t cImageIndex_ParameterChanged = 102;
constexpr int32_t cImageIndex_ParameterRejectedChange = 103;
constexpr int32_t cImageIndex_ParameterRejectedRemoval = 104;
constexpr int32_t cImageIndex_ParameterRejectedAddition = 105;
// Number of images of the shared list (the highest named index is 177).
constexpr int32_t cMainImageListCount = 178;

struct TVCSStatusString {
    const char* Text;
    int32_t ImageIndex; // into Main_ImageList; -1 for no icon
};

// Sorted by text (ordinal, case-sensitive), so it can be searched by halves.
extern const std::array<TVCSStatusString, 21> cVCSStatusStrings;

// The picture of a document kind (ignoring case) in the shared list; -1 for a kind without
// its own.
int32_t GetImageIndexForDocumentKind(const QString& Kind);
// The first document kind whose picture that is; empty for none.
QString GetDocumentKindOfImageIndex(int32_t Index);
// The icon of a version-control state; -1 for an unknown text (the match is case-sensitive).
int32_t GetVcsStatusImageIndex(const QString& StatusText);

// The shared Main_ImageList, creating the data module first when it does not exist.
TImageList* MainImageList();
// Creates the module's shared TImageListForm (without owner) and keeps it; an existing one
// stays, so images handed out before remain valid.
void CreateImageListForm();
// Destroys the shared TImageListForm and forgets it.
void FreeImageListForm();
// The shared TImageListForm; nil while none exists (nothing is created).
TImageListForm* ExistingImageListForm();
