// Signing of object-storage requests (signature version 2) and its primitives, shared by
// every client of the storage service.
//
// StringToSign = Verb "\n" content-MD5 (empty) "\n" content-type "\n" date "\n" canonical
// x-amz- headers, then the resource "/" bucket "/" key (each URL-encoded); the signature is
// the Base64 of its HMAC-SHA1 under the secret access key, sent as
// "Authorization: AWS <access key id>:<signature>". The secret never appears in a text
// these routines return besides the signature.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// Letters and digits stay, a blank is "%20", every other byte (Windows-1252) is "%" and
// two upper-case hexadecimal digits.
QString UrlEncode(const QString& Text);
// FIPS 180-1 SHA-1 of the bytes.
QByteArray Sha1Digest(const QByteArray& Bytes);
// RFC 2104 HMAC with SHA-1 (a key over 64 bytes is replaced by its digest).
QByteArray HmacSha1(const QByteArray& Message, const QByteArray& Key);
// RFC 4648 Base64, standard alphabet, "=" padding.
QString ToBase64(const QByteArray& Bytes);

enum THttpDateDay { eHttpDate_TwoDigitDay, eHttpDate_PlainDay };
// "Tue, 05 Mar 2024 09:07:03 GMT" for that moment in UTC, in English whatever the locale;
// eHttpDate_PlainDay writes the day without a leading zero ("Tue, 5 Mar 2024 ...").
QString HttpDate(const QDateTime& Moment, THttpDateDay Day = eHttpDate_TwoDigitDay);
QString HttpDateNow(THttpDateDay Day = eHttpDate_TwoDigitDay);
// The moment of a date in either form above; invalid when the text is not one.
QDateTime ParseHttpDate(const QString& Text);

// The x-amz- lines of the header text (name:value lines), sorted without regard to case,
// duplicates dropped; each as the lower-case name, ":", the value without leading blanks
// and a line feed.
QString CanonicalizeAmzHeaders(const QString& HeaderText);
// "/" bucket "/" key, both URL-encoded.
QString StorageResourceName(const QString& Bucket, const QString& Key);
QString StringToSign(const QString& Verb, const QString& ContentType, const QString& Date,
                     const QString& ExtraHeaders, const QString& Resource);
// Base64 HMAC-SHA1 of the string to sign under the secret (UTF-8).
QString SignRequest(const QString& StringToSign, const QString& SecretKey);
// "AWS <access key id>:<signature>".
QString AuthorizationValue(const QString& AccessKeyId, const QString& Signature);
