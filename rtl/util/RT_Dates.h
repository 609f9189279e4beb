// Small time services: time and date records for timing long operations, elapsed-time
// texts, date and time texts in the user's formats, stamps safe in file names, file time
// stamps in the packed MS-DOS layout, and a millisecond clock with a busy wait.
#pragma once

#include <cstdint>

#include <QString>

#include "platform/DateTime.h"

struct TTime {
    uint16_t Hours = 0;
    uint16_t Minutes = 0;
    uint16_t Seconds = 0;
    uint16_t MilliSeconds = 0;
};

struct TDate {
    uint16_t Year = 0;
    uint16_t Month = 0;
    uint16_t Day = 0;
};

enum TFileTimeType : int { eFTT_Created, eFTT_Modified, eFTT_Accessed };
enum TTimeZoneConversion : int { eTZC_UTC, eTZC_LOCAL };

void GetCurrentTimeRec(TTime& TimeRecord);
void GetCurrentDate(TDate& DateRecord);
// Hours, minutes and seconds in seconds; milliseconds are ignored.
void TimeRecordToSeconds(const TTime& TimeRecord, int32_t& Seconds);
// Hours (which may exceed 24), minutes and seconds; MilliSeconds are left as they are.
// Raises EConvertError for negative seconds or more hours than the record holds.
void SecondsToTimeRecord(TTime& TimeRecord, int64_t Seconds);
// Stop earlier in the day than Start counts as the next day.
void GetElapsedTime(const TTime& Start, const TTime& Stop, TTime& Elapsed);
// From StartDate Start to StopDate Stop. Raises EConvertError for a date that does not
// exist or a Stop before Start.
void GetElapsedTimeDate(const TTime& Start, const TTime& Stop, TTime& Elapsed, const TDate& StartDate,
                        const TDate& StopDate);

// The normalised time of day (carries moved up, hours modulo 24) in the user's long time
// format.
QString TimeString(const TTime& TimeRecord);
// "hh:mm:ss"; more hour digits when needed.
QString TimeString_Elapsed(const TTime& TimeRecord);
// The date in the user's short date format; raises EConvertError for a date that does not
// exist.
QString DateString(const TDate& DateRecord);
QString GetCurrentDateString();
QString GetCurrentTimeString();
// Today's date and the time, with the characters that no file name may hold replaced by
// "-", for example "16-12-2026 03-49-40".
QString GetDateAndTimeStamp();
// "Report.txt" becomes "Report <stamp>.txt".
QString MakeDateAndTimeStampedFileName(const QString& BaseName);
// The file's last-write date in the short date format; today's date when the file has none.
QString GetFileDateString(const QString& AFileName);
// The file's time in the packed MS-DOS layout (date in the high word); -1 when the file or
// that time is missing, for a folder, or for a time the layout cannot hold (before 1980
// or after 2107).
int32_t GetFileTimeAndConvert(const QString& FileName, TFileTimeType AFileTimeType,
                              TTimeZoneConversion ATimeZoneConversion);
// Packed MS-DOS date and time (seconds rounded down to even) and back. A time outside 1980
// to 2107 packs to -1; unpacking -1 or a value that is no date raises EConvertError.
int32_t DateTimeToFileDate(const TDateTime& DateTime);
TDateTime FileDateToDateTime(int32_t FileDate);

// Milliseconds since the system started, wrapping in 32 bits.
uint32_t GetMilliSecondTime();
// Polls the clock until N milliseconds have passed; handles no events meanwhile.
void WaitMilliSecondDelay(int32_t N);
