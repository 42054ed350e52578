/*
 * Checks the codec functions directly, without a manager or files: values in both directions,
 * refused input, UTF-8 cuts, path rules and failure texts. The table tests put the input into a
 * scoped trace, so a failing row names itself. The one test that changes process state, the
 * numeric locale, puts it back at its end.
 */
#include "duvezezorizido/src/actions/minipreset/MiniPresetCodec.h"

#include <gtest/gtest.h>

#include <clocale>

namespace Vellmar::DuveZezorizIdo {

namespace Codec = MiniPresetCodec;

TEST(MiniPresetCodec, ValueTextsRoundTrip)
{
    const std::vector<std::string> items = {"Saw", "Square", "Noise"};
    EXPECT_EQ(Codec::EncodeItem(items, 2), "Noise");
    // Index 1 of 3 items gives 1 / (3 - 1) = 0.5.
    EXPECT_FLOAT_EQ(Codec::DecodeItem(items, "Square"), 0.5f);
    EXPECT_FLOAT_EQ(Codec::DecodeItem(items, "Noise"), 1.0f);
    EXPECT_FLOAT_EQ(Codec::DecodeItem({"Only"}, "Only"), 0.0f);

    // The length is given because the second byte is zero and would end a plain C string.
    const std::string bytes("\x01\x00\xff\x7f", 4);
    const std::string text = Codec::EncodeData(bytes);
    EXPECT_EQ(text, "AQD/fw==");
    std::string decoded;
    // The text holds four bytes, so a size of 6 adds two zeros, and the size of 2 further down
    // cuts the same text.
    ASSERT_TRUE(Codec::DecodeData(text, 6, decoded));
    EXPECT_EQ(decoded, bytes + std::string(2, '\0'));
    ASSERT_TRUE(Codec::DecodeData(text, 2, decoded));
    EXPECT_EQ(decoded, bytes.substr(0, 2));

    EXPECT_EQ(Codec::EncodePlain(440.0), "440.000000");
    float plain = 0.0f;
    ASSERT_TRUE(Codec::DecodePlain("-12.500000", plain));
    EXPECT_FLOAT_EQ(plain, -12.5f);

    EXPECT_EQ(Codec::EncodeText("/s/Kicks/k1.wav", "/s/"), "Kicks/k1.wav");
    EXPECT_EQ(Codec::EncodeText("/other/k1.wav", "/s/"), "/other/k1.wav");
    // A text shorter than the folder cannot have it as a prefix and comes back unchanged.
    EXPECT_EQ(Codec::EncodeText("/s", "/s/"), "/s");
    EXPECT_EQ(Codec::DecodeText("Kicks\\k1.wav", "/s/"), "/s/Kicks/k1.wav");
    EXPECT_EQ(Codec::DecodeText("", "/s/"), "");
    EXPECT_EQ(Codec::DecodeText("a\\b", ""), "a/b");
}

TEST(MiniPresetCodec, NumbersAreReadAndWrittenInTheCLocaleWhateverTheProcessLocale)
{
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied into a string, since the buffer behind the returned pointer may be overwritten by the
    // next setlocale call.
    const std::string saved = previous ? previous : "C";
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    // German uses a decimal comma, which would show up here as "0,250000". The checks are EXPECT,
    // not ASSERT, so that a failure still reaches the line that restores the locale.
    EXPECT_EQ(Codec::EncodePlain(0.25), "0.250000");
    float plain = 0.0f;
    EXPECT_TRUE(Codec::DecodePlain("0.25", plain));
    EXPECT_FLOAT_EQ(plain, 0.25f);
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(MiniPresetCodec, CorruptedValuesAreRefused)
{
    struct Row
    {
        const char* text;
        bool data; // else a plain number
    };
    // The data rows have a wrong length, a character outside the alphabet, and a single character
    // that carries too few bits for a byte. The number rows are empty, have trailing characters (a
    // space counts), have no number at all, overflow a float, or are not a number.
    const Row rows[] = {
        {"AQD/fw=", true}, {"AQD*fw==", true}, {"A===", true},   {"", false},     {"12abc", false},
        {"abc", false},    {"1.5 ", false},    {"1e999", false}, {"nan", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        if (row.data) {
            std::string bytes = "kept";
            EXPECT_FALSE(Codec::DecodeData(row.text, 4, bytes));
        } else {
            // A recognisable start value shows that a refused text leaves the output alone.
            float plain = 7.0f;
            EXPECT_FALSE(Codec::DecodePlain(row.text, plain));
            EXPECT_EQ(plain, 7.0f);
        }
    }
}

TEST(MiniPresetCodec, TextCutsKeepWholeUtf8Sequences)
{
    // 255 ASCII bytes, then a two-byte letter that would straddle 256.
    const std::string straddling = std::string(255, 'a') + "\xc3\xa9" + "z";
    EXPECT_EQ(Codec::DecodeText(straddling, ""), std::string(255, 'a'));
    // 254 bytes and the letter end exactly at 256.
    const std::string fitting = std::string(254, 'a') + "\xc3\xa9" + "z";
    EXPECT_EQ(Codec::DecodeText(fitting, ""), std::string(254, 'a') + "\xc3\xa9");
    // 300 ASCII bytes are cut to 256.
    EXPECT_EQ(Codec::DecodeText(std::string(300, 'b'), "").size(), 256u);
    // A four-byte sequence cut in its middle goes whole.
    EXPECT_EQ(Codec::CutUtf8("ab\xf0\x9f\x8e\xb9", 4), "ab");
}

TEST(MiniPresetCodec, FolderPathsStayInsideTheirFolder)
{
    struct Row
    {
        const char* path;
        bool confined;
    };
    // Components are not resolved: "a/.." is refused although it would lead back to the folder
    // itself, while "a..b" is an ordinary name.
    const Row rows[] = {
        {"Bass/Deep.mini", true}, {"a..b/c", true},      {"..", false},         {"../x.mini", false},
        {"a/../../x", false},     {"a\\..\\x", false},   {"/etc/passwd", false}, {"\\abs", false},
        {"", false},              {"a/..", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(Codec::IsConfinedRelativePath(row.path), row.confined);
    }
    EXPECT_EQ(Codec::JoinPath("/res", "mini/a.xml"), "/res/mini/a.xml");
    EXPECT_EQ(Codec::JoinPath("/res/", "mini/a.xml"), "/res/mini/a.xml");
    EXPECT_EQ(Codec::FileStem("C:\\presets\\Lead One.mini"), "Lead One");
    EXPECT_EQ(Codec::FileStem("/p/x.tar.gz"), "x.tar");
    EXPECT_EQ(Codec::FileStem("noext"), "noext");
}

TEST(MiniPresetCodec, StatusTexts)
{
    EXPECT_EQ(Codec::StatusMessage(Codec::Status::Success, "f"), "");
    EXPECT_EQ(Codec::StatusMessage(Codec::Status::CannotOpen, "/a.xml"),
              "An error occured when loading file /a.xml. File could not be opened.");
    EXPECT_EQ(Codec::StatusMessage(Codec::Status::Corrupted, "/a.xml"),
              "An error occured when loading file /a.xml. File content is corrupted.");
    EXPECT_EQ(Codec::StatusMessage(Codec::Status::CannotWrite, "/a.xml"),
              "An error occured when saving file /a.xml. File could not be written on disk.");
}

} // namespace Vellmar::DuveZezorizIdo
