/*
 * Checks the steps from received bytes to a request head. HeadEnd tells where the head stops,
 * HeadTooLarge chooses the error for one that outgrows its limit, and ReadHead fills the caller's
 * HttpHead or throws HttpError. Because ReadHead writes into an object the caller owns, whatever
 * it read before a refusal remains available.
 */
#include "tools/serve/http_head.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace tarvo::cli {
namespace {

TEST(HeadEndTest, IsTheByteAfterTheFirstEmptyLine) {
    // The request line takes 16 bytes with its line end and the Host field 9, so the empty line
    // ends at 27; the bytes of the next request are not counted.
    EXPECT_EQ(HeadEnd("GET / HTTP/1.1\r\nHost: x\r\n\r\nGET /next"), 27u);
    EXPECT_EQ(HeadEnd("GET / HTTP/1.1\r\n\r\n"), 18u);
    // A bare line feed ends a head too, for the parser to refuse.
    EXPECT_EQ(HeadEnd("GET / HTTP/1.1\nHost: x\n\n\r\n\r\n"), 24u);
    // The last field is finished but no empty line follows, so more bytes are needed.
    EXPECT_EQ(HeadEnd("GET / HTTP/1.1\r\nHost: x\r\n"), std::string_view::npos);
    EXPECT_EQ(HeadEnd(""), std::string_view::npos);
}

TEST(HeadTooLargeTest, Is414ForTheRequestLineAnd431ForTheFields) {
    // 105 bytes, so the request line alone is beyond the limit of 64.
    const std::string line = "GET /" + std::string(100, 'a');
    EXPECT_EQ(HeadTooLarge(line, 64).Status(), 414);
    // A line end past the limit does not make the first line fit.
    EXPECT_EQ(HeadTooLarge(line + " HTTP/1.1\r\n", 64).Status(), 414);
    // Here the request line ends after 16 bytes, within the limit, so the fields are what is too
    // long.
    EXPECT_EQ(HeadTooLarge("GET / HTTP/1.1\r\nX-Note: " + std::string(100, 'a'), 64).Status(), 431);
    EXPECT_EQ(HeadTooLarge(line, 64).Code(), "BadHttp");
}

// One head and what is read from it. The version is written as major times ten plus minor, 11 for
// HTTP/1.1. The flag is called isHead because head already holds the text.
struct Taken {
    const char* head;
    const char* method;
    unsigned version;
    bool get;
    bool isHead;
    bool keepAlive;
};

class ReadHeadTest : public testing::TestWithParam<Taken> {};

TEST_P(ReadHeadTest, TakesWhatTheAnswerNeeds) {
    HttpHead read;
    ReadHead(GetParam().head, read);
    EXPECT_EQ(read.method, GetParam().method);
    EXPECT_EQ(read.target, "/health?x=1");
    EXPECT_EQ(read.version, GetParam().version);
    EXPECT_EQ(read.get, GetParam().get);
    EXPECT_EQ(read.head, GetParam().isHead);
    EXPECT_EQ(read.keepAlive, GetParam().keepAlive);
}

// HTTP/1.1 keeps the connection unless told to close, HTTP/1.0 closes it unless told to keep it. A
// stated length of 0 is accepted without a POST.
INSTANTIATE_TEST_SUITE_P(
    Heads, ReadHeadTest,
    testing::Values(
        Taken{"GET /health?x=1 HTTP/1.1\r\nHost: x\r\n\r\n", "GET", 11, true, false, true},
        Taken{"GET /health?x=1 HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", "GET", 11, true, false, false},
        Taken{"GET /health?x=1 HTTP/1.0\r\n\r\n", "GET", 10, true, false, false},
        Taken{"GET /health?x=1 HTTP/1.0\r\nConnection: keep-alive\r\n\r\n", "GET", 10, true, false, true},
        Taken{"HEAD /health?x=1 HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n", "HEAD", 11, false, true, true},
        // The method is the caller's to refuse.
        Taken{"DELETE /health?x=1 HTTP/1.1\r\nHost: x\r\n\r\n", "DELETE", 11, false, false, true}));

// A POST without a length has an empty body. Refused are a chunked body, a length given twice even
// if both agree, a length with a sign, and a body of 4 bytes on a GET.
TEST(ReadPostHead, TellsItsBodysLengthAndNoOtherBodyIsTaken) {
    struct Case {
        const char* head;
        bool refused;
        std::uint64_t length;
    };
    const Case cases[] = {
        {"POST /route HTTP/1.1\r\nHost: x\r\nContent-Length: 42\r\n\r\n", false, 42},
        {"POST /route HTTP/1.1\r\nHost: x\r\n\r\n", false, 0},
        {"POST /route HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n", false, 0},
        {"POST /route HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n", true, 0},
        {"POST /route HTTP/1.1\r\nHost: x\r\nContent-Length: 4\r\nContent-Length: 4\r\n\r\n", true, 0},
        {"POST /route HTTP/1.1\r\nHost: x\r\nContent-Length: +4\r\n\r\n", true, 0},
        {"GET /route HTTP/1.1\r\nHost: x\r\nContent-Length: 4\r\n\r\n", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.head);
        // Fresh for each case, so no value from an earlier head can satisfy a later check.
        HttpHead read;
        if (c.refused) {
            EXPECT_THROW(ReadHead(c.head, read), HttpError);
            continue;
        }
        ReadHead(c.head, read);
        EXPECT_TRUE(read.post);
        EXPECT_EQ(read.contentLength, c.length);
    }
}

TEST(ReadHeadRefusal, KeepsWhatWasReadForTheLogAndTheAnswer) {
    HttpHead read;
    // The second Host field causes the refusal, after the request line was read, so method, target
    // and version are already filled in.
    EXPECT_THROW(ReadHead("GET /health HTTP/1.0\r\nHost: a\r\nHost: b\r\n\r\n", read), HttpError);
    EXPECT_EQ(read.method, "GET");
    EXPECT_EQ(read.target, "/health");
    EXPECT_EQ(read.version, 10u);

    // When not even the request line can be read, the head keeps its starting values: no method
    // and version 11.
    HttpHead unread;
    EXPECT_THROW(ReadHead("\x16\x03\x01\r\n\r\n", unread), HttpError);
    EXPECT_EQ(unread.method, "");
    EXPECT_EQ(unread.version, 11u);
}

}  // namespace
}  // namespace tarvo::cli
