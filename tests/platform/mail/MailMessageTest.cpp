/*
 * Checks the text that MailAddress and MailMessage produce, with no network involved. The
 * parameterised tables feed parseList, firstInvalid and encodeHeader one text per row. The later
 * tests look at single generated values, or build a whole message and examine its MIME form as raw
 * text and through readMail. Tests that need that reader skip themselves where it cannot run,
 * while the raw checks run everywhere.
 */
#include <gtest/gtest.h>

#include "MailReader.h"
#include "mail/MailAddress.h"
#include "mail/MailMessage.h"

using device::MailAddress;
using device::Mailbox;
using device::MailMessage;
using namespace testing_support;

namespace {

// One row: the raw field text and both answers wanted for it. `invalid` is empty for a good list
// and also for a field without any entry, so "" and " , ; " are refused with no culprit to name.
struct AddressCase {
    // Becomes the suffix of the test's name, so it has to be unique and hold only letters, digits
    // and underscores.
    const char* name;
    const char* text;
    std::vector<Mailbox> expected;  // empty: refused
    // The part named as not an address.
    const char* invalid;
};

class MailAddressListTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(MailAddressListTest, ParsesOrRefusesTheToField) {
    const auto& c = GetParam();
    const auto parsed = MailAddress::parseList(c.text);
    if (c.expected.empty()) {
        EXPECT_FALSE(parsed.has_value());
    } else {
        // ASSERT, as the next line dereferences the optional.
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(*parsed, c.expected);
    }
    EXPECT_EQ(MailAddress::firstInvalid(c.text), c.invalid);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, MailAddressListTest,
    ::testing::Values(
        AddressCase{"one", "friend@example.com", {{"", "friend@example.com"}}, ""},
        AddressCase{
            "commas_and_blanks",
            " a@example.com, b.c+d@mail.example.org ;e@x.io f@x.io",
            {{"", "a@example.com"}, {"", "b.c+d@mail.example.org"}, {"", "e@x.io"}, {"", "f@x.io"}},
            ""},
        AddressCase{"with_a_name",
                    "Zo\xC3\xAB Smith <zoe@example.com>, b@example.net",
                    {{"Zo\xC3\xAB Smith", "zoe@example.com"}, {"", "b@example.net"}},
                    ""},
        // A quoted name may hold the separators.
        AddressCase{"quoted_name",
                    "\"Smith, Zo\\\"e\\\"\" <zoe@example.com>",
                    {{"Smith, Zo\"e\"", "zoe@example.com"}},
                    ""},
        AddressCase{"angle_brackets_alone", "<a@example.com>", {{"", "a@example.com"}}, ""},
        // The prompt the app passes in is no address.
        AddressCase{"prompt", "enter email adress", {}, "enter email adress"},
        AddressCase{"empty", "", {}, ""}, AddressCase{"only_separators", " , ; ", {}, ""},
        AddressCase{"one_bad_among_good", "a@example.com, nobody", {}, "nobody"},
        AddressCase{"no_dot_in_domain", "a@localhost", {}, "a@localhost"},
        AddressCase{"double_dot", "a..b@example.com", {}, "a..b@example.com"},
        AddressCase{"leading_dot", ".a@example.com", {}, ".a@example.com"},
        AddressCase{"hyphen_label_edge", "a@-example.com", {}, "a@-example.com"},
        AddressCase{"unclosed_bracket", "Zoe <zoe@example.com", {}, "Zoe <zoe@example.com"},
        AddressCase{"text_after_bracket", "Zoe <zoe@example.com> x", {}, "Zoe <zoe@example.com> x"},
        AddressCase{"bad_address_in_brackets", "Zoe <zoe>", {}, "Zoe <zoe>"},
        AddressCase{"unclosed_quote", "\"Zoe <zoe@example.com>", {}, "\"Zoe <zoe@example.com>"},
        // A line break would end an SMTP command or a header and start another.
        AddressCase{"line_break",
                    "a@example.com\r\nRCPT TO:<b@example.com>",
                    {},
                    "a@example.com\r\nRCPT TO:<b@example.com>"},
        AddressCase{"line_break_in_name",
                    "Zoe\r\nBcc: evil@example.com <zoe@example.com>",
                    {},
                    "Zoe\r\nBcc: evil@example.com <zoe@example.com>"},
        AddressCase{"non_ascii_address", "jos\xC3\xA9@example.com", {}, "jos\xC3\xA9@example.com"}),
    [](const auto& info) { return std::string(info.param.name); });

// `encoded` tells whether the result must contain a base64 encoded word; the line checks apply to
// each row either way.
struct HeaderCase {
    const char* name;
    std::string text;
    bool encoded;
};

class MailHeaderTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(MailHeaderTest, StaysOneCleanHeader) {
    const auto& c = GetParam();
    const std::string header = MailMessage::encodeHeader(c.text);
    EXPECT_EQ(header.find("=?UTF-8?B?") != std::string::npos, c.encoded);
    // Only folded continuation lines, each short and 7-bit.
    std::size_t start = 0;
    // With <= even an empty header is checked as one line. On the last line find gives npos, which
    // min turns into the header's size.
    while (start <= header.size()) {
        const std::size_t end = std::min(header.find("\r\n", start), header.size());
        const std::string line = header.substr(start, end - start);
        EXPECT_LE(line.size(), 78u) << line;
        // A later line that does not start with a blank would be a header of its own: "Hi\r\nBcc:
        // ..." passed through unchanged fails here, on the "B".
        if (start > 0) {
            EXPECT_EQ(line.substr(0, 1), " ");
        }
        // The range leaves out lone CR, LF and tab as well as 8-bit bytes. Unsigned, so that a
        // failure prints 195 for 0xC3 and not a negative number.
        for (unsigned char ch : line) {
            EXPECT_TRUE(ch >= 0x20 && ch < 0x7F) << int(ch);
        }
        // Skips the CRLF. After the last line this is the size plus 2, which ends the loop.
        start = end + 2;
    }
}

// The long ASCII row needs encoding though its letters do not: 200 of them without a blank leave
// no place to fold within 78. The literal in the umlaut row is split because the "e" after \x9F
// would otherwise be read as one more hex digit.
INSTANTIATE_TEST_SUITE_P(Texts, MailHeaderTest,
                         ::testing::Values(HeaderCase{"ascii", "Hilarious pic", false},
                                           HeaderCase{"umlauts",
                                                      "Gr\xC3\xBC\xC3\x9F"
                                                      "e aus K\xC3\xB6ln",
                                                      true},
                                           HeaderCase{"line_break_injection",
                                                      "Hi\r\nBcc: evil@example.com", false},
                                           HeaderCase{"long_ascii", std::string(200, 'x'), true},
                                           HeaderCase{"long_cyrillic",
                                                      [] {
                                                          // Sixty letters of two bytes are 120 bytes, or 160
                                                          // characters in base64, so the result cannot fit on
                                                          // one line and must be folded.
                                                          std::string s;
                                                          for (int i = 0; i < 60; ++i)
                                                              s += "\xD0\x96";
                                                          return s;
                                                      }(),
                                                      true},
                                           HeaderCase{"looks_encoded", "=?UTF-8?B?eA==?=", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MailMessageTest, DateIsTheMailFormInUtc) {
    // 2026-12-30 09:01:28 UTC, a Wednesday.
    const auto date = std::chrono::system_clock::from_time_t(1798621288);
    // Has to hold in whatever time zone the test machine is set to. The time is 20817 whole days
    // after the epoch plus 32488 seconds, which are 9 h, 1 min and 28 s.
    EXPECT_EQ(MailMessage::formatDate(date), "Wed, 30 Dec 2026 09:01:28 +0000");
}

// Two calls in a row with the same sender must already differ, so the time in seconds alone would
// not do as the unique part.
TEST(MailMessageTest, MessageIdsAreUniqueInTheSendersDomain) {
    const std::string a = MailMessage::newMessageId("me@example.org");
    const std::string b = MailMessage::newMessageId("me@example.org");
    EXPECT_NE(a, b);
    EXPECT_EQ(a.front(), '<');
    EXPECT_NE(a.find("@example.org>"), std::string::npos);
    // Without a sender there is no domain to take, so a fixed one under the reserved "invalid"
    // top-level domain stands in. A draft may be in this position.
    EXPECT_NE(MailMessage::newMessageId("").find("@quorvel.invalid>"), std::string::npos);
}

// A message made of awkward content: names and texts outside ASCII, mixed line ends and binary
// data. The tests below change single fields of their own copy.
MailMessage sample() {
    MailMessage m;
    m.from = "me@example.org";
    m.to = {{"", "friend@example.com"}, {"Zo\xC3\xAB Smith", "other@example.net"}};
    m.subject = "\xC2\xA1Hilarious pic! \xF0\x9F\x98\x80 caf\xC3\xA9";
    // Holds a bare LF, a CRLF, a line with only a dot, which would end the message in SMTP, and a
    // blank at the very end that must not be trimmed.
    m.body = "Hey! Check this photo.\nSecond line\r\n.\nA dot line and caf\xC3\xA9 ";
    m.attachmentName = "caricature.png";
    // 7 and 256 have no common factor, so the first 256 steps give each byte value once, zero, CR
    // and LF among them.
    for (int i = 0; i < 1000; ++i) m.attachmentBytes += char(i * 7);
    return m;
}

TEST(MailMessageTest, AMailReaderReadsBackEveryPart) {
    if (!mailReaderAvailable()) GTEST_SKIP() << "no python3 here";
    const MailMessage m = sample();
    const std::string mime = m.toMime();
    // Measures the raw lines before any parser can smooth them over. The ASSERT also guards the
    // loop: npos + 2 wraps round to 1, and the walk would start again without end.
    for (std::size_t start = 0; start < mime.size();) {
        const std::size_t end = mime.find("\r\n", start);
        ASSERT_NE(end, std::string::npos) << "every line ends in CRLF";
        EXPECT_LE(end - start, 78u);
        start = end + 2;
    }
    const ReadMail read = readMail(mime);
    ASSERT_TRUE(read.ok) << read.error;
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(read.defects.empty()) << read.defects.front();
    EXPECT_EQ(read.from, "me@example.org");
    // The recipient without a name is written bare, the one with a name gets angle brackets, and
    // the reader has decoded the name.
    EXPECT_EQ(read.to, "friend@example.com, Zo\xC3\xAB Smith <other@example.net>");
    EXPECT_EQ(read.subject, m.subject);
    EXPECT_TRUE(read.dateParses) << read.date;
    EXPECT_FALSE(read.messageId.empty());
    EXPECT_EQ(read.mimeVersion, "1.0");
    EXPECT_TRUE(read.unsent.empty());
    EXPECT_EQ(read.bodyType, "text/plain");
    // Text goes in its canonical form, CRLF line ends.
    EXPECT_EQ(read.body,
              "Hey! Check this photo.\r\nSecond line\r\n.\r\nA dot line and caf\xC3\xA9 ");
    // ASSERT, since the following lines index the first attachment.
    ASSERT_EQ(read.attachments.size(), 1u);
    EXPECT_EQ(read.attachments[0].filename, "caricature.png");
    EXPECT_EQ(read.attachments[0].type, "image/png");
    EXPECT_EQ(read.attachments[0].bytes, m.attachmentBytes);
}

// The argument true asks toMime for a draft. The cleared sender must not stop the message from
// being built, and the rest, such as the attachment, stays in it.
TEST(MailMessageTest, ADraftIsMarkedUnsentAndMayLackASender) {
    if (!mailReaderAvailable()) GTEST_SKIP() << "no python3 here";
    MailMessage m = sample();
    m.from.clear();
    const ReadMail read = readMail(m.toMime(true));
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.unsent, "1");
    EXPECT_TRUE(read.from.empty());
    EXPECT_EQ(read.attachments.size(), 1u);
}

// Three ways to smuggle in a header: through the sender, through a recipient's address and through
// a recipient's name. Bad addresses are dropped whole, while a bad name with a good address is
// kept and defused.
TEST(MailMessageTest, BadAddressesNeverReachTheHeaders) {
    MailMessage m = sample();
    m.from = "me@example.org\r\nBcc: evil@example.com";
    m.to = {{"", "friend@example.com"},
            {"", "x\r\nBcc: evil@example.com"},
            {"Zoe\r\nBcc: spy@example.com", "zoe@example.com"}};
    const std::string mime = m.toMime();
    // Stands in both bad addresses, so one search covers both. The address in the name is a
    // different one because that text may remain.
    EXPECT_EQ(mime.find("evil@example.com"), std::string::npos);
    // A name's line break is a blank inside its quotes, never a header of its own.
    EXPECT_EQ(mime.find("\r\nBcc"), std::string::npos);
    // CR and LF turn into one blank each, hence the two blanks after "Zoe". The second recipient
    // leaves no trace, not even a comma, and the list is folded after the first.
    EXPECT_NE(mime.find("To: friend@example.com,\r\n \"Zoe  Bcc: spy@example.com\" "
                        "<zoe@example.com>\r\n"),
              std::string::npos)
        << mime;
}

}  // namespace
