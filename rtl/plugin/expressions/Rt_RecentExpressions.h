// The module's recent and favourite filter expressions: each entry is the expression,
// a description and how matching objects are highlighted. The lists live in the module's
// options store (section "<Kind> <Module> Filter Expressions"); an older one-file text
// format and the installation's example file are read when the store has no lists yet.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QString>

#include "platform/Interfaces.h"
#include "rtl/idl/WorkspaceTypes.h"

class IOptionsManager;

struct TRecentExpression {
    QString Expression; // lines separated by CR LF
    QString Description;
    bool Fixed = false; // the recent list's "(All)" entry, never stored
    bool ClearExisting = false;
    THighlightMethodSet Highlight;
};

class TRecentExpressionList {
public:
    using TChangeHandler = std::function<void(TRecentExpressionList& List)>;
    static constexpr int cMaxCount = 100;

    // Adds the fixed entries and loads the lists of ModuleName.
    explicit TRecentExpressionList(const QString& AModuleName);
    // Saves to the options store.
    virtual ~TRecentExpressionList();
    TRecentExpressionList(const TRecentExpressionList&) = delete;
    TRecentExpressionList& operator=(const TRecentExpressionList&) = delete;

    int Count() const { return static_cast<int>(FItems.size()); }
    QString Strings(int Index) const;
    // Nil outside 0..Count - 1.
    TRecentExpression* Items(int Index) const;
    // Appends after every entry; an empty expression is ignored and a list of
    // cMaxCount entries stays as it is.
    void Add(const QString& Expression, const QString& Description, THighlightMethodSet Highlight,
             bool ClearExisting);
    void Delete(int Index);
    void Clear();
    // Moves the entry and tells every change handler.
    void Move(int CurIndex, int NewIndex);

    QString GetKindName() const { return FKindName; }
    int GetFixedCount() const { return FFixedCount; }
    QString ModuleName() const { return FModuleName; }
    QString SectionName() const;
    // The one-file text of older versions, and the installation's example file.
    QString LegacyFilePath() const;
    QString ExampleFilePath() const;
    void Save();

    std::vector<TChangeHandler> ChangeHandlers;

    // "|" becomes "||", then CR LF becomes "|"; Unescape reverses it.
    static QString EscapeExpression(const QString& Expression);
    static QString UnescapeExpression(const QString& Text);

protected:
    TRecentExpressionList(const QString& AModuleName, const QString& AKindName, int AFixedCount);

private:
    void Load();
    void LoadFromPath(const QString& Path);
    void LoadLegacyFile(const QString& Path);

    QString FModuleName;
    QString FKindName;
    int FFixedCount;
    // The store the lists came from: they go back there as the module ends, when its client
    // may already be on its way out.
    InterfacePtr<IOptionsManager> FOptions;
    std::vector<std::unique_ptr<TRecentExpression>> FItems;
};

class TFavoriteExpressionList : public TRecentExpressionList {
public:
    explicit TFavoriteExpressionList(const QString& AModuleName);
};

// The module's two lists, made by the server module's start-up hook and saved and freed
// by its shut-down hook (InstallRecentExpressionHooks). A module whose hooks do more runs
// StartRecentExpressions once its server module is complete and EndRecentExpressions as
// it ends.
TRecentExpressionList* RecentExpressions();
TRecentExpressionList* FavoriteExpressions();
void StartRecentExpressions();
void EndRecentExpressions();
void InstallRecentExpressionHooks();
