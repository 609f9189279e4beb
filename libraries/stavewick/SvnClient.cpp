/*
 * Wraps the Subversion client library in methods that use Qt types and throw ESvnError where the
 * library returns an error. A client object holds one session: a root memory pool and a context
 * with configuration, authentication and callbacks, built in the constructor and released in the
 * destructor. An operation typically opens a scratch pool below the session's, makes its paths or
 * URLs canonical, calls the library and checks the error. Results often come back through
 * callbacks that write to a local variable. The commit message and the lock failures pass through
 * the session instead, so operations on one object must not overlap.
 */
#include "libraries/stavewick/SvnClient.h"

#include <mutex>

#include <dlfcn.h>

#include <QDir>
#include <QFileInfo>

#include <apr_general.h>
#include <apr_pools.h>
#include <apr_strings.h>
#include <svn_auth.h>
#include <svn_client.h>
#include <svn_config.h>
#include <svn_dirent_uri.h>
#include <svn_hash.h>
#include <svn_path.h>
#include <svn_pools.h>
#include <svn_props.h>
#include <svn_ra.h>
#include <svn_time.h>
#include <svn_wc.h>

namespace stavewick {

namespace {

// The library's messages of the error chain, outermost first, each once; the chain is freed.
QString Messages(svn_error_t* Error) {
    // Each text is copied into a QString before the chain is cleared, as clearing frees the texts
    // too. A chain of "Commit failed", "Access denied", "Access denied" gives two lines.
    QStringList messages;
    char buffer[512];
    for (svn_error_t* e = Error; e; e = e->child) {
        const QString text = QString::fromUtf8(svn_err_best_message(e, buffer, sizeof buffer)).trimmed();
        if (!text.isEmpty() && !messages.contains(text)) messages << text;
    }
    svn_error_clear(Error);
    return messages.isEmpty() ? QStringLiteral("Subversion failed without a message.") : messages.join(u'\n');
}

// Null is the library's success value. Any other error is consumed here, since Messages frees the
// chain, so the caller must not touch it afterwards.
void Check(svn_error_t* Error) {
    if (Error) throw ESvnError(Messages(Error));
}

// Only a test of form that chooses between URL and path handling; Canonical has the library check
// the URL itself.
bool IsURL(const QString& Text) {
    return Text.contains(QStringLiteral("://"));
}

// A scratch pool for one operation, freed when it goes.
class TPool {
public:
    // Made as a child of the session's pool, so it must go before the session does; as a local
    // variable it also goes when Check throws.
    explicit TPool(apr_pool_t* AParent)
        : FPool(svn_pool_create(AParent)) {}
    ~TPool() { svn_pool_destroy(FPool); }
    // A copy would destroy the same pool a second time.
    TPool(const TPool&) = delete;
    TPool& operator=(const TPool&) = delete;
    operator apr_pool_t*() const { return FPool; }

private:
    apr_pool_t* FPool;
};

// Gives the normal form that the library's functions demand of their arguments: a URL without a
// trailing slash, a path made absolute. With /home/u as the current directory, "parts//a.lib/"
// becomes "/home/u/parts/a.lib". The result lives in Pool and must not be used after it.
const char* Canonical(const QString& PathOrURL, apr_pool_t* Pool) {
    const QByteArray bytes = PathOrURL.toUtf8();
    // The bytes go when this function returns, so the text is copied into the pool.
    const char* text = apr_pstrdup(Pool, bytes.constData());
    if (IsURL(PathOrURL)) {
        if (!svn_path_is_url(text))
            throw ESvnError(QStringLiteral("\"%1\" is not a repository URL.").arg(PathOrURL));
        return svn_uri_canonicalize(text, Pool);
    }
    // Rejected here because an empty path would otherwise stand for the current directory.
    if (PathOrURL.isEmpty()) throw ESvnError(QStringLiteral("No working copy path was given."));
    const char* absolute = nullptr;
    Check(svn_dirent_get_absolute(&absolute, svn_dirent_canonicalize(text, Pool), Pool));
    return absolute;
}

// The array holds pointers only; the strings they point to lie in the same pool and so live as
// long as the array.
apr_array_header_t* Targets(const QStringList& Paths, apr_pool_t* Pool) {
    apr_array_header_t* targets = apr_array_make(Pool, int(Paths.size()), sizeof(const char*));
    for (const QString& path : Paths)
        APR_ARRAY_PUSH(targets, const char*) = Canonical(path, Pool);
    return targets;
}

// The value part is zeroed and matters only for a revision chosen by number or date; Log fills in
// the number itself.
svn_opt_revision_t Revision(svn_opt_revision_kind Kind) {
    svn_opt_revision_t revision{};
    revision.kind = Kind;
    return revision;
}

// A property that is not set arrives as null and becomes an empty string. The length comes from
// the value, not from a terminator.
QString Text(const svn_string_t* Value) {
    return Value ? QString::fromUtf8(Value->data, qsizetype(Value->len)) : QString();
}

// If the setup throws, the flag stays unset and the next client object tries again.
std::once_flag gInitialised;

} // namespace

// The context is allocated in Pool and goes with it. The context's callbacks hold this object's
// address, so it must stay in place on the heap while the context is in use.
struct TSvnClient::TSession {
    apr_pool_t* Pool = nullptr;
    svn_client_ctx_t* Context = nullptr;
    // What the current operation commits with, and the lock failures it is told of.
    QByteArray LogMessage;
    QStringList LockFailures;
};

TSvnClient::TSvnClient()
    : F(std::make_unique<TSession>()) {
    // The portable runtime and the repository access layer are set up once per process.
    std::call_once(gInitialised, [] {
        // Their global state lives as long as the process, so their libraries do too: unloading
        // this module would otherwise unload them under what they set up (a later load would
        // start a second runtime, and what the first allocated would be lost).
        for (const void* entry : {reinterpret_cast<const void*>(&apr_initialize),
                                  reinterpret_cast<const void*>(&svn_client_create_context2)})
            if (Dl_info info{}; dladdr(entry, &info) && info.dli_fname)
                dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        // The libraries are pinned before this call, so no global state exists yet that an unload
        // could pull away.
        if (apr_initialize() != APR_SUCCESS)
            throw ESvnError(QStringLiteral("The portable runtime did not start."));
        // This pool has no parent and is never destroyed: the access layer keeps using it until
        // the process ends.
        Check(svn_ra_initialize(svn_pool_create(nullptr)));
    });
    F->Pool = svn_pool_create(nullptr);
    try {
        apr_hash_t* config = nullptr;
        // Null as the folder selects the user's own Subversion configuration.
        Check(svn_config_get_config(&config, nullptr, F->Pool));
        Check(svn_client_create_context2(&F->Context, config, F->Pool));
        // The user's name from the system, the user's saved passwords; no prompts.
        apr_array_header_t* providers = apr_array_make(F->Pool, 2, sizeof(svn_auth_provider_object_t*));
        svn_auth_provider_object_t* provider = nullptr;
        svn_auth_get_username_provider(&provider, F->Pool);
        APR_ARRAY_PUSH(providers, svn_auth_provider_object_t*) = provider;
        // Without a prompt function for storing passwords in plain text, the provider has no one
        // to ask.
        svn_auth_get_simple_provider2(&provider, nullptr, nullptr, F->Pool);
        APR_ARRAY_PUSH(providers, svn_auth_provider_object_t*) = provider;
        svn_auth_open(&F->Context->auth_baton, providers, F->Pool);
        svn_auth_set_parameter(F->Context->auth_baton, SVN_AUTH_PARAM_NON_INTERACTIVE, "");
        // Stops credentials from being written to disk; those already saved can still be read.
        svn_auth_set_parameter(F->Context->auth_baton, SVN_AUTH_PARAM_NO_AUTH_CACHE, "");
        // Called by the library during a commit. The message is copied into the library's pool. An
        // empty message still gives a non-null text; a null one would make the library abandon the
        // commit.
        F->Context->log_msg_func3 = [](const char** Message, const char** TempFile, const apr_array_header_t*,
                                       void* Baton, apr_pool_t* Pool) -> svn_error_t* {
            *Message = apr_pstrdup(Pool, static_cast<TSession*>(Baton)->LogMessage.constData());
            *TempFile = nullptr;
            return SVN_NO_ERROR;
        };
        F->Context->log_msg_baton3 = F.get();
        // The library reports a refused lock or unlock of a single path as a notification, not as
        // a returned error. The refusals are gathered here so that Lock and Unlock can throw them;
        // other notifications are ignored.
        F->Context->notify_func2 = [](void* Baton, const svn_wc_notify_t* Notify, apr_pool_t*) {
            if (Notify->action != svn_wc_notify_failed_lock && Notify->action != svn_wc_notify_failed_unlock)
                return;
            char buffer[512];
            const QString why =
                Notify->err ? QString::fromUtf8(svn_err_best_message(Notify->err, buffer, sizeof buffer))
                            : QStringLiteral("the repository refused");
            static_cast<TSession*>(Baton)->LockFailures
                << QString::fromUtf8(Notify->path) + QStringLiteral(": ") + why;
        };
        F->Context->notify_baton2 = F.get();
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the pool is
        // released here.
        svn_pool_destroy(F->Pool);
        throw;
    }
}

// Destroying the root pool also releases the context, the configuration and the authentication
// data allocated in it.
TSvnClient::~TSvnClient() {
    svn_pool_destroy(F->Pool);
}

int64_t TSvnClient::Checkout(const QString& URL, const QString& Folder) {
    TPool pool(F->Pool);
    // Canonical would accept a local path as well, so the source is checked to be a URL first.
    if (!IsURL(URL)) throw ESvnError(QStringLiteral("\"%1\" is not a repository URL.").arg(URL));
    const svn_opt_revision_t peg = Revision(svn_opt_revision_unspecified),
                             head = Revision(svn_opt_revision_head);
    svn_revnum_t revision = SVN_INVALID_REVNUM;
    // An unversioned item in the way of an incoming file makes the checkout fail instead of being
    // taken over. A folder that is already a working copy of the same URL is brought up to date.
    Check(svn_client_checkout3(&revision, Canonical(URL, pool), Canonical(Folder, pool), &peg, &head,
                               svn_depth_infinity, false, false, F->Context, pool));
    return revision;
}

int64_t TSvnClient::Update(const QString& Path) {
    TPool pool(F->Pool);
    const svn_opt_revision_t head = Revision(svn_opt_revision_head);
    apr_array_header_t* revisions = nullptr;
    // Unknown depth keeps the depth the working copy already has. An unversioned file where a new
    // one arrives is tolerated and then counts as a local modification.
    Check(svn_client_update4(&revisions, Targets({Path}, pool), &head, svn_depth_unknown, false, false, true,
                             true, false, F->Context, pool));
    // One path was given, so the first element is its revision; a path the library skips yields
    // -1.
    return revisions && revisions->nelts > 0 ? APR_ARRAY_IDX(revisions, 0, svn_revnum_t) : SVN_INVALID_REVNUM;
}

// Only schedules the paths; nothing reaches the repository before Commit. Paths already under
// version control are accepted, and unversioned parent folders are scheduled too. The paths are
// handled one by one, so those before a failing one stay scheduled.
void TSvnClient::Add(const QStringList& Paths) {
    TPool pool(F->Pool);
    for (const QString& path : Paths)
        Check(svn_client_add5(Canonical(path, pool), svn_depth_infinity, true, false, false, true, F->Context,
                              pool));
}

int64_t TSvnClient::Commit(const QStringList& Paths, const QString& Message) {
    // A file added with its folders goes in with them: the folders added since the last
    // commit join the targets, or the repository would get a file in no folder.
    QStringList targets = Paths;
    // Walks upwards from each path and stops at the first folder that is not newly added. For
    // wc/new/sub/a.txt with "new" and "sub" just added, the targets become a.txt, wc/new/sub and
    // wc/new.
    for (const QString& path : Paths)
        for (QString folder = QFileInfo(path).absolutePath(); IsWorkingCopy(folder);
             folder = QFileInfo(folder).absolutePath()) {
            // Compares with the exact text that Status returns, so the two must be changed
            // together.
            if (Status(folder) != QLatin1String("Added")) break;
            if (!targets.contains(folder)) targets << folder;
        }
    TPool pool(F->Pool);
    // Must be set before the commit starts, as the context's message callback reads it from the
    // session.
    F->LogMessage = Message.toUtf8();
    svn_revnum_t revision = SVN_INVALID_REVNUM;
    // Runs only when a revision was really made; with nothing to commit the result stays -1.
    const svn_commit_callback2_t committed = [](const svn_commit_info_t* Info, void* Baton,
                                                apr_pool_t*) -> svn_error_t* {
        *static_cast<svn_revnum_t*>(Baton) = Info->revision;
        return SVN_NO_ERROR;
    };
    // Locks held on the committed files are released, and a folder target takes along the changes
    // below it.
    Check(svn_client_commit6(Targets(targets, pool), svn_depth_infinity, false, false, true, true, false,
                             nullptr, nullptr, committed, &revision, F->Context, pool));
    return revision;
}

// Entries come newest first, because the range runs from the newest revision down to 0. A Limit of
// 0 sets no limit.
std::vector<TSvnLogEntry> TSvnClient::Log(const QString& PathOrURL, int32_t Limit) {
    TPool pool(F->Pool);
    // A URL's log is read at the repository's newest revision, a working copy's at its own.
    const svn_opt_revision_t peg =
        Revision(IsURL(PathOrURL) ? svn_opt_revision_head : svn_opt_revision_working);
    auto* range = static_cast<svn_opt_revision_range_t*>(apr_pcalloc(pool, sizeof(svn_opt_revision_range_t)));
    // For a working copy the log starts at the revision it was last updated to, so later commits
    // show only after an update.
    range->start = Revision(IsURL(PathOrURL) ? svn_opt_revision_head : svn_opt_revision_base);
    range->end = Revision(svn_opt_revision_number);
    range->end.value.number = 0;
    apr_array_header_t* ranges = apr_array_make(pool, 1, sizeof(svn_opt_revision_range_t*));
    APR_ARRAY_PUSH(ranges, svn_opt_revision_range_t*) = range;
    // Only these three properties are requested, so the receiver finds no others in the entry.
    apr_array_header_t* properties = apr_array_make(pool, 3, sizeof(const char*));
    for (const char* name : {SVN_PROP_REVISION_AUTHOR, SVN_PROP_REVISION_DATE, SVN_PROP_REVISION_LOG})
        APR_ARRAY_PUSH(properties, const char*) = name;
    std::vector<TSvnLogEntry> entries;
    const svn_log_entry_receiver_t receive = [](void* Baton, svn_log_entry_t* Entry,
                                                apr_pool_t* Pool) -> svn_error_t* {
        // Revision 0 is the empty repository, which no one committed.
        if (!SVN_IS_VALID_REVNUM(Entry->revision) || Entry->revision == 0) return SVN_NO_ERROR;
        TSvnLogEntry entry;
        entry.Revision = Entry->revision;
        if (Entry->revprops) {
            entry.Author = Text(
                static_cast<const svn_string_t*>(svn_hash_gets(Entry->revprops, SVN_PROP_REVISION_AUTHOR)));
            entry.Message =
                Text(static_cast<const svn_string_t*>(svn_hash_gets(Entry->revprops, SVN_PROP_REVISION_LOG)));
            if (const auto* date = static_cast<const svn_string_t*>(
                    svn_hash_gets(Entry->revprops, SVN_PROP_REVISION_DATE))) {
                // The library counts in microseconds, Qt in milliseconds: 1700000000123456 becomes
                // 1700000000123. An entry without a date property keeps the default Date.
                apr_time_t time = 0;
                if (!svn_time_from_cstring(&time, date->data, Pool))
                    entry.Date = QDateTime::fromMSecsSinceEpoch(time / 1000, Qt::UTC);
            }
        }
        static_cast<std::vector<TSvnLogEntry>*>(Baton)->push_back(std::move(entry));
        return SVN_NO_ERROR;
    };
    // The history is not followed past the point where the item was copied from another place, and
    // changed paths are not fetched.
    Check(svn_client_log5(Targets({PathOrURL}, pool), &peg, ranges, Limit, false, true, false, properties,
                          receive, &entries, F->Context, pool));
    return entries;
}

// What the working copy knows of a path: the revision it last changed in and its URL;
// -1 and empty for a path outside every working copy or not under version control.
TSvnClient::TInfo TSvnClient::Info(const QString& Path) {
    TInfo info;
    // A file missing from the disk gets the empty answer even if it is still versioned. URLs skip
    // this test, having no local file.
    if (!IsURL(Path) && !QFileInfo::exists(Path)) return info;
    TPool pool(F->Pool);
    // With both revisions unspecified, a path is answered from the working copy's own records
    // without contacting the repository.
    const svn_opt_revision_t none = Revision(svn_opt_revision_unspecified);
    const svn_client_info_receiver2_t receive = [](void* Baton, const char*, const svn_client_info2_t* Info,
                                                   apr_pool_t*) -> svn_error_t* {
        auto* info = static_cast<TInfo*>(Baton);
        info->Changed = Info->last_changed_rev;
        info->URL = QString::fromUtf8(Info->URL);
        return SVN_NO_ERROR;
    };
    svn_error_t* error = svn_client_info4(Canonical(Path, pool), &none, &none, svn_depth_empty, false, true,
                                          false, nullptr, receive, &info, F->Context, pool);
    // Only these two errors mean "not versioned" and give the empty answer; others, such as an
    // unreachable repository, are thrown by Check.
    if (error &&
        (error->apr_err == SVN_ERR_WC_NOT_WORKING_COPY || error->apr_err == SVN_ERR_WC_PATH_NOT_FOUND)) {
        svn_error_clear(error);
        return TInfo();
    }
    Check(error);
    return info;
}

int64_t TSvnClient::LastChangedRevision(const QString& Path) {
    return Info(Path).Changed;
}

QString TSvnClient::RepositoryURL(const QString& Path) {
    return Info(Path).URL;
}

void TSvnClient::Lock(const QStringList& Paths, const QString& Comment) {
    TPool pool(F->Pool);
    // Drops the refusals of an earlier operation on this object, which would otherwise be reported
    // again.
    F->LockFailures.clear();
    // A lock held by someone else is not taken over but counts as a refusal.
    Check(svn_client_lock(Targets(Paths, pool), Comment.toUtf8().constData(), false, F->Context, pool));
    // Thrown after the whole list was tried, so paths that could be locked stay locked.
    if (!F->LockFailures.isEmpty()) throw ESvnError(F->LockFailures.join(u'\n'));
}

void TSvnClient::Unlock(const QStringList& Paths) {
    TPool pool(F->Pool);
    F->LockFailures.clear();
    // Does not break locks: the working copy must hold the lock's token itself.
    Check(svn_client_unlock(Targets(Paths, pool), false, F->Context, pool));
    if (!F->LockFailures.isEmpty()) throw ESvnError(F->LockFailures.join(u'\n'));
}

QString TSvnClient::Status(const QString& Path) {
    TPool pool(F->Pool);
    const svn_opt_revision_t working = Revision(svn_opt_revision_working);
    QString status;
    const svn_client_status_func_t receive = [](void* Baton, const char*, const svn_client_status_t* Status,
                                                apr_pool_t*) -> svn_error_t* {
        QString text;
        // The node's status covers its properties too, so a file with only a property changed
        // reads "Modified".
        switch (Status->node_status) {
        case svn_wc_status_normal:
            text = QStringLiteral("Normal");
            break;
        case svn_wc_status_modified:
            text = QStringLiteral("Modified");
            break;
        case svn_wc_status_added:
            text = QStringLiteral("Added");
            break;
        case svn_wc_status_deleted:
            text = QStringLiteral("Deleted");
            break;
        case svn_wc_status_replaced:
            text = QStringLiteral("Replaced");
            break;
        case svn_wc_status_conflicted:
            text = QStringLiteral("Conflicted");
            break;
        case svn_wc_status_missing:
            text = QStringLiteral("Missing");
            break;
        case svn_wc_status_obstructed:
            text = QStringLiteral("Obstructed");
            break;
        case svn_wc_status_ignored:
            text = QStringLiteral("Ignored");
            break;
        case svn_wc_status_incomplete:
            text = QStringLiteral("Incomplete");
            break;
        case svn_wc_status_external:
            text = QStringLiteral("External");
            break;
        default:
            text = QStringLiteral("Not Under Version Control");
            break;
        }
        // Added to any of the texts above, as in "Modified (Locked)", when the working copy holds
        // a lock, so callers comparing whole texts must allow for it.
        if (Status->lock) text += QStringLiteral(" (Locked)");
        *static_cast<QString*>(Baton) = text;
        return SVN_NO_ERROR;
    };
    svn_revnum_t revision = SVN_INVALID_REVNUM;
    // Asks about the path alone and without contacting the repository. Unchanged items are
    // requested too, or "Normal" would never be reported.
    svn_error_t* error =
        svn_client_status6(&revision, F->Context, Canonical(Path, pool), &working, svn_depth_empty, true,
                           false, true, false, true, false, nullptr, receive, &status, pool);
    if (error &&
        (error->apr_err == SVN_ERR_WC_NOT_WORKING_COPY || error->apr_err == SVN_ERR_WC_PATH_NOT_FOUND)) {
        svn_error_clear(error);
        return QStringLiteral("Not Under Version Control");
    }
    Check(error);
    // The text is still empty when the library succeeded but reported nothing for the path.
    return status.isEmpty() ? QStringLiteral("Not Under Version Control") : status;
}

// Lists only the folders directly below the URL, by name relative to it: a repository with trunk,
// branches and a file readme gives "branches" and "trunk".
QStringList TSvnClient::Folders(const QString& URL) {
    TPool pool(F->Pool);
    const svn_opt_revision_t head = Revision(svn_opt_revision_head);
    QStringList folders;
    const svn_client_list_func2_t receive = [](void* Baton, const char* Path, const svn_dirent_t* Entry,
                                               const svn_lock_t*, const char*, const char*, const char*,
                                               apr_pool_t*) -> svn_error_t* {
        // The listing also reports the URL's own folder, with an empty path, which is left out
        // here.
        if (Entry && Entry->kind == svn_node_dir && Path && *Path)
            static_cast<QStringList*>(Baton)->append(QString::fromUtf8(Path));
        return SVN_NO_ERROR;
    };
    Check(svn_client_list4(Canonical(URL, pool), &head, &head, nullptr, svn_depth_immediates, SVN_DIRENT_KIND,
                           false, false, receive, &folders, F->Context, pool));
    folders.sort(Qt::CaseInsensitive);
    return folders;
}

// A folder that does not exist, or the path of a file, gives false at once, so callers pass the
// containing folder. True means only that the folder lies inside a working copy; it may itself be
// unversioned.
bool TSvnClient::IsWorkingCopy(const QString& Folder) {
    // A working copy keeps its administrative folder at its top only: look upwards.
    for (QDir dir(Folder); dir.exists();) {
        if (QFileInfo(dir.filePath(QStringLiteral(".svn"))).isDir()) return true;
        // Going up fails at the root of the file system, which ends the search.
        if (!dir.cdUp()) break;
    }
    return false;
}

} // namespace stavewick
