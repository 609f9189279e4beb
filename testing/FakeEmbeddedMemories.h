// An application-memory list as the memory downloader reads it: each memory's address,
// size and HEX file. Everything else fails the running test.
#pragma once

#include <utility>
#include <vector>

#include <QString>

#include "rtl/idl/PluginUnitInterfacesStubs.h"

namespace testing_support {

// Getters answer from plain public fields, so a memory already in a list can still be changed
// through Memories.
class TFakeEmbeddedMemory : public TInterfacedObject<IEmbeddedMemoryStub> {
public:
    TFakeEmbeddedMemory(QString AName, int64_t AAddress, int64_t ASize, QString AHexFile)
        : Name(std::move(AName))
        , Address(AAddress)
        , Size(ASize)
        , HexFile(std::move(AHexFile)) {}
    QString GetName() override { return Name; }
    int64_t GetAddress() override { return Address; }
    int64_t GetSize() override { return Size; }
    QString GetHexFileName(const InterfacePtr<IProject>&) override { return HexFile; }

    QString Name;
    int64_t Address;
    int64_t Size;
    QString HexFile;
};

class TFakeEmbeddedMemories : public TInterfacedObject<IEmbeddedMemoriesStub> {
public:
    TFakeEmbeddedMemories& Add(const QString& Name, int64_t Address, int64_t Size, const QString& HexFile) {
        // The list's pointer keeps the new memory alive; a name or address given twice makes two
        // entries, since nothing is compared.
        Memories.emplace_back(new TFakeEmbeddedMemory(Name, Address, Size, HexFile));
        // Returning the list lets calls be chained; the order of the calls is the index order
        // GetMemory uses.
        return *this;
    }
    int32_t GetCount() override { return int32_t(Memories.size()); }
    InterfacePtr<IEmbeddedMemory> GetMemory(int32_t Index) override {
        // at() throws std::out_of_range for an Index outside 0 to GetCount() - 1; a negative one
        // turns into a huge size_t and throws too.
        return InterfacePtr<IEmbeddedMemory>(Memories.at(size_t(Index)).Get());
    }
    uint8_t GetKind() override { return 3; }

    std::vector<InterfacePtr<TFakeEmbeddedMemory>> Memories;
};

} // namespace testing_support
