#include "testing/DisassemblyListing.h"

#include <sstream>

namespace disassembly_listing {

std::string Replace(std::string Text, const std::regex& Pattern,
                    const std::function<std::string(const std::smatch&)>& By) {
    std::string out;
    auto from = Text.cbegin();
    for (std::sregex_iterator it(Text.cbegin(), Text.cend(), Pattern), end; it != end; ++it) {
        out.append(from, (*it)[0].first);
        out += By(*it);
        from = (*it)[0].second;
    }
    out.append(from, Text.cend());
    return out;
}

std::string Normal(std::string Text, bool Peer, bool Sixteen) {
    if (Peer) {
        Text = Text.substr(0, Text.find('@'));
        Text = Replace(Text, std::regex("\\b([0-9a-f]+) <[^>]*>"),
                       [](const std::smatch& m) { return "0x" + m[1].str(); });
    }
    Text = std::regex_replace(Text, std::regex("<[^>]*>"), "");
    for (char& c : Text)
        c = char(std::tolower(uint8_t(c)));
    Text = Replace(Text, std::regex("(-?)0x([0-9a-f]+)"), [](const std::smatch& m) {
        return std::to_string(
            uint32_t((m[1].length() ? -1 : 1) * int64_t(std::stoull(m[2].str(), nullptr, 16))));
    });
    Text = std::regex_replace(Text, std::regex("#"), "");
    Text = Replace(Text, std::regex("-(\\d+)"), [](const std::smatch& m) {
        return std::to_string(uint32_t(-int64_t(std::stoull(m[1].str()))));
    });
    static const std::pair<const char*, const char*> cAliases[] = {
        {"sb", "r9"},  {"sl", "r10"}, {"fp", "r11"}, {"ip", "r12"},
        {"sp", "r13"}, {"lr", "r14"}, {"pc", "r15"}};
    for (const auto& [alias, name] : cAliases)
        Text = std::regex_replace(Text, std::regex(std::string("\\b") + alias + "\\b"), name);
    Text = std::regex_replace(Text, std::regex("\\s+"), " ");
    Text = std::regex_replace(Text, std::regex(" ?, ?"), ",");
    Text = std::regex_replace(Text, std::regex("^ | $"), "");
    // The mnemonic: no width suffix, conditions by one name.
    Text = std::regex_replace(Text, std::regex("^([a-z]+)\\.[nw]\\b"), "$1");
    Text = std::regex_replace(Text, std::regex("^([a-z]+?)lo\\b"), "$1cc");
    Text = std::regex_replace(Text, std::regex("^([a-z]+?)hs\\b"), "$1cs");
    // An offset of 0, spelled or not; the reduced set's two-operand forms.
    Text = std::regex_replace(Text, std::regex(",0\\]"), "]");
    Text = std::regex_replace(Text, std::regex("^mov (r0,r0|r8,r8)$"), "nop");
    // One register pushed or popped: GNU's name for the store and load of it.
    Text = std::regex_replace(Text, std::regex("^str (r\\d+),\\[r13,4294967292\\]!$"), "push {$1}");
    Text = std::regex_replace(Text, std::regex("^ldr (r\\d+),\\[r13\\],4$"), "pop {$1}");
    Text = std::regex_replace(Text, std::regex("^(ldm|stm)ia\\b"), "$1");
    // PowerPC's 16-bit immediates, signed or not; its branch hints.
    if (Sixteen) {
        Text = Replace(Text, std::regex("\\b(\\d+)\\b"), [](const std::smatch& m) {
            const uint64_t v = std::stoull(m[1].str());
            return std::to_string(v >= 0xFFFF8000u ? v & 0xFFFF : v);
        });
        Text = std::regex_replace(Text, std::regex("^([a-z]+)[+-] "), "$1 ");
    }
    Text = std::regex_replace(Text, std::regex("^(muls) (r\\d+),(r\\d+),\\2$"), "$1 $2,$3");
    return Text;
}

std::vector<TPeerLine> ObjdumpLines(const std::string& Listing) {
    std::vector<TPeerLine> lines;
    static const std::regex cLine("^\\s*([0-9a-f]+):\\t([0-9a-f ]+?) *\\t(.*)$");
    std::istringstream in(Listing);
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (!std::regex_match(line, m, cLine)) continue;
        const std::string bytes = m[2].str();
        uint32_t digits = 0;
        for (char c : bytes)
            digits += c != ' ';
        lines.push_back({uint32_t(std::stoul(m[1].str(), nullptr, 16)), digits / 2, m[3].str(),
                         bytes.find(' ') == 4 || bytes.size() == 4});
    }
    return lines;
}

namespace {

// One operand as a value (d52 writes 30h, 0x30 and labels X0030) or a name.
std::string Mcs51Operand(std::string Text) {
    for (char& c : Text)
        c = char(std::tolower(uint8_t(c)));
    Text = Replace(Text, std::regex("\\((i[xy])-0x([0-9a-f]+)\\)"), [](const std::smatch& m) {
        return "(" + m[1].str() + "+" + std::to_string(256 - std::stoi(m[2].str(), nullptr, 16)) + ")";
    });
    return Replace(
        Text, std::regex("\\b(?:x([0-9a-f]{4})|0x([0-9a-f]+)|([0-9][0-9a-f]*)h)\\b"),
        [](const std::smatch& m) {
            const std::string digits = m[1].matched ? m[1].str() : m[2].matched ? m[2].str() : m[3].str();
            return std::to_string(std::stoul(digits, nullptr, 16));
        });
}

std::vector<std::string> Split(const std::string& Text, char By) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(Text);
    while (std::getline(in, part, By))
        if (!part.empty()) parts.push_back(part);
    return parts;
}

} // namespace

std::vector<TPeerLine> D52Lines(const std::string& Listing) {
    static const std::regex cLine(
        "^(?:\\w+:)?\\t([a-z]+)(?:\\t([^;\\t]*))?\\t+; ([0-9a-f]{4}) +((?:[0-9a-f]{2} ?)+)");
    std::vector<TPeerLine> lines;
    std::istringstream in(Listing);
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (!std::regex_search(line, m, cLine)) continue;
        std::string text = m[1].str();
        if (m[2].matched && !m[2].str().empty()) text += "\t" + m[2].str();
        lines.push_back({uint32_t(std::stoul(m[3].str(), nullptr, 16)),
                         uint32_t(Split(m[4].str(), ' ').size()), text, false});
    }
    return lines;
}

TD52Match CompareD52Style(const std::string& Ours, const std::string& Peer) {
    const auto split = [](const std::string& Text, std::string& Mnemonic) {
        const size_t tab = Text.find_first_of("\t ");
        Mnemonic = Text.substr(0, tab);
        return Split(tab == std::string::npos ? std::string() : Text.substr(tab + 1), ',');
    };
    std::string oursMnemonic, peerMnemonic;
    std::vector<std::string> ours = split(Ours, oursMnemonic), peer = split(Peer, peerMnemonic);
    const auto trim = [](std::string Text) {
        Text.erase(0, Text.find_first_not_of(" \t"));
        Text.erase(Text.find_last_not_of(" \t") + 1);
        return Text;
    };
    if (oursMnemonic != peerMnemonic || ours.size() != peer.size()) return TD52Match::Different;
    TD52Match result = TD52Match::Same;
    for (size_t i = 0; i < ours.size(); ++i) {
        const std::string a = Mcs51Operand(trim(ours[i])), b = Mcs51Operand(trim(peer[i]));
        if (a == b) continue;
        if (std::regex_match(b, std::regex("/?[a-z][a-z0-9]*(\\.\\d)?")) &&
            std::regex_match(a, std::regex("/?[0-9a-z]+(\\.\\d)?"))) {
            result = TD52Match::NamedByPeer;
            continue;
        }
        return TD52Match::Different;
    }
    return result;
}

} // namespace disassembly_listing
