// The client's index of open documents by path, case ignored, so that looking a file up
// among a large workspace's documents does not ask every module for every document.
//
// The index only ever answers what a walk over the modules would answer:
// - a hit is checked against the module's document at the recorded place and against that
//   document's current name; anything else falls back to the walk;
// - a module's documents are appended at the end of its list and erased from it, so the
//   list is taken as grown when its count rose and its last known document still sits at
//   its place under the same name; only the new tail is then read;
// - a document the client closes is taken out of the index when the module's list lost
//   just that document, and the later ones of its module move up one place;
// - anything else (a module started or stopped, a list that shrank or changed before its
//   tail, a rename announced with cDocumentNameChanging, a rename the client made itself,
//   a closed document whose name another open document shares) rebuilds the index from
//   every module at the next lookup.
// Documents are compared by address, never reached through a recorded pointer.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <QHash>
#include <QString>

#include "platform/TextCase.h"
#include "rtl/binding/ClientServer.h"

namespace rackmere {

class TOpenDocumentIndex {
public:
    // The first open document of the path in module order, then in each module's order.
    InterfacePtr<IServerDocument> Find(const std::vector<InterfacePtr<IServerModule>>& Modules,
                                       const QString& Path);
    // Something may have renamed documents: the next lookup reads every module again.
    void Invalidate() { FValid = false; }

    // Closes Document through Destroy (the module's DestroyDocument) and follows the change,
    // so that closing a workspace's documents one by one does not read every module anew
    // for each of them.
    void Remove(const std::vector<InterfacePtr<IServerModule>>& Modules,
                const InterfacePtr<IServerDocument>& Document, const std::function<void()>& Destroy);

    // The plain walk over every module's documents.
    static InterfacePtr<IServerDocument> Walk(const std::vector<InterfacePtr<IServerModule>>& Modules,
                                              const QString& Path);

private:
    struct TEntry {
        uint32_t Module = 0;
        int32_t Position = 0;
        const IServerDocument* Document = nullptr; // compared, never called
    };
    struct TModuleState {
        const IServerModule* Module = nullptr;
        int32_t Count = 0;
        const IServerDocument* Last = nullptr;
        QString LastName;
    };

    // Brings the index up to the modules' lists; false when it must be rebuilt.
    bool CatchUp(const std::vector<InterfacePtr<IServerModule>>& Modules);
    void Rebuild(const std::vector<InterfacePtr<IServerModule>>& Modules);
    // Indexes the module's documents from First on and records its tail.
    void Read(uint32_t Module, const InterfacePtr<IServerModule>& Source, int32_t First);
    void Add(const QString& Name, const TEntry& Entry);

    QHash<TNameKey, TEntry> FByPath; // paths, case ignored
    std::vector<TModuleState> FModules;
    bool FValid = false;
    bool FSharedNames = false; // two open documents have the same path
    uint64_t FGeneration = 0;  // counts the reads of the modules' lists
};

} // namespace rackmere
