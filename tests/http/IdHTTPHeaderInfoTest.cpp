#include "http/IdHTTPHeaderInfo.h"

#include <gtest/gtest.h>

#include "http/EConvertError.h"
#include "http/IdHTTP.h"

namespace {

using Lines = std::vector<std::string>;

TEST(RequestHeaders, TheProgramsSettingsGiveItsHead) {
    TIdHTTP client;
    TIdHTTPRequest& request = client.Request();
    request.CacheControl = "no-cache";
    request.Host = "board.example";
    request.BuildHeaders();
    EXPECT_EQ(
        request.HeaderLines.Lines(),
        (Lines{"Content-Type: text/html", "Cache-control: no-cache", "Host: board.example",
               "Accept: text/html, */*", "User-Agent: Mozilla/3.0 (compatible; Quorvel HTTP)"}));
}

TEST(RequestHeaders, EveryFieldComesOutInRowOrder) {
    TIdHTTP client;
    TIdHTTPRequest& request = client.Request();
    request.Connection = "keep-alive";
    request.ContentVersion = "1";
    request.ContentEncoding = "gzip";
    request.ContentLanguage = "zh";
    request.ContentType = "text/plain";
    request.SetContentLength(5);
    request.CacheControl = "no-cache";
    request.Pragma = "no-cache";
    request.CustomHeaders.Add("X-Custom: yes");
    request.ProxyConnection = "keep-alive";
    request.Host = "h:8080";
    request.Accept = "*/*";
    request.AcceptCharSet = "gbk";
    request.AcceptEncoding = "identity";
    request.AcceptLanguage = "zh-CN";
    request.From = "me@example.org";
    request.Referer = "http://h/";
    request.UserAgent = "agent";
    request.ContentRangeStart = 5;
    request.Username = "Aladdin";
    request.Password = "open sesame";
    request.BasicAuthentication = true;
    request.BuildHeaders();
    EXPECT_EQ(request.HeaderLines.Lines(),
              (Lines{"Connection: keep-alive",
                     "Content-Version: 1",
                     "Content-Encoding: gzip",
                     "Content-Language: zh",
                     "Content-Type: text/plain",
                     "Content-Length: 5",
                     "Cache-control: no-cache",
                     "Pragma: no-cache",
                     "X-Custom: yes",
                     "Proxy-Connection: keep-alive",
                     "Host: h:8080",
                     "Accept: */*",
                     "Accept-Charset: gbk",
                     "Accept-Encoding: identity",
                     "Accept-Language: zh-CN",
                     "From: me@example.org",
                     "Referer: http://h/",
                     "User-Agent: agent",
                     "Range: bytes=5-",
                     "Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ=="}));
}

TEST(RequestHeaders, DatesAndRangeEnd) {
    TIdHTTP client;
    TIdHTTPRequest& request = client.Request();
    request.Date = 35000.5;
    request.LastModified = 35000.5;
    request.ContentRangeStart = 0;
    request.ContentRangeEnd = 4294967295u;
    request.BuildHeaders();
    const std::string date = FormatInternetDate(35000.5, false);
    EXPECT_EQ(request.HeaderLines.ValueOf("Date"), date);
    EXPECT_EQ(request.HeaderLines.ValueOf("If-Modified-Since"), date);
    EXPECT_EQ(request.HeaderLines.ValueOf("Range"), "bytes=0-4294967295");
    EXPECT_EQ(request.HeaderLines.IndexOfHeader("Expires"), -1);
}

TEST(RequestHeaders, CustomLinesAreReplacedAtTheirPlaceNeverRemoved) {
    TIdHTTP client;
    TIdHTTPRequest& request = client.Request();
    request.ContentType.clear();
    request.Host = "h";
    request.CustomHeaders.Add("host: custom");
    request.CustomHeaders.Add("Referer: kept");
    request.BuildHeaders();
    EXPECT_EQ(request.HeaderLines.Lines(),
              (Lines{"Host: h", "Referer: kept", "Accept: text/html, */*",
                     "User-Agent: Mozilla/3.0 (compatible; Quorvel HTTP)"}));
}

TEST(RequestHeaders, BuildingStartsFromScratch) {
    TIdHTTP client;
    TIdHTTPRequest& request = client.Request();
    request.Referer = "first";
    request.BuildHeaders();
    request.Referer.clear();
    request.BuildHeaders();
    EXPECT_EQ(request.HeaderLines.IndexOfHeader("Referer"), -1);
}

TEST(RequestHeaders, ResetAndAssignTouchOnlyTheirFields) {
    TIdHTTP client;
    TIdHTTPRequest& source = client.Request();
    source.Accept = "a";
    source.AcceptCharSet = "b";
    source.AcceptEncoding = "c";
    source.AcceptLanguage = "d";
    source.From = "e";
    source.Password = "f";
    source.Referer = "g";
    source.UserAgent = "h";
    source.Username = "i";
    source.BasicAuthentication = true;
    source.CacheControl = "no-cache";
    source.Host = "host";

    TIdHTTP other;
    other.SetRequest(source);
    const TIdHTTPRequest& copy = other.Request();
    EXPECT_EQ(copy.Accept + copy.AcceptCharSet + copy.AcceptEncoding + copy.AcceptLanguage +
                  copy.From + copy.Password + copy.Referer + copy.UserAgent + copy.Username,
              "abcdefghi");
    EXPECT_TRUE(copy.BasicAuthentication);
    EXPECT_EQ(copy.CacheControl, "");
    EXPECT_EQ(copy.Host, "");

    source.ResetFields();
    EXPECT_EQ(source.Accept, "text/html, */*");
    EXPECT_EQ(source.AcceptCharSet, "");
    EXPECT_EQ(source.UserAgent, "Mozilla/3.0 (compatible; Quorvel HTTP)");
    EXPECT_FALSE(source.BasicAuthentication);
    EXPECT_EQ(source.AcceptEncoding, "c");
    EXPECT_EQ(source.CacheControl, "no-cache");
}

TEST(Base64, EncodesWithPadding) {
    EXPECT_EQ(EncodeBase64(""), "");
    EXPECT_EQ(EncodeBase64("f"), "Zg==");
    EXPECT_EQ(EncodeBase64("fo"), "Zm8=");
    EXPECT_EQ(EncodeBase64("foo"), "Zm9v");
    EXPECT_EQ(EncodeBase64("\xff\xfe\xfd"), "//79");
}

class ResponseHeaders : public ::testing::Test {
protected:
    void Parse(const Lines& lines) {
        TIdHTTPResponse& response = client.Response();
        response.HeaderLines.Clear();
        for (const std::string& line : lines) {
            response.HeaderLines.Add(line);
        }
        response.ParseHeaders();
    }

    TIdHTTP client;
};

TEST_F(ResponseHeaders, FieldsOfAnEarlierResponseDoNotSurvive) {
    Parse({"Location: /next", "Server: test", "Connection: close", "Content-Type: text/plain",
           "content-length:  42 ", "Content-Encoding: gzip", "Pragma: no-cache",
           "Date: Sun, 06 Nov 1994 08:49:37 GMT", "Content-Range: bytes 10-20/100",
           "WWW-Authenticate: Basic realm=\"a\"", "WWW-Authenticate: Negotiate"});
    TIdHTTPResponse& response = client.Response();
    EXPECT_EQ(response.Location, "/next");
    EXPECT_EQ(response.ContentLength(), 42);
    EXPECT_TRUE(response.LengthKnown());
    EXPECT_EQ(response.ContentRangeStart, 10u);
    EXPECT_EQ(response.ContentRangeEnd, 20u);
    EXPECT_EQ(response.WWWAuthenticate.Lines(), (Lines{"Basic realm=\"a\"", "Negotiate"}));
    EXPECT_NE(response.Date, 0);

    Parse({"Server: other"});
    EXPECT_EQ(response.Location, "");
    EXPECT_EQ(response.Connection, "");
    EXPECT_EQ(response.ContentType, "");
    EXPECT_EQ(response.ContentEncoding, "");
    EXPECT_EQ(response.Pragma, "");
    EXPECT_EQ(response.ContentLength(), -1);
    EXPECT_FALSE(response.LengthKnown());
    EXPECT_EQ(response.Date, 0);
    EXPECT_EQ(response.Expires, 0);
    EXPECT_TRUE(response.WWWAuthenticate.Empty());
    // Only the range keeps an earlier value.
    EXPECT_EQ(response.ContentRangeStart, 10u);
}

TEST_F(ResponseHeaders, ContentLengthThatIsNoNumberCountsAsAbsent) {
    Parse({"Content-Length: twelve"});
    EXPECT_EQ(client.Response().ContentLength(), -1);
    EXPECT_FALSE(client.Response().LengthKnown());
    Parse({"Content-Length: 0"});
    EXPECT_EQ(client.Response().ContentLength(), 0);
    EXPECT_TRUE(client.Response().LengthKnown());
}

TEST_F(ResponseHeaders, ExpiresIsSecondsFromNowOrADate) {
    const TDateTime before = Now();
    Parse({"Expires: 3600"});
    const TDateTime after = Now();
    EXPECT_GE(client.Response().Expires, before + 1.0 / 24);
    EXPECT_LE(client.Response().Expires, after + 1.0 / 24);
    Parse({"Expires: 172800"});
    EXPECT_NEAR(client.Response().Expires, Now() + 2, 1.0 / 86400);
    Parse({"Expires: Sun, 06 Nov 1994 08:49:37 GMT"});
    EXPECT_DOUBLE_EQ(client.Response().Expires,
                     InternetDateToLocal("Sun, 06 Nov 1994 08:49:37 GMT"));
}

TEST_F(ResponseHeaders, ContentRangeThatIsNoNumberFails) {
    EXPECT_THROW(Parse({"Content-Range: bytes x-20/100"}), EConvertError);
    EXPECT_THROW(Parse({"Content-Range: bytes"}), EConvertError);
    try {
        Parse({"Content-Range: bytes 1-z/100"});
        FAIL();
    } catch (const EConvertError& error) {
        EXPECT_STREQ(error.what(), "'z' is not a valid integer value");
    }
}

TEST(StatusCode, TheNumberAfterTheFirstBlank) {
    TIdHTTP client;
    TIdHTTPResponse& response = client.Response();
    auto code = [&response](const std::string& line) {
        response.StatusLine = line;
        return response.StatusCode();
    };
    EXPECT_EQ(code("HTTP/1.1 200 OK"), 200);
    EXPECT_EQ(code("HTTP/1.1 404"), 404);
    EXPECT_EQ(code("HTTP/1.1  302 Found"), 302);
    EXPECT_EQ(code("HTTP/1.1\t200 OK"), -1);
    EXPECT_EQ(code("HTTP/1.1"), -1);
    EXPECT_EQ(code(""), -1);
    EXPECT_EQ(code("HTTP/1.1 abc"), -1);
    EXPECT_EQ(code("ICY 200 OK"), 200);
}

} // namespace
