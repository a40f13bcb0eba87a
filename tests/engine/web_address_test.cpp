// Which addresses may carry private requests: https, or plain http to this machine only, with the
// host read the way the transfer reads it.

#include <gtest/gtest.h>

#include "orvane/engine/Web.h"

namespace Orvane {
namespace {

TEST(WebAddress, OnlyHttpsOrLoopbackHttpIsTrusted) {
    struct Case {
        const char* url;
        AddressKind kind;
    };
    for (Case c : {Case{"https://example.org/db/", AddressKind::Https},
                   {"https://127.0.0.1:8443", AddressKind::Https},
                   {"http://127.0.0.1:5000/", AddressKind::Loopback},
                   {"http://127.12.0.9/x", AddressKind::Loopback},
                   {"http://localhost:80", AddressKind::Loopback},
                   {"http://[::1]:9000/", AddressKind::Loopback},
                   {"http://example.org/", AddressKind::Insecure},
                   {"http://127.evil.example/", AddressKind::Insecure},
                   {"http://127.0.0.1@evil.example/", AddressKind::Insecure},
                   {"http://128.0.0.1/", AddressKind::Insecure},
                   {"ftp://127.0.0.1/", AddressKind::Invalid},
                   {"not a url", AddressKind::Invalid},
                   {"", AddressKind::Invalid}}) {
        EXPECT_EQ(ClassifyAddress(c.url), c.kind) << c.url;
    }
}

}  // namespace
}  // namespace Orvane
