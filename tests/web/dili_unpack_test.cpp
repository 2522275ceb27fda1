// SPDX-License-Identifier: GPL-3.0-or-later
// The web module's places file comes back from its packed form byte for
// byte, whatever its lines, and a damaged form gives no file at all. Small
// fixtures in the form tools/places/pack_dili.py writes; the shipped table
// itself is compared with data/dat/dili.ini here and, in the module, by
// tests/web/dili_test.mjs.
#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>

#include "web/dili_packed.h"

namespace qd::web {
namespace {

// The numbers of a packed form: each difference zigzagged, as LEB128.
std::string Numbers(std::initializer_list<long> differences) {
    std::string out;
    for (const long d : differences) {
        unsigned long z = d >= 0 ? 2 * d : -2 * d - 1;
        do {
            out += static_cast<char>((z & 0x7F) | (z > 0x7F ? 0x80 : 0));
            z >>= 7;
        } while (z);
    }
    return out;
}

struct TForm {
    std::string bytes;
    TPackedFile packed;
};

// The packed form of `numbers` and `text`, checked by the length and hash of
// `file`.
TForm Form(const std::string& numbers, const std::string& text, const std::string& file) {
    TForm f{numbers + text, {}};
    f.packed = {reinterpret_cast<const unsigned char*>(f.bytes.data()), f.bytes.size(), numbers.size(),
                file.size(), Fnv1a64(file)};
    return f;
}

TEST(PlacesFilePacked, UnpacksEveryKindOfLine) {
    struct TCase {
        const char* what;
        std::string numbers, text, file;
    } cases[] = {
        {"places, a blank line, the final line end", Numbers({62, 61, 184, -181}),
         "[\xb8\xa3]\r\nA\x01\x42\x01\r\n", "[\xb8\xa3]\r\nA=1:2*3:4\r\nB=2:3*0:3\r\n\r\n"},
        {"a place on the last line, no line end", Numbers({62, -2, 184, 55}), "A\x01\x42\x02",
         "A=1:2*3:4\r\nB=1:0*3:59"},
        {"lines that are no place stay as they are", "", "; note\r\nC=1:02*3:4\r\nD=1:60*3:4\nE\r",
         "; note\r\nC=1:02*3:4\r\nD=1:60*3:4\nE\r"},
        {"three-figure degrees and a name of several bytes", Numbers({7158, 1565}),
         "\xb8\xa3\xd6\xdd\xca\xd0\x01", "\xb8\xa3\xd6\xdd\xca\xd0=119:18*26:5\r\n"},
        {"an empty file", "", "", ""},
    };
    for (const TCase& c : cases) {
        const TForm f = Form(c.numbers, c.text, c.file);
        std::string file = "left over";
        EXPECT_TRUE(UnpackFile(f.packed, file)) << c.what;
        EXPECT_EQ(file, c.file) << c.what;
    }
}

TEST(PlacesFilePacked, DamageGivesNoFile) {
    const std::string text = "A\x01\x42\x01", file = "A=1:2*3:4\r\nB=2:3*0:3\r\n";
    const std::string numbers = Numbers({62, 61, 184, -181});
    ASSERT_TRUE([&] {
        std::string out;
        return UnpackFile(Form(numbers, text, file).packed, out) && out == file;
    }());
    struct TCase {
        const char* what;
        TForm form;
    } cases[] = {
        {"another byte in a name", Form(numbers, "a\x01\x42\x01", file)},
        {"a place mark lost", Form(numbers, "A=\x42\x01", file)},
        {"a place mark more", Form(numbers, "A\x01\x42\x01\x01", file)},
        {"a number cut short", Form(numbers.substr(0, numbers.size() - 1) + "\x80", text, file)},
        {"a number too long", Form(Numbers({62, 61, 184}) + std::string(10, '\x80') + "\x01", text, file)},
        {"a number left over", Form(numbers + Numbers({0}), text, file)},
        {"a coordinate below zero", Form(Numbers({62, -63, 184, -181}), text, file)},
        {"another coordinate", Form(Numbers({62, 63, 184, -181}), text, file)},
    };
    for (TCase& c : cases) {
        std::string out = "left over";
        EXPECT_FALSE(UnpackFile(c.form.packed, out)) << c.what;
        EXPECT_EQ(out, "") << c.what;
    }
    // The length and hash recorded, and the numbers' size, each wrong.
    TForm f = Form(numbers, text, file);
    std::string out;
    ++f.packed.fileSize;
    EXPECT_FALSE(UnpackFile(f.packed, out));
    f = Form(numbers, text, file);
    ++f.packed.fileHash;
    EXPECT_FALSE(UnpackFile(f.packed, out));
    f = Form(numbers, text, file);
    f.packed.numbersSize = f.bytes.size() + 1;
    EXPECT_FALSE(UnpackFile(f.packed, out));
    EXPECT_EQ(out, "");
}

TEST(PlacesFilePacked, TheShippedTableIsTheShippedFile) {
    std::ifstream in(QD_SOURCE_DIR "/data/dat/dili.ini", std::ios::binary);
    std::ostringstream shipped;
    shipped << in.rdbuf();
    std::string file;
    ASSERT_TRUE(UnpackFile(kPackedPlacesFile, file));
    EXPECT_TRUE(file == shipped.str()) << file.size() << " bytes for " << shipped.str().size();
}

}  // namespace
}  // namespace qd::web
