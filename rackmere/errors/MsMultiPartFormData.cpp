/*
 * Appends the parts of a form post to one growing byte buffer, each opened by the same boundary
 * line. Fields and files are added in turn, and PrepareStreamForDispatch must come last, since it
 * writes the closing boundary. The content type for the request header is fixed in the constructor
 * together with the boundary it names.
 */
#include "rackmere/errors/MsMultiPartFormData.h"

#include <QFileInfo>
#include <QHash>

#include "platform/Exception.h"
#include "platform/WholeFile.h"

namespace rackmere {

namespace {
const QString cCrLf = QStringLiteral("\r\n");

QString Disposition(const QString& FieldName) {
    return QStringLiteral("Content-Disposition: form-data; name=\"") + FieldName + u'"';
}
} // namespace

TMsMultiPartFormDataStream::TMsMultiPartFormDataStream(const QDateTime& ANow) {
    // 2 March 2009, 14:05:09.007 gives 27 hyphens and then 030209140509007.
    FBoundary = QString(27, u'-') + ANow.toString(QStringLiteral("MMddyyHHmmsszzz"));
    FRequestContentType = QStringLiteral("multipart/form-data; boundary=") + FBoundary;
}

void TMsMultiPartFormDataStream::AddFormField(const QString& FieldName, const QString& FieldValue) {
    if (!FFirstPart) Write(cCrLf);
    Write(QStringLiteral("--") + FBoundary + cCrLf + Disposition(FieldName) + cCrLf + cCrLf + FieldValue);
    FFirstPart = false;
}

void TMsMultiPartFormDataStream::AddFile(const QString& FieldName, const QString& FileName,
                                         const QString& ContentType) {
    QByteArray data;
    QString error;
    if (!ReadWholeFile(FileName, data, error))
        throw Exception(QStringLiteral("Cannot read \"%1\": %2").arg(FileName, error));
    AddFileData(FieldName, FileName, ContentType, data);
}

void TMsMultiPartFormDataStream::AddFileData(const QString& FieldName, const QString& FileName,
                                             const QString& ContentType, const QByteArray& Data) {
    // This line break ends the part before it, as parts are written without one of their own.
    Write(cCrLf + QStringLiteral("--") + FBoundary + cCrLf + Disposition(FieldName) +
          QStringLiteral("; filename=\"") + FileName + u'"' + cCrLf + QStringLiteral("Content-Type: ") +
          ContentType + cCrLf + cCrLf);
    // The bytes bypass Write, whose UTF-8 conversion would need text and could alter binary
    // content.
    FData += Data;
}

void TMsMultiPartFormDataStream::PrepareStreamForDispatch() {
    // Two hyphens after the boundary mark the end of the body. FData is not emptied, so a later
    // field is appended behind this line.
    Write(cCrLf + QStringLiteral("--") + FBoundary + QStringLiteral("--") + cCrLf);
    FFirstPart = true;
}

QString ContentTypeOfFile(const QString& FileName) {
    static const QHash<QString, QString> types = {
        {QStringLiteral("jpg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("gif"), QStringLiteral("image/gif")},
        {QStringLiteral("tif"), QStringLiteral("image/tiff")},
        {QStringLiteral("bmp"), QStringLiteral("image/bmp")},
        {QStringLiteral("txt"), QStringLiteral("text/plain")},
        {QStringLiteral("htm"), QStringLiteral("text/html")},
        {QStringLiteral("html"), QStringLiteral("text/html")},
        {QStringLiteral("pdf"), QStringLiteral("application/pdf")},
        {QStringLiteral("doc"), QStringLiteral("application/msword")},
        {QStringLiteral("rtf"), QStringLiteral("application/rtf")},
        {QStringLiteral("xls"), QStringLiteral("application/excel")},
        {QStringLiteral("zip"), QStringLiteral("application/zip")},
    };
    // suffix() is what follows the last dot, so "a.tar.zip" counts as zip.
    return types.value(QFileInfo(FileName).suffix().toLower(), QStringLiteral("Unknown"));
}

} // namespace rackmere
