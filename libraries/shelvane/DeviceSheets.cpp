/*
 * Keeps the list of device sheet folders in a text file and searches those folders for sheets. The
 * file is the only state: Folders reads it again for each question, so a change made by hand
 * counts from the next call. AddDeviceFolder is the one method that writes, by reading the list,
 * changing it and saving it whole. The order of the lines is the order of the search, so it
 * decides which of two sheets with the same name is found.
 */
#include "libraries/shelvane/DeviceSheets.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include "platform/AtomicFile.h"
#include "platform/Exception.h"
#include "platform/SettingsRoot.h"
#include "platform/WholeFile.h"
#include "rtl/binding/Rt_Dialogs.h"

namespace shelvane {

namespace {

struct TFolder {
    // Kept in the form QDir::cleanPath gives, with "/" separators and no trailing one except at a
    // root; the comparisons below are plain string comparisons and rely on that.
    QString Path;
    bool SubFolders = false;
};

// The file is small; a longer one is no folder list.
constexpr qint64 cMaxListSize = qint64(1) << 20;

// A missing, unreadable or overlong file gives an empty list and no error, so callers can't tell
// these from a list without folders.
std::vector<TFolder> Folders() {
    std::vector<TFolder> folders;
    const QString path = TDeviceSheetManager::FolderListPath();
    if (QFileInfo(path).size() > cMaxListSize) return folders;
    QByteArray bytes;
    QString error;
    if (!ReadWholeFile(path, bytes, error)) return folders;
    for (QString line : QString::fromUtf8(bytes).split(u'\n')) {
        // Trimming also removes the "\r" of Windows line ends. "+ /lib/sheets" gives the path
        // "/lib/sheets" with sub-folders; a blank line or a lone "+" is left out.
        line = line.trimmed();
        const bool sub = line.startsWith(u'+');
        if (sub) line = line.mid(1).trimmed();
        if (!line.isEmpty()) folders.push_back({QDir::cleanPath(line), sub});
    }
    return folders;
}

void Save(const std::vector<TFolder>& AFolders) {
    QString text;
    for (const TFolder& folder : AFolders)
        text += (folder.SubFolders ? QStringLiteral("+") : QString()) + folder.Path + u'\n';
    // The settings folder may not exist before the first save.
    QDir().mkpath(QFileInfo(TDeviceSheetManager::FolderListPath()).absolutePath());
    SaveFileAtomically(TDeviceSheetManager::FolderListPath(), text.toUtf8());
}

// The result refers into AFolders. Callers that pass a temporary list must copy the field they
// want within the same expression, as the two getters do.
const TFolder& At(const std::vector<TFolder>& AFolders, int32_t AIndex) {
    if (AIndex < 0 || size_t(AIndex) >= AFolders.size())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
    return AFolders[size_t(AIndex)];
}

const QStringList& SheetPatterns() {
    static const QStringList patterns{QStringLiteral("*.kicad_sch"), QStringLiteral("*.SchDoc"),
                                      QStringLiteral("*.schdoc")};
    return patterns;
}

} // namespace

InterfacePtr<TDeviceSheetManager> TDeviceSheetManager::Instance() {
    // The static pointer holds a reference of its own, so the manager lives on when callers
    // release theirs.
    static const InterfacePtr<TDeviceSheetManager> manager(new TDeviceSheetManager);
    return manager;
}

QString TDeviceSheetManager::FolderListPath() {
    return SettingsRoot() + QStringLiteral("/Shelvane/DeviceSheetFolders.txt");
}

bool TDeviceSheetManager::EditDeviceFolderList() {
    ShowInfo(QStringLiteral("The device sheet folders are listed in %1, one folder a line; a \"+\" before a "
                            "folder searches its sub-folders too.")
                 .arg(QDir::toNativeSeparators(FolderListPath())),
             QStringLiteral("Device Sheet Folders"));
    return false;
}

QString TDeviceSheetManager::FindDeviceSheetPath(const QString& ASheetFileName) {
    QString name = ASheetFileName;
    // QFileInfo splits at "\" on Windows only. With the change, "C:\sheets\Power.SchDoc" gives the
    // name "Power" on other platforms too.
    name.replace(u'\\', u'/');
    name = QFileInfo(name).completeBaseName();
    if (name.isEmpty()) return QString();
    // The first match ends the search, so an earlier folder wins over a later one. Within one
    // folder the iterator's order decides, which Qt doesn't define.
    for (const TFolder& folder : Folders()) {
        QDirIterator files(folder.Path, SheetPatterns(), QDir::Files,
                           folder.SubFolders ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
        while (files.hasNext()) {
            const QString file = files.next();
            if (QFileInfo(file).completeBaseName().compare(name, Qt::CaseInsensitive) == 0) return file;
        }
    }
    return QString();
}

bool TDeviceSheetManager::BrowseDeviceSheet(QString& ASheetPath) {
    const QString chosen = RunOpenFileDialog(QStringLiteral("Choose Device Sheet"),
                                             QStringLiteral("Schematic sheets|*.kicad_sch *.SchDoc"), 1,
                                             Folders().empty() ? QString() : Folders().front().Path);
    if (chosen.isEmpty()) return false;
    ASheetPath = chosen;
    return true;
}

int32_t TDeviceSheetManager::GetFoldersCount() {
    return int32_t(Folders().size());
}

QString TDeviceSheetManager::GetFolders_FolderPath(int32_t AIndex) {
    return At(Folders(), AIndex).Path;
}

bool TDeviceSheetManager::GetFolders_SearchSubFolders(int32_t AIndex) {
    return At(Folders(), AIndex).SubFolders;
}

bool TDeviceSheetManager::WillSearchDeviceFolder(const QString& AFolder) {
    // The path is cleaned but not made absolute, so a relative AFolder doesn't match a folder
    // listed by its absolute path.
    const QString wanted = QDir::cleanPath(AFolder);
    for (const TFolder& folder : Folders())
        if (wanted == folder.Path || (folder.SubFolders && wanted.startsWith(folder.Path + u'/')))
            return true;
    return false;
}

void TDeviceSheetManager::AddDeviceFolder(const QString& AFolder, bool ASearchSubFolders) {
    // The list outlives the current directory, so the path is stored absolute: "../lib" given in
    // "/work/board" becomes "/work/lib".
    const QString path = QDir::cleanPath(QFileInfo(AFolder).absoluteFilePath());
    if (!QFileInfo(path).isDir())
        throw Exception(QStringLiteral("There is no folder %1 to search for device sheets.").arg(AFolder));
    std::vector<TFolder> folders = Folders();
    bool listed = false;
    // A listed folder keeps its place, and so its rank in the search; only its flag changes, which
    // can also switch sub-folders off. The loop runs on so that repeated lines in a file written
    // by hand all get the same flag.
    for (TFolder& folder : folders)
        if (folder.Path == path) {
            folder.SubFolders = ASearchSubFolders;
            listed = true;
        }
    if (!listed) folders.push_back({path, ASearchSubFolders});
    Save(folders);
}

bool TDeviceSheetManager::ChooseDeviceFolder(QString& AFolder) {
    // The folders come from the list's file; see EditDeviceFolderList.
    EditDeviceFolderList();
    AFolder.clear();
    return false;
}

QString TDeviceSheetManager::ConvertDeviceSheetPathToName(const QString& ASheetPath) {
    // A name can stand for the path only if searching for it leads back to the same file. If "/a"
    // is listed before "/b" and both hold Power.SchDoc, "/b/Power.SchDoc" stays a path, because
    // "Power" would find the sheet in "/a".
    const QString found = FindDeviceSheetPath(ASheetPath);
    return !found.isEmpty() && QFileInfo(found) == QFileInfo(ASheetPath) ? QFileInfo(found).completeBaseName()
                                                                         : ASheetPath;
}

} // namespace shelvane
