// What a compile finds of a project's hierarchy (the top-level document, sheet symbols,
// sub-project components, sub-projects), kept beside the project file in its structure
// file: the project's full path with "Structure" appended, one item per line, each line a
// parameter string "Record=<kind>|<name>=<value>...". Lines without a "Record" entry are
// not items. A value holding "|" or a name holding "=" or "|" cannot be written without
// splitting its record: the entry is refused with a warning in the workspace's message
// list, and the record keeps what it had.
#pragma once

#include <memory>
#include <vector>

#include <QString>

namespace atlasdesk {

class TProject;

class TProjectStructureItem {
public:
    explicit TProjectStructureItem(const QString& AKind);
    TProjectStructureItem(const QString& AKind, const QString& AText);
    const QString& GetKind() const { return FKind; }
    const QString& GetText() const { return FText; }
    // The first entry of the name, trimmed; empty when absent.
    QString GetParameter(const QString& Name) const;
    bool HasParameter(const QString& Name) const;
    // Replaces the value of the entry of that name or appends the entry; false when refused.
    bool SetParameter(const QString& Name, const QString& Value);
    // A "|" and the text; a text whose entries cannot be read back as written is refused
    // (false).
    bool AppendText(const QString& Text);

private:
    QString FKind;
    QString FText;
};

class TProjectStructure {
public:
    explicit TProjectStructure(TProject* AProject)
        : FProject(AProject) {}
    TProjectStructureItem* AddItem(const QString& Kind);
    // Takes the item out; the others keep their order.
    void RemoveItem(int32_t Index);
    TProject* Project() const { return FProject; }
    void Clear() { FItems.clear(); }
    QString GetFileName() const;
    int32_t GetCount() const { return int32_t(FItems.size()); }
    TProjectStructureItem* GetItem(int32_t Index) const;
    // The first item of the kind, ASCII case ignored; nil when none.
    TProjectStructureItem* FindItem(const QString& Kind) const;
    // Clear, then read the file when it exists.
    void Load();
    // Writes the items (replacing the file in one step), or deletes the file when there are
    // none.
    void Save() const;
    bool Collecting = false;

private:
    TProject* FProject;
    std::vector<std::unique_ptr<TProjectStructureItem>> FItems;
};

} // namespace atlasdesk
