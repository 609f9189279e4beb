// Named items in a list, found by name, that can save themselves as text and read that
// text back. The scripter's event bindings are such a list.
//
// The text form: the list's class name on the first line, then one "name=value" line per
// item in list order. In both name and value "\" is written "\\", a line feed "\n", a
// carriage return "\r" and "=" "\=", so any text survives the round trip.
#pragma once

#include <memory>
#include <vector>

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include "platform/Exception.h"

// Bad text to load, a name that cannot be used, a missing item or an unknown format.
RACKMERE_DECLARE_EXCEPTION(EDCNamedItemsError, Exception)

struct TDCNamedItem {
    QString Name;
    QString Value;
};

// The formats SaveToStream and SaveToFile take. Both are the text form: there is no
// binary stream of components to write.
enum : int32_t { nifBinary = 0, nifText = 1 };

class TDCNamedItems {
public:
    virtual ~TDCNamedItems() = default;

    // The header of the text form; a list of another class does not load it.
    virtual QString ClassName() const { return QStringLiteral("TDCNamedItems"); }

    // Appends an item. Raises EDCNamedItemsError for an empty name or a name already in
    // the list (letter case ignored); the list is unchanged then.
    TDCNamedItem& Add(const QString& name, const QString& value = QString());
    // The position of the item with the name, letter case ignored; -1 when none has it.
    int32_t IndexOf(const QString& name) const;
    // The item with the name; nothing when none has it.
    TDCNamedItem* Find(const QString& name);
    const TDCNamedItem* Find(const QString& name) const;
    // The item with the name; raises EDCNamedItemsError when none has it.
    TDCNamedItem& ItemByName(const QString& name);
    // Renames the item at index; the same errors as Add, and then no change.
    void Rename(int32_t index, const QString& name);
    void Delete(int32_t index);
    // Whether an item had the name.
    bool Remove(const QString& name);
    void Clear() { FItems.clear(); }

    int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
    TDCNamedItem& operator[](int32_t index);
    const TDCNamedItem& operator[](int32_t index) const;

    QByteArray SaveToText() const;
    // Replaces the items with those of the text. A text that does not read back (another
    // class, a line without "=", a bad escape, invalid UTF-8, an empty or repeated name)
    // raises EDCNamedItemsError naming the line, and leaves the items as they were.
    void LoadFromText(const QByteArray& text);

    // Answers false and writes nothing for a format other than nifBinary and nifText.
    bool SaveToStream(QIODevice& stream, int32_t format) const;
    // Saves atomically. An unknown format raises EDCNamedItemsError before the file is
    // touched, so the file keeps what it held.
    void SaveToFile(const QString& fileName, int32_t format) const;
    // Raises EDCNamedItemsError when the file cannot be read; the items stay then.
    void LoadFromFile(const QString& fileName);

private:
    static void CheckName(const QString& name);
    std::vector<TDCNamedItem> FItems;
};
