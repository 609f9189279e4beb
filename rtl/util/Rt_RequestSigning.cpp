/*
 * Builds the text that is signed for a storage request, signs it, and formats and reads the HTTP
 * dates that go with it. StringToSign joins the request's parts, taking its header lines from
 * CanonicalizeAmzHeaders; SignRequest turns that text into a Base64 signature, which
 * AuthorizationValue places behind the access key id. No state is kept between calls. Every byte
 * counts: another line feed, letter case or header order gives a different signature.
 */
#include "rtl/util/Rt_RequestSigning.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/sha.h>

#include <QStringList>

#include "platform/CodePage.h"
#include "platform/Exception.h"
#include "platform/StringList.h"

namespace {

// Indexed with dayOfWeek() - 1, where Monday is 1, so the order must stay. ParseHttpDate searches
// the month table below as well.
constexpr const char* cSignDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
constexpr const char* cSignMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Plain ASCII ranges, so an accented letter is not alphanumeric here: "é" is byte E9 in
// Windows-1252 and UrlEncode writes it as "%E9".
bool IsSignAlphaNumeric(char Ch) {
    return (Ch >= 'A' && Ch <= 'Z') || (Ch >= 'a' && Ch <= 'z') || (Ch >= '0' && Ch <= '9');
}

} // namespace

QString UrlEncode(const QString& Text) {
    QString result;
    for (const char ch : StringToAnsi(Text)) {
        if (IsSignAlphaNumeric(ch))
            result += QLatin1Char(ch);
        else if (ch == ' ')
            result += QStringLiteral("%20");
        else
            result += QStringLiteral("%%1").arg(uint8_t(ch), 2, 16, QLatin1Char('0')).toUpper();
    }
    return result;
}

QByteArray Sha1Digest(const QByteArray& Bytes) {
    QByteArray digest(SHA_DIGEST_LENGTH, '\0');
    SHA1(reinterpret_cast<const unsigned char*>(Bytes.constData()), size_t(Bytes.size()),
         reinterpret_cast<unsigned char*>(digest.data()));
    return digest;
}

QByteArray HmacSha1(const QByteArray& Message, const QByteArray& Key) {
    QByteArray digest(EVP_MAX_MD_SIZE, '\0');
    unsigned int length = 0;
    if (!HMAC(EVP_sha1(), Key.constData(), int(Key.size()),
              reinterpret_cast<const unsigned char*>(Message.constData()), size_t(Message.size()),
              reinterpret_cast<unsigned char*>(digest.data()), &length))
        throw Exception(QStringLiteral("The request could not be signed"));
    // The buffer has room for the largest digest, but SHA-1 fills 20 bytes; without the cut the
    // trailing zero bytes would end up in the Base64 text.
    digest.resize(int(length));
    return digest;
}

QString ToBase64(const QByteArray& Bytes) {
    return QString::fromLatin1(Bytes.toBase64());
}

QString HttpDate(const QDateTime& Moment, THttpDateDay Day) {
    const QDateTime utc = Moment.toUTC();
    const QDate date = utc.date();
    return QStringLiteral("%1, %2 %3 %4 %5 GMT")
        .arg(QLatin1String(cSignDays[date.dayOfWeek() - 1]))
        .arg(date.day(), Day == eHttpDate_TwoDigitDay ? 2 : 1, 10, QLatin1Char('0'))
        .arg(QLatin1String(cSignMonths[date.month() - 1]))
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(utc.time().toString(QStringLiteral("hh:mm:ss")));
}

QString HttpDateNow(THttpDateDay Day) {
    return HttpDate(QDateTime::currentDateTimeUtc(), Day);
}

QDateTime ParseHttpDate(const QString& Text) {
    // "Tue, 5 Mar 2024 09:07:03 GMT"; the day name is not checked against the date.
    const QStringList parts = Text.trimmed().split(u' ', Qt::SkipEmptyParts);
    // The comma belongs to the first part, so "Tue, 5 Mar 2024 09:07:03 GMT" splits into exactly
    // six.
    if (parts.size() != 6 || !parts[0].endsWith(u',') || parts[5] != u"GMT") return {};
    bool dayOk = false, yearOk = false;
    const int day = parts[1].toInt(&dayOk);
    const int year = parts[3].toInt(&yearOk);
    int month = 0;
    for (int i = 0; i < 12; ++i)
        if (parts[2] == QLatin1String(cSignMonths[i])) month = i + 1;
    // The length checks refuse forms that toInt would accept, such as day "005" or year "24".
    if (!dayOk || !yearOk || month == 0 || parts[1].size() > 2 || parts[3].size() != 4) return {};
    const QDate date(year, month, day);
    const QTime time = QTime::fromString(parts[4], QStringLiteral("hh:mm:ss"));
    // Catches numbers that parse but name no real moment, such as 31 Feb or 25:00:00.
    if (!date.isValid() || !time.isValid()) return {};
    return QDateTime(date, time, Qt::UTC);
}

QString CanonicalizeAmzHeaders(const QString& HeaderText) {
    TStringList lines;
    // The options are set before the first Add because sorting and dropping duplicates take place
    // as lines go in. Whole lines are compared, so two headers with the same name and different
    // values both stay.
    lines.SetSorted(true);
    lines.SetCaseSensitive(false);
    lines.SetDuplicates(dupIgnore);
    lines.SetNameValueSeparator(u':');
    for (const QString& line : HeaderText.split(u'\n')) {
        QString entry = line;
        // Splitting at line feeds leaves a carriage return on lines that end in CR LF; it must not
        // become part of the signed value.
        if (entry.endsWith(u'\r')) entry.chop(1);
        if (!entry.isEmpty()) lines.Add(entry);
    }
    QString result;
    for (int32_t i = 0; i < lines.Count(); ++i) {
        const QString name = lines.Names(i);
        if (!name.startsWith(QStringLiteral("x-amz-"), Qt::CaseInsensitive)) continue;
        QString value = lines.ValueFromIndex(i);
        while (value.startsWith(u' '))
            value.remove(0, 1);
        result += name.toLower() + u':' + value + u'\n';
    }
    return result;
}

QString StorageResourceName(const QString& Bucket, const QString& Key) {
    // The slash between bucket and key is literal, while one inside the key is encoded: bucket
    // "docs" and key "a/b" give "/docs/a%2Fb".
    return u'/' + UrlEncode(Bucket) + u'/' + UrlEncode(Key);
}

QString StringToSign(const QString& Verb, const QString& ContentType, const QString& Date,
                     const QString& ExtraHeaders, const QString& Resource) {
    // The second line feed closes the empty content-MD5 line. Each canonical header ends in its
    // own line feed, so Resource follows directly: a GET without content type or extra headers
    // gives "GET", two empty lines, the date line and the resource.
    return Verb + QStringLiteral("\n\n") + ContentType + u'\n' + Date + u'\n' +
           CanonicalizeAmzHeaders(ExtraHeaders) + Resource;
}

QString SignRequest(const QString& StringToSign, const QString& SecretKey) {
    return ToBase64(HmacSha1(StringToSign.toUtf8(), SecretKey.toUtf8()));
}

QString AuthorizationValue(const QString& AccessKeyId, const QString& Signature) {
    return QStringLiteral("AWS ") + AccessKeyId + u':' + Signature;
}
