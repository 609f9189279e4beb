// Ini files with the class library's semantics: sections and keys compared without regard to
// case, values stored as written (no escaping), typed readers that fall back to the default
// on text they cannot read.
//   TMemIniFile holds the whole file in memory and writes it on UpdateFile.
//   TIniFile reads and writes the file on every call, the way the system's profile API does,
//   keeping the file's comments and layout.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QHash>
#include <QString>

#include "platform/DateTime.h"
#include "platform/Exception.h"
#include "platform/TextCase.h"

class TStringList;

// A failure specific to ini files (other than reading or writing the file itself).
RACKMERE_DECLARE_EXCEPTION(EIniFileException, Exception)

class TCustomIniFile {
public:
    explicit TCustomIniFile(QString fileName)
        : FFileName(std::move(fileName)) {}
    virtual ~TCustomIniFile() = default;
    TCustomIniFile(const TCustomIniFile&) = delete;
    TCustomIniFile& operator=(const TCustomIniFile&) = delete;

    const QString& FileName() const { return FFileName; }

    virtual QString ReadString(const QString& section, const QString& ident,
                               const QString& defaultValue) const = 0;
    virtual void WriteString(const QString& section, const QString& ident, const QString& value) = 0;

    // Decimal, "$hex" or "0xhex" (up to 32 bits, wrapping as the class library does);
    // anything else answers the default.
    virtual int32_t ReadInteger(const QString& section, const QString& ident, int32_t defaultValue) const;
    virtual void WriteInteger(const QString& section, const QString& ident, int32_t value);
    // An integer: 0 is false, any other number true; text that is no integer answers the
    // default. Written as "1" or "0".
    bool ReadBool(const QString& section, const QString& ident, bool defaultValue) const;
    void WriteBool(const QString& section, const QString& ident, bool value);
    // '.' as decimal separator whatever the locale; written with 15 significant digits.
    virtual double ReadFloat(const QString& section, const QString& ident, double defaultValue) const;
    virtual void WriteFloat(const QString& section, const QString& ident, double value);
    // Locale-free "yyyy-mm-dd", "hh:nn:ss[.zzz]" and "yyyy-mm-dd hh:nn:ss[.zzz]".
    virtual TDateTime ReadDate(const QString& section, const QString& ident, TDateTime defaultValue) const;
    virtual TDateTime ReadTime(const QString& section, const QString& ident, TDateTime defaultValue) const;
    virtual TDateTime ReadDateTime(const QString& section, const QString& ident,
                                   TDateTime defaultValue) const;
    virtual void WriteDate(const QString& section, const QString& ident, TDateTime value);
    virtual void WriteTime(const QString& section, const QString& ident, TDateTime value);
    virtual void WriteDateTime(const QString& section, const QString& ident, TDateTime value);

    // Key names of a section, in file order.
    virtual void ReadSection(const QString& section, TStringList& strings) const = 0;
    virtual void ReadSections(TStringList& strings) const = 0;
    // "name=value" lines of a section.
    virtual void ReadSectionValues(const QString& section, TStringList& strings) const;
    virtual void EraseSection(const QString& section) = 0;
    virtual void DeleteKey(const QString& section, const QString& ident) = 0;
    virtual void UpdateFile() = 0;
    // True when the section has at least one key, as the class library answers.
    virtual bool SectionExists(const QString& section) const;
    virtual bool ValueExists(const QString& section, const QString& ident) const;

    // The conversions behind the typed readers and writers, for descendants that store
    // values their own way.
    static bool TryTextToInteger(const QString& text, int32_t& value);
    static bool TryTextToFloat(const QString& text, double& value);
    static QString FloatToText(double value);
    static QString DateToText(TDateTime value);
    static QString TimeToText(TDateTime value);
    static QString DateTimeToText(TDateTime value);
    // Accepts a date, a time, or both; raises nothing, answers false for other text.
    static bool TryTextToDateTime(const QString& text, TDateTime& value);

private:
    QString FFileName;
};

class TMemIniFile : public TCustomIniFile {
public:
    // Loads the file when it exists; a missing or unreadable file gives an empty ini.
    explicit TMemIniFile(const QString& fileName);
    ~TMemIniFile() override;

    QString ReadString(const QString& section, const QString& ident,
                       const QString& defaultValue) const override;
    void WriteString(const QString& section, const QString& ident, const QString& value) override;
    void ReadSection(const QString& section, TStringList& strings) const override;
    void ReadSections(TStringList& strings) const override;
    void ReadSectionValues(const QString& section, TStringList& strings) const override;
    // The lines ReadSectionValues copies, in place: null when there is no such section.
    // Valid until the ini changes.
    const TStringList* SectionLines(const QString& section) const;
    // The sections' names in file order, in place, as ReadSections copies them: a slot of an
    // erased section has none. Slots run from 0 to SectionSlots(); valid until the ini changes.
    size_t SectionSlots() const { return FSections.size(); }
    const QString* SectionNameAt(size_t slot) const;
    bool SectionExists(const QString& section) const override;
    bool ValueExists(const QString& section, const QString& ident) const override;
    void EraseSection(const QString& section) override;
    void DeleteKey(const QString& section, const QString& ident) override;
    // Writes "[Section]" lines, each followed by its lines and a blank line, as UTF-8;
    // raises EFileError naming the file when it cannot be written.
    void UpdateFile() override;

    void Clear();
    // The file's lines as UpdateFile writes them, and the reverse.
    void GetStrings(TStringList& list) const;
    void SetStrings(const TStringList& list);
    // The same as SetStrings of the text's lines (as TStringList::SetText breaks them),
    // without the list: a file already read whole is parsed in place.
    void SetText(const QString& text);
    // Points the ini at another file, reloading from it when asked.
    void Rename(const QString& fileName, bool reload);
    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool value);

private:
    struct TSection;
    TNameKey IndexKey(const QString& section) const;
    TSection* FindSection(const QString& section) const;
    TStringList& AddSection(const QString& section);
    // One line of the file, text[start, start + length): a section's head makes it the
    // section that lines go into.
    void AddLine(TStringList*& lines, const QString& text, qsizetype start, qsizetype length);
    void RebuildIndex();
    void Compact();
    void LoadValues();

    // Sections in file order; an erased section leaves an empty slot until Compact.
    std::vector<std::unique_ptr<TSection>> FSections;
    // The first section of each name (folded unless case-sensitive): lookups are constant
    // time however many sections the file has, and build no folded copy of the name asked.
    QHash<TNameKey, TSection*> FIndex;
    size_t FErasedCount = 0;
    bool FHasDuplicateNames = false;
    bool FCaseSensitive = false;
    QString FCurrentFileName;
};

class TIniFile : public TCustomIniFile {
public:
    explicit TIniFile(const QString& fileName);

    // Values come back without surrounding blanks and without one pair of enclosing
    // quotes (' or "), as the system's profile API answers them.
    QString ReadString(const QString& section, const QString& ident,
                       const QString& defaultValue) const override;
    // Raises EFileError naming the file when it cannot be written.
    void WriteString(const QString& section, const QString& ident, const QString& value) override;
    void ReadSection(const QString& section, TStringList& strings) const override;
    void ReadSections(TStringList& strings) const override;
    void ReadSectionValues(const QString& section, TStringList& strings) const override;
    void EraseSection(const QString& section) override;
    void DeleteKey(const QString& section, const QString& ident) override;
    // Every write is already on disk.
    void UpdateFile() override {}
};
