/*
 * Paints small icons in code and hands them out by index from image lists that hold pictures of
 * one size. The shared list is built on first use: a form draws one icon per index in ascending
 * order, so an icon's position in the list equals the number its drawing case carries. Separate
 * tables turn document kinds and version-control status texts into such indexes, with -1 meaning
 * no picture, which drawing and look-up calls accept and answer with nothing. One global pointer
 * owns the form, and freeing it also ends the life of the list handed out.
 */
#include "rtl/util/RT_ImageList.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include <QFont>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// The icons are drawn rather than shipped: each is a plain 16 x 16 picture on a transparent
// background, built from a few shapes so it stays legible at that size.
const QColor cOthers(192, 48, 40); // a state held by someone else
const QColor cMine(40, 140, 60);   // a state held by the current user
const QColor cOutline(40, 40, 40);

QImage BlankIcon() {
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so without this fill the background would show random
    // content around the shapes.
    image.fill(Qt::transparent);
    return image;
}

// The half-pixel bounds put the 1-wide outline on whole pixels: centred on 1.5 and 14.5, it covers
// 1 to 2 and 14 to 15. Like the other shape helpers it leaves its pen and brush set on the
// painter, so whatever is drawn next must choose its own.
void Disc(QPainter& p, const QColor& fill) {
    p.setPen(QPen(fill.darker(140), 1));
    p.setBrush(fill);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
}

void Tick(QPainter& p, const QColor& colour) {
    p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(4.5, 8.5), QPointF(7, 11), QPointF(11.5, 5)}));
}

void Cross(QPainter& p, const QColor& colour) {
    p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
    p.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
}

// A minus sign, or a plus when vertical is set. It is white whatever lies beneath, so a filled
// shape has to be drawn first.
void Bar(QPainter& p, bool vertical) {
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(4, 8), QPointF(12, 8));
    if (vertical) p.drawLine(QPointF(8, 4), QPointF(8, 12));
}

// The stem ends 3 above bottom and the dot starts 1.5 above it, which leaves a gap of 1.5. With
// top 5 and bottom 14 the stem runs from 5 to 11 and the dot from 12.5 to 14.5.
void Exclamation(QPainter& p, const QColor& colour, double top, double bottom) {
    p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(8, top), QPointF(8, bottom - 3));
    p.fillRect(QRectF(7, bottom - 1.5, 2, 2), colour);
}

void Arrow(QPainter& p, QPointF from, QPointF to, const QColor& colour) {
    p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(from, to);
    // d is the unit vector along the shaft and n the one at right angles to it. The lower limit of
    // 1 keeps a zero-length arrow from dividing by zero.
    const QPointF d = (to - from) / std::max(1.0, QLineF(from, to).length());
    const QPointF n(-d.y(), d.x());
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // The head reaches 2 beyond to and starts 3 before it, so callers must leave room past the end
    // point. From (8, 12) to (8, 4), d is (0, -1): the tip lies at (8, 2) and the base runs from
    // (4.5, 7) to (11.5, 7).
    p.drawPolygon(QPolygonF({to + d * 2, to - d * 3 + n * 3.5, to - d * 3 - n * 3.5}));
}

// A small gold box at the lower right: the state is exclusive.
void ExclusiveBadge(QPainter& p) {
    // Callers draw the badge last so that it covers the main shape's corner. With its outline it
    // fills 10 to 16 both ways, flush with the picture's edge.
    p.setPen(QPen(cOutline, 1));
    p.setBrush(QColor(250, 200, 40));
    p.drawRect(QRectF(10.5, 10.5, 5, 5));
}

void Pencil(QPainter& p, const QColor& colour) {
    p.setPen(QPen(colour, 3.2, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(5, 11), QPointF(13, 3));
    p.setPen(Qt::NoPen);
    p.setBrush(cOutline);
    // The dark point comes after the shaft and covers its blunt lower end.
    p.drawPolygon(QPolygonF({QPointF(1.5, 14.5), QPointF(3, 10), QPointF(6, 13)}));
}

// A tray open at the top with an arrow rising out of it; only the arrow takes the colour that
// tells whose check-out it is.
void CheckOut(QPainter& p, const QColor& colour) {
    p.setPen(QPen(cOutline, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(2, 9), QPointF(2, 14), QPointF(14, 14), QPointF(14, 9)}));
    Arrow(p, QPointF(8, 12), QPointF(8, 4), colour);
}

void Padlock(QPainter& p, const QColor& colour) {
    p.setPen(QPen(cOutline, 1.6));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so this is
    // the upper half of the ellipse. It ends at y 5.5, the middle of the 8-high box, where the two
    // straight legs take over down to the body at 7.5.
    p.drawArc(QRectF(4.5, 1.5, 7, 8), 0, 180 * 16);
    p.drawLine(QPointF(4.5, 5.5), QPointF(4.5, 7.5));
    p.drawLine(QPointF(11.5, 5.5), QPointF(11.5, 7.5));
    p.setPen(QPen(colour.darker(140), 1));
    p.setBrush(colour);
    p.drawRect(QRectF(2.5, 7.5, 11, 7));
    p.fillRect(QRectF(7, 9.5, 2, 3), Qt::white);
}

} // namespace

// Coordinates assume a 16 x 16 picture, and the caller brings the painter with its antialiasing
// already chosen. The closing polyline is the fold of the cut corner.
void DrawSheetIcon(QPainter& p) {
    QPainterPath page;
    page.moveTo(2.5, 0.5);
    page.lineTo(10.5, 0.5);
    page.lineTo(13.5, 3.5);
    page.lineTo(13.5, 15.5);
    page.lineTo(2.5, 15.5);
    page.closeSubpath();
    p.setPen(QPen(cOutline, 1));
    p.setBrush(Qt::white);
    p.drawPath(page);
    p.drawPolyline(QPolygonF({QPointF(10.5, 0.5), QPointF(10.5, 3.5), QPointF(13.5, 3.5)}));
}

QImage DrawProjectPicture(const QColor& Colour, QChar Letter) {
    QImage pixmap = BlankIcon();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Colour.darker(160));
    p.setBrush(Colour);
    p.drawRoundedRect(QRectF(1.5, 2.5, 13, 12), 2, 2);
    p.setBrush(Colour.lighter(150));
    p.drawRect(QRectF(1.5, 2.5, 13, 3));
    QFont font;
    // A pixel size, unlike a point size, does not grow with the screen's resolution, so the letter
    // keeps fitting the fixed picture.
    font.setPixelSize(9);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(1, 5, 14, 10), Qt::AlignCenter, QString(Letter));
    return pixmap;
}

QImage DrawDocumentPicture(const QColor& Colour, const QString& Tag) {
    QImage pixmap = BlankIcon();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    DrawSheetIcon(p);
    p.setPen(Qt::NoPen);
    p.setBrush(Colour);
    p.drawRect(QRectF(3, 6, 10, 7));
    QFont font;
    // Tags of two or more characters get the smaller font because the coloured band is only 10
    // wide and 7 high.
    font.setPixelSize(Tag.size() > 1 ? 6 : 7);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(3, 6, 10, 7), Qt::AlignCenter, Tag);
    return pixmap;
}

namespace {

// The numbers 160 to 177 are repeated in cVCSStatusStrings, so a renumbered case needs the same
// change there. Among those states the shape tells the kind (pencil modified, tray checked out,
// padlock locked), the colour tells whose it is, and the badge marks it exclusive.
QImage DrawIcon(int32_t index) {
    QImage image = BlankIcon();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    switch (index) {
    case cImageIndex_Pin:
        p.setPen(QPen(QColor(60, 60, 140), 2, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(1, 8), QPointF(11, 8));
        p.setPen(QPen(cOutline, 1.2));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(10.5, 5.5, 5, 5));
        break;
    case cImageIndex_Component:
        p.setPen(QPen(QColor(120, 120, 120), 1.5, Qt::SolidLine, Qt::FlatCap));
        for (int y = 4; y <= 12; y += 4) {
            p.drawLine(QPointF(1, y), QPointF(4, y));
            p.drawLine(QPointF(12, y), QPointF(15, y));
        }
        // The body is painted over the inner ends of the pins, so the order matters.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(45, 45, 50));
        p.drawRoundedRect(QRectF(4, 1, 8, 14), 1, 1);
        p.setBrush(QColor(150, 150, 150));
        p.drawEllipse(QRectF(6.5, 2.5, 3, 3));
        break;
    case cImageIndex_Folder:
        p.setPen(QPen(QColor(150, 110, 20), 1));
        p.setBrush(QColor(250, 205, 80));
        p.drawPolygon(QPolygonF({QPointF(1.5, 3.5), QPointF(6.5, 3.5), QPointF(8, 5.5), QPointF(14.5, 5.5),
                                 QPointF(14.5, 13.5), QPointF(1.5, 13.5)}));
        p.setBrush(QColor(255, 225, 120));
        p.drawRect(QRectF(1.5, 7, 13, 6.5));
        break;
    case cImageIndex_BoundaryCell:
        p.setPen(QPen(cOutline, 1.4));
        p.setBrush(QColor(200, 225, 250));
        p.drawRect(QRectF(4.5, 4.5, 7, 7));
        Arrow(p, QPointF(0, 8), QPointF(3.5, 8), QColor(30, 90, 180));
        // The shaft is only 2 long because the head adds to it: the tip lands at x 16, the
        // picture's right edge, and the head's base at 11.
        Arrow(p, QPointF(12, 8), QPointF(14, 8), QColor(30, 90, 180));
        break;
    case cImageIndex_Info:
        Disc(p, QColor(40, 110, 210));
        p.fillRect(QRectF(7, 4, 2, 2), Qt::white);
        p.fillRect(QRectF(7, 7, 2, 5), Qt::white);
        break;
    case cImageIndex_Warning:
        p.setPen(QPen(QColor(150, 110, 0), 1));
        p.setBrush(QColor(255, 205, 40));
        p.drawPolygon(QPolygonF({QPointF(8, 1), QPointF(15, 14.5), QPointF(1, 14.5)}));
        Exclamation(p, cOutline, 5, 14);
        break;
    case cImageIndex_Error:
        Disc(p, QColor(210, 40, 40));
        Cross(p, Qt::white);
        break;
    case cImageIndex_Fatal: {
        // The braces of this case confine octagon, since a jump to a later case label may not pass
        // its initialisation.
        QPolygonF octagon;
        for (QPointF pt : {QPointF(5, 1), QPointF(11, 1), QPointF(15, 5), QPointF(15, 11), QPointF(11, 15),
                           QPointF(5, 15), QPointF(1, 11), QPointF(1, 5)})
            octagon << pt;
        p.setPen(QPen(QColor(90, 0, 0), 1));
        p.setBrush(QColor(150, 0, 0));
        p.drawPolygon(octagon);
        Cross(p, Qt::white);
        break;
    }
    case cImageIndex_DeviceSheet:
        DrawSheetIcon(p);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(45, 45, 50));
        p.drawRect(QRectF(5.5, 6, 5, 7));
        p.setPen(QPen(QColor(120, 120, 120), 1));
        for (double y : {7.5, 9.5, 11.5}) {
            p.drawLine(QPointF(4, y), QPointF(5.5, y));
            p.drawLine(QPointF(10.5, y), QPointF(12, y));
        }
        break;
    case 160: // no modification
        Disc(p, cMine);
        Tick(p, Qt::white);
        break;
    case 161:
        Pencil(p, cOthers);
        break;
    case 165:
        Pencil(p, cMine);
        break;
    case 167:
        Pencil(p, cOthers);
        ExclusiveBadge(p);
        break;
    case 169:
        Pencil(p, cMine);
        ExclusiveBadge(p);
        break;
    case 162: // out of date
        p.setPen(QPen(cOutline, 1.5));
        p.drawLine(QPointF(2, 14.5), QPointF(14, 14.5));
        // The head's tip comes down to y 11.5, clear of the base line at 14.5.
        Arrow(p, QPointF(8, 1), QPointF(8, 9.5), QColor(30, 90, 200));
        break;
    case 163: // conflict, inconsistent
        p.setPen(QPen(QColor(120, 0, 0), 1));
        p.setBrush(QColor(220, 30, 30));
        p.drawPolygon(QPolygonF({QPointF(8, 0.5), QPointF(15.5, 8), QPointF(8, 15.5), QPointF(0.5, 8)}));
        Exclamation(p, Qt::white, 4, 13);
        break;
    case 174:
        CheckOut(p, cOthers);
        break;
    case 164:
        CheckOut(p, cMine);
        break;
    case 166:
        CheckOut(p, cOthers);
        ExclusiveBadge(p);
        break;
    case 168:
        CheckOut(p, cMine);
        ExclusiveBadge(p);
        break;
    case 170:
        Padlock(p, cOthers);
        break;
    case 171:
        Padlock(p, cMine);
        break;
    case 172:
        Padlock(p, cOthers);
        ExclusiveBadge(p);
        break;
    case 173:
        Padlock(p, cMine);
        ExclusiveBadge(p);
        break;
    case 175: // deleted, missing
        Disc(p, QColor(210, 40, 40));
        Bar(p, false);
        break;
    case 176: // added
        Disc(p, cMine);
        Bar(p, true);
        break;
    case 177: { // refreshing
        p.setPen(QPen(QColor(30, 90, 200), 2, Qt::SolidLine, Qt::FlatCap));
        p.setBrush(Qt::NoBrush);
        // The arc starts at 100 degrees, just left of the top, and runs 260 degrees anticlockwise
        // to three o'clock. That leaves the upper right open, and the arrowhead at the top points
        // into the gap.
        p.drawArc(QRectF(2.5, 2.5, 11, 11), 100 * 16, 260 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 90, 200));
        p.drawPolygon(QPolygonF({QPointF(5, 0), QPointF(10, 3), QPointF(5, 6.5)}));
        break;
    }
    // The change orders' marks: checked or done, failed, a kind's group; a parameter
    // removed, added or changed, and the same three greyed once rejected.
    case cImageIndex_Passed:
        Disc(p, QColor(40, 150, 60));
        Tick(p, Qt::white);
        break;
    case cImageIndex_Failed:
        Disc(p, QColor(210, 40, 40));
        Exclamation(p, Qt::white, 3.5, 13.5);
        break;
    case cImageIndex_ChangeGroup:
        p.setPen(QPen(cOutline, 1));
        p.setBrush(QColor(230, 230, 235));
        p.drawRect(QRectF(1.5, 2.5, 13, 11));
        p.setPen(QPen(QColor(30, 90, 180), 1.5));
        for (int y = 5; y <= 11; y += 3)
            p.drawLine(QPointF(4, y), QPointF(12, y));
        break;
    case cImageIndex_ParameterRemoved:
    case cImageIndex_ParameterAdded:
    case cImageIndex_ParameterRejectedRemoval:
    case cImageIndex_ParameterRejectedAddition: {
        // This depends on how the constants are numbered: both rejected indexes must be at or
        // above ParameterRejectedRemoval, and the two plain ones below it. Otherwise a mark would
        // get the wrong colour.
        const bool rejected = index >= cImageIndex_ParameterRejectedRemoval;
        const bool added =
            index == cImageIndex_ParameterAdded || index == cImageIndex_ParameterRejectedAddition;
        // Square marks, so they never read as the version-control discs.
        const QColor fill = rejected ? QColor(150, 150, 150)
                            : added  ? QColor(40, 150, 60)
                                     : QColor(210, 40, 40);
        p.setPen(QPen(fill.darker(140), 1));
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(2.5, 2.5, 11, 11), 2, 2);
        Bar(p, added);
        break;
    }
    case cImageIndex_ParameterChanged:
    case cImageIndex_ParameterRejectedChange:
        Pencil(p, index == cImageIndex_ParameterChanged ? QColor(30, 90, 180) : QColor(150, 150, 150));
        break;
    default: // indexes no unit names stay empty rather than show a misleading picture
        break;
    }
    return image;
}

// Null until the form is first wanted and again after FreeImageListForm. The form is the QObject
// parent of its list, so resetting this pointer deletes both.
std::unique_ptr<TImageListForm> gImageListForm;

} // namespace

// Sizes below 1 are raised to 1, because scaling to an empty size would give null images.
TImageList::TImageList(QObject* Owner, int32_t Width, int32_t Height)
    : QObject(Owner)
    , FWidth(std::max(1, Width))
    , FHeight(std::max(1, Height)) {}

// A new size discards the stored pictures, which were scaled for the old one, so indexes handed
// out before are void and the images must be added again. Calling it with the present size keeps
// them.
void TImageList::SetSize(int32_t Width, int32_t Height) {
    if (Width == FWidth && Height == FHeight) return;
    FWidth = std::max(1, Width);
    FHeight = std::max(1, Height);
    FImages.clear();
}

int32_t TImageList::Add(const QImage& Image) {
    QImage image = Image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // A null image still takes a slot, as a transparent picture, so the indexes of later images
    // don't shift.
    if (image.isNull()) {
        image = QImage(FWidth, FHeight, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
    } else if (image.width() != FWidth || image.height() != FHeight) {
        // Proportions are not kept: a 32 x 16 image added to a 16 x 16 list is squeezed to half
        // its width.
        image = image.scaled(FWidth, FHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    FImages.append(image);
    return Count() - 1;
}

// An index outside the list, -1 included, gives a null image; Pixmap and Icon build on this and so
// return a null pixmap and a null icon.
QImage TImageList::Image(int32_t Index) const {
    if (Index < 0 || Index >= Count()) return QImage();
    return FImages[Index];
}

QPixmap TImageList::Pixmap(int32_t Index) const {
    return QPixmap::fromImage(Image(Index));
}

QIcon TImageList::Icon(int32_t Index) const {
    return QIcon(Pixmap(Index));
}

// A bad index draws nothing, so the -1 of a failed look-up can be passed straight in.
void TImageList::Draw(QPainter& Canvas, int32_t X, int32_t Y, int32_t Index, bool Enabled) const {
    if (Index < 0 || Index >= Count()) return;
    if (Enabled) {
        Canvas.drawImage(QPoint(X, Y), FImages[Index]);
        return;
    }
    // Disabled: grey at reduced strength, as toolbars show unavailable commands.
    QImage grey = FImages[Index].convertToFormat(QImage::Format_ARGB32);
    // The copy is in the non-premultiplied format, so alpha can be halved without scaling the
    // colours along with it. The stored picture stays as it was.
    for (int y = 0; y < grey.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            const int g = qGray(line[x]);
            // An opaque pixel of (40, 140, 60) has a qGray of 93 and becomes (93, 93, 93) with
            // alpha 127.
            line[x] = qRgba(g, g, g, qAlpha(line[x]) / 2);
        }
    }
    Canvas.drawImage(QPoint(X, Y), grey);
}

TImageListForm::TImageListForm(QObject* Owner)
    : QObject(Owner)
    , Main_ImageList(new TImageList(this, 16, 16)) {
    setObjectName(QStringLiteral("ImageListForm"));
    Main_ImageList->setObjectName(QStringLiteral("Main_ImageList"));
    // Add returns positions in ascending order and DrawIcon answers each index, if need be with a
    // blank picture, so position and index stay equal. The list's 16 x 16 matches the drawn size,
    // so nothing is rescaled. The count must exceed 177 for all status icons to be included.
    for (int32_t i = 0; i < cMainImageListCount; ++i)
        Main_ImageList->Add(DrawIcon(i));
}

// Entries must stay in strcmp order, since GetVcsStatusImageIndex searches by halving; a space
// sorts before letters, so "No modification" precedes "Not in version control". The array size has
// to follow the number of entries: a larger one would leave null texts at the end for strcmp to
// read. Several texts may share an image, as Deleted and Missing do.
const std::array<TVCSStatusString, 21> cVCSStatusStrings = {{
    {"Added", 176},
    {"Checked out", 174},
    {"Checked out by me", 164},
    {"Checked out exclusively", 166},
    {"Checked out exclusively by me", 168},
    {"Conflict", 163},
    {"Deleted", 175},
    {"Inconsistent", 163},
    {"Locked", 170},
    {"Locked by me", 171},
    {"Locked exclusively", 172},
    {"Locked exclusively by me", 173},
    {"Missing", 175},
    {"Modified", 161},
    {"Modified by me", 165},
    {"Modified exclusively", 167},
    {"Modified exclusively by me", 169},
    {"No modification", 160},
    {"Not in version control", -1},
    {"Out of date", 162},
    {"Refreshing ...", 177},
}};

namespace {

// The shared list's images of the document kinds that have their own.
struct TKindImage {
    const char* Kind;
    int32_t Image;
};
// Order matters where kinds share an image: the first one listed is the kind
// GetDocumentKindOfImageIndex reports, so PCBLIB stands for 3 and VHDL for 5.
constexpr TKindImage cKindImages[] = {
    {"PCB", 1},           {"ULKOPCB", 1},
    {"DefaultPcb", 1},    {"SCH", 2},
    {"PCBLIB", 3},        {"ULKOLIB", 3},
    {"DefaultPcbLib", 3}, {"SCHLIB", 4},
    {"VHDL", 5},          {"VERILOG", 7},
    {"VHDTST", 5},        {"VERTST", 7},
    {"VHDLIB", 5},        {"C", 8},
    {"CPP", 8},           {"H", 8},
    {"ASM", 9},           {"EDITSCRIPT", 10},
    {"CONSTRAINT", 11},   {"VENDORCONSTRAINT", 11},
    {"PCBPROJECT", 14},   {"FPGAPROJECT", 15},
    {"COREPROJECT", 16},  {"EMBEDDEDPROJECT", 17},
    {"SHELVANE", 18},     {"SCRIPTPROJECT", 21},
    {"CORVANE", 22},      {"OUTPUTJOB", 23},
    {"PCB3DLIB", 3},      {"EmbeddedStack", 24},
    {"DATABASELIB", 25},  {"DATABASELINK", 25},
    {"GLIMMERIX", 26},    {"MDL", 27},
    {"NSX", 27},          {"CKT", 27},
    {"EDIF", 28},         {"MARISKNETLIST", 28},
    {"TEXT", 29},         {"ProjectGroup", 30},
};
} // namespace

// Letter case is ignored, so "pcblib" also gives 3. A kind not in the table, or an empty one,
// gives -1.
int32_t GetImageIndexForDocumentKind(const QString& Kind) {
    for (const TKindImage& entry : cKindImages)
        if (Kind.compare(QLatin1String(entry.Kind), Qt::CaseInsensitive) == 0) return entry.Image;
    return -1;
}

// Not a full inverse of GetImageIndexForDocumentKind: CPP maps to 8, but 8 maps back to C. An
// index without a kind gives a null string.
QString GetDocumentKindOfImageIndex(int32_t Index) {
    for (const TKindImage& entry : cKindImages)
        if (entry.Image == Index) return QString::fromLatin1(entry.Kind);
    return QString();
}

// Unlike the document kinds, the text must match exactly, letter case included. A result of -1
// means either an unknown text or the known "Not in version control", which has no picture.
int32_t GetVcsStatusImageIndex(const QString& StatusText) {
    const QByteArray text = StatusText.toUtf8();
    const auto it = std::lower_bound(cVCSStatusStrings.begin(), cVCSStatusStrings.end(), text,
                                     [](const TVCSStatusString& entry, const QByteArray& key) {
                                         return std::strcmp(entry.Text, key.constData()) < 0;
                                     });
    // The search only finds the first entry not below the text, so equality needs its own test:
    // "Check" lands on "Checked out" and is rejected here.
    if (it == cVCSStatusStrings.end() || text != it->Text) return -1;
    return it->ImageIndex;
}

// The form keeps ownership: callers must not delete the list or hold the pointer beyond
// FreeImageListForm. A call after that builds and draws a new list.
TImageList* MainImageList() {
    if (!gImageListForm) CreateImageListForm();
    return gImageListForm->Main_ImageList;
}

// Repeated calls do nothing while a form exists, so pointers already handed out stay valid.
void CreateImageListForm() {
    if (!gImageListForm) gImageListForm = std::make_unique<TImageListForm>();
}

void FreeImageListForm() {
    gImageListForm.reset();
}

// Returns null when there is no form and, unlike MainImageList, does not create one, so it suits
// code that must not trigger the drawing.
TImageListForm* ExistingImageListForm() {
    return gImageListForm.get();
}
