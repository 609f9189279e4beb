// The body of an HTTP multipart form post, built in memory: form fields and files between
// boundaries made of hyphens and the local date and time.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace rackmere {

class TMsMultiPartFormDataStream {
public:
    // The boundary is taken from ANow, so that a test can fix it.
    explicit TMsMultiPartFormDataStream(const QDateTime& ANow = QDateTime::currentDateTime());

    void AddFormField(const QString& FieldName, const QString& FieldValue);
    // Copies the whole file; a file that cannot be opened raises an Exception.
    void AddFile(const QString& FieldName, const QString& FileName, const QString& ContentType);
    void AddFileData(const QString& FieldName, const QString& FileName, const QString& ContentType,
                     const QByteArray& Data);
    // Writes the closing boundary; the next field starts a new body's first part.
    void PrepareStreamForDispatch();

    const QString& Boundary() const { return FBoundary; }
    const QString& RequestContentType() const { return FRequestContentType; }
    const QByteArray& Data() const { return FData; }

private:
    void Write(const QString& AText) { FData += AText.toUtf8(); }

    QByteArray FData;
    bool FFirstPart = true;
    QString FBoundary;
    QString FRequestContentType;
};

// The content type a file is sent with, by its extension, whatever its case.
QString ContentTypeOfFile(const QString& FileName);

} // namespace rackmere
