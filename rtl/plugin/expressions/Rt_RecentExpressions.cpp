/*
 * Keeps two lists of filter expressions in memory, one recent and one favourite, and carries them
 * between runs of the module. Constructing a list loads it from the options store, from older
 * plain text, or, for the recent list, from an example file. Destroying it writes it back to the
 * store it found while loading. The start function builds both lists and the end function destroys
 * them, so the saving hangs on that second call. Both ways of loading pass through Add, which
 * applies the size limit.
 */
#include "rtl/plugin/expressions/Rt_RecentExpressions.h"

#include <QCoreApplication>
#include <QDebug>

#include "platform/Exception.h"
#include "platform/StringList.h"
#include "platform/WholeFile.h"

#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/plugin/server/RT_ServerImplementation.h"
#include "rtl/util/Rt_Param.h"

namespace {

const QString cCrLf = QStringLiteral("\r\n");

THighlightMethodSet AllHighlights() {
    THighlightMethodSet set;
    set.Include(eHighlight_Filter);
    set.Include(eHighlight_Zoom);
    set.Include(eHighlight_Select);
    return set;
}

// Save writes these words and TrueParameter looks for "True", so the two have to agree.
QString BoolText(bool Value) {
    return Value ? QStringLiteral("True") : QStringLiteral("False");
}

// A missing parameter counts as false, as does a value other than "True" in upper or lower case.
bool TrueParameter(const QString& Text, const QString& Name) {
    QString value;
    return GetState_ParameterFromString(Text, Name, value) &&
           value.compare(u"True"_qs, Qt::CaseInsensitive) == 0;
}

// The client's own store comes first; the global one serves when there is no client or the client
// has none. The result can still be null, which RequireOptionsManager turns into an exception.
InterfacePtr<IOptionsManager> OptionsManager() {
    if (InterfacePtr<IClient> client = Client())
        if (InterfacePtr<IOptionsManager> manager = client->GetOptionsManager()) return manager;
    return GetOptionsManager();
}

InterfacePtr<IOptionsManager> RequireOptionsManager() {
    InterfacePtr<IOptionsManager> manager = OptionsManager();
    if (!manager)
        throw Exception(QStringLiteral("The host offers no options store for the filter expressions"));
    return manager;
}

std::unique_ptr<TRecentExpressionList> gRecent;
std::unique_ptr<TRecentExpressionList> gFavorite;

} // namespace

TRecentExpressionList::TRecentExpressionList(const QString& AModuleName)
    : TRecentExpressionList(AModuleName, u"Recent"_qs, 1) {}

TRecentExpressionList::TRecentExpressionList(const QString& AModuleName, const QString& AKindName,
                                             int AFixedCount)
    : FModuleName(AModuleName)
    , FKindName(AKindName)
    , FFixedCount(AFixedCount) {
    // Pushed directly because Add ignores an entry with an empty expression. It has to be in place
    // before Load, since Save skips the first FFixedCount entries by position.
    if (FFixedCount > 0) {
        auto all = std::make_unique<TRecentExpression>();
        all->Description = u"(All)"_qs;
        all->Fixed = true;
        FItems.push_back(std::move(all));
    }
    Load();
}

TFavoriteExpressionList::TFavoriteExpressionList(const QString& AModuleName)
    : TRecentExpressionList(AModuleName, u"Favorite"_qs, 0) {}

TRecentExpressionList::~TRecentExpressionList() {
    // A destructor must not raise: a store that cannot be written loses the lists, and the
    // log says so.
    try {
        Save();
    } catch (const Exception& E) {
        qWarning().noquote() << "The" << FKindName << "filter expressions of" << FModuleName
                             << "could not be stored:" << E.Message();
    } catch (...) {
        qWarning().noquote() << "The" << FKindName << "filter expressions of" << FModuleName
                             << "could not be stored";
    }
}

// The "(All)" entry and an index out of range both give an empty string; use Items to tell them
// apart.
QString TRecentExpressionList::Strings(int Index) const {
    const TRecentExpression* item = Items(Index);
    return item ? item->Expression : QString();
}

TRecentExpression* TRecentExpressionList::Items(int Index) const {
    if (Index < 0 || Index >= Count()) return nullptr;
    return FItems[static_cast<size_t>(Index)].get();
}

void TRecentExpressionList::Add(const QString& Expression, const QString& Description,
                                THighlightMethodSet Highlight, bool ClearExisting) {
    // Count includes the "(All)" entry, so a recent list that has it takes at most 99 expressions.
    // The caller gets no sign that an entry was turned away, and this holds during loading too.
    if (Expression.isEmpty() || Count() >= cMaxCount) return;
    auto item = std::make_unique<TRecentExpression>();
    item->Expression = Expression;
    item->Description = Description;
    item->Highlight = Highlight;
    item->ClearExisting = ClearExisting;
    FItems.push_back(std::move(item));
}

void TRecentExpressionList::Delete(int Index) {
    if (!Items(Index)) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    FItems.erase(FItems.begin() + Index);
}

void TRecentExpressionList::Clear() {
    FItems.clear();
}

void TRecentExpressionList::Move(int CurIndex, int NewIndex) {
    if (CurIndex == NewIndex) return;
    // Both indexes are checked before anything changes, so a failed move leaves the list as it
    // was. If both are bad, the message names CurIndex.
    if (!Items(CurIndex) || !Items(NewIndex))
        throw EListError(
            QStringLiteral("List index out of bounds (%1)").arg(Items(CurIndex) ? NewIndex : CurIndex));
    std::unique_ptr<TRecentExpression> item = std::move(FItems[static_cast<size_t>(CurIndex)]);
    // NewIndex is the entry's final position, counted after the removal: moving 0 to 2 in A B C D
    // leaves B C D, then B C A D. The entry object itself stays put in memory, so pointers from
    // Items remain valid.
    FItems.erase(FItems.begin() + CurIndex);
    FItems.insert(FItems.begin() + NewIndex, std::move(item));
    for (const TChangeHandler& handler : ChangeHandlers)
        if (handler) handler(*this);
}

QString TRecentExpressionList::SectionName() const {
    return FKindName + u' ' + FModuleName + QStringLiteral(" Filter Expressions");
}

QString TRecentExpressionList::LegacyFilePath() const {
    return SpecialFolder_VarnoxLocalApplicationData() + u'/' + FModuleName + FKindName +
           QStringLiteral("Filters.Txt");
}

QString TRecentExpressionList::ExampleFilePath() const {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/System/Example") + FModuleName +
           QStringLiteral("Filters.Txt");
}

QString TRecentExpressionList::EscapeExpression(const QString& Expression) {
    QString text = Expression;
    // Literal bars are doubled first; in the other order the bar that stands for a line break
    // would be doubled as well. "a|b", CR LF, "c" becomes "a||b|c".
    text.replace(u"|"_qs, u"||"_qs);
    text.replace(cCrLf, u"|"_qs);
    return text;
}

QString TRecentExpressionList::UnescapeExpression(const QString& Text) {
    QString text = Text;
    // Scans from the end so that inserting or removing text does not shift the part still to be
    // read. In "a||b" the bar at 2 is removed, the one at 1 is kept and stepped over, giving
    // "a|b". In "a|b" the bar has no partner and becomes CR LF.
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        if (text[i] != u'|') continue;
        text.remove(i, 1);
        if (i > 0 && text[i - 1] == u'|')
            --i; // the pair stands for one literal "|"
        else
            text.insert(i, cCrLf);
    }
    return text;
}

void TRecentExpressionList::Load() {
    const QString path = LegacyFilePath();
    // Kept for Save, which does not look the store up again. If it is null here, the list is never
    // written.
    FOptions = OptionsManager();
    InterfacePtr<IOptionsManager> manager = FOptions;
    // Once the store reports options for this path, the example file is left alone, even if the
    // list read is empty.
    if (manager && manager->OptionsExist(FModuleName, path)) {
        LoadFromPath(path);
        return;
    }
    // Only the recent list has an example file.
    if (FFixedCount > 0) LoadLegacyFile(ExampleFilePath());
}

void TRecentExpressionList::LoadFromPath(const QString& Path) {
    InterfacePtr<IOptionsReader> reader = RequireOptionsManager()->GetOptionsReader(FModuleName, Path);
    if (!reader) return;
    const QString section = SectionName();
    // Save sets this mark. Without it the path is read as plain text instead of numbered keys.
    if (reader->ReadString(section, u"NewFileFormat"_qs, QString())
            .compare(u"True"_qs, Qt::CaseInsensitive) != 0) {
        LoadLegacyFile(Path);
        return;
    }
    const int32_t count = reader->ReadInteger(section, FKindName + QStringLiteral("ExpressionCount"), 0);
    for (int32_t k = 1; k <= count; ++k) {
        const QString key = QString::number(k);
        const QString expression = UnescapeExpression(
            reader->ReadString(section, FKindName + QStringLiteral("Expression") + key, QString()));
        const QString description =
            reader->ReadString(section, FKindName + QStringLiteral("Description") + key, QString());
        const QString highlight =
            reader->ReadString(section, FKindName + QStringLiteral("HighlightParams") + key, QString());
        // Numbers without an expression are passed over. This is normal for the recent list, whose
        // number 1 belongs to the unsaved "(All)" entry.
        if (expression.isEmpty()) continue;
        // An entry stored without highlight settings gets every method and clears the existing
        // highlighting, like entries from a text file.
        if (highlight.isEmpty()) {
            Add(expression, description, AllHighlights(), true);
            continue;
        }
        THighlightMethodSet set;
        if (TrueParameter(highlight, u"Zoom"_qs)) set.Include(eHighlight_Zoom);
        if (TrueParameter(highlight, u"Select"_qs)) set.Include(eHighlight_Select);
        // The filter method is stored under the name "Mask"; Save uses the same name.
        if (TrueParameter(highlight, u"Mask"_qs)) set.Include(eHighlight_Filter);
        Add(expression, description, set, TrueParameter(highlight, u"ClearExisting"_qs));
    }
}

void TRecentExpressionList::LoadLegacyFile(const QString& Path) {
    QByteArray bytes;
    QString error;
    // A missing or unreadable file is no list: the module starts without one.
    if (!ReadWholeFile(Path, bytes, error)) return;
    QStringList fileLines = DecodeTextFileBytes(bytes).split(u'\n');
    // The break that ends the last line starts no line of its own.
    if (!fileLines.isEmpty() && fileLines.last().isEmpty()) fileLines.removeLast();
    // Collects the lines of one expression until an empty line ends it. The lines A, B, empty, C,
    // empty give two entries: A and B joined by CR LF, then C.
    QStringList lines;
    for (QString line : fileLines) {
        // Without this, an empty line in a file with CR LF breaks would still hold a CR and would
        // not end the entry.
        if (line.endsWith(u'\r')) line.chop(1);
        if (!line.isEmpty()) {
            lines << line;
            continue;
        }
        if (!lines.isEmpty()) Add(lines.join(cCrLf), QString(), AllHighlights(), true);
        lines.clear();
    }
}

void TRecentExpressionList::Save() {
    // Only to the store the lists were read from: none then, none now.
    const InterfacePtr<IOptionsManager>& manager = FOptions;
    if (!manager) return;
    InterfacePtr<IOptionsWriter> writer = manager->GetOptionsWriter(FModuleName);
    if (!writer) return;
    const QString section = SectionName();
    // Erased first so that keys of a formerly longer list do not stay behind.
    writer->EraseSection(section);
    writer->WriteString(section, u"NewFileFormat"_qs, u"True"_qs);
    // The count includes the fixed entry because the keys are numbered by list position plus one.
    // "(All)" and two expressions give count 3 with keys 2 and 3, and loading runs from 1 to 3.
    writer->WriteInteger(section, FKindName + QStringLiteral("ExpressionCount"), Count());
    for (int i = FFixedCount; i < Count(); ++i) {
        const TRecentExpression& item = *FItems[static_cast<size_t>(i)];
        const QString key = QString::number(i + 1);
        writer->WriteString(section, FKindName + QStringLiteral("Expression") + key,
                            EscapeExpression(item.Expression));
        writer->WriteString(section, FKindName + QStringLiteral("Description") + key, item.Description);
        const QString highlight =
            QStringLiteral("Select=%1|Zoom=%2|ClearExisting=%3|Mask=%4")
                .arg(BoolText(item.Highlight.Contains(eHighlight_Select)),
                     BoolText(item.Highlight.Contains(eHighlight_Zoom)), BoolText(item.ClearExisting),
                     BoolText(item.Highlight.Contains(eHighlight_Filter)));
        writer->WriteString(section, FKindName + QStringLiteral("HighlightParams") + key, highlight);
    }
}

// Null before StartRecentExpressions and after EndRecentExpressions. The list stays owned here, so
// callers must not delete it or keep the pointer past the end.
TRecentExpressionList* RecentExpressions() {
    return gRecent.get();
}
TRecentExpressionList* FavoriteExpressions() {
    return gFavorite.get();
}

void StartRecentExpressions() {
    // The name goes into the section and file names, so it decides which stored lists are found.
    // Without a server it is empty.
    const QString name = Server() ? Server()->GetModuleName() : QString();
    gRecent = std::make_unique<TRecentExpressionList>(name);
    gFavorite = std::make_unique<TFavoriteExpressionList>(name);
}

void EndRecentExpressions() {
    // Destroying each list is what saves it.
    gRecent.reset();
    gFavorite.reset();
}

void InstallRecentExpressionHooks() {
    TServerModule::SetModuleStartupHook(StartRecentExpressions);
    TServerModule::SetModuleShutdownHook(EndRecentExpressions);
}
