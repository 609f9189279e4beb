// Where a linked program's instructions come from: the line table and the functions of the
// DWARF debug information in its ELF file, read with libdw, or of the debug file sdcc writes
// beside the programs it links (".cdb": its "L:C$" line records, and "L:G$"/"L:XG$" and
// "L:F"/"L:XF" function records of the global and the static functions).
// The source-level debugger maps the program counter to a C line and a C line to the
// addresses where its statements begin.
//
// Addresses are those the program was linked at; lines count from 1. Source files are named
// by their full paths as the compiler saw them (the build compiles each source by its full
// path), compared ignoring ASCII case as the workspace compares document paths.
#pragma once

#include <cstdint>
#include <vector>

#include <QString>

namespace kitwarden {

class TLineTable {
public:
    struct TRow {
        uint64_t Address;
        int32_t Line;
        int32_t File;   // index into Files()
        bool Statement; // a statement begins here
        bool End;       // the first address past a sequence: no line
    };
    struct TFunction {
        QString Name;
        uint64_t Low, High; // [Low, High)
    };

    // Raises Exception naming the file and what is wrong when it cannot be read, is no ELF
    // file or carries no line table (a program linked without debug information).
    static TLineTable FromElfFile(const QString& APath);
    // sdcc names each source by its file name alone: those are taken from SourceFolder.
    // Raises Exception as above, and for a record it cannot read (with its line number).
    static TLineTable FromSdccDebugFile(const QString& APath, const QString& ASourceFolder);

    // The line whose instructions hold Address; false outside every sequence.
    bool LineOf(uint64_t AAddress, QString& AFile, int32_t& ALine) const;
    // The addresses where statements of the line begin, lowest first; none when the line
    // holds no code (a comment, a declaration, a line the compiler folded into another).
    std::vector<uint64_t> StatementsOf(const QString& AFile, int32_t ALine) const;
    // Whether a statement begins exactly at the address.
    bool IsStatementStart(uint64_t AAddress) const;
    // The function whose code holds the address, or nil.
    const TFunction* FunctionAt(uint64_t AAddress) const;
    const TFunction* FindFunction(const QString& AName) const;

    uint64_t Entry() const { return FEntry; }
    const std::vector<QString>& Files() const { return FFiles; }
    const std::vector<TRow>& Rows() const { return FRows; }

private:
    int32_t FileIndex(const QString& APath);
    void SortRows();

    std::vector<QString> FFiles;
    std::vector<TRow> FRows; // by address
    std::vector<TFunction> FFunctions;
    uint64_t FEntry = 0;
};

} // namespace kitwarden
