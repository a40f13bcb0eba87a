#pragma once
// Checks and pieces of the rewards service's addresses. The database token travels in the query
// of every database request, so an address must be https://, or http:// to this machine only.

#include <string>
#include <string_view>

namespace Orvane::RemoteAddress {

// Why the address may not be used, for people (it never repeats the address); empty when it may.
std::string Refusal(std::string_view url);
// The access token is letters and digits only, so it can stand in a query as it is.
bool IsToken(std::string_view token);
// The text as one path segment: everything but letters, digits and "-._~" percent-encoded.
std::string EncodePathSegment(std::string_view text);

}  // namespace Orvane::RemoteAddress
