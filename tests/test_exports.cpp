// The library exports exactly the functions its public headers declare: no fewer, and no internal
// function, template instance or data object beside them.
#include <gtest/gtest.h>

#include <elf.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Binary mode keeps every byte as stored, which the ELF reader needs. A file that cannot be opened
// gives an empty string, which ReadDynamicInfo then reports as not being an ELF file.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Header text without comments and preprocessor lines; string literals are kept.
std::string StripHeader(const std::string& text)
{
    std::string code;
    // The loop header has no increment because each branch moves i past the text it has consumed.
    for (size_t i = 0; i < text.size();) {
        if (text.compare(i, 2, "/*") == 0) {
            const size_t end = text.find("*/", i + 2);
            i = end == std::string::npos ? text.size() : end + 2;
            code += ' ';
        } else if (text.compare(i, 2, "//") == 0) {
            // i stops on the newline itself, which the next round copies, so the line structure
            // survives for the directive pass below.
            i = text.find('\n', i);
            if (i == std::string::npos) i = text.size();
        } else if (text[i] == '"') {
            const size_t end = text.find('"', i + 1);
            const size_t stop = end == std::string::npos ? text.size() : end + 1;
            code.append(text, i, stop - i);
            i = stop;
        } else {
            code += text[i++];
        }
    }
    std::istringstream lines(code);
    std::string line, result;
    bool continued = false;
    while (std::getline(lines, line)) {
        const size_t first = line.find_first_not_of(" \t");
        // A directive spreads over following lines while each one ends in a backslash. Dropping
        // all of them keeps the definition of ZLV_API itself from being read as a declaration.
        const bool directive = continued || (first != std::string::npos && line[first] == '#');
        continued = directive && !line.empty() && line.back() == '\\';
        if (!directive) result += line + '\n';
    }
    return result;
}

bool IsIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The symbol of every declaration that starts with ZLV_API: the name given to ZLV_CXX_SYMBOL if there
// is one, else the identifier before the parameter list.
std::set<std::string> DeclaredSymbols(const std::string& headerDir)
{
    std::set<std::string> symbols;
    for (const auto& entry : std::filesystem::directory_iterator(headerDir)) {
        // The directory iterator does not descend, so headers in subdirectories are not read.
        if (entry.path().extension() != ".h") continue;
        const std::string code = StripHeader(ReadFile(entry.path().string()));
        const std::string macro = "ZLV_API";
        for (size_t at = code.find(macro); at != std::string::npos; at = code.find(macro, at + macro.size())) {
            // ZLV_API must stand as a whole word, so ZLV_API_X and MY_ZLV_API are passed over. At
            // the very end of the text the index equals the size, where a const string yields a
            // null character.
            if ((at > 0 && IsIdentifierChar(code[at - 1])) || IsIdentifierChar(code[at + macro.size()])) continue;
            const size_t end = code.find(';', at);
            const std::string declaration = code.substr(at, end - at);
            const size_t cxx = declaration.find("ZLV_CXX_SYMBOL");
            if (cxx != std::string::npos) {
                // The text between the first pair of quotes after the macro is the symbol, taken
                // as it stands.
                const size_t open = declaration.find('"', cxx), close = declaration.find('"', open + 1);
                symbols.insert(declaration.substr(open + 1, close - open - 1));
                continue;
            }
            // The name is found by walking back from the first parenthesis, over spaces and then
            // over identifier characters: "ZLV_API int Foo (int)" gives "Foo".
            size_t name_end = declaration.find('(');
            while (name_end > 0 && std::isspace(static_cast<unsigned char>(declaration[name_end - 1]))) --name_end;
            size_t name_begin = name_end;
            while (name_begin > 0 && IsIdentifierChar(declaration[name_begin - 1])) --name_begin;
            symbols.insert(declaration.substr(name_begin, name_end - name_begin));
        }
    }
    return symbols;
}

struct DynamicInfo {
    std::set<std::string> symbols;  // defined, visible functions and objects
    std::string soname;
};

// Structures are copied out with memcpy instead of being read in place, since the string's buffer
// need not be aligned for them.
DynamicInfo ReadDynamicInfo(const std::string& path)
{
    DynamicInfo info;
    const std::string image = ReadFile(path);
    if (image.size() < sizeof(Elf64_Ehdr) || std::memcmp(image.data(), ELFMAG, SELFMAG) != 0 ||
        image[EI_CLASS] != ELFCLASS64) {
        // ADD_FAILURE records the failure and lets the function return a value, which the ASSERT
        // macros cannot do in a non-void function. The caller goes on with an empty result.
        ADD_FAILURE() << path << " is not a 64-bit ELF file";
        return info;
    }
    const auto* base = reinterpret_cast<const unsigned char*>(image.data());
    Elf64_Ehdr header;
    std::memcpy(&header, base, sizeof header);
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    // The header gives the distance between entries, while the copy takes the size of the
    // structure used here.
    for (size_t i = 0; i < sections.size(); ++i)
        std::memcpy(&sections[i], base + header.e_shoff + i * header.e_shentsize, sizeof(Elf64_Shdr));
    auto string_at = [&](const Elf64_Shdr& table, size_t offset) {
        return std::string(reinterpret_cast<const char*>(base + table.sh_offset + offset));
    };

    for (const Elf64_Shdr& section : sections) {
        if (section.sh_type == SHT_DYNSYM) {
            // For a dynamic symbol table, sh_link is the index of the string table that holds its
            // names.
            const Elf64_Shdr& names = sections.at(section.sh_link);
            // Entry 0 of an ELF symbol table is the reserved null symbol, so the scan starts at 1.
            for (size_t i = 1; i < section.sh_size / sizeof(Elf64_Sym); ++i) {
                Elf64_Sym sym;
                std::memcpy(&sym, base + section.sh_offset + i * sizeof(Elf64_Sym), sizeof sym);
                // st_info packs the binding into the high four bits and the type into the low
                // four: 0x12 is a global function. An undefined section index marks a symbol the
                // library imports, not one it provides.
                const unsigned bind = ELF64_ST_BIND(sym.st_info), type = ELF64_ST_TYPE(sym.st_info);
                // Absolute symbols are the names of version nodes, not code or data.
                if (sym.st_shndx == SHN_UNDEF || sym.st_shndx == SHN_ABS) continue;
                if (bind != STB_GLOBAL && bind != STB_WEAK && bind != STB_GNU_UNIQUE) continue;
                if (type != STT_FUNC && type != STT_OBJECT && type != STT_GNU_IFUNC) continue;
                const std::string name = string_at(names, sym.st_name);
                // These two come from the toolchain's startup objects, so no header declares them.
                if (name == "_init" || name == "_fini") continue;
                info.symbols.insert(name);
            }
        } else if (section.sh_type == SHT_DYNAMIC) {
            const Elf64_Shdr& names = sections.at(section.sh_link);
            for (size_t i = 0; i < section.sh_size / sizeof(Elf64_Dyn); ++i) {
                Elf64_Dyn entry;
                std::memcpy(&entry, base + section.sh_offset + i * sizeof(Elf64_Dyn), sizeof entry);
                // The tag's value is an offset into the linked string table, not the text itself.
                if (entry.d_tag == DT_SONAME) info.soname = string_at(names, entry.d_un.d_val);
            }
        }
    }
    return info;
}

std::string Join(const std::set<std::string>& names)
{
    std::string text;
    for (const auto& n : names) text += "  " + n + "\n";
    return text;
}

TEST(Exports, DynamicSymbolsAreExactlyTheDeclaredFunctions)
{
    const std::set<std::string> declared = DeclaredSymbols(ZLV_HEADER_DIR);
    // The parser must see the interface, so that two empty sets cannot pass.
    ASSERT_TRUE(declared.count("ZlvImageTransform"));
    // This is the mangled form of a C++ function: 16 is the length of the name, Pj an unsigned int
    // pointer and j an unsigned int. Together with the next check it shows that the quoted symbol
    // was taken instead of the plain identifier.
    ASSERT_TRUE(declared.count("_Z16ZlvGetColorSpacePjj"));
    ASSERT_FALSE(declared.count("ZlvGetColorSpace"));

    const DynamicInfo library = ReadDynamicInfo(ZLV_LIBRARY_PATH);
    // Both differences are collected before either is judged, so one run lists missing and surplus
    // names together.
    std::set<std::string> missing, extra;
    for (const auto& name : declared)
        if (!library.symbols.count(name)) missing.insert(name);
    for (const auto& name : library.symbols)
        if (!declared.count(name)) extra.insert(name);
    EXPECT_TRUE(missing.empty()) << "declared but not exported:\n" << Join(missing);
    EXPECT_TRUE(extra.empty()) << "exported but not declared:\n" << Join(extra);
}

TEST(Exports, SonameCarriesTheMajorVersion)
{
    // The comparison is exact: a soname with a minor number, such as "libzlv.so.1.2", fails.
    EXPECT_EQ(ReadDynamicInfo(ZLV_LIBRARY_PATH).soname, "libzlv.so.1");
}

}  // namespace
