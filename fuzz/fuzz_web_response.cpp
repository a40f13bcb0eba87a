// The web client's handling of a finished transfer on any outcome: the transfer library's result
// code, the HTTP status, the body in pieces as they arrive, the library's error text and the
// caller's name for the request. The request always ends done with a result that fits the status,
// keeps the body exactly when an answer arrived, says why it failed, and its log lines are single
// lines that never show the address.

#include <fuzzer/FuzzedDataProvider.h>

#include <curl/curl.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "orvane/engine/Web.h"

using namespace Orvane;

namespace {

const std::string kSecret = "token=s3cr3t-0f-th3-r3qu3st";

// Checks every line as it is written; nothing is kept.
class LineCheck : public LogSink {
public:
    const std::string* name = nullptr;
    void Write(LogLevel, std::string_view line) override {
        for (char c : line)
            Fuzz::Require(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F, "a log line is one line of text");
        Fuzz::Require(line.rfind("[WebClient] ", 0) == 0, "the client's lines carry its tag");
        if (name && name->find(kSecret) == std::string::npos)
            Fuzz::Require(line.find(kSecret) == std::string_view::npos, "no log line shows the address");
    }
};

LineCheck g_lines;

constexpr CURLcode kCodes[] = {CURLE_OK,
                               CURLE_COULDNT_RESOLVE_HOST,
                               CURLE_COULDNT_CONNECT,
                               CURLE_OPERATION_TIMEDOUT,
                               CURLE_SSL_CONNECT_ERROR,
                               CURLE_PEER_FAILED_VERIFICATION,
                               CURLE_GOT_NOTHING,
                               CURLE_RECV_ERROR,
                               CURLE_SEND_ERROR,
                               CURLE_WRITE_ERROR,
                               CURLE_FILESIZE_EXCEEDED,
                               CURLE_BAD_CONTENT_ENCODING,
                               CURLE_TOO_MANY_REDIRECTS,
                               CURLE_PARTIAL_FILE,
                               CURLE_HTTP2,
                               CURLE_ABORTED_BY_CALLBACK};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::QuietLog();
    Log::AddSink(&g_lines);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    // Mostly the codes transfers end with, sometimes any number at all.
    const int code = in.ConsumeBool() ? static_cast<int>(in.PickValueInArray(kCodes)) : in.ConsumeIntegral<int>();
    const long status = in.ConsumeBool() ? in.ConsumeIntegralInRange<long>(0, 999) : in.ConsumeIntegral<long>();
    const bool cutOff = in.ConsumeBool();
    std::string name = in.ConsumeRandomLengthString(80);
    const std::string errorText = in.ConsumeRandomLengthString(CURL_ERROR_SIZE - 1);

    WebResponse response;
    std::string expectedBody;
    while (in.remaining_bytes() > 0) {
        const std::string piece = in.ConsumeRandomLengthString(512);
        Fuzz::Require(response.Append(piece.data(), piece.size()), "a small body is taken whole");
        expectedBody += piece;
    }
    Fuzz::Require(response.body == expectedBody && !response.tooLarge, "the pieces of the body are kept in order");
    // A body cut off at the size limit ends the transfer with a write error.
    if (cutOff && code == CURLE_WRITE_ERROR) response.tooLarge = true;
    const bool tooLarge = response.tooLarge;

    WebRequest request("GET", "https://example.org/answer?" + kSecret);
    request.name = name;
    g_lines.name = &name;
    WebClient::Complete(request, std::move(response), code, status, errorText);
    g_lines.name = nullptr;

    using R = WebRequest::Result;
    const R result = request.GetResult();
    Fuzz::Require(request.IsDone() && result != R::InProgress, "a finished transfer leaves its request done");
    Fuzz::Require(request.StatusCode() == status, "the request keeps the status");
    if (code == CURLE_OK) {
        Fuzz::Require(request.Text() == expectedBody, "an answer's body is kept as received");
        Fuzz::Require(result == (status >= 400 ? R::ProtocolError : R::Success),
                      "an answer is a success below status 400");
        Fuzz::Require((result == R::Success) == request.Error().empty(), "only a success has no error text");
    } else {
        Fuzz::Require(result == R::ConnectionError || result == R::DataError,
                      "a failed transfer is a connection or data error");
        Fuzz::Require(!request.Error().empty() && request.Text().empty(),
                      "a failed transfer says why and keeps no body");
        Fuzz::Require(!tooLarge || result == R::DataError, "a body over the limit is a data error");
    }
    return 0;
}
