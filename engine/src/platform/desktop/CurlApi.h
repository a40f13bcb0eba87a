#pragma once
// The libcurl functions the web client and the address check use, taken from the library when the
// first of them is needed, so that a run without requests never loads libcurl and its TLS stack.

#include <curl/curl.h>

namespace Orvane {

class SharedLibrary;

struct CurlApi {
    decltype(&curl_global_init) global_init;
    decltype(&curl_multi_init) multi_init;
    decltype(&curl_multi_cleanup) multi_cleanup;
    decltype(&curl_multi_add_handle) multi_add_handle;
    decltype(&curl_multi_remove_handle) multi_remove_handle;
    decltype(&curl_multi_perform) multi_perform;
    decltype(&curl_multi_info_read) multi_info_read;
    decltype(&curl_multi_strerror) multi_strerror;
    decltype(&curl_multi_fdset) multi_fdset;
    decltype(&curl_multi_timeout) multi_timeout;
    decltype(&curl_easy_init) easy_init;
    decltype(&curl_easy_cleanup) easy_cleanup;
    decltype(&curl_easy_setopt) easy_setopt;
    decltype(&curl_easy_getinfo) easy_getinfo;
    decltype(&curl_easy_strerror) easy_strerror;
    decltype(&curl_slist_append) slist_append;
    decltype(&curl_slist_free_all) slist_free_all;
    decltype(&curl_url) url;
    decltype(&curl_url_cleanup) url_cleanup;
    decltype(&curl_url_set) url_set;
    decltype(&curl_url_get) url_get;
    decltype(&curl_free) free;

    bool Load(SharedLibrary& library);
};

// The loaded functions, with curl_global_init done; null when libcurl cannot be loaded (said
// once in an error line).
const CurlApi* Curl();

}  // namespace Orvane
