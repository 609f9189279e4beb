// Reading a disassembler's listing beside ours: the lines of an objdump listing by address,
// and one spelling of an instruction that two disassemblers write differently (numbers,
// register and condition names, width suffixes, the peer's comments and symbols).
#pragma once

#include <cstdint>
#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace disassembly_listing {

// Text with every match of Pattern replaced by what By makes of it.
std::string Replace(std::string Text, const std::regex& Pattern,
                    const std::function<std::string(const std::smatch&)>& By);

// Peer: the text is objdump's (its comments after '@' and its "<symbol>" go, a bare hex
// number before a symbol is an address). Sixteen: PowerPC's 16-bit immediates, signed or
// not, and its branch hints.
std::string Normal(std::string Text, bool Peer, bool Sixteen = false);

struct TPeerLine {
    uint32_t Address;
    uint32_t Length; // bytes
    std::string Text;
    bool Reduced; // ARM: listed in 16-bit units (Thumb)
};

// The instruction lines of an objdump listing ("  addr:\tbytes \ttext"), in order.
std::vector<TPeerLine> ObjdumpLines(const std::string& Listing);

// The instruction lines of a d52 or dz80 listing (made with -d): "[label:]\tmnemonic
// [\toperands]\t; address  bytes"; the text is the mnemonic, a tab and the operands.
std::vector<TPeerLine> D52Lines(const std::string& Listing);

// Our 8051 or Z80 text against d52's or dz80's: the mnemonics equal and every operand the
// same value or name (an index's displacement signed or not), or one that the peer names
// where ours gives its address (the registers of later 8051s, the standard bits).
enum class TD52Match { Same, NamedByPeer, Different };
TD52Match CompareD52Style(const std::string& Ours, const std::string& Peer);

} // namespace disassembly_listing
