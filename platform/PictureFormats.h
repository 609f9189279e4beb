// Picture formats by file extension: which graphic class loads a file of that extension.
// Modules register their own classes at start-up; the plain bitmap class is registered
// for "bmp" from the start. Each module keeps its own table.
#pragma once

#include <memory>
#include <vector>

#include <QImage>
#include <QString>

#include "platform/Exception.h"

// A file whose extension has no registered picture format, or whose content the format
// cannot read.
RACKMERE_DECLARE_EXCEPTION(EInvalidGraphic, Exception)

// A picture of one format.
class TGraphic {
public:
    virtual ~TGraphic() = default;
    virtual QString ClassName() const = 0;
    // Reads the file's content; content the format cannot read raises EInvalidGraphic.
    virtual void LoadFromFile(const QString& FileName) = 0;
    virtual QImage Image() const = 0;
};

// The plain bitmap class: any image file Qt reads.
class TBitmap : public TGraphic {
public:
    QString ClassName() const override { return QStringLiteral("TBitmap"); }
    void LoadFromFile(const QString& FileName) override;
    QImage Image() const override { return FImage; }

private:
    QImage FImage;
};

using TGraphicFactory = std::unique_ptr<TGraphic> (*)();

struct TPictureFormat {
    QString Extension; // without the dot
    QString Description;
    QString ClassName;
    TGraphicFactory Create = nullptr;
};

// The description of the plain bitmap format.
inline QString BitmapsDescription() {
    return QStringLiteral("Bitmaps");
}

// Registers a format; a later registration of an extension (compared without regard to
// case) takes the place of an earlier one.
void RegisterFileFormat(const QString& Extension, const QString& Description, const QString& ClassName,
                        TGraphicFactory Create);
// Takes every extension of the class off the table.
void UnregisterGraphicClass(const QString& ClassName);
// The format of an extension (with or without its dot), or nullptr.
const TPictureFormat* FindPictureFormat(const QString& Extension);
std::vector<TPictureFormat> PictureFormats();
// A new graphic of the class registered for the file's extension, loaded from the file.
std::unique_ptr<TGraphic> LoadPictureFromFile(const QString& FileName);
