// The README's table of source formats agrees with the library: each row's names and codes, the outputs
// that ZlvImageTransform serves from them and the demosaic modes they take; every code the library knows
// is in the table or among the codes that the README says are not converted.
#include <gtest/gtest.h>

#include <zlv/zlv.h>

#include <strings.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/known_pixel_formats.h"
#include "support/route_harness.h"

namespace {

constexpr uint32_t kWidth = 8, kHeight = 4;  // a frame that every source of the table accepts
constexpr uint32_t kNoOption = 100, kUnknownMode = 99;

std::string ReadReadme()
{
    std::ifstream file(ZLV_README_PATH);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string Trim(const std::string& s)
{
    const size_t first = s.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : s.substr(first, s.find_last_not_of(' ') - first + 1);
}

std::vector<std::string> Split(const std::string& s, const std::string& separator)
{
    std::vector<std::string> parts;
    for (size_t start = 0;;) {
        const size_t end = s.find(separator, start);
        parts.push_back(Trim(s.substr(start, end - start)));
        if (end == std::string::npos) return parts;
        start = end + separator.size();
    }
}

struct FormatRow {
    std::vector<std::string> names;
    std::vector<uint32_t> codes;
    std::vector<std::string> outputs;
    std::string modes;
};

// The rows of the table under "## Formats".
std::vector<FormatRow> FormatTable(const std::string& readme)
{
    std::vector<FormatRow> rows;
    std::istringstream lines(readme.substr(readme.find("\n## Formats\n")));
    std::string line;
    while (std::getline(lines, line) && line.rfind("| Source |", 0) != 0) {}
    std::getline(lines, line);  // the rule under the header
    while (std::getline(lines, line) && line.rfind("|", 0) == 0) {
        const std::vector<std::string> cells = Split(line.substr(1, line.size() - 2), "|");
        if (cells.size() != 4) {
            ADD_FAILURE() << "row of " << cells.size() << " cells: " << line;
            continue;
        }
        FormatRow row{Split(cells[0], ", "), {}, Split(cells[2], ", "), cells[3]};
        for (const std::string& code : Split(cells[1], ", ")) row.codes.push_back(std::stoul(code, nullptr, 16));
        rows.push_back(row);
    }
    return rows;
}

// The names and codes of the sentence that lists the codes known but not converted.
std::map<uint32_t, std::string> NotConverted(const std::string& readme)
{
    const size_t start = readme.find("Known to the format queries but not converted:");
    const std::string paragraph = readme.substr(start, readme.find("\n\n", start) - start);
    std::map<uint32_t, std::string> codes;
    const std::regex entry("(\\w+)\\s+\\((0x[0-9A-F]{8})\\)");
    for (std::sregex_iterator it(paragraph.begin(), paragraph.end(), entry), end; it != end; ++it)
        codes[std::stoul((*it)[2].str(), nullptr, 16)] = (*it)[1].str();
    return codes;
}

// The output codes that a word of the Outputs column names; `mode2x2` for the words that only the 2x2
// demosaic serves.
std::set<uint32_t> OutputsNamed(const std::string& word, bool mode2x2)
{
    static const std::map<std::string, std::set<uint32_t>> kWords = {
        {"8-bit", {OutputMono8, OutputBgr8, OutputBgra8, OutputRgb8, OutputRgba8, OutputMono8Bt709}},
        {"YUV422", {OutputYuv422}},
        {"Mono16", {OutputMono16, OutputMono16Bt709}},
        {"10-bit", {OutputMono10, OutputMono10Bt709, OutputBgr10, OutputBgra10, OutputRgb10, OutputRgba10}},
        {"12-bit", {OutputMono12, OutputMono12Bt709, OutputBgr12, OutputBgra12, OutputRgb12, OutputRgba12}},
        {"14-bit", {OutputMono14, OutputMono14Bt709, OutputBgr14, OutputBgra14, OutputRgb14, OutputRgba14}},
        {"16-bit", {OutputMono16, OutputMono16Bt709, OutputBgr16, OutputBgra16, OutputRgb16, OutputRgba16}},
    };
    const std::string only2x2 = " (2x2 only)";
    const bool restricted = word.size() > only2x2.size() &&
                            word.compare(word.size() - only2x2.size(), only2x2.size(), only2x2) == 0;
    const auto found = kWords.find(restricted ? word.substr(0, word.size() - only2x2.size()) : word);
    if (found == kWords.end()) {
        ADD_FAILURE() << "unknown output word: " << word;
        return {};
    }
    return restricted && !mode2x2 ? std::set<uint32_t>{} : found->second;
}

// The outputs a row promises under a debayer option of `mode` (kNoOption: no option at all, which is
// the 2x2 demosaic).
std::set<uint32_t> PromisedOutputs(const FormatRow& row, uint32_t mode)
{
    static const std::map<std::string, uint32_t> kModes = {{"2x2", ZlvDebayerMode2x2},
                                                           {"3x3", ZlvDebayerMode3x3},
                                                           {"JQRT", ZlvDebayerModeJqrt},
                                                           {"JQRTV", ZlvDebayerModeJqrtv},
                                                           {"YUV422", ZlvDebayerModeYuv422}};
    const bool modeNotRead = row.modes == "none" || row.modes.find("the option is not read") != std::string::npos;
    const uint32_t effective = mode == kNoOption ? uint32_t{ZlvDebayerMode2x2} : mode;
    if (!modeNotRead) {
        bool listed = false;
        for (const std::string& name : Split(row.modes, ", ")) {
            const auto found = kModes.find(name);
            if (found == kModes.end()) ADD_FAILURE() << "unknown mode: " << name;
            listed = listed || (found != kModes.end() && found->second == effective);
        }
        if (!listed) return {};
    }
    std::set<uint32_t> outputs;
    for (const std::string& word : row.outputs) {
        const std::set<uint32_t> named = OutputsNamed(word, modeNotRead || effective == ZlvDebayerMode2x2);
        outputs.insert(named.begin(), named.end());
    }
    return outputs;
}

// The output codes that ZlvImageTransform converts `code` into under a debayer option of `mode`.
std::set<uint32_t> ServedOutputs(uint32_t code, uint32_t mode)
{
    std::vector<uint8_t> source(kWidth * kHeight * 8), destination(kWidth * kHeight * 8);
    ZlvImageRecord in;
    in.Size = sizeof in;
    if (ZlvSetImageInfoFromPixelFormat(code, kWidth, kHeight, &in) != ZlvErrorSuccess) return {};
    in.Data = source.data();
    ZlvTransformOption option;
    ZlvSetDebayerMode(mode, &option);
    std::set<uint32_t> served;
    for (uint32_t output = 0; output <= OutputRgba16; ++output) {
        ZlvImageRecord out = zlvtest::ImageRecord(destination.data(), kWidth, kHeight, zlvtest::DestinationFor(output));
        if (ZlvImageTransform(&in, &out, mode == kNoOption ? nullptr : &option, mode == kNoOption ? 0 : 1) == 0)
            served.insert(output);
    }
    return served;
}

std::string Hex(uint32_t code)
{
    char text[16];
    snprintf(text, sizeof text, "0x%08X", code);
    return text;
}

// The README's name of a code matches the library's table of names where the code has one.
void ExpectKnownName(const std::string& name, uint32_t code)
{
    for (const zlvtest::KnownPixelFormat& known : zlvtest::KnownPixelFormats()) {
        if (known.code == code && known.name) {
            EXPECT_EQ(strcasecmp(known.name, name.c_str()), 0) << name << " " << Hex(code);
        }
    }
}

TEST(ReadmeFormats, EveryKnownCodeIsListedOnce)
{
    const std::string readme = ReadReadme();
    std::multiset<uint32_t> listed;
    for (const FormatRow& row : FormatTable(readme)) listed.insert(row.codes.begin(), row.codes.end());
    for (const auto& [code, name] : NotConverted(readme)) listed.insert(code);
    std::multiset<uint32_t> known;
    for (const zlvtest::KnownPixelFormat& format : zlvtest::KnownPixelFormats()) known.insert(format.code);
    EXPECT_EQ(listed, known);
}

TEST(ReadmeFormats, RowsNameTheirCodesAndTheOutputsAndModesThatServeThem)
{
    const std::vector<FormatRow> rows = FormatTable(ReadReadme());
    ASSERT_FALSE(rows.empty());
    for (const FormatRow& row : rows) {
        ASSERT_EQ(row.names.size(), row.codes.size()) << row.names[0];
        for (size_t i = 0; i < row.codes.size(); ++i) {
            const std::string& name = row.names[i];
            const uint32_t code = row.codes[i];
            ExpectKnownName(name, code);
            // The name, as ZlvSetImageInfoFromString takes it, describes the same image as the code.
            ZlvImageRecord byName, byCode;
            std::memset(&byName, 0, sizeof byName);
            std::memset(&byCode, 0, sizeof byCode);
            byName.Size = byCode.Size = sizeof byName;
            const std::string full = "PixelFormat" + name;
            ASSERT_EQ(ZlvSetImageInfoFromString(full.c_str(), uint32_t(full.size()), kWidth, kHeight, &byName), 0)
                << full;
            ASSERT_EQ(ZlvSetImageInfoFromPixelFormat(code, kWidth, kHeight, &byCode), 0) << name;
            EXPECT_EQ(std::memcmp(&byName.ImageInfo, &byCode.ImageInfo, sizeof byName.ImageInfo), 0) << name;
            // An unknown mode is refused by the routes that read the option and ignored by the others.
            for (uint32_t mode : {kNoOption, 0u, 1u, 2u, 3u, 4u, kUnknownMode})
                EXPECT_EQ(ServedOutputs(code, mode), PromisedOutputs(row, mode)) << name << " mode " << mode;
        }
    }
}

TEST(ReadmeFormats, CodesNotConvertedAreKnownAndServeNoOutput)
{
    const std::map<uint32_t, std::string> codes = NotConverted(ReadReadme());
    ASSERT_FALSE(codes.empty());
    for (const auto& [code, name] : codes) {
        ExpectKnownName(name, code);
        ZlvPixelLayout layout = 0;
        EXPECT_EQ(ZlvGetPixelLayout(&layout, code), 0) << name;
        EXPECT_TRUE(ServedOutputs(code, kNoOption).empty()) << name;
    }
}

}  // namespace
