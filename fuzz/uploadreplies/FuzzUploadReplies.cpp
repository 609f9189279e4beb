// Replies of upload peers: an FTP server's name listing gives the names that an upload
// asks about overwriting, and the storage service's reply date becomes a stored object's
// time. Names never hold a folder separator or a line break and are never empty; a date
// that reads back is one the request-date writer writes the same way.
#include "atlasdesk/outputs/UploadPublishers.h"
#include "fuzz/FuzzSupport.h"
#include "rtl/util/Rt_RequestSigning.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const QByteArray bytes = fuzz::Bytes(Data, Size);
    for (const QString& name : atlasdesk::ParseFtpNameList(bytes)) {
        fuzz::Check(!name.isEmpty());
        fuzz::Check(!name.contains(u'/') && !name.contains(u'\\') && !name.contains(u'\n') &&
                    !name.contains(u'\r'));
        fuzz::Check(name != u"." && name != u"..");
    }
    const QDateTime date = ParseHttpDate(QString::fromLatin1(bytes));
    if (date.isValid()) {
        fuzz::Check(date.timeSpec() == Qt::UTC);
        fuzz::Check(ParseHttpDate(HttpDate(date, eHttpDate_PlainDay)) == date);
        fuzz::Check(ParseHttpDate(HttpDate(date)) == date);
    }
    return 0;
}
