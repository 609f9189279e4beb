// Ini files from outside, read as a whole file (TIniFile and TMemIniFile alike), and the
// in-memory form written back and read again.
#include "fuzz/FuzzSupport.h"
#include "platform/IniFiles.h"
#include "platform/StringList.h"

namespace {

void ReadAll(const TCustomIniFile& ini) {
    TStringList sections;
    ini.ReadSections(sections);
    for (int s = 0; s < sections.Count() && s < 50; ++s) {
        TStringList keys;
        ini.ReadSection(sections[s], keys);
        TStringList values;
        ini.ReadSectionValues(sections[s], values);
        (void)ini.SectionExists(sections[s]);
        for (int k = 0; k < keys.Count() && k < 50; ++k) {
            (void)ini.ReadString(sections[s], keys[k], QString());
            (void)ini.ReadInteger(sections[s], keys[k], 0);
            (void)ini.ReadBool(sections[s], keys[k], false);
            (void)ini.ReadFloat(sections[s], keys[k], 0);
            (void)ini.ReadDateTime(sections[s], keys[k], TDateTime());
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const QString path = fuzz::WriteScratchFile(QStringLiteral("fuzz.ini"), fuzz::Bytes(Data, Size));
    {
        TIniFile ini(path);
        ReadAll(ini);
    }
    TMemIniFile ini(path);
    ReadAll(ini);
    // What the in-memory ini writes, it reads back the same.
    TStringList lines;
    ini.GetStrings(lines);
    TMemIniFile again(QString{});
    again.SetStrings(lines);
    TStringList linesAgain;
    again.GetStrings(linesAgain);
    fuzz::Check(lines.Text() == linesAgain.Text());
    return 0;
}
